/*
 * Builds the property dialog of a barcode and the smaller dialogs that define where its data comes
 * from. Constructors create the controls and bind them to members; the values are put in
 * afterwards, before exec, and OnInitDialog then adapts the controls to them. In CBarCodeDlg,
 * m_values is the working copy that the handlers refresh with SaveControls before they act on it.
 * Picking a data kind leads through OnSetting to an Edit method, whose dialog works on its own
 * copy and gives back a text: the new barcode data, or the source text of a variable field.
 * RunBarCodeDialog passes the outcome to the object only after OK.
 */
#include "barcode/ui/BarCodeDlg.h"

#include "app/VelkApp.h"
#include "barcode/BarcodeDialogRules.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/ui/BarcodeDialogParts.h"
#include "label/TextDialogRules.h"
#include "label/Units.h"
#include "label/Vel.h"
#include "label/ui/ShapeDialogs.h"
#include "label/ui/TextKindDialogs.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- 520

CBarCounterDlg::CBarCounterDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Barcode COUNTER - 16 Digit"));
    // An index of -1 selects no row in its list. RunBarCounterDialog replaces the whole struct
    // before exec, which works because the exchange steps below are bound to the members and not
    // to the values they have now.
    m_fields.start.clear();
    m_fields.minimum.clear();
    m_fields.maximum.clear();
    m_fields.increment.clear();
    m_fields.repeat = 0;
    m_fields.direction = -1;
    m_fields.digits = -1;
    m_fields.format = 0;
    QGridLayout* grid = AddGridAndButtons(this);
    int row = 0;
    QLineEdit* repeat = AddGridEdit(this, grid, row++, 106, QStringLiteral("Mod.:"));
    QComboBox* direction = AddGridCombo(this, grid, row++, 116, QStringLiteral("Direction:"), {"Up", "Down"});
    QComboBox* digits = AddGridCombo(this, grid, row++, 118, QStringLiteral("Digit:"), NumberItems(1, 16));
    m_start = AddGridEdit(this, grid, row++, 102, QStringLiteral("Start:"));
    m_increment = AddGridEdit(this, grid, row++, 105, QStringLiteral("Incr.:"));
    m_maximum = AddGridEdit(this, grid, row++, 104, QStringLiteral("Max.:"));
    m_minimum = AddGridEdit(this, grid, row++, 103, QStringLiteral("Min.:"));
    QLineEdit* fixed = AddGridEdit(this, grid, row++, 107, QStringLiteral("Static Data:"));
    QComboBox* combination =
        AddGridCombo(this, grid, row++, 117, QStringLiteral("Combination:"), {"Numeric", "Prefix", "Suffix"});

    ExchangeInt(repeat, m_fields.repeat, &velk::CheckUnsigned);
    ExchangeCombo(direction, m_fields.direction);
    // The member holds the list position and not the number shown: a choice of 8 digits is stored
    // as 7.
    ExchangeCombo(digits, m_fields.digits);
    // The limit sits on the edit itself, so typing stops there and a longer text loaded later
    // would be cut. Mod. and Static Data get no such limit here.
    for (QLineEdit* e : {m_start, m_increment, m_maximum, m_minimum})
        e->setMaxLength(kCounterValueMaxChars);
    ExchangeText(m_start, m_fields.start, kCounterValueMaxChars);
    ExchangeText(m_increment, m_fields.increment, kCounterValueMaxChars);
    ExchangeText(m_maximum, m_fields.maximum, kCounterValueMaxChars);
    ExchangeText(m_minimum, m_fields.minimum, kCounterValueMaxChars);
    ExchangeText(fixed, m_fields.fixedText);
    ExchangeCombo(combination, m_fields.format);
}

// Whether the range can be edited depends on the printer model. Disabling the two edits leaves
// their text in place, so they still show the caller's values.
void CBarCounterDlg::OnInitDialog()
{
    const bool range = BarcodeCounterRangeEditable(theApp.m_printer.Model);
    m_minimum->setEnabled(range);
    m_maximum->setEnabled(range);
}

