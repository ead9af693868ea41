// velk-dde against the program: the program started on the offscreen
// platform with its automation server, each command sent by the velk-dde
// executable beside the test, printing into FILE output.
#include "app/VelkApp.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/MainFrame.h"
#include "automation/ui/AutomationUi.h"
#include "editor/ui/LabelDocTemplate.h"
#include "label/Box.h"
#include "label/Ellipse.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "port/PrintJob.h"
#include "app/PrinterModels.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/output/PrintTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include <csignal>
#include <string>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

struct DdeRun {
    int code = -1;
    std::string out, err;
};

// Starts velk-dde with the arguments; the caller's event loop serves it.
QProcess* StartDde(const QStringList& args, QObject* parent)
{
    auto* p = new QProcess(parent);
    p->setProgram(QCoreApplication::applicationDirPath() + "/velk-dde");
    p->setArguments(args);
    p->start();
    return p;
}

// Runs velk-dde to its end while the program's event loop turns.
DdeRun Dde(const QStringList& args)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationDirPath() + "/velk-dde");
    p.setArguments(args);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    p.start();
    loop.exec();
    p.waitForFinished(5000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}
DdeRun Exec(const std::string& text) { return Dde({"exec", QString::fromStdString(text)}); }

// After QCoreApplication::exit every event loop started later would end at
// once; a run of the application's own loop clears that.
void ClearQuit()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

class DdeProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_DFL);
        FreshSettings();
        theApp.ResetToConstructorValues();
        folder = NewTempFolder("dde");
        UsePrinter(9, "FILE");
        InstallLabelDocTemplate();
        InstallAutomation();
        // no Tip of the Day window at the end of the start-up
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        ASSERT_TRUE(theApp.InitInstance({"-e"}, SW_SHOWNORMAL));
        messages.shown.clear();
    }
    void TearDown() override
    {
        EXPECT_FALSE(PrintJobGuard::JobRunning());
        theApp.ExitInstance();
    }

    static void UsePrinter(int model, const std::string& port)
    {
        PrinterSettings& p = theApp.m_printer;
        p.NomeStampante = "Dock 4";
        p.Port = port;
        p.Model = model;
        p.OffsetAdj = 0;
        p.Pickliv = 0;
        p.Startprtime = 7;
        theApp.SavePrinterSettings("Printer");
    }

    // A 400 x 300 dot label with one box, saved as name.vlk.
    // With ellipse, the label also holds an ellipse (a graphic that a
    // download stores under the next download number).
    std::string SaveLabel(const std::string& name, const std::string& textName = "", bool ellipse = false)
    {
        CVelkDoc doc;
        SetPrintedLabelSettings(doc);
        auto* box = new CBox(1, 3);
        box->m_rect = Rect(101, 201, 197, 251);
        doc.AddObject(box);
        if (ellipse) {
            auto* e = new CEllipse(3, 1);
            e->m_rect = Rect(100, 100, 108, 106);
            doc.AddObject(e);
        }
        if (!textName.empty()) {
            auto* text = new CText(2);
            text->m_nDataKind = DATA_FIXED;
            text->m_nFont = 2;
            text->m_strData = "LOT 42";
            text->m_strName = textName;
            text->m_rect = Rect(141, 61, 181, 81);
            text->RecalcExtent();
            doc.AddObject(text);
        }
        const std::string path = folder + "/" + name + ".vlk";
        EXPECT_TRUE(doc.DoSave(path));
        return path;
    }
    // A label file cut short in its object list: "Unexpected file format."
    std::string BrokenLabel()
    {
        const std::string whole = ReadFile(SaveLabel("Whole", "Lot"));
        const std::string path = folder + "/Broken.vlk";
        WriteFile(path, whole.substr(0, whole.size() - 20));
        return path;
    }
    size_t LabelCount() const { return theApp.m_labelDocuments.Items().size(); }
    CVelkDoc* Label(size_t i) const { return dynamic_cast<CVelkDoc*>(theApp.m_labelDocuments.Items().at(i)); }
    std::string Stored(const std::string& key) const
    {
        return SettingsStore::Instance().GetString("Printer", key, "?");
    }

    ScopedMessageRecorder messages;
    RecordingOutputUi windows;   // no output path: a Save dialog asked would fail
    std::string folder;
};

