// The raster graphic of a label object in the printer's command stream, with
// the marker lines around it that tell a captured stream where a graphic
// begins and ends ("xxxTT..."; the keypad code removes them again). Lines,
// each ended by CR LF:
//
//   printing  "xxxTTFI%i,%i;" X, Y
//             "?22&%i,%i,%i,%i,0" X, Y, W', H    (the area cleared first)
//             "?17&%i,%i;" X, Y and the first row, then "?17&;" and each
//             further row
//             "?17&."  "xxxTTFF"
//   storing   "xxxTTFI%i,%i;" X, Y   "?80&2"   "?37&%i" n
//             "?37&;" and each row, the first included
//             "?37&."  "xxxTTFF"
//   placing   "xxxTT3I"   "?36&%c,%i,%i,%i,%i" letter, field, X, Y, n
//             "xxxTT3F"
//
// A row is written as hexadecimal digits (0-9, A-F), each carrying four
// neighbouring pixels of one bitmap row, the first of the four in the most
// significant bit, black 1 and white 0, a pixel beyond the bitmap's edge
// white. A row has ceil(width / 4) digits before its trailing zero digits are
// cut off, so a row without black pixels is its prefix alone. Rows of any
// width are composed whole.
//
// At rotation 180 the rows go from the top (row 0) down, the pixels of a row
// from the left; at rotation 0 from the bottom row up, the pixels from the
// right, which sends the graphic turned by half a turn. Any other rotation
// sends no rows.
#pragma once

#include "port/SerialQueueProbe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPrinterPort;

// A one-bit bitmap: rows of packed bytes, the most significant bit leftmost,
// 1 black. A new bitmap is white.
class MonoBitmap {
public:
    MonoBitmap() = default;
    // Makes a white bitmap of the size. False, leaving an empty bitmap, when
    // the memory cannot be had (or the bitmap would be larger than the
    // limit below). A size of 0 or less on either axis gives an empty bitmap
    // of no pixels, which succeeds.
    bool Create(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel; false (white) outside the bitmap.
    bool Pixel(int x, int y) const;
    void SetPixel(int x, int y, bool black);
    // Pixels x0..x1 (both included, clipped to the bitmap) of row y black.
    void FillSpan(int y, int x0, int x1);

private:
    int m_width = 0;
    int m_height = 0;
    size_t m_stride = 0;
    std::vector<uint8_t> m_bits;
};

// The largest bitmap (in bytes) MonoBitmap::Create makes: 64 MiB, far more
// than the widest print head over the longest label needs. Tests lower it to
// see how the objects cope when the memory cannot be had.
size_t MonoBitmapByteLimit();
void SetMonoBitmapByteLimit(size_t bytes);

// The hexadecimal digits of one row as sent at the rotation (180: pixels from
// the left, 0: from the right), trailing zero digits cut off.
std::string EncodeGraphicRow(const MonoBitmap& bitmap, int row, int rotation);

enum class TtfForm {
    Print,   // the graphic itself, printed where it stands
    Store,   // the graphic stored in printer memory as image n
    Place,   // a stored format places image n
};

struct TtfBlock {
    TtfForm form = TtfForm::Print;
    int x = 0, y = 0;              // printer position (x already scaled for the model)
    int width = 0;                 // W' of the clearing line (scaled for the model)
    int height = 0;                // H
    int imageNumber = 0;           // n: store and place
    char fieldLetter = 'A';        // place
    int fieldNumber = 0;           // place
    int rotation = 0;              // 180 or 0; others send no rows
};

// Writes the block through the port, one line per WriteString. Print and
// Store send the rows of the bitmap (which Place does not use). After each
// row on a serial channel it waits while more than 1024 bytes are queued for
// output, pumping messages; when the queue does not shrink for the stall
// time, it tells the user, sends nothing more of the block and returns
// false. True when the whole block was written.
bool WriteTtfGraphicBlock(CPrinterPort& port, const TtfBlock& block, const MonoBitmap* bitmap);

// The serial wait asks port/SerialQueueProbe.h (QueuedForOutput).
// Most bytes that may wait in the output queue before the next row.
constexpr int kGraphicQueueLimit = 1024;
// How long the queue may stay without shrinking before the graphic is given
// up, in milliseconds.
constexpr uint32_t kGraphicStallMs = 30000;
// The message shown when the printer has stopped taking data.
constexpr int IDS_GRAPHIC_PRINTER_STALLED = 30601;
