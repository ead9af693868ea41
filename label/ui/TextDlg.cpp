/*
 * Runs the property dialog of a text object, including the sub-dialogs for the different kinds of
 * text. All edits collect in m_values: RunTextDialog fills it before the dialog runs and applies
 * it to the object only after OK, so Cancel also drops what the sub-dialogs changed. The
 * constructor registers pairs of show and read steps in m_steps, and handlers that change m_values
 * first save the controls and afterwards show the new state. The data text is kept as bytes and is
 * converted for display with the character set in m_nDataCharSet, which can change with the font.
 */
#include "label/ui/TextDlg.h"

#include "app/VelkApp.h"
#include "label/Text.h"
#include "label/TimeText.h"
#include "label/ui/TextKindDialogs.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Asks the global printer settings on each call, so the font rules follow the model that is set at
// that moment.
int Model() { return theApp.m_printer.Model; }
std::tm Now() { return velk::GetClock().LocalTime(); }

// The picture beside an orientation button: an "A" turned by quarter turns.
QPixmap OrientationPicture(int quarterTurns)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // Moves the origin to the centre of the picture, so that the rotation turns the letter on the
    // spot and the text rectangle can run from -16 to 16.
    p.translate(16, 16);
    // Positive angles turn clockwise in Qt; the minus sign makes one quarter turn a turn to the
    // left.
    p.rotate(-90.0 * quarterTurns);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(-16, -16, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
    return pm;
}

QStringList Magnifications()
{
    QStringList items;
    // Index 0 shows 1 and index 8 shows 9, so baseIndex and heightIndex are one less than the
    // number on the screen.
    for (int i = 1; i <= 9; ++i)
        items << QString::number(i);
    return items;
}

} // namespace

