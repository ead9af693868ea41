/*
 * Runs the part of a print job in which label fields get changing values: typed by the user, read
 * from a serial port, taken from a tab-separated file or generated for each label. A Phase lists
 * the document's objects, lets one source drive the run and loops over its records. A round fills
 * the objects, writes their values to the printer port and asks for copies; generated values go
 * out label by label, with waits between. A cancelled prompt, an empty serial record, the end of
 * the file or a failed port ends the run.
 */
#include "output/VariableData.h"

#include "app/VelkApp.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1AiRules.h"
#include "barcode/UccEan128.h"
#include "label/Vel.h"
#include "label/VelkDoc.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileIo.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "port/OutputUi.h"
#include "port/PrinterPort.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdio.h>
#include <vector>

const char* const kEndOfLabelNotSignalled =
    "The printer has not signalled the end of the label for 60 seconds.\n"
    "The print job is ended.";
const char* const kPromptsNotAvailable =
    "The prompt for variable data is not available here.\n"
    "The print job is ended.";

namespace {

VariablePrompts& Prompts()
{
    // Built on first use, so the prompts can be set at any time, even while other static objects
    // are still being constructed.
    static VariablePrompts prompts;
    return prompts;
}

// The records sent so far leave for the printer before the user is asked.
bool Ask(CPrinterPort& port, const std::function<bool(VariablePrompt&)>& ask, VariablePrompt& prompt)
{
    port.FlushSocket();
    // A callback that was not installed counts as a cancel, after an error message.
    if (!ask) {
        velk::MessageBoxText(kPromptsNotAvailable, velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }
    return ask(prompt);
}

} // namespace

void SetVariablePrompts(const VariablePrompts& prompts) { Prompts() = prompts; }

// ---------------------------------------------------------------------------
// The text database

bool ReadDatabaseLine(std::FILE* file, std::string& line)
{
    // Cleared first, so a failed read leaves an empty text and not the line before.
    line.clear();
    if (!file)
        return false;
    char* buffer = nullptr;
    size_t capacity = 0;
    // getdelim grows the buffer itself and returns the count, so long lines and NUL bytes come
    // through whole.
    const ssize_t n = ::getdelim(&buffer, &capacity, '\n', file);
    if (n > 0)
        line.assign(buffer, static_cast<size_t>(n));
    // Freed before the result is tested, because a buffer may have been allocated even when
    // nothing was read.
    std::free(buffer);
    if (n <= 0)
        return false;
    // At least one character is here, so back() is valid. An empty line between others still
    // counts as a record, and so does a last line without a newline.
    if (line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Fields count from 1 and are divided by tabs. In a line of A, tab, B, tab, tab, D, field 2 is B
// and field 3 is empty; field 5 is empty too, because the line has run out.
std::string DatabaseField(const std::string& line, int fieldNumber)
{
    if (fieldNumber < 1)
        return {};
    size_t begin = 0;
    for (int n = 1; n < fieldNumber; ++n) {
        size_t tab = line.find('\t', begin);
        if (tab == std::string::npos)
            return {};
        begin = tab + 1;
    }
    size_t end = line.find('\t', begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

namespace {
// The whole text must be one number, apart from white space around it. from_chars takes a minus
// but no plus sign, and a number too large for an int fails.
bool ParseInt(std::string_view text, int& value)
{
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    auto r = std::from_chars(text.data() + a, text.data() + b, value);
    return a < b && r.ec == std::errc() && r.ptr == text.data() + b;
}
} // namespace

// The spec holds the first and last character, counted from 1 and both included. For the record
// ABCDEFGH, "3,5" gives CDE, "7,20" is cut to GH and "0,2" starts at 1 and gives AB. A spec that
// cannot be read, or a range past the end, gives an empty text.
std::string SerialSlice(const std::string& record, const std::string& spec)
{
    size_t comma = spec.find(',');
    int start = 0, end = 0;
    if (comma == std::string::npos || !ParseInt(std::string_view(spec).substr(0, comma), start) ||
        !ParseInt(std::string_view(spec).substr(comma + 1), end))
        return {};
    const long long first = std::max(start, 1);
    const long long last = std::min<long long>(end, static_cast<long long>(record.size()));
    if (last < first)
        return {};
    return record.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// ---------------------------------------------------------------------------
// The prompts' rules

bool CheckVariableEntry(int symbology, std::string& entry, const std::string& defaultData)
{
    // The default is put into the caller's entry itself, so the caller goes on with the text that
    // was checked.
    if (entry.empty())
        entry = defaultData;
    // Text objects have no symbology and take any characters; PromptObject marks them with -1.
    if (symbology < 0)
        return true;
    return CheckSymbologyData(symbology, entry);
}

std::string LimitAiInput(int ai, const std::string& entry)
{
    const int max = GetAiMaxLength(ai);
    // A maximum of 0 or less means that no limit is applied.
    if (max > 0 && entry.size() > static_cast<size_t>(max))
        return entry.substr(0, static_cast<size_t>(max));
    return entry;
}

// The maximum length does not include the check digit. The entry is cut to it, filled with zeros
// on the left, and the digit is added as one more character: with a maximum of 13, 1234 becomes
// 0000000001234 and then gets its fourteenth digit.
std::string AppendAiCheckDigit(int ai, const std::string& entry)
{
    std::string text = LimitAiInput(ai, entry);
    if (HasAiCheckDigit(ai)) {
        const size_t max = static_cast<size_t>(GetAiMaxLength(ai));
        text.insert(0, max - text.size(), '0');
        text += Gs1CheckChar(text);
    }
    return text;
}

// ---------------------------------------------------------------------------
// Serial records

SerialRecordReader::SerialRecordReader(CVelkDoc& doc) : m_doc(doc) {}
// The port opened by the first Read stays open from record to record until the reader goes.
SerialRecordReader::~SerialRecordReader()
{
    if (m_port)
        m_port->Close();
}

// Collects bytes until one record of fixed length is complete and keeps any surplus for the next
// call. An empty result means no record, whether the open failed, the read was cancelled or a NUL
// came; RunSerial and RunFile both end their loops on it.
std::string SerialRecordReader::Read()
{
    // The lower limit of 1 also keeps a full record from being empty, which the callers would take
    // for the end.
    const int length = std::clamp(m_doc.m_nRecordLength, 1, 255);
    // One failed open is remembered, so later calls return empty at once and do not show the
    // port's message again.
    if (!m_port && !m_openFailed) {
        const int index = std::clamp(m_doc.m_nSerialPort, 0, 7);
        PortOpenParams p;
        // The stored index starts at 0 and the names at 1: index 2 opens COM3:, and the limit of 7
        // ends at COM8:.
        p.deviceName = velk::FormatC("COM%d:", index + 1);
        p.portNumber = index + 1;
        p.baudIndex = std::clamp(m_doc.m_nSerialBaud, 0, 5);
        p.parityIndex = static_cast<uint8_t>(std::clamp(m_doc.m_nSerialParity, 0, 2));
        p.dataBitsIndex = static_cast<uint8_t>(std::clamp(m_doc.m_nSerialDataBits, 0, 1));
        p.stopBitsIndex = static_cast<uint8_t>(std::clamp(m_doc.m_nSerialStopBits, 0, 1));
        p.xonXoff = true;
        p.hardwareFlow = true;
        p.eventMask = 0;
        m_port = std::make_unique<CPrinterPort>();
        if (!m_port->Open(p)) {   // the port showed its own message
            m_port.reset();
            m_openFailed = true;
        }
    }
    if (!m_port)
        return {};
    while (m_pending.size() < static_cast<size_t>(length)) {
        // Asks only for the bytes still lacking. A cancel leaves those received so far in
        // m_pending, while a NUL throws them away.
        if (!m_port->ReadBytesWithCancel(length - static_cast<int>(m_pending.size())))
            return {};
        const uint32_t got = m_port->GetBytesTransferred();
        const std::string text = m_port->GetReceivedText();
        if (text.size() < got) {   // a NUL ends the record
            m_pending.clear();
            return {};
        }
        m_pending += text;
    }
    std::string record = m_pending.substr(0, static_cast<size_t>(length));
    m_pending.erase(0, static_cast<size_t>(length));
    return record;
}

// ---------------------------------------------------------------------------
// Shared pieces

namespace variabledata {

// For these types the setup commands are written before each value; text objects go without.
bool IsBarcodeLike(int type) { return type == TYPE_BARCODE || type == TYPE_UCC_EAN128 || type == TYPE_GS1_DATABAR; }

// The three steps change the text in place, each working on the result of the one before, so their
// order is part of the result.
std::string MapValue(CVel& object, const std::string& value)
{
    std::string v = value;
    object.MapEuroSign(v);
    object.ConvertToOem(v);
    object.MapSpecialChars(v);
    return v;
}

// Each bracketed part is replaced by the current value of the next linked object; the words
// between the brackets are skipped, and only the order counts. With linked values AB and 7, "Lot
// [x]-[y]" gives "Lot AB-7". A missing link adds nothing but still uses up its place.
std::string BuildCombinedValue(CVel& object, const std::string& templ, int& place)
{
    std::string value;
    bool copy = true;
    for (char c : templ) {
        if (c == '[') {
            if (CVel* linked = object.GetLinkedObject(place))
                value += linked->GetFieldValue(0);
            ++place;
            copy = false;
        } else if (c == ']') {
            // A closing bracket without an opening one is ordinary text; one that ends a place is
            // dropped.
            if (copy)
                value += c;
            copy = true;
        } else if (copy) {
            value += c;
        }
    }
    return value;
}

// Polls the port for the printer's end-of-label character. The window is created only after a
// first read has missed, so a quick answer shows nothing. False means STOP, a failed port or the
// time limit, and the caller must then end the job.
bool WaitEndOfLabel(CPrinterPort& port, char endOfLabel)
{
    velk::Clock& clock = velk::GetClock();
    const uint32_t start = clock.TickCount();
    // The "Data receive" window offers STOP while the answer is awaited.
    std::unique_ptr<DataReceiveWindow> window;
    bool ok = true;
    while (!port.ReadExpectedChar(endOfLabel)) {
        if (!window) {
            window = GetOutputUi().CreateDataReceive();
            if (window)
                window->ClearStop();
        }
        if (window && window->Stopped()) {
            ok = false;
            break;
        }
        // The unsigned difference stays right when the tick count wraps: from 4294967000 to 704 is
        // 1000 ms.
        if (port.Failed() || clock.TickCount() - start >= kVariableWaitLimitMs) {
            velk::MessageBoxText(kEndOfLabelNotSignalled, velk::MB_OK | velk::MB_ICONERROR);
            ok = false;
            break;
        }
        // Gives waiting window messages a turn between polls; without it a click on STOP would not
        // arrive.
        PumpWaitingMessages();
    }
    if (window)
        window->Destroy();
    return ok;
}

// True if at least one object needs a new value on each label. The loops then send such labels
// singly through PerLabelFill, because one quantity command would repeat the same values.
bool HasPerLabelValues(CVelkDoc& doc)
{
    for (auto pos = doc.GetFirstObjectPosition(); pos;) {
        CVel* o = doc.GetNextObject(pos);
        const int type = o->GetType();
        if ((type == TYPE_TEXT || type == TYPE_BARCODE || type == TYPE_UCC_EAN128) &&
            o->m_nDataKind == DATA_SOFTWARE_COUNTER)
            return true;
        if ((type == TYPE_TEXT || type == TYPE_BARCODE) && o->m_nDataKind == DATA_PC_TIME)
            return true;
        if (IsDataObjectType(type) && o->IsCombinedVariable())
            return true;
    }
    return false;
}

// Writes graphics and data objects with fixed content; variable objects are skipped because the
// run itself sends their values.
void WriteFixedObjectsAgain(CVelkDoc& doc, CPrinterPort& port, const JobGeometry& geometry,
                            const JobCounters& counters)
{
    for (auto pos = doc.GetFirstObjectPosition(); pos;) {
        CVel* o = doc.GetNextObject(pos);
        if (o->IsVariable())
            continue;
        const int type = o->GetType();
        const bool graphic = type == TYPE_IMAGE || type == TYPE_EN_IMAGE || type == TYPE_TEXT_GR ||
                             type == TYPE_LINE || type == TYPE_BOX || type == TYPE_FILL_AREA || type == TYPE_ELLIPSE;
        if (graphic || (IsDataObjectType(type) && o->m_nDataKind == DATA_FIXED)) {
            // Each object works on its own copy, so changes made while it is written reach neither
            // the next object nor the caller.
            JobCounters running = counters;
            WriteJobObject(*o, port, running, geometry);
        }
    }
}

} // namespace variabledata

using namespace variabledata;

// A run reads one data file, so objects naming different files are refused with a message. Names
// are compared as text: one file written in two ways counts as two.
bool CheckVariableSources(CVelkDoc& doc)
{
    bool named = false;
    std::string file;
    for (auto pos = doc.GetFirstObjectPosition(); pos;) {
        CVel* o = doc.GetNextObject(pos);
        std::string spec, data;
        int field = 0;
        if (!o->GetVariableInfo(spec, field, data) || !o->IsFileVariable())
            continue;
        if (named && spec != file) {
            velk::MessageBoxId(IDS_VARIABLE_TWO_DATA_FILES, velk::MB_OK);
            return false;
        }
        named = true;
        file = spec;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The phase

namespace {

enum class Source { None, Keyboard, Serial, File };

// One run of the phase. The document, the port and the start values are held by reference and must
// outlive it. The objects are listed once as plain pointers, so none may be added or deleted while
// the run lasts.
class Phase {
public:
    Phase(CVelkDoc& doc, CPrinterPort& port, const VariablePhaseStart& start)
        : m_doc(doc), m_port(port), m_start(start), m_serial(doc)
    {
        for (auto pos = doc.GetFirstObjectPosition(); pos;)
            m_objects.push_back(doc.GetNextObject(pos));
        m_perLabel = HasPerLabelValues(doc);
        // When this is set the loops ask for one copy less, counting the label that is printed
        // after the last value.
        m_printAfterLast = doc.m_bPrintAfterLastVariable != 0;
    }
    void Run();

private:
    Source FindSource(std::string& dataFile);
    void RunNone();
    void RunKeyboard();
    void RunSerial();
    void RunFile(const std::string& path);

    void ResendAll();
    // false: cancelled or the job ended.
    bool PromptKeyboardObjects(int labelNumber, bool& serialised);
    // With elements set, a UCC/EAN-128 code is asked for one variable element at a time, else for
    // one value as a whole. serialised is set, and not cleared, when an SSCC element was numbered
    // without asking.
    bool PromptObject(CVel& object, int labelNumber, bool& serialised, bool elements);
    void WriteValue(CVel& object, const std::string& value);
    void WriteUccLines(CUccEan128& ucc);
    void AdvanceUccSscc(CUccEan128& ucc);
    // One label's generated values; true when a printable one wrote data.
    bool PerLabelFill(bool variantA);
    bool AfterLabel();
    void Line(const std::string& command, const std::string& value = {})
    {
        // CR LF ends a command, so a line break inside the value would split it in two; breaks are
        // stripped first.
        m_port.WriteString(command + velk::StripLineBreaks(value) + "\r\n");
    }
    void Quantity(long long copies)
    {
        // Zero is an ordinary case: with one copy wanted and the label after the last value
        // counted, nothing is left to request.
        if (copies > 0)
            m_doc.SendQuantity(&m_port, static_cast<unsigned>(std::min<long long>(copies, UINT32_MAX)));
    }
    bool Drain() { return m_port.WaitOutputQueueEmpty() == 0 && !m_port.Failed(); }
    // With the keypad a COM port is not treated as one here, and the waits for an empty queue are
    // left out.
    bool OnComPort() const { return m_port.Kind() == PORT_COM && !m_start.keypad; }

    CVelkDoc& m_doc;
    CPrinterPort& m_port;
    const VariablePhaseStart& m_start;
    SerialRecordReader m_serial;
    std::vector<CVel*> m_objects;
    bool m_perLabel = false;
    bool m_printAfterLast = true;
    bool m_ended = false;   // a wait gave up
    int m_labelCount = 0;
};

// A file comes first because its loop also serves serial and keyboard objects; the serial loop
// asks for keyboard values once, and the keyboard loop serves neither of the others. The first
// file name found is used, which suffices once CheckVariableSources has accepted the document.
Source Phase::FindSource(std::string& dataFile)
{
    bool file = false, serial = false, keyboard = false;
    for (CVel* o : m_objects) {
        std::string spec, data;
        int field = 0;
        if (!IsDataObjectType(o->GetType()) || !o->GetVariableInfo(spec, field, data))
            continue;
        if (o->IsFileVariable() && !file) {
            file = true;
            dataFile = spec;
        }
        serial = serial || o->IsSerialVariable();
        keyboard = keyboard || o->IsKeyboardVariable();
    }
    return file ? Source::File : serial ? Source::Serial : keyboard ? Source::Keyboard : Source::None;
}

void Phase::Run()
{
    std::string dataFile;
    const Source source = FindSource(dataFile);
    if (m_start.keypad && source != Source::None)
        return;   // the keypad asks for these values itself
    switch (source) {
    case Source::None: RunNone(); break;
    case Source::Keyboard: RunKeyboard(); break;
    case Source::Serial: RunSerial(); break;
    case Source::File: RunFile(dataFile); break;
    }
}

void Phase::WriteValue(CVel& object, const std::string& value)
{
    if (IsBarcodeLike(object.GetType()))
        object.WriteSetupCommands(m_port);
    const std::string mapped = MapValue(object, value);
    // Stored even when the object is not printed, since a combined object linked to it reads the
    // value later.
    object.SetFieldValue(0, mapped);
    if (object.IsPrintable())
        Line("?25&", mapped);
}

void Phase::WriteUccLines(CUccEan128& ucc)
{
    ucc.WriteSetupCommands(m_port);
    // Both lines below are formatted from the strings built here, so element values must be set
    // before this method is called.
    ucc.BuildAiStrings();
    Line("?25&", ucc.FormatAiData(false));
    if (ucc.IsPrintable())
        Line("?25&", ucc.FormatAiData(true));
    m_port.Flush();
}

// Called after the lines are written, so the present label keeps its SSCC and the next one gets
// the following number. Codes without a variable element of AI 0 are left alone, and the document
// is not marked as changed for them.
void Phase::AdvanceUccSscc(CUccEan128& ucc)
{
    bool any = false;
    for (const AiElement& e : ucc.m_elements)
        any = any || (e.nAI == 0 && e.nKind == AI_KIND_VARIABLE);
    if (!any)
        return;
    ucc.AdvanceSsccElements();
    ucc.BuildAiStrings();
    m_doc.SetModifiedFlag(true);
}

// Does nothing unless Var_Mode is set. The layout letter falls back to A when the document's value
// is outside A to Z, and models 1 and 2 get no layout line.
void Phase::ResendAll()
{
    if (!theApp.m_printer.Var_Mode)
        return;
    const int model = theApp.m_printer.Model;
    if (model != 1 && model != 2) {
        const int letter = m_doc.m_nLayoutLetter;
        Line(velk::FormatC("?05&%c", letter >= 'A' && letter <= 'Z' ? letter : 'A'));
    }
    WriteFixedObjectsAgain(m_doc, m_port, m_start.geometry, m_start.counters);
}

bool Phase::PromptObject(CVel& object, int labelNumber, bool& serialised, bool elements)
{
    const int type = object.GetType();
    auto* ucc = type == TYPE_UCC_EAN128 ? dynamic_cast<CUccEan128*>(&object) : nullptr;
    if (ucc && elements) {
        // m_varValues holds the values of the current label beside the stored ones. It is refilled
        // only when the sizes differ, so earlier answers survive as the next defaults.
        if (ucc->m_varValues.size() != ucc->m_values.size())
            ucc->m_varValues = ucc->m_values;
        for (size_t i = 0; i < ucc->m_elements.size() && i < ucc->m_varValues.size(); ++i) {
            const AiElement& e = ucc->m_elements[i];
            if (e.nKind != AI_KIND_VARIABLE)
                continue;
            // An SSCC is numbered, not asked for. The flag tells RunKeyboard to stop after the
            // wanted copies, where it would otherwise prompt until a cancel.
            if (e.nAI == 0) {
                ucc->m_varValues[i] = ucc->AddSsccCheckDigit(ucc->m_varValues[i]);
                serialised = true;
                continue;
            }
            VariablePrompt prompt;
            prompt.labelNumber = labelNumber;
            prompt.typeText = velk::FormatC("AI = %i", e.nAI);
            prompt.id = ucc->m_strName;
            prompt.defaultData = ucc->m_varValues[i];
            prompt.ai = e.nAI;
            if (!Ask(m_port, Prompts().askAiValue, prompt))
                return false;
            // An empty entry takes the default. From the second label on that is the last result,
            // check digit included; the cut to the maximum length removes the digit before it is
            // worked out again.
            std::string entry = prompt.entry.empty() ? prompt.defaultData : prompt.entry;
            // The value goes into its own element only.
            ucc->m_varValues[i] = AppendAiCheckDigit(e.nAI, entry);
        }
        // Written once after the last answer, so a cancel between two elements sends nothing of
        // this code.
        WriteUccLines(*ucc);
        AdvanceUccSscc(*ucc);
        return true;
    }
    VariablePrompt prompt;
    prompt.labelNumber = labelNumber;
    prompt.symbology = type == TYPE_TEXT ? -1 : object.GetSymbology();
    const int typeText = type == TYPE_TEXT            ? IDS_VARIABLE_TYPE_TEXT
                         : type == TYPE_UCC_EAN128    ? IDS_VARIABLE_TYPE_UCCEAN128
                         : type == TYPE_GS1_DATABAR   ? IDS_VARIABLE_TYPE_GS1DATABAR
                                                      : IDS_VARIABLE_TYPE_BARCODE;
    prompt.typeText = velk::LoadString(typeText);
    prompt.id = object.m_strName;
    std::string spec;
    int field = 0;
    object.GetVariableInfo(spec, field, prompt.defaultData);
    if (!Ask(m_port, Prompts().askValue, prompt))
        return false;
    std::string value = prompt.entry.empty() ? prompt.defaultData : prompt.entry;
    // This symbology carries an SSCC: the value gets a check digit, goes out in up to two lines,
    // and the stored number is stepped afterwards for the next label.
    if (IsBarcodeLike(type) && object.GetSymbology() == 41) {
        object.WriteSetupCommands(m_port);
        const std::string withCheck = object.AddSsccCheckDigit(MapValue(object, value));
        object.SetFieldValue(0, withCheck);
        Line("?25&", withCheck);
        // An SSCC has 18 digits and its (00) is already in the command, so a value of 20
        // characters loses its first two here.
        if (object.IsPrintable())
            Line("?25&(00)", withCheck.size() > 18 ? withCheck.substr(withCheck.size() - 18) : withCheck);
        object.IncrementSscc();
        m_doc.SetModifiedFlag(true);
    } else {
        WriteValue(object, value);
    }
    m_port.Flush();
    return true;
}

// Stops at the first cancel; the values of objects answered before it have already been written to
// the port.
bool Phase::PromptKeyboardObjects(int labelNumber, bool& serialised)
{
    for (CVel* o : m_objects)
        if (IsDataObjectType(o->GetType()) && o->IsKeyboardVariable())
            if (!PromptObject(*o, labelNumber, serialised, true))
                return false;
    return true;
}

// With variantA set, the elements of a UCC/EAN-128 code are filled one by one and the result is
// meaningful. Without it the result is always false, and the callers that pass false ignore it.
bool Phase::PerLabelFill(bool variantA)
{
    bool wrote = false;
    for (CVel* o : m_objects) {
        const int type = o->GetType();
        if (!IsDataObjectType(type))
            continue;
        if (o->m_nDataKind == DATA_SOFTWARE_COUNTER || o->m_nDataKind == DATA_PC_TIME) {
            // Written before the counter steps, so the first label shows the starting value.
            o->WriteVariableData(m_port, m_labelCount);
            o->StepCounter();
            if (variantA && o->IsPrintable())
                wrote = true;
            continue;
        }
        if (!o->IsCombinedVariable())
            continue;
        auto* ucc = type == TYPE_UCC_EAN128 ? dynamic_cast<CUccEan128*>(o) : nullptr;
        if (ucc && variantA) {
            if (ucc->m_varValues.size() != ucc->m_values.size())
                ucc->m_varValues = ucc->m_values;
            int place = 0;
            const std::string value = BuildCombinedValue(*ucc, ucc->m_strSpec, place);
            for (size_t i = 0; i < ucc->m_elements.size() && i < ucc->m_varValues.size(); ++i) {
                const AiElement& e = ucc->m_elements[i];
                if (e.nKind != AI_KIND_VARIABLE)
                    continue;
                // The variable elements share the one combined value, except AI 0, which keeps its
                // own running number.
                ucc->m_varValues[i] = e.nAI == 0 ? ucc->AddSsccCheckDigit(ucc->m_varValues[i]) : value;
            }
            WriteUccLines(*ucc);
            AdvanceUccSscc(*ucc);
            wrote = wrote || ucc->IsPrintable();
            continue;
        }
        if (IsBarcodeLike(type))
            o->WriteSetupCommands(m_port);
        std::string spec, data;
        int field = 0;
        o->GetVariableInfo(spec, field, data);
        int place = 0;
        const std::string value = BuildCombinedValue(*o, spec, place);
        o->SetFieldValue(0, value);
        if (o->IsPrintable()) {
            Line("?25&", value);
            if (variantA)
                wrote = true;
        }
    }
    // Counts labels over the whole run; a new record does not start it again at zero.
    ++m_labelCount;
    return wrote;
}

bool Phase::AfterLabel()
{
    // The printer cannot signal the end of a label it has not received, so the buffered commands
    // must leave before the wait.
    m_port.Flush();
    if (m_start.pcTime && !WaitEndOfLabel(m_port, m_start.endOfLabel)) {
        m_ended = true;
        return false;
    }
    if (OnComPort() && !Drain()) {
        m_ended = true;
        return false;
    }
    return !m_port.Failed();
}

void Phase::RunNone()
{
    // Labels still to make: 5 copies give 5 when the label after the last value counts, else 6.
    long long n = static_cast<long long>(m_start.copies) + (m_printAfterLast ? 0 : 1);
    Line("?21&1");
    while (n > 0) {
        if (PerLabelFill(true)) {
            --n;
        } else {
            // No printable value changed, so the remaining labels are alike and one quantity
            // command covers them all.
            Quantity(n);
            n = 0;
        }
        if (!AfterLabel())
            return;
    }
    Line("?21&0");
}

void Phase::RunKeyboard()
{
    const long long copies = m_start.copies;
    // Has no limit of its own: the user ends it with a cancel, unless a generated SSCC ends it by
    // count.
    for (int label = 1;; ++label) {
        ResendAll();
        WriteLabelEndMark(m_doc, m_port);
        bool serialised = false;
        if (!PromptKeyboardObjects(label, serialised))
            return;
        if (m_perLabel) {
            Line("?21&1");
            for (long long c = 0; c < copies; ++c) {
                PerLabelFill(true);
                if (!m_printAfterLast)
                    Quantity(1);
                if (!AfterLabel())
                    return;
            }
            // All the copies were made, each with its own values, in the loop above, so a numbered
            // run is complete after one pass.
            if (serialised)
                return;
            Line("?21&0");
        } else {
            // With 3 copies and the label after the last value counted, q is 2 and goes out as one
            // quantity. A numbered run sends none, since each label needs its own SSCC; it comes
            // round again and ends at label 3, which is q + 1.
            const long long q = copies - (m_printAfterLast ? 1 : 0);
            if (serialised) {
                if (label >= q + 1)
                    return;
            } else {
                Quantity(q);
            }
        }
        if (m_port.Failed())
            return;
    }
}

void Phase::RunSerial()
{
    ResendAll();
    WriteLabelEndMark(m_doc, m_port);
    bool serialised = false;
    // Keyboard values are asked for once, before the first record, and hold for the whole serial
    // run.
    if (!PromptKeyboardObjects(1, serialised))
        return;
    Line("?21&1");
    const long long copies = m_start.copies;
    for (;;) {
        if (m_start.serialVariable) {
            m_port.FlushSocket();   // the labels so far leave while a record is awaited
            const std::string record = m_serial.Read();
            if (record.empty())
                break;
            for (CVel* o : m_objects) {
                if (!IsDataObjectType(o->GetType()) || !o->IsSerialVariable())
                    continue;
                std::string spec, data;
                int field = 0;
                o->GetVariableInfo(spec, field, data);
                WriteValue(*o, SerialSlice(record, spec));
            }
        }
        m_port.Flush();
        // The loop below includes j: 3 copies give j = 2 and three rounds when the label after the
        // last value counts, else j = 3 and four rounds.
        const long long j = m_printAfterLast ? copies - 1 : copies;
        if (m_perLabel) {
            Line("?21&2");
            for (long long c = 0; c <= j; ++c) {
                PerLabelFill(false);
                if (!AfterLabel())
                    return;
            }
            Line("?21&1");
        } else {
            Quantity(m_printAfterLast ? j : copies + 1);
        }
        if (!m_start.serialVariable || m_port.Failed())
            break;   // without a serial variable no record ends the run
    }
}

// Each line of the file is one round: a serial record is read first if the label needs one, then
// the objects are filled in document order. Once the file is open, each way out of the loop is a
// break, so that the file gets closed.
void Phase::RunFile(const std::string& path)
{
    std::FILE* file = velk::OpenRegularFileStream(path);
    if (!file) {
        velk::MessageBoxId(IDS_VARIABLE_FILE_OPEN_FAILED, velk::MB_OK);
        return;
    }
    std::string line;
    ReadDatabaseLine(file, line);   // the field names
    const long long copies = m_start.copies;
    while (ReadDatabaseLine(file, line)) {
        ResendAll();
        WriteLabelEndMark(m_doc, m_port);
        std::string record;
        if (m_start.serialVariable) {
            m_port.FlushSocket();
            record = m_serial.Read();
            if (record.empty())
                break;
        }
        bool cancelled = false;
        for (CVel* o : m_objects) {
            if (!IsDataObjectType(o->GetType()))
                continue;
            std::string spec, data;
            int field = 0;
            if (o->IsSerialVariable()) {
                o->GetVariableInfo(spec, field, data);
                WriteValue(*o, SerialSlice(record, spec));
            } else if (o->IsKeyboardVariable()) {
                // Not used further, because the number of lines ends this run and not a count of
                // labels.
                bool serialised = false;
                if (!PromptObject(*o, 0, serialised, false)) {
                    cancelled = true;
                    break;
                }
            } else if (o->IsFileVariable()) {
                o->GetVariableInfo(spec, field, data);
                // The line is mapped before the field is cut out, so the value is stored and sent
                // without WriteValue, which would map it a second time.
                const std::string value = DatabaseField(MapValue(*o, line), field);
                if (IsBarcodeLike(o->GetType()))
                    o->WriteSetupCommands(m_port);
                o->SetFieldValue(0, value);
                if (o->IsPrintable())
                    Line("?25&", value);
                // On a COM port the queue must empty after each field; a failed wait ends the run
                // as a cancel does.
                if (OnComPort() && !Drain()) {
                    cancelled = true;
                    break;
                }
            }
        }
        if (cancelled)
            break;
        m_port.Flush();
        if (m_perLabel) {
            Line("?21&1");
            bool ok = true;
            for (long long c = 0; c < copies && ok; ++c) {
                PerLabelFill(false);
                ok = AfterLabel();
            }
            if (!ok)
                break;
            Line("?21&0");
        } else {
            Quantity(copies - (m_printAfterLast ? 1 : 0));
        }
        if (m_port.Failed())
            break;
    }
    std::fclose(file);
}

} // namespace

void RunVariableDataPhase(CVelkDoc& doc, CPrinterPort& port, const VariablePhaseStart& start)
{
    Phase phase(doc, port, start);
    phase.Run();
}
