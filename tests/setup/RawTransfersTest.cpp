// The raw transfers against the fake printer on a pseudo-terminal and on
// 127.0.0.1, on a fake clock: download framing, blocks and the bar, STOP in
// each wait, unreadable and wrongly named files, the read-back into a file
// and the profile put back on every way out.
#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "setup/PrinterActions.h"
#include "setup/RawTransfers.h"
#include "tests/port/PortTestSupport.h"
#include "tests/setup/PacedClock.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::setup;
using namespace velk::test;

namespace {

// The transfer windows, recorded; STOP once the bar has moved so often.
class RecordingOutputUi : public OutputUi {
public:
    // Registers the object itself and passes null again on destruction, so it has to live as long
    // as a transfer can still ask for a window. As a fixture member it does.
    RecordingOutputUi() { SetOutputUi(this); }
    ~RecordingOutputUi() override { SetOutputUi(nullptr); }
    bool AskOutputFile(const std::string&, const std::string&, std::string& path) override
    {
        path = outputPath;
        return true;
    }
    // Only the transfer progress window is built by this class; the other two kinds come back as
    // null.
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override { return nullptr; }
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override { return nullptr; }
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override
    {
        ++created;
        return std::make_unique<Window>(*this);
    }

    std::string outputPath;
    int created = 0;
    int destroyed = 0;
    // Windows write their range, positions and texts here rather than into themselves, so a test
    // can still read them after the transfer has destroyed its window. Nothing is reset between
    // transfers; a test that runs several clears what it compares.
    int rangeHigh = 0;
    std::vector<int> positions;
    std::map<int, std::string> texts;
    // SIZE_MAX means no STOP, since the number of positions cannot reach it. 0 starts counting
    // looks from the first one.
    size_t stopAfterPositions = SIZE_MAX;
    // Looks at the flag that still find it clear once the positions are
    // there (real time for the fake printer to take what was sent).
    int stopAfterLooks = 0;
    // Grows across windows, so a test that stops a second transfer sets it back to 0 first.
    int looks = 0;

private:
    class Window : public TransferProgressWindow {
    public:
        explicit Window(RecordingOutputUi& ui) : m_ui(ui) {}
        void SetItemText(int control, const std::string& text) override { m_ui.texts[control] = text; }
        std::string ItemText(int control) const override { return m_ui.texts[control]; }
        void SetRange(int, int high) override { m_ui.rangeHigh = high; }
        void SetPos(int position) override { m_ui.positions.push_back(position); }
        bool Stopped() const override
        {
            // The short circuit matters: looks are counted only once enough positions are there.
            // With stopAfterLooks at 200, looks 1 to 200 return false and look 201 returns true;
            // with 0 the first counted look already stops.
            return m_ui.positions.size() >= m_ui.stopAfterPositions && ++m_ui.looks > m_ui.stopAfterLooks;
        }
        // Does nothing because STOP is worked out from the counters at each look. It stays in
        // force until the test changes the limits or the counters.
        void ClearStop() override {}
        void Destroy() override { ++m_ui.destroyed; }
    private:
        RecordingOutputUi& m_ui;
    };
};

// Stands in for the dialogs: the three file questions give the same preset path, and an empty path
// plays a cancelled file dialog.
class ScriptedTransferUi : public TransferUi {
public:
    std::string AskFirmwareFile(const std::string&) override { return file; }
    std::string AskTransmitFile() override { return file; }
    std::string AskReadBackFile(const std::string&) override { return file; }
    bool PickPrinter(const std::string& info) override
    {
        // The text is kept before onPick runs, and onPick runs before the answer is given. A test
        // can therefore alter the profile as a user would in the picker and then still cancel.
        pickerInfo = info;
        if (onPick)
            onPick();
        return pick;
    }
    // Goes up here and down in EndWait, so 0 after a transfer means that each wait begun was also
    // ended, on the refused and stopped ways out too.
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }

    std::string file;
    bool pick = true;
    std::function<void()> onPick;
    std::string pickerInfo;
    int waits = 0;
};

