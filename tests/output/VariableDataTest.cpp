// The variable-data phase: each source's command stream on the file
// channel, written by hand from the phase's command formats; the database
// reader; serial records from a pseudo-terminal; the waits on the fake clock.
#include "tests/output/VariableDataTestSupport.h"

#include "platform/SettingsStore.h"
#include "port/OutputUi.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakePrinter.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace variabletest;

namespace {

// ---------------------------------------------------------------- the database

TEST(TextDatabase, FieldsAreColumnsBetweenTabs)
{
    // Fields count from 1. Field 0 and a field past the last column give an empty text, just like
    // a column that is really empty, so a caller can't tell these apart from the value.
    struct Case {
        const char* line;
        int field;
        const char* value;
    };
    const Case cases[] = {
        {"A\t\tC", 1, "A"}, {"A\t\tC", 2, ""}, {"A\t\tC", 3, "C"}, {"A\t\tC", 4, ""},
        {"A\t\tC", 0, ""},  {"", 1, ""},       {"only", 1, "only"}, {"x\t", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseField(c.line, c.field), c.value) << c.line << " " << c.field;
}

// The file mixes CR LF and bare LF endings and has no line end after its last line. That last line
// must still be returned before the reader reports the end, and the 3000-character line must come
// back in one piece.
TEST(TextDatabase, LinesOfAnyLengthLoseTheCrBeforeTheLf)
{
    const std::string folder = velk::test::NewTempFolder("db");
    const std::string longLine(3000, 'x');
    velk::test::WriteFile(folder + "/d.txt", "H1\tH2\r\nA\tB\r\n" + longLine + "\nlast");
    // Binary mode keeps the CR characters in what the reader gets on every platform, so removing
    // them is the reader's own work.
    std::FILE* f = std::fopen((folder + "/d.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string line;
    std::vector<std::string> lines;
    while (ReadDatabaseLine(f, line))
        lines.push_back(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"H1\tH2", "A\tB", longLine, "last"}));
}

TEST(SerialSpec, TakesThePartInsideTheRecord)
{
    struct Case {
        const char* spec;
        const char* value;
    };
    // A spec is a first and a last position, counted from 1 and both included: "3,7" takes C to G.
    // A first position below 1 acts as 1, and a last one past the end is cut, so "8,20" gives HIJ.
    // Reversed, out of reach or unreadable specs give an empty text.
    const Case cases[] = {
        {"3,7", "CDEFG"}, {"1,10", "ABCDEFGHIJ"}, {"8,20", "HIJ"}, {"0,2", "AB"}, {"7,3", ""},
        {"11,12", ""},    {"a,3", ""},            {"3", ""},       {"", ""},      {" 2 , 3 ", "BC"},
        {"-5,1", "A"},    {"99999999999,1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialSlice("ABCDEFGHIJ", c.spec), c.value) << c.spec;
}

// ---------------------------------------------------------------- prompts' rules

TEST(PromptRules, BarcodeEntriesFollowTheSymbology)
{
    velk::ScopedMessageRecorder messages;
    std::string entry = "12345678901";   // EAN 13 CheckDigit takes 12 digits
    EXPECT_FALSE(CheckVariableEntry(3, entry, ""));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 63);
    EXPECT_NE(messages.shown[0].text.find("Please enter 12 digits."), std::string::npos);

    // This entry has the right length of 12 but ends in a letter, so it gets a different message
    // from the short one.
    entry = "12345678901A";
    EXPECT_FALSE(CheckVariableEntry(3, entry, ""));
    EXPECT_EQ(messages.shown.back().textId, 57);

    // An empty entry is replaced by the default, which is written back through the reference.
    entry = "";
    EXPECT_TRUE(CheckVariableEntry(3, entry, "123456789012"));
    EXPECT_EQ(entry, "123456789012");
    entry = "";
    // Symbology -1 stands for a text field, as the keyboard prompts below also show, and no digit
    // rule applies to it.
    EXPECT_TRUE(CheckVariableEntry(-1, entry, "any text"));
    EXPECT_EQ(entry, "any text");
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST(PromptRules, AiValuesAreTrimmedAndCompleted)
{
    // AI 01 (GTIN): 13 digits and the check digit; AI 414: 12 and the check
    // digit; AI 10 (batch) has none.
    EXPECT_EQ(LimitAiInput(1, "123456789012345"), "1234567890123");
    // The nine digits are first filled with zeros on the left to 13, giving 0000800100001, and
    // then the check digit 2 is added.
    EXPECT_EQ(AppendAiCheckDigit(1, "800100001"), "00008001000012");
    EXPECT_EQ(AppendAiCheckDigit(414, "123456789012"), "1234567890128");
    EXPECT_EQ(AppendAiCheckDigit(10, "LOT7"), "LOT7");
}

// ---------------------------------------------------------------- source none

TEST_F(VariablePhaseTest, SourceNoneFillsOneSetPerLabel)
{
    struct Case {
        unsigned copies;
        bool afterLast;
        bool printable;
        std::string expected;
    };
    // With the setting off, one more set than the copies is written: 2 copies give the values 1, 2
    // and 3. With it on, the number is exact. The last case follows the same sum in its quantity,
    // 3 copies plus 1 giving 4.
    const Case cases[] = {
        {2, false, true, Lines({"?21&1", "?25&1", "?25&2", "?25&3", "?21&0"})},
        {2, true, true, Lines({"?21&1", "?25&1", "?25&2", "?21&0"})},
        // copies 0 with the setting on: no label, and the loop ends.
        {0, true, true, Lines({"?21&1", "?21&0"})},
        // nothing printable was written: the quantity for the rest.
        {3, false, false, Lines({"?21&1", "?14&4", "?21&0"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new document for each case keeps the counter of the previous case out of this one.
        doc = std::make_unique<CVelkDoc>();
        doc->m_bPrintAfterLastVariable = c.afterLast;
        CFieldObject* counter = Add(TYPE_TEXT, DATA_SOFTWARE_COUNTER, 0, "C1");
        counter->m_bNotPrintable = c.printable ? 0 : 1;
        EXPECT_EQ(RunPhase(c.copies), c.expected);
    }
}

TEST_F(VariablePhaseTest, CombinedValuesFillTheirTemplates)
{
    CFieldObject* a = Add(TYPE_TEXT, DATA_SOFTWARE_COUNTER, 0, "A");
    CFieldObject* combined = Add(TYPE_BARCODE, DATA_VARIABLE, SOURCE_COMBINED, "K");
    // The bracketed A takes the counter's value and the unlinked B becomes empty. The second
    // closing bracket has no partner and stays as text, while the open bracket at the end is
    // dropped. With the counter at 1 this gives X1-]y.
    combined->m_spec = "X[A]-[B]]y[";
    combined->SetLinkedObject(0, a);   // place 1 (B) is not linked
    doc->m_bPrintAfterLastVariable = 1;
    EXPECT_EQ(RunPhase(2), Lines({"?21&1", "?25&1", "#setup K", "?25&X1-]y", "?25&2", "#setup K", "?25&X2-]y",
                                  "?21&0"}));
}

// ---------------------------------------------------------------- source FILE

TEST_F(VariablePhaseTest, FileRecordsFillTheColumnsAndSendTheQuantity)
{
    // The first line holds column names and is never sent. The first record has nothing in column
    // 2, which must still produce a bare ?25& so that the text field is filled with an empty
    // value.
    const std::string path = WriteFile("data.txt", "Name\tX\tCode\r\nA\t\tC\r\nD\tE\tF\n");
    for (bool afterLast : {false, true}) {
        doc = std::make_unique<CVelkDoc>();
        doc->m_bPrintAfterLastVariable = afterLast;
        CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "T1");
        t->m_spec = path;
        t->m_fieldId = 2;
        CFieldObject* b = Add(TYPE_BARCODE, DATA_VARIABLE, SOURCE_DATABASE, "B1");
        b->m_spec = path;
        b->m_fieldId = 3;
        // Here the setting takes one off the quantity instead of leaving it: 3 copies send 3 with
        // it off and 2 with it on. This differs from the counter loop without a data source, where
        // the setting off adds one.
        const std::string q = afterLast ? "?14&2" : "?14&3";
        EXPECT_EQ(RunPhase(3), Lines({"?25&", "#setup B1", "?25&C", q, "?25&E", "#setup B1", "?25&F", q}));
    }
}

TEST_F(VariablePhaseTest, FileEdgeCases)
{
    CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "T1");
    // Only the header: nothing at all.
    t->m_spec = WriteFile("header.txt", "Name\r\n");
    EXPECT_EQ(RunPhase(1), "");
    // A record longer than 1534 characters is one record, read whole.
    const std::string longValue(2000, 'v');
    t->m_spec = WriteFile("long.txt", "Name\n" + longValue + "\n");
    EXPECT_EQ(RunPhase(1), "?25&" + longValue + "\r\n?14&1\r\n");
    EXPECT_TRUE(messages.shown.empty());
    // A file that cannot be opened: string 16, nothing sent.
    t->m_spec = folder + "/missing.txt";
    EXPECT_EQ(RunPhase(1), "");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, IDS_VARIABLE_FILE_OPEN_FAILED);
    // Nor is anything but a regular file: a pipe without a writer fails at
    // once, a device that never ends is not read.
    const std::string fifo = velk::test::MakeFifo(folder, "pipe.txt");
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        // The message of the previous file has to go first, because each path is checked for
        // exactly one message.
        messages.shown.clear();
        t->m_spec = path;
        // A value the phase can't return tells an empty stream apart from a phase that never
        // finished.
        std::string sent = "unset";
        // Opening a pipe that has no writer can block a reader, and /dev/zero has no end, so the
        // phase runs under a time limit to make a hang a failed check.
        EXPECT_TRUE(velk::test::ReturnsWithin(fifo, 5, [&] { sent = RunPhase(1); })) << path;
        EXPECT_EQ(sent, "") << path;
        ASSERT_EQ(messages.shown.size(), 1u) << path;
        EXPECT_EQ(messages.shown[0].textId, IDS_VARIABLE_FILE_OPEN_FAILED) << path;
    }
}

TEST_F(VariablePhaseTest, FileWithACounterFramesEachRecordsLabels)
{
    CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "T1");
    t->m_spec = WriteFile("d.txt", "N\nr1\nr2\n");
    Add(TYPE_TEXT, DATA_SOFTWARE_COUNTER, 0, "C1");
    // Each record is sent once, followed by its own counter loop of two labels in place of a
    // quantity command. The counter isn't restarted between records, so the second record
    // continues with 3 and 4.
    EXPECT_EQ(RunPhase(2), Lines({"?25&r1", "?21&1", "?25&1", "?25&2", "?21&0", "?25&r2", "?21&1", "?25&3", "?25&4",
                                  "?21&0"}));
}

TEST_F(VariablePhaseTest, ResendAllRecallsTheLayoutAndWritesTheFixedObjectsAgain)
{
    // In this mode every record begins with the layout recall ?05&A. The fixed objects must then
    // be written again before the record's value, and the quantity comes last.
    theApp.m_printer.Var_Mode = 1;
    Add(TYPE_BOX, DATA_FIXED, 0, "BX");
    Add(TYPE_TEXT, DATA_FIXED, 0, "FX");
    Add(TYPE_TEXT, DATA_SPECIAL, 0, "SP");   // not written again
    CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "T1");
    t->m_spec = WriteFile("d.txt", "N\nr1\nr2\n");
    VariablePhaseStart start;
    start.counters.fieldNumber = 1;
    EXPECT_EQ(RunPhase(1, start), Lines({"?05&A", "#BX A1", "#FX A1", "?25&r1", "?14&1", "?05&A", "#BX A1",
                                         "#FX A1", "?25&r2", "?14&1"}));
}

// ---------------------------------------------------------------- source KBD

TEST_F(VariablePhaseTest, KeyboardPromptsEachLabelUntilCancelled)
{
    CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T1");
    t->m_default = "dflt";
    ScriptedPrompts prompts;
    // An answer is the entered text and, optionally, a cancel flag. The empty answer falls back to
    // the default. The CR and LF are removed from the third one, since they would otherwise split
    // the command line, and the text after them is kept, giving cX.
    prompts.answers = {{"a"}, {""}, {"c\r\nX"}, {"", true}};
    EXPECT_EQ(RunPhase(2), Lines({"?25&a", "?14&2", "?25&dflt", "?14&2", "?25&cX", "?14&2"}));
    // The cancelled prompt counts as shown, so three labels need four prompts. The check also
    // guards the indexing below.
    ASSERT_EQ(prompts.shown.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(prompts.shown[static_cast<size_t>(i)].labelNumber, i + 1);
        EXPECT_EQ(prompts.shown[static_cast<size_t>(i)].typeText, "Text");
        EXPECT_EQ(prompts.shown[static_cast<size_t>(i)].id, "T1");
        EXPECT_EQ(prompts.shown[static_cast<size_t>(i)].defaultData, "dflt");
        EXPECT_EQ(prompts.shown[static_cast<size_t>(i)].symbology, -1);
    }
}

TEST_F(VariablePhaseTest, KeyboardQuantityFollowsPrintAfterLast)
{
    for (bool afterLast : {false, true}) {
        doc = std::make_unique<CVelkDoc>();
        doc->m_bPrintAfterLastVariable = afterLast;
        Add(TYPE_BARCODE, DATA_VARIABLE, SOURCE_KEYBOARD, "B1");
        ScriptedPrompts prompts;
        prompts.answers = {{"v"}, {"", true}};
        // The quantity follows the same rule as for data files: 3 copies send 3, or 2 with the
        // setting on.
        EXPECT_EQ(RunPhase(3), Lines({"#setup B1", "?25&v", afterLast ? "?14&2" : "?14&3"}));
        EXPECT_EQ(prompts.shown[0].typeText, "Barcode");
        EXPECT_EQ(prompts.shown[0].symbology, 6);
    }
}

TEST_F(VariablePhaseTest, KeyboardWithACounterSendsOneQuantityPerCopy)
{
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T1");
    Add(TYPE_TEXT, DATA_SOFTWARE_COUNTER, 0, "C1");
    ScriptedPrompts prompts;
    prompts.answers = {{"k"}, {"", true}};
    // A counter needs a new value for each label, so a single quantity of 2 won't do. Each of the
    // two copies gets its own counter value followed by a quantity of 1, all inside one ?21 pair.
    EXPECT_EQ(RunPhase(2), Lines({"?25&k", "?21&1", "?25&1", "?14&1", "?25&2", "?14&1", "?21&0"}));
}

TEST_F(VariablePhaseTest, AnSsccPromptWritesTheValueAndItsDataForm)
{
    CFieldObject* s = Add(TYPE_BARCODE, DATA_VARIABLE, SOURCE_KEYBOARD, "SS");
    s->m_symbology = 41;
    // Cleared here so that the check at the end shows the phase itself marked the document as
    // changed.
    doc->SetModifiedFlag(false);
    ScriptedPrompts prompts;
    prompts.answers = {{"12345678901234567890"}, {"", true}};
    // AddSsccCheckDigit of the double gives "00" + value + "7".
    EXPECT_EQ(RunPhase(1), Lines({"#setup SS", "?25&00123456789012345678907", "?25&(00)456789012345678907",
                                  "?14&1"}));
    // One accepted value moves the step count by one, and the cancelled second prompt adds
    // nothing. The count belongs to the object in the document, which is why the document becomes
    // modified.
    EXPECT_EQ(s->m_ssccSteps, 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(VariablePhaseTest, PromptsNotInstalledEndTheJobWithAMessage)
{
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T1");
    // No scripted prompts are created in this test, so the phase has nothing to ask with and sends
    // no command at all.
    EXPECT_EQ(RunPhase(1), "");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kPromptsNotAvailable);
}

TEST_F(VariablePhaseTest, TheKeypadGetsNoValuesFromThePhase)
{
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T1");
    VariablePhaseStart start;
    // Prompts are missing here too, but with the keypad flag the phase doesn't ask for values, so
    // it ends without the message of the previous test.
    start.keypad = true;
    EXPECT_EQ(RunPhase(1, start), "");
    EXPECT_TRUE(messages.shown.empty());
}

// ---------------------------------------------------------------- the checks

TEST_F(VariablePhaseTest, TwoDataFilesAreRefusedBeforeAnythingIsWritten)
{
    CFieldObject* a = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "A");
    a->m_spec = "/data/one.txt";
    CFieldObject* b = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "B");
    // Several fields may share one data file. The check refuses the label only once the paths
    // differ, and the single message expected below shows that the first call raised none.
    b->m_spec = "/data/one.txt";
    EXPECT_TRUE(CheckVariableSources(*doc));
    b->m_spec = "/data/two.txt";
    EXPECT_FALSE(CheckVariableSources(*doc));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, IDS_VARIABLE_TWO_DATA_FILES);

    // Through the composer: the file channel receives nothing.
    CPrinterPort port;
    ASSERT_TRUE(port.Open(FileParams()));
    EXPECT_EQ(ComposeFullJob(*doc, port, 1), ComposeOutcome::Refused);
    // Closed before the file is read back, so that anything the job had written would be in it.
    port.Close();
    EXPECT_EQ(velk::test::ReadFile(folder + "/job.out"), "");
}

