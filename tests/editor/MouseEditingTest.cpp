// Mouse editing and the editing commands of the label view, on the real
// program on the offscreen platform: Qt mouse and key events at dot
// positions (100 %: a dot is a pixel of the view), then the rectangles,
// mode, trackers, status panes, undo steps and modified flag.
#include "editor/TrackerOps.h"
#include "editor/ui/LabelCommands.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/Box.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "port/PrintJob.h"
#include "output/BatchPrint.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using velk::Rect;

// The tests drive the one label window that the start-up opens. Mouse helpers all end in Send,
// which hands the event straight to the view, while Key refreshes the command states first. The
// results are read back from the document, the view's mode and trackers, and the status panes. The
// label's geometry is set by hand in SetUp, so the coordinates in the tests are fixed numbers that
// hold only for it.
class MouseEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        InstallLabelDocTemplate();
        // no Tip of the Day window at the end of the start-up
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
        // Large enough that the 480 x 380 view needs no scrolling at 100%, so a position in the
        // view is also visible on screen.
        theApp.m_pMainWnd->resize(1100, 800);
        Area()->currentSubWindow()->showMaximized();
        // a label of 400 x 300 dots without offset: objects in (41, 41)-(441, 341)
        CVelkDoc* doc = Doc();
        // The fields depend on each other and have to change together: the last dots are width - 1
        // and length - 1, and the document size adds 80 to each, 400 + 80 = 480 and 300 + 80 =
        // 380.
        doc->m_nWidth = 400;
        doc->m_nLength = 300;
        doc->m_nOffset = 0;
        doc->m_nMaxX = 399;
        doc->m_nMaxY = 299;
        doc->m_sizeDoc = velk::Size{480, 380};
        // Eight dots per mm keep the expected pane texts simple: 40 dots are 5.00 mm.
        doc->m_fDotsPerMmX = 8.0f;
        doc->m_fDotsPerMmY = 8.0f;
        // Writing the fields tells nobody, so the views are notified by hand and get their events
        // before the first test step.
        doc->BroadcastHint(HINT_RELAYOUT);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Some tests leave their text dialog handler registered, and one of these handlers reads a
        // local variable through a pointer. It must be gone before the next test.
        RegisterVelPropertyDialog(TYPE_TEXT, nullptr);
        theApp.ExitInstance();
    }
    QMdiArea* Area() const { return theApp.m_pMainWnd->MdiArea(); }
    CVelkMDIChildWnd* Window() const
    {
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
    }
    // Doc() and View() need a label window to be current; they do not check for null.
    CVelkDoc* Doc() const { return Window()->Document(); }
    CVelkView* View() const { return Window()->View(); }
    // Puts a box straight into the document, on top of the earlier ones, without setting the
    // modified flag. Tests that want to undo back to a state with the box set the flag themselves.
    CBox* Add(int l, int t, int r, int b)
    {
        auto* o = new CBox(1, 1);
        o->SetBounds(l, t, r, b);
        Doc()->AddObject(o);
        return o;
    }
    // repaint() paints before it returns, where update() would only queue it. The tests call it
    // after a change of the selection, so that the next press meets a view that is up to date.
    void Paint() { View()->repaint(); }

    // button is the one that caused the event, held are those down after it: a move has no causing
    // button but the left one held, a release has the left one as its cause and none held.
    // sendEvent delivers at once, so the handler has finished when this returns.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(p), QPointF(View()->mapToGlobal(p)), button, held, mods);
        QApplication::sendEvent(View(), &e);
    }
    void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void Move(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(p, mods);
        Release(p);
    }
    // A single move leads from start to end, so the view sees no positions in between.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move(to);
        Release(to);
    }
    void SelectTool() { View()->RunCommand(32783); }
    // GetNextTracker moves the position on, and the loop ends when it runs out. The dominant
    // object comes first. During a multi-selection Selected() is null, so the tests read this list
    // there and Selected() for a single object.
    std::vector<CVel*> SelectedList() const
    {
        std::vector<CVel*> out;
        for (auto pos = Doc()->GetFirstTrackerPosition(); pos;)
            out.push_back(Doc()->GetNextTracker(pos)->m_pObject);
        return out;
    }
    std::string Pane(int i) const { return theApp.m_pMainWnd->StatusText(i); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // the idle update of the command states, then the key to the view
        theApp.m_pMainWnd->UpdateCommandStates();
        QTest::keyClick(View(), static_cast<Qt::Key>(key), mods);
    }
};

