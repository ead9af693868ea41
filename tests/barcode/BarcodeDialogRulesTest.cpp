// The rules of the barcode and GS1 property dialogs without their windows:
// the symbology refusal by model, the counter dialogs' adaptations and
// previews, the element list of the GS1 dialogs, and that a dialog
// confirmed without a change keeps every dot of the object.
#include "barcode/BarcodeDialogRules.h"
#include "barcode/UccEan128.h"
#include "tests/barcode/BarcodeTestSupport.h"
#include "tests/support/FakeClock.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

namespace {

using velk::test::ScopedBarcodeApp;

TEST(BarcodeDialogRules, SymbologyRefusedOnTheOldModels)
{
    // Each case gives the row, the model and the expected message number, where 0 means the model
    // takes the row. Row 34 is refused on model 3 but not on 5, and row 40 on 9 but not on 10, so
    // both answers are held for the same row. Rows 33, 41 and 2 show that an old model alone is no
    // reason to refuse.
    struct Case {
        int row, model, refusal;
    } cases[] = {
        {34, 3, 100}, {34, 5, 0}, {40, 9, 100}, {37, 1, 100}, {34, 12, 0},
        {33, 3, 0},   {41, 4, 0}, {2, 8, 0},    {40, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbologyChoiceRefusal(c.row, c.model), c.refusal) << c.row << " on " << c.model;
}

TEST(BarcodeDialogRules, CounterRangeDisabledOnModelsWithoutIt)
{
    // The whole span 1 to 31 is walked, so a model moved by mistake into or out of the group shows
    // up by its number. The range is off for eight models: 1 to 4, 8, 9, 19 and 21.
    for (int model = 1; model <= 31; ++model) {
        const bool off = model <= 4 || model == 8 || model == 9 || model == 19 || model == 21;
        EXPECT_EQ(BarcodeCounterRangeEditable(model), !off) << model;
    }
}

TEST(BarcodeDialogRules, SoftwareCounterAdaptsToTheRow)
{
    // An index of -1 means that the row fixes no choice. The digits index counts from zero, so 12
    // is 13 digits, 7 is 8 digits, 11 is 12 digits and 5 is 6 digits. Rows 0, 16 and 18 fix the
    // combination but leave the digits open, which is why the two enabled flags are separate.
    struct Case {
        int row;
        bool keep;
        int combination, digitsIndex;
        bool combinationOn, digitsOn;
    } cases[] = {
        {2, false, 0, 12, false, false},  {3, false, 0, 12, false, false}, {4, false, 0, 7, false, false},
        {5, false, 0, 7, false, false},   {12, false, 0, 11, false, false}, {13, false, 0, 11, false, false},
        {17, false, 0, 5, false, false},  {6, false, -1, -1, true, true},   {42, false, -1, -1, true, true},
        {31, false, -1, -1, true, true},  {32, true, -1, -1, false, false}, {41, true, -1, -1, false, false},
        {0, false, 0, -1, false, true},   {16, false, 0, -1, false, true},  {18, false, 0, -1, false, true},
    };
    for (const Case& c : cases) {
        const SwCounterLayout l = SwCounterLayoutOfRow(c.row);
        EXPECT_EQ(l.keep, c.keep) << c.row;
        EXPECT_EQ(l.combination, c.combination) << c.row;
        EXPECT_EQ(l.digitsIndex, c.digitsIndex) << c.row;
        EXPECT_EQ(l.combinationEnabled, c.combinationOn) << c.row;
        EXPECT_EQ(l.digitsEnabled, c.digitsOn) << c.row;
    }
}

TEST(BarcodeDialogRules, Previews)
{
    PrinterCounterFields counter;
    counter.start = "7";
    // The digits field is a list index too: 2 gives three places, so "7" is padded to "007". The
    // fixed text goes before the number with format 1 and behind it with format 2.
    counter.digits = 2;
    EXPECT_EQ(BarcodeCounterPreview(counter), "007");
    counter.format = 1;
    counter.fixedText = "AB";
    EXPECT_EQ(BarcodeCounterPreview(counter), "AB007");
    counter.format = 2;
    EXPECT_EQ(BarcodeCounterPreview(counter), "007AB");

    BarcodeCounterDialogFields sw;
    sw.swCombination = 0;
    sw.swStart = "1";
    sw.swDigits = 12;   // row 2's 13 digits
    EXPECT_EQ(BarcodeSwCounterPreview(sw), "0000000000001");

    // The clock must be fixed before the first clock preview is asked for and must live until the
    // last. The second argument picks the item's form: with format 4 it decides between "14:05"
    // and "1405".
    velk::test::ScopedFixedClock clock;   // 14:05:09
    EXPECT_EQ(BarcodePrinterClockPreview(4, 0), "14:05");
    EXPECT_EQ(BarcodePrinterClockPreview(4, 1), "1405");
    EXPECT_EQ(BarcodePrinterClockPreview(3, 0), "140509");
}

// ---------------------------------------------------------------- element list

constexpr int kRowSscc = 0, kRowGtin = 1, kRowBatch = 3, kRowNetWeight = 21;

TEST(AiElementEntries, CodeTextOrAiWithDecimals)
{
    AiElement gtin{1, kRowGtin, 0, 0, 0, 0};
    EXPECT_EQ(AiElementEntryText(gtin, "123"), "  01 123");
    // The fourth number is the count of decimals. It is added to the base AI, 3100 + 3 = 3103,
    // while the code text of the row keeps an "n" in that place. Codes of two digits are set right
    // in four places, so the values line up in the list.
    AiElement weight{3100, kRowNetWeight, 0, 3, 0, 0};
    EXPECT_EQ(AiCodeText(kRowNetWeight), "310n");
    EXPECT_EQ(AiElementEntryText(weight, "001250"), "3103 001250");
    AiElement batch{10, kRowBatch, 0, 0, 0, 0};
    EXPECT_EQ(AiElementEntryText(batch, "L1"), "  10 L1");
}

TEST(AiElementList, AddChecksTheAiAndTheType)
{
    velk::ScopedMessageRecorder messages;
    AiElementList list;
    AiElementFields f;
    f.value = "old";
    f.name = "N";
    f.kind = 1;
    EXPECT_FALSE(list.Add(-1, 0, f));   // no AI chosen: nothing, no message
    EXPECT_TRUE(list.elements.empty());
    EXPECT_TRUE(messages.shown.empty());

    // The type is checked before anything is stored: after this refusal the same list still takes
    // AI 01 as its first element.
    EXPECT_FALSE(list.Add(kRowBatch, 0, f));   // types 0..4 take only AI 01
    EXPECT_EQ(messages.Ids(), std::vector<int>{108});
    EXPECT_TRUE(list.Add(kRowGtin, 0, f));
    // A successful Add resets the caller's fields for the new element, so the old value, name and
    // kind don't leak into it. The caller has to set them again before Update.
    EXPECT_EQ(f.kind, 0);
    EXPECT_TRUE(f.value.empty());
    EXPECT_TRUE(f.name.empty());
    EXPECT_FALSE(list.Add(kRowGtin, 0, f));   // a second element
    // The recorder keeps the messages of the whole test in order, so the earlier 108 is still
    // expected in front of 124.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{108, 124}));
    EXPECT_EQ(list.elements.size(), 1u);

    // Expanded and UCC/EAN-128 take several; AI 00 after another is refused.
    AiElementList wide;
    EXPECT_TRUE(wide.Add(kRowGtin, -1, f));
    EXPECT_TRUE(wide.Add(kRowBatch, -1, f));
    EXPECT_FALSE(wide.Add(kRowSscc, 5, f));
    EXPECT_EQ(wide.elements.size(), 2u);
    EXPECT_EQ(wide.EntryTexts(), (std::vector<std::string>{"  01 ", "  10 "}));

    AiElementList sscc;
    // AI 00 is taken when it comes first, and it is made variable both in the stored element and
    // in the caller's fields, so the two agree.
    EXPECT_TRUE(sscc.Add(kRowSscc, 5, f));
    EXPECT_EQ(f.kind, AI_KIND_VARIABLE);
    EXPECT_EQ(sscc.elements[0].nKind, AI_KIND_VARIABLE);
}

TEST(AiElementList, UpdateNormalizesOrShortens)
{
    velk::ScopedMessageRecorder messages;
    AiElementList list;
    AiElementFields f;
    ASSERT_TRUE(list.Add(kRowGtin, 5, f));
    f.value = "123";
    // The result tells whether the caller's text was cut. "123" is padded to 0000000000123; with
    // the weights 3 and 1 from the right the sum is 9 + 2 + 3 = 14, so the check digit is 6 and
    // the caller's text stays as typed.
    EXPECT_FALSE(list.Update(f));
    EXPECT_EQ(list.values[0], "00000000001236");   // 13 digits and the check digit
    f.value = "12345678901234";                    // 14: one too many
    EXPECT_TRUE(list.Update(f));
    EXPECT_EQ(f.value, "1234567890123");
    EXPECT_EQ(list.values[0], "1234567890123");
    // Selecting drops the check digit again; an empty value loses nothing.
    f.value = "400638133393";
    list.Update(f);
    // Twelve digits are padded to 0400638133393 and stored with the check digit 1. Select hands
    // back the 13 digits, so that a later Update can work out the check digit afresh rather than
    // find one digit too many.
    EXPECT_EQ(list.Select(0).value, "0400638133393");
    list.values[0].clear();
    EXPECT_EQ(list.Select(0).value, "");
    EXPECT_TRUE(messages.shown.empty());
    f.value = "\xE9";
    ASSERT_TRUE(list.Add(kRowBatch, -1, f));
    // The value has to be set again because Add has just emptied it. The message comes from
    // Update; the value given before Add raises none.
    f.value = "A\xE9";
    list.Update(f);
    EXPECT_EQ(messages.Ids(), std::vector<int>{57});
}

TEST(AiElementList, EraseSelectsTheNextOrTheLast)
{
    AiElementList list;
    AiElementFields f;
    for (int row : {kRowGtin, kRowBatch, kRowNetWeight})
        ASSERT_TRUE(list.Add(row, -1, f));
    list.selected = 1;
    // The middle of three goes, so index 1 now names the element that stood behind it. Erasing
    // that one leaves no successor and the selection falls back to 0, then to -1 when the list is
    // empty.
    list.Erase();
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(list.elements[1].nListIndex, kRowNetWeight);
    list.Erase();
    EXPECT_EQ(list.selected, 0);
    list.Erase();
    EXPECT_EQ(list.selected, -1);
    list.Erase();   // nothing selected: nothing happens
    EXPECT_TRUE(list.elements.empty());
}

TEST(AiElementList, TypeChangeClearsOnlyWhenLeavingTheFreeLengthTypes)
{
    // Types 5 and 6 are the free-length ones. Going from them to one of 0 to 4 clears the list; a
    // move between 6 and 5, or a start from a fixed type, keeps it.
    struct Case {
        int from, to;
        bool cleared;
    } cases[] = {{5, 1, true}, {5, 4, true}, {1, 5, false}, {6, 2, true}, {6, 5, false},
                 {0, 1, false}, {5, 5, false}, {4, 0, false}};
    for (const Case& c : cases) {
        AiElementList list;
        AiElementFields f;
        ASSERT_TRUE(list.Add(kRowGtin, -1, f));
        // The result must match what really happened to the list, since a caller can learn from it
        // that its own display is out of date.
        EXPECT_EQ(list.TypeChange(c.from, c.to), c.cleared) << c.from << "->" << c.to;
        EXPECT_EQ(list.elements.empty(), c.cleared);
    }
}

TEST(AiElementList, OkRefusals)
{
    AiElementList list;
    EXPECT_EQ(list.OkRefusal(-1), 71);
    AiElementFields f;
    ASSERT_TRUE(list.Add(kRowGtin, 4, f));
    EXPECT_EQ(list.OkRefusal(4), 71);   // empty value
    list.values[0] = "20000000000009";
    // With type 4 the first of the 14 digits decides: 2 is refused, 1 is taken. Type 5 takes the
    // same value that type 4 refuses.
    EXPECT_EQ(list.OkRefusal(4), 125);
    EXPECT_EQ(list.OkRefusal(5), 0);
    list.values[0] = "10000000000009";
    EXPECT_EQ(list.OkRefusal(4), 0);
    list.values[0] = "1\xE9";
    EXPECT_EQ(list.OkRefusal(-1), 57);
    EXPECT_EQ(list.DataKind(), 0);
    list.elements[0].nKind = AI_KIND_VARIABLE;
    // One variable element is enough to make the data kind of the whole symbol 2.
    EXPECT_EQ(list.DataKind(), 2);
}

// ---------------------------------------------------------------- OK unchanged

TEST(BarcodeDialogValues, OkUnchangedKeepsEveryDot)
{
    ScopedBarcodeApp app;
    // The label starts at dot 41, not at 0, so a conversion that forgets to take off or add back
    // the origin moves the object.
    const velk::Rect label(41, 41, 3041, 3041);
    for (float dpm : {7.52f, 8.0f, 11.8f}) {
        // Moved objects are counted, not reported one by one, so a wrong rounding gives one
        // failure for each resolution instead of thousands.
        int moved = 0;
        CBarCode b(1);
        b.m_strData = "123";
        CUccEan128 u(1);
        for (int pos = 0; pos < 3000; pos += 1) {
            const int height = 30 + pos % 400;
            // Left rises while top falls, so x and y differ at nearly all positions and can't be
            // mixed up unnoticed. Heights run from 30 to 429 dots independently of the place on
            // the label.
            b.m_rect = velk::Rect(label.left + pos, label.top + (2999 - pos), label.left + pos + 10,
                                  label.top + 3009 - pos);
            b.m_nHeight = height;
            BarCodeDialogValues v = b.GetDialogValues(label, 0, dpm, dpm);
            // The dialog holds the numbers in single precision.
            v.x = static_cast<float>(v.x);
            v.y = static_cast<float>(v.y);
            v.height = static_cast<float>(v.height);
            b.TakeDialogValues(v, label, dpm, dpm);
            if (b.m_rect.left != label.left + pos || b.m_rect.top != label.top + 2999 - pos || b.m_nHeight != height)
                ++moved;
            if (pos % 7 == 0) {
                u.m_rect = velk::Rect(label.left + pos, label.top + pos, label.left + pos + 10, label.top + pos + 10);
                u.m_nHeight = height;
                UccEan128DialogValues w = u.GetDialogValues(label, dpm, dpm);
                w.x = static_cast<float>(w.x);
                w.y = static_cast<float>(w.y);
                w.height = static_cast<float>(w.height);
                u.TakeDialogValues(w, label, dpm, dpm);
                if (u.m_rect.left != label.left + pos || u.m_rect.top != label.top + pos || u.m_nHeight != height)
                    ++moved;
            }
        }
        EXPECT_EQ(moved, 0) << dpm;
    }
    // The positions named in the fault report come back as they were.
    CBarCode b(1);
    b.m_strData = "123";
    // At 7.52 dots per millimetre 47 dots are 6.25 mm. If the product on the way back came out a
    // hair low and were cut off instead of rounded, 47 would return as 46.
    for (int pos : {47, 94, 141}) {
        b.m_rect = velk::Rect(label.left + pos, label.top + pos, label.left + pos, label.top + pos);
        b.m_nHeight = pos;
        b.TakeDialogValues(b.GetDialogValues(label, 0, 7.52f, 7.52f), label, 7.52f, 7.52f);
        EXPECT_EQ(b.m_rect.left, label.left + pos);
        EXPECT_EQ(b.m_rect.top, label.top + pos);
        EXPECT_EQ(b.m_nHeight, pos);
    }
}

} // namespace
