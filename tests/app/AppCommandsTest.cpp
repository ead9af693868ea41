// The application's commands and their windows on the offscreen platform:
// the About box, the Tip of the Day and its file, the data tables, the
// folder picker, Print All, Download all, Preferences, Default directories,
// Printer Setup through the application's hooks, File New, Open and the
// recent files with one label at a time, and the start-up tip step.
#include "app/AppCommands.h"
#include "app/VelkApp.h"
#include "app/ui/AppCommandHandlers.h"
#include "app/ui/AppDialogs.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/MainFrame.h"
#include "controls/ui/HyperLink.h"
#include "controls/ui/IconButton.h"
#include "editor/ui/LabelDocTemplate.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "setup/PrinterSetupCommand.h"
#include "tests/support/TestKit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using velk::SettingsStore;

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// Runs act on the modal dialog of type D once the event loop shows it.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    // The zero timer fires only inside a running event loop, so WhenModal must be called before
    // the command that opens the dialog; the dialog's own exec() then delivers the call. act is
    // captured by value because the caller's function object may be gone by that time.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda only, so act is not run when the active modal
        // widget is missing or not a D.
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

template <class W>
W* Child(QWidget* parent, int id)
{
    // The dialogs give each control its decimal id as object name. The result is null when no
    // child of type W carries that name.
    return parent->findChild<W*>(QString::number(id));
}

// A label document that records the application's notifications and, with
// one view, the hints.
class RecordingDoc : public velk::Document {
public:
    // Being in the application's label list has two effects: the document receives the
    // application's notifications, and commands that need an open label find one. The list holds a
    // plain pointer, so the destructor has to take it out again.
    RecordingDoc() { theApp.m_labelDocuments.Add(this); }
    ~RecordingDoc() override { theApp.m_labelDocuments.Remove(this); }
    bool OnAppNotify(int code) override
    {
        notifications.push_back(code);
        return true;
    }
    std::vector<int> notifications;
};
// Keeps the hint codes in the order they arrive, apart from the document's notifications, so that
// a test can tell which of the two ways a command used to report a change.
class RecordingView : public velk::View {
public:
    bool OnDocumentHint(int code, void*) override
    {
        hints.push_back(code);
        return true;
    }
    std::vector<int> hints;
};

// Runs each test on fresh settings and constructor values, with a new temporary folder as the
// current directory. TearDown undoes the process-wide changes a test may have made: hooks,
// choosers, system facts, program folder and current directory. The message recorder collects the
// message ids and texts and takes scripted answers for the prompts.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        folder = velk::test::NewTempFolder("cmd");
        // The tips dialog looks for tips.txt in the current directory, so the change of directory
        // is what makes WriteTips reach it.
        ASSERT_EQ(::chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        // Hooks and choosers often hold lambdas that capture locals of the test body by reference.
        // Those locals are gone by now, so the lambdas must be dropped before another test can
        // reach them.
        GetAppCommandHooks() = AppCommandHooks{};
        CAboutDlg::SetSystemFacts(nullptr, nullptr);
        SetFolderChooser(nullptr);
        SetOpenFilesChooser(nullptr);
        velk::SetProgramFolderOverride("");
        ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
        theApp.ResetToConstructorValues();
    }
    void Start(std::vector<std::string> args = {"-e"})
    {
        // The value 1 keeps the tip window from being shown at start-up. Without it InitInstance
        // would run the window modally, and a test that schedules no WhenModal would hang there.
        Store().WriteInt("Tip", "StartUp", 1);
        InstallLabelDocTemplate();
        ASSERT_TRUE(theApp.InitInstance(args, SW_SHOWNORMAL));
    }
    void WriteTips(const std::string& bytes) { velk::test::WriteFile(folder + "/tips.txt", bytes); }
    size_t Labels() const { return theApp.m_labelDocuments.Items().size(); }

    velk::ScopedMessageRecorder messages;
    std::string oldCwd, folder;
};

// ---------------------------------------------------------------- About

