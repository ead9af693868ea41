// The "Variable data" dialog of indexed-field printing, without its window:
// the rows of the label's variable fields, the record loop of Print, the
// field records "?A5&NN,value" and the quantities, the checks of GS1
// application-identifier values, and Cancel. The window (output/ui,
// CVariableDataDialog) shows the rows, hands the typed values in before
// Print and shows the values the run computed afterwards.
//
// The indexed composer builds one with the job's values and runs it through
// the installed runner (SetVariableDataDialogRunner); without a runner the
// job ends with a message.
#pragma once

#include "output/JobComposer.h"

#include <functional>
#include <string>
#include <vector>

class CPrinterPort;
class CVelkDoc;
class CVel;

// VariableSourceFlags bits.
enum VariableSourceFlag : int {
    VSF_PER_LABEL = 1,
    VSF_KEYBOARD = 2,
    VSF_SERIAL = 4,
    VSF_FILE = 8,
};

constexpr int kVariableDataRows = 50;

enum VariableDataDlgText : int {
    IDS_VARDLG_HELP_OBJECT = 129,       // "OBJECT: "
    IDS_VARDLG_HELP_TYPE = 130,         // "TYPE: "
    IDS_VARDLG_HELP_ID = 131,           // "ID: "
    IDS_VARDLG_INVALID_AI_DATA = 136,   // "Invalid data in field with ID= %1"
};
extern const char* const kTooManyVariableFields;
extern const char* const kDialogNotAvailable;
extern const char* const kCopiesOutOfRange;

// One row: the three edits 2400 + r, 2200 + r, 2300 + r.
struct VariableDataRow {
    std::string objectText;    // "Text", "Barcode", "UccEan128", "Gs1Databar"
    std::string defaultData;
    std::string value;         // the "Variable data" edit: as typed, or what a run showed there
    bool writable = false;
    std::string help;
};

// Field rows a label needs (one per text or barcode with variable info, one
// per variable element of a GS1 object).
int CountVariableRows(CVelkDoc& doc);

// The fixed-length rule of the AIs with a check digit (an entered check
// digit is cut off) and the maximum lengths of the others; the value is
// changed in place.
bool CheckAiLength(int ai, std::string& value);
// The value with its GS1 check digit for the AIs that carry one, when
// CheckAiLength accepts it; otherwise unchanged.
std::string NormalizeAiValue(int ai, const std::string& value);

class CVariableDataDlg {
public:
    CVariableDataDlg(int copies, CVelkDoc& doc, CPrinterPort& port, bool serialSource, int sourceFlags,
                     const std::string& dataFile, const JobGeometry& geometry, const JobCounters& counters,
                     bool swCounter, bool pcTime, bool combinedSource);

    // The rows and help texts from the objects.
    void BuildRows();
    // Print (button 190); the rows' values are those typed. The run shows
    // back only computed values (an SSCC barcode's serial, the completed GS1
    // elements, the values of the serial, file, combined and generated
    // rows); a typed text stays as typed, so that the next run sends it
    // again the same. False when the run was refused or stopped by a
    // refused value (the rows then keep what was shown; m_nFocusRow names
    // the refused row).
    bool OnPrint();
    // Cancel: every variable value of the objects is emptied.
    void ClearVariableValues();
    // The records of one label, in list order.
    void SendVariableRecords();

    int m_nCopies;
    int m_nLabelNumber = 1;
    CVelkDoc& m_doc;
    CPrinterPort& m_port;
    bool m_bSerialSource;
    int m_nSourceFlags;
    std::string m_strDataFile;
    JobGeometry m_geometry;
    JobCounters m_counters;
    bool m_bSwCounter, m_bPcTime, m_bCombinedSource;
    std::vector<std::string> m_helpTexts;
    std::vector<VariableDataRow> m_rows;
    int m_nFocusRow = -1;

private:
    enum class Walk { Keyboard, Serial, File, Generated };
    // One walk over the rows; false when a GS1 value was refused.
    bool RunWalk(Walk walk, const std::string& line, const std::string& record);
    bool RefuseElement(int row, const std::string& name);
    void ResendAll();
    void Record(int field, const std::string& value, bool sscc = false);
    std::vector<CVel*> Objects() const;
};

// Runs the dialog modally; installed by the user interface.
using VariableDataDialogRunner = std::function<void(CVariableDataDlg&)>;
void SetVariableDataDialogRunner(const VariableDataDialogRunner& runner);

// The indexed composer: the full composer's steps with its differences, then
// the dialog.
ComposeOutcome ComposeIndexedFieldJob(CVelkDoc& doc, CPrinterPort& port, unsigned copies, bool pushButton = false,
                                      const char* keypadData = nullptr);
// After the layout: the flags, the checks and the dialog (used by the
// composer).
void RunIndexedVariableData(CVelkDoc& doc, CPrinterPort& port, unsigned copies, const VariablePhaseStart& start);