// Shares the text counter's check, so both counter dialogs accept the same values. All four edits
// are passed on, including the two that may be disabled.
bool CBarCounterDlg::Validate()
{
    return CTextCounterDlg::ValidateValues(m_fields, m_start, m_increment, m_maximum, m_minimum);
}

// Works on a copy, so after Cancel the counter is unchanged and the empty string tells the caller
// to keep its present data. On OK the preview is made from the values just taken over, so it has
// to follow the assignment.
std::string RunBarCounterDialog(QWidget* parent, PrinterCounterFields& counter)
{
    CBarCounterDlg dialog(parent);
    dialog.m_fields = counter;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    counter = dialog.m_fields;
    return BarcodeCounterPreview(counter);
}

// ---------------------------------------------------------------- 519

CBarSwCounterDlg::CBarSwCounterDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("SOFTWARE Barcode COUNTER"));
    m_fields.swCombination = -1;
    m_fields.swDigits = -1;
    m_fields.swLetterRepeat = 0;
    m_fields.swRepeat = 0;
    m_fields.swLetters = "1";
    m_fields.swLetterDirection = -1;
    m_fields.swDirection = -1;
    m_fields.swIncrement = "1";
    m_fields.swStart = "1";
    QGridLayout* grid = AddGridAndButtons(this);
    m_combination = AddGridCombo(this, grid, 0, 177, QStringLiteral("Combination:"), {"N", "A", "N+A", "A+N"});
    m_digits = AddGridCombo(this, grid, 1, 172, QStringLiteral("Digit:"), NumberItems(1, 16));

    // Each group box owns its controls and an inner grid, and is then placed as one block across
    // both columns of the outer grid.
    auto* letters = new QGroupBox(QStringLiteral("Alphabetic part"), this);
    auto* a = new QGridLayout(letters);
    QLineEdit* letterRepeat = AddGridEdit(letters, a, 0, 108, QStringLiteral("Mod.:"));
    QLineEdit* letterStart = AddGridEdit(letters, a, 1, 103, QStringLiteral("Start:"));
    QComboBox* letterDirection = AddGridCombo(letters, a, 2, 124, QString(), {"Up", "Down", "Stopped"});
    grid->addWidget(letters, 2, 0, 1, 2);

    auto* numbers = new QGroupBox(QStringLiteral("Numeric part"), this);
    auto* n = new QGridLayout(numbers);
    QLineEdit* repeat = AddGridEdit(numbers, n, 0, 170, QStringLiteral("Mod.:"));
    QComboBox* direction = AddGridCombo(numbers, n, 1, 169, QString(), {"Up", "Down", "Stopped"});
    QLineEdit* increment = AddGridEdit(numbers, n, 2, 171, QStringLiteral("Incr.:"));
    QLineEdit* start = AddGridEdit(numbers, n, 3, 168, QStringLiteral("Start:"));
    grid->addWidget(numbers, 3, 0, 1, 2);

    // One check serves the Mod. edits of both parts, with bounds 1 and 65535, so the two cannot
    // drift apart in what they accept.
    auto repeatCheck = [](const std::string& text, int& value) {
        return velk::CheckUnsignedRange(text, 1, 65535, value);
    };
    ExchangeCombo(m_combination, m_fields.swCombination);
    ExchangeCombo(m_digits, m_fields.swDigits);
    ExchangeInt(letterRepeat, m_fields.swLetterRepeat, repeatCheck);
    ExchangeInt(repeat, m_fields.swRepeat, repeatCheck);
    ExchangeText(letterStart, m_fields.swLetters, kCounterValueMaxChars);
    ExchangeCombo(letterDirection, m_fields.swLetterDirection);
    ExchangeCombo(direction, m_fields.swDirection);
    ExchangeText(increment, m_fields.swIncrement, kCounterValueMaxChars);
    ExchangeText(start, m_fields.swStart, kCounterValueMaxChars);
}

