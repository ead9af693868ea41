// The printer-font text: character mapping, display texts of every kind,
// currency conversion, model changes, naming, exports, TITLE rules.
#include "label/PrinterFontMetrics.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using velk::Rect;

// A fixed local time: Tuesday 5 March 2024, 14:05:09 (day 65 of the year,
// week 10 counted from the first Monday).
std::tm FixedTime(int hour = 14, int minute = 5, int second = 9)
{
    // The date is the same for every call; a caller chooses the time of day, as the morning case
    // in the clock test does with 9:30.
    return velk::test::FixedLocalTime(hour, minute, second);
}

// Fixture that fixes what the display texts depend on: the clock, the printer settings and the
// table of additional fonts. Tests change theApp freely, and TearDown restores the saved copies.
// Most checks then set members of a CText directly and call ComputeDisplayText, which returns the
// text and, for generated kinds, also measures m_rect.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_printer = theApp.m_printer;
        m_addons = theApp.m_addonFonts;
        m_clock.SetLocalTime(FixedTime());
        velk::SetClock(&m_clock);
        theApp.m_printer.Model = 12;
    }
    void TearDown() override
    {
        // Must happen before the fixture is destroyed, because SetClock was given the address of
        // its member.
        velk::SetClock(nullptr);
        theApp.m_printer = m_printer;
        theApp.m_addonFonts = m_addons;
    }
    PrinterSettings m_printer;
    AddonFontTable m_addons{};
    velk::FakeClock m_clock;
};

// Builds a string from character codes. Codes above 127 may turn negative in a char, but expected
// and actual strings pass through the same cast and still compare equal.
std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

// Follows characters from Windows-1252 to the printer's code. The cent and o slash rows belong
// together: cent ends at 155, the very code from which o slash is moved to 166, so a mapping that
// replaced one code after another across the whole string could move a cent twice.
TEST_F(TextTest, CharacterMappingForThePrinter)
{
    // Windows-1252 byte, its code page 850 code, and the printer's code.
    struct Case {
        int windows, printer;
        const char* what;
    } cases[] = {
        {0x80, 0x80, "euro: 199 (1252 C cedilla), which code page 850 has at 128"},
        {0xF8, 166, "o slash: 850 155, moved to 166"},
        {0xA2, 155, "cent: 850 189, moved to 155 and not again to 166"},
        {0xDF, 158, "sharp s: 850 225"},
        {0xA7, 159, "section sign: 850 245"},
        {0xB0, 167, "degree sign: 850 248"},
        {0xE0, 133, "a grave: 850 133, not moved"},
        {'A', 'A', "ASCII"},
    };
    CText text(1);
    // Font 2 is not one of the additional fonts, so the mapping applies whatever the font table
    // holds.
    text.m_nFont = 2;
    for (const Case& c : cases)
        EXPECT_EQ(text.MapForPrinter(Bytes({c.windows})), Bytes({c.printer})) << c.what;

    // Each step on its own.
    std::string s = Bytes({0x80, 0xB0});
    // The steps build on each other. The euro sign becomes 199 while the string is still
    // Windows-1252, the code page conversion turns 199 into 0x80, and the last step looks for code
    // page 850 values such as 248. In another order they would look for codes that are not there
    // yet.
    text.MapEuroSign(s);
    EXPECT_EQ(s, Bytes({199, 0xB0}));
    text.ConvertToOem(s);
    EXPECT_EQ(s, Bytes({0x80, 248}));
    text.MapSpecialChars(s);
    EXPECT_EQ(s, Bytes({0x80, 167}));
}

// Fonts 11 to 122 are the additional ones, and their code page decides: below 128 the bytes pass
// unchanged, from 128 on they are mapped. Fonts 0 and 10 lie outside this range and are mapped
// even with a low code page in the table.
TEST_F(TextTest, AdditionalFontsBelowCodePage128KeepTheirBytes)
{
    const std::string windows = Bytes({0x80, 0xF8, 0xA2, 0xDF, 0xA7, 0xB0, 0xE0});
    CText text(1);
    struct Case {
        int font, codePage;
        bool mapped;
    } cases[] = {
        {11, 0, false}, {11, 2, false}, {50, 127, false}, {122, 8, false},
        {11, 128, true}, {122, 200, true}, {10, 0, true}, {0, 2, true},
    };
    for (const Case& c : cases) {
        theApp.m_addonFonts = {};
        // Every entry gets the same code page, so the test does not depend on which entry belongs
        // to which font.
        for (AddonFontEntry& e : theApp.m_addonFonts)
            e.codePage = c.codePage;
        text.m_nFont = c.font;
        const std::string expected = c.mapped ? Bytes({0x80, 166, 155, 158, 159, 167, 133}) : windows;
        EXPECT_EQ(text.MapForPrinter(windows), expected) << "font " << c.font << " code page " << c.codePage;
    }
}

