// The rules of the text properties dialog and its kind dialogs that need no
// window: font lists, preview tables, the values exchanged with a CText,
// the checks, the kind descriptions and the database field names.
#include "label/PrinterFontMetrics.h"
#include "label/Text.h"
#include "label/TextDialogRules.h"
#include "label/Units.h"
#include "platform/Canvas.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using velk::Rect;

// Fixture that gives each test a known global state: printer code 12, which counts as a TITLE
// model here, and an add-on font table whose slots are all named "***". Tests change theApp
// freely, because TearDown puts back what SetUp saved.
class TextDialogRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both copies must be taken before the lines below overwrite theApp, or TearDown would
        // restore the test values and they would reach other tests in the same process.
        m_printer = theApp.m_printer;
        m_addons = theApp.m_addonFonts;
        theApp.m_printer.Model = 12;
        for (AddonFontEntry& e : theApp.m_addonFonts)
            e.SetFontName("***");
    }
    void TearDown() override
    {
        theApp.m_printer = m_printer;
        theApp.m_addonFonts = m_addons;
    }
    // Copies of the global state held from SetUp to TearDown. GoogleTest builds a new fixture
    // object for each test, so they are not shared between tests.
    PrinterSettings m_printer;
    AddonFontTable m_addons{};
};

// The list length depends on the printer code: 4 names outside 1..31, 8 for the short lists, and
// 123 for codes 19, 21 and the TITLE models. The long list is 11 resident fonts followed by 112
// add-on slots, 11 + 112 = 123, so the first slot is entry 11 and the last is entry 122.
TEST_F(TextDialogRules, FontListByModelCode)
{
    AddonFontTable addons{};
    for (AddonFontEntry& e : addons)
        e.SetFontName("***");
    addons[0].SetFontName("CYRILLIC");
    const std::vector<std::string> first = {"STANDARD", "MICRO", "BIG", "DRAFT", "SWITZ", "NEWCENT", "ARIAL", "COMPACT"};
    const std::vector<std::string> second = {"STANDARD", "MICRO", "BIG", "DRAFT", "MOTOR", "NEWCENT", "ARIAL", "COMPACT"};
    for (int code : {1, 3})
        EXPECT_EQ(TextDialogFontNames(code, addons), first) << code;
    for (int code : {2, 4, 8, 9})
        EXPECT_EQ(TextDialogFontNames(code, addons), second) << code;
    for (int code : {0, 32, -1})
        EXPECT_EQ(TextDialogFontNames(code, addons).size(), 4u) << code;
    for (int code = 1; code <= 31; ++code) {
        const auto names = TextDialogFontNames(code, addons);
        const bool long_ = code == 19 || code == 21 || IsTitleModel(code);
        // This has to be an ASSERT: it leaves the test on a wrong size, before the checks below
        // index up to names[122].
        ASSERT_EQ(names.size(), long_ ? 123u : 8u) << code;
        if (!long_)
            continue;
        // Codes 19 and 21 have the long list but keep ARIAL as font 6; among the long lists only
        // the TITLE models put TITLE there.
        EXPECT_EQ(names[6], IsTitleModel(code) ? "TITLE" : "ARIAL") << code;
        EXPECT_EQ(names[8], "CENTURY");
        EXPECT_EQ(names[10], "BOOKMAN");
        EXPECT_EQ(names[11], "CYRILLIC");
        EXPECT_EQ(names[12], "***");
        EXPECT_EQ(names[122], "***");
    }
    // An empty first slot is listed as "***".
    addons[0].SetFontName("***");
    EXPECT_EQ(TextDialogFontNames(12, addons)[11], "***");
}