// Fits the dialog to a symbology row, so m_nSymbology must be set before exec. A layout marked
// keep leaves the loaded choices and the enabled states alone. Otherwise a negative combination or
// digitsIndex means that this list is not forced, while a digitsIndex of 7 selects the eighth
// entry, 8 digits, even if the list is then disabled.
void CBarSwCounterDlg::OnInitDialog()
{
    const SwCounterLayout layout = SwCounterLayoutOfRow(m_nSymbology);
    if (layout.keep)
        return;
    if (layout.combination >= 0)
        m_combination->setCurrentIndex(layout.combination);
    if (layout.digitsIndex >= 0)
        m_digits->setCurrentIndex(layout.digitsIndex);
    m_combination->setEnabled(layout.combinationEnabled);
    m_digits->setEnabled(layout.digitsEnabled);
    // Selecting rows from code changes the controls alone. Reading them back makes m_fields agree
    // with the forced choices straight away.
    SaveControls();
}

std::string RunBarSwCounterDialog(QWidget* parent, BarcodeCounterDialogFields& fields, int symbology)
{
    CBarSwCounterDlg dialog(parent);
    dialog.m_fields = fields;
    // OnInitDialog reads this row while the dialog starts, so it cannot be set later. It steers
    // the layout and is not handed back.
    dialog.m_nSymbology = symbology;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    fields = dialog.m_fields;
    return BarcodeSwCounterPreview(fields);
}

// ---------------------------------------------------------------- 538

CBarPrinterClockDlg::CBarPrinterClockDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Printer Clock"));
    QGridLayout* grid = AddGridAndButtons(this);
    // The list position is the format number, so "hh:mm" is stored as 4. Reordering or inserting
    // entries would change the meaning of numbers already stored; new formats belong at the end.
    ExchangeCombo(AddGridCombo(this, grid, 0, 112, QStringLiteral("Format:"),
                               {"DDMMYY", "MMDDYY", "YYMMDD", "hh:mm:ss", "hh:mm", "YYMMDDhhmmss", "DDMMYYYY",
                                "MMDDYYYY", "YYYYMMDD", "YYYYMMDDhhmmss", "DD/MM/YYYY hh:mm:ss", "DD/MM/YYYY hh:mm",
                                "DDMMYYYY hhmm"}),
                  m_nFormat);
}

// ---------------------------------------------------------------- 529

std::string RunBarVariableFieldDialog(QWidget* parent, int& source, std::string& spec, int& fieldNo)
{
    CTextVariableFieldDlg dialog(parent);
    dialog.m_nSource = source;
    dialog.m_strSourceData = spec;
    // The dialog counts record fields from 0 and the caller from 1: field 3 goes in as 2 and comes
    // back as 3. A fieldNo of 0, meaning no field, becomes -1.
    dialog.m_nRecordField = fieldNo - 1;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    // spec itself is not written here. The caller stores the returned description in it when that
    // is not empty, so Cancel leaves all three arguments as they were.
    source = dialog.m_nSource;
    fieldNo = dialog.m_nRecordField + 1;
    return VariableSourceDescription(source, dialog.m_strSourceData);
}

// ---------------------------------------------------------------- 517

std::string RunBarPcClockDialog(QWidget* parent, int& format)
{
    CPcClockDlg dialog(parent);
    dialog.m_nFormat = format;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    format = dialog.m_nFormat;
    return CBarCode::PcClockText(format);
}

// ---------------------------------------------------------------- 104

