// Rules the barcode objects (CBarCode, CUccEan128, CGs1Databar) share: the
// runs of their records that are alike, the automation export lines, the bar
// height a drag may give, and the value of a software counter's start and
// increment texts.
#pragma once

#include "platform/Geometry.h"

#include <string>

namespace velk {
class Archive;
}

// Two runs that stand in every barcode object's record, read or written by
// the archive's mode: the bar height, the field-spec flag, the rectangle
// (left, top, right, bottom), the field spec and the field number (words,
// the field spec a string); then the name (a string), the data
// kind and the not-printable flag (words). The counter settings follow the
// second.
void ArchiveSymbolFields(velk::Archive& archive, int& height, int& specSet, velk::Rect& rect, std::string& spec,
                       int& fieldNo);
void ArchiveNameFields(velk::Archive& archive, std::string& name, int& dataKind, int& notPrintable);

// "BF," (data kinds 0 and 1) or "BV," (2), nothing for other kinds; then
// "\"name\",", "\"data\"," and the data length as "%03i", and CR LF.
void AppendBarcodeDataLine(std::string& file, int dataKind, const std::string& name, const std::string& data);

struct BarcodeDescription {
    int dataKind = 0;
    int symbology = 0;
    int fieldNo = 0;
    std::string spec, data;
    int x = 0, y = 0, width = 0, height = 0;   // printer dots
    int barHeight = 0;
    bool vertical = false;                      // the bar height runs along x
    int exp = 1, wide = 2, narrow = 1;
    int rotationCode = 0;
    int readable = 0;
};
// The fields of a description that come from the symbol's place: the
// printer position of its rectangle (velk::ObjectPrinterPosition), its
// extent, whether the bar height runs along x (orientations 1 and 3) and the
// rotation code.
void SetDescriptionPlace(BarcodeDescription& d, const velk::Rect& r, int orientation, int xOffset, int yOffset,
                         int labelRight, int labelRightAlt, int labelBottom, int rotation, int altOrigin);
// The label description line: "4," (kinds 0, 1) or "5," (2), the
// symbology, for kind 2 the field number and specification, the data, the
// corners and the bar height in millimetres, Exp., wide, narrow, the
// rotation code and the readable flag.
void AppendBarcodeDescriptionLine(std::string& file, const BarcodeDescription& d, float dotsPerMmX,
                                  float dotsPerMmY);

// The rotation code of the printer commands: 1, 2, 3, 0 for orientations 0
// to 3 when the label is turned (rotation not 0), 3, 0, 1, 2 when not.
int BarcodeRotationCode(int orientation, int rotation);

// A drag that would give a bar height below 20 or of 1000 dots and more
// keeps the old edges; height becomes the proposed rectangle's height (its
// width when the bars run along y).
void ConstrainBarHeight(velk::Rect& proposed, const velk::Rect& previous, bool vertical, int& height);

// The value of the decimal digits at the start of a counter text, kept below
// 100000000 (the digits above are dropped), for either half.
int SoftwareCounterHalfValue(const std::string& text, bool high);
