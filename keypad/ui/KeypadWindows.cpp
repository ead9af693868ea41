/*
 * Shows the keypad dialogs with Qt widgets over data objects that hold the values and the rules. A
 * dialog keeps a reference to its object, fills the widgets from it in the constructor and writes
 * them back when it closes or when a button needs the values, so the object must be filled
 * beforehand and outlive the dialog. Refusals and list changes are decided by the object, after
 * which the dialog redraws what changed. QtKeypadUi runs each dialog modally over the main window
 * and passes on its result where the caller needs one, and the install function at the end makes
 * it the interface in use.
 */
#include "keypad/ui/KeypadWindows.h"

#include "label/LabelSettings.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using velk::FromQString;
using velk::ToQString;

namespace {

// The decimal control id becomes the object name, so a control number returned by a data object
// can be turned back into its widget with findChild. Returning W* keeps the exact widget type for
// the caller.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A maxLength of 0 means that no limit is set here, which the number edits rely on: their content
// is judged by TakeInt instead.
QLineEdit* Edit(QWidget* parent, int id, int maxLength = 0)
{
    auto* e = Named(new QLineEdit(parent), id);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Qt makes the first added item current, so a filled combo starts at index 0, while one without
// items stays at -1.
QComboBox* DropList(QWidget* parent, int id, const std::vector<std::string>& items)
{
    auto* c = Named(new QComboBox(parent), id);
    for (const std::string& item : items)
        c->addItem(ToQString(item));
    return c;
}

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    return Named(new QPushButton(QString::fromLatin1(text), parent), id);
}

// OK and Cancel in a row at the bottom.
QHBoxLayout* OkCancel(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = Button(dialog, 1, "OK");
    // Enter pressed in an edit triggers the default button, here OK.
    ok->setDefault(true);
    QPushButton* cancel = Button(dialog, 2, "Cancel");
    // QDialog::accept is virtual, so this connection reaches the dialog's own accept where it has
    // one, and its checks run before closing.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// The framework's integer exchange: a whole number within the range, else
// its message, the focus on the edit, and false.
bool TakeInt(QLineEdit* edit, int minimum, int maximum, int& value)
{
    int v = 0;
    if (!ParseIntField(FromQString(edit->text()), v)) {
        ShowParseMessage(true);
        edit->setFocus();
        return false;
    }
    // Both limits are allowed values: with -999 to 9999, -999 and 9999 pass and 10000 is refused.
    if (v < minimum || v > maximum) {
        ShowRangeMessage(IntRange(minimum, maximum));
        edit->setFocus();
        return false;
    }
    // Written only after both checks, so the caller's variable keeps its earlier number after a
    // refusal.
    value = v;
    return true;
}

// The template number becomes the dialog's object name, in the same way as the control ids of its
// widgets.
void Title(QDialog* d, int id, const char* title)
{
    d->setObjectName(QString::number(id));
    d->setWindowTitle(QString::fromLatin1(title));
}

// The frame of the texts the keypad shows, with its read-only box.
QGroupBox* KeypadDisplay(QWidget* parent, bool box)
{
    auto* group = new QGroupBox(QStringLiteral("KEYPAD Display"), parent);
    // A layout built with the group as its parent installs itself there, and callers reach it
    // through group->layout() to add their own rows.
    new QVBoxLayout(group);
    if (box) {
        auto* shown = new QLineEdit(group);
        shown->setReadOnly(true);
        group->layout()->addWidget(shown);
    }
    return group;
}

// The selected row of a list (-1: none).
int SelectedRow(const QListWidget* list)
{
    // The current item and the selected item are separate things in Qt: a row can be current
    // without being selected. Requiring both keeps Delete and Replace away from an entry that is
    // not highlighted.
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

// The entries into the list, the one of select (if any) selected and shown.
void ShowEntries(QListWidget* list, const std::vector<std::string>& entries, int select)
{
    // The list is rebuilt from the data each time, so row numbers and indices in the entries agree
    // again after an insertion or deletion.
    list->clear();
    for (const std::string& entry : entries)
        list->addItem(ToQString(entry));
    // A select of -1 or one past the end leaves the new list without a selection, which is how
    // callers ask for none.
    if (select >= 0 && select < list->count()) {
        list->setCurrentRow(select);
        list->scrollToItem(list->item(select));
    }
}

} // namespace

// ---------------------------------------------------------------- 525

CKeypadSetupDialog::CKeypadSetupDialog(CKeypadSetupDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    Title(this, 525, "Setup");
    auto* grid = new QGridLayout(this);
    auto* model = new QGroupBox(QStringLiteral("Model"), this);
    auto* modelRows = new QVBoxLayout(model);
    // Radio buttons under one parent exclude each other, so checking one of the two is enough and
    // accept needs to look at only one.
    m_lx1 = Named(new QRadioButton(QStringLiteral("LX1 (16x2 char . LCD )"), model), IDC_KEYPAD_LX1);
    m_lx2 = Named(new QRadioButton(QStringLiteral("LX2 (Dot matrix LCD )"), model), IDC_KEYPAD_LX2);
    modelRows->addWidget(m_lx1);
    modelRows->addWidget(m_lx2);
    grid->addWidget(model, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Keypad file:"), this), 1, 0);
    m_file = Edit(this, IDC_KEYPAD_FILE);
    grid->addWidget(m_file, 1, 1);
    QPushButton* browse = Button(this, IDC_KEYPAD_BROWSE, "Browse...");
    grid->addWidget(browse, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Keypad port:"), this), 2, 0);
    m_port = DropList(this, IDC_KEYPAD_PORT, CKeypadSetupDlg::PortItems());
    m_speed = DropList(this, IDC_KEYPAD_SPEED, CKeypadSetupDlg::SpeedItems());
    m_parity = DropList(this, IDC_KEYPAD_PARITY, CKeypadSetupDlg::ParityItems());
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_port);
    portRow->addWidget(m_speed);
    portRow->addWidget(m_parity);
    grid->addLayout(portRow, 2, 1, 1, 2);
    grid->addLayout(OkCancel(this), 3, 0, 1, 3);
    connect(browse, &QPushButton::clicked, this, &CKeypadSetupDialog::OnBrowse);

    (m_data.m_nModel == 1 ? m_lx2 : m_lx1)->setChecked(true);
    m_file->setText(ToQString(m_data.m_strFile));
    // The port is the one combo whose index is computed by the data object; speed and parity are
    // stored as combo indices already.
    m_port->setCurrentIndex(m_data.PortIndex());
    m_speed->setCurrentIndex(m_data.m_nSpeed);
    m_parity->setCurrentIndex(m_data.m_nParity);
}

void CKeypadSetupDialog::OnBrowse()
{
    QFileDialog dialog(this, QString(), ToQString(m_data.BrowseFolder()), QStringLiteral("Output file (*.kpd)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("kpd"));
    dialog.selectFile(ToQString(m_data.BrowseInitialFile()));
    // The chosen path goes only into the edit. The data object receives it in accept, so Cancel in
    // the setup dialog still discards it.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->setText(dialog.selectedFiles().front());
}

void CKeypadSetupDialog::accept()
{
    m_data.m_nModel = m_lx2->isChecked() ? 1 : 0;
    m_data.m_strFile = FromQString(m_file->text());
    m_data.m_nSpeed = m_speed->currentIndex();
    m_data.m_nParity = m_parity->currentIndex();
    // The port index is passed as an argument, unlike the other values, and the call comes last so
    // that the object works with the fields already taken over.
    m_data.OnOK(m_port->currentIndex());
    QDialog::accept();
}

// ---------------------------------------------------------------- 524

CKeypadListDialog::CKeypadListDialog(CKeypadListDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    Title(this, 524, "Ready labels list");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Keypad file:"), this), 0, 0);
    QLineEdit* file = Edit(this, IDC_KEYPAD_LIST_FILE);
    file->setReadOnly(true);
    file->setText(ToQString(m_data.m_strFile));
    grid->addWidget(file, 0, 1, 1, 2);
    m_names = Named(new QListWidget(this), IDC_KEYPAD_LIST_NAMES);
    grid->addWidget(m_names, 1, 0, 1, 3);
    QPushButton* remove = Button(this, IDC_KEYPAD_LIST_DELETE, "Delete");
    QPushButton* ok = Button(this, 1, "OK");
    grid->addWidget(remove, 2, 1);
    grid->addWidget(ok, 2, 2);
    connect(remove, &QPushButton::clicked, this, &CKeypadListDialog::OnDelete);
    // Deletions go to the data object at once, so there is nothing to take over on closing and the
    // dialog offers only OK.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ShowNames();
}

// Reads the names again from the data object, which decides whether a deletion took place; the
// widget itself removes no row.
void CKeypadListDialog::ShowNames()
{
    m_names->clear();
    for (const std::string& name : m_data.m_names)
        m_names->addItem(ToQString(name));
}

void CKeypadListDialog::OnDelete()
{
    // currentRow is -1 when no row is current, as after the rebuild below, and that value is
    // passed on as it is.
    m_data.OnDelete(m_names->currentRow());
    ShowNames();
}

// ---------------------------------------------------------------- 533, 527

CKeypadLabelNameDialog::CKeypadLabelNameDialog(CKeypadLabelNameDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    Title(this, 533, "Label name");
    auto* rows = new QVBoxLayout(this);
    QGroupBox* display = KeypadDisplay(this, true);
    display->layout()->addWidget(new QLabel(QStringLiteral("Label description (max.16):"), display));
    m_name = Edit(display, 102, CKeypadLabelNameDlg::kMaxName);
    display->layout()->addWidget(m_name);
    rows->addWidget(display);
    m_memory = Named(new QCheckBox(QStringLiteral("Printer memory mode:"), this), 401);
    rows->addWidget(m_memory);
    rows->addLayout(OkCancel(this));
    // substr from position 0 accepts a shorter or empty name and returns it whole; a longer one is
    // cut before it is converted for the edit.
    m_name->setText(ToQString(m_data.m_strName.substr(0, CKeypadLabelNameDlg::kMaxName)));
    m_memory->setChecked(m_data.m_bPrinterMemoryMode);
}

// Nothing is checked here since the edit already limits the length; the object is written only on
// OK.
void CKeypadLabelNameDialog::accept()
{
    m_data.m_strName = FromQString(m_name->text());
    m_data.m_bPrinterMemoryMode = m_memory->isChecked();
    QDialog::accept();
}

CKeypadLogoDialog::CKeypadLogoDialog(CKeypadLogoDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    Title(this, 527, "Logo");
    auto* rows = new QVBoxLayout(this);
    QGroupBox* display = KeypadDisplay(this, true);
    display->layout()->addWidget(new QLabel(QStringLiteral("Logo description (max.16):"), display));
    m_name = Edit(display, 102, CKeypadLogoDlg::kMaxName);
    display->layout()->addWidget(m_name);
    rows->addWidget(display);
    auto* buttons = new QHBoxLayout;
    // The ids serve twice, as control ids of the buttons and as result codes of the dialog, so
    // they must differ from QDialog::Rejected to be told apart in done.
    const struct {
        int id;
        const char* text;
    } kinds[] = {{CKeypadLogoDlg::VARIABLE, "Variable"},
                 {CKeypadLogoDlg::FIXED, "Fixed"},
                 {CKeypadLogoDlg::FIXED_IN_MEMORY, "Fixed in memory"}};
    for (const auto& k : kinds) {
        QPushButton* b = Button(this, k.id, k.text);
        // A copy of the id is captured because the handler runs long after the loop and its local
        // table are gone.
        const int id = k.id;
        connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
        buttons->addWidget(b);
    }
    rows->addLayout(buttons);
    m_name->setText(ToQString(m_data.m_strName));
}

// QDialog sends accept and reject through done, so overriding it catches the three buttons and
// every other way of closing in one place. The result passed to the base class is what exec, and
// with it RunLogo, returns.
void CKeypadLogoDialog::done(int button)
{
    // The close box and Escape are "Fixed".
    if (button == QDialog::Rejected)
        button = CKeypadLogoDlg::FIXED;
    // The name is taken over however the dialog is closed, since there is no cancelling here.
    m_data.m_strName = FromQString(m_name->text());
    m_data.m_bInMemory = button == CKeypadLogoDlg::FIXED_IN_MEMORY;
    QDialog::done(button);
}

// ---------------------------------------------------------------- 523

CKeypadDescriptionDialog::CKeypadDescriptionDialog(CKeypadDescriptionDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    Title(this, 523, "Descriptions");
    auto* rows = new QVBoxLayout(this);
    // Built without the read-only box, because this dialog puts its own caption and edits into the
    // frame.
    QGroupBox* display = KeypadDisplay(this, false);
    display->layout()->addWidget(Named(new QLabel(ToQString(m_data.m_strCaption), display), 201));
    m_description = Edit(display, 102, CKeypadDescriptionDlg::kMaxDescription);
    display->layout()->addWidget(m_description);
    m_defaultCaption = Named(new QLabel(display), 378);
    display->layout()->addWidget(m_defaultCaption);
    m_default = Edit(display, 105, CKeypadDescriptionDlg::kMaxDefault);
    display->layout()->addWidget(m_default);
    rows->addWidget(display);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Tracks:"), this), 0, 0);
    m_tracks = Edit(this, 104);
    grid->addWidget(m_tracks, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 1, 0);
    std::vector<std::string> types(std::begin(kKeypadInputTypeItems), std::end(kKeypadInputTypeItems));
    m_type = DropList(this, 199, types);
    grid->addWidget(m_type, 1, 1);
    rows->addLayout(grid);
    rows->addLayout(OkCancel(this));

    m_description->setText(ToQString(m_data.m_strDescription.substr(0, CKeypadDescriptionDlg::kMaxDescription)));
    m_default->setText(ToQString(m_data.m_strDefault));
    m_tracks->setText(QString::number(m_data.m_nTracks));
    m_type->setCurrentIndex(m_data.m_nType);
    ShowStates();
    // Connected after the combo has been filled and set; otherwise setting the stored type would
    // already run OnType and with it the object's reaction to a change of type.
    connect(m_type, &QComboBox::currentIndexChanged, this, &CKeypadDescriptionDialog::OnType);
}

// The object decides the caption and which edits are usable; this only copies its decision to the
// widgets, so it must run after each change of type.
void CKeypadDescriptionDialog::ShowStates()
{
    m_defaultCaption->setText(ToQString(m_data.m_strDefaultCaption));
    m_default->setEnabled(m_data.m_bDefaultEnabled);
    m_tracks->setEnabled(m_data.m_bTracksEnabled);
}

// The object has to learn the new type first, because ShowStates reads the states it derives from
// it.
void CKeypadDescriptionDialog::OnType(int index)
{
    m_data.OnTypeChanged(index);
    ShowStates();
}

void CKeypadDescriptionDialog::accept()
{
    int tracks = m_data.m_nTracks;
    // Checked before anything is stored, so a refused number leaves the whole object as it was.
    // The check also applies while the edit is disabled.
    if (!TakeInt(m_tracks, CKeypadDescriptionDlg::kMinTracks, CKeypadDescriptionDlg::kMaxTracks, tracks))
        return;
    m_data.m_nTracks = tracks;
    m_data.m_strDescription = FromQString(m_description->text());
    m_data.m_strDefault = FromQString(m_default->text());
    m_data.m_nType = m_type->currentIndex();
    // CanClose judges the object and not the widgets, which is why the fields are stored first.
    // When it refuses, the dialog stays open and the object holds the new values.
    if (m_data.CanClose())
        QDialog::accept();
}

// ---------------------------------------------------------------- 534

CPluTableDialog::CPluTableDialog(CPluTableDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    Title(this, 534, "PLU - PLU Table");
    auto* grid = new QGridLayout(this);
    // Shared by the lambda below, which captures it by reference, and by the check boxes added
    // directly; each placement must advance it or two widgets land in the same cell.
    int row = 0;
    auto line = [&](const char* caption, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    // The limits of 40, 6 and 7 characters set on the name, price and static data edits are those
    // given for these fields in PluRecord.
    m_name = Edit(this, IDC_PLU_NAME, 40);
    line("Product name:", m_name);
    m_layout = DropList(this, IDC_PLU_LAYOUT, m_data.m_layouts);
    line("Label layout:", m_layout);
    m_price = Edit(this, IDC_PLU_PRICE, 6);
    line("Price:", m_price);
    m_expiring = Edit(this, IDC_PLU_EXPIRING);
    line("Expiring days:", m_expiring);
    m_seasoning = Edit(this, IDC_PLU_SEASONING);
    line("Seasoning days:", m_seasoning);
    m_static = Edit(this, IDC_PLU_STATIC, 7);
    line("Static data of code:", m_static);
    m_composition = DropList(this, IDC_PLU_COMPOSITION, {"5 + 6", "5 + 7", "6 + 6", "6 + 7"});
    line("Code composition:", m_composition);
    m_printBarcode = Named(new QCheckBox(QStringLiteral("Print barcode"), this), IDC_PLU_PRINT_BARCODE);
    grid->addWidget(m_printBarcode, row++, 1);
    m_content = DropList(this, IDC_PLU_CONTENT, {"Price", "Weight"});
    line("Barcode content:", m_content);
    m_packing = Named(new QCheckBox(QStringLiteral("Packing date"), this), IDC_PLU_PACKING);
    grid->addWidget(m_packing, row++, 1);
    m_product = DropList(this, IDC_PLU_PRODUCT, {"fixed weight", "variable weight"});
    line("Product:", m_product);
    m_scale = Named(new QCheckBox(QStringLiteral("Weight and price from scale"), this), IDC_PLU_SCALE);
    grid->addWidget(m_scale, row++, 1);
    m_total = Named(new QCheckBox(QStringLiteral("Print total with barcode"), this), IDC_PLU_TOTAL);
    // Hidden and left out of the grid, yet still set by ShowFields and read by TakeFields, so the
    // record's printTotal passes through an edit without being lost.
    m_total->hide();
    m_extraction = Edit(this, IDC_PLU_EXTRACTION);
    line("Data extraction setup:", m_extraction);

    grid->addWidget(new QLabel(QStringLiteral("Products list:"), this), 0, 2);
    m_list = Named(new QListWidget(this), IDC_PLU_LIST);
    // The list spans the rows beside the fields. Thirteen rows are used so far, so row is 13 and
    // the list covers 12 of them, from 1 to 12, below its caption in row 0.
    grid->addWidget(m_list, 1, 2, row - 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Keypad File:"), this), row, 0);
    QLineEdit* file = Edit(this, IDC_PLU_FILE);
    file->setReadOnly(true);
    file->setText(ToQString(m_data.m_strFile));
    grid->addWidget(file, row++, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = Button(this, IDC_PLU_ADD, "Add");
    QPushButton* remove = Button(this, IDC_PLU_DELETE, "Delete");
    QPushButton* replace = Button(this, IDC_PLU_REPLACE, "Replace");
    QPushButton* ingredients = Button(this, IDC_PLU_INGREDIENTS, "Ingredients ...");
    for (QPushButton* b : {add, remove, replace, ingredients})
        buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0, 1, 4);
    // Closing by either button stores nothing: RunPluTable ignores the result, and typed fields
    // reach the record only through Add, Replace or Ingredients.
    grid->addLayout(OkCancel(this), row, 0, 1, 4);

    // The entry replaces the record in the object, so the widgets are filled again and text typed
    // before the double click is overwritten.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        m_data.OnDblClk(Selected());
        ShowFields();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        // A bad day count stops here, with its message already shown and the focus set, before the
        // object tries to add anything.
        if (!TakeFields())
            return;
        // OnAdd returns a focus target and not whether an entry was added, so growth of the list
        // is what tells that it has to be redrawn.
        const size_t before = m_data.m_list.size();
        if (int focus = m_data.OnAdd()) {
            // The returned control number is looked up by the object name that Named gave the
            // widget; a number without a widget leaves the focus alone.
            if (QWidget* w = findChild<QWidget*>(QString::number(focus)))
                w->setFocus();
        }
        if (m_data.m_list.size() > before)
            ShowList(static_cast<int>(m_data.m_list.size()) - 1);
    });
    connect(replace, &QPushButton::clicked, this, [this] {
        // The row is read before the list can be rebuilt and serves again afterwards to select the
        // replaced entry. With no selection it is -1, which OnReplace answers with false.
        const int row = Selected();
        if (TakeFields() && m_data.OnReplace(row))
            ShowList(row);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // No row is selected afterwards, so a second press of Delete does not remove the
        // neighbouring entry.
        if (m_data.OnDelete(Selected()))
            ShowList(-1);
    });
    // The fields are taken first so that the placement dialog starts from the current record.
    // ShowFields is not needed afterwards, as font, position, expansions, orientation and the
    // ingredient numbers have no widgets here.
    connect(ingredients, &QPushButton::clicked, this, [this] {
        if (TakeFields())
            m_data.OnIngredients();
    });
    ShowFields();
    ShowList(-1);
}

int CPluTableDialog::Selected() const
{ return SelectedRow(m_list); }

void CPluTableDialog::ShowList(int select)
{ ShowEntries(m_list, m_data.m_list, select); }

void CPluTableDialog::ShowFields()
{
    const PluRecord& r = m_data.m_record;
    m_name->setText(ToQString(r.name));
    // A layout beyond the model's items shows an empty combo: a stored 7 on a model with five
    // layouts gives -1 and not some other layout.
    m_layout->setCurrentIndex(r.layout < m_layout->count() ? r.layout : -1);
    m_price->setText(ToQString(r.price));
    m_expiring->setText(QString::number(r.expiringDays));
    m_seasoning->setText(QString::number(r.seasoningDays));
    m_static->setText(ToQString(r.staticData));
    // A code outside the combo's items leaves no item current, and TakeFields then stores 0 in its
    // place.
    m_composition->setCurrentIndex(r.codeComposition);
    // Any nonzero flag shows as checked and comes back from TakeFields as 1.
    m_printBarcode->setChecked(r.printBarcode != 0);
    m_content->setCurrentIndex(r.barcodeContent);
    m_packing->setChecked(r.packingDate != 0);
    m_product->setCurrentIndex(r.product);
    m_scale->setChecked(r.weightFromScale != 0);
    m_total->setChecked(r.printTotal != 0);
    m_extraction->setText(ToQString(r.extraction));
}

// Copies the widgets into the record and reports whether that worked. Record fields without a
// widget here, such as font, x, y and ingredients, are left untouched, so a placement made earlier
// stays with the record until it is added or replaced.
bool CPluTableDialog::TakeFields()
{
    PluRecord& r = m_data.m_record;
    int expiring = 0, seasoning = 0;
    // The range is what four places can hold: -999 and 9999 take four characters, while -1000 and
    // 10000 would take five and shift the rest of the fixed-length line. Both numbers are read
    // into locals first, so a refusal leaves the record unchanged, and only the first bad edit
    // gives a message.
    if (!TakeInt(m_expiring, -999, 9999, expiring) || !TakeInt(m_seasoning, -999, 9999, seasoning))
        return false;
    r.name = FromQString(m_name->text());
    // The layout keeps -1 when nothing is chosen, while the other combos are raised to 0.
    r.layout = m_layout->currentIndex();
    r.price = FromQString(m_price->text());
    r.expiringDays = expiring;
    r.seasoningDays = seasoning;
    r.staticData = FromQString(m_static->text());
    // With no current item the index is -1, which would print as two characters in a place meant
    // for one digit; 0 is stored instead.
    r.codeComposition = std::max(m_composition->currentIndex(), 0);
    r.printBarcode = m_printBarcode->isChecked() ? 1 : 0;
    r.barcodeContent = std::max(m_content->currentIndex(), 0);
    r.packingDate = m_packing->isChecked() ? 1 : 0;
    r.product = std::max(m_product->currentIndex(), 0);
    r.weightFromScale = m_scale->isChecked() ? 1 : 0;
    r.printTotal = m_total->isChecked() ? 1 : 0;
    r.extraction = FromQString(m_extraction->text());
    return true;
}

// ---------------------------------------------------------------- 536

CPluIngredientSelDialog::CPluIngredientSelDialog(CPluIngredientSelDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    Title(this, 536, "PLU - Ingredients selection");
    auto* grid = new QGridLayout(this);
    // The object keeps combo indices and not the numbers shown: index 0 stands for expansion 1 and
    // index 8 for expansion 9.
    const std::vector<std::string> nine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    m_font = DropList(this, IDC_ING_FONT, m_data.m_fonts);
    m_base = DropList(this, IDC_ING_BASE, nine);
    m_height = DropList(this, IDC_ING_HEIGHT, nine);
    m_x = Edit(this, IDC_ING_X);
    m_y = Edit(this, IDC_ING_Y);
    m_perLine = Edit(this, IDC_ING_PER_LINE);
    int row = 0;
    auto line = [&](const char* caption, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    line("Font:", m_font);
    line("Base expansion:", m_base);
    line("Height expansion:", m_height);
    line("X:", m_x);
    line("Y:", m_y);
    line("Ingredients per line:", m_perLine);
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientationRow = new QHBoxLayout(orientation);
    for (int i = 0; i < 4; ++i) {
        // The loop index gives the angle, the control id and the stored orientation together: i =
        // 2 is the button "180" with id 122 and is stored as 2. The ids must therefore stay
        // consecutive.
        m_orientation[i] = Named(new QRadioButton(QString::number(i * 90), orientation), IDC_ING_ORIENT0 + i);
        orientationRow->addWidget(m_orientation[i]);
    }
    grid->addWidget(orientation, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Available ingredients:"), this), 0, 2);
    m_available = Named(new QListWidget(this), IDC_ING_AVAILABLE);
    // Seven rows are used on the left by now, so the list covers rows 1 to 6 beside them.
    grid->addWidget(m_available, 1, 2, row - 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected ingredients:"), this), 0, 4);
    m_selected = Named(new QListWidget(this), IDC_ING_SELECTED);
    grid->addWidget(m_selected, 1, 4, row - 1, 1);
    auto* middle = new QVBoxLayout;
    QPushButton* add = Button(this, IDC_ING_ADD, "Add ->");
    QPushButton* remove = Button(this, IDC_ING_DELETE, "Delete");
    middle->addWidget(add);
    middle->addWidget(remove);
    grid->addLayout(middle, 1, 3);
    grid->addLayout(OkCancel(this), row, 0, 1, 5);

    for (const std::string& a : m_data.m_available)
        m_available->addItem(ToQString(a));
    ShowSelected(-1);
    m_font->setCurrentIndex(m_data.m_nFont);
    m_base->setCurrentIndex(m_data.m_nBaseExpansion);
    m_height->setCurrentIndex(m_data.m_nHeightExpansion);
    m_x->setText(QString::number(m_data.m_nX));
    m_y->setText(QString::number(m_data.m_nY));
    m_perLine->setText(QString::number(m_data.m_nPerLine));
    // The test keeps the array access within its four buttons. An orientation outside 0 to 3
    // checks no button, and accept then leaves the stored value as it is unless one is chosen.
    if (m_data.m_nOrientation >= 0 && m_data.m_nOrientation < 4)
        m_orientation[m_data.m_nOrientation]->setChecked(true);

    connect(add, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = m_available->currentItem();
        // The row is passed on only if it is highlighted, else -1. A refused addition returns
        // false and the right-hand list is not rebuilt; after a successful one the last entry is
        // scrolled into view.
        if (m_data.OnAdd(item && item->isSelected() ? m_available->row(item) : -1))
            ShowSelected(static_cast<int>(m_data.m_selected.size()) - 1);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = m_selected->currentItem();
        m_data.OnDelete(item && item->isSelected() ? m_selected->row(item) : -1);
        // Rebuilt in any case; if nothing was deleted, the same entries appear again without a
        // selection.
        ShowSelected(-1);
    });
}

void CPluIngredientSelDialog::ShowSelected(int select)
{
    m_selected->clear();
    for (const std::string& s : m_data.m_selected)
        m_selected->addItem(ToQString(s));
    // The entry is brought into view but not selected, so Delete acts only after the user has
    // picked a row.
    if (select >= 0 && select < m_selected->count())
        m_selected->scrollToItem(m_selected->item(select));
}

void CPluIngredientSelDialog::accept()
{
    int x = 0, y = 0, perLine = 0;
    // The full range of int turns the range check off for these three edits: only text that does
    // not parse as a number is refused here.
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // All three numbers must parse before the first one is stored, so a refusal leaves the
    // object's settings as they were.
    if (!TakeInt(m_x, lo, hi, x) || !TakeInt(m_y, lo, hi, y) || !TakeInt(m_perLine, lo, hi, perLine))
        return;
    m_data.m_nX = x;
    m_data.m_nY = y;
    m_data.m_nPerLine = perLine;
    // Unlike the expansions, the font index is stored as it is and can be -1 if no font is
    // current.
    m_data.m_nFont = m_font->currentIndex();
    m_data.m_nBaseExpansion = std::max(m_base->currentIndex(), 0);
    m_data.m_nHeightExpansion = std::max(m_height->currentIndex(), 0);
    // The buttons exclude each other, so at most one turn of the loop writes the orientation.
    for (int i = 0; i < 4; ++i)
        if (m_orientation[i]->isChecked())
            m_data.m_nOrientation = i;
    // Add and Delete have already changed the object's list of selected entries, but the string of
    // numbers is made from it only here. After Cancel that string is still the old one, and the
    // caller gets false.
    m_data.OnOK();
    QDialog::accept();
}

// ---------------------------------------------------------------- 535

CPluMacroDialog::CPluMacroDialog(CPluMacroDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    Title(this, 535, "PLU - Macro");
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Puts a caption in the left column and its widget in the right one, then moves to the next
    // row; the row left over at the end takes OK and Cancel.
    auto line = [&](const char* caption, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    m_position = Edit(this, IDC_MACRO_ID_POSITION);
    line("ID position product index in record:", m_position);
    m_length = Edit(this, IDC_MACRO_ID_LENGTH);
    line("ID field length:", m_length);
    m_endBy = DropList(this, IDC_MACRO_END_BY, CPluMacroDlg::EndByItems());
    line("End of record by:", m_endBy);
    m_record = Edit(this, IDC_MACRO_RECORD);
    line("Record Length or Termination:", m_record);
    QLineEdit* file = Edit(this, IDC_MACRO_FILE);
    file->setReadOnly(true);
    file->setText(ToQString(m_data.m_strFile));
    line("Keypad File:", file);
    grid->addLayout(OkCancel(this), row, 0, 1, 2);

    m_position->setText(QString::number(m_data.m_nIdPosition));
    m_length->setText(QString::number(m_data.m_nIdLength));
    // A stored value outside the combo is shown as no choice, and accept turns that into 0 if the
    // user picks nothing.
    m_endBy->setCurrentIndex(m_data.m_nEndBy >= 0 && m_data.m_nEndBy < m_endBy->count() ? m_data.m_nEndBy : -1);
    m_record->setText(QString::number(m_data.m_nRecordLength));
}

void CPluMacroDialog::accept()
{
    // No limits are set on the numbers here; what they may be is left to the object's OnOK, which
    // can still refuse.
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    int position = 0, length = 0, record = 0;
    if (!TakeInt(m_position, lo, hi, position) || !TakeInt(m_length, lo, hi, length) ||
        !TakeInt(m_record, lo, hi, record))
        return;
    m_data.m_nIdPosition = position;
    m_data.m_nIdLength = length;
    m_data.m_nEndBy = std::max(m_endBy->currentIndex(), 0);
    m_data.m_nRecordLength = record;
    // The values are stored before OnOK because it takes no arguments. On a refusal the dialog
    // stays open with the entries still in the widgets.
    if (m_data.OnOK())
        QDialog::accept();
}

// ---------------------------------------------------------------- 537

CPluIngredientsDialog::CPluIngredientsDialog(CPluIngredientsDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    Title(this, 537, "PLU - Ingredients");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Ingredient description:"), this), 0, 0);
    m_description = Edit(this, IDC_INGREDIENT_DESCRIPTION);
    grid->addWidget(m_description, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("List of ingredients:"), this), 1, 0);
    m_list = Named(new QListWidget(this), IDC_INGREDIENT_LIST);
    grid->addWidget(m_list, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Keypad file:"), this), 3, 0);
    QLineEdit* file = Edit(this, IDC_INGREDIENT_FILE);
    file->setReadOnly(true);
    file->setText(ToQString(m_data.m_strFile));
    grid->addWidget(file, 3, 1, 1, 3);
    QPushButton* add = Button(this, IDC_INGREDIENT_ADD, "Add");
    QPushButton* remove = Button(this, IDC_INGREDIENT_DELETE, "Delete");
    QPushButton* replace = Button(this, IDC_INGREDIENT_REPLACE, "Replace");
    QPushButton* ok = Button(this, 1, "OK");
    grid->addWidget(add, 4, 0);
    grid->addWidget(remove, 4, 1);
    grid->addWidget(replace, 4, 2);
    grid->addWidget(ok, 4, 3);
    // Add, Delete and Replace act on the object at once, so OK has nothing to store and merely
    // closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, [this] {
        m_data.m_strDescription = FromQString(m_description->text());
        // The result is the row of the new entry, or negative after a refusal. In that case the
        // edit keeps its text so that it can be corrected, while a success empties it and returns
        // the focus for the next ingredient.
        const int added = m_data.OnAdd();
        if (added < 0)
            return;
        ShowList(added);
        m_description->clear();
        m_description->setFocus();
    });
    connect(replace, &QPushButton::clicked, this, [this] {
        // Read before the rebuild, which clears the selection, so that the replaced entry can be
        // selected again. The description stays in the edit here, unlike after Add.
        const int row = Selected();
        m_data.m_strDescription = FromQString(m_description->text());
        if (m_data.OnReplace(row))
            ShowList(row);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The list is redrawn only if something was deleted; otherwise the selection stays as it
        // was.
        if (m_data.OnDelete(Selected()))
            ShowList(-1);
    });
    m_description->setText(ToQString(m_data.m_strDescription));
    ShowList(-1);
}

int CPluIngredientsDialog::Selected() const
{ return SelectedRow(m_list); }

void CPluIngredientsDialog::ShowList(int select)
{ ShowEntries(m_list, m_data.m_list, select); }

// ---------------------------------------------------------------- the interface

bool QtKeypadUi::RunSetup(CKeypadSetupDlg& d) { return CKeypadSetupDialog(d, m_main).exec() == QDialog::Accepted; }
void QtKeypadUi::RunList(CKeypadListDlg& d) { CKeypadListDialog(d, m_main).exec(); }
bool QtKeypadUi::RunLabelName(CKeypadLabelNameDlg& d)
{
    return CKeypadLabelNameDialog(d, m_main).exec() == QDialog::Accepted;
}
// Returns the button id that done handed to QDialog, not accepted or rejected, so the caller can
// tell the three kinds of logo apart.
int QtKeypadUi::RunLogo(CKeypadLogoDlg& d) { return CKeypadLogoDialog(d, m_main).exec(); }
bool QtKeypadUi::RunDescription(CKeypadDescriptionDlg& d)
{
    return CKeypadDescriptionDialog(d, m_main).exec() == QDialog::Accepted;
}
void QtKeypadUi::RunPluTable(CPluTableDlg& d) { CPluTableDialog(d, m_main).exec(); }
bool QtKeypadUi::RunIngredientSelection(CPluIngredientSelDlg& d)
{
    return CPluIngredientSelDialog(d, m_main).exec() == QDialog::Accepted;
}
bool QtKeypadUi::RunPluMacro(CPluMacroDlg& d) { return CPluMacroDialog(d, m_main).exec() == QDialog::Accepted; }
void QtKeypadUi::RunPluIngredients(CPluIngredientsDlg& d) { CPluIngredientsDialog(d, m_main).exec(); }
// Asks for one existing text file. The path is written only when the function returns true, so a
// cancelled dialog leaves the caller's value unchanged.
bool QtKeypadUi::AskDatabaseFile(const std::string& folder, std::string& path)
{
    QFileDialog dialog(m_main, QString(), ToQString(folder), QStringLiteral("Database (*.txt)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // In Qt this option stops the dialog itself from changing the folder, for example by renaming
    // or deleting files; it does not limit how the chosen file is opened later.
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    dialog.selectFile(QStringLiteral("*.txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = FromQString(dialog.selectedFiles().front());
    return true;
}
// Qt keeps override cursors on a stack, so each call with true needs one with false, on error
// paths too, or the wait cursor stays.
void QtKeypadUi::SetWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void InstallQtKeypadUi(QWidget* mainWindow)
{
    // Static because SetKeypadUi receives its address, which must stay valid after this function
    // returns. A second call reuses the same object and only changes the window.
    static QtKeypadUi ui;
    // The main window is set before the interface is handed over, so a dialog run through it finds
    // its parent. The window has to exist for as long as dialogs are run.
    ui.SetMainWindow(mainWindow);
    SetKeypadUi(&ui);
}
