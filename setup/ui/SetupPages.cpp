/*
 * Implements the pages of the printer setup sheet: model, port, external signals, basic settings,
 * status and fonts. Each page registers its widgets by id and moves data both ways: ShowValues
 * writes members to controls, TakeValues checks the input and writes controls to members, and
 * UpdateControls sets the enabling from the model code and shows the values again. Because
 * UpdateControls overwrites the controls, handlers call TakeValues first. The Model page also
 * drives the others: a new model or a loaded profile refreshes them all, and the status page sends
 * its printer actions through it.
 */
#include "setup/ui/SetupPages.h"

#include "controls/ui/LedButton.h"
#include "app/PrinterModels.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/ui/QtText.h"
#include "platform/StringTable.h"
#include "app/VelkApp.h"
#include "setup/PrinterActions.h"
#include "setup/SetupActions.h"
#include "setup/SetupRules.h"
#include "setup/ui/PrinterSerialDlg.h"
#include "setup/ui/PrinterSheet.h"
#include "setup/ui/TransferCommands.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace velk::setup;
using velk::FromQString;
using velk::ToQString;

namespace {

} // namespace

QPixmap SetupPicture(bool network, const QColor& ground)
{
    QPixmap pm(32, 32);
    // The ground fills the whole square first. Tab pictures pass white, which they turn
    // transparent later; the tree passes green for a selected item.
    pm.fill(ground);
    QPainter p(&pm);
    p.setPen(Qt::black);
    if (network) {
        p.setBrush(QColor(200, 220, 255));
        p.drawRect(2, 4, 12, 9);
        p.drawRect(18, 4, 12, 9);
        p.drawLine(8, 13, 8, 22);
        p.drawLine(24, 13, 24, 22);
        p.drawLine(8, 22, 24, 22);
        p.drawRect(11, 22, 10, 7);
    } else {
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(8, 3, 15, 9);
        p.setBrush(QColor(96, 96, 96));
        p.drawRect(3, 11, 25, 12);
        p.setBrush(Qt::white);
        p.drawRect(8, 20, 15, 8);
    }
    p.end();
    return pm;
}

namespace {

// The two pictures of a tree item: a printer (or a network for items whose
// data is not 0), plain and on a green ground for the selected item.
QIcon TreeIcon(bool network)
{
    QIcon icon;
    icon.addPixmap(SetupPicture(network, Qt::white), QIcon::Normal);
    // Qt picks this pixmap by itself when the item is selected, so no selection handler has to
    // change icons.
    icon.addPixmap(SetupPicture(network, QColor(0, 160, 0)), QIcon::Selected);
    return icon;
}

QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromLatin1(t);
    return list;
}

QString Text(int id) { return ToQString(velk::LoadString(id)); }

// Multi-line edits show lines; the values keep CR LF between them.
QString ShownLines(const std::string& value)
{
    QString text = ToQString(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string StoredLines(const QString& shown)
{
    QString text = shown;
    // Folding CR LF to LF first keeps an existing CR LF from growing into CR CR LF: "a\r\nb"
    // becomes "a\nb" and then "a\r\nb" again.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(text);
}

} // namespace

// ====================================================================== base

CSetupPage::CSetupPage(CPrinter_sheet* sheet) : QWidget(nullptr), m_sheet(sheet) {}

// Gives null for an id that was not registered. Edit, Combo and Button also give null when the
// widget is of another class, as qobject_cast does.
QWidget* CSetupPage::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QLineEdit* CSetupPage::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QComboBox* CSetupPage::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QAbstractButton* CSetupPage::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }

// A page without a sheet falls back to the default model, so its enabling can still be worked out.
int CSetupPage::ModelCode() const { return m_sheet ? m_sheet->ModelCode() : velk::kDefaultModelCode; }

void CSetupPage::Register(int id, QWidget* widget)
{
    widget->setObjectName(QStringLiteral("c%1").arg(id));
    // The map belongs to one page, so pages may use the same id for different things: 103 is the Y
    // offset on the Model page and the end commands on the basic settings page. Within a page an
    // id must be unique, or the later widget replaces the earlier one.
    m_controls[id] = widget;
}

QLineEdit* CSetupPage::AddEdit(int id)
{
    auto* edit = new QLineEdit(this);
    Register(id, edit);
    return edit;
}

QComboBox* CSetupPage::AddCombo(int id, const QStringList& items)
{
    auto* combo = new QComboBox(this);
    combo->addItems(items);
    // A combo box selects its first item when it is filled; -1 leaves it blank until ShowValues
    // sets the real index.
    combo->setCurrentIndex(-1);
    Register(id, combo);
    return combo;
}

QAbstractButton* CSetupPage::AddCheck(int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    Register(id, box);
    return box;
}

QAbstractButton* CSetupPage::AddRadio(int id, const QString& text)
{
    auto* radio = new QRadioButton(text, this);
    // With Qt's own exclusion on, a checked pair could not be cleared again, yet a clock format
    // other than 0 or 1 is shown with both buttons off. The Model page pairs them itself.
    radio->setAutoExclusive(false);
    Register(id, radio);
    return radio;
}

QAbstractButton* CSetupPage::AddButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    // Keeps Enter with the sheet's OK button when one of these buttons has the focus.
    button->setAutoDefault(false);
    Register(id, button);
    return button;
}

void CSetupPage::Enable(int id, bool enabled)
{
    if (QWidget* w = Control(id))
        w->setEnabled(enabled);
}

// This helper and those after it use the widget without a null check, unlike Enable, so the id
// must be registered with the matching class.
void CSetupPage::SetCheck(int id, int value) { Button(id)->setChecked(value != 0); }
int CSetupPage::GetCheck(int id) const { return Button(id)->isChecked() ? 1 : 0; }

