// The program's start-up, main frame, idle processing, language choice and
// shut-down, run on the offscreen platform.
#include "app/ui/DocTemplate.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/LanguageSupport.h"
#include "app/ui/MainFrame.h"
#include "app/ScreenFonts.h"
#include "app/ui/SplashDlg.h"
#include "editor/VelkDBDoc.h"
#include "editor/ui/VelkDBView.h"
#include "app/VelkApp.h"
#include "automation/ui/AutomationUi.h"
#include "app/WindowPlacement.h"
#include "label/VelkDoc.h"
#include "tests/support/FakeClock.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using velk::SettingsStore;

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// The faces the label preview asks for by name.
const char* const kPreviewFaces[] = {
    "Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk MOTOR", "Velk SWII", "Velk OLAF",
    "Velk NEWCP", "Velk NWT260", "Velk TITLE", "Velk ARIAL", "Velk COMPACT", "Velk CENTURY",
    "Velk STANDARD_R", "Velk MICRO_R", "Velk OCR_R", "Velk DRAFT_R", "Velk MOTOR_R", "Velk SWII_R",
    "Velk OLAF_R", "Velk NEWCP_R", "Velk NWT260_R", "Velk TITLE_R", "Velk ARIAL_R", "Velk COMPACT_R",
    "Velk CENTURY_R", "Velk ARIALR", "Velk BOOK",
};

// Looks in the application's font database at the moment of the call, so the same check serves
// before start-up, after it and after exit.
bool HasFamily(const char* face) { return QFontDatabase::families().contains(QString::fromLatin1(face)); }

// Every test starts the program on a fresh settings file and ends it.
class StartUp : public ::testing::Test {
protected:
    // theApp is one global object shared by the tests, so values left by the previous test have to
    // be reset along with the settings.
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
    }
    // Runs the exit steps even if the test has already done so, which is harmless because a
    // repeated ExitInstance does nothing. The program folder override is lifted afterwards, so
    // shut-down sees the same folder as start-up.
    void TearDown() override
    {
        theApp.ExitInstance();
        velk::SetClock(nullptr);
        velk::SetProgramFolderOverride("");
    }
    // Returns what InitInstance returns; false means the program is to end without running its
    // event loop. Tests that loop over a table call this repeatedly, with ExitInstance between the
    // rows.
    bool Start(std::vector<std::string> args = {}, int show = SW_SHOWNORMAL)
    {
        InstallLabelDocTemplate();
        InstallAutomation();
        // no Tip of the Day window at the end of the start-up
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        return theApp.InitInstance(args, show);
    }
    size_t LabelCount() const { return theApp.m_labelDocuments.Items().size(); }
    // As a member it lives from before SetUp until after TearDown, so messages from start-up and
    // exit are recorded too. Tests put the replies to questions into its "answers".
    velk::ScopedMessageRecorder messages;
};

TEST_F(StartUp, ShowsTheFrameWithBothToolbarsStatusBarAndANewLabel)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = theApp.m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;

    // "Standard": 30 slots; "Layout": 24 (the two combos, their separators
    // and 20 more)
    EXPECT_EQ(frame->StandardBar()->windowTitle(), "Standard");
    // actions() counts separators as well as buttons, hence slots and not commands.
    EXPECT_EQ(frame->StandardBar()->actions().size(), 30);
    EXPECT_EQ(frame->LayoutBar()->windowTitle(), "Layout");
    EXPECT_EQ(frame->LayoutBar()->actions().size(), 24);
    EXPECT_EQ(frame->toolBarArea(frame->StandardBar()), Qt::TopToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->LayoutBar()), Qt::TopToolBarArea);

    QComboBox* thickness = frame->LayoutBar()->m_thicknessCombo;
    ASSERT_EQ(thickness->count(), 16);
    EXPECT_EQ(thickness->itemText(0), "1");
    EXPECT_EQ(thickness->itemText(15), "16");
    EXPECT_EQ(thickness->currentText(), "4");
    EXPECT_EQ(frame->GetLineThickness(), 4);
    QComboBox* zoom = frame->LayoutBar()->m_zoomCombo;
    // The position in this list matters beyond the text: other tests choose a zoom by index, 0 for
    // "No Zoom", 4 for "100%" and 6 for "200%".
    const char* const zooms[] = {"No Zoom", "25%", "50%", "75%", "100%", "150%", "200%"};
    ASSERT_EQ(zoom->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(zoom->itemText(i), zooms[i]);
    EXPECT_EQ(zoom->currentText(), "100%");

    // five panes: the prompt pane and four for the object's position
    for (int pane = 1; pane <= 4; ++pane) {
        frame->SetStatusText(pane, "x", false);
        EXPECT_EQ(frame->StatusText(pane), "x");
    }
    // Panes are numbered 0 to 4, so 5 is one past the end: the write is dropped and reading it
    // back gives an empty text.
    frame->SetStatusText(5, "beyond", false);
    EXPECT_EQ(frame->StatusText(5), "");

    EXPECT_EQ(LabelCount(), 1u);
    EXPECT_NE(theApp.m_splash, nullptr);
    ASSERT_NE(frame->DdeServer(), nullptr);
    EXPECT_TRUE(frame->DdeServer()->IsRegistered());
    EXPECT_EQ(frame->DdeServer()->ServiceName(), "Velk");

    // a picture of the window for review; it is not blank
    frame->resize(1024, 768);
    // Lets the resize and the layout it causes take effect before the picture is taken.
    QApplication::processEvents();
    QImage shot = frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(velk::test::OutputFolder() + "/velk-main-frame.png"));
    std::set<QRgb> colours;
    // Every third pixel in both directions is enough to tell a drawn window from a blank one, at a
    // ninth of the work.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    // A blank picture would have one colour; more than eight needs real content such as icons and
    // text.
    EXPECT_GT(colours.size(), 8u);
}

