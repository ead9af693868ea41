/*
 * Runs the variable-data window of the indexed printing: it gathers one row per variable field
 * and, at each Print, fills the label's fields and sends their records and the quantity.
 * RunIndexedVariableData scans the document for its sources, builds the dialog and its rows, and
 * hands it to the installed runner. OnPrint then takes one database line or serial record per
 * label and passes over the objects in walks, one per source. The walks store the values in the
 * objects, and SendVariableRecords reads them back from there, so the walks must come first.
 * BuildRows, RunWalk and CountVariableRows pass over the objects in the same order, which keeps a
 * row number tied to the same field.
 */
#include "output/VariableDataDlg.h"

#include "app/VelkApp.h"
#include "barcode/Gs1AiRules.h"
#include "barcode/Gs1Databar.h"
#include "barcode/UccEan128.h"
#include "label/Vel.h"
#include "label/VelkDoc.h"
#include "output/VariableData.h"
#include "platform/CFormat.h"
#include "platform/CodePage.h"
#include "platform/FileIo.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "port/PrinterPort.h"

#include <cstdio>
#include <initializer_list>

using namespace variabledata;

const char* const kTooManyVariableFields =
    "This label has more than 50 variable fields; the Variable data window shows at most 50.\n"
    "Nothing was sent to the printer.";
const char* const kDialogNotAvailable =
    "The Variable data window is not available here.\n"
    "The print job is ended.";
const char* const kCopiesOutOfRange = "Please enter an integer between 1 and 999999.";

namespace {

// The runner lives in a function-local static, so it exists from the first call on, whichever code
// calls first. Until one is installed it tests false, and RunIndexedVariableData shows a message
// instead.
VariableDataDialogRunner& Runner()
{
    static VariableDataDialogRunner runner;
    return runner;
}

bool IsTextOrBarcode(int type) { return type == TYPE_TEXT || type == TYPE_BARCODE; }

// The data-kind tags of the rows; kinds 7 and 8 (expiry date, currency).
std::string KindTag(int kind)
{
    if (kind == DATA_EXPIRY_DATE)
        return "EXP";
    if (kind == DATA_CURRENCY)
        return "CUR";
    return DataKindTag(kind);
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool OneOf(int v, std::initializer_list<int> list)
{
    for (int n : list)
        if (v == n)
            return true;
    return false;
}

// The maximum length of an AI without a check digit; -1 for any length.
int AiLengthLimit(int ai)
{
    // CheckAiLength asks AiCheckedLength first, so the AIs with a check digit never get here; AI
    // 1, for example, would fall through to -1. An AI added here must not also be listed there.
    if (OneOf(ai, {10, 21, 420, 8002}))
        return 20;
    if (OneOf(ai, {11, 12, 13, 15, 17}))
        return 6;
    if (OneOf(ai, {20, 8102}))
        return 2;
    if (ai == 22)
        return 29;
    if (OneOf(ai, {30, 37}))
        return 8;
    if (OneOf(ai, {240, 241, 250, 251, 400, 401, 403, 8003, 8004, 8007, 7002}) || In(ai, 7030, 7039) ||
        In(ai, 90, 99))
        return 30;
    if (OneOf(ai, {421, 8008}))
        return 12;
    if (OneOf(ai, {422, 424, 425, 426}))
        return 3;
    if (ai == 423 || In(ai, 3900, 3909) || In(ai, 3920, 3929))
        return 15;
    if (ai == 7001)
        return 13;
    if (ai == 8001)
        return 14;
    if (ai == 8005 || In(ai, 3100, 3699))
        return 6;
    if (OneOf(ai, {8006, 8100}) || In(ai, 3910, 3919) || In(ai, 3930, 3939))
        return 18;
    if (ai == 8020)
        return 25;
    if (ai == 8101)
        return 10;
    if (In(ai, 230, 239))
        return 19;
    return -1;
}

// The length without the check digit of the AIs that carry one; 0 otherwise.
int AiCheckedLength(int ai)
{
    // The value counts digits before the check digit: AI 0 gives 17, so a complete value has 18.
    // CheckAiLength accepts both lengths, and the 0 returned for other AIs is what sends it on to
    // the plain maximum.
    if (ai == 0 || ai == 8018)
        return 17;
    if (ai == 1 || ai == 2)
        return 13;
    if (ai == 402)
        return 16;
    if (In(ai, 410, 415))
        return 12;
    return 0;
}

// A combined template of the indexed printing: outside brackets copied; at
// each "[" the object at the next place gives its full value, and what
// follows up to and including the next "]" is dropped.
std::string BuildIndexedCombined(CVel& object, const std::string& templ, int& place)
{
    std::string value;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '[') {
            value += templ[i];
            continue;
        }
        // A place without a linked object adds nothing but still counts, so the later brackets
        // keep their own objects.
        if (CVel* linked = object.GetLinkedObject(place))
            value += linked->GetFullValue();
        ++place;
        size_t close = templ.find(']', i + 1);
        // Without a closing bracket the rest of the template is dropped; the linked value added
        // just before stays.
        if (close == std::string::npos)
            break;
        // The loop's own increment then steps past the "]".
        i = close;
    }
    return value;
}

} // namespace

