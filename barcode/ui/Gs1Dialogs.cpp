/*
 * Edits the data of UCC/EAN 128 and GS1 Databar symbols as a list of elements, each with an
 * application identifier, a value, a source and a name. m_list holds the working list and m_fields
 * the one element shown in the controls; adding, selecting and updating move data between the two.
 * Typing and settings go straight into the selected element, while m_updating keeps list changes
 * made from code from being taken for a user's selection. RunElementsDialog fills the dialog
 * through SetValues before exec and gives Result to the object only after OK.
 */
#include "barcode/ui/Gs1Dialogs.h"

#include "app/VelkApp.h"
#include "barcode/ui/BarCodeDlg.h"
#include "label/Text.h"
#include "label/TextDialogRules.h"
#include "label/TimeText.h"
#include "label/Units.h"
#include "label/Vel.h"
#include "label/ui/ShapeDialogs.h"
#include "label/ui/TextKindDialogs.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The software counter dialog adapts to the row of "EAN 128", which takes
// every combination and digit count.
constexpr int kSwCounterRow = 15;

} // namespace

// ---------------------------------------------------------------- 553

CAiSpecialFieldDlg::CAiSpecialFieldDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Special field"));
    QGridLayout* grid = AddGridAndButtons(this);
    // The single entry makes 0 the only format that can be chosen, which is the one
    // EditSpecialField turns into text.
    ExchangeCombo(AddGridCombo(this, grid, 0, 112, QStringLiteral("Format:"), {"YYMMDD"}), m_nFormat);
}

// ---------------------------------------------------------------- 552 / 11113

