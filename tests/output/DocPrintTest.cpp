// The print frame of a label document against the fake printer: the
// quantity commands, the framing of a whole job, the printer profile saved
// and put back, the refusals, one job at a time, and printers that close
// the connection or take no data.
#include "app/VelkApp.h"
#include "label/LabelGeometry.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "output/JobComposer.h"
#include "port/Ping.h"
#include "port/PrintJob.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/port/PortTestSupport.h"
#include "tests/output/PrintTestSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

// n times the line.
std::string Repeat(const std::string& line, int n)
{
    // Zero or a negative n gives an empty string.
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line;
    return s;
}

// The profile values the tests compare: what identifies a printer.
struct PrinterId {
    std::string name, port, ip;
    int model = 0, ipPort = 0;
    // Compares all five members, so one EXPECT_EQ covers the whole identity of a printer.
    friend bool operator==(const PrinterId&, const PrinterId&) = default;
};
PrinterId ActiveId()
{
    // Reads the profile in memory. SectionId reads the same five values from the settings store,
    // and the two can differ until the profile is saved.
    const PrinterSettings& p = theApp.m_printer;
    return {p.NomeStampante, p.Port, p.IPaddress, p.Model, p.IPport};
}
PrinterId SectionId(const std::string& section)
{
    // "?" and -1 stand for a key that is not there, which keeps a section that was never written
    // apart from one that holds empty values.
    SettingsStore& s = SettingsStore::Instance();
    return {s.GetString(section, "NomeStampante", "?"), s.GetString(section, "Port", "?"),
            s.GetString(section, "IPaddress", "?"), s.GetInt(section, "Model", -1), s.GetInt(section, "IPport", -1)};
}
std::ostream& operator<<(std::ostream& os, const PrinterId& p)
{
    // Lets a failed EXPECT_EQ print both printers in readable form. It stands in the same
    // namespace as PrinterId so that the test library finds it by argument-dependent lookup.
    return os << p.name << "|" << p.port << "|" << p.ip << ":" << p.ipPort << "|model " << p.model;
}

void StoreProfile(int n, const std::string& label, const std::string& name, const std::string& port, int model,
                  int ipPort = 4001)
{
    // Writes a numbered profile straight to the store and leaves the active printer alone; it
    // takes effect only when a test chooses it in the dialog. The address is fixed to the local
    // machine, where the fake printers listen.
    SettingsStore& s = SettingsStore::Instance();
    const std::string section = NumberedPrinterSection(n);
    s.WriteString(section, "Label", label);
    s.WriteString(section, "NomeStampante", name);
    s.WriteString(section, "Port", port);
    s.WriteString(section, "IPaddress", "127.0.0.1");
    s.WriteInt(section, "IPport", ipPort);
    s.WriteInt(section, "Model", model);
}

// A label of 400 x 300 dots whose file lies in a temporary folder; file
// output goes beside it as "Pallet.out" without asking.
class PrintFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the default action a SIGPIPE ends the process. The tests with a printer that closes
        // the connection therefore also show that the port's writes do not raise it.
        std::signal(SIGPIPE, SIG_DFL);
        SetIcmpSocketsDisabled(true);   // the connect is the reachability check
        // The store is emptied before the application's profile is saved into it below; the other
        // way round the section "Printer" would be lost.
        FreshSettings();
        theApp.ResetToConstructorValues();
        theApp.m_bUnattendedOutput = 1;
        UsePrinter("Line A", "FILE", 2);
        // UsePrinter changes memory only. Saving makes the stored section equal to the active
        // profile, and the snapshot taken next is then valid for both.
        theApp.SavePrinterSettings("Printer");
        before = ActiveId();
        labels = NewTempFolder("labels");
        doc = std::make_unique<CVelkDoc>();
        doc->SetPathName(labels + "/Pallet.vlk");
        doc->SetTitle("Pallet");
        doc->m_nWidth = 400;
        doc->m_nLength = 300;
        doc->m_nMaxX = 399;
        doc->m_nMaxY = 299;
        // Offset 0 and no turning keep the allowed area at its simple place; the object check sets
        // both for itself.
        doc->m_nOffset = 0;
        doc->m_bRotate180 = 0;
    }
    void TearDown() override
    {
        // Undoes the mapping that the serial test makes, so that COM3 does not lead later tests to
        // a fake printer that is gone.
        SetDevice("COM3", "");
        SetIcmpSocketsDisabled(false);
        // The running job is known to the whole process. One left over would make the following
        // tests fail with refusals far from the cause.
        EXPECT_FALSE(PrintJobGuard::JobRunning()) << "a job was left running";
    }

    static void UsePrinter(const std::string& name, const std::string& port, int model, int ipPort = 4001)
    {
        // Saves nothing. A test that later compares the section "Printer" has to call
        // SavePrinterSettings and take the snapshot again.
        theApp.m_printer.NomeStampante = name;
        theApp.m_printer.Port = port;
        theApp.m_printer.Model = model;
        theApp.m_printer.IPaddress = "127.0.0.1";
        theApp.m_printer.IPport = ipPort;
    }
    CVel* AddObject(int left, int top, int right, int bottom)
    {
        auto* object = new CVel(1);
        object->m_rect = Rect(left, top, right, bottom);
        doc->AddObject(object);
        return object;
    }
    // A job begun on a TCP printer that, once connected, reads nothing.
    std::unique_ptr<FakePrinter> BeginJobOnSilentTcpPrinter(CPrinterPort& port,
                                                            std::unique_ptr<PrintProgressWindow>& window)
    {
        auto printer = FakePrinter::Tcp();
        // Recording is off because the callers push a megabyte or more through this connection.
        printer->SetRecording(false);
        UsePrinter("Line T", "TCP/IP", 2, printer->Port());
        theApp.SavePrinterSettings("Printer");
        // The active printer has just been replaced, so the snapshot from SetUp would no longer be
        // what the end of the job restores.
        before = ActiveId();
        int copies = 0;
        // The window goes out through the reference parameter and so lives on in the test for as
        // long as the job does.
        window = doc->BeginPrintJob(&port, &copies, true, false);
        // Reading stops only after the job has begun, so that connecting still succeeds.
        printer->SetReading(false);
        return printer;
    }
    std::string OutputFile() const { return ReadFile(labels + "/Pallet.out"); }
    // Needed beside OutputFile where a test must show that no file was created at all, and not
    // just that nothing was written.
    bool OutputFileExists() const { return ::access((labels + "/Pallet.out").c_str(), F_OK) == 0; }

    ScriptedPrintUi ui;
    RecordingOutputUi windows;
    std::string labels;
    std::unique_ptr<CVelkDoc> doc;
    PrinterId before;
};