TEST_F(TextDialogRules, PreviewFaceAndCellHeightTables)
{
    AddonFontTable addons{};
    // Slot 5 is font 16, since add-on slots are numbered from font 11. The lookups of font 16
    // below rely on this.
    std::snprintf(addons[5].faceName.data(), addons[5].faceName.size(), "Addon Face");
    addons[5].cellHeight = 37;
    struct Row {
        int code;
        std::vector<const char*> faces;   // fonts 0..10
        std::vector<int> heights;
    };
    // The face lists are indexed by font number. Lists a and b differ in fonts 4 and 5; c and d
    // differ only in font 4, and both have ARIAL as font 2 and TITLE as font 6.
    const std::vector<const char*> a = {"Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk SWII", "Velk NWT260",
                                        "Velk ARIAL", "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"};
    const std::vector<const char*> b = {"Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk MOTOR", "Velk NEWCP",
                                        "Velk ARIAL", "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"};
    const std::vector<const char*> c = {"Velk STANDARD", "Velk MICRO", "Velk ARIAL", "Velk DRAFT", "Velk OLAF", "Velk NEWCP",
                                        "Velk TITLE", "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"};
    const std::vector<const char*> d = {"Velk STANDARD", "Velk MICRO", "Velk ARIAL", "Velk DRAFT", "Velk MOTOR", "Velk NEWCP",
                                        "Velk TITLE", "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"};
    const std::vector<const char*> none = {"Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk OLAF", "Velk NEWC",
                                           "Velk TITLE", "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"};
    // Cell heights by font number. Codes 1 and 3 have lower cells for fonts 4 and 5 (24 and 24,
    // against 48 and 45), while the TITLE group raises font 2 from 24 to 32 and font 6 from 32 to
    // 44.
    const std::vector<int> h13 = {8, 6, 24, 13, 24, 24, 32, 19, 31, 49, 63};
    const std::vector<int> h2489 = {8, 6, 24, 13, 48, 45, 32, 19, 31, 49, 63};
    const std::vector<int> hTitle = {8, 6, 32, 13, 48, 45, 44, 19, 31, 49, 63};
    const std::vector<int> hNone = {8, 6, 24, 13, 48, 48, 44, 19, 31, 49, 63};
    const Row rows[] = {
        {1, a, h13},     {3, a, h13},     {2, b, h2489},   {4, b, h2489},   {8, b, h2489},  {9, b, h2489},
        {19, b, h2489},  {21, b, h2489},  {5, c, hTitle},  {7, c, hTitle},  {10, c, hTitle}, {11, c, hTitle},
        {15, c, hTitle}, {17, c, hTitle}, {12, d, hTitle}, {14, d, hTitle}, {18, d, hTitle}, {20, d, hTitle},
        {22, d, hTitle}, {31, d, hTitle}, {0, none, hNone}, {32, none, hNone},
    };
    // Fonts 8 to 10 are looked up for every row, also for codes such as 1 whose dialog list ends
    // at font 7. An object can hold such a font, so the tables must answer beyond the list.
    for (const Row& r : rows)
        for (int font = 0; font <= 10; ++font) {
            EXPECT_EQ(TextDialogPreviewFace(r.code, addons, font), r.faces[font]) << r.code << " font " << font;
            EXPECT_EQ(TextDialogCellHeight(r.code, addons, font), r.heights[font]) << r.code << " font " << font;
        }
    // For an add-on font the face and height come from its slot whatever the code, even for 1 and
    // 0, whose lists offer no add-on fonts.
    for (int code : {1, 12, 19, 0}) {
        EXPECT_EQ(TextDialogPreviewFace(code, addons, 16), "Addon Face");
        EXPECT_EQ(TextDialogCellHeight(code, addons, 16), 37);
    }
    // Font 123 is one past the last slot (11 + 112) and -1 is below the first font. Both must give
    // an empty face or height 0 instead of an index outside the table.
    EXPECT_EQ(TextDialogPreviewFace(12, addons, 123), "");
    EXPECT_EQ(TextDialogCellHeight(12, addons, -1), 0);
}

