// The label view's selection frames, hints, partial repaints and zoom, and
// the label window's rulers, on the real program on the offscreen platform.
// Pixels are read at 100 % over white paper.
#include "editor/RulerScale.h"
#include "editor/TrackerOps.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "platform/ui/QPainterCanvas.h"
#include "tests/support/TestKit.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A filled rectangle (or nothing, for colour 0xFFFFFFFF) with a mask of
// handles; it records the index tags it is asked to draw.
class CViewMark : public CVel {
public:
    // The form the class registry uses through createForLoad: with m_colour left at kNone, such a
    // mark paints nothing until a colour is set.
    CViewMark() = default;
    CViewMark(int left, int top, int right, int bottom, velk::ColorRef colour, int mask = 255)
        : CVel(1), m_colour(colour)
    {
        m_rect = velk::Rect(left, top, right, bottom);
        m_nHandleMask = mask;
    }
    // SetUp fills s_class once the class is registered, so a mark is only a usable runtime-class
    // object inside a ViewEditing test.
    const VelClassInfo* GetRuntimeClass() const override { return s_class; }
    // Only the rectangle passes through the archive. Colour, handle mask and recorded tags do not,
    // so a mark read back from one would have kNone as its colour.
    void Serialize(velk::Archive& ar) override
    {
        ar.Word(m_rect.left);
        ar.Word(m_rect.top);
        ar.Word(m_rect.right);
        ar.Word(m_rect.bottom);
    }
    int Draw(velk::Canvas& dc, int) override
    {
        // kNone has its top byte set, so it differs from kWhite (0xFFFFFF). A mark given kWhite
        // does fill its rectangle.
        if (m_colour != kNone)
            dc.FillRect(m_rect, m_colour);
        return 0;
    }
    void DrawIndexTag(velk::Canvas&, const velk::Rect& rect) override { m_tags.push_back(rect); }

    static constexpr velk::ColorRef kNone = 0xFFFFFFFF;
    // It is set anew in every SetUp and is not cleared in TearDown, so it may be used only while
    // the fixture's registration is alive.
    static const VelClassInfo* s_class;
    velk::ColorRef m_colour = kNone;
    // One entry is added per DrawIndexTag call and none is removed, so a test that counts tags has
    // to count the paints it makes as well.
    std::vector<velk::Rect> m_tags;
};
const VelClassInfo* CViewMark::s_class = nullptr;

// A ColorRef keeps red in its lowest byte and blue in its third, the reverse of the usual RGB
// notation. 0x0000FF is therefore pure red, and 0x80FF00 is red 0, green 255, blue 128.
QColor Colour(velk::ColorRef c) { return QColor(velk::RedOf(c), velk::GreenOf(c), velk::BlueOf(c)); }
QColor Grey(int v) { return QColor(v, v, v); }

constexpr velk::ColorRef kWhite = 0xFFFFFF;

class ViewEditing : public ::testing::Test {
protected:
    // The order matters: settings and application values are reset first, then the test class and
    // the document template are registered, and only then does InitInstance run, which has to
    // leave a label window open because Area()->currentSubWindow() is used straight after it.
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        VelClassInfo info;
        info.name = "CViewMark";
        info.schema = 1;
        info.createForLoad = [] { return new CViewMark; };
        m_class = std::make_unique<ScopedVelClass>(info);
        CViewMark::s_class = m_class->Info();
        InstallLabelDocTemplate();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
        theApp.m_pMainWnd->resize(1100, 800);
        Area()->currentSubWindow()->showMaximized();
        // Pending resize, layout and paint events are worked off here, so the tests start from a
        // settled window size and later paint counts are not mixed with start-up paints.
        QApplication::processEvents();
    }
    // The application goes down before the registration is released, so anything that asks a mark
    // for its class during shutdown still gets a valid pointer.
    void TearDown() override
    {
        theApp.ExitInstance();
        m_class.reset();
    }
    QMdiArea* Area() const { return theApp.m_pMainWnd->MdiArea(); }
    // Gives null when no sub-window is current or its widget is of another class. Doc() and View()
    // dereference the result directly, so they need a label window in front. The result also
    // changes when another window is opened.
    CVelkMDIChildWnd* Window() const
    {
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
    }
    CVelkDoc* Doc() const { return Window()->Document(); }
    CVelkView* View() const { return Window()->View(); }
    // The document holds the mark from here on. The returned pointer stays good until
    // DeleteObject, or until a test takes the mark out of m_objects and deletes it itself.
    CViewMark* Add(int l, int t, int r, int b, velk::ColorRef colour = CViewMark::kNone, int mask = 255)
    {
        auto* o = new CViewMark(l, t, r, b, colour, mask);
        Doc()->AddObject(o);
        return o;
    }
    // Calls the view's Paint directly on an image of the view's size instead of waiting for a
    // paint event. The image starts uninitialised, so a test may only read pixels that Paint has
    // written. At 100 % a pixel's coordinates are those of the dot.
    QImage Picture() const
    {
        QImage image(View()->size(), QImage::Format_RGB32);
        QPainter p(&image);
        View()->Paint(p);
        return image;
    }
    // Goes through the layout bar's combo box, as a user would. Index i stands for command 32850 +
    // i: 1 is 25 %, 2 is 50 %, 4 is 100 %, 6 is 200 %. Setting the index that is already current
    // emits no change signal, so nothing happens then.
    void Zoom(int comboIndex)
    {
        theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(comboIndex);
        QApplication::processEvents();
    }

