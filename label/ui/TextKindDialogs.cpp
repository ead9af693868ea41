/*
 * Builds small modal dialogs whose controls are paired with value members through the exchange
 * helpers of CExchangeDialog. A constructor creates the controls and registers how each value
 * travels; LoadControls then copies members to controls and SaveControls copies them back. The
 * dialogs with a single list differ only in title, caption, items and member, so one base class
 * builds them. The printer counter adds a check over its four text values, and the variable field
 * fills a list from a data file, which makes the order of its load and save calls matter.
 */
#include "label/ui/TextKindDialogs.h"

#include "app/VelkApp.h"
#include "label/TextDialogRules.h"
#include "label/Vel.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in this list is the value kept in m_nFormat, 0 to 27, so moving or removing an
// entry changes what existing values mean: 0 is "DD-MM-YY" and 10 is "hh:mm".
const QStringList kSpecialFormats = {
    "DD-MM-YY",   "MM-DD-YY", "YY-MM-DD", "DD-MM-YYYY",     "MM-DD-YYYY", "YYYY-MM-DD", "Week-Year",
    "Day 1..365 ", "Day",     "Month",    "hh:mm",          "hh:mm AM/PM", "hh:mm:ss",  "hh:mm:ss AM/PM",
    "YY",         "YYYY",     "MM",       "WW",             "Weekday 1..7", "DDMMYY",   "MMDDYY",
    "YYMMDD",     "DDMMYYYY", "MMDDYYYY", "YYYYMMDD",       "WWYY",       "hhmm",       "hhmmss",
};

// Gives 22 items, the eleven directions to EUR before the eleven from it, in the same currency
// order. Adding 11 to an index therefore gives the reverse direction: "ITL -> EUR" is 5 and "EUR
// -> ITL" is 16.
QStringList EuroDirections()
{
    const char* currencies[11] = {"BEF", "DEM", "ESP", "FRF", "IEP", "ITL", "LUF", "NLG", "ATS", "PTE", "FIM"};
    QStringList items;
    for (const char* c : currencies)
        items << QStringLiteral("%1 -> EUR").arg(QLatin1String(c));
    for (const char* c : currencies)
        items << QStringLiteral("EUR -> %1").arg(QLatin1String(c));
    return items;
}

} // namespace

// ---------------------------------------------------------------- single lists

CSingleListDlg::CSingleListDlg(QWidget* parent, const QString& title, const QString& caption,
                               const QStringList& items, int& member)
    : CExchangeDialog(parent)
{
    setWindowTitle(title);
    QGridLayout* grid = AddGridAndButtons(this);
    // The list index is exchanged with member by reference, so member has to live as long as the
    // dialog; the derived classes pass one of their own.
    ExchangeCombo(AddGridCombo(this, grid, 0, 112, caption, items), member);
}

// The base constructor runs before the initialiser of m_nFormat, so only the reference may be used
// there, not the value; the -1 is set once the base is built.
CPcClockDlg::CPcClockDlg(QWidget* parent)
    : CSingleListDlg(parent, QStringLiteral("PC Clock"), QStringLiteral("Format:"),
                     {"hh:mm", "hh:mm AM/PM", "hh:mm:ss", "hh:mm:ss AM/PM"}, m_nFormat)
{
}

// The index is the value here too: 3 and 4 are the formats with the time alone, and 8 is the one
// that joins date and time.
CPrinterClockDlg::CPrinterClockDlg(QWidget* parent)
    : CSingleListDlg(parent, QStringLiteral("Printer Clock"), QStringLiteral("Format:"),
                     {"DD/MM/YY", "MM/DD/YY", "YY/MM/DD", "hh:mm:ss", "hh:mm", "DD/MM/YYYY", "MM/DD/YYYY",
                      "YYYY/MM/DD", "DD/MM/YYYY hh:mm:ss"},
                     m_nFormat)
{
}

CTextSpecialFieldDlg::CTextSpecialFieldDlg(QWidget* parent)
    : CSingleListDlg(parent, QStringLiteral("Special field"), QStringLiteral("Format:"), kSpecialFormats, m_nFormat)
{
}

