/*
 * Builds three fixed-size, modeless Qt dialogs and puts them behind the std::string based window
 * interfaces that the rest of the program uses. A Create call makes an adapter, which makes its
 * dialog and shows it; texts then pass through the adapter to the label that the control number
 * picks. A stop travels the other way: the dialog only raises a flag, and the caller has to poll
 * it. The progress windows run no event loop of their own, so a click on STOP is noticed only when
 * the caller lets Qt handle its events.
 */
#include "port/ui/ProgressWindows.h"

#include "platform/ui/DialogUnits.h"

#include "controls/ui/IconButton.h"
#include "platform/ui/QtText.h"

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

// The label behind a control number: the status line or the message.
QLabel* ItemLabel(int control, QLabel* status, QLabel* message)
{
    if (control == IDC_PROGRESS_STATUS)
        return status;
    if (control == IDC_PROGRESS_MESSAGE)
        return message;
    // An unknown control number is no error: setting its text does nothing and reading it gives an
    // empty string.
    return nullptr;
}

void SetItemLabelText(int control, const QString& text, QLabel* status, QLabel* message)
{
    if (QLabel* label = ItemLabel(control, status, message))
        label->setText(text);
}

QString ItemLabelText(int control, QLabel* status, QLabel* message)
{
    QLabel* label = ItemLabel(control, status, message);
    return label ? label->text() : QString();
}

} // namespace

CProgressDialogBase::CProgressDialogBase(QWidget* parent, int widthDlu, int heightDlu, bool caption)
    : QDialog(parent)
{
    setModal(false);
    Qt::WindowFlags flags = Qt::Dialog;
    if (!caption)
        flags |= Qt::FramelessWindowHint;
    // Changing the flags of a visible widget hides it, so they are set here, before the adapter
    // calls show().
    setWindowFlags(flags);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(DluX(widthDlu), DluY(heightDlu));
}

int CProgressDialogBase::DluX(int dlu) { return velk::DluX(dlu); }
int CProgressDialogBase::DluY(int dlu) { return velk::DluY(dlu); }

// The dialog is the button's Qt parent and deletes it, so callers must not. Disabled, the button
// takes neither clicks nor keyboard focus and serves as a picture.
velk::CIconButton* CProgressDialogBase::MakeIconButton()
{
    auto* b = new velk::CIconButton(this);
    b->setObjectName(QStringLiteral("1008"));
    b->move(DluX(7), DluY(7));
    b->SizeToIcon();
    b->setEnabled(false);
    return b;
}

QLabel* CProgressDialogBase::MakeLabel(const QString& text, const char* name, int x, int y, int w, int h)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(DluX(x), DluY(y), DluX(w), DluY(h));
    return label;
}

// Needs the final size, which the base constructor has already fixed. A parent frame at (100, 100)
// of 800 x 600 has its centre at (499, 399), so a 300 x 100 dialog moves to (349, 349). Without a
// parent the screen's free area is used, and without a screen the dialog stays where it is.
void CProgressDialogBase::CentreOnParent()
{
    QWidget* p = parentWidget();
    QRect area = p ? p->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

// QDialog::reject is not called, so no finished signal is sent; the dialog object lives on for its
// adapter, which still has to read the flag. Closing from the title bar arrives here too, through
// QDialog's close event.
void CStoppableProgressDlg::reject()
{
    m_bStop = true;
    hide();
}

QPushButton* CStoppableProgressDlg::MakeStopButton(int x, int y)
{
    auto* stop = new QPushButton(QStringLiteral("STOP"), this);
    stop->setObjectName(QStringLiteral("2"));
    stop->setGeometry(DluX(x), DluY(y), DluX(50), DluY(14));
    connect(stop, &QPushButton::clicked, this, &CStoppableProgressDlg::reject);
    return stop;
}

// ---------------------------------------------------------------------------

CPrintProgressDlg::CPrintProgressDlg(QWidget* parent) : CProgressDialogBase(parent, 220, 58, false)
{
    setObjectName(QStringLiteral("136"));
    MakeIconButton();
    m_count = MakeLabel(QStringLiteral("Printing 1 Label..."), "138", 60, 12, 150, 10);
    m_title = MakeLabel(QString(), "139", 60, 32, 150, 10);
    CentreOnParent();
}

void CPrintProgressDlg::SetItemText(int control, const QString& text)
{
    // The count line plays the status item and the title the message item. Both are QLabel
    // pointers, so swapping them would still compile and send texts to the wrong line.
    SetItemLabelText(control, text, m_count, m_title);
}

QString CPrintProgressDlg::ItemText(int control) const { return ItemLabelText(control, m_count, m_title); }

// ---------------------------------------------------------------------------

CTransferProgressDlg::CTransferProgressDlg(QWidget* parent) : CStoppableProgressDlg(parent, 161, 82, false)
{
    setObjectName(QStringLiteral("540"));
    MakeIconButton();
    m_message = MakeLabel(QStringLiteral("msg"), "139", 50, 10, 104, 20);
    // The label is 20 units high, twice the status line, to leave room for a wrapped message.
    m_message->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("244"));
    m_progress->setGeometry(DluX(7), DluY(40), DluX(147), DluY(10));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = MakeLabel(QStringLiteral("."), "138", 7, 52, 147, 10);
    // Centres the 50 unit button in the 161 unit width: (161 - 50) / 2 gives 55.
    m_stop = MakeStopButton(55, 64);
    CentreOnParent();
}