private:
    // Holds the registration of CViewMark for one test. It is released explicitly in TearDown,
    // because the order against ExitInstance counts.
    std::unique_ptr<ScopedVelClass> m_class;
};

// handle squares (drawn 5 x 5) of (141, 141, 241, 201): 1 at (136, 136),
// 5 at (190, 136) (cx = 136 + 105 / 2 = 188), 3 at (241, 201)
constexpr int kHandle1 = 136;
constexpr int kHandle5X = 190;

TEST_F(ViewEditing, SingleSelectionFrameHollowWhereTheMaskAllowsSolidElsewhere)
{
    // The low four mask bits cover the corner handles, so handle 1 may be dragged and handle 5 may
    // not, which gives one handle of each look in a single picture.
    CViewMark* a = Add(141, 141, 241, 201, CViewMark::kNone, 0x0F);   // corners only
    View()->Select(a);
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    QImage image = Picture();
    // handle 1 hollow: its outline inverted with 0x7F00FF, its middle white
    EXPECT_EQ(image.pixelColor(kHandle1, kHandle1), Colour(0x80FF00));
    // Column 140 is the last of the 5-pixel square that starts at 136, so both sides of the
    // outline are tested. All these colours come from XOR on white: 0xFFFFFF ^ 0x7F00FF =
    // 0x80FF00.
    EXPECT_EQ(image.pixelColor(kHandle1 + 4, kHandle1 + 2), Colour(0x80FF00));
    EXPECT_EQ(image.pixelColor(kHandle1 + 2, kHandle1 + 2), Colour(kWhite));
    // handle 5 (not allowed) solid, the band's hatching cleared under it
    for (int y = 136; y < 141; ++y)
        for (int x = kHandle5X; x < kHandle5X + 5; ++x)
            EXPECT_EQ(image.pixelColor(x, y), Colour(0x80FF00)) << x << "," << y;
    // the bands are hatched: some band pixels inverted, some not
    int inverted = 0, kept = 0;
    // Row 138 is the middle of the upper band (136 to 140), and columns 150 to 179 lie between
    // handle 1, which ends at 140, and handle 5, which starts at 190. Only hatching can be found
    // there. Counting both colours avoids depending on the phase of the pattern.
    for (int x = 150; x < 180; ++x) {
        inverted += image.pixelColor(x, 138) == Colour(0x000000);
        kept += image.pixelColor(x, 138) == Colour(kWhite);
    }
    EXPECT_GT(inverted, 0);
    EXPECT_GT(kept, 0);
    // the object's inside is untouched
    EXPECT_EQ(image.pixelColor(190, 170), Colour(kWhite));

    // a rubber band in progress: no frame
    View()->m_nDragOp = DRAG_RUBBERBAND;
    // The object is still selected; only the drag operation differs from the first picture, so it
    // alone must suppress the frame.
    image = Picture();
    EXPECT_EQ(image.pixelColor(kHandle1, kHandle1), Colour(kWhite));
    EXPECT_EQ(image.pixelColor(kHandle5X + 2, 138), Colour(kWhite));
    View()->m_nDragOp = DRAG_NONE;
}