CEuroConversionDlg::CEuroConversionDlg(QWidget* parent)
    : CSingleListDlg(parent, QStringLiteral("EURO conversion"), QStringLiteral("Conversion"), EuroDirections(),
                     m_nDirection)
{
}

// ---------------------------------------------------------------- expiring date

CExpiringDateDlg::CExpiringDateDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Expiring date"));
    QGridLayout* grid = AddGridAndButtons(this);
    // The check runs on the text read back from the edit: "0" and "9999" pass, "10000" is refused.
    ExchangeInt(AddGridEdit(this, grid, 0, 102, QStringLiteral("# days:")), m_nDays,
                [](const std::string& text, int& value) { return velk::CheckIntRange(text, 0, 9999, value); });
}

// ---------------------------------------------------------------- printer counter

CTextCounterDlg::CTextCounterDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Text COUNTER - 16 Digit"));
    m_fields.start.clear();
    m_fields.minimum.clear();
    m_fields.maximum.clear();
    m_fields.increment.clear();
    m_fields.repeat = 0;
    // Direction and digits are list indexes, so -1 leaves both lists without a choice, while
    // format 0 preselects "Numeric".
    m_fields.direction = -1;
    m_fields.digits = -1;
    m_fields.format = 0;
    QGridLayout* grid = AddGridAndButtons(this);
    int row = 0;
    QComboBox* format =
        AddGridCombo(this, grid, row++, 117, QStringLiteral("Format:"), {"Numeric", "With Prefix", "With Suffix"});
    QLineEdit* fixed = AddGridEdit(this, grid, row++, 107, QStringLiteral("Static data:"));
    // These four edits are kept as members because OnInitDialog switches two of them and Validate
    // needs them all to place the focus.
    m_start = AddGridEdit(this, grid, row++, 102, QStringLiteral("Start:"));
    m_minimum = AddGridEdit(this, grid, row++, 103, QStringLiteral("Min.:"));
    m_maximum = AddGridEdit(this, grid, row++, 104, QStringLiteral("Max.:"));
    m_increment = AddGridEdit(this, grid, row++, 105, QStringLiteral("Incr.:"));
    QComboBox* direction = AddGridCombo(this, grid, row++, 116, QString(), {"Up", "Down"});
    // The member holds the index and not the number shown: ten digits are stored as 9.
    QComboBox* digits = AddGridCombo(this, grid, row++, 118, QStringLiteral("Digit:"), NumberItems(1, 16));
    QLineEdit* repeat = AddGridEdit(this, grid, row++, 106, QStringLiteral("Mod.:"));

    ExchangeCombo(format, m_fields.format);
    ExchangeText(fixed, m_fields.fixedText);
    ExchangeText(m_start, m_fields.start);
    ExchangeText(m_minimum, m_fields.minimum);
    ExchangeText(m_maximum, m_fields.maximum);
    ExchangeText(m_increment, m_fields.increment);
    ExchangeCombo(direction, m_fields.direction);
    ExchangeCombo(digits, m_fields.digits);
    ExchangeInt(repeat, m_fields.repeat, &velk::CheckUnsigned);
}

void CTextCounterDlg::OnInitDialog()
{
    // Only the edits are switched off. The minimum and maximum keep their values, and
    // ValidateValues still checks them.
    const bool range = CounterRangeEditable(theApp.m_printer.Model);
    m_minimum->setEnabled(range);
    m_maximum->setEnabled(range);
}

bool CTextCounterDlg::Validate() { return ValidateValues(m_fields, m_start, m_increment, m_maximum, m_minimum); }

bool CTextCounterDlg::ValidateValues(const PrinterCounterFields& fields, QLineEdit* start, QLineEdit* increment,
                                     QLineEdit* maximum, QLineEdit* minimum)
{
    // Each value is tied to the edit that gets the focus when it is refused; the order of the rows
    // is the order in which refusals are reported.
    const std::pair<QLineEdit*, const std::string*> values[] = {
        {start, &fields.start},
        {increment, &fields.increment},
        {maximum, &fields.maximum},
        {minimum, &fields.minimum},
    };
    // Ends at the first refused value. A disabled edit cannot take the focus, so nullptr is passed
    // for it and the refusal is reported without one.
    for (const auto& [edit, value] : values)
        if (auto refusal = CheckPrinterCounterValue(*value))
            return Refuse(edit->isEnabled() ? edit : nullptr, *refusal);
    return true;
}

