// The PLU record line by position, written by hand.
#include "keypad/PluTable.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

namespace {

// The text must not be longer than the width: the difference is unsigned and would wrap to a huge
// length.
std::string Pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// The reference record whose line is kApplesLine. Tests copy it and change single fields, so a
// difference in the result comes from that change.
PluRecord Apples()
{
    PluRecord r;
    r.name = "APPLES";
    r.layout = 0;
    r.price = "1.99";
    r.expiringDays = 10;
    r.seasoningDays = 0;
    r.staticData = "ABC";
    r.printBarcode = 1;
    r.extraction = "1,5";
    r.font = 3;
    r.x = 10;
    r.y = 20;
    r.baseExpansion = 1;
    r.heightExpansion = 1;
    r.orientation = 0;
    r.perLine = 5;
    // Four digits for each ingredient: items 2 and 7.
    r.ingredients = "00020007";
    return r;
}

const std::string kApplesLine = Pad("APPLES", 80) + "00" + Pad("1.99", 6) + "0010" + "0000" + Pad("ABC", 7) +
                                "010000000" + Pad("1,5", 20) + "3" + "  10" + "  20" + "1" + "1" + "0" + "   5" +
                                Pad("00020007", 80);

TEST(PluRecord, TheApplesLineAndBack)
{
    ASSERT_EQ(kApplesLine.size(), kPluRecordLength);
    std::string line;
    ASSERT_TRUE(FormatPluRecord(Apples(), line));
    EXPECT_EQ(line, kApplesLine);
    EXPECT_EQ(ParsePluRecord(kApplesLine), Apples());

    // Only the name keeps inner spaces; trailing ones go.
    PluRecord spaced = Apples();
    spaced.name = "RED APPLES ";
    // Accepted for writing, but reading stops at the first space, so "1 99" comes back as "1". A
    // record with such a price doesn't survive the round trip.
    spaced.price = "1 99";
    spaced.extraction = "1,5 x";
    ASSERT_TRUE(FormatPluRecord(spaced, line));
    EXPECT_EQ(line.size(), kPluRecordLength);
    const PluRecord back = ParsePluRecord(line);
    EXPECT_EQ(back.name, "RED APPLES");
    EXPECT_EQ(back.price, "1");
    EXPECT_EQ(back.extraction, "1,5");
    // Negative days take their sign into the four places.
    spaced.expiringDays = -999;
    ASSERT_TRUE(FormatPluRecord(spaced, line));
    EXPECT_EQ(line.substr(88, 4), "-999");
    EXPECT_EQ(ParsePluRecord(line).expiringDays, -999);
}

TEST(PluRecord, ValuesThatDoNotFitAreRefused)
{
    struct Case {
        const char* what;
        void (*change)(PluRecord&);
        const char* field;
    };
    // Limits follow the places in the line: one digit for font and expansions, four characters for
    // X, Y and days, and 80 for ingredients, where 21 would need 84. The name is the exception: 41
    // characters are refused although its column is 80 wide.
    const Case cases[] = {
        {"extraction of 21", [](PluRecord& r) { r.extraction = std::string(21, 'x'); }, "Data extraction setup:"},
        {"X 10000", [](PluRecord& r) { r.x = 10000; }, "X"},
        {"Y -1000", [](PluRecord& r) { r.y = -1000; }, "Y"},
        {"per line 10000", [](PluRecord& r) { r.perLine = 10000; }, "Ingredients per line:"},
        {"doubled expansion 10", [](PluRecord& r) { r.baseExpansion = 10; }, "Base expansion"},
        {"doubled height 18", [](PluRecord& r) { r.heightExpansion = 18; }, "Height expansion"},
        {"font index 10", [](PluRecord& r) { r.font = 10; }, "Font"},
        {"21 ingredients", [](PluRecord& r) { r.ingredients = std::string(84, '0'); }, "Selected ingredients:"},
        {"expiring 10000", [](PluRecord& r) { r.expiringDays = 10000; }, "Expiring days:"},
        {"name of 41", [](PluRecord& r) { r.name = std::string(41, 'n'); }, "Product name:"},
    };
    for (const Case& c : cases) {
        PluRecord r = Apples();
        c.change(r);
        // Starts with old text, so the empty line expected below proves that a refusal clears the
        // output.
        std::string line = "stale", field;
        EXPECT_FALSE(FormatPluRecord(r, line, &field)) << c.what;
        EXPECT_EQ(line, "") << c.what;
        EXPECT_EQ(field, c.field) << c.what;
    }
    // The edges still fit.
    PluRecord r = Apples();
    r.extraction = std::string(20, 'x');
    r.x = 9999;
    r.y = -999;
    r.baseExpansion = 9;
    r.font = 9;
    std::string line;
    ASSERT_TRUE(FormatPluRecord(r, line));
    EXPECT_EQ(line.size(), kPluRecordLength);
    EXPECT_EQ(ParsePluRecord(line), r);
}

TEST(PluRecord, ShortAndDamagedLinesAreReadAsFarAsTheyGo)
{
    // Numbers absent from the line read as 0, not as the defaults of a new PluRecord, so the
    // fields whose defaults differ are set to 0 here.
    PluRecord empty;
    empty.font = 0;
    empty.baseExpansion = 0;
    empty.heightExpansion = 0;
    empty.perLine = 0;
    EXPECT_EQ(ParsePluRecord(""), empty);
    // X fills positions 133 to 136 and is complete; Y starts at 137 and keeps three of its four
    // characters.
    const PluRecord cut = ParsePluRecord(kApplesLine.substr(0, 140));
    EXPECT_EQ(cut.name, "APPLES");
    EXPECT_EQ(cut.x, 10);
    EXPECT_EQ(cut.y, 2);   // "  2" of "  20"
    EXPECT_EQ(cut.ingredients, "");
    std::string damaged = kApplesLine;
    // Overwrites the four places of X. One bad character makes the whole number 0; the 12 behind
    // the letters is not picked up.
    damaged.replace(133, 4, "ab12");
    EXPECT_EQ(ParsePluRecord(damaged).x, 0);
}

TEST(PluRecord, LayoutsAndFontsByModel)
{
    EXPECT_TRUE(PluLayoutItems(1).empty());
    EXPECT_TRUE(PluLayoutItems(2).empty());
    for (int m : {3, 4, 8, 9})
        EXPECT_EQ(PluLayoutItems(m), (std::vector<std::string>{"A", "B", "C", "D", "E"})) << m;
    for (int m : {5, 7, 10, 12, 31}) {
        const auto items = PluLayoutItems(m);
        ASSERT_EQ(items.size(), 26u) << m;
        EXPECT_EQ(items.back(), "Z");
    }
    const std::vector<std::string> base = {"STANDARD", "MICRO", "BIG", "DRAFT"};
    // Each model's fonts are the four common ones followed by its own. The order matters, because
    // a record stores the font as an index.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    EXPECT_EQ(PluFontItems(1), with({"SWITZ", "NEWCENT", "ARIAL", "COMPACT"}));
    EXPECT_EQ(PluFontItems(9), with({"MOTOR", "NEWCENT", "ARIAL", "COMPACT"}));
    EXPECT_EQ(PluFontItems(21), with({"MOTOR", "NEWCENT", "ARIAL", "COMPACT", "CENTURY", "ARIAL R", "BOOKMAN"}));
    EXPECT_EQ(PluFontItems(12), with({"MOTOR", "NEWCENT", "TITLE", "COMPACT", "CENTURY", "ARIAL R", "BOOKMAN"}));
    // On these models the title expansions are doubled, and the doubled value still has to fit one
    // digit: 4 gives 8, but 5 gives 10, which FormatPluRecord refuses.
    for (int m : {5, 6, 7, 10, 18, 20, 22, 31})
        EXPECT_TRUE(PluDoublesTitleExpansion(m)) << m;
    for (int m : {1, 2, 3, 4, 8, 9, 19, 21})
        EXPECT_FALSE(PluDoublesTitleExpansion(m)) << m;
}

} // namespace