// A repeatable pattern in which neighbouring 512-byte blocks differ, so a repeated or swapped
// block shows in the comparison. The i / 251 term does this: byte 0 is 0, while byte 512 is (3584
// + 2) & 0xFF = 2. With i * 7 alone both would be 0.
std::string Bytes(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class Transfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshSettings();
        SetMessageHandler(&messages);
        LoadString(IDS_UPGRADING);   // the string table, from the real program folder
        folder = NewTempFolder("transfer");
        printer = FakePrinter::Serial();
        SetDevice("COM3", printer->DevicePath());
        // theApp is global, so the profile is reset here and again in TearDown to keep one test's
        // port or name out of the next.
        theApp.m_printer = PrinterSettings{};
        theApp.m_printer.Port = "COM3:";
        theApp.m_printer.NomeStampante = "Line 1";
    }
    void TearDown() override
    {
        SetProgramFolderOverride("");
        SetDevice("COM3", "");
        // The handler is a member of the fixture and dies after TearDown, so it is taken out while
        // it still exists.
        SetMessageHandler(nullptr);
        theApp.m_printer = PrinterSettings{};
    }
    // The printer's bytes, once count have arrived.
    std::string Arrived(size_t count)
    {
        // The result is not checked: if too little comes, the caller's comparison fails and shows
        // what did. Bytes beyond count may still be on their way, which is why tests that expect
        // nothing more sleep briefly and look again.
        printer->WaitForBytes(count, 5000);
        return printer->Received();
    }

    // Members are destroyed in reverse order, so the clock, declared first, outlasts the printer,
    // the windows and the message handler.
    PacedClock clock;
    RecordingMessageHandler messages;
    RecordingOutputUi windows;
    ScriptedTransferUi ui;
    std::string folder;
    std::unique_ptr<FakePrinter> printer;
};

TEST_F(Transfers, FirmwareOfAMillionBytes)
{
    const std::string image = Bytes(1000000);
    ui.file = folder + "/UPD.BIN";
    WriteFile(ui.file, image);
    // Ticks are compared because the waits pass on the fake clock. The least total is 11000 + 1954
    // blocks x 10 + 11000 = 41540 ms.
    const uint32_t start = clock.TickCount();
    OnFirmwareUpgrade(theApp, ui);
    const std::string header = "?Z4&1000000\n";
    EXPECT_EQ(Arrived(header.size() + image.size()), header + image);
    // Index n holds the bar after n + 1 blocks, as a percentage cut to a whole number. Index 19 is
    // 20 x 512 = 10240 bytes, 1.02 percent, so 1.
    ASSERT_EQ(windows.positions.size(), 1954u);   // 1953 of 512 bytes and one of 64
    EXPECT_EQ(windows.positions[0], 0);             // 512 x 100 / 1000000
    EXPECT_EQ(windows.positions[9], 0);             // 5120
    EXPECT_EQ(windows.positions[19], 1);            // 10240
    EXPECT_EQ(windows.positions[976], 50);          // 500224
    EXPECT_EQ(windows.positions[1952], 99);         // 999936
    EXPECT_EQ(windows.positions[1953], 100);
    EXPECT_EQ(windows.rangeHigh, 100);
    EXPECT_EQ(windows.texts[IDC_PROGRESS_MESSAGE], "Upgrading printer...");
    EXPECT_EQ(windows.texts[IDC_PROGRESS_STATUS], "End of process, wait please...");
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_WAIT_RESTART});
    // 11 s after the header, 10 ms after each block, 11 s at the end.
    EXPECT_GE(clock.TickCount() - start, 11000u + 19540u + 11000u);
    EXPECT_EQ(ui.waits, 0);
}

