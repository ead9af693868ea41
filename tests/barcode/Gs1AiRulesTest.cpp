// The GS1 application-identifier rules: the AI list with its texts, the
// digit, FNC1 and length tables, normalising and check digits, the refused
// pairs, element strings and the SSCC advance.
#include "barcode/Gs1AiRules.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

using velk::ScopedMessageRecorder;

// Builds a list element the way the rules expect it: the AI number is looked up from the row, so
// row and number agree, and the decimals stay in their own field. An element for 3103 is therefore
// row 21 (AI 3100) with 3 decimals, not an element whose number is 3103.
AiElement Element(int row, int decimals = 0)
{
    AiElement e;
    e.nListIndex = row;
    e.nAI = AiNumberOfRow(row);
    e.nDecimals = decimals;
    return e;
}

// Keeps the order of the rows, which matters to the tests below, since an FNC1 depends on what
// follows an element. All elements get 0 decimals.
std::vector<AiElement> Elements(std::initializer_list<int> rows)
{
    std::vector<AiElement> out;
    for (int r : rows)
        out.push_back(Element(r));
    return out;
}

TEST(Gs1AiList, RowsAndTexts)
{
    EXPECT_EQ(AiNumberOfRow(0), 0);
    EXPECT_EQ(AiNumberOfRow(12), 23);
    EXPECT_EQ(AiNumberOfRow(20), 30);
    // The rows do not follow the numeric order of the AIs (3690 is followed by 3370 and then 37,
    // and 7039 stands before 7003), so a row cannot be worked out from its AI.
    EXPECT_EQ(AiNumberOfRow(21), 3100);
    EXPECT_EQ(AiNumberOfRow(72), 3690);
    EXPECT_EQ(AiNumberOfRow(73), 3370);
    EXPECT_EQ(AiNumberOfRow(74), 37);
    EXPECT_EQ(AiNumberOfRow(107), 7039);
    EXPECT_EQ(AiNumberOfRow(108), 7003);
    EXPECT_EQ(AiNumberOfRow(131), 99);
    // Past either end of the list the result is -1; 0 cannot serve as the failure value because it
    // is the number of AI 00.
    EXPECT_EQ(AiNumberOfRow(132), -1);
    EXPECT_EQ(AiNumberOfRow(-1), -1);

    EXPECT_EQ(AiListText(0), "00   SSCC");
    EXPECT_EQ(AiListText(21), "310n NET WEIGHT (Kg.)");
    EXPECT_EQ(AiListText(25), "314n AREA (m\xB2)");
    EXPECT_EQ(AiListText(27), "316n NET VOLUME (m\xB3)");
    EXPECT_EQ(AiListText(73), "337n KG PER m2");
    EXPECT_EQ(AiListText(108), "7003 EXPIRY DATE/TIME ");
    EXPECT_EQ(AiListText(119), "8100 - coupons, UCC");
    EXPECT_EQ(AiListText(131), "99   INTERNAL");
    EXPECT_EQ(AiListText(132), "");
    // Every row has its text, which begins with the row's AI.
    for (int r = 0; r < kAiRowCount; ++r) {
        const std::string text = AiListText(r);
        ASSERT_GE(text.size(), 5u) << r;
        // At least two digits, so that 0 becomes "00" and 1 becomes "01"; three- and four-digit
        // AIs are unchanged.
        const std::string ai = velk::FormatC("%02i", AiNumberOfRow(r));
        // In this range the fourth digit holds the number of decimals, and the list shows it as n:
        // 3100 becomes "310" + "n".
        if (AiNumberOfRow(r) >= 3100 && AiNumberOfRow(r) <= 3939)
            EXPECT_EQ(text.substr(0, 4), ai.substr(0, 3) + "n") << r;
        else
            EXPECT_EQ(text.substr(0, ai.size()), ai) << r;
    }
    EXPECT_EQ(velk::LoadString(108), "Incompatible AI");
    EXPECT_EQ(velk::LoadString(124), "AI already present.");
}