TEST_F(MouseEditing, InsertShapesTextsAndClicksOutsideTheLabel)
{
    velk::ScopedMessageRecorder messages;
    CVelkDoc* doc = Doc();
    // Undo steps are counted from here, so it does not matter how many a new document starts with.
    const size_t undo0 = doc->UndoCount();
    // a box tool click outside the label creates nothing
    View()->RunCommand(32784);
    Click(QPoint(20, 20));
    // 441 is the first dot right of the label, 41 + 400, so this click tests the exclusive edge.
    Click(QPoint(441, 100));
    EXPECT_TRUE(doc->IsEmpty());
    EXPECT_FALSE(View()->HasCapture());

    // released unmoved: the box's minimum size (2 x thickness 4 + 1)
    Click(QPoint(100, 100));
    ASSERT_EQ(doc->GetObjectCount(), 1u);
    EXPECT_EQ(doc->m_objects.GetHead()->GetRect(), Rect(100, 100, 109, 109));
    EXPECT_EQ(doc->UndoCount(), undo0 + 1);
    EXPECT_TRUE(doc->IsModified());
    // The tool stays active after an insertion, so the next press needs no new command.
    EXPECT_EQ(View()->m_nMode, MODE_INSERT);

    // dragged out: the status panes show the span, the result the rectangle
    Press(QPoint(150, 60));
    Move(QPoint(249, 109));
    // From 150 to 249 with both ends counted are 100 dots, and from 60 to 109 are 50, or 6.25 mm.
    // The stored rectangle keeps 249 and 109 as its right and bottom.
    EXPECT_EQ(Pane(3), "12.50");   // 100 dots at 8 dots/mm
    EXPECT_EQ(Pane(4), "6.25");
    Release(QPoint(249, 109));
    ASSERT_EQ(doc->GetObjectCount(), 2u);
    EXPECT_EQ(doc->m_objects.GetTail()->GetRect(), Rect(150, 60, 249, 109));
    EXPECT_EQ(doc->UndoCount(), undo0 + 2);

    // a text whose dialog is cancelled is not added; OK adds it in one step
    int answer = velk::IDCANCEL;
    // The handler has no captures, so it reaches the local answer through a static pointer, which
    // is set again on each run of the test.
    static int* s_answer = nullptr;
    s_answer = &answer;
    RegisterVelPropertyDialog(TYPE_TEXT, [](CVel&, const Rect&, int, float, float) { return *s_answer; });
    View()->RunCommand(32773);
    Click(QPoint(200, 200));
    EXPECT_EQ(doc->GetObjectCount(), 2u);
    // The object under construction has to be dropped on Cancel, not only left out of the list.
    EXPECT_EQ(doc->m_pNewObject, nullptr);
    EXPECT_EQ(doc->UndoCount(), undo0 + 2);
    answer = velk::IDOK;
    Click(QPoint(200, 200));
    EXPECT_EQ(doc->GetObjectCount(), 3u);
    EXPECT_EQ(doc->UndoCount(), undo0 + 3);

    // tools without an object class create nothing
    View()->RunCommand(32818);
    // The point lies inside the label, so the click fails because of the tool and not because of
    // its place.
    Click(QPoint(300, 300));
    EXPECT_EQ(doc->GetObjectCount(), 3u);
}

TEST_F(MouseEditing, ShapeDraggedOutAtTwoHundredPercent)
{
    // The entry for 200%, where two pixels of the view make one dot.
    theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(6);
    QApplication::processEvents();
    View()->RunCommand(32784);
    // pixel p is dot p / 2
    Press(QPoint(200, 200));
    Move(QPoint(300, 260));
    Release(QPoint(300, 260));
    ASSERT_EQ(Doc()->GetObjectCount(), 1u);
    EXPECT_EQ(Doc()->m_objects.GetHead()->GetRect(), Rect(100, 100, 150, 130));
}

TEST_F(MouseEditing, RubberBandsSelectByIntersection)
{
    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(150, 100, 190, 140);
    CBox* c = Add(200, 100, 240, 140);
    SelectTool();
    // touching the corner of one object: a single selection
    Drag(QPoint(60, 60), QPoint(100, 100));
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    EXPECT_EQ(View()->Selected(), a);
    EXPECT_FALSE(View()->HasCapture());

    // over all three: a multi-selection, the topmost (last in the list) dominant
    Drag(QPoint(60, 60), QPoint(300, 120));
    EXPECT_EQ(View()->m_nMode, MODE_MULTISELECT);
    EXPECT_EQ(SelectedList(), (std::vector<CVel*>{c, b, a}));
    EXPECT_EQ(View()->Selected(), nullptr);

    // a band over nothing selects nothing
    Drag(QPoint(300, 200), QPoint(320, 220));
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    EXPECT_EQ(View()->Selected(), nullptr);
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
}

TEST_F(MouseEditing, ShiftAndCtrlClicks)
{
    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(150, 100, 190, 140);
    CBox* c = Add(200, 100, 240, 140);
    SelectTool();
    Click(QPoint(120, 120));
    ASSERT_EQ(View()->Selected(), a);
    Paint();
    // Shift+click on empty space: nothing; on the selected object: deselects
    Click(QPoint(300, 300), Qt::ShiftModifier);
    EXPECT_EQ(View()->Selected(), a);
    Click(QPoint(120, 120), Qt::ShiftModifier);
    EXPECT_EQ(View()->Selected(), nullptr);
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);

    // Shift+click on a second object: the first dominant, the second member
    Click(QPoint(120, 120));
    Paint();
    Click(QPoint(170, 120), Qt::ShiftModifier);
    EXPECT_EQ(View()->m_nMode, MODE_MULTISELECT);
    // Shift+click keeps the order of the clicks, unlike a band, which lists the topmost first.
    EXPECT_EQ(SelectedList(), (std::vector<CVel*>{a, b}));
    Paint();
    // Shift+click on a third adds it
    Click(QPoint(220, 120), Qt::ShiftModifier);
    EXPECT_EQ(SelectedList(), (std::vector<CVel*>{a, b, c}));
    Paint();

    // Ctrl+click on a selected object: dominant; on an unselected: nothing
    Click(QPoint(170, 120), Qt::ControlModifier);
    // Only the clicked object moves to the front; the others keep their order.
    EXPECT_EQ(SelectedList(), (std::vector<CVel*>{b, a, c}));
    // an unselected object on top of a selected one
    CBox* d = Add(160, 110, 180, 130);
    Paint();
    Click(QPoint(170, 120), Qt::ControlModifier);
    EXPECT_EQ(SelectedList().size(), 3u);
    EXPECT_EQ(SelectedList().front(), b);
    (void)d;

    // Shift+click inside the selection removes one; at one left, single
    Click(QPoint(120, 120), Qt::ShiftModifier);
    EXPECT_EQ(SelectedList(), (std::vector<CVel*>{b, c}));
    Paint();
    Click(QPoint(220, 120), Qt::ShiftModifier);
    // When the second to last member leaves, the multi-selection is dissolved: the mode changes,
    // its list is emptied and the remaining object is held as the single selection.
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    EXPECT_EQ(View()->Selected(), b);
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
}

TEST_F(MouseEditing, ClickInsideAMultiSelectionLeavesTheTopmostUnderThePointer)
{
    CBox* a = Add(100, 100, 160, 160);
    CBox* b = Add(130, 130, 190, 190);   // above a
    SelectTool();
    View()->RunCommand(57642);
    ASSERT_EQ(View()->m_nMode, MODE_MULTISELECT);
    Paint();
    // (140, 140) lies in both boxes. b was added later and is on top, so it is the one that stays.
    Click(QPoint(140, 140));
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    EXPECT_EQ(View()->Selected(), b);
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
    (void)a;
}

