// Print All and Download all on every open label, against a file channel
// and the fake printer: the order of the jobs, the count and title lines,
// the pauses, the framing of texts and logos, a close refused while the
// batch runs and a printer that goes away part-way.
#include "app/AppCommands.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "output/BatchPrint.h"
#include "output/DocPrint.h"
#include "port/Ping.h"
#include "port/PrintJob.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/output/PrintTestSupport.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

// A fixed object that writes one line naming its label: "#A" when printed,
// "#img A" as a stored picture and "#data A" as stored data.
class CNamedObject : public CVel {
public:
    // The rectangle lies inside the 400 x 300 label that AddLabel makes.
    explicit CNamedObject(std::string name) : CVel(1), m_name(std::move(name)) { m_rect = Rect(50, 50, 60, 60); }
    int GetType() override { return TYPE_BOX; }
    int WritePrintCommands(CPrinterPort& port, int&, int&, int&, int, int, int, int, int, int, int, int, int,
                           int&) override
    {
        ++m_nOutputCount;
        // The name goes out before the hook runs, so a hook can flush the port and wait for this
        // very line at the printer.
        port.WriteString(("#" + m_name + "\r\n").c_str());
        if (onWrite)
            onWrite(port);
        return 0;
    }
    void WriteDownloadImage(CPrinterPort& port, int, int, int, int, int) override
    {
        port.WriteString(("#img " + m_name + "\r\n").c_str());
    }
    void WriteDownloadData(CPrinterPort& port) override { port.WriteString(("#data " + m_name + "\r\n").c_str()); }
    int GetDataLength() override { return 2; }
    std::function<void(CPrinterPort&)> onWrite;

private:
    std::string m_name;
};

// The lines of the stream that name a label, the quantity lines, and the
// texts-and-logos framing, in order.
std::vector<std::string> JobLines(const std::string& stream)
{
    std::vector<std::string> out;
    std::istringstream in(stream);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The composer's other commands are dropped, so the expected lists hold only what tells
        // jobs apart. The "#" prefix also lets "#img", "#data" and "#more" lines through.
        if (line.rfind("#", 0) == 0 || line.rfind("?14&", 0) == 0 || line == "?A0&1" || line == "?A1&0")
            out.push_back(line);
    }
    return out;
}

class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the default action, a write to a closed socket that is not protected from SIGPIPE
        // ends the test process. The test with the disconnecting printer would then die instead of
        // passing.
        std::signal(SIGPIPE, SIG_DFL);
        SetIcmpSocketsDisabled(true);
        FreshSettings();
        // The reset comes before the fields below are set, because it would undo them. They are
        // then saved, so the stored printer settings agree with the ones in memory.
        theApp.ResetToConstructorValues();
        theApp.m_bUnattendedOutput = 1;
        theApp.m_printer.Port = "FILE";
        theApp.m_printer.Model = 9;   // an old-protocol model: the full composer
        theApp.SavePrinterSettings("Printer");
        folder = NewTempFolder("batch");
    }
    void TearDown() override
    {
        docs.clear();
        SetIcmpSocketsDisabled(false);
        // The job guard's state is shared by the whole process, so a job left running here would
        // make later tests fail.
        EXPECT_FALSE(PrintJobGuard::JobRunning());
        theApp.ResetToConstructorValues();
    }
    // Labels are printed in the order they are added, so docs[0] is the first job. The returned
    // pointer is for setting onWrite before the batch starts; it must not be used once docs is
    // cleared.
    CNamedObject* AddLabel(const std::string& name)
    {
        auto doc = std::make_unique<CVelkDoc>();
        doc->SetPathName(folder + "/" + name + ".vlk");
        doc->SetTitle(name);
        doc->m_nWidth = 400;
        doc->m_nLength = 300;
        // The largest coordinates are inclusive, one less than the size: 400 gives 399 and 300
        // gives 299.
        doc->m_nMaxX = 399;
        doc->m_nMaxY = 299;
        doc->m_nOffset = 0;
        doc->m_bRotate180 = 0;
        auto* object = new CNamedObject(name);
        doc->AddObject(object);
        docs.push_back(std::move(doc));
        return object;
    }
    // File output goes beside the first label, named after it.
    std::string Output() const { return ReadFile(folder + "/A.out"); }

    // the composer's reads wait on this clock
    ScopedFakeClock clock;
    ScriptedPrintUi ui;
    RecordingOutputUi windows;
    std::string folder;
    std::vector<std::unique_ptr<CVelkDoc>> docs;
};

