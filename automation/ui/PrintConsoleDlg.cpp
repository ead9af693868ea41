/*
 * Runs a console of 20 pages with 20 keys, where a key prints its label file or, in programming
 * mode, opens the assignment dialog. The captions of the shown page live in the buttons
 * themselves; the other settings sit in vectors indexed by key number minus one. LoadPage and
 * SavePage move both to and from the stored records, so a page has to be saved before another
 * takes over the buttons. Handlers refresh m_bProgMode from the check box before they test it.
 */
#include "automation/ui/PrintConsoleDlg.h"

#include "app/VelkApp.h"
#include "automation/ConsoleKeys.h"
#include "automation/ui/KeyAssignDlg.h"
#include "controls/ui/SkinButton.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "port/PrintJob.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QStyle>

#include <memory>

using velk::CSkinButton;
using velk::DluX;
using velk::DluY;
using velk::MakeRgb;

namespace {

// While this is empty, OnKey runs the real assignment dialog.
CPrintConsoleDlg::KeyDialogRunner& KeyRunner()
{
    static CPrintConsoleDlg::KeyDialogRunner runner;
    return runner;
}

// The array must have room for the whole list; the callers here pass five colours, one for each
// button state.
void SetColours(velk::ColorRef* out, std::initializer_list<velk::ColorRef> colours)
{
    int i = 0;
    for (velk::ColorRef c : colours)
        out[i++] = c;
}

} // namespace

// The numbers have gaps (page 1 is 157, page 2 is 159), so they are looked up and not computed.
const int CPrintConsoleDlg::kPageButtonIds[20] = {157, 159, 160, 161, 162, 168, 169, 170, 171, 172,
                                                  173, 174, 175, 176, 177, 178, 179, 180, 181, 182};

void CPrintConsoleDlg::SetKeyDialogRunner(KeyDialogRunner runner) { KeyRunner() = std::move(runner); }