TEST_F(MouseEditing, MovesResizesAndGroupMovesCommitOnRelease)
{
    CVelkDoc* doc = Doc();
    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(200, 150, 260, 170);
    SelectTool();
    const size_t undo0 = doc->UndoCount();

    // a move: the outline at the press appears with the first step
    Press(QPoint(120, 120));
    EXPECT_EQ(View()->m_pTracker->m_focusRects.size(), 0u);
    Move(QPoint(130, 125));
    // Each object has two outlines during a drag, first its place at the press, then its present
    // one. The pointer went 10 right and 5 down, and so does the second.
    EXPECT_EQ(View()->m_pTracker->m_focusRects,
              (std::vector<Rect>{Rect(100, 100, 140, 140), Rect(110, 105, 150, 145)}));
    EXPECT_EQ(a->GetRect(), Rect(100, 100, 140, 140));   // not before the release
    // 8.625 lies exactly between two texts, and formatting rounds it to the even digit, hence 8.62
    // and not 8.63.
    EXPECT_EQ(Pane(1), "8.62");                           // (110 - 41) / 8 = 8.625
    EXPECT_EQ(Pane(2), "8.00");                           // (105 - 41) / 8
    EXPECT_EQ(Pane(3), "5.00");
    // the rulers mark the span, from the dot before the paper's first
    CRulerBar* h = Window()->HorizontalRuler();
    CRulerBar* v = Window()->VerticalRuler();
    // 110 - 41 = 69 dots from the start of the paper to the left edge, and 150 - 41 = 109 to the
    // right one; the vertical ruler follows the same rule with 64 and 104.
    EXPECT_EQ(h->MarkStart() - h->PaperStart(), 110 - 40 - 1);
    EXPECT_EQ(h->MarkEnd() - h->PaperStart(), 150 - 40 - 1);
    EXPECT_EQ(v->MarkStart() - v->PaperStart(), 105 - 40 - 1);
    EXPECT_EQ(v->MarkEnd() - v->PaperStart(), 145 - 40 - 1);
    Release(QPoint(130, 125));
    EXPECT_EQ(a->GetRect(), Rect(110, 105, 150, 145));
    EXPECT_TRUE(View()->m_pTracker->m_focusRects.empty());
    EXPECT_EQ(doc->UndoCount(), undo0 + 1);

    // a resize by the bottom-right handle
    Paint();
    // The press is exactly on the corner (150, 145), so the new corner is simply the point of the
    // release.
    Press(QPoint(150, 145));
    EXPECT_EQ(View()->m_nDragOp, DRAG_RESIZE);
    Move(QPoint(170, 160));
    Release(QPoint(170, 160));
    EXPECT_EQ(a->GetRect(), Rect(110, 105, 170, 160));
    EXPECT_EQ(doc->UndoCount(), undo0 + 2);

    // a group move keeps the offsets, and the union box is clamped into the label
    View()->RunCommand(57642);
    Paint();
    Press(QPoint(120, 120));
    Move(QPoint(20, 20));   // far beyond the top-left corner of the label
    Release(QPoint(20, 20));
    EXPECT_EQ(a->GetRect(), Rect(41, 41, 101, 96));
    EXPECT_EQ(b->GetRect(), Rect(131, 86, 191, 106));
    EXPECT_EQ(doc->UndoCount(), undo0 + 3);
    EXPECT_EQ(View()->m_nMode, MODE_MULTISELECT);
}

// What the window shows of the view: the top-level window's picture as the
// paints left it, cut to the view.
QImage ShownPixels(QWidget* view)
{
    // Lets pending paints finish without asking for a new one, so that pixels left over from a
    // drag stay in the picture.
    QApplication::processEvents();
    QWidget* top = view->window();
    // The picture is taken from the screen. Rendering the widget instead would paint it afresh and
    // hide just the leftovers that the test looks for. The fixed format lets pixels be compared
    // and inverted as plain numbers.
    const QImage all = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return all.copy(QRect(view->mapTo(top, QPoint(0, 0)), view->size()));
}

// A picture with the dotted one-pixel outlines of the rectangles inverted on
// it: every second pixel of the outline, on a checkerboard of the window's
// pixels (phase: the view's corner in the window), the edges of right and
// bottom exclusive. Outlines drawn twice cancel.
QImage WithOutlines(QImage picture, const std::vector<Rect>& outlines, QPoint phase)
{
    // The exclusive or flips the three colour bytes and leaves the top byte alone; done twice it
    // restores the pixel, so coinciding outlines cancel. Points outside the picture are skipped.
    auto invert = [&](int x, int y) {
        if (((x + y + phase.x() + phase.y()) & 1) == 0 && picture.rect().contains(x, y))
            picture.setPixel(x, y, picture.pixel(x, y) ^ 0x00FFFFFFu);
    };
    for (const Rect& r : outlines) {
        for (int x = r.left; x < r.right; ++x) {
            invert(x, r.top);
            // With a height of 1 the bottom row is the top row, and inverting it again would wipe
            // it out. The width is guarded in the same way below.
            if (r.Height() > 1)
                invert(x, r.bottom - 1);
        }
        // The rows at the top and bottom already hold the corners, so the sides start one below
        // and end one above; otherwise the corners would be inverted twice.
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            invert(r.left, y);
            if (r.Width() > 1)
                invert(r.right - 1, y);
        }
    }
    return picture;
}

