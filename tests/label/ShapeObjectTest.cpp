// The plain shapes as objects of a label: construction, size rules,
// rescaling, drawing, the dialog's millimetres and their records in the label
// file.
#include "label/Box.h"
#include "label/Ellipse.h"
#include "label/FillArea.h"
#include "label/Line.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/label/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using velk::Point;
using velk::Rect;

// Checks the four plain shapes as objects, without any window. Drawing goes to a recording canvas
// that turns each call into text, so the order of calls is tested as well as their coordinates.
// The dialog tests send a rectangle through DialogData and ApplyDialogData and expect the same
// dots back, and the record tests compare written bytes with constants made by hand before reading
// them in again. Two global settings matter: the thickness source, which TearDown resets, and the
// load version, which must be set before a record is read directly.
class Shapes : public shapetest::AppValues {
protected:
    void TearDown() override
    {
        // The thickness source is global. Left in place, it would go on feeding the toolbar value
        // of one test into shapes created by the next.
        SetLineThicknessSource(nullptr);
        shapetest::AppValues::TearDown();
    }
};

// The source is a plain function pointer without any state of its own, so the value it returns is
// kept in a global that the test can change.
int g_toolbarThickness = 0;
int ToolbarThickness() { return g_toolbarThickness; }

// ---------------------------------------------------------------- construction

TEST_F(Shapes, InsertCommandsMakeShapesWithTheToolbarThickness)
{
    g_toolbarThickness = 7;
    SetLineThicknessSource(&ToolbarThickness);

    // CreateObjectForTool hands back a bare pointer, which the test owns and wraps at once.
    std::unique_ptr<CVel> box(CVelkDoc::CreateObjectForTool(TYPE_BOX));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetType(), TYPE_BOX);
    // The cast to a reference throws if the tool number produced another class, so the test fails
    // here instead of reading a wrong object.
    EXPECT_EQ(dynamic_cast<CBox&>(*box).m_nThickness, 7);
    EXPECT_EQ(box->m_nHandleMask, 255);

    std::unique_ptr<CVel> line(CVelkDoc::CreateObjectForTool(TYPE_LINE));
    ASSERT_TRUE(line);
    auto& l = dynamic_cast<CLine&>(*line);
    EXPECT_EQ(l.m_nThickness, 7);
    EXPECT_EQ(l.m_nLength, 50);
    EXPECT_EQ(l.m_bHorizontal, 0);
    // SetBounds sets the mask again from the orientation: 160 for a horizontal line and 80 for a
    // vertical one.
    EXPECT_EQ(l.m_nHandleMask, 160);

    std::unique_ptr<CVel> area(CVelkDoc::CreateObjectForTool(TYPE_FILL_AREA));
    ASSERT_TRUE(area);
    EXPECT_EQ(dynamic_cast<CFillArea&>(*area).m_nPattern, 2);
    EXPECT_EQ(area->m_nHandleMask, 255);

    std::unique_ptr<CVel> ellipse(CVelkDoc::CreateObjectForTool(TYPE_ELLIPSE));
    ASSERT_TRUE(ellipse);
    auto& e = dynamic_cast<CEllipse&>(*ellipse);
    EXPECT_EQ(e.m_nThickness, 7);
    EXPECT_EQ(e.m_nKind, 0);
    EXPECT_EQ(e.m_bFilled, 0);
    EXPECT_EQ(e.m_nHandleMask, 255);

    for (CVel* v : {box.get(), line.get(), area.get(), ellipse.get()}) {
        EXPECT_EQ(v->m_nIndex, 1);
        EXPECT_EQ(v->m_bSelected, 0);
        EXPECT_EQ(v->m_bNotPrintable, 0);
        EXPECT_TRUE(v->IsSizedByDragging());
        // These names are also what the class records in the label file contain, so renaming a
        // class would change the file format.
        EXPECT_STREQ(v->GetRuntimeClass()->name.c_str(),
                     v == box.get() ? "CBox" : v == line.get() ? "CLine" : v == area.get() ? "CFillArea" : "CEllipse");
    }

    // Nothing selected in the toolbar's combo (0): the combo's first choice.
    g_toolbarThickness = 0;
    std::unique_ptr<CVel> unselected(CVelkDoc::CreateObjectForTool(TYPE_BOX));
    EXPECT_EQ(dynamic_cast<CBox&>(*unselected).m_nThickness, 4);
    SetLineThicknessSource(nullptr);
    // With no source at all the result is the same 4 as with a source that returns 0.
    EXPECT_EQ(LayoutLineThickness(), 4);
}

// ---------------------------------------------------------------- size rules