TEST_F(Commands, AboutShowsMemoryAndDiskAboveFourGigabytes)
{
    // The first function answers for memory, the second for the disk. A null pointer brings back
    // the system's own query.
    CAboutDlg::SetSystemFacts(
        [](uint64_t& b) {
            // The whole part is 5 * 1024 * 1024 = 5242880 KB, and the odd 1023 bytes are dropped
            // by the division. A count cut to 32 bits would lose 4 GB and show 1048576 KB instead.
            b = 5ull * 1024 * 1024 * 1024 + 1023;   // 5 GB and a few bytes
            return true;
        },
        [](uint64_t& b) {
            b = 6ull * 1024 * 1024 * 1024;
            return true;
        });
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Velk");
    EXPECT_EQ(about.ItemText(101), "5242880 KB Free");
    EXPECT_EQ(about.ItemText(106), "Present");
    EXPECT_EQ(about.ItemText(107), "6291456 KB Free");
    EXPECT_EQ(about.ItemText(142), "4.10B");
    EXPECT_EQ(about.m_link328->LinkText(), "www.example.com");
    EXPECT_EQ(about.m_link328->Url(), "https://www.example.com/");
    EXPECT_EQ(about.m_link329->LinkText(), "www.example.org");
    EXPECT_EQ(about.m_link329->Url(), "https://www.example.org/");
    // The size is taken from the running style rather than written as a constant, because it can
    // differ by platform. A 32 pixel icon, for example, needs a control of 2 * 32 + 8 = 72 pixels.
    const QSize icon = about.m_icon->SystemIconSize();
    EXPECT_EQ(about.m_icon->size(), QSize(2 * icon.width() + 8, 2 * icon.height() + 8));

    // A query that returns false gives a word in place of the number. The real memory amount
    // varies between machines, so only the end of that text is compared.
    CAboutDlg::SetSystemFacts(nullptr, [](uint64_t&) { return false; });
    CAboutDlg unknownDisk;
    EXPECT_EQ(unknownDisk.ItemText(107), "Unavailable");
    EXPECT_TRUE(unknownDisk.ItemText(101).endsWith(" KB Free"));   // the system's own memory
}

// ---------------------------------------------------------------- Tip of the Day