// Both pictures must have the same size, since only the area of the first is walked. A comparison
// counts as 0 or 1.
int DifferentPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// While a drag runs the window shows the view as it was at the press with
// the drag's dotted outlines on it: the frames stay where they were, nothing
// of them follows the outlines. After the release it shows what a whole
// repaint shows.
TEST_F(MouseEditing, DragsChangeNothingOnScreenButTheirOutlines)
{
    // The boxes lie close together, and b and c overlap, so moving outlines cross the frames of
    // the other objects.
    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(146, 110, 190, 150);
    CBox* c = Add(110, 146, 200, 190);
    const std::vector<CBox*> boxes{a, b, c};
    // Taken once: the view does not move within the window during this test, so the checkerboard
    // keeps its phase.
    const QPoint phase = View()->mapTo(View()->window(), QPoint(0, 0));
    SelectTool();
    struct Case {
        const char* name;
        bool group;
        CBox* pressed;
        QPoint press;
        QPoint step;   // the pointer's move per step
        bool resize;
    };
    const Case cases[] = {
        {"group move", true, a, QPoint(120, 120), QPoint(4, 3), false},
        {"group move back", true, b, QPoint(160, 130), QPoint(-3, -2), false},
        {"move", false, b, QPoint(160, 130), QPoint(-3, -2), false},
        {"resize", false, a, QPoint(141, 141), QPoint(5, 4), true},
    };
    for (const Case& k : cases) {
        if (k.group)
            View()->RunCommand(57642);
        else
            View()->Select(k.pressed);
        Paint();
        std::vector<Rect> before;
        for (CBox* box : boxes)
            before.push_back(box->GetRect());
        // The picture before the press is the base for all steps of the case. Since no step is
        // compared with the one before, an outline that was not removed shows up as different
        // pixels.
        const QImage start = ShownPixels(View());
        Press(k.press);
        for (int i = 1; i <= 8; ++i) {
            // Computed from the press and not from the last point: step 3 of the first group move
            // is 12 right and 9 down of it.
            const QPoint to = k.press + i * k.step;
            Move(to);
            std::vector<Rect> outlines;
            for (size_t j = 0; j < boxes.size(); ++j) {
                // In a single drag the other objects get no outlines at all.
                if (!k.group && boxes[j] != k.pressed)
                    continue;
                Rect now = before[j];
                if (k.resize) {
                    // While resizing, the corner is at the pointer itself: the first step goes
                    // from 141 to 146, and the right edge is then 146, not 145.
                    now.right = to.x();
                    now.bottom = to.y();
                } else {
                    now.Offset(i * k.step.x(), i * k.step.y());
                }
                outlines.push_back(before[j]);
                outlines.push_back(now);
            }
            const QImage shown = ShownPixels(View());
            const QImage expected = WithOutlines(start, outlines, phase);
            ASSERT_EQ(DifferentPixels(shown, expected), 0) << k.name << ", step " << i;
        }
        Release(k.press + 8 * k.step);
        // Taken before the full repaint, so the comparison shows whether the release itself left
        // the view as a repaint would paint it.
        const QImage after = ShownPixels(View());
        Paint();
        EXPECT_EQ(DifferentPixels(after, ShownPixels(View())), 0) << k.name;
        // Puts the boxes back where the case found them, so that the next case starts from the
        // same layout.
        for (size_t j = 0; j < boxes.size(); ++j)
            boxes[j]->SetBounds(before[j].left, before[j].top, before[j].right, before[j].bottom);
        View()->Select(nullptr);
    }
}

TEST_F(MouseEditing, DraggingBelowTheWindowScrollsOnlyWhileTheBarCanMove)
{
    CVelkDoc* doc = Doc();
    // A label ten times as long makes the view 3000 + 80 = 3080 high, far more than the window, so
    // the vertical bar has room to move.
    doc->m_nLength = 3000;
    doc->m_nMaxY = 2999;
    doc->m_sizeDoc = velk::Size{480, 3080};
    doc->BroadcastHint(HINT_RELAYOUT);
    QApplication::processEvents();
    CBox* a = Add(100, 100, 140, 140);
    SelectTool();
    QScrollBar* bar = Window()->ScrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    QWidget* port = Window()->ScrollArea()->viewport();
    auto belowWindow = [&] {
        // A point 20 pixels below the visible part, in view coordinates. It is worked out anew for
        // each move, because scrolling shifts the view under the window.
        return View()->mapFromGlobal(port->mapToGlobal(QPoint(120, port->height() + 20)));
    };
    Press(QPoint(120, 120));
    bar->setValue(0);
    Move(belowWindow());
    // One move beyond the edge scrolls by one step of 50, starting from 0.
    EXPECT_EQ(bar->value(), 50);
    bar->setValue(bar->maximum());
    const std::vector<Rect> before = View()->m_pTracker->m_focusRects;
    const Rect rect = View()->m_pTracker->m_rect;
    Move(belowWindow());
    EXPECT_EQ(bar->value(), bar->maximum());
    // At the end of the bar the move is dropped as a whole: neither the tracker nor its outlines
    // follow the pointer.
    EXPECT_EQ(View()->m_pTracker->m_rect, rect);
    EXPECT_EQ(View()->m_pTracker->m_focusRects, before);
    // Released where it was pressed, so there is no distance to commit and the box stays in place.
    Release(QPoint(120, 120));
    EXPECT_EQ(a->GetRect(), Rect(100, 100, 140, 140));
}

TEST_F(MouseEditing, GridSnapsThePressAndGuidesSnapWithinFiveDots)
{
    theApp.m_general.GrigliaAttiva = 1;
    theApp.m_general.GrigliaPasso = 8;
    // The settings are written directly, so the view is told by hand that the grid has changed.
    View()->OnDocumentHint(HINT_GRID_CHANGED, nullptr);
    View()->RunCommand(32784);
    // 41 + 8 k: 100 lies between 97 and 105, 110 between 105 and 113
    Press(QPoint(100, 110));
    // The press snaps to the grid line before it, not to the nearest one: 110 is only 3 dots from
    // 113 but goes back 5 to 105.
    EXPECT_EQ(View()->m_pTracker->m_rect.TopLeft(), (velk::Point{97, 105}));
    Release(QPoint(100, 110));
    // The grid is switched off so that only the guide can pull the box in the steps that follow.
    theApp.m_general.GrigliaAttiva = 0;
    View()->OnDocumentHint(HINT_GRID_CHANGED, nullptr);

    CBox* a = Add(200, 200, 240, 240);
    SelectTool();
    View()->Select(nullptr);
    CRulerBar* ruler = Window()->HorizontalRuler();
    ruler->AddGuideAt(ruler->PaperStart() + 100);   // dot 141
    // left edge 5 dots from the guide: snaps
    Drag(QPoint(220, 220), QPoint(166, 220));   // left edge would be 146
    // The pointer goes 54 left, from 220 to 166, so the left edge would be 200 - 54 = 146. That is
    // 5 from the guide at 141 and still within reach.
    EXPECT_EQ(a->GetRect().left, 141);
    // 6 dots: does not
    Paint();
    Drag(QPoint(150, 220), QPoint(156, 220));   // 141 -> 147
    EXPECT_EQ(a->GetRect().left, 147);
}