// The array index is the special format number, so the order of the strings matters. The clock is
// fixed at 5 March 2024, 14:05:09, which makes every string predictable.
TEST_F(TextTest, SpecialFormatsAtAFixedTime)
{
    const char* const expected[] = {
        "05-03-24", "03-05-24", "24-03-05", "05-03-2024", "03-05-2024", "2024-03-05", "10-24", "065",
        "Tuesday", "March", "14:05", "02:05 PM", "14:05:09", "02:05:09 PM", "24", "2024", "03", "10", "2",
        "050324", "030524", "240305", "05032024", "03052024", "20240305", "1024", "1405", "140509",
    };
    CText text(1);
    text.m_nDataKind = DATA_SPECIAL;
    text.m_nFont = 0;
    // Starts with an empty rectangle. The top left corner is kept, and the right and bottom edges
    // come from the text: "05-03-24" has eight characters, so the right edge is 50 + 6 * 8 = 98.
    text.m_rect = Rect(50, 60, 50, 60);
    for (int format = 0; format < 28; ++format) {
        text.m_nSpecialFormat = format;
        EXPECT_EQ(text.ComputeDisplayText(), expected[format]) << "format " << format;
        // Measured from the result: 6 x 8 cells.
        EXPECT_EQ(text.m_rect, Rect(50, 60, 50 + 6 * static_cast<int>(strlen(expected[format])), 68));
    }
    // 27 is the last format. A record with 28 is refused on loading, but the member can still be
    // set directly, and the text is then empty.
    text.m_nSpecialFormat = 28;
    EXPECT_EQ(text.ComputeDisplayText(), "");
}

// Covers the PC clock and the printer clock. With the TITLE font, whose character set has no
// colon, the separator of a time changes: to an asterisk for the PC clock and to a hyphen for the
// printer clock. Models 19 and 1 have no TITLE font, so font 6 keeps the colon there.
TEST_F(TextTest, ClockTextsAtAFixedTime)
{
    CText text(1);
    text.m_nFont = 2;

    struct Pc {
        int model, font, format;
        const char* shown;
    } pcCases[] = {
        {12, 2, 0, "14:05"},      {12, 2, 1, "02:05 PM"},    {12, 2, 2, "14:05:09"},    {12, 2, 3, "02:05:09 PM"},
        {12, 6, 0, "14*05"},      {12, 6, 1, "02*05 PM"},    {5, 6, 2, "14*05*09"},     {31, 6, 3, "02*05*09 PM"},
        {19, 6, 0, "14:05"},      {1, 6, 2, "14:05:09"},
    };
    text.m_nDataKind = DATA_PC_TIME;
    for (const Pc& c : pcCases) {
        theApp.m_printer.Model = c.model;
        text.m_nFont = c.font;
        text.m_nPcClockFormat = c.format;
        EXPECT_EQ(text.ComputeDisplayText(), c.shown) << "model " << c.model << " font " << c.font;
    }

    // RTC_Mode 1 adds AM or PM to the printer clock's time formats but leaves the hour as it is,
    // giving "14:05 PM", while the PC clock's 12-hour formats convert it to "02:05 PM". Date
    // formats ignore the mode.
    struct Rtc {
        int model, font, rtcMode, format;
        const char* shown;
    } rtcCases[] = {
        {12, 2, 0, 0, "05/03/24"},   {12, 2, 0, 1, "03/05/24"},   {12, 2, 0, 2, "24/03/05"},
        {12, 2, 0, 3, "14:05:09"},   {12, 2, 0, 4, "14:05"},      {12, 2, 0, 5, "05/03/2024"},
        {12, 2, 0, 6, "03/05/2024"}, {12, 2, 0, 7, "2024/03/05"}, {12, 2, 0, 8, "05/03/2024 14:05:09"},
        {12, 2, 1, 3, "14:05:09 PM"}, {12, 2, 1, 4, "14:05 PM"},  {12, 2, 1, 0, "05/03/24"},
        {12, 6, 0, 3, "14-05-09"},   {12, 6, 1, 4, "14-05 PM"},   {12, 6, 1, 3, "14-05-09 PM"},
        {12, 6, 0, 0, "05/03/24"},   {19, 6, 1, 4, "14:05 PM"},
    };
    text.m_nDataKind = DATA_PRINTER_CLOCK;
    for (const Rtc& c : rtcCases) {
        theApp.m_printer.Model = c.model;
        theApp.m_printer.RTC_Mode = c.rtcMode;
        text.m_nFont = c.font;
        text.m_nPrinterClockFormat = c.format;
        EXPECT_EQ(text.ComputeDisplayText(), c.shown) << "model " << c.model << " format " << c.format;
    }
    // Before noon.
    m_clock.SetLocalTime(FixedTime(9, 30, 0));
    theApp.m_printer.Model = 12;
    theApp.m_printer.RTC_Mode = 1;
    text.m_nFont = 2;
    text.m_nPrinterClockFormat = 4;
    EXPECT_EQ(text.ComputeDisplayText(), "09:30 AM");
    text.m_nDataKind = DATA_PC_TIME;
    text.m_nPcClockFormat = 1;
    EXPECT_EQ(text.ComputeDisplayText(), "09:30 AM");
}