// The box label on model code 9 (full resolution, turned by 180 degrees,
// continuous paper): the settings, the end mark, the box at 492, 150 (as in
// the composer's own end-to-end job) and the quantity.
std::string BoxJob(int copies)
{
    std::vector<std::string> lines = PrintedLabelJobStart();
    lines.push_back("?46&492,150,50,96,3");
    lines.push_back("?50&0");
    if (copies)
        lines.push_back("?14&" + std::to_string(copies));
    return Join(lines) + "\r\n\r\n";
}

TEST_F(DdeProgram, OpenAndCloseLabels)
{
    const std::string a = SaveLabel("Alpha"), b = SaveLabel("Beta");
    EXPECT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    ASSERT_EQ(LabelCount(), 1u);
    EXPECT_EQ(Label(0)->GetPathName(), a);
    // another OPENLAB closes what is open first, without asking
    Label(0)->SetModifiedFlag(true);
    EXPECT_EQ(Exec("[openlab(\"" + b + "\")]").code, 0);
    ASSERT_EQ(LabelCount(), 1u);
    EXPECT_EQ(Label(0)->GetPathName(), b);
    EXPECT_TRUE(messages.shown.empty());
    // an empty name closes all and answers TRUE
    EXPECT_EQ(Exec("[OPENLAB(\"\")]").code, 0);
    EXPECT_EQ(LabelCount(), 0u);
    // a missing file: the framework's message, FALSE
    EXPECT_EQ(Exec("[OPENLAB(\"" + folder + "/Missing.vlk\")]").code, 1);
    EXPECT_EQ(LabelCount(), 0u);
    EXPECT_FALSE(messages.shown.empty());

    EXPECT_EQ(Exec("[CLOSELAB]").code, 1);   // no label
    EXPECT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    EXPECT_EQ(Exec("[CLOSELAB]").code, 0);
    EXPECT_EQ(LabelCount(), 0u);
}

TEST_F(DdeProgram, PrintLabIntoAFileWithoutAskingAndThePrinterComesBack)
{
    EXPECT_EQ(Exec("[PRINTLAB(1)]").code, 1);   // no label
    const std::string a = SaveLabel("Alpha");
    ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    // the job changes the printer of the moment; it is the one from before
    // afterwards
    SettingsStore::Instance().WriteString("Printer_tmp", "NomeStampante", "stale");

    const DdeRun r = Exec("[PRINTLAB(3)]");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(folder + "/Alpha.out"), BoxJob(3));
    EXPECT_EQ(windows.windows, 0) << "no progress window";
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(SettingsStore::Instance().GetString("Printer_tmp", "NomeStampante", "?"), "Dock 4");
    EXPECT_EQ(Stored("NomeStampante"), "Dock 4");
    EXPECT_EQ(theApp.m_bUnattendedOutput, 0);

    // counts that meant billions of labels, and one past 64 bits
    ::unlink((folder + "/Alpha.out").c_str());
    for (const char* bad : {"[PRINTLAB(-1)]", "[PRINTLAB(4294967296)]", "[PRINTLAB(99999999999999999999)]"})
        EXPECT_EQ(Exec(bad).code, 1) << bad;
    EXPECT_NE(::access((folder + "/Alpha.out").c_str(), F_OK), 0);

    // SETVAR naming PRINTLAB prints (no quantity for 0)
    EXPECT_EQ(Exec("[SETVAR(\"PRINTLAB\",\"7\")]").code, 0);
    EXPECT_EQ(ReadFile(folder + "/Alpha.out"), BoxJob(0));
}

