/*
 * Lets the user edit the Weblane parameters held in m_params, with its controls kept in a map by
 * number. The field tables of WeblaneParams link a number to a member and, for integers, its
 * range, so ShowValues and TakeValues walk the same tables in opposite directions. The first show
 * fills the controls and then enables them by printer model. Saving as default and OK both go
 * through TakeValues and stop when a value is refused; loading defaults or the factory setup
 * replaces m_params and shows it again.
 */
#include "label/ui/WeblaneParamsDlg.h"

#include "app/PrinterModels.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The id is the key in m_controls and must match the controlId of the field tables, or the lookups
// in ShowValues and TakeValues find no control.
struct Caption {
    int id;
    const char* text;
};
const Caption kEditCaptions[] = {
    {102, "Encorder resolution (steps/turn)"},
    {103, "Encoder wheel diameter (mm)"},
    {104, "Print each (mm)"},
    {105, "Ribbon tensioning (mm)"},
    {106, "Final ribbon tensioning (mm)"},
    {107, "Printhead down delay (mSec)"},
    {108, "Delayed starting from external signal (mm)"},
    {109, "Printhead up advance (mm)"},
    {110, "Ribbon stop advance (mm)"},
    {111, "Starting ribbon release (mm)"},
    {112, "Wait ribbon rewind (mSec)"},
    {113, "Head feed befor printing (mm)"},
    {114, "Printhead down delay (mSec)"},
    {115, "Ribbon rewinder timeout (Sec)"},
    {116, "Rewound ribbon diameter:"},
};
const Caption kCheckCaptions[] = {
    {246, "Use sensor of ribbon recover stock"},
    {247, "Fixed speed system"},
    {248, "Check number of copies"},
    {258, "Dynamic ribbon saver"},
};

// The dialog knows the model by its list position, which has to be turned into a model code before
// it can be tested.
bool IsDynamicRibbonModel(int index) { return velk::IsWeblaneRibbonSaverModel(velk::ModelCodeForListIndex(index)); }
bool IsDelayedStartModel(int index) { return velk::IsWeblaneEncoderModel(velk::ModelCodeForListIndex(index)); }

} // namespace

CWeblaneParamsDlg::CWeblaneParamsDlg(QWidget* parent) : QDialog(parent) { Build(); }

CWeblaneParamsDlg::CWeblaneParamsDlg(const WeblaneParams& params, int modelListIndex, QWidget* parent)
    : QDialog(parent), m_params(params), m_nModelListIndex(modelListIndex)
{
    Build();
}

void CWeblaneParamsDlg::Build()
{
    setWindowTitle(QStringLiteral("Weblane parameters"));
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Caption& c : kEditCaptions) {
        grid->addWidget(new QLabel(QString::fromLatin1(c.text), this), row, 0);
        auto* edit = new QLineEdit(this);
        edit->setMaximumWidth(100);
        m_controls[c.id] = edit;
        grid->addWidget(edit, row, 1);
        ++row;
    }
    for (const Caption& c : kCheckCaptions) {
        auto* check = new QCheckBox(QString::fromLatin1(c.text), this);
        m_controls[c.id] = check;
        grid->addWidget(check, row++, 0, 1, 2);
    }
    // Neither textEdited nor clicked is sent when the program sets a value, so ShowValues does not
    // run these handlers. The controls must exist before this point.
    connect(Edit(108), &QLineEdit::textEdited, this, &CWeblaneParamsDlg::OnDelayChanged);
    connect(Button(258), &QAbstractButton::clicked, this, &CWeblaneParamsDlg::OnDynamicRibbonSaver);

    auto addButton = [this](int id, const QString& text) {
        auto* button = new QPushButton(text, this);
        // Without this, a focused button would become the default one and take the Enter key from
        // OK.
        button->setAutoDefault(false);
        m_controls[id] = button;
        return button;
    };
    auto* load = addButton(256, QStringLiteral("Load default"));
    auto* save = addButton(255, QStringLiteral("Save as default"));
    auto* firm = addButton(257, QStringLiteral("Firm setup"));
    auto* ok = addButton(1, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = addButton(2, QStringLiteral("Cancel"));
    connect(load, &QPushButton::clicked, this, &CWeblaneParamsDlg::OnLoadDefaults);
    connect(save, &QPushButton::clicked, this, &CWeblaneParamsDlg::OnSaveDefaults);
    connect(firm, &QPushButton::clicked, this, &CWeblaneParamsDlg::OnFactorySetup);
    connect(ok, &QPushButton::clicked, this, &CWeblaneParamsDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* defaults = new QHBoxLayout;
    defaults->addWidget(load);
    defaults->addWidget(save);
    defaults->addWidget(firm);
    defaults->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(defaults);
    layout->addLayout(buttons);

    // Runs after the buttons are in the map too, so that they also get a name, such as "idc256"
    // for the first of them.
    for (auto& [id, widget] : m_controls)
        widget->setObjectName(QStringLiteral("idc%1").arg(id));
}

QWidget* CWeblaneParamsDlg::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QLineEdit* CWeblaneParamsDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QAbstractButton* CWeblaneParamsDlg::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }
// The number must belong to a control made in Build, as the pointer is used without a test.
void CWeblaneParamsDlg::Enable(int id, bool enabled) { Control(id)->setEnabled(enabled); }