TEST_F(StartUp, ScreenFontsCarryThePreviewFacesUntilExit)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(theApp.m_nScreenFontsAdded, 35);
    for (const char* face : kPreviewFaces)
        EXPECT_TRUE(HasFamily(face)) << face;
    EXPECT_TRUE(HasFamily("QVN CONS"));

    // Called here and not left to TearDown, because the removal of the fonts has to be observed
    // inside the test.
    theApp.ExitInstance();
    for (const char* face : kPreviewFaces)
        EXPECT_FALSE(HasFamily(face)) << face;
    EXPECT_FALSE(HasFamily("QVN CONS"));
}

TEST_F(StartUp, BitmapFacesDrawTheirCellHeight)
{
    ASSERT_TRUE(Start());
    // the preview asks for the printer font's cell height: 8 for font 0
    // ("Velk STANDARD", cell 6 x 8), 19 for font 7 ("Velk COMPACT")
    const std::pair<const char*, int> faces[] = {{"Velk STANDARD", 8}, {"Velk COMPACT", 19}, {"Velk TITLE", 44}};
    for (const auto& [face, height] : faces) {
        QFont f(QString::fromLatin1(face));
        f.setPixelSize(height);
        // Without this Qt may fill in missing glyphs from other fonts, and the ink counted below
        // would not prove that the face itself draws.
        f.setStyleStrategy(QFont::NoFontMerging);
        // QFontInfo reports the family actually chosen, so a silent substitution shows up here.
        EXPECT_EQ(QFontInfo(f).family(), face);
        QImage img(200, 60, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&img);
            p.setFont(f);
            p.setPen(Qt::black);
            // The baseline at 50 of 60 rows leaves room above it for the tallest face, 44 pixels
            // high.
            p.drawText(2, 50, QStringLiteral("AB12"));
        }
        int black = 0;
        // Counts pixels darker than mid-grey, which leaves out faint edge smoothing. Four
        // characters must give more than ten of them.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                black += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(black, 10) << face;
    }
}

TEST_F(StartUp, AMissingFontFileGivesOneFontLoadingError)
{
    // a program folder whose fonts lack one TrueType file
    const std::string folder = velk::test::NewTempFolder("program");
    // Both copies must come before the override is set, since ProgramFolder() would then name the
    // new, still empty folder.
    fs::copy(velk::ProgramFolder() + "/fonts", folder + "/fonts", fs::copy_options::recursive);
    fs::copy(velk::ProgramFolder() + "/strings", folder + "/strings", fs::copy_options::recursive);
    fs::remove(folder + "/fonts/QVN CONS.TTF");
    velk::SetProgramFolderOverride(folder);

    ASSERT_TRUE(Start());
    // The same message number that AddScreenFonts gives in the core tests, here through a whole
    // start-up.
    EXPECT_EQ(messages.Ids(), std::vector<int>{18});
    // 35 files less the one removed.
    EXPECT_EQ(theApp.m_nScreenFontsAdded, 34);
    // start-up went on
    EXPECT_TRUE(theApp.m_pMainWnd->isVisible());
    EXPECT_EQ(LabelCount(), 1u);
}

