// The label settings without windows: millimetres and dots, the checks and
// limits by model and resolution, the Weblane defaults in "TX" and the
// storing back into a document.
#include "label/LabelSettings.h"

#include "app/VelkApp.h"
#include "label/BarcodeServices.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using velk::Rect;
using velk::SettingsStore;

// A fresh application with the given model code and model-list index.
void UseModel(int modelCode, int modelListIndex = 16)
{
    // The reset comes first because it puts theApp back to its constructor values and would wipe
    // out the two assignments below. theApp is global, so without it a profile set by an earlier
    // test would carry over into this one.
    theApp.ResetToConstructorValues();
    theApp.m_printer.Model = modelCode;
    theApp.m_printer.ModelLISTA = modelListIndex;
}

// Keeps the code of each hint in order of arrival and drops the payload pointer, so a test can ask
// which hint came last.
class HintRecorder : public velk::View {
public:
    bool OnDocumentHint(int code, void*) override
    {
        hints.push_back(code);
        return true;
    }
    std::vector<int> hints;
};

// Answers GetType with the GS1 DataBar type and holds no symbol data of its own. The text to
// encode comes from CopyData of the installed services, which is why a recording service is enough
// to follow it.
class FakeDatabar : public CVel {
public:
    FakeDatabar() : CVel(1) {}
    int GetType() override { return TYPE_GS1_DATABAR; }
};

// Records what the document asks of the GS1 DataBar objects.
class RecordingBarcodeServices : public CBarcodeServices {
public:
    // The overrides with an empty body or a fixed result leave no entry in calls. Only CopyData,
    // EncodeSymbolFile and RenderSymbol do, so positions in that vector count these three alone.
    void InitFromBarCounter(CVel&, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                            int, int) override {}
    void InitFromBarCounter16(CVel&, int, int, int, int, int, int, int, int, int, int, int, const std::string&,
                              const std::string&, const std::string&, const std::string&, int, int, int) override
    {
    }
    void InitFromBarCounterSW(CVel&, int, int, int, int, int, int, int, int, int, int, int, int, const std::string&,
                              const std::string&, int, int, int, const std::string&, int, int) override
    {
    }
    std::string ComposeData(CVel&) override { return ""; }
    void SetData(CVel&, const std::string&) override {}
    void UpdateExtent(CVel&) override {}
    // Returns a fixed text that turns up again in the entry of EncodeSymbolFile, which proves that
    // the copied data is what gets encoded.
    std::string CopyData(CVel& databar) override
    {
        calls.push_back({&databar, "copy"});
        return "(01)00012345678905";
    }
    int EncodeSymbolFile(CVel& databar, const char* text) override
    {
        calls.push_back({&databar, std::string("encode ") + text});
        return 1;
    }
    void RenderSymbol(CVel& databar) override { calls.push_back({&databar, "render"}); }
    int SpecialFormat(CVel&) override { return 0; }
    int PrinterClockFormat(CVel&) override { return 0; }

    // The pointer serves only for comparing identity; the recorder neither owns nor dereferences
    // the object.
    struct Call {
        CVel* object;
        std::string what;
    };
    std::vector<Call> calls;
};

// Installs a service for one scope and puts the earlier one back in the destructor, which also
// runs when an ASSERT leaves the test early. The service passed in has to be declared before this
// guard, so that it is still alive when the guard lets go of it.
class ScopedBarcodeServices {
public:
    // The initializer list runs before the body, so m_previous holds the old service before
    // SetBarcodeServices replaces it.
    explicit ScopedBarcodeServices(CBarcodeServices* s) : m_previous(GetBarcodeServices()) { SetBarcodeServices(s); }
    ~ScopedBarcodeServices() { SetBarcodeServices(m_previous); }

private:
    CBarcodeServices* m_previous;
};

// Rectangle and flag are set before AddObject, so the document gets a complete object. Tests keep
// the returned pointer only to look at the object while the document lives, and do not delete it.
CVel* AddBox(CVelkDoc& doc, const Rect& r, int notPrintable = 0)
{
    auto* object = new CVel(1);
    object->m_rect = r;
    object->m_bNotPrintable = notPrintable;
    doc.AddObject(object);
    return object;
}

// ---------------------------------------------------------------- millimetres

TEST(LabelSettingsUnits, DotsShownInMillimetresRoundUpToTheHundredth)
{
    // The expected value is dots x 100 / dotsPerMm, raised to the next whole number and divided by
    // 100. For 525 dots at 7.52 that is 6981.38, then 6982, then 69.82.
    struct Case {
        int dots;
        float dotsPerMm;
        float mm;
    } cases[] = {
        {800, 8.0f, 100.00f},
        {101, 8.0f, 12.63f},    // ceil(1262.5) x 0.01
        {0, 7.52f, 0.0f},
        {525, 7.52f, 69.82f},   // 6981.38 rounded up
        {999, 7.52f, 132.85f},  // 13284.57 rounded up
        {320, 6.0f, 53.34f},    // 5333.33 rounded up
        {-30, 3.0f, -10.0f},    // the sign is kept
    };
    // Hundredths have no exact binary form, so the comparison allows the few units in the last
    // place of EXPECT_FLOAT_EQ.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DotsToMm(c.dots, c.dotsPerMm), c.mm) << c.dots << " dots at " << c.dotsPerMm;
}