TEST(Gs1AiRules, Tables)
{
    struct Row {
        // For an AI with a check digit, max leaves that digit out: AI 00 has 17 here and 18 digits
        // when complete, AI 01 has 13 and 14. For the others max is the whole data. fnc1 is 1
        // where the data needs a separator when another element follows.
        int ai, digits, fnc1, max, check;
    };
    const Row rows[] = {
        {0, 2, 0, 17, 1},    {1, 2, 0, 13, 1},    {2, 2, 0, 13, 1},    {10, 2, 1, 20, 0},  {11, 2, 0, 6, 0},
        {17, 2, 0, 6, 0},    {20, 2, 0, 2, 0},    {21, 2, 1, 20, 0},   {22, 2, 1, 29, 0},  {23, 2, 1, 19, 0},
        {30, 2, 1, 8, 0},    {37, 2, 1, 8, 0},    {90, 2, 1, 30, 0},   {99, 2, 1, 30, 0},  {240, 3, 1, 30, 0},
        {242, 3, 1, 6, 0},   {254, 3, 1, 20, 0},  {400, 3, 1, 30, 0},  {402, 3, 1, 16, 1}, {410, 3, 0, 12, 1},
        {415, 3, 0, 12, 1},  {420, 3, 1, 20, 0},  {421, 3, 1, 12, 0},  {422, 3, 1, 3, 0},  {423, 3, 1, 15, 0},
        {426, 3, 1, 3, 0},   {3100, 4, 0, 6, 0},  {3370, 4, 0, 6, 0},  {3690, 4, 0, 6, 0}, {3900, 4, 1, 15, 0},
        {3910, 4, 1, 18, 0}, {3920, 4, 1, 15, 0}, {3930, 4, 1, 18, 0}, {7001, 4, 1, 13, 0}, {7002, 4, 1, 30, 0},
        {7003, 4, 0, 10, 0}, {7030, 4, 1, 30, 0}, {8001, 4, 1, 14, 0}, {8005, 4, 1, 6, 0}, {8006, 4, 1, 18, 0},
        {8008, 4, 1, 12, 0}, {8018, 4, 1, 17, 1}, {8020, 4, 1, 25, 0}, {8100, 4, 0, 18, 0}, {8101, 4, 0, 10, 0},
        {8102, 4, 0, 2, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetAiCodeLength(r.ai), r.digits) << r.ai;
        EXPECT_EQ(IsVariableLengthAi(r.ai), r.fnc1 == 1) << r.ai;
        EXPECT_EQ(GetAiMaxLength(r.ai), r.max) << r.ai;
        EXPECT_EQ(HasAiCheckDigit(r.ai), r.check == 1) << r.ai;
    }
    // Every row of the list has a digit count.
    for (int row = 0; row < kAiRowCount; ++row)
        EXPECT_NE(GetAiCodeLength(AiNumberOfRow(row)), 0) << row;
}

TEST(Gs1AiRules, NormalizeAndCheckDigits)
{
    std::string gln = "400638133393";           // AI 414, row 87
    EXPECT_TRUE(NormalizeAiData(87, gln));
    // The digits weigh 3 and 1 in turn from the right, which sums to 89 here; 1 more reaches the
    // next multiple of ten.
    EXPECT_EQ(gln, "4006381333931");
    std::string sscc = "10614141123456789";
    EXPECT_TRUE(NormalizeAiData(0, sscc));
    EXPECT_EQ(sscc, "106141411234567897");
    // 0000001234567 from the right: 7 x 3 + 6 + 5 x 3 + 4 + 3 x 3 + 2 + 1 x 3 = 60.
    std::string gtin = "1234567";
    // Short data is first filled with zeros on the left to 13 digits, and then the check digit is
    // appended; a sum of 60 gives 0.
    EXPECT_TRUE(NormalizeAiData(1, gtin));
    EXPECT_EQ(gtin, "00000012345670");
    std::string empty;
    EXPECT_TRUE(NormalizeAiData(1, empty));
    EXPECT_EQ(empty, "00000000000000");
    // AI 402, 16 digits: the first digit has weight 1; the weighted sum is 130.
    std::string shipment = "1234567890123456";
    EXPECT_TRUE(NormalizeAiData(81, shipment));
    EXPECT_EQ(shipment, "12345678901234560");
    std::string tooLong = "12345678901234";
    // The data is expected without its check digit, so 14 digits are one too many for AI 01 even
    // though a complete GTIN has 14. A refused value is left as it was.
    EXPECT_FALSE(NormalizeAiData(1, tooLong));
    EXPECT_EQ(tooLong, "12345678901234");
    std::string batch = "ABC";                  // no check digit, no digit test
    EXPECT_TRUE(NormalizeAiData(3, batch));
    EXPECT_EQ(batch, "ABC");
    std::string longBatch23(20, 'X');           // row 12: at most 19
    EXPECT_FALSE(NormalizeAiData(kAiRowBatch23, longBatch23));
    EXPECT_EQ(CalcGs1CheckDigit("400638133393"), 1);
    // A character that is no digit still gives a digit 0..9.
    const int odd = CalcGs1CheckDigit("12A");
    EXPECT_GE(odd, 0);
    EXPECT_LE(odd, 9);
}