CTextDlg::CTextDlg(QWidget* parent) : CExchangeDialog(parent)
{
    setWindowTitle(QStringLiteral("Text"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;

    // The position in this list is the kind itself: OnKindChange stores the index in m_values.kind
    // and compares it with the DATA_ constants. Entries must not be reordered without them. The
    // row is not advanced here, because the Setting button shares it.
    m_kind = AddGridCombo(this, grid, row, 115, QStringLiteral("Type:"),
                          {"Fixed text", "Special text", "Variable text", "Counter", "SW Counter", "PC Clock",
                           "Printer Clock", "Expiring date", "EURO exchange"});
    auto* setting = new QPushButton(QStringLiteral("Setting..."), this);
    setting->setObjectName(QStringLiteral("button138"));
    grid->addWidget(setting, row++, 2);
    QLineEdit* name = AddGridEdit(this, grid, row++, 128, QStringLiteral("ID:"));
    // Only the fixed fonts are listed here; OnInitDialog appends the remaining names, and the
    // index in the list is the font number.
    m_font = AddGridCombo(this, grid, row, 109, QStringLiteral("Font:"), {"STANDARD", "MICRO", "BIG", "DRAFT"});
    auto* inverse = new QCheckBox(QStringLiteral("Inverse"), this);
    inverse->setObjectName(QStringLiteral("check165"));
    grid->addWidget(inverse, row++, 2);

    auto* previewBox = new QGroupBox(this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    m_preview = new QLabel(previewBox);
    m_preview->setObjectName(QStringLiteral("static103"));
    m_preview->setMinimumHeight(70);
    previewLayout->addWidget(m_preview);
    grid->addWidget(previewBox, row, 0, 1, 2);
    auto* notPrintable = new QCheckBox(QStringLiteral("Not printable"), this);
    notPrintable->setObjectName(QStringLiteral("check166"));
    grid->addWidget(notPrintable, row++, 2);

    m_data = AddGridEdit(this, grid, row++, 118, QStringLiteral("Data:"));
    QLineEdit* source = AddGridEdit(this, grid, row++, 102, QStringLiteral("Source:"));
    source->setReadOnly(true);
    QLineEdit* field = AddGridEdit(this, grid, row++, 134, QStringLiteral("Field #:"));
    field->setReadOnly(true);
    QLineEdit* x = AddGridEdit(this, grid, row, 119, QStringLiteral("X:"));
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), row++, 2);
    QLineEdit* y = AddGridEdit(this, grid, row, 117, QStringLiteral("Y:"));
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), row++, 2);
    QComboBox* base = AddGridCombo(this, grid, row++, 110, QStringLiteral("Base exp.:"), Magnifications());
    QComboBox* height = AddGridCombo(this, grid, row++, 111, QStringLiteral("Height exp.:"), Magnifications());

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientationRow = new QHBoxLayout(orientationBox);
    auto* orientation = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(orientationBox);
        radio->setObjectName(QStringLiteral("radio%1").arg(120 + i));
        radio->setIcon(QIcon(OrientationPicture(i)));
        radio->setIconSize(QSize(32, 32));
        orientation->addButton(radio, i);
        orientationRow->addWidget(radio);
    }
    grid->addWidget(orientationBox, row++, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Only OK goes through accept, and with it through the reading of the controls; Cancel goes
    // straight to reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    TextDialogValues& v = m_values;
    // The data text in the data field's character set; a text the user left
    // as shown keeps its bytes.
    m_steps.push_back({[this] { ShowData(); },
                       [this] {
                           // Converting to Unicode and back can lose bytes that the code page does
                           // not define. Comparing with the text last shown avoids that round trip
                           // unless the user really typed something.
                           if (m_data->text() != m_shownData) {
                               const int codePage = velk::CodePageOfCharSet(m_nDataCharSet);
                               // A character set without a code page falls back to 1252, the same
                               // choice ShowData makes; the two must agree, or edited text would
                               // come back changed.
                               m_values.data = velk::FromUtf8(m_data->text().toUtf8().toStdString(),
                                                              codePage > 0 ? codePage : velk::CP_1252);
                               // Marks the typed text as already stored, so that a further read
                               // without edits leaves the bytes alone.
                               m_shownData = m_data->text();
                           }
                           return true;
                       }});
    ExchangeCombo(m_font, v.font);
    ExchangeCombo(base, v.baseIndex);
    ExchangeCombo(height, v.heightIndex);
    // The bounds are functions because m_values is filled only after the constructor has finished;
    // a value taken here would be the unset one.
    ExchangeNumber(x, v.x, [] { return 0.0f; }, [&v] { return v.maxX; });
    ExchangeNumber(y, v.y, [&v] { return v.minY; }, [&v] { return v.maxY; });
    // Source and field number are shown only: the user cannot edit them.
    m_steps.push_back({[source, &v] {
                           // A database source is a file path and is decoded as a file name; other
                           // sources are ordinary text of the program.
                           source->setText(v.kinds.dataSource == SOURCE_DATABASE && v.variable
                                               ? QFile::decodeName(v.source.c_str())
                                               : velk::ToQString(v.source));
                       },
                       [] { return true; }});
    // The read half reports success without storing anything, so the field number changes only
    // through the sub-dialog of the variable kind.
    m_steps.push_back({[field, &v] { field->setText(QString::number(v.fieldNumber)); }, [] { return true; }});
    ExchangeRadio(orientation, v.orientation);
    ExchangeCheck(inverse, v.inverse);
    ExchangeCombo(m_kind, v.kind);
    ExchangeText(name, v.name);
    ExchangeCheck(notPrintable, v.notPrintable);
    m_steps.push_back({[this] { m_preview->setText(velk::ToQString(m_strDescription)); }, [] { return true; }});

    // activated is sent for choices by the user only, even when the same entry is picked again.
    // Setting the index from code while the controls are loaded therefore does not open a
    // sub-dialog.
    connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this](int) { OnKindChange(); });
    connect(setting, &QPushButton::clicked, this, &CTextDlg::OnSetting);
    connect(m_font, qOverload<int>(&QComboBox::activated), this, [this](int) { OnFontChange(); });
}