CAiElementsDlg::CAiElementsDlg(QWidget* parent, bool databar) : CBarcodeDialogBase(parent), m_databar(databar)
{
    setWindowTitle(databar ? QStringLiteral("GS1 Databar") : QStringLiteral("UCC/EAN 128 Barcode "));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    if (databar)
        m_type = AddComboAt(grid, row++, 0, 105, QStringLiteral("Type:"),
                            {"Omnidirectional", "Truncated", "Stacked", "Stacked Omnidirectional", "Limited",
                             "Expanded", "Expanded Stacked"});
    m_elementList = new QListWidget(this);
    m_elementList->setObjectName(QStringLiteral("list359"));
    m_elementList->setMaximumHeight(90);
    grid->addWidget(m_elementList, row++, 0, 1, 4);
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("button189"));
    auto* erase = new QPushButton(QStringLiteral("Erase"), this);
    erase->setObjectName(QStringLiteral("button188"));
    grid->addWidget(add, row, 0);
    grid->addWidget(erase, row++, 1);
    m_aiList = new QListWidget(this);
    m_aiList->setObjectName(QStringLiteral("list358"));
    grid->addWidget(m_aiList, row++, 0, 1, 4);
    m_decimals = AddComboAt(grid, row, 0, 360, QStringLiteral("Decimals:"), NumberItems(0, 9));
    m_data = AddEditAt(grid, row++, 2, 108, QStringLiteral("Data:"));
    m_kind = AddComboAt(grid, row, 0, 212, QStringLiteral("Type:"), {"Fixed Code", "Special Code", "Variable Code"});
    auto* setting = new QPushButton(QStringLiteral("Setting..."), this);
    setting->setObjectName(QStringLiteral("button138"));
    grid->addWidget(setting, row++, 2);
    m_name = AddEditAt(grid, row, 0, 211, QStringLiteral("ID:"));
    m_spec = AddEditAt(grid, row++, 2, 102, QStringLiteral("Source:"));
    m_spec->setReadOnly(true);
    m_fieldNo = AddEditAt(grid, row, 0, 134, QStringLiteral("Field #:"));
    m_fieldNo->setReadOnly(true);
    QComboBox* exp = AddComboAt(grid, row++, 2, 114, QStringLiteral("Exp.:"), databar ? NumberItems(1, 9)
                                                                                       : NumberItems(1, 2));
    // The second expansion list exists for the Databar alone and the height edit below only for
    // the other symbol. Their pointers are null otherwise, so each binding tests them first.
    QComboBox* expB = databar ? AddComboAt(grid, row++, 2, 115, QStringLiteral("Exp.:"), NumberItems(1, 9)) : nullptr;
    QCheckBox* readable = AddCheckBox(grid, row++, 0, 107, QStringLiteral("Readable characters"));
    QButtonGroup* orientation = AddOrientationGroup(grid, row++);
    QLineEdit* x = AddEditAt(grid, row, 0, 119, QStringLiteral("X:"));
    QLineEdit* y = AddEditAt(grid, row++, 2, 117, QStringLiteral("Y:"));
    QLineEdit* height = databar ? nullptr : AddEditAt(grid, row++, 0, 118, QStringLiteral("Height:"));
    QCheckBox* notPrintable = AddCheckBox(grid, row++, 0, 166, QStringLiteral("Not printable"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAiElementsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The lists are filled before the members reach the controls.
    for (int r = 0; r < kAiRowCount; ++r)
        m_aiList->addItem(velk::ToQString(velk::LoadString(kAiListTextBase + r)));
    // Removes "Expanded Stacked", leaving rows 0 to 5. An object already stored with type 6 then
    // shows no choice, and the kept exchange leaves the 6 in place until the user picks another
    // type.
    if (m_type)
        m_type->removeItem(6);
    // Completes the list, which was created with 1 and 2, to nine entries. This must precede
    // loading: with two rows, a stored expIndex of 5 would show as no choice.
    if (!databar)
        for (int i = 3; i <= 9; ++i)
            exp->addItem(QString::number(i));

    Gs1DatabarDialogValues& v = m_values;
    ExchangeCombo(m_decimals, m_fields.decimals);
    ExchangeText(m_data, m_fields.value);
    ExchangeKeptCombo(m_kind, m_fields.kind);
    if (m_type)
        ExchangeKeptCombo(m_type, v.type);
    ExchangeKeptCombo(exp, v.expIndex);
    if (expB)
        ExchangeKeptCombo(expB, v.expBIndex);
    ExchangeCheck(readable, v.readable);
    ExchangeKeptRadio(orientation, v.orientation);
    // The limits are read through this when needed, because SetValues sets them after
    // construction.
    ExchangeNumber(x, m_x, [] { return 0.0f; }, [this] { return m_maxX; });
    ExchangeNumber(y, m_y, [this] { return m_offsetY; }, [this] { return m_maxY; });
    // At 90 or 270 degrees the height extends along X, otherwise along Y. With m_maxY 60 and m_y
    // 20 the upright limit is 40.1.
    if (height)
        ExchangeNumber(height, m_height, [] { return kSmallestShapeMm; }, [this] {
            switch (m_values.orientation) {
            case 1: case 3: return HeightUpperBound(m_maxX, m_x);
            case 0: case 2: return HeightUpperBound(m_maxY, m_y);
            default: return 1e30f;   // not limited while no orientation is chosen
            }
        });
    ExchangeText(m_spec, m_fields.spec);
    ExchangeInt(m_fieldNo, m_fields.fieldNo, &velk::CheckInt);
    ExchangeCheck(notPrintable, v.notPrintable);
    ExchangeText(m_name, m_fields.name);

    connect(add, &QPushButton::clicked, this, &CAiElementsDlg::OnAdd);
    connect(m_aiList, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(erase, &QPushButton::clicked, this, &CAiElementsDlg::OnErase);
    // Clearing or refilling the list from code also emits this signal. Without the guard,
    // OnSelectElement would overwrite m_fields in the middle of an update.
    connect(m_elementList, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_updating)
            OnSelectElement(r);
    });
    // Double-clicking the row that is already current does not change the row, so it needs its own
    // connection to load the element again.
    connect(m_elementList, &QListWidget::itemDoubleClicked, this,
            [this] { OnSelectElement(m_elementList->currentRow()); });
    connect(m_aiList, &QListWidget::currentRowChanged, this, [this] { OnAiSelChange(); });
    // textEdited is silent when the text is set from code, so UpdateSelectedElement can correct
    // the edit without starting itself again.
    connect(m_data, &QLineEdit::textEdited, this, [this] { UpdateSelectedElement(); });
    connect(m_name, &QLineEdit::textEdited, this, [this] { UpdateSelectedElement(); });
    connect(m_decimals, qOverload<int>(&QComboBox::activated), this, [this] { UpdateSelectedElement(); });
    connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this] { OnKindSettings(); });
    connect(setting, &QPushButton::clicked, this, &CAiElementsDlg::OnKindSettings);
    if (m_type)
        connect(m_type, qOverload<int>(&QComboBox::activated), this, [this] { OnTypeChange(); });
}