// Truncation here goes with rounding up in DotsToMm. 525 dots at 7.52 are shown as 69.82, and
// 69.82 x 7.52 = 525.05 gives 525 again; rounding to the nearest hundredth would show 69.81, which
// comes back as 524.97 and loses a dot.
TEST(LabelSettingsUnits, MillimetresTakenBackTruncateTowardZero)
{
    // The fraction is dropped, not rounded: 5.0 x 3.76 = 18.8 gives 18. For negative values this
    // differs from rounding down, since -3.3 becomes -3 and not -4.
    struct Case {
        float mm;
        float dotsPerMm;
        int dots;
    } cases[] = {
        {33.34f, 11.8f, 393},   // 393.412
        {12.63f, 8.0f, 101},    // 101.04
        {30.0f, 7.52f, 225},    // 225.6
        {5.0f, 3.76f, 18},      // 18.8
        {-2.5f, 6.0f, -15},
        {-1.1f, 3.0f, -3},      // -3.3 toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(MmToDots(c.mm, c.dotsPerMm), c.dots) << c.mm << " mm at " << c.dotsPerMm;
}

// ---------------------------------------------------------------- limits and checks

TEST(LabelSettingsLimits, SpeedLimitByModelListIndex)
{
    // The limit does not grow with the index: 12 gives 120, 13 gives 100 and 18 gives 250. An
    // index as high as 200 still gets a limit, the same 175 as 46.
    struct Case {
        int index;
        int limit;
    } cases[] = {
        {0, 120},  {3, 120},  {12, 120}, {13, 100}, {10, 200}, {11, 200}, {19, 200}, {20, 200}, {24, 200},
        {30, 200}, {31, 200}, {35, 200}, {18, 250}, {41, 250}, {45, 250}, {38, 350}, {40, 350}, {23, 400},
        {29, 400}, {34, 400}, {37, 400}, {4, 170},  {16, 170}, {36, 170}, {46, 175}, {200, 175},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedLimit(c.index), c.limit) << "index " << c.index;
}

// The limits start as dots and are shown in millimetres through the same rounding up as DotsToMm:
// 320 dots / 6 = 53.333 gives 53.34, and 999 / 7.52 = 132.846 gives 132.85. Halving the resolution
// leaves the width limit at 102 mm, because the head's dots halve too, but it doubles the offset
// limit, because the 999 dots stay.
TEST(LabelSettingsLimits, ChecksFollowModelAndResolution)
{
    struct Case {
        int model;
        int resolutionIndex;
        int control;
        const char* message;
    } cases[] = {
        // Width up to the print-head width: code 12 is 816 dots at 8 (full)
        // and 408 dots at 4 (half) per millimetre; code 1 is 320 at 6.
        {12, 1, 101, "Please enter a number between 1 and 102."},
        {12, 0, 101, "Please enter a number between 1 and 102."},
        {1, 1, 101, "Please enter a number between 1 and 53.34."},
        {7, 1, 101, "Please enter a number between 1 and 53.56."},   // 632 dots at 11.8
        {12, 1, 102, "Please enter a number between 1 and 4000."},
        // Offset and feed up to 999 dots along the feed.
        {12, 1, 103, "Please enter a number between 0 and 132.85."},
        {12, 0, 103, "Please enter a number between 0 and 265.7."},
        {12, 1, 127, "Please enter a number between 0 and 132.85."},
        {1, 0, 127, "Please enter a number between 0 and 333."},
        // The backfeed up to what a label-file word holds: 65535 dots.
        {1, 1, 130, "Please enter a number between 0 and 10922.5."},
        {12, 1, 132, "Please enter an integer between 0 and 100."},
        {12, 1, 135, "Please enter an integer between 1 and 999."},
        {12, 1, 104, "Please enter an integer between 1 and 255."},
    };
    for (const Case& c : cases) {
        // The model has to be set before the document is created, since the document takes over
        // its copy of the printer profile then.
        UseModel(c.model);
        CVelkDoc doc;
        LabelSettingsData data = LoadLabelSettings(doc);
        // The ranges depend on the dots per millimetre in data, so the resolution is changed
        // before the range is asked for.
        ChangeResolution(data, c.resolutionIndex);
        ValueRange range;
        // The message is compared only for a control that has a range, hence ASSERT.
        ASSERT_TRUE(LabelSettingsRange(data, c.control, range));
        EXPECT_EQ(RangeMessageText(range), c.message) << "model " << c.model << " control " << c.control;
    }
}

TEST(LabelSettingsLimits, SpeedCheckUsesTheLabelsModelListIndex)
{
    // Index 13 allows a speed of 100 and index 46 allows 175, so the message tells which of the
    // two profiles was read.
    UseModel(12, 13);
    CVelkDoc doc;
    // The label's own copy of the profile decides, not the active one.
    theApp.m_printer.ModelLISTA = 46;
    LabelSettingsData data = LoadLabelSettings(doc);
    ValueRange range;
    ASSERT_TRUE(LabelSettingsRange(data, 124, range));
    EXPECT_EQ(RangeMessageText(range), "Please enter an integer between 1 and 100.");
    EXPECT_EQ(RangeMessageId(range), IDS_PARSE_INT_RANGE);
    // Both ends of the range are accepted. The result is the control number of the first failing
    // check, or 0 when all pass, so 100 gives 0 while 101 and 0 both give 124.
    data.m_nSpeed = 100;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 0);
    data.m_nSpeed = 101;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 124);
    data.m_nSpeed = 0;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 124);
}

// The bad values are added from the last check to the first and none is put right again. Each new
// answer therefore shows that its check comes before those already failing: 101, then 127, then
// 132, then 104.
TEST(LabelSettingsLimits, FirstFailingCheckInExchangeOrder)
{
    UseModel(12);
    CVelkDoc doc;
    LabelSettingsData data = LoadLabelSettings(doc);
    EXPECT_EQ(FirstInvalidLabelSetting(data), 0);
    data.m_nRecordLength = 0;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 104);
    data.m_nContrast = 101;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 132);
    // One hundredth above the limit, which is 999 dots / 7.52 rounded up to 132.85.
    data.m_fFeed = 132.86f;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 127);
    // One hundredth below the smallest width of 1 mm.
    data.m_fWidth = 0.99f;
    EXPECT_EQ(FirstInvalidLabelSetting(data), 101);
}

