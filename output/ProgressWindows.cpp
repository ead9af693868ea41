/*
 * Builds the modeless windows shown while labels print, data is sent or a serial answer is
 * awaited, and adapts them to the toolkit-free interfaces of the output code. The base class turns
 * dialog units into fixed pixel sizes. Each adapter owns its dialog: it shows it on construction
 * and deletes it in Destroy, after which the other calls do nothing or return empty values. STOP
 * only sets a flag and hides the window, so the running job must poll Stopped and end itself.
 * InstallQtOutputUi puts the object that creates these adapters in force.
 */
#include "output/ProgressWindows.h"

#include "app/IconButton.h"
#include "output/PrintDialogs.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Dialog units of Tahoma 8: a quarter of the average character width and an
// eighth of the character height (6 x 13 pixels at 96 dots per inch).
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;

} // namespace

CProgressDialogBase::CProgressDialogBase(QWidget* parent, int widthDlu, int heightDlu, bool caption)
    : QDialog(parent)
{
    setModal(false);
    Qt::WindowFlags flags = Qt::Dialog;
    if (!caption)
        flags |= Qt::FramelessWindowHint;
    // Replaces the whole set of flags, so the frameless bit has to be in it already. It runs
    // before the window is shown, because Qt hides a visible widget when its flags change.
    setWindowFlags(flags);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(DluX(widthDlu), DluY(heightDlu));
}

// Multiplies before dividing, so that only the final result is rounded down: 7 units across give
// 42 / 4 = 10 pixels, and 7 units down give 91 / 8 = 11.
int CProgressDialogBase::DluX(int dlu) { return dlu * kBaseX / 4; }
int CProgressDialogBase::DluY(int dlu) { return dlu * kBaseY / 8; }

// The button serves as a picture only: it is disabled and takes no clicks. As a child of the
// dialog it is deleted with it, so callers may ignore the returned pointer.
velk::CIconButton* CProgressDialogBase::MakeIconButton()
{
    auto* b = new velk::CIconButton(this);
    b->setObjectName(QStringLiteral("1008"));
    b->move(DluX(7), DluY(7));
    b->SizeToIcon();
    b->setEnabled(false);
    return b;
}

void CProgressDialogBase::CentreOnParent()
{
    // Without a parent the free area of the screen is used, and without a valid area the window
    // stays where it is. Half the window's size is taken off because move sets the top left
    // corner: an area centred on (800, 450) puts the 330 by 94 print window at (635, 403).
    QWidget* p = parentWidget();
    QRect area = p ? p->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

// ---------------------------------------------------------------------------

CPrintProgressDlg::CPrintProgressDlg(QWidget* parent) : CProgressDialogBase(parent, 220, 58, false)
{
    setObjectName(QStringLiteral("136"));
    MakeIconButton();
    m_count = new QLabel(QStringLiteral("Printing 1 Label..."), this);
    m_count->setObjectName(QStringLiteral("138"));
    m_count->setGeometry(DluX(60), DluY(12), DluX(150), DluY(10));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("139"));
    m_title->setGeometry(DluX(60), DluY(32), DluX(150), DluY(10));
    CentreOnParent();
}

// The same two control numbers work in the print and the transfer window, so a caller can address
// either alike; other numbers are ignored.
void CPrintProgressDlg::SetItemText(int control, const QString& text)
{
    if (control == IDC_PROGRESS_STATUS)
        m_count->setText(text);
    else if (control == IDC_PROGRESS_MESSAGE)
        m_title->setText(text);
}

QString CPrintProgressDlg::ItemText(int control) const
{
    if (control == IDC_PROGRESS_STATUS)
        return m_count->text();
    if (control == IDC_PROGRESS_MESSAGE)
        return m_title->text();
    // An unknown control gives the same empty text as an empty label, so the result does not tell
    // them apart.
    return QString();
}

// ---------------------------------------------------------------------------

