/*
 * Checks the base CVel's geometry and neutral answers against worked values. Where an object is
 * needed, the test builds its own CVel, sets m_rect by hand and reads the result back, so no
 * document is involved and no state passes from one test to the next.
 */
#include "label/ObjectArchive.h"
#include "label/Vel.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

using velk::Rect;

TEST(VelBase, IsInRectTreatsRightAndBottomAsExclusive)
{
    CVel v(1);
    const Rect label(41, 41, 361, 400);
    struct Case {
        Rect object;
        bool fully;
        bool inside;
    } cases[] = {
        {Rect(41, 41, 360, 399), true, true},
        {Rect(41, 41, 361, 399), true, false},   // right edge on the label's right edge
        {Rect(41, 41, 360, 400), true, false},   // bottom edge on the label's bottom edge
        {Rect(40, 41, 100, 100), true, false},
        {Rect(350, 350, 500, 500), false, true}, // overlaps
        {Rect(361, 41, 400, 100), false, false}, // only touches
    };
    for (const Case& c : cases) {
        v.m_rect = c.object;
        EXPECT_EQ(v.IsInRect(label, c.fully), c.inside)
            << c.object.left << "," << c.object.top << "," << c.object.right << "," << c.object.bottom;
    }
}

TEST(VelBase, SetExtentByRotation)
{
    CVel v(1);
    // Rotation 1 on a 10 x 20 text at magnifications 2 and 3: 60 wide, 20 high.
    v.m_rect = Rect(100, 100, 100, 100);
    v.SetExtent(1, 10, 20, 2, 3, 0);
    EXPECT_EQ(v.m_rect, Rect(100, 100, 160, 120));
    // Rotation 0 leaves the axes unswapped: 10 x 2 = 20 wide and 20 x 3 = 60 high. The left and
    // top stay at 100, so the earlier, wider extent leaves no trace.
    v.SetExtent(0, 10, 20, 2, 3, 0);
    EXPECT_EQ(v.m_rect, Rect(100, 100, 120, 160));
    v.SetExtent(4, 1, 1, 1, 1, 0);   // no such rotation
    EXPECT_EQ(v.m_rect, Rect(100, 100, 120, 160));
}

TEST(VelBase, ScalingKeepsTheLabelCorner)
{
    // Only the distance from dot 41 is scaled: 41 + (51 - 41) x 2 = 61 and 41 + (141 - 41) x 0.75
    // = 116. A length has no such origin.
    EXPECT_EQ(CVel::ScaleCoordinate(41, 2.0), 41);
    EXPECT_EQ(CVel::ScaleCoordinate(51, 2.0), 61);
    EXPECT_EQ(CVel::ScaleCoordinate(141, 0.75), 116);
    EXPECT_EQ(CVel::ScaleLength(10, 0.75), 7);   // truncated
}

TEST(VelBase, NeutralBaseBehaviour)
{
    CVel v(7);
    EXPECT_EQ(v.m_nIndex, 7);
    EXPECT_EQ(v.m_bGraphicStored, 1);
    EXPECT_EQ(v.GetType(), -1);
    EXPECT_EQ(v.GetSymbology(), -1);
    EXPECT_EQ(v.GetVariableSource(), -1);
    EXPECT_EQ(v.RefreshGeneratedValue(), -1);
    EXPECT_TRUE(v.SetVariableSpec("x", 1));
    EXPECT_TRUE(v.IsValid());
    EXPECT_FALSE(v.IsVariable());
    EXPECT_EQ(v.AssignDefaultName(5), 5);
    EXPECT_EQ(v.GetRuntimeClass()->name, "CVel");
    velk::RecordingCanvas canvas;
    // The result is -1 although one rectangle is still drawn, so -1 does not mean that nothing was
    // painted.
    EXPECT_EQ(v.Draw(canvas, 100), -1);
    ASSERT_EQ(canvas.CallsStartingWith("Rectangle").size(), 1u);
    velk::Rect proposed(1, 2, 3, 4);
    v.ConstrainResize(proposed, Rect(5, 6, 7, 8));
    EXPECT_EQ(proposed, Rect(5, 6, 7, 8));
}

} // namespace
