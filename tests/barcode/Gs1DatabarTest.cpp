// The GS1 DataBar object: its screen symbol decoded by zxing-cpp in four
// orientations, the bitmap read back, printer commands written by hand from
// the command formats, the record byte for byte, and the document's
// re-encoding.
#define ZX_USE_UTF8 1
#include "barcode/Gs1Databar.h"
#include "label/LabelSettings.h"
#include "label/PrinterFontMetrics.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using velk::Archive;
using velk::ArchiveException;
using velk::test::CaptureFileOutput;
using velk::test::Lines;
using velk::test::S;
using velk::test::StoredRecord;
using velk::test::SymbolPixels;
using velk::test::ScopedBarcodeApp;
using velk::test::W;

std::string D(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>(u >> 24)};
}

AiElement Element(int row, int kind = AI_KIND_FIXED, int source = 0, int fieldNo = 0, int decimals = 0)
{
    AiElement e;
    e.nListIndex = row;
    e.nAI = AiNumberOfRow(row);
    e.nKind = kind;
    e.nSource = source;
    e.nFieldNo = fieldNo;
    e.nDecimals = decimals;
    return e;
}

// Rows of the AI list: 1 is AI 01, 3 AI 10, 10 AI 21.
template <class T = CGs1Databar>
std::unique_ptr<T> Object(int type, std::vector<AiElement> elements, std::vector<std::string> values,
                          int expA = 2, int orientation = 0, int expB = 2)
{
    auto g = std::make_unique<T>(1);
    g->m_nType = type;
    g->m_elements = std::move(elements);
    g->m_values = std::move(values);
    g->m_specs.assign(g->m_elements.size(), "");
    g->m_names.assign(g->m_elements.size(), "");
    g->m_nExpA = expA;
    g->m_nExpB = expB;
    g->m_nOrientation = orientation;
    g->BuildAiStrings();
    g->m_nDataKind = g->GetDataKind();
    g->SetBounds(100, 200, 0, 0);
    g->m_nElementCount = g->EncodeSymbolFile(g->m_strData.c_str()) + 1;
    g->RenderSymbol();
    return g;
}

std::unique_ptr<CGs1Databar> Gtin(int type, int expA = 2, int orientation = 0)
{
    return Object(type, {Element(1)}, {"04012345678901"}, expA, orientation);
}

std::unique_ptr<CGs1Databar> Expanded(int expA = 2, int orientation = 0)
{
    return Object(5, {Element(1), Element(3), Element(10)}, {"04012345678901", "LOT7", "S1"}, expA, orientation);
}

// An object that counts the bitmaps its encoder writes.
class CountingDatabar : public CGs1Databar {
public:
    using CGs1Databar::CGs1Databar;
    int EncodeSymbolFile(const char* text) override
    {
        ++encodings;
        return CGs1Databar::EncodeSymbolFile(text);
    }
    int encodings = 0;
};

struct Decoded {
    bool valid = false;
    std::string text;
};