TEST_F(TextDialogRules, DataFieldCharacterSetFromTheAdditionalFont)
{
    AddonFontTable addons{};
    // Indexed by the slot's code page: page 1 gives 204, for example. The same current set is
    // passed for all nine pages, so the differing results can only come from the page.
    const int sets[9] = {238, 204, 0, 161, 162, 177, 178, 186, 163};
    for (int page = 0; page < 9; ++page) {
        addons[0].codePage = page;
        EXPECT_EQ(TextDialogDataCharSet(addons, 11, velk::GREEK_CHARSET), sets[page]) << page;
    }
    // Another code page, and every resident font, keep the current set.
    addons[0].codePage = 9;
    EXPECT_EQ(TextDialogDataCharSet(addons, 11, velk::RUSSIAN_CHARSET), velk::RUSSIAN_CHARSET);
    addons[0].codePage = 1;
    EXPECT_EQ(TextDialogDataCharSet(addons, 0, velk::RUSSIAN_CHARSET), velk::RUSSIAN_CHARSET);
    EXPECT_EQ(TextDialogDataCharSet(addons, 6, velk::ANSI_CHARSET), velk::ANSI_CHARSET);
}

// A label of 800 x 600 dots whose rectangle the editor passes moved up by
// an offset of 16 dots.
const Rect kLabel(41, 41 - 16, 841, 641 - 16);
// Must stay equal to the 16 subtracted in kLabel. Adding it to kLabel.top gives the label's real
// top edge, 25 + 16 = 41.
constexpr int kOffset = 16;

// Builds a text "AB" placed 80 dots right of and 40 dots below the label's real corner, at 41 + 80
// = 121 and 25 + 16 + 40 = 81. The right and bottom edges are still 0 until RecalcExtent sets
// them, so that call comes last, after font, magnifications and data. Callers that need another
// printer code set theApp.m_printer.Model first.
std::unique_ptr<CText> MakeText(int font, int baseExp, int heightExp)
{
    auto text = std::make_unique<CText>(1);
    CText& t = *text;
    t.m_nFont = font;
    t.m_nBaseExp = baseExp;
    t.m_nHeightExp = heightExp;
    t.m_strData = "AB";
    t.m_rect = Rect(kLabel.left + 80, kLabel.top + kOffset + 40, 0, 0);
    t.RecalcExtent();
    return text;
}

// The texts of one test.
std::vector<std::unique_ptr<CText>> g_texts;
// Returns a pointer that g_texts owns, so callers must not delete it. It stays valid while more
// texts are added: a growing vector moves the unique_ptr objects, not the CText objects they point
// to.
CText* MakeTextKept(int font, int baseExp, int heightExp)
{
    g_texts.push_back(MakeText(font, baseExp, heightExp));
    return g_texts.back().get();
}

TEST_F(TextDialogRules, TitleMagnificationsHalvedShownAndDoubledBack)
{
    struct Case {
        int code;
        int font, base, height;
        int shownBase, shownHeight;   // list indexes
    };
    // A list index is the shown magnification less 1. On code 12, font 6 stored as 4 is halved to
    // 2 and shown at index 1; on code 19 the same 4 is shown at index 3. In the last row 1 / 2
    // gives 0, which is raised to 1, and 3 / 2 gives 1, so both are shown at index 0.
    const Case cases[] = {
        {12, 6, 4, 6, 1, 2},   // TITLE: 2 and 3 shown
        {19, 6, 4, 6, 3, 5},   // no TITLE model: 4 and 6
        {12, 2, 4, 6, 3, 5},   // another font
        {12, 6, 1, 3, 0, 0},   // halved to at least 1
    };
    for (const Case& c : cases) {
        theApp.m_printer.Model = c.code;
        CText& t = *MakeTextKept(c.font, c.base, c.height);
        const TextDialogValues v = TextDialogValuesOf(t, kLabel, kOffset, 8.0f, 8.0f, c.code);
        EXPECT_EQ(v.baseIndex, c.shownBase) << c.code;
        EXPECT_EQ(v.heightIndex, c.shownHeight) << c.code;
        ApplyTextDialogValues(t, v, kLabel, 8.0f, 8.0f, c.code);
        // The round trip is exact for even TITLE values only. In the last row index 0 means 1,
        // which is doubled to 2, so a stored 1 and a stored 3 both come back as 2.
        const int again = c.code == 12 && c.font == 6 && c.base == 1 ? 2 : c.base;
        EXPECT_EQ(t.m_nBaseExp, again) << c.code;
        EXPECT_EQ(t.m_nHeightExp, c.code == 12 && c.font == 6 && c.base == 1 ? 2 : c.height) << c.code;
    }
}