CBarCodeDlg::CBarCodeDlg(QWidget* parent) : CBarcodeDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Barcode"));
    // -1 matches no radio button and no list row, so nothing counts as chosen until SetValues
    // brings the object's values.
    m_values.orientation = -1;
    m_values.dataKind = -1;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // The list position doubles as the symbology row, so rows are added in order from 0 without
    // gaps. FindSymbology's result is dereferenced directly: each row below the model's count must
    // have an entry.
    QStringList rows;
    for (int r = 0; r < SymbologyListCount(theApp.m_printer.Model); ++r)
        rows << QString::fromLatin1(FindSymbology(r)->listText);
    m_code = AddComboAt(grid, 0, 0, 105, QStringLiteral("Code:"), rows);
    m_data = AddEditAt(grid, 1, 0, 108, QStringLiteral("Data:"));
    QComboBox* wide = AddComboAt(grid, 2, 0, 112, QStringLiteral("Wide:"), NumberItems(1, 16));
    QComboBox* narrow = AddComboAt(grid, 2, 2, 113, QStringLiteral("Narrow:"), NumberItems(1, 16));
    QComboBox* exp = AddComboAt(grid, 3, 0, 114, QStringLiteral("Exp.:"), NumberItems(1, 9));
    QCheckBox* readable = AddCheckBox(grid, 3, 2, 107, QStringLiteral("Readable characters"));
    QButtonGroup* orientation = AddOrientationGroup(grid, 4);
    QLineEdit* x = AddEditAt(grid, 5, 0, 119, QStringLiteral("X:"));
    QLineEdit* y = AddEditAt(grid, 5, 2, 117, QStringLiteral("Y:"));
    QLineEdit* height = AddEditAt(grid, 6, 0, 118, QStringLiteral("Height:"));
    // The position in this list is stored as dataKind and compared with the DATA_ constants in
    // OnSetting, so the order of the entries must match those constants.
    m_kind = AddComboAt(grid, 7, 0, 212, QStringLiteral("Type:"),
                        {"Fixed Code", "Special Code", "Variable Code", "Counter", "SW Counter", "PC Clock",
                         "Printer Clock"});
    auto* setting = new QPushButton(QStringLiteral("Setting..."), this);
    setting->setObjectName(QStringLiteral("button138"));
    grid->addWidget(setting, 7, 2);
    QLineEdit* name = AddEditAt(grid, 8, 0, 211, QStringLiteral("ID:"));
    QLineEdit* spec = AddEditAt(grid, 9, 0, 102, QStringLiteral("Source:"));
    spec->setReadOnly(true);
    QLineEdit* fieldNo = AddEditAt(grid, 9, 2, 134, QStringLiteral("Field #:"));
    fieldNo->setReadOnly(true);
    QCheckBox* notPrintable = AddCheckBox(grid, 10, 0, 166, QStringLiteral("Not printable"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    BarCodeDialogValues& v = m_values;
    // A symbology beyond the rows listed for the present printer shows as no choice, and saving
    // then leaves the stored row alone instead of replacing it with -1.
    ExchangeKeptCombo(m_code, v.symbology);
    ExchangeCombo(wide, v.wideIndex);
    ExchangeCombo(narrow, v.narrowIndex);
    ExchangeKeptCombo(exp, v.expIndex);
    ExchangeCheck(readable, v.readable);
    ExchangeText(m_data, v.data);
    ExchangeKeptRadio(orientation, v.orientation);
    // The limits are lambdas because maxX, maxY and offset arrive with SetValues, after this
    // constructor has run. Y starts at the offset and not at zero.
    ExchangeNumber(x, m_x, [] { return 0.0f; }, [this] { return static_cast<float>(m_values.maxX); });
    ExchangeNumber(y, m_y, [this] { return static_cast<float>(m_values.offset); },
                   [this] { return static_cast<float>(m_values.maxY); });
    // Bound after orientation, X and Y because its limit reads their members. At 90 or 270 degrees
    // the height runs along the X axis: with maxX 100 and X 30 the limit is 70.1. In the other
    // cases, no chosen orientation included, it is measured from Y against maxY.
    ExchangeNumber(height, m_height, [] { return kSmallestShapeMm; }, [this] {
        const bool vertical = m_values.orientation == 1 || m_values.orientation == 3;
        return vertical ? HeightUpperBound(static_cast<float>(m_values.maxX), m_x)
                        : HeightUpperBound(static_cast<float>(m_values.maxY), m_y);
    });
    ExchangeText(spec, v.spec);
    ExchangeInt(fieldNo, v.fieldNo, &velk::CheckInt);
    ExchangeCheck(notPrintable, v.notPrintable);
    ExchangeKeptCombo(m_kind, v.dataKind);
    ExchangeText(name, v.name);

    // activated and textEdited report user actions only, so the handlers can set rows and texts
    // from code without calling themselves again. activated also fires when the same row is picked
    // again, so choosing the current type once more reopens its settings.
    connect(m_code, qOverload<int>(&QComboBox::activated), this, [this](int) { OnCodeChange(); });
    connect(m_data, &QLineEdit::textEdited, this, [this] { OnDataEditChange(); });
    connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this](int) { OnSetting(); });
    connect(setting, &QPushButton::clicked, this, &CBarCodeDlg::OnSetting);
}

