// Label geometry by printer model: limits, default sizes, dots per
// millimetre, the model change and the printable area.
#include "app/VelkApp.h"
#include "label/LabelGeometry.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "tests/label/TestObjects.h"

#include <gtest/gtest.h>

namespace {

using labeltest::CTestObject;
using labeltest::NewObject;
using velk::Rect;
using velk::Size;

// Width x length in dots: limits at half and at full resolution, default
// size at half and at full resolution (width W * r, length L * f - d with f
// 2 at half and 1 at full resolution, from the model table).
struct ModelSizes {
    // Printer model code, 1 to 31; the tests below use it both as an argument and as the active
    // profile's Model.
    int code;
    Size limitsHalf, limitsFull, defaultHalf, defaultFull;
};
// In each row the full-resolution width is twice the half-resolution one, and the length is half
// of it, rounded down: code 12 goes from 408 to 816 dots wide and from 17959 to 8979 dots long.
const ModelSizes kModelSizes[] = {
    {1, {160, 6000}, {320, 3000}, {160, 640}, {320, 320}},
    {2, {220, 4280}, {440, 2140}, {220, 768}, {440, 384}},
    {3, {160, 6000}, {320, 3000}, {160, 640}, {320, 320}},
    {4, {220, 4280}, {440, 2140}, {220, 768}, {440, 384}},
    {5, {160, 8188}, {320, 4094}, {160, 640}, {320, 320}},
    {6, {192, 6825}, {384, 3412}, {192, 767}, {384, 383}},
    {7, {316, 4144}, {632, 2072}, {316, 1280}, {632, 640}},
    {8, {320, 3000}, {640, 1500}, {320, 840}, {640, 420}},
    {9, {416, 4568}, {832, 2284}, {416, 1052}, {832, 526}},
    {10, {320, 4094}, {640, 2047}, {320, 840}, {640, 420}},
    {11, {408, 3227}, {816, 1613}, {408, 1051}, {816, 525}},
    {12, {408, 17959}, {816, 8979}, {408, 1051}, {816, 525}},
    {13, {408, 17959}, {816, 8979}, {408, 1051}, {816, 525}},
    {14, {640, 11659}, {1280, 5829}, {640, 1679}, {1280, 839}},
    {15, {320, 4093}, {640, 2046}, {320, 767}, {640, 383}},
    {16, {224, 3999}, {448, 1999}, {224, 767}, {448, 383}},
    {17, {448, 3999}, {896, 1999}, {448, 767}, {896, 383}},
    {18, {204, 33339}, {408, 16669}, {204, 767}, {408, 383}},
    {19, {220, 33339}, {440, 16669}, {220, 879}, {440, 439}},
    {20, {316, 23348}, {632, 11674}, {316, 1280}, {632, 640}},
    {21, {416, 17959}, {832, 8979}, {416, 1051}, {832, 525}},
    {22, {320, 23339}, {640, 11669}, {320, 767}, {640, 383}},
    {23, {192, 38899}, {384, 19449}, {192, 767}, {384, 383}},
    {24, {224, 8775}, {448, 4387}, {224, 895}, {448, 447}},
    {25, {320, 5999}, {640, 2999}, {320, 1279}, {640, 639}},
    {26, {448, 4199}, {896, 2099}, {448, 1791}, {896, 895}},
    {27, {224, 1573}, {448, 786}, {224, 895}, {448, 447}},
    {28, {320, 2399}, {640, 1199}, {320, 1279}, {640, 639}},
    {29, {448, 1573}, {896, 786}, {448, 1791}, {896, 895}},
    {30, {672, 11099}, {1344, 5549}, {672, 3159}, {1344, 1579}},
    {31, {672, 11099}, {1344, 5549}, {672, 3159}, {1344, 1579}},
};

// The tests change the printer profile in the global theApp, which new documents read. Resetting
// it both before and after a test keeps a model set here from reaching the next test.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override { theApp.ResetToConstructorValues(); }
    void TearDown() override { theApp.ResetToConstructorValues(); }
    labeltest::TestClasses classes;
    velk::ScopedMessageRecorder messages;
};