TEST_F(TextDialogRules, NothingChosenKeepsTheObjectsValue)
{
    // A font 9 text on code 1 (8 list entries) and font 6 magnified 18 on
    // code 19 (9 list entries): the lists read back -1.
    theApp.m_printer.Model = 1;
    CText& t = *MakeTextKept(9, 2, 3);
    TextDialogValues v = TextDialogValuesOf(t, kLabel, kOffset, 8.0f, 8.0f, 1);
    // An index of -1 means that the list has no selection. Applying it must leave the object's
    // field alone, not store -1.
    v.font = -1;
    v.orientation = -1;
    ApplyTextDialogValues(t, v, kLabel, 8.0f, 8.0f, 1);
    EXPECT_EQ(t.m_nFont, 9);
    EXPECT_EQ(t.m_nOrientation, 0);

    theApp.m_printer.Model = 19;
    CText& big = *MakeTextKept(6, 18, 18);
    v = TextDialogValuesOf(big, kLabel, kOffset, 8.0f, 8.0f, 19);
    EXPECT_EQ(v.baseIndex, 17);
    // Magnification 18 maps to index 17, which a list of 9 entries cannot select, so the control
    // reads back -1 for both directions.
    v.baseIndex = v.heightIndex = -1;
    ApplyTextDialogValues(big, v, kLabel, 8.0f, 8.0f, 19);
    EXPECT_EQ(big.m_nBaseExp, 18);
    EXPECT_EQ(big.m_nHeightExp, 18);
    // Leaving font 6, the kept value is held to what the record allows.
    v.font = 2;
    // Both magnification indexes are still -1 here, so the kept 18 is taken over and then limited
    // to 9 because the font is no longer 6.
    ApplyTextDialogValues(big, v, kLabel, 8.0f, 8.0f, 19);
    EXPECT_EQ(big.m_nBaseExp, 9);
}

TEST_F(TextDialogRules, PositionsAndTheirBounds)
{
    CText& t = *MakeTextKept(0, 1, 1);
    t.m_rect = Rect(kLabel.left, kLabel.top + kOffset, 0, 0);
    // Positions are dots from the passed label rectangle divided by the dots per unit. The text is
    // at the real top, 41, and the passed top is 25, so y is (41 - 25) / 8 = 2, which is also the
    // lowest y allowed. The greatest x is 800 / 8 = 100 and the greatest y is (600 + 16) / 8 = 77.
    TextDialogValues v = TextDialogValuesOf(t, kLabel, kOffset, 8.0f, 8.0f, 12);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);      // the offset
    EXPECT_FLOAT_EQ(v.minY, 2.0f);
    EXPECT_FLOAT_EQ(v.maxX, 100.0f);
    EXPECT_FLOAT_EQ(v.maxY, 77.0f);  // (600 + 16 - 600 + 600) / 8 - ...: bottom + offset - top
    // A text 8 dots left of the label is shown as -8 / 8 = -1. The value is reported as it is, not
    // limited to the range.
    t.m_rect = Rect(kLabel.left - 8, kLabel.top + kOffset, 0, 0);
    v = TextDialogValuesOf(t, kLabel, kOffset, 8.0f, 8.0f, 12);
    EXPECT_FLOAT_EQ(v.x, -1.0f);
}

