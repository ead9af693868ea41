// The GS1 DataBar screen encoder: every type's rows against zint's encoder
// module for module, the bitmap's form byte for byte, and the edge cases of
// the widths, the Expanded bit string and the line limit.
#include "barcode/DatabarEncoder.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

namespace {

uint32_t U32(const std::string& f, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(f[at + static_cast<size_t>(i)]);
    return v;
}

// The bitmap's rows from the top, '1' for a bar pixel, equal neighbouring
// rows kept once.
std::vector<std::string> BitmapRows(const std::string& f)
{
    std::vector<std::string> rows;
    if (f.size() < 62)
        return rows;
    const int w = static_cast<int>(U32(f, 18)), h = static_cast<int>(U32(f, 22));
    const int stride = (w + 31) / 32 * 4;
    for (int t = 0; t < h; ++t) {
        const size_t start = 62 + static_cast<size_t>(h - 1 - t) * stride;
        std::string row;
        for (int c = 0; c < w; ++c)
            row += (static_cast<uint8_t>(f[start + c / 8]) >> (7 - c % 8)) & 1 ? '0' : '1';
        if (rows.empty() || rows.back() != row)
            rows.push_back(row);
    }
    return rows;
}

// zint's rows of the same symbol, equal neighbouring rows kept once.
std::vector<std::string> ZintRows(int symbology, const std::string& data, bool gs1)
{
    std::vector<std::string> rows;
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    if (gs1)
        s->input_mode = GS1_MODE;
    const int error = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    if (error < ZINT_ERROR) {
        for (int r = 0; r < s->rows; ++r) {
            std::string row;
            for (int c = 0; c < s->width; ++c)
                row += (s->encoded_data[r][c / 8] >> (c % 8)) & 1 ? '1' : '0';
            if (rows.empty() || rows.back() != row)
                rows.push_back(row);
        }
    }
    ZBarcode_Delete(s);
    return rows;
}

std::string Encode(int type, const std::string& data, int moduleWidth = 1, Gs1DatabarEncoder* out = nullptr)
{
    Gs1DatabarEncoder local;
    Gs1DatabarEncoder& e = out ? *out : local;
    DataBarRenderParams p;
    p.moduleWidth = moduleWidth;
    switch (type) {
    case 0: e.EncodeRss14(p, data, 0); break;
    case 1: e.EncodeRss14(p, data, 1); break;
    case 2: e.EncodeRss14Stacked(p, data); break;
    case 3: e.EncodeRss14StackedOmni(p, data); break;
    case 4: e.EncodeRssLimited(p, data); break;
    case 5: e.EncodeRssExpanded(p, data); break;
    default: e.EncodeRssExpandedStacked(p, data); break;
    }
    return e.m_symbolFile;
}

const int kZintTypes[5] = {BARCODE_DBAR_OMN, BARCODE_DBAR_OMN, BARCODE_DBAR_STK, BARCODE_DBAR_OMNSTK,
                           BARCODE_DBAR_LTD};

TEST(DatabarEncoder, FixedLengthTypesAgreeWithZintModuleForModule)
{
    // The last four put DataBar-14's check value on the edges of its two
    // skips (found with zint's finders): 7 and 8 (which becomes 9), 70 (71)
    // and 71 (73).
    const char* gtins[] = {"0000000000000", "0123456789012", "1000000000000", "0950110153000",
                           "1999999999999", "2001234567890", "9999999999999", "0000004537077",
                           "0000000554330", "0000000752305", "0000001837208", "0000000300922"};
    for (int type = 0; type <= 4; ++type) {
        for (const char* gtin : gtins) {
            if (type == 4 && gtin[0] > '1')
                continue;
            SCOPED_TRACE("type " + std::to_string(type) + " " + gtin);
            // The element string of AI 01 and the GTIN with a check digit
            // the encoder does not read.
            std::vector<std::string> ours = BitmapRows(Encode(type, std::string("01") + gtin + "7"));
            std::vector<std::string> theirs = ZintRows(kZintTypes[type], gtin, false);
            if (type == 4) {
                // zint ends Limited with five more spaces (the later
                // edition's right quiet zone).
                ASSERT_EQ(theirs.size(), 1u);
                ASSERT_EQ(theirs[0].substr(74), "00000");
                theirs[0].resize(74);
            }
            if (type == 1) {
                // zint's DataBar-14 is the Omnidirectional row; Truncated
                // is the same row, lower.
                EXPECT_EQ(U32(Encode(1, std::string("01") + gtin + "7"), 22), 13u);
            }
            EXPECT_EQ(ours, theirs);
        }
    }
}

TEST(DatabarEncoder, ExpandedAgreesWithZintForEveryEncodationMethod)
{
    struct Case {
        const char* zint;
        const char* ours;
    };
    const Case cases[] = {
        {"[01]98898765432106[3103]001750", "01988987654321063103001750"},                    // 0100
        {"[01]90012345678908[3202]001234", "01900123456789083202001234"},                    // 0101
        {"[01]90012345678908[3203]012345", "01900123456789083203012345"},                    // 0101, +10000
        {"[01]90012345678908[3922]795", "01900123456789083922795"},                          // 01100
        {"[01]90012345678908[3932]97612345", "019001234567890839329761234" "5"},             // 01101
        {"[01]90012345678908[3102]001750[11]100312", "0190012345678908310200175011100312"},  // 56 + date
        {"[01]90012345678908[3202]012345", "01900123456789083202012345"},                    // 57, no date
        {"[01]90012345678908[3202]012345[17]100312", "0190012345678908320201234517100312"},  // 63
        {"[01]12345678901231[10]ABC", "011234567890123110ABC"},                              // 1
        {"[01]12345678901231[21]1234A5678a99[10]A", "0112345678901231211234A5678a99#10A"},   // 1, three modes
        {"[10]ABC123", "10ABC123"},                                                          // 00
        {"[10]123456789012345678[21]1234", "10123456789012345678#211234"},                   // 00, FNC1
        {"[90]abc!\"%&'()*+,-./:;<=>?_", "90abc!\"%&'()*+,-./:;<=>?_"},                     // ISO/IEC 646
        {"[90]A-B.C/D*E,F", "90A-B.C/D*E,F"},                                                // alphanumeric
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zint);
        const std::vector<std::string> theirs = ZintRows(BARCODE_DBAR_EXP, c.zint, true);
        ASSERT_FALSE(theirs.empty());
        EXPECT_EQ(BitmapRows(Encode(5, c.ours)), theirs);
    }
}