TEST(Gs1AiRules, IncompatibleAis)
{
    struct Case {
        std::vector<int> rows;   // already in the list
        int newRow;
        // The order of entry counts. AI 00 is refused once another AI is in the list ({3}, 0),
        // while others may follow it ({0, 1}, 3). The whole list is searched, not just its first
        // element: in {0, 2}, 1 the 00 would allow 01, but the 02 refuses it.
        bool accepted;
        int message;
    };
    // Rows: 0 00, 1 01, 2 02, 3 10, 8 17, 10 21, 11 22, 12 23, 20 30, 74 37,
    // 75 390n, 76 391n, 89 420, 90 421, 91 422, 92 423, 95 426, 114 8006.
    const Case cases[] = {
        {{1}, 2, false, 108},   {{2}, 1, false, 108},    {{1}, 74, false, 108},  {{2}, 114, false, 108},
        {{11}, 3, false, 108},  {{3}, 11, false, 108},   {{11}, 8, false, 108},  {{11}, 10, false, 108},
        {{20}, 11, false, 108}, {{89}, 90, false, 108},  {{92}, 95, false, 108}, {{95}, 91, false, 108},
        {{75}, 76, false, 108}, {{76}, 75, false, 108},  {{3}, 0, false, 108},   {{1, 3}, 0, false, 108},
        {{0}, 1, true, 0},      {{0, 1}, 3, true, 0},    {{}, 0, true, 0},       {{1, 3}, 10, true, 0},
        {{3}, 12, false, 108},  {{12}, 11, false, 108},  {{12}, 1, true, 0},     {{75}, 77, true, 0},
        {{0, 2}, 1, false, 108},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the message count below to that single call.
        ScopedMessageRecorder messages;
        std::vector<AiElement> list;
        for (int r : c.rows)
            list.push_back(Element(r));
        EXPECT_EQ(CheckAiCompatibility(AiNumberOfRow(c.newRow), list), c.accepted) << c.newRow;
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            // One refusal shows one message, however many elements are in the list. The assertion
            // also protects the indexing that follows.
            ASSERT_EQ(messages.shown.size(), 1u) << c.newRow;
            EXPECT_EQ(messages.shown[0].textId, c.message);
            EXPECT_EQ(messages.shown[0].text, "Incompatible AI");
        }
    }
}

TEST(Gs1AiRules, DataBarTypeLimit)
{
    ScopedMessageRecorder messages;
    // Type 0 takes no AI but 01 here, which gives message 108; type 4 refuses a further 01 with
    // message 124. The Expanded types 5 and 6 accept additional elements.
    EXPECT_FALSE(CheckTypeAiLimit(0, 10, 0));
    EXPECT_FALSE(CheckTypeAiLimit(4, 1, 1));
    EXPECT_TRUE(CheckTypeAiLimit(2, 1, 0));
    EXPECT_TRUE(CheckTypeAiLimit(5, 10, 3));
    EXPECT_TRUE(CheckTypeAiLimit(6, 1, 1));
    EXPECT_EQ(messages.Ids(), (std::vector<int>{108, 124}));
    EXPECT_EQ(messages.shown[1].text, "AI already present.");
}

