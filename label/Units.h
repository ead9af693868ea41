// Dots and millimetres: the one home of the conversions every dialog and
// description line uses (label settings, shapes, and the text and barcode
// dialogs).
//
// A distance of v dots is shown as ceil(v * 100 / d) * 0.01 millimetres, the
// quotient in single precision as the dots per millimetre are, rounded up to
// the next hundredth so that taking it back gives the dot again; the sign is
// kept. Millimetres are taken back as trunc(mm * d), the product in double
// precision.
//
// Keep the dots that were shown: a dialog value that still shows what its
// dots gave is taken back as those dots. Truncation alone can lose a dot:
// where v * 100 / d comes out a whole number, the single-precision
// millimetres times d can fall just below v (47 dots at 7.52 dots/mm show
// 6.25 mm, and 6.25 * 7.52f is 46.9999...), and an object would move when
// its dialog is confirmed without a change.
#pragma once

// The millimetres v dots show, in double precision (the description lines
// print them with "%.2f").
double MillimetresOfDots(int dots, float dotsPerMm);
// The same as the single-precision number a dialog holds.
float DotsToMm(int dots, float dotsPerMm);
// Millimetres back as dots: trunc(mm * d), toward zero; a product that is
// not finite gives 0 and one beyond the int range is held at its end.
int MmToDots(float mm, float dotsPerMm);
// The same with the product in single precision, as the text dialog takes
// its position back: a shown position (0 or above) comes back as its dots.
int MmToDotsSingle(float mm, float dotsPerMm);
// A dialog value that was shown for shownDots at dotsPerMm: those dots
// again while it still shows DotsToMm(shownDots, dotsPerMm), else MmToDots.
int ShownMmToDots(float mm, int shownDots, float dotsPerMm);

// The dots per millimetre of a model at a label resolution (1 half, 2 full):
// the model's head factors times the resolution. False, and nothing set,
// for a model code outside the table.
bool ModelDotsPerMm(int modelCode, int resolution, float& dotsPerMmX, float& dotsPerMmY);