TEST_F(DdeProgram, SetVarAndExports)
{
    EXPECT_EQ(Exec("[SETVAR(\"Lot\",\"x\")]").code, 1);   // no label
    const std::string a = SaveLabel("Alpha", "Lot");
    ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    EXPECT_EQ(Exec("[SETVAR(\"Lot\",\"L\xC3\xB6t 7\")]").code, 0);   // UTF-8 in, Windows-1252 kept
    bool found = false;
    for (CVel* o : Label(0)->m_objects)
        if (o->m_strName == "Lot") {
            found = true;
            EXPECT_EQ(static_cast<CText*>(o)->m_strData, "L\xF6t 7");
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(Exec("[SETVAR(\"Nobody\",\"x\")]").code, 1);

    const std::string sub = folder + "/Out";
    MakeFolders(sub);
    EXPECT_EQ(Exec("[VLK2PLV(\"" + sub + "/X.VLK\")]").code, 0);
    EXPECT_TRUE(FileExists(sub + "/x.plv"));
    EXPECT_FALSE(ReadFile(sub + "/x.plv").empty());
    EXPECT_EQ(Exec("[VLK2THB(\"" + sub + "/X.VLK\")]").code, 0);
    EXPECT_TRUE(FileExists(sub + "/x.thb"));
    // a folder that does not exist: string 47
    EXPECT_EQ(Exec("[VLK2PLV(\"" + folder + "/none/x\")]").code, 1);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().textId, 47);
}

TEST_F(DdeProgram, PrinterSettings)
{
    const std::string a = SaveLabel("Alpha");
    ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    EXPECT_EQ(Exec("[SETPRINTER(\"L\")]").code, 0);
    EXPECT_EQ(theApp.m_printer.PrinterSX, 1);
    EXPECT_EQ(Stored("PrinterSX"), "1");
    EXPECT_EQ(Exec("[SETPRINTER(\"l\")]").code, 0);
    EXPECT_EQ(Stored("PrinterSX"), "0");

    EXPECT_EQ(Exec("[SELECTRS485ADDR(\"12\")]").code, 0);
    EXPECT_EQ(Stored("IndRs485"), "12");
    EXPECT_EQ(Stored("Rs485On"), "1");
    EXPECT_EQ(Exec("[selectrs485addr(\"off\")]").code, 0);
    EXPECT_EQ(Stored("Rs485On"), "0");
    EXPECT_EQ(Stored("IndRs485"), "12");
    for (const char* bad : {"[SELECTRS485ADDR(\"255\")]", "[SELECTRS485ADDR(\"-1\")]"})
        EXPECT_EQ(Exec(bad).code, 1) << bad;
    EXPECT_EQ(Stored("Rs485On"), "0");

    EXPECT_EQ(Exec("[SELECTTCPIPADDR(\"printer.local\")]").code, 0);
    EXPECT_EQ(Stored("IPaddress"), "PRINTER.LOCAL");
    EXPECT_EQ(Exec("[SELECTTCPIPPORT(\"9100\")]").code, 0);
    EXPECT_EQ(Stored("IPport"), "9100");
    for (const char* bad : {"[SELECTTCPIPPORT(\"0\")]", "[SELECTTCPIPPORT(\"65536\")]"})
        EXPECT_EQ(Exec(bad).code, 1) << bad;
    EXPECT_EQ(Stored("IPport"), "9100");
    EXPECT_EQ(Exec("[SELECTPORT(\"COM2:\")]").code, 0);
    EXPECT_EQ(Stored("Port"), "COM2:");

    // SELECTPRINTER: list row n, and notification 115 to the labels
    EXPECT_EQ(Exec("[SELECTPRINTER(\"1\")]").code, 0);
    EXPECT_EQ(theApp.m_printer.ModelLISTA, 0);
    EXPECT_EQ(theApp.m_printer.Model, velk::ModelCodeTable[0]);
    EXPECT_EQ(Label(0)->m_printerConfig.Model, velk::ModelCodeTable[0]) << "the label took the new printer";
    EXPECT_EQ(Exec("[SELECTPRINTER(\"46\")]").code, 0);
    EXPECT_EQ(Stored("ModelLISTA"), "45");
    for (const char* bad : {"[SELECTPRINTER(\"0\")]", "[SELECTPRINTER(\"47\")]"})
        EXPECT_EQ(Exec(bad).code, 1) << bad;
    EXPECT_EQ(Stored("ModelLISTA"), "45");
}