// Changes the value: one that comes with its check digit loses it, whatever the digit was. For AI
// 1, 13 characters pass as they are, 14 are cut to 13, and other lengths, empty included, are
// refused. AIs without a check digit only have a maximum, so an empty value passes for them. Only
// the length is tested, not the characters.
bool CheckAiLength(int ai, std::string& value)
{
    if (const int n = AiCheckedLength(ai)) {
        if (value.size() == static_cast<size_t>(n))
            return true;
        if (value.size() == static_cast<size_t>(n) + 1) {
            value.pop_back();
            return true;
        }
        return false;
    }
    const int max = AiLengthLimit(ai);
    return max < 0 || value.size() <= static_cast<size_t>(max);
}

// Works on a copy, so that a supplied check digit is dropped and calculated anew instead of being
// doubled: 14 characters for AI 1 become 13 and then 14 again. Applying it twice therefore gives
// the same result. A value of the wrong length, or of an AI without a check digit, comes back
// unchanged.
std::string NormalizeAiValue(int ai, const std::string& value)
{
    std::string v = value;
    if (AiCheckedLength(ai) == 0 || !CheckAiLength(ai, v))
        return value;
    return v + static_cast<char>('0' + CalcGs1CheckDigit(v));
}

// Counts without the window's limit, while BuildRows stops at kVariableDataRows, so this is the
// number to compare with that limit. An element object counts once per variable element and not at
// all when it has none.
int CountVariableRows(CVelkDoc& doc)
{
    int rows = 0;
    for (auto pos = doc.GetFirstObjectPosition(); pos;) {
        CVel* o = doc.GetNextObject(pos);
        std::string spec, data;
        int field = 0;
        if (!o->GetVariableInfo(spec, field, data))
            continue;
        if (CUccEan128* ucc = AsGs1ElementObject(o)) {
            for (const AiElement& e : ucc->m_elements)
                rows += e.nKind == AI_KIND_VARIABLE;
        } else {
            ++rows;
        }
    }
    return rows;
}

// ---------------------------------------------------------------------------

CVariableDataDlg::CVariableDataDlg(int copies, CVelkDoc& doc, CPrinterPort& port, bool serialSource, int sourceFlags,
                                   const std::string& dataFile, const JobGeometry& geometry,
                                   const JobCounters& counters, bool swCounter, bool pcTime, bool combinedSource)
    : m_nCopies(copies), m_doc(doc), m_port(port), m_bSerialSource(serialSource), m_nSourceFlags(sourceFlags),
      m_strDataFile(dataFile), m_geometry(geometry), m_counters(counters), m_bSwCounter(swCounter),
      m_bPcTime(pcTime), m_bCombinedSource(combinedSource)
{
}