TEST_F(Transfers, FirmwareFilesThatSendNothing)
{
    struct Case {
        std::string path;
        int message;
    };
    ::mkdir((folder + "/dir.bin").c_str(), 0755);
    WriteFile(folder + "/x.Bin", "abc");
    // No regular file: a pipe without a writer, a device.
    const std::string fifo = velk::test::MakeFifo(folder, "pipe.bin");
    // The link's own name ends in .bin, so the name passes and the refusal has to come from what
    // it points to.
    ASSERT_EQ(::symlink("/dev/zero", (folder + "/zero.bin").c_str()), 0);
    const Case cases[] = {
        {folder + "/x.Bin", IDS_NOT_FIRMWARE_FILE},
        {folder + "/dir.bin", IDS_FILE_UNREADABLE},   // opens, cannot be read
        {folder + "/missing.bin", IDS_FILE_UNREADABLE},
        {fifo, IDS_FILE_UNREADABLE},
        {folder + "/zero.bin", IDS_FILE_UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages.Clear();
        ui.file = c.path;
        // Opening a pipe that has no writer blocks by default, so the call runs under a limit.
        EXPECT_TRUE(velk::test::ReturnsWithin(fifo, 5, [&] { OnFirmwareUpgrade(theApp, ui); }));
        EXPECT_EQ(messages.Ids(), std::vector<int>{c.message});
        // The count is not cleared between cases, so 0 shows that each refusal came before a
        // window was made.
        EXPECT_EQ(windows.created, 0);
        EXPECT_EQ(ui.waits, 0);
    }
    ::usleep(20000);
    EXPECT_EQ(printer->ReceivedCount(), 0u);
    // The ending picks the command, and only wholly lower-case or wholly upper-case endings count.
    // Mixed case, or a name without the dot, gives null.
    EXPECT_EQ(FirmwarePrefix("a.shf"), std::string("?Z1&"));
    EXPECT_EQ(FirmwarePrefix("a.SHF"), std::string("?Z1&"));
    EXPECT_EQ(FirmwarePrefix("a.bin"), std::string("?Z4&"));
    EXPECT_EQ(FirmwarePrefix("a.Shf"), nullptr);
    EXPECT_EQ(FirmwarePrefix("bin"), nullptr);
}

TEST_F(Transfers, AnEmptyFirmwareFileSendsItsHeaderOnly)
{
    ui.file = folder + "/EMPTY.bin";
    WriteFile(ui.file, "");
    OnFirmwareUpgrade(theApp, ui);
    EXPECT_EQ(Arrived(6), "?Z4&0\n");
    EXPECT_TRUE(windows.positions.empty());
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_WAIT_RESTART});
}

TEST_F(Transfers, StopInTheWaitAfterTheHeader)
{
    ui.file = folder + "/UPD.BIN";
    WriteFile(ui.file, Bytes(2000));
    windows.stopAfterPositions = 0;
    windows.stopAfterLooks = 200;   // within the 11 s
    OnFirmwareUpgrade(theApp, ui);
    ::usleep(20000);
    // The sleep before this gives stray file data time to arrive, and the comparison covers all
    // that was received, so it also shows that no block followed the header.
    EXPECT_EQ(Arrived(9), "?Z4&2000\n");
    EXPECT_TRUE(windows.positions.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(ui.waits, 0);
}

TEST_F(Transfers, FontPacksInOneOrTwoParts)
{
    SetProgramFolderOverride(folder);
    // 1376256 is 2688 blocks of 512 bytes and the most that goes in one part. One byte more needs
    // a second part with its own header, and that byte makes block 2689.
    for (size_t size : {size_t(1376256), size_t(1376257)}) {
        SCOPED_TRACE(size);
        printer->ClearReceived();
        messages.Clear();
        windows.positions.clear();
        const std::string pack = Bytes(size);
        WriteFile(folder + "/VELK.SHC", pack);
        const uint32_t start = clock.TickCount();
        DownloadAdditionalFonts(theApp, ui);
        std::string expected = "?Z:&1376256\n" + pack.substr(0, 1376256);
        if (size > 1376256)
            expected += "?Z;&1\n" + pack.substr(1376256);
        EXPECT_EQ(Arrived(expected.size()), expected);
        EXPECT_EQ(windows.positions.size(), size > 1376256 ? 2689u : 2688u);
        EXPECT_EQ(windows.positions.back(), 100);
        EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_FONTS_STORED});
        // One part waits 22 s in all, two parts 59 s. These are lower bounds; time spent elsewhere
        // may add to them.
        const uint32_t waits = size > 1376256 ? 11000u + 26000u + 11000u + 11000u : 11000u + 11000u;
        EXPECT_GE(clock.TickCount() - start, waits);
    }
    // The old pack goes in one part, and ends with text 82.
    printer->ClearReceived();
    messages.Clear();
    const std::string old = Bytes(3000);
    WriteFile(folder + "/VELK.SHF", old);
    DownloadAdditionalFontsOld(theApp, ui);
    EXPECT_EQ(Arrived(10 + old.size()), "?Z:&3000\n" + old);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_WAIT_RESTART});
}