// Call this before exec. The edits are bound to the single-precision m_x, m_y and m_height, so
// from here on x, y and height inside m_values no longer follow what the user enters;
// RunBarCodeDialog copies the three back on OK.
void CBarCodeDlg::SetValues(const BarCodeDialogValues& values)
{
    m_values = values;
    m_x = static_cast<float>(values.x);
    m_y = static_cast<float>(values.y);
    m_height = static_cast<float>(values.height);
    m_previousRow = values.symbology;
}

void CBarCodeDlg::SetDataWritable(bool writable) { m_data->setReadOnly(!writable); }

// Data can be typed for fixed and variable kinds. For the others the text is a preview produced by
// an Edit method, so the edit is locked.
void CBarCodeDlg::OnInitDialog()
{
    SetDataWritable(m_values.dataKind == DATA_FIXED || m_values.dataKind == DATA_VARIABLE);
    m_previousRow = m_values.symbology;
}

// Takes the new row into m_values, then asks whether the printer model allows it. By then the old
// row is gone from m_values, so m_previousRow is what a refusal restores, in the member as well as
// in the list.
void CBarCodeDlg::OnCodeChange()
{
    const int previous = m_previousRow;
    SaveControls();
    if (int refusal = SymbologyChoiceRefusal(m_values.symbology, theApp.m_printer.Model)) {
        velk::MessageBoxId(refusal, velk::MB_OK);
        m_values.symbology = previous;
        m_code->setCurrentIndex(previous);
        return;
    }
    // Only an accepted row becomes the one to fall back on. The data already entered is then
    // checked against the new symbology, but the result is not used: the new row stays even if the
    // characters do not fit.
    m_previousRow = m_values.symbology;
    CheckDataChars();
}

// Checks characters at each edit and leaves the length to Validate, since a text still being typed
// may be too short for its symbology.
void CBarCodeDlg::OnDataEditChange()
{
    SaveControls();
    CheckDataChars();
}

bool CBarCodeDlg::CheckDataLength() { return CheckSymbologyLength(m_values.symbology, m_values.data); }

// Passes the whole text as a range counted from 1: "12345" gives 1 and 5, an empty text gives 1
// and 0.
bool CBarCodeDlg::CheckDataChars()
{
    return CheckSymbologyCharacters(m_values.symbology, m_values.data, 1, static_cast<int>(m_values.data.size()));
}