TEST_F(DdeProgram, DownloadAllOpenLabelsWithTheirPauses)
{
    ScopedFakeClock clock;
    EXPECT_EQ(Exec("[DOWNLOADLAB]").code, 1);   // no label
    EXPECT_EQ(windows.windows, 0) << "no progress window";
    EXPECT_EQ(clock.TickCount(), 100000u);

    const std::string a = SaveLabel("Alpha", "", true), b = SaveLabel("Beta", "", true),
                      c = SaveLabel("Gamma", "", true);
    theApp.m_pDocManager->OpenDocumentFile(theApp.m_pMainWnd->MdiArea(), a);
    theApp.m_pDocManager->OpenDocumentFile(theApp.m_pMainWnd->MdiArea(), b);
    theApp.m_pDocManager->OpenDocumentFile(theApp.m_pMainWnd->MdiArea(), c);
    ASSERT_EQ(LabelCount(), 3u);
    const uint32_t start = clock.TickCount();
    std::vector<std::string> titles;
    const DdeRun r = Exec("[DOWNLOADLAB]");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(windows.windows, 1);
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(windows.texts[139], "Gamma.vlk") << "the last label's title";
    // per label: the composer's two 1000 ms pauses after the media commands
    // and the download's 2000 ms pause, after the last label too; the writes
    // take no time on the fake clock and a pause ends at the first tick past
    // its length: 3 x (1001 + 1001 + 2001)
    EXPECT_EQ(clock.TickCount() - start, 12009u);
    // the three labels, each as a stored format, in the current label's file
    const std::string out = ReadFile(folder + "/Alpha.out");
    size_t formats = 0;
    for (size_t at = out.find("?04&A"); at != std::string::npos; at = out.find("?04&A", at + 1))
        ++formats;
    EXPECT_EQ(formats, 3u);
    // download numbers counting on from 0: each label's ellipse is stored
    // under the next one
    const size_t n0 = out.find("?37&0\r\n"), n1 = out.find("?37&1\r\n"), n2 = out.find("?37&2\r\n");
    ASSERT_NE(n0, std::string::npos);
    ASSERT_NE(n1, std::string::npos);
    ASSERT_NE(n2, std::string::npos);
    EXPECT_LT(n0, n1);
    EXPECT_LT(n1, n2);
    EXPECT_EQ(out.find("?37&3\r\n"), std::string::npos);
    EXPECT_EQ(theApp.m_bDownloadMode, 1) << "download mode stays on";
    EXPECT_EQ(Stored("NomeStampante"), "Dock 4");
}