TEST_F(Transfers, StopBeforeTheSecondPartOfThePack)
{
    SetProgramFolderOverride(folder);
    const std::string pack = Bytes(1376257);
    WriteFile(folder + "/VELK.SHC", pack);
    windows.stopAfterPositions = 2688;   // once part one has gone
    windows.stopAfterLooks = 200;        // within the 26 s
    DownloadAdditionalFonts(theApp, ui);
    const std::string expected = "?Z:&1376256\n" + pack.substr(0, 1376256);
    EXPECT_EQ(Arrived(expected.size()), expected);
    ::usleep(20000);
    // The count after the sleep shows that the second header was not sent either.
    EXPECT_EQ(printer->ReceivedCount(), expected.size());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(windows.destroyed, 1);

    // STOP in the wait after the first header, and after the second.
    printer->ClearReceived();
    windows.positions.clear();
    // The first run left this above 200. Without the reset the next transfer would stop at its
    // first look instead of partway through the wait.
    windows.looks = 0;
    windows.stopAfterPositions = 0;
    windows.stopAfterLooks = 200;
    DownloadAdditionalFonts(theApp, ui);
    ::usleep(20000);
    EXPECT_EQ(printer->Received(), "?Z:&1376256\n");
    printer->ClearReceived();
    windows.positions.clear();
    windows.looks = 0;
    windows.stopAfterPositions = 2688;
    // Depends on how often the waits look at the flag: it must exceed the looks of the 26 s wait
    // but not reach those of the following 11 s. A change in that pace means a new number here.
    windows.stopAfterLooks = 2700;   // past the 26 s wait, within the next 11 s
    DownloadAdditionalFonts(theApp, ui);
    EXPECT_EQ(Arrived(expected.size() + 6), expected + "?Z;&1\n");
    ::usleep(20000);
    EXPECT_EQ(printer->ReceivedCount(), expected.size() + 6);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(windows.destroyed, 3);

    // A missing pack is told, nothing is sent.
    SetProgramFolderOverride(NewTempFolder("empty"));
    DownloadAdditionalFonts(theApp, ui);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_FILE_UNREADABLE});
}

TEST_F(Transfers, TransmitFileToThePickedPrinter)
{
    ui.file = folder + "/job.out";
    const std::string data = Bytes(1500);
    WriteFile(ui.file, data);
    OnTransmitFile(theApp, ui);
    EXPECT_EQ(ui.pickerInfo, "Line 1\r\nCOM3:");
    EXPECT_EQ(Arrived(data.size()), data);
    // No header is sent here, and the bar is again a percentage: 512 of 1500 gives 34, 1024 gives
    // 68, and the last 476 bytes bring it to 100.
    EXPECT_EQ(windows.positions, (std::vector<int>{34, 68, 100}));
    EXPECT_EQ(windows.texts[IDC_PROGRESS_MESSAGE], "Transmitting ...");
    EXPECT_EQ(windows.destroyed, 1);

    // Cancel in the picker or in the file dialog puts the profile back.
    for (bool cancelPicker : {true, false}) {
        // The cancelled picker comes first because the second round empties the file path to play
        // the cancelled file dialog. In both, onPick has moved the port to COM9:, so finding COM3:
        // proves the restore.
        ui.pick = !cancelPicker;
        ui.file = cancelPicker ? ui.file : "";
        ui.onPick = [] { theApp.m_printer.Port = "COM9:"; };
        OnTransmitFile(theApp, ui);
        EXPECT_EQ(theApp.m_printer.Port, "COM3:");
    }
}