TEST(DatabarEncoder, BitmapHeaderAndRowsByteForByte)
{
    // Type 0 at module width 1: 96 x 33 pixels, rows of 12 bytes.
    const std::string f = Encode(0, "0100000000000000");
    std::string header = "BM";
    auto u32 = [&header](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    u32(33 * 12 + 62);
    u32(0);
    u32(62);
    u32(40);
    u32(96);
    u32(33);
    header += std::string("\x01\x00\x01\x00", 4);
    for (int i = 0; i < 6; ++i)
        u32(0);
    header += std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    ASSERT_EQ(f.size(), 33u * 12 + 62);
    EXPECT_EQ(f.substr(0, 62), header);
    // Space guard, bar guard, then character 1 of value 0: 1,1,1,1,2,1,8,1
    // modules starting with a space (space = 1 bit, bar = 0 bit).
    EXPECT_EQ(static_cast<uint8_t>(f[62]), 0xAB);   // S B S B S B S S
    EXPECT_EQ(static_cast<uint8_t>(f[63]), 0x7F);   // B, seven of the eight spaces
    for (size_t row = 1; row < 33; ++row)
        EXPECT_EQ(f.substr(62 + 12 * row, 12), f.substr(62, 12));

    // Sizes per type (module width 1): width, height, bytes per row.
    struct Size {
        int type;
        uint32_t width, height, row;
    };
    for (const Size& s : {Size{0, 96, 33, 12}, Size{1, 96, 13, 12}, Size{2, 50, 13, 8}, Size{3, 50, 69, 8},
                          Size{4, 74, 10, 12}}) {
        SCOPED_TRACE(s.type);
        const std::string b = Encode(s.type, "0100000000000000");
        EXPECT_EQ(U32(b, 18), s.width);
        EXPECT_EQ(U32(b, 22), s.height);
        EXPECT_EQ(U32(b, 2), s.height * s.row + 62);
        EXPECT_EQ(b.size(), s.height * s.row + 62);
    }
    // A 50-pixel row: 7 data bytes, the last two bits beyond the width
    // white, and one filling byte of 255.
    const std::string stacked = Encode(2, "0100000000000000");
    for (size_t row = 0; row < 13; ++row) {
        EXPECT_EQ(static_cast<uint8_t>(stacked[62 + 8 * row + 6]) & 0x3F, 0x3F);
        EXPECT_EQ(static_cast<uint8_t>(stacked[62 + 8 * row + 7]), 0xFF);
    }
    // Module width 3 triples every run: 288 pixels, rows of 36 bytes.
    const std::string wide = Encode(0, "0100000000000000", 3);
    EXPECT_EQ(U32(wide, 18), 288u);
    EXPECT_EQ(U32(wide, 22), 99u);
    EXPECT_EQ(wide.size(), 99u * 36 + 62);
}

TEST(DatabarEncoder, Rss14WidthsOfTheFirstPairValue)
{
    // V = 4537077: left pair 1 (characters 0 and 1), right pair 0.
    Gs1DatabarEncoder e;
    uint8_t w[42];
    ASSERT_EQ(e.Rss14DataWidths("0000004537077", w, 0), 1);
    const std::vector<int> got(w, w + 42);
    auto part = [&got](int from, int n) { return std::vector<int>(got.begin() + from, got.begin() + from + n); };
    // Outside value 0: odd 1,1,2,8 and even 1,1,1,1. Inside value 0: odd
    // 1,1,1,2 and even 1,1,1,7; inside value 1: odd 1,1,2,1.
    EXPECT_EQ(part(0, 8), (std::vector<int>{1, 1, 1, 1, 2, 1, 8, 1}));
    EXPECT_EQ(part(13, 8), (std::vector<int>{7, 1, 1, 2, 1, 1, 1, 1}));   // character 2 reversed
    EXPECT_EQ(part(21, 8), (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 7}));
    EXPECT_EQ(part(34, 8), (std::vector<int>{1, 8, 1, 2, 1, 1, 1, 1}));   // character 3 reversed
    EXPECT_EQ(part(11, 2), (std::vector<int>{1, 1}));                     // left finder ends 1, 1
    EXPECT_EQ(part(29, 2), (std::vector<int>{1, 1}));                     // right finder starts 1, 1

    EXPECT_EQ(CalcElementWidths(0, 12, 4, 8, 1), (std::vector<int>{1, 1, 2, 8}));
    EXPECT_EQ(CountCombinations(11, 3), 165);
    EXPECT_EQ(CountCombinations(12, 4), 495);
}