TEST_F(Batch, PrintAllInBothOrdersWithTheCountAndTitleLines)
{
    struct Case {
        int order;
        int copies;
        std::vector<std::string> lines;
        std::vector<std::string> countLines;   // the count line after each job
        std::vector<std::string> titleLines;   // the title line after each job
    };
    const std::string three = "Printing 3 labels ...";
    const std::string two = "Printing 2 labels ...";
    // With 3 copies, sequential order makes one job per label with quantity 3. Alternate order
    // makes 3 rounds of A and B, six jobs of quantity 1. Its count line says 3 in the first round
    // and 2 in both later ones, and the title appears only in the last round. A single copy shows
    // no count line.
    const Case cases[] = {
        {PRINT_ALL_SEQUENTIAL, 3, {"#A", "?14&3", "#B", "?14&3"}, {three, three}, {"A", "B"}},
        {PRINT_ALL_ALTERNATE, 3,
         {"#A", "?14&1", "#B", "?14&1", "#A", "?14&1", "#B", "?14&1", "#A", "?14&1", "#B", "?14&1"},
         {three, three, two, two, two, two},
         {"", "", "", "", "A", "B"}},
        {PRINT_ALL_SEQUENTIAL, 1, {"#A", "?14&1", "#B", "?14&1"}, {"", ""}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order * 10 + c.copies);
        // The old labels must go before the new ones are added: they would be printed again, and
        // their hooks refer to vectors of the previous case.
        docs.clear();
        std::vector<std::string> counts, titles;
        for (const char* name : {"A", "B"})
            AddLabel(name)->onWrite = [&](CPrinterPort&) {
                // The texts are read while the object is being written, so they are what the
                // window shows during that job, not after it.
                counts.push_back(windows.texts[138]);
                titles.push_back(windows.texts[139]);
            };
        ui.printDialog = [&](CPrintLabelDlg& dialog) {
            dialog.m_nCopies = c.copies;
            return true;
        };
        ScopedMessageRecorder messages;
        PrintAllDocuments(c.order);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        EXPECT_EQ(JobLines(Output()), c.lines);
        EXPECT_EQ(Output().substr(Output().size() - 4), "\r\n\r\n");
        EXPECT_EQ(counts, c.countLines);
        EXPECT_EQ(titles, c.titleLines);
        EXPECT_EQ(windows.destroyed, windows.windows);
        EXPECT_EQ(theApp.m_bDownloadMode, 0);
    }
    // The counter runs over all three cases, so the six jobs of the alternate case also asked just
    // once.
    EXPECT_EQ(ui.printDialogs, 3);   // one Print dialog per batch
}

