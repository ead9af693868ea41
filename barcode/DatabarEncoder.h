// The screen encoder of the GS1 DataBar object: the element string turned
// into the bars and spaces of ISO/IEC 24724 (DataBar-14 and its truncated
// and stacked forms, Limited, Expanded) and written as a one-bit bitmap in
// the form of a ".bmp" file (62-byte header, black and white palette, rows
// bottom first, each padded to 4 bytes, bars 0). The bytes are kept in
// memory (Gs1DatabarEncoder::m_symbolFile); no file is written.
//
// No composite component is ever built: the linkage flag is always 0.
// Failures write a diagnostic to standard error and set m_bEncodeError;
// the bitmap is then incomplete or empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Drawing parameters, filled before each encoding.
struct DataBarRenderParams {
    int moduleWidth = 1;        // pixels per module (1 to 9)
    int barReduction = 0;       // pixels taken from every bar, added to every space
    int reductionRows = 0;      // pixel rows of a row that keep only bars shared with the row before
    int separatorHeight = 1;    // pixel rows of a separator row
    int segmentsPerRow = 22;    // symbol characters in one Expanded row
    int linearHeight = 25;      // not read
};

// One row of the image as the row writer takes it.
struct ElementRowSpec {
    int elementCount = 0;
    int leftPad = 0, rightPad = 0;  // space modules before and after
    int guards = 0;                 // one module of each colour before and after
    int height = 0;                 // pixel rows
    int spaceFirst = 0;             // the first element (after a guard) is a space
    int reversed = 0;               // elements taken from the last to the first
    std::vector<uint8_t> widths;    // modules per element
};

// Bounds of the work: a bitmap line holds at most this many bytes.
constexpr int kDatabarMaxLineBytes = 224;
constexpr int kDatabarMaxBits = 252;

// The element widths of value in n modules over k elements, none wider than
// widest (ISO/IEC 24724 width routine); noNarrow: at least one element of 1
// module is not required.
std::vector<int> CalcElementWidths(int value, int modules, int elements, int widest, int noNarrow);
// n choose r, small intermediate values.
int CountCombinations(int n, int r);
// 1 + the position of the first character outside the Expanded compaction
// set (digits, "#", letters, space, ! " % & ' ( ) * + , - . / : ; < = > ? _),
// 0 when all are valid. The first character is checked too.
int CheckGpChars(const std::string& text);
// Writes the low count bits (at most 16) of value from bit first on, most
// significant first.
void putBits(std::vector<uint8_t>& bits, int first, int count, int value);
// The complement separator of a DataBar-14 row (Stacked Omnidirectional).
ElementRowSpec BuildRowSeparator(const DataBarRenderParams& params, const ElementRowSpec& row);

class Gs1DatabarEncoder {
public:
    // The encoders of the types; each writes a complete bitmap into
    // m_symbolFile or, on failure, what it wrote before (nothing when the
    // widths could not be computed).
    void EncodeRss14(const DataBarRenderParams& params, const std::string& data, int truncated);
    void EncodeRss14Stacked(const DataBarRenderParams& params, const std::string& data);
    void EncodeRss14StackedOmni(const DataBarRenderParams& params, const std::string& data);
    void EncodeRssLimited(const DataBarRenderParams& params, const std::string& data);
    void EncodeRssExpanded(const DataBarRenderParams& params, const std::string& data);
    // Expanded Stacked draws nothing.
    void EncodeRssExpandedStacked(const DataBarRenderParams& params, const std::string& data);

    // The 42 widths of a DataBar-14 symbol of the 13-digit text; always 1.
    int Rss14DataWidths(const std::string& digits, uint8_t widths[42], int linkage);
    // The 42 widths of a Limited symbol; 0 when the value is above
    // 1999999999999.
    int RssLimitedDataWidths(const std::string& digits, uint8_t widths[42], int linkage);
    // The widths of an Expanded symbol of the element string; the number of
    // symbol characters, 0 on failure (error flag set).
    int RssExpandedElements(const std::string& data, std::vector<uint8_t>& widths, int linkage);
    // The 8 widths of an Expanded character (forward or reversed) into dest;
    // returns the check sum with the character added.
    int RssExpandedCharWidths(uint8_t* dest, int value, int sum, int firstWeight, int forward);
    // The n-th 12-bit group of the bit string.
    int GetPacked12Bits(const std::vector<uint8_t>& bits, int n) const;
    // The position of the first "^" after position 0, else 0.
    int FindComponentSeparator(const std::string& text) const;
    // The separator of a Stacked symbol from the top row, whose widths go
    // on with the bottom row's; kept in m_StackedSeparator.
    void BuildStackedSeparator(const DataBarRenderParams& params, const ElementRowSpec& top,
                               const ElementRowSpec& bottom);
    // Appends the row's pixel rows.
    void WriteElementRow(const DataBarRenderParams& params, const ElementRowSpec& row);
    void WriteBmpHeader(int width, int height);

    int m_bFirstRow = 0;
    int m_bEncodeError = 0;
    int m_nSegmentsPerRow = 22;
    int m_nPackMode = 0;
    // The bitmap bytes of the last encoding, in ".bmp" file form.
    std::string m_symbolFile;
    ElementRowSpec m_StackedSeparator;

protected:
    // Packs count pixels of a colour (1 bar, 0 space) into the line; false
    // when the line is too long.
    bool AppendRun(int count, int colour, std::vector<uint8_t>& line, int& bitPos);
    void Diagnostic(const std::string& text);

private:
    std::vector<uint8_t> m_previousLine;
};

// The 13 digits of the fixed-length types from an element string: the
// first 13 of its last 14 characters.
std::string DatabarFixedDigits(const std::string& data);