// The range check of the offset alone cannot see this: 40 mm is well within its 132.85 mm, yet too
// much for a label of 30 mm. Equal values do not fit either, as 30.0 gives 225 dots on both sides.
TEST(LabelSettingsLimits, OffsetMustStayBelowTheLength)
{
    UseModel(12);
    CVelkDoc doc;
    LabelSettingsData data = LoadLabelSettings(doc);
    struct Case {
        float offset;
        float length;
        bool fits;
    } cases[] = {
        {10.0f, 30.0f, true},
        {29.8f, 30.0f, true},    // 224 dots below 225
        {30.0f, 30.0f, false},
        {40.0f, 30.0f, false},
        {0.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        data.m_fOffset = c.offset;
        data.m_fLength = c.length;
        EXPECT_EQ(OffsetFitsLength(data), c.fits) << c.offset << " / " << c.length;
    }
}

// Warning 35 comes at speed 151 and not at 150. Warning 72 comes with contrast 41 at speed 150,
// but not with contrast 40, with speed 60 or with reduced head energy. When both apply, 35 stands
// before 72, and the vectors are compared in that order.
TEST(LabelSettingsLimits, SpeedAndContrastWarningsByModel)
{
    struct Case {
        int model;
        int speed;
        int contrast;
        int reduced;
        std::vector<int> warnings;
    } cases[] = {
        {1, 151, 10, 1, {35}},
        {1, 150, 41, 0, {72}},
        {1, 151, 41, 0, {35, 72}},
        {1, 61, 40, 0, {}},
        {1, 60, 50, 0, {}},
        {1, 100, 50, 1, {}},
        {7, 200, 50, 0, {35}},      // no contrast warning for code 7
        {11, 200, 50, 0, {35, 72}},
        {15, 200, 50, 0, {35, 72}},
        {16, 200, 50, 0, {}},
        {12, 200, 50, 0, {}},
        {31, 200, 50, 0, {}},
        {0, 200, 50, 0, {35, 72}},  // a code outside the tables warns
        {32, 151, 0, 0, {35}},
    };
    for (const Case& c : cases) {
        // The model is passed as an argument and the settings are filled by hand, so neither a
        // document nor UseModel is needed.
        LabelSettingsData data;
        data.m_nSpeed = c.speed;
        data.m_nContrast = c.contrast;
        data.m_bReducedHeadEnergy = c.reduced;
        EXPECT_EQ(LabelSettingsWarnings(data, c.model), c.warnings) << "model " << c.model << " speed " << c.speed;
    }
}

// ---------------------------------------------------------------- opening

TEST(LabelSettingsOpen, DocumentValuesInMillimetresAndIndices)
{
    // The model code and the model-list index are two separate values: 12 selects the dot tables,
    // while 22 only has to arrive unchanged in m_nModelListIndex.
    UseModel(12, 22);
    CVelkDoc doc;
    // The width is converted with the 8.0 dots per millimetre across the label; length, offset,
    // feed and backfeed use the 7.52 along it. So 800 dots give 100 mm, while 94 dots of feed give
    // 12.5 mm.
    doc.m_nWidth = 800;
    doc.m_nLength = 101;      // 101 / 7.52 = 13.43...
    doc.m_nOffset = 15;
    doc.m_nFeed = 94;
    doc.m_nBackfeed = 8;
    // Letters become indices counted from A, so C is 2.
    doc.m_nLayoutLetter = 'C';
    // The document counts resolutions from 1 and the settings from 0, so 2 becomes index 1.
    doc.m_nResolution = 2;
    const LabelSettingsData data = LoadLabelSettings(doc);
    EXPECT_FLOAT_EQ(data.m_fWidth, 100.00f);
    EXPECT_FLOAT_EQ(data.m_fLength, 13.44f);
    EXPECT_FLOAT_EQ(data.m_fOffset, 2.0f);     // 199.47 rounded up
    EXPECT_FLOAT_EQ(data.m_fFeed, 12.50f);
    EXPECT_FLOAT_EQ(data.m_fBackfeed, 1.07f);  // 106.38 rounded up
    EXPECT_EQ(data.m_nLayoutIndex, 2);
    EXPECT_EQ(data.m_nResolutionIndex, 1);
    EXPECT_EQ(data.m_nModelListIndex, 22);
    EXPECT_EQ(data.m_maxSize, velk::Size(816, 8979));
    EXPECT_FLOAT_EQ(data.m_fDotsPerMmX, 8.0f);
    EXPECT_FLOAT_EQ(data.m_fDotsPerMmY, 7.52f);
}

TEST(LabelSettingsOpen, ResolutionChangesLimitsAndDotsPerMm)
{
    UseModel(12);
    CVelkDoc doc;
    LabelSettingsData data = LoadLabelSettings(doc);
    // Changing the resolution must leave entered millimetres alone; only the limits and the
    // factors for converting them follow.
    data.m_fFeed = 5.0f;
    // Half resolution halves the width limit from 816 to 408 dots, but about doubles the length
    // limit, from 8979 to 17959.
    ChangeResolution(data, 0);
    EXPECT_EQ(data.m_maxSize, velk::Size(408, 17959));
    EXPECT_FLOAT_EQ(data.m_fDotsPerMmX, 4.0f);
    EXPECT_FLOAT_EQ(data.m_fDotsPerMmY, 3.76f);
    EXPECT_FLOAT_EQ(data.m_fFeed, 5.0f);
    ChangeResolution(data, 1);
    EXPECT_EQ(data.m_maxSize, velk::Size(816, 8979));
    EXPECT_FLOAT_EQ(data.m_fDotsPerMmY, 7.52f);

    // Outside the tables the dots per millimetre stay; the limits are 2 x 1.
    theApp.m_printer.Model = 0;
    // The tables are looked up with the model active in theApp at the time of the call, not with
    // the one present when the settings were loaded. The factor of 7.52 is left from the call
    // before, although index 0 was asked for.
    ChangeResolution(data, 0);
    EXPECT_EQ(data.m_maxSize, velk::Size(2, 1));
    EXPECT_FLOAT_EQ(data.m_fDotsPerMmY, 7.52f);
}

// ---------------------------------------------------------------- storing back

TEST(LabelSettingsStore, MillimetresToDotsByModelAndResolution)
{
    // A factor is the model's base value times the resolution index plus one. For code 25 at index
    // 1 the factor along the feed is 2 x 5.825 = 11.65, so 30 mm give 349.5, cut to 349 dots, and
    // 5 mm give 58.25, cut to 58.
    struct Case {
        int model;
        int resolutionIndex;
        float width, length, feed, backfeed, offset;
        int dotsWidth, dotsLength, dotsFeed, dotsBackfeed, dotsOffset;
    } cases[] = {
        // code 12: 4.0 x 3.76 per resolution step
        {12, 1, 50.0f, 30.0f, 5.0f, 2.5f, 1.0f, 400, 225, 37, 18, 7},
        {12, 0, 50.0f, 30.0f, 5.0f, 2.5f, 1.0f, 200, 112, 18, 9, 3},
        // code 1: 3.0 x 3.0
        {1, 1, 50.0f, 30.0f, 5.0f, 2.5f, 1.0f, 300, 180, 30, 15, 6},
        {1, 0, 50.0f, 30.0f, 5.0f, 2.5f, 1.0f, 150, 90, 15, 7, 3},
        // code 7: 5.9 x 6.0
        {7, 1, 33.34f, 30.0f, 5.0f, 2.5f, 1.0f, 393, 360, 60, 30, 12},
        {7, 0, 33.34f, 30.0f, 5.0f, 2.5f, 1.0f, 196, 180, 30, 15, 6},
        // code 25: 5.9 x 5.825
        {25, 1, 20.0f, 30.0f, 5.0f, 2.5f, 1.0f, 236, 349, 58, 29, 11},
        // code 29: 4.0 x 3.94
        {29, 0, 10.0f, 30.0f, 5.0f, 2.5f, 1.0f, 40, 118, 19, 9, 3},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        CVelkDoc doc;
        LabelSettingsData data = LoadLabelSettings(doc);
        // The resolution is set before the values are entered, as they are turned into dots only
        // when stored, with the factors of the resolution chosen last.
        ChangeResolution(data, c.resolutionIndex);
        data.m_fWidth = c.width;
        data.m_fLength = c.length;
        data.m_fFeed = c.feed;
        data.m_fBackfeed = c.backfeed;
        data.m_fOffset = c.offset;
        StoreLabelSettings(doc, data);
        SCOPED_TRACE("model " + std::to_string(c.model) + " resolution " + std::to_string(c.resolutionIndex + 1));
        EXPECT_EQ(doc.m_nResolution, c.resolutionIndex + 1);
        EXPECT_EQ(doc.m_nWidth, c.dotsWidth);
        EXPECT_EQ(doc.m_nLength, c.dotsLength);
        EXPECT_EQ(doc.m_nFeed, c.dotsFeed);
        EXPECT_EQ(doc.m_nBackfeed, c.dotsBackfeed);
        EXPECT_EQ(doc.m_nOffset, c.dotsOffset);
        // The last column and row count from 0, and the offset is taken off the length. In the
        // first case that is 400 - 1 = 399 and 225 - 7 - 1 = 217.
        EXPECT_EQ(doc.m_nMaxX, c.dotsWidth - 1);
        EXPECT_EQ(doc.m_nMaxY, c.dotsLength - c.dotsOffset - 1);
        // The document size adds 80 to both sides and, unlike the last row, does not subtract the
        // offset.
        EXPECT_EQ(doc.m_sizeDoc, velk::Size(c.dotsWidth + 80, c.dotsLength + 80));
    }
}

TEST(LabelSettingsStore, FullToHalfKeepsTheFeedInMillimetres)
{
    UseModel(12);
    CVelkDoc doc;
    doc.m_nFeed = 37;   // 4.93 mm at full resolution
    LabelSettingsData data = LoadLabelSettings(doc);
    data.m_fFeed = 5.0f;
    ChangeResolution(data, 0);
    StoreLabelSettings(doc, data);
    EXPECT_EQ(doc.m_nResolution, 1);
    EXPECT_FLOAT_EQ(doc.m_fDotsPerMmY, 3.76f);
    EXPECT_EQ(doc.m_nFeed, 18);   // 5 x 3.76
}

TEST(LabelSettingsStore, OkWithoutChangesKeepsEveryDotAndMovesNothing)
{
    // 752 dots at 7.52 show 100.00 mm; 100.00 x 7.52 in single precision is
    // just below 752 and would truncate to 751.
    UseModel(12);
    CVelkDoc doc;
    doc.m_nLength = 1504;      // 200.00 mm
    doc.m_nOffset = 752;       // 100.00 mm
    doc.m_nFeed = 752;
    doc.m_nBackfeed = 376;     // 50.00 mm
    doc.m_nWidth = 800;
    // The box would give away a lost dot of offset: a change from 752 to 751 counts as a new
    // offset and would move every object by one.
    CVel* box = AddBox(doc, Rect(50, 50, 60, 60));
    StoreLabelSettings(doc, LoadLabelSettings(doc));
    EXPECT_EQ(doc.m_nLength, 1504);
    EXPECT_EQ(doc.m_nOffset, 752);
    EXPECT_EQ(doc.m_nFeed, 752);
    EXPECT_EQ(doc.m_nBackfeed, 376);
    EXPECT_EQ(doc.m_nWidth, 800);
    EXPECT_EQ(box->m_rect, Rect(50, 50, 60, 60));
}

// The shift is the difference between the new and the old offset in dots, here 20 - 10 = 10, and
// it applies to y only. Its sign follows the rotation the document still holds, so that value has
// to be read before the new one overwrites it.
TEST(LabelSettingsStore, NewOffsetShiftsObjectsByRotation)
{
    struct Case {
        int rotatedBefore;
        int rotatedAfter;
        int dy;
    } cases[] = {
        {1, 1, 10},    // turned: down by the growth of the offset
        {0, 0, -10},   // not turned: up by it
        {1, 0, 10},    // the rotation held before the dialog decides
        {0, 1, -10},
    };
    for (const Case& c : cases) {
        UseModel(12);
        CVelkDoc doc;
        doc.m_nOffset = 10;
        doc.m_bRotate180 = c.rotatedBefore;
        CVel* a = AddBox(doc, Rect(100, 100, 120, 130));
        CVel* b = AddBox(doc, Rect(60, 200, 70, 210));
        LabelSettingsData data = LoadLabelSettings(doc);
        // Slightly more than 20 / 7.52 = 2.6596, so that truncation lands on 20 and not on 19.
        data.m_fOffset = 2.66f;   // 20.0032 dots at 7.52
        data.m_bRotate180 = c.rotatedAfter;
        StoreLabelSettings(doc, data);
        SCOPED_TRACE("rotated before " + std::to_string(c.rotatedBefore));
        EXPECT_EQ(doc.m_nOffset, 20);
        EXPECT_EQ(doc.m_bRotate180, c.rotatedAfter);
        EXPECT_EQ(a->m_rect, Rect(100, 100 + c.dy, 120, 130 + c.dy));
        EXPECT_EQ(b->m_rect, Rect(60, 200 + c.dy, 70, 210 + c.dy));
    }
}

TEST(LabelSettingsStore, ObjectsOutsideTheLabelBecomeNotPrintableAndDatabarsReencode)
{
    UseModel(12);
    RecordingBarcodeServices services;
    // Declared after the recorder and before the document, so the document is destroyed first,
    // then the old service returns, and the recorder goes last.
    ScopedBarcodeServices installed(&services);
    CVelkDoc doc;
    doc.m_bRotate180 = 0;
    // Width 50.00 mm = 400 dots: last column 399, printable right edge 442.
    CVel* inside = AddBox(doc, Rect(41, 41, 441, 100));
    CVel* onEdge = AddBox(doc, Rect(41, 41, 442, 100));
    // Lies well inside but starts as not printable. Storing sets this flag for objects outside and
    // does not clear it for those inside.
    CVel* keepsFlag = AddBox(doc, Rect(50, 50, 60, 60), 1);
    auto* databarIn = new FakeDatabar;
    databarIn->m_rect = Rect(100, 60, 200, 90);
    doc.AddObject(databarIn);
    auto* databarOut = new FakeDatabar;
    // Starts inside the area and ends at 500, beyond the edge at 442; reaching over one side is
    // enough.
    databarOut->m_rect = Rect(400, 60, 500, 90);
    doc.AddObject(databarOut);
    // Whatever was recorded while the objects were added is dropped, so the entries from 0 on
    // belong to the storing below.
    services.calls.clear();

    LabelSettingsData data = LoadLabelSettings(doc);
    data.m_fWidth = 50.0f;
    data.m_fLength = 30.0f;
    data.m_fOffset = 0.0f;
    StoreLabelSettings(doc, data);

    EXPECT_EQ(inside->m_bNotPrintable, 0);
    EXPECT_EQ(onEdge->m_bNotPrintable, 1);
    EXPECT_EQ(keepsFlag->m_bNotPrintable, 1);
    EXPECT_EQ(databarIn->m_bNotPrintable, 0);
    EXPECT_EQ(databarOut->m_bNotPrintable, 1);
    // Both symbols, inside and outside, are encoded again from their data
    // (the snapshot that follows encodes the outside one once more).
    ASSERT_GE(services.calls.size(), 6u);
    // The first six entries are two runs of these three steps, one for each DataBar in the order
    // they were added. The size check above keeps the index 3 + i within the vector.
    const char* steps[] = {"copy", "encode (01)00012345678905", "render"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(services.calls[i].object, databarIn);
        EXPECT_EQ(services.calls[i].what, steps[i]);
        EXPECT_EQ(services.calls[3 + i].object, databarOut);
        EXPECT_EQ(services.calls[3 + i].what, steps[i]);
    }
}

TEST(LabelSettingsStore, PrintableAreaMovesWithTheOffsetWhenTurned)
{
    UseModel(12);
    CVelkDoc doc;
    doc.m_bRotate180 = 1;
    // Length 30 mm = 225 dots, offset 10 dots (1.33 mm): last row 214; the
    // area runs from row 51 to 267 (214 + 43 + 10), bottom exclusive. The
    // objects move down by 10 with the offset first.
    CVel* top = AddBox(doc, Rect(41, 41, 60, 60));
    // Its top ends up at 40 + 10 = 50, one row above the start of the area at 51.
    CVel* above = AddBox(doc, Rect(41, 40, 60, 60));
    CVel* bottom = AddBox(doc, Rect(41, 200, 60, 256));
    // Its bottom becomes 257 + 10 = 267, equal to the exclusive end, so it is outside; 266 is the
    // last bottom that fits.
    CVel* below = AddBox(doc, Rect(41, 200, 60, 257));
    LabelSettingsData data = LoadLabelSettings(doc);
    data.m_fLength = 30.0f;
    data.m_fOffset = 1.33f;   // 10.0016 dots
    StoreLabelSettings(doc, data);
    // All the rectangles and flags below rest on a shift of exactly 10, so the test stops here if
    // the offset differs.
    ASSERT_EQ(doc.m_nOffset, 10);
    EXPECT_EQ(top->m_rect, Rect(41, 51, 60, 70));
    EXPECT_EQ(top->m_bNotPrintable, 0);
    EXPECT_EQ(above->m_bNotPrintable, 1);
    EXPECT_EQ(bottom->m_rect, Rect(41, 210, 60, 266));
    EXPECT_EQ(bottom->m_bNotPrintable, 0);
    EXPECT_EQ(below->m_bNotPrintable, 1);
}

// The entered sizes are stored in full and only the last row and column are limited. The offset is
// subtracted before the limit applies: 9403 - 75 = 9328 is still above 8979, so the last row is
// 8978. Limiting the length first would give 8979 - 75 - 1 = 8903.
TEST(LabelSettingsStore, DerivedSizesAreLimitedByTheModel)
{
    UseModel(12);
    CVelkDoc doc;
    LabelSettingsData data = LoadLabelSettings(doc);
    data.m_fLength = 1250.5f;   // 9403.76 dots, longer than the 8979 the model prints
    data.m_fOffset = 10.0f;     // 75.2 dots
    // FirstInvalidLabelSetting refuses this width, since 102 mm is the limit, but
    // StoreLabelSettings takes it as it is. The checks therefore have to run before storing.
    data.m_fWidth = 110.0f;     // 880 dots, wider than its 816
    StoreLabelSettings(doc, data);
    EXPECT_EQ(doc.m_nLength, 9403);
    EXPECT_EQ(doc.m_nOffset, 75);
    EXPECT_EQ(doc.m_nWidth, 880);
    EXPECT_EQ(doc.m_nMaxY, 8978);
    EXPECT_EQ(doc.m_nMaxX, 815);
    EXPECT_EQ(doc.m_sizeDoc, velk::Size(880 + 80, 9403 + 80));
}

TEST(LabelSettingsStore, OneUndoStepAndOneRelayout)
{
    UseModel(12);
    CVelkDoc doc;
    doc.OnNewDocument();
    AddBox(doc, Rect(50, 50, 60, 60));
    HintRecorder view;
    doc.AddView(&view);
    // Counted after the box and the view are in place, so steps recorded during the preparation do
    // not matter.
    const size_t snapshots = doc.UndoCount();
    LabelSettingsData data = LoadLabelSettings(doc);
    // Size, object position and speed change together, and all of it must land in a single
    // snapshot, so one undo takes back the whole dialog.
    data.m_fWidth = 50.0f;
    data.m_fOffset = 1.0f;   // moves the box too
    data.m_nSpeed = 100;
    StoreLabelSettings(doc, data);
    EXPECT_EQ(doc.UndoCount(), snapshots + 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_nWidth, 400);
    EXPECT_EQ(doc.m_nSpeed, 100);
    // The relayout hint of the storing step, after that of the snapshot.
    ASSERT_FALSE(view.hints.empty());
    EXPECT_EQ(view.hints.back(), HINT_RELAYOUT);
    // The view is declared after the document and so is destroyed first; it is taken out while
    // both still exist.
    doc.RemoveView(&view);
}

// In the layout and baud combos, -1 stands for no selection and leaves the document's value alone,
// here G and 4. A zero is an ordinary value and must arrive, as with the contrast and the serial
// data bits.
TEST(LabelSettingsStore, PlainValuesAndCombosWithoutSelection)
{
    UseModel(12);
    CVelkDoc doc;
    doc.m_nLayoutLetter = 'G';
    doc.m_nSerialBaud = 4;
    LabelSettingsData data = LoadLabelSettings(doc);
    data.m_nLayoutIndex = -1;      // the combo offered no such letter
    data.m_nSerialBaud = -1;
    data.m_nMediaType = 3;
    data.m_nPrintEndSignal = 1;
    data.m_nPushButtonMode = 3;
    data.m_nTextAlignment = 1;
    data.m_nSerialPort = 7;
    data.m_nSerialParity = 2;
    data.m_nSerialDataBits = 0;
    data.m_nSerialStopBits = 1;
    data.m_nRecordLength = 255;
    data.m_nCopiesBeforeCut = 999;
    data.m_nContrast = 0;
    data.m_bContrastEnabled = 0;
    data.m_bCutter = 1;
    data.m_bPreprinted = 1;
    data.m_bLabelTakenSensor = 1;
    data.m_bPrintAfterLastVariable = 0;
    data.m_bNoCopiesRequest = 1;
    data.m_bReducedHeadEnergy = 0;
    // The Weblane values travel inside the same structure and reach the document through the same
    // call.
    data.m_weblane.m_nDelayfoto = 250;
    data.m_weblane.m_fDiametroNastro = 45.5f;
    StoreLabelSettings(doc, data);
    EXPECT_EQ(doc.m_nLayoutLetter, 'G');
    EXPECT_EQ(doc.m_nSerialBaud, 4);
    EXPECT_EQ(doc.m_nMediaType, 3);
    EXPECT_EQ(doc.m_nPrintEndSignal, 1);
    EXPECT_EQ(doc.m_nPushButtonMode, 3);
    EXPECT_EQ(doc.m_nTextAlignment, 1);
    EXPECT_EQ(doc.m_nSerialPort, 7);
    EXPECT_EQ(doc.m_nSerialParity, 2);
    EXPECT_EQ(doc.m_nSerialDataBits, 0);
    EXPECT_EQ(doc.m_nSerialStopBits, 1);
    EXPECT_EQ(doc.m_nRecordLength, 255);
    EXPECT_EQ(doc.m_nCopiesBeforeCut, 999);
    EXPECT_EQ(doc.m_nContrast, 0);
    EXPECT_EQ(doc.m_bContrastEnabled, 0);
    EXPECT_EQ(doc.m_bCutter, 1);
    EXPECT_EQ(doc.m_bPreprinted, 1);
    EXPECT_EQ(doc.m_bLabelTakenSensor, 1);
    EXPECT_EQ(doc.m_bPrintAfterLastVariable, 0);
    EXPECT_EQ(doc.m_bNoCopiesRequest, 1);
    EXPECT_EQ(doc.m_bReducedHeadEnergy, 0);
    EXPECT_EQ(doc.m_nDelayfoto, 250);
    EXPECT_FLOAT_EQ(doc.m_fDiametroNastro, 45.5f);

    // Index 25 is the last letter, A + 25 = Z. The same settings are stored a second time, which
    // shows that a valid index replaces the letter kept before.
    data.m_nLayoutIndex = 25;
    StoreLabelSettings(doc, data);
    EXPECT_EQ(doc.m_nLayoutLetter, 'Z');
}

TEST(LabelSettingsStore, LargestAcceptedValuesSurviveTheLabelFile)
{
    // Every value at the top of its check is written to a version-410 label
    // and read back unchanged.
    UseModel(7);   // 11.8 x 12 dots per millimetre at full resolution
    // At 12 dots per millimetre the longest label, 4000 mm, takes 48000 dots, and the backfeed
    // fills a word to its 65535. Both exceed 32767, so reading such a word back as a signed number
    // would show up here.
    CVelkDoc doc;
    LabelSettingsData data = LoadLabelSettings(doc);
    // The list of checked controls comes from the code under test. A control without a case below
    // keeps its loaded value, so a newly added check needs a case here to be tried at its maximum.
    for (int id : LabelSettingsCheckedControls()) {
        ValueRange range;
        ASSERT_TRUE(LabelSettingsRange(data, id, range));
        switch (id) {
        case 101: data.m_fWidth = float(range.maximum); break;
        case 102: data.m_fLength = float(range.maximum); break;
        case 103: data.m_fOffset = float(range.maximum); break;
        case 124: data.m_nSpeed = int(range.maximum); break;
        case 127: data.m_fFeed = float(range.maximum); break;
        case 130: data.m_fBackfeed = float(range.maximum); break;
        case 132: data.m_nContrast = int(range.maximum); break;
        case 135: data.m_nCopiesBeforeCut = int(range.maximum); break;
        case 104: data.m_nRecordLength = int(range.maximum); break;
        }
    }
    // This list holds the integer fields only; the ribbon diameter is a float and keeps the value
    // loaded from the document.
    for (const WeblaneIntField& f : WeblaneIntFields())
        data.m_weblane.*f.member = f.maximum;
    // The maxima were cast to float or int on the way into the settings and must still pass their
    // own checks afterwards.
    ASSERT_EQ(FirstInvalidLabelSetting(data), 0);
    ASSERT_EQ(FirstInvalidWeblaneField(data.m_weblane), 0);
    StoreLabelSettings(doc, data);
    EXPECT_EQ(doc.m_nLength, 48000);
    EXPECT_EQ(doc.m_nBackfeed, 65535);
    EXPECT_EQ(doc.m_nRisencoder, 65535);

    // The bytes are kept in a named string, so the buffer outlives the archive that reads from it.
    const std::string bytes = doc.LabelBytes(LABEL_VERSION_410);
    CVelkDoc back;
    velk::Archive in(bytes.data(), bytes.size());
    back.ReadLabel(in);
    const CLabelFields& a = doc;
    const CLabelFields& b = back;
    // Dots are compared with dots, without going through millimetres again. The width, for
    // example, is 53.56 x 11.8 = 632.008, stored as 632.
    EXPECT_EQ(b.m_nWidth, a.m_nWidth);
    EXPECT_EQ(b.m_nLength, a.m_nLength);
    EXPECT_EQ(b.m_nOffset, a.m_nOffset);
    EXPECT_EQ(b.m_nFeed, a.m_nFeed);
    EXPECT_EQ(b.m_nBackfeed, a.m_nBackfeed);
    EXPECT_EQ(b.m_nSpeed, a.m_nSpeed);
    EXPECT_EQ(b.m_nContrast, a.m_nContrast);
    EXPECT_EQ(b.m_nCopiesBeforeCut, a.m_nCopiesBeforeCut);
    EXPECT_EQ(b.m_nRecordLength, a.m_nRecordLength);
    EXPECT_EQ(WeblaneParams::FromDocument(b), WeblaneParams::FromDocument(a));
}

// ---------------------------------------------------------------- Weblane values

TEST(WeblaneValues, ChecksAndFactoryValues)
{
    const WeblaneParams factory = WeblaneParams::Factory();
    EXPECT_EQ(FirstInvalidWeblaneField(factory), 0);
    // These control numbers belong to the Weblane fields and overlap with those of the label
    // settings: 102 is the encoder resolution here and the label length there.
    const int expected[][5] = {
        // control, minimum, maximum, factory
        {102, 5000, 65535, 20000}, {103, 30, 300, 70}, {104, 0, 30000, 0}, {105, 0, 50, 1}, {106, 0, 50, 1},
        {107, 0, 1000, 15},        {108, 0, 1000, 0},  {109, 0, 50, 3},    {110, 0, 50, 1}, {111, 0, 50, 4},
        {112, 0, 10000, 100},      {113, 0, 100, 0},   {114, 0, 1000, 70}, {115, 0, 20, 2},
    };
    // The loop uses one index for both lists, so their sizes have to agree before it starts.
    ASSERT_EQ(WeblaneIntFields().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const WeblaneIntField& f = WeblaneIntFields()[i];
        EXPECT_EQ(f.controlId, expected[i][0]);
        EXPECT_EQ(factory.*f.member, expected[i][3]) << f.name;
        // A fresh copy of the factory values for each field leaves just one value out of range, so
        // the number returned can only come from that field. For the first row, 4999 and 65536 are
        // refused and 65535 passes.
        WeblaneParams p = factory;
        p.*f.member = expected[i][1] - 1;
        EXPECT_EQ(FirstInvalidWeblaneField(p), f.controlId) << f.name;
        p.*f.member = expected[i][2] + 1;
        EXPECT_EQ(FirstInvalidWeblaneField(p), f.controlId) << f.name;
        p.*f.member = expected[i][2];
        EXPECT_EQ(FirstInvalidWeblaneField(p), 0) << f.name;
    }
    EXPECT_FLOAT_EQ(factory.m_fDiametroNastro, 32.0f);
    // The diameter is a float and not part of the integer list, so it is tried by itself: 29.99 is
    // refused and 100.0 still passes.
    WeblaneParams p = factory;
    p.m_fDiametroNastro = 29.99f;
    EXPECT_EQ(FirstInvalidWeblaneField(p), 116);
    p.m_fDiametroNastro = 100.0f;
    EXPECT_EQ(FirstInvalidWeblaneField(p), 0);
    // An encoder resolution the label file cannot keep is refused.
    p.m_nRisencoder = 100000;
    EXPECT_EQ(FirstInvalidWeblaneField(p), 102);
}

TEST(WeblaneValues, DefaultsWrittenToAndReadFromTX)
{
    // Clears what earlier tests left, so the list of keys read below holds only what SaveDefaults
    // writes.
    velk::test::FreshSettings();
    SettingsStore& store = SettingsStore::Instance();
    WeblaneParams p;
    // The numbers all differ from one another, so two keys swapped in saving or loading would
    // show.
    p.m_nAnticipoalzotestina = 5;
    p.m_nAnticipofreno = 6;
    p.m_nDelayfoto = 7;
    p.m_nDelaytestinagiu = 8;
    p.m_nDiamencoder = 90;
    p.m_nPeriodoscrittura = 1000;
    p.m_nRecnastroend = 11;
    p.m_nRecnastroinit = 12;
    p.m_bRibbondavanti = 1;
    p.m_nRilasciofrenoinit = 13;
    p.m_nRisencoder = 40000;
    p.m_nAttesarecnastro = 500;
    p.m_nDelaytestinagiutwi = 14;
    p.m_nAvanzamentoprimadistampa = 15;
    p.m_bVelocitacostante = 1;
    p.m_nTimeoutNastro = 16;
    p.m_bCopieMax = 1;
    p.m_fDiametroNastro = 45.5f;
    p.m_bRecuperoDinamico = 1;
    ASSERT_TRUE(p.SaveDefaults(store));

    const std::vector<std::string> order = {
        "m_nAnticipoalzotestina", "m_nAnticipofreno",       "m_nDelayfoto",          "m_nDelaytestinagiu",
        "m_nDiamencoder",         "m_nPeriodoscrittura",    "m_nRecnastroend",       "m_nRecnastroinit",
        "m_bRibbondavanti",       "m_nRilasciofrenoinit",   "m_nRisencoder",         "m_nAttesarecnastro",
        "m_nDelaytestinagiutwi",  "m_nAvanzamentoprimadistampa", "m_bVelocitacostante", "m_nTimeoutNastro",
        "m_bCopieMax",            "m_fDiametroNastro",      "m_bRecuperoDinamico",
    };
    // The keys are compared as a sequence, so the order in which they are written is part of the
    // expectation and not just their presence.
    EXPECT_EQ(store.Keys("TX"), order);
    EXPECT_EQ(store.GetString("TX", "m_fDiametroNastro", ""), "45.50");
    EXPECT_EQ(store.GetString("TX", "m_nRisencoder", ""), "40000");
    EXPECT_EQ(store.GetString("TX", "m_bCopieMax", ""), "1");

    // From the file itself, as the next run reads it.
    SettingsStore reread(store.File());
    EXPECT_EQ(WeblaneParams::LoadDefaults(reread), p);
}

TEST(WeblaneValues, MissingDefaultsAreTheFactoryValues)
{
    velk::test::FreshSettings();
    SettingsStore& store = SettingsStore::Instance();
    EXPECT_EQ(WeblaneParams::LoadDefaults(store), WeblaneParams::Factory());
    // Each key falls back on its own: with two of them present, these two are taken and the others
    // still give the factory values.
    store.WriteString("TX", "m_fDiametroNastro", "41.25");
    store.WriteInt("TX", "m_nTimeoutNastro", 9);
    const WeblaneParams p = WeblaneParams::LoadDefaults(store);
    EXPECT_FLOAT_EQ(p.m_fDiametroNastro, 41.25f);
    EXPECT_EQ(p.m_nTimeoutNastro, 9);
    EXPECT_EQ(p.m_nRisencoder, 20000);
    EXPECT_EQ(p.m_nDelaytestinagiutwi, 70);
}

TEST(WeblaneValues, DocumentValuesBothWays)
{
    UseModel(12);
    CVelkDoc doc;
    // A new document holds the factory values.
    EXPECT_EQ(WeblaneParams::FromDocument(doc), WeblaneParams::Factory());
    // Only four fields are set here, but the final comparison covers the whole structure, so a
    // field left out in either direction would show where its value differs.
    WeblaneParams p;
    p.m_nRisencoder = 6000;
    p.m_nTimeoutNastro = 20;
    p.m_bRecuperoDinamico = 1;
    p.m_fDiametroNastro = 99.5f;
    p.ToDocument(doc);
    EXPECT_EQ(doc.m_nRisencoder, 6000);
    EXPECT_EQ(doc.m_nTimeoutNastro, 20);
    EXPECT_EQ(doc.m_bRecuperoDinamico, 1);
    EXPECT_FLOAT_EQ(doc.m_fDiametroNastro, 99.5f);
    EXPECT_EQ(WeblaneParams::FromDocument(doc), p);
}

TEST(LabelSettingsParsing, EditTexts)
{
    // Spaces around a number are accepted, while trailing letters and an empty text are refused.
    // 99999999999 is refused because it exceeds the 2147483647 an int can hold.
    int i = 0;
    EXPECT_TRUE(ParseIntField(" 120 ", i));
    EXPECT_EQ(i, 120);
    EXPECT_FALSE(ParseIntField("12a", i));
    EXPECT_FALSE(ParseIntField("", i));
    EXPECT_FALSE(ParseIntField("99999999999", i));
    // The decimal separator is a point whatever the locale, so a comma is refused. nan has to be
    // stopped while parsing because comparisons with it are false, which could let it slip through
    // a range check; 1e60 lies beyond the largest float, about 3.4e38.
    float f = 0;
    EXPECT_TRUE(ParseRealField("33.34", f));
    EXPECT_FLOAT_EQ(f, 33.34f);
    EXPECT_FALSE(ParseRealField("33,34", f));
    EXPECT_FALSE(ParseRealField("nan", f));
    EXPECT_FALSE(ParseRealField("1e60", f));
    EXPECT_FALSE(ParseRealField("", f));
}

} // namespace
