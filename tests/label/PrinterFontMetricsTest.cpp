// Printer-font metrics: cells, width tables, the proportional rules of the
// four model groups, additional fonts, preview faces.
#include "label/PrinterFontMetrics.h"
#include "label/Text.h"

#include <gtest/gtest.h>

namespace {

using velk::Rect;
using velk::Size;

// Keeps the active model and the additional fonts of the application.
class MetricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_model = theApp.m_printer.Model;
        m_addons = theApp.m_addonFonts;
    }
    void TearDown() override
    {
        theApp.m_printer.Model = m_model;
        theApp.m_addonFonts = m_addons;
    }
    int m_model = 0;
    AddonFontTable m_addons{};
};

// Measures text in a new CText at (100, 100) and returns its rectangle.
Rect Measure(int model, int font, int orientation, int xMag, int yMag, const std::string& text)
{
    theApp.m_printer.Model = model;
    CText t(1);
    t.m_nFont = font;
    t.m_rect = Rect(100, 100, 100, 100);
    t.CalcPrinterTextExtent(font, orientation, xMag, yMag, static_cast<int>(text.size()), text.c_str());
    return t.m_rect;
}

Size Extent(const Rect& r) { return {r.Width(), r.Height()}; }

TEST_F(MetricsTest, CellsOfTheResidentFontsByGroup)
{
    const AddonFontTable& none = theApp.m_addonFonts;
    struct Case {
        int model, font, width, height;
    } cases[] = {
        {1, 0, 6, 8},    {12, 1, 6, 6},    {40, 3, 8, 13},
        {1, 2, 16, 24},  {2, 2, 16, 24},   {19, 2, 16, 24},  {12, 2, 29, 32}, {0, 2, 16, 24},
        {3, 4, 16, 24},  {4, 4, 32, 48},   {21, 4, 32, 48},  {5, 4, 32, 48},  {32, 4, 32, 48},
        {1, 5, 24, 24},  {8, 5, 39, 45},   {19, 5, 39, 45},  {31, 5, 39, 45}, {0, 5, 32, 48},
        {3, 6, 29, 32},  {9, 6, 29, 32},   {21, 6, 29, 32},  {20, 6, 44, 44}, {-1, 6, 44, 44},
        {1, 7, 19, 19},  {2, 7, 17, 19},   {19, 7, 17, 19},  {13, 7, 17, 19}, {0, 7, 17, 19},
        {4, 8, 28, 31},  {10, 9, 49, 49},  {0, 10, 63, 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrinterFontCellWidth(c.model, none, c.font), c.width) << "model " << c.model << " font " << c.font;
        EXPECT_EQ(PrinterFontCellHeight(c.model, none, c.font), c.height)
            << "model " << c.model << " font " << c.font;
    }
}

TEST_F(MetricsTest, AdditionalFontsHaveTheirEntrysCellOnEveryModelAndOtherNumbersNone)
{
    AddonFontTable addons{};
    addons[0].cellWidth = 20;
    addons[0].cellHeight = 30;
    addons[111].cellWidth = 7;
    addons[111].cellHeight = 9;
    for (int model : {1, 2, 19, 12, 0}) {
        EXPECT_EQ(PrinterFontCellWidth(model, addons, 11), 20);
        EXPECT_EQ(PrinterFontCellHeight(model, addons, 11), 30);
        EXPECT_EQ(PrinterFontCellWidth(model, addons, 122), 7);
        EXPECT_EQ(PrinterFontCellHeight(model, addons, 122), 9);
    }
    for (int font : {-1, 123, 255}) {
        EXPECT_EQ(PrinterFontCellWidth(12, addons, font), 0);
        EXPECT_FALSE(PrinterFontWidthTable(12, addons, font));
        EXPECT_EQ(MeasurePrinterText(12, addons, font, 3, "ABC"), (Size{0, 0}));
    }
}

