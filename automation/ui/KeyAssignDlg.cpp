/*
 * Edits one console key's settings in a modal dialog: the caller fills the public members, runs
 * exec and reads them back once it is accepted. DoDataExchange moves values between members and
 * controls, and its save direction checks the text before it stores anything. Browse and OK both
 * start with that save, so an entry that breaks a limit stops either of them.
 */
#include "automation/ui/KeyAssignDlg.h"

#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Both limits are compared with QString::size(), which counts UTF-16 units of the shown text and
// not the bytes stored afterwards.
constexpr int kMaxCaption = 16;
constexpr int kMaxFile = 255;

// A function-local static exists from its first use, whatever the start-up order. While it is
// empty, Browse uses the Qt dialog.
CKeyAssignDlg::OpenFileDialog& OpenDialog()
{
    static CKeyAssignDlg::OpenFileDialog dialog;
    return dialog;
}

// chosen is written on acceptance alone; a cancel leaves the caller's string untouched.
bool QtOpenFile(QWidget* parent, const std::string& current, std::string& chosen)
{
    QFileDialog dialog(parent, QString(), QFile::decodeName(QByteArray::fromStdString(current)),
                       QStringLiteral("Velk files (*.vlk)"));
    dialog.setDefaultSuffix(QStringLiteral("VLK"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}

// Paths are file-system bytes and go back through QFile::encodeName. The caption has its own
// conversion, and swapping the two would garble accented names.
QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

} // namespace

void CKeyAssignDlg::SetOpenFileDialog(OpenFileDialog dialog) { OpenDialog() = std::move(dialog); }

CKeyAssignDlg::CKeyAssignDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KeyAssign"));
    setWindowTitle(QStringLiteral("Programmation de touches"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(velk::DluX(185), velk::DluY(98));

    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(velk::DluX(x), velk::DluY(y), velk::DluX(width), velk::DluY(height));
    };
    place(new QLabel(QStringLiteral("Button name:"), this), 7, 9, 50, 8);
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(QStringLiteral("edit102"));
    place(m_caption, 60, 7, 80, 12);
    place(new QLabel(QStringLiteral("File name:"), this), 7, 27, 50, 8);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edit1007"));
    place(m_file, 60, 25, 118, 12);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("button149"));
    place(m_browse, 128, 41, 50, 14);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    place(ok, 35, 77, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    place(cancel, 100, 77, 50, 14);

    // hidden: their values pass through
    auto* output = new QLabel(QStringLiteral("Output device :"), this);
    m_portCombo = new QComboBox(this);
    for (const char* p : {"Default", "COM1:", "COM2:", "COM3:", "COM4:", "LPT1:", "LPT2:"})
        m_portCombo->addItem(QString::fromLatin1(p));
    auto* group = new QGroupBox(QStringLiteral("Port Type"), this);
    m_rs232 = new QRadioButton(QStringLiteral("RS 232"), this);
    m_rs485 = new QRadioButton(QStringLiteral("RS 485"), this);
    auto* idLabel = new QLabel(QStringLiteral("ID (RS485):"), this);
    m_idCombo = new QComboBox(this);
    // The index equals the ID, so m_nRs485Id selects its entry directly.
    for (int i = 0; i <= 14; ++i)
        m_idCombo->addItem(QString::number(i));
    m_store = new QCheckBox(QStringLiteral("Store variable data"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{output, m_portCombo, group, m_rs232, m_rs485, idLabel,
                                                      m_idCombo, m_store})
        w->hide();

    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // OK goes through OnOK instead of accept so that a failed check can keep the dialog open;
    // Cancel needs no check.
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked and the combo's activated come from the user and not from setChecked or
    // setCurrentIndex, so loading the controls does not run these handlers.
    connect(m_rs232, &QRadioButton::clicked, this, [this] { m_nPortType = 0; ApplyEnabling(); });
    connect(m_rs485, &QRadioButton::clicked, this, [this] { m_nPortType = 1; ApplyEnabling(); });
    connect(m_portCombo, &QComboBox::activated, this, [this](int index) {
        m_strPort = m_portCombo->itemText(index).toStdString();
        ApplyEnabling();
    });
}

// The members are loaded here and not in the constructor because the caller sets them in between.
// Code that drives the dialog without exec has to call OnInitDialog itself.
int CKeyAssignDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CKeyAssignDlg::OnInitDialog()
{
    DoDataExchange(false);
    ApplyEnabling();
}

bool CKeyAssignDlg::DoDataExchange(bool save)
{
    if (!save) {
        m_caption->setText(velk::ToQString(m_strCaption));
        m_file->setText(PathText(m_strFile));
        // A port missing from the list gives index -1 and an empty selection, while m_strPort
        // keeps its text.
        m_portCombo->setCurrentIndex(m_portCombo->findText(QString::fromStdString(m_strPort)));
        m_rs232->setChecked(m_nPortType == 0);
        m_rs485->setChecked(m_nPortType == 1);
        // An ID outside 0 to 14, say 20, shows as no selection and stays 20 in the member.
        m_idCombo->setCurrentIndex(m_nRs485Id >= 0 && m_nRs485Id <= 14 ? m_nRs485Id : -1);
        m_store->setChecked(m_bStoreVariableData != 0);
        return true;
    }
    const QString caption = m_caption->text();
    const QString file = m_file->text();
    // 16 characters pass and 17 are refused; the focus then goes to the field to correct.
    if (caption.size() > kMaxCaption) {
        velk::MessageBoxText("Please enter no more than 16 characters.", velk::MB_OK | velk::MB_ICONWARNING);
        m_caption->setFocus();
        return false;
    }
    if (file.size() > kMaxFile) {
        velk::MessageBoxText("Please enter no more than 255 characters.", velk::MB_OK | velk::MB_ICONWARNING);
        m_file->setFocus();
        return false;
    }
    // the key's record separates its fields by commas
    if (file.contains(QLatin1Char(','))) {
        velk::MessageBoxText("The label file path cannot contain a comma.", velk::MB_OK | velk::MB_ICONWARNING);
        m_file->setFocus();
        return false;
    }
    // Reached after all three checks, so a refused save leaves both members as they were.
    m_strCaption = velk::FromQString(caption);
    m_strFile = QFile::encodeName(file).toStdString();
    // the hidden controls keep their members as they came
    return true;
}

void CKeyAssignDlg::ApplyEnabling()
{
    m_idCombo->setEnabled(m_nPortType == 1);
    const std::string& appPort = theApp.m_printer.Port;
    const bool serial = m_strPort == "COM1:" || m_strPort == "COM2:" || m_strPort == "COM3:" || m_strPort == "COM4:";
    // "Default" follows the program's own printer port: with COM2: there the RS 232 and RS 485
    // buttons are enabled, with LPT1: they are disabled. An empty m_strPort matches neither test
    // and disables them too.
    const bool defaultSerial = m_strPort == "Default" && appPort != "LPT1:" && appPort != "LPT2:";
    m_rs232->setEnabled(serial || defaultSerial);
    m_rs485->setEnabled(serial || defaultSerial);
}

void CKeyAssignDlg::OnBrowse()
{
    // Takes the typed text into the members first, so the file dialog starts from the path now
    // shown and a cancel loses no typing.
    if (!DoDataExchange(true))
        return;
    std::string chosen;
    const bool accepted =
        OpenDialog() ? OpenDialog()(m_strFile, chosen) : QtOpenFile(this, m_strFile, chosen);
    if (!accepted)
        return;
    // Changes the members before OK is pressed, and Cancel does not restore them; callers must
    // therefore read them after acceptance only.
    m_strFile = chosen;
    const size_t slash = chosen.rfind('/');
    // "/labels/box.vlk" gives the caption "box.vlk". The 16-character limit is not applied here: a
    // longer name is shown whole and OK refuses it until it is shortened.
    m_strCaption = velk::FromQString(PathText(slash == std::string::npos ? chosen : chosen.substr(slash + 1)));
    DoDataExchange(false);
}

void CKeyAssignDlg::OnOK()
{
    if (DoDataExchange(true))
        accept();
}