TEST_F(DdeProgram, PreviewItemsAndCommandsDuringAJob)
{
    EXPECT_EQ(Exec("[PREVIEWLAB()]").code, 1);
    const std::string a = SaveLabel("Alpha");
    ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    EXPECT_EQ(Exec("[PREVIEWLAB(whatever)]").code, 0);
    EXPECT_TRUE(theApp.m_pMainWnd->isMaximized());

    DdeRun r = Dde({"request", "Velk", "String1"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "S1\n");
    EXPECT_EQ(Dde({"request", "Velk", "String2"}).out, "S2\n");
    EXPECT_EQ(Dde({"request", "Velk", "String3"}).code, 1);
    EXPECT_EQ(Dde({"request", "System", "Topics"}).out, "System\tVelk\n");
    EXPECT_EQ(Exec("no bracket").code, 1);

    {
        PrintJobGuard job;
        ASSERT_TRUE(job.Acquire(true));
        EXPECT_EQ(Exec("[CLOSELAB]").code, 1);
        EXPECT_EQ(Exec("[OPENLAB(\"\")]").code, 1);
        EXPECT_EQ(Exec("[SELECTPORT(\"COM2:\")]").code, 1);
        EXPECT_EQ(LabelCount(), 1u);
        EXPECT_EQ(Stored("Port"), "FILE");
        EXPECT_EQ(Exec("[PREVIEWLAB()]").code, 0);
    }
    r = Dde({"-s", "Other", "exec", "[CLOSELAB]"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no server answers"), std::string::npos) << r.err;
    EXPECT_EQ(Dde({"exec"}).code, 2);
}

TEST_F(DdeProgram, CloseAppEndsTheLoopWithoutTheWindowsClose)
{
    const std::string a = SaveLabel("Alpha");
    ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    Label(0)->SetModifiedFlag(true);
    QProcess* p = nullptr;
    QTimer::singleShot(0, [&] { p = StartDde({"exec", "[CLOSEAPP]"}, nullptr); });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->waitForFinished(5000));
    EXPECT_EQ(p->exitCode(), 0);
    delete p;
    EXPECT_TRUE(messages.shown.empty()) << "no offer to save";
    EXPECT_FALSE(SettingsStore::Instance().Has("Settings", "WindowPos")) << "the window's close did not run";
}

// A message service whose boxes turn the event loop while they are up, as
// a real box does: whileShown runs inside the first box (other clients'
// commands reach the server then).
class PumpingMessages : public MessageHandler {
public:
    PumpingMessages() : m_previous(GetMessageHandler()) { SetMessageHandler(this); }
    ~PumpingMessages() override { SetMessageHandler(m_previous); }
    int Show(const Message& message) override
    {
        shown.push_back(message);
        if (whileShown && !m_inside) {
            m_inside = true;
            auto run = std::move(whileShown);
            whileShown = nullptr;
            run();
            m_inside = false;
        }
        return AffirmativeAnswer(message.flags);
    }
    std::vector<Message> shown;
    std::function<void()> whileShown;

private:
    MessageHandler* m_previous;
    bool m_inside = false;
};

TEST_F(DdeProgram, ALabelBeingReadIsNotTheCurrentLabel)
{
    const std::string broken = BrokenLabel();
    PumpingMessages boxes;
    std::vector<std::pair<std::string, int>> answers;
    boxes.whileShown = [&] {
        for (const std::string& c : {std::string("[PRINTLAB(1)]"), "[VLK2PLV(\"" + folder + "/x\")]",
                                     std::string("[PREVIEWLAB()]"), std::string("[DOWNLOADLAB]"),
                                     std::string("[SETVAR(\"Lot\",\"1\")]"), std::string("[CLOSELAB]")})
            answers.emplace_back(c, Exec(c).code);
    };
    // opened by the user: while its message is up there is no label
    EXPECT_EQ(theApp.m_pDocManager->OpenDocumentFile(theApp.m_pMainWnd->MdiArea(), broken), nullptr);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.front().textId, IDS_UNEXPECTED_FILE_FORMAT);
    ASSERT_EQ(answers.size(), 6u);
    for (const auto& [command, code] : answers)
        EXPECT_EQ(code, 1) << command << " found a label";
    EXPECT_EQ(LabelCount(), 0u);
    EXPECT_FALSE(FileExists(folder + "/x.plv"));
    EXPECT_EQ(windows.windows, 0) << "no progress window";
}

TEST_F(DdeProgram, ACommandThatHasNotAnsweredKeepsTheServerToItself)
{
    const std::string a = SaveLabel("Alpha", "Lot");
    ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    const std::string broken = BrokenLabel();
    struct Case {
        const char* what;
        std::string first;   // a command whose message box is up
        int firstCode;
        size_t labelsAfter;
    };
    const Case cases[] = {
        {"VLK2PLV into a missing folder", "[VLK2PLV(\"" + folder + "/none/x\")]", 1, 1},
        {"OPENLAB of a broken file", "[OPENLAB(\"" + broken + "\")]", 1, 0},
    };
    for (const Case& c : cases) {
        if (LabelCount() == 0) {
            ASSERT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
        }
        PumpingMessages boxes;
        std::vector<std::pair<std::string, int>> answers;
        boxes.whileShown = [&] {
            for (const char* inner : {"[CLOSELAB]", "[OPENLAB(\"\")]", "[SETVAR(\"Lot\",\"changed\")]",
                                      "[SELECTPORT(\"COM2:\")]", "[SELECTPRINTER(\"1\")]", "[PRINTLAB(1)]",
                                      "[CLOSEAPP]"})
                answers.emplace_back(inner, Exec(inner).code);
            answers.emplace_back("[PREVIEWLAB()]", Exec("[PREVIEWLAB()]").code);
        };
        // the first command's client gets its answer once its box is closed
        EXPECT_EQ(Exec(c.first).code, c.firstCode) << c.what;
        ASSERT_EQ(answers.size(), 8u) << c.what;
        for (size_t i = 0; i + 1 < answers.size(); ++i)
            EXPECT_EQ(answers[i].second, 1) << c.what << ": " << answers[i].first << " ran";
        EXPECT_EQ(answers.back().second, c.labelsAfter ? 0 : 1) << c.what << ": the preview";
        EXPECT_EQ(LabelCount(), c.labelsAfter) << c.what;
        EXPECT_EQ(Stored("Port"), "FILE") << c.what;
        EXPECT_EQ(theApp.m_printer.Model, 9) << c.what;
        EXPECT_FALSE(FileExists(folder + "/Alpha.out")) << c.what;
        EXPECT_FALSE(theApp.QuitRequested()) << c.what;
    }
    // served again once the command answered
    EXPECT_EQ(Exec("[OPENLAB(\"" + a + "\")]").code, 0);
    EXPECT_EQ(Exec("[SETVAR(\"Lot\",\"x\")]").code, 0);
}

TEST_F(DdeProgram, ACommandLongerThanAFrameIsRefused)
{
    const DdeRun r = Exec("[OPENLAB(\"" + std::string(5000, 'a') + "\")]");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.err, "");
}