TEST_F(TextDialogRules, UnchangedPositionsKeepEveryDot)
{
    // Opening the dialog and confirming without a change must not move a text. A position divided
    // by 7.52 or 11.8 and multiplied again may land just below the whole dot, so cutting off the
    // fraction would lose one. The range up to 4000 also covers positions beyond the 800 x 600
    // label.
    for (float d : {7.52f, 8.0f, 11.8f}) {
        int lost = 0;
        for (int dots = 0; dots <= 4000; ++dots) {
            CText& t = *MakeTextKept(0, 1, 1);
            t.m_rect = Rect(kLabel.left + dots, kLabel.top + dots, 0, 0);
            // The size must be computed before the rectangle is copied, because applying the
            // values sizes the text again and the whole rectangle is compared.
            t.RecalcExtent();
            const Rect was = t.m_rect;
            ApplyTextDialogValues(t, TextDialogValuesOf(t, kLabel, kOffset, d, d, 12), kLabel, d, d, 12);
            lost += t.m_rect == was ? 0 : 1;
        }
        EXPECT_EQ(lost, 0) << d;
    }
}

// The text is as wide as the converted amount, not the typed one. "1" becomes "166.39", six
// characters and so six cells, while m_strData keeps "1". The new data and direction must
// therefore be stored before the size is computed.
TEST_F(TextDialogRules, EuroTextSizedByTheConvertedAmount)
{
    CText& t = *MakeTextKept(0, 1, 1);
    t.m_nDataKind = DATA_CURRENCY;
    TextDialogValues v = TextDialogValuesOf(t, kLabel, kOffset, 8.0f, 8.0f, 12);
    v.data = "1";
    v.kinds.euroDirection = 13;   // EUR -> ESP
    ApplyTextDialogValues(t, v, kLabel, 8.0f, 8.0f, 12);
    EXPECT_EQ(t.GetEuroText(), "166.39");
    EXPECT_EQ(t.m_strData, "1");
    EXPECT_EQ(t.m_rect.Width(), 6 * PrinterFontCellWidth(12, theApp.m_addonFonts, 0));
}

TEST_F(TextDialogRules, EveryKindSettingBothWays)
{
    CText t(1);
    t.m_counter.start = "7";
    t.m_counter.fixedText = "NR";
    t.m_nSwCombination = 3;
    t.m_strSwLetters = "QZ";
    t.m_nSwLetterRepeat = 9;
    t.m_nPrinterClockFormat = 8;
    t.m_nPcClockFormat = 3;
    t.m_nDataSource = 2;
    t.m_nSpecialFormat = 27;
    t.m_nExpiryDays = 9999;
    t.m_nEuroDirection = 21;
    TextKindSettings k = KindSettingsOf(t);
    CText other(2);
    ApplyKindSettings(other, k);
    EXPECT_EQ(KindSettingsOf(other), k);
    // The comparison above reads both sides through KindSettingsOf and could not notice a field
    // which that function leaves out, so two fields are also checked on the object itself.
    EXPECT_EQ(other.m_counter.fixedText, "NR");
    EXPECT_EQ(other.m_nEuroDirection, 21);
}

TEST_F(TextDialogRules, KindRulesAndTheChecksOfOk)
{
    // Both arrays are indexed by the data kind, 0 to 8. Kinds 0, 2 and 8 let the user type the
    // data; kinds 2, 4 and 5 are variable.
    const bool editable[9] = {true, false, true, false, false, false, false, false, true};
    const int variable[9] = {0, 0, 1, 0, 1, 1, 0, 0, 0};
    for (int kind = 0; kind < 9; ++kind) {
        EXPECT_EQ(TextKindRuleOf(kind).editable, editable[kind]) << kind;
        EXPECT_EQ(TextKindRuleOf(kind).variable, variable[kind]) << kind;
    }
    struct Case {
        const char* data;
        int code, font, refusal;
    };
    // The result is the id of the message to show, or 0 when the data is accepted. Empty data is
    // refused for any font tried. Lower case and colons are refused only for font 6 on a TITLE
    // model; on code 19 font 6 is ARIAL, so "Abc" passes.
    const Case cases[] = {
        {"", 12, 0, 71},         {"", 19, 6, 71},
        {"Abc", 12, 6, 56},      {"ABC 09*-/", 12, 6, 0},
        {"Abc", 19, 6, 0},       {"Abc", 12, 2, 0},
        {"09:30", 12, 6, 56},    // the printer clock's format 8 keeps its colons
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextDialogDataRefusal(c.data, c.code, c.font), c.refusal) << c.data << " " << c.code;
}