// ---------------------------------------------------------------- software counter

CTextSwCounterDlg::CTextSwCounterDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("SOFTWARE Text COUNTER"));
    QGridLayout* grid = AddGridAndButtons(this);
    QComboBox* combination =
        AddGridCombo(this, grid, 0, 177, QStringLiteral("Combination:"), {"N", "A", "N+A", "A+N"});

    auto* numeric = new QGroupBox(QStringLiteral("Numeric part"), this);
    auto* n = new QGridLayout(numeric);
    QLineEdit* start = AddGridEdit(numeric, n, 0, 168, QStringLiteral("Start:"));
    QLineEdit* increment = AddGridEdit(numeric, n, 1, 171, QStringLiteral("Incr.:"));
    QLineEdit* repeat = AddGridEdit(numeric, n, 2, 170, QStringLiteral("Mod.:"));
    QComboBox* digits = AddGridCombo(numeric, n, 3, 172, QStringLiteral("Digit:"), NumberItems(1, 16));
    // "Stopped", index 2, is offered only by the software counter; the printer counter's direction
    // list ends at index 1.
    QComboBox* direction = AddGridCombo(numeric, n, 4, 169, QString(), {"Up", "Down", "Stopped"});
    grid->addWidget(numeric, 1, 0, 1, 2);

    auto* alphabetic = new QGroupBox(QStringLiteral("Alphabetic part"), this);
    auto* a = new QGridLayout(alphabetic);
    QLineEdit* letters = AddGridEdit(alphabetic, a, 0, 103, QStringLiteral("Start:"));
    QLineEdit* letterRepeat = AddGridEdit(alphabetic, a, 1, 108, QStringLiteral("Mod.:"));
    QComboBox* letterDirection = AddGridCombo(alphabetic, a, 2, 124, QString(), {"Up", "Down", "Stopped"});
    grid->addWidget(alphabetic, 2, 0, 1, 2);

    // Shared by the numeric and the alphabetic repeat count; 0 is outside the range and is
    // refused.
    auto repeatCheck = [](const std::string& text, int& value) {
        return velk::CheckUnsignedRange(text, 1, 65535, value);
    };
    ExchangeCombo(combination, m_nCombination);
    // This dialog has no Validate of its own, so the length limit passed here is the only
    // condition it sets on the three texts.
    ExchangeText(start, m_strStart, kCounterValueMaxChars);
    ExchangeText(increment, m_strIncrement, kCounterValueMaxChars);
    ExchangeInt(repeat, m_nRepeat, repeatCheck);
    ExchangeCombo(digits, m_nDigits);
    ExchangeCombo(direction, m_nDirection);
    ExchangeText(letters, m_strLetters, kCounterValueMaxChars);
    ExchangeInt(letterRepeat, m_nLetterRepeat, repeatCheck);
    ExchangeCombo(letterDirection, m_nLetterDirection);
}

// ---------------------------------------------------------------- variable field