// Checks the lookups that take a model code, then the same numbers through the active profile and
// through a newly built document.
TEST_F(Geometry, LimitsAndDefaultSizesOfEveryModel)
{
    for (const ModelSizes& m : kModelSizes) {
        EXPECT_EQ(ModelLabelLimits(m.code, 1), m.limitsHalf) << "code " << m.code;
        EXPECT_EQ(ModelLabelLimits(m.code, 2), m.limitsFull) << "code " << m.code;
        EXPECT_EQ(ModelDefaultSize(m.code, 1), m.defaultHalf) << "code " << m.code;
        EXPECT_EQ(ModelDefaultSize(m.code, 2), m.defaultFull) << "code " << m.code;
        // Must be set before the document below is constructed, because the constructor takes its
        // default size from the active model.
        theApp.m_printer.Model = m.code;
        EXPECT_EQ(GetModelLabelLimits(2), m.limitsFull) << "code " << m.code;
        // A new label takes the default size at full resolution.
        CVelkDoc doc;
        EXPECT_EQ(doc.m_nWidth, m.defaultFull.cx) << "code " << m.code;
        EXPECT_EQ(doc.m_nLength, m.defaultFull.cy) << "code " << m.code;
        // The maximum is the last dot, counted from 0, and the document size adds 80 dots on both
        // axes. Code 1 gives a width of 320, a maximum of 319 and a document 400 wide.
        EXPECT_EQ(doc.m_nMaxX, m.defaultFull.cx - 1) << "code " << m.code;
        EXPECT_EQ(doc.m_nMaxY, m.defaultFull.cy - 1) << "code " << m.code;
        EXPECT_EQ(doc.m_sizeDoc, (Size{m.defaultFull.cx + 80, m.defaultFull.cy + 80})) << "code " << m.code;
    }
    // Codes just outside 1 to 31, and a negative one, fall back to a size of 2 by 1 instead of
    // reading past a table.
    for (int code : {0, 32, -1}) {
        EXPECT_EQ(ModelLabelLimits(code, 2), (Size{2, 1}));
        EXPECT_EQ(ModelDefaultSize(code, 1), (Size{2, 1}));
    }
}

TEST_F(Geometry, DotsPerMillimetreOfEveryModel)
{
    struct Factors {
        float x, y;
    };
    // Factors at half resolution; the loop multiplies them by the resolution, so code 12 expects
    // 4.0 by 3.76 at 1 and 8.0 by 7.52 at 2.
    auto expected = [](int code) -> Factors {
        switch (code) {
        case 1: case 3: case 5: case 8: case 10: return {3.0f, 3.0f};
        case 6: case 23: return {3.76f, 3.76f};
        case 7: case 14: case 20: return {5.9f, 6.0f};
        case 25: case 28: return {5.9f, 5.825f};
        case 27: case 29: return {4.0f, 3.94f};
        default: return {4.0f, 3.76f};
        }
    };
    for (int code = 1; code <= 31; ++code) {
        theApp.m_printer.Model = code;
        CVelkDoc doc;
        for (int resolution : {1, 2}) {
            doc.m_nResolution = resolution;
            doc.UpdateDotsPerMm();
            // Exact comparison is possible because multiplying a float by 1 or 2 loses no bits.
            EXPECT_EQ(doc.m_fDotsPerMmX, expected(code).x * resolution) << "code " << code << " r " << resolution;
            EXPECT_EQ(doc.m_fDotsPerMmY, expected(code).y * resolution) << "code " << code << " r " << resolution;
        }
    }
    // A damaged profile leaves the values as they were.
    CVelkDoc doc;
    // Values that no model produces, so that any write by UpdateDotsPerMm would show.
    doc.m_fDotsPerMmX = 1.5f;
    doc.m_fDotsPerMmY = 2.5f;
    theApp.m_printer.Model = 0;
    doc.UpdateDotsPerMm();
    EXPECT_EQ(doc.m_fDotsPerMmX, 1.5f);
    EXPECT_EQ(doc.m_fDotsPerMmY, 2.5f);
    EXPECT_EQ(GetModelLabelLimits(2), (Size{2, 1}));
}