void CTransferProgressDlg::SetItemText(int control, const QString& text)
{
    SetItemLabelText(control, text, m_status, m_message);
}

QString CTransferProgressDlg::ItemText(int control) const { return ItemLabelText(control, m_status, m_message); }

// ---------------------------------------------------------------------------

CDataReceiveDlg::CDataReceiveDlg(QWidget* parent) : CStoppableProgressDlg(parent, 118, 53, true)
{
    setObjectName(QStringLiteral("532"));
    setWindowTitle(QStringLiteral("Data receive"));
    m_text = MakeLabel(QStringLiteral("Waiting data from serial port..."), "138", 7, 8, 104, 10);
    m_stop = MakeStopButton(34, 30);
    CentreOnParent();
}

// ---------------------------------------------------------------------------

namespace {

// Owns a shown dialog behind one of the output windows; Destroy and the
// destructor close it.
template <class Window, class Dlg>
class QtDialogWindow : public Window {
public:
    // Inside a destructor the virtual call reaches this class's Destroy, not one overridden
    // further down.
    ~QtDialogWindow() override { Destroy(); }
    void Destroy() override
    {
        // Clearing the pointer makes a second Destroy harmless and turns later calls into no-ops:
        // texts read as empty and Stopped as false, so a loop must not rely on Stopped after
        // Destroy.
        delete m_dlg;
        m_dlg = nullptr;
    }
protected:
    explicit QtDialogWindow(Dlg* dlg) : m_dlg(dlg) { m_dlg->show(); }
    void SetDialogText(int control, const std::string& text)
    {
        if (m_dlg)
            m_dlg->SetItemText(control, velk::ToQString(text));
    }
    std::string DialogText(int control) const
    {
        return m_dlg ? velk::FromQString(m_dlg->ItemText(control)) : std::string();
    }
    bool DialogStopped() const { return m_dlg && m_dlg->m_bStop; }
    void ClearDialogStop()
    {
        // Only the flag is lowered; a window hidden by a stop stays hidden.
        if (m_dlg)
            m_dlg->m_bStop = false;
    }
    // Owned here, but the main window is its Qt parent and would delete it as well, so Destroy
    // must run before the main window goes.
    Dlg* m_dlg;
};

class QtPrintProgress : public QtDialogWindow<PrintProgressWindow, CPrintProgressDlg> {
public:
    // Paints at once, so that the texts are drawn even if the caller starts working without
    // returning to the event loop.
    explicit QtPrintProgress(QWidget* parent) : QtDialogWindow(new CPrintProgressDlg(parent)) { m_dlg->repaint(); }
    void SetItemText(int control, const std::string& text) override { SetDialogText(control, text); }
    std::string ItemText(int control) const override { return DialogText(control); }
};

class QtTransferProgress : public QtDialogWindow<TransferProgressWindow, CTransferProgressDlg> {
public:
    explicit QtTransferProgress(QWidget* parent) : QtDialogWindow(new CTransferProgressDlg(parent)) {}
    void SetItemText(int control, const std::string& text) override { SetDialogText(control, text); }
    std::string ItemText(int control) const override { return DialogText(control); }
    void SetRange(int low, int high) override
    {
        // Equal bounds of 0 make Qt show a busy indicator instead of a position.
        if (m_dlg)
            m_dlg->Progress()->setRange(low, high);
    }
    void SetPos(int position) override
    {
        // QProgressBar ignores a value outside its range, so SetRange comes first: with 0 to 100,
        // position 250 leaves the bar unchanged.
        if (m_dlg)
            m_dlg->Progress()->setValue(position);
    }
    bool Stopped() const override { return DialogStopped(); }
    void ClearStop() override { ClearDialogStop(); }
};

class QtDataReceive : public QtDialogWindow<DataReceiveWindow, CDataReceiveDlg> {
public:
    explicit QtDataReceive(QWidget* parent) : QtDialogWindow(new CDataReceiveDlg(parent)) {}
    bool Stopped() const override { return DialogStopped(); }
    void ClearStop() override { ClearDialogStop(); }
};

} // namespace

bool QtOutputUi::AskOutputFile(const std::string& folder, const std::string& fileName, std::string& path)
{
    QFileDialog dialog(m_main);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added only to a name without an extension: "label" becomes "label.out", "label.txt" stays.
    dialog.setDefaultSuffix(QStringLiteral("out"));
    dialog.setNameFilter(QStringLiteral("Output file (*.out)"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!folder.empty())
        dialog.setDirectory(QFile::decodeName(folder.c_str()));
    dialog.selectFile(QFile::decodeName(fileName.c_str()));
    // exec blocks in a modal loop while other events of the program go on being handled. On
    // cancel, path keeps its old value.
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
    // SetOutputUi receives a bare pointer, so the object is static and outlives this call. Calling
    // again reuses it and changes only the parent of windows created afterwards.
    static QtOutputUi ui;
    ui.SetMainWindow(mainWindow);
    SetOutputUi(&ui);
}