TEST_F(Batch, NothingOpenOrCancelledSendsNothing)
{
    ScopedMessageRecorder messages;
    PrintAllDocuments(PRINT_ALL_SEQUENTIAL);
    DownloadAllDocuments(DOWNLOAD_ALL_FORMATS);
    EXPECT_EQ(ui.printDialogs + ui.printerPicks, 0);
    AddLabel("A");
    ui.printDialog = [](CPrintLabelDlg&) { return false; };
    PrintAllDocuments(PRINT_ALL_SEQUENTIAL);
    EXPECT_EQ(ui.printDialogs, 1);
    // Cancelling the dialog ends the batch before a progress window is made, and no message
    // follows.
    EXPECT_EQ(windows.windows, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Batch, DownloadAllStoresEveryLabelWithAPauseAfterEach)
{
    std::vector<uint32_t> ticks;
    for (const char* name : {"A", "B", "C"})
        AddLabel(name)->onWrite = [&](CPrinterPort&) { ticks.push_back(clock.TickCount()); };
    const uint32_t start = clock.TickCount();
    ScopedMessageRecorder messages;
    DownloadAllDocuments(DOWNLOAD_ALL_FORMATS);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(ui.printerPicks, 1);
    EXPECT_EQ(ui.printDialogs, 0);
    // JobLines would keep a "?14&" line, so this also shows that storing a format sends no
    // quantity.
    EXPECT_EQ(JobLines(Output()), (std::vector<std::string>{"#A", "#B", "#C"}));
    ASSERT_EQ(ticks.size(), 3u);
    // The ticks come from the fixture's fake clock, read as each label is written. Three labels
    // with a pause of at least 2000 after each give the 6000 checked below.
    EXPECT_GE(ticks[1] - ticks[0], 2000u);
    EXPECT_GE(ticks[2] - ticks[1], 2000u);
    EXPECT_GE(clock.TickCount() - start, 6000u);   // the last label is followed by a pause too
    EXPECT_EQ(windows.texts[139], "C");
    // Download mode stays on after the batch, while Print All leaves it at 0.
    EXPECT_EQ(theApp.m_bDownloadMode, 1);
}

TEST_F(Batch, TextAndLogosAreFramedOnlyOnNewProtocolModels)
{
    struct Case {
        int model;
        int stileStampa;   // no composer runs: not needed on new-protocol models
        std::vector<std::string> lines;
    };
    // Only the picture stands between the two framing lines; the data follows after the closing
    // one, and each label gets its own frame. No plain "#A" appears, because WritePrintCommands is
    // not used on this path.
    const std::vector<std::string> framed = {"?A0&1", "#img A", "?A1&0", "#data A",
                                             "?A0&1", "#img B", "?A1&0", "#data B"};
    const Case cases[] = {
        {9, 0, {"#img A", "#data A", "#img B", "#data B"}},
        {16, 0, {"#img A", "#data A", "#img B", "#data B"}},
        {12, 0, framed},
        {22, 1, framed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        docs.clear();
        theApp.m_printer.Model = c.model;
        theApp.SavePrinterSettings("Printer");
        theApp.m_general.StileStampa = c.stileStampa;
        AddLabel("A");
        AddLabel("B");
        ScopedMessageRecorder messages;
        DownloadAllDocuments(DOWNLOAD_TEXT_AND_LOGOS);
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        EXPECT_EQ(JobLines(Output()), c.lines);
    }
}

TEST_F(Batch, ALabelOfTheBatchCannotBeClosedWhileItRuns)
{
    // The hook names docs[1] before B exists. That works because it runs only inside
    // PrintAllDocuments, when both labels have been added.
    AddLabel("A")->onWrite = [&](CPrinterPort&) {
        // the user tries to close B, which is still to be printed
        EXPECT_TRUE(IsDocumentPrinting(*docs[1]));
        EXPECT_FALSE(CanCloseDocument(*docs[1]));
    };
    AddLabel("B");
    ScopedMessageRecorder messages;
    PrintAllDocuments(PRINT_ALL_SEQUENTIAL);
    // The one message comes from the refused close; asking IsDocumentPrinting shows none.
    EXPECT_EQ(messages.Ids(), std::vector<int>{123});
    EXPECT_EQ(JobLines(Output()), (std::vector<std::string>{"#A", "?14&1", "#B", "?14&1"}));
    // The hold on B ends with the batch, so the same close is now allowed.
    EXPECT_FALSE(IsDocumentPrinting(*docs[1]));
    EXPECT_TRUE(CanCloseDocument(*docs[1]));
    EXPECT_EQ(docs[1]->m_bReady, 1);
}

TEST_F(Batch, APrinterThatGoesAwayStopsTheBatchWithOneMessage)
{
    auto printer = FakePrinter::Tcp();
    theApp.m_printer.Port = "TCP/IP";
    theApp.m_printer.IPaddress = "127.0.0.1";
    theApp.m_printer.IPport = printer->Port();
    theApp.SavePrinterSettings("Printer");
    AddLabel("A")->onWrite = [&](CPrinterPort& port) {
        port.Flush();
        // A failed ASSERT here returns from the hook only, and the batch would carry on. The flush
        // above is needed so that the line can arrive before the printer disconnects.
        ASSERT_TRUE(printer->WaitForText("#A\r\n"));
        printer->Disconnect();
        ::usleep(50000);
        // The first writes after the other end closes can still succeed, since TCP reports the
        // broken connection later. The loop keeps writing until the port notices, at most 100
        // times with 10 ms between tries.
        for (int i = 0; i < 100 && !port.Failed(); ++i) {
            port.WriteString("#more\r\n");
            port.Flush();
            ::usleep(10000);
        }
        EXPECT_TRUE(port.Failed());
    };
    int composedAfterTheFailure = 0;
    AddLabel("B")->onWrite = [&](CPrinterPort&) { ++composedAfterTheFailure; };
    ScopedMessageRecorder messages;
    // Alternate order would go on to B right after A's job, so an untouched counter shows that the
    // failure stopped the whole batch and not just one label.
    PrintAllDocuments(PRINT_ALL_ALTERNATE);
    EXPECT_EQ(composedAfterTheFailure, 0);   // the batch stopped at the failed job
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 24101);
    EXPECT_EQ(printer->Received().find("#B"), std::string::npos);
    EXPECT_EQ(windows.destroyed, 1);
}

TEST_F(Batch, TheHooksOfTheApplication)
{
    // With no hooks installed, nothing refuses the command.
    EXPECT_TRUE(AppMayStartExclusiveCommand());
    InstallBatchPrintCommands();
    AppCommandHooks& hooks = GetAppCommandHooks();
    ASSERT_TRUE(hooks.printAll && hooks.downloadAll && hooks.refuseWhileJobRuns);
    ScopedMessageRecorder messages;
    EXPECT_TRUE(AppMayStartExclusiveCommand());
    {
        // The guard holds the job only within this block. Refusing the command shows message 123,
        // while the permitted call before it showed nothing.
        PrintJobGuard job;
        ASSERT_TRUE(job.Acquire());
        EXPECT_FALSE(AppMayStartExclusiveCommand());
    }
    EXPECT_EQ(messages.Ids(), std::vector<int>{123});
    // The variable is a reference to the application's own hooks, so this assignment clears them
    // for the tests that follow.
    hooks = AppCommandHooks{};
}

} // namespace