Decoded Decode(const velk::CRasterImage& image, ZXing::BarcodeFormat format)
{
    const int q = 40;
    const int w = image.GetWidth() + 2 * q, h = image.GetHeight() + 2 * q;
    std::vector<uint8_t> lum(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            lum[static_cast<size_t>(y + q) * w + x + q] = static_cast<uint8_t>(velk::PixelGreen(image.GetPixel(x, y)));
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result r = ZXing::ReadBarcode({lum.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    return {r.isValid(), r.text()};
}

TEST(Gs1DatabarSymbol, DecodesInFourOrientationsAtModuleWidths124)
{
    ScopedBarcodeApp app(14);
    for (int mw : {1, 2, 4}) {
        for (int o = 0; o < 4; ++o) {
            for (int type : {0, 1, 2, 3}) {
                auto g = Gtin(type, mw, o);
                const Decoded d = Decode(g->m_image, ZXing::BarcodeFormat::DataBar);
                EXPECT_TRUE(d.valid) << "type " << type << " width " << mw << " orientation " << o;
                EXPECT_EQ(d.text, "04012345678901") << "type " << type << " width " << mw << " orientation " << o;
            }
            auto e = Expanded(mw, o);
            const Decoded d = Decode(e->m_image, ZXing::BarcodeFormat::DataBarExpanded);
            EXPECT_TRUE(d.valid) << "width " << mw << " orientation " << o;
            EXPECT_EQ(d.text, "(01)04012345678901(10)LOT7(21)S1") << "width " << mw << " orientation " << o;
        }
    }
}

TEST(Gs1DatabarSymbol, ExpandedModesDecode)
{
    // Where the mode changes of the general-purpose data differ from
    // zint's (which follows a later edition), the symbol still reads.
    ScopedBarcodeApp app(14);
    auto g = Object(5, {Element(10), Element(3), Element(123)}, {"A1B2C3", "12AB", "xyz12345ABCDEF"});
    EXPECT_EQ(g->m_strData, "21A1B2C3#1012AB#91xyz12345ABCDEF");
    const Decoded d = Decode(g->m_image, ZXing::BarcodeFormat::DataBarExpanded);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.text, "(21)A1B2C3(10)12AB(91)xyz12345ABCDEF");
}

// The image is the bitmap's picture turned by the orientation, pixel by
// pixel: the bitmap's rows bottom first, 0 bits bars, the most significant
// bit first; symbol pixel (c, t) at (c, t), (h-1-t, c), (w-1-c, h-1-t) or
// (t, w-1-c). Also when the object drew another symbol of its size before.
TEST(Gs1DatabarSymbol, TheImageIsTheBitmapTurnedByTheOrientation)
{
    ScopedBarcodeApp app(14);
    auto u32 = [](const std::string& f, size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(f[at + static_cast<size_t>(i)]);
        return v;
    };
    for (int type = 0; type <= 5; ++type)
        for (int mw : {1, 3})
            for (int o = 0; o < 4; ++o) {
                auto g = type == 5 ? Expanded(mw, o) : Gtin(type, mw, o);
                // a second symbol of the same size on the same object
                g->m_strData = type == 5 ? "0104012345678901104LOT#21S2" : "0104012345678918";
                g->EncodeSymbolFile(g->m_strData.c_str());
                g->RenderSymbol();
                const std::string& f = g->m_symbolFile;
                ASSERT_GE(f.size(), 62u);
                const int w = static_cast<int>(u32(f, 18)), h = static_cast<int>(u32(f, 22));
                const size_t row = (u32(f, 2) - u32(f, 10)) / static_cast<size_t>(h);
                const bool vertical = o == 1 || o == 3;
                ASSERT_EQ(g->m_image.GetWidth(), vertical ? h : w);
                ASSERT_EQ(g->m_image.GetHeight(), vertical ? w : h);
                int wrong = 0;
                for (int t = 0; t < h; ++t)
                    for (int c = 0; c < w; ++c) {
                        const uint8_t byte = static_cast<uint8_t>(f[62 + static_cast<size_t>(h - 1 - t) * row + c / 8]);
                        const bool bar = (byte & (0x80 >> (c % 8))) == 0;
                        const int x = o == 0 ? c : o == 1 ? h - 1 - t : o == 2 ? w - 1 - c : t;
                        const int y = o == 0 ? t : o == 1 ? c : o == 2 ? h - 1 - t : w - 1 - c;
                        const velk::RasterPixel want =
                            bar ? velk::MakeRasterPixel(0, 0, 0) : velk::MakeRasterPixel(255, 255, 255);
                        wrong += (g->m_image.GetPixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
                    }
                EXPECT_EQ(wrong, 0) << "type " << type << " width " << mw << " orientation " << o;
            }
}

TEST(Gs1DatabarSymbol, ImageAndExtentFromTheBitmap)
{
    ScopedBarcodeApp app(14);
    // Type 0 at module width 1: 96 x 33; orientation 1 turns it a quarter.
    auto g = Gtin(0, 1, 1);
    EXPECT_EQ(g->m_nSymbolWidth, 96);
    EXPECT_EQ(g->m_nHeight, 33);
    EXPECT_EQ(g->m_rect, velk::Rect(100, 200, 133, 296));
    EXPECT_EQ(g->m_image.GetWidth(), 33);
    EXPECT_EQ(g->m_image.GetHeight(), 96);
    EXPECT_EQ(g->m_nHandleMask, 0);
    EXPECT_EQ(g->m_nElementCount, 2);
    g->SetBounds(10, 20, 500, 500);
    EXPECT_EQ(g->m_rect, velk::Rect(10, 20, 43, 116));
    // The first module column is the space guard, the second the bar guard:
    // orientation 0 has them at x 0 and 1; orientation 1 at y 0 and 1;
    // orientation 2 at x 95 and 94; orientation 3 at y 95 and 94.
    const velk::RasterPixel black = velk::MakeRasterPixel(0, 0, 0), white = velk::MakeRasterPixel(255, 255, 255);
    struct Probe {
        int orientation, sx, sy, bx, by;
    };
    for (const Probe& p : {Probe{0, 0, 5, 1, 5}, Probe{1, 5, 0, 5, 1}, Probe{2, 95, 5, 94, 5}, Probe{3, 5, 95, 5, 94}}) {
        auto s = Gtin(0, 1, p.orientation);
        EXPECT_EQ(s->m_image.GetPixel(p.sx, p.sy), white) << p.orientation;
        EXPECT_EQ(s->m_image.GetPixel(p.bx, p.by), black) << p.orientation;
    }
    // Not printable: grey bars.
    auto grey = Gtin(0, 1);
    grey->m_bNotPrintable = 1;
    grey->RenderSymbol();
    EXPECT_EQ(grey->m_image.GetPixel(1, 5), velk::MakeRasterPixel(192, 192, 192));

    // Bitmaps RenderSymbol does not take leave the image and the extent.
    auto keep = Gtin(0, 1);
    const std::string good = keep->m_symbolFile;
    auto unchanged = [&](const std::string& bytes) {
        keep->m_symbolFile = bytes;
        keep->RenderSymbol();
        return keep->m_nSymbolWidth == 96 && keep->m_nHeight == 33 && keep->m_image.GetWidth() == 96 &&
               keep->m_rect == velk::Rect(100, 200, 196, 233);
    };
    std::string zeroHeight = good;
    zeroHeight[22] = zeroHeight[23] = 0;
    std::string shortRows = good;
    shortRows[2] = static_cast<char>(62 + 33 * 11);   // declares rows of 11 bytes... of less than 96 pixels
    shortRows[3] = static_cast<char>((62 + 33 * 11) >> 8);
    std::string wide = Gtin(0, 9)->m_symbolFile;   // 864 x 297
    for (const std::string& bad :
         {std::string(), good.substr(0, 61), zeroHeight, shortRows, std::string("BM") + std::string(60, '\xFF')}) {
        EXPECT_TRUE(unchanged(bad)) << bad.size();
    }
    EXPECT_FALSE(unchanged(wide));
    // Type 6 draws nothing: a new object keeps an empty image.
    auto none = Gtin(6);
    EXPECT_TRUE(none->m_symbolFile.empty());
    EXPECT_TRUE(none->m_image.IsEmpty());
}

// An encoding that stops part-way: the extent of the header, the rows the
// bytes hold, white for the rest; the error flag and the diagnostic stay.
TEST(Gs1DatabarSymbol, RowsMissingFromTheBitmapAreWhite)
{
    ScopedBarcodeApp app(14);
    const velk::RasterPixel black = velk::MakeRasterPixel(0, 0, 0), white = velk::MakeRasterPixel(255, 255, 255);
    auto whiteEverywhere = [&](const velk::CRasterImage& image) {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetPixel(x, y) != white)
                    return false;
        return true;
    };

    // Expanded with 01, a 20-digit batch and a 20-digit serial: 19 symbol
    // characters, 4 + 9 x 49 + 32 = 477 modules; at module width 4 a line
    // of 1908 pixels is longer than the row writer takes (the header, 1908
    // by 34 x 4 = 136, and no row). Drawn over an earlier picture in
    // orientations 0 and 1.
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        auto g = Gtin(1, 2, orientation);   // 192 x 26 before
        g->m_nType = 5;
        g->m_nExpA = 4;
        g->m_elements = {Element(1), Element(3), Element(10)};
        g->m_values = {"04012345678901", std::string(20, '1'), std::string(20, '2')};
        g->m_specs.assign(3, "");
        g->m_names.assign(3, "");
        g->BuildAiStrings();
        testing::internal::CaptureStderr();
        g->m_nElementCount = g->EncodeSymbolFile(g->m_strData.c_str()) + 1;
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g->m_bEncodeError, 1);
        EXPECT_NE(diagnostic.find("print line too long"), std::string::npos);
        ASSERT_EQ(g->m_symbolFile.size(), 62u);
        g->RenderSymbol();
        EXPECT_EQ(g->m_nSymbolWidth, 1908);
        EXPECT_EQ(g->m_nHeight, 136);
        const bool vertical = orientation == 1;
        EXPECT_EQ(g->m_rect, vertical ? velk::Rect(100, 200, 236, 2108) : velk::Rect(100, 200, 2008, 336));
        EXPECT_EQ(g->m_image.GetWidth(), vertical ? 136 : 1908);
        EXPECT_EQ(g->m_image.GetHeight(), vertical ? 1908 : 136);
        EXPECT_TRUE(whiteEverywhere(g->m_image));
    }

    // A bitmap cut short: type 0 at module width 1 is 96 x 33, rows of 12
    // bytes, stored bottom first. Without its last 6 bytes the top row
    // holds pixels 0 to 47 only; without 3 rows and a half more the top 3
    // rows are white and the fourth holds pixels 0 to 47. Column 1 is the
    // bar guard (black) in every row.
    auto full = Gtin(0, 1);
    const std::string good = full->m_symbolFile;
    auto cut = Gtin(1, 2);   // 192 x 26 before
    cut->m_symbolFile = good.substr(0, good.size() - 6);
    cut->RenderSymbol();
    EXPECT_EQ(cut->m_nSymbolWidth, 96);
    EXPECT_EQ(cut->m_nHeight, 33);
    EXPECT_EQ(cut->m_rect, velk::Rect(100, 200, 196, 233));
    ASSERT_EQ(cut->m_image.GetWidth(), 96);
    ASSERT_EQ(cut->m_image.GetHeight(), 33);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool lost = y == 0 && x >= 48;
            ASSERT_EQ(cut->m_image.GetPixel(x, y), lost ? white : full->m_image.GetPixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(cut->m_image.GetPixel(1, 0), black);
    cut->m_symbolFile = good.substr(0, good.size() - 3 * 12 - 6);
    cut->RenderSymbol();
    for (int y = 0; y < 33; ++y) {
        EXPECT_EQ(cut->m_image.GetPixel(1, y), y < 3 ? white : black) << y;
        EXPECT_EQ(cut->m_image.GetPixel(47, y), y < 3 ? white : full->m_image.GetPixel(47, y)) << y;
        EXPECT_EQ(cut->m_image.GetPixel(48, y), y < 4 ? white : full->m_image.GetPixel(48, y)) << y;
    }
    // A header with no pixel bytes at all: white, the header's extent.
    cut->m_symbolFile = good.substr(0, 62);
    cut->RenderSymbol();
    EXPECT_EQ(cut->m_image.GetWidth(), 96);
    EXPECT_TRUE(whiteEverywhere(cut->m_image));
}

TEST(Gs1DatabarSymbol, PreviewTextOutsideTheRectangle)
{
    ScopedBarcodeApp app(14);
    CGs1Databar probe(1);
    const std::string text = "(01)04012345678901";
    const int T = CalcPrinterTextWidth(probe, 0, static_cast<int>(text.size()), text.c_str());
    ASSERT_GT(T, 0);
    // 192 x 66 at (100, 200), text magnification 3: the text 3 T by 24
    // dots, one text height (24) below the symbol, centred along it.
    auto g = Object(0, {Element(1)}, {"04012345678901"}, 2, 0, 3);
    velk::RecordingCanvas canvas;
    g->Draw(canvas, 100);
    const auto calls = canvas.CallsStartingWith("StretchMonoLayer");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], velk::FormatC("StretchMonoLayer 0,0,%d,8 %d,290 %d,24 0", T, 100 + (192 - 3 * T) / 2, 3 * T));
    // Readable off: the bars only.
    g->m_bReadable = 0;
    velk::RecordingCanvas bars;
    g->Draw(bars, 100);
    EXPECT_TRUE(bars.CallsStartingWith("StretchMonoLayer").empty());
}