// ---------------------------------------------------------------- serial

// The "Data receive" window: the first look hands the fake device's bytes
// over; it reports STOP after a few seconds of real time without a record.
class RecordFeeder : public OutputUi {
public:
    RecordFeeder(velk::test::FakePrinter& device, std::string bytes) : m_device(device), m_bytes(std::move(bytes))
    {
        // The feeder installs itself as the global output interface and its destructor sets that
        // to null, so it must stay alive for as long as the phase runs.
        SetOutputUi(this);
    }
    ~RecordFeeder() override { SetOutputUi(nullptr); }
    bool AskOutputFile(const std::string&, const std::string&, std::string&) override { return false; }
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override { return nullptr; }
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override { return nullptr; }
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override
    {
        ++windows;
        return std::make_unique<Window>(*this);
    }
    int windows = 0;

private:
    class Window : public DataReceiveWindow {
    public:
        explicit Window(RecordFeeder& f) : m_f(f) {}
        bool Stopped() const override
        {
            // The bytes are cleared once sent, so they go out a single time even though a second
            // window is opened later. Sending only on the first look means the records arrive
            // while the phase is already waiting.
            if (!m_f.m_bytes.empty()) {
                m_f.m_device.Send(m_f.m_bytes);   // two records at once
                m_f.m_bytes.clear();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // True from the 501st look on. With at least a millisecond of sleep in each, a window
            // waits half a second or more before it gives up. Every window has its own count, so
            // the second wait gets the full time again.
            return ++m_looks > 500;
        }
        void ClearStop() override {}
        void Destroy() override {}
    private:
        RecordFeeder& m_f;
        // Mutable because the overridden Stopped is const but has to count its calls.
        mutable int m_looks = 0;
    };
    velk::test::FakePrinter& m_device;
    std::string m_bytes;
};

TEST_F(VariablePhaseTest, SerialRecordsArriveTwoAtOnceAndAreTakenOneByOne)
{
    velk::test::FreshSettings();
    auto device = velk::test::FakePrinter::Serial();
    velk::SettingsStore::Instance().WriteString("Devices", "COM2", device->DevicePath());
    // The document counts serial ports from 0, so 1 means COM2, the name mapped to the fake device
    // above.
    doc->m_nSerialPort = 1;
    // The feeder sends 20 bytes with no separators, and this length alone splits them into two
    // records of 10.
    doc->m_nRecordLength = 10;
    doc->m_bPrintAfterLastVariable = 0;
    CFieldObject* s = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_SERIAL, "S1");
    s->m_spec = "3,7";
    RecordFeeder feeder(*device, "ABCDEFGHIJabcdefghij");
    // Each record is cut by the spec 3,7 before it is sent. The quantity is 2 for one copy,
    // because with the setting off one is added. The closing ?21&0 is absent, as the job ends by a
    // stop during the third wait.
    EXPECT_EQ(RunPhase(1), Lines({"?21&1", "?25&CDEFG", "?14&2", "?25&cdefg", "?14&2"}));
    EXPECT_EQ(feeder.windows, 2);   // both records came in one read; the third never came
    EXPECT_EQ(s->m_given, (std::vector<std::string>{"CDEFG", "cdefg"}));
}