// Must run before exec. The element records and their texts are split off into m_list, and nothing
// is selected at first, so typing changes no element until one is added or picked.
void CAiElementsDlg::SetValues(const Gs1DatabarDialogValues& values, float maxX, float offsetY, float maxY)
{
    m_values = values;
    m_x = static_cast<float>(values.x);
    m_y = static_cast<float>(values.y);
    m_height = static_cast<float>(values.height);
    m_maxX = maxX;
    m_offsetY = offsetY;
    m_maxY = maxY;
    m_list.elements = values.elements;
    m_list.values = values.values;
    m_list.specs = values.specs;
    m_list.names = values.names;
    // The three texts run index for index with the records.
    m_list.values.resize(m_list.elements.size());
    // A shorter text list is filled up with empty strings and a longer one is cut, so one index is
    // valid in all of them.
    m_list.specs.resize(m_list.elements.size());
    m_list.names.resize(m_list.elements.size());
    m_list.selected = -1;
    m_fields = AiElementFields();
    m_fields.kind = values.dataKind;
    m_previousType = values.type;
}

// Puts the edited list and the single-precision position back over the copy in m_values. Use it
// after OK: accept is what sets the data kind and specSet from the final list.
Gs1DatabarDialogValues CAiElementsDlg::Result() const
{
    Gs1DatabarDialogValues v = m_values;
    v.elements = m_list.elements;
    v.values = m_list.values;
    v.specs = m_list.specs;
    v.names = m_list.names;
    v.x = m_x;
    v.y = m_y;
    v.height = m_height;
    v.dataKind = m_fields.kind;
    return v;
}

// No identifier is chosen yet, so the decimals stay off until a selection shows that they apply.
void CAiElementsDlg::OnInitDialog()
{
    ListElements();
    m_decimals->setEnabled(false);
    m_data->setReadOnly(!(m_fields.kind == AI_KIND_FIXED || m_fields.kind == AI_KIND_VARIABLE));
}

// Rebuilds the visible list from m_list and restores its selection, with m_updating set throughout
// because both clearing and selecting emit signals. A selected value of -1 leaves no current row.
void CAiElementsDlg::ListElements()
{
    m_updating = true;
    m_elementList->clear();
    for (const std::string& text : m_list.EntryTexts())
        m_elementList->addItem(velk::ToQString(text));
    m_elementList->setCurrentRow(m_list.selected);
    m_updating = false;
}

// Switches availability alone. A disabled list keeps its row, and ReadElementControls still reads
// it.
void CAiElementsDlg::EnableElementControls(int ai)
{
    m_kind->setEnabled(ai != 0);
    m_decimals->setEnabled(IsDecimalsAi(ai));
}

// Copies the controls without range checks, unlike SaveControls. A list without a choice leaves
// its member alone. Source text and field number are skipped because their edits are read-only and
// m_fields already holds the current values.
void CAiElementsDlg::ReadElementControls()
{
    m_fields.decimals = m_decimals->currentIndex() >= 0 ? m_decimals->currentIndex() : m_fields.decimals;
    m_fields.value = velk::FromQString(m_data->text());
    if (m_kind->currentIndex() >= 0)
        m_fields.kind = m_kind->currentIndex();
    m_fields.name = velk::FromQString(m_name->text());
}

// The kind list has three rows, so a kind of 4 shows as blank, and ReadElementControls then keeps
// the 4.
void CAiElementsDlg::LoadElementControls()
{
    m_decimals->setCurrentIndex(m_fields.decimals >= 0 && m_fields.decimals <= 9 ? m_fields.decimals : -1);
    m_data->setText(velk::ToQString(m_fields.value));
    m_kind->setCurrentIndex(m_fields.kind >= 0 && m_fields.kind <= 2 ? m_fields.kind : -1);
    m_name->setText(velk::ToQString(m_fields.name));
    m_spec->setText(velk::ToQString(m_fields.spec));
    m_fieldNo->setText(QString::number(m_fields.fieldNo));
}

// Offers the current controls as a new element of the chosen identifier. The type is passed as -1
// for the symbol that has none. The controls are reloaded even when Add refuses, so they show
// m_fields as it stands after the call.
void CAiElementsDlg::OnAdd()
{
    ReadElementControls();
    const int row = m_aiList->currentRow();
    const bool added = m_list.Add(row, m_databar ? m_values.type : -1, m_fields);
    LoadElementControls();
    m_data->setReadOnly(false);
    if (!added)
        return;
    const int ai = AiNumberOfRow(row);
    m_data->setMaxLength(GetAiMaxLength(ai));
    m_data->setFocus();
    ListElements();
    EnableElementControls(ai);
}