TEST_F(ViewEditing, NoFrameInModesNineAndTenAndAFrameOverColourInvertsIt)
{
    // The tracker functions are used here without a document or view. The object is declared
    // before the tracker that points at it, so it is destroyed after it.
    CViewMark object(141, 141, 241, 201, 0, 255);
    CSelectionTracker t;
    tracker::Attach(t, &object);
    for (int mode : {TRACK_NO_FRAME, TRACK_NO_FEEDBACK}) {
        QImage image(300, 250, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared; painting must be
            // finished before the pixels are read.
            QPainter p(&image);
            velk::QPainterCanvas dc(p);
            tracker::Draw(dc, t, mode, velk::Point{});
        }
        QImage white(300, 250, QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_EQ(image, white) << mode;
    }
    // over a coloured object the hatching inverts the colour; drawing the
    // frame twice gives the picture back
    QImage image(300, 250, QImage::Format_RGB32);
    image.fill(Colour(0x0000FF));
    // QImage shares its pixels until one side is written, so this copy keeps the untouched picture
    // once painting on the other begins.
    const QImage before = image;
    {
        QPainter p(&image);
        velk::QPainterCanvas dc(p);
        tracker::DrawFrame(dc, t, TRACK_SINGLE, velk::Point{});
    }
    int inverted = 0;
    for (int x = 150; x < 180; ++x)
        inverted += image.pixelColor(x, 138) == Colour(0x0000FF ^ 0xFFFFFF);
    EXPECT_GT(inverted, 0);
    // The top edge of handle 1: 0x0000FF ^ 0x7F00FF = 0x7F0000. The hatching uses the full mask
    // instead, which gives 0xFFFF00.
    EXPECT_EQ(image.pixelColor(kHandle1 + 1, kHandle1), Colour(0x0000FF ^ 0x7F00FF));
    {
        QPainter p(&image);
        velk::QPainterCanvas dc(p);
        tracker::DrawFrame(dc, t, TRACK_SINGLE, velk::Point{});
    }
    // XOR with the same mask twice restores each pixel, but only if mode and corner point are the
    // same in both calls, since the point sets the phase of the hatching.
    EXPECT_EQ(image, before);

    // the hatching follows the parity of the frame's screen corner
    QImage even(300, 250, QImage::Format_RGB32), odd(300, 250, QImage::Format_RGB32);
    even.fill(Qt::white);
    odd.fill(Qt::white);
    {
        QPainter p(&even);
        velk::QPainterCanvas dc(p);
        tracker::DrawFrame(dc, t, TRACK_SINGLE, velk::Point{10, 10});
    }
    {
        QPainter p(&odd);
        velk::QPainterCanvas dc(p);
        tracker::DrawFrame(dc, t, TRACK_SINGLE, velk::Point{11, 10});
    }
    // The copied strip is the upper band between handles 1 and 5, so the handles, which look alike
    // in both images, take no part. The corner points differ by one in x, which flips the parity
    // and swaps inverted and kept dots.
    EXPECT_NE(even.copy(150, 136, 30, 5), odd.copy(150, 136, 30, 5));
}

// Each way of ending a multi-selection empties the document's tracker list, so the selection is
// built afresh before the next one is tried.
TEST_F(ViewEditing, MultiSelectionFramesAndTheHintsThatEndThem)
{
    CViewMark* a = Add(141, 141, 241, 201, CViewMark::kNone, 255);
    CViewMark* b = Add(341, 141, 441, 201, CViewMark::kNone, 255);
    CViewMark* c = Add(141, 341, 241, 401, CViewMark::kNone, 255);
    View()->Select(a);
    auto multi = [&] {
        // The single-selection tracker is detached first, otherwise it would stay in the list
        // beside the two new ones. The object attached first, a, becomes the dominant one.
        View()->DetachTracker(*View()->m_pTracker);
        for (CViewMark* o : {a, b})
            View()->AttachTracker(*Doc()->AddSelectionTracker(), o);
        View()->m_nMode = MODE_MULTISELECT;
    };
    multi();
    QImage image = Picture();
    // the dominant object's handles solid 0x00FF00, the other's solid
    // 0x7F00FF, whatever their masks allow
    EXPECT_EQ(image.pixelColor(kHandle1 + 2, kHandle1 + 2), Colour(0xFF00FF));
    // The square's middle is read because a hollow handle would leave it white. On white, 0x00FF00
    // gives 0xFF00FF for a, and 0x7F00FF gives 0x80FF00 for b, whose handle lies 200 dots further
    // right.
    EXPECT_EQ(image.pixelColor(kHandle1 + 200 + 2, kHandle1 + 2), Colour(0x80FF00));

    // 119 for any object ends the multi-selection: no frame is left
    ASSERT_TRUE(Doc()->DeleteObject(c));
    // The deleted object c was not part of the selection, yet a and b lose their trackers too.
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
    image = Picture();
    EXPECT_EQ(image.pixelColor(kHandle1 + 2, kHandle1 + 2), Colour(kWhite));
    EXPECT_EQ(image.pixelColor(kHandle1 + 202, kHandle1 + 2), Colour(kWhite));

    // 121 likewise; in MODE_SELECT it changes nothing
    multi();
    EXPECT_TRUE(Doc()->BroadcastHint(HINT_CLEAR_MULTISELECTION));
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
    View()->Select(a);
    EXPECT_TRUE(Doc()->BroadcastHint(HINT_CLEAR_MULTISELECTION));
    // The hint that emptied the two-object selection leaves a single selection as it was.
    EXPECT_EQ(View()->Selected(), a);

    // in MODE_BUSY every hint is ignored, 119 too
    View()->m_nMode = MODE_BUSY;
    const int relayouts = View()->RelayoutCount();
    // The hint reports success although it is ignored. No object is really deleted here, so the
    // tracker may go on pointing at a.
    EXPECT_TRUE(View()->OnDocumentHint(HINT_OBJECT_DELETING, a));
    EXPECT_TRUE(View()->OnDocumentHint(HINT_RELAYOUT, nullptr));
    EXPECT_EQ(View()->Selected(), a);
    EXPECT_EQ(View()->RelayoutCount(), relayouts);
    View()->m_nMode = MODE_SELECT;
}

TEST_F(ViewEditing, TrackersOfObjectsFreedWithoutAHintAreDropped)
{
    CViewMark* a = Add(141, 141, 241, 201);
    CViewMark* b = Add(341, 141, 441, 201);
    View()->Select(a);
    // an undo step frees the objects without hint 119
    Doc()->SetModifiedFlag(true);
    // Taking the mark out of the list and deleting it by hand sends the view no message, so its
    // tracker is left with a pointer to freed memory. The view must find that out without
    // following the pointer.
    Doc()->m_objects.RemoveAt(Doc()->FindObject(a));
    delete a;
    const QImage image = Picture();
    EXPECT_EQ(View()->Selected(), nullptr);
    EXPECT_EQ(image.pixelColor(kHandle1 + 2, kHandle1 + 2), Colour(kWhite));
    // and in a multi-selection
    CViewMark* c = Add(141, 341, 241, 401);
    for (CViewMark* o : {b, c})
        View()->AttachTracker(*Doc()->AddSelectionTracker(), o);
    View()->m_nMode = MODE_MULTISELECT;
    Doc()->m_objects.RemoveAt(Doc()->FindObject(b));
    delete b;
    int hit = 0;
    // No picture is taken between the deletion and this call, so the hit test has to drop the
    // stale tracker itself. The point (150, 350) lies inside c, whose rectangle is 141 to 241 by
    // 341 to 401.
    CSelectionTracker* t = View()->HitTestTrackers({150, 350}, hit);
    EXPECT_EQ(hit, HIT_INSIDE);
    // Of the two trackers only the one for c may be left, and it must be the very one that the hit
    // test returned.
    ASSERT_EQ(Doc()->m_selection.GetCount(), 1u);
    EXPECT_EQ(t, Doc()->m_selection.GetHead());
    EXPECT_EQ(t->m_pObject, c);
    EXPECT_EQ(View()->HitTestTrackers({350, 150}, hit), nullptr);   // where b was
    EXPECT_EQ(hit, HIT_NOTHING);
}

TEST_F(ViewEditing, OffsetLinePaperCornersBackdropAndIndexTags)
{
    CVelkDoc* doc = Doc();
    const QColor red = Colour(0x0000FF);
    doc->m_nOffset = 40;
    doc->m_bRotate180 = true;
    // The label rectangle normally starts at 41. Rotated by 180 degrees, the offset of 40 moves
    // its top to 81, and the line is in the row just above, 80.
    EXPECT_EQ(Picture().pixelColor(300, 41 + 40 - 1), red);   // at the top of the label rectangle
    Picture();
    EXPECT_EQ(View()->m_rectLabel.top, 81);
    EXPECT_EQ(View()->m_nTopOffset, 40);
    doc->m_bRotate180 = false;
    EXPECT_EQ(Picture().pixelColor(300, doc->m_nMaxY + 42), red);   // at its bottom
    // Without rotation the offset is shown at the bottom and the label's top is not moved.
    EXPECT_EQ(View()->m_nTopOffset, 0);
    doc->m_nOffset = 0;
    const QImage none = Picture();
    EXPECT_NE(none.pixelColor(300, 80), red);
    EXPECT_NE(none.pixelColor(300, doc->m_nMaxY + 42), red);

    // the paper's corner: round for labels, square for continuous paper,
    // unless the printer profile's paper type decides
    struct Case {
        int abicarta, tipocarta, media;
        bool square;
        velk::ColorRef backdrop;
    };
    // With abicarta 0 the media type alone decides and tipocarta is ignored (third row). With 1
    // only tipocarta 1 gives a square corner and the media type is ignored (fifth row). The
    // backdrop colour follows abicarta alone.
    const Case cases[] = {
        {0, 0, 0, false, 0xA0FFFF}, {0, 0, 1, true, 0xA0FFFF}, {0, 1, 0, false, 0xA0FFFF},
        {1, 1, 0, true, 0xFFFBB0},  {1, 0, 1, false, 0xFFFBB0}, {1, 2, 1, false, 0xFFFBB0},
    };
    for (const Case& c : cases) {
        theApp.m_printer.CfgAbicarta = c.abicarta;
        theApp.m_printer.CfgTipocarta = c.tipocarta;
        doc->m_nMediaType = c.media;
        const QImage image = Picture();
        // Square paper fills its corner pixel (40, 40) with 0x00FFFF, while a round corner lets
        // the backdrop show there. The pixel at (20, 300) is left of the paper and shows the
        // backdrop in every case.
        EXPECT_EQ(image.pixelColor(40, 40), Colour(c.square ? 0x00FFFF : c.backdrop))
            << c.abicarta << c.tipocarta << c.media;
        EXPECT_EQ(image.pixelColor(20, 300), Colour(c.backdrop)) << c.abicarta << c.tipocarta << c.media;
    }
    theApp.m_printer.CfgAbicarta = 0;

    CViewMark* a = Add(141, 141, 241, 201);
    Picture();
    EXPECT_TRUE(a->m_tags.empty());
    View()->m_bShowIndexes = true;
    Picture();
    // The two pictures taken before the switch was set added no tag, so one entry means exactly
    // one call in the one paint since.
    ASSERT_EQ(a->m_tags.size(), 1u);
    EXPECT_EQ(a->m_tags[0], velk::Rect(141, 141, 241, 201));
}

TEST_F(ViewEditing, HintsRepaintOnlyTheirRectanglesAtEveryStep)
{
    struct Case {
        int comboIndex;
        int scaleNum, scaleDen;   // pixels per dot
    };
    // Combo index with its scale as a fraction: 25 % is one pixel for 4 dots, 200 % is two pixels
    // for one dot.
    const Case cases[] = {{1, 1, 4}, {4, 1, 1}, {6, 2, 1}};
    for (const Case& c : cases) {
        Zoom(c.comboIndex);
        // Paints still waiting from the zoom change must be done before the hint is sent, or they
        // would be merged with its rectangles and spoil both count and region.
        QApplication::processEvents();
        CViewHint hint;
        hint.rect1 = velk::Rect(141, 141, 241, 201);
        hint.rect2 = velk::Rect(301, 161, 361, 221);
        hint.count = 2;
        CVelkView::UpdateAllViews(*Doc(), nullptr, &hint);
        // The hint only schedules repainting, so the counter read here is still the old one. The
        // two rectangles must then arrive together in a single paint.
        const int paints = View()->PaintCount();
        QApplication::processEvents();
        EXPECT_EQ(View()->PaintCount(), paints + 1) << c.comboIndex;
        // ToDeviceBounds gives the enclosing pixels of a dot rectangle. A QRect takes width and
        // height, and its right() is the last column inside, hence the + 1 in the checks below.
        auto px = [&](const velk::Rect& r) {
            const velk::Rect d = View()->Mapping().ToDeviceBounds(r);
            return QRect(d.left, d.top, d.Width(), d.Height());
        };
        const QRegion expected = QRegion(px(hint.rect1)) + QRegion(px(hint.rect2));
        EXPECT_EQ(View()->LastPaintRegion(), expected) << c.comboIndex;
        // the rectangles cover the dots they name, no more than a pixel round
        const QRect r1 = px(hint.rect1);
        // At 25 % the left edge may be 33 to 35 (141 / 4 = 35) and the right edge 60 to 62 (241 /
        // 4 = 60). At 200 % they are 280 to 282 and 482 to 484. A rectangle that was too small
        // would leave stale dots at its edge.
        EXPECT_LE(r1.left(), 141 * c.scaleNum / c.scaleDen) << c.comboIndex;
        EXPECT_GE(r1.left(), 141 * c.scaleNum / c.scaleDen - 2) << c.comboIndex;
        EXPECT_GE(r1.right() + 1, 241 * c.scaleNum / c.scaleDen) << c.comboIndex;
        EXPECT_LE(r1.right() + 1, 241 * c.scaleNum / c.scaleDen + 2) << c.comboIndex;

        // the step already current repaints nothing
        View()->SetZoom(32850 + c.comboIndex);
        QApplication::processEvents();
        EXPECT_EQ(View()->PaintCount(), paints + 1) << c.comboIndex;
    }
    Zoom(5);
    EXPECT_EQ(View()->Zoom(), 0.8f);
    EXPECT_EQ(View()->Mapping().WindowExtent(), 800);
}

TEST_F(ViewEditing, GridAndGridSnapOnlyAtOneHundredPercent)
{
    // The grid settings are plain values in the application; the view is told of a change by
    // HINT_GRID_CHANGED.
    theApp.m_general.GrigliaAttiva = 1;
    theApp.m_general.GrigliaPasso = 8;
    EXPECT_TRUE(View()->OnDocumentHint(HINT_GRID_CHANGED, nullptr));
    EXPECT_TRUE(View()->GridSnap());
    EXPECT_EQ(View()->GridStep(), 8);
    // lines at 40 + k x 8
    QImage image = Picture();
    // 48 is 40 + 8, while 300 is no multiple of 8 away from 40, so each of these two points lies
    // on one line only. At (52, 302) neither coordinate is on a line.
    EXPECT_EQ(image.pixelColor(48, 300), Colour(0xE0E0E0));
    EXPECT_EQ(image.pixelColor(300, 48), Colour(0xE0E0E0));
    EXPECT_EQ(image.pixelColor(52, 302), Colour(kWhite));
    Zoom(6);
    EXPECT_FALSE(View()->GridSnap());
    image = Picture();
    int grey = 0;
    // A step of 8 dots would be 16 pixels at 200 %, so a run of 300 pixels would be sure to cross
    // vertical lines if there were any.
    for (int x = 100; x < 400; ++x)
        grey += image.pixelColor(x, 500) == Colour(0xE0E0E0);
    EXPECT_EQ(grey, 0);
    EXPECT_TRUE(View()->OnDocumentHint(HINT_GRID_CHANGED, nullptr));
    EXPECT_FALSE(View()->GridSnap());
    Zoom(4);
    // Snapping comes back with the zoom step alone; no new grid hint is needed.
    EXPECT_TRUE(View()->GridSnap());
    // a step below 1 draws as 1 and snaps as 1
    theApp.m_general.GrigliaPasso = 0;
    EXPECT_TRUE(View()->OnDocumentHint(HINT_GRID_CHANGED, nullptr));
    image = Picture();
    // With lines one dot apart every dot is on a line, and likewise every point is already a grid
    // point, so 47 stays 47 below.
    EXPECT_EQ(image.pixelColor(300, 300), Colour(0xE0E0E0));
    velk::Point p{47, 47};
    View()->m_grid.SnapPoint(p);
    EXPECT_EQ(p, (velk::Point{47, 47}));
    // a huge step draws no line and ends
    theApp.m_general.GrigliaPasso = 2147483647;
    // Nothing is compared here: the check is that the paint returns at all.
    Picture();
}

TEST_F(ViewEditing, DragFeedbackRepaintsOnlyTheOutlineBands)
{
    CViewMark* a = Add(141, 141, 241, 201);
    View()->Select(a);
    QApplication::processEvents();
    CSelectionTracker& t = *View()->m_pTracker;
    // The grab point (150, 150) is what later moves are measured from: the move to (160, 170)
    // shifts the rectangle by 10 and 20, from (141, 141) to (151, 161).
    tracker::BeginDrag(t, 150, 150);
    View()->DrawTrackerFocus(t, TRACK_SINGLE);
    QApplication::processEvents();
    // the outline: inverted dots along the rectangle's edge
    QImage image = Picture();
    // Row 141 is the top edge of the outline. Being dotted, it inverts only some of the 80 pixels
    // looked at, so a lower bound is tested instead of an exact count.
    int dots = 0;
    for (int x = 150; x < 230; ++x)
        dots += image.pixelColor(x, 141) == Colour(0x000000);
    EXPECT_GT(dots, 30);
    View()->MoveTracker(t, 160, 170, TRACK_SINGLE);
    EXPECT_EQ(t.m_rect, velk::Rect(151, 161, 251, 221));
    QApplication::processEvents();
    // Four strips one pixel wide, all inside the rectangle, because right() and bottom() of a
    // QRect are its last column and row. The inside is left out, so repainting the whole rectangle
    // would fail the comparison.
    auto bands = [](const QRect& r) {
        return QRegion(r.left(), r.top(), r.width(), 1) + QRegion(r.left(), r.bottom(), r.width(), 1) +
               QRegion(r.left(), r.top(), 1, r.height()) + QRegion(r.right(), r.top(), 1, r.height());
    };
    // Both places belong to the region: the old outline has to be wiped and the new one drawn.
    EXPECT_EQ(View()->LastPaintRegion(), bands(QRect(141, 141, 100, 60)) + bands(QRect(151, 161, 100, 60)));
    // the paints between the steps keep the outline where it is shown
    View()->MoveTracker(t, 170, 175, TRACK_SINGLE);
    QApplication::processEvents();
    ASSERT_EQ(t.m_focusRects.size(), 1u);
    EXPECT_EQ(t.m_focusRects[0], velk::Rect(161, 166, 261, 226));
    EXPECT_EQ(View()->LastPaintRegion(), bands(QRect(151, 161, 100, 60)) + bands(QRect(161, 166, 100, 60)));
    View()->MoveTracker(t, 160, 170, TRACK_SINGLE);
    QApplication::processEvents();

    // with a guide on the horizontal ruler the move snaps to it
    CRulerBar* ruler = Window()->HorizontalRuler();
    // A guide is stored as its distance from the paper's start, while the view counts dots from 41
    // there: 41 + 120 = 161.
    ruler->AddGuideAt(ruler->PaperStart() + 120);   // dot 161
    ASSERT_EQ(Window()->GetHorzGuides(), std::vector<int>{120});
    View()->MoveTracker(t, 173, 170, TRACK_SINGLE);   // left edge at 164, 3 dots from it
    EXPECT_EQ(t.m_rect.left, 161);
}

TEST(RulerScale, NumberedTicksByZoomAndNumbersThatFit)
{
    auto extent = [](const std::string& s) { return static_cast<int>(s.size()) * 6; };
    struct Case {
        float dotsPerPixel;
        std::vector<std::string> first;
    };
    // At 8 dots a unit, 10 units take 80 pixels at one dot per pixel. At two dots per pixel they
    // would take 40, so the numbering goes to steps of 20 and the spacing is 80 again.
    const Case cases[] = {{2.0f, {"20", "40", "60"}}, {1.0f, {"10", "20", "30"}}};
    for (const Case& c : cases) {
        const RulerScaleLayout layout = LayoutRulerScale(100, 900, 8.0f, c.dotsPerPixel, false, extent);
        ASSERT_GE(layout.numbers.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(layout.numbers[i].text, c.first[i]);
            EXPECT_EQ(layout.numbers[i].pos, 100 + 80 * static_cast<int>(i + 1));   // 80 pixels apart
        }
    }
    // ticks: long at 0 and 5 x 8, short between, only before the end
    const RulerScaleLayout short100 = LayoutRulerScale(0, 30, 8.0f, 1.0f, false, extent);
    // Ticks fall at 0, 8, 16 and 24; the next, at 32, is past the end of 30. The length text is 30
    // / 8 = 3.75.
    ASSERT_EQ(short100.ticks.size(), 4u);
    EXPECT_TRUE(short100.ticks[0].isLong);
    EXPECT_EQ(short100.ticks[3].pos, 24);
    EXPECT_FALSE(short100.ticks[3].isLong);
    EXPECT_EQ(short100.lengthText, "3.75");
    // a number that would run past the end is not drawn: "30" at 240 is 12
    // wide and must end before the end
    EXPECT_EQ(LayoutRulerScale(0, 253, 8.0f, 1.0f, false, extent).numbers.size(), 3u);
    // The number ends at 240 + 12 = 252, so an end of 253 is the first that leaves room for it.
    EXPECT_EQ(LayoutRulerScale(0, 252, 8.0f, 1.0f, false, extent).numbers.size(), 2u);
    // vertical: the number must lie above the end by more than the length text ("31.25" 30 wide)
    EXPECT_EQ(LayoutRulerScale(0, 250, 8.0f, 1.0f, true, extent).numbers.size(), 2u);
    // no scale: nothing
    EXPECT_TRUE(LayoutRulerScale(0, 250, 0.0f, 1.0f, false, extent).ticks.empty());
}

TEST_F(ViewEditing, RulerGuidesHoverClearAndMenu)
{
    CRulerBar* ruler = Window()->HorizontalRuler();
    const int s = ruler->PaperStart();
    ruler->UpdateHover(s + 100);
    // A guide is added only while none is hovered, so the hover state has to be brought up to date
    // for the click position first.
    ruler->AddGuideAt(s + 100);
    ASSERT_EQ(ruler->Guides(), std::vector<int>{100});
    struct Case {
        int offset;
        int hover;
    };
    // The catch range is not symmetric: from 5 pixels before the guide to 6 after it. The index is
    // 0 because there is only one guide yet.
    for (const Case& c : {Case{-5, 0}, Case{6, 0}, Case{0, 0}, Case{-6, -1}, Case{7, -1}}) {
        ruler->UpdateHover(s + 100 + c.offset);
        EXPECT_EQ(ruler->HoverGuide(), c.hover) << c.offset;
        EXPECT_EQ(ruler->CursorId(), c.hover >= 0 ? 8027u : 105u) << c.offset;
    }
    // a click on a hovered guide adds none
    ruler->UpdateHover(s + 102);
    ruler->AddGuideAt(s + 102);
    EXPECT_EQ(ruler->Guides().size(), 1u);
    // two at one place: the last added is hovered and cleared
    ruler->UpdateHover(s + 300);
    ruler->AddGuideAt(s + 300);
    // Adding a guide does not make it hovered, so this second call at the same place is still
    // accepted. An UpdateHover between the two would block it.
    ruler->AddGuideAt(s + 300);
    ASSERT_EQ(ruler->Guides(), (std::vector<int>{100, 300, 300}));
    ruler->UpdateHover(s + 300);
    EXPECT_EQ(ruler->HoverGuide(), 2);
    // The caller owns the menu. Its items are enabled according to the state at the time it is
    // built, so it is built anew after each command below.
    std::unique_ptr<QMenu> menu(ruler->BuildGuideMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "&Clear");
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_EQ(menu->actions()[1]->text(), "Clear &all");
    ruler->OnGuideCommand(ID_GUIDE_CLEAR);
    EXPECT_EQ(ruler->Guides(), (std::vector<int>{100, 300}));
    // nothing is hovered after a Clear: a second one removes nothing
    EXPECT_EQ(ruler->HoverGuide(), -1);
    ruler->OnGuideCommand(ID_GUIDE_CLEAR);
    EXPECT_EQ(ruler->Guides(), (std::vector<int>{100, 300}));
    menu.reset(ruler->BuildGuideMenu());
    // Clear depends on a hovered guide and Clear all on there being guides, so with two guides
    // left and none hovered only the second is enabled.
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    ruler->OnGuideCommand(ID_GUIDE_CLEAR_ALL);
    EXPECT_TRUE(ruler->Guides().empty());
    menu.reset(ruler->BuildGuideMenu());
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());

    // at 25 % a pixel is 4 dots; the vertical ruler shows 8028
    Zoom(1);
    QApplication::processEvents();
    CRulerBar* vertical = Window()->VerticalRuler();
    const int v = vertical->PaperStart();
    vertical->AddGuideAt(v + 50);
    // Guides are kept in dots: 50 pixels x 4 = 200.
    EXPECT_EQ(vertical->Guides(), std::vector<int>{200});
    vertical->UpdateHover(v + 56);
    // The catch range stays in pixels at every zoom: 56 is 6 after the guide and hits, 57 is 7
    // after it and misses, as at 100 %.
    EXPECT_EQ(vertical->HoverGuide(), 0);
    EXPECT_EQ(vertical->CursorId(), 8028u);
    vertical->UpdateHover(v + 57);
    EXPECT_EQ(vertical->HoverGuide(), -1);

    // the guides go with the window
    CVelkMDIChildWnd* first = Window();
    theApp.OnFileNew();
    QApplication::processEvents();
    ASSERT_NE(Window(), first);
    // The vertical guide at 200 was never cleared, so an empty list here shows that guides belong
    // to one window and are not shared.
    EXPECT_TRUE(Window()->GetVertGuides().empty());
}

