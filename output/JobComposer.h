// The full job composer: turns one label document into the command stream of
// one print or download job on an open printer port.
//
//     ComposeFullJob(doc, port, copies, pushButton, keypadData);
//
// It checks the objects against the printer's limits, links the combined
// fields to the objects they name, writes the RS485 address, the user's
// custom commands, the Weblane parameters, the printer and label settings,
// then lets every label object write its own commands through the CVel
// interface, stores or activates the layout in the printer, and finally
// sends the quantity, or hands over to the variable-data phase
// (VariableData.h, or a service installed with SetComposerServices). The
// quantity is the document's (CVelkDoc::SendQuantity).
//
// The indexed-field composer of the new models (ComposeIndexedFieldJob,
// VariableDataDlg.h) is the same composer with its differences: default
// object names first, variable GS1 objects allowed, combined links over the
// GS1 elements, and the Variable data run in place of the phase.
//
// Every check that can refuse the job (the object limits and the PC time on a
// file or parallel channel) runs before the first command is written, so a
// refused job leaves nothing half-written in the printer. Command lines are
// built in growing strings: texts of any length go out whole, and CR and LF
// inside a setting that becomes one command line are removed.
//
// The composer runs on the user-interface thread; every write pumps messages
// (the port does that). The fixed pauses (1 s after the media commands, the
// waits for the ribbon diameter) do not pump.
#pragma once

#include <functional>
#include <string>

class CPrinterPort;
class CVelkDoc;
class CVel;

// Texts of the composer (string table).
enum JobComposerText : int {
    IDS_COMPOSER_NO_CLOCK_ON_MODEL = 19,     // "Internal clock object not available using selected printer !"
    IDS_COMPOSER_MAX_2_CLOCKS = 20,          // "Max. 2 internal clock available."
    IDS_COMPOSER_NO_COUNTER_ON_MODEL = 36,   // "Counters not available using selected printer !"
    IDS_COMPOSER_MAX_4_COUNTERS = 42,        // "Max. 4 counters available."
    IDS_COMPOSER_NO_PC_TIME_ON_DEVICE = 48,  // "Self-updating time not allowed on LPT or FILE device !"
    IDS_COMPOSER_TEXT_TOO_LONG = 81,         // "More than 50 char. in text line, download not allowed."
    IDS_COMPOSER_ASK_RIBBON_DIAMETER = 121,  // "Set new value for rewound ribbon diameter ?"
    IDS_COMPOSER_NO_GS1_VARIABLE = 132,      // "UCCEAN128 and GS1 DATABAR codes are not allowed ..."
    IDS_COMPOSER_DATABAR_NOT_PRINTED = 41801,   // "A GS1 DataBar object cannot be printed ..."
};

// The geometry every object of one job writes with (the arguments of
// CVel::WritePrintCommands after the running numbers).
struct JobGeometry {
    int horizontalBase = 0;    // maximum print width - m_nMaxX - 42
    int verticalBase = 0;      // -m_nOffset - 41
    int textAlignment = 0;     // the document's
    int maxPrintWidth = 0;     // the model's limits at the document's resolution
    int maxLabelLength = 0;
    int lastColumn = 0;        // m_nMaxX
    int lastRow = 0;           // m_nMaxY
    int rotation = 0;          // 180 when the label prints turned, else 0
    int headOnLeft = 0;        // the active profile's "PrinterSX"
};
JobGeometry ComputeJobGeometry(const CVelkDoc& doc);

// The running numbers of one job; objects advance them as they write.
struct JobCounters {
    int fieldNumber = 0;
    int counterNumber = 0;
    int clockNumber = 0;
    int varIndex = 0;
};

// One call of the object's WritePrintCommands with the job's values.
void WriteJobObject(CVel& object, CPrinterPort& port, JobCounters& counters, const JobGeometry& geometry);

// The filled area of one dot at the label's end (?22&0,<length>,1,1,0) on
// continuous paper and on model codes 5..7, 10, 11 and 15..17; else nothing.
void WriteLabelEndMark(CVelkDoc& doc, CPrinterPort& port);
bool IsContinuousMedia(const CVelkDoc& doc);

// What the composer hands to the variable-data phase once the layout with
// its fields is in the printer and the label is printed (not stored).
struct VariablePhaseStart {
    unsigned copies = 0;
    char endOfLabel = 0;          // the character the printer answers each label with (PC time), else 0
    bool pcTime = false;          // a text or barcode carries the PC time
    bool serialVariable = false;  // a variable takes its data from the serial port
    bool combinedVariable = false;
    bool keypad = false;          // the label is rendered for the keypad terminal
    JobGeometry geometry;         // for writing the fixed objects again ("Resend all")
    JobCounters counters;         // the running numbers after the layout
};

// What the composer needs from the parts around it. Each member may be left
// empty; the composer then does what is said beside it.
struct ComposerServices {
    // The variable-data phase. Empty: RunVariableDataPhase (VariableData.h).
    std::function<void(CVelkDoc&, CPrinterPort&, const VariablePhaseStart&)> variableDataPhase;
    // The checks of the variable-data phase that can refuse the job (they
    // show their own message); run with the composer's own checks, before
    // anything is written. Empty: CheckVariableSources (VariableData.h).
    std::function<bool(CVelkDoc&)> checkVariableSources;
    // The rewound ribbon diameter dialog: starts from the value given and
    // returns what it holds when it closes. Empty: the value stays.
    std::function<float(float)> askRibbonDiameter;
};
// Installs the services (a copy is kept); the default has every member empty
// (the built-in phase and check, the ribbon diameter kept).
void SetComposerServices(const ComposerServices& services);
const ComposerServices& GetComposerServices();

// How a composition ended.
enum class ComposeOutcome {
    Refused,         // a check refused the job (its message was shown); nothing was written
    NoPort,          // the keypad file could not be created
    PushButton,      // push-button emulation: settings and quantity only
    Quantity,        // a label without fields: the quantity was sent (or, for the keypad, nothing)
    Stored,          // download mode: the layout is stored in the printer, no quantity
    VariablePhase,   // the layout has fields: handed over to the variable-data phase
};

// Composes and writes the whole job. copies is the number of labels;
// pushButton is the Push Button Emulation command (settings and quantity
// only); keypadData is non-null when the label is rendered for the keypad
// terminal (the port then writes the keypad capture file).
// (The indexed-field composer, ComposeIndexedFieldJob, is declared in
// VariableDataDlg.h.)
ComposeOutcome ComposeFullJob(CVelkDoc& doc, CPrinterPort& port, unsigned copies, bool pushButton = false,
                              const char* keypadData = nullptr);
