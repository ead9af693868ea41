/*
 * Edits the label settings in a private copy, m_data, which reaches the document only when the
 * dialog ends with OK. The constructor builds the input controls under numeric ids, and the tables
 * below tie those ids to the members they show. On the first show OnInitDialog fits the controls
 * to the printer model; from then on ShowValues writes m_data to the controls and TakeValues reads
 * them back with the range checks. A change of resolution makes this round trip while the dialog
 * is open. OnOK reads everything once more, compares offset with length, and shows warnings that
 * do not keep the dialog open.
 */
#include "label/ui/LabelSettingsDlg.h"

#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "label/ui/WeblaneParamsDlg.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each id here must be known to MmMember or IntMember; ShowValues passes over an id that neither
// of them knows.
const int kEditIds[] = {101, 102, 103, 124, 127, 130, 132, 135, 104};

// Must name the same ids as MmMember: TakeEdit picks the parser by this answer and then
// dereferences the member pointer without testing it for null.
bool IsMmEdit(int id) { return id == 101 || id == 102 || id == 103 || id == 127 || id == 130; }

// Returns a pointer into d, valid only as long as d is. Null means that the id is no millimetre
// edit, which sends ShowValues on to IntMember.
float* MmMember(LabelSettingsData& d, int id)
{
    switch (id) {
    case 101: return &d.m_fWidth;
    case 102: return &d.m_fLength;
    case 103: return &d.m_fOffset;
    case 127: return &d.m_fFeed;
    case 130: return &d.m_fBackfeed;
    default: return nullptr;
    }
}

int* IntMember(LabelSettingsData& d, int id)
{
    switch (id) {
    case 124: return &d.m_nSpeed;
    case 132: return &d.m_nContrast;
    case 135: return &d.m_nCopiesBeforeCut;
    case 104: return &d.m_nRecordLength;
    default: return nullptr;
    }
}

// Combos and check boxes with the member each one shows.
struct Bound {
    int id;
    int LabelSettingsData::*member;
};
// The member holds the position in the combo, so the order of the items in the constructor gives
// the number its meaning: baud index 3 is "9600" and data bits index 1 is "8". Moving an item
// changes what a stored index stands for.
const Bound kCombos[] = {
    {133, &LabelSettingsData::m_nPrintEndSignal},
    {134, &LabelSettingsData::m_nLayoutIndex},
    {136, &LabelSettingsData::m_nPushButtonMode},
    {137, &LabelSettingsData::m_nTextAlignment},
    {150, &LabelSettingsData::m_nSerialPort},
    {215, &LabelSettingsData::m_nSerialBaud},
    {152, &LabelSettingsData::m_nSerialDataBits},
    {151, &LabelSettingsData::m_nSerialParity},
    {153, &LabelSettingsData::m_nSerialStopBits},
    {138, &LabelSettingsData::m_nMediaType},
};
// These ints act as flags: ShowValues checks the box for any nonzero value, and TakeValues writes
// back exactly 0 or 1.
const Bound kChecks[] = {
    {188, &LabelSettingsData::m_bRotate180},
    {131, &LabelSettingsData::m_bReducedHeadEnergy},
    {141, &LabelSettingsData::m_bContrastEnabled},
    {126, &LabelSettingsData::m_bCutter},
    {143, &LabelSettingsData::m_bPreprinted},
    {129, &LabelSettingsData::m_bLabelTakenSensor},
    {145, &LabelSettingsData::m_bPrintAfterLastVariable},
    {146, &LabelSettingsData::m_bNoCopiesRequest},
};

// The end pointer is one past the last entry. Null tells TakeValues that the id belongs to another
// kind of control.
const Bound* FindBound(const Bound* begin, const Bound* end, int id)
{
    for (const Bound* b = begin; b != end; ++b)
        if (b->id == id)
            return b;
    return nullptr;
}

// The exchange order of the controls.
const int kExchangeOrder[] = {101, 102, 103, 124, 127, 130, 133, 134, 188, 108, 131, 132, 141, 126, 135,
                              136, 137, 104, 150, 215, 152, 151, 153, 138, 143, 129, 145, 146};

} // namespace