// Adds days to the fixed date with real month and year lengths. 5 March plus 27 days passes the
// 31st and gives 1 April. 365 days land on the same day of 2025, because 29 February 2024 is
// already over.
TEST_F(TextTest, ExpiringDates)
{
    CText text(1);
    text.m_nDataKind = DATA_EXPIRY_DATE;
    struct Case {
        int days;
        const char* shown;
    } cases[] = {{0, "05/03/2024"}, {1, "06/03/2024"}, {27, "01/04/2024"}, {365, "05/03/2025"}, {9999, "21/07/2051"}};
    for (const Case& c : cases) {
        text.m_nExpiryDays = c.days;
        EXPECT_EQ(text.ComputeDisplayText(), c.shown) << c.days << " days";
    }
}

// Both counters pad the start value with zeros to the stored digit count plus one, but treat
// longer values differently, so the two tables must not be merged.
TEST_F(TextTest, CounterTexts)
{
    CText text(1);
    text.m_nFont = 0;
    // The printer counter never cuts: with digits 2, meaning three, "7" becomes "007" while "1234"
    // stays whole. Format 1 puts the fixed text in front, 2 puts it behind, and 0 shows the number
    // alone.
    struct Printer {
        const char* start;
        int digits, format;
        const char* fix;
        const char* shown;
    } printerCases[] = {
        {"7", 2, 1, "NR", "NR007"}, {"1234", 2, 1, "NR", "NR1234"}, {"1234", 2, 0, "", "1234"},
        {"7", 2, 2, "KG", "007KG"}, {"7", 0, 0, "", "7"},          {"42", 15, 0, "", "0000000000000042"},
    };
    text.m_nDataKind = DATA_PRINTER_COUNTER;
    for (const Printer& c : printerCases) {
        text.m_counter.start = c.start;
        text.m_counter.digits = c.digits;
        text.m_counter.format = c.format;
        text.m_counter.fixedText = c.fix;
        EXPECT_EQ(text.ComputeDisplayText(), c.shown);
    }
    // The software counter keeps the last digits: "1234" with three digits shows "234".
    // Combination 0 is the number alone, 1 the letters alone, 2 number then letters, 3 letters
    // then number.
    struct Software {
        const char* start;
        int digits, combination;
        const char* letters;
        const char* shown;
    } swCases[] = {
        {"1234", 2, 3, "AB", "AB234"}, {"1234", 2, 0, "AB", "234"}, {"1234", 2, 1, "AB", "AB"},
        {"7", 2, 2, "AB", "007AB"},    {"123", 1, 2, "AB", "23AB"},
    };
    text.m_nDataKind = DATA_SOFTWARE_COUNTER;
    for (const Software& c : swCases) {
        text.m_strSwStart = c.start;
        text.m_nSwDigits = c.digits;
        text.m_nSwCombination = c.combination;
        text.m_strSwLetters = c.letters;
        EXPECT_EQ(text.ComputeDisplayText(), c.shown);
    }
    // Fixed, variable and EURO texts keep their data and their rectangle.
    for (int kind : {DATA_FIXED, DATA_VARIABLE, DATA_CURRENCY}) {
        text.m_nDataKind = kind;
        text.m_strData = "12";
        // An arbitrary rectangle that measuring could not produce, so an unchanged value shows
        // that these kinds are not measured here.
        text.m_rect = Rect(1, 2, 3, 4);
        EXPECT_EQ(text.ComputeDisplayText(), "12");
        EXPECT_EQ(text.m_rect, Rect(1, 2, 3, 4));
    }
}