// ---------------------------------------------------------------- commands

std::string Print(CGs1Databar& g, int& fieldNo, int& variableNo, int rotation = 180)
{
    int counter = 0, clock = 0;
    return CaptureFileOutput([&](CPrinterPort& port) {
        g.WritePrintCommands(port, fieldNo, counter, clock, 5, 7, 0, 800, 0, 801, 1000, rotation, 0, variableNo);
    });
}

TEST(Gs1DatabarCommands, FixedObjectByModel)
{
    struct Case {
        int model;
        std::vector<std::string> lines;
    };
    // x = 100 + 5, y = 200 + 7, rotation code 1; x x 0.94 = 98 on 12, 13
    // and 18; no DataBar command on 1 to 11 and 15.
    const Case cases[] = {
        {14, {"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,105,207,1,3,0,5;0401234567890"}},
        {16, {"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,105,207,1,3,0,5;0401234567890"}},
        {12, {"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,98,207,1,3,0,5;0401234567890"}},
        {13, {"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,98,207,1,3,0,5;0401234567890"}},
        {18, {"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,98,207,1,3,0,5;0401234567890"}},
        {15, {"?F0&0,2,40,41", "?F0&1,1,35", "?F0&1,1,35"}},
        {11, {"?F0&0,2,40,41", "?F0&1,1,35", "?F0&1,1,35"}},
        {1, {"?F0&0,2,40,41", "?F0&1,1,35", "?F0&1,1,35"}},
    };
    for (const Case& c : cases) {
        ScopedBarcodeApp app(c.model);
        auto g = Object(1, {Element(1)}, {"04012345678901"}, 3, 0, 5);
        int fieldNo = 3, variableNo = 2;
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line + "\r\n";
        EXPECT_EQ(Print(*g, fieldNo, variableNo), expected) << c.model;
        EXPECT_EQ(fieldNo, 3);
        EXPECT_EQ(variableNo, 2);
        EXPECT_EQ(g->m_strFieldValue, "0104012345678901");
        EXPECT_EQ(g->m_nHeight, 39);   // 13 modules of 3 dots, kept
        // Not printable: only the two "?F0&" lines.
        g->m_bNotPrintable = 1;
        EXPECT_EQ(Print(*g, fieldNo, variableNo), Lines({"?F0&0,2,40,41", "?F0&1,1,35"})) << c.model;
    }
}