CTextVariableFieldDlg::CTextVariableFieldDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Variable field"));
    QGridLayout* grid = AddGridAndButtons(this);
    m_sourceList =
        AddGridCombo(this, grid, 0, 112, QStringLiteral("Source:"), {"Keyboard", "File", "Combi", "Serial Port"});
    m_data = AddGridEdit(this, grid, 1, 102, QStringLiteral("Data source:"));
    m_browse = new QPushButton(QStringLiteral("Browse file ..."), this);
    m_browse->setObjectName(QStringLiteral("button149"));
    // The button and the field list serve a data file only; OnInitDialog and OnSourceChange enable
    // them when the source is SOURCE_DATABASE.
    m_browse->setEnabled(false);
    grid->addWidget(m_browse, 2, 1);
    m_fields = AddGridCombo(this, grid, 3, 113, QStringLiteral("Record field:"), {});
    m_fields->setEnabled(false);

    ExchangeCombo(m_sourceList, m_nSource);
    // A data file's path keeps the file system's bytes; the other sources'
    // texts are Windows-1252.
    m_steps.push_back({[this] {
                           m_data->setText(m_nSource == SOURCE_DATABASE ? QFile::decodeName(m_strSourceData.c_str())
                                                                        : velk::ToQString(m_strSourceData));
                       },
                       [this] {
                           // The encoding depends on m_nSource, so this step has to come after the
                           // exchange of the source list, which brings that member up to date.
                           m_strSourceData = m_nSource == SOURCE_DATABASE
                                                 ? QFile::encodeName(m_data->text()).toStdString()
                                                 : velk::FromQString(m_data->text());
                           return true;
                       }});
    ExchangeCombo(m_fields, m_nRecordField);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loading the controls does not run OnSourceChange and clear the data.
    connect(m_sourceList, qOverload<int>(&QComboBox::activated), this, [this](int) { OnSourceChange(); });
    connect(m_browse, &QPushButton::clicked, this, &CTextVariableFieldDlg::OnBrowse);
    // Saving the choice at once lets ReadFieldNames select the same index again after it has
    // rebuilt the list for another file.
    connect(m_fields, qOverload<int>(&QComboBox::activated), this, [this](int) { SaveControls(); });
}

void CTextVariableFieldDlg::OnInitDialog()
{
    if (m_nSource == SOURCE_DATABASE) {
        m_browse->setEnabled(true);
        m_fields->setEnabled(true);
        // The controls must already be loaded here, because ReadFieldNames ends by saving them and
        // would otherwise replace the path with an empty text.
        ReadFieldNames(m_strSourceData);
    }
}

void CTextVariableFieldDlg::OnSourceChange()
{
    // Saving first brings the new source into m_nSource. It also saves the old source's data text,
    // which is why the clearing follows it and LoadControls comes last to empty the edit.
    SaveControls();
    m_strSourceData.clear();
    m_fields->clear();
    const bool file = m_nSource == SOURCE_DATABASE;
    m_browse->setEnabled(file);
    m_fields->setEnabled(file);
    LoadControls();
}

std::string CTextVariableFieldDlg::AskDataFile(const std::string& folder)
{
    QFileDialog dialog(this, QString(), QFile::decodeName(folder.c_str()), QStringLiteral("TEXT files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    // encodeName reverses the decodeName used for display, so the path goes back to the bytes the
    // file system expects.
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void CTextVariableFieldDlg::OnBrowse()
{
    const std::string path = AskDataFile(theApp.m_dirs.DirEtichette);
    if (path.empty() || !ReadFieldNames(path))
        return;
    // The path may be set only after ReadFieldNames, whose SaveControls reads the edit's old text
    // into this member and would overwrite it. When the file cannot be read, the earlier path and
    // list stay.
    m_strSourceData = path;
    LoadControls();
}

bool CTextVariableFieldDlg::ReadFieldNames(const std::string& path)
{
    std::vector<std::string> names;
    // The names go into a local vector first, so a failure leaves the list untouched.
    if (!ReadDatabaseFieldNames(path, names)) {
        velk::MessageBoxId(IDS_UNABLE_TO_OPEN_FILE, velk::MB_OK | velk::MB_ICONWARNING);
        return false;
    }
    m_fields->clear();
    for (const std::string& name : names)
        m_fields->addItem(velk::ToQString(name));
    // Adding items to an empty combo box selects the first, so the choice is set explicitly. With
    // three names, index 2 is kept, while 4 gives -1, no choice.
    m_fields->setCurrentIndex(m_nRecordField >= 0 && m_nRecordField < m_fields->count() ? m_nRecordField : -1);
    // Brings m_nRecordField in line with the selection. path can refer to m_strSourceData, which
    // this call assigns, so it must not be used afterwards.
    SaveControls();
    return true;
}