TEST(DatabarEncoder, LimitedRefusesIndicatorTwoAndTypeSixDrawsNothing)
{
    Gs1DatabarEncoder e;
    uint8_t w[42];
    EXPECT_EQ(e.RssLimitedDataWidths("2000000000000", w, 0), 0);
    EXPECT_EQ(e.RssLimitedDataWidths("1999999999999", w, 0), 1);
    EXPECT_TRUE(Encode(4, "0120000000000001").empty());
    EXPECT_TRUE(Encode(6, "0100000000000000").empty());
    EXPECT_TRUE(Encode(6, "0112345678901231#10ABC").empty());
    // Every fixed-length type draws thirteen zeros at every module width.
    for (int type = 0; type <= 4; ++type)
        for (int mw = 1; mw <= 9; ++mw) {
            Gs1DatabarEncoder enc;
            EXPECT_GT(Encode(type, "0100000000000000", mw, &enc).size(), 62u) << type << " " << mw;
            EXPECT_EQ(enc.m_bEncodeError, 0);
        }
}

TEST(DatabarEncoder, ExpandedSizesAndTheLineLimit)
{
    // "10" and 68 more digits: 5 header bits, 35 digit pairs, 2 filling
    // bits: 252 bits, 21 data characters, 22 symbol characters.
    const std::string digits70 = "10" + std::string(68, '5');
    Gs1DatabarEncoder e;
    std::vector<uint8_t> widths;
    EXPECT_EQ(e.RssExpandedElements(digits70, widths, 0), 22);
    EXPECT_EQ(widths.size(), 11u * 21);
    const std::string f = Encode(5, digits70);
    EXPECT_EQ(U32(f, 18), 543u);
    EXPECT_EQ(U32(f, 22), 34u);
    // Two digits more need 257 bits: nothing is written, not the header.
    Gs1DatabarEncoder over;
    EXPECT_TRUE(Encode(5, digits70 + "55", 1, &over).empty());
    EXPECT_EQ(over.m_bEncodeError, 1);

    // 56 digits: 201 bits and 3 filling bits, 17 data characters, 18 symbol
    // characters, 445 modules: 1780 pixels at module width 4 (224 bytes).
    const std::string digits56 = "10" + std::string(54, '7');
    Gs1DatabarEncoder fits;
    const std::string ok = Encode(5, digits56, 4, &fits);
    EXPECT_EQ(U32(ok, 18), 1780u);
    EXPECT_EQ(ok.size(), 62u + 136 * 224);
    EXPECT_EQ(fits.m_bEncodeError, 0);
    // 60 digits: 19 symbol characters, 477 modules, 1908 pixels: the header
    // and no row.
    Gs1DatabarEncoder tooLong;
    const std::string cut = Encode(5, "10" + std::string(58, '7'), 4, &tooLong);
    EXPECT_EQ(U32(cut, 18), 1908u);
    EXPECT_EQ(cut.size(), 62u);
    EXPECT_EQ(tooLong.m_bEncodeError, 1);
    // The same symbol fits at module width 3.
    EXPECT_EQ(Encode(5, "10" + std::string(58, '7'), 3).size(), 62u + 102 * 180);
}