TEST(Gs1DatabarCommands, ExpandedRotationDownloadAndVariable)
{
    ScopedBarcodeApp app(14);
    int fieldNo = 3, variableNo = 2;
    // The readable text without # marks.
    auto e = Expanded();
    EXPECT_EQ(e->m_strData, "0104012345678901" "10LOT7#21S1");
    EXPECT_EQ(Print(*e, fieldNo, variableNo),
              Lines({"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,105,207,5,2,0,2;(01)04012345678901(10)LOT7(21)S1"}));
    // Rotation 0: x = 800 - right + 41, y = 1000 - bottom + 42, code 3.
    auto t = Gtin(1);   // 192 x 26
    ASSERT_EQ(t->m_rect, velk::Rect(100, 200, 292, 226));
    EXPECT_EQ(Print(*t, fieldNo, variableNo, 0),
              Lines({"?F0&0,2,40,41", "?F0&1,1,35", "?G2&3,549,816,1,2,0,2;0401234567890"}));
    // CR, LF and NUL never reach the data.
    auto bad = Object(5, {Element(3)}, {std::string("A\r\nB\0C", 6)});
    EXPECT_EQ(Print(*bad, fieldNo, variableNo),
              Lines({"?F0&0,2,40,41", "?F0&1,1,35", "?G2&1,105,207,5,2,0,2;(10)ABC"}));

    // Download mode: a fixed DataBar has no command, "?F0&1,1,35" again.
    theApp.m_bDownloadMode = 1;
    EXPECT_EQ(Print(*t, fieldNo, variableNo), Lines({"?F0&0,2,40,41", "?F0&1,1,35", "?F0&1,1,35"}));
    EXPECT_TRUE(t->LacksPrintedSymbol(14, true));
    EXPECT_FALSE(t->LacksPrintedSymbol(14, false));
    EXPECT_TRUE(t->LacksPrintedSymbol(15, false));
    EXPECT_EQ(fieldNo, 3);

    // A variable object: "?G3&" with Exp. A in the seventh and ninth
    // values, in download mode too; one field and one variable number.
    auto v = Object(5, {Element(1), Element(3, AI_KIND_VARIABLE, SOURCE_KEYBOARD, 4)}, {"04012345678901", ""}, 3, 0,
                    5);
    v->m_cFieldLetter = 'B';
    EXPECT_EQ(Print(*v, fieldNo, variableNo), Lines({"?F0&0,2,40,41", "?F0&1,1,35", "?G3&B,3,1,105,207,5,3,0,3"}));
    EXPECT_EQ(fieldNo, 4);
    EXPECT_EQ(variableNo, 3);
    EXPECT_EQ(v->m_nVarIndex, 2);
    EXPECT_FALSE(v->LacksPrintedSymbol(14, true));
    // On model 15: "?F0&1,1,35" again, no numbers used; not printable:
    // the two lines only.
    theApp.m_printer.Model = 15;
    EXPECT_EQ(Print(*v, fieldNo, variableNo), Lines({"?F0&0,2,40,41", "?F0&1,1,35", "?F0&1,1,35"}));
    EXPECT_EQ(fieldNo, 4);
    EXPECT_EQ(variableNo, 3);
    theApp.m_printer.Model = 14;
    v->m_bNotPrintable = 1;
    EXPECT_EQ(Print(*v, fieldNo, variableNo), Lines({"?F0&0,2,40,41", "?F0&1,1,35"}));
    EXPECT_EQ(fieldNo, 4);
    EXPECT_FALSE(v->LacksPrintedSymbol(15, false));
}

