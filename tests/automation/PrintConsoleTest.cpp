// The printing console and the key assignment dialog on the offscreen
// platform: keys and pages, the "Buttons" records, printing a key's label
// into a FILE printer, the key dialog's values and checks.
#include "app/VelkApp.h"
#include "automation/ConsoleKeys.h"
#include "automation/ui/KeyAssignDlg.h"
#include "automation/ui/PrintConsoleDlg.h"
#include "controls/ui/SkinButton.h"
#include "label/Box.h"
#include "label/VelkDoc.h"
#include "port/PrintJob.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/output/PrintTestSupport.h"
#include "tests/support/TestKit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

using namespace velk;
using namespace velk::test;

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// ---- records ----

TEST(ConsoleKeys, RecordsAreReadByTheirRules)
{
    // 8 + 188 + 4 characters make 200, and a path of this length has to come back whole.
    const std::string path200 = "/labels/" + std::string(188, 'p') + ".vlk";
    ASSERT_EQ(path200.size(), 200u);
    struct Case {
        std::string record;
        ConsoleKeyRecord expected;
    };
    // A run of commas counts as one and leading commas are skipped, so an empty field cannot be
    // stored: the fields after it would move up. Missing fields become COM1: and zeros. Numbers
    // are read up to the first character that does not fit, so " 12x" gives 12 and "junk" gives 0.
    const Case cases[] = {
        {"/l/a.vlk,COM2:,1,7,1", {"/l/a.vlk", "COM2:", 1, 7, 1}},
        {path200 + ",Default,0,0,0", {path200, "Default", 0, 0, 0}},
        {"/l/a.vlk,LPT1:", {"/l/a.vlk", "LPT1:", 0, 0, 0}},           // path and port
        {"/l/a.vlk", {"/l/a.vlk", "COM1:", 0, 0, 0}},                 // path only
        {"", {"", "COM1:", 0, 0, 0}},                                 // empty
        {",,,/l/a.vlk,,,COM3:,,1,,,2,,1", {"/l/a.vlk", "COM3:", 1, 2, 1}},   // runs of commas
        {"/l/a.vlk,COM2:,1,2,1,extra", {"/l/a.vlk", "COM2:", 1, 2, 1}},      // the fifth is the rest
        {"none,Default,0,0,0", {"none", "Default", 0, 0, 0}},
        {"a,b, 12x,-3,junk", {"a", "b", 12, -3, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseConsoleKeyRecord(c.record), c.expected) << c.record;
    EXPECT_EQ(FormatConsoleKeyRecord({"/l/a.vlk", "COM2:", 1, 14, 1}), "/l/a.vlk,COM2:,1,14,1");

    FreshSettings();
    EXPECT_EQ(ReadConsoleKeyCaption(400), "None");
    // A key that was never stored has the port Default, while a stored but empty record reads as
    // COM1:, as in the table above.
    EXPECT_EQ(ReadConsoleKeyRecord(400), (ConsoleKeyRecord{"none", "Default", 0, 0, 0}));
    // Key n lives in the section Buttons, with its caption under Button and its record under File,
    // each followed by n.
    WriteConsoleKey(23, "Pallet", {path200, "COM2:", 1, 3, 0});
    EXPECT_EQ(Store().GetString("Buttons", "Button23", ""), "Pallet");
    EXPECT_EQ(ReadConsoleKeyRecord(23), (ConsoleKeyRecord{path200, "COM2:", 1, 3, 0}));
}

// ---- the console ----

class Console : public ::testing::Test {
protected:
    // The settings and theApp outlive a single test, so both are reset before the printer is set
    // up and saved.
    void SetUp() override
    {
        FreshSettings();
        theApp.ResetToConstructorValues();
        folder = NewTempFolder("console");
        theApp.m_printer.NomeStampante = "Dock 4";
        theApp.m_printer.Port = "FILE";
        theApp.m_printer.Model = 9;
        theApp.SavePrinterSettings("Printer");
        // The printer's port is FILE, so a printed label ends up in this file, where the printing
        // test reads it.
        windows.outputPath = folder + "/key.out";
    }
    void TearDown() override
    {
        // The runners are static and would outlive the test, and the one from AnswerKeyDialog()
        // holds a pointer to this fixture.
        CPrintConsoleDlg::SetKeyDialogRunner(nullptr);
        CKeyAssignDlg::SetOpenFileDialog(nullptr);
        EXPECT_FALSE(PrintJobGuard::JobRunning());
    }
    // Writes a label with one box through the document's own DoSave() and returns the path. The
    // document is gone afterwards, so a key has to load the label from the file.
    std::string SaveLabel(const std::string& name)
    {
        CVelkDoc doc;
        doc.m_nWidth = 400;
        doc.m_nLength = 300;
        doc.m_nMaxX = 399;
        doc.m_nMaxY = 289;
        auto* box = new CBox(1, 3);
        box->m_rect = Rect(101, 201, 197, 251);
        doc.AddObject(box);
        const std::string path = folder + "/" + name + ".vlk";
        EXPECT_TRUE(doc.DoSave(path));
        return path;
    }
    // The key dialog answers: sets caption and file, OK.
    void AnswerKeyDialog(const std::string& caption, const std::string& file)
    {
        // Caption and file are captured by copy because the runner is called later, from OnKey().
        // It first records what the console handed to the dialog, then fills the edits;
        // DoDataExchange(true) takes them into the members, and its result stands for OK or
        // Cancel.
        CPrintConsoleDlg::SetKeyDialogRunner([this, caption, file](CKeyAssignDlg& d) {
            shown = {d.m_strFile, d.m_strPort, d.m_nPortType, d.m_nRs485Id, d.m_bStoreVariableData};
            shownCaption = d.m_strCaption;
            d.CaptionEdit()->setText(QString::fromStdString(caption));
            d.FileEdit()->setText(QString::fromStdString(file));
            return d.DoDataExchange(true);
        });
    }
    static bool AllKeys(CPrintConsoleDlg& c, bool enabled, const char* caption)
    {
        for (int k = 1; k <= 20; ++k)
            if (c.Key(k)->isEnabled() != enabled || c.Key(k)->text() != caption)
                return false;
        return true;
    }

    std::string folder;
    ConsoleKeyRecord shown;
    std::string shownCaption;
    ScopedMessageRecorder messages;
    ScriptedPrintUi ui;
    RecordingOutputUi windows;
};

// A key with the caption None has nothing to print and is disabled, but "Prog." has to enable it
// or it could never be assigned. The state is therefore worked out anew when the box is clicked
// and also when the page changes.
TEST_F(Console, AFreshProfileShowsDisabledKeysOnEveryPageAndProgEnablesThem)
{
    CPrintConsoleDlg console;
    EXPECT_EQ(console.windowTitle(), "Velk printing console");
    EXPECT_EQ(console.m_nPage, 1);
    EXPECT_TRUE(console.PageButton(1)->m_bChecked);
    for (int p = 1; p <= 20; ++p) {
        EXPECT_TRUE(console.PageButton(p)->m_bLatch);
        EXPECT_EQ(console.PageButton(p)->text(), QString::number(p));
        console.OnPage(p);
        EXPECT_TRUE(AllKeys(console, false, "None")) << p;
        for (int q = 1; q <= 20; ++q)
            EXPECT_EQ(console.PageButton(q)->m_bChecked, q == p);
    }
    console.ProgCheck()->click();
    EXPECT_TRUE(console.m_bProgMode);
    EXPECT_TRUE(AllKeys(console, true, "None"));
    // a page shown with "Prog." checked keeps its keys enabled
    console.OnPage(3);
    EXPECT_TRUE(AllKeys(console, true, "None"));
    console.ProgCheck()->click();
    EXPECT_TRUE(AllKeys(console, false, "None"));
}

TEST_F(Console, TheFacesOfKeysAndOtherButtons)
{
    CPrintConsoleDlg console;
    const ButtonFaceParams& keys = console.m_faces[0].Params();
    EXPECT_EQ(keys.radius, 16.0);
    EXPECT_EQ(keys.edgeWidth, 2.0);
    EXPECT_EQ(keys.back[0], MakeRgb(192, 192, 192));
    EXPECT_EQ(keys.border[1], MakeRgb(64, 255, 64));
    EXPECT_EQ(keys.border[3], MakeRgb(255, 255, 64));
    EXPECT_EQ(keys.face[0], MakeRgb(240, 240, 240));
    EXPECT_EQ(keys.face[4], MakeRgb(192, 192, 192));
    const ButtonFaceParams& others = console.m_faces[1].Params();
    EXPECT_EQ(others.radius, 10.0);
    EXPECT_EQ(others.border[0], MakeRgb(255, 64, 64));
    EXPECT_EQ(others.border[1], MakeRgb(16, 96, 255));
    EXPECT_EQ(others.face[1], MakeRgb(64, 160, 255));
    // The buttons point to faces that the console owns and shares: one for the keys, the other for
    // OK and the page buttons. A change to a face shows on every button that uses it.
    EXPECT_EQ(console.Key(1)->Face(), &console.m_faces[0]);
    EXPECT_EQ(console.OkButton()->Face(), &console.m_faces[1]);
    EXPECT_EQ(console.PageButton(20)->Face(), &console.m_faces[1]);
    ColorRef text[5];
    ASSERT_TRUE(console.Key(7)->GetTextColors(text));
    for (ColorRef c : text)
        EXPECT_EQ(c, 0u);
    FontSpec font;
    ASSERT_TRUE(console.Key(7)->GetCaptionFont(&font));
    EXPECT_EQ(font.height, 16);
}

// The console numbers the keys through its pages of 20, so key 3 of page 2 is (2 - 1) * 20 + 3 =
// 23.
TEST_F(Console, AssigningKey3OfPage2WritesKey23AtOnce)
{
    // Only the record is stored, without a caption, so the dialog has to open with None beside the
    // old file and port.
    Store().WriteString("Buttons", "File23", "/old.vlk,COM2:,7,200,5");
    CPrintConsoleDlg console;
    console.OnPage(2);
    console.ProgCheck()->click();
    AnswerKeyDialog("Pallet", "/labels/pallet.vlk");
    console.OnKey(3);
    EXPECT_EQ(shownCaption, "None");
    EXPECT_EQ(shown, (ConsoleKeyRecord{"/old.vlk", "COM2:", 7, 200, 5}));
    EXPECT_EQ(Store().GetString("Buttons", "Button23", ""), "Pallet");
    // the hidden values pass through unchanged, as numbers
    EXPECT_EQ(Store().GetString("Buttons", "File23", ""), "/labels/pallet.vlk,COM2:,7,200,5");
    EXPECT_EQ(console.Key(3)->text(), "Pallet");

    // Cancel changes nothing
    CPrintConsoleDlg::SetKeyDialogRunner([](CKeyAssignDlg& d) {
        d.CaptionEdit()->setText("Other");
        return false;
    });
    // The runner changes the caption before it returns false, so this shows that an edit is
    // dropped on Cancel.
    console.OnKey(3);
    EXPECT_EQ(Store().GetString("Buttons", "Button23", ""), "Pallet");
}

// The caption is compared with case, so only the exact word None switches a key off.
TEST_F(Console, NoneDisablesAKeyNoneInSmallLettersDoesNot)
{
    CPrintConsoleDlg console;
    console.ProgCheck()->click();
    AnswerKeyDialog("None", "/l/a.vlk");
    console.OnKey(1);
    AnswerKeyDialog("none", "/l/b.vlk");
    console.OnKey(2);
    // With "Prog." on all keys are enabled; it has to be off before the caption decides.
    console.ProgCheck()->click();
    EXPECT_FALSE(console.Key(1)->isEnabled());
    EXPECT_TRUE(console.Key(2)->isEnabled());
}

TEST_F(Console, PagesAreSavedWhenLeftAndWhenTheWindowCloses)
{
    {
        CPrintConsoleDlg console;
        // This changes only the button on the screen; nothing is stored until the page is left.
        console.Key(5)->setText("Left");
        console.OnPage(4);
        EXPECT_EQ(Store().GetString("Buttons", "Button5", ""), "Left");
        // Leaving the page writes a record for an unassigned key too, with the values it had when
        // read.
        EXPECT_EQ(Store().GetString("Buttons", "File5", ""), "none,Default,0,0,0");
        console.Key(1)->setText("Shown");
        console.show();
        console.close();
        // Key 1 of page 4 is (4 - 1) * 20 + 1 = 61.
        EXPECT_EQ(Store().GetString("Buttons", "Button61", ""), "Shown");
        EXPECT_FALSE(console.isVisible());
    }
    // the page shown starts at 1 again, with what was saved
    CPrintConsoleDlg again;
    EXPECT_EQ(again.m_nPage, 1);
    EXPECT_EQ(again.Key(5)->text(), "Left");
    EXPECT_TRUE(again.Key(5)->isEnabled());
    // OK ends the console without saving
    again.Key(6)->setText("Unsaved");
    again.OkButton()->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // None and not the empty fallback, because leaving page 1 in the first console stored that key
    // along with the others.
    EXPECT_EQ(Store().GetString("Buttons", "Button6", ""), "None");
}

TEST_F(Console, AKeyPrintsItsLabelIntoAFilePrinter)
{
    const std::string label = SaveLabel("Crate");
    WriteConsoleKey(2, "Crates", {label, "Default", 0, 0, 0});
    CPrintConsoleDlg console;
    ASSERT_TRUE(console.Key(2)->isEnabled());
    theApp.m_bDownloadMode = 1;   // as after a download: a key prints all the same
    ui.printDialog = [](CPrintLabelDlg& d) {
        d.m_nCopies = 5;
        return true;
    };
    // Counted before the click, to show afterwards that the document opened for the key does not
    // stay in the application's list.
    const size_t before = theApp.m_labelDocuments.Items().size();
    console.Key(2)->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(ui.printDialogs, 1);
    // The record's port is Default, and the job goes to the printer set up by the fixture without
    // asking for one.
    EXPECT_EQ(ui.printerPicks, 0);
    EXPECT_EQ(theApp.m_bDownloadMode, 0);
    EXPECT_EQ(windows.windows, 1);
    EXPECT_EQ(windows.texts[138], "Printing 5 labels ...");
    EXPECT_EQ(windows.texts[139], "Crates");
    const std::string out = ReadFile(folder + "/key.out");
    EXPECT_NE(out.find("?46&"), std::string::npos) << out;
    EXPECT_NE(out.find("?14&5\r\n"), std::string::npos) << out;
    EXPECT_EQ(theApp.m_labelDocuments.Items().size(), before) << "the key's document is gone";

    // a key pressed while a job runs: string 123, nothing printed
    PrintJobGuard job;
    ASSERT_TRUE(job.Acquire(true));
    console.Key(2)->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 123);
    // Still 1 from the first press: the refusal comes before the print dialog is shown.
    EXPECT_EQ(ui.printDialogs, 1);
}

TEST_F(Console, AKeyWhoseLabelIsMissingPrintsNothing)
{
    WriteConsoleKey(1, "Gone", {folder + "/missing.vlk", "Default", 0, 0, 0});
    CPrintConsoleDlg console;
    console.Key(1)->click();
    EXPECT_FALSE(messages.shown.empty()) << "the document says why";
    // The load fails first, so neither the print dialog nor the output window appears.
    EXPECT_EQ(ui.printDialogs, 0);
    EXPECT_EQ(windows.windows, 0);
}

// ---- the key dialog ----

TEST_F(Console, KeyDialogValuesLimitsAndBrowse)
{
    CKeyAssignDlg d;
    EXPECT_EQ(d.windowTitle(), "Programmation de touches");
    EXPECT_EQ(d.m_nPortType, -1);
    EXPECT_EQ(d.m_nRs485Id, -1);
    d.m_strCaption = "Crates";
    d.m_strFile = "/l/crate.vlk";
    d.m_strPort = "LPT1:";
    d.m_nPortType = 3;
    d.m_nRs485Id = 40;
    d.m_bStoreVariableData = 9;
    // The members are filled first, since this call copies them into the edits.
    d.OnInitDialog();
    EXPECT_EQ(d.CaptionEdit()->text(), "Crates");
    EXPECT_EQ(d.FileEdit()->text(), "/l/crate.vlk");

    struct Limit {
        QString caption, file;
        bool ok;
    };
    // A caption may have 16 characters and a path 255: the slash and 254 letters pass, one letter
    // more does not.
    const Limit limits[] = {
        {QString(16, 'c'), "/l/a.vlk", true},
        {QString(17, 'c'), "/l/a.vlk", false},
        {"c", "/" + QString(254, 'f'), true},
        {"c", "/" + QString(255, 'f'), false},
        {"c", "/l/a,b.vlk", false},   // its record would read back another path
    };
    for (const Limit& l : limits) {
        messages.shown.clear();
        d.CaptionEdit()->setText(l.caption);
        d.FileEdit()->setText(l.file);
        // An accepted result from the case before would otherwise remain and hide a refusal.
        d.setResult(QDialog::Rejected);
        d.OnOK();
        EXPECT_EQ(d.result() == QDialog::Accepted, l.ok) << l.caption.size() << " " << l.file.toStdString();
        // Each refusal tells the user why, and an accepted entry shows no message.
        EXPECT_EQ(messages.shown.empty(), l.ok);
    }
    EXPECT_EQ(d.m_strCaption, "c");
    // The path of the third case, the last one accepted: a refused entry leaves the members as
    // they were.
    EXPECT_EQ(d.m_strFile, "/" + std::string(254, 'f'));
    // the hidden values are as they came
    EXPECT_EQ(d.m_strPort, "LPT1:");
    EXPECT_EQ(d.m_nPortType, 3);
    EXPECT_EQ(d.m_nRs485Id, 40);
    EXPECT_EQ(d.m_bStoreVariableData, 9);

    std::string offered;
    CKeyAssignDlg::SetOpenFileDialog([&](const std::string& current, std::string& chosen) {
        offered = current;
        chosen = "/labels/Big Box.vlk";
        return true;
    });
    // Browse starts from the text in the edit, not from the member, which still holds the long
    // path. The chosen file's name, with its extension, also becomes the caption.
    d.FileEdit()->setText("/l/now.vlk");
    d.BrowseButton()->click();
    EXPECT_EQ(offered, "/l/now.vlk");
    EXPECT_EQ(d.CaptionEdit()->text(), "Big Box.vlk");
    EXPECT_EQ(d.FileEdit()->text(), "/labels/Big Box.vlk");
    // When the file dialog is cancelled, the edits keep what they had.
    CKeyAssignDlg::SetOpenFileDialog([](const std::string&, std::string&) { return false; });
    d.BrowseButton()->click();
    EXPECT_EQ(d.FileEdit()->text(), "/labels/Big Box.vlk");
}

} // namespace