TEST_F(Shapes, DraggingKeepsTheMinimumSize)
{
    struct Case {
        CVel* object;
        Point p;
        Point expected;
    };
    // The minimum extent is twice the thickness plus one, which leaves at least one dot between
    // opposite sides. The fill area has no frame and may shrink to a single dot.
    CBox thick(1, 16);     // 2 * 16 + 1 = 33
    CBox thin(1, 1);       // 3
    CEllipse ellipse(1, 40);   // 81
    CFillArea area(1);     // 1
    const Case cases[] = {
        {&thick, {110, 105}, {133, 133}},
        {&thick, {200, 300}, {200, 300}},
        {&thin, {100, 100}, {103, 103}},
        {&ellipse, {150, 300}, {181, 300}},
        {&area, {90, 100}, {101, 101}},
    };
    for (const Case& c : cases) {
        Point p = c.p;
        // The first two arguments are the fixed corner, and p is corrected in place, each axis on
        // its own. For the ellipse of thickness 40, x = 150 is only 50 away and moves to 100 + 81
        // = 181, while y = 300 stays.
        c.object->EnforceMinSize(100, 100, p);
        EXPECT_EQ(p, c.expected) << c.object->GetType() << " " << c.p.x << "," << c.p.y;
    }

    // A resize below the minimum keeps the previous extent on that axis only.
    Rect r(100, 100, 120, 200);
    // The first rectangle is the wanted one, the second the one before the resize. The width of 20
    // is below 33, so left and right return to 90 and 200; the height of 100 is enough and stays.
    thick.ConstrainResize(r, Rect(90, 95, 200, 150));
    EXPECT_EQ(r, Rect(90, 100, 200, 200));
    r = Rect(100, 100, 300, 110);
    // The other axis this time: a height of 10 is below 81, so top and bottom come from the old
    // rectangle.
    ellipse.ConstrainResize(r, Rect(90, 95, 200, 250));
    EXPECT_EQ(r, Rect(100, 95, 300, 250));
    r = Rect(100, 100, 101, 101);
    // One dot by one dot is exactly the fill area's minimum and is accepted, so the old rectangle
    // plays no part.
    area.ConstrainResize(r, Rect(0, 0, 5, 5));
    EXPECT_EQ(r, Rect(100, 100, 101, 101));
}

TEST_F(Shapes, ALineNeverGetsThickerThanSixteenDots)
{
    CLine line(1, 4);
    // Dragging: the larger extent decides, equal extents are horizontal.
    struct Drag {
        Point p;
        Point expected;
        int horizontal;
    } drags[] = {
        {{150, 130}, {150, 116}, 1},
        {{110, 180}, {110, 180}, 0},
        {{130, 180}, {116, 180}, 0},
        {{120, 120}, {120, 116}, 1},
        {{100, 100}, {101, 101}, 1},   // the minimum of 1 first
    };
    for (const Drag& d : drags) {
        Point p = d.p;
        // Besides correcting p, this call updates the orientation of the line. For (130, 180) the
        // extents are 30 and 80, so the line is vertical and its width is cut to 16, giving x =
        // 116.
        line.EnforceMinSize(100, 100, p);
        EXPECT_EQ(p, d.expected) << d.p.x << "," << d.p.y;
        EXPECT_EQ(line.m_bHorizontal, d.horizontal);
    }

    // Resizing.
    Rect r(100, 100, 300, 150);
    // The height of 50 is cut to 16 measured from the top, giving 116. The cap does not bring back
    // the old height of 4.
    line.ConstrainResize(r, Rect(100, 100, 300, 104));
    EXPECT_EQ(r, Rect(100, 100, 300, 116));
    EXPECT_EQ(line.m_bHorizontal, 1);
    r = Rect(100, 100, 140, 300);
    line.ConstrainResize(r, Rect(100, 100, 104, 300));
    EXPECT_EQ(r, Rect(100, 100, 116, 300));
    EXPECT_EQ(line.m_bHorizontal, 0);

    // SetBounds: height < width horizontal; a square is vertical.
    struct Bounds {
        Rect in, out;
        // Length and thickness are both taken from the capped rectangle. The 130 - 100 = 30 dots
        // across in the third row become 16, and 16 is also the thickness.
        int horizontal, length, thickness, mask;
    } bounds[] = {
        {Rect(100, 100, 300, 140), Rect(100, 100, 300, 116), 1, 200, 16, 160},
        {Rect(100, 100, 300, 105), Rect(100, 100, 300, 105), 1, 200, 5, 160},
        {Rect(100, 100, 130, 400), Rect(100, 100, 116, 400), 0, 300, 16, 80},
        {Rect(100, 100, 120, 120), Rect(100, 100, 116, 120), 0, 20, 16, 80},
        {Rect(100, 100, 110, 110), Rect(100, 100, 110, 110), 0, 10, 10, 80},
    };
    for (const Bounds& b : bounds) {
        // The same line is used for all rows, so SetBounds must set orientation, length, thickness
        // and mask afresh. A square counts as vertical here, although dragging treats equal
        // extents as horizontal.
        line.SetBounds(b.in.left, b.in.top, b.in.right, b.in.bottom);
        EXPECT_EQ(line.m_rect, b.out);
        EXPECT_EQ(line.m_bHorizontal, b.horizontal);
        EXPECT_EQ(line.m_nLength, b.length);
        EXPECT_EQ(line.m_nThickness, b.thickness);
        EXPECT_EQ(line.m_nHandleMask, b.mask);
    }
}

// ---------------------------------------------------------------- rescaling

