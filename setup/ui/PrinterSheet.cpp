/*
 * Hosts the six setup pages in a tab widget and decides when a page may be left. The pages hold
 * the values themselves: SetValues and Values copy between them and one SetupValues, and the first
 * show fills the controls, the Model page first because the others ask for its model code. On a
 * tab change or OK the current page must take its controls into its members; a refusal keeps the
 * tab or the sheet where it is. The caller's values change only after OK.
 */
#include "setup/ui/PrinterSheet.h"

#include "app/VelkApp.h"
#include "platform/ui/QtText.h"
#include "platform/StringTable.h"
#include "setup/PrinterSetupCommand.h"
#include "setup/SetupRules.h"
#include "setup/ui/SetupPages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The six tab pictures, 32 pixels wide, drawn here: a printer, networked
// computers, a chip, a gear wheel, a printer with a question mark, a letter.
QIcon TabPicture(int page)
{
    // Pages 0, 1 and 4 start from the picture shared with the printer tree, page 1 in its network
    // form; the others start from a blank white square.
    const bool printer = page == 0 || page == 1 || page == 4;
    QPixmap pm = printer ? SetupPicture(page == 1, Qt::white) : QPixmap(32, 32);
    if (!printer)
        pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    switch (page) {
    case 4:
        p.setPen(QPen(QColor(0, 0, 200), 3));
        p.drawText(QRect(18, 0, 14, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case 2:
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(9, 9, 14, 14);
        for (int i = 0; i < 4; ++i) {
            const int at = 10 + i * 4;
            p.drawLine(at, 4, at, 9);
            p.drawLine(at, 23, at, 28);
            p.drawLine(4, at, 9, at);
            p.drawLine(23, at, 28, at);
        }
        break;
    case 3:
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QPoint(16, 16), 11, 11);
        // Painted in the colour that the mask below removes, so the middle of the wheel becomes a
        // transparent hole.
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(16, 16), 4, 4);
        break;
    case 5: {
        QFont font = p.font();
        font.setPixelSize(26);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    default:
        break;
    }
    // The painter has to let go of the pixmap first: a mask cannot be set while the pixmap is
    // being painted on.
    p.end();
    pm.setMask(pm.createMaskFromColor(Qt::white));   // white is transparent
    return QIcon(pm);
}

} // namespace