// The rescale factors are a table of their own, not the doubled dots per millimetre: code 25 has
// 12.0 by 12.0 here, where the test above expects 11.8 by 11.65 at full resolution. All 31 codes
// are listed.
TEST_F(Geometry, RescaleTables)
{
    struct Case {
        int code;
        double width, length;
    } cases[] = {
        {1, 6.0, 6.0}, {3, 6.0, 6.0}, {5, 6.0, 6.0}, {8, 6.0, 6.0}, {10, 6.0, 6.0},
        {2, 8.0, 7.52}, {4, 8.0, 7.52}, {9, 8.0, 7.52}, {11, 8.0, 7.52}, {12, 8.0, 7.52}, {13, 8.0, 7.52},
        {6, 7.52, 7.52}, {23, 7.52, 7.52},
        {7, 11.8, 12.0}, {14, 11.8, 12.0}, {20, 11.8, 12.0},
        {15, 8.0, 7.52}, {16, 8.0, 7.52}, {17, 8.0, 7.52}, {18, 8.0, 7.52}, {19, 8.0, 7.52}, {21, 8.0, 7.52},
        {22, 8.0, 7.52}, {24, 8.0, 7.52}, {26, 8.0, 7.52}, {27, 8.0, 7.52}, {29, 8.0, 7.52}, {30, 8.0, 7.52},
        {31, 8.0, 7.52},
        {25, 12.0, 12.0}, {28, 12.0, 12.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidthRescaleTable(c.code), c.width) << c.code;
        EXPECT_EQ(LengthRescaleTable(c.code), c.length) << c.code;
    }
    // Equal factors keep every value; others truncate toward zero.
    for (int v = 1; v < 2000; ++v) {
        // Multiplying and dividing by the same factor can land just below the integer and lose a
        // dot when truncated, so equal factors have to return the value itself. ASSERT stops at
        // the first wrong value instead of reporting up to 1999 of them.
        ASSERT_EQ(RescaleDouble(v, 7.52, 7.52), v);
        ASSERT_EQ(RescaleExtended(v, 11.8, 11.8), v);
    }
    // 600 * 6 / 7.52 is 478.7 and gives 478; -10 * 6 / 8 is -7.5 and gives -7, where rounding down
    // would give -8.
    EXPECT_EQ(RescaleDouble(600, 6.0, 7.52), 478);
    EXPECT_EQ(RescaleExtended(-10, 6.0, 8.0), -7);
}

// Follows one full model change: sizes, dots per millimetre, stored configuration, undo snapshot
// and the calls the objects receive.
TEST_F(Geometry, ModelChangeFrom12To1)
{
    theApp.m_printer.Model = 12;
    CVelkDoc doc;
    doc.m_nWidth = 600;
    doc.m_nLength = 600;
    doc.m_bReducedHeadEnergy = 0;
    doc.OnNewDocument();
    CTestObject* text = NewObject("CText", Rect(141, 141, 181, 161));
    CTestObject* box = NewObject("CBox", Rect(41, 41, 121, 81));
    doc.AddObject(text);
    doc.AddObject(box);
    const size_t snapshots = doc.UndoCount();
    // Adding the objects may already have logged calls; only those made by the model change are to
    // be compared.
    text->m_calls.clear();
    box->m_calls.clear();

    theApp.m_printer.Model = 1;
    theApp.m_printer.NomeStampante = "NEW";
    // The document still holds the configuration of model 12, so this notification lets it compare
    // old and new model and rescale by the difference.
    EXPECT_TRUE(doc.OnAppNotify(115));

    // 600 * 6 / 8 = 450, limited to the 320 dots of code 1; 600 * 6 / 7.52 = 478.7.
    EXPECT_EQ(doc.m_nWidth, 320);
    EXPECT_EQ(doc.m_nLength, 478);
    // Last dots of the new size: 320 - 1 and 478 - 1, with no offset to subtract. The document
    // size is again 80 larger, 400 by 558.
    EXPECT_EQ(doc.m_nMaxX, 319);
    EXPECT_EQ(doc.m_nMaxY, 477);
    EXPECT_EQ(doc.m_sizeDoc, (Size{400, 558}));
    EXPECT_EQ(doc.m_fDotsPerMmX, 6.0f);
    EXPECT_EQ(doc.m_fDotsPerMmY, 6.0f);
    // A change to another model code switches this on; it was set to 0 above so that the change is
    // visible.
    EXPECT_EQ(doc.m_bReducedHeadEnergy, 1);
    EXPECT_EQ(doc.m_printerConfig.Model, 1);
    EXPECT_EQ(doc.m_printerConfig.NomeStampante, "NEW");
    EXPECT_TRUE(doc.IsModified());
    // The whole change adds a single snapshot, however many objects were scaled.
    EXPECT_EQ(doc.UndoCount(), snapshots + 1);
    // The text's font is adapted from model index 11 to 0, then both are
    // scaled by 6 / 8 and 6 / 7.52; the text measures itself once more.
    ASSERT_EQ(text->m_calls.size(), 4u);   // + the snapshot's own pass
    EXPECT_EQ(text->m_calls[0], "Adapt 11,0");
    EXPECT_EQ(text->m_calls[1], "Scale 0.75,0.797872");
    EXPECT_EQ(text->m_calls[2], "Scale 1,1");
    EXPECT_EQ(box->m_calls, (std::vector<std::string>{"Scale 0.75,0.797872"}));
    // (141 - 41) * 0.75 + 41 = 116; (141 - 41) * 6 / 7.52 + 41 = 120.8
    EXPECT_EQ(text->m_rect.left, 116);
    EXPECT_EQ(text->m_rect.top, 120);
}

