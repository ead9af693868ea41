// The variable-data phase of a print job: once the composer has stored the
// label's layout with its numbered fields, this phase fills the fields label
// by label and sends the quantities. The values come from one source per
// label: the keyboard (a prompt per field and label), a serial port
// (fixed-length records), a text database file (one record per line), or
// none (only counters, PC time and combined fields change).
//
// It also holds the text database reader that the indexed printing reads
// too, the serial record reader, and the prompts' entry rules. The prompts
// themselves are windows: the user interface installs them
// (SetVariablePrompts); without them a keyboard prompt says so and ends the
// job.
//
// Every wait of the phase (the printer's end-of-label answer with PC time,
// the serial output drain, a serial record) pumps the messages and gives up
// with a message after kVariableWaitLimitMs without progress, so that a
// silent printer never hangs the program.
#pragma once

#include "output/JobComposer.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class CPrinterPort;
class CVelkDoc;
class CVel;

enum VariableDataText : int {
    IDS_VARIABLE_FILE_OPEN_FAILED = 16,   // "Unable to open Variable Data File"
    IDS_VARIABLE_TWO_DATA_FILES = 54,     // "More than 1 DB source file not allowed."
    IDS_VARIABLE_TYPE_TEXT = 64,          // "Text"
    IDS_VARIABLE_TYPE_BARCODE = 65,       // "Barcode"
    IDS_VARIABLE_TYPE_UCCEAN128 = 127,    // "UccEan128"
    IDS_VARIABLE_TYPE_GS1DATABAR = 128,   // "Gs1Databar"
};

// Without progress for this long a wait of the phase ends the job.
constexpr uint32_t kVariableWaitLimitMs = 60000;
extern const char* const kEndOfLabelNotSignalled;   // the PC-time wait gave up
extern const char* const kPromptsNotAvailable;      // no prompt windows installed

// ---- the text database ----
// Reads one line of any length (the bytes up to LF; a CR before the LF is
// dropped). False at the end of the file with nothing read.
bool ReadDatabaseLine(std::FILE* file, std::string& line);
// Field n (1 = first) of a record line: the text between the (n-1)-th and
// the n-th TAB; empty beyond the last field and for n < 1.
std::string DatabaseField(const std::string& line, int fieldNumber);

// A spec "start,end" of a serial variable: the 1-based characters start to
// end of the record, clipped to the record; empty when that text is not two
// numbers or the range is empty or reversed.
std::string SerialSlice(const std::string& record, const std::string& spec);

// ---- the prompts ----
struct VariablePrompt {
    int symbology = -1;        // the barcode's symbology row; -1 for a text
    std::string typeText;      // "Text", "Barcode"... or "AI = %i"
    int labelNumber = 0;
    std::string defaultData;
    std::string id;            // the object's name
    int ai = -1;               // the AI of a UCC/EAN-128 element prompt
    std::string entry;         // what the user typed (out)
};
struct VariablePrompts {
    // Each returns false when the user cancelled.
    std::function<bool(VariablePrompt&)> askValue;     // "Variable data" (CVariableValueDlg)
    std::function<bool(VariablePrompt&)> askAiValue;   // "Dati variabili" (CAiValueDlg)
};
void SetVariablePrompts(const VariablePrompts& prompts);

// The OK rule of the value prompt: an empty entry takes the default data; a
// barcode's entry must have the symbology's length and characters (strings
// 63 and 57 are shown). True when the prompt may close.
bool CheckVariableEntry(int symbology, std::string& entry, const std::string& defaultData);
// The AI prompt's live trimming: a value longer than the AI allows loses its
// last characters.
std::string LimitAiInput(int ai, const std::string& entry);
// Zero-filling and the check digit of the AIs that carry one.
std::string AppendAiCheckDigit(int ai, const std::string& entry);

// ---- serial records ----
// Reads fixed-length records from the label's serial port; the port stays
// open while the reader lives, and what arrives beyond one record is kept
// for the next.
class SerialRecordReader {
public:
    explicit SerialRecordReader(CVelkDoc& doc);
    ~SerialRecordReader();
    // One record of the label's record length; empty when none came (STOP,
    // a NUL inside, the port could not be opened).
    std::string Read();

private:
    CVelkDoc& m_doc;
    std::unique_ptr<CPrinterPort> m_port;
    bool m_openFailed = false;
    std::string m_pending;
};

// ---- the phase ----
// The source check run with the composer's checks: two FILE objects naming
// different data files show string 54 and refuse the job.
bool CheckVariableSources(CVelkDoc& doc);
// The phase proper (the composer's hook).
void RunVariableDataPhase(CVelkDoc& doc, CPrinterPort& port, const VariablePhaseStart& start);

// Shared with the indexed printing.
namespace variabledata {
// The three character mappings of the object (euro sign, OEM, special).
std::string MapValue(CVel& object, const std::string& value);
// A combined template filled from the object's linked objects.
std::string BuildCombinedValue(CVel& object, const std::string& templ, int& place);
// The printer's end-of-label answer after a label with PC time: repeated
// until it comes, with the "Data receive" window's STOP offered; false when
// STOP was pressed, or (after a message) when nothing came for the limit.
bool WaitEndOfLabel(CPrinterPort& port, char endOfLabel);
// Software counter, PC time or combined variable present.
bool HasPerLabelValues(CVelkDoc& doc);
bool IsBarcodeLike(int type);
// "Resend all": every fixed object that a recalled layout needs written
// again (pictures, Windows-font texts, shapes, and data objects of kind 0),
// with the job's geometry and running numbers.
void WriteFixedObjectsAgain(CVelkDoc& doc, CPrinterPort& port, const JobGeometry& geometry,
                            const JobCounters& counters);
} // namespace variabledata