TEST_F(MouseEditing, EachHitCodeShowsItsCursor)
{
    Add(100, 100, 200, 200);
    // insert mode: the tool's cursor inside the label, 105 outside
    View()->RunCommand(32781);
    View()->OnSetCursor(velk::Point{150, 150});
    // For this tool the number of the cursor is the number of its command.
    EXPECT_EQ(theApp.CurrentCursor(), 32781u);
    View()->OnSetCursor(velk::Point{20, 20});
    EXPECT_EQ(View()->m_nHit, HIT_OUTSIDE_LABEL);
    EXPECT_EQ(theApp.CurrentCursor(), 105u);
    SelectTool();
    View()->Select(Doc()->m_objects.GetHead());
    Paint();
    struct Case {
        velk::Point p;
        int hit;
        unsigned cursor;
    };
    // The points lie two dots before the left and top edge or one beyond the right and bottom.
    // Codes 1 to 4 are the corners clockwise from the top left, 5 to 8 the edges clockwise from
    // the top, 9 the inside and 0 empty space. Opposite handles share a cursor.
    const Case cases[] = {
        {{98, 98}, 1, 8025},   {{201, 98}, 2, 8026},  {{201, 201}, 3, 8025}, {{98, 201}, 4, 8026},
        {{150, 98}, 5, 8028},  {{201, 150}, 6, 8027}, {{150, 201}, 7, 8028}, {{98, 150}, 8, 8027},
        {{150, 150}, 9, 8012}, {{300, 300}, 0, 105},
    };
    for (const Case& c : cases) {
        View()->OnSetCursor(c.p);
        EXPECT_EQ(View()->m_nHit, c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(theApp.CurrentCursor(), c.cursor) << c.p.x << "," << c.p.y;
    }
}

TEST_F(MouseEditing, LostButtonUpLeavesTheDocumentAsItWas)
{
    CBox* a = Add(100, 100, 140, 140);
    View()->RunCommand(32784);
    Press(QPoint(200, 200));
    Move(QPoint(250, 250));
    // the button came up elsewhere: the next move has no button held
    Send(QEvent::MouseMove, QPoint(260, 260), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(View()->HasCapture());
    EXPECT_EQ(View()->m_nDragOp, DRAG_NONE);
    // Only the box added at the start is left; the half-drawn one was dropped without reaching the
    // list.
    EXPECT_EQ(Doc()->GetObjectCount(), 1u);
    EXPECT_EQ(Doc()->m_pNewObject, nullptr);
    SelectTool();
    Press(QPoint(120, 120));
    Move(QPoint(150, 150));
    View()->CancelDrag();
    // A move is written to the object at the release, so cancelling before it has nothing to
    // restore.
    EXPECT_EQ(a->GetRect(), Rect(100, 100, 140, 140));
}

TEST_F(MouseEditing, EditsAreRefusedWhileTheDocumentPrints)
{
    velk::ScopedMessageRecorder messages;
    CBox* a = Add(100, 100, 140, 140);
    SelectTool();
    View()->Select(a);
    Paint();
    // The guard belongs to this scope: it is destroyed at the end of the test body, before
    // TearDown ends the program with the document in it.
    PrintJobGuard job;
    ASSERT_TRUE(job.Acquire(true));
    job.AddDocument(Doc());
    Drag(QPoint(120, 120), QPoint(160, 160));
    EXPECT_EQ(a->GetRect(), Rect(100, 100, 140, 140));
    EXPECT_FALSE(View()->RunCommand(32808));
    EXPECT_EQ(Doc()->GetObjectCount(), 1u);
    // One message for each refused attempt: the whole drag with its press, move and release gives
    // one, the delete command the other.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{123, 123}));
}

// ---------------------------------------------------------------- commands

TEST_F(MouseEditing, AlignCentreAndSameSizeMoveOnlyTheOther)
{
    CBox* a = Add(100, 100, 140, 130);   // 40 x 30
    CBox* b = Add(200, 150, 260, 170);   // 60 x 20
    SelectTool();
    View()->Select(a);
    Paint();
    // a was selected first and stays dominant, so it is the one that the commands measure by.
    Click(QPoint(230, 160), Qt::ShiftModifier);
    ASSERT_EQ(SelectedList(), (std::vector<CVel*>{a, b}));
    struct Case {
        unsigned id;
        Rect other;
    };
    // Each expected rectangle follows from a: its right edge 140 less b's width 60 gives 80 for
    // the second case, and its middle at 120 less half of 60 gives 90 for the sixth. The last
    // three take over the width 40, the height 30 or both and keep b's corner.
    const Case withA[] = {
        {32794, Rect(100, 150, 160, 170)}, {32795, Rect(80, 150, 140, 170)}, {32796, Rect(200, 100, 260, 120)},
        {32800, Rect(200, 110, 260, 130)}, {32798, Rect(200, 105, 260, 125)}, {32799, Rect(90, 150, 150, 170)},
        {32805, Rect(200, 150, 240, 170)}, {32806, Rect(200, 150, 260, 180)}, {32807, Rect(200, 150, 240, 180)},
    };
    for (const Case& c : withA) {
        // Every case starts from the same place, so no result builds on the one before.
        b->SetBounds(200, 150, 260, 170);
        EXPECT_TRUE(View()->RunCommand(c.id)) << c.id;
        EXPECT_EQ(b->GetRect(), c.other) << c.id;
        EXPECT_EQ(a->GetRect(), Rect(100, 100, 140, 130)) << c.id;
    }
    // Ctrl+click on b: b leads, a follows
    b->SetBounds(200, 150, 260, 170);
    View()->RunCommand(57642);
    Paint();
    Click(QPoint(230, 160), Qt::ControlModifier);
    ASSERT_EQ(SelectedList().front(), b);
    View()->RunCommand(32794);
    // With b leading the same command now moves a, which takes over the left edge 200 and keeps
    // its top and its size.
    EXPECT_EQ(a->GetRect(), Rect(200, 100, 240, 130));
    EXPECT_EQ(b->GetRect(), Rect(200, 150, 260, 170));
}

TEST_F(MouseEditing, SpaceEvenly)
{
    CBox* a = Add(100, 100, 120, 120);
    CBox* b = Add(130, 100, 140, 120);
    SelectTool();
    View()->RunCommand(57642);
    // Two objects have a single gap, which leaves nothing to even out; the command needs a third.
    EXPECT_FALSE(View()->IsCommandEnabled(32801));
    CBox* c = Add(200, 100, 230, 120);
    View()->RunCommand(57642);
    ASSERT_TRUE(View()->IsCommandEnabled(32801));
    // widths 20 + 10 + 30 = 60 of a span of 130: gap 70 / 2 = 35
    View()->RunCommand(32801);
    EXPECT_EQ(a->GetRect(), Rect(100, 100, 120, 120));
    // The first box stays, and each following one starts at the right edge before it plus the gap:
    // 120 + 35 = 155 for b, 165 + 35 = 200 for c.
    EXPECT_EQ(b->GetRect(), Rect(155, 100, 165, 120));
    EXPECT_EQ(c->GetRect(), Rect(200, 100, 230, 120));
    // an uneven remainder: span 131, gap 71 / 2 = 35, the last ends one short
    c->SetBounds(201, 100, 231, 120);
    View()->RunCommand(57642);
    View()->RunCommand(32801);
    EXPECT_EQ(c->GetRect(), Rect(200, 100, 230, 120));
    // widths beyond the span: nothing moves
    a->SetBounds(100, 100, 160, 120);
    b->SetBounds(110, 100, 170, 120);
    c->SetBounds(120, 100, 180, 120);
    View()->RunCommand(57642);
    View()->RunCommand(32801);
    EXPECT_EQ(b->GetRect(), Rect(110, 100, 170, 120));
    // equal lefts: the tracker later in the list comes first
    a->SetBounds(100, 100, 110, 120);   // list: c, b, a (top first)
    b->SetBounds(100, 130, 120, 150);
    c->SetBounds(200, 100, 210, 120);
    View()->RunCommand(57642);
    ASSERT_EQ(SelectedList(), (std::vector<CVel*>{c, b, a}));
    // order a (later), b, c; span 110, widths 40, gap 35
    View()->RunCommand(32801);
    EXPECT_EQ(a->GetRect(), Rect(100, 100, 110, 120));
    // a ends at 110, and 110 + 35 = 145. Only the horizontal position changes, so b keeps its top
    // at 130.
    EXPECT_EQ(b->GetRect(), Rect(145, 130, 165, 150));
}

TEST_F(MouseEditing, CentreInLabelKeepsTheGroup)
{
    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(150, 120, 170, 180);
    SelectTool();
    View()->RunCommand(57642);
    // label (41, 41)-(441, 341); union (100, 100)-(170, 180)
    View()->RunCommand(32804);   // dx = 200 + 41 - 35 - 100 = 106
    View()->RunCommand(32803);   // dy = 150 + 41 - 40 - 100 = 51
    // Both boxes shift by the same 106 and 51. The union then runs from 206 to 276 and from 151 to
    // 231, with its middle at (241, 191), the middle of the label.
    EXPECT_EQ(a->GetRect(), Rect(206, 151, 246, 191));
    EXPECT_EQ(b->GetRect(), Rect(256, 171, 276, 231));
}

TEST_F(MouseEditing, TabWalksTheObjects)
{
    CBox* a = Add(100, 100, 140, 140);
    SelectTool();
    View()->setFocus();
    // With nothing selected Tab starts at the first object of the list.
    Key(Qt::Key_Tab);
    EXPECT_EQ(View()->Selected(), a);
    Key(Qt::Key_Tab);   // one object: nothing changes
    EXPECT_EQ(View()->Selected(), a);
    CBox* b = Add(200, 100, 240, 140);
    CBox* c = Add(300, 100, 340, 140);
    View()->Select(c);
    Key(Qt::Key_Tab);   // tail wraps to head
    EXPECT_EQ(View()->Selected(), a);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);   // head wraps to tail
    EXPECT_EQ(View()->Selected(), c);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(View()->Selected(), b);
    // Tab must not carry the focus to another widget. The second half covers the case where no
    // widget of the program has the focus.
    EXPECT_TRUE(View()->hasFocus() || !QApplication::focusWidget());
}

TEST_F(MouseEditing, UndoRedoDeleteAndProperties)
{
    velk::ScopedMessageRecorder messages;
    CVelkDoc* doc = Doc();
    EXPECT_FALSE(View()->IsCommandEnabled(57643));   // after New
    Add(100, 100, 140, 140);
    Add(200, 100, 240, 140);
    Add(300, 100, 340, 140);
    // Records the three boxes as the state to which undoing the deletion returns.
    doc->SetModifiedFlag(true);
    const size_t undo0 = doc->UndoCount();
    SelectTool();
    View()->RunCommand(57642);
    ASSERT_TRUE(View()->RunCommand(32808));
    EXPECT_TRUE(doc->IsEmpty());
    // Deleting three objects is one step, so a single Undo brings all of them back.
    EXPECT_EQ(doc->UndoCount(), undo0 + 1);
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);

    ASSERT_TRUE(View()->RunCommand(57643));
    EXPECT_EQ(doc->GetObjectCount(), 3u);
    EXPECT_TRUE(View()->IsCommandEnabled(57644));
    ASSERT_TRUE(View()->RunCommand(57644));
    EXPECT_TRUE(doc->IsEmpty());
    // Undone once more, because the property checks need an object to work on.
    View()->RunCommand(57643);

    // cancelled Properties: no step
    int answer = velk::IDCANCEL;
    static int* s_answer = nullptr;
    s_answer = &answer;
    RegisterVelPropertyDialog(TYPE_BOX, [](CVel&, const Rect&, int, float, float) { return *s_answer; });
    // Taken from the list again, since the objects came back through Undo and earlier pointers may
    // be stale.
    View()->Select(doc->m_objects.GetHead());
    Paint();
    const size_t undo1 = doc->UndoCount();
    // The double click takes the same way to the properties as the command; the handler answers
    // Cancel, so no step may be recorded.
    Send(QEvent::MouseButtonDblClick, QPoint(120, 120), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doc->UndoCount(), undo1);
    answer = velk::IDOK;
    View()->RunCommand(32904);
    EXPECT_EQ(doc->UndoCount(), undo1 + 1);
    RegisterVelPropertyDialog(TYPE_BOX, nullptr);
}