CTransferProgressDlg::CTransferProgressDlg(QWidget* parent) : CProgressDialogBase(parent, 161, 82, false)
{
    setObjectName(QStringLiteral("540"));
    MakeIconButton();
    m_message = new QLabel(QStringLiteral("msg"), this);
    m_message->setObjectName(QStringLiteral("139"));
    m_message->setGeometry(DluX(50), DluY(10), DluX(104), DluY(20));
    // The message has only 104 units of width here, against 150 in the print window, so it may
    // wrap within its height of 20 units.
    m_message->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("244"));
    m_progress->setGeometry(DluX(7), DluY(40), DluX(147), DluY(10));
    // The scale until a caller sets its own through SetRange.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = new QLabel(QStringLiteral("."), this);
    m_status->setObjectName(QStringLiteral("138"));
    m_status->setGeometry(DluX(7), DluY(52), DluX(147), DluY(10));
    m_stop = new QPushButton(QStringLiteral("STOP"), this);
    m_stop->setObjectName(QStringLiteral("2"));
    m_stop->setGeometry(DluX(55), DluY(64), DluX(50), DluY(14));
    // Escape in a QDialog also ends in reject, so both ways of stopping set the same flag.
    connect(m_stop, &QPushButton::clicked, this, &CTransferProgressDlg::reject);
    CentreOnParent();
}

void CTransferProgressDlg::SetItemText(int control, const QString& text)
{
    if (control == IDC_PROGRESS_STATUS)
        m_status->setText(text);
    else if (control == IDC_PROGRESS_MESSAGE)
        m_message->setText(text);
}

QString CTransferProgressDlg::ItemText(int control) const
{
    if (control == IDC_PROGRESS_STATUS)
        return m_status->text();
    if (control == IDC_PROGRESS_MESSAGE)
        return m_message->text();
    return QString();
}

// Does not call the base class: the dialog is hidden but stays alive, so the job can still read
// the flag and set texts until it destroys the window.
void CTransferProgressDlg::reject()
{
    m_bStop = true;
    hide();
}

// ---------------------------------------------------------------------------

CDataReceiveDlg::CDataReceiveDlg(QWidget* parent) : CProgressDialogBase(parent, 118, 53, true)
{
    setObjectName(QStringLiteral("532"));
    setWindowTitle(QStringLiteral("Data receive"));
    m_text = new QLabel(QStringLiteral("Waiting data from serial port..."), this);
    m_text->setObjectName(QStringLiteral("138"));
    m_text->setGeometry(DluX(7), DluY(8), DluX(104), DluY(10));
    m_stop = new QPushButton(QStringLiteral("STOP"), this);
    m_stop->setObjectName(QStringLiteral("2"));
    m_stop->setGeometry(DluX(34), DluY(30), DluX(50), DluY(14));
    connect(m_stop, &QPushButton::clicked, this, &CDataReceiveDlg::reject);
    CentreOnParent();
}

// Works as in the transfer window; WaitEndOfLabel finds the flag on its next round and gives up
// the wait.
void CDataReceiveDlg::reject()
{
    m_bStop = true;
    hide();
}

// ---------------------------------------------------------------------------