TEST(Gs1DatabarObject, SymbolDataNamesAndExports)
{
    ScopedBarcodeApp app(14);
    EXPECT_EQ(Gtin(1)->GetSymbolData(), "0401234567890");
    auto v = Object(5, {Element(1), Element(3, AI_KIND_VARIABLE, SOURCE_KEYBOARD, 4), Element(10)},
                    {"04012345678901", "", "S1"});
    v->SetFieldValue(1, "LOT9");
    EXPECT_EQ(v->GetSymbolData(), "(01)04012345678901(10)LOT9#(21)S1");
    EXPECT_EQ(v->GetSymbology(), 5);
    EXPECT_EQ(v->GetType(), 32882);

    CGs1Databar named(1);
    named.m_elements = {Element(1), Element(3)};
    named.m_names = {"", "KEEP"};
    EXPECT_EQ(named.AssignDefaultName(4), 5);
    EXPECT_EQ(named.m_strName, "GS1D004KEEP");

    auto g = Gtin(0);
    g->m_strName = "GT";
    std::string line;
    g->ExportDataLine(line);
    EXPECT_EQ(line, "BF,\"GT\",\"0104012345678901\",016\r\n");
    // The description: type 0 as the symbology, Exp. A, the height 66
    // dots; (105, 207) to (297, 273) at 8 dots per mm; rotation code 1.
    line.clear();
    g->ExportDescriptionLine(line, 5, 7, 0, 800, 0, 801, 1000, 180, 8.0f, 8.0f, 0);
    EXPECT_EQ(line, "4,0,\"0104012345678901\",13.13,25.88,37.13,34.13,8.25,2,2,1,1,1;\r\n");

    // Scale does nothing; a model change re-encodes instead.
    const velk::Rect before = g->m_rect;
    g->Scale(0.5, 2.0);
    EXPECT_EQ(g->m_rect, before);
    EXPECT_EQ(g->m_nExpA, 2);

    // Automation's SetData encodes the new data.
    auto a = Expanded();
    a->SetData("10ABC");
    EXPECT_EQ(a->m_nSymbolWidth, 2 * (4 + 49 * 2));   // 3 data characters, 4 symbol characters
}