TEST_F(MouseEditing, UndoInOneViewLeavesNoFreedObjectInAnother)
{
    CBox* a = Add(100, 100, 140, 140);
    Doc()->SetModifiedFlag(true);
    // The second position followed by the flag makes a second state, so Undo has an earlier one to
    // go back to.
    a->SetBounds(110, 100, 150, 140);
    Doc()->SetModifiedFlag(true);
    CVelkView other;
    Doc()->AddView(&other);
    // The second view holds a pointer to an object that Undo in the first view is about to
    // replace. All views of the document have to drop their selection, not only the one that ran
    // the command.
    other.Select(a);
    SelectTool();
    View()->RunCommand(57643);
    EXPECT_EQ(other.Selected(), nullptr);
    // The view is a local object, so it has to leave the document before it is destroyed.
    Doc()->RemoveView(&other);
}

TEST_F(MouseEditing, SelectAllAndShowIndexes)
{
    auto* t1 = new CText(1);
    auto* t2 = new CText(1);
    Doc()->AddObject(t1);
    Doc()->AddObject(t2);
    // The command is run from insert mode on purpose: it has to switch to the selection tool by
    // itself.
    ASSERT_EQ(View()->m_nMode, MODE_INSERT);
    View()->RunCommand(57642);
    EXPECT_TRUE(View()->m_bSelectionTool);
    EXPECT_EQ(View()->m_nMode, MODE_MULTISELECT);
    EXPECT_EQ(SelectedList(), (std::vector<CVel*>{t2, t1}));

    ASSERT_TRUE(t1->m_strName.empty());
    // Switching the indexes on gives each unnamed text a name of its own. Switching them off again
    // hides the indexes but keeps the names.
    View()->RunCommand(32861);
    EXPECT_TRUE(View()->IsCommandChecked(32861));
    const std::string n1 = t1->m_strName, n2 = t2->m_strName;
    EXPECT_FALSE(n1.empty());
    EXPECT_FALSE(n2.empty());
    EXPECT_NE(n1, n2);
    View()->RunCommand(32861);
    EXPECT_EQ(t1->m_strName, n1);
}