// CLOSEAPP ends the program from the loop it arrives in, with exit code 0
// and the exit processing.
class CloseAppAnywhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_DFL);
        FreshSettings();
        theApp.ResetToConstructorValues();
        InstallLabelDocTemplate();
        InstallAutomation();
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        ClearQuit();
    }
    // Sends CLOSEAPP a moment after the loop in force began.
    void CloseAppSoon()
    {
        QTimer::singleShot(50, &guard, [this] { client = StartDde({"exec", "[CLOSEAPP]"}, &guard); });
    }
    // Runs the program's loop to its end; 99 when nothing ended it.
    int RunToTheEnd()
    {
        QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
        return theApp.Run();
    }
    void ExpectEndedWithExitProcessing()
    {
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->state() == QProcess::NotRunning || client->waitForFinished(5000));
        EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client->exitCode(), 0) << "CLOSEAPP answers TRUE";
        EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "the exit processing ran";
        EXPECT_TRUE(SettingsStore::Instance().Has("General", "Number of Undo")) << "the settings were written";
        EXPECT_FALSE(SettingsStore::Instance().Has("Settings", "WindowPos")) << "the window's close did not run";
    }
    QObject guard;
    QProcess* client = nullptr;
};

TEST_F(CloseAppAnywhere, DuringTheTipOfTheDayAtStartUp)
{
    // a fresh profile shows the tip at the end of the start-up
    ASSERT_EQ(SettingsStore::Instance().GetInt("Tip", "StartUp", 0), 0);
    CloseAppSoon();
    ASSERT_TRUE(theApp.InitInstance({"-e"}, SW_SHOWNORMAL));
    ASSERT_NE(client, nullptr) << "the tip was not shown";
    EXPECT_EQ(RunToTheEnd(), 0);
    ExpectEndedWithExitProcessing();
}