// Directions 0 to 10 divide by a currency's rate and 11 to 21 multiply by it, with the same
// currency 11 places apart. Direction 16 turns 1 into 1936.27, so 2 gives 3872.54, and its
// counterpart 5 turns 1000 into 1000 / 1936.27 = 0.52.
TEST_F(TextTest, CurrencyConversionInEveryDirection)
{
    // 1000 national units in euros, then 2 euros in national units.
    const char* const toEuro[11] = {"24.79", "511.29", "6.01",  "152.45", "1269.74", "0.52",
                                    "24.79", "453.78", "72.67", "4.99",   "168.19"};
    const char* const fromEuro[11] = {"80.68", "3.91",  "332.77", "13.12",  "1.58", "3872.54",
                                      "80.68", "4.41",  "27.52",  "400.96", "11.89"};
    CText text(1);
    text.m_nDataKind = DATA_CURRENCY;
    for (int d = 0; d < 11; ++d) {
        text.m_strData = "1000";
        text.m_nEuroDirection = d;
        EXPECT_EQ(text.GetEuroText(), toEuro[d]) << "direction " << d;
        text.m_strData = "2";
        text.m_nEuroDirection = 11 + d;
        EXPECT_EQ(text.GetEuroText(), fromEuro[d]) << "direction " << 11 + d;
    }
    // The amount is the number at the start of the data. Leading blanks and an exponent are
    // accepted and trailing text is ignored: "  2.5e1kg" is 25, and 25 * 1936.27 = 48406.75. Empty
    // data, plain letters and "nan" count as 0, and a minus sign is kept.
    struct Amount {
        const char* data;
        int direction;
        const char* shown;
    } amounts[] = {
        {"1000", 5, "0.52"}, {"1", 16, "1936.27"}, {"1", 13, "166.39"}, {"  2.5e1kg", 16, "48406.75"},
        {"abc", 16, "0.00"}, {"", 0, "0.00"},      {"nan", 16, "0.00"}, {"-1", 16, "-1936.27"},
    };
    for (const Amount& a : amounts) {
        text.m_strData = a.data;
        text.m_nEuroDirection = a.direction;
        EXPECT_EQ(text.GetEuroText(), a.shown) << a.data;
        // The conversion is worked out for display; the stored data has to stay the amount that
        // was entered, or a second call would convert it again.
        EXPECT_EQ(text.m_strData, a.data);
    }
    // The frame is measured from the converted amount: 1 EUR in ESP is
    // 166.39, six characters of font 0 (6 x 8).
    text.m_strData = "1";
    text.m_nEuroDirection = 13;
    text.m_nFont = 0;
    text.m_rect = Rect(41, 41, 41, 41);
    // Factors of 1 leave the corner in place, so this call serves purely to measure: 41 + 6 * 6 =
    // 77 and 41 + 8 = 49.
    text.Scale(1.0, 1.0);
    EXPECT_EQ(text.m_rect, Rect(41, 41, 77, 49));
}

// Scaling moves the top left corner relative to the origin at 41, 41. The size is not scaled: a
// printer font has fixed cells, so the frame is measured from the text and the old right and
// bottom edges are discarded.
TEST_F(TextTest, RescalingMovesTheCornerAndMeasuresAgain)
{
    CText text(1);
    text.m_nFont = 7;
    text.m_strData = "1234";
    text.m_rect = Rect(141, 81, 500, 500);
    text.Scale(0.5, 2.0);
    // (141 - 41) x 0.5 + 41 = 91, (81 - 41) x 2 + 41 = 121; COMPACT 35 x 19.
    EXPECT_EQ(text.m_rect, Rect(91, 121, 126, 140));
    text.m_rect = Rect(44, 44, 0, 0);
    text.Scale(0.75, 0.75);   // 3 x 0.75 + 41 = 43.25, truncated
    EXPECT_EQ(text.m_rect.TopLeft(), (velk::Point{43, 43}));
}

// Printer models fall into families 10, 15 and 20, and the font number and magnifications are
// translated when the family changes. Where the TITLE font 6 becomes 4, coming from family 10, the
// doubled magnifications are halved: 4 x 6 becomes 2 x 3, and 1 stays 1.
TEST_F(TextTest, FontAdaptationOnAModelChange)
{
    struct Case {
        int oldModel, newModel, font, baseExp, heightExp;
        int newFont, newBaseExp, newHeightExp;
    } cases[] = {
        {19, 5, 6, 2, 3, 2, 2, 3},    // family 15 to 10: 6 becomes 2
        {1, 5, 6, 2, 3, 2, 2, 3},     // 20 to 10
        {1, 19, 6, 2, 3, 2, 2, 3},    // 20 to 15
        {5, 1, 6, 4, 6, 4, 2, 3},     // 10 to 20: TITLE 6 becomes 4, its doubled magnifications halved
        {5, 1, 6, 2, 2, 4, 1, 1},
        {12, 19, 6, 18, 2, 4, 9, 1},  // 10 to 15
        {12, 19, 6, 1, 1, 4, 1, 1},   // never below 1
        {5, 1, 8, 2, 3, 6, 2, 3},     // 8 becomes 6 for family 20, and stays 6
        {5, 1, 9, 2, 3, 5, 2, 3},
        {5, 1, 10, 2, 3, 5, 2, 3},
        {19, 1, 6, 2, 3, 4, 2, 3},    // 15 to 20: 6 (ARIAL) becomes 4, nothing doubled
        {19, 1, 8, 2, 3, 6, 2, 3},
        {5, 19, 8, 2, 3, 8, 2, 3},    // 10 to 15: only font 6 changes
        {5, 19, 9, 2, 3, 9, 2, 3},
        {5, 12, 6, 4, 6, 6, 4, 6},    // same family
        {2, 9, 8, 1, 1, 8, 1, 1},
        {19, 5, 2, 2, 3, 2, 2, 3},
        {0, 5, 6, 4, 6, 6, 4, 6},     // no valid model: nothing
    };
    for (const Case& c : cases) {
        // AdaptFontToModel changes the text in place, so every row starts from a new one.
        CText text(1);
        text.m_nFont = c.font;
        text.m_nBaseExp = c.baseExp;
        text.m_nHeightExp = c.heightExp;
        // The table uses model codes, which start at 1, while the method takes positions starting
        // at 0. Code 0 becomes -1, which is no model and leaves the text alone.
        text.AdaptFontToModel(c.oldModel - 1, c.newModel - 1);
        EXPECT_EQ(text.m_nFont, c.newFont) << c.oldModel << " to " << c.newModel << " font " << c.font;
        EXPECT_EQ(text.m_nBaseExp, c.newBaseExp) << c.oldModel << " to " << c.newModel << " font " << c.font;
        EXPECT_EQ(text.m_nHeightExp, c.newHeightExp) << c.oldModel << " to " << c.newModel << " font " << c.font;
    }
}