TEST_F(Shapes, RescalingAboutTheLabelCorner)
{
    // left' = trunc((left - 41) fx + 41), right' = trunc((right - left) fx + left').
    struct Case {
        // In the first row left is (51 - 41) * 1.5 + 41 = 56 and right is 100 * 1.5 + 56 = 206.
        // The right edge starts from the left edge already cut to whole dots, so the rounding of
        // position and size adds up in that order.
        Rect in;
        double fx, fy;
        Rect out;
    } cases[] = {
        {Rect(51, 61, 151, 101), 1.5, 0.75, Rect(56, 56, 206, 86)},
        {Rect(41, 41, 141, 141), 2.0, 2.0, Rect(41, 41, 241, 241)},
        {Rect(52, 52, 59, 59), 0.5, 0.5, Rect(46, 46, 49, 49)},   // 46.5 -> 46, 3.5 + 46 -> 49
        {Rect(141, 91, 341, 191), 1.0, 1.0, Rect(141, 91, 341, 191)},
    };
    for (const Case& c : cases) {
        CBox box(1, 3);
        // The rectangle is assigned directly, so that the result depends on Scale alone.
        box.m_rect = c.in;
        box.Scale(c.fx, c.fy);
        EXPECT_EQ(box.m_rect, c.out);
        // Scaling moves and sizes the rectangle but leaves the thickness of the frame as it was.
        EXPECT_EQ(box.m_nThickness, 3);
        CEllipse ellipse(1, 9);
        ellipse.m_rect = c.in;
        ellipse.Scale(c.fx, c.fy);
        EXPECT_EQ(ellipse.m_rect, c.out);
        EXPECT_EQ(ellipse.m_nThickness, 9);
        CFillArea area(1);
        area.m_rect = c.in;
        area.Scale(c.fx, c.fy);
        EXPECT_EQ(area.m_rect, c.out);
    }

    // A line keeps its cross extent within 16 dots and takes its new length.
    CLine horizontal(1, 10);
    horizontal.SetBounds(41, 41, 141, 51);
    horizontal.Scale(1.5, 2.0);
    // The height of 10 would double to 20 and is held at 16, so the bottom is 41 + 16 = 57. The
    // stored thickness stays at 10: unlike SetBounds, Scale does not take it from the rectangle.
    EXPECT_EQ(horizontal.m_rect, Rect(41, 41, 191, 57));
    EXPECT_EQ(horizontal.m_nLength, 150);
    EXPECT_EQ(horizontal.m_nThickness, 10);
    CLine vertical(1, 12);
    vertical.SetBounds(61, 41, 73, 241);
    vertical.Scale(1.5, 0.5);
    // Left is (61 - 41) * 1.5 + 41 = 71. The width of 12 would become 18 and is held at 16, so
    // right is 87; the length is halved from 200 to 100.
    EXPECT_EQ(vertical.m_rect, Rect(71, 41, 87, 141));
    EXPECT_EQ(vertical.m_nLength, 100);
    EXPECT_EQ(vertical.m_nThickness, 12);
}

// ---------------------------------------------------------------- drawing

TEST_F(Shapes, BoxDrawsOneDotFramesInsideEachOther)
{
    struct Case {
        // The number of frames is the larger of the thickness and zoom / 100. At zoom 300 a
        // thickness of 2 still gives 3 frames, and a thickness of 5 gives 5.
        int thickness, zoom, frames;
        int notPrintable;
    } cases[] = {
        {1, 300, 3, 0},    // thinner than a pixel: zoom / 100 frames
        {2, 300, 3, 0},
        {5, 300, 5, 0},
        {3, 100, 3, 1},
        {1, 100, 1, 0},
    };
    for (const Case& c : cases) {
        CBox box(1, c.thickness);
        box.SetBounds(141, 91, 341, 191);
        box.m_bNotPrintable = c.notPrintable;
        velk::RecordingCanvas dc;
        box.Draw(dc, c.zoom);
        std::vector<std::string> expected;
        const char* colour = c.notPrintable ? "C0C0C0" : "000000";
        for (int i = 0; i < c.frames; ++i) {
            // Each frame lies one dot further in than the last, so a thicker box grows inwards and
            // never leaves its bounds.
            const int l = 141 + i, t = 91 + i, r = 341 - i, b = 191 - i;
            // The sides come in a fixed order, top, bottom, left, right, and overlap at the
            // corners. The comparison is by sequence, so a different drawing order fails even if
            // the picture is the same.
            expected.push_back(velk::FormatC("FillRect %d,%d,%d,%d %s", l, t, r, t + 1, colour));
            expected.push_back(velk::FormatC("FillRect %d,%d,%d,%d %s", l, b - 1, r, b, colour));
            expected.push_back(velk::FormatC("FillRect %d,%d,%d,%d %s", l, t, l + 1, b, colour));
            expected.push_back(velk::FormatC("FillRect %d,%d,%d,%d %s", r - 1, t, r, b, colour));
        }
        EXPECT_EQ(dc.calls, expected) << c.thickness << " at " << c.zoom;
    }
}

