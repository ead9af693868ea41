// The UCC/EAN-128 object: its Code 128 symbol (widths, code sets, decoding
// by zxing-cpp), text steps, printer commands written by hand from the
// command formats, the two record forms byte for byte, and its slots.
#define ZX_USE_UTF8 1
#include "barcode/UccEan128.h"
#include "barcode/Code128Walk.h"
#include "label/PrinterFontMetrics.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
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

// An object at (100, 200) with its elements, values and names.
template <class T = CUccEan128>
std::unique_ptr<T> Object(std::vector<AiElement> elements, std::vector<std::string> values, int exp = 2,
                          int orientation = 0)
{
    auto u = std::make_unique<T>(1);
    u->m_elements = std::move(elements);
    u->m_values = std::move(values);
    u->m_specs.assign(u->m_elements.size(), "");
    u->m_names.assign(u->m_elements.size(), "");
    u->m_nExp = exp;
    u->m_nOrientation = orientation;
    u->BuildAiStrings();
    u->m_nDataKind = u->GetDataKind();
    u->SetBounds(100, 200, 0, 0);
    u->RebuildSymbol();
    return u;
}

std::unique_ptr<CUccEan128> Gtin(int exp = 2, int orientation = 0)
{
    return Object({Element(1)}, {"04012345678901"}, exp, orientation);
}

// An object that counts its encodings.
class CountingUcc : public CUccEan128 {
public:
    using CUccEan128::CUccEan128;
    int EncodeElements(const std::string& data) override
    {
        ++encodings;
        return CUccEan128::EncodeElements(data);
    }
    int encodings = 0;
};