bool OnLabelSettings(CVelkDoc& doc, QWidget* parent)
{
    // The dialog works on its own copy, so whatever it changed before a Cancel disappears with
    // dlg.
    CLabelSettingsDlg dlg(LoadLabelSettings(doc), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    StoreLabelSettings(doc, dlg.m_data);
    return true;
}

// Builds and places the controls but gives them no values. Filling them waits for the first
// showEvent, together with the changes for the printer model.
CLabelSettingsDlg::CLabelSettingsDlg(const LabelSettingsData& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    setWindowTitle(QStringLiteral("Label Settings"));

    auto* label = new QGroupBox(this);
    auto* labelGrid = new QGridLayout(label);
    auto addEditRow = [this](QGridLayout* grid, int row, int id, const QString& caption) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(AddEdit(id), row, 1);
    };
    addEditRow(labelGrid, 0, 101, QStringLiteral("Width (mm):"));
    addEditRow(labelGrid, 1, 102, QStringLiteral("Length (mm):"));
    addEditRow(labelGrid, 2, 103, QStringLiteral("Offset (mm):"));
    addEditRow(labelGrid, 3, 127, QStringLiteral("Feed (mm):"));
    addEditRow(labelGrid, 4, 130, QStringLiteral("Backfeed (mm):"));
    auto* half = new QRadioButton(QStringLiteral("H&alf"), this);
    auto* full = new QRadioButton(QStringLiteral("&Full"), this);
    m_controls[108] = half;
    m_controls[109] = full;
    // The group makes the two buttons exclusive; its ids 0 and 1 are the same numbers as
    // m_nResolutionIndex.
    auto* resolution = new QButtonGroup(this);
    resolution->addButton(half, 0);
    resolution->addButton(full, 1);
    auto* resRow = new QHBoxLayout;
    resRow->addWidget(half);
    resRow->addWidget(full);
    labelGrid->addLayout(resRow, 5, 0, 1, 2);
    labelGrid->addWidget(AddCheck(188, QStringLiteral("Rotation 180\u00B0")), 6, 0, 1, 2);
    // Qt sends clicked for a user's click but not for setChecked, so ShowValues and the way back
    // in OnResolution can set these buttons without starting another change of resolution.
    connect(half, &QAbstractButton::clicked, this, [this] { OnResolution(0); });
    connect(full, &QAbstractButton::clicked, this, [this] { OnResolution(1); });

    auto* print = new QGroupBox(this);
    auto* printGrid = new QGridLayout(print);
    addEditRow(printGrid, 0, 124, QStringLiteral("Speed (mm/sec):"));
    addEditRow(printGrid, 1, 132, QStringLiteral("Contrast (%) :"));
    printGrid->addWidget(AddCheck(141, QStringLiteral("Enabled")), 1, 2);
    printGrid->addWidget(AddCheck(131, QStringLiteral("Reduced head energy")), 2, 0, 1, 3);
    printGrid->addWidget(new QLabel(QStringLiteral("Print-End signal:"), this), 3, 0);
    printGrid->addWidget(AddCombo(133, {QStringLiteral("Normal"), QStringLiteral("Long")}), 3, 1, 1, 2);
    printGrid->addWidget(new QLabel(QStringLiteral("Layout:"), this), 4, 0);
    // Starts empty because the number of layout letters depends on the printer model; OnInitDialog
    // adds them.
    printGrid->addWidget(AddCombo(134, {}), 4, 1, 1, 2);
    printGrid->addWidget(new QLabel(QStringLiteral("Printer push button:"), this), 5, 0);
    printGrid->addWidget(AddCombo(136, {QStringLiteral("Disabled"), QStringLiteral("Standard"),
                                        QStringLiteral("No subsequent clear"), QStringLiteral("Print white label")}),
                         5, 1, 1, 2);
    printGrid->addWidget(new QLabel(QStringLiteral("Text Alignment:"), this), 6, 0);
    printGrid->addWidget(AddCombo(137, {QStringLiteral("Standard"), QStringLiteral("Home position")}), 6, 1, 1, 2);
    printGrid->addWidget(AddCheck(126, QStringLiteral("Enable Cutter")), 7, 0, 1, 3);
    addEditRow(printGrid, 8, 135, QStringLiteral("# Copies before cut:"));

    auto* media = new QGroupBox(this);
    auto* mediaGrid = new QGridLayout(media);
    mediaGrid->addWidget(new QLabel(QStringLiteral("Media type:"), this), 0, 0);
    mediaGrid->addWidget(AddCombo(138, {QStringLiteral("Label"), QStringLiteral("Continuous paper"),
                                        QStringLiteral("Label with black mark"), QStringLiteral("Ticket")}),
                         0, 1);
    mediaGrid->addWidget(AddCheck(143, QStringLiteral("Preprinted paper")), 1, 0, 1, 2);
    mediaGrid->addWidget(AddCheck(129, QStringLiteral("Enable Label Taken Sensor")), 2, 0, 1, 2);
    mediaGrid->addWidget(AddCheck(145, QStringLiteral("Print after last variable field")), 3, 0, 1, 2);
    mediaGrid->addWidget(AddCheck(146, QStringLiteral("No number of copies request")), 4, 0, 1, 2);

    auto* serial = new QGroupBox(this);
    auto* serialGrid = new QGridLayout(serial);
    // Index 0 is "COM1:" and index 7 is "COM8:", so the port number is the stored index plus one.
    QStringList ports;
    for (int n = 1; n <= 8; ++n)
        ports << QStringLiteral("COM%1:").arg(n);
    serialGrid->addWidget(new QLabel(QStringLiteral("Port:"), this), 0, 0);
    serialGrid->addWidget(AddCombo(150, ports), 0, 1);
    serialGrid->addWidget(new QLabel(QStringLiteral("Baud:"), this), 0, 2);
    serialGrid->addWidget(AddCombo(215, {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                                         QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")}),
                          0, 3);
    serialGrid->addWidget(new QLabel(QStringLiteral("Data:"), this), 1, 0);
    serialGrid->addWidget(AddCombo(152, {QStringLiteral("7"), QStringLiteral("8")}), 1, 1);
    serialGrid->addWidget(new QLabel(QStringLiteral("Parity:"), this), 1, 2);
    serialGrid->addWidget(AddCombo(151, {QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")}), 1, 3);
    serialGrid->addWidget(new QLabel(QStringLiteral("Stop:"), this), 2, 0);
    serialGrid->addWidget(AddCombo(153, {QStringLiteral("1"), QStringLiteral("2")}), 2, 1);
    serialGrid->addWidget(new QLabel(QStringLiteral("Record length:"), this), 2, 2);
    serialGrid->addWidget(AddEdit(104), 2, 3);

    auto* tx = new QPushButton(QStringLiteral("TX control parameters"), this);
    m_controls[248] = tx;
    connect(tx, &QPushButton::clicked, this, &CLabelSettingsDlg::OnWeblaneParams);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    m_controls[1] = ok;
    // OK goes through OnOK, which can refuse and keep the dialog open, while Cancel rejects at
    // once without reading a control.
    connect(ok, &QPushButton::clicked, this, &CLabelSettingsDlg::OnOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_controls[2] = cancel;
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(media);
    auto* right = new QVBoxLayout;
    right->addWidget(print);
    right->addWidget(serial);
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tx);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // Runs after the last control was added, so that each entry of the map gets a name made from
    // its id, such as "idc101" for the width.
    for (auto& [id, widget] : m_controls)
        widget->setObjectName(QStringLiteral("idc%1").arg(id));
}

// Registers the edit but leaves placing it to the caller. An id used twice would replace the
// earlier entry, and Control would find only the later widget.
QLineEdit* CLabelSettingsDlg::AddEdit(int id)
{
    auto* edit = new QLineEdit(this);
    m_controls[id] = edit;
    return edit;
}

QComboBox* CLabelSettingsDlg::AddCombo(int id, const QStringList& items)
{
    auto* combo = new QComboBox(this);
    combo->addItems(items);
    m_controls[id] = combo;
    return combo;
}

QAbstractButton* CLabelSettingsDlg::AddCheck(int id, const QString& text)
{
    auto* check = new QCheckBox(text, this);
    m_controls[id] = check;
    return check;
}

QWidget* CLabelSettingsDlg::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// These three give null for an unknown id as well as for a control of another class, since
// qobject_cast passes null through. TakeValues uses that to tell edits from the rest.
QLineEdit* CLabelSettingsDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QComboBox* CLabelSettingsDlg::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QAbstractButton* CLabelSettingsDlg::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }

void CLabelSettingsDlg::showEvent(QShowEvent* event)
{
    // Done once, so hiding and showing the dialog again does not overwrite what the user entered.
    // Before the first show the controls do not hold m_data yet, and TakeValues would read blanks.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// Millimetres are shown with two decimals, so a member of 25.456 appears as "25.46" and becomes
// 25.46 at the next TakeValues.
void CLabelSettingsDlg::ShowValues()
{
    for (int id : kEditIds) {
        if (float* mm = MmMember(m_data, id))
            Edit(id)->setText(velk::ToQString(velk::FormatC("%.2f", double(*mm))));
        else if (int* value = IntMember(m_data, id))
            Edit(id)->setText(QString::number(*value));
    }
    for (const Bound& b : kCombos) {
        QComboBox* combo = Combo(b.id);
        const int index = m_data.*b.member;
        // An index outside the list shows as no selection. With the media list cut to two items,
        // for example, index 3 would give -1.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
    for (const Bound& b : kChecks)
        Button(b.id)->setChecked(m_data.*b.member != 0);
    // Qt ignores an attempt to uncheck the checked button of an exclusive group. The switch is
    // made by whichever call passes true, and that also clears the other button.
    Button(108)->setChecked(m_data.m_nResolutionIndex == 0);
    Button(109)->setChecked(m_data.m_nResolutionIndex == 1);
}

// The id must belong to an existing control. In an edit the whole text is selected, so that typing
// replaces the refused value.
void CLabelSettingsDlg::FailAt(int id)
{
    QWidget* control = Control(id);
    control->setFocus();
    if (QLineEdit* edit = Edit(id))
        edit->selectAll();
}

// Parses one edit, stores the value and only then checks its range. After a range failure m_data
// therefore already holds the refused value; after a parse failure it keeps the old one.
bool CLabelSettingsDlg::TakeEdit(int id)
{
    const std::string text = velk::FromQString(Edit(id)->text());
    ValueRange range;
    // The range is asked for before the new value is stored. At this point m_data has the new
    // values of the controls earlier in kExchangeOrder and the old values of the later ones.
    LabelSettingsRange(m_data, id, range);
    if (IsMmEdit(id)) {
        float value = 0;
        if (!ParseRealField(text, value)) {
            ShowParseMessage(false);
            FailAt(id);
            return false;
        }
        *MmMember(m_data, id) = value;
    } else {
        int value = 0;
        if (!ParseIntField(text, value)) {
            ShowParseMessage(true);
            FailAt(id);
            return false;
        }
        *IntMember(m_data, id) = value;
    }
    // Reading the value back by id lets one check serve both the float and the int members.
    if (!range.Contains(LabelSettingsValue(m_data, id))) {
        ShowRangeMessage(range);
        FailAt(id);
        return false;
    }
    return true;
}

// Walks kExchangeOrder and stops at the first refused edit, so the order decides which message the
// user sees first, and members read before it stay changed. An id missing from that list would be
// shown but not read back. Disabled controls are read like the others.
bool CLabelSettingsDlg::TakeValues()
{
    for (int id : kExchangeOrder) {
        if (Edit(id)) {
            if (!TakeEdit(id))
                return false;
        } else if (const Bound* b = FindBound(std::begin(kCombos), std::end(kCombos), id)) {
            m_data.*b->member = Combo(id)->currentIndex();
        } else if (const Bound* c = FindBound(std::begin(kChecks), std::end(kChecks), id)) {
            // Id 108 stands for both resolution buttons; if neither is checked, the index stays as
            // it was.
            m_data.*c->member = Button(id)->isChecked() ? 1 : 0;
        } else if (id == 108) {
            if (Button(108)->isChecked())
                m_data.m_nResolutionIndex = 0;
            else if (Button(109)->isChecked())
                m_data.m_nResolutionIndex = 1;
        }
    }
    return true;
}

void CLabelSettingsDlg::OnInitDialog()
{
    ShowValues();
    // Both start disabled and come back only if enabledAgain lists them.
    Control(145)->setEnabled(false);
    Control(248)->setEnabled(false);
    const LabelSettingsEnabling e = EnablingForModel(theApp.m_printer.Model);
    if (e.removeTicketAndBlackMark) {
        QComboBox* media = Combo(138);
        // The higher index goes first: removing item 2 first would move "Ticket" to 2, and
        // removeItem(3) would then find nothing.
        media->removeItem(3);   // "Ticket"
        media->removeItem(2);   // "Label with black mark"
        // Media types 2 and 3 have just lost their items, so the setting falls back to 0, "Label".
        // This changes m_data itself, and OK will store it.
        if (m_data.m_nMediaType > 1)
            m_data.m_nMediaType = 0;
    }
    for (int id : e.disabled)
        Control(id)->setEnabled(false);
    // Runs after the disabling loop, so an id found in both lists ends up enabled.
    for (int id : e.enabledAgain)
        Control(id)->setEnabled(true);
    // A negative count leaves the combo as it is, 0 empties and disables it, and 3 gives A, B and
    // C.
    if (e.layoutLetters >= 0) {
        QComboBox* layout = Combo(134);
        layout->clear();
        for (int n = 0; n < e.layoutLetters; ++n)
            layout->addItem(QString(QChar('A' + n)));
        if (e.layoutLetters == 0)
            layout->setEnabled(false);
    }
    // Needed a second time because rebuilding the layout list lost its selection and the media
    // type may have changed.
    ShowValues();
}

void CLabelSettingsDlg::OnResolution(int index)
{
    // The clicked button is already checked, so TakeValues puts the new index into m_data on its
    // way. If a later field such as 135 is then refused, only this saved value can bring the old
    // index back.
    const int previous = m_data.m_nResolutionIndex;
    if (!TakeValues()) {
        // The limits still belong to the previous resolution, and so do the
        // buttons.
        m_data.m_nResolutionIndex = previous;
        Button(108)->setChecked(previous == 0);
        Button(109)->setChecked(previous == 1);
        return;
    }
    // The typed values were read first, so the change works on what the user sees, and ShowValues
    // then displays the outcome.
    ChangeResolution(m_data, index);
    ShowValues();
}

void CLabelSettingsDlg::OnWeblaneParams()
{
    CWeblaneParamsDlg dlg(m_data.m_weblane, m_data.m_nModelListIndex, this);
    // The accepted parameters go only into m_data; a Cancel of the outer dialog still drops them.
    if (dlg.exec() == QDialog::Accepted)
        m_data.m_weblane = dlg.m_params;
}

void CLabelSettingsDlg::OnOK()
{
    Control(108)->setEnabled(true);
    Control(109)->setEnabled(true);
    if (!TakeValues())
        return;
    // This rule concerns two fields, so it can be tested only after both have been read. The focus
    // goes to the offset, and the dialog stays open.
    if (!OffsetFitsLength(m_data)) {
        velk::MessageBoxId(IDS_OFFSET_NOT_BELOW_LENGTH, velk::MB_ICONWARNING);
        FailAt(103);
        return;
    }
    // Each warning is shown in turn and none of them prevents the accept that follows.
    for (int warning : LabelSettingsWarnings(m_data, theApp.m_printer.Model))
        velk::MessageBoxId(warning, velk::MB_OK | velk::MB_ICONWARNING);
    accept();
}