TEST_F(Transfers, ReadBackIntoAFile)
{
    struct Case {
        bool tcp;
        std::string answer;
        std::string stored;
    };
    // Reading ends at ENDALARMRESET, so the XYZ behind it is not stored, or at EMPTY. The file
    // then gets a closing CR LF that the printer did not send.
    const Case cases[] = {
        {false, "AB\rENDALARMRESET", "AB\rENDALARMRESET\r\n"},
        {false, "P1=3\r\nP2=4\r\nENDALARMRESETXYZ", "P1=3\r\nP2=4\r\nENDALARMRESET\r\n"},
        {true, "AB\rENDALARMRESET", "AB\rENDALARMRESET\r\n"},
        {true, "EMPTY", "EMPTY\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Declared outside the if so that the TCP printer lives to the end of the round; target
        // only points at it.
        std::unique_ptr<FakePrinter> tcp;
        FakePrinter* target = printer.get();
        if (c.tcp) {
            tcp = FakePrinter::Tcp();
            target = tcp.get();
            theApp.m_printer.Port = "TCP/IP";
            theApp.m_printer.IPaddress = tcp->Host();
            theApp.m_printer.IPport = tcp->Port();
        }
        target->AnswerOn("?54&22\r", c.answer, true);
        windows.positions.clear();
        ui.file = folder + "/readback.txt";
        OnReadApplicatorProgramming(theApp, ui);
        EXPECT_EQ(ReadFile(ui.file), c.stored);
        EXPECT_EQ(windows.rangeHigh, 2048);
        EXPECT_EQ(windows.texts[IDC_PROGRESS_STATUS], "End of process, wait please...");
        EXPECT_EQ(windows.texts[IDC_PROGRESS_MESSAGE], ui.file);
        // Stored size less the two added characters and the final byte, which ends the read
        // without moving the bar. EMPTY is stored as 7 bytes and gives 4 positions.
        EXPECT_EQ(windows.positions.size(), c.stored.size() - 3);   // every byte but the last
        EXPECT_EQ(theApp.m_printer.Port, c.tcp ? "TCP/IP" : "COM3:");
        theApp.m_printer.Port = "COM3:";
    }
    EXPECT_EQ(printer->Received().substr(0, 7), "?54&22\r");

    // A silent printer until STOP.
    windows.stopAfterPositions = 0;
    printer->ClearReceived();
    OnReadApplicatorProgramming(theApp, ui);
    // The path held the last case's text, so an empty result shows that the old contents are gone
    // and that a stopped read adds no closing CR LF.
    EXPECT_EQ(ReadFile(ui.file), "");
    windows.stopAfterPositions = SIZE_MAX;

    // Refusals: a FILE or LPT channel, a file that cannot be created.
    messages.Clear();
    theApp.m_printer.Port = "LPT1:";
    OnReadApplicatorProgramming(theApp, ui);
    theApp.m_printer.Port = "COM3:";
    ui.file = folder + "/no-such-folder/x.txt";
    ui.onPick = [] { theApp.m_printer.Port = "COM3:"; theApp.m_printer.NomeStampante = "Other"; };
    OnReadApplicatorProgramming(theApp, ui);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{IDS_NOT_ON_FILE_OR_LPT, 47}));
    EXPECT_EQ(messages.shown.back().text, "Error opening output file(F)");
    EXPECT_EQ(theApp.m_printer.NomeStampante, "Line 1");
}

TEST(ReadBack, TheLineKeepsItsLast13Characters)
{
    ReadBackLine line;
    // These 22 characters leave 9ENDALARMRESE in the line. The T then pushes out the 9 and
    // completes ENDALARMRESET, so text in front of the end mark does not hide it.
    for (char c : std::string("0123456789ENDALARMRESE"))
        EXPECT_FALSE(line.Add(static_cast<uint8_t>(c)));
    EXPECT_EQ(line.text.size(), 13u);
    EXPECT_TRUE(line.Add('T'));
    EXPECT_FALSE(line.Add(200));   // any other byte empties the line
    EXPECT_TRUE(line.text.empty());
    EXPECT_EQ(DownloadHeader("?Z;&", 1), "?Z;&1\n");
}

} // namespace