CTextDlg::~CTextDlg() = default;

// Shows the stored bytes and remembers the resulting text, against which the read step later
// detects an edit. Whoever changes m_nDataCharSet or the data has to come through here to keep the
// two in step.
void CTextDlg::ShowData()
{
    const int codePage = velk::CodePageOfCharSet(m_nDataCharSet);
    m_shownData = QString::fromStdString(velk::ToUtf8(m_values.data, codePage > 0 ? codePage : velk::CP_1252));
    m_data->setText(m_shownData);
}

void CTextDlg::OnInitDialog()
{
    const int kind = m_values.kind;
    // Only these kinds hold data typed by the user; for the others the text is produced by a
    // sub-dialog.
    m_data->setReadOnly(!(kind == DATA_FIXED || kind == DATA_VARIABLE || kind == DATA_CURRENCY));
    const std::vector<std::string> names = TextDialogFontNames(Model(), theApp.m_addonFonts);
    // Starts behind the entries already in the list, so the first names are not added twice. This
    // has to precede LoadControls, since an index beyond the end of the list could not be
    // selected.
    for (size_t i = static_cast<size_t>(m_font->count()); i < names.size(); ++i)
        m_font->addItem(velk::ToQString(names[i]));
    LoadControls();
    UpdatePreviewFont();
}

// ---------------------------------------------------------------- kinds

void CTextDlg::OnKindChange()
{
    // A failing check only shows its message; the kind is the list's in
    // any case.
    SaveControls();
    // The kind's own step comes after the number checks. With a bad X the reading ends before it,
    // so the choice is taken straight from the list.
    m_values.kind = m_kind->currentIndex();
    m_data->setReadOnly(true);
    TextDialogValues& v = m_values;
    const TextKindRule rule = TextKindRuleOf(v.kind);
    // Happens before the sub-dialog opens, so a change to another kind drops the source even when
    // that sub-dialog is cancelled.
    if (v.kind != DATA_VARIABLE) {
        v.source.clear();
        v.fieldNumber = 0;
    }
    // Stays empty when the sub-dialog is cancelled or the kind has none, and the previous data or
    // source is then kept.
    std::string result;
    switch (v.kind) {
    case DATA_SPECIAL: result = EditSpecialField(); break;
    case DATA_VARIABLE: result = EditVariableField(); break;
    case DATA_PRINTER_COUNTER: result = EditCounter(); break;
    case DATA_SOFTWARE_COUNTER: result = EditSwCounter(); break;
    case DATA_PC_TIME: result = EditPcClock(); break;
    case DATA_PRINTER_CLOCK: result = EditPrinterClock(); break;
    case DATA_EXPIRY_DATE: result = EditExpiringDate(); break;
    // Yields a direction instead of a text, so the data the user typed stays as it is.
    case DATA_CURRENCY: v.kinds.euroDirection = EditEuroConversion(); break;
    default: break;
    }
    // Without a selection the index is -1; the data field then stays read-only and the variable
    // flag keeps its value.
    if (v.kind >= DATA_FIXED && v.kind <= DATA_CURRENCY) {
        m_data->setReadOnly(!rule.editable);
        v.variable = rule.variable;
    }
    // For a variable text the result describes where the data comes from, so it goes to the source
    // and not to the data.
    if (v.kind == DATA_VARIABLE) {
        if (!result.empty())
            v.source = result;
        // A field number has a meaning only for records of a database and is reset for the other
        // sources.
        if (v.kinds.dataSource != SOURCE_DATABASE)
            v.fieldNumber = 0;
    } else if (!result.empty()) {
        v.data = result;
    }
    LoadControls();
}

// Opens the sub-dialog of the current kind again, with the settings made so far; for a fixed text
// there is none to open.
void CTextDlg::OnSetting() { OnKindChange(); }