// The list borrows the document's pointers and is built anew at each call, so it must not be kept
// across a change to the document's objects.
std::vector<CVel*> CVariableDataDlg::Objects() const
{
    std::vector<CVel*> objects;
    for (auto pos = m_doc.GetFirstObjectPosition(); pos;)
        objects.push_back(m_doc.GetNextObject(pos));
    return objects;
}

// Can be called again: both lists are emptied first. Rows are added in object order, and for
// element objects in element order, which is the numbering RunWalk counts out again.
void CVariableDataDlg::BuildRows()
{
    m_helpTexts.clear();
    m_rows.clear();
    auto add = [this](const std::string& objectText, const std::string& typeText, const std::string& name,
                      const std::string& defaultData, const std::string& value, bool writable) {
        // Fields beyond the limit get no row, but RunWalk still counts them; its row helpers then
        // return empty text and show nothing.
        if (m_rows.size() >= static_cast<size_t>(kVariableDataRows))
            return;
        VariableDataRow row;
        row.objectText = objectText;
        row.defaultData = defaultData;
        row.value = value;
        row.writable = writable;
        // The help has three lines: the object's kind, the type text (data kind, source and spec
        // joined by colons) and the object's name.
        row.help = velk::LoadString(IDS_VARDLG_HELP_OBJECT) + objectText + "\r\n" +
                   velk::LoadString(IDS_VARDLG_HELP_TYPE) + typeText + "\r\n" + velk::LoadString(IDS_VARDLG_HELP_ID) +
                   name;
        m_helpTexts.push_back(row.help);
        m_rows.push_back(row);
    };
    for (CVel* o : Objects()) {
        std::string spec, data;
        int field = 0;
        if (!o->GetVariableInfo(spec, field, data))
            continue;
        const int type = o->GetType();
        if (CUccEan128* ucc = AsGs1ElementObject(o)) {
            for (size_t i = 0; i < ucc->m_elements.size(); ++i) {
                const AiElement& e = ucc->m_elements[i];
                if (e.nKind != AI_KIND_VARIABLE)
                    continue;
                std::string elementSpec;
                ucc->GetElementSpec(static_cast<int>(i), elementSpec);
                add(velk::LoadString(type == TYPE_GS1_DATABAR ? IDS_VARIABLE_TYPE_GS1DATABAR
                                                              : IDS_VARIABLE_TYPE_UCCEAN128),
                    KindTag(e.nKind) + ":" + DataSourceTag(e.nSource) + ":" + elementSpec, o->m_strName,
                    i < ucc->m_values.size() ? ucc->m_values[i] : std::string(),
                    ucc->GetFieldValue(static_cast<int>(i)), e.nSource == SOURCE_KEYBOARD);
            }
            continue;
        }
        const std::string objectText =
            velk::LoadString(type == TYPE_TEXT ? IDS_VARIABLE_TYPE_TEXT : IDS_VARIABLE_TYPE_BARCODE);
        std::string typeText = KindTag(o->m_nDataKind) + ":";
        if (o->m_nDataKind == DATA_VARIABLE)
            typeText += std::string(DataSourceTag(o->GetVariableSource())) + ":";
        typeText += spec;
        add(objectText, typeText, o->m_strName, data, o->GetFieldValue(0), o->IsKeyboardVariable());
    }
}

// Always returns false, so that a walk can return its result directly. The row is left in
// m_nFocusRow, which OnPrint resets to -1 at the next Print.
bool CVariableDataDlg::RefuseElement(int row, const std::string& name)
{
    m_nFocusRow = row;
    std::string text = velk::LoadString(IDS_VARDLG_INVALID_AI_DATA);
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    velk::MessageBoxText(text, velk::MB_OK, IDS_VARDLG_INVALID_AI_DATA);
    return false;
}