TEST_F(TextDialogRules, CounterDescriptionsAndChecks)
{
    PrinterCounterFields counter;
    // The number is padded with zeros to digits + 1 places: "7" with digits 4 gives "00007". A
    // longer start is not cut, so "123" with digits 1 stays whole. The fixed text goes in front
    // for format 1 and is left out for format 0, although it is still set.
    counter.start = "7";
    counter.digits = 4;
    counter.format = 1;
    counter.fixedText = "NR";
    EXPECT_EQ(counter.ShownText(), "NR00007");
    counter.start = "123";
    counter.digits = 1;
    counter.format = 0;
    EXPECT_EQ(counter.ShownText(), "123");

    // Unlike the printer counter, this one keeps only the last digits + 1 places: "123" with
    // digits 1 gives "23", and "7" with digits 2 gives "007". Combination 1 shows the letters
    // alone, 2 puts them after the number and 3 before it.
    TextKindSettings k;
    k.swStart = "123";
    k.swDigits = 1;
    k.swCombination = 2;
    k.swLetters = "AB";
    EXPECT_EQ(SoftwareCounterDescription(k), "23AB");
    k.swStart = "7";
    k.swDigits = 2;
    EXPECT_EQ(SoftwareCounterDescription(k), "007AB");
    k.swCombination = 1;
    EXPECT_EQ(SoftwareCounterDescription(k), "AB");
    k.swCombination = 3;
    EXPECT_EQ(SoftwareCounterDescription(k), "AB007");

    struct Check {
        const char* value;
        int refusal;
        const char* text;
    };
    // Sixteen digits are the longest value accepted and seventeen are refused. An empty value gets
    // the numeric message, not the length one.
    const Check checks[] = {
        {"12a", 58, "Please enter a numeric value"},
        {"", 58, "Please enter a numeric value"},
        {"12345678901234567", 61716, "Please enter no more than 16 characters."},
        {"1234567890123456", 0, ""},
        {"0", 0, ""},
    };
    for (const Check& c : checks) {
        auto r = CheckPrinterCounterValue(c.value);
        EXPECT_EQ(r ? r->textId : 0, c.refusal) << c.value;
        if (r)
            EXPECT_EQ(r->text, c.text);
    }
    for (int code = 0; code <= 32; ++code) {
        const bool disabled = code == 3 || code == 4 || code == 8 || code == 9 || code == 19 || code == 21;
        EXPECT_EQ(CounterRangeEditable(code), !disabled) << code;
    }
}