TEST_F(StartUp, CommandLineDecidesWhatOpens)
{
    // One start of the program: the labels open afterwards, whether the splash window is up, and
    // the message numbers in the order shown.
    struct Case {
        std::vector<std::string> args;
        size_t labels;
        bool splash;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {{"-e"}, 0, false, {}},
        {{"-E"}, 0, false, {}},
        {{"-eX"}, 0, false, {}},
        {{"/E"}, 0, false, {}},
        // files: a label that cannot be opened is reported, start-up goes on
        {{"/etc/a.vlk"}, 0, false, {IDP_FAILED_TO_OPEN_DOC}},
        {{"-m"}, 0, false, {IDP_FAILED_TO_OPEN_DOC}},
        {{}, 1, true, {}},
    };
    for (const Case& c : cases) {
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        // The recorder is shared by the rows, so messages of the previous one are dropped first.
        messages.Clear();
        ASSERT_TRUE(Start(c.args)) << shown;
        EXPECT_TRUE(theApp.m_pMainWnd->isVisible()) << shown;
        // A file that fails to open leaves no label at all; start-up does not put a new one in its
        // place.
        EXPECT_EQ(LabelCount(), c.labels) << shown;
        EXPECT_EQ(theApp.m_splash != nullptr, c.splash) << shown;
        EXPECT_EQ(messages.Ids(), c.messages) << shown;
        // The program must have ended before the next row starts it again on the same theApp.
        theApp.ExitInstance();
    }
}

TEST_F(StartUp, ATextDatabaseOnTheCommandLineShowsItsFields)
{
    const std::string db = velk::test::NewTempFolder("db") + "/goods.txt";
    // A tab-separated file whose first line gives the field names; the second is a data record.
    velk::test::WriteFile(db, "Code\tName\tPrice\r\n1\tBolt\t0.10\r\n");
    ASSERT_TRUE(Start({db}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(LabelCount(), 0u);
    // The database list takes the one child window, and no empty label is opened beside it.
    ASSERT_EQ(theApp.m_pMainWnd->MdiArea()->subWindowList().size(), 1);
    auto* list = dynamic_cast<CVelkDBView*>(theApp.m_pMainWnd->MdiArea()->subWindowList().front()->widget());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetDBDocument()->m_fieldNames, (std::vector<std::string>{"Code", "Name", "Price"}));
    // Three fields give six items, and the last item carries the last field's name.
    ASSERT_EQ(list->Items().size(), 6u);
    EXPECT_EQ(list->Items()[5].text, "Price");
    // A file opened from the command line enters the recent-file list just as one opened by hand
    // would.
    EXPECT_EQ(theApp.m_pDocManager->RecentFiles().Files(), std::vector<std::string>{db});
}

TEST_F(StartUp, PrintingConsoleRunsInsteadOfTheFrameAndEndsTheProgram)
{
    bool consoleSeen = false;
    QTimer closer;
    // Start does not return while the modal console is open, so the check and the closing have to
    // come from a timer that fires inside the console's own event loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            consoleSeen = w->objectName() == "PrintConsole";
            // Closing the console is what lets Start return; without it the test would hang.
            w->close();
        }
    });
    closer.start(20);
    // False although nothing failed: the console was the whole run, and no main loop is to follow.
    EXPECT_FALSE(Start({"-M"}));
    closer.stop();
    EXPECT_TRUE(consoleSeen);
    // The frame object exists in this mode too, but it is never shown.
    ASSERT_NE(theApp.m_pMainWnd, nullptr);
    EXPECT_FALSE(theApp.m_pMainWnd->isVisible());
    EXPECT_EQ(LabelCount(), 0u);
    EXPECT_EQ(theApp.m_splash, nullptr);
    // The settings are not yet written at this point. The same key is checked again after
    // ExitInstance, which shows that the exit steps write them even when the frame was never
    // shown.
    EXPECT_FALSE(Store().Has("General", "Number of Undo"));

    theApp.ExitInstance();
    EXPECT_TRUE(Store().Has("General", "Number of Undo"));
    EXPECT_TRUE(Store().Has("Directory", "DirEtichette"));
    EXPECT_FALSE(HasFamily("Velk STANDARD"));
    EXPECT_FALSE(HasFamily("QVN CONS"));
}

// ---- idle processing ----