// One pass over all variable fields that fills only those of the walk's source. It returns false
// at the first element whose value has a length its AI does not allow; fields handled before that
// keep their new values. The line is used only by the File walk and the record only by the Serial
// walk.
bool CVariableDataDlg::RunWalk(Walk walk, const std::string& line, const std::string& record)
{
    auto rowValue = [this](int r) -> std::string {
        return r >= 0 && r < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(r)].value : "";
    };
    auto rowDefault = [this](int r) -> std::string {
        return r >= 0 && r < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(r)].defaultData : "";
    };
    auto show = [this](int r, const std::string& v) {
        if (r >= 0 && r < static_cast<int>(m_rows.size()))
            m_rows[static_cast<size_t>(r)].value = v;
    };
    const int source = walk == Walk::Keyboard ? SOURCE_KEYBOARD
                       : walk == Walk::Serial ? SOURCE_SERIAL
                       : walk == Walk::File   ? SOURCE_DATABASE
                                              : SOURCE_COMBINED;
    // Counts every row, also those the walk passes over. Each step of it must match a row added in
    // BuildRows, or values would be read from and shown in another field's row.
    int r = 0;
    for (CVel* o : Objects()) {
        std::string spec, data;
        int field = 0;
        if (!o->GetVariableInfo(spec, field, data))
            continue;
        if (CUccEan128* ucc = AsGs1ElementObject(o)) {
            // Kept outside the element loop: a second combined element of the same object goes on
            // at the linked object after the last one used by the first.
            int place = 0;
            for (size_t i = 0; i < ucc->m_elements.size(); ++i) {
                const AiElement& e = ucc->m_elements[i];
                if (e.nKind != AI_KIND_VARIABLE)
                    continue;
                // Taken before the source test, because a row of another source has its number
                // too.
                const int row = r++;
                if (e.nSource != source)
                    continue;
                std::string v;
                std::string elementSpec;
                ucc->GetElementSpec(static_cast<int>(i), elementSpec);
                bool test = true;
                if (walk == Walk::Keyboard) {
                    v = rowValue(row);
                    // An empty entry takes the object's default as it stands, without the length
                    // test or a new check digit. For the other sources an empty value is tested,
                    // so a missing database field is refused for AI 1 but accepted for AI 10.
                    if (v.empty()) {
                        v = rowDefault(row);
                        test = false;
                    }
                } else if (walk == Walk::Serial) {
                    v = SerialSlice(record, elementSpec);
                } else if (walk == Walk::File) {
                    v = DatabaseField(line, e.nFieldNo);
                } else {
                    v = BuildIndexedCombined(*ucc, elementSpec, place);
                }
                if (test) {
                    // The length is tested before MapValue, as the mapping is for the printer's
                    // coding and the AI's limit is for the plain text.
                    if (!CheckAiLength(e.nAI, v))
                        return RefuseElement(row, i < ucc->m_names.size() && !ucc->m_names[i].empty()
                                                      ? ucc->m_names[i]
                                                      : ucc->m_strName);
                    v = NormalizeAiValue(e.nAI, v);
                    // A typed value shows as completed, before the printer's
                    // coding; an empty one stays empty.
                    if (walk == Walk::Keyboard)
                        show(row, v);
                }
                v = MapValue(*ucc, v);
                // For AI 0 the typed text is replaced by the object's own serial, which
                // SendVariableRecords moves on after each label. A typed value must still pass the
                // length test above.
                if (walk == Walk::Keyboard && e.nAI == 0 && i < ucc->m_values.size()) {
                    v = ucc->m_values[i];   // the SSCC the object keeps
                    show(row, v);
                }
                ucc->SetFieldValue(static_cast<int>(i), v);
                if (walk != Walk::Keyboard)
                    show(row, v);
            }
            continue;
        }
        const int row = r++;
        // Objects that are neither text nor barcode use up their row number but get no value here.
        if (!IsTextOrBarcode(o->GetType()))
            continue;
        // The spec of a combined variable is its template. Counters and PC time are refreshed by
        // the object itself, so this walk must run again for each copy that is to show a new
        // value.
        if (walk == Walk::Generated) {
            if (o->IsCombinedVariable()) {
                int place = 0;
                const std::string v = BuildIndexedCombined(*o, spec, place);
                o->SetFieldValue(0, v);
                show(row, v);
            } else if (o->m_nDataKind == DATA_SOFTWARE_COUNTER || o->m_nDataKind == DATA_PC_TIME) {
                o->RefreshGeneratedValue();
                show(row, o->GetFieldValue(0));
            }
            continue;
        }
        // The source alone is not enough: counters and the other data kinds are left out by the
        // second test.
        if (o->GetVariableSource() != source || o->m_nDataKind != DATA_VARIABLE)
            continue;
        if (walk == Walk::Keyboard) {
            // The edit keeps what was typed; only an SSCC barcode shows the
            // serial it keeps.
            std::string v = rowValue(row);
            if (v.empty())
                v = rowDefault(row);
            v = MapValue(*o, v);
            if (o->GetType() == TYPE_BARCODE && o->GetSymbology() == 41) {
                v = o->GetData();
                show(row, v);
            }
            o->SetFieldValue(0, v);
            continue;
        }
        const std::string taken = walk == Walk::Serial ? SerialSlice(record, spec) : DatabaseField(line, field);
        o->SetFieldValue(0, MapValue(*o, taken));
        show(row, o->GetFieldValue(0));
    }
    return true;
}

