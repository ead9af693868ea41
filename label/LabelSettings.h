// The label settings of a document as its Label Settings dialog edits them
// (sizes in millimetres, combo indices, check states), the Weblane
// parameters with their defaults in settings section "TX", the checks of
// both dialogs, the limits by printer model and resolution, and the storing
// back into the document. No windows here: the dialogs (LabelSettingsDlg.h,
// WeblaneParamsDlg.h) only move these values between their controls and
// these structures.
#pragma once

#include "label/Units.h"
#include "platform/Geometry.h"

#include <string>
#include <vector>

class CVelkDoc;
struct CLabelFields;

namespace velk {
class SettingsStore;
}

// Texts of the two dialogs (string table).
enum LabelSettingsText : int {
    IDS_SPEED_SPECIAL_PRINTERS = 35,    // "Use speed >150 mm/sec for SPECIAL printers only ..."
    IDS_CONTRAST_TOO_HIGH = 72,         // "Contrast too high with respect printing speed."
    IDS_OFFSET_NOT_BELOW_LENGTH = 20501,   // the offset leaves no printable row
    IDS_DEFAULTS_NOT_SAVED = 20502,     // the settings file could not be written
    IDS_PARSE_INT = 61712,              // "Please enter an integer."
    IDS_PARSE_REAL = 61713,             // "Please enter a number."
    IDS_PARSE_INT_RANGE = 61714,        // "Please enter an integer between %1 and %2."
    IDS_PARSE_REAL_RANGE = 61715,       // "Please enter a number between %1 and %2."
};

// ---------------------------------------------------------------- millimetres

// DotsToMm, MmToDots and the keep-shown-dots rule: label/Units.h.

// ---------------------------------------------------------------- checks

// The bounds a control's value must lie within. Millimetre bounds are
// single-precision numbers (held here as the double of that float).
struct ValueRange {
    double minimum = 0;
    double maximum = 0;
    bool integer = true;

    bool Contains(double value) const { return value >= minimum && value <= maximum; }
};
ValueRange IntRange(int minimum, int maximum);
ValueRange MmRange(float minimum, float maximum);

// "Please enter an integer between 1 and 120." or "Please enter a number
// between 0 and 132.87." (the bounds of a number with up to six significant
// digits, as they are shown), and the text number of that message.
std::string RangeMessageText(const ValueRange& range);
int RangeMessageId(const ValueRange& range);
// Shows the range message (exclamation icon).
void ShowRangeMessage(const ValueRange& range);
// Shows "Please enter an integer." or "Please enter a number.".
void ShowParseMessage(bool integer);

// Parses the text of an edit control: a whole decimal integer, or a number
// in the C locale; blanks around it are allowed.
bool ParseIntField(const std::string& text, int& value);
bool ParseRealField(const std::string& text, float& value);

// The speed limit in mm/s of a model-list index.
int SpeedLimit(int modelListIndex);

// ---------------------------------------------------------------- Weblane

// The 19 Weblane values of a document; their names are also the value names
// in settings section "TX". A new set holds the factory values.
struct WeblaneParams {
    int m_nRisencoder = 20000;
    int m_nDiamencoder = 70;
    int m_nPeriodoscrittura = 0;
    int m_nRecnastroinit = 1;
    int m_nRecnastroend = 1;
    int m_nDelaytestinagiu = 15;
    int m_nDelayfoto = 0;
    int m_nAnticipoalzotestina = 3;
    int m_nAnticipofreno = 1;
    int m_nRilasciofrenoinit = 4;
    int m_nAttesarecnastro = 100;
    int m_nAvanzamentoprimadistampa = 0;
    int m_nDelaytestinagiutwi = 70;
    int m_nTimeoutNastro = 2;
    float m_fDiametroNastro = 32.0f;
    int m_bRibbondavanti = 0;
    int m_bVelocitacostante = 0;
    int m_bCopieMax = 0;
    int m_bRecuperoDinamico = 0;

    static WeblaneParams Factory() { return WeblaneParams{}; }
    static WeblaneParams FromDocument(const CLabelFields& fields);
    void ToDocument(CLabelFields& fields) const;

    // Writes the 19 values to section "TX" (integers, the diameter as the
    // text "%.2f"); false when the settings file could not be written.
    bool SaveDefaults(velk::SettingsStore& store) const;
    // Reads them from section "TX", each defaulting to its factory value.
    static WeblaneParams LoadDefaults(const velk::SettingsStore& store);

    friend bool operator==(const WeblaneParams&, const WeblaneParams&) = default;
};

