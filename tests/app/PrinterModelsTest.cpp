// The printer-model capability table: every predicate over the codes 1 to
// 31 and codes outside, the x scaling and the printer position of a
// rectangle.
#include "app/PrinterModels.h"

#include <gtest/gtest.h>

using velk::HeadGroup;

namespace {

// Expected answers for one model code. Rows are filled by position, so the field order, the header
// line over kRows and the row values must change together; a swapped pair of bool columns still
// compiles. The old-protocol answer has no column, because the test derives it.
struct ModelRow {
    int code;
    bool newProtocol, oldPair, oldCommandSet, scalesX, weblane, encoder, ribbonSaver, shortCounter, databar;
    bool media, backfeed, endMark;
    HeadGroup head;
};

constexpr bool Y = true;
constexpr bool n = false;

// code    new old-pair old-set scaleX weblane encoder ribbon short databar media backfeed end-mark head
const ModelRow kRows[] = {
    {-1, n, n, n, n, n, n, n, n, n, n, n, n, HeadGroup::None},
    {0, n, n, n, n, n, n, n, n, n, n, n, n, HeadGroup::None},
    {1, n, Y, Y, n, n, n, n, n, n, Y, n, n, HeadGroup::Dots6},
    {2, n, Y, Y, n, n, n, n, n, n, Y, n, n, HeadGroup::Dots8},
    {3, n, n, Y, n, n, n, n, Y, n, Y, n, n, HeadGroup::Dots6},
    {4, n, n, Y, n, n, n, n, Y, n, Y, n, n, HeadGroup::Dots8},
    {5, n, n, n, n, n, n, n, n, n, n, Y, Y, HeadGroup::Dots6},
    {6, n, n, n, n, n, n, n, n, n, n, Y, Y, HeadGroup::Dots7_52},
    {7, n, n, n, n, n, n, n, n, n, n, Y, Y, HeadGroup::Dots12},
    {8, n, n, Y, n, n, n, n, Y, n, Y, n, n, HeadGroup::Dots6},
    {9, n, n, Y, n, n, n, n, Y, n, Y, n, n, HeadGroup::Dots8},
    {10, n, n, n, n, n, n, n, n, n, n, Y, Y, HeadGroup::Dots6},
    {11, n, n, n, Y, n, n, n, n, n, n, Y, Y, HeadGroup::Dots8},
    {12, Y, n, n, Y, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots8},
    {13, Y, n, n, Y, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots8},
    {14, Y, n, n, n, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots12},
    {15, n, n, n, n, n, n, n, n, n, n, n, Y, HeadGroup::Dots8},
    {16, n, n, n, n, n, n, n, n, Y, n, n, Y, HeadGroup::Dots8},
    {17, n, n, n, n, n, n, n, n, Y, n, n, Y, HeadGroup::Dots8},
    {18, Y, n, n, Y, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots8},
    {19, Y, n, n, n, n, n, n, Y, Y, Y, Y, n, HeadGroup::Dots8},
    {20, Y, n, n, n, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots12},
    {21, Y, n, n, n, n, n, n, Y, Y, Y, Y, n, HeadGroup::Dots8},
    {22, Y, n, n, n, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots8},
    {23, Y, n, n, n, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots7_52},
    {24, Y, n, n, n, Y, Y, n, n, Y, n, n, n, HeadGroup::Dots8},
    {25, Y, n, n, n, Y, Y, n, n, Y, n, n, n, HeadGroup::Dots12Weblane},
    {26, Y, n, n, n, Y, Y, n, n, Y, n, n, n, HeadGroup::Dots8},
    {27, Y, n, n, n, Y, n, Y, n, Y, n, n, n, HeadGroup::Dots8Weblane},
    {28, Y, n, n, n, Y, n, Y, n, Y, n, n, n, HeadGroup::Dots12Weblane},
    {29, Y, n, n, n, Y, n, Y, n, Y, n, n, n, HeadGroup::Dots8Weblane},
    {30, Y, n, n, n, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots8},
    {31, Y, n, n, n, n, n, n, n, Y, Y, Y, n, HeadGroup::Dots8},
    {32, n, n, n, n, n, n, n, n, n, n, n, n, HeadGroup::None},
};

} // namespace