TEST_F(Commands, TipsFromTheFile)
{
    const std::string longTip(1200, 'x');
    struct Case {
        const char* what;
        std::string file;
        int storedPos;       // "Tip"/"FilePos"
        bool sameStamp;      // "TimeStamp" is the file's
        std::string tip;
        std::string next;    // after button 1002
    };
    // Positions are byte offsets into the file. "one\n" takes 4 bytes, so offset 4 is the start of
    // "two". In the third case offset 10 is the empty line after "one"; that line and those
    // starting with a space, a tab or a semicolon are no tips, so the search wraps round to "one",
    // and so does the next one. The last case shows that a file without tips ends in an empty text
    // instead of an endless search.
    const Case cases[] = {
        {"a new file starts at its first tip", "one\r\ntwo\n", 4, false, "one\n", "two\n"},
        {"the stored position", "one\ntwo\nthree\n", 4, true, "two\n", "three\n"},
        {"skipped lines wrap to the first tip", ";note\none\n\n two\n\tthree\n;end\n", 10, true, "one\n", "one\n"},
        {"a long line is one tip", "a\n" + longTip + "\nb\n", 2, true, longTip + "\n", "b\n"},
        {"a last line without its end", "one\ntwo", 4, true, "two", "one\n"},
        {"no tip line at all", "; only\n\n comments\n", 0, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velk::test::FreshSettings();
        WriteTips(c.file);
        // In the cases with sameStamp false no time stamp is stored, so the file counts as new and
        // this position must be ignored: the first case starts at "one" in spite of the 4.
        Store().WriteInt("Tip", "FilePos", c.storedPos);
        if (c.sameStamp) {
            { CTipDlg first; }   // stores the file's time
            // The short-lived dialog above stored its own position as well as the time, so the
            // position of the case has to be written again.
            Store().WriteInt("Tip", "FilePos", c.storedPos);
        }
        {
            CTipDlg tip;
            EXPECT_EQ(tip.m_strTip, c.tip);
            // The button depends on the file being there, not on its holding a tip: it is enabled
            // even for the file with comments only.
            EXPECT_TRUE(tip.NextButton()->isEnabled());
            tip.NextButton()->click();
            EXPECT_EQ(tip.m_strTip, c.next);
        }
        EXPECT_FALSE(Store().GetString("Tip", "TimeStamp", "").empty());
        EXPECT_TRUE(Store().Has("Tip", "FilePos"));
        EXPECT_TRUE(messages.shown.empty());
    }
    // the position after the tip shown last
    velk::test::FreshSettings();
    WriteTips("one\ntwo\nthree\n");
    { CTipDlg tip; }
    // Showing "one\n" used bytes 0 to 3, so the next tip starts at 4.
    EXPECT_EQ(Store().GetInt("Tip", "FilePos", -1), 4);
}

// Covers the dialog without a tips file, the way of the start-up box into the settings and back,
// and the fallback to the program folder. The three parts share one settings store, so their order
// matters.
TEST_F(Commands, NoTipsFileAndTheStartUpBox)
{
    // The current folder is still empty too, so neither place that is searched has a tips.txt.
    velk::SetProgramFolderOverride(velk::test::NewTempFolder("noprogram"));
    {
        CTipDlg tip;
        EXPECT_EQ(tip.m_strTip, "Tips file does not exist in the prescribed directory");
        EXPECT_FALSE(tip.NextButton()->isEnabled());
        // With nothing stored the box starts out ticked.
        EXPECT_EQ(tip.m_bStartup, 1);
        EXPECT_TRUE(tip.StartupBox()->isChecked());
        tip.StartupBox()->setChecked(false);
        tip.accept();
    }
    // The setting is the inverse of the box: clearing the box stores 1, which the next dialog
    // reads back as m_bStartup 0, and ticking it again stores 0.
    EXPECT_EQ(Store().GetInt("Tip", "StartUp", -1), 1);
    // Without a file there is no reading position to keep, and none is written.
    EXPECT_FALSE(Store().Has("Tip", "FilePos"));
    {
        CTipDlg tip;
        EXPECT_EQ(tip.m_bStartup, 0);
        tip.StartupBox()->setChecked(true);
        tip.accept();
    }
    EXPECT_EQ(Store().GetInt("Tip", "StartUp", -1), 0);
    // the copy beside the program serves when the current folder has none
    velk::SetProgramFolderOverride(folder);
    WriteTips("beside\n");
    ASSERT_EQ(::chdir(velk::test::NewTempFolder("elsewhere").c_str()), 0);
    CTipDlg tip;
    EXPECT_EQ(tip.m_strTip, "beside\n");
    QImage shot = tip.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

// Runs the start-up step three times: with the window wanted, with an automation switch, and with
// the window turned off. Each start is ended by ExitInstance before the next, the last one by
// TearDown.
TEST_F(Commands, TheStartUpTipStepRunsOnlyWhenAsked)
{
    WriteTips("one\n");
    // "StartUp" 0: the window runs
    Store().WriteInt("Tip", "StartUp", 0);
    InstallLabelDocTemplate();
    bool shown = false;
    // Scheduled before InitInstance, whose modal loop runs it. The flag is needed because the
    // checks inside would be passed over without a word if the window never came up.
    WhenModal<CTipDlg>([&](CTipDlg& d) {
        shown = true;
        EXPECT_EQ(d.m_strTip, "one\n");
        d.reject();
    });
    ASSERT_TRUE(theApp.InitInstance({"-e"}, SW_SHOWNORMAL));
    EXPECT_TRUE(shown);
    theApp.ExitInstance();
    // an automation switch skips the step: the file is not even opened
    velk::test::FreshSettings();
    // The fresh settings hold no "StartUp" value, so it is the switch and not a stored choice that
    // keeps the window away. A missing "TimeStamp" is the sign that the tips file was not read.
    ASSERT_TRUE(theApp.InitInstance({"-AUTOMATION"}, SW_SHOWNORMAL));
    EXPECT_FALSE(Store().Has("Tip", "TimeStamp"));
    theApp.ExitInstance();
    // "StartUp" 1: constructed (its settings kept) but not shown
    Store().WriteInt("Tip", "StartUp", 1);
    ASSERT_TRUE(theApp.InitInstance({"-e"}, SW_SHOWNORMAL));
    EXPECT_TRUE(Store().Has("Tip", "TimeStamp"));
    // Constructing the dialog moves on by one tip even when it is not shown: "one\n" is 4 bytes
    // long.
    EXPECT_EQ(Store().GetInt("Tip", "FilePos", -1), 4);
}

// ---------------------------------------------------------------- data tables

TEST_F(Commands, DataTables)
{
    // Table names are kept in the section "Tables" under "tNN", and the rows of table NN in a
    // section "tNN" under "sNN", with two-digit numbers from 00 to 50.
    Store().WriteString("Tables", "t03", "Fruit");
    Store().WriteString("t03", "s01", "Apple");
    Store().WriteString("Tables", "t05", "Veg");
    Store().WriteString("t05", "s00", "Leek");
    Store().WriteString("ActiveTable", "DataTable", "77");   // outside 0..50
    // A number outside the range falls back to table 0 instead of being cut to the nearest end,
    // which would give 50.
    EXPECT_EQ(ActiveDataTable(), 0);
    Store().WriteString("ActiveTable", "DataTable", "03");
    EXPECT_EQ(ActiveDataTable(), 3);

    CTablesDlg dlg;
    dlg.m_nTable = ActiveDataTable();
    dlg.show();
    QListWidget* tables = dlg.TableList();
    QListWidget* rows = dlg.RowList();
    // Both lists run from 0 to 50 inclusive, hence 51 items. Entries without stored text are
    // listed too, with the prefix alone, as "50- " shows.
    ASSERT_EQ(tables->count(), 51);
    ASSERT_EQ(rows->count(), 51);
    EXPECT_EQ(tables->item(3)->text(), "03- Fruit");
    EXPECT_EQ(tables->item(50)->text(), "50- ");
    EXPECT_EQ(tables->currentRow(), 3);
    EXPECT_EQ(dlg.NameEdit()->text(), "Fruit");
    EXPECT_EQ(rows->item(1)->text(), "01- Apple");
    EXPECT_EQ(rows->currentRow(), 0);

    // set a row whose text starts like a prefix: stored whole
    rows->setCurrentRow(2);
    dlg.RowEdit()->setText("12- x");
    // Button 189 stores the edit text in the current row. The list then carries two prefixes, its
    // own "02- " and the typed "12- ", and only its own may be left out of the store.
    Child<QPushButton>(&dlg, 189)->click();
    EXPECT_EQ(rows->item(2)->text(), "02- 12- x");
    EXPECT_EQ(rows->currentRow(), 2);
    EXPECT_EQ(Store().GetString("t03", "s02", "?"), "12- x");
    EXPECT_EQ(Store().GetString("t03", "s01", "?"), "Apple");
    // Row 50 was never touched, yet the default "?" does not come back: setting one row writes the
    // table's other rows as well.
    EXPECT_EQ(Store().GetString("t03", "s50", "?"), "");
    // double click on a row: its text without the prefix
    dlg.RowEdit()->clear();
    // The handler is called directly and works on the current row, which is still 2. It removes
    // one prefix only, so "02- 12- x" becomes "12- x".
    dlg.OnDblClkRows();
    EXPECT_EQ(dlg.m_strRow, "12- x");
    EXPECT_EQ(dlg.RowEdit()->text(), "12- x");
    // clear a row
    rows->setCurrentRow(1);
    Child<QPushButton>(&dlg, 188)->click();
    EXPECT_EQ(rows->item(1)->text(), "01- ");
    EXPECT_EQ(Store().GetString("t03", "s01", "?"), "");
    // rename the table: at most 20 characters
    dlg.NameEdit()->setText("Fruit and more fruit, and nuts");
    Child<QPushButton>(&dlg, 194)->click();
    // The name is cut right after the second "fruit", the 20th character.
    EXPECT_EQ(Store().GetString("Tables", "t03", ""), "Fruit and more fruit");
    EXPECT_EQ(tables->item(3)->text(), "03- Fruit and more fruit");
    EXPECT_EQ(tables->currentRow(), 3);
    // double click on another table makes it the active one
    tables->setCurrentRow(5);
    // Changing the current row alone does not switch tables. The double click loads the rows and
    // the name of table 5 and also stores 5 as the active table.
    dlg.OnDblClkTables();
    EXPECT_EQ(dlg.m_nTable, 5);
    EXPECT_EQ(dlg.NameEdit()->text(), "Veg");
    EXPECT_EQ(rows->item(0)->text(), "00- Leek");
    EXPECT_EQ(ActiveDataTable(), 5);
    EXPECT_EQ(tables->currentRow(), 5);
}

// ---------------------------------------------------------------- folder picker

TEST_F(Commands, FolderPicker)
{
    int asked = 0;
    std::string answer, startSeen;
    SetFolderChooser([&](QWidget*, const std::string& start) {
        ++asked;
        startSeen = start;
        return answer;
    });
    // One byte below the smallest size accepted. The call must fail before the chooser is asked,
    // which the counter proves.
    char small[259];
    std::strcpy(small, "keep");
    EXPECT_FALSE(BrowseForFolder(nullptr, "/tmp", small, 259));
    EXPECT_EQ(asked, 0);
    // The size is ample here, so the refusal can only come from the null buffer.
    EXPECT_FALSE(BrowseForFolder(nullptr, "/tmp", nullptr, 600));

    char buffer[260];
    std::strcpy(buffer, "keep");
    answer = "";   // Cancel
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start/here", buffer, 260));
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(startSeen, "/start/here");
    // The slash and 259 letters make 260 characters, and the closing zero needs a 261st byte. The
    // path is refused whole, and the buffer keeps its old text instead of a shortened path.
    answer = "/" + std::string(259, 'd');   // does not fit
    EXPECT_FALSE(BrowseForFolder(nullptr, nullptr, buffer, 260));
    EXPECT_STREQ(buffer, "keep");
    // A null start folder is replaced by the current directory before the chooser sees it.
    EXPECT_EQ(startSeen, std::filesystem::current_path().string());
    // The slash and 258 letters make 259 characters, which with the closing zero fill the 260
    // bytes exactly.
    answer = "/" + std::string(258, 'd');
    EXPECT_TRUE(BrowseForFolder(nullptr, "", buffer, 260));
    EXPECT_EQ(std::string(buffer), answer);
}

// ---------------------------------------------------------------- 516, 526

TEST_F(Commands, PrintAllAndDownloadAllAskTheirDialogsFirst)
{
    std::vector<int> printed, downloaded;
    AppCommandHooks& hooks = GetAppCommandHooks();
    // not installed: disabled and said so
    theApp.OnPrintAll();
    theApp.OnDownloadAll();
    EXPECT_EQ(messages.Ids(), (std::vector<int>{24205, 24205}));
    messages.Clear();
    hooks.printAll = [&](int order) { printed.push_back(order); };
    hooks.downloadAll = [&](int what) { downloaded.push_back(what); };

    // Set on purpose beforehand: Print All must clear the download mode even when it goes no
    // further for want of a label.
    theApp.m_bDownloadMode = 1;
    theApp.OnPrintAll();   // no label open: no dialog
    EXPECT_EQ(theApp.m_bDownloadMode, 0);
    // Enters itself in the label list, so from here on Print All gets as far as its dialog.
    RecordingDoc doc;
    WhenModal<CPrintAllDlg>([](CPrintAllDlg& d) {
        EXPECT_EQ(d.Group()->checkedId(), 0);
        EXPECT_EQ(Child<QAbstractButton>(&d, 120)->text(), "Sequential (AAA..BBB..CCC..)");
        // The second choice reaches the hook as 1; the group counts from 0, not from the control
        // ids 120 and 121.
        Child<QAbstractButton>(&d, 121)->click();
        d.accept();
    });
    theApp.OnPrintAll();
    WhenModal<CPrintAllDlg>([](CPrintAllDlg& d) { d.reject(); });
    theApp.OnPrintAll();
    // One entry after two dialogs: the cancelled one did not call the hook.
    EXPECT_EQ(printed, std::vector<int>{1});

    WhenModal<CDownloadAllDlg>([](CDownloadAllDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Download to printer");
        EXPECT_EQ(d.Group()->checkedId(), 0);
        Child<QAbstractButton>(&d, 121)->click();
        d.accept();
    });
    theApp.OnDownloadAll();
    // Accepted without touching the buttons. The hook gets 0, so the choice of 1 made just before
    // is not carried over to a new dialog.
    WhenModal<CDownloadAllDlg>([](CDownloadAllDlg& d) { d.accept(); });
    theApp.OnDownloadAll();
    EXPECT_EQ(downloaded, (std::vector<int>{1, 0}));

    // a running job refuses them before any dialog
    hooks.refuseWhileJobRuns = [] {
        // The hook shows the reason itself and answers false to refuse; the commands add no
        // message of their own.
        velk::MessageBoxId(123, velk::MB_OK);
        return false;
    };
    // No WhenModal is scheduled for these two calls, so a dialog opened in spite of the refusal
    // would have nobody to close it.
    theApp.OnPrintAll();
    theApp.OnDownloadAll();
    EXPECT_EQ(messages.Ids(), (std::vector<int>{123, 123}));
}

// ---------------------------------------------------------------- 171

TEST_F(Commands, PreferencesNotifyOnlyWhatChanged)
{
    // Starts from the default settings, which the first dialog has to show, such as the 6 undo
    // levels.
    theApp.m_general = GeneralSettings();
    RecordingDoc doc;
    RecordingView view;
    doc.AddView(&view);
    // Schedules the script first and then opens the dialog, the order WhenModal depends on. The
    // call returns when the dialog has closed.
    auto run = [](std::function<void(CPreferencesDlg&)> act) {
        WhenModal<CPreferencesDlg>(act);
        theApp.OnPreferences();
    };
    auto edit = [](CPreferencesDlg& d, int id) { return Child<QLineEdit>(&d, id); };
    // out of range: the dialog stays open with the message
    run([&](CPreferencesDlg& d) {
        EXPECT_EQ(edit(d, 102)->text(), "6");
        edit(d, 102)->setText("1001");
        // A refused value keeps the modal loop running, so one script can try 1001 against the
        // limit of 1000 and then 0 against the lower limit of 1. It must end with reject, or
        // OnPreferences would never return.
        d.accept();
        EXPECT_TRUE(d.isVisible());
        edit(d, 102)->setText("8");
        edit(d, 103)->setText("0");
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Please enter an integer between 1 and 1000.");
    EXPECT_EQ(messages.shown[1].text, "Please enter an integer between 1 and 99.");
    EXPECT_EQ(messages.shown[1].textId, 61714);
    // Neither the refused values nor the valid 8 typed in between may reach the settings once the
    // dialog is cancelled.
    EXPECT_EQ(theApp.m_general.NumberOfUndo, 6);
    EXPECT_FALSE(Store().Has("General", "Number of Undo"));

    // the undo levels only: 128 to the documents, nothing to the views
    run([&](CPreferencesDlg& d) {
        edit(d, 102)->setText("9");
        // This box changes DocumentoSingolo in the same run. It is stored but causes no
        // notification, so 128 for the undo levels stays the only one.
        Child<QCheckBox>(&d, 356)->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(doc.notifications, std::vector<int>{128});
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(Store().GetInt("General", "Number of Undo", 0), 9);
    EXPECT_EQ(Store().GetInt("General", "DocumentoSingolo", 0), 1);
    // the grid step only: 130 to the views
    doc.notifications.clear();
    run([&](CPreferencesDlg& d) {
        edit(d, 103)->setText("5");
        d.accept();
    });
    EXPECT_TRUE(doc.notifications.empty());
    EXPECT_EQ(view.hints, std::vector<int>{130});
    EXPECT_EQ(Store().GetInt("General", "Griglia Passo", 0), 5);
    // neither: "General" is still written
    view.hints.clear();
    // With the section gone, the 5 read below can only come from a new write of the values held in
    // memory.
    Store().DeleteSection("General");
    run([&](CPreferencesDlg& d) { d.accept(); });
    EXPECT_TRUE(doc.notifications.empty() && view.hints.empty());
    EXPECT_EQ(Store().GetInt("General", "Griglia Passo", 0), 5);
    // The view is destroyed before the document, being declared after it, so it is detached while
    // both still exist.
    doc.RemoveView(&view);
}

// ---------------------------------------------------------------- 216

TEST_F(Commands, DefaultDirectoriesBrowseAndStore)
{
    theApp.m_dirs.DirEtichette = "/labels";
    theApp.m_dirs.DirLogo = "/logos";
    std::vector<std::string> starts;
    std::string answer = "/chosen/logos";
    // The answer is captured by reference, so the script can change it between two browses of the
    // same dialog.
    SetFolderChooser([&](QWidget*, const std::string& start) {
        starts.push_back(start);
        return answer;
    });
    WhenModal<CDirectoriesDlg>([&](CDirectoriesDlg& d) {
        EXPECT_EQ(Child<QLineEdit>(&d, 102)->text(), "/labels");
        Child<QLineEdit>(&d, 104)->setText("/typed/db");
        Child<QPushButton>(&d, 374)->click();   // logos
        EXPECT_EQ(Child<QLineEdit>(&d, 103)->text(), "/chosen/logos");
        EXPECT_EQ(Child<QLineEdit>(&d, 104)->text(), "/typed/db");   // taken in before the browse
        // An empty answer means Cancel and must leave the field as it was.
        answer = "";
        Child<QPushButton>(&d, 373)->click();   // labels, cancelled
        EXPECT_EQ(Child<QLineEdit>(&d, 102)->text(), "/labels");
        d.accept();
    });
    theApp.OnDefaultDirectories();
    // Each browse starts in the folder that its own field held at that moment.
    EXPECT_EQ(starts, (std::vector<std::string>{"/logos", "/labels"}));
    EXPECT_EQ(Store().GetString("Directory", "DirLogo", ""), "/chosen/logos");
    EXPECT_EQ(Store().GetString("Directory", "DirDatabase", ""), "/typed/db");
    EXPECT_EQ(Store().GetString("Directory", "DirEtichette", ""), "/labels");
    WhenModal<CDirectoriesDlg>([&](CDirectoriesDlg& d) {
        Child<QLineEdit>(&d, 102)->setText("/other");
        d.reject();
    });
    theApp.OnDefaultDirectories();
    // The edit stayed in the cancelled dialog; the application's own folders are unchanged.
    EXPECT_EQ(theApp.m_dirs.DirEtichette, "/labels");
}

// ---------------------------------------------------------------- Printer Setup

TEST_F(Commands, PrinterSetupThroughTheHookWithAScriptedSheet)
{
    theApp.m_printer.ModelLISTA = 19;
    theApp.m_printer.Model = 14;
    theApp.m_printer.Port = "COM2:";
    std::function<bool(SetupValues&)> sheet;
    // The hook refers to the variable sheet, not to its present contents, so assigning a new
    // script below changes the next run without installing the hook again. Returning true stands
    // for OK and false for Cancel.
    GetAppCommandHooks().printerSetup = [&] { return velk::setup::RunPrinterSetup(theApp, sheet); };
    RecordingDoc doc;
    std::string shownName;
    sheet = [&](SetupValues& v) {
        shownName = v.model.NomeStampante;
        return true;
    };
    theApp.OnPrinterSetup();
    EXPECT_EQ(shownName, "Lumex 8");   // the list name for an empty name
    EXPECT_EQ(Store().GetString("Printer", "NomeStampante", ""), "Lumex 8");
    EXPECT_EQ(Store().Keys("Printer").front(), "PrinterSX");
    // OK sends 115 once even though the script changed nothing.
    EXPECT_EQ(doc.notifications, std::vector<int>{115});

    // a new model: 115 twice
    doc.notifications.clear();
    sheet = [](SetupValues& v) {
        v.model.ModelLISTA = 38;
        return true;
    };
    theApp.OnPrinterSetup();
    EXPECT_EQ(doc.notifications, (std::vector<int>{115, 115}));
    // The script changed only ModelLISTA, from 19 to 38. Model going from 14 to 24 shows that it
    // is derived from the list entry when the values are taken over.
    EXPECT_EQ(theApp.m_printer.Model, 24);

    // refused while a job runs: the sheet is not shown
    doc.notifications.clear();
    bool jobRuns = true;
    GetAppCommandHooks().refuseWhileJobRuns = [&] {
        if (jobRuns)
            velk::MessageBoxId(123, velk::MB_OK);
        return !jobRuns;
    };
    shownName.clear();
    sheet = [&](SetupValues&) {
        shownName = "shown";
        return false;
    };
    messages.Clear();
    theApp.OnPrinterSetup();
    // The job is running here too, yet the message is 24205: a missing hook is noticed before the
    // job is asked about. Once the hook is installed, the same command gives 123.
    theApp.OnIoSignalsTest();       // not installed
    GetAppCommandHooks().ioSignalsTest = [] {};
    theApp.OnIoSignalsTest();       // refused
    // The script would have set the name to "shown", so the empty string proves that the sheet was
    // not called.
    EXPECT_EQ(shownName, "");
    EXPECT_EQ(messages.Ids(), (std::vector<int>{123, 24205, 123}));
    EXPECT_TRUE(doc.notifications.empty());
}

// ---------------------------------------------------------------- File New, Open, recent files

TEST_F(Commands, MenusCarryTheCommandsAndDisableMissingHooks)
{
    Start();
    CMainFrame& frame = *theApp.m_pMainWnd;
    struct Item {
        unsigned id;
        const char* text;
        const char* keys;
    };
    // The text after the tab is only what the menu displays, and the working shortcut is a
    // separate property, so both are compared. An empty keys string gives an empty QKeySequence,
    // which is the value of an action without shortcut.
    const Item items[] = {
        {ID_FILE_NEW, "&New\tCtrl+N", "Ctrl+N"},
        {ID_FILE_OPEN, "&Open...\tCtrl+O", "Ctrl+O"},
        {ID_PRINT_ALL, "P&rint All...\tCtrl+F12", "Ctrl+F12"},
        {ID_DOWNLOAD_ALL, "Download all (store into printer)\tALT+F12", "Alt+F12"},
        {ID_PRINTER_SETUP, "Pr&inter Setup...\tF2", "F2"},
        {ID_PREFERENCES, "&Preferences...", ""},
        {ID_DEFAULT_DIRECTORIES, "&Default directories", ""},
        {ID_IO_SIGNALS_TEST, "I/O signals test", ""},
        {ID_ADDON_FONTS_DOWNLOAD, "Additional fonts download", ""},
    };
    for (const Item& item : items) {
        QAction* a = frame.Action(item.id);
        ASSERT_NE(a, nullptr) << item.id;
        EXPECT_EQ(a->text(), item.text);
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.keys)));
    }
    // The enabled states are worked out only in this call, so it has to be repeated after each
    // change to a hook or a setting.
    frame.UpdateCommandStates();
    for (unsigned id : {ID_PRINT_ALL, ID_DOWNLOAD_ALL, ID_PRINTER_SETUP, ID_IO_SIGNALS_TEST, ID_ADDON_FONTS_DOWNLOAD})
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    GetAppCommandHooks().downloadAdditionalFontsOld = [] {};
    frame.UpdateCommandStates();
    // The hook alone is not enough: this command also needs OldAddonFonts, which is set next.
    EXPECT_FALSE(frame.Action(ID_ADDON_FONTS_DOWNLOAD)->isEnabled());
    theApp.m_printer.OldAddonFonts = 1;
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.Action(ID_ADDON_FONTS_DOWNLOAD)->isEnabled());
    // The application carries these commands out itself, so they are enabled without a hook.
    EXPECT_TRUE(frame.Action(ID_PREFERENCES)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_DATA_TABLES)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_TIP_OF_THE_DAY)->isEnabled());
}