// One integer value of the Weblane dialog: its edit control, its name, its
// check and its factory value, in the dialog's exchange order.
struct WeblaneIntField {
    int controlId;
    const char* name;
    int WeblaneParams::*member;
    int minimum;
    int maximum;
    int factory;
};
const std::vector<WeblaneIntField>& WeblaneIntFields();
// The ribbon diameter (edit 116): 30 to 100.
constexpr int kWeblaneDiameterControl = 116;
ValueRange WeblaneDiameterRange();
// The four check boxes.
struct WeblaneCheckField {
    int controlId;
    const char* name;
    int WeblaneParams::*member;
};
const std::vector<WeblaneCheckField>& WeblaneCheckFields();

// The control of the first value outside its check, 0 when all pass.
int FirstInvalidWeblaneField(const WeblaneParams& params);

// ---------------------------------------------------------------- Label Settings

// What the Label Settings dialog edits and holds.
struct LabelSettingsData {
    // Edits (millimetres as shown, integers).
    float m_fWidth = 0;                // 101
    float m_fLength = 0;               // 102
    float m_fOffset = 0;               // 103
    int m_nSpeed = 0;                  // 124
    float m_fFeed = 0;                 // 127
    float m_fBackfeed = 0;             // 130
    int m_nContrast = 0;               // 132
    int m_nCopiesBeforeCut = 1;        // 135
    int m_nRecordLength = 1;           // 104
    // Combo indices.
    int m_nPrintEndSignal = 0;         // 133
    int m_nLayoutIndex = 0;            // 134 (letter - 65)
    int m_nPushButtonMode = 1;         // 136
    int m_nTextAlignment = 0;          // 137
    int m_nSerialPort = 0;             // 150
    int m_nSerialBaud = 3;             // 215
    int m_nSerialDataBits = 1;         // 152
    int m_nSerialParity = 0;           // 151
    int m_nSerialStopBits = 0;         // 153
    int m_nMediaType = 0;              // 138
    // Radio group 108/109.
    int m_nResolutionIndex = 1;        // 0 half, 1 full
    // Check boxes.
    int m_bRotate180 = 0;              // 188
    int m_bReducedHeadEnergy = 0;      // 131
    int m_bContrastEnabled = 0;        // 141
    int m_bCutter = 0;                 // 126
    int m_bPreprinted = 0;             // 143
    int m_bLabelTakenSensor = 0;       // 129
    int m_bPrintAfterLastVariable = 0; // 145
    int m_bNoCopiesRequest = 0;        // 146

    // Held beside the controls.
    int m_nModelListIndex = 0;         // the label's ModelLISTA
    velk::Size m_maxSize;              // W and the longest label, at the chosen resolution
    float m_fDotsPerMmX = 1;
    float m_fDotsPerMmY = 1;
    WeblaneParams m_weblane;

    // What the document held when the dialog opened: a millimetre field
    // still showing the value its dots gave, at the same resolution, takes
    // those dots back unchanged.
    struct Original {
        int resolution = 2;
        float dotsPerMmX = 1, dotsPerMmY = 1;
        int width = 0, length = 0, offset = 0, feed = 0, backfeed = 0;
    } m_original;
};

// The dialog's values from the document.
LabelSettingsData LoadLabelSettings(const CVelkDoc& doc);

// A click on the resolution buttons: the limits and, for a model code the
// tables cover, the dots per millimetre follow the new resolution; the
// millimetre values stay.
void ChangeResolution(LabelSettingsData& data, int resolutionIndex);

// The check of a control (by its id); false for a control without one.
bool LabelSettingsRange(const LabelSettingsData& data, int controlId, ValueRange& range);
// The controls with a check, in the dialog's exchange order.
const std::vector<int>& LabelSettingsCheckedControls();
// The value of a checked control.
double LabelSettingsValue(const LabelSettingsData& data, int controlId);
// The first control whose value fails its check, 0 when all pass.
int FirstInvalidLabelSetting(const LabelSettingsData& data);
// The offset must leave at least one row of the label: false when it is not
// below the length.
bool OffsetFitsLength(const LabelSettingsData& data);

// The two warnings of OK for the model code (35 and 72), in order.
std::vector<int> LabelSettingsWarnings(const LabelSettingsData& data, int modelCode);

// What the dialog enables by printer model code when it opens.
struct LabelSettingsEnabling {
    bool removeTicketAndBlackMark = false;   // media items 3 and 2
    std::vector<int> disabled;
    std::vector<int> enabledAgain;
    int layoutLetters = -1;                  // -1 untouched, 0 empty and disabled, else "A" on
};
LabelSettingsEnabling EnablingForModel(int modelCode);

// Stores the values back into the document after OK: resolution and dots
// per millimetre, sizes in dots, the other values, the objects shifted when
// the offset changed, the derived sizes, objects outside the label marked
// not printable, GS1 DataBar symbols encoded again; then one modified-flag
// change (one undo step) and the relayout hint.
void StoreLabelSettings(CVelkDoc& doc, const LabelSettingsData& data);