TEST_F(MouseEditing, KeysRunTheirCommandsOnlyWhenEnabled)
{
    InstallLabelWindowCommands(*theApp.m_pMainWnd);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        unsigned tool;
    };
    const Case tools[] = {
        {Qt::Key_1, Qt::ControlModifier, 32773}, {Qt::Key_2, Qt::ControlModifier, 32785},
        {Qt::Key_3, Qt::ControlModifier, 32771}, {Qt::Key_4, Qt::ControlModifier, 32781},
        {Qt::Key_5, Qt::ControlModifier, 32784}, {Qt::Key_6, Qt::ControlModifier, 32787},
        {Qt::Key_7, Qt::ControlModifier, 32910}, {Qt::Key_8, Qt::ControlModifier, 32881},
        {Qt::Key_9, Qt::ControlModifier, 32882}, {Qt::Key_0, Qt::ControlModifier, 32879},
        {Qt::Key_1, Qt::AltModifier, 32818},
    };
    for (const Case& c : tools) {
        // The loop stays in insert mode, where the tool commands are enabled; the last row leaves
        // tool 32818 active, which the check after Ctrl+Space relies on.
        Key(c.key, c.mods);
        EXPECT_EQ(View()->m_nTool, c.tool);
    }
    // the menu shows the key that works
    EXPECT_EQ(theApp.m_pMainWnd->Action(32879)->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
    EXPECT_TRUE(theApp.m_pMainWnd->Action(32904)->shortcuts().isEmpty());

    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(200, 150, 260, 170);
    Doc()->SetModifiedFlag(true);
    // Ctrl+Space: the selection tool; tools are then disabled
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    Key(Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(View()->m_nTool, 32818u);
    // Ctrl+Left without a multi-selection: nothing
    View()->Select(b);
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(b->GetRect(), Rect(200, 150, 260, 170));
    Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(View()->m_nMode, MODE_MULTISELECT);   // b dominant (topmost)
    Key(Qt::Key_Left, Qt::ControlModifier);
    // b leads at 200, so a moves from 100 to 200 and keeps its width of 40.
    EXPECT_EQ(a->GetRect(), Rect(200, 100, 240, 140));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc()->GetObjectCount(), 2u);
    Key(Qt::Key_Delete);   // the selection was dropped by Undo: disabled
    EXPECT_EQ(Doc()->GetObjectCount(), 2u);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Doc()->IsEmpty());

    // Download all (the program's batch commands installed): not for models
    // 1 and 2
    InstallBatchPrintCommands();
    // The model is written directly, so the action only follows after the command states are
    // updated.
    theApp.m_printer.Model = 2;
    theApp.m_pMainWnd->UpdateCommandStates();
    EXPECT_FALSE(theApp.m_pMainWnd->Action(32831)->isEnabled());
    theApp.m_printer.Model = 12;
    theApp.m_pMainWnd->UpdateCommandStates();
    EXPECT_TRUE(theApp.m_pMainWnd->Action(32831)->isEnabled());
}

