// The sequence builder: both writers, the logo and prompt passes and the
// filter of the captured command stream.
#include "keypad/KeypadSequence.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadSequenceFile.h"
#include "keypad/KeypadUi.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "output/PrintCommandUi.h"
#include "port/OutputUi.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace keypad {

namespace {

// Closes a record. It carries its own CR LF, so it is appended directly and not through AddLine.
constexpr const char* kEnd = "$!\r\n";

void AddLine(std::string& out, const std::string& line)
{
    // Names and descriptions come from the user or the label; a line end inside one would split
    // the record line in two.
    out += OneLine(line);
    out += "\r\n";
}

bool StartsWith(const std::string& line, const char* prefix)
{
    // A line shorter than the prefix just compares unequal, so no length check is needed.
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// One sequence file being added to: what it held (made ready for one more
// record) and the record written so far.
class SequenceAppend {
public:
    // Opens (or creates) the file; false after string 47 with the place.
    bool Open(const std::string& path, char place)
    {
        m_path = path;
        m_place = place;
        bool existed = false;
        // A missing file is created first, so the read after it finds an empty file instead of
        // failing.
        if (!OpenOrCreate(path, existed) || !ReadWholeFile(path, m_existing)) {
            ShowKeypadOpenError(place);
            return false;
        }
        return true;
    }
    std::string& Record() { return m_record; }
    // Writes the file with the record at its end; string 47 when that fails.
    void Commit()
    {
        // The old content and the new record are written together. Until this call the record
        // exists only in memory, so a command that ends early leaves the sequences already in the
        // file as they were.
        if (!WriteWholeFile(m_path, OpenSequenceForAppend(m_existing) + m_record))
            ShowKeypadOpenError(m_place);
    }

private:
    std::string m_path;
    char m_place = 'A';
    std::string m_existing;
    std::string m_record;
};

// Opens the sequence file (string 47 with the place when it cannot be) and
// asks for the name: false when either ends the command; the name is the
// title when left empty.
bool StartSequence(CVelkDoc& doc, SequenceAppend& file, const std::string& path, char place, std::string& name,
                   bool& printerMemoryMode)
{
    // The file is tried before the name is asked for, so an unusable path is reported before the
    // user types anything.
    if (!file.Open(path, place))
        return false;
    CKeypadLabelNameDlg dialog;
    dialog.m_strName = doc.GetTitle();
    if (!GetKeypadUi().RunLabelName(dialog))
        return false;
    name = OneLine(dialog.m_strName.empty() ? doc.GetTitle() : dialog.m_strName);
    printerMemoryMode = dialog.m_bPrinterMemoryMode;
    return true;
}

int CountCommas(const std::string& text, size_t from = 0)
{
    int n = 0;
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == ',')
            ++n;
    return n;
}

// Restores the printer profile a print job saved, whichever way the
// sequence command ends.
struct SavedPrinterRestore {
    ~SavedPrinterRestore()
    {
        // The order matters: saving first would store the job's profile as "Printer" instead of
        // the one kept in "Printer_tmp".
        theApp.LoadPrinterSettings("Printer_tmp");
        theApp.SavePrinterSettings("Printer");
    }
};

struct WaitCursor {
    bool on = false;
    void Show()
    {
        // The flag is set inside the call, so a second Show does nothing and the destructor
        // switches off only a cursor that was switched on.
        if (!on)
            GetKeypadUi().SetWaitCursor(on = true);
    }
    ~WaitCursor()
    {
        if (on)
            GetKeypadUi().SetWaitCursor(false);
    }
};

} // namespace

bool IsLogoObject(CVel& object)
{
    const int type = object.GetType();
    return type == TYPE_IMAGE || type == TYPE_EN_IMAGE;
}

LogoPosition KeypadLogoPosition(const CVelkDoc& doc, CVel& object)
{
    // The result depends on the printer settings in theApp at the time of the call, the model
    // included.
    const JobGeometry g = ComputeJobGeometry(doc);
    const velk::Point p = velk::ObjectPrinterPosition(object.GetRect(), g.horizontalBase, g.verticalBase,
                                                      g.maxPrintWidth, g.lastColumn, g.lastRow, g.rotation,
                                                      g.headOnLeft);
    return LogoPosition{velk::ModelX(theApp.m_printer.Model, p.x), p.y};
}