// Field 3 with value AB is sent as "?A5&03,AB" and, with the SSCC flag, as "?A5&03,(00)AB", each
// closed by CR LF. Line breaks are taken out of the value because one inside it would end the
// record early.
void CVariableDataDlg::Record(int field, const std::string& value, bool sscc)
{
    m_port.WriteString(velk::FormatC(sscc ? "?A5&%02i,(00)" : "?A5&%02i,", field) + velk::StripLineBreaks(value) +
                       "\r\n");
}

// Sends what the walks left in the objects. The field number nn starts at 0 and moves by the
// records an object takes: two for an SSCC barcode or a UCC/EAN-128, one for the others. A text,
// an SSCC barcode and a counter thus get 0, 1 and 2, and 3. Objects that are not variable or not
// printable take no number.
void CVariableDataDlg::SendVariableRecords()
{
    int nn = 0;
    for (CVel* o : Objects()) {
        if (!o->IsVariable() || !o->IsPrintable())
            continue;
        const int type = o->GetType();
        if (IsTextOrBarcode(type) && (o->m_nDataKind == DATA_SOFTWARE_COUNTER || o->m_nDataKind == DATA_PC_TIME)) {
            o->WriteStoredFieldData(m_port, 0, nn);
            // The counter is stepped after its value is written, so this label carries the current
            // value and the next Generated walk picks up the new one.
            o->StepCounter();
            nn += 1;
        } else if (type == TYPE_BARCODE) {
            o->WriteSetupCommands(m_port);
            if (o->GetSymbology() == 41) {
                const std::string s = o->AddSsccCheckDigit(o->GetFieldValue(0));
                Record(nn, s);
                // The second record carries at most the last 18 characters, since Record itself
                // puts the (00) in front.
                Record(nn + 1, s.size() > 18 ? s.substr(s.size() - 18) : s, true);
                // The serial moves on only once both records are written. The document is marked
                // as modified because its stored serial has changed.
                o->IncrementSscc();
                m_doc.SetModifiedFlag(true);
                nn += 2;
            } else {
                Record(nn, o->GetFieldValue(0));
                nn += 1;
            }
        } else if (type == TYPE_TEXT) {
            Record(nn, o->GetFieldValue(0));
            // Must stand before the element branch: AsGs1ElementObject also takes GS1 Databar
            // objects, and that branch would send two records where this symbol takes one.
            nn += 1;
        } else if (auto* databar = type == TYPE_GS1_DATABAR ? dynamic_cast<CGs1Databar*>(o) : nullptr) {
            Record(nn, databar->GetSymbolData());
            databar->AdvanceSsccElements();
            databar->BuildAiStrings();
            m_doc.SetModifiedFlag(true);
            nn += 1;
        } else if (CUccEan128* ucc = AsGs1ElementObject(o)) {
            ucc->WriteSetupCommands(m_port);
            Record(nn, ucc->FormatAiData(false));
            Record(nn + 1, ucc->FormatAiData(true));
            ucc->AdvanceSsccElements();
            ucc->BuildAiStrings();
            m_doc.SetModifiedFlag(true);
            nn += 2;
        }
    }
    // One send for the label's records (the same bytes as a send after
    // each record, without a round of socket calls per field).
    m_port.Flush();
}