TEST_F(Shapes, LineIsWidenedToAPixelAcross)
{
    struct Case {
        Rect rect;
        int zoom;
        int notPrintable;
        // At zoom 400 one screen pixel needs 4 units across, so the bottom moves from 92 to 95.
        // Five dots are already enough and stay. For a vertical line the right edge moves instead:
        // 2 dots at zoom 300 become 3, from 143 to 144.
        const char* expected;
    } cases[] = {
        {Rect(141, 91, 341, 92), 400, 0, "FillRect 141,91,341,95 000000"},
        {Rect(141, 91, 341, 92), 100, 0, "FillRect 141,91,341,92 000000"},
        {Rect(141, 91, 341, 96), 400, 1, "FillRect 141,91,341,96 C0C0C0"},
        {Rect(141, 91, 143, 291), 300, 0, "FillRect 141,91,144,291 000000"},
    };
    for (const Case& c : cases) {
        CLine line(1, 1);
        line.SetBounds(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        line.m_bNotPrintable = c.notPrintable;
        velk::RecordingCanvas dc;
        line.Draw(dc, c.zoom);
        EXPECT_EQ(dc.calls, std::vector<std::string>{c.expected});
    }
}

TEST_F(Shapes, FillAreaPaintsByPattern)
{
    const std::string brush = "SetPatternBrush AA,55,AA,55,AA,55,AA,55";
    // All the paint calls cover the object's full rectangle; they differ in the final number,
    // which selects the raster operation.
    const std::string r = " 141,91,341,191 ";
    struct Case {
        int pattern, notPrintable;
        // Pattern 4 is built from three passes. On a ground of 0x80, operation 2 inverts to 0x7F,
        // operation 3 keeps that on the even pixels and blackens the odd ones, and the second
        // inversion gives 0x80 and white.
        std::vector<std::string> paint;
        const char* text;
    } cases[] = {
        {0, 0, {"PatBlt" + r + "0"}, "000000"},
        {1, 0, {"PatBlt" + r + "1"}, "000000"},
        {2, 0, {"PatBlt" + r + "2"}, "000000"},
        {3, 0, {"PatBlt" + r + "3"}, "000000"},
        {4, 0, {"PatBlt" + r + "2", "PatBlt" + r + "3", "PatBlt" + r + "2"}, "000000"},
        // Not printable: grey checkerboard over the background, any pattern.
        {1, 1, {"PatBlt" + r + "3"}, "C0C0C0"},
        {0, 1, {"PatBlt" + r + "3"}, "C0C0C0"},
    };
    for (const Case& c : cases) {
        CFillArea area(1);
        area.SetBounds(141, 91, 341, 191);
        area.m_nPattern = c.pattern;
        area.m_bNotPrintable = c.notPrintable;
        velk::RecordingCanvas dc;
        area.Draw(dc, 100);
        // Brush and colours have to be set before the first PatBlt, which uses them. Save and
        // Restore enclose everything, so the next shape drawn does not inherit these settings.
        std::vector<std::string> expected = {"Save", brush, std::string("SetTextColor ") + c.text,
                                             "SetBkColor FFFFFF"};
        expected.insert(expected.end(), c.paint.begin(), c.paint.end());
        expected.push_back("Restore");
        EXPECT_EQ(dc.calls, expected) << c.pattern << " " << c.notPrintable;
    }
}

TEST_F(Shapes, EllipseDrawsInsideItsRectangle)
{
    struct Case {
        // The inset is an integer division: thickness 5 gives 2, 4 gives 1 and 1 gives 0. It makes
        // room for the pen, which is centred on the outline. Filled shapes use the pen's colour
        // for the brush and the others use white.
        int kind, filled, notPrintable, thickness;
        Rect rect;
        // Each corner size follows its own axis: an extent of 40 gives 10, 41 and 250 give 25, and
        // 251 gives 40. In the last round rectangle the drawn height is only 249, so 40 can come
        // only from the object's own height.
        std::vector<std::string> expected;
    } cases[] = {
        // The drawing rectangle shrinks by (5 - 1) / 2 on every side.
        {0, 0, 0, 5, Rect(141, 91, 341, 191),
         {"Save", "SetPen 000000 5 0", "FillRect 143,93,339,189 FFFFFF", "SetBrush FFFFFF", "Ellipse 143,93,339,189",
          "Restore"}},
        {0, 1, 1, 4, Rect(141, 91, 341, 191),
         {"Save", "SetPen C0C0C0 4 0", "FillRect 142,92,340,190 FFFFFF", "SetBrush C0C0C0", "Ellipse 142,92,340,190",
          "Restore"}},
        {0, 0, 1, 1, Rect(141, 91, 341, 191),
         {"Save", "SetPen C0C0C0 1 0", "FillRect 141,91,341,191 FFFFFF", "SetBrush FFFFFF", "Ellipse 141,91,341,191",
          "Restore"}},
        // Corner sizes from the object's own width and height.
        {1, 1, 0, 1, Rect(100, 100, 140, 141),
         {"Save", "SetPen 000000 1 0", "FillRect 100,100,140,141 FFFFFF", "SetBrush 000000",
          "RoundRect 100,100,140,141 10,25", "Restore"}},
        {1, 0, 0, 3, Rect(100, 100, 350, 351),
         {"Save", "SetPen 000000 3 0", "FillRect 101,101,349,350 FFFFFF", "SetBrush FFFFFF",
          "RoundRect 101,101,349,350 25,40", "Restore"}},
        // Another kind draws nothing but the white.
        {2, 1, 0, 1, Rect(100, 100, 140, 140),
         {"Save", "SetPen 000000 1 0", "FillRect 100,100,140,140 FFFFFF", "SetBrush 000000", "Restore"}},
    };
    for (const Case& c : cases) {
        CEllipse e(1, c.thickness);
        e.m_nKind = c.kind;
        e.m_bFilled = c.filled;
        e.m_bNotPrintable = c.notPrintable;
        e.SetBounds(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        velk::RecordingCanvas dc;
        e.Draw(dc, 400);   // zoom does not matter
        EXPECT_EQ(dc.calls, c.expected);
    }
}

// ---------------------------------------------------------------- the dialogs' millimetres

// The label rectangle as the editor passes it: (41, 41) moved up by the
// offset of 10, the label 800 x 600 dots; 8 dots/mm along x, 7.52 along y.
const Rect kLabel(41, 31, 841, 631);
constexpr int kOffset = 10;
// Single precision on purpose, as the conversions take floats; 7.52f is not exactly 7.52, which
// matters when millimetres are turned back into dots.
constexpr float kDx = 8.0f, kDy = 7.52f;

TEST_F(Shapes, DialogValuesInMillimetres)
{
    CBox box(1, 3);
    box.SetBounds(141, 91, 341, 191);
    box.m_bNotPrintable = 1;
    // Positions are measured from the label rectangle, so y is 91 - 31 = 60 dots. The label length
    // adds the offset to the height, 600 + 10 = 610 dots.
    ShapeDialogData d = box.DialogData(kLabel, kOffset, kDx, kDy);
    EXPECT_EQ(d.comboIndex, 2);
    EXPECT_FLOAT_EQ(d.x, 12.50f);        // 100 dots
    EXPECT_FLOAT_EQ(d.y, 7.98f);         // 60 dots: 797.87 rounded up
    EXPECT_FLOAT_EQ(d.width, 25.00f);
    EXPECT_FLOAT_EQ(d.height, 13.30f);   // 1329.79 rounded up
    EXPECT_FLOAT_EQ(d.labelWidth, 100.00f);
    EXPECT_FLOAT_EQ(d.offset, 1.33f);    // 132.98 rounded up
    EXPECT_FLOAT_EQ(d.labelLength, 81.12f);   // 610 dots: 8111.70 rounded up
    EXPECT_EQ(d.notPrintable, 1);

    // Taken back unchanged, the rectangle is the same.
    box.ApplyDialogData(d, kLabel, kDx, kDy);
    // The rounding up helps here: 13.30 mm times 7.52 is 100.016, which is cut to 100 dots again.
    EXPECT_EQ(box.m_rect, Rect(141, 91, 341, 191));

    // New values: trunc(mm * d) from the label's corner.
    d.x = 10.0f;
    d.y = 20.0f;        // 150.4 -> 150
    d.width = 30.5f;    // 244
    d.height = 5.0f;    // 37.6 -> 37
    d.comboIndex = 15;
    d.notPrintable = 0;
    box.ApplyDialogData(d, kLabel, kDx, kDy);
    // Left is 41 + 80 = 121 and top 31 + 150 = 181; the size is then added, 121 + 244 = 365 and
    // 181 + 37 = 218.
    EXPECT_EQ(box.m_rect, Rect(121, 181, 365, 218));
    EXPECT_EQ(box.m_nThickness, 16);
    EXPECT_EQ(box.m_bNotPrintable, 0);

    CFillArea area(1);
    area.SetBounds(141, 91, 341, 191);
    area.m_nPattern = 4;
    d = area.DialogData(kLabel, kOffset, kDx, kDy);
    EXPECT_EQ(d.radioIndex, 4);
    d.radioIndex = 1;
    d.x = 1.0f;
    area.ApplyDialogData(d, kLabel, kDx, kDy);
    EXPECT_EQ(area.m_nPattern, 1);
    // Only x was changed, and the width is kept: left is 41 + 8 = 49 and right 49 + 200 = 249.
    EXPECT_EQ(area.m_rect, Rect(49, 91, 249, 191));

    CEllipse ellipse(1, 30);
    ellipse.SetBounds(141, 91, 341, 191);
    d = ellipse.DialogData(kLabel, kOffset, kDx, kDy);
    EXPECT_EQ(d.comboIndex, 29);
    EXPECT_EQ(d.typeIndex, 0);
    d.typeIndex = 1;
    d.filled = 1;
    d.comboIndex = 39;
    ellipse.ApplyDialogData(d, kLabel, kDx, kDy);
    EXPECT_EQ(ellipse.m_nKind, 1);
    EXPECT_EQ(ellipse.m_bFilled, 1);
    EXPECT_EQ(ellipse.m_nThickness, 40);
    // A thickness of 40 instead of 30 leaves the rectangle alone, because the pen is fitted inside
    // it at drawing time.
    EXPECT_EQ(ellipse.m_rect, Rect(141, 91, 341, 191));
}

TEST_F(Shapes, LineDialogLengthFollowsTheOrientation)
{
    CLine line(1, 4);
    line.SetBounds(141, 91, 341, 95);   // horizontal, 200 long
    ShapeDialogData d = line.DialogData(kLabel, kOffset, kDx, kDy);
    EXPECT_EQ(d.radioIndex, 1);
    EXPECT_EQ(d.comboIndex, 3);
    EXPECT_FLOAT_EQ(d.length, 25.00f);   // along x

    // Turned vertical: the length is taken along y, the thickness across.
    d.radioIndex = 0;
    d.length = 10.0f;    // 75.2 -> 75
    d.comboIndex = 1;
    // The new orientation has to be known before the length is converted, since it decides between
    // 8 and 7.52 dots/mm. The rectangle is then built from the kept corner: 141 + 2 = 143 across
    // and 91 + 75 = 166 down.
    line.ApplyDialogData(d, kLabel, kDx, kDy);
    EXPECT_EQ(line.m_bHorizontal, 0);
    EXPECT_EQ(line.m_nLength, 75);
    EXPECT_EQ(line.m_nThickness, 2);
    EXPECT_EQ(line.m_rect, Rect(141, 91, 143, 166));
    EXPECT_EQ(line.m_nHandleMask, 80);

    d = line.DialogData(kLabel, kOffset, kDx, kDy);
    EXPECT_FLOAT_EQ(d.length, 9.98f);    // 75 dots along y: 997.34 rounded up
    d.radioIndex = 1;
    d.length = 10.0f;    // 80 along x
    line.ApplyDialogData(d, kLabel, kDx, kDy);
    // Back to horizontal, the same 10 mm are 80 dots, so right is 141 + 80 = 221 and the thickness
    // of 2 gives a bottom of 93.
    EXPECT_EQ(line.m_rect, Rect(141, 91, 221, 93));
    EXPECT_EQ(line.m_nLength, 80);
    EXPECT_EQ(line.m_nHandleMask, 160);
}

TEST_F(Shapes, ConfirmingADialogUnchangedKeepsEveryDot)
{
    // 47 dots at 7.52 dots/mm show 6.25 mm; 6.25 times the single-precision
    // 7.52 is 46.9999..., which truncation alone would take back as 46.
    EXPECT_DOUBLE_EQ(MillimetresOfDots(47, 7.52f), 6.25);
    // The second argument is the number of dots the field was filled from. As long as the value is
    // still what those dots show, they are returned as they are, without a conversion.
    EXPECT_EQ(ShownMmToDots(6.25f, 47, 7.52f), 47);
    // A value the user changed is converted by truncation.
    EXPECT_EQ(ShownMmToDots(6.26f, 47, 7.52f), 47);   // 47.075
    EXPECT_EQ(ShownMmToDots(6.0f, 47, 7.52f), 45);    // 45.12

    for (auto [dx, dy] : {std::pair{8.0f, 7.52f}, {4.0f, 3.76f}, {5.9f, 6.0f}, {5.9f, 5.825f}, {4.0f, 3.94f}}) {
        // Running through every dot position catches the few values where float rounding falls
        // just below a whole number; a handful of samples could miss them.
        for (int v = 0; v <= 1500; v += 1) {
            const Rect label(41, 41 - 7, 41 + 2000, 41 + 3000);
            // Position and size both vary with v, and width and height grow at different rates.
            // The largest rectangles reach beyond the label, which does not matter here: the range
            // checks belong to the dialogs, not to ApplyDialogData.
            const Rect rect(label.left + v, label.top + v, label.left + v + 1 + v, label.top + v + 2 + v / 2);
            CBox box(1, 1);
            box.m_rect = rect;
            box.ApplyDialogData(box.DialogData(label, 7, dx, dy), label, dx, dy);
            ASSERT_EQ(box.m_rect, rect) << v << " at " << dx << "/" << dy;
            CEllipse ellipse(1, 1);
            ellipse.m_rect = rect;
            ellipse.ApplyDialogData(ellipse.DialogData(label, 7, dx, dy), label, dx, dy);
            ASSERT_EQ(ellipse.m_rect, rect) << v;
            CFillArea area(1);
            area.m_rect = rect;
            area.ApplyDialogData(area.DialogData(label, 7, dx, dy), label, dx, dy);
            ASSERT_EQ(area.m_rect, rect) << v;
            CLine line(1, 1);
            // With a fixed height of 3 the line is vertical up to v = 2, where it is square, and
            // horizontal from v = 3 on, so both orientations are covered.
            line.SetBounds(rect.left, rect.top, rect.left + 1 + v, rect.top + 3);
            // Taken after SetBounds, which may adjust the rectangle, so that the comparison is
            // with what the line really holds.
            const Rect lineRect = line.m_rect;
            line.ApplyDialogData(line.DialogData(label, 7, dx, dy), label, dx, dy);
            ASSERT_EQ(line.m_rect, lineRect) << v;
        }
    }
    // Hand values, the sign kept.
    EXPECT_DOUBLE_EQ(MillimetresOfDots(116, 8.0f), 14.50);
    EXPECT_DOUBLE_EQ(MillimetresOfDots(3, 8.0f), 0.38);
    // Rounding goes up, towards zero for a negative value: -0.625 becomes -0.62 and not -0.63.
    EXPECT_DOUBLE_EQ(MillimetresOfDots(-5, 8.0f), -0.62);
    EXPECT_DOUBLE_EQ(MillimetresOfDots(40, 7.52f), 5.32);
    EXPECT_DOUBLE_EQ(MillimetresOfDots(0, 7.52f), 0.0);
}

TEST_F(Shapes, WithoutADialogNothingChanges)
{
    CBox box(1, 3);
    box.SetBounds(141, 91, 341, 191);
    // This needs a process in which no dialog is registered for the box; the call then reports 0,
    // the same as a cancelled dialog.
    EXPECT_EQ(box.EditProperties(kLabel, kOffset, kDx, kDy), 0);
    EXPECT_EQ(box.m_rect, Rect(141, 91, 341, 191));
}

// ---------------------------------------------------------------- records

// The record bytes that follow each class record, written out by hand:
// rectangle (141, 91)-(341, 191) is 8D 00 5B 00 55 01 BF 00.
const std::string kRect = std::string("\x8D\x00\x5B\x00\x55\x01\xBF\x00", 8);
// The lengths are given explicitly because the literals contain zero bytes, at which a string
// built from a bare literal would end. The order is thickness, rectangle, not-printable word, with
// the values FillDocument sets.
const std::string kBoxRecord = std::string("\x05\x00", 2) + kRect + std::string("\x01\x00", 2);
const std::string kLineRecord =
    std::string("\xC8\x00\x04\x00\x01\x00\x8D\x00\x5B\x00\x55\x01\x5F\x00", 14) + std::string("\x00\x00", 2);
// Pattern first, then the rectangle and the not-printable word.
const std::string kFillRecord = std::string("\x04\x00", 2) + kRect + std::string("\x00\x00", 2);
std::string EllipseRecord()
{
    std::string r = std::string("\x01\x00\x01\x00\x07\x00", 6) + kRect + std::string("\x01\x00", 2);
    // Ten more words follow the not-printable word, so an ellipse's record ends with twenty bytes
    // that the other shapes do not have.
    for (int i = 0; i < 10; ++i)
        r += std::string("\x01\x00", 2);
    return r;
}
std::string ClassRecord(const std::string& name)
{
    // The name's length is written as a low byte and a zero, which is enough for names shorter
    // than 256 characters.
    return std::string("\xFF\xFF\x01\x00", 4) + static_cast<char>(name.size()) + std::string(1, '\0') + name;
}

void FillDocument(CVelkDoc& doc)
{
    // The values and the order of the objects match the record constants above and the checks
    // after reading back; a change in one place needs the same change in the others.
    auto* box = new CBox(1, 5);
    box->SetBounds(141, 91, 341, 191);
    box->m_bNotPrintable = 1;
    doc.AddObject(box);
    auto* line = new CLine(1, 4);
    line->SetBounds(141, 91, 341, 95);
    doc.AddObject(line);
    auto* area = new CFillArea(1);
    area->SetBounds(141, 91, 341, 191);
    area->m_nPattern = 4;
    doc.AddObject(area);
    auto* ellipse = new CEllipse(1, 7);
    ellipse->SetBounds(141, 91, 341, 191);
    ellipse->m_nKind = 1;
    ellipse->m_bFilled = 1;
    ellipse->m_bNotPrintable = 1;
    doc.AddObject(ellipse);
}

TEST_F(Shapes, RecordsRoundTripInEveryWrittenVersion)
{
    velk::ScopedMessageRecorder messages;
    for (int version : {360, 370, 400, 410}) {
        CVelkDoc doc;
        FillDocument(doc);
        const std::string bytes = doc.LabelBytes(version);
        // Each class record is followed by the object's own record.
        const std::string list = std::string("\x04\x00", 2) + ClassRecord("CBox") + kBoxRecord + ClassRecord("CLine") +
                                 kLineRecord + ClassRecord("CFillArea") + kFillRecord + ClassRecord("CEllipse") +
                                 EllipseRecord();
        // Without this check a result that is too short would make the unsigned subtraction below
        // wrap round, and substr would throw.
        ASSERT_GE(bytes.size(), list.size());
        // The object list stands at the end of the label's bytes, so comparing the tail leaves
        // aside whatever precedes it in the different versions.
        EXPECT_EQ(bytes.substr(bytes.size() - list.size()), list) << version;

        CVelkDoc back;
        velk::Archive ar(bytes.data(), bytes.size());
        back.ReadLabel(ar);
        // Nothing may be left over: an unread word would mean that writer and reader disagree
        // about a record's length.
        EXPECT_TRUE(ar.AtEnd());
        ASSERT_EQ(back.GetObjectCount(), 4u);
        auto pos = back.GetFirstObjectPosition();
        // GetNextObject also moves pos on, so these reads must stay in the order in which the
        // objects were added.
        auto& box = dynamic_cast<CBox&>(*back.GetNextObject(pos));
        EXPECT_EQ(box.m_rect, Rect(141, 91, 341, 191));
        EXPECT_EQ(box.m_nThickness, 5);
        EXPECT_EQ(box.m_bNotPrintable, 1);
        // The handle mask is not part of the record, so the object has to set it up by itself when
        // it is read.
        EXPECT_EQ(box.m_nHandleMask, 255);
        auto& line = dynamic_cast<CLine&>(*back.GetNextObject(pos));
        EXPECT_EQ(line.m_rect, Rect(141, 91, 341, 95));
        EXPECT_EQ(line.m_nLength, 200);
        EXPECT_EQ(line.m_nThickness, 4);
        EXPECT_EQ(line.m_bHorizontal, 1);
        EXPECT_EQ(line.m_nHandleMask, 160);
        EXPECT_EQ(line.m_bNotPrintable, 0);
        auto& area = dynamic_cast<CFillArea&>(*back.GetNextObject(pos));
        EXPECT_EQ(area.m_nPattern, 4);
        EXPECT_EQ(area.m_rect, Rect(141, 91, 341, 191));
        auto& ellipse = dynamic_cast<CEllipse&>(*back.GetNextObject(pos));
        EXPECT_EQ(ellipse.m_rect, Rect(141, 91, 341, 191));
        EXPECT_EQ(ellipse.m_nKind, 1);
        EXPECT_EQ(ellipse.m_bFilled, 1);
        EXPECT_EQ(ellipse.m_nThickness, 7);
        EXPECT_EQ(ellipse.m_bNotPrintable, 1);
        EXPECT_EQ(ellipse.m_nHandleMask, 255);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Shapes, FilesWithoutVersionHoldNoNotPrintableWord)
{
    // A vertical line record: length 100, thickness 3, vertical, then the
    // rectangle (141, 91)-(144, 191).
    const std::string lineRecord("\x64\x00\x03\x00\x00\x00\x8D\x00\x5B\x00\x90\x00\xBF\x00", 14);
    struct Case {
        const char* name;
        std::string record;   // without the not-printable WORD
    } cases[] = {
        {"CBox", std::string("\x02\x00", 2) + kRect},
        {"CLine", lineRecord},
        {"CFillArea", std::string("\x01\x00", 2) + kRect},
        {"CEllipse", std::string("\x00\x00\x00\x00\x02\x00", 6) + kRect},
    };
    for (const Case& c : cases) {
        for (int version : {0, 0xFFFF, 300, 350, 410}) {
            // Versions 0 and 0xFFFF both stand for a file without a version, whose records lack
            // the word. The bytes have to be assembled to match before reading.
            const bool hasWord = version != 0 && version != 0xFFFF;
            std::string bytes = ClassRecord(c.name) + c.record;
            if (hasWord)
                bytes += std::string("\x01\x00", 2);
            if (std::string(c.name) == "CEllipse")
                bytes += std::string(20, '\0');
            // A record does not carry its version; the reader takes it from this global, which
            // ReadLabel is not there to set when an object is read on its own.
            theApp.m_nLoadVersion = version;
            velk::Archive ar(bytes.data(), bytes.size());
            std::unique_ptr<CVel> object = ReadVelObject(ar);
            ASSERT_TRUE(object) << c.name;
            // For the versions without the word this also shows that the reader did not try to
            // take one, and for the others that it did not leave one behind.
            EXPECT_TRUE(ar.AtEnd()) << c.name << " " << version;
            EXPECT_EQ(object->m_bNotPrintable, hasWord ? 1 : 0) << c.name << " " << version;
            EXPECT_EQ(object->GetRuntimeClass()->name, c.name);
        }
    }
    // The line takes its handles from its orientation.
    theApp.m_nLoadVersion = 410;
    std::string bytes = ClassRecord("CLine") + lineRecord + std::string("\x00\x00", 2);
    velk::Archive ar(bytes.data(), bytes.size());
    std::unique_ptr<CVel> line = ReadVelObject(ar);
    // The record holds the orientation but no mask; the vertical line gets 80, as it would from
    // SetBounds.
    EXPECT_EQ(line->m_nHandleMask, 80);
    EXPECT_EQ(dynamic_cast<CLine&>(*line).m_nLength, 100);
}

TEST_F(Shapes, ARecordCutShortFailsTheReading)
{
    theApp.m_nLoadVersion = 410;
    const std::string full = ClassRecord("CEllipse") + EllipseRecord();
    // The cuts all fall into the twenty bytes at the end of the ellipse's record: 1 leaves half a
    // word, 2 drops a whole one and 19 leaves a single byte. Even these last words may not be
    // missing.
    for (size_t cut : {size_t(1), size_t(2), size_t(19)}) {
        const std::string bytes = full.substr(0, full.size() - cut);
        velk::Archive ar(bytes.data(), bytes.size());
        EXPECT_THROW(ReadVelObject(ar), velk::ArchiveException) << cut;
    }
}

} // namespace