// Writing the record asks for the symbol again: one that shows the same is
// not encoded again and keeps its picture; after a change the record and
// the picture are those of an object built afresh with the same values.
TEST(UccEan128Symbol, WritingEncodesAgainOnlyWhatChanged)
{
    ScopedBarcodeApp app(14);
    struct Change {
        const char* what;
        std::function<void(CUccEan128&)> apply;
    } changes[] = {
        {"data", [](CUccEan128& u) { u.m_values[0] = "04012345678918"; u.BuildAiStrings(); }},
        {"exp", [](CUccEan128& u) { u.m_nExp = 3; }},
        {"orientation", [](CUccEan128& u) { u.m_nOrientation = 2; }},
        {"readable", [](CUccEan128& u) { u.m_bReadable = 0; }},
        {"width", [](CUccEan128& u) { u.m_rect.right += 40; }},
        {"not printable", [](CUccEan128& u) { u.m_bNotPrintable = 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto u = Object<CountingUcc>({Element(1)}, {"04012345678901"});
        const std::string picture = SymbolPixels(u->m_image);
        const int encodings = u->encodings;
        const std::string record = StoredRecord(*u);
        EXPECT_TRUE(StoredRecord(*u) == record);
        EXPECT_EQ(u->encodings, encodings);
        EXPECT_TRUE(SymbolPixels(u->m_image) == picture);

        c.apply(*u);
        const std::string changed = StoredRecord(*u);
        auto fresh = Object<CountingUcc>({Element(1)}, {"04012345678901"});
        c.apply(*fresh);
        fresh->RebuildSymbol();
        EXPECT_TRUE(changed == StoredRecord(*fresh));
        EXPECT_TRUE(SymbolPixels(u->m_image) == SymbolPixels(fresh->m_image));
        EXPECT_FALSE(SymbolPixels(u->m_image) == picture);
        EXPECT_EQ(u->m_nElementCount, fresh->m_nElementCount);
        EXPECT_EQ(u->m_nTextStep, fresh->m_nTextStep);
        EXPECT_EQ(u->encodings, encodings + (std::string(c.what) == "data" ? 1 : 0));
    }
}

TEST(UccEan128Symbol, WidthsAndCodeSets)
{
    ScopedBarcodeApp app(14);
    auto u = Gtin();
    EXPECT_EQ(u->m_strData, "0104012345678901");
    EXPECT_EQ(u->m_strReadable, "(01)04012345678901");
    // START C, FNC1, 8 pairs, check: 11 symbols, 121 + 13 = 134 modules.
    EXPECT_EQ(u->CalcSymbolWidth(), 268);
    EXPECT_EQ(u->m_rect, velk::Rect(100, 200, 368, 290));
    EXPECT_EQ(u->m_nElementCount, 11 * 6 + 7);
    EXPECT_EQ(u->m_nHandleMask, 80);
    // 105 + 102 + 2 x 1 + 3 x 4 + 4 x 1 + 5 x 23 + 6 x 45 + 7 x 67 + 8 x 89 + 9 x 1
    // = 1800 over START C, FNC1 and 8 pairs; the check 1800 mod 103 = 49.
    EXPECT_EQ(u->m_nCode128Sum, 1800);
    EXPECT_EQ(u->m_nCode128Count, 10);
    EXPECT_EQ(WalkCode128(u->m_strData, true).values.back(), 49);
    // "10ABC" starts in code set B: START B, FNC1, 1, 0, A, B, C, check.
    EXPECT_EQ(WalkCode128("10ABC", true).values.front(), C128_START_B);
    EXPECT_EQ(WalkCode128("10ABC", true).values.size(), 8u);
    // An FNC1 between two digit runs stays in code set C.
    EXPECT_EQ(WalkCode128("1234\x86" "5678", true).values,
              (std::vector<int>{105, 102, 12, 34, 102, 56, 78,
                                (105 + 102 + 2 * 12 + 3 * 34 + 4 * 102 + 5 * 56 + 6 * 78) % 103}));
    // Vertical: the symbol runs along y.
    auto v = Gtin(2, 1);
    EXPECT_EQ(v->m_rect, velk::Rect(100, 200, 190, 468));
    EXPECT_EQ(v->m_nHandleMask, 160);
}

TEST(UccEan128Symbol, TextSteps)
{
    ScopedBarcodeApp app(14);
    CUccEan128 probe(1);
    const std::string gtinText = "(01)04012345678901";
    const int T = CalcPrinterTextWidth(probe, 7, static_cast<int>(gtinText.size()), gtinText.c_str());
    ASSERT_GT(T, 134);   // wider than the symbol at Exp. 1
    ASSERT_LT(T, 268);
    EXPECT_EQ(Gtin(1)->m_nTextStep, 0);
    EXPECT_EQ(Gtin(2)->m_nTextStep, 1);
    // Exp. 9: (9 + 1) / 2 = 5 while the text fits 134 x 9 = 1206 dots.
    ASSERT_LE(T * 5, 1206);
    EXPECT_EQ(Gtin(9)->m_nTextStep, 5);
    // A readable text that at magnification 5 is wider than the bars
    // lowers it to 4.
    auto narrow = Gtin(9);
    narrow->m_strReadable = std::string(200, 'W');
    narrow->RenderSymbol(narrow->m_nElementCount);
    EXPECT_EQ(narrow->m_nTextStep, 4);
    // The band of 19 x step at the bottom stays white; the bars above it.
    auto g = Gtin(2);
    EXPECT_EQ(g->m_image.GetPixel(0, 90 - 19 - 1), velk::MakeRasterPixel(0, 0, 0));
    EXPECT_EQ(g->m_image.GetPixel(0, 90 - 19), velk::MakeRasterPixel(255, 255, 255));
    // Readable off: the bars reach the full height; the preview still
    // draws the text over their end.
    g->m_bReadable = 0;
    g->RebuildSymbol();
    EXPECT_EQ(g->m_image.GetPixel(0, 89), velk::MakeRasterPixel(0, 0, 0));
    velk::RecordingCanvas canvas;
    g->Draw(canvas, 100);
    EXPECT_EQ(canvas.CallsStartingWith("StretchMonoLayer").size(), 1u);
    EXPECT_EQ(canvas.CallsStartingWith("StretchMonoLayer")[0],
              velk::FormatC("StretchMonoLayer 0,0,%d,19 100,271 %d,19 0", T, T));
}

struct Decoded {
    bool valid;
    std::string text, id;
};

Decoded Decode(const velk::CRasterImage& image)
{
    const int q = 40;
    const int w = image.GetWidth() + 2 * q, h = image.GetHeight() + 2 * q;
    std::vector<uint8_t> lum(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            lum[static_cast<size_t>(y + q) * w + x + q] = static_cast<uint8_t>(velk::PixelGreen(image.GetPixel(x, y)));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const auto r = ZXing::ReadBarcode({lum.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    return {r.isValid(), r.text(), r.symbologyIdentifier()};
}

TEST(UccEan128Symbol, DecodesAsGs1InFourOrientations)
{
    ScopedBarcodeApp app(14);
    for (int o = 0; o < 4; ++o) {
        auto u = Object({Element(1), Element(3), Element(10), Element(21, 0, 0, 0, 3)},
                        {"04012345678901", "LOT7", "S1", "001250"}, 2, o);
        const Decoded d = Decode(u->m_image);
        EXPECT_TRUE(d.valid) << o;
        EXPECT_EQ(d.id, "]C1") << o;
        EXPECT_EQ(d.text, "0104012345678901" "10LOT7\x1d" "21S1\x1d" "3103001250") << o;
    }
    // A long element string: every AI 90 value of 30 characters, 4 of them.
    std::vector<AiElement> many;
    std::vector<std::string> values;
    for (int i = 0; i < 4; ++i) {
        many.push_back(Element(122 + i));
        values.push_back(std::string(30, static_cast<char>('A' + i)));
    }
    auto big = Object(many, values);
    const Decoded d = Decode(big->m_image);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.text, "90" + values[0] + "\x1d" "91" + values[1] + "\x1d" "92" + values[2] + "\x1d" "93" + values[3]);
}

// ---------------------------------------------------------------- commands

std::string Print(CUccEan128& u, int& fieldNo, int& variableNo, int rotation = 180, int textAlign = 0)
{
    int counter = 0, clock = 0;
    return CaptureFileOutput([&](CPrinterPort& port) {
        u.WritePrintCommands(port, fieldNo, counter, clock, 5, 7, textAlign, 800, 0, 801, 1000, rotation, 0,
                             variableNo);
    });
}

TEST(UccEan128Commands, FixedObjectByModel)
{
    for (int model : {14, 16, 12, 1}) {
        ScopedBarcodeApp app(model);
        auto u = Gtin();
        ASSERT_EQ(u->m_nTextStep, 1);
        int fieldNo = 3, variableNo = 2;
        // x = 100 + 5, y = 200 + 7; the bars 90 - 19 high; the text at
        // y + 71. Models 12 (and 11, 13, 18) take x x 0.94: 98.
        const std::string x = model == 12 ? "98" : "105";
        EXPECT_EQ(Print(*u, fieldNo, variableNo),
                  Lines({"?11&2", "?13&3", "?52&11," + x + ",207,15,71;0104012345678901",
                         "?52&10," + x + ",278,7,11;(01)04012345678901"}))
            << model;
        EXPECT_EQ(fieldNo, 3);
        EXPECT_EQ(variableNo, 2);
        EXPECT_EQ(u->m_nHeight, 90);
        EXPECT_EQ(u->m_strFieldValue, "0104012345678901");
    }
}

TEST(UccEan128Commands, TheBarsLeaveTheTextBandInEveryOrientation)
{
    // The GTIN at (100, 200): 134 modules, 268 dots at Exp. 2, 90 high with
    // the band of 19 dots (text step 1), so the bars are 71 high. Turned
    // (rotation 180) the bars start at (100 + 5, 200 + 7) and orientation 1
    // moves them 19 along x, orientation 2 19 along y. Upright (rotation 0)
    // they start at (800 - right + 41, 1000 - bottom + 42): (473, 752) for
    // the rectangle (100, 200)-(368, 290), (651, 574) for (100, 200)-(190,
    // 468); orientation 0 moves them 19 along y, orientation 3 19 along x.
    struct Case {
        int rotation, orientation;
        const char* bars;
    };
    const Case cases[] = {
        {180, 0, "?52&11,105,207,15,71;0104012345678901"},
        {180, 1, "?52&21,124,207,15,71;0104012345678901"},
        {180, 2, "?52&31,105,226,15,71;0104012345678901"},
        {180, 3, "?52&01,105,207,15,71;0104012345678901"},
        {0, 0, "?52&31,473,771,15,71;0104012345678901"},
        {0, 1, "?52&01,651,574,15,71;0104012345678901"},
        {0, 2, "?52&11,473,752,15,71;0104012345678901"},
        {0, 3, "?52&21,670,574,15,71;0104012345678901"},
    };
    ScopedBarcodeApp app(14);
    for (const Case& c : cases) {
        auto u = Gtin(2, c.orientation);
        ASSERT_EQ(u->m_nTextStep, 1) << c.orientation;
        int fieldNo = 1, variableNo = 1;
        const std::string out = Print(*u, fieldNo, variableNo, c.rotation);
        const std::string head = Lines({"?11&2", "?13&3", c.bars});
        EXPECT_EQ(out.substr(0, head.size()), head) << "rotation " << c.rotation << ", orientation " << c.orientation;
    }
}

TEST(UccEan128Commands, DownloadMode)
{
    {
        ScopedBarcodeApp app(16);
        theApp.m_bDownloadMode = 1;
        theApp.m_nDownloadObjectCounter = 4;
        auto u = Gtin();
        u->m_cFieldLetter = 'B';
        int fieldNo = 3, variableNo = 2;
        EXPECT_EQ(Print(*u, fieldNo, variableNo),
                  Lines({"?11&2", "?13&3", "?79&B,3,1,1,2,2,1", "?78&B,4,1,105,207,15,71,4;0104012345678901",
                         "?72&B,5,1,105,278,7,11,5;(01)04012345678901"}));
        EXPECT_EQ(fieldNo, 6);
        EXPECT_EQ(theApp.m_nDownloadObjectCounter, 6);
        // Not printable: nothing written, the numbers of "?78&" and "?72&" used.
        u->m_bNotPrintable = 1;
        EXPECT_EQ(Print(*u, fieldNo, variableNo), "");
        EXPECT_EQ(fieldNo, 8);
        EXPECT_EQ(theApp.m_nDownloadObjectCounter, 8);
        // The stored data record.
        EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { u->WriteDownloadData(port); }),
                  Lines({"?73&08;0104012345678901"}));
    }
    {
        // Models 1 and 2 keep the immediate forms.
        ScopedBarcodeApp app(1);
        theApp.m_bDownloadMode = 1;
        auto u = Gtin();
        int fieldNo = 3, variableNo = 2;
        EXPECT_EQ(Print(*u, fieldNo, variableNo),
                  Lines({"?11&2", "?13&3", "?79&A,3,1,1,2,2,1", "?52&11,105,207,15,71;0104012345678901",
                         "?52&10,105,278,7,11;(01)04012345678901"}));
        EXPECT_EQ(fieldNo, 4);
    }
}

TEST(UccEan128Commands, VariableObject)
{
    for (int model : {16, 1}) {
        ScopedBarcodeApp app(model);
        auto u = Object({Element(1), Element(3, AI_KIND_VARIABLE, SOURCE_KEYBOARD, 4)}, {"04012345678901", ""});
        ASSERT_EQ(u->GetDataKind(), DATA_VARIABLE);
        int fieldNo = 3, variableNo = 2;
        const std::string out = Print(*u, fieldNo, variableNo);
        if (model == 16) {
            EXPECT_EQ(out, Lines({"?11&2", "?13&3", "?53&A,3,11,105,207,15,71", "?53&A,4,10,105,278,7,11"}));
            EXPECT_EQ(variableNo, 4);
            EXPECT_EQ(u->m_nVarIndex, 2);
        } else {
            EXPECT_EQ(out, Lines({"?11&2", "?13&3", "?53&3,11,105,207,15,71", "?53&4,10,105,278,7,11"}));
            EXPECT_EQ(variableNo, 3);
        }
        EXPECT_EQ(fieldNo, 5);
        // Not printable: nothing, and no numbers used.
        u->m_bNotPrintable = 1;
        fieldNo = 3;
        variableNo = 2;
        EXPECT_EQ(Print(*u, fieldNo, variableNo), "");
        EXPECT_EQ(fieldNo, 3);
        EXPECT_EQ(variableNo, 2);
    }
}

TEST(UccEan128Commands, RotationZeroTextStepZeroAndUnsafeBytes)
{
    ScopedBarcodeApp app(14);
    auto u = Gtin();
    CUccEan128 probe(1);
    const int L = CalcPrinterTextWidth(probe, 7, 18, "(01)04012345678901");
    int fieldNo = 1, variableNo = 1;
    // Rotation 0, orientation 0 (code 3): x = 800 - 368 + 41 = 473,
    // y = 1000 - 290 + 42 = 752 and the bars 19 lower; the text moved by
    // the width less its length.
    EXPECT_EQ(Print(*u, fieldNo, variableNo, 0),
              Lines({"?11&2", "?13&3", "?52&31,473,771,15,71;0104012345678901",
                     velk::FormatC("?52&30,%d,752,7,11;(01)04012345678901", 473 + 268 - L)}));
    // With the text aligned to the far edge: x = 800 - 100 + 40.
    EXPECT_EQ(Print(*u, fieldNo, variableNo, 0, 1),
              Lines({"?11&2", "?13&3", "?52&31,473,771,15,71;0104012345678901",
                     "?52&30,740,752,7,11;(01)04012345678901"}));
    // Exp. 1: the text does not fit, no band and no text line.
    auto small = Gtin(1);
    EXPECT_EQ(Print(*small, fieldNo, variableNo),
              Lines({"?11&1", "?13&3", "?52&11,105,207,15,90;0104012345678901"}));
    // CR, LF and NUL never reach a command line.
    auto bad = Object({Element(3)}, {std::string("A\r\nB\0C", 6)});
    const std::string out = Print(*bad, fieldNo, variableNo);
    EXPECT_NE(out.find(";10ABC\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find(";(10)ABC\r\n"), std::string::npos) << out;
}

// ---------------------------------------------------------------- records

// The record up to the element block; the rectangle of the element string
// "010401234567890110L1": START C, FNC1, 9 pairs, CODE B, L, 1, check =
// 15 symbols, 178 modules, 356 dots at Exp. 2.
std::string Head(const CUccEan128& u)
{
    return W(2) + W(0) + W(1) + S(u.m_strData) + W(90) + W(1) + W(100) + W(200) + W(456) + W(290) + S("spec") +
           W(6) + S("NAME") + W(2) + W(0) + S("1") + S("1") + S("100") + S("1") + W(1) + W(0) + W(2) + W(0) +
           S("") + W(0) + S("1") + S("1") + W(1) + W(0) + W(2) + S("A") + W(1) + W(0) + W(0) + W(0) + W(1) + W(0) +
           S(u.m_strReadable);
}

std::unique_ptr<CUccEan128> RecordObject()
{
    auto u = Object({Element(1), Element(3, AI_KIND_VARIABLE, SOURCE_DATABASE, 9)}, {"04012345678901", "L1"});
    u->m_specs = {"", "db.txt"};
    u->m_names = {"UCCEAN001", "UCCEAN002"};
    u->m_strSpec = "spec";
    u->m_nFieldNo = 6;
    u->m_bSpecSet = 1;
    u->m_strName = "NAME";
    u->m_nDataKind = 2;
    u->m_nSource = 1;
    return u;
}

TEST(UccEan128Record, Version410And370ByteForByte)
{
    ScopedBarcodeApp app(14);
    auto u = RecordObject();
    const std::string elements410 = W(2) + D(1) + D(1) + D(0) + D(0) + D(0) + D(0) + D(10) + D(3) + D(2) + D(0) +
                                    D(1) + D(9) + W(2) + S("04012345678901") + S("L1") + W(2) + S("") + S("db.txt") +
                                    W(2) + S("UCCEAN001") + S("UCCEAN002");
    const std::string elements370 =
        W(2) + D(1) + D(1) + D(0) + D(0) + D(10) + D(3) + D(2) + D(0) + W(2) + S("04012345678901") + S("L1");
    for (auto [version, tail] : {std::pair{410, elements410}, {370, elements370}}) {
        theApp.m_nSaveVersion = version;
        Archive ar;
        u->Serialize(ar);
        EXPECT_EQ(ar.Bytes(), Head(*u) + tail) << version;
    }

    // Version 370 loads every element with the object's source, field,
    // specification and name.
    theApp.m_nLoadVersion = 370;
    const std::string bytes = Head(*u) + elements370;
    Archive in(bytes.data(), bytes.size());
    CUccEan128 back;
    back.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(back.m_elements.size(), 2u);
    EXPECT_EQ(back.m_elements[1].nSource, 1);
    EXPECT_EQ(back.m_elements[1].nFieldNo, 6);
    EXPECT_EQ(back.m_elements[0].nSource, 1);
    EXPECT_EQ(back.m_specs, (std::vector<std::string>{"spec", "spec"}));
    EXPECT_EQ(back.m_names, (std::vector<std::string>{"NAME", "NAME"}));
    EXPECT_EQ(back.m_strData, u->m_strData);
    EXPECT_EQ(back.m_nHandleMask, 80);
    EXPECT_GT(back.m_nElementCount, 0);

    theApp.m_nLoadVersion = 410;
    const std::string full = Head(*u) + elements410;
    Archive in410(full.data(), full.size());
    CUccEan128 back410;
    back410.Serialize(in410);
    EXPECT_EQ(back410.m_elements, u->m_elements);
    EXPECT_EQ(back410.m_specs, u->m_specs);
    EXPECT_EQ(back410.m_names, u->m_names);
}

TEST(UccEan128Record, RecordsOutsideTheRulesAreRefused)
{
    ScopedBarcodeApp app(14);
    auto u = RecordObject();
    theApp.m_nLoadVersion = 410;
    auto record = [&](std::string elements) { return Head(*u) + elements; };
    const std::string strings = W(1) + S("x") + W(1) + S("") + W(1) + S("");
    auto one = [&](int ai, int row, int kind, int decimals, int source) {
        return record(W(1) + D(ai) + D(row) + D(kind) + D(decimals) + D(source) + D(0) + strings);
    };
    const std::string bad[] = {
        one(1, 132, 0, 0, 0),                                    // row outside the list
        one(10, 1, 0, 0, 0),                                     // nAI not its row's
        one(1, 1, 3, 0, 0),                                      // kind
        one(3100, 21, 0, 10, 0),                                 // decimals
        one(1, 1, 2, 0, 4),                                      // source
        record(W(1) + D(1) + D(1) + D(0) + D(0) + D(0) + D(0) + W(0) + W(1) + S("") + W(1) + S("")),   // arrays
        record(W(1) + D(1) + D(1) + D(0) + D(0) + D(0) + D(0)),  // cut short
    };
    for (const std::string& bytes : bad) {
        Archive in(bytes.data(), bytes.size());
        CUccEan128 back;
        EXPECT_THROW(back.Serialize(in), ArchiveException);
    }
    // Exp., orientation and height.
    for (size_t pos : {size_t(0), size_t(2)}) {
        std::string bytes = one(1, 1, 0, 0, 0);
        bytes[pos] = 10;
        Archive in(bytes.data(), bytes.size());
        CUccEan128 back;
        EXPECT_THROW(back.Serialize(in), ArchiveException) << pos;
    }
    // A rectangle of 60000 x 60000 dots loads but gets no picture.
    {
        std::string huge = one(1, 1, 0, 0, 0);
        const size_t rectAt = 2 + 2 + 2 + 1 + u->m_strData.size() + 2 + 2;
        huge.replace(rectAt, 8, W(100) + W(100) + W(60100) + W(60100));
        Archive in(huge.data(), huge.size());
        CUccEan128 back;
        back.Serialize(in);
        EXPECT_EQ(back.m_rect, velk::Rect(100, 100, 60100, 60100));
        EXPECT_EQ(back.m_image.GetWidth(), 0);
    }
    EXPECT_NO_THROW({
        const std::string ok = one(1, 1, 0, 0, 0);
        Archive in(ok.data(), ok.size());
        CUccEan128 back;
        back.Serialize(in);
    });
}

// ---------------------------------------------------------------- slots

TEST(UccEan128Object, ScaleNamesValuesAndExports)
{
    ScopedBarcodeApp app(14);
    // Scaling by 0.5 along the symbol: 268 -> 134, Exp. 1 exactly.
    auto u = Gtin();
    u->Scale(0.5, 1.0);
    EXPECT_EQ(u->m_nExp, 1);
    EXPECT_EQ(u->m_rect.left, 70);   // (100 - 41) x 0.5 + 41
    // 268 x 0.75 = 201: Exp. 1 (134) and 2 (268) lie 67 away; the larger wins.
    auto t = Gtin();
    t->Scale(0.75, 1.0);
    EXPECT_EQ(t->m_nExp, 2);

    auto v = RecordObject();
    std::string spec, data;
    int field = 0;
    EXPECT_TRUE(v->GetVariableInfo(spec, field, data));
    EXPECT_EQ(spec, "db.txt");
    EXPECT_EQ(field, 6 + 1001);
    EXPECT_TRUE(v->IsFileVariable());
    EXPECT_FALSE(v->IsKeyboardVariable());
    EXPECT_FALSE(Gtin()->GetVariableInfo(spec, field, data));

    v->SetFieldValue(1, "LOT9");
    EXPECT_EQ(v->GetFieldValue(0), "04012345678901");
    EXPECT_EQ(v->GetFieldValue(1), "LOT9");
    EXPECT_EQ(v->GetFieldValue(2), "");
    EXPECT_EQ(v->GetFullValue(), "04012345678901LOT9");
    EXPECT_EQ(v->FormatAiData(false), "0104012345678901" "10LOT9");
    EXPECT_EQ(v->FormatAiData(true), "(01)04012345678901(10)LOT9");

    CUccEan128 named(1);
    named.m_elements = {Element(1), Element(3)};
    named.m_names = {"", "KEEP"};
    EXPECT_EQ(named.AssignDefaultName(7), 8);
    EXPECT_EQ(named.m_names[0], "UCCEAN007");
    EXPECT_EQ(named.m_strName, "UCCEAN007KEEP");
    EXPECT_EQ(named.GetNameNumber(), 7);
    named.ClearNames();
    EXPECT_EQ(named.m_strName, "");
    EXPECT_EQ(named.m_names[0], "");

    std::string line;
    v->ExportDataLine(line);
    EXPECT_EQ(line, "BV,\"NAME\",\"010401234567890110L1\",020\r\n");

    // SSCC advance of the AI 00 elements.
    auto s = Object({Element(0), Element(1)}, {"106141411234567897", "04012345678901"});
    s->AdvanceSsccElements();
    EXPECT_EQ(s->m_values[0], "106141411234567903");   // serial ...789 + 1, weighted sum 117: check 3
    EXPECT_EQ(s->m_varValues[0], s->m_values[0]);
    s->m_strWork = "1";
    s->IncrementSsccSerial();
    EXPECT_EQ(s->m_strWork, "100000000000000010");

    // Automation's SetData encodes the new data and sets the extent.
    auto a = Gtin();
    a->SetData("10ABC");
    EXPECT_EQ(a->m_rect.right - a->m_rect.left, 2 * (8 * 11 + 13));
    EXPECT_EQ(a->m_image.GetWidth(), 2 * (8 * 11 + 13));
}

TEST(UccEan128Object, LabelFileRoundTripAndOldVersions)
{
    ScopedBarcodeApp app(14);
    for (int version : {370, 400, 410}) {
        CVelkDoc doc;
        doc.m_nWidth = 800;
        doc.m_nLength = 600;
        doc.m_nMaxX = 799;
        doc.m_nMaxY = 599;
        auto* u = Object({Element(1), Element(3)}, {"04012345678901", "LOT7"}).release();
        u->m_names = {"G", "L"};
        u->m_strName = "GL";
        doc.AddObject(u);
        EXPECT_EQ(doc.FindSaveRefusal(version), 0) << version;
        const std::string bytes = doc.LabelBytes(version);
        CVelkDoc read;
        Archive ar(bytes.data(), bytes.size());
        read.ReadLabel(ar);
        ASSERT_EQ(read.GetObjectCount(), 1u) << version;
        auto pos = read.GetFirstObjectPosition();
        auto* back = dynamic_cast<CUccEan128*>(read.GetNextObject(pos));
        ASSERT_NE(back, nullptr) << version;
        EXPECT_EQ(back->m_strData, "010401234567890110LOT7");
        EXPECT_EQ(back->m_elements.size(), 2u);
        EXPECT_EQ(back->m_names, version >= 400 ? (std::vector<std::string>{"G", "L"})
                                                : (std::vector<std::string>{"GL", "GL"}));
        EXPECT_EQ(back->m_rect, u->m_rect);
        EXPECT_GT(back->m_nElementCount, 0);
    }
    CVelkDoc old;
    old.AddObject(Gtin().release());
    EXPECT_EQ(old.FindSaveRefusal(360), 111);
}

TEST(UccEan128Object, DialogValues)
{
    ScopedBarcodeApp app(14);
    const velk::Rect label(41, 41, 841, 641);
    auto u = Object({Element(1), Element(3, AI_KIND_VARIABLE, SOURCE_KEYBOARD, 2)}, {"04012345678901", ""});
    u->m_names = {"G", "B"};
    UccEan128DialogValues v = u->GetDialogValues(label, 8.0f, 8.0f);
    EXPECT_EQ(v.expIndex, 1);
    EXPECT_DOUBLE_EQ(v.x, 7.38);    // ceil((100 - 41) x 100 / 8) x 0.01
    EXPECT_DOUBLE_EQ(v.height, 11.25);
    EXPECT_EQ(v.counter.maximum, "100");
    v.expIndex = 3;       // Exp. 4
    v.height = 2.0;       // 16 dots: raised to 10 x Exp. with readable characters
    v.elements.push_back(Element(5));
    v.elements.back().nAI = 99;   // not its row's AI: not taken
    v.values.push_back("x");
    v.counter.maximum = "500";
    u->TakeDialogValues(v, label, 8.0f, 8.0f);
    EXPECT_EQ(u->m_nExp, 4);
    EXPECT_EQ(u->m_nHeight, 40);
    EXPECT_EQ(u->m_elements.size(), 2u);
    EXPECT_EQ(u->m_strName, "GB");
    EXPECT_EQ(u->m_nDataKind, DATA_VARIABLE);
    EXPECT_EQ(u->m_counter.maximum, "500");
    EXPECT_EQ(u->m_strData, "0104012345678901" "10");
    EXPECT_EQ(u->m_rect.left, 100);
    EXPECT_EQ(u->m_rect.right - u->m_rect.left, u->CalcSymbolWidth());

    // Without a properties dialog the object says so and changes nothing.
    velk::ScopedMessageRecorder messages;
    EXPECT_EQ(u->EditProperties(label, 0, 8.0f, 8.0f), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("not available"), std::string::npos);
}

} // namespace