namespace {

// The dialog is owned here through a plain pointer but is also a Qt child of the main window. The
// adapter must therefore go first: Qt deletes children with their parent, and the pointer kept
// here would not notice.
class QtPrintProgress : public PrintProgressWindow {
public:
    explicit QtPrintProgress(QWidget* parent) : m_dlg(new CPrintProgressDlg(parent))
    {
        m_dlg->show();
        // Draws at once instead of through the event loop, which may not run again while the job
        // keeps this thread busy; the window could stay blank otherwise.
        m_dlg->repaint();
    }
    ~QtPrintProgress() override { Destroy(); }
    void SetItemText(int control, const std::string& text) override
    {
        if (m_dlg)
            m_dlg->SetItemText(control, velk::ToQString(text));
    }
    std::string ItemText(int control) const override
    {
        return m_dlg ? velk::FromQString(m_dlg->ItemText(control)) : std::string();
    }
    void Destroy() override
    {
        // Deleting null does nothing and the pointer is cleared afterwards, so the destructor can
        // run this again after an explicit Destroy.
        delete m_dlg;
        m_dlg = nullptr;
    }
private:
    CPrintProgressDlg* m_dlg;
};

class QtTransferProgress : public TransferProgressWindow {
public:
    explicit QtTransferProgress(QWidget* parent) : m_dlg(new CTransferProgressDlg(parent)) { m_dlg->show(); }
    ~QtTransferProgress() override { Destroy(); }
    void SetItemText(int control, const std::string& text) override
    {
        if (m_dlg)
            m_dlg->SetItemText(control, velk::ToQString(text));
    }
    std::string ItemText(int control) const override
    {
        return m_dlg ? velk::FromQString(m_dlg->ItemText(control)) : std::string();
    }
    void SetRange(int low, int high) override
    {
        if (m_dlg)
            m_dlg->Progress()->setRange(low, high);
    }
    void SetPos(int position) override
    {
        if (m_dlg)
            m_dlg->Progress()->setValue(position);
    }
    // Gives false once the dialog is destroyed, even if STOP was pressed before, so it has to be
    // read before Destroy.
    bool Stopped() const override { return m_dlg && m_dlg->m_bStop; }
    // Resets the flag only; a window that STOP has hidden is not shown again.
    void ClearStop() override
    {
        if (m_dlg)
            m_dlg->m_bStop = false;
    }
    void Destroy() override
    {
        delete m_dlg;
        m_dlg = nullptr;
    }
private:
    CTransferProgressDlg* m_dlg;
};

class QtDataReceive : public DataReceiveWindow {
public:
    explicit QtDataReceive(QWidget* parent) : m_dlg(new CDataReceiveDlg(parent)) { m_dlg->show(); }
    ~QtDataReceive() override { Destroy(); }
    bool Stopped() const override { return m_dlg && m_dlg->m_bStop; }
    void ClearStop() override
    {
        if (m_dlg)
            m_dlg->m_bStop = false;
    }
    void Destroy() override
    {
        delete m_dlg;
        m_dlg = nullptr;
    }
private:
    CDataReceiveDlg* m_dlg;
};

} // namespace

bool QtOutputUi::AskOutputFile(const std::string& folder, const std::string& fileName, std::string& path)
{
    QFileDialog dialog(m_main);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "labels" becomes "labels.out".
    dialog.setDefaultSuffix(QStringLiteral("out"));
    dialog.setNameFilter(QStringLiteral("Output file (*.out)"));
    // Switching off "don't confirm" keeps Qt's question before an existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!folder.empty())
        dialog.setDirectory(QFile::decodeName(folder.c_str()));
    dialog.selectFile(QFile::decodeName(fileName.c_str()));
    // On a cancel the caller's path keeps its old content.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Paths stay in the file system's own encoding.
    path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}

std::unique_ptr<PrintProgressWindow> QtOutputUi::CreatePrintProgress()
{
    return std::make_unique<QtPrintProgress>(m_main);
}

std::unique_ptr<TransferProgressWindow> QtOutputUi::CreateTransferProgress()
{
    return std::make_unique<QtTransferProgress>(m_main);
}

std::unique_ptr<DataReceiveWindow> QtOutputUi::CreateDataReceive() { return std::make_unique<QtDataReceive>(m_main); }

void InstallQtOutputUi(QWidget* mainWindow)
{
    // Static, so that the address passed on stays valid after the return; a second call reuses the
    // object and gives it the new main window.
    static QtOutputUi ui;
    ui.SetMainWindow(mainWindow);
    SetOutputUi(&ui);
    InstallQtPrintCommandUi(mainWindow);
}