// Two list entries can share one model code. The document then takes over the new configuration
// and counts as modified, but sizes, head energy and objects stay as they are.
TEST_F(Geometry, ModelChangeWithinTheSameCodeScalesNothing)
{
    theApp.m_printer.Model = 20;
    theApp.m_printer.ModelLISTA = 10;
    CVelkDoc doc;
    doc.m_nWidth = 15;   // 15 * 11.8 / 11.8 is not 15 in floating point
    doc.m_nLength = 600;
    doc.m_bReducedHeadEnergy = 0;
    CTestObject* box = NewObject("CBox", Rect(41, 41, 50, 50));
    doc.AddObject(box);
    theApp.m_printer.ModelLISTA = 11;   // another list entry of code 20
    doc.OnAppNotify(115);
    EXPECT_EQ(doc.m_nWidth, 15);
    EXPECT_EQ(doc.m_nLength, 600);
    EXPECT_EQ(doc.m_bReducedHeadEnergy, 0);
    EXPECT_TRUE(box->m_calls.empty());
    EXPECT_EQ(doc.m_printerConfig.ModelLISTA, 11);
    EXPECT_TRUE(doc.IsModified());
}

// Codes 2 and 12 both rescale with 8.0 by 7.52, and 400 by 320 is within the limits of code 12, so
// nothing may move by a dot. The head-energy flag still changes, because it follows the code and
// not the factors.
TEST_F(Geometry, ModelChangeBetweenCodesOfEqualFactorsKeepsEveryDot)
{
    theApp.m_printer.Model = 2;
    CVelkDoc doc;
    doc.m_nWidth = 400;
    doc.m_nLength = 320;
    doc.m_nOffset = 5;
    theApp.m_printer.Model = 12;
    doc.OnAppNotify(115);
    EXPECT_EQ(doc.m_nWidth, 400);
    EXPECT_EQ(doc.m_nLength, 320);
    EXPECT_EQ(doc.m_nOffset, 5);
    EXPECT_EQ(doc.m_bReducedHeadEnergy, 1);
}

TEST_F(Geometry, ModelChangeMarksObjectsOutsideButNeverClearsTheMark)
{
    theApp.m_printer.Model = 12;
    CVelkDoc doc;
    doc.m_nWidth = 400;
    doc.m_nLength = 400;
    doc.m_nOffset = 0;
    // Printable area after the change: (41, 41) to (399 + 43, 399 + 43).
    CTestObject* onEdge = NewObject("CBox", Rect(100, 100, 442, 200));
    CTestObject* inside = NewObject("CBox", Rect(100, 100, 441, 200));
    CTestObject* marked = NewObject("CBox", Rect(100, 100, 150, 150));
    // This object lies well inside the area, so only the mark it already carries can make the
    // expected result 1.
    marked->m_bNotPrintable = 1;
    doc.AddObject(onEdge);
    doc.AddObject(inside);
    doc.AddObject(marked);
    // With the code unchanged nothing is scaled, yet the printable-area check still runs on the
    // objects.
    theApp.m_printer.ModelLISTA = 26;   // code 12 again
    doc.OnAppNotify(115);
    EXPECT_EQ(onEdge->m_bNotPrintable, 1);
    EXPECT_EQ(inside->m_bNotPrintable, 0);
    EXPECT_EQ(marked->m_bNotPrintable, 1);
}

TEST_F(Geometry, PrintableAreaMovesDownWithTheOffsetWhenTurned)
{
    CVelkDoc doc;
    doc.m_nMaxX = 599;
    doc.m_nMaxY = 299;
    doc.m_nOffset = 20;
    doc.m_bRotate180 = 0;
    // Left and top are fixed at 41; right is 599 + 43 = 642 and bottom 299 + 43 = 342. Turned by
    // 180 degrees, top and bottom both move down by the offset of 20.
    EXPECT_EQ(doc.PrintableArea(), Rect(41, 41, 642, 342));
    doc.m_bRotate180 = 1;
    EXPECT_EQ(doc.PrintableArea(), Rect(41, 61, 642, 362));
}

TEST_F(Geometry, ModelChangeToADamagedProfile)
{
    CVelkDoc doc;
    doc.m_nWidth = 600;
    CTestObject* box = NewObject("CBox", Rect(41, 41, 50, 50));
    doc.AddObject(box);
    // Kept for comparison, because a code without factors must leave the dots per millimetre
    // alone.
    const float dx = doc.m_fDotsPerMmX;
    theApp.m_printer.Model = 0;
    doc.OnAppNotify(115);
    // No rescale is defined for code 0: sizes are only limited, objects kept.
    EXPECT_EQ(doc.m_nWidth, 2);
    EXPECT_EQ(doc.m_fDotsPerMmX, dx);
    EXPECT_TRUE(box->m_calls.empty());
}

} // namespace