TEST(Gs1DatabarObject, DialogValues)
{
    ScopedBarcodeApp app(14);
    const velk::Rect label(41, 41, 841, 641);
    auto g = Gtin(0);
    Gs1DatabarDialogValues v = g->GetDialogValues(label, 8.0f, 8.0f);
    EXPECT_EQ(v.type, 0);
    EXPECT_EQ(v.expIndex, 1);
    EXPECT_EQ(v.expBIndex, 1);
    EXPECT_EQ(v.elements.size(), 1u);
    // OK with Expanded, Exp. 3 and 5, a batch added, 10 mm from the left.
    v.type = 5;
    v.expIndex = 2;
    v.expBIndex = 4;
    v.elements.push_back(Element(3));
    v.values.push_back("LOT7");
    v.specs.push_back("");
    v.names.push_back("");
    v.x = 10.0;
    v.y = 5.0;
    g->TakeDialogValues(v, label, 8.0f, 8.0f);
    EXPECT_EQ(g->m_nType, 5);
    EXPECT_EQ(g->m_nExpA, 3);
    EXPECT_EQ(g->m_nExpB, 5);
    EXPECT_EQ(g->m_strData, "0104012345678901" "10LOT7");
    EXPECT_EQ(g->m_strReadable, "(01)04012345678901(10)LOT7");
    EXPECT_EQ(g->m_nHeight, 34 * 3);
    EXPECT_EQ(g->m_rect.left, 41 + 80);
    EXPECT_EQ(g->m_rect.top, 41 + 40);
    EXPECT_EQ(g->m_rect.right - g->m_rect.left, g->m_nSymbolWidth);
    EXPECT_EQ(g->m_nHandleMask, 0);
    EXPECT_EQ(Decode(g->m_image, ZXing::BarcodeFormat::DataBarExpanded).text, "(01)04012345678901(10)LOT7");
}

// ---------------------------------------------------------------- record

std::string Record(const CGs1Databar& g, int rectRight, int rectBottom)
{
    return W(5) + W(2) + W(3) + W(0) + W(1) + S(g.m_strData) + S("") + W(68) + W(1) + W(100) + W(200) +
           W(rectRight) + W(rectBottom) + S("spec") + W(6) + S("NAME") + W(2) + W(0) + S("1") + S("1") + S("100") +
           S("1") + W(1) + W(0) + W(2) + W(0) + S("") + W(0) + S("1") + S("1") + W(1) + W(0) + W(2) + S("A") +
           W(1) + W(0) + W(0) + W(0) + W(1) + W(0) + W(rectRight - 100) + S(g.m_strReadable) + W(2) + D(1) + D(1) +
           D(0) + D(0) + D(0) + D(0) + D(10) + D(3) + D(2) + D(0) + D(1) + D(9) + W(2) + S("04012345678901") +
           S("L1") + W(2) + S("") + S("db.txt") + W(2) + S("GS1D001") + S("GS1D002");
}