TEST_F(CloseAppAnywhere, DuringAModalDialogAndNoneOpenedAfterItHolds)
{
    SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
    ASSERT_TRUE(theApp.InitInstance({"-e"}, SW_SHOWNORMAL));
    int dialogs = 0;
    QTimer::singleShot(0, &guard, [&] {
        QDialog first(theApp.m_pMainWnd);
        CloseAppSoon();
        first.exec();
        ++dialogs;
        // what the handler does after its dialog: another one
        QDialog second(theApp.m_pMainWnd);
        second.exec();
        ++dialogs;
    });
    EXPECT_EQ(RunToTheEnd(), 0);
    EXPECT_EQ(dialogs, 2);
    ExpectEndedWithExitProcessing();
}

TEST(DdeProgramRun, CloseAppEndsTheProgramStartedOnAFreshProfile)
{
    // the program itself, with a profile and a runtime folder of its own
    const std::string home = NewTempFolder("home");
    const std::string runtime = NewTempFolder("run");
    ::chmod(runtime.c_str(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/.config"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProgram(QCoreApplication::applicationDirPath() + "/velk");
    program.setArguments({"-e"});
    program.start();
    ASSERT_TRUE(program.waitForStarted(5000));
    for (int i = 0; i < 1000 && !FileExists(runtime + "/Velk.dde"); ++i)
        ::usleep(10000);
    ASSERT_TRUE(FileExists(runtime + "/Velk.dde")) << "the server did not start";

    QProcess client;
    client.setProcessEnvironment(env);
    client.setProgram(QCoreApplication::applicationDirPath() + "/velk-dde");
    client.setArguments({"-t", "10", "exec", "[CLOSEAPP]"});
    client.start();
    ASSERT_TRUE(client.waitForFinished(15000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();

    const bool ended = program.waitForFinished(10000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the program runs on";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string ini = ReadFile(home + "/.config/Kestrion/VELK.ini");
    EXPECT_NE(ini.find("[General]"), std::string::npos) << "the exit processing wrote the settings";
    EXPECT_EQ(ini.find("WindowPos"), std::string::npos) << "the window's close did not run";
    EXPECT_FALSE(FileExists(runtime + "/Velk.dde")) << "the server removed its socket";
}

TEST(DdeProgramStart, ARuntimeFolderOpenToOthersFailsTheServiceWithItsMessage)
{
    FreshSettings();
    theApp.ResetToConstructorValues();
    InstallLabelDocTemplate();
    InstallAutomation();
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string open = NewTempFolder("open");
    ::chmod(open.c_str(), 0755);
    ::setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    ScopedMessageRecorder messages;
    velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
    EXPECT_TRUE(theApp.InitInstance({"-e"}, SW_SHOWNORMAL)) << "the program runs on without the service";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Service failed to start. Error: 13");   // EACCES
    EXPECT_FALSE(theApp.m_pMainWnd->DdeServer()->IsRegistered());
    theApp.ExitInstance();
}

TEST(DdeConsoleStart, CloseAppEndsTheConsoleRun)
{
    FreshSettings();
    theApp.ResetToConstructorValues();
    InstallLabelDocTemplate();
    InstallAutomation();
    QProcess* p = nullptr;
    QTimer::singleShot(50, [&] { p = StartDde({"exec", "[CLOSEAPP]"}, nullptr); });
    EXPECT_FALSE(theApp.InitInstance({"-M"}, SW_SHOWNORMAL));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->waitForFinished(5000));
    EXPECT_EQ(p->exitCode(), 0);
    delete p;
    EXPECT_FALSE(SettingsStore::Instance().Has("Settings", "WindowPos"));
    theApp.ExitInstance();
    ClearQuit();
}

} // namespace