// Runs the same adaptation through a document, which must also measure the text again with its new
// font.
TEST_F(TextTest, ModelChangeOfADocumentKeepsTheTitleTextsSize)
{
    theApp.m_printer.Model = 12;
    CVelkDoc doc;
    doc.OnNewDocument();
    auto* text = new CText(1);
    text->m_nFont = 6;
    text->m_nBaseExp = 4;
    text->m_nHeightExp = 6;
    text->m_strData = "AB";
    text->m_rect = Rect(41, 41, 41, 41);
    doc.AddObject(text);
    // OnPrinterChanged gets no arguments, so the order carries the information: model 12 is in
    // force when the document is made, and the new model 1 is in place before the call.
    theApp.m_printer.Model = 1;
    doc.OnPrinterChanged();
    EXPECT_EQ(text->m_nFont, 4);
    EXPECT_EQ(text->m_nBaseExp, 2);
    EXPECT_EQ(text->m_nHeightExp, 3);
    // Font 4 on model code 1: a 16 x 24 cell, two characters.
    EXPECT_EQ(text->m_rect.Width(), 16 * 2 * 2);
    EXPECT_EQ(text->m_rect.Height(), 24 * 3);
}

// Pins down which models have the TITLE font, and that font 6 alone counts as TITLE on them. The
// loop runs from 0 to 32 so that the codes next to both ends of the list are checked too.
TEST_F(TextTest, TitleRules)
{
    for (int model = 0; model <= 32; ++model) {
        const bool title = (model >= 5 && model <= 7) || (model >= 10 && model <= 18) || model == 20 ||
                           (model >= 22 && model <= 31);
        EXPECT_EQ(IsTitleModel(model), title) << model;
        EXPECT_EQ(IsTitleFont(model, 6), title) << model;
        EXPECT_FALSE(IsTitleFont(model, 2));
    }
    // The TITLE font prints capitals, digits, blanks and the signs * - and /. Small letters, a
    // colon and accented capitals are refused, and an empty text is allowed.
    struct Case {
        const char* text;
        bool allowed;
    } cases[] = {
        {"AB 12", true}, {"*-/", true}, {"ZY09 X", true}, {"", true},
        {"Ab", false},   {"A.B", false}, {"A:B", false}, {"\xC9", false}, {"A_B", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTitleFontText(c.text), c.allowed) << c.text;
    // Stored 4 and 6 show as 2 and 3 on the TITLE font and come back as 4
    // and 6; another font shows what it stores.
    EXPECT_EQ(ShownMagnification(4, true), 2);
    EXPECT_EQ(ShownMagnification(6, true), 3);
    // Halving 1 must not give 0, since a magnification of 0 is refused when a record is loaded.
    EXPECT_EQ(ShownMagnification(1, true), 1);
    EXPECT_EQ(StoredMagnification(2, true), 4);
    EXPECT_EQ(StoredMagnification(3, true), 6);
    EXPECT_EQ(ShownMagnification(4, false), 4);
    EXPECT_EQ(StoredMagnification(4, false), 4);
}

// Checks how a text describes its data source to the rest of the program: the source string, a
// field number and the yes or no questions about the kind of source.
TEST_F(TextTest, VariableInterface)
{
    CText text(1);
    EXPECT_FALSE(text.IsVariable());
    std::string spec, data;
    // -7 is a marker that no kind returns, so finding it afterwards shows that GetVariableInfo
    // left the field alone.
    int field = -7;
    EXPECT_FALSE(text.GetVariableInfo(spec, field, data));

    // The two equal calls answer differently: false while the source is still new to the text,
    // true once it is already set. Their order is therefore part of the test.
    EXPECT_FALSE(text.SetVariableSpec("db.txt", 3));
    EXPECT_TRUE(text.SetVariableSpec("db.txt", 3));
    EXPECT_EQ(text.GetVariableSpec(), "db.txt");

    // With field 3, a keyboard source reports 1000 + 3 = 1003 and a database source the plain 3.
    // Combined sources, software counters and PC times report 2000. Serial sources and printer
    // counters leave the field unchanged. The source questions apply to DATA_VARIABLE alone: a
    // software counter whose source is the keyboard is variable but not a keyboard variable.
    struct Case {
        int kind, source, fieldId;
        bool variable, keyboard, file, combined, serial;
    } cases[] = {
        {DATA_VARIABLE, SOURCE_KEYBOARD, 1003, true, true, false, false, false},
        {DATA_VARIABLE, SOURCE_DATABASE, 3, true, false, true, false, false},
        {DATA_VARIABLE, SOURCE_COMBINED, 2000, true, false, false, true, false},
        {DATA_VARIABLE, SOURCE_SERIAL, -7, true, false, false, false, true},
        {DATA_SOFTWARE_COUNTER, SOURCE_KEYBOARD, 2000, true, false, false, false, false},
        {DATA_PC_TIME, SOURCE_DATABASE, 2000, true, false, false, false, false},
        {DATA_PRINTER_COUNTER, SOURCE_DATABASE, -7, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        text.m_nDataKind = c.kind;
        text.m_nDataSource = c.source;
        text.m_strData = "shown";
        // Set again for every row, because some kinds do not write the field and the previous
        // row's number would remain.
        field = -7;
        EXPECT_TRUE(text.GetVariableInfo(spec, field, data));
        EXPECT_EQ(field, c.fieldId) << "kind " << c.kind << " source " << c.source;
        EXPECT_EQ(spec, "db.txt");
        EXPECT_EQ(data, "shown");
        EXPECT_EQ(text.IsVariable(), c.variable);
        EXPECT_EQ(text.IsKeyboardVariable(), c.keyboard);
        EXPECT_EQ(text.IsFileVariable(), c.file);
        EXPECT_EQ(text.IsCombinedVariable(), c.combined);
        EXPECT_EQ(text.IsSerialVariable(), c.serial);
        EXPECT_EQ(text.GetVariableSource(), c.source);
    }
    CText other(2);
    // The places run from 0 to 49. Storing outside that range is ignored, and reading outside it
    // gives a null pointer, as an empty place does.
    text.SetLinkedObject(49, &other);
    text.SetLinkedObject(50, &other);   // no such place
    text.SetLinkedObject(-1, &other);
    EXPECT_EQ(text.GetLinkedObject(49), &other);
    EXPECT_EQ(text.GetLinkedObject(0), nullptr);
    EXPECT_EQ(text.GetLinkedObject(50), nullptr);
    // Stored under field 3 and read back under field 0: the text holds one value and does not keep
    // fields apart here.
    text.SetFieldValue(3, "value");
    EXPECT_EQ(text.GetFieldValue(0), "value");
}

// Default names are TEXT and a number of at least three digits, given in document order.
// GetNameNumber reads the number at the end of a name, whatever precedes it, and gives 0 if there
// is none.
TEST_F(TextTest, DefaultNames)
{
    theApp.m_printer.Model = 12;
    CVelkDoc doc;
    doc.OnNewDocument();
    auto* a = new CText(1);
    auto* b = new CText(1);
    auto* c = new CText(1);
    doc.AddObject(a);
    doc.AddObject(b);
    doc.AddObject(c);
    doc.AssignDefaultNames();
    EXPECT_EQ(a->m_strName, "TEXT001");
    EXPECT_EQ(b->m_strName, "TEXT002");
    EXPECT_EQ(c->m_strName, "TEXT003");

    struct Case {
        const char* name;
        int number;
    } cases[] = {{"TEXT012", 12}, {"TEXT", 0}, {"", 0}, {"LOT7", 7}, {"TEXT1000", 1000}};
    for (const Case& n : cases) {
        a->m_strName = n.name;
        EXPECT_EQ(a->GetNameNumber(), n.number) << n.name;
    }
    // A name that ends in a number above 999 never gives a later text the
    // same default name.
    a->m_strName = "TEXT999";
    b->m_strName = "TEXT1000";
    c->m_strName.clear();
    doc.AssignDefaultNames();
    EXPECT_EQ(c->m_strName, "TEXT1001");
}

// Compares two kinds of export line character by character, including the CR LF at the end. In the
// data line the kind selects the prefix, TF, TV or none, and the last number is the text length in
// three digits.
TEST_F(TextTest, ExportLines)
{
    CText text(1);
    text.m_strName = "TEXT001";
    text.m_strData = "AB";
    struct Data {
        int kind;
        const char* line;
    } dataCases[] = {
        {DATA_FIXED, "TF,\"TEXT001\",\"AB\",002\r\n"},
        {DATA_SPECIAL, "TF,\"TEXT001\",\"AB\",002\r\n"},
        {DATA_VARIABLE, "TV,\"TEXT001\",\"AB\",002\r\n"},
        {DATA_PRINTER_COUNTER, "\"TEXT001\",\"AB\",002\r\n"},
    };
    for (const Data& c : dataCases) {
        text.m_nDataKind = c.kind;
        std::string file;
        text.ExportDataLine(file);
        EXPECT_EQ(file, c.line);
    }

    // Label description: rectangle (141, 61)-(200, 100), font 7, exp 2 x 3,
    // inverse; horizontal base 10, vertical base -41, 8 x 7.52 dots per mm.
    text.m_rect = Rect(141, 61, 200, 100);
    text.m_nFont = 7;
    text.m_nBaseExp = 2;
    text.m_nHeightExp = 3;
    text.m_bInverse = 1;
    text.m_nFieldNumber = 4;
    text.m_strSource = "db.txt";
    // Fixed and special texts start with 2; variable ones start with 3, the field number and the
    // source; a printer clock has no prefix. After font and magnifications comes the orientation,
    // turned by the label: one step on at rotation 180, so 3 wraps to 0, and three steps at
    // rotation 0, so 2 becomes 1. The last number is the inverse flag.
    struct Description {
        int kind, rotation, headOnLeft, orientation;
        const char* line;
    } cases[] = {
        // rotation 180: X = 141 + 10 = 151, Y = 61 - 41 = 20, W 59, H 39:
        // 1887.5 -> 18.88, 265.96 -> 2.66, 2625 -> 26.25, 784.57 -> 7.85.
        {DATA_FIXED, 180, 0, 0, "2,\"AB\",18.88,2.66,26.25,7.85,7,2,3,1,1;\r\n"},
        // head on the left: X = 141 - 41 = 100: 12.50 and 19.88.
        {DATA_SPECIAL, 180, 1, 3, "2,\"AB\",12.50,2.66,19.88,7.85,7,2,3,0,1;\r\n"},
        {DATA_VARIABLE, 180, 0, 1, "3,4,\"db.txt\",\"AB\",18.88,2.66,26.25,7.85,7,2,3,2,1;\r\n"},
        // rotation 0: X = 800 - 200 + 41 = 641, Y = 300 - 100 + 42 = 242:
        // 80.125 -> 80.13, 3218.09 -> 32.19, 87.50, 3736.70 -> 37.37.
        {DATA_FIXED, 0, 0, 0, "2,\"AB\",80.13,32.19,87.50,37.37,7,2,3,3,1;\r\n"},
        // head on the left: X = 400 - 200 + 42 = 242: 30.25, 37.63.
        {DATA_PRINTER_CLOCK, 0, 1, 2, "\"AB\",30.25,32.19,37.63,37.37,7,2,3,1,1;\r\n"},
    };
    for (const Description& c : cases) {
        text.m_nDataKind = c.kind;
        text.m_nOrientation = c.orientation;
        std::string file;
        // At rotation 0 positions are taken from the opposite edges, which is why the rectangle's
        // right and bottom values, 200 and 100, are subtracted from 800 or 400 and from 300.
        text.ExportDescriptionLine(file, 10, -41, 0, 800, 1000, 400, 300, c.rotation, 8.0f, 7.52f, c.headOnLeft);
        EXPECT_EQ(file, c.line) << "kind " << c.kind << " rotation " << c.rotation;
    }
}

// The constructor with an index gives a usable new text, the one without is meant to be filled by
// loading and leaves the counter maximum empty. The EURO direction is 5 in both, which is also
// what records without that item must show.
TEST_F(TextTest, ConstructionDefaults)
{
    CText text(7);
    EXPECT_EQ(text.m_nIndex, 7);
    EXPECT_EQ(text.GetType(), 32773);
    EXPECT_EQ(text.m_nFont, 2);
    EXPECT_EQ(text.m_nBaseExp, 1);
    EXPECT_EQ(text.m_nHeightExp, 1);
    EXPECT_EQ(text.m_counter.maximum, "100");
    EXPECT_EQ(text.m_strSwLetters, "A");
    EXPECT_EQ(text.m_counter.digits, 2);
    EXPECT_EQ(text.m_nEuroDirection, 5);
    EXPECT_EQ(text.m_nHandleMask, 0);
    EXPECT_FALSE(text.IsSizedByDragging());
    EXPECT_TRUE(text.m_strName.empty());
    CText loading;
    EXPECT_TRUE(loading.m_counter.maximum.empty());
    EXPECT_EQ(loading.m_nEuroDirection, 5);
    // The document's factory makes a text for the insert command.
    std::unique_ptr<CVel> made(CVelkDoc::CreateObjectForTool(TYPE_TEXT));
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<CText*>(made.get()), nullptr);
    EXPECT_EQ(made->m_nIndex, 1);
}

// The set-up methods fill a text from positional arguments: the rectangle, orientation, font,
// inverse flag and two magnifications, then the values of the kind. The rectangle's right and
// bottom edges are passed as 0 and must be replaced by measured ones.
TEST_F(TextTest, LegacySetUpMakesCountersAndClocks)
{
    // Font 0 (6 x 8) at magnifications 2 x 1, orientation 0, inverse.
    CText a(1);
    // The counter values come as numbers and are stored as strings. The last argument 3 means four
    // digits, so 7 shows as "0007", and at width magnification 2 the right edge is 50 + 4 * 6 * 2
    // = 98.
    a.InitFromTxCounter(50, 60, 0, 0, 0, 0, 1, 2, 1, 7, 1, 500, 2, 3, 1, 3);
    EXPECT_EQ(a.m_nDataKind, DATA_PRINTER_COUNTER);
    EXPECT_EQ(a.m_counter.start, "7");
    EXPECT_EQ(a.m_counter.minimum, "1");
    EXPECT_EQ(a.m_counter.maximum, "500");
    EXPECT_EQ(a.m_counter.increment, "2");
    EXPECT_EQ(a.m_counter.repeat, 3u);
    EXPECT_EQ(a.m_counter.direction, 1);
    EXPECT_EQ(a.m_strData, "0007");
    EXPECT_EQ(a.m_rect, Rect(50, 60, 50 + 4 * 6 * 2, 68));
    EXPECT_EQ(a.m_bInverse, 1);

    CText b(1);
    // This variant takes strings because twelve digits do not fit a 32-bit integer. Orientation 1
    // swaps the sides: the text is 8 wide and 12 * 6 = 72 high.
    b.InitFromTxCounter16(50, 60, 0, 0, 1, 0, 0, 1, 1, "123456789012", "1", "999999999999", "1", 1, 0, 1);
    EXPECT_EQ(b.m_strData, "123456789012");
    EXPECT_EQ(b.m_rect, Rect(50, 60, 58, 60 + 12 * 6));   // turned

    CText c(1);
    // Combination 3 puts the letters first, and digits 2 means three, so "42" becomes "XY042".
    c.InitFromTxCounterSW(50, 60, 0, 0, 0, 0, 0, 1, 1, 3, "42", "5", 2, 1, 2, "XY", 4, 1);
    EXPECT_EQ(c.m_nDataKind, DATA_SOFTWARE_COUNTER);
    EXPECT_EQ(c.m_strSwIncrement, "5");
    EXPECT_EQ(c.m_nSwRepeat, 2);
    EXPECT_EQ(c.m_nSwLetterRepeat, 4);
    EXPECT_EQ(c.m_nSwLetterDirection, 1);
    EXPECT_EQ(c.m_strData, "XY042");
    EXPECT_TRUE(c.IsVariable());

    CText d(1);
    d.InitFromRtc(50, 60, 0, 0, 0, 0, 0, 1, 1, 5);
    EXPECT_EQ(d.m_nDataKind, DATA_PRINTER_CLOCK);
    EXPECT_EQ(d.m_strData, "05/03/2024");

    CText e(1);
    e.InitFromUpdTime(50, 60, 0, 0, 0, 0, 0, 1, 1, 2);
    EXPECT_EQ(e.m_nDataKind, DATA_PC_TIME);
    EXPECT_EQ(e.m_strData, "14:05:09");
    EXPECT_EQ(e.m_rect, Rect(50, 60, 98, 68));
}

// Setting data through the document has to find the text by name and also update its frame: five
// characters of font 0 are 5 * 6 = 30 wide and 8 high, starting at 100, 100.
TEST_F(TextTest, SettingDataByNameMeasuresTheText)
{
    CVelkDoc doc;
    doc.OnNewDocument();
    auto* text = new CText(1);
    text->m_strName = "PRICE";
    text->m_nFont = 0;
    text->m_rect = Rect(100, 100, 100, 100);
    doc.AddObject(text);
    EXPECT_TRUE(doc.SetObjectDataByName("PRICE", "12.50"));
    EXPECT_EQ(text->m_strData, "12.50");
    EXPECT_EQ(text->m_rect, Rect(100, 100, 130, 108));
}

} // namespace