int RunLogoPass(CVelkDoc& doc, std::string& out)
{
    int mode = LOGO_NOT_CHOSEN;
    for (CVel* object : doc.m_objects) {
        // The first logo's answer sets the mode for the whole label. Only "Variable" keeps the
        // questions coming for later logos; either fixed answer ends them.
        if (!IsLogoObject(*object) || (mode != LOGO_NOT_CHOSEN && mode != LOGO_VARIABLE))
            continue;
        CKeypadLogoDlg dialog;
        const int button = GetKeypadUi().RunLogo(dialog);
        bool write = false;
        if (mode == LOGO_NOT_CHOSEN) {
            if (button == CKeypadLogoDlg::VARIABLE) {
                mode = LOGO_VARIABLE;
                write = true;
            } else {
                mode = button == CKeypadLogoDlg::FIXED_IN_MEMORY ? LOGO_FIXED_IN_MEMORY : LOGO_FIXED;
            }
        } else {
            // Once the mode is variable it stays so: a later "Fixed" only leaves out that logo's
            // line, and "Fixed in memory" writes one just as "Variable" does.
            write = button != CKeypadLogoDlg::FIXED;
        }
        if (!write)
            continue;
        const LogoPosition p = KeypadLogoPosition(doc, *object);
        const std::string name = dialog.m_strName.empty() ? std::string("Logo NoName") : dialog.m_strName;
        // A logo named "Shop" at 120, 40 gives "l,120,40,Shop".
        AddLine(out, velk::FormatC("l,%i,%i,", p.x, p.y) + name);
    }
    // Still LOGO_NOT_CHOSEN when the label has no logo; AddKeypadSequence then decides by the
    // check box of the name dialog.
    return mode;
}

PromptLines KeypadPromptLines(bool baseMemory, int type, int tracks, const std::string& description,
                              const std::string& defaultData)
{
    PromptLines r;
    // One prompt can serve several keyboard variables: with 3 tracks the line is "p,3" and the
    // next 2 variables get no dialog of their own. The database types may replace this count
    // below.
    r.skip = tracks - 1;
    const std::string head = velk::FormatC("p,%i", tracks);
    const std::string desc = OneLine(description);
    const std::string data = OneLine(defaultData);
    switch (type) {
    case KEYPAD_INPUT_NUMERIC:
    case KEYPAD_INPUT_ALPHANUMERIC:
        AddLine(r.lines, head);
        AddLine(r.lines, (type == KEYPAD_INPUT_NUMERIC ? "n," : "a,") + desc);
        break;
    case KEYPAD_INPUT_NUMERIC_DEFAULT:
    case KEYPAD_INPUT_ALPHANUMERIC_DEFAULT: {
        const bool numeric = type == KEYPAD_INPUT_NUMERIC_DEFAULT;
        AddLine(r.lines, head);
        // The base memory takes no default data, so it gets the small letter, as in "n,Weight";
        // otherwise the capital announces the default, as in "N,Weight,100".
        if (baseMemory)
            AddLine(r.lines, (numeric ? "n," : "a,") + desc);
        else
            AddLine(r.lines, (numeric ? "N," : "A,") + desc + "," + data);
        break;
    }
    case KEYPAD_INPUT_DB_INDEX:
        // The base memory gets no line at all for this type, not even the "p" line, and the skip
        // count stays at tracks - 1.
        if (baseMemory)
            break;
        AddLine(r.lines, head);
        AddLine(r.lines, "d," + desc + "," + data);
        // The fields listed decide the count, not the tracks: "1,3,4" has two commas, so this
        // variable and the next two are covered.
        r.skip = CountCommas(data);
        break;
    case KEYPAD_INPUT_DB_SCROLL:
        AddLine(r.lines, head);
        if (baseMemory)
            break;
        {
            // The first number is the starting record and the rest the field list: "5,2,3" gives
            // "D,<description>,00005,2,3" and skips one variable. Without a comma the whole text
            // is the list, the start is 0 and nothing is skipped.
            const size_t comma = data.find(',');
            const int start = comma == std::string::npos ? 0 : std::atoi(data.substr(0, comma).c_str());
            const std::string list = comma == std::string::npos ? data : data.substr(comma + 1);
            AddLine(r.lines, "D," + desc + velk::FormatC(",%05i,", start) + list);
            r.skip = comma == std::string::npos ? 0 : CountCommas(data, comma + 1);
        }
        break;
    default:
        AddLine(r.lines, head);
        break;
    }
    // A track count of 0 or less would otherwise give a negative skip.
    if (r.skip < 0)
        r.skip = 0;
    return r;
}