// ---------------------------------------------------------------------------
// The quantity: ?14&9999 for every full 9999 labels, then ?14& and the rest.

struct QuantityCase {
    unsigned copies;
    std::string lines;
};

std::vector<QuantityCase> QuantityCases()
{
    // The edges are the counts around one full block: 9999 gives a single line and no "?14&0"
    // after it, 10000 gives a second line with 1. Further on, 25000 = 2 x 9999 + 5002 and 999999 =
    // 100 x 9999 + 99.
    return {
        {0, ""},
        {1, "?14&1\r\n"},
        {9998, "?14&9998\r\n"},
        {9999, "?14&9999\r\n"},
        {10000, "?14&9999\r\n?14&1\r\n"},
        {19998, "?14&9999\r\n?14&9999\r\n"},
        {25000, "?14&9999\r\n?14&9999\r\n?14&5002\r\n"},
        {999999, Repeat("?14&9999\r\n", 100) + "?14&99\r\n"},
    };
}

class Quantity : public PrintFrame, public ::testing::WithParamInterface<bool> {};

TEST_P(Quantity, CommandLinesThenTheJobEnd)
{
    const bool tcp = GetParam();
    // Each count gets a new printer and a new port, so what was received belongs to that count
    // alone.
    for (const QuantityCase& c : QuantityCases()) {
        SCOPED_TRACE(c.copies);
        std::unique_ptr<FakePrinter> printer;
        PortOpenParams p;
        if (tcp) {
            printer = FakePrinter::Tcp();
            p.deviceName = "TCP/IP";
            p.ipAddress = printer->Host();
            p.ipPort = printer->Port();
        } else {
            printer = FakePrinter::File(labels + "/Pallet.out");
            p.deviceName = "FILE";
            p.documentPath = labels + "/Pallet.vlk";
            p.unattended = true;
        }
        // This test opens the port itself and so skips BeginPrintJob. EndPrintJob puts the printer
        // back from "Printer_tmp", which therefore has to be filled by hand.
        theApp.SavePrinterSettings("Printer_tmp");
        CPrinterPort port;
        ASSERT_TRUE(port.Open(p));
        doc->SendQuantity(&port, c.copies);
        doc->EndPrintJob(&port);
        if (tcp) {
            // Over TCP the last bytes may still be on their way when EndPrintJob returns; once the
            // close has been seen, everything before it has arrived.
            ASSERT_TRUE(printer->WaitPeerClosed());
        }
        // The two empty lines are what EndPrintJob adds. With 0 copies they are the whole output.
        EXPECT_EQ(printer->Received(), c.lines + "\r\n\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, Quantity, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "File"; });

TEST_F(PrintFrame, QuantityIsLeftOutForNoQuantityLabelsAndStartSignalModes)
{
    struct Case {
        int model, startPr, startPrMode, noCopies;
        bool sent;
    };
    // On the new models both start values have to be 1 before the quantity is dropped: the rows
    // 12, 1, 0 and 12, 0, 1 still send it. The last column works on old and new models alike.
    const Case cases[] = {
        {12, 1, 1, 0, false},   // new model, start signal in its mode: the printer counts
        {18, 1, 1, 0, false},
        {31, 1, 1, 0, false},
        {12, 1, 0, 0, true},
        {12, 0, 1, 0, true},
        {9, 1, 1, 0, true},     // old models know no start-print mode
        {15, 1, 1, 0, true},
        {3, 0, 0, 1, false},    // "No number of copies request"
        {12, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " StartPr " << c.startPr << " mode "
                                        << c.startPrMode << " no copies " << c.noCopies);
        theApp.m_printer.Model = c.model;
        theApp.m_printer.StartPr = c.startPr;
        theApp.m_printer.Startprmode = c.startPrMode;
        doc->m_bNoCopiesRequest = c.noCopies;
        PortOpenParams p;
        p.deviceName = "FILE";
        p.documentPath = labels + "/Pallet.vlk";
        p.unattended = true;
        CPrinterPort port;
        ASSERT_TRUE(port.Open(p));
        doc->SendQuantity(&port, 25);
        // Closed directly and not through EndPrintJob, so no closing lines follow and the file
        // holds the quantity or nothing.
        port.Close();
        EXPECT_EQ(OutputFile(), c.sent ? "?14&25\r\n" : "");
    }
}

// ---------------------------------------------------------------------------
// The composer by model code.

TEST(ComposerChoice, ByModelCodeAndPrintStyle)
{
    using K = JobComposerKind;
    // code: without "StileStampa", with it
    struct Case {
        int code;
        K plain, styled;
    };
    // The codes with no composer: those below 3, and samples above 31.
    std::vector<Case> cases = {{-1, K::None, K::None}, {0, K::None, K::None},   {1, K::None, K::None},
                               {2, K::None, K::None},  {32, K::None, K::None},  {99, K::None, K::None}};
    // For these codes the print style makes no difference.
    for (int code : {3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17})
        cases.push_back({code, K::Full, K::Full});
    // Here the style decides: Indexed without it, Full with it. Together with the list above this
    // covers each code from 3 to 31 once.
    for (int code : {12, 13, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        cases.push_back({code, K::Indexed, K::Full});
    // Stops the test if a code is added to or dropped from the lists without the sums being
    // thought over.
    ASSERT_EQ(cases.size(), 6u + 12u + 17u);
    for (const Case& c : cases) {
        EXPECT_EQ(JobComposerFor(c.code, false), c.plain) << c.code;
        EXPECT_EQ(JobComposerFor(c.code, true), c.styled) << c.code;
    }
}

// ---------------------------------------------------------------------------
// Whole jobs through the Print command.

TEST_F(PrintFrame, PrintToAFileFramesTheJobAndPutsThePrinterBack)
{
    theApp.m_bDownloadMode = 1;   // Print switches it off
    ui.printDialog = [](CPrintLabelDlg& d) {
        // More than one ?14 line could carry, yet none shows up in the file, as the quantity is
        // the composer's part. The number is still seen in the window text below.
        d.m_nCopies = 25000;
        return true;
    };
    ScopedMessageRecorder messages;
    doc->OnPrintLabel();

    // Model code 2 has no composer: only the job's closing lines arrive.
    EXPECT_EQ(OutputFile(), "\r\n\r\n");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(ui.printerPicks, 0);
    EXPECT_EQ(ui.shownPrinter, "Line A\r\nFILE");
    EXPECT_EQ(theApp.m_bDownloadMode, 0);
    EXPECT_EQ(windows.windows, 1);
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(windows.texts[138], "Printing 25000 labels ...");
    EXPECT_EQ(windows.texts[139], "Pallet");
    // Two changes that end at 0 mean that the wait cursor was switched on once and off once.
    EXPECT_EQ(ui.waitCursor, 0);
    EXPECT_EQ(ui.cursorChanges, 2);
    EXPECT_EQ(ui.redraws, 1);
    EXPECT_EQ(ui.updates, 1);
    // The copy made for the job stays in the store after it; only its content matters, which is
    // the printer active before the job.
    EXPECT_EQ(SectionId("Printer_tmp"), before);
    EXPECT_EQ(SectionId("Printer"), before);
    EXPECT_EQ(ActiveId(), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    EXPECT_EQ(doc->m_bReady, 1);
}

TEST_F(PrintFrame, OneCopyLeavesTheCountLineAndPushButtonLeavesBothTexts)
{
    doc->OnPrintLabel();
    EXPECT_FALSE(ui.shownNoQuantity);
    EXPECT_EQ(windows.texts.count(138), 0u);
    EXPECT_EQ(windows.texts[139], "Pallet");

    ui.printDialog = [](CPrintLabelDlg& d) {
        // Sets 7 copies although the label asks for no number; the window must still show no
        // count.
        d.m_nCopies = 7;
        return true;
    };
    doc->m_bNoCopiesRequest = 1;   // the dialog then offers no copies
    doc->OnPushButtonEmulation();
    EXPECT_TRUE(ui.shownNoQuantity);
    EXPECT_EQ(ui.printDialogs, 2);
    // The push button job writes neither the count nor the title, and what the first window showed
    // has gone with it.
    EXPECT_TRUE(windows.texts.empty());
    EXPECT_EQ(windows.destroyed, 2);
    // The second job wrote the same file name, and the file holds one pair of closing lines, not
    // two.
    EXPECT_EQ(OutputFile(), "\r\n\r\n");
}

TEST_F(PrintFrame, PrintOverTcpSendsTheFramingAndClosesTheConnection)
{
    auto printer = FakePrinter::Tcp();
    UsePrinter("Line T", "TCP/IP", 2, printer->Port());
    theApp.SavePrinterSettings("Printer");
    before = ActiveId();
    ScopedMessageRecorder messages;
    doc->OnPrintLabel();
    // The received text is complete only after the printer has seen the connection close.
    ASSERT_TRUE(printer->WaitPeerClosed());
    EXPECT_EQ(printer->Received(), "\r\n\r\n");
    // A single connection: the check that the printer can be reached must not open one of its own
    // and drop it again.
    EXPECT_EQ(printer->Connections(), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ActiveId(), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(PrintFrame, ThePrinterChosenInTheDialogPrintsAndTheActiveOneComesBack)
{
    auto printer = FakePrinter::Tcp();
    SettingsStore& s = SettingsStore::Instance();
    // Tells the dialog how many numbered profiles there are, so that number 2 can be chosen.
    s.WriteInt("Config", "TreeNodes", 2);
    StoreProfile(1, "Hall 1", "First", "COM1:", 9);
    StoreProfile(2, "Hall 2", "Second", "TCP/IP", 2, printer->Port());
    ui.printDialog = [&](CPrintLabelDlg& d) {
        // Choosing acts at once: the profile becomes active and is saved as "Printer" before the
        // dialog is confirmed. That is why the job needs the copy in "Printer_tmp" to find its way
        // back.
        d.OnPrinterSelChanged(2);
        // The choice is active (and saved) while the dialog is open.
        EXPECT_EQ(theApp.m_printer.NomeStampante, "Second");
        EXPECT_EQ(SectionId("Printer").name, "Second");
        EXPECT_EQ(d.m_strOutputPrinter, "Second\r\nTCP/IP");
        return true;
    };
    doc->OnPrintLabel();
    ASSERT_TRUE(printer->WaitPeerClosed());
    EXPECT_EQ(printer->Received(), "\r\n\r\n");
    // The printer active before was the file channel; no file means that nothing went to it.
    EXPECT_FALSE(OutputFileExists());
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    // Only the active profile is put back. The number of the last chosen printer is meant to stay.
    EXPECT_EQ(s.GetInt("Config", "PrinterAttiva", 0), 2);
}

TEST_F(PrintFrame, TheLabelsOwnPrinterServesTheJobOnly)
{
    auto printer = FakePrinter::Tcp();
    // This flag on the active profile makes the job use the printer kept in the label. Saving it
    // before the snapshot keeps memory and store equal.
    theApp.m_printer.UsaStampanteinetichetta = 1;
    theApp.SavePrinterSettings("Printer");
    before = ActiveId();
    doc->m_printerConfig.NomeStampante = "Label's own";
    doc->m_printerConfig.Port = "TCP/IP";
    doc->m_printerConfig.IPaddress = "127.0.0.1";
    doc->m_printerConfig.IPport = printer->Port();
    doc->m_printerConfig.Model = 2;
    doc->OnPrintLabel();
    // The dialog already shows the label's printer, so the switch is made before the dialog opens.
    EXPECT_EQ(ui.shownPrinter, "Label's own\r\nTCP/IP");
    ASSERT_TRUE(printer->WaitPeerClosed());
    EXPECT_EQ(printer->Received(), "\r\n\r\n");
    EXPECT_FALSE(OutputFileExists());
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    // The copy holds the printer that was active and not the label's own; otherwise the label's
    // printer would stay active after the job.
    EXPECT_EQ(SectionId("Printer_tmp"), before);
}

// ---------------------------------------------------------------------------
// The object check.

TEST_F(PrintFrame, ObjectsMustLieInsideTheLabel)
{
    // width 400, length 300: the label runs from (41, 41) to (443, 343)
    // exclusive; printed turned, it moves down by the offset (20).
    struct Case {
        int rotate, left, top, right, bottom;
        bool prints;
    };
    const Case cases[] = {
        {0, 41, 41, 442, 342, true},
        {0, 41, 41, 443, 342, false},   // one dot beyond the right edge
        {0, 41, 41, 442, 343, false},   // one dot beyond the bottom
        {0, 40, 41, 100, 100, false},
        {0, 41, 40, 100, 100, false},
        {1, 41, 61, 442, 362, true},
        {1, 41, 60, 100, 100, false},
        {1, 41, 61, 442, 363, false},
    };
    // Stays 20 for the unturned rows too, which shows that the offset counts only when the label
    // is turned. Then the top limit is 41 + 20 = 61, and the bottom 362 is the last that fits
    // below 343 + 20 = 363.
    doc->m_nOffset = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotate " << c.rotate << " (" << c.left << ", " << c.top << ", "
                                        << c.right << ", " << c.bottom << ")");
        // Empties the store for each row, because a row that prints leaves a "Printer_tmp" behind
        // and the refusal check below relies on finding none.
        FreshSettings();
        theApp.SavePrinterSettings("Printer");
        ::unlink((labels + "/Pallet.out").c_str());
        doc->m_bRotate180 = c.rotate;
        // A good object stands before the one under test, so the check has to go on past the
        // first. These good ones stay in the document from row to row and do no harm.
        AddObject(100, 100, 110, 110);   // well inside
        CVel* object = AddObject(c.left, c.top, c.right, c.bottom);
        ui.printDialogs = 0;
        ScopedMessageRecorder messages;
        CPrinterPort port;
        int copies = 0;
        std::unique_ptr<PrintProgressWindow> window = doc->BeginPrintJob(&port, &copies, true, false);
        if (c.prints) {
            // Must stop here on null, since the lines after it end a job that would not exist.
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(copies, 1);
            // Ends the job properly so that the next row is not refused as a second job.
            doc->EndPrintJob(&port);
        } else {
            EXPECT_EQ(window, nullptr);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].textId, 44);
            EXPECT_EQ(messages.shown[0].text,
                      "One or more objects out of label margins !\n\nVerify and rectify before printing.");
            // Nothing was touched: no settings saved, no dialog, no port.
            EXPECT_EQ(SectionId("Printer_tmp").port, "?");
            EXPECT_EQ(ui.printDialogs, 0);
            // The port kind shows that the check comes before the port is opened.
            EXPECT_EQ(port.Kind(), PORT_NONE);
            EXPECT_FALSE(OutputFileExists());
            EXPECT_FALSE(PrintJobGuard::JobRunning());
        }
        // Takes out the object under test; an object outside the margins would make each later row
        // fail as well.
        doc->DeleteObject(object);
    }
}

// ---------------------------------------------------------------------------
// "Printer_tmp" comes back however the job ends.

TEST_F(PrintFrame, APortNameOfNoKindIsReported)
{
    // A name of no kind opens nothing and the port says nothing: the job does.
    for (const char* name : {"", "com1:", "NET"}) {
        // The name "com1:" shows that case matters, and "NET" that an unknown word is not taken
        // for a file or an address.
        SCOPED_TRACE(name);
        UsePrinter("Line X", name, 2);
        theApp.SavePrinterSettings("Printer");
        before = ActiveId();
        ScopedMessageRecorder messages;
        doc->OnPrintLabel();
        // Exactly one message: the port reports nothing of its own for such a name, and the job
        // must not stay silent.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].textId, 24102);
        EXPECT_EQ(messages.shown[0].text, std::string("The printer profile names no known port: \"") + name + "\"");
        EXPECT_EQ(windows.windows, 0);
        // The empty or wrong name stays in the active profile, since that is what the user had
        // set; only the job is given up.
        EXPECT_EQ(ActiveId(), before);
    }
}

TEST_F(PrintFrame, CancelAfterChoosingAnotherPrinterPutsTheActiveOneBack)
{
    SettingsStore& s = SettingsStore::Instance();
    s.WriteInt("Config", "TreeNodes", 2);
    StoreProfile(1, "Hall 1", "First", "COM1:", 9);
    StoreProfile(2, "Hall 2", "Second", "COM2:", 14);
    ui.printDialog = [](CPrintLabelDlg& d) {
        // The choice has already been saved as "Printer" when the dialog is cancelled, so
        // cancelling has to undo it in memory and in the store.
        d.OnPrinterSelChanged(2);
        return false;
    };
    ScopedMessageRecorder messages;
    CPrinterPort port;
    int copies = 0;
    // Null tells the caller that no job has begun, so EndPrintJob is not called here.
    EXPECT_EQ(doc->BeginPrintJob(&port, &copies, true, false), nullptr);
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    EXPECT_EQ(s.GetInt("Config", "PrinterAttiva", 0), 2);   // the choice is remembered
    EXPECT_EQ(port.Kind(), PORT_NONE);
    EXPECT_FALSE(OutputFileExists());
    EXPECT_EQ(windows.windows, 0);
    EXPECT_EQ(ui.waitCursor, 0);
    EXPECT_TRUE(messages.shown.empty());
    // The cancelled request must not keep the guard, or no later job could start.
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    EXPECT_EQ(doc->m_bReady, 1);
}

TEST_F(PrintFrame, APortThatDoesNotOpenEndsTheRequestWithThePrinterBack)
{
    // A bound socket that does not listen refuses the connection.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, and getsockname below reads back which one. The
    // socket stays open during the test so that no other program can take the port and start
    // listening on it.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t size = sizeof a;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &size);
    SettingsStore& s = SettingsStore::Instance();
    s.WriteInt("Config", "TreeNodes", 1);
    // The system keeps the port in network byte order while the profile wants the plain number.
    StoreProfile(1, "Hall 1", "Refusing", "TCP/IP", 2, ntohs(a.sin_port));
    ui.printDialog = [](CPrintLabelDlg& d) {
        d.OnPrinterSelChanged(1);
        return true;
    };
    ScopedMessageRecorder messages;
    doc->OnPrintLabel();
    // One message from the port itself; the print frame must not add a second one about the same
    // failure.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 101);
    EXPECT_EQ(windows.windows, 0);
    EXPECT_EQ(ui.waitCursor, 0);
    // The chosen profile was already active when opening failed, so this needs the same way back
    // as a cancel.
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    ::close(holder);
    // The next job runs, on the printer that is active again.
    ui.printDialog = nullptr;
    // Shows that the failed request has given up the guard, and that the file printer is really in
    // use again.
    doc->OnPrintLabel();
    EXPECT_EQ(OutputFile(), "\r\n\r\n");
}

TEST_F(PrintFrame, APrinterThatClosesTheConnectionEndsTheJobWithAMessage)
{
    auto printer = FakePrinter::Tcp();
    UsePrinter("Line T", "TCP/IP", 2, printer->Port());
    theApp.SavePrinterSettings("Printer");
    before = ActiveId();
    ScopedMessageRecorder messages;
    CPrinterPort port;
    int copies = 0;
    std::unique_ptr<PrintProgressWindow> window = doc->BeginPrintJob(&port, &copies, true, false);
    ASSERT_NE(window, nullptr);
    doc->SendQuantity(&port, 25000);
    // Waits for the last line of the first quantity, 25000 - 2 x 9999 = 5002, so that the printer
    // has taken real data before it goes away.
    ASSERT_TRUE(printer->WaitForText("?14&5002\r\n"));
    printer->Disconnect();
    ::usleep(50000);
    // The rest of the job finds the connection gone.
    for (int i = 0; i < 50 && !port.Failed(); ++i) {
        // A first write after the other side has closed can still succeed, because the system only
        // accepts it into its buffer. The loop therefore sends again, up to 50 times, until the
        // port notices the failure.
        doc->SendQuantity(&port, 25000);
        ::usleep(10000);
    }
    EXPECT_TRUE(port.Failed());
    // With the connection gone nothing can be sent any more; the wait has to return all the same.
    port.WaitAllSent();
    doc->EndPrintJob(&port);
    // Several writes may have failed, but the user gets a single message for the job.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 24101);
    EXPECT_NE(messages.shown[0].text.find("TCP/IP"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("The print job has been ended."), std::string::npos);
    // The mask leaves only the icon bits, so the choice of buttons is not tied down here.
    EXPECT_EQ(messages.shown[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    EXPECT_EQ(ui.waitCursor, 0);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(PrintFrame, APrinterThatClosesDuringThePrintCommandEndsItWithAMessage)
{
    auto printer = FakePrinter::Tcp();
    UsePrinter("Line T", "TCP/IP", 2, printer->Port());
    theApp.SavePrinterSettings("Printer");
    before = ActiveId();
    // At the first pump (after the job's closing lines were written, before
    // they are sent) the printer goes away.
    ScopedPump pump;
    pump.hook = [&](int n) {
        // Acts on the first pump only; later pumps of the same job must not wait and disconnect
        // again.
        if (n == 1) {
            // The printer may not have accepted the connection yet. This waits up to 500 x 10 ms =
            // 5 seconds for it, since disconnecting earlier would have nothing to close.
            for (int i = 0; i < 500 && printer->Connections() == 0; ++i)
                ::usleep(10000);
            printer->Disconnect();
            ::usleep(50000);
        }
    };
    ScopedMessageRecorder messages;
    doc->OnPrintLabel();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 24101);
    // The window has to go even though the job ends by a failure.
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(ActiveId(), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

// ---------------------------------------------------------------------------
// A printer that stays silent ends the job instead of holding it.

TEST_F(PrintFrame, ASerialPrinterHoldingXoffEndsTheJobAfterTheStallLimit)
{
    auto printer = FakePrinter::Serial();
    // Leads the port name COM3 to the fake printer's device. The profile names the port with a
    // colon, the mapping without it.
    SetDevice("COM3", printer->DevicePath());
    UsePrinter("Line S", "COM3:", 2);
    // Makes the port obey XOFF; without it the closing lines would simply be sent and no stall
    // would come about.
    theApp.m_printer.PortXonXoff = 1;
    theApp.SavePrinterSettings("Printer");
    before = ActiveId();
    ScopedFakeClock clock;
    ScopedPump pump;
    bool xoffSent = false;
    // Each pump counts as one second on the fake clock, so the limit of 60 seconds is reached
    // after some 60 pumps and not in real time.
    pump.hook = [&](int) { clock.Advance(1000); };
    // Runs when the progress window appears, which is after the port has opened and before the
    // closing lines are written. The short real sleep gives the XOFF time to arrive first.
    windows.onWindow = [&] {
        printer->SendXoff();   // once the line is open, and never XON
        ::usleep(100000);
        xoffSent = true;
    };
    ScopedMessageRecorder messages;
    const uint32_t start = clock.TickCount();
    doc->OnPrintLabel();
    EXPECT_TRUE(xoffSent);
    // The lower bound shows that the job did not give up early. The difference is unsigned, so a
    // tick count that wraps round would do no harm.
    EXPECT_GE(clock.TickCount() - start, kPrintJobStallLimitMs);
    EXPECT_LT(clock.TickCount() - start, 3 * kPrintJobStallLimitMs);   // one stall, not one per wait
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 24101);
    EXPECT_NE(messages.shown[0].text.find("COM3:"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("60 seconds"), std::string::npos) << messages.shown[0].text;
    // Not one byte got past the XOFF, not even the closing lines.
    EXPECT_EQ(printer->ReceivedCount(), 0u);
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(PrintFrame, ATcpPrinterThatStopsReadingEndsTheJobAfterTheStallLimit)
{
    CPrinterPort port;
    std::unique_ptr<PrintProgressWindow> window;
    auto printer = BeginJobOnSilentTcpPrinter(port, window);
    ASSERT_NE(window, nullptr);
    ScopedFakeClock clock;
    ScopedPump pump;
    pump.hook = [&](int) { clock.Advance(1000); };
    // A large graphic: the system's buffers fill and the printer takes no more.
    const std::string block(1 << 20, 'g');
    size_t written = 0;
    // The upper bound of 512 MiB only keeps the test from running on if the port never fails; the
    // assertion after the loop then tells how much was written. Writing blocks once the buffers
    // are full, and the pumps inside that wait move the clock to the limit.
    while (!port.Failed() && written < (size_t(512) << 20)) {
        port.WriteBuffer(block.data(), static_cast<int>(block.size()));
        written += block.size();
    }
    ASSERT_TRUE(port.Failed()) << written;
    // The recorder is set up only now, after the port has failed: the message belongs to the end
    // of the job and not to the write that failed.
    ScopedMessageRecorder messages;
    // Must not wait for a second stall limit on a port that has already failed.
    port.WaitAllSent();
    doc->EndPrintJob(&port);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 24101);
    EXPECT_NE(messages.shown[0].text.find("60 seconds"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(ActiveId(), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(PrintFrame, ATcpPrinterThatResetsBeforeTakingTheEndOfTheJobEndsItWithAMessage)
{
    // The whole job fits into the system's buffers, but the printer reads
    // none of it and resets the connection while the port closes.
    CPrinterPort port;
    std::unique_ptr<PrintProgressWindow> window;
    auto printer = BeginJobOnSilentTcpPrinter(port, window);
    ASSERT_NE(window, nullptr);
    const std::string block(1 << 20, 'g');
    // This time a single block, so that the writes succeed and the failure can only come while the
    // port closes.
    port.WriteBuffer(block.data(), static_cast<int>(block.size()));
    doc->SendQuantity(&port, 999999);
    // Makes sure of that starting point: if the port had failed here, the test would show the same
    // case as the one before.
    ASSERT_FALSE(port.Failed()) << port.FailureText();
    ScopedFakeClock clock;
    ScopedPump pump;
    int pumps = 0;
    pump.hook = [&](int) {
        // Small steps on purpose: three pumps make 300 ms, far below the stall limit, so the
        // message cannot come from the stall.
        clock.Advance(100);
        // The first pump follows the closing lines; the next ones are the
        // close's.
        if (++pumps == 3) {
            // Closing a socket with unread data makes the system reset the connection instead of
            // ending it in the normal way, so the port can tell that the data was not taken.
            printer->Disconnect();
            ::usleep(20000);
        }
    };
    ScopedMessageRecorder messages;
    doc->EndPrintJob(&port);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 24101);
    EXPECT_NE(messages.shown[0].text.find("TCP/IP"), std::string::npos) << messages.shown[0].text;
    // The wording differs from the stall's "60 seconds", which proves that the reset itself was
    // noticed.
    EXPECT_NE(messages.shown[0].text.find("before it had taken all data"), std::string::npos)
        << messages.shown[0].text;
    EXPECT_EQ(ActiveId(), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

// ---------------------------------------------------------------------------
// One job at a time.

TEST_F(PrintFrame, WhileAJobRunsOtherJobsAndClosingItsDocumentAreRefused)
{
    auto other = std::make_unique<CVelkDoc>();
    other->SetPathName(labels + "/Other.vlk");
    other->SetTitle("Other");
    ScopedMessageRecorder messages;
    ScopedPump pump;
    bool checked = false;
    pump.hook = [&](int) {
        // The hook runs at each pump, and the calls inside it could pump again. The flag is set
        // before anything else so that the checks run once and do not nest.
        if (checked)
            return;
        checked = true;
        // A job runs: the job's document is printing, the other is not.
        EXPECT_TRUE(PrintJobGuard::JobRunning());
        EXPECT_TRUE(IsDocumentPrinting(*doc));
        EXPECT_FALSE(IsDocumentPrinting(*other));
        EXPECT_TRUE(CanCloseDocument(*other));
        // A document that prints must stay open, while one that does not may close even though a
        // job is running.
        EXPECT_FALSE(CanCloseDocument(*doc));
        EXPECT_FALSE(doc->OnCloseDocument());
        // The count is taken here because the running job has already shown its own dialog; the
        // refused ones must add none.
        const int dialogs = ui.printDialogs;
        other->OnPrintLabel();
        other->OnPushButtonEmulation();
        doc->OnPrintLabel();
        other->OnDownload();   // refused before it could switch download mode on
        EXPECT_EQ(theApp.m_bDownloadMode, 0);
        EXPECT_EQ(ui.printDialogs, dialogs);
        EXPECT_EQ(ui.printerPicks, 0);
        // A caller's own frame is refused too.
        CPrinterPort second;
        int copies = 0;
        EXPECT_EQ(other->BeginPrintJob(&second, &copies, false, true), nullptr);
        // Even a job that brings its own port and skips BeginPrintJob is refused, and its port
        // must not end up holding the job.
        other->SendLabel(&second, 1, false, nullptr);
        EXPECT_FALSE(second.Job().Held());
    };
    doc->OnPrintLabel();
    ASSERT_TRUE(checked);
    // Eight refusals, each with message 123: CanCloseDocument and OnCloseDocument for the printing
    // document, three print or push button commands, the download, BeginPrintJob and SendLabel.
    // The permitted CanCloseDocument of the other document adds none.
    const std::vector<int> refused(8, 123);
    EXPECT_EQ(messages.Ids(), refused);
    // Once the job has ended everything is allowed again.
    EXPECT_FALSE(IsDocumentPrinting(*doc));
    EXPECT_TRUE(CanCloseDocument(*doc));
    EXPECT_EQ(doc->m_bReady, 1);
    EXPECT_EQ(OutputFile(), "\r\n\r\n");
    messages.Clear();
    other->OnPrintLabel();
    EXPECT_TRUE(messages.shown.empty());
    // The file is named after the document's own path, so this is the other document's job and not
    // a repeat of the first.
    EXPECT_EQ(ReadFile(labels + "/Other.out"), "\r\n\r\n");
}

TEST_F(PrintFrame, AJobEndsWhenItsPortGoesEvenWithoutEndPrintJob)
{
    // As the keypad capture does: the frame is begun without opening, the
    // port is closed and deleted by the caller.
    auto port = std::make_unique<CPrinterPort>();
    int copies = 0;
    // With false as the third argument no dialog is shown and no port is opened, yet the job
    // counts as running: the document is not ready and the wait cursor is on.
    std::unique_ptr<PrintProgressWindow> window = doc->BeginPrintJob(port.get(), &copies, false, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(port->Kind(), PORT_NONE);
    EXPECT_EQ(ui.printDialogs, 0);
    EXPECT_TRUE(IsDocumentPrinting(*doc));
    EXPECT_EQ(doc->m_bReady, 0);
    EXPECT_EQ(ui.waitCursor, 1);
    port->Close();
    // Deleting the port is what the caller relies on to end the job; EndPrintJob is never called.
    // The window still exists at this point and must not keep the job alive.
    port.reset();
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    EXPECT_FALSE(IsDocumentPrinting(*doc));
    EXPECT_EQ(doc->m_bReady, 1);
    EXPECT_EQ(ui.waitCursor, 0);
}

TEST_F(PrintFrame, AJobOfADocumentClosedMeanwhileEndsSafely)
{
    // A caller that opens its own port (as the automation commands do)
    // starts the job with SendLabel; the batch's documents all print.
    auto second = std::make_unique<CVelkDoc>();
    CPrinterPort port;
    // BeginPrintJob is not used here, so the copy that EndPrintJob restores from has to be made by
    // the test.
    theApp.SavePrinterSettings("Printer_tmp");
    PortOpenParams p;
    p.deviceName = "FILE";
    p.documentPath = labels + "/Pallet.vlk";
    p.unattended = true;
    ASSERT_TRUE(port.Open(p));
    doc->SendLabel(&port, 1, false, nullptr);
    // The second label goes through the port that already holds the job, so it joins that job and
    // is not refused as a rival.
    second->SendLabel(&port, 1, false, nullptr);
    EXPECT_TRUE(port.Job().Held());
    EXPECT_TRUE(IsDocumentPrinting(*doc));
    EXPECT_TRUE(IsDocumentPrinting(*second));
    // The job must drop this document when it is destroyed; ending the job would otherwise set the
    // ready flag on freed memory.
    second.reset();   // gone before the job ends: nothing touches it
    doc->EndPrintJob(&port);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    EXPECT_EQ(doc->m_bReady, 1);
}

// ---------------------------------------------------------------------------
// Download.

TEST_F(PrintFrame, DownloadUsesThePrinterChooserAndStaysInDownloadMode)
{
    // Three different values other than 0, so that the zeros below can only come from the download
    // resetting them.
    theApp.m_nDownloadNumber = 5;
    theApp.m_nNextDownloadNumber = 6;
    theApp.m_nDownloadObjectCounter = 7;
    ScopedMessageRecorder messages;
    doc->OnDownload();
    EXPECT_EQ(ui.printerPicks, 1);
    EXPECT_EQ(ui.printDialogs, 0);
    EXPECT_EQ(ui.shownPrinter, "Line A\r\nFILE");
    // Unlike Print, which switches the mode off, a download leaves it on after the job.
    EXPECT_EQ(theApp.m_bDownloadMode, 1);
    EXPECT_EQ(theApp.m_nDownloadNumber, 0);
    EXPECT_EQ(theApp.m_nNextDownloadNumber, 0);
    EXPECT_EQ(theApp.m_nDownloadObjectCounter, 0);
    EXPECT_EQ(windows.texts[139], "Pallet");
    EXPECT_EQ(windows.texts.count(138), 0u);
    EXPECT_EQ(OutputFile(), "\r\n\r\n");
    EXPECT_EQ(ActiveId(), before);
    EXPECT_TRUE(messages.shown.empty());

    // Cancelled in the chooser: nothing opened, the printer back.
    ::unlink((labels + "/Pallet.out").c_str());
    theApp.m_nDownloadNumber = 5;
    ui.printerPick = [] {
        // Changes the profile in memory and in the store before cancelling, so both have to be
        // brought back.
        theApp.m_printer.NomeStampante = "Picked";
        theApp.SavePrinterSettings("Printer");
        return false;
    };
    doc->OnDownload();
    EXPECT_FALSE(OutputFileExists());
    // The numbers are reset only once the chooser has been confirmed; a cancelled download leaves
    // the 5 alone.
    EXPECT_EQ(theApp.m_nDownloadNumber, 5);
    EXPECT_EQ(ActiveId(), before);
    EXPECT_EQ(SectionId("Printer"), before);
    EXPECT_EQ(theApp.m_bDownloadMode, 1);
}

// An object that writes a line for each download call.
class DownloadObject : public CVel {
public:
    // The given length is only reported through GetDataLength and has nothing to do with the text
    // written. It serves to cross the limit of 50 characters.
    DownloadObject(const char* name, int length) : CVel(1), m_length(length) { m_strName = name; }
    int GetDataLength() override { return m_length; }
    void WriteDownloadImage(CPrinterPort& port, int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow,
                            int rotation) override
    {
        port.WriteString(("IMG " + m_strName + "\r\n").c_str());
        // Keeps the geometry that the label passes, for the comparison after the download.
        args = {maxPrintWidth, maxLabelLength, lastColumn, lastRow, rotation};
    }
    void WriteDownloadData(CPrinterPort& port) override { port.WriteString(("DAT " + m_strName + "\r\n").c_str()); }
    std::vector<int> args;
private:
    int m_length;
};

TEST_F(PrintFrame, TextAndLogoDownload)
{
    struct Case {
        // Code 12 gets ?A0&1 before the images and ?A1&0 between the two passes; code 9 gets the
        // bare passes.
        int model;
        // The length of object B. 50 still passes, 51 brings message 81 and ends the data pass, so
        // C is left out too; the images are complete by then because their pass runs first.
        int secondLength;
        std::string expected;
        std::vector<int> messageIds;
    };
    const Case cases[] = {
        {12, 50, "?A0&1\r\nIMG A\r\nIMG B\r\nIMG C\r\n?A1&0\r\nDAT A\r\nDAT B\r\nDAT C\r\n", {}},
        {9, 50, "IMG A\r\nIMG B\r\nIMG C\r\nDAT A\r\nDAT B\r\nDAT C\r\n", {}},
        // A text of 51 characters stops the data pass there.
        {12, 51, "?A0&1\r\nIMG A\r\nIMG B\r\nIMG C\r\n?A1&0\r\nDAT A\r\n", {81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CVelkDoc label;
        label.m_nResolution = 1;
        label.m_nMaxX = 399;
        label.m_nMaxY = 299;
        label.m_bRotate180 = 1;
        // The pointer is kept to read the arguments later, which is fine as long as the label
        // lives, to the end of the pass. Object C has length 0 and still gets its data line.
        auto* a = new DownloadObject("A", 10);
        label.AddObject(a);
        label.AddObject(new DownloadObject("B", c.secondLength));
        label.AddObject(new DownloadObject("C", 0));
        // Set before the download and before the limits are read below, since both go by the
        // active model.
        theApp.m_printer.Model = c.model;
        PortOpenParams p;
        p.deviceName = "FILE";
        p.documentPath = labels + "/Pallet.vlk";
        p.unattended = true;
        CPrinterPort port;
        ASSERT_TRUE(port.Open(p));
        ScopedMessageRecorder messages;
        label.DownloadTextAndLogos(&port);
        port.Close();
        EXPECT_EQ(OutputFile(), c.expected);
        EXPECT_EQ(messages.Ids(), c.messageIds);
        const Size limits = GetModelLabelLimits(1);
        // The last column and row are the label's own 399 and 299, and m_bRotate180 is passed on
        // as 180 degrees.
        EXPECT_EQ(a->args, (std::vector<int>{limits.cx, limits.cy, 399, 299, 180}));
        // Given back by hand, because no EndPrintJob runs here and the next pass needs the job to
        // be free.
        port.Job().Release();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Jobs whose composer part is not built yet are refused, with a message,
// before the port opens: nothing reaches the FILE channel.

namespace {

// An object that carries variable data, or a printer-font text with an
// expiry date.
class FieldMark : public CVel {
public:
    // Type, kind and the answer to IsVariable are set independently, so an expiry date can be made
    // that is no variable and still needs the phase.
    FieldMark(bool variable, int type, int kind) : CVel(1), m_variable(variable), m_type(type) { m_nDataKind = kind; }
    bool IsVariable() override { return m_variable; }
    int GetType() override { return m_type; }

private:
    bool m_variable;
    int m_type;
};

} // namespace

TEST_F(PrintFrame, NewModelsPrintThroughTheIndexedComposer)
{
    // New-protocol models without "StileStampa": print, Push Button
    // Emulation and download each run (the indexed composer).
    struct Command {
        const char* name;
        // A pointer to member, so that one loop can run the three commands on the same document.
        void (CVelkDoc::*run)();
    };
    const Command commands[] = {{"print", &CVelkDoc::OnPrintLabel},
                                {"push button", &CVelkDoc::OnPushButtonEmulation},
                                {"download", &CVelkDoc::OnDownload}};
    // Samples from the codes for which JobComposerFor gives Indexed when the style is off.
    for (int model : {12, 18, 24, 31}) {
        for (const Command& c : commands) {
            UsePrinter("Line A", "FILE", model);
            theApp.SavePrinterSettings("Printer");
            // With the style on, these models would go to the full composer instead.
            theApp.m_general.StileStampa = 0;
            ::unlink((labels + "/Pallet.out").c_str());
            ScopedMessageRecorder messages;
            (doc.get()->*c.run)();
            EXPECT_TRUE(messages.shown.empty()) << model << " " << c.name;
            // The file was removed before the command, so its presence shows that this command
            // opened the port. Its content is left unchecked here.
            EXPECT_TRUE(OutputFileExists()) << model << " " << c.name;
            EXPECT_FALSE(PrintJobGuard::JobRunning());
            EXPECT_EQ(doc->m_bReady, 1);
            EXPECT_EQ(ui.waitCursor, 0);
        }
    }
}

TEST_F(PrintFrame, ALabelWithVariableDataPrints)
{
    // Labels that reach the variable-data phase print like any other (these
    // stand-in objects write no field of their own, so the composer ends
    // with the quantity).
    struct Case {
        const char* what;
        bool variable;
        int type;
        int kind;
        // An object marked as not printable must not bring on the phase: the fourth row differs
        // from the first only in this and needs none.
        bool notPrintable;
        bool needsPhase;
    };
    const Case cases[] = {
        {"variable text", true, TYPE_TEXT, DATA_VARIABLE, false, true},
        {"software counter barcode", true, TYPE_BARCODE, DATA_SOFTWARE_COUNTER, false, true},
        {"expiry date", false, TYPE_TEXT, DATA_EXPIRY_DATE, false, true},
        {"variable text outside the printable area", true, TYPE_TEXT, DATA_VARIABLE, true, false},
        {"fixed text", false, TYPE_TEXT, DATA_FIXED, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row, so that the object of the row before cannot influence the
        // answer. No job is running when the old one goes.
        doc = std::make_unique<CVelkDoc>();
        doc->SetPathName(labels + "/Pallet.vlk");
        doc->SetTitle("Pallet");
        doc->m_nWidth = 400;
        doc->m_nLength = 300;
        auto* object = new FieldMark(c.variable, c.type, c.kind);
        // Well inside the label, as an object beyond the margins would stop the job before any
        // composer ran.
        object->m_rect = Rect(60, 60, 120, 90);
        object->m_bNotPrintable = c.notPrintable ? 1 : 0;
        doc->AddObject(object);
        // Code 5 goes to the full composer with or without the style, so the style setting need
        // not be touched.
        UsePrinter("Line A", "FILE", 5);
        theApp.SavePrinterSettings("Printer");
        ::unlink((labels + "/Pallet.out").c_str());

        ScopedMessageRecorder messages;
        doc->OnPrintLabel();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(OutputFileExists());
        EXPECT_FALSE(PrintJobGuard::JobRunning());
        // Asked after the job, and the answer has to follow from the label and the model alone.
        EXPECT_EQ(LabelNeedsVariablePhase(*doc, 5), c.needsPhase);
    }
}
