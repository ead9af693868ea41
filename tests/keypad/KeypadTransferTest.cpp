// The keypad transfers over a pseudo-terminal standing in for the keypad,
// as "COM1:" and as "USB:", on the fake clock: the pacing by the output
// queue (a scripted probe), STOP, a keypad holding XOFF, the end marks of
// reception, and the PLU tables.
#include "keypad/KeypadFiles.h"
#include "port/SerialQueueProbe.h"
#include "keypad/KeypadTransfer.h"
#include "platform/SettingsStore.h"
#include "tests/keypad/KeypadTestSupport.h"
#include "tests/support/FakePrinter.h"

#include <deque>
#include <map>

using namespace keypadtest;
using velk::test::FakePrinter;
using velk::test::ReadFile;
using velk::test::WriteFile;

namespace {

// The transfer window: its texts and range, and STOP when the test says.
class TransferWindows : public OutputUi {
public:
    TransferWindows() { SetOutputUi(this); }
    ~TransferWindows() override { SetOutputUi(nullptr); }
    bool AskOutputFile(const std::string&, const std::string&, std::string&) override { return false; }
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override { return nullptr; }
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override { return nullptr; }
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override
    {
        ++created;
        return std::make_unique<Window>(*this);
    }

    int created = 0;
    int destroyed = 0;
    bool stop = false;
    int stopsCleared = 0;
    // STOP after this many looks at the flag (-1: never), to end a test that
    // would otherwise wait for ever.
    int stopAfterLooks = -1;
    int looks = 0;
    std::map<int, std::string> texts;
    int rangeHigh = -1;
    int lastPos = -1;

private:
    class Window : public TransferProgressWindow {
    public:
        explicit Window(TransferWindows& ui) : m_ui(ui) {}
        void SetItemText(int control, const std::string& text) override { m_ui.texts[control] = text; }
        std::string ItemText(int control) const override { return m_ui.texts[control]; }
        void SetRange(int, int high) override { m_ui.rangeHigh = high; }
        void SetPos(int position) override { m_ui.lastPos = position; }
        bool Stopped() const override
        {
            ++m_ui.looks;
            if (m_ui.stopAfterLooks >= 0 && m_ui.looks > m_ui.stopAfterLooks)
                m_ui.stop = true;
            return m_ui.stop;
        }
        void ClearStop() override
        {
            m_ui.stop = false;
            ++m_ui.stopsCleared;
        }
        void Destroy() override { ++m_ui.destroyed; }
    private:
        TransferWindows& m_ui;
    };
};

class KeypadTransfer : public KeypadTest {
protected:
    void SetUp() override
    {
        KeypadTest::SetUp();
        keypad = FakePrinter::Serial();
        doc = NewDoc(12);
    }
    void TearDown() override
    {
        SetSerialQueueProbe({});
        KeypadTest::TearDown();
    }
    // The keypad on "COM1:" (model 0 LX1, 1 LX2) or on "USB:".
    void KeypadOn(const std::string& port, int lx = 0)
    {
        velk::SettingsStore& s = velk::SettingsStore::Instance();
        s.WriteString("Keypad", "Port", port);
        s.WriteInt("Keypad", "Lx", lx);
        s.WriteString("Devices", port == "USB:" ? "USBKeypad" : "COM1", keypad->DevicePath());
    }
    // A probe that answers from the script (0 once it is used up) and logs
    // "Q<n>"; the pump logs "P". onPoll runs at each poll with its number.
    void ScriptQueue(std::deque<int> script)
    {
        m_script = std::move(script);
        SetSerialQueueProbe([this](CPrinterPort&) {
            ++polls;
            if (onPoll)
                onPoll(polls);
            int n = 0;
            if (!m_script.empty()) {
                n = m_script.front();
                m_script.pop_front();
            }
            log += "Q" + std::to_string(n);
            return n;
        });
        pump.hook = [this](int) { log += "P"; };
    }
    // What the keypad received once count bytes are there (and a moment
    // for more to show up).
    std::string KeypadGot(size_t count)
    {
        EXPECT_TRUE(keypad->WaitForBytes(count));
        keypad->WaitForBytes(count + 1, 100);
        return keypad->Received();
    }