std::unique_ptr<CGs1Databar> RecordObject()
{
    auto g = Object(5, {Element(1), Element(3, AI_KIND_VARIABLE, SOURCE_DATABASE, 9)}, {"04012345678901", "L1"}, 2, 0,
                    3);
    g->m_specs = {"", "db.txt"};
    g->m_names = {"GS1D001", "GS1D002"};
    g->m_strSpec = "spec";
    g->m_nFieldNo = 6;
    g->m_bSpecSet = 1;
    g->m_strName = "NAME";
    g->m_nDataKind = 2;
    g->m_nSource = 1;
    return g;
}

TEST(Gs1DatabarRecord, ByteForByteAndRoundTrip)
{
    ScopedBarcodeApp app(14);
    theApp.m_nSaveVersion = 410;
    auto g = RecordObject();
    // The Expanded symbol is 34 modules of 2 dots high; its width comes
    // from the bitmap.
    ASSERT_EQ(g->m_nHeight, 68);
    const int right = 100 + g->m_nSymbolWidth;
    Archive ar;
    g->Serialize(ar);
    const std::string expected = Record(*g, right, 268);
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in(expected.data(), expected.size());
    CGs1Databar back;
    back.Serialize(in);
    EXPECT_EQ(back.m_nType, 5);
    EXPECT_EQ(back.m_nExpA, 2);
    EXPECT_EQ(back.m_nExpB, 3);
    EXPECT_EQ(back.m_elements.size(), 2u);
    EXPECT_EQ(back.m_names, g->m_names);
    EXPECT_EQ(back.m_rect, g->m_rect);
    EXPECT_EQ(back.m_image.GetWidth(), g->m_nSymbolWidth);
    EXPECT_EQ(back.m_nElementCount, 2);
    Archive again;
    back.Serialize(again);
    EXPECT_EQ(again.Bytes(), expected);

    // Type, magnifications and orientation outside their ranges, or arrays
    // of different lengths, are refused.
    struct Bad {
        size_t at;
        unsigned value;
    };
    for (const Bad& b : {Bad{0, 7}, Bad{2, 0}, Bad{2, 10}, Bad{4, 0}, Bad{4, 65535}, Bad{6, 4}}) {
        std::string bytes = expected;
        bytes.replace(b.at, 2, W(b.value));
        Archive bad(bytes.data(), bytes.size());
        CGs1Databar refused;
        EXPECT_THROW(refused.Serialize(bad), ArchiveException) << b.at << " " << b.value;
    }
    // A type 6 object read from a file keeps an empty image.
    std::string six = expected;
    six.replace(0, 2, W(6));
    Archive in6(six.data(), six.size());
    CGs1Databar stacked;
    stacked.Serialize(in6);
    EXPECT_TRUE(stacked.m_image.IsEmpty());
    EXPECT_EQ(stacked.m_nType, 6);

    std::string shortNames = expected.substr(0, expected.size() - S("GS1D001").size() - S("GS1D002").size() - 2) +
                             W(1) + S("GS1D001");
    Archive bad(shortNames.data(), shortNames.size());
    CGs1Databar refused;
    EXPECT_THROW(refused.Serialize(bad), ArchiveException);
}

