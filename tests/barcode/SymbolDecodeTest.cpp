// The screen symbols of the linear barcode decoded by an independent reader
// (zxing-cpp): every row a published standard covers, at Exp. 2, in the four
// orientations, with a quiet zone added around the object's picture.
#define ZX_USE_UTF8 1
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velk::test::ScopedBarcodeApp;

// Result of one read. The defaults are an invalid, empty result, and symbology holds the reader's
// identifier, such as "]C1", not the row number.
struct Decoded {
    bool valid = false;
    std::string text;
    std::string symbology;
};

// The object's picture, inside a white margin of `quiet` pixels, read as
// luminance.
Decoded Decode(const velk::CRasterImage& image, ZXing::BarcodeFormat format, bool addOn = false, int quiet = 40)
{
    // The margin is added on both sides, so a picture 300 pixels wide with the default quiet of 40
    // gives w = 380, and its pixel (0, 0) lands at (40, 40).
    const int w = image.GetWidth() + 2 * quiet;
    const int h = image.GetHeight() + 2 * quiet;
    // Everything starts white and only the picture area is overwritten, so the margin needs no
    // drawing of its own. The cast makes the product and the later row offsets size_t rather than
    // int.
    std::vector<uint8_t> lum(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            lum[static_cast<size_t>(y + quiet) * w + x + quiet] =
                static_cast<uint8_t>(velk::PixelGreen(image.GetPixel(x, y)));
    // The reader may look only for the expected format, so a symbol drawn in another symbology
    // yields an invalid result instead of passing as a different code.
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    // Lets the reader find bars that run along the other axis, which the quarter-turn orientations
    // need.
    hints.setTryRotate(true);
    // Keeps the Codabar start and stop letters in the text. Without this the expected "A1234B"
    // would come back as "1234" and the choice of letters would go untested.
    hints.setReturnCodabarStartEnd(true);
    if (addOn)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    // The image view only points into lum, so the buffer must stay alive until the read returns.
    const ZXing::Result r = ZXing::ReadBarcode({lum.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    return {r.isValid(), r.text(), r.symbologyIdentifier()};
}

// Builds a symbol directly from its fields. RebuildSymbol comes last because the element list and
// picture must reflect every value set before it; a field changed afterwards needs another
// rebuild.
std::unique_ptr<CBarCode> Symbol(int row, const std::string& data, int orientation, int exp = 2, int readable = 0)
{
    auto b = std::make_unique<CBarCode>(1);
    b->m_nSymbology = row;
    b->m_nWide = 5;   // wide 5 dots, narrow 2: a ratio of 2.5
    b->m_nNarrow = 2;
    b->m_nExp = exp;
    b->m_nOrientation = orientation;
    b->m_bReadable = readable;
    b->m_nHeight = 120;
    b->m_strData = data;
    b->SetBounds(41, 41, 0, 0);
    b->RebuildSymbol();
    return b;
}

// One input with the exact text the reader must return. An empty symbology means the identifier is
// not checked.
struct DecodeCase {
    int row;
    std::string data;
    std::string expected;
    ZXing::BarcodeFormat format;
    std::string symbology = "";
};

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(SymbolDecode, EveryStandardRowInFourOrientations)
{
    ScopedBarcodeApp app;
    using F = ZXing::BarcodeFormat;
    // Nine tens plus nine digits make 99, an odd count. Interleaved 2 of 5 encodes digits in
    // pairs, so its row expects a leading zero and 100 digits.
    const std::string digits99 = Repeat("1234567890", 9) + "123456789";
    // Where expected differs from data, the object has added something. Row 16 turns "123456" into
    // "01234565": the weighted sum 18+5+12+3+6+1 = 45 gives check digit 5, then a zero evens the
    // count. Row 11 sums A=10, B=11 and C=12 to 33, which is X in Code 39.
    const std::vector<DecodeCase> cases = {
        {1, "1234567", "01234567", F::ITF},
        {1, digits99, "0" + digits99, F::ITF},
        {16, "123456", "01234565", F::ITF},
        {2, "4006381333931", "4006381333931", F::EAN13},
        {3, "400638133393", "4006381333931", F::EAN13},
        {4, "96385074", "96385074", F::EAN8},
        {5, "9638507", "96385074", F::EAN8},
        {12, "036000291452", "036000291452", F::UPCA},
        {13, "03600029145", "036000291452", F::UPCA},
        {17, "123456", "01234565", F::UPCE},
        {6, "ABC-123 $/+%.", "ABC-123 $/+%.", F::Code39},
        {6, Repeat("Z9", 49) + "Q", Repeat("Z9", 49) + "Q", F::Code39},
        {11, "ABC", "ABCX", F::Code39},
        {34, "12345678", "3PRM8N", F::Code39},
        {35, "123456", "-1234562", F::Code39},
        {7, "1234", "A1234A", F::Codabar},
        {10, "-$:/.+", "D-$:/.+D", F::Codabar},
        {18, "1234", "A1234B", F::Codabar},
        {29, "5678", "D5678C", F::Codabar},
        {36, "1234567", "A12345674A", F::Codabar},
        {39, "1", "D14D", F::Codabar},
        {8, digits99, "B" + digits99 + "B", F::Codabar},
        {14, "1234AB", "1234AB", F::Code128},
        {14, "A\tb`{|}~\x7f", "A\tb`{|}~\x7f", F::Code128},
        {14, "\x01" "a\x02" "b", "\x01" "a\x02" "b", F::Code128},
        {14, "ab12345cd", "ab12345cd", F::Code128},
        {14, digits99, digits99, F::Code128},
        {15, "0112345678901231", "0112345678901231", F::Code128, "]C1"},
        {40, "ABCDEFGHIJ" + Repeat("123456", 4), "ABCDEFGHIJ" + Repeat("123456", 4), F::Code128},
        {40, Repeat("AB12", 8) + "CD", Repeat("AB12", 8) + "CD", F::Code128},
        {41, "10614141123456789", "00106141411234567897", F::Code128, "]C1"},
        {42, "AB*C$%", "AB*C$%", F::Code93},
        {42, "CODE 93", "CODE 93", F::Code93},
        {42, Repeat("X-", 49) + "Y", Repeat("X-", 49) + "Y", F::Code93},
    };
    for (const DecodeCase& c : cases) {
        for (int o = 0; o < 4; ++o) {
            auto b = Symbol(c.row, c.data, o);
            // A symbol without elements has nothing to decode, so this ends the whole test, while
            // the EXPECT checks below let the remaining orientations and cases run.
            ASSERT_GT(b->m_nElementCount, 0) << "row " << c.row << " " << c.data;
            const Decoded d = Decode(b->SymbolImage(), c.format);
            EXPECT_TRUE(d.valid) << "row " << c.row << " orientation " << o << " " << c.data;
            EXPECT_EQ(d.text, c.expected) << "row " << c.row << " orientation " << o;
            if (!c.symbology.empty()) {
                EXPECT_EQ(d.symbology, c.symbology) << "row " << c.row;
            }
        }
    }
}

// Requiring the add-on makes a read of the main symbol alone invalid. The reader joins both parts
// with a space, which is why the expected texts contain one.
TEST(SymbolDecode, EanWithAddOnEndsAtTheRectangleWidth)
{
    ScopedBarcodeApp app;
    for (int o = 0; o < 4; ++o) {
        // The data is 13 main digits, check digit 1 included, followed by the add-on: 18
        // characters here and 15 for the two-digit form.
        auto five = Symbol(32, "400638133393112345", o, 2);
        const Decoded d5 = Decode(five->SymbolImage(), ZXing::BarcodeFormat::EAN13, true);
        EXPECT_TRUE(d5.valid) << o;
        EXPECT_EQ(d5.text, "4006381333931 12345") << o;

        auto two = Symbol(33, "400638133393112", o, 2);
        const Decoded d2 = Decode(two->SymbolImage(), ZXing::BarcodeFormat::EAN13, true);
        EXPECT_TRUE(d2.valid) << o;
        EXPECT_EQ(d2.text, "4006381333931 12") << o;
    }
    // The last bar ends at the width of the rectangle rules: (144 + 21 / 2)
    // and (120 + 21 / 2) modules at Exp. 2.
    for (auto [row, data, modules] : {std::tuple{32, "400638133393112345", 154}, {33, "400638133393112", 130}}) {
        auto b = Symbol(row, data, 0, 2);
        // The elements are bar and space widths in modules, so their sum is the symbol's full
        // length before magnification.
        int sum = 0;
        for (int i = 0; i < b->m_nElementCount; ++i)
            sum += b->m_elements[static_cast<size_t>(i)];
        EXPECT_EQ(sum, modules) << row;
        // The width function must agree with the elements actually built: at Exp. 2, 154 modules
        // give 308 and 130 give 260.
        EXPECT_EQ(sum * 2, SymbolWidth(row, 5, 2, 2, data)) << row;
    }
}

} // namespace