CPrinter_sheet::CPrinter_sheet(const std::string& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_firstPage(firstPage)
{
    setWindowTitle(velk::ToQString(caption));
    setWindowIcon(TabPicture(0));
    m_model = new CPrSetupModel(this);
    m_com = new CPrSetupCom(this);
    m_signals = new CPrSetupSegnali(this);
    m_config = new CPrSetupConfigbase(this);
    m_status = new CPrSetupStatus(this);
    m_fonts = new CPrSetupFontEstesi(this);
    AddSetupPages();
}

CPrinter_sheet::~CPrinter_sheet() = default;

void CPrinter_sheet::AddSetupPages()
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setIconSize(QSize(32, 32));
    // every tab shows whole: the sheet is at least as wide as the tab row
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    static const char* const kCaptions[kPageCount] = {
        "Printer model", "Communication port", "External signals", "Basic settings configuration",
        "Printer status", "Additional fonts selection",
    };
    // The tab index is the page index used by Page, m_current and the captions. The pages are
    // built without a Qt parent, and addTab makes the tab widget their owner.
    for (int i = 0; i < kPageCount; ++i)
        m_tabs->addTab(Page(i), TabPicture(i), QString::fromLatin1(kCaptions[i]));
    layout->addWidget(m_tabs);
    // OK and Cancel only: no Apply, no Help.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(velk::ToQString(velk::LoadString(velk::setup::IDS_SHEET_OK)), this);
    m_cancel = new QPushButton(velk::ToQString(velk::LoadString(velk::setup::IDS_SHEET_CANCEL)), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CPrinter_sheet::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs were added, because adding the first tab already raises
    // currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPrinter_sheet::OnTabChanged);
}

CSetupPage* CPrinter_sheet::Page(int index) const
{
    switch (index) {
    case 0: return m_model;
    case 1: return m_com;
    case 2: return m_signals;
    case 3: return m_config;
    case 4: return m_status;
    case 5: return m_fonts;
    default: return nullptr;
    }
}

void CPrinter_sheet::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CPrinter_sheet::OnInitDialog()
{
    m_initialised = true;
    // Every page gets its values and its enabling before the user sees the
    // sheet, since the enabling of one page reads the Model page.
    m_model->ShowValues();
    m_model->UpdateControls();
    m_model->FillPrinterTree();
    for (int i = 1; i < kPageCount; ++i) {
        Page(i)->ShowValues();
        Page(i)->UpdateControls();
    }
    m_switching = true;
    // A first page outside 0 to 5 falls back to the Model page. The flag around the change makes
    // OnTabChanged ignore it, so no page is asked for its values here.
    m_current = m_firstPage >= 0 && m_firstPage < kPageCount ? m_firstPage : 0;
    m_tabs->setCurrentIndex(m_current);
    m_switching = false;
}

SetupValues CPrinter_sheet::Values() const
{
    // Each assignment copies just the values part of a page. It reads the members, not the
    // controls, so text typed since the last TakeValues is not included.
    SetupValues v;
    v.model = *m_model;
    v.com = *m_com;
    v.extSignals = *m_signals;
    v.config = *m_config;
    v.fonts = *m_fonts;
    return v;
}

void CPrinter_sheet::SetValues(const SetupValues& values)
{
    // The casts select the values base of each page; the page as a whole is a widget and cannot be
    // assigned.
    static_cast<ModelPageValues&>(*m_model) = values.model;
    static_cast<ComPageValues&>(*m_com) = values.com;
    static_cast<SignalsPageValues&>(*m_signals) = values.extSignals;
    static_cast<ConfigPageValues&>(*m_config) = values.config;
    static_cast<FontsPageValues&>(*m_fonts) = values.fonts;
    // Only the Model page is shown again here. The others follow through their UpdateControls or
    // when their tab is opened, and before the first show OnInitDialog fills them all.
    if (m_initialised)
        m_model->ShowValues();
}

int CPrinter_sheet::ModelCode() const { return m_model->Model; }

int CPrinter_sheet::ActivePage() const { return m_current; }

bool CPrinter_sheet::SetActivePage(int index)
{
    m_tabs->setCurrentIndex(index);
    // OnTabChanged runs inside setCurrentIndex and leaves m_current alone when the old page
    // refuses, so the comparison tells whether the change went through.
    return m_current == index;
}

void CPrinter_sheet::OnTabChanged(int index)
{
    if (m_switching || index == m_current || !m_initialised)
        return;
    // The page being left must give up its values first; while one is
    // refused the tab stays.
    if (!Page(m_current)->TakeValues()) {
        // Setting the tab back raises currentChanged once more; the flag makes that nested call
        // return at once.
        m_switching = true;
        m_tabs->setCurrentIndex(m_current);
        m_switching = false;
        return;
    }
    m_current = index;
    Page(index)->ShowValues();
}

void CPrinter_sheet::OnOK()
{
    // Checking the current page is enough, as the pages visited before it had to pass when they
    // were left.
    if (m_initialised && !Page(m_current)->TakeValues())
        return;
    // The font slots are stored at this point and not while they are edited; Cancel does not come
    // through here.
    m_fonts->OnOK();
    accept();
}

namespace velk::setup {

bool ShowPrinterSheet(SetupValues& values, QWidget* parent)
{
    CPrinter_sheet sheet("", parent, 0);
    sheet.SetValues(values);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled sheet leaves the caller's values untouched.
    values = sheet.Values();
    return true;
}

bool OnPrinterSetup(QWidget* parent)
{
    return RunPrinterSetup(theApp, [parent](SetupValues& values) { return ShowPrinterSheet(values, parent); });
}

} // namespace velk::setup