bool RunPromptPass(CVelkDoc& doc, bool baseMemory, std::string& out)
{
    int skip = 0;
    for (CVel* object : doc.m_objects) {
        if (!object->IsKeyboardVariable())
            continue;
        // Tested after IsKeyboardVariable, so objects of other kinds in between do not use up the
        // count.
        if (skip > 0) {
            --skip;
            continue;
        }
        std::string spec, data;
        int fieldId = 0;
        object->GetVariableInfo(spec, fieldId, data);
        CKeypadDescriptionDlg dialog;
        dialog.m_strDescription = data;
        // Lines of earlier variables are already in "out" when this returns false; the caller
        // decides whether to keep them.
        if (!GetKeypadUi().RunDescription(dialog))
            return false;
        if (dialog.m_strDescription.empty())
            dialog.m_strDescription = data;
        // Only the longer form carries default data, so an empty default falls back to what the
        // object holds now.
        if (!baseMemory && dialog.m_strDefault.empty())
            dialog.m_strDefault = data;
        PromptLines lines =
            KeypadPromptLines(baseMemory, dialog.m_nType, dialog.m_nTracks, dialog.m_strDescription, dialog.m_strDefault);
        out += lines.lines;
        skip = lines.skip;
    }
    return true;
}

FilteredCapture FilterKeypadCapture(const std::string& captured, int mode)
{
    FilteredCapture r;
    bool skip = false;
    bool graphic = false;
    for (const std::string& line : SplitLines(captured)) {
        const std::string marker = line.substr(0, 7);
        const bool logo = marker == "xxxLOGI" || marker == "xxxLOGF";
        const bool ttf = marker == "xxxTTFI" || marker == "xxxTTFF";
        const bool stored = marker == "xxxTT3I" || marker == "xxxTT3F";
        // The logo's own commands are dropped, since the "l" lines of RunLogoPass stand for it.
        // Between xxxLOGI and xxxLOGF nothing passes, while the body of a TTF section stays.
        if (mode == LOGO_VARIABLE && (logo || ttf)) {
            skip = marker == "xxxLOGI";
            continue;
        }
        // Only the marker lines go; what they enclose stays in the sequence.
        if (mode == LOGO_FIXED && (logo || ttf)) {
            skip = false;
            continue;
        }
        if (mode == LOGO_FIXED_IN_MEMORY && (logo || ttf || stored)) {
            // The body after xxxTT3I is dropped until the next of these markers, whichever it is,
            // clears the flag.
            skip = marker == "xxxTT3I";
            if (marker == "xxxTTFI") {
                // The rest of the marker line is kept as the argument: "xxxTTFI5" gives "?17&5".
                AddLine(r.graphics, "?17&" + line.substr(7));
                graphic = true;
            } else if (marker != "xxxLOGI" && marker != "xxxLOGF") {
                graphic = false;
            }
            continue;
        }
        if (skip)
            continue;
        if (!graphic) {
            AddLine(r.sequence, line);
            continue;
        }
        if (StartsWith(line, "?80&") || StartsWith(line, "?22&"))
            continue;
        if (StartsWith(line, "?37&;") || StartsWith(line, "?37&.")) {
            std::string converted = line;
            // Changes the second character only: "?37&;1" becomes "?17&;1".
            converted[1] = '1';
            AddLine(r.graphics, converted);
            continue;
        }
        // Must follow the test above, which has already taken the two "?37&" forms that are kept.
        if (StartsWith(line, "?37&"))
            continue;
        AddLine(r.graphics, line);
    }
    return r;
}

} // namespace keypad

using namespace keypad;

void CVelkDoc::OnKeypadAddBase()
{
    // This record is built from the dialogs and the label's objects alone: no print job is begun
    // and no stream is captured.
    theApp.m_bDownloadMode = 0;
    SequenceAppend file;
    std::string name;
    bool memoryMode = false;
    if (!StartSequence(*this, file, ReadKeypadFile(kKeyFileMBase, kDefaultBaseFile), 'A', name, memoryMode))
        return;
    std::string& record = file.Record();
    // The layout letter goes before the name, so letter A and name "Shop" give "A,Shop".
    AddLine(record, velk::FormatC("%c,", static_cast<char>(m_nLayoutLetter)) + name);
    RunLogoPass(*this, record);
    // The result is not used: when a description dialog is cancelled, the record is closed and
    // saved with the prompts gathered so far.
    RunPromptPass(*this, true, record);
    record += kEnd;
    file.Commit();
}