TEST(DatabarEncoder, Method0100HasThreeFindersA1B2B1)
{
    Gs1DatabarEncoder e;
    std::vector<uint8_t> w;
    ASSERT_EQ(e.RssExpandedElements("01988987654321063103001750", w, 0), 6);
    ASSERT_EQ(w.size(), 63u);
    EXPECT_EQ(std::vector<int>(w.begin() + 8, w.begin() + 13), (std::vector<int>{1, 8, 4, 1, 1}));    // A1
    EXPECT_EQ(std::vector<int>(w.begin() + 29, w.begin() + 34), (std::vector<int>{1, 1, 4, 6, 3}));   // B2
    EXPECT_EQ(std::vector<int>(w.begin() + 50, w.begin() + 55), (std::vector<int>{3, 6, 4, 1, 1}));   // B1
    EXPECT_EQ(U32(Encode(5, "01988987654321063103001750"), 18), 151u);
    // The bit string: linkage 0, method 0100, then the GTIN's first group.
    std::vector<uint8_t> bits;
    putBits(bits, 0, 5, 0b00100);
    putBits(bits, 5, 10, 889);   // "889" of 98898765432106 digits 3..5
    EXPECT_EQ(e.GetPacked12Bits(bits, 0), 0b001001101111);
}

TEST(DatabarEncoder, ExpandedRefusesCharactersOutsideTheCompactionSet)
{
    // The first character is checked as well as the others.
    EXPECT_EQ(CheckGpChars("10ABC"), 0);
    EXPECT_EQ(CheckGpChars("\x80" "10ABC"), 1);
    EXPECT_EQ(CheckGpChars("10A^C"), 4);
    EXPECT_EQ(CheckGpChars("10A~C"), 4);
    for (const std::string& bad : {std::string("\xC4" "10ABC"), std::string("^10ABC"), std::string("10A\tC"),
                                  std::string("10A\0C", 5), std::string("10AB^")}) {
        Gs1DatabarEncoder e;
        std::vector<uint8_t> w;
        EXPECT_EQ(e.RssExpandedElements(bad, w, 0), 0);
        EXPECT_EQ(e.m_bEncodeError, 1);
        EXPECT_TRUE(Encode(5, bad).empty());
    }
    Gs1DatabarEncoder e;
    EXPECT_EQ(e.FindComponentSeparator("^12^3"), 3);
    EXPECT_EQ(e.FindComponentSeparator("^123"), 0);
}

} // namespace