TEST_F(StartUp, SplashClosesAtTheFirstIdleCallAfter2500Ms)
{
    velk::FakeClock clock(0xFFFFF000u);   // the tick count wraps meanwhile
    // Must be set before Start, because the splash start time is taken during start-up.
    velk::SetClock(&clock);
    ASSERT_TRUE(Start());
    ASSERT_NE(theApp.m_splash, nullptr);
    EXPECT_EQ(theApp.m_dwSplashStart, 0xFFFFF000u);

    // Exactly 2500 ms is not enough, since the splash closes when more than that has passed.
    // Neither idle call closes it yet; one further millisecond makes the difference.
    clock.Advance(2500);
    theApp.OnIdle(0);
    theApp.OnIdle(1);
    EXPECT_NE(theApp.m_splash, nullptr);
    // time alone closes nothing: only an idle call does
    clock.Advance(1);
    EXPECT_NE(theApp.m_splash, nullptr);
    // An idle count of 3 is enough here, unlike the clipboard look, which happens at count 0.
    theApp.OnIdle(3);
    EXPECT_EQ(theApp.m_splash, nullptr);
}

TEST_F(StartUp, NoSplashWhenStartedMinimised)
{
    // Starting minimised suppresses the splash alone; the new label is still opened.
    ASSERT_TRUE(Start({}, SW_SHOWMINIMIZED));
    EXPECT_TRUE(theApp.m_pMainWnd->isMinimized());
    EXPECT_EQ(theApp.m_splash, nullptr);
    EXPECT_EQ(LabelCount(), 1u);
}

TEST_F(StartUp, IdleRecordsWhetherTheClipboardHoldsSomethingToPaste)
{
    ASSERT_TRUE(Start());
    QClipboard* cb = QGuiApplication::clipboard();
    struct Case {
        const char* what;
        std::function<void()> put;
        int flag;
    };
    // Plain text does not count as something to paste; label objects and pictures do.
    const Case cases[] = {
        {"text", [cb] { cb->setText(QStringLiteral("plain")); }, 0},
        {"label objects",
         [cb] {
             auto* md = new QMimeData;
             // The single byte is no valid object. The presence of the format decides, not its
             // content.
             md->setData(QString::fromLatin1(kLabelObjectClipboardFormat), QByteArray("x"));
             // The clipboard takes ownership of the data object, so it is not deleted here.
             cb->setMimeData(md);
         },
         1},
        {"picture",
         [cb] {
             QImage img(4, 4, QImage::Format_RGB32);
             img.fill(Qt::red);
             cb->setImage(img);
         },
         1},
        {"nothing", [cb] { cb->clear(); }, 0},
    };
    for (const Case& c : cases) {
        c.put();
        // OnIdle stores 0 or 1, so -1 shows whether it has written at all.
        theApp.m_bClipboardHasData = -1;
        theApp.OnIdle(1);   // later calls of an idle period do not look
        EXPECT_EQ(theApp.m_bClipboardHasData, -1) << c.what;
        // Count 0 is the first call of an idle period, the one that looks at the clipboard.
        theApp.OnIdle(0);
        EXPECT_EQ(theApp.m_bClipboardHasData, c.flag) << c.what;
    }
}

// ---- window placement ----

const std::regex kWindowPosForm("^[0-9]+,[0-9]+(,-?[0-9]+){8}$");

TEST_F(StartUp, ClosingTheFrameWritesWindowPosAndEndsOnce)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = theApp.m_pMainWnd;
    frame->setGeometry(120, 80, 700, 500);
    // Read before the close, so the frame need not be asked once it has shut down.
    const QRect normal = frame->normalGeometry();
    EXPECT_TRUE(frame->close());
    const std::string pos = Store().GetString("Settings", "WindowPos", "");
    EXPECT_TRUE(std::regex_match(pos, kWindowPosForm)) << pos;
    WindowPlacement wp;
    ASSERT_TRUE(ParseWindowPlacement(pos, wp));
    // Flags 0 and show command 1 are a normal window; the maximised one in the next test has 2 and
    // 3.
    EXPECT_EQ(wp.flags, 0u);
    EXPECT_EQ(wp.showCmd, 1u);
    EXPECT_EQ(wp.left, normal.left());
    EXPECT_EQ(wp.top, normal.top());
    // The stored right edge lies one past the last column, so the difference is the full width.
    // QRect::right() would be one less.
    EXPECT_EQ(wp.right - wp.left, normal.width());
    EXPECT_EQ(wp.bottom - wp.top, normal.height());
    EXPECT_EQ(LabelCount(), 0u);

    // the exit steps run once: a second call writes nothing
    theApp.ExitInstance();
    // With the section emptied, a second round of exit steps would show by writing the key again.
    Store().DeleteSection("General");
    theApp.ExitInstance();
    EXPECT_FALSE(Store().Has("General", "Number of Undo"));
}