CPrintConsoleDlg::CPrintConsoleDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("PrintConsole"));
    setWindowTitle(QStringLiteral("Velk printing console"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(DluX(530), DluY(350));

    // keys 1 to 5 in the first column from the top, 6 to 10 in the second...
    for (int k = 1; k <= 20; ++k) {
        auto* key = new CSkinButton(this);
        key->setObjectName(QStringLiteral("key%1").arg(1000 + k - 1));
        // Keys run down the columns: key 7 gets column 1, row 1, which is x 134, y 67 in dialog
        // units.
        const int column = (k - 1) / 5, row = (k - 1) % 5;
        key->setGeometry(DluX(7 + column * 127), DluY(7 + row * 60), DluX(120), DluY(55));
        key->setText(QStringLiteral("None"));
        // A starting state only; LoadPage sets the stored caption and the enabling.
        key->setEnabled(false);
        connect(key, &QAbstractButton::clicked, this, [this, k] { OnKey(k); });
        m_keys[k - 1] = key;
    }
    auto* pageLabel = new QLabel(QStringLiteral("PAGE:"), this);
    pageLabel->setGeometry(DluX(7), DluY(310), DluX(25), DluY(10));
    for (int p = 1; p <= 20; ++p) {
        auto* b = new CSkinButton(this);
        b->setObjectName(QStringLiteral("page%1").arg(kPageButtonIds[p - 1]));
        b->setText(QString::number(p));
        // Pages run across, ten to a row: page 11 gets column 0, row 1, which is x 35, y 325.
        const int column = (p - 1) % 10, row = (p - 1) / 10;
        b->setGeometry(DluX(35 + column * 35), DluY(305 + row * 20), DluX(30), DluY(18));
        connect(b, &QAbstractButton::clicked, this, [this, p] { OnPage(p); });
        m_pageButtons[p - 1] = b;
    }
    m_ok = new CSkinButton(this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setGeometry(DluX(470), DluY(310), DluX(50), DluY(30));
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
    for (auto*& spare : m_spare) {
        spare = new CSkinButton(this);
        spare->hide();
    }
    m_prog = new QCheckBox(QStringLiteral("Prog."), this);
    m_prog->setObjectName(QStringLiteral("check154"));
    m_prog->setGeometry(DluX(400), DluY(315), DluX(40), DluY(10));
    connect(m_prog, &QCheckBox::clicked, this, [this] { OnProgMode(); });

    // Must precede OnInitDialog, whose LoadPage writes into these vectors by index.
    m_files.resize(kConsoleKeyCount);
    m_ports.resize(kConsoleKeyCount);
    m_portTypes.resize(kConsoleKeyCount);
    m_rs485Ids.resize(kConsoleKeyCount);
    m_storeFlags.resize(kConsoleKeyCount);
    OnInitDialog();
}

CPrintConsoleDlg::~CPrintConsoleDlg() = default;

void CPrintConsoleDlg::OnInitDialog()
{
    const velk::ColorRef grey = MakeRgb(192, 192, 192);
    velk::ButtonFaceParams keys;
    SetColours(keys.back, {grey, grey, grey, grey, grey});
    SetColours(keys.border, {MakeRgb(160, 160, 160), MakeRgb(64, 255, 64), MakeRgb(64, 255, 64),
                             MakeRgb(255, 255, 64), MakeRgb(164, 128, 128)});
    SetColours(keys.face, {MakeRgb(240, 240, 240), MakeRgb(128, 255, 128), MakeRgb(128, 255, 128),
                           MakeRgb(255, 255, 128), MakeRgb(192, 192, 192)});
    keys.radius = 16.0;
    m_faces[0].SetParams(&keys);
    velk::ButtonFaceParams others;
    SetColours(others.back, {grey, grey, grey, grey, grey});
    SetColours(others.border, {MakeRgb(255, 64, 64), MakeRgb(16, 96, 255), MakeRgb(255, 255, 64),
                               MakeRgb(255, 255, 64), MakeRgb(164, 128, 128)});
    SetColours(others.face, {MakeRgb(255, 128, 128), MakeRgb(64, 160, 255), MakeRgb(255, 255, 128),
                             MakeRgb(255, 255, 128), MakeRgb(192, 192, 192)});
    m_faces[1].SetParams(&others);

    velk::FontSpec captionFont;
    captionFont.face = "Tahoma";
    captionFont.height = 16;
    const velk::ColorRef black[velk::kStateRowCount] = {0, 0, 0, 0, 0};
    for (CSkinButton* key : m_keys) {
        // Colours belong to shared faces and not to single buttons: the keys use m_faces[0]; OK,
        // the spares and the page buttons use m_faces[1].
        key->AttachFace(&m_faces[0]);
        key->SetCaptionFont(&captionFont);
        key->SetTextColors(black);
    }
    m_ok->AttachFace(&m_faces[1]);
    for (CSkinButton* spare : m_spare)
        spare->AttachFace(&m_faces[1]);
    for (CSkinButton* page : m_pageButtons) {
        page->AttachFace(&m_faces[1]);
        page->m_bLatch = true;
        // The page buttons are in no button group; this code and OnPage keep exactly one of them
        // checked, the current page's.
        page->m_bChecked = false;
    }
    m_pageButtons[0]->m_bChecked = true;
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DialogApplyButton)
                                                           : QApplication::windowIcon();
    setWindowIcon(icon);
    m_nPage = 1;
    UpdateData(false);
    // Calls LoadPage and not ShowPage, which would first save the page being left and so overwrite
    // page 1's stored keys with the "None" captions and empty settings of a new console.
    LoadPage(1);
}

void CPrintConsoleDlg::UpdateData(bool save)
{
    if (save)
        m_bProgMode = m_prog->isChecked();
    else
        m_prog->setChecked(m_bProgMode);
}

void CPrintConsoleDlg::LoadPage(int p)
{
    for (int k = 1; k <= 20; ++k) {
        const int n = ConsoleKeyNumber(p, k);
        const std::string caption = ReadConsoleKeyCaption(n);
        m_keys[k - 1]->setText(velk::ToQString(caption));
        // "None" marks an unassigned key. A key that a user names "None" is therefore also
        // disabled outside programming mode.
        m_keys[k - 1]->setEnabled(caption != "None");
        const ConsoleKeyRecord r = ReadConsoleKeyRecord(n);
        m_files[n - 1] = r.file;
        m_ports[n - 1] = r.port;
        m_portTypes[n - 1] = r.portType;
        m_rs485Ids[n - 1] = r.rs485Id;
        m_storeFlags[n - 1] = r.storeFlag;
    }
}

// The captions are read from the buttons, so p has to be the page they show: saving page 3 while
// page 2 is shown would store page 2's captions under page 3's keys.
void CPrintConsoleDlg::SavePage(int p)
{
    for (int k = 1; k <= 20; ++k) {
        const int n = ConsoleKeyNumber(p, k);
        // The values must follow the order of ConsoleKeyRecord's members; swapping two of the same
        // type would still compile.
        const ConsoleKeyRecord r{m_files[n - 1], m_ports[n - 1], m_portTypes[n - 1], m_rs485Ids[n - 1],
                                 m_storeFlags[n - 1]};
        WriteConsoleKey(n, velk::FromQString(m_keys[k - 1]->text()), r);
    }
}

// The order matters: the save needs the old m_nPage and the old captions, and LoadPage disables
// keys named "None", which OnProgMode then enables again in programming mode.
void CPrintConsoleDlg::ShowPage(int p)
{
    SavePage(m_nPage);
    m_nPage = p;
    LoadPage(p);
    OnProgMode();
    UpdateData(false);
}

void CPrintConsoleDlg::OnPage(int p)
{
    for (CSkinButton* b : m_pageButtons) {
        b->m_bChecked = false;
        b->update();
    }
    m_pageButtons[p - 1]->m_bChecked = true;
    // repaint shows the pressed page at once, before ShowPage starts saving and loading; the other
    // buttons can wait for the event loop.
    m_pageButtons[p - 1]->repaint();
    ShowPage(p);
}

void CPrintConsoleDlg::OnProgMode()
{
    UpdateData(true);
    for (CSkinButton* key : m_keys) {
        if (m_bProgMode)
            key->setEnabled(true);
        else if (key->text() == QStringLiteral("None"))
            key->setEnabled(false);
    }
}

void CPrintConsoleDlg::closeEvent(QCloseEvent* event)
{
    // Writes the page on show; pages left earlier were written by ShowPage.
    SavePage(m_nPage);
    QDialog::closeEvent(event);
}

void CPrintConsoleDlg::OnKey(int k)
{
    const int n = ConsoleKeyNumber(m_nPage, k);
    CSkinButton* key = m_keys[k - 1];
    UpdateData(true);
    if (m_bProgMode) {
        // The dialog works on copies, so a cancel leaves the key and its settings unchanged.
        CKeyAssignDlg dialog(this);
        dialog.m_strCaption = velk::FromQString(key->text());
        dialog.m_strFile = m_files[n - 1];
        dialog.m_strPort = m_ports[n - 1];
        dialog.m_nPortType = m_portTypes[n - 1];
        dialog.m_nRs485Id = m_rs485Ids[n - 1];
        dialog.m_bStoreVariableData = m_storeFlags[n - 1];
        // exec calls OnInitDialog itself. A replaced runner does not go through exec here, so the
        // controls are filled before it gets the dialog.
        const bool accepted = KeyRunner() ? (dialog.OnInitDialog(), KeyRunner()(dialog))
                                          : dialog.exec() == QDialog::Accepted;
        if (!accepted)
            return;
        key->setText(velk::ToQString(dialog.m_strCaption));
        m_files[n - 1] = dialog.m_strFile;
        m_ports[n - 1] = dialog.m_strPort;
        m_portTypes[n - 1] = dialog.m_nPortType;
        m_rs485Ids[n - 1] = dialog.m_nRs485Id;
        m_storeFlags[n - 1] = dialog.m_bStoreVariableData;
        // Stores the assignment now instead of waiting for a page change or the closing of the
        // window.
        SavePage(m_nPage);
        return;
    }
    // one job at a time: a key pressed while a print runs is refused
    if (!PrintJobGuard::RefuseWhileRunning())
        return;
    // The document belongs to this handler and is not given to the document manager; it is
    // destroyed on return, so printing must be done with it by then.
    auto doc = std::make_unique<CVelkDoc>();
    if (!doc->OnOpenDocument(m_files[n - 1]))
        return;
    // Set after the label has opened, so a file that fails to open leaves the mode as it was.
    theApp.m_bDownloadMode = 0;
    PrintWithDialog(*doc, false, velk::FromQString(key->text()));
}