void CVariableDataDlg::ResendAll()
{
    // A layout letter outside A to Z is replaced by A, so the command always names a letter. The
    // 13 and 10 are the closing CR LF.
    const int letter = m_doc.m_nLayoutLetter;
    m_port.WriteString(velk::FormatC("?05&%c%c%c", letter >= 'A' && letter <= 'Z' ? letter : 'A', 13, 10));
    WriteFixedObjectsAgain(m_doc, m_port, m_geometry, m_counters);
}

// Prints one label per database line or serial record, or a single one when neither source is
// used. False means that nothing was started (copies out of range, file not opened) or that a
// value was refused. The end of the data, STOP and a failed port end the run but still return true
// and advance m_nLabelNumber.
bool CVariableDataDlg::OnPrint()
{
    m_nFocusRow = -1;
    if (m_nCopies < 1 || m_nCopies > 999999) {
        velk::MessageBoxText(kCopiesOutOfRange, velk::MB_OK | velk::MB_ICONWARNING);
        return false;
    }
    const bool file = (m_nSourceFlags & VSF_FILE) != 0;
    std::FILE* data = nullptr;
    std::string line;
    if (file) {
        data = velk::OpenRegularFileStream(m_strDataFile);
        if (!data) {
            velk::MessageBoxId(IDS_VARIABLE_FILE_OPEN_FAILED, velk::MB_OK);
            return false;
        }
        // The first line is read and overwritten by the loop, so a file holding only field names
        // prints no label.
        ReadDatabaseLine(data, line);   // the field names
    }
    // Declared outside the loop so that the port stays open and bytes received beyond one record
    // are there for the next label.
    SerialRecordReader serial(m_doc);
    const bool loop = file || m_bSerialSource;
    bool running = true, ok = true;
    do {
        std::string record;
        // With both sources in use, a label needs a line and a record; the run ends as soon as
        // either gives out.
        if (file && !ReadDatabaseLine(data, line))
            break;
        if (m_bSerialSource) {
            m_port.FlushSocket();   // the labels so far leave while a record is awaited
            record = serial.Read();
            if (record.empty())
                break;
        }
        if (theApp.m_printer.Var_Mode && !theApp.m_bDownloadMode)
            ResendAll();
        WriteLabelEndMark(m_doc, m_port);
        // The typed values are read from the rows again for every label, so one entry serves all
        // lines of the file. A completed check digit shown in its row does no harm, as it is
        // dropped and calculated again.
        if (!RunWalk(Walk::Keyboard, line, record) || !RunWalk(Walk::Serial, line, record) ||
            !RunWalk(Walk::File, line, record)) {
            ok = running = false;
            break;
        }
        if (m_port.IsComPort() && m_port.Kind() == PORT_COM)
            m_port.WaitOutputQueueEmpty();
        if (m_bSwCounter || m_bPcTime || m_bCombinedSource) {
            if (m_bSwCounter || m_bPcTime) {
                // Counters and PC time change from copy to copy, so each copy gets its own values,
                // records and a quantity of 1: three copies send three sets. With combined fields
                // only, or none of these, one set goes out with the quantity 3.
                for (int counter = m_nCopies; counter > 0 && running; --counter) {
                    if (!RunWalk(Walk::Generated, line, record)) {
                        ok = running = false;
                        break;
                    }
                    SendVariableRecords();
                    m_doc.SendQuantity(&m_port, 1);
                    // With PC time the next copy waits for the printer's answer, so its time is
                    // taken only after this label is done. STOP or the time limit ends the run
                    // without making it a refusal.
                    if (m_bPcTime && !WaitEndOfLabel(m_port, 18))
                        running = false;
                }
            } else {
                if (!RunWalk(Walk::Generated, line, record)) {
                    ok = running = false;
                    break;
                }
                SendVariableRecords();
                m_doc.SendQuantity(&m_port, static_cast<unsigned>(m_nCopies));
            }
        } else {
            SendVariableRecords();
            m_doc.SendQuantity(&m_port, static_cast<unsigned>(m_nCopies));
        }
        if (m_port.Failed())
            running = false;
    } while (running && loop);
    if (data)
        std::fclose(data);
    // The window waits for the next Print: what this one sent leaves now.
    m_port.FlushSocket();
    if (ok)
        ++m_nLabelNumber;
    return ok;
}