TEST_F(StartUp, MaximisedAtCloseIsStoredWithFlag2)
{
    ASSERT_TRUE(Start());
    theApp.m_pMainWnd->showMaximized();
    // The change to maximised may arrive as an event, so it is let through before the close
    // records the state.
    QApplication::processEvents();
    theApp.m_pMainWnd->close();
    const std::string pos = Store().GetString("Settings", "WindowPos", "");
    ASSERT_GE(pos.size(), 4u);
    EXPECT_EQ(pos.substr(0, 4), "2,3,");
}

TEST_F(StartUp, StoredPlacementIsRestored)
{
    struct Case {
        const char* stored;
        int show;
        bool maximised;
        bool minimised;
        bool storedRect;   // the window takes the stored normal rectangle
    };
    // The edges 100,50,900,650 make a rectangle at (100,50) of 800 x 600. A maximised or minimised
    // window still keeps it as its normal rectangle. A bad tenth number discards the whole text,
    // including a "2,3" that would have maximised the window.
    const Case cases[] = {
        {"0,1,-1,-1,-1,-1,100,50,900,650", SW_SHOWNORMAL, false, false, true},
        {"2,3,-1,-1,-1,-1,100,50,900,650", SW_SHOWNORMAL, true, false, true},
        // a show command other than normal replaces the stored one
        {"0,1,-1,-1,-1,-1,100,50,900,650", SW_SHOWMINIMIZED, false, true, true},
        // malformed: the window opens as the program was started
        {"0,1,-1,-1,-1,-1,100,50,900", SW_SHOWNORMAL, false, false, false},
        {"0,1,-1,-1,-1,-1,100,50,900,x", SW_SHOWNORMAL, false, false, false},
        {"2,3,-1,-1,-1,-1,100,50,900,x", SW_SHOWNORMAL, false, false, false},
    };
    for (const Case& c : cases) {
        Store().WriteString("Settings", "WindowPos", c.stored);
        // "-e" keeps labels and the splash out, leaving just the frame to check.
        ASSERT_TRUE(Start({"-e"}, c.show)) << c.stored;
        CMainFrame* frame = theApp.m_pMainWnd;
        EXPECT_EQ(frame->isMaximized(), c.maximised) << c.stored;
        EXPECT_EQ(frame->isMinimized(), c.minimised) << c.stored;
        // Compares two truth values: a malformed row must not end up at the stored rectangle.
        EXPECT_EQ(frame->normalGeometry() == QRect(100, 50, 800, 600), c.storedRect) << c.stored;
        theApp.ExitInstance();
    }
}

TEST_F(StartUp, WindowPosIsWrittenEvenWhenTheCloseIsCancelled)
{
    ASSERT_TRUE(Start());
    // The modified flag is what makes closing ask whether to save.
    theApp.m_labelDocuments.Items().front()->SetModifiedFlag(true);
    messages.answers = {velk::IDCANCEL};
    EXPECT_FALSE(theApp.m_pMainWnd->close());
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDP_ASK_TO_SAVE});
    // The placement is stored although the user cancelled, so writing it does not depend on the
    // close going through.
    EXPECT_TRUE(Store().Has("Settings", "WindowPos"));
    EXPECT_TRUE(theApp.m_pMainWnd->isVisible());
    EXPECT_EQ(LabelCount(), 1u);
}

// ---- main frame services ----

TEST_F(StartUp, StatusBarShowsPositionAndSizeInMillimetres)
{
    ASSERT_TRUE(Start());
    // origin (41,41), object at (121,81) of 80 x 40 dots, 8 and 7.52 dots/mm
    theApp.m_pMainWnd->ShowPositionInStatusBar(41, 41, 121, 81, 80, 40, 8.0f, 7.52f, 0);
    // Distance from the origin divided by the dots per millimetre: (121 - 41) / 8 = 10.00.
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(1), "10.00");
    // (81 - 41) / 7.52 = 5.319, rounded to two places. The height of 40 dots gives the same figure
    // in pane 4.
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(2), "5.32");
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(3), "10.00");
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(4), "5.32");
    // the vertical correction moves the y pane only; negative positions keep their sign
    theApp.m_pMainWnd->ShowPositionInStatusBar(41, 41, 37, 41, 3, 3, 4.0f, 3.76f, -15);
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(1), "-1.00");
    // The correction is in dots and is added before the division: (41 - 41 - 15) / 3.76 = -3.989,
    // shown as -3.99.
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(2), "-3.99");
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(3), "0.75");
    EXPECT_EQ(theApp.m_pMainWnd->StatusText(4), "0.80");
}