TEST(PrinterModels, CapabilityTableOverEveryCode)
{
    // Codes -1, 0 and 32 sit just outside the range and expect false from every predicate and
    // HeadGroup::None, so a predicate written as a plain "not new" or as an open-ended comparison
    // fails here. EXPECT rather than ASSERT lets one run report all the wrong codes.
    for (const ModelRow& r : kRows) {
        const int c = r.code;
        // Old and new protocol are complements only inside 1 to 31: code 5 expects old, code 12
        // expects new, and code 32 expects neither.
        const bool known = c >= 1 && c <= 31;
        EXPECT_EQ(velk::IsNewProtocolModel(c), r.newProtocol) << c;
        EXPECT_EQ(velk::IsOldProtocolModel(c), known && !r.newProtocol) << c;
        EXPECT_EQ(velk::IsOldPairModel(c), r.oldPair) << c;
        EXPECT_EQ(velk::IsOldCommandSetModel(c), r.oldCommandSet) << c;
        EXPECT_EQ(velk::ModelScalesX(c), r.scalesX) << c;
        EXPECT_EQ(velk::IsWeblaneModel(c), r.weblane) << c;
        EXPECT_EQ(velk::IsWeblaneEncoderModel(c), r.encoder) << c;
        EXPECT_EQ(velk::IsWeblaneRibbonSaverModel(c), r.ribbonSaver) << c;
        EXPECT_EQ(velk::HasShortCounterDefinition(c), r.shortCounter) << c;
        EXPECT_EQ(velk::HasDatabarCommands(c), r.databar) << c;
        EXPECT_EQ(velk::HasMediaCommands(c), r.media) << c;
        EXPECT_EQ(velk::HasBackfeed(c), r.backfeed) << c;
        EXPECT_EQ(velk::NeedsEndMarkByModel(c), r.endMark) << c;
        // The head group does not follow from the weblane flag: 24 and 26 are weblane models with
        // plain Dots8, while 27 and 29 expect Dots8Weblane.
        EXPECT_EQ(velk::ModelHeadGroup(c), r.head) << c;
    }
}

TEST(PrinterModels, XScalingTruncatesTowardZeroOnTheScalingModelsOnly)
{
    // x * 0.125 * 7.52: 100 -> 94, 41 -> 38.54, -10 -> -9.4
    EXPECT_EQ(velk::ScaleModelX(100), 94);
    // Tells truncation from rounding to nearest, which would give 39.
    EXPECT_EQ(velk::ScaleModelX(41), 38);
    // Tells truncation from rounding down, which would give -10.
    EXPECT_EQ(velk::ScaleModelX(-10), -9);
    EXPECT_EQ(velk::ScaleModelX(0), 0);
    // ModelX decides by code: 12 and 18 have the scaleX flag in the table and get the scaled
    // value, while 14 and the unknown code 0 hand x back unchanged.
    EXPECT_EQ(velk::ModelX(12, 100), 94);
    EXPECT_EQ(velk::ModelX(18, 41), 38);
    EXPECT_EQ(velk::ModelX(14, 100), 100);
    EXPECT_EQ(velk::ModelX(0, 100), 100);
}

TEST(PrinterModels, PrinterPositionOfARectangle)
{
    const velk::Rect r(100, 50, 300, 150);
    // The rows work out to (541, 492), (442, 492), (107, 59) and (59, 59). At rotation 0
    // headOnLeft changes x alone, taking 700 and 42 in place of 800 and 41. At 180 the rectangle's
    // 100 and 50 are used instead of its 300 and 150.
    struct Case {
        int rotation, headOnLeft, x, y;
    };
    // bases 7 and 9, maximum print width 800, last column 700, last row 600
    const Case cases[] = {
        {0, 0, 800 - 300 + 41, 600 - 150 + 42},
        {0, 1, 700 - 300 + 42, 600 - 150 + 42},
        {180, 0, 100 + 7, 50 + 9},
        {180, 1, 100 - 41, 50 + 9},
    };
    for (const Case& c : cases) {
        // In these cases the bases 7 and 9 count only at 180, and the x base drops out again when
        // the head is on the left.
        const velk::Point p = velk::ObjectPrinterPosition(r, 7, 9, 800, 700, 600, c.rotation, c.headOnLeft);
        EXPECT_EQ(p.x, c.x) << c.rotation << " " << c.headOnLeft;
        EXPECT_EQ(p.y, c.y) << c.rotation << " " << c.headOnLeft;
    }
}