TEST_F(TextDialogRules, KindSamplesAtAFixedTime)
{
    const std::tm at1405 = velk::test::FixedLocalTime(14, 5, 9);
    const std::tm at0930 = velk::test::FixedLocalTime(9, 30, 0);
    struct Case {
        std::string got, expected;
    };
    // A true second argument replaces the colons, with * in the PC clock and - in the printer
    // clock; printer format 8 keeps them. PC format 3 turns 14 into "02", but the printer clock
    // only appends AM or PM to the 24-hour time, giving "14:05 PM", and adds nothing to a date.
    // Thirty days after 5 March is 4 April, as March has 31 days.
    const Case cases[] = {
        {PcClockText(0, true, at0930), "09*30"},
        {PcClockText(0, false, at0930), "09:30"},
        {PcClockText(3, true, at1405), "02*05*09 PM"},
        {PcClockText(4, false, at1405), ""},
        {PrinterClockText(4, false, 1, at1405), "14:05 PM"},
        {PrinterClockText(4, false, 0, at1405), "14:05"},
        {PrinterClockText(3, true, 1, at0930), "09-30-00 AM"},
        {PrinterClockText(8, true, 0, at1405), "05/03/2024 14:05:09"},
        {PrinterClockText(0, false, 1, at1405), "05/03/24"},
        {ExpiryDateText(0, at1405), "05/03/2024"},
        {ExpiryDateText(30, at1405), "04/04/2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);

    // Across the changes of daylight saving time (31 March, 27 October
    // 2024 in Europe) the expiry counts days on the calendar.
    std::tm late{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 30 March 2024, 23:30. The next day
    // has only 23 hours in Europe: adding 24 hours would give 00:30 on 1 April instead of 31
    // March.
    late.tm_year = 124;
    late.tm_mon = 2;
    late.tm_mday = 30;
    late.tm_hour = 23;
    late.tm_min = 30;
    late.tm_isdst = 0;
    EXPECT_EQ(ExpiryDateText(1, late), "31/03/2024");
    EXPECT_EQ(ExpiryDateText(2, late), "01/04/2024");
    // Now 26 October at 00:30, since tm_min is still 30. The 27th has 25 hours, so adding 48 hours
    // would end at 23:30 on the 27th instead of on the 28th.
    late.tm_mon = 9;
    late.tm_mday = 26;
    late.tm_hour = 0;
    late.tm_isdst = 1;
    EXPECT_EQ(ExpiryDateText(1, late), "27/10/2024");
    EXPECT_EQ(ExpiryDateText(2, late), "28/10/2024");
}

TEST_F(TextDialogRules, VariableSourceDescriptions)
{
    // Source 0 ignores the second argument. Sources 1 and 2 show it when it is given and use their
    // fixed wording only when it is empty.
    EXPECT_EQ(VariableSourceDescription(0, "ignored"), "from keyboard");
    EXPECT_EQ(VariableSourceDescription(1, ""), "from file");
    EXPECT_EQ(VariableSourceDescription(1, "/data/db.txt"), "/data/db.txt");
    EXPECT_EQ(VariableSourceDescription(2, ""), "combination of other fields");
    EXPECT_EQ(VariableSourceDescription(2, "[TEXT001]"), "[TEXT001]");
    EXPECT_EQ(VariableSourceDescription(3, ""), "from serial port");
}

TEST_F(TextDialogRules, DatabaseFieldNamesKeepEmptyColumns)
{
    const std::string folder = velk::test::NewTempFolder("db");
    struct Case {
        std::string bytes;
        std::vector<std::string> names;
    };
    // Only the first line counts, split at tabs, with a carriage return before the line feed
    // dropped. A trailing tab yields one more empty name, but an empty first line yields no names
    // at all. The line is read up to 1534 characters: of 1600 N only 1534 remain and the tab is
    // never reached, while 1533 N and the tab just fit, leaving an empty second name without its
    // X.
    const Case cases[] = {
        {"CODE\t\tPRICE\nA\t\t1\n", {"CODE", "", "PRICE"}},
        {"CODE\t\tPRICE\r\nA\t\t1\r\n", {"CODE", "", "PRICE"}},
        {"ONE", {"ONE"}},
        {"A\t", {"A", ""}},
        {"\nA\n", {}},
        {"", {}},
        {std::string(1600, 'N') + "\tX\n", {std::string(1534, 'N')}},
        {std::string(1533, 'N') + "\tX\n", {std::string(1533, 'N'), ""}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = folder + "/db" + std::to_string(n++) + ".txt";
        velk::test::WriteFile(path, c.bytes);
        // The old entry shows that a successful read replaces the list, also when the file has no
        // names.
        std::vector<std::string> names = {"old"};
        // n was already raised when the path was built, so a failure reported with 1 belongs to
        // db0.txt, the first case.
        ASSERT_TRUE(ReadDatabaseFieldNames(path, names)) << n;
        EXPECT_EQ(names, c.names) << n;
    }
    // A file that cannot be opened returns false and must leave the caller's list as it was.
    std::vector<std::string> names = {"kept"};
    EXPECT_FALSE(ReadDatabaseFieldNames(folder + "/missing.txt", names));
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

} // namespace