void CVelkDoc::OnKeypadAddExtended()
{
    // Cleared for the whole command and set again here, because AddKeypadSequence returns from
    // several places.
    m_bReady = 0;
    AddKeypadSequence(kKeyFileMInterna, kDefaultExtendedFile);
    m_bReady = 1;
}

void CVelkDoc::OnKeypadAddRamCard()
{
    m_bReady = 0;
    AddKeypadSequence(kKeyFileRamcard, kDefaultRamCardFile);
    m_bReady = 1;
}

void CVelkDoc::AddKeypadSequence(const std::string& key, const std::string& defaultFile)
{
    theApp.m_bDownloadMode = 0;
    auto port = std::make_unique<CPrinterPort>();
    // Checked before BeginPrintJob, so a refused label leaves both the printer profile and the
    // sequence file alone.
    for (CVel* object : m_objects) {
        if (object->IsVariable() &&
            (object->m_nDataKind == DATA_SOFTWARE_COUNTER || object->m_nDataKind == DATA_PC_TIME)) {
            velk::MessageBoxId(IDS_KEYPAD_NO_SOFTWARE_COUNTER, velk::MB_OK);
            return;
        }
    }
    int copies = 1;
    std::unique_ptr<PrintProgressWindow> window =
        BeginPrintJob(port.get(), &copies, theApp.m_general.CopieInKeypad != 0, true);
    // Leaves before "restore" exists, so "Printer_tmp" is not loaded over the current profile.
    if (!window)
        return;
    // From here the job's saved printer profile comes back however this ends.
    SavedPrinterRestore restore;
    window->Destroy();
    window.reset();
    GetPrintCommandUi().UpdateMainWindow();

    SequenceAppend file;
    std::string name;
    bool memoryMode = false;
    if (!StartSequence(*this, file, ReadKeypadFile(key, defaultFile), 'B', name, memoryMode))
        return;
    std::string& record = file.Record();
    AddLine(record, name);

    // The logo and prompt lines follow the captured stream.
    std::string prompts;
    // Asked before the label is sent, because the logo answer decides the download mode, but kept
    // apart because these lines belong at the record's end.
    int mode = RunLogoPass(*this, prompts);
    if (mode == LOGO_NOT_CHOSEN)
        mode = memoryMode ? LOGO_FIXED_IN_MEMORY : LOGO_FIXED;
    // On cancel the logo and prompt lines are discarded and the label is not sent; the file gains
    // a record with just its name and end mark.
    if (!RunPromptPass(*this, false, prompts)) {
        record += kEnd;
        file.Commit();
        return;
    }
    prompts += kEnd;
    WaitCursor cursor;
    cursor.Show();

    // Set before SendLabel, since the mode travels through theApp and not as an argument.
    if (mode == LOGO_FIXED_IN_MEMORY)
        theApp.m_bDownloadMode = 1;
    // Both counters live in theApp and outlast a command, so they start from zero for each record.
    theApp.m_nDownloadNumber = 0;
    theApp.m_nDownloadObjectCounter = 0;

    // A capture left from an earlier label must not stand in for this one.
    std::remove(kCaptureFile);
    SendLabel(port.get(), copies, false, "");
    port->Close();

    // No capture (no composer for the model), or an empty one (the composer
    // refused the label and said why): the record keeps its name line only.
    std::string captured;
    const bool read = ReadWholeFile(kCaptureFile, captured);
    if (!read || captured.empty()) {
        if (!read)
            ShowKeypadOpenError('D');
        record += kEnd;
        file.Commit();
        std::remove(kCaptureFile);
        return;
    }
    const FilteredCapture filtered = FilterKeypadCapture(captured, mode);
    // The graphics come after the commands, and the prompts last because they already end with the
    // end mark.
    record += filtered.sequence;
    record += filtered.graphics;
    record += prompts;
    file.Commit();
    std::remove(kCaptureFile);
}