// Empties the fields in the objects, not the values shown in the rows. Texts and barcodes are
// cleared whatever their data kind, elements only when they are variable.
void CVariableDataDlg::ClearVariableValues()
{
    for (CVel* o : Objects()) {
        if (IsTextOrBarcode(o->GetType())) {
            o->SetFieldValue(0, "");
        } else if (CUccEan128* ucc = AsGs1ElementObject(o)) {
            for (size_t i = 0; i < ucc->m_elements.size(); ++i)
                if (ucc->m_elements[i].nKind == AI_KIND_VARIABLE)
                    ucc->SetFieldValue(static_cast<int>(i), "");
        }
    }
}

// ---------------------------------------------------------------------------

void SetVariableDataDialogRunner(const VariableDataDialogRunner& runner) { Runner() = runner; }

void RunIndexedVariableData(CVelkDoc& doc, CPrinterPort& port, unsigned copies, const VariablePhaseStart& start)
{
    int flags = 0;
    std::string dataFile;
    bool serialSource = false, swCounter = false, pcTime = false, combined = false;
    for (auto pos = doc.GetFirstObjectPosition(); pos;) {
        CVel* o = doc.GetNextObject(pos);
        const int type = o->GetType();
        // Serial and combined are noted before the GetVariableInfo test, so they count for objects
        // that get no row as well.
        serialSource = serialSource || o->IsSerialVariable();
        combined = combined || o->IsCombinedVariable();
        if ((IsTextOrBarcode(type) || type == TYPE_UCC_EAN128) && o->m_nDataKind == DATA_SOFTWARE_COUNTER)
            swCounter = true;
        if (IsTextOrBarcode(type) && o->m_nDataKind == DATA_PC_TIME)
            pcTime = true;
        std::string spec, data;
        int field = 0;
        if (!o->GetVariableInfo(spec, field, data))
            continue;
        if (field == 2000)
            flags |= VSF_PER_LABEL;
        if (o->IsKeyboardVariable())
            flags |= VSF_KEYBOARD;
        if (o->IsSerialVariable())
            flags |= VSF_SERIAL;
        if (o->IsFileVariable()) {
            flags |= VSF_FILE;
            if (dataFile.empty())
                dataFile = spec;   // a second, different file was refused before the first command
        }
    }
    // A label with a counter or PC time alone does not open the window: swCounter, pcTime and
    // combined only choose how OnPrint sends, while the flags decide whether there is a window at
    // all.
    if (flags == 0 || theApp.m_bDownloadMode || start.keypad)
        return;
    // The limit is applied while the number is still unsigned, so a huge count cannot turn
    // negative in the conversion. A count of 0 gets through and is refused by OnPrint.
    CVariableDataDlg dialog(static_cast<int>(std::min<unsigned>(copies, 999999)), doc, port, serialSource, flags,
                            dataFile, start.geometry, start.counters, swCounter, pcTime, combined);
    // The rows must exist before the runner gets the dialog, since RunWalk reads the keyboard
    // values from them. The dialog is local, so the runner must not keep a reference to it after
    // it returns.
    dialog.BuildRows();
    if (const auto& run = Runner()) {
        run(dialog);
        return;
    }
    velk::MessageBoxText(kDialogNotAvailable, velk::MB_OK | velk::MB_ICONERROR);
}
