/*
 * Fills a tree with the numbered printer profiles when the dialog is first shown, and turns a
 * change of the current row into a change of the active printer. The handler stores the profile
 * number, loads that profile into theApp.m_printer, saves the set, then rebuilds the text under
 * the tree from it. OK and Cancel only end the dialog, so undoing a selection is left to the
 * caller.
 */
#include "app/ui/PrinterPickDlg.h"

#include "app/VelkApp.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

using velk::SettingsStore;

namespace {

// The four 32 x 32 tree images: a printer, normal and selected, and the same
// with a network mark for entries whose data is not 0.
QPixmap PrinterImage(bool selected, bool marked)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const QColor body = selected ? QColor(0, 0, 128) : QColor(96, 96, 96);
    p.setPen(Qt::black);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(8, 3, 15, 9);          // paper
    p.setBrush(body);
    p.drawRect(3, 11, 25, 12);        // body
    p.setBrush(Qt::white);
    p.drawRect(8, 20, 15, 8);         // label coming out
    p.setPen(QColor(0, 160, 0));
    p.setBrush(QColor(0, 200, 0));
    p.drawEllipse(23, 14, 3, 3);      // lamp
    if (marked) {
        p.setPen(QPen(selected ? QColor(200, 0, 0) : QColor(0, 0, 200), 2));
        p.drawLine(26, 24, 30, 24);
        p.drawLine(28, 22, 28, 30);
    }
    // The painter has to end first, because a pixmap's mask must not be set while it is being
    // painted on. The mask clears pure white pixels inside the drawing too, so the label keeps
    // only its outline, while the light grey paper stays opaque.
    p.end();
    pm.setMask(pm.createMaskFromColor(Qt::white));   // white is transparent
    return pm;
}

} // namespace

CPrinterPickDlg::CPrinterPickDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data transmission"));
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree324"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setIconSize(QSize(32, 32));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("info352"));
    m_info->setMinimumHeight(40);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_tree);
    layout->addWidget(m_info);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(320, 360);
}

void CPrinterPickDlg::showEvent(QShowEvent* event)
{
    // Filling happens once per dialog object; a second show would otherwise append every row again
    // and connect the handler twice.
    if (!m_filled) {
        m_filled = true;
        SettingsStore& store = SettingsStore::Instance();
        const int nodes = PrinterProfileCount();
        const QIcon plain[2] = {QIcon(PrinterImage(false, false)), QIcon(PrinterImage(true, false))};
        const QIcon marked[2] = {QIcon(PrinterImage(false, true)), QIcon(PrinterImage(true, true))};
        // Profiles count from 1, so with 3 of them sections 1 to 3 become rows 0 to 2.
        // OnSelectionChanged relies on this order.
        for (int n = 1; n <= nodes; ++n) {
            const std::string section = NumberedPrinterSection(n);
            auto* item = new QTreeWidgetItem(m_tree);
            item->setText(0, velk::ToQString(store.GetString(section, "Label", ".....")));
            const int data = store.GetInt(section, "lParam", 0);
            item->setData(0, Qt::UserRole, data);
            const QIcon* images = data != 0 ? marked : plain;
            QIcon icon;
            icon.addPixmap(images[0].pixmap(32, 32), QIcon::Normal);
            icon.addPixmap(images[1].pixmap(32, 32), QIcon::Selected);
            item->setIcon(0, icon);
        }
        // Connected after the rows exist, so filling the tree cannot itself write settings.
        connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
        ShowPrinterInfo();
    }
    QDialog::showEvent(event);
}

void CPrinterPickDlg::OnSelectionChanged()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    // Row 0 gives profile 1. An item that is not at top level yields -1, hence 0, and is turned
    // away below.
    const int n = m_tree->indexOfTopLevelItem(selected) + 1;
    if (n <= 0)
        return;
    SettingsStore::Instance().WriteInt("Config", "PrinterAttiva", n);
    // Loading comes before saving and before the text is built, since both use the active set; the
    // other way round, the previous profile would be saved as "Printer".
    LoadNumberedPrinter(n);
    theApp.SavePrinterSettings("Printer");
    m_strPrinterInfo = theApp.m_printer.NomeStampante + "\r\n" + theApp.m_printer.Port;
    ShowPrinterInfo();
}

void CPrinterPickDlg::ShowPrinterInfo()
{
    QString text = velk::ToQString(m_strPrinterInfo);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_info->setText(text);
}

void CPrinterPickDlg::LoadNumberedPrinter(int n) { theApp.LoadNumberedPrinter(n); }