// Answers the save prompt of File New with Yes, No and Cancel in turn while one label at a time is
// set, then tries the command while a job runs.
TEST_F(Commands, FileNewWithOneLabelAtATime)
{
    Start();
    theApp.m_general.DocumentoSingolo = 1;
    struct Case {
        int answer;
        size_t labelsAfter;
        bool saved;
    };
    const Case cases[] = {{velk::IDYES, 1, true}, {velk::IDNO, 1, false}, {velk::IDCANCEL, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A label of the previous case may still be open beside the new one. The loop closes the
        // surplus, so each case starts with exactly one label.
        ASSERT_TRUE(theApp.m_pDocManager->OnFileNew(nullptr) || Labels() > 0);
        while (Labels() > 1)
            theApp.m_pDocManager->Templates().front()->CloseDocument(theApp.m_labelDocuments.Items().front());
        velk::Document* before = theApp.m_labelDocuments.Items().front();
        // The answer is part of the file name, so FileExists cannot find a file that an earlier
        // case saved.
        const std::string path = folder + "/saved" + std::to_string(c.answer) + ".vlk";
        before->SetPathName(path);
        before->SetModifiedFlag(true);
        messages.Clear();
        messages.answers = {c.answer};
        theApp.OnFileNew();
        EXPECT_EQ(messages.Ids(), std::vector<int>{IDP_ASK_TO_SAVE});
        // The count is 1 after every answer: Yes and No replace the old label by a new one, and
        // Cancel keeps the old one. Only the path check below tells these apart.
        EXPECT_EQ(Labels(), c.labelsAfter);
        // (a new label may take the closed one's address: compare the paths)
        const bool stillThere = theApp.m_labelDocuments.Items().front()->GetPathName() == path;
        EXPECT_EQ(stillThere, c.answer == velk::IDCANCEL);
        EXPECT_EQ(velk::FileExists(path), c.saved);
        if (stillThere)
            theApp.m_labelDocuments.Items().front()->SetModifiedFlag(false);
    }
    // while a job runs the command is refused before anything is asked
    GetAppCommandHooks().refuseWhileJobRuns = [] {
        velk::MessageBoxId(123, velk::MB_OK);
        return false;
    };
    messages.Clear();
    // A modified label would bring up the save prompt if the job were checked too late; the single
    // message 123 shows that it was not.
    theApp.m_labelDocuments.Items().front()->SetModifiedFlag(true);
    theApp.OnFileNew();
    EXPECT_EQ(messages.Ids(), std::vector<int>{123});
    EXPECT_EQ(Labels(), 1u);
    // Cleared so that closing this label during TearDown has nothing to ask.
    theApp.m_labelDocuments.Items().front()->SetModifiedFlag(false);
}

// Follows the recent files list through a whole session: two saved files are opened together, one
// is deleted from the disk, and both entries are then run from the menu. The later steps rely on
// the order the earlier ones left in the list.
TEST_F(Commands, FileOpenOpensEverySelectedFileAndRecentFilesDropFailures)
{
    Start();
    // two label files made by saving new labels
    std::vector<std::string> files;
    for (const char* name : {"one.vlk", "two.vlk"}) {
        velk::Document* d = theApp.m_pDocManager->OnFileNew(nullptr);
        ASSERT_NE(d, nullptr);
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(theApp.m_pDocManager->TemplateOf(d)->DoSave(*d, path));
        files.push_back(path);
    }
    // Closes the two labels used for making the files, so that the counts below start from none.
    theApp.m_pDocManager->CloseAllDocuments();
    theApp.m_dirs.DirEtichette = folder;
    std::string startFolder;
    SetOpenFilesChooser([&](QWidget*, const std::string& start, std::vector<std::string>& paths) {
        startFolder = start;
        paths = files;
        return true;
    });
    theApp.m_general.DocumentoSingolo = 1;
    // a modified label: Cancel at its save prompt opens nothing
    velk::Document* modified = theApp.m_pDocManager->OnFileNew(nullptr);
    modified->SetModifiedFlag(true);
    messages.answers = {velk::IDCANCEL};
    // One label at a time applies here: the open label has to be dealt with first, and Cancel at
    // its prompt ends the whole command.
    theApp.OnFileOpen();
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDP_ASK_TO_SAVE});
    ASSERT_EQ(Labels(), 1u);
    EXPECT_TRUE(theApp.m_labelDocuments.Items()[0]->IsModified());
    // No: it is closed unsaved, and the chosen files open
    messages.answers = {velk::IDNO};
    theApp.OnFileOpen();
    EXPECT_EQ(startFolder, folder);
    ASSERT_EQ(Labels(), 2u);   // one label at a time still opens every file chosen
    EXPECT_EQ(theApp.m_labelDocuments.Items()[0]->GetPathName(), files[0]);
    EXPECT_EQ(theApp.m_labelDocuments.Items()[1]->GetPathName(), files[1]);
    // The file opened last stands first, so the list now reads two.vlk, one.vlk.
    EXPECT_EQ(theApp.m_pDocManager->RecentFiles().Files().front(), files[1]);

    // Cancel opens nothing and closes nothing
    SetOpenFilesChooser([](QWidget*, const std::string&, std::vector<std::string>&) { return false; });
    theApp.OnFileOpen();
    EXPECT_EQ(Labels(), 2u);

    // a recent file that fails to open leaves the list
    std::filesystem::remove(files[0]);
    // A reference to the live list, so the checks after the commands see its new contents.
    CRecentFileList& recent = theApp.m_pDocManager->RecentFiles();
    ASSERT_EQ(recent.Files().size(), 2u);
    ASSERT_EQ(recent.Files()[1], files[0]);
    messages.Clear();
    // Entries count from 0, so the second command stands for one.vlk, the file just removed.
    theApp.m_pMainWnd->RunCommand(ID_FILE_MRU_FIRST + 1);
    EXPECT_EQ(Labels(), 0u);   // closed first, then the open failed
    EXPECT_EQ(recent.Files(), std::vector<std::string>{files[1]});
    EXPECT_FALSE(messages.shown.empty());
    // The failed entry is gone and two.vlk is still at index 0, so the first command opens it.
    theApp.m_pMainWnd->RunCommand(ID_FILE_MRU_FIRST);
    ASSERT_EQ(Labels(), 1u);
    EXPECT_EQ(theApp.m_labelDocuments.Items()[0]->GetPathName(), files[1]);
}

} // namespace