// The range test also covers -1, which the list reports when no row is current.
void CAiElementsDlg::OnSelectElement(int index)
{
    if (index < 0 || index >= static_cast<int>(m_list.elements.size()))
        return;
    m_fields = m_list.Select(index);
    // This refers into the list itself, so no element may be added or erased before its last use
    // below.
    const AiElement& e = m_list.elements[index];
    m_aiList->setCurrentRow(e.nListIndex);
    // The limit must change before the text is loaded. Coming from an element limited to 6
    // characters, a value of 14 would otherwise be cut to 6.
    m_data->setMaxLength(GetAiMaxLength(e.nAI));
    m_data->setFocus();
    LoadElementControls();
    EnableElementControls(e.nAI);
}

// Browsing the identifiers only previews whether decimals apply; m_list changes when Add is used.
void CAiElementsDlg::OnAiSelChange()
{
    m_decimals->setEnabled(IsDecimalsAi(AiNumberOfRow(m_aiList->currentRow())));
}

// Carries the controls into the selected element. With nothing selected, just m_fields is
// refreshed, ready for a later Add.
void CAiElementsDlg::UpdateSelectedElement()
{
    ReadElementControls();
    if (m_list.selected < 0)
        return;
    // The edit is rewritten only when Update returns true, because setText moves the cursor to the
    // end and would disturb typing if done at each key.
    if (m_list.Update(m_fields))
        m_data->setText(velk::ToQString(m_fields.value));
    const int index = m_list.selected;
    m_updating = true;
    // Only this entry's text is replaced, since the rest of the list is unaffected.
    if (QListWidgetItem* item = m_elementList->item(index))
        item->setText(velk::ToQString(AiElementEntryText(m_list.elements[index], m_list.values[index])));
    m_elementList->setCurrentRow(index);
    m_updating = false;
}

// Runs for a newly picked kind and for the setting button. The controls are read first so that the
// switch works on the kind now shown and typed text is not lost.
void CAiElementsDlg::OnKindSettings()
{
    ReadElementControls();
    AiElementFields& f = m_fields;
    auto clear = [this, &f] {
        m_values.specSet = 0;
        f.fieldNo = 0;
        f.spec.clear();
    };
    std::string result;
    switch (f.kind) {
    case 0: clear(); break;
    case 1: clear(); result = EditSpecialField(); break;
    // The description goes into spec and result stays empty, so the element's value is left to the
    // user. Cancel keeps the former description, although specSet is already 1.
    case 2: {
        m_values.specSet = 1;
        const std::string spec = EditVariableField();
        if (!spec.empty())
            f.spec = spec;
        if (f.source != SOURCE_DATABASE)
            f.fieldNo = 0;
        break;
    }
    // Kinds 3 to 5 have no row in m_kind. They are reached when m_fields already holds such a
    // kind, because a blank list does not overwrite it.
    case 3: clear(); result = EditCounter(); break;
    case 4:
        m_values.specSet = 1;
        f.fieldNo = 0;
        f.spec.clear();
        result = EditSwCounter();
        break;
    case 5: clear(); result = EditPrinterClock(); break;
    default: break;
    }
    if (!result.empty())
        f.value = result;
    // Load before updating: UpdateSelectedElement begins by reading the controls and would replace
    // the new value with the old text still in the edit.
    LoadElementControls();
    m_data->setReadOnly(!(f.kind == AI_KIND_FIXED || f.kind == AI_KIND_VARIABLE));
    UpdateSelectedElement();
}

// The rebuild runs with selection handling muted, so the edits and m_fields are not reloaded by
// it.
void CAiElementsDlg::OnErase()
{
    if (m_list.selected < 0)
        return;
    m_list.Erase();
    ListElements();
}

void CAiElementsDlg::OnTypeChange()
{
    if (!m_type)
        return;
    if (m_type->currentIndex() >= 0)
        m_values.type = m_type->currentIndex();
    // TypeChange needs both the old and the new type, so m_previousType is moved on only
    // afterwards. The list is rebuilt only if the call reports a change.
    if (m_list.TypeChange(m_previousType, m_values.type))
        ListElements();
    m_previousType = m_values.type;
    ReadElementControls();
    // This only warns; the new type remains selected.
    if (HasCharacterAbove160(m_fields.value))
        velk::MessageBoxId(IDS_BARCODE_BAD_CHARACTER, velk::MB_OK);
}

