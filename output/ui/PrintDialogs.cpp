/*
 * Shows the Print dialog as a thin view over a CPrintLabelDlg and answers the print command's
 * requests for windows, wait cursor and repaints. The dialog fills its tree and fields from that
 * object, and a printer choice or OK first passes the typed copies back through TakeCopies.
 * InstallQtPrintCommandUi registers the one object through which the print command reaches all
 * this, so it has to run before these windows can open.
 */
#include "output/ui/PrintDialogs.h"

#include "app/ui/PrinterPickDlg.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using velk::DluX;
using velk::DluY;

// The four 32 x 32 images of the tree, white as the mask colour: 0 and 1 a
// printer (normal, selected), 2 and 3 a printer with a network mark.
QPixmap TreeImage(int index)
{
    const bool selected = index == 1 || index == 3;
    const bool marked = index >= 2;
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(8, 3, 15, 9);
    p.setBrush(selected ? QColor(0, 0, 128) : QColor(96, 96, 96));
    p.drawRect(3, 11, 25, 12);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(8, 20, 15, 8);
    if (marked) {
        p.setPen(QPen(selected ? QColor(200, 0, 0) : QColor(0, 0, 200), 2));
        p.drawLine(24, 26, 30, 26);
        p.drawLine(27, 23, 27, 30);
    }
    // The painter has to let go of the pixmap before the mask is set. The mask makes pure white
    // pixels transparent, so the pale fills stop at 250 and 230; with 255 the printer's body would
    // show the row behind it.
    p.end();
    pm.setMask(pm.createMaskFromColor(Qt::white));
    return pm;
}

QString DialogText(const std::string& text)
{
    QString q = velk::ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

} // namespace

CPrintLabelDialog::CPrintLabelDialog(CPrintLabelDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("126"));
    setWindowTitle(QStringLiteral("Print"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(DluX(335), DluY(151));

    auto* available = new QLabel(QStringLiteral("Available printers:"), this);
    available->setGeometry(DluX(7), DluY(7), DluX(150), DluY(8));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("324"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setIconSize(QSize(32, 32));
    m_tree->setGeometry(DluX(7), DluY(18), DluX(200), DluY(126));

    auto* output = new QLabel(QStringLiteral("Output printer:"), this);
    output->setGeometry(DluX(215), DluY(7), DluX(113), DluY(8));
    m_output = new QLabel(this);
    m_output->setObjectName(QStringLiteral("352"));
    m_output->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_output->setGeometry(DluX(215), DluY(18), DluX(113), DluY(24));

    auto* copies = new QLabel(QStringLiteral("Copies:"), this);
    copies->setGeometry(DluX(215), DluY(52), DluX(40), DluY(8));
    m_copies = new QLineEdit(this);
    m_copies->setObjectName(QStringLiteral("102"));
    m_copies->setGeometry(DluX(258), DluY(50), DluX(70), DluY(12));
    m_copies->setEnabled(m_data.CopiesEnabled());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(DluX(215), DluY(126), DluX(50), DluY(14));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(DluX(278), DluY(126), DluX(50), DluY(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QIcon images[4];
    for (int i = 0; i < 4; ++i)
        images[i] = QIcon(TreeImage(i));
    for (const PrinterTreeItem& entry : m_data.FillPrinterTree()) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, velk::ToQString(entry.text));
        item->setData(0, Qt::UserRole, entry.lParam);
        QIcon icon;
        // Qt takes the Selected pixmap while the row is highlighted. Both indexes go straight into
        // images, so they must lie between 0 and 3.
        icon.addPixmap(images[entry.image].pixmap(32, 32), QIcon::Normal);
        icon.addPixmap(images[entry.selectedImage].pixmap(32, 32), QIcon::Selected);
        item->setIcon(0, icon);
    }
    // No entry is selected at first, so that choosing the first one counts.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    // Connected only after the tree is filled and cleared, so that building the dialog does not
    // report a printer choice to the data.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnPrinterSelChanged(); });
    ShowData();
}

// Overwrites the copies edit with the stored number, so typed text must have gone through
// TakeCopies first or it is lost.
void CPrintLabelDialog::ShowData()
{
    m_copies->setText(QString::number(m_data.m_nCopies));
    m_output->setText(DialogText(m_data.m_strOutputPrinter));
}

void CPrintLabelDialog::OnPrinterSelChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    // The dialog's data first (a bad number keeps the last good one).
    m_data.TakeCopies(velk::FromQString(m_copies->text()));
    // Top-level positions start at 0 but are handed over from 1: the first printer goes over as 1,
    // the third as 3.
    m_data.OnPrinterSelChanged(m_tree->indexOfTopLevelItem(item) + 1);
    ShowData();
}

void CPrintLabelDialog::accept()
{
    if (!m_data.TakeCopies(velk::FromQString(m_copies->text()))) {
        m_copies->setFocus();
        m_copies->selectAll();
        return;
    }
    QDialog::accept();
}

bool QtPrintCommandUi::RunPrintDialog(CPrintLabelDlg& dialog)
{
    // Cancel returns false but takes nothing back: printer choices made in the window have already
    // been passed to the caller's dialog object.
    CPrintLabelDialog window(dialog, m_main);
    return window.exec() == QDialog::Accepted;
}

bool QtPrintCommandUi::RunPrinterPick(const std::string& printerText)
{
    CPrinterPickDlg window(m_main);
    window.m_strPrinterInfo = printerText;
    return window.exec() == QDialog::Accepted;
}

// Qt stacks override cursors, so each call with true needs one with false, or the wait cursor
// stays.
void QtPrintCommandUi::SetWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Paints before the call returns, whereas UpdateMainWindow only queues a paint for the event loop.
// Both do nothing without a main window.
void QtPrintCommandUi::RedrawMainWindow()
{
    if (m_main)
        m_main->repaint();
}

void QtPrintCommandUi::UpdateMainWindow()
{
    if (m_main)
        m_main->update();
}

// The object is static because SetPrintCommandUi is given its address. A further call reuses it
// with the new window, whose pointer must stay valid while it is installed.
void InstallQtPrintCommandUi(QWidget* mainWindow)
{
    static QtPrintCommandUi ui;
    ui.SetMainWindow(mainWindow);
    SetPrintCommandUi(&ui);
}