// A label with PC time printed to a serial fake printer: answers are the
// end-of-label characters the printer has sent before the job; what it
// received.
class PcTimeOnSerial : public VariablePhaseTest {
protected:
    std::string PrintPcTime(unsigned copies, const std::string& answers)
    {
        velk::test::FreshSettings();
        auto printer = velk::test::FakePrinter::Serial();
        velk::SettingsStore::Instance().WriteString("Devices", "COM1", printer->DevicePath());
        Add(TYPE_TEXT, DATA_PC_TIME, 0, "PC");
        PortOpenParams p;
        p.deviceName = "COM1:";
        p.portNumber = 1;
        CPrinterPort port;
        EXPECT_TRUE(port.Open(p));
        if (!answers.empty()) {
            printer->Send(answers);
            // The answers must already be waiting in the port when the phase starts, otherwise its
            // first wait could miss them.
            EXPECT_TRUE(velk::test::WaitForInput(port, static_cast<int>(answers.size())));
        }
        VariablePhaseStart start;
        start.copies = copies;
        start.pcTime = true;
        // 18 is hexadecimal 12, the character the tests pass as answers.
        start.endOfLabel = 18;
        RunVariableDataPhase(*doc, port, start);
        port.Close();
        EXPECT_TRUE(printer->WaitForText("?25&12:00\r\n"));
        // The result is ignored on purpose: a job that ends during a wait never sends this line,
        // so the call only gives a complete job time to arrive before the received text is taken.
        printer->WaitForText("?21&0\r\n", 300);
        return printer->Received();
    }
};