// Closes the dialog only if both the controls and the element list pass. Saving comes first so
// that the list is judged by the type now chosen.
void CAiElementsDlg::accept()
{
    const bool read = SaveControls();
    const int refusal = m_list.OkRefusal(m_databar ? m_values.type : -1);
    // Missing or invalid element data is reported ahead of a failed control and puts the focus on
    // the data edit. Other refusals wait until the controls have been read successfully.
    if (refusal == IDS_INSERT_DATA || refusal == IDS_INVALID_DATA) {
        velk::MessageBoxId(refusal, velk::MB_OK);
        m_data->setFocus();
        return;
    }
    if (!read)
        return;
    // The kind for the whole symbol comes from the list and replaces the one of the element last
    // shown. specSet is derived from it, so this order matters.
    m_fields.kind = m_list.DataKind();
    m_values.specSet = m_fields.kind == AI_KIND_VARIABLE ? 1 : 0;
    if (refusal != 0) {
        velk::MessageBoxId(refusal, velk::MB_OK);
        return;
    }
    QDialog::accept();
}

std::string CAiElementsDlg::EditCounter() { return RunBarCounterDialog(this, m_values.counter); }

// A fixed row is passed because the counter dialog expects a symbology row, which this dialog does
// not have.
std::string CAiElementsDlg::EditSwCounter() { return RunBarSwCounterDialog(this, m_values, kSwCounterRow); }

std::string CAiElementsDlg::EditPcClock() { return RunBarPcClockDialog(this, m_values.pcClockFormat); }

std::string CAiElementsDlg::EditPrinterClock()
{
    CPrinterClockDlg dialog(this);
    dialog.m_nFormat = m_values.rtcFormat;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    m_values.rtcFormat = dialog.m_nFormat;
    // The preview uses the local time at the moment of OK.
    return PrinterClockText(m_values.rtcFormat, false, theApp.m_printer.RTC_Mode, velk::GetClock().LocalTime());
}

std::string CAiElementsDlg::EditSpecialField()
{
    CAiSpecialFieldDlg dialog(this);
    dialog.m_nFormat = m_nSpecialFormat;
    if (dialog.exec() != QDialog::Accepted)
        return std::string();
    m_nSpecialFormat = dialog.m_nFormat;
    // Two digits each for year, month and day: 5 March 2031 gives "310305". Without a chosen
    // format the text is empty, and OnKindSettings keeps the existing value.
    return m_nSpecialFormat == 0 ? velk::FormatTimeC("%y%m%d", velk::GetClock().LocalTime()) : std::string();
}

std::string CAiElementsDlg::EditVariableField()
{
    return RunBarVariableFieldDialog(this, m_fields.source, m_fields.spec, m_fields.fieldNo);
}

// ---------------------------------------------------------------- registration

namespace {

// One runner for both symbols. It returns 1 after the object has taken new values, and 0 on Cancel
// or when the object is not of the expected class.
template <class Object, class Dialog>
int RunElementsDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    auto* symbol = dynamic_cast<Object*>(&object);
    if (!symbol)
        return 0;
    Gs1DatabarDialogValues values;
    // The dialog works with the Databar's larger value set. For the other symbol only the base
    // part is filled and later handed back, and the Databar's own members keep their initial
    // values.
    if constexpr (std::is_same_v<Object, CGs1Databar>)
        values = symbol->GetDialogValues(label, dotsPerMmX, dotsPerMmY);
    else
        static_cast<UccEan128DialogValues&>(values) = symbol->GetDialogValues(label, dotsPerMmX, dotsPerMmY);
    Dialog dialog(QApplication::activeWindow());
    // The limits are converted from dots to millimetres. With 8 dots per mm, a label 800 dots wide
    // and 400 high and an offset of 16, X may reach 100 and Y runs from 2 to 52.
    dialog.SetValues(values, DotsToMm(label.right - label.left, dotsPerMmX), DotsToMm(offset, dotsPerMmY),
                     DotsToMm(label.bottom + offset - label.top, dotsPerMmY));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const Gs1DatabarDialogValues result = dialog.Result();
    if constexpr (std::is_same_v<Object, CGs1Databar>)
        symbol->TakeDialogValues(result, label, dotsPerMmX, dotsPerMmY);
    else
        symbol->TakeDialogValues(static_cast<const UccEan128DialogValues&>(result), label, dotsPerMmX, dotsPerMmY);
    return 1;
}

} // namespace

// Each type number must be paired with its own object class; with a wrong pair the cast in the
// runner fails and no dialog opens.
void RegisterGs1Dialogs()
{
    RegisterVelPropertyDialog(TYPE_UCC_EAN128, &RunElementsDialog<CUccEan128, CUccEan128Dlg>);
    RegisterVelPropertyDialog(TYPE_GS1_DATABAR, &RunElementsDialog<CGs1Databar, CGs1DatabarDlg>);
}