TEST_F(StartUp, ZoomComboAndGridReachTheLabelView)
{
    ASSERT_TRUE(Start());
    auto* child = dynamic_cast<CVelkMDIChildWnd*>(theApp.m_pMainWnd->MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(child, nullptr);
    CVelkView* view = child->View();
    // In the three cases checked here the command is 32850 plus the combo's index: 4 gives 32854,
    // 6 gives 32856 and 0 gives 32850.
    EXPECT_EQ(view->ZoomCommand(), 32854);
    theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(6);
    EXPECT_EQ(view->ZoomCommand(), 32856);
    theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(0);
    EXPECT_EQ(view->ZoomCommand(), 32850);

    // grid snapping: on only with "Griglia Attiva" and the label at 100 %
    theApp.m_general.GrigliaAttiva = 1;
    theApp.m_general.GrigliaPasso = 5;
    // The grid is switched on, but the combo was just set to "No Zoom", so the view must refuse to
    // snap.
    EXPECT_TRUE(theApp.NotifyViews(130));
    EXPECT_FALSE(view->GridSnap());
    theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(4);
    // The view is notified again after the zoom change, so that it weighs the grid setting against
    // the new zoom.
    EXPECT_TRUE(theApp.NotifyViews(130));
    EXPECT_TRUE(view->GridSnap());
    EXPECT_EQ(view->GridStep(), 5);

    // a printer change lays the label out again: the view takes the size of
    // the label rescaled from code 12 to code 1 (816 dots wide become the
    // 320 of code 1's print head; 525 x 6 / 7.52 = 418 long)
    const int before = view->RelayoutCount();
    theApp.m_printer.Model = 1;
    // Setting the model is not enough for the check; this notification makes the documents rescale
    // and their views lay out again.
    EXPECT_TRUE(theApp.NotifyDocuments(115));
    EXPECT_GT(view->RelayoutCount(), before);
    // The view is 80 larger than the label both ways. The length 525 x 6 / 7.52 is 418.9 and is
    // cut to 418, not rounded.
    EXPECT_EQ(view->size(), QSize(320 + 80, 418 + 80));
}

TEST_F(StartUp, TilingGivesEachLabelAFullRowOrColumn)
{
    ASSERT_TRUE(Start());
    theApp.OnFileNew();
    QMdiArea* area = theApp.m_pMainWnd->MdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    // The viewport's rectangle is the space the tiles must fill, without the area's own frame.
    const QRect client = area->viewport()->rect();
    // the windows lie side by side (vertical tiling) or one above the other
    // (horizontal), together covering the area exactly
    struct Case {
        unsigned command;
        bool columns;
    };
    for (const Case& c : {Case{ID_WINDOW_TILE_VERT, true}, Case{ID_WINDOW_TILE_HORZ, false}}) {
        ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(c.command));
        QList<QMdiSubWindow*> subs = area->subWindowList();
        // The list need not follow the positions on screen, so the windows are put in order along
        // the tiling direction first.
        std::sort(subs.begin(), subs.end(), [&](QMdiSubWindow* a, QMdiSubWindow* b) {
            return c.columns ? a->x() < b->x() : a->y() < b->y();
        });
        // The edge where the next window has to begin. Adding up the sizes finds both gaps and
        // overlaps.
        int next = 0;
        for (QMdiSubWindow* s : subs) {
            EXPECT_EQ(c.columns ? s->x() : s->y(), next);
            EXPECT_EQ(c.columns ? s->height() : s->width(), c.columns ? client.height() : client.width());
            // Integer division allows for an odd size: of 801 columns one window may get 400 and
            // the other 401.
            EXPECT_GE(c.columns ? s->width() : s->height(), (c.columns ? client.width() : client.height()) / 2);
            next += c.columns ? s->width() : s->height();
        }
        EXPECT_EQ(next, c.columns ? client.width() : client.height());
    }
}

TEST_F(StartUp, FieldDropOverNoLabelShowsTheNoDropCursor)
{
    ASSERT_TRUE(Start());
    // SetToolCursor returns the cursor that was in force before, so a call both reads the state
    // and puts 105 back for the next check.
    EXPECT_EQ(theApp.SetToolCursor(105), 105u);
    // far outside every window
    theApp.m_pMainWnd->DropDatabaseField(nullptr, 0, -5000, -5000, 111, "", 0);
    // 113 is the cursor the drag left behind; this call restores 105.
    EXPECT_EQ(theApp.SetToolCursor(105), 113u);
    // the release there does nothing
    theApp.m_pMainWnd->DropDatabaseField(nullptr, 1, -5000, -5000, 111, "goods.txt", 2);
    // Since 105 had been restored, the 113 here comes from the release itself. It opens or changes
    // nothing, but does show the no-drop cursor.
    EXPECT_EQ(theApp.SetToolCursor(105), 113u);
    // an id without a cursor changes nothing
    EXPECT_EQ(theApp.SetToolCursor(4242), 4242u);
    // The previous cursor is still 105, so the unknown id 4242 was handed back without being
    // stored.
    EXPECT_EQ(theApp.SetToolCursor(32771), 105u);
}