TEST(Gs1AiRules, ElementStrings)
{
    std::string data, readable;
    const std::vector<AiElement> list = Elements({1, 3, 10});
    const std::vector<std::string> values = {"04012345678901", "LOT7", "S1"};
    BuildAiStrings(list, values, '\x86', data, readable);
    // The AI 10 value has a variable length and is followed by another element, so it gets the
    // separator; AI 21 is variable too but comes last. The literal is split because a hex escape
    // would otherwise swallow the digits "21" after \x86.
    EXPECT_EQ(data, "0104012345678901" "10LOT7\x86" "21S1");
    EXPECT_EQ(readable, "(01)04012345678901(10)LOT7(21)S1");
    BuildAiStrings(list, values, '#', data, readable);
    EXPECT_EQ(data, "0104012345678901" "10LOT7#" "21S1");
    // The last argument puts the separator into the readable text as well; without it the text has
    // none.
    BuildAiStrings(list, values, '#', data, readable, true);
    EXPECT_EQ(readable, "(01)04012345678901(10)LOT7#(21)S1");

    BuildAiStrings(Elements({1, 3}), {"04012345678901", "LOT7"}, '\x86', data, readable);
    EXPECT_EQ(data, "010401234567890110LOT7");   // no FNC1 at the end
    BuildAiStrings(Elements({3, 8}), {"LOT7", "261231"}, '\x86', data, readable);
    // The separator depends on the element before it, so it is written even though the
    // fixed-length AI 17 follows.
    EXPECT_EQ(data, "10LOT7\x86" "17261231");
    EXPECT_EQ(readable, "(10)LOT7(17)261231");

    // Decimals: row 21 with 3 is 3103; 7001 and 8005 keep their AI.
    BuildAiStrings({Element(21, 3), Element(96, 3), Element(113, 2)}, {"001250", "X", "000100"}, '\x86', data,
                   readable);
    EXPECT_EQ(data, "3103001250" "7001X\x86" "8005000100");
    EXPECT_EQ(readable, "(3103)001250(7001)X(8005)000100");
    // The SSCC is written 00; AI 23 is written 23 with FNC1 after it.
    BuildAiStrings(Elements({0, 12, 1}), {"106141411234567897", "B23", "04012345678901"}, '\x86', data, readable);
    EXPECT_EQ(data, "00106141411234567897" "23B23\x86" "0104012345678901");
    EXPECT_EQ(readable, "(00)106141411234567897(23)B23(01)04012345678901");
    // Both strings still hold the previous result here; an empty list must clear them.
    BuildAiStrings({}, {}, '\x86', data, readable);
    EXPECT_EQ(data, "");
    EXPECT_EQ(readable, "");
}

TEST(Gs1AiRules, SsccAdvance)
{
    std::string v = "312345678901234509";
    IncrementSsccSerial(v);
    EXPECT_EQ(v, "312345678901234519");   // positions 2..17 only; the check stays
    v = "012345678901234099";
    IncrementSsccSerial(v);
    // The carry runs inside positions 2 to 17 (...3409 becomes ...3410), and the old check digit 9
    // is now out of date. AddSsccCheckDigit has to follow the advance; given 18 digits it replaces
    // the last one.
    EXPECT_EQ(v, "012345678901234109");
    EXPECT_EQ(AddSsccCheckDigit(v), "012345678901234102");   // weighted sum 108
    v = "799999999999999995";
    IncrementSsccSerial(v);
    // Sixteen nines wrap round to zeros without a carry into the first digit, which stays 7.
    EXPECT_EQ(v, "700000000000000005");
    // 70000000000000000: 7 x 3 = 21, check 9.
    EXPECT_EQ(AddSsccCheckDigit(v), "700000000000000009");
    // A short value is filled with zeros at its end, never written past.
    v = "1234";
    IncrementSsccSerial(v);
    EXPECT_EQ(v, "123400000000000010");
    EXPECT_EQ(AddSsccCheckDigit("10614141123456789").size(), 18u);
    // With 17 digits the check digit is appended: the sum 143 gives 7, the same result as
    // NormalizeAiData for this SSCC.
    EXPECT_EQ(AddSsccCheckDigit("10614141123456789"), "106141411234567897");
    EXPECT_EQ(AddSsccCheckDigit(""), "000000000000000000");
}

TEST(Gs1AiRules, ElementRecordRange)
{
    // Nine is the highest number of decimals accepted, as it must fit one digit of the AI.
    AiElement e = Element(21, 9);
    EXPECT_TRUE(IsValidAiElement(e));
    e.nDecimals = 10;
    EXPECT_FALSE(IsValidAiElement(e));
    e = Element(21);
    // The number must be the one its row has; 3103 is row 21 with 3 decimals.
    e.nAI = 3103;
    EXPECT_FALSE(IsValidAiElement(e));
    // Row and number agree here, both lookups giving -1, so the row needs a range test of its own.
    e = Element(132);
    EXPECT_FALSE(IsValidAiElement(e));
    // Starts again from a valid element, so that the kind is the one field out of range.
    e = Element(5);
    e.nKind = 3;
    EXPECT_FALSE(IsValidAiElement(e));
    e = Element(5);
    e.nSource = 4;
    EXPECT_FALSE(IsValidAiElement(e));
}

} // namespace
