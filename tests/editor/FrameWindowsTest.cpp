// The main frame as a multiple-document frame: the menu bar of the active
// window (frame, label, text database), the Window menu's list and the keys
// that walk the windows, the captions and icons, the size of a new label
// window, the status bar panes after commands and after a close, and the
// windows of the shell that must show all they hold (About box, splash,
// Open dialog, printer setup sheet). Run on the offscreen platform.
#include "app/ui/AppCommandHandlers.h"
#include "app/ui/AppDialogs.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashDlg.h"
#include "app/VelkApp.h"
#include "controls/ui/HyperLink.h"
#include "controls/ui/IconButton.h"
#include "editor/EditorModes.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "label/Box.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "setup/ui/PrinterSheet.h"
#include "tests/support/TestKit.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>

// GoogleTest finds a PrintTo overload by argument-dependent lookup, so this one must stay in the
// global namespace, where QString lives. Moved into the unnamed namespace below it would not be
// found, and failed comparisons of a QString or a QStringList would fall back to the generic
// printing.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Hidden actions are left out, so a position in the result matches a position in the list of
// actions only while all of them are visible. A separator becomes "-", and a text keeps its
// ampersand and the tab with the key hint.
QStringList Titles(const QList<QAction*>& actions)
{
    QStringList t;
    for (const QAction* a : actions)
        if (a->isVisible())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

// The title must match exactly, ampersand included. Null means that no action with a submenu has
// that title, which some tests use to prove that a menu is absent; callers that use the result at
// once need the menu to exist.
QMenu* MenuNamed(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* a : actions)
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// Lets the queued window-system work happen.
void Settle()
{
    // Handling one event can lead to further ones, such as a new layout after a resize, so several
    // rounds are run. The count is a bound and no wait: a round with nothing pending returns at
    // once.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Each test runs on a freshly started program. The application object is a global that outlives
// the tests, so SetUp puts it back to its constructor values before the start and TearDown ends
// the instance. The start-up leaves one label window open, and the tests count on it as their
// first window.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        InstallLabelDocTemplate();
        // Written after the settings were renewed and before the start, so that the start-up finds
        // it; with it no Tip of the Day window comes up over the frame.
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        // A failed start skips the test body, but GoogleTest still calls TearDown, so ExitInstance
        // also runs after a start that did not succeed.
        ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
        Settle();
    }
    void TearDown() override { theApp.ExitInstance(); }

    CMainFrame& F() const { return *theApp.m_pMainWnd; }
    QMdiArea* Area() const { return F().MdiArea(); }
    QStringList Bar() const { return Titles(F().menuBar()->actions()); }
    // The menu is looked up again on each call, because the menu bar changes with the active
    // window and a menu kept from before may belong to another bar.
    QStringList File() const { return Titles(MenuNamed(F().menuBar()->actions(), "&File")->actions()); }
    // Null has two meanings here: no window is current, or the current one holds something other
    // than a label window.
    CVelkMDIChildWnd* Window() const
    {
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
    }
    // The panes are numbered from 1 and the list from 0, so Panes()[2] is pane 3, the width, and
    // Panes()[3] is pane 4, the height.
    QStringList Panes() const
    {
        QStringList p;
        for (int i = 1; i <= 4; ++i)
            p << QString::fromStdString(F().StatusText(i));
        return p;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it also covers
    // messages of the start-up and the shutdown.
    velk::ScopedMessageRecorder messages;
};

// ---------------------------------------------------------------- menus

TEST_F(Frame, EachKindOfWindowHasItsMenuBarWithExitLastInFile)
{
    // the start-up opened a label: the label windows' bar
    ASSERT_NE(Window(), nullptr);
    const QStringList label = Bar();
    // Only the first six menus and the last two are compared, so a further menu between Options
    // and Window does not fail the test.
    EXPECT_EQ(label.mid(0, 6), (QStringList{"&File", "&Edit", "&View", "&Objects", "&Layout", "&Options"})) << label.join(' ').toStdString();
    EXPECT_EQ(label.mid(label.size() - 2), (QStringList{"&Window", "&Help"}));
    EXPECT_EQ(File(), (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "Save &As...",
                                   "&Print...\tF12", "Push Button Emulation", "Download (store into printer)\tALT+F11",
                                   "-", "P&rint All...\tCtrl+F12", "Download all (store into printer)\tALT+F12", "-",
                                   "E&xit"}));
    // the label's View menu has the zoom steps
    QMenu* view = MenuNamed(F().menuBar()->actions(), "&View");
    EXPECT_NE(MenuNamed(view->actions(), "Zoom"), nullptr);

    // a saved label is in the recent files, above Exit
    const std::string path = velk::test::NewTempFolder("mru") + "/First.vlk";
    // Answers the save command at once with the path, where a real dialog would wait for a user.
    // It is removed right after the save, since it refers to a local variable of this test and
    // must not be called once the test is over.
    SetSaveFileDialog([&](const SaveFileRequest&) { return SaveFileAnswer{true, path, 1}; });
    EXPECT_TRUE(F().RunCommand(ID_FILE_SAVE));
    SetSaveFileDialog(nullptr);
    QMenu* file = MenuNamed(F().menuBar()->actions(), "&File");
    // The menu is never popped up here, so the signal that an opening would send is emitted by
    // hand; what is refreshed on that signal is then up to date when the titles are read.
    emit file->aboutToShow();
    const QStringList withRecent = File();
    ASSERT_GE(withRecent.size(), 3);
    EXPECT_EQ(withRecent.mid(withRecent.size() - 3), (QStringList{"&1 First.vlk", "-", "E&xit"}));

    // File > Close: no label open, the frame's own bar
    EXPECT_TRUE(F().RunCommand(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(Window(), nullptr);
    // The bar of the bare frame and the bar of a text database have the same titles. What tells
    // them apart in this test is the File menu, which offers Close only for an open window.
    EXPECT_EQ(Bar(), (QStringList{"&File", "&View", "&Options", "&Window", "&Help"}));
    EXPECT_EQ(File(), (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "P&rint All...\tCtrl+F12",
                                   "Download all (store into printer)\tALT+F12", "-", "&1 First.vlk", "-", "E&xit"}));
    EXPECT_FALSE(F().Action(ID_FILE_CLOSE)->isEnabled() && Area()->currentSubWindow());
    QMenu* frameView = MenuNamed(F().menuBar()->actions(), "&View");
    EXPECT_EQ(MenuNamed(frameView->actions(), "Zoom"), nullptr);

    // a text database: its own bar, without Save and the label's menus
    const std::string db = velk::test::NewTempFolder("db") + "/fields.txt";
    velk::test::WriteFile(db, "NAME\tCODE\r\nA\t1\r\n");
    ASSERT_NE(theApp.m_pDocManager->OpenDocumentFile(Area(), db), nullptr);
    Settle();
    EXPECT_EQ(Bar(), (QStringList{"&File", "&View", "&Options", "&Window", "&Help"}));
    const QStringList dbFile = File();
    EXPECT_EQ(dbFile.mid(0, 3), (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close"}));
    EXPECT_FALSE(dbFile.contains("&Save\tCtrl+S"));
    EXPECT_EQ(dbFile.last(), "E&xit");

    // a new label next to it: the label bar again, and back
    theApp.OnFileNew();
    Settle();
    EXPECT_TRUE(Bar().contains("&Edit"));
    // Two windows are open at this point, the database and the new label, so the previous one is
    // the database. The Edit menu serves as the mark of the label bar.
    Area()->activatePreviousSubWindow();
    Settle();
    EXPECT_FALSE(Bar().contains("&Edit"));
}

TEST_F(Frame, WindowMenuListsTheWindowsAndCtrlF6WalksThem)
{
    // With the start-up's window these two make three.
    theApp.OnFileNew();
    theApp.OnFileNew();
    Settle();
    // The default order of this list is the order of creation, so subs[0] is the start-up's window
    // and subs[2] the last one opened. The numbers in the menu are expected to follow the same
    // order.
    const QList<QMdiSubWindow*> subs = Area()->subWindowList();
    ASSERT_EQ(subs.size(), 3);
    QMenu* window = MenuNamed(F().menuBar()->actions(), "&Window");
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    QList<QAction*> items = window->actions();
    QStringList t = Titles(items);
    // Three commands, a separator and three windows make 7. The check is fatal because the entries
    // 4 to 6 are used by index below.
    ASSERT_EQ(t.size(), 7) << t.join('|').toStdString();
    EXPECT_EQ(t.mid(0, 4), (QStringList{"&Cascade", "Tile &Horizontal", "&Tile &Vertical", "-"}));
    EXPECT_EQ(t.mid(4), (QStringList{"&1 " + subs[0]->windowTitle(), "&2 " + subs[1]->windowTitle(),
                                     "&3 " + subs[2]->windowTitle()}));
    // the active one (the last opened) is checked
    EXPECT_FALSE(items[4]->isChecked());
    EXPECT_TRUE(items[6]->isChecked());
    // choosing one activates it
    items[4]->trigger();
    Settle();
    EXPECT_EQ(Area()->currentSubWindow(), subs[0]);
    emit window->aboutToShow();
    // Read again, since the signal may have rebuilt the window entries and the old action pointers
    // would then be stale.
    items = window->actions();
    EXPECT_TRUE(items[4]->isChecked());
    EXPECT_FALSE(items[6]->isChecked());

    // Ctrl+F6 the next window, Ctrl+Shift+F6 the previous one
    F().activateWindow();
    // Qt matches window shortcuts only in the active window, and no user activates one here, so
    // the frame is made active before the keys are sent.
    QApplication::setActiveWindow(&F());
    Settle();
    QTest::keyClick(&F(), Qt::Key_F6, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Area()->currentSubWindow(), subs[1]);
    QTest::keyClick(&F(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(Area()->currentSubWindow(), subs[0]);

    // closed windows leave the list
    subs[2]->close();
    subs[1]->close();
    subs[0]->close();
    Settle();
    // Looked up again: after the last close the frame shows its own bar, so the menu held since
    // the start of the test need not be the one on display. With the windows their separator goes
    // too, which takes the seven entries down to three.
    MenuNamed(F().menuBar()->actions(), "&Window")->aboutToShow();
    EXPECT_EQ(Titles(MenuNamed(F().menuBar()->actions(), "&Window")->actions()),
              (QStringList{"&Cascade", "Tile &Horizontal", "&Tile &Vertical"}));
}

// ---------------------------------------------------------------- windows and titles

TEST_F(Frame, CaptionNamesTheLabelOnceAndEveryWindowHasTheProgramsIcon)
{
    QMdiSubWindow* sub = Area()->currentSubWindow();
    ASSERT_NE(sub, nullptr);
    // Kept to show at the end that maximizing and restoring left the window's own title alone;
    // only the caption of the frame takes the name in and drops it again.
    const QString name = sub->windowTitle();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(F().windowTitle(), "Velk");
    sub->showMaximized();
    Settle();
    EXPECT_EQ(F().windowTitle(), "Velk - [" + name + "]");
    // activation again (as after a dialog) keeps it so
    emit Area()->subWindowActivated(sub);
    Settle();
    EXPECT_EQ(F().windowTitle(), "Velk - [" + name + "]");
    sub->showNormal();
    Settle();
    EXPECT_EQ(F().windowTitle(), "Velk");
    EXPECT_EQ(sub->windowTitle(), name);

    // QIcon has no comparison, so both icons are rendered at 16 x 16 and compared as images.
    const QImage own = velk::CIconButton::BuiltInIcon().pixmap(16, 16).toImage();
    for (const QWidget* w : {static_cast<const QWidget*>(&F()), static_cast<const QWidget*>(sub)}) {
        const QIcon icon = w->windowIcon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(16, 16).toImage(), own);
    }
}

TEST_F(Frame, NewLabelWindowShowsTheWholeLabelWithinTheClientArea)
{
    struct Case {
        const char* what;
        unsigned zoom;
    };
    // The 25% case has to stay last, because the check after the loop looks at the window that the
    // last pass leaves active.
    for (const Case& c : {Case{"100%", ID_ZOOM_FIRST + 4}, Case{"50%", ID_ZOOM_FIRST + 2}, Case{"25%", ID_ZOOM_FIRST + 1}}) {
        SCOPED_TRACE(c.what);
        // a new label opens at the zoom of the window it follows
        ASSERT_NE(Window(), nullptr);
        Window()->View()->SetZoom(c.zoom);
        theApp.OnFileNew();
        Settle();
        CVelkMDIChildWnd* w = Window();
        ASSERT_NE(w, nullptr);
        // Set once more on the new window, so the measurement does not depend on whether it took
        // over the zoom.
        w->View()->SetZoom(c.zoom);
        QMdiSubWindow* sub = Area()->currentSubWindow();
        // The window asks for its preferred size, cut to the client area. The area is then either
        // large enough for the whole view or filled by the window.
        sub->resize(sub->sizeHint().boundedTo(Area()->viewport()->size()));
        Settle();
        const QRect client = Area()->viewport()->rect();
        EXPECT_TRUE(client.contains(sub->geometry())) << sub->geometry().width() << "x" << sub->geometry().height();
        const QSize shown = w->ScrollArea()->viewport()->size();
        const QSize view = w->View()->size();
        // Width and height are judged apart. A label too wide for the frame may fill the client
        // width and scroll sideways while its height still fits; a window that cuts the view
        // although there is room left fails.
        EXPECT_TRUE(shown.width() >= view.width() || sub->width() == client.width()) << shown.width() << " " << view.width();
        EXPECT_TRUE(shown.height() >= view.height() || sub->height() == client.height())
            << shown.height() << " " << view.height();
    }
    // at 25% the whole label fits in the frame: nothing is cut
    const QSize shown = Window()->ScrollArea()->viewport()->size();
    EXPECT_GE(shown.width(), Window()->View()->width());
    EXPECT_GE(shown.height(), Window()->View()->height());
}

TEST_F(Frame, NewLabelWindowOpensAtItsWholeSize)
{
    // the start-up's window, as it opened
    CVelkMDIChildWnd* w = Window();
    ASSERT_NE(w, nullptr);
    QMdiSubWindow* sub = Area()->currentSubWindow();
    const QRect client = Area()->viewport()->rect();
    EXPECT_TRUE(client.contains(sub->geometry()));
    const QSize shown = w->ScrollArea()->viewport()->size();
    const QSize view = w->View()->size();
    EXPECT_TRUE(shown.width() >= view.width() || sub->width() == client.width())
        << shown.width() << " " << view.width() << " " << sub->width();
    EXPECT_TRUE(shown.height() >= view.height() || sub->height() == client.height())
        << shown.height() << " " << view.height() << " " << sub->height();
    // The checks above would also hold for a tiny view, so the width gets a fixed lower limit as
    // well.
    EXPECT_GT(sub->width(), 600);
}

TEST_F(Frame, StatusPanesFollowUndoPropertiesAndTheClose)
{
    CVelkMDIChildWnd* w = Window();
    ASSERT_NE(w, nullptr);
    CVelkView* view = w->View();
    CVelkDoc* doc = w->Document();
    // a box, selected, then moved by the Layout command "centre horizontally"
    auto* box = new CBox(1, 2);
    // 80 x 40 dots, the size that panes 3 and 4 must show after the move.
    box->m_rect = velk::Rect(100, 100, 180, 140);
    doc->AddObject(box);
    // With the flag set after the box was added, the document has a state with the box in it to
    // which the later Undo can return.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(F().RunCommand(32783));   // the selection tool
    // The tracker and the mode are set directly instead of by a click, so the selection does not
    // depend on zoom or scroll position.
    view->AttachTracker(*view->m_pTracker, box);
    view->m_nMode = MODE_SELECT;
    EXPECT_TRUE(F().RunCommand(32804));
    // Builds the expected pane text from the document's own resolution: at 8 dots per mm, 80 dots
    // would read "10.00".
    auto mm = [](int dots, float perMm) { return QString::asprintf("%.2f", static_cast<double>(dots / perMm)); };
    const QStringList centred = Panes();
    EXPECT_FALSE(centred[0].isEmpty());
    EXPECT_EQ(centred[2], mm(80, doc->m_fDotsPerMmX));
    EXPECT_EQ(centred[3], mm(40, doc->m_fDotsPerMmY));

    // Undo drops the selection: the panes no longer show the box
    EXPECT_TRUE(F().RunCommand(57643));
    EXPECT_EQ(Panes(), (QStringList{"", "", "", ""}));

    // Properties that change the size show the new size
    CVel* again = *doc->m_objects.begin();
    view->AttachTracker(*view->m_pTracker, again);
    view->m_nMode = MODE_SELECT;
    // A marker: the pane can only show the right width below if the command really wrote it again.
    F().SetStatusText(3, "old");
    // Takes the place of the property dialog: it keeps the top-left corner, doubles 80 x 40 to 160
    // x 80 and answers as if OK had been pressed. It is unregistered after the command so that
    // later tests do not meet it.
    RegisterVelPropertyDialog(again->GetType(), [](CVel& o, const velk::Rect&, int, float, float) {
        o.m_rect = velk::Rect(o.m_rect.left, o.m_rect.top, o.m_rect.left + 160, o.m_rect.top + 80);
        return static_cast<int>(velk::IDOK);
    });
    EXPECT_TRUE(F().RunCommand(32904));
    RegisterVelPropertyDialog(again->GetType(), nullptr);
    EXPECT_EQ(Panes()[2], mm(160, doc->m_fDotsPerMmX));
    EXPECT_EQ(Panes()[3], mm(80, doc->m_fDotsPerMmY));

    // closing the window: nothing is shown any more
    doc->SetModifiedFlag(false);
    Area()->currentSubWindow()->close();
    Settle();
    EXPECT_EQ(Area()->currentSubWindow(), nullptr);
    EXPECT_EQ(Panes(), (QStringList{"", "", "", ""}));
}

// ---------------------------------------------------------------- shell windows

TEST(ShellWindows, AboutAndSplashShowTheIconAtItsDoubledSize)
{
    CAboutDlg about;
    about.show();
    Settle();
    const QSize icon = about.m_icon->SystemIconSize();
    // Derived from the system's icon size and not fixed: a 32 pixel icon gives 2 * 32 + 8 = 72.
    const QSize doubled(2 * icon.width() + 8, 2 * icon.height() + 8);
    EXPECT_EQ(about.m_icon->size(), doubled);
    EXPECT_TRUE(about.m_icon->isVisible());
    // the picture is drawn: the frame, the shadow and the icon's colours
    const QImage shot = about.m_icon->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    // An empty or one-coloured control would also have the right size, so the number of different
    // colours shows that something was drawn.
    EXPECT_GT(colours.size(), 4u);

    CSplashDlg splash;
    ASSERT_TRUE(splash.Create(nullptr));
    splash.show();
    Settle();
    auto* splashIcon = splash.findChild<velk::CIconButton*>(QStringLiteral("1008"));
    ASSERT_NE(splashIcon, nullptr);
    EXPECT_EQ(splashIcon->size(), doubled);
    splash.close();
}

TEST(ShellWindows, AboutOpensWithTheFocusOnOkAndEnterOnALinkFollowsIt)
{
    int launched = 0;
    // The opener counts the calls instead of starting a browser. It refers to the local counter,
    // so the previous opener has to be put back before the test returns.
    auto previous = velk::CHyperLink::SetUrlOpener([&](const QUrl&) {
        ++launched;
        return true;
    });
    {
        CAboutDlg about;
        about.show();
        QApplication::setActiveWindow(&about);
        Settle();
        auto* buttons = about.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(about.focusWidget(), ok);
        // Return goes to whatever has the focus. Accepted with no launch shows that this was OK
        // and not a link.
        QTest::keyClick(about.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(about.result(), QDialog::Accepted);
        EXPECT_EQ(launched, 0);
    }
    {
        CAboutDlg about;
        about.show();
        QApplication::setActiveWindow(&about);
        Settle();
        about.m_link328->setFocus();
        // The link has to consume the key. If it passed it on, the dialog would press its default
        // button and close, so the dialog staying visible is half of the check.
        QTest::keyClick(about.m_link328, Qt::Key_Return);
        EXPECT_EQ(launched, 1);
        EXPECT_TRUE(about.isVisible());
    }
    velk::CHyperLink::SetUrlOpener(previous);
}

TEST(ShellWindows, OpenDialogFiltersNameTheExtensionAndMatchItInAnyCase)
{
    const std::string folder = velk::test::NewTempFolder("open");
    // Three spellings of one extension, two of the other, and one file that neither filter may
    // list.
    for (const char* name : {"upper.VLK", "lower.vlk", "Mixed.VlK", "list.txt", "LIST2.TXT", "other.out"})
        velk::test::WriteFile(folder + "/" + name, "x");
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(folder));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    SetOpenFileFilters(dialog);
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Files VELK (*.vlk)", "TEXT files (*.txt)"}));
    dialog.show();
    // Reads the names from the dialog's own list view, found by its object name; with no view or
    // model yet the answer is an empty list. Disabled entries do not count, since a filter may
    // grey files out instead of hiding them. The sort is case-sensitive, so "Mixed.VlK" comes
    // before "lower.vlk".
    auto listed = [&] {
        QStringList names;
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        if (!list || !list->model())
            return names;
        QAbstractItemModel* m = list->model();
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < m->rowCount(root); ++r)
            if (m->flags(m->index(r, 0, root)) & Qt::ItemIsEnabled)
                names << m->index(r, 0, root).data().toString();
        names.sort();
        return names;
    };
    // The file system model reads the folder in the background, so the list is polled for up to
    // ten seconds. It returns what is really listed, so a timeout shows the wrong names in the
    // failure text.
    auto waitFor = [&](const QStringList& wanted) {
        QElapsedTimer t;
        t.start();
        while (listed() != wanted && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return listed();
    };
    EXPECT_EQ(waitFor({"Mixed.VlK", "lower.vlk", "upper.VLK"}), (QStringList{"Mixed.VlK", "lower.vlk", "upper.VLK"}));
    dialog.selectNameFilter(QStringLiteral("TEXT files (*.txt)"));
    EXPECT_EQ(waitFor({"LIST2.TXT", "list.txt"}), (QStringList{"LIST2.TXT", "list.txt"}));
}

TEST(ShellWindows, PrinterSetupSheetShowsEveryTabWhole)
{
    velk::test::FreshSettings();
    CPrinter_sheet sheet;
    sheet.show();
    Settle();
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 6);
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect r = bar->tabRect(i);
        // Tabs that do not fit are scrolled out of the bar, and their rectangles then reach beyond
        // it.
        EXPECT_TRUE(bar->rect().contains(r)) << r.right() << " " << bar->width();
        // the whole text fits its tab
        EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
    }
    EXPECT_EQ(bar->tabText(3), "Basic settings configuration");
}

} // namespace