TEST_F(StartUp, OneLabelAtATimeOffersTheOpenLabelFirst)
{
    // Set in the object and in the store, so the option holds whether or not start-up reads the
    // settings again.
    theApp.m_general.DocumentoSingolo = 1;
    Store().WriteInt("General", "DocumentoSingolo", 1);
    ASSERT_TRUE(Start());
    velk::Document* first = theApp.m_labelDocuments.Items().front();
    first->SetModifiedFlag(true);
    // Copied now because the document is destroyed further down, when its title is still needed.
    const std::string firstTitle = first->GetTitle();

    // Cancelling the question keeps the old label, still modified, and no new one is made.
    messages.answers = {velk::IDCANCEL};
    theApp.OnFileNew();
    ASSERT_EQ(LabelCount(), 1u);
    EXPECT_EQ(theApp.m_labelDocuments.Items().front(), first);
    EXPECT_TRUE(first->IsModified());

    // Answering no closes the old label without saving, which clears the way for the new one.
    messages.answers = {velk::IDNO};
    theApp.OnFileNew();
    ASSERT_EQ(LabelCount(), 1u);
    // The modified label was closed and a fresh one opened (the new one may
    // take the freed address, so compare what it holds, not where it lies).
    EXPECT_NE(theApp.m_labelDocuments.Items().front()->GetTitle(), firstTitle);
    EXPECT_FALSE(theApp.m_labelDocuments.Items().front()->IsModified());
    // The recorder was not cleared between the two attempts, so one question from each is listed.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{IDP_ASK_TO_SAVE, IDP_ASK_TO_SAVE}));
}

// ---- interface language ----

// A program folder holding the given translation files of the test data.
class Language : public ::testing::Test {
protected:
    // The variables are removed so that the language of the machine running the tests cannot
    // decide a result. The system locale path names a file that is not created, and the program
    // folder starts without translations.
    void SetUp() override
    {
        velk::test::FreshSettings();
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            ::unsetenv(v);
        CLanguageSupport::SetSystemLocaleFile(velk::test::NewTempFolder("etc") + "/locale.conf");
        m_folder = velk::test::NewTempFolder("program");
        velk::SetProgramFolderOverride(m_folder);
    }
    void TearDown() override
    {
        velk::SetProgramFolderOverride("");
        CLanguageSupport::SetSystemLocaleFile("");
    }
    // A file missing from the test data, or one provided twice, throws and so fails the test.
    void Provide(const char* file) { fs::copy_file(std::string(VELK_TEST_DATA) + "/" + file, m_folder + "/" + file); }
    // Puts one line such as LANG=C into a locale.conf of the test's folder and makes that the
    // source of the system's language.
    void SystemLocale(const std::string& line)
    {
        CLanguageSupport::SetSystemLocaleFile(m_folder + "/locale.conf");
        velk::test::WriteFile(m_folder + "/locale.conf", line + "\n");
    }
    std::string m_folder;
};

TEST_F(Language, SublanguageFallsBackToTheDefaultOne)
{
    // only Italian (Italy) is present: Swiss Italian 0x0810 is tried, then
    // neutral Italian 0x0010, then 0x0410
    Provide("velkITA.qm");
    Store().WriteInt("", "LanguageId", 0x0810);
    CLanguageSupport lang;
    ASSERT_TRUE(lang.LoadLanguage());
    // Holds the language that was found, not the one asked for. The stored id itself is 0x10 with
    // variant 2, and the file fits variant 1.
    EXPECT_EQ(lang.m_currentLanguage, 0x0410);
    EXPECT_EQ(velk::FileNameOf(lang.m_libraryPath), "velkITA.qm");
    EXPECT_EQ(lang.LoadString(114), "Riavvia VELK !");
}