TEST_F(ViewEditing, RulerMarksBlendAtSeventyPercent)
{
    // no paper yet: a mark has no place (and divides by nothing)
    CRulerBar lonely(Qt::Horizontal);
    // This ruler belongs to no label window, so it has a scale but no paper to measure from; both
    // ends of the mark then stay at 40.
    lonely.SetScale(8.0f);
    lonely.SetCursorMark(100);
    lonely.SetSpan(10, 20);
    EXPECT_EQ(lonely.MarkStart(), 40);
    EXPECT_EQ(lonely.MarkEnd(), 40);

    CRulerBar* ruler = Window()->HorizontalRuler();
    Window()->SetRulerCursor(300, 200);
    // Positions given to the rulers count from 1, so dot 300 is marked 299 pixels after the
    // paper's start.
    const int j = ruler->PaperStart() + 300 - 1;
    EXPECT_EQ(ruler->MarkStart(), j);
    EXPECT_EQ(ruler->MarkEnd(), j);
    const QImage image = ruler->grab().toImage();
    // 0.7 x 255 + 0.3 x 192 = 236.1, and for the grey side 0.7 x 128 + 0.3 x 192 = 147.2. The
    // fraction is dropped in both.
    EXPECT_EQ(image.pixelColor(j - 5, 22), Grey(236));   // white over the face 192
    EXPECT_EQ(image.pixelColor(j + 5, 22), Grey(147));   // grey 128 over 192
    EXPECT_EQ(image.pixelColor(j - 20, 22), Grey(192));

    // The left side is given greater than the right on purpose: the ruler must order the two, so
    // the mark starts at 299 and ends at 399.
    Window()->SetRulerSelection(velk::Rect(400, 100, 300, 180));
    EXPECT_EQ(ruler->MarkStart(), ruler->PaperStart() + 299);
    EXPECT_EQ(ruler->MarkEnd(), ruler->PaperStart() + 399);
    EXPECT_EQ(Window()->VerticalRuler()->MarkStart(), Window()->VerticalRuler()->PaperStart() + 99);
}

} // namespace

namespace {

TEST_F(ViewEditing, ViewMenuZoomPopupChecksTheCurrentStep)
{
    QMenu* zoom = theApp.m_pMainWnd->findChild<QMenu*>(QStringLiteral("ZoomMenu"));
    ASSERT_NE(zoom, nullptr);
    const QList<QAction*> items = zoom->actions();
    ASSERT_EQ(items.size(), 7);
    const char* const texts[] = {"&Real", "&25%", "&50%", "&75%", "&100%", "150%", "200%"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(items[i]->text(), texts[i]);
    // The last item sends 32850 + 6, and the combo box must follow the menu, not only the other
    // way round.
    items[6]->trigger();
    EXPECT_EQ(View()->ZoomCommand(), 32856);
    EXPECT_EQ(theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->currentIndex(), 6);
    Zoom(2);   // the combo
    // The check marks are brought up to date when the menu is about to open. Emitting the signal
    // does that without showing a popup.
    emit zoom->aboutToShow();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(items[i]->isChecked(), i == 2) << i;
        EXPECT_TRUE(items[i]->isEnabled()) << i;
    }
}

} // namespace