    std::unique_ptr<FakePrinter> keypad;
    std::unique_ptr<CVelkDoc> doc;
    TransferWindows windows;
    velk::test::ScopedPump pump;
    std::string log;
    size_t polls = 0;
    std::function<void(size_t)> onPoll;
    // The keypad sends the bytes once the channel is open (its first pump).
    void KeypadSendsOnceOpen(const std::string& bytes)
    {
        pump.hook = [this, bytes](int n) {
            if (n == 1) {
                keypad->Send(bytes);
                ::usleep(20000);
            }
        };
    }
    // STOP at poll n, once the keypad has received `received` bytes (so that
    // the purge finds nothing of them still queued).
    void StopAtPoll(size_t n, size_t received)
    {
        onPoll = [this, n, received](size_t poll) {
            if (poll == n) {
                keypad->WaitForBytes(received);
                windows.stop = true;
            }
        };
    }

private:
    std::deque<int> m_script;
};

TEST_F(KeypadTransfer, Lx1SendsEachCharacterAfterAnEmptyQueue)
{
    KeypadOn("COM1:", 0);
    WriteFile("default.ke2", "p,3\r\n");
    ScriptQueue({1, 0, 2, 0, 1, 0, 0});
    doc->TransmitKeypadFile("FileMBase", "default.ke2");
    // Each character waits for the queue to empty (one busy poll each), is
    // written (the write pumps), and the line end follows an empty queue.
    EXPECT_EQ(log, "PQ1PQ0P" "PQ2PQ0P" "PQ1PQ0P" "PQ0P");
    EXPECT_EQ(KeypadGot(5), "p,3\r\n");
    EXPECT_EQ(windows.texts[IDC_PROGRESS_STATUS], "Sending Data to Keypad.");
    EXPECT_EQ(windows.texts[IDC_PROGRESS_MESSAGE], "default.ke2");
    EXPECT_EQ(windows.rangeHigh, 100);
    EXPECT_EQ(windows.lastPos, 100);
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(ui.waitCursor, 0);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(KeypadTransfer, Lx2SendsTheLineInOneWrite)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.kfl", "p,3\r\n");
    ScriptQueue({1, 0});
    doc->TransmitKeypadFile("FileMInterna", "default.kfl");
    EXPECT_EQ(log, "PQ1PQ0P" "PQ0P");
    EXPECT_EQ(KeypadGot(5), "p,3\r\n");
}

TEST_F(KeypadTransfer, UsbSendsLinesWhateverTheModel)
{
    KeypadOn("USB:", 0);
    WriteFile("default.kma", "?59&2,10,5,1,13\r\n$!\r\n\r\nlast");
    ScriptQueue({});
    doc->TransmitKeypadFile("FileMacro", "default.kma");
    EXPECT_EQ(KeypadGot(29), "?59&2,10,5,1,13\r\n$!\r\n\r\nlast\r\n");
    // Each line and each line end after an empty queue, and the end of
    // the transfer waits for it too.
    EXPECT_EQ(polls, 9u);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(KeypadTransfer, AnEmptyOrMissingFile)
{
    KeypadOn("COM1:", 0);
    WriteFile("default.ke2", "");
    ScriptQueue({});
    doc->TransmitKeypadFile("FileMBase", "default.ke2");
    EXPECT_EQ(polls, 0u);
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(windows.destroyed, 1);
    // A file that is not there: string 47 "(F)", the channel closed.
    doc->TransmitKeypadFile("FileMBase", "absent.ke2");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(F)");
    EXPECT_EQ(windows.destroyed, 2);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    keypad->WaitForBytes(1, 100);
    EXPECT_EQ(keypad->ReceivedCount(), 0u);
}

TEST_F(KeypadTransfer, AReadOnlyFileIsSent)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.krc", "ro\r\n");
    ASSERT_EQ(::chmod("default.krc", 0444), 0);
    doc->TransmitKeypadFile("FileRamcard", "default.krc");
    EXPECT_EQ(KeypadGot(4), "ro\r\n");
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(KeypadTransfer, StopInsideAnLx1LineStillEndsTheLine)
{
    KeypadOn("COM1:", 0);
    WriteFile("default.ke2", "abcd\r\nefg\r\n");
    ScriptQueue({});
    StopAtPoll(3, 2);   // after "a" and "b"
    doc->TransmitKeypadFile("FileMBase", "default.ke2");
    EXPECT_EQ(KeypadGot(4), "ab\r\n");
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(KeypadTransfer, StopOnLx2EndsAtOnce)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.ke2", "abcd\r\nefg\r\n");
    ScriptQueue({});
    StopAtPoll(3, 6);   // waiting for the second line
    doc->TransmitKeypadFile("FileMBase", "default.ke2");
    EXPECT_EQ(KeypadGot(6), "abcd\r\n");
    EXPECT_EQ(polls, 3u);
}

TEST_F(KeypadTransfer, ADatabaseGoesCharacterByCharacterThenTheEndMark)
{
    KeypadOn("USB:", 1);
    WriteFile("db.txt", "ab\r\ncd\r\n");
    ui.databaseFile = folder + "/db.txt";
    theApp.m_dirs.DirKeypad = folder;
    ScriptQueue({});
    doc->OnKeypadTransmitDatabase();
    EXPECT_EQ(KeypadGot(10), "ab\r\ncd\r\n$!");
    EXPECT_EQ(ui.askedDatabaseFolder, folder);
    EXPECT_EQ(windows.texts[IDC_PROGRESS_MESSAGE], "Database");
    // Every character and every line end after an empty queue, and the end.
    EXPECT_EQ(polls, 7u);
    // Cancelled: nothing sent, no window.
    keypad->ClearReceived();
    ui.databaseFile.reset();
    doc->OnKeypadTransmitDatabase();
    EXPECT_EQ(windows.created, 1);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(KeypadTransfer, ADatabaseStoppedStillGetsTheEndMark)
{
    KeypadOn("COM1:", 1);
    WriteFile("db.txt", "abc\r\ndef\r\n");
    ui.databaseFile = folder + "/db.txt";
    ScriptQueue({});
    StopAtPoll(2, 1);   // after "a"
    doc->OnKeypadTransmitDatabase();
    // "a", the line end, then "$!"; nothing more of the file.
    EXPECT_EQ(KeypadGot(5), "a\r\n$!");
    EXPECT_EQ(polls, 3u);   // "a", "b" (stopped), the line end
}

TEST_F(KeypadTransfer, AKeypadHoldingXoffEndsTheTransferAtTheStallLimit)
{
    for (const char* port : {"COM1:", "USB:"}) {
        SCOPED_TRACE(port);
        messages.Clear();
        keypad = FakePrinter::Serial();
        KeypadOn(port, 1);
        WriteFile("default.ke2", "line\r\n");
        // Once the channel is open the keypad says XOFF; each pump moves
        // the fake clock on by a second.
        pump.count = 0;
        pump.hook = [this](int n) {
            if (n == 1) {
                keypad->SendXoff();
                ::usleep(100000);   // time for the line to take it
            }
            clock.Advance(1000);
        };
        const uint32_t start = clock.TickCount();
        doc->TransmitKeypadFile("FileMBase", "default.ke2");
        const uint32_t waited = clock.TickCount() - start;
        EXPECT_GE(waited, kKeypadStallLimitMs);
        EXPECT_LT(waited, kKeypadStallLimitMs + 5000);
        ASSERT_EQ(messages.shown.size(), 1u);
        const int id = messages.shown[0].textId;
        EXPECT_TRUE(id == IDS_KEYPAD_STALLED || id == IDS_KEYPAD_TRANSFER_ENDED) << id;
        EXPECT_FALSE(PrintJobGuard::JobRunning());
        EXPECT_EQ(keypad->ReceivedCount(), 0u);
    }
}

TEST_F(KeypadTransfer, AChannelThatDoesNotOpenSendsNothing)
{
    velk::SettingsStore::Instance().WriteString("Keypad", "Port", "COM1:");
    velk::SettingsStore::Instance().WriteString("Devices", "COM1", folder + "/absent-line");
    WriteFile("default.ke2", "x\r\n");
    doc->TransmitKeypadFile("FileMBase", "default.ke2");
    EXPECT_EQ(messages.Ids(), std::vector<int>{117});
    EXPECT_EQ(windows.created, 0);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    // Another job running: string 123, nothing opened.
    KeypadOn("COM1:", 0);
    PrintJobGuard other;
    ASSERT_TRUE(other.Acquire());
    messages.Clear();
    doc->TransmitKeypadFile("FileMBase", "default.ke2");
    EXPECT_EQ(messages.Ids(), std::vector<int>{123});
    EXPECT_EQ(windows.created, 0);
}

TEST_F(KeypadTransfer, TheChannelSettingsOfSectionKeypad)
{
    PortOpenParams p = KeypadChannelParams(doc.get());
    EXPECT_EQ(p.deviceName, "COM1:");
    EXPECT_EQ(p.portNumber, 1);
    EXPECT_EQ(p.baudIndex, 2);   // 4800
    EXPECT_EQ(p.parityIndex, 0);
    EXPECT_EQ(p.dataBitsIndex, 1);
    EXPECT_EQ(p.stopBitsIndex, 0);
    EXPECT_TRUE(p.xonXoff);
    EXPECT_TRUE(p.hardwareFlow);
    velk::SettingsStore& s = velk::SettingsStore::Instance();
    s.WriteString("Keypad", "Port", "USB:");
    s.WriteInt("Keypad", "PortSpeed", 6);
    s.WriteInt("Keypad", "PortParity", 1);
    s.WriteInt("Keypad", "PortDatabits", 0);
    s.WriteInt("Keypad", "PortStopbits", 1);
    p = KeypadChannelParams(doc.get());
    EXPECT_EQ(p.portNumber, 0);
    EXPECT_EQ(p.baudIndex, 6);
    EXPECT_EQ(p.parityIndex, 1);
    EXPECT_EQ(p.dataBitsIndex, 0);
    EXPECT_EQ(p.stopBitsIndex, 1);
}

// ---------------------------------------------------------------- receive

const std::string kName20 = "BREAD 500 G         ";

TEST_F(KeypadTransfer, ReceiveLx2NameLinesUntilTheEndMark)
{
    KeypadOn("COM1:", 1);
    windows.stopAfterLooks = 500;   // a safety net only
    KeypadSendsOnceOpen("$$" + kName20 + "abc\r$$!x\r$!tail");
    doc->ReceiveKeypadFile("FileMInterna", "default.kfl");
    EXPECT_EQ(ReadFile("default.kfl"), "$$\r\n" + kName20 + "\r\nabc\r\n$$\r\n!x\r\n$!\r\n");
    EXPECT_FALSE(windows.stop);
    EXPECT_EQ(windows.texts[IDC_PROGRESS_STATUS], "Receiving data from device.");
    EXPECT_EQ(windows.rangeHigh, 8192);
    EXPECT_EQ(windows.lastPos, 2 + 20 + 4 + 2 + 3 + 2);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(KeypadTransfer, ReceiveLx1KeepsTheBytes)
{
    KeypadOn("COM1:", 0);
    windows.stopAfterLooks = 500;
    KeypadSendsOnceOpen("a\rb\r\n$!");
    doc->ReceiveKeypadFile("FileRamcard", "default.krc");
    EXPECT_EQ(ReadFile("default.krc"), "a\rb\r\n$!\r\n");
}

TEST_F(KeypadTransfer, ReceiveOverUsbKeepsNulAndLoneCarriageReturns)
{
    KeypadOn("USB:", 1);
    windows.stopAfterLooks = 500;
    KeypadSendsOnceOpen(std::string("a\0b\r\rc$!", 9));
    doc->ReceiveKeypadFile("FileMInterna", "default.kfl");
    EXPECT_EQ(ReadFile("default.kfl"), std::string("a\0b\r\n\r\nc$!\r\n", 12));
}

TEST_F(KeypadTransfer, ReceiveStopKeepsWhatCame)
{
    KeypadOn("COM1:", 1);
    KeypadSendsOnceOpen("xy");
    windows.stopAfterLooks = 10;
    doc->ReceiveKeypadFile("FileMInterna", "default.kfl");
    EXPECT_EQ(ReadFile("default.kfl"), "xy");
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(KeypadTransfer, ReceiveIntoAnExistingFileAsksFirst)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.kfl", "old\r\n");
    messages.answers = {velk::IDNO};
    doc->ReceiveKeypadFile("FileMInterna", "default.kfl");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "File default.kfl will be overwritten. Continue ?");
    EXPECT_EQ(messages.shown[0].flags & velk::MB_TYPEMASK, velk::MB_YESNO);
    EXPECT_EQ(ReadFile("default.kfl"), "old\r\n");
    EXPECT_EQ(windows.created, 0);
    // Yes: received anew.
    KeypadSendsOnceOpen("n$!");
    windows.stopAfterLooks = 500;
    messages.answers = {velk::IDYES};
    doc->ReceiveKeypadFile("FileMInterna", "default.kfl");
    EXPECT_EQ(ReadFile("default.kfl"), "n$!\r\n");
}

// ---------------------------------------------------------------- PLU

// A sound PLU record with a name, its ingredients and 5 per line.
std::string PluLine(const std::string& name, const std::string& ingredients)
{
    std::string n = name, i = ingredients, e = "1,5";
    n.resize(80, ' ');
    i.resize(80, ' ');
    e.resize(20, ' ');
    return n + "00" + "1.99  " + "0010" + "0000" + "ABC    " + "010000000" + e + "3" + "  10" + "  20" + "110" +
           "   5" + i;
}

TEST_F(KeypadTransfer, PluTableRecordsThenTheEndMark)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.kpl", PluLine("APPLES", "00020007") + "\r\n");
    ScriptQueue({11, 10});
    doc->TransmitPluFile("FilePLU", "default.kpl", 1);
    const std::string record = "A;1.99**;0010;0000;ABC    ;0000;00;10000000\t1;10;20;3;11;3,81,5\r\n\n";
    EXPECT_EQ(KeypadGot(record.size() + 2), record + "$!");
    // The first character waited while 11 bytes were queued.
    EXPECT_EQ(log.substr(0, 9), "PQ11PQ10P");
    EXPECT_EQ(windows.texts[IDC_PROGRESS_MESSAGE], "default.kpl");
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(KeypadTransfer, ADamagedPluRecordSendsNothing)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.kpl", PluLine("APPLES", "0002") + "\r\n" + PluLine("PEARS", "0001").substr(0, 200) + "\r\n");
    doc->TransmitPluFile("FilePLU", "default.kpl", 1);
    ASSERT_EQ(messages.Ids(), std::vector<int>{IDS_KEYPAD_PLU_DAMAGED});
    EXPECT_NE(messages.shown[0].text.find("Line 2 "), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("200 characters"), std::string::npos);
    keypad->WaitForBytes(1, 100);
    EXPECT_EQ(keypad->ReceivedCount(), 0u);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

TEST_F(KeypadTransfer, PluIngredientsSendNamesThenDescriptions)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.kpl", PluLine("APPLES", "0000") + "\r\n" + PluLine("PEARS", "") + "\r\n");
    const std::string fifty(50, 'i');
    WriteFile("default.kin", "salt\r\n" + fifty + "\r\n");
    ScriptQueue({});
    doc->TransmitPluFile("FilePLU", "default.kpl", 0);
    const std::string expected = "APPLES\r\nPEARS\r\nsalt\r\n" + fifty.substr(0, 39) + "\r\n$!";
    EXPECT_EQ(KeypadGot(expected.size()), expected);
    EXPECT_TRUE(messages.Ids().empty());
    // Without the ingredient list: string 47 "(I)" after the names.
    ::unlink("default.kin");
    keypad->ClearReceived();
    doc->TransmitPluFile("FilePLU", "default.kpl", 0);
    EXPECT_EQ(KeypadGot(15), "APPLES\r\nPEARS\r\n");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(I)");
}

TEST_F(KeypadTransfer, StopInTheNamePassStillSendsTheIngredients)
{
    KeypadOn("COM1:", 1);
    WriteFile("default.kpl", PluLine("APPLES", "") + "\r\n" + PluLine("PEARS", "") + "\r\n");
    WriteFile("default.kin", "salt\r\n");
    ScriptQueue({});
    StopAtPoll(3, 2);   // after "A" and "P"
    doc->TransmitPluFile("FilePLU", "default.kpl", 0);
    EXPECT_EQ(KeypadGot(12), "AP\r\nsalt\r\n$!");
    EXPECT_EQ(windows.stopsCleared, 1);
}

TEST_F(KeypadTransfer, APluFileThatIsNotThere)
{
    KeypadOn("COM1:", 1);
    doc->TransmitPluFile("FilePLU", "absent.kpl", 0);
    doc->TransmitPluFile("FilePLU", "absent.kpl", 1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(H)");
    EXPECT_EQ(messages.shown[1].text, "Error opening output file(J)");
    EXPECT_EQ(windows.destroyed, 2);
}

} // namespace