// The summary columns of the width tables (space, digits, A, W, a, i, code
// 167) against the full tables.
TEST_F(MetricsTest, WidthTablesAgreeWithTheirSummary)
{
    struct Summary {
        int model, font, height;
        int space, digits[10], A, W, a, i, last;
    } tables[] = {
        {12, 2, 32, 10, {16, 11, 16, 16, 17, 16, 16, 16, 16, 16}, 21, 29, 16, 6, 12},   // ARIAL
        {12, 5, 45, 16, {21, 17, 21, 20, 21, 20, 21, 20, 22, 22}, 32, 38, 23, 14, 15},  // NEWCP
        {12, 7, 19, 8, {10, 7, 10, 10, 10, 10, 10, 10, 10, 10}, 13, 17, 10, 4, 7},      // COMPACT
        {12, 8, 31, 10, {14, 7, 14, 14, 14, 14, 13, 14, 14, 13}, 19, 23, 16, 6, 10},    // CENTURY
        {12, 9, 49, 15, {23, 17, 24, 23, 25, 23, 24, 23, 23, 24}, 30, 40, 24, 8, 16},   // ARIALR
        {12, 10, 63, 22, {34, 24, 33, 33, 34, 32, 33, 34, 32, 33}, 41, 52, 30, 18, 21}, // BOOK
    };
    for (const Summary& s : tables) {
        CharWidthTable t = PrinterFontWidthTable(s.model, theApp.m_addonFonts, s.font);
        ASSERT_TRUE(t.resident) << "font " << s.font;
        EXPECT_EQ(ResidentWidthTableHeight(t.resident), s.height);
        EXPECT_EQ(t.resident[0], s.space);
        for (int d = 0; d < 10; ++d)
            EXPECT_EQ(t.resident[48 + d - 32], s.digits[d]) << "font " << s.font << " digit " << d;
        EXPECT_EQ(t.resident['A' - 32], s.A);
        EXPECT_EQ(t.resident['W' - 32], s.W);
        EXPECT_EQ(t.resident['a' - 32], s.a);
        EXPECT_EQ(t.resident['i' - 32], s.i);
        EXPECT_EQ(t.resident[167 - 32], s.last);
    }
}

TEST_F(MetricsTest, ProportionalFontsByGroup)
{
    struct Case {
        int model;
        std::vector<int> proportional;   // of fonts 0..10
        bool addons;                     // fonts 11..22
    } cases[] = {
        {1, {6, 7}, false},
        {3, {6, 7}, false},
        {2, {5, 6, 7}, false},
        {9, {5, 6, 7}, false},
        {19, {5, 6, 7, 8, 9, 10}, true},
        {21, {5, 6, 7, 8, 9, 10}, true},
        {5, {2, 5, 7, 8, 9, 10}, true},
        {12, {2, 5, 7, 8, 9, 10}, true},
        {31, {2, 5, 7, 8, 9, 10}, true},
        {0, {}, false},
        {32, {}, false},
    };
    for (const Case& c : cases) {
        for (int font = 0; font <= 10; ++font) {
            bool expected = std::find(c.proportional.begin(), c.proportional.end(), font) != c.proportional.end();
            EXPECT_EQ(IsProportionalPrinterFont(c.model, font), expected) << "model " << c.model << " font " << font;
            EXPECT_EQ(static_cast<bool>(PrinterFontWidthTable(c.model, theApp.m_addonFonts, font)), expected)
                << "model " << c.model << " font " << font;
        }
        EXPECT_EQ(IsProportionalPrinterFont(c.model, 11), c.addons);
        EXPECT_EQ(IsProportionalPrinterFont(c.model, 22), c.addons);
        EXPECT_FALSE(IsProportionalPrinterFont(c.model, 23));
        // The width table of an additional font is its entry's on the third
        // and fourth groups, up to font 122.
        CharWidthTable t = PrinterFontWidthTable(c.model, theApp.m_addonFonts, 122);
        EXPECT_EQ(t.addon == theApp.m_addonFonts[111].widths.data(), c.addons) << "model " << c.model;
    }
}