void CSetupPage::SetIndex(int id, int index)
{
    QComboBox* combo = Combo(id);
    // An index the list does not have shows as no selection: 5 in the five-item speed list gives
    // -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int CSetupPage::GetIndex(int id) const { return Combo(id)->currentIndex(); }

void CSetupPage::SetText(int id, const std::string& text) { Edit(id)->setText(ToQString(text)); }
std::string CSetupPage::GetText(int id) const { return FromQString(Edit(id)->text()); }

// Always returns false, so a TakeValues can report the problem, move the focus to the field and
// fail in one return statement.
bool CSetupPage::Refuse(int id, const Refusal& refusal)
{
    ShowRefusal(refusal);
    if (QWidget* w = Control(id))
        w->setFocus();
    return false;
}

// ================================================================ Model page

CPrSetupModel::CPrSetupModel(CPrinter_sheet* sheet) : CSetupPage(sheet)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Configured printers:"), this), 0, 0);
    m_tree = new QTreeWidget(this);
    Register(324, m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setIconSize(QSize(32, 32));
    // An edit starts with a click on the selected item or with the edit key. Double-click is left
    // out because it loads the profile.
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    grid->addWidget(m_tree, 1, 0, 6, 1);
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(AddButton(325, QStringLiteral("Add printer")));
    treeButtons->addWidget(AddButton(329, QStringLiteral("Update printer")));
    treeButtons->addWidget(AddButton(326, QStringLiteral("Remove printer")));
    grid->addLayout(treeButtons, 7, 0);

    QStringList models;
    // The position in this list is what ModelLISTA stores and ModelCodeForListIndex translates, so
    // the order must match that function.
    for (int i = 0; i < velk::kModelListSize; ++i)
        models << Text(velk::ModelListTextId(i));
    grid->addWidget(new QLabel(QStringLiteral("Printer model:"), this), 0, 1);
    grid->addWidget(AddCombo(154, models), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Assigned name:"), this), 2, 1);
    grid->addWidget(AddEdit(110), 3, 1);
    grid->addWidget(AddCheck(183, QStringLiteral("Resend all")), 4, 1);
    grid->addWidget(AddCheck(185, QStringLiteral("Endless printing")), 5, 1);
    grid->addWidget(AddCheck(184, QStringLiteral("'A' layout enabled")), 6, 1);
    grid->addWidget(AddCheck(187, QStringLiteral("Special Characters")), 7, 1);
    grid->addWidget(AddCheck(186, QStringLiteral("Barcode Filter")), 8, 1);
    grid->addWidget(AddCheck(350, QStringLiteral("Printhead on left side of printer")), 9, 1);
    grid->addWidget(AddCheck(351, QStringLiteral("Use printer model saved with label")), 10, 1);
    grid->addWidget(new QLabel(QStringLiteral("Character set:"), this), 11, 1);
    grid->addWidget(AddCombo(216, Texts({"USA-ASCII", "ITALY", "SWEDEN", "NORWAY", "FRANCE", "GERMANY", "ENGLAND"})),
                    12, 1);

    auto* offset = new QGroupBox(QStringLiteral("Y Offset adjust"), this);
    auto* offsetLayout = new QHBoxLayout(offset);
    offsetLayout->addWidget(new QLabel(QStringLiteral("Value (dots):"), offset));
    offsetLayout->addWidget(AddEdit(103));
    offsetLayout->addWidget(AddButton(139, QStringLiteral("Test...")));
    grid->addWidget(offset, 8, 0, 2, 1);

    auto* clock = new QGroupBox(QStringLiteral("Internal Real Time Clock"), this);
    auto* clockLayout = new QVBoxLayout(clock);
    clockLayout->addWidget(AddRadio(182, QStringLiteral("0-23 format")));
    clockLayout->addWidget(AddRadio(181, QStringLiteral("0-11 Am/Pm format")));
    // A doubled ampersand shows as one; a single one would mark a shortcut letter.
    clockLayout->addWidget(AddButton(140, QStringLiteral("Set time && date")));
    grid->addWidget(clock, 10, 0, 3, 1);

    for (int id : {182, 181}) {
        connect(Button(id), &QAbstractButton::clicked, this, [this, id] {
            // Without auto-exclusion a click on the checked button would switch it off, so it is
            // checked again before its partner is cleared.
            Button(id)->setChecked(true);
            Button(id == 182 ? 181 : 182)->setChecked(false);
        });
    }
    // activated is raised by the user's choice only. The many SetIndex calls in ShowValues
    // therefore do not start another model change.
    connect(Combo(154), qOverload<int>(&QComboBox::activated), this, [this] { OnModelChange(); });
    connect(Button(325), &QAbstractButton::clicked, this, &CPrSetupModel::OnAddPrinter);
    connect(Button(329), &QAbstractButton::clicked, this, &CPrSetupModel::OnUpdatePrinter);
    connect(Button(326), &QAbstractButton::clicked, this, &CPrSetupModel::OnRemovePrinter);
    connect(Button(139), &QAbstractButton::clicked, this, [this] { RunPrinterAction(1); });
    connect(Button(140), &QAbstractButton::clicked, this, [this] { RunPrinterAction(2); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // itemChanged is also raised while ShowTree builds the items; the flag keeps that from
        // being taken as a rename.
        if (!m_showingTree)
            OnTreeLabelEdited(item);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnTreeItemClicked(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnTreeItemClicked(item); });
}

void CPrSetupModel::ShowValues()
{
    SetIndex(154, ModelLISTA);
    SetCheck(183, Var_Mode);
    Edit(103)->setText(QString::number(OffsetAdj));
    SetCheck(185, LoopInf);
    SetCheck(184, PartenzaAut);
    SetCheck(187, CaratteriSpec);
    SetCheck(186, FiltroCodici);
    // Any format other than 0 and 1, such as the -1 from TakeValues, leaves both buttons off.
    Button(182)->setChecked(RTC_Mode == 0);
    Button(181)->setChecked(RTC_Mode == 1);
    SetIndex(216, Charset);
    SetCheck(350, PrinterSX);
    SetText(110, NomeStampante);
    SetCheck(351, UsaStampanteinetichetta);
}

// Checks both text fields before it assigns anything, so a refusal leaves all members as they
// were. It takes the list index but not Model, which OnModelChange and GetHeadLimits derive from
// it.
bool CPrSetupModel::TakeValues()
{
    int offset = 0;
    if (auto refusal = CheckInt(GetText(103), offset))
        return Refuse(103, *refusal);
    const std::string name = GetText(110);
    if (auto refusal = CheckMaxChars(name, 30))
        return Refuse(110, *refusal);
    ModelLISTA = GetIndex(154);
    Var_Mode = GetCheck(183);
    OffsetAdj = offset;
    LoopInf = GetCheck(185);
    PartenzaAut = GetCheck(184);
    CaratteriSpec = GetCheck(187);
    FiltroCodici = GetCheck(186);
    // 182 gives 0, 181 gives 1, and neither gives -1; if both were checked, 182 would win.
    RTC_Mode = Button(182)->isChecked() ? 0 : Button(181)->isChecked() ? 1 : -1;
    Charset = GetIndex(216);
    PrinterSX = GetCheck(350);
    NomeStampante = name;
    UsaStampanteinetichetta = GetCheck(351);
    return true;
}

void CPrSetupModel::UpdateControls()
{
    // Everything the model may restrict is first put into its basic state, so the result depends
    // on the current model and not on the one shown before.
    for (int id : {140, 184, 185, 186, 187})
        Enable(id, true);
    Enable(216, false);
    Enable(182, true);
    Enable(181, true);
    ShowValues();
    if (!HasPrinterOptions(Model))
        for (int id : {140, 184, 185, 186, 187})
            Enable(id, false);
    if (velk::IsNewProtocolModel(Model)) {
        Enable(216, true);
        Enable(182, false);
        Enable(181, false);
        // The two format buttons are locked for these models, so the value is fixed at 0 and shown
        // again to match.
        RTC_Mode = 0;
        ShowValues();
    }
}

void CPrSetupModel::OnModelChange()
{
    // Remembered before the list is set back, because TakeValues reads the list and would
    // otherwise lose the choice. If it refuses, both the list and the members still hold the old
    // model.
    const int chosen = GetIndex(154);
    // The list shows the model held until the other values pass.
    SetIndex(154, ModelLISTA);
    if (!TakeValues())
        return;
    ModelLISTA = chosen;
    // Has to be set before the pages are updated: their ModelCode comes from this member through
    // the sheet.
    Model = velk::ModelCodeForListIndex(ModelLISTA);
    // The offset just taken from the field is replaced by the new model's default.
    OffsetAdj = velk::DefaultOffsetAdj(Model);
    CPrinter_sheet* sheet = Sheet();
    UpdateControls();
    if (sheet) {
        // The other pages are shown again from their members. Nothing typed there is lost, since a
        // page has to give up its values before its tab can be left.
        sheet->ConfigPage().UpdateControls();
        sheet->ComPage().UpdateControls();
        sheet->FontsPage().UpdateControls();
        sheet->SignalsPage().UpdateControls();
        sheet->StatusPage().UpdateControls();
    }
    // The assigned name follows the model, replacing the one in the field. UpdateControls has
    // already shown the old name, hence the second ShowValues.
    NomeStampante = ModelListText(ModelLISTA);
    ShowValues();
}

void CPrSetupModel::FillPrinterTree()
{
    m_profiles.Fill();
    ShowTree();
}

void CPrSetupModel::ShowTree()
{
    // Held for the whole rebuild, because setting text, data, icon and flags each count as a
    // change of the item.
    m_showingTree = true;
    m_tree->clear();
    const QIcon printer = TreeIcon(false);
    const QIcon network = TreeIcon(true);
    for (const ProfileItem& p : m_profiles.Items()) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, ToQString(p.text));
        item->setData(0, Qt::UserRole, p.lParam);
        item->setIcon(0, p.lParam != 0 ? network : printer);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    const int selected = m_profiles.Selected();
    // Tree rows and profiles share one order, so the index serves both. Setting the current item
    // raises no itemClicked, and so loads no profile.
    if (selected >= 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(selected));
    else
        m_tree->setCurrentItem(nullptr);
    m_showingTree = false;
}

void CPrSetupModel::OnAddPrinter()
{
    if (!TakeValues())
        return;
    // Values reads the members, which is why TakeValues comes first. Add works on this local copy,
    // so the pages do not see any change it makes.
    SetupValues values = Sheet()->Values();
    m_profiles.Add(values);
    ShowTree();
}

void CPrSetupModel::OnUpdatePrinter()
{
    if (!TakeValues())
        return;
    // The arrow keys move the current row without an itemClicked, so the profile list is told the
    // row again before it is updated. No current row gives -1.
    m_profiles.Select(m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1);
    m_profiles.Update(Sheet()->Values());
    ShowTree();
}

void CPrSetupModel::OnRemovePrinter()
{
    // Uses the row that is current now, as in OnUpdatePrinter, but takes no values because none
    // are stored.
    m_profiles.Select(m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1);
    m_profiles.Remove();
    ShowTree();
}

void CPrSetupModel::OnTreeLabelEdited(QTreeWidgetItem* item)
{
    const int index = m_tree->indexOfTopLevelItem(item);
    if (index < 0)
        return;
    m_profiles.Select(index);
    // Editing one label can leave another profile selected in the list, so the edited row is
    // selected first. The tree is not rebuilt, as it already shows the typed text.
    m_profiles.Rename(index, FromQString(item->text(0)));
}

void CPrSetupModel::OnTreeItemClicked(QTreeWidgetItem* item)
{
    const int index = m_tree->indexOfTopLevelItem(item);
    if (index < 0)
        return;
    m_profiles.Select(index);
    // Load gets the sheet's present values to write into, so a field it does not touch keeps its
    // content. Text typed on this page but not yet taken is overwritten by the loaded profile.
    SetupValues values = Sheet()->Values();
    m_profiles.Load(index, values);
    Sheet()->SetValues(values);
    // SetValues has already put the new model code in place, so each page works out its enabling
    // from the loaded model.
    UpdateControls();
    Sheet()->ConfigPage().UpdateControls();
    Sheet()->ComPage().UpdateControls();
    Sheet()->FontsPage().UpdateControls();
    Sheet()->SignalsPage().UpdateControls();
    Sheet()->StatusPage().UpdateControls();
}

// Returns {0, 0} when the page's input is refused. Otherwise it also updates Model from the list,
// so the limits belong to the model now chosen.
std::pair<int, int> CPrSetupModel::GetHeadLimits()
{
    if (!TakeValues())
        return {0, 0};
    Model = velk::ModelCodeForListIndex(ModelLISTA);
    return HeadLimits(Model);
}

namespace {

// The wait cursor of an action.
class ActionCursor : public PrinterActionUi {
public:
    // Ends the wait cursor even if the action returned without calling EndWait.
    ~ActionCursor() override { EndWait(); }
    void BeginWait() override
    {
        // Qt keeps override cursors on a stack. Pushing only when none is set lets one EndWait
        // undo several BeginWait calls.
        if (!m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_on = true;
    }
    void RestoreWait() override
    {
        // Replaces the cursor on top of the stack instead of pushing another, so the single
        // restore still balances.
        if (m_on)
            QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    void EndWait() override
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = false;
};

} // namespace

// Runs an action of either page: 1 and 2 come from this page's buttons, 3 to 7 from the status
// page. The results come back as pairs of id and text for the status page.
void CPrSetupModel::RunPrinterAction(int action)
{
    CPrinter_sheet* sheet = Sheet();
    // Tested from left to right: without a sheet, or when the model or port input is refused,
    // nothing is sent to the printer.
    if (!sheet || !TakeValues() || !sheet->ComPage().TakeValues())
        return;
    PrinterActionInput in;
    // The action receives both the model chosen in the sheet and the one stored for the active
    // printer; the two can differ while the sheet is open.
    in.pageModelCode = velk::ModelCodeForListIndex(ModelLISTA);
    in.storedModelCode = theApp.m_printer.Model;
    in.com = sheet->ComPage();
    in.yOffset = OffsetAdj;
    in.clockFormat = RTC_Mode;
    CPrSetupStatus& status = sheet->StatusPage();
    // The command line is read for every action, also for those started from the Model page.
    in.command = FromQString(status.Edit(119)->text());
    StatusFields fields;
    ActionCursor cursor;
    velk::setup::RunPrinterAction(static_cast<unsigned>(action), in, fields, &cursor);
    // An id without a line edit on the status page is skipped.
    for (const auto& [id, text] : fields)
        if (QLineEdit* edit = status.Edit(id))
            edit->setText(ToQString(text));
}

// ================================================= Communication port page

namespace {

constexpr velk::ColorRef kLampRed = velk::MakeRgb(255, 0, 0);
constexpr velk::ColorRef kLampGreen = velk::MakeRgb(0, 255, 0);
constexpr velk::ColorRef kLampBlue = velk::MakeRgb(0, 0, 255);
constexpr velk::ColorRef kLampYellow = velk::MakeRgb(255, 255, 0);
constexpr velk::ColorRef kLampGrey = velk::MakeRgb(160, 160, 160);

// Searching backwards from position 0 can match only at the start, so this tests the prefix:
// "COM3:" begins with "COM".
bool PortBegins(const std::string& port, const char* prefix) { return port.rfind(prefix, 0) == 0; }

} // namespace

CPrSetupCom::CPrSetupCom(CPrinter_sheet* sheet) : CSetupPage(sheet)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Printer port:"), this));
    QStringList ports;
    // Port stores the item's text and not its index, and UpdateControls branches on how that text
    // begins, so the wording here is part of the data.
    for (int i = 1; i <= 16; ++i)
        ports << QStringLiteral("COM%1:").arg(i);
    ports << QStringLiteral("LPT1:") << QStringLiteral("LPT2:") << QStringLiteral("TCP/IP") << QStringLiteral("FILE");
    top->addWidget(AddCombo(344, ports));
    layout->addLayout(top);

    auto* com = new QGroupBox(QStringLiteral("COM"), this);
    auto* grid = new QGridLayout(com);
    grid->addWidget(new QLabel(QStringLiteral("Baud:"), com), 0, 0);
    grid->addWidget(AddCombo(215, Texts({"2400", "4800", "9600", "19200", "38400"})), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Parity:"), com), 1, 0);
    grid->addWidget(AddCombo(151, Texts({"None", "Even", "Odd"})), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data:"), com), 2, 0);
    grid->addWidget(AddCombo(152, Texts({"7", "8"})), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Stop:"), com), 3, 0);
    grid->addWidget(AddCombo(153, Texts({"1", "2"})), 3, 1);
    grid->addWidget(AddCheck(258, QStringLiteral("Xon / Xoff flow control")), 4, 0, 1, 2);
    grid->addWidget(AddCheck(259, QStringLiteral("Hardware flow control")), 5, 0, 1, 2);
    grid->addWidget(AddCheck(257, QStringLiteral("Rs485")), 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("485 addr."), com), 7, 0);
    // Starts empty; UpdateControls fills it when a new-protocol model is first seen.
    grid->addWidget(AddCombo(155, {}), 7, 1);
    grid->addWidget(AddButton(143, QStringLiteral("Set COM port")), 8, 0, 1, 2);
    layout->addWidget(com);

    auto* tcp = new QGroupBox(QStringLiteral("TCP/IP"), this);
    auto* tgrid = new QGridLayout(tcp);
    tgrid->addWidget(new QLabel(QStringLiteral("TCP/IP address"), tcp), 0, 0);
    tgrid->addWidget(AddEdit(288), 0, 1);
    tgrid->addWidget(new QLabel(QStringLiteral("TCP/IP port"), tcp), 1, 0);
    tgrid->addWidget(AddEdit(290), 1, 1);
    tgrid->addWidget(AddButton(146, QStringLiteral("TCP/IP test")), 2, 0);
    m_lamp = new velk::CLedButton(tcp);
    Register(297, m_lamp);
    m_lamp->setMinimumSize(24, 24);
    tgrid->addWidget(m_lamp, 2, 1);
    layout->addWidget(tcp);
    layout->addStretch();

    // The lamp: unlit, red when lit, grey when not, 20 pixels across.
    m_lamp->SetOn(false, false);
    m_lamp->SetColors(kLampRed, kLampGrey);
    m_lamp->SetLampSize(20);

    connect(Combo(344), qOverload<int>(&QComboBox::activated), this, [this] {
        // The choice must reach the members first, because UpdateControls writes the members back
        // to the controls and would undo it.
        if (TakeValues())
            UpdateControls();
    });
    connect(Button(257), &QAbstractButton::clicked, this, [this] {
        if (TakeValues())
            UpdateControls();
    });
    // textEdited is raised by typing and not by setText, so ShowValues does not run this. The
    // address is kept at each key without a check.
    connect(Edit(288), &QLineEdit::textEdited, this, [this] { IPaddress = GetText(288); });
    connect(Edit(290), &QLineEdit::textEdited, this, [this] {
        int port = 0;
        // CheckInt gives a refusal or nothing. While the user types, a bad number is passed over
        // silently; the message comes when the page's values are taken.
        if (!CheckInt(GetText(290), port))
            IPport = port;
    });
    connect(Button(143), &QAbstractButton::clicked, this, &CPrSetupCom::OnSetComPort);
    connect(Button(146), &QAbstractButton::clicked, this, &CPrSetupCom::OnTcpIpTest);
}

void CPrSetupCom::ShowValues()
{
    SetIndex(152, PortDatabits);
    SetText(288, IPaddress);
    SetIndex(151, PortParity);
    SetIndex(155, IndRs485);
    SetCheck(257, Rs485On);
    SetIndex(153, PortStopbits);
    SetIndex(215, PortSpeed);
    // findText gives -1 for a port that is not in the list, which leaves the box empty while Port
    // keeps its text.
    Combo(344)->setCurrentIndex(Combo(344)->findText(ToQString(Port)));
    Edit(290)->setText(QString::number(IPport));
    SetCheck(258, PortXonXoff);
    SetCheck(259, PortFlussoHardware);
}

bool CPrSetupCom::TakeValues()
{
    int ipPort = 0;
    // The one field that can be refused is checked before any member is written.
    if (auto refusal = CheckInt(GetText(290), ipPort))
        return Refuse(290, *refusal);
    // A list without a chosen item leaves its value as it was: an empty
    // address list (old models) keeps the address, an empty port list the
    // port.
    auto take = [this](int id, int& value) {
        // With the address list empty the index is -1, so a stored address 7 stays 7.
        if (GetIndex(id) >= 0)
            value = GetIndex(id);
    };
    take(152, PortDatabits);
    IPaddress = GetText(288);
    take(151, PortParity);
    take(155, IndRs485);
    Rs485On = GetCheck(257);
    take(153, PortStopbits);
    take(215, PortSpeed);
    if (Combo(344)->currentIndex() >= 0)
        Port = FromQString(Combo(344)->currentText());
    IPport = ipPort;
    PortXonXoff = GetCheck(258);
    PortFlussoHardware = GetCheck(259);
    return true;
}

void CPrSetupCom::UpdateControls()
{
    const int code = ModelCode();
    const bool newProtocol = velk::IsNewProtocolModel(code);
    QComboBox* speeds = Combo(215);
    Enable(143, true);
    // Drops the 57600 added by an earlier call, so that the list has five items again and the
    // addition below cannot double it.
    if (speeds->count() > 5)
        speeds->removeItem(5);
    // 57600 is offered only to new-protocol models; without it the speed
    // falls back to 9600.
    if (!newProtocol && PortSpeed > 4)
        PortSpeed = 2;
    Enable(257, false);
    Enable(155, false);
    ShowValues();
    // First answer from the model alone; the port branches below may still turn the button off or
    // on.
    Enable(143, CanReprogramSerial(code));
    if (newProtocol) {
        // With PortSpeed 5 the ShowValues above found five items and showed none. The ShowValues
        // in each branch below runs with the sixth item present and selects it.
        speeds->addItem(QStringLiteral("57600"));
        QComboBox* addresses = Combo(155);
        // Filled once and then kept. The index is the address itself, shown with three digits:
        // item 7 reads "007".
        if (addresses->count() == 0)
            for (int i = 0; i <= 254; ++i)
                addresses->addItem(ToQString(velk::FormatC("%03i", i)));
    }
    if (Combo(344)->currentIndex() >= 0)
        Port = FromQString(Combo(344)->currentText());
    if (PortBegins(Port, "LPT") || PortBegins(Port, "FILE")) {
        // RS485 belongs to the COM ports, so it is cleared here as well as locked; otherwise a
        // stale 1 would stay with the printer.
        Rs485On = 0;
        ShowValues();
        for (int id : {215, 151, 152, 153, 258, 259, 143, 288, 290, 146, 297, 257, 155})
            Enable(id, false);
    } else if (Port == "TCP/IP") {
        Rs485On = 0;
        ShowValues();
        for (int id : {215, 151, 152, 153, 258, 259, 143})
            Enable(id, false);
        // Needed because a former choice of another port may have left these controls disabled.
        for (int id : {288, 290, 146, 297})
            Enable(id, true);
        Enable(257, false);
        Enable(155, false);
    } else if (PortBegins(Port, "COM")) {
        for (int id : {215, 151, 152, 153, 258, 259})
            Enable(id, true);
        for (int id : {288, 290, 146, 297})
            Enable(id, false);
        if (newProtocol) {
            // On a COM port a new-protocol model can be reprogrammed whatever CanReprogramSerial
            // said; for other models that answer stands.
            Enable(143, true);
            Enable(257, true);
            if (Rs485On) {
                Enable(155, true);
                // Hardware flow control is switched off in the value as soon as RS485 is on, and
                // the ShowValues after this block clears its box.
                PortFlussoHardware = 0;
            }
        }
        ShowValues();
    } else {
        // A port text that fits none of the kinds leaves the enabling as set so far and just shows
        // the values.
        ShowValues();
    }
}

void CPrSetupCom::SetTestLamp(uint32_t colour)
{
    // The lamp stays lit from the first test on, and the colour carries the result. A colour
    // outside the five known ones leaves the lamp's colours unchanged.
    m_lamp->SetOn(true, false);
    for (velk::ColorRef c : {kLampRed, kLampGreen, kLampBlue, kLampYellow, kLampGrey})
        if (colour == c)
            m_lamp->SetColors(colour, kLampGrey);
    m_lamp->update();
}

void CPrSetupCom::OnTcpIpTest()
{
    if (!TakeValues())
        return;
    SetTestLamp(kLampYellow);
    // The test runs inside this handler, so a scheduled update would not be painted before it
    // ends. repaint shows the yellow lamp at once.
    repaint();
    SetTestLamp(TestTcpConnection(IPaddress, IPport) ? kLampGreen : kLampRed);
}

namespace {

// The printer serial port dialog and the wait cursor.
class SerialDialogUi : public SerialSetupUi {
public:
    SerialDialogUi(QWidget* parent, int modelCode) : m_parent(parent), m_code(modelCode) {}
    bool Ask(SerialChoice& choice) override
    {
        CPrinterSerialDlg dlg(m_parent);
        // The members must be set before exec, since the dialog reads them on its first show.
        dlg.m_nModel = m_code;
        dlg.m_nSpeed = choice.speed;
        dlg.m_nData = choice.dataBits;
        dlg.m_nParity = choice.parity;
        dlg.m_nStop = choice.stopBits;
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Written only after OK, so a cancelled dialog leaves the caller's choice as it was.
        choice = {dlg.m_nSpeed, dlg.m_nData, dlg.m_nParity, dlg.m_nStop};
        return true;
    }
    void BeginWait() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWait() override { QApplication::restoreOverrideCursor(); }

private:
    QWidget* m_parent;
    int m_code;
};

} // namespace

void CPrSetupCom::OnSetComPort()
{
    if (!TakeValues())
        return;
    SerialDialogUi dialog(this, ModelCode());
    // An interface set in m_pSerialUi takes the place of the real dialog. The page itself is
    // passed in, so its values may have changed, and they are shown again afterwards.
    ReprogramPrinterSerial(*this, ModelCode(), m_pSerialUi ? *m_pSerialUi : dialog);
    ShowValues();
}

// ================================================== External signals page

CPrSetupSegnali::CPrSetupSegnali(CPrinter_sheet* sheet) : CSetupPage(sheet)
{
    // Shared by the three level lists, whose stored value is the index: 0 for opened, 1 for
    // closed.
    const QStringList levels = Texts({"OFF - Opened", "ON - Closed"});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddCheck(191, QStringLiteral("Enable\nApplicator signals")));

    auto* start = new QGroupBox(QStringLiteral("START PRINT / APPLY signal"), this);
    auto* sgrid = new QGridLayout(start);
    sgrid->addWidget(AddCheck(188, QStringLiteral("Enable\nStart print")), 0, 0);
    sgrid->addWidget(AddCheck(190, QStringLiteral("Enable\nStart apply")), 0, 1);
    sgrid->addWidget(new QLabel(QStringLiteral("Enabled when ->"), start), 1, 0);
    sgrid->addWidget(AddCombo(218, levels), 1, 1);
    sgrid->addWidget(new QLabel(QStringLiteral("Mode"), start), 2, 0);
    sgrid->addWidget(AddCombo(217, Texts({"by Consent", "by Command"})), 2, 1);
    sgrid->addWidget(new QLabel(QStringLiteral("Min. enable time ->"), start), 3, 0);
    sgrid->addWidget(AddEdit(108), 3, 1);
    sgrid->addWidget(new QLabel(QStringLiteral("cts/sec"), start), 3, 2);
    layout->addWidget(start);

    auto* end = new QGroupBox(QStringLiteral("PRINT END signal"), this);
    auto* egrid = new QGridLayout(end);
    egrid->addWidget(AddCheck(189, QStringLiteral("Enable")), 0, 0);
    egrid->addWidget(new QLabel(QStringLiteral("Enabled when ->"), end), 1, 0);
    egrid->addWidget(AddCombo(219, levels), 1, 1);
    layout->addWidget(end);

    auto* alarm = new QGroupBox(QStringLiteral("ALARM signal"), this);
    auto* agrid = new QGridLayout(alarm);
    agrid->addWidget(new QLabel(QStringLiteral("Enabled when ->"), alarm), 0, 0);
    agrid->addWidget(AddCombo(220, levels), 0, 1);
    layout->addWidget(alarm);
    layout->addStretch();
}

void CPrSetupSegnali::ShowValues()
{
    SetCheck(191, Applicatore);
    SetIndex(220, Outauxliv);
    SetCheck(189, Pick);
    SetIndex(219, Pickliv);
    SetCheck(188, StartPr);
    SetIndex(218, Startprliv);
    SetIndex(217, Startprmode);
    Edit(108)->setText(QString::number(static_cast<unsigned>(Startprtime)));
    SetCheck(190, StartApp);
}

bool CPrSetupSegnali::TakeValues()
{
    int time = 0;
    // The time is the only typed field here; checking it first means a refusal changes none of the
    // signal values.
    if (auto refusal = CheckUnsigned(GetText(108), time))
        return Refuse(108, *refusal);
    Applicatore = GetCheck(191);
    Outauxliv = GetIndex(220);
    Pick = GetCheck(189);
    Pickliv = GetIndex(219);
    StartPr = GetCheck(188);
    Startprliv = GetIndex(218);
    Startprmode = GetIndex(217);
    Startprtime = time;
    StartApp = GetCheck(190);
    return true;
}

void CPrSetupSegnali::UpdateControls()
{
    // All inputs of the page except nothing that a model could use on its own: they are switched
    // off and on as one group.
    static const int kControls[] = {217, 218, 108, 219, 220, 188, 190, 189, 191};
    for (int id : kControls)
        Enable(id, false);
    ShowValues();
    // For other models the controls stay locked but still show the stored values, which TakeValues
    // reads back unchanged where they fit the lists.
    if (velk::IsNewProtocolModel(ModelCode())) {
        for (int id : kControls)
            Enable(id, true);
        ShowValues();
    }
}

// ================================================== Basic settings page

CPrSetupConfigbase::CPrSetupConfigbase(CPrinter_sheet* sheet) : CSetupPage(sheet)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Speed (mm/sec):"), this), 0, 0);
    grid->addWidget(AddEdit(368), 0, 1);
    grid->addWidget(AddCheck(365, QStringLiteral("Enabled")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Contrast (%) :"), this), 1, 0);
    grid->addWidget(AddEdit(369), 1, 1);
    grid->addWidget(AddCheck(366, QStringLiteral("Enabled")), 1, 2);
    grid->addWidget(AddCheck(370, QStringLiteral("Reduced head energy")), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Media type:"), this), 3, 0);
    grid->addWidget(AddCombo(372, Texts({"Label", "Continuous paper", "Label with black mark", "Ticket"})), 3, 1);
    grid->addWidget(AddCheck(367, QStringLiteral("Enabled")), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("User commands - Begin:"), this), 4, 0);
    m_begin = new QPlainTextEdit(this);
    // 102 and 103 are plain text edits, for which Edit gives null, so the page reaches them
    // through m_begin and m_end.
    Register(102, m_begin);
    grid->addWidget(m_begin, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("User commands - End:"), this), 6, 0);
    m_end = new QPlainTextEdit(this);
    Register(103, m_end);
    grid->addWidget(m_end, 7, 0, 1, 3);

    for (int id : {365, 366, 367})
        connect(Button(id), &QAbstractButton::clicked, this, [this] {
            // The three "Enabled" boxes decide what UpdateControls unlocks, and it reads the
            // members. If a field is refused, for example a contrast of 150, the enabling stays as
            // it was.
            if (TakeValues())
                UpdateControls();
        });
}

void CPrSetupConfigbase::ShowValues()
{
    SetCheck(367, CfgAbicarta);
    SetCheck(366, CfgAbicontrasto);
    SetCheck(365, CfgAbivelocita);
    SetCheck(370, CfgEcotrimmer);
    Edit(369)->setText(QString::number(static_cast<unsigned>(CfgTrimmer)));
    Edit(368)->setText(QString::number(static_cast<unsigned>(CfgVelocita)));
    SetIndex(372, CfgTipocarta);
    m_begin->setPlainText(ShownLines(CfgCustomcommandA));
    m_end->setPlainText(ShownLines(CfgCustomcommandB));
}

bool CPrSetupConfigbase::TakeValues()
{
    int contrast = 0, speed = 0;
    // Contrast accepts 0 to 100 and speed 0 to 400. Both are checked before the first assignment,
    // so the settings change together or not at all.
    if (auto refusal = CheckUnsignedRange(GetText(369), 0, 100, contrast))
        return Refuse(369, *refusal);
    if (auto refusal = CheckUnsignedRange(GetText(368), 0, 400, speed))
        return Refuse(368, *refusal);
    CfgAbicarta = GetCheck(367);
    CfgAbicontrasto = GetCheck(366);
    CfgAbivelocita = GetCheck(365);
    CfgEcotrimmer = GetCheck(370);
    CfgTrimmer = contrast;
    CfgVelocita = speed;
    CfgTipocarta = GetIndex(372);
    // The edit gives LF between lines; StoredLines turns it back into the CR LF that the values
    // keep.
    CfgCustomcommandA = StoredLines(m_begin->toPlainText());
    CfgCustomcommandB = StoredLines(m_end->toPlainText());
    return true;
}

void CPrSetupConfigbase::UpdateControls()
{
    Enable(368, CfgAbivelocita != 0);
    Enable(369, CfgAbicontrasto != 0);
    // Reduced head energy has no switch of its own and follows the one for contrast.
    Enable(370, CfgAbicontrasto != 0);
    ShowValues();
    // The media type is offered only to the models that know it; for the
    // others it stays off, its values kept.
    const bool media = HasMediaType(ModelCode());
    Enable(367, media);
    // Needs both the model and the box: with CfgAbicarta 1 on a model without media types the list
    // still stays locked.
    Enable(372, media && CfgAbicarta != 0);
    ShowValues();
}

// ================================================== Printer status page

CPrSetupStatus::CPrSetupStatus(CPrinter_sheet* sheet) : CSetupPage(sheet)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Printer status"), this);
    auto* grid = new QGridLayout(group);
    struct Field {
        int id;
        const char* label;
    };
    static const Field kFields[] = {
        {102, "Head temperature:"}, {104, "Contrast (%) :"}, {105, "Label sensor :"},
        {106, "Label taken sensor :"}, {109, "Ribbon sensor:"}, {116, "Black mark sensor (Y23):"},
        {117, "St.Pr. signal:"}, {118, "Y22:"}, {107, "Fw release:"}, {110, "Model:"},
        {111, "Basic fonts ID:"}, {112, "Flash memory size:"},
    };
    int row = 0;
    for (const Field& f : kFields) {
        grid->addWidget(new QLabel(QString::fromLatin1(f.label), group), row, 0);
        QLineEdit* edit = AddEdit(f.id);
        // These fields only show what a printer action returns; RunPrinterAction finds them by id.
        edit->setReadOnly(true);
        grid->addWidget(edit, row++, 1, 1, 3);
    }
    // The twelve fields above took rows 0 to 11, so these three share row 12 in columns 1 to 3, in
    // the order 113, 115, 114.
    for (int i = 0; int id : {113, 115, 114}) {
        QLineEdit* edit = AddEdit(id);
        edit->setReadOnly(true);
        grid->addWidget(edit, row, 1 + i++);
    }
    layout->addWidget(group);
    auto* command = new QHBoxLayout;
    command->addWidget(new QLabel(QStringLiteral("Printer command:"), this));
    // The one field of this page the user can type into; RunPrinterAction reads it as the command.
    command->addWidget(AddEdit(119));
    command->addWidget(AddButton(147, QStringLiteral("Send")));
    layout->addLayout(command);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(141, QStringLiteral("Status request")));
    buttons->addWidget(AddButton(142, QStringLiteral("Reset")));
    buttons->addWidget(AddButton(144, QStringLiteral("Restart")));
    buttons->addWidget(AddButton(145, QStringLiteral("Firm setup")));
    layout->addLayout(buttons);
    layout->addStretch();

    // Pairs each button with its action number, so "Status request" (141) runs action 3 and "Send"
    // (147) action 7. The number is copied into the handler, since the loop variable is gone when
    // a click arrives.
    for (auto [id, action] : {std::pair{141, 3}, {142, 4}, {144, 5}, {145, 6}, {147, 7}})
        connect(Button(id), &QAbstractButton::clicked, this, [this, action = action] {
            if (Sheet())
                Sheet()->ModelPage().RunPrinterAction(action);
        });
}

void CPrSetupStatus::UpdateControls()
{
    Enable(145, false);
    // "Firm setup" is the only control here that depends on the model.
    Enable(145, HasFirmwareSetup(ModelCode()));
}

// ================================================== Additional fonts page

CPrSetupFontEstesi::CPrSetupFontEstesi(CPrinter_sheet* sheet) : CSetupPage(sheet)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Available codepages selection:"), this), 0, 0);
    grid->addWidget(AddCombo(400, Texts({"All codepages", "Win1250 - Central Europe", "Win1251 - Cyrillic",
                                         "Win1252 - Western Europe", "Win1253 - Greek", "FontExp1 - standard set"})),
                    1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Available fonts:"), this), 2, 0);
    m_catalogueList = new QListWidget(this);
    // Several fonts can be marked and added in one go, while the slot list keeps its single
    // selection for the place where they start.
    m_catalogueList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Register(343, m_catalogueList);
    grid->addWidget(m_catalogueList, 3, 0, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected fonts:"), this), 2, 2);
    m_slotList = new QListWidget(this);
    Register(340, m_slotList);
    grid->addWidget(m_slotList, 3, 2, 6, 1);
    grid->addWidget(AddButton(189, QStringLiteral("-->")), 4, 1);
    grid->addWidget(AddButton(188, QStringLiteral("<--")), 5, 1);
    grid->addWidget(AddButton(357, QStringLiteral("Empty\nlist")), 6, 1);
    grid->addWidget(AddCheck(364, QStringLiteral("Fonts LX1 (release <J2.10)")), 9, 0);
    auto* preview = new QLabel(this);
    preview->setMinimumHeight(40);
    Register(110, preview);
    grid->addWidget(preview, 10, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(355, QStringLiteral("Load settings")));
    buttons->addWidget(AddButton(356, QStringLiteral("Save settings")));
    // The font packs come with the printer: nothing here creates them.
    buttons->addWidget(AddButton(358, QStringLiteral("Create file\nto download")));
    Button(358)->setEnabled(false);
    grid->addLayout(buttons, 11, 0, 1, 3);

    connect(Button(189), &QAbstractButton::clicked, this, &CPrSetupFontEstesi::OnAddFont);
    connect(Button(188), &QAbstractButton::clicked, this, &CPrSetupFontEstesi::OnRemoveFont);
    connect(Button(357), &QAbstractButton::clicked, this, &CPrSetupFontEstesi::OnEmptyList);
    connect(Button(355), &QAbstractButton::clicked, this, &CPrSetupFontEstesi::OnLoadSettings);
    connect(Button(356), &QAbstractButton::clicked, this, &CPrSetupFontEstesi::OnSaveSettings);
    connect(Button(364), &QAbstractButton::clicked, this, &CPrSetupFontEstesi::OnOldFontsLimit);
    // Also raised with row -1 when the list is cleared, which OnPreview has to allow for.
    connect(m_catalogueList, &QListWidget::currentRowChanged, this, [this] { OnPreview(); });
    connect(Combo(400), qOverload<int>(&QComboBox::activated), this, [this] {
        // ReadFontIndex goes by the Codepage member, so the new choice must be taken first.
        TakeValues();
        ReadFontIndex();
    });

    // Reads the index for the initial Codepage; if SetValues brings another one, ShowValues
    // notices the difference and reads again.
    ReadFontIndex();
    m_slots = ReadFontSlots();
    ShowSlots();
}

void CPrSetupFontEstesi::ShowValues()
{
    // The list is read again only when the codepage differs, because reading clears the fonts the
    // user has marked.
    if (Codepage != m_catalogueCodepage)
        ReadFontIndex();
    SetCheck(364, OldAddonFonts);
    SetIndex(400, Codepage);
    ShowSlots();
}

bool CPrSetupFontEstesi::TakeValues()
{
    OldAddonFonts = GetCheck(364);
    // No selection counts as index 0, "All codepages". This method cannot fail, so callers on this
    // page ignore its result.
    Codepage = std::max(0, GetIndex(400));
    return true;
}

void CPrSetupFontEstesi::UpdateControls() { ShowValues(); }

void CPrSetupFontEstesi::ShowSlots()
{
    // Clearing the list loses the current row, so it is remembered and set again, and the user can
    // go on working at the same slot.
    const int row = m_slotList->currentRow();
    m_slotList->clear();
    for (const FontSlot& slot : m_slots)
        m_slotList->addItem(ToQString(slot.text));
    if (row >= 0)
        m_slotList->setCurrentRow(row);
}

void CPrSetupFontEstesi::OnOK() { StoreFontSlots(m_slots); }

void CPrSetupFontEstesi::ReadFontIndex()
{
    // Row i of this list stands for entry i of m_catalogue, and both OnAddFont and OnPreview rely
    // on that, so the two are always emptied and filled together.
    m_catalogueList->clear();
    m_catalogue.clear();
    m_catalogueCodepage = Codepage;
    // A codepage without an index file leaves the catalogue and the list empty.
    const std::string file = FontIndexFile(Codepage);
    if (!file.empty())
        m_catalogue = velk::setup::ReadFontIndex(velk::JoinPath(velk::ProgramFolder(), file));
    for (const CatalogueEntry& e : m_catalogue)
        m_catalogueList->addItem(ToQString(e.listText));
}

void CPrSetupFontEstesi::OnAddFont()
{
    // An item can be current without being selected, so both are required before it counts as the
    // destination.
    const int slot = m_slotList->currentItem() && m_slotList->currentItem()->isSelected() ? m_slotList->currentRow() : -1;
    std::vector<int> rows;
    // Rows are collected from top to bottom, so fonts are added in list order and not in the order
    // they were clicked.
    for (int i = 0; i < m_catalogueList->count(); ++i)
        if (m_catalogueList->item(i)->isSelected())
            rows.push_back(i);
    if (slot < 0) {
        velk::MessageBoxId(IDS_SELECT_DESTINATION, velk::MB_OK);
        return;
    }
    // More fonts than there are slots are refused as a whole. The message text is a format string
    // that takes the number chosen.
    if (rows.size() > static_cast<size_t>(kFontSlotCount)) {
        velk::MessageBoxText(velk::FormatC(velk::LoadString(IDS_MAX_112_FONTS).c_str(), static_cast<int>(rows.size())),
                             velk::MB_OK, IDS_MAX_112_FONTS);
        return;
    }
    if (rows.empty()) {
        velk::MessageBoxId(IDS_SELECT_ONE_FONT, velk::MB_OK);
        return;
    }
    std::vector<const CatalogueEntry*> chosen;
    // Pointers into m_catalogue, valid only until the catalogue is read again; they are used up in
    // the call below.
    for (int row : rows)
        chosen.push_back(&m_catalogue[static_cast<size_t>(row)]);
    AddFonts(m_slots, slot, chosen, velk::ProgramFolder());
    ShowSlots();
    // The new fonts may reach past the eighth slot, so the limit for old fonts is tested again.
    OnOldFontsLimit();
}

void CPrSetupFontEstesi::OnRemoveFont()
{
    QListWidgetItem* item = m_slotList->currentItem();
    if (!item || !item->isSelected())
        return;
    // The list has one row per slot, so the row is the slot index. The slot is emptied in place
    // and the ones after it do not move up.
    m_slots[static_cast<size_t>(m_slotList->currentRow())] = FontSlot{};
    ShowSlots();
}

void CPrSetupFontEstesi::OnEmptyList()
{
    m_slots = FontSlots{};
    ShowSlots();
}

void CPrSetupFontEstesi::OnPreview()
{
    const int row = m_catalogueList->currentRow();
    // Row -1 comes when the list is cleared; the upper bound guards the lookup if list and
    // catalogue are not in step.
    if (row < 0 || row >= static_cast<int>(m_catalogue.size()))
        return;
    const CatalogueEntry& e = m_catalogue[static_cast<size_t>(row)];
    QFont font(ToQString(e.FaceName()));
    // Qt accepts only a pixel size above 0, so an entry without a height keeps the font's default
    // size.
    if (e.PreviewHeight() > 0)
        font.setPixelSize(e.PreviewHeight());
    font.setWeight(e.Bold() ? QFont::Bold : QFont::Normal);
    font.setItalic(e.Italic());
    font.setUnderline(e.Underline());
    font.setStrikeOut(false);
    auto* preview = qobject_cast<QLabel*>(Control(110));
    preview->setFont(font);
    preview->setText(Text(IDS_FONT_SAMPLE));
}

void CPrSetupFontEstesi::OnOldFontsLimit()
{
    // Takes the box first, as this runs both from its click and after fonts were added.
    TakeValues();
    if (!OldAddonFonts || FirstSlotBeyondEight(m_slots) < 0)
        return;
    // OK keeps the limit and empties the slots past the eighth; any other answer keeps the fonts
    // and lifts the limit. ShowValues then brings both the box and the list into line.
    if (velk::MessageBoxId(IDS_MAX_8_FONTS, velk::MB_OKCANCEL | velk::MB_ICONQUESTION) == velk::IDOK)
        EmptySlotsBeyondEight(m_slots);
    else
        OldAddonFonts = 0;
    ShowValues();
}

std::string CPrSetupFontEstesi::PickFile(bool save)
{
    // A picker set in m_pickFile replaces the file dialog. Both callers take an empty name as a
    // reason to stop without a message.
    if (m_pickFile)
        return m_pickFile(save);
    return AskFileName(this, theApp.m_dirs.DirConfig, QStringLiteral("Font configuration (*.vlf)"), "vlf", save);
}

void CPrSetupFontEstesi::OnLoadSettings()
{
    const std::string file = PickFile(false);
    if (file.empty())
        return;
    // On failure the user sees the message with the file name, and the slot list is not redrawn.
    if (!LoadFontConfiguration(file, velk::ProgramFolder(), m_slots)) {
        velk::MessageBoxText(velk::LoadString(IDS_CANNOT_CREATE_FILE) + "\n" + file, velk::MB_OK | velk::MB_ICONERROR,
                             IDS_CANNOT_CREATE_FILE);
        return;
    }
    ShowSlots();
}

void CPrSetupFontEstesi::OnSaveSettings()
{
    const std::string file = PickFile(true);
    if (file.empty())
        return;
    // Writes the slots as the page holds them now, including changes that OK has not stored yet.
    if (!SaveFontConfiguration(file, m_slots))
        velk::MessageBoxText(velk::LoadString(IDS_CANNOT_CREATE_FILE) + "\n" + file, velk::MB_OK | velk::MB_ICONERROR,
                             IDS_CANNOT_CREATE_FILE);
}