// Works on a copy of the counter fields and stores it only after OK. The text returned becomes the
// data of the object, through OnKindChange.
std::string CTextDlg::EditCounter()
{
    CTextCounterDlg d;
    d.m_fields = m_values.kinds.counter;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    m_values.kinds.counter = d.m_fields;
    return d.m_fields.ShownText();
}

std::string CTextDlg::EditSwCounter()
{
    TextKindSettings& k = m_values.kinds;
    CTextSwCounterDlg d;
    d.m_nCombination = k.swCombination;
    d.m_strStart = k.swStart;
    d.m_strIncrement = k.swIncrement;
    d.m_nRepeat = k.swRepeat;
    d.m_nDigits = k.swDigits;
    d.m_nDirection = k.swDirection;
    d.m_strLetters = k.swLetters;
    d.m_nLetterRepeat = k.swLetterRepeat;
    d.m_nLetterDirection = k.swLetterDirection;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    k.swCombination = d.m_nCombination;
    k.swStart = d.m_strStart;
    k.swIncrement = d.m_strIncrement;
    k.swRepeat = d.m_nRepeat;
    k.swDigits = d.m_nDigits;
    k.swDirection = d.m_nDirection;
    k.swLetters = d.m_strLetters;
    k.swLetterRepeat = d.m_nLetterRepeat;
    k.swLetterDirection = d.m_nLetterDirection;
    // Built from the settings just written back, so it has to come after the assignments above.
    return SoftwareCounterDescription(k);
}

std::string CTextDlg::EditPcClock()
{
    CPcClockDlg d;
    d.m_nFormat = m_values.kinds.pcClockFormat;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    m_values.kinds.pcClockFormat = d.m_nFormat;
    // The text depends on the font as well. OnKindChange has saved the controls before, and the
    // font is read ahead of the checked numbers, so m_values.font is the current choice even if a
    // number was refused.
    return PcClockText(d.m_nFormat, IsTitleFont(Model(), m_values.font), Now());
}

std::string CTextDlg::EditPrinterClock()
{
    CPrinterClockDlg d;
    d.m_nFormat = m_values.kinds.printerClockFormat;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    m_values.kinds.printerClockFormat = d.m_nFormat;
    // Unlike the text of the PC clock, this one also depends on the clock mode set for the
    // printer.
    return PrinterClockText(d.m_nFormat, IsTitleFont(Model(), m_values.font), theApp.m_printer.RTC_Mode, Now());
}

std::string CTextDlg::EditExpiringDate()
{
    CExpiringDateDlg d;
    d.m_nDays = m_values.kinds.expiryDays;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    m_values.kinds.expiryDays = d.m_nDays;
    return ExpiryDateText(d.m_nDays, Now());
}

// Returns the old direction after Cancel, because the caller assigns the result in any case.
int CTextDlg::EditEuroConversion()
{
    CEuroConversionDlg d;
    d.m_nDirection = m_values.kinds.euroDirection;
    if (d.exec() != QDialog::Accepted)
        return m_values.kinds.euroDirection;
    return d.m_nDirection;
}

std::string CTextDlg::EditSpecialField()
{
    CTextSpecialFieldDlg d;
    d.m_nFormat = m_values.kinds.specialFormat;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    m_values.kinds.specialFormat = d.m_nFormat;
    return velk::SpecialTimeFormatText(d.m_nFormat, Now(), IDS_DAY_NAME_FIRST, IDS_MONTH_NAME_FIRST);
}

std::string CTextDlg::EditVariableField()
{
    CTextVariableFieldDlg d;
    d.m_nSource = m_values.kinds.dataSource;
    // The field number counts from 1 and the sub-dialog from 0: field 3 is handed over as 2 and
    // comes back as 3. No field, 0, becomes -1 and returns to 0 when nothing is chosen.
    d.m_nRecordField = m_values.fieldNumber - 1;
    d.m_strSourceData = m_values.source;
    if (d.exec() != QDialog::Accepted)
        return std::string();
    m_values.kinds.dataSource = d.m_nSource;
    m_values.fieldNumber = d.m_nRecordField + 1;
    if (d.m_nSource >= SOURCE_DATABASE && d.m_nSource <= SOURCE_SERIAL && !d.m_strSourceData.empty())
        m_values.source = d.m_strSourceData;
    // OnKindChange overwrites the source with this description unless it is empty; only then does
    // the source assigned above remain.
    return VariableSourceDescription(d.m_nSource, d.m_strSourceData);
}