// "1234" in every group, by the tables and cells of the fonts.
TEST_F(MetricsTest, ExtentOfATextInEachGroup)
{
    struct Case {
        int model, font;
        Size size;
    } cases[] = {
        {12, 7, {35, 19}},    // COMPACT 7 + 10 + 10 + 10 - 2
        {1, 7, {35, 19}},     // COMPACT on the first group too
        {2, 7, {35, 19}},
        {1, 6, {58, 32}},     // ARIAL 11 + 16 + 16 + 17 - 2
        {12, 6, {176, 44}},   // TITLE, by its 44 x 44 cell
        {12, 2, {58, 32}},    // ARIAL on the fourth group
        {1, 2, {64, 24}},     // 16 x 24 cell
        {1, 5, {96, 24}},     // 24 x 24 cell
        {2, 5, {77, 45}},     // NEWCP 17 + 21 + 20 + 21 - 2
        {2, 8, {112, 31}},    // 28 x 31 cell
        {19, 8, {47, 31}},    // CENTURY 7 + 14 + 14 + 14 - 2
        {1, 9, {196, 49}},    // 49 x 49 cell
        {21, 9, {87, 49}},    // ARIALR 17 + 24 + 23 + 25 - 2
        {12, 10, {122, 63}},  // BOOK 24 + 33 + 33 + 34 - 2
        {12, 0, {24, 8}},     // 6 x 8 cell
        {0, 7, {0, 0}},       // no valid profile
        {32, 0, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extent(Measure(c.model, c.font, 0, 1, 1, "1234")), c.size) << "model " << c.model << " font "
                                                                             << c.font;
}

TEST_F(MetricsTest, RotationsAndMagnificationsShapeTheRectangle)
{
    struct Case {
        int orientation, xMag, yMag;
        Rect rect;
    } cases[] = {
        // "1234" in font 7 on a fourth-group model measures 35 x 19.
        {0, 1, 1, Rect(100, 100, 135, 119)},
        {1, 2, 3, Rect(100, 100, 157, 170)},   // 19 x 3 wide, 35 x 2 high
        {2, 2, 3, Rect(100, 100, 170, 157)},
        {3, 9, 1, Rect(100, 100, 119, 415)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Measure(12, 7, c.orientation, c.xMag, c.yMag, "1234"), c.rect) << "orientation " << c.orientation;
    // Without a valid profile the rectangle collapses to its top-left corner.
    EXPECT_EQ(Measure(0, 7, 1, 2, 3, "1234"), Rect(100, 100, 100, 100));
}

TEST_F(MetricsTest, EmptyTextsMeasureNoWidth)
{
    AddonFontTable addons{};
    addons[0].cellWidth = 10;
    addons[0].cellHeight = 12;
    addons[0].spacing = 3;
    EXPECT_EQ(MeasurePrinterText(12, addons, 7, 0, ""), (Size{0, 19}));
    EXPECT_EQ(MeasurePrinterText(12, addons, 11, 0, ""), (Size{0, 12}));
    EXPECT_EQ(MeasurePrinterText(12, addons, 0, 0, ""), (Size{0, 8}));
    EXPECT_EQ(MeasurePrinterTextWidth(19, addons, 11, 0, ""), 0);
    EXPECT_EQ(Measure(12, 7, 0, 2, 2, ""), Rect(100, 100, 100, 138));
}

TEST_F(MetricsTest, AdditionalFontsMeasurePerCharacterOnTheThirdAndFourthGroups)
{
    AddonFontTable addons{};
    for (int slot : {0, 19}) {   // fonts 11 and 30
        addons[slot].cellWidth = 14;
        addons[slot].cellHeight = 20;
        addons[slot].spacing = 2;
        addons[slot].widths['A' - 32] = 10;
        addons[slot].widths['B' - 32] = 12;
    }
    struct Case {
        int model, font;
        Size extent;
        int widthOnly;
    } cases[] = {
        {19, 11, {24, 20}, 24},   // 10 + 2 + 12 + 2 - 2
        {21, 11, {24, 20}, 24},
        {12, 11, {24, 20}, 24},
        {12, 30, {24, 20}, 28},   // the width-only variant takes fonts 23 up by their cell
        {19, 30, {24, 20}, 28},
        {1, 11, {28, 20}, 28},    // cell 14 x 2 on the first and second groups
        {8, 11, {28, 20}, 28},
        {9, 30, {28, 20}, 28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeasurePrinterText(c.model, addons, c.font, 2, "AB"), c.extent) << "model " << c.model << " font "
                                                                                   << c.font;
        EXPECT_EQ(MeasurePrinterTextWidth(c.model, addons, c.font, 2, "AB"), c.widthOnly)
            << "model " << c.model << " font " << c.font;
    }
}

TEST_F(MetricsTest, TextsAreMeasuredInThePrinterCoding)
{
    // Font 6 on model code 1 is ARIAL (cell 29). The degree sign (176) is
    // mapped to the printer's 167 (width 12); the euro sign to 199 and by
    // the OEM conversion to 128 (width 21).
    EXPECT_EQ(Extent(Measure(1, 6, 0, 1, 1, "\xB0")), (Size{10, 32}));
    EXPECT_EQ(Extent(Measure(1, 6, 0, 1, 1, "\x80")), (Size{19, 32}));
    EXPECT_EQ(Extent(Measure(1, 6, 0, 1, 1, "A\x80")), (Size{40, 32}));

    // An additional font with a code page below 128 keeps the Windows byte;
    // one of 128 or more is converted (no special characters for it).
    theApp.m_addonFonts = {};
    AddonFontEntry& entry = theApp.m_addonFonts[0];
    entry.cellWidth = 9;
    entry.cellHeight = 11;
    entry.widths[0xB0 - 32] = 9;   // Windows degree sign
    entry.widths[0xF8 - 32] = 7;   // its code in code page 850
    entry.widths[0xA7 - 32] = 4;   // the printer's special code
    entry.codePage = 2;
    EXPECT_EQ(Extent(Measure(12, 11, 0, 1, 1, "\xB0")), (Size{9, 11}));
    entry.codePage = 128;
    EXPECT_EQ(Extent(Measure(12, 11, 0, 1, 1, "\xB0")), (Size{7, 11}));
    // The width-only variant maps with the object's own operations.
    theApp.m_printer.Model = 1;
    CText text(1);
    EXPECT_EQ(CalcPrinterTextWidth(text, 6, 1, "\xB0"), 10);
    CVel plain(1);   // the base class maps nothing: 176 has no table entry
    EXPECT_EQ(CalcPrinterTextWidth(plain, 6, 1, "\xB0"), 27);
}

TEST_F(MetricsTest, CharactersWithoutATableEntryCountAsOneCell)
{
    const CharWidthTable arial = PrinterFontWidthTable(1, theApp.m_addonFonts, 6);
    EXPECT_EQ(ResidentCharWidth(arial.resident, 31, 29), 29);
    EXPECT_EQ(ResidentCharWidth(arial.resident, 168, 29), 29);
    EXPECT_EQ(ResidentCharWidth(arial.resident, 167, 29), 12);
    // A control character in a COMPACT text on a fourth-group model.
    EXPECT_EQ(MeasurePrinterText(12, theApp.m_addonFonts, 7, 2, "1\t"), (Size{7 + 17 - 2, 19}));
}

TEST_F(MetricsTest, PreviewFaces)
{
    AddonFontTable addons{};
    std::string face = "My Face";
    std::copy(face.begin(), face.end(), addons[5].faceName.begin());
    struct Case {
        int model, font, orientation;
        const char* face;
    } cases[] = {
        {1, 0, 0, "Velk STANDARD"},   {12, 0, 1, "Velk STANDARD_R"}, {0, 1, 3, "Velk MICRO_R"},
        {1, 2, 0, "Velk OCR"},        {19, 2, 2, "Velk OCR"},        {12, 2, 1, "Velk ARIAL_R"},
        {0, 2, 0, "Velk OCR"},        {1, 3, 0, "Velk DRAFT"},
        {1, 4, 0, "Velk SWII"},       {2, 4, 0, "Velk MOTOR"},       {21, 4, 3, "Velk MOTOR_R"},
        {12, 4, 0, "Velk MOTOR"},     {18, 4, 0, "Velk MOTOR"},      {20, 4, 0, "Velk MOTOR"},
        {22, 4, 0, "Velk MOTOR"},     {31, 4, 0, "Velk MOTOR"},      {5, 4, 0, "Velk OLAF"},
        {10, 4, 0, "Velk OLAF"},      {11, 4, 1, "Velk OLAF_R"},     {17, 4, 0, "Velk OLAF"},
        {0, 4, 0, "Velk OLAF"},
        {3, 5, 0, "Velk NWT260"},     {4, 5, 0, "Velk NEWCP"},       {19, 5, 0, "Velk NEWCP"},
        {13, 5, 1, "Velk NEWCP_R"},   {0, 5, 0, ""},                 {0, 5, 1, ""},
        {1, 6, 0, "Velk ARIAL"},      {9, 6, 0, "Velk ARIAL"},       {21, 6, 0, "Velk ARIAL"},
        {5, 6, 1, "Velk TITLE_R"},    {0, 6, 0, "Velk TITLE"},
        {1, 7, 3, "Velk COMPACT_R"},  {12, 8, 1, "Velk CENTURY_R"},
        {1, 9, 1, "Velk ARIALR"},     {12, 9, 3, "Velk ARIALR"},     {12, 10, 1, "Velk BOOK"},
        {12, 16, 1, "My Face"},       {1, 16, 0, "My Face"},
        {12, 123, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterFontPreviewFace(c.model, addons, c.font, c.orientation), c.face)
            << "model " << c.model << " font " << c.font << " orientation " << c.orientation;
}

TEST_F(MetricsTest, OemPreviewFonts)
{
    struct Case {
        int model, font;
        bool oem;
    } cases[] = {
        {5, 9, false},  {7, 10, false}, {10, 11, false}, {31, 122, false}, {12, 9, false},
        {5, 8, true},   {12, 0, true},  {4, 9, true},    {8, 122, true},   {9, 11, true},
        {0, 9, true},   {32, 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOemPreviewPrinterFont(c.model, c.font), c.oem) << "model " << c.model << " font " << c.font;
}

} // namespace