// Runs when a data kind is picked and when the setting button is pressed. The controls are saved
// first so that the switch sees the new kind and typed text is kept. The data edit is locked up
// front, and the kinds that allow typing unlock it again.
void CBarCodeDlg::OnSetting()
{
    SaveControls();
    SetDataWritable(false);
    BarCodeDialogValues& v = m_values;
    auto clear = [&v] {
        v.specSet = 0;
        v.fieldNo = 0;
        v.spec.clear();
    };
    // Differs from clear in specSet alone: 1 here, 0 there. Either one runs before the settings
    // dialog opens, so Cancel does not bring the former source text or field number back.
    auto generated = [&v] {
        v.specSet = 1;
        v.fieldNo = 0;
        v.spec.clear();
    };
    std::string result;
    switch (v.dataKind) {
    case DATA_FIXED:
        SetDataWritable(true);
        clear();
        return;
    case DATA_SPECIAL: clear(); result = EditSpecialField(); break;
    // The returned text describes the source and goes into spec, not into the data, which stays
    // free for typing. After Cancel it is empty and the former description remains.
    case DATA_VARIABLE: {
        SetDataWritable(true);
        v.specSet = 1;
        const std::string spec = EditVariableField();
        if (!spec.empty())
            v.spec = spec;
        // A field number has a meaning only for a database source; with another source it is reset
        // to 0 so that no old number lingers.
        if (v.source != SOURCE_DATABASE)
            v.fieldNo = 0;
        LoadControls();
        return;
    }
    case DATA_PRINTER_COUNTER: clear(); result = EditCounter(); break;
    case DATA_SOFTWARE_COUNTER: generated(); result = EditSwCounter(); break;
    case DATA_PC_TIME: generated(); result = EditPcClock(); break;
    case DATA_PRINTER_CLOCK: clear(); result = EditPrinterClock(); break;
    default: return;
    }
    // An empty result means Cancel or no preview, and the data stays as it was. The controls are
    // reloaded in both cases because the source members may have been cleared above.
    if (!result.empty())
        v.data = result;
    LoadControls();
}

// Empty data is refused first, with the focus put on the edit. The character check runs only once
// the length has passed, so one failure does not lead to two checks reporting.
bool CBarCodeDlg::Validate()
{
    if (m_values.data.empty()) {
        velk::MessageBoxId(IDS_INSERT_DATA, velk::MB_OK);
        m_data->setFocus();
        return false;
    }
    return CheckDataLength() && CheckDataChars();
}

std::string CBarCodeDlg::EditCounter() { return RunBarCounterDialog(this, m_values.counter); }

// m_values is passed as its counter-field part, so accepted settings land directly in the working
// copy. The current symbology row decides which lists the counter dialog locks.
std::string CBarCodeDlg::EditSwCounter() { return RunBarSwCounterDialog(this, m_values, m_values.symbology); }

std::string CBarCodeDlg::EditPcClock() { return RunBarPcClockDialog(this, m_values.pcClockFormat); }

// The format is stored before the preview is built from it, and the printer's RTC_Mode also goes
// into that text. Cancel leaves both format and data unchanged.
std::string CBarCodeDlg::EditPrinterClock()
{
    CBarPrinterClockDlg dialog(this);
    dialog.m_nFormat = m_values.rtcFormat;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    m_values.rtcFormat = dialog.m_nFormat;
    return BarcodePrinterClockPreview(m_values.rtcFormat, theApp.m_printer.RTC_Mode);
}

std::string CBarCodeDlg::EditSpecialField()
{
    CTextSpecialFieldDlg dialog(this);
    dialog.m_nFormat = m_values.specialFormat;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    m_values.specialFormat = dialog.m_nFormat;
    return CBarCode::SpecialFormatText(m_values.specialFormat);
}

std::string CBarCodeDlg::EditVariableField()
{
    return RunBarVariableFieldDialog(this, m_values.source, m_values.spec, m_values.fieldNo);
}

// ---------------------------------------------------------------- registration

namespace {

// Returns 1 when the object has taken new values and 0 when it is not a barcode or the user
// cancelled; in those two cases the object is not modified.
int RunBarCodeDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    auto* barcode = dynamic_cast<CBarCode*>(&object);
    if (!barcode)
        return 0;
    CBarCodeDlg dialog(QApplication::activeWindow());
    dialog.SetValues(barcode->GetDialogValues(label, offset, dotsPerMmX, dotsPerMmY));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // m_values still has the position and height from before editing, so the edited ones are
    // merged into a copy before the object takes it.
    BarCodeDialogValues v = dialog.m_values;
    v.x = dialog.m_x;
    v.y = dialog.m_y;
    v.height = dialog.m_height;
    barcode->TakeDialogValues(v, label, dotsPerMmX, dotsPerMmY);
    return 1;
}

} // namespace

void RegisterBarCodeDialog() { RegisterVelPropertyDialog(TYPE_BARCODE, &RunBarCodeDialog); }