// ---------------------------------------------------------------- fonts

std::string CTextDlg::GetPreviewFaceName(int font)
{
    return TextDialogPreviewFace(Model(), theApp.m_addonFonts, font);
}

int CTextDlg::GetFontCellHeight(int font) { return TextDialogCellHeight(Model(), theApp.m_addonFonts, font); }

void CTextDlg::OnFontChange()
{
    // Brings the new font number into m_values, and stores typed data while the old character set
    // still applies. Without this the redisplay in UpdatePreviewFont would discard the typing.
    SaveControls();
    UpdatePreviewFont();
}

// Sets the sample to the face, height and style of the chosen font and, for an add-on font,
// switches the character set of the data field.
void CTextDlg::UpdatePreviewFont()
{
    const int font = m_values.font;
    std::string face = GetPreviewFaceName(font);
    const int height = GetFontCellHeight(font);
    bool bold = false, italic = false, underline = false;
    const AddonFontEntry* entry = AddonFontOf(theApp.m_addonFonts, font);
    if (entry) {
        // Bold counts only for a face without a regular style: with both flags set the sample is
        // drawn in normal weight.
        bold = entry->regular == 0 && entry->bold != 0;
        italic = entry->italic != 0;
        underline = entry->underline != 0;
    }
    // Qt always makes a font: a face that is not installed falls back.
    if (face.empty() || !QFontDatabase::hasFamily(velk::ToQString(face)))
        face = kFallbackPreviewFace;
    m_previewFont = QFont(velk::ToQString(face));
    // QFont refuses a pixel size of zero or less, so the height is raised to at least 1.
    m_previewFont.setPixelSize(std::max(1, height));
    m_previewFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    m_previewFont.setItalic(italic);
    m_previewFont.setUnderline(underline);
    m_preview->setFont(m_previewFont);
    m_strDescription = velk::LoadString(IDS_PREVIEW_SAMPLE);
    m_preview->setText(velk::ToQString(m_strDescription));
    if (entry) {
        m_nDataCharSet = TextDialogDataCharSet(theApp.m_addonFonts, font, m_nDataCharSet);
        // The bytes stay the same and only their reading changes: E0 appears as an accented Latin
        // a under code page 1252 and as a Cyrillic a under 1251.
        ShowData();
    }
}

// ---------------------------------------------------------------- OK

bool CTextDlg::Validate()
{
    // Zero means the data is accepted; another value is the id of the message to show. The check
    // looks at m_values, so the controls must have been read before it.
    if (const int refusal = TextDialogDataRefusal(m_values.data, Model(), m_values.font)) {
        velk::MessageBoxId(refusal, velk::MB_OK | velk::MB_ICONWARNING);
        m_data->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- registration

namespace {

// Returns 1 only after the values were applied to the object; 0 stands for Cancel and for an
// object that is not a CText.
int RunTextDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    auto* text = dynamic_cast<CText*>(&object);
    if (!text)
        return 0;
    CTextDlg dialog(QApplication::activeWindow());
    // Has to precede exec: the kind, the font and the limits of X and Y all come from here when
    // the dialog opens.
    dialog.m_values = TextDialogValuesOf(*text, label, offset, dotsPerMmX, dotsPerMmY, Model());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    ApplyTextDialogValues(*text, dialog.m_values, label, dotsPerMmX, dotsPerMmY, Model());
    return 1;
}

} // namespace

void RegisterTextPropertyDialog() { RegisterVelPropertyDialog(TYPE_TEXT, &RunTextDialog); }