void CWeblaneParamsDlg::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once; the flag keeps a later show from writing m_params over
    // what the user has typed.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CWeblaneParamsDlg::ShowValues()
{
    for (const WeblaneIntField& f : WeblaneIntFields())
        Edit(f.controlId)->setText(QString::number(m_params.*f.member));
    // Two decimals are shown and later parsed back, so the member takes the rounded value: 50.126
    // appears as "50.13" and becomes 50.13 at the next TakeValues.
    Edit(kWeblaneDiameterControl)->setText(velk::ToQString(velk::FormatC("%.2f", double(m_params.m_fDiametroNastro))));
    for (const WeblaneCheckField& f : WeblaneCheckFields())
        Button(f.controlId)->setChecked(m_params.*f.member != 0);
}

void CWeblaneParamsDlg::FailAt(int id)
{
    Control(id)->setFocus();
    // Edit gives nullptr for a check box or button, which then only gets the focus.
    if (QLineEdit* edit = Edit(id))
        edit->selectAll();
}

bool CWeblaneParamsDlg::TakeValues()
{
    // Disabled edits are read and checked as well. The first failure ends the run, with the fields
    // before it already stored in m_params.
    for (const WeblaneIntField& f : WeblaneIntFields()) {
        int value = 0;
        if (!ParseIntField(velk::FromQString(Edit(f.controlId)->text()), value)) {
            ShowParseMessage(true);
            FailAt(f.controlId);
            return false;
        }
        // Stored ahead of the range test: after a range failure m_params holds the refused number,
        // after a parse failure still the earlier one.
        m_params.*f.member = value;
        if (value < f.minimum || value > f.maximum) {
            ShowRangeMessage(IntRange(f.minimum, f.maximum));
            FailAt(f.controlId);
            return false;
        }
    }
    float diameter = 0;
    if (!ParseRealField(velk::FromQString(Edit(kWeblaneDiameterControl)->text()), diameter)) {
        ShowParseMessage(false);
        FailAt(kWeblaneDiameterControl);
        return false;
    }
    m_params.m_fDiametroNastro = diameter;
    if (!WeblaneDiameterRange().Contains(diameter)) {
        ShowRangeMessage(WeblaneDiameterRange());
        FailAt(kWeblaneDiameterControl);
        return false;
    }
    for (const WeblaneCheckField& f : WeblaneCheckFields())
        m_params.*f.member = Button(f.controlId)->isChecked() ? 1 : 0;
    return true;
}

void CWeblaneParamsDlg::OnInitDialog()
{
    ShowValues();
    UpdateControls();
}

void CWeblaneParamsDlg::UpdateControls()
{
    // Brings m_params up to date for the delay test below. The result is not used, so the enabling
    // goes on even after a refused value.
    TakeValues();
    if (IsDynamicRibbonModel(m_nModelListIndex)) {
        // The diameter can be edited only while the ribbon saver is checked; the lists in both
        // branches only switch controls off.
        Enable(116, Button(258)->isChecked());
        for (int id : {102, 103, 104, 108, 105, 107, 111, 247, 109, 110, 106, 115, 248})
            Enable(id, false);
    } else if (IsDelayedStartModel(m_nModelListIndex)) {
        // Control 104 is open only without a start delay: 0 enables it, 5 disables it.
        Enable(104, m_params.m_nDelayfoto == 0);
        for (int id : {113, 114, 112, 116, 258})
            Enable(id, false);
    }
}

void CWeblaneParamsDlg::OnDelayChanged()
{
    // Only the delay is taken while it is typed, without a message: a range
    // message at every keystroke would stand in the way of typing.
    int delay = 0;
    const bool parsed = ParseIntField(velk::FromQString(Edit(108)->text()), delay);
    if (parsed)
        m_params.m_nDelayfoto = delay;
    // Text that is no number keeps the last delay and disables 104, as does a delay such as 12. On
    // ribbon saver models 104 stays off even at 0.
    Enable(104, parsed && delay == 0 && !IsDynamicRibbonModel(m_nModelListIndex));
}

void CWeblaneParamsDlg::OnDynamicRibbonSaver() { UpdateControls(); }

void CWeblaneParamsDlg::OnSaveDefaults()
{
    // Nothing is stored while a value fails its check.
    if (!TakeValues())
        return;
    velk::SettingsStore& store = velk::SettingsStore::Instance();
    if (!m_params.SaveDefaults(store))
        velk::MessageBoxText(velk::LoadString(IDS_DEFAULTS_NOT_SAVED) + store.LastError(), velk::MB_ICONERROR,
                             IDS_DEFAULTS_NOT_SAVED);
}

void CWeblaneParamsDlg::AfterNewValues()
{
    // The controls must show the new values first, since both calls below read them back and would
    // otherwise put the old texts into m_params. OnDelayChanged is called by hand because setText
    // does not trigger it; it also sets 104 for models that UpdateControls leaves alone.
    ShowValues();
    OnDelayChanged();
    UpdateControls();
}

void CWeblaneParamsDlg::OnLoadDefaults()
{
    m_params = WeblaneParams::LoadDefaults(velk::SettingsStore::Instance());
    AfterNewValues();
}

void CWeblaneParamsDlg::OnFactorySetup()
{
    // Replaces the values in the dialog only; the stored defaults change when the user saves them.
    m_params = WeblaneParams::Factory();
    AfterNewValues();
}

void CWeblaneParamsDlg::OnOK()
{
    // A refused value keeps the dialog open at its control. Cancel does not restore m_params,
    // which may have changed while the dialog was open, so a caller should use it only after
    // acceptance.
    if (!TakeValues())
        return;
    accept();
}