TEST_F(MouseEditing, RightClickOpensTheObjectOrTheLabelMenu)
{
    CBox* a = Add(100, 100, 140, 140);
    SelectTool();
    // Sends press and release as a pair with the right button, which the left-button helpers do
    // not cover.
    auto right = [&](QPoint p) {
        Send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    };
    right(QPoint(120, 120));
    EXPECT_EQ(View()->m_nLastContextMenu, 134);
    ASSERT_NE(View()->m_pContextMenu, nullptr);
    QStringList texts;
    for (QAction* act : View()->m_pContextMenu->actions())
        texts << act->text();
    // The separator has no text and appears as an empty string at the third place.
    EXPECT_EQ(texts, (QStringList{"Bac&kground\tCtrl+PgDown", "Fo&reground\tCtrl+PgUp", "", "P&roperties..."}));
    EXPECT_EQ(View()->Selected(), nullptr);   // a right click does not change the selection
    // The menu stays open while the test goes on, so it is closed before the next right click.
    View()->m_pContextMenu->close();
    right(QPoint(300, 300));
    EXPECT_EQ(View()->m_nLastContextMenu, 135);
    EXPECT_EQ(View()->m_pContextMenu->actions().front()->text(), QStringLiteral("&Label setting...\tF11"));
    View()->m_pContextMenu->close();
    (void)a;
}

} // namespace

namespace {

QMenu* MenuNamed(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* a : actions)
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// Unlike a list of visible titles this one includes hidden actions, and a separator gives an empty
// string.
QStringList Texts(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

TEST_F(MouseEditing, ZOrderMenusAndToolbarButtons)
{
    InstallLabelWindowCommands(*theApp.m_pMainWnd);
    CMainFrame& frame = *theApp.m_pMainWnd;
    const QList<QAction*> bar = frame.menuBar()->actions();
    QMenu* edit = MenuNamed(bar, "&Edit");
    QMenu* layout = MenuNamed(bar, "&Layout");
    ASSERT_TRUE(edit && layout && MenuNamed(bar, "&Objects"));
    EXPECT_TRUE(Texts(edit).contains("&Undo") && Texts(edit).contains("Select &All"));
    EXPECT_EQ(Texts(layout), (QStringList{"&Align Objects", "&Space Evenly", "&Centre in Label", "&Make Same Size"}));
    EXPECT_EQ(Texts(MenuNamed(layout->actions(), "&Space Evenly")), (QStringList{"&Across", "&Down"}));

    // a toolbar button selects its tool
    frame.Action(32787)->trigger();
    EXPECT_EQ(View()->m_nTool, 32787u);

    CBox* a = Add(100, 100, 140, 140);
    CBox* b = Add(120, 120, 160, 160);
    SelectTool();
    View()->Select(b);
    // The enabled state follows the selection only after this update, and trigger() does nothing
    // on a disabled action.
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.Action(32792)->isEnabled());
    const size_t undo0 = Doc()->UndoCount();
    frame.Action(32792)->trigger();   // Background
    // The head of the list is the bottom of the drawing and the tail its top. b was added last and
    // so starts at the tail; Background takes it to the head and Foreground back.
    EXPECT_EQ(Doc()->m_objects.GetHead(), b);
    EXPECT_EQ(Doc()->UndoCount(), undo0 + 1);
    frame.Action(32791)->trigger();   // Foreground
    EXPECT_EQ(Doc()->m_objects.GetTail(), b);
    (void)a;
}

} // namespace

namespace {

TEST_F(MouseEditing, PropertiesCountTheVariableObjects)
{
    auto* text = new CText(1);
    text->SetBounds(100, 100, 160, 120);
    Doc()->AddObject(text);
    // The count is compared with this start value, so only the change made by each command
    // matters.
    const int variables = Doc()->m_nVariableCount;
    // Static, because the handler has no captures. It keeps its value between runs, so the test
    // puts it back at the end.
    static int s_kind = DATA_VARIABLE;
    RegisterVelPropertyDialog(TYPE_TEXT, [](CVel& o, const Rect&, int, float, float) {
        o.m_nDataKind = s_kind;
        return static_cast<int>(velk::IDOK);
    });
    SelectTool();
    View()->Select(text);
    // fixed to variable: one more; back to fixed: one less
    ASSERT_TRUE(View()->RunCommand(32904));
    EXPECT_EQ(Doc()->m_nVariableCount, variables + 1);
    // The count follows the change of kind and not the number of confirmed dialogs; otherwise this
    // second OK would add one more.
    ASSERT_TRUE(View()->RunCommand(32904));   // still variable: no change
    EXPECT_EQ(Doc()->m_nVariableCount, variables + 1);
    s_kind = DATA_FIXED;
    ASSERT_TRUE(View()->RunCommand(32904));
    EXPECT_EQ(Doc()->m_nVariableCount, variables);
    EXPECT_EQ(View()->Selected(), text);
    s_kind = DATA_VARIABLE;
}

} // namespace

namespace {

TEST_F(MouseEditing, UndoIsDisabledRightAfterOpen)
{
    Add(100, 100, 140, 140);
    // Makes Undo available in the first document, so that the later check cannot pass merely
    // because the command is never enabled.
    Doc()->SetModifiedFlag(true);
    EXPECT_TRUE(View()->IsCommandEnabled(57643));
    const std::string path = velk::test::NewTempFolder("undo") + "/one.vlk";
    // Saved by a direct call, so no file dialog comes into it.
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    ASSERT_NE(theApp.m_pDocManager->OpenDocumentFile(Area(), path), nullptr);
    QApplication::processEvents();
    // From here on Window() and View() mean the window of the opened document, which holds the one
    // saved box but no earlier state to return to.
    auto* doc = dynamic_cast<CVelkDoc*>(Window()->Document());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetObjectCount(), 1u);
    EXPECT_FALSE(View()->IsCommandEnabled(57643));
    // Running a disabled command reports false, so callers need not ask first.
    EXPECT_FALSE(View()->RunCommand(57643));
}

} // namespace