TEST_F(Language, CandidatesAreTriedInOrder)
{
    Provide("velkITA.qm");
    struct Case {
        const char* what;
        // The stored choice; the rows use 0 for none made.
        int languageId;
        std::vector<std::pair<const char*, const char*>> env;
        const char* systemLocale;
        uint16_t current;
        bool library;
    };
    // Italian is the one translation present, so a row ends at 0x0410 as soon as a candidate leads
    // there. In the fourth row de_DE has no file and "C" names no language, while it_CH gives
    // 0x0810 and falls back to 0x0410. In the last row the stored 0x0409 ends the search before
    // it_IT is looked at.
    const Case cases[] = {
        {"the user's interface language", 0, {{"LANGUAGE", "it_IT:en"}}, nullptr, 0x0410, true},
        {"a stored id without a file gives way", 0x0407, {{"LC_MESSAGES", "it_IT.UTF-8"}}, nullptr, 0x0410, true},
        {"the system's language", 0, {{"LANGUAGE", "de_DE"}, {"LANG", "fr_FR.UTF-8"}},
         "LANG=\"it_IT.UTF-8\"", 0x0410, true},
        {"the user's default language", 0, {{"LANGUAGE", "de_DE"}, {"LANG", "it_CH.UTF-8"}}, "LANG=C",
         0x0410, true},
        {"nothing known: the program's own", 0, {{"LANG", "de_AT.UTF-8"}}, nullptr, 0x0409, false},
        {"a stored own language loads no file", 0x0409, {{"LANGUAGE", "it_IT"}}, nullptr, 0x0409, false},
    };
    for (const Case& c : cases) {
        // Clears what the previous row set, since a row names just the variables it needs.
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            ::unsetenv(v);
        for (const auto& [k, v] : c.env)
            ::setenv(k, v, 1);
        SystemLocale(c.systemLocale ? c.systemLocale : "");
        Store().WriteInt("", "LanguageId", c.languageId);
        // A new object for each row, so no library or language carries over from the one before.
        CLanguageSupport lang;
        // Succeeds even when no translation is found, because the program's own texts remain.
        EXPECT_TRUE(lang.LoadLanguage()) << c.what;
        EXPECT_EQ(lang.m_currentLanguage, c.current) << c.what;
        // A null library means the texts built into the program are in use.
        EXPECT_EQ(lang.m_hLanguageLibrary != nullptr, c.library) << c.what;
    }
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        ::unsetenv(v);
}

TEST_F(Language, OwnLanguageLoadsNoTranslationEvenWhenOneExists)
{
    Provide("velkENU.qm");
    Store().WriteInt("", "LanguageId", 0x0409);
    CLanguageSupport lang;
    ASSERT_TRUE(lang.LoadLanguage());
    EXPECT_EQ(lang.m_currentLanguage, 0x0409);
    EXPECT_EQ(lang.m_hLanguageLibrary, nullptr);
    // The text comes from the program itself although velkENU.qm lies in the folder.
    EXPECT_EQ(lang.LoadString(114), "Restart VELK !");
}

TEST_F(Language, MenuListsOnlyTranslationsThatNameTheirLanguage)
{
    Provide("velkITA.qm");
    Provide("velkDEU.qm");
    CLanguageSupport lang;
    lang.FindLanguages();
    // The program's own 0x0409 is listed first and needs no file. velkDEU.qm is present but left
    // out, so a matching file name alone is not enough.
    EXPECT_EQ(lang.m_languages, (std::vector<uint16_t>{0x0409, 0x0410}));
}

TEST_F(Language, ChoosingALanguageTellsToRestartInThatLanguage)
{
    Provide("velkITA.qm");
    CLanguageSupport lang;
    ASSERT_TRUE(lang.LoadLanguage());
    ASSERT_EQ(lang.m_currentLanguage, 0x0409);
    lang.FindLanguages();
    velk::ScopedMessageRecorder rec;
    // The command number is the first one plus the index in the list, so + 1 picks 0x0410 from
    // {0x0409, 0x0410}.
    lang.OnLanguageCommand(kLanguageCommandFirst + 1, false);
    ASSERT_EQ(rec.shown.size(), 1u);
    // The notice is in the chosen language, not the current one.
    EXPECT_EQ(rec.shown[0].text, "Riavvia VELK !");
    // The mask picks out the icon bits, so the buttons do not matter to the check.
    EXPECT_EQ(rec.shown[0].flags & velk::MB_ICONMASK, velk::MB_ICONINFORMATION);
    EXPECT_EQ(Store().GetInt("", "LanguageId", 0), 0x0410);
    // everything else stays in the current language until the next start
    EXPECT_EQ(lang.m_currentLanguage, 0x0409);
    EXPECT_EQ(lang.m_hLanguageLibrary, nullptr);

    // an index outside the list does nothing
    rec.Clear();
    // Index 2 is one past the two languages found. There must be no message, and the choice stored
    // before stays.
    lang.OnLanguageCommand(kLanguageCommandFirst + 2, false);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(Store().GetInt("", "LanguageId", 0), 0x0410);
}

} // namespace