TEST(Gs1DatabarRecord, LabelFileAndTheDocumentsReencoding)
{
    ScopedBarcodeApp app(14);
    {
        CVelkDoc doc;
        doc.m_nWidth = 800;
        doc.m_nLength = 600;
        doc.m_nMaxX = 799;
        doc.m_nMaxY = 599;
        doc.AddObject(Expanded().release());
        EXPECT_EQ(doc.FindSaveRefusal(370), 126);
        EXPECT_EQ(doc.FindSaveRefusal(410), 0);
        const std::string bytes = doc.LabelBytes(410);
        CVelkDoc read;
        Archive ar(bytes.data(), bytes.size());
        read.ReadLabel(ar);
        ASSERT_EQ(read.GetObjectCount(), 1u);
        auto pos = read.GetFirstObjectPosition();
        auto* back = dynamic_cast<CGs1Databar*>(read.GetNextObject(pos));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_strData, "0104012345678901" "10LOT7#21S1");
        EXPECT_EQ(Decode(back->m_image, ZXing::BarcodeFormat::DataBarExpanded).text,
                  "(01)04012345678901(10)LOT7(21)S1");
    }
    {
        // A model change that leaves a DataBar outside the printable area:
        // not printable, encoded again with grey bars.
        CVelkDoc doc;
        doc.m_nMaxX = 299;
        doc.m_nMaxY = 299;
        auto* g = Gtin(0).release();
        g->SetBounds(300, 60, 0, 0);
        doc.AddObject(g);
        ASSERT_EQ(g->m_image.GetPixel(2, 5), velk::MakeRasterPixel(0, 0, 0));
        doc.MarkObjectsOutsidePrintableArea();
        EXPECT_EQ(g->m_bNotPrintable, 1);
        EXPECT_EQ(g->m_image.GetPixel(2, 5), velk::MakeRasterPixel(192, 192, 192));
    }
    {
        // The label settings re-encode every DataBar; one they leave
        // outside the printable area turns grey.
        CVelkDoc doc;
        doc.m_bRotate180 = 0;
        auto* inside = Gtin(0).release();
        auto* outside = Gtin(0).release();
        outside->SetBounds(500, 60, 0, 0);
        doc.AddObject(inside);
        doc.AddObject(outside);
        inside->m_nExpA = 1;   // taken by the next encoding
        LabelSettingsData data = LoadLabelSettings(doc);
        data.m_fWidth = 50.0f;   // 400 dots at model 14's 8 dots per mm
        data.m_fLength = 30.0f;
        data.m_fOffset = 0.0f;
        StoreLabelSettings(doc, data);
        EXPECT_EQ(inside->m_bNotPrintable, 0);
        EXPECT_EQ(inside->m_nSymbolWidth, 96);
        EXPECT_EQ(inside->m_image.GetPixel(1, 5), velk::MakeRasterPixel(0, 0, 0));
        EXPECT_EQ(outside->m_bNotPrintable, 1);
        EXPECT_EQ(outside->m_image.GetPixel(2, 5), velk::MakeRasterPixel(192, 192, 192));
    }
}

// Writing the record asks for the symbol again: one that shows the same
// writes no bitmap and keeps its picture; after a change the bitmap, the
// extent, the record and the picture are those of an object built afresh
// with the same values; the document's re-encoding of an object outside the
// label writes no bitmap either while nothing changed.
TEST(Gs1DatabarSymbol, WritingEncodesAgainOnlyWhatChanged)
{
    ScopedBarcodeApp app(14);
    struct Change {
        const char* what;
        std::function<void(CGs1Databar&)> apply;
        bool encodes;
    } changes[] = {
        {"data", [](CGs1Databar& g) { g.m_values[0] = "04012345678918"; g.BuildAiStrings(); }, true},
        {"type", [](CGs1Databar& g) { g.m_nType = 1; }, true},
        {"module width", [](CGs1Databar& g) { g.m_nExpA = 3; }, true},
        {"orientation", [](CGs1Databar& g) { g.m_nOrientation = 1; }, false},
        {"not printable", [](CGs1Databar& g) { g.m_bNotPrintable = 1; }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto g = Object<CountingDatabar>(0, {Element(1)}, {"04012345678901"});
        const std::string picture = SymbolPixels(g->m_image);
        const int encodings = g->encodings;
        const std::string record = StoredRecord(*g);
        EXPECT_TRUE(StoredRecord(*g) == record);
        EXPECT_EQ(g->encodings, encodings);
        EXPECT_TRUE(SymbolPixels(g->m_image) == picture);
        {
            CVelkDoc doc;
            doc.m_objects.AddTail(g.get());
            g->m_rect.Offset(5000, 0);   // outside the label
            doc.LabelBytes(410);
            g->m_rect.Offset(-5000, 0);
            doc.m_objects.RemoveTail();
        }
        EXPECT_EQ(g->encodings, encodings);
        g->m_bNotPrintable = 0;

        c.apply(*g);
        StoredRecord(*g);   // the record written before the symbol is built again
        const std::string changed = StoredRecord(*g);
        auto fresh = Object<CountingDatabar>(0, {Element(1)}, {"04012345678901"});
        c.apply(*fresh);
        fresh->m_nElementCount = fresh->EncodeSymbolFile(fresh->m_strData.c_str()) + 1;
        fresh->RenderSymbol();
        EXPECT_TRUE(changed == StoredRecord(*fresh));
        EXPECT_TRUE(g->m_symbolFile == fresh->m_symbolFile);
        EXPECT_EQ(g->m_rect, fresh->m_rect);
        EXPECT_TRUE(SymbolPixels(g->m_image) == SymbolPixels(fresh->m_image));
        EXPECT_FALSE(SymbolPixels(g->m_image) == picture);
        EXPECT_EQ(g->m_nElementCount, fresh->m_nElementCount);
        EXPECT_EQ(g->encodings, encodings + (c.encodes ? 1 : 0));
    }
}

} // namespace