TEST_F(PcTimeOnSerial, ASilentPrinterEndsTheWaitWithAMessage)
{
    // Three labels are asked for, but the second waits for the end of the first. Without an answer
    // the stream stops after one label and isn't closed with ?21&0.
    EXPECT_EQ(PrintPcTime(3, ""), Lines({"?21&1", "?25&12:00"}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kEndOfLabelNotSignalled);
}

TEST_F(PcTimeOnSerial, StopEndsTheWait)
{
    velk::test::ScriptedOutputUi windows;
    windows.stopAfterLooks = 2;
    EXPECT_EQ(PrintPcTime(3, ""), Lines({"?21&1", "?25&12:00"}));
    // A stop by the user ends the stream at the same point as a silent printer, but without a
    // message.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(windows.receiveWindows, 1);
    EXPECT_EQ(windows.receiveDestroyed, 1);
}

TEST_F(PcTimeOnSerial, APrinterThatAnswersEachLabelGetsThemAll)
{
    // With the setting on, 2 copies mean exactly two labels, which matches the two answers sent
    // ahead. Both waits are met, so this job does reach its closing ?21&0.
    doc->m_bPrintAfterLastVariable = 1;
    EXPECT_EQ(PrintPcTime(2, "\x12\x12"), Lines({"?21&1", "?25&12:00", "?25&12:00", "?21&0"}));
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
