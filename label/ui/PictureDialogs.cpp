/*
 * Runs the property dialogs of three kinds of label object: graphic text, an image with effects,
 * and a BMP image. RunDialog copies the object's values into the dialog's data member, executes
 * the dialog, and hands the values back to the object after OK. In between, the steps that each
 * constructor registers carry values between that member and the controls, one function loading
 * and one saving with its check. The effects dialog also keeps an untouched source bitmap beside
 * the preview it draws. Files and fonts are picked through replaceable choosers, with the Qt
 * dialogs as the default.
 */
#include "label/ui/PictureDialogs.h"

#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/FileIo.h"
#include "platform/MessageService.h"
#include "platform/ui/QPainterCanvas.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// While a chooser is empty, the Qt dialog is used in its place.
FontChooser g_fontChooser;
FileChooser g_fileChooser;

// Translates the font to a QFont for the dialog and the choice back again. After a Cancel it
// returns false and leaves font untouched.
bool RunFontDialog(LogFont& font)
{
    QFont start;
    if (!font.faceName.empty())
        start.setFamily(velk::ToQString(font.faceName));
    // The sign of the height is dropped and pixels at 96 dpi become points: a height of -16 gives
    // 12 points. A height of 0 keeps Qt's default size.
    if (font.lfHeight != 0)
        start.setPointSizeF(std::abs(font.lfHeight) * 72.0 / 96.0);
    // A weight of 0 or less counts as 400, the normal weight, and 1000 is the upper limit for a
    // QFont weight.
    start.setWeight(static_cast<QFont::Weight>(font.lfWeight > 0 ? std::min(font.lfWeight, 1000) : 400));
    start.setItalic(font.lfItalic != 0);
    start.setUnderline(font.lfUnderline != 0);
    start.setStrikeOut(font.lfStrikeOut != 0);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, QApplication::activeWindow(), QStringLiteral("Font"),
                                              QFontDialog::ScalableFonts);
    if (!ok)
        return false;
    const LogFont picked = LogFontOfPoints(velk::FromQString(chosen.family()), chosen.pointSizeF(),
                                           static_cast<int>(chosen.weight()), chosen.italic(), chosen.underline(),
                                           chosen.strikeOut());
    // Starting from the caller's font keeps the fields that the dialog cannot set, such as
    // lfEscapement. The width is set to 0 so that an old width does not distort the new face.
    LogFont result = font;
    result.faceName = picked.faceName;
    result.lfHeight = picked.lfHeight;
    result.lfWidth = 0;
    result.lfWeight = picked.lfWeight;
    result.lfItalic = picked.lfItalic;
    result.lfUnderline = picked.lfUnderline;
    result.lfStrikeOut = picked.lfStrikeOut;
    result.lfCharSet = picked.lfCharSet;
    font = result;
    return true;
}

// Opens at the current file if there is one, otherwise in the folder. After a Cancel Qt returns a
// null string, so the result is empty.
std::string RunFileDialog(const std::string& current, const std::string& folder, const std::string& filter)
{
    QString start = velk::ToQString(current.empty() ? folder : current);
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), start,
                                                      velk::ToQString(filter));
    return velk::FromQString(path);
}

std::string ChooseFile(const std::string& current, const std::string& filter)
{
    return g_fileChooser ? g_fileChooser(current, theApp.m_dirs.DirLogo, filter)
                         : RunFileDialog(current, theApp.m_dirs.DirLogo, filter);
}

// Six significant digits hide the noise of the float: 0.1f shows as "0.1" and 12.5f as "12.5".
QString Number(float value) { return velk::ToQString(velk::FormatC("%.6g", static_cast<double>(value))); }

// CR LF in the object, LF in the edit.
QString EditText(const std::string& text)
{
    std::string s;
    // A CR is dropped only if an LF follows directly, so "a\r\nb" becomes "a\nb" while a lone CR,
    // even at the very end, is kept.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            s += text[i];
    return velk::ToQString(s);
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". A line break that was a bare LF in the
// object therefore comes back as CR LF.
std::string ObjectText(const QString& text)
{
    const std::string s = velk::FromQString(text);
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Uses a whole grid row and moves the caller's row on to the next one. The object name carries the
// id; eventFilter recognises the sharpen level combo by it.
QComboBox* AddCombo(QGridLayout* grid, int& row, QWidget* parent, int id, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->addItems(items);
    grid->addWidget(combo, row++, 0, 1, 3);
    return combo;
}

// The last entry is first + (count - 1) * step: Items(-200, 11, 40) runs from -200 to 200, and
// Items(30, 12, 30) from 30 to 360.
QStringList Items(int first, int count, int step, const char* suffix = "")
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::number(first + i * step) + QString::fromLatin1(suffix);
    return items;
}

// Counting in whole tenths avoids a growing rounding error: Factors(1, 9) gives 0.1 to 0.9 and
// Factors(11, 10) gives 1.1 to 2.0.
QStringList Factors(int first, int count)   // tenths
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::fromLatin1(velk::FormatC("%.1f", (first + i) / 10.0).c_str());
    return items;
}

} // namespace

// Setting an empty chooser brings the Qt dialog back.
void SetFontChooser(FontChooser chooser) { g_fontChooser = std::move(chooser); }
void SetFileChooser(FileChooser chooser) { g_fileChooser = std::move(chooser); }

LogFont LogFontOfPoints(const std::string& face, double points, int weight, bool italic, bool underline,
                        bool strikeOut)
{
    // The default font supplies the fields that have no parameter here.
    LogFont f = DefaultTextGrMlFont();
    // The limit counts bytes of the string, not characters.
    f.faceName = face.substr(0, kLogFontFaceBytes);
    // A negative height means the character height rather than the cell height, as in a Windows
    // LOGFONT. At 96 dpi 12 points give -16, and 10 points give 13.33, rounded to -13.
    f.lfHeight = -static_cast<int32_t>(std::lround(points * 96.0 / 72.0));
    f.lfWeight = weight;
    f.lfItalic = italic ? 1 : 0;
    f.lfUnderline = underline ? 1 : 0;
    f.lfStrikeOut = strikeOut ? 1 : 0;
    f.lfCharSet = 0;
    return f;
}

// One angle shared by all image dialogs: OnSpin sets it to 0 and OnSpinTick advances it through
// the returned reference.
int& PictureSpinAngle()
{
    static int angle = 0;
    return angle;
}

// ---------------------------------------------------------------- CPictureDialogBase

void CPictureDialogBase::ExchangeInteger(QLineEdit* edit, int& member, int minimum, int maximum)
{
    // The step holds a reference to the member and a pointer to the edit, so both must live as
    // long as m_steps. The limits are copied.
    m_steps.push_back({[edit, &member] { edit->setText(QString::number(member)); },
                       [edit, &member, minimum, maximum] {
                           bool ok = false;
                           // Parsing as long long lets an entry such as 3000000000 reach the range
                           // test instead of overflowing an int. Empty text and "12.5" fail the
                           // parse and get the same message.
                           const long long v = edit->text().trimmed().toLongLong(&ok);
                           if (!ok || v < minimum || v > maximum) {
                               velk::MessageBoxText(velk::FormatC("Please enter an integer between %d and %d.",
                                                                  minimum, maximum),
                                                    velk::MB_OK | velk::MB_ICONWARNING);
                               edit->setFocus();
                               edit->selectAll();
                               return false;
                           }
                           // The range test makes this cast exact. After a refusal the member
                           // keeps its former value.
                           member = static_cast<int>(v);
                           return true;
                       }});
}

// For values that are only displayed. The saving half does nothing, so the rounded text is not
// read back into the float.
void CPictureDialogBase::ExchangeShown(QLineEdit* edit, float& member)
{
    edit->setReadOnly(true);
    m_steps.push_back({[edit, &member] { edit->setText(Number(member)); }, [] { return true; }});
}

// ---------------------------------------------------------------- CTextGrMlDlg

namespace {

QPixmap OrientationPicture(int orientation)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // Moving the origin to the centre of the 32 by 32 picture makes the letter turn in place;
    // orientation 1 turns it 90 degrees clockwise.
    p.translate(16, 16);
    p.rotate(90.0 * orientation);
    QFont f;
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(QRect(-16, -16, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
    return pm;
}

} // namespace

// The control ids end up in the object names, and m_row advances as rows are filled, so the order
// of these calls is the order on screen.
CTextGrMlDlg::CTextGrMlDlg(QWidget* parent) : CPictureDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Graphic text"));
    auto* font = new QPushButton(QStringLiteral("Font..."), this);
    font->setObjectName(QStringLiteral("button190"));
    m_grid->addWidget(font, m_row, 0);
    m_sample = new QLabel(QStringLiteral("Sample"), this);
    m_sample->setObjectName(QStringLiteral("static102"));
    m_grid->addWidget(m_sample, m_row++, 1, 1, 2);
    m_grid->addWidget(new QLabel(QStringLiteral("Data:"), this), m_row++, 0, 1, 3);
    m_dataField = new QPlainTextEdit(this);
    m_dataField->setObjectName(QStringLiteral("edit124"));
    m_grid->addWidget(m_dataField, m_row++, 0, 1, 3);
    QLineEdit* x = AddEdit(119, "X:");
    QLineEdit* y = AddEdit(117, "Y:");
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    QButtonGroup* orientation =
        AddPictureRadios(QStringLiteral("Orientation"), 4, [](int i) { return OrientationPicture(i); });
    AddButtons();
    connect(font, &QPushButton::clicked, this, &CTextGrMlDlg::OnFont);

    // The steps refer to fields inside m_text. RunDialog later assigns to m_text in place, which
    // keeps these references valid.
    TextGrMlDialogData& d = m_text;
    // The sample caption is only shown, so its save half just succeeds.
    m_steps.push_back({[this] { m_sample->setText(velk::ToQString(m_text.sample)); }, [] { return true; }});
    m_steps.push_back({[this] { m_dataField->setPlainText(EditText(m_text.text)); },
                       [this] {
                           m_text.text = ObjectText(m_dataField->toPlainText());
                           return true;
                       }});
    // The limits are functions because m_text is filled after the constructor has finished; a
    // limit read here would be taken too early.
    ExchangeNumber(x, d.x, [] { return 0.0f; }, [this] { return m_text.xMaximum; });
    ExchangeNumber(y, d.y, [this] { return m_text.yMinimum; }, [this] { return m_text.yMaximum; });
    ExchangeCheck(notPrintable, d.notPrintable);
    ExchangeRadio(orientation, d.orientation);
}

void CTextGrMlDlg::showEvent(QShowEvent* event)
{
    CShapeDialog::showEvent(event);
    // The base class sees each show event, but the read-back and the font set-up below happen only
    // at the first.
    if (m_started)
        return;
    m_started = true;
    // The values are read back once: a position outside the label shows
    // its range message while the dialog starts.
    SaveControls();
    RebuildFonts();
}

// Draws the sample in the chosen face at a fixed height of 24 and without slope, whatever size and
// angle the text has. The changes are made to a copy, so m_text.font keeps its real height and
// escapement.
void CTextGrMlDlg::RebuildFonts()
{
    LogFont preview = m_text.font;
    preview.lfHeight = 24;
    preview.lfEscapement = 0;
    velk::FontSpec spec;
    // If no font description can be made, the label keeps its previous font but still shows the
    // new face name.
    if (TrueTypeFontSpec(preview, spec))
        m_sample->setFont(velk::QPainterCanvas::ToQFont(spec));
    m_sample->setText(velk::ToQString(m_text.font.faceName));
    // The sample step loads from this field, so without the assignment the next LoadControls would
    // put the old name back.
    m_text.sample = m_text.font.faceName;
    // Qt fonts carry no character set: the data field keeps its font.
    m_dataField->setFont(m_dataField->font());
    m_sample->update();
    m_dataField->update();
}

void CTextGrMlDlg::OnFont()
{
    SaveControls();
    // The chooser works on a copy; m_text.font changes only when a font was chosen.
    LogFont font = m_text.font;
    const bool chosen = g_fontChooser ? g_fontChooser(font) : RunFontDialog(font);
    if (!chosen)
        return;
    m_text.font = font;
    RebuildFonts();
}

// ---------------------------------------------------------------- CEnImageDlg

namespace {

constexpr velk::ColorRef kWhite = velk::MakeRgb(255, 255, 255);

struct CheckControl {
    int id;
    int setting;
    const char* caption;
    bool hidden;
};
// The hidden boxes are created and exchanged like the visible ones, so their settings also pass
// through the dialog. The setting is the index into the effects of m_image.
const CheckControl kChecks[] = {
    {1002, EFFECT_GRAY, "Gray", false},          {1004, EFFECT_ROTATE, "Rotate ", false},
    {1003, EFFECT_SHEAR_Y, "Y Shear", true},     {1005, EFFECT_SHEAR_X, "X Shear", true},
    {1006, EFFECT_BLUR, "Blur", true},           {1008, EFFECT_SHRINK, "Shrink", true},
    {1009, EFFECT_ENLARGE, "Enlarge", true},     {1010, EFFECT_FLIP_HORZ, "Flip Horz", false},
    {1011, EFFECT_FLIP_VERT, "Flip Vert", false}, {1012, EFFECT_NEGATE, "Negate", false},
    {1014, EFFECT_COLOR_WEIGHTING, "Color Weighting", true},
    {1016, EFFECT_PROCESSOR_CHAIN, "Use Processor Array", true},
    {1017, EFFECT_SHARPEN, "Sharpen", false},
};

} // namespace

// Keeps two bitmaps: m_source holds the picture as loaded, and m_preview is rebuilt from it for
// each change, so effects do not pile up on one another.
CEnImageDlg::CEnImageDlg(QWidget* parent)
    : CPictureDialogBase(parent), m_preview(std::make_unique<velk::CPictureBitmap>(kWhite)),
      m_source(std::make_unique<velk::CPictureBitmap>(kWhite))
{
    setWindowTitle(QStringLiteral("Image"));
    setContentsMargins(0, 0, 0, 0);
    PictureEffects& e = m_image.effects;
    for (const CheckControl& c : kChecks) {
        QCheckBox* check = AddCheck(c.id, c.caption);
        check->setVisible(!c.hidden);
        ExchangeCheck(check, e[size_t(c.setting)]);
        // The id is copied into the lambda because c refers to the loop's current entry. Using
        // clicked means that boxes set by LoadControls do not start another preview.
        connect(check, &QCheckBox::clicked, this, [this, id = c.id] {
            // During a spin the other boxes still reach UpdatePreview, which saves the controls
            // before it returns, so the next tick uses the new setting.
            if ((id == 1014 || id == 1016) && m_spinning)
                return;
            UpdatePreview();
        });
    }
    const QStringList levels = Items(1, 10, 1, " ");
    // Thirteen entries: "0 (360)" first, then 30 to 360 in steps of 30.
    QStringList rotations = {QStringLiteral("0 (360)")};
    rotations << Items(30, 12, 30);
    struct ComboControl { int id; int setting; QStringList items; bool hidden; };
    const ComboControl combos[] = {
        {1018, EFFECT_BLUR_LEVEL, levels, true},      {1019, EFFECT_SHARPEN_LEVEL, levels, false},
        {1020, EFFECT_SHRINK_FACTOR, Factors(1, 9), true}, {1022, EFFECT_ENLARGE_FACTOR, Factors(11, 10), true},
        {1023, EFFECT_ROTATION, rotations, false},    {1024, EFFECT_SHEAR_Y_SHIFT, Items(-200, 11, 40), true},
        {1025, EFFECT_SHEAR_X_SHIFT, Items(-200, 11, 40), true},
    };
    for (const ComboControl& c : combos) {
        QComboBox* combo = AddCombo(m_grid, m_row, this, c.id, c.items);
        combo->setVisible(!c.hidden);
        ExchangeCombo(combo, e[size_t(c.setting)]);
        // The sharpen level is applied when the focus leaves its combo, through eventFilter; the
        // other combos apply at once when the user picks an entry.
        if (c.id == 1019)
            combo->installEventFilter(this);
        else
            connect(combo, &QComboBox::activated, this, [this] { UpdatePreview(); });
    }
    QLineEdit* y = AddEdit(117, "Y");
    QLineEdit* x = AddEdit(119, "X");
    QLineEdit* yPercent = AddEdit(121, "Y % exp.");
    QLineEdit* xPercent = AddEdit(120, "X % exp.");
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    QLineEdit* originalHeight = AddEdit(118, "Original Height:");
    QLineEdit* originalWidth = AddEdit(104, "Original Width:");
    auto* fileName = new QLineEdit(this);
    fileName->setObjectName(QStringLiteral("edit102"));
    m_grid->addWidget(new QLabel(QStringLiteral("File name:"), this), m_row, 0);
    m_grid->addWidget(fileName, m_row++, 1, 1, 2);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("button149"));
    m_grid->addWidget(browse, m_row, 0);
    // The spin button is created but stays hidden.
    m_spin = new QPushButton(QStringLiteral("&Spin"), this);
    m_spin->setObjectName(QStringLiteral("button1007"));
    m_spin->setVisible(false);
    m_grid->addWidget(m_spin, m_row++, 1);
    AddButtons();
    // Room for the preview at (320, 10).
    m_grid->setColumnMinimumWidth(3, 300);

    ExchangeNumber(y, m_image.y);
    ExchangeNumber(x, m_image.x);
    // A percentage of 0 is refused, so the picture cannot be scaled to nothing.
    ExchangeInteger(yPercent, m_image.yPercent, 1, 10000);
    ExchangeInteger(xPercent, m_image.xPercent, 1, 10000);
    ExchangeCheck(notPrintable, m_image.notPrintable);
    ExchangeShown(originalHeight, m_image.originalHeight);
    ExchangeShown(originalWidth, m_image.originalWidth);
    ExchangeText(fileName, m_image.fileName);

    // Only typing sends textEdited. The setText calls of LoadControls do not, which keeps
    // UpdatePreview from triggering itself.
    for (QLineEdit* percent : {xPercent, yPercent})
        connect(percent, &QLineEdit::textEdited, this, [this] { UpdatePreview(); });
    connect(browse, &QPushButton::clicked, this, &CEnImageDlg::OnBrowse);
    connect(m_spin, &QPushButton::clicked, this, &CEnImageDlg::OnSpin);
    m_timer = new QTimer(this);
    // Ticks come every 10 ms, but only after OnSpin has started the timer.
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &CEnImageDlg::OnSpinTick);
}

CEnImageDlg::~CEnImageDlg() = default;

void CEnImageDlg::showEvent(QShowEvent* event)
{
    if (!m_started) {
        m_started = true;
        // Both bitmaps get the object's picture before UpdatePreview runs, because that stops
        // early while m_source is empty. This happens only once, so a later show keeps a picture
        // the user has browsed for.
        if (m_image.source) {
            m_source->DeleteObject();
            m_source->CopyFromHandle(m_image.source.get());
            m_preview->DeleteObject();
            m_preview->CopyFromHandle(m_image.source.get());
        }
    }
    CShapeDialog::showEvent(event);
    if (m_image.hasPicture)
        UpdatePreview();
}

void CEnImageDlg::UpdatePreview()
{
    // SaveControls comes first in the condition, so the entries are taken over even if no drawing
    // follows. Nothing is drawn after a refused entry, during a spin, when OnSpinTick does the
    // drawing, or without a picture.
    if (!SaveControls() || m_spinning || m_source->IsEmpty())
        return;
    m_preview->DeleteObject();
    m_preview->CopyFrom(m_source.get());
    ApplyPictureEffects(*m_preview, m_image.effects, m_image.xPercent, m_image.yPercent, EffectRun::Preview);
    LoadControls();
    update();
}

// Without a picture the stored sizes stay as they are, but the controls are loaded all the same.
void CEnImageDlg::ShowOriginalSize()
{
    if (const velk::PictureBits* bits = m_source->GetSafeHandle())
        SetPictureOriginalSize(m_image, bits->width, bits->height);
    LoadControls();
}

void CEnImageDlg::OnBrowse()
{
    // A running spin is stopped first: UpdatePreview would draw nothing while m_spinning is set,
    // and the new picture would not appear with its effects.
    if (m_spinning)
        OnSpin();
    // Keeps what the user has typed, since the LoadControls calls further down overwrite the
    // controls from m_image.
    SaveControls();
    const std::string path =
        ChooseFile(m_image.fileName, "Images (*.bmp *.gif *.jpeg *.jpg);;");
    if (!path.empty()) {
        // Loading into a separate bitmap leaves the current picture and file name unchanged if the
        // file cannot be read.
        auto loaded = std::make_unique<velk::CPictureBitmap>(kWhite);
        if (loaded->LoadPictureFile(path, kWhite)) {
            m_source = std::move(loaded);
            m_preview->DeleteObject();
            m_preview->CopyFrom(m_source.get());
            m_image.fileName = path;
            m_image.hasPicture = 1;
            // Must come before UpdatePreview, which saves the controls first: the old name still
            // in the edit would otherwise overwrite the new path.
            LoadControls();
            UpdatePreview();
        }
    }
    ShowOriginalSize();
}

// Works as a switch: the first click starts the spin and the next one stops it, leaving the last
// turned picture on screen. Without a picture nothing starts.
void CEnImageDlg::OnSpin()
{
    if (m_spinning) {
        m_timer->stop();
        m_spinning = false;
        m_spin->setText(QStringLiteral("&Spin"));
        return;
    }
    if (m_source->IsEmpty())
        return;
    PictureSpinAngle() = 0;
    m_timer->start();
    m_spinning = true;
    m_spin->setText(QStringLiteral("&Stop"));
}

void CEnImageDlg::OnSpinTick()
{
    // Each tick starts from the source again, so the angle is the total turn: the third tick turns
    // the original by 15 degrees instead of turning an already turned picture.
    m_preview->DeleteObject();
    m_preview->CopyFrom(m_source.get());
    PictureSpinAngle() += 5;
    ApplyPictureEffects(*m_preview, m_image.effects, m_image.xPercent, m_image.yPercent, EffectRun::Spin,
                        PictureSpinAngle());
    LoadControls();
    update();
}

// Watches the sharpen level combo and passes the event on to the base class, so the normal focus
// handling still takes place.
bool CEnImageDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched->objectName() == QStringLiteral("combo1019"))
        UpdatePreview();
    return CPictureDialogBase::eventFilter(watched, event);
}

void CEnImageDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const velk::ImageView view = m_preview->GetImageView();
    if (!view.pixels)
        return;
    QPainter painter(this);
    // Fills the whole dialog in grey before the picture is drawn; this is skipped when there are
    // no pixels. The child controls paint themselves on top.
    painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    // The QImage uses the preview's pixels without copying them, so m_preview must not change
    // before drawImage is done. The stride counts pixels of 4 bytes: 100 pixels make lines of 400
    // bytes.
    QImage image(reinterpret_cast<const uchar*>(view.pixels), view.width, view.height, view.stride * 4,
                 QImage::Format_RGB32);
    painter.drawImage(320, 10, image);
}

void CEnImageDlg::accept()
{
    // Without a picture OK does nothing and the dialog stays open.
    if (m_source->IsEmpty())
        return;
    if (!SaveControls())
        return;
    // Hands over a copy of the source picture, not of the preview, because m_source ends with the
    // dialog. The effects travel as settings in m_image and are not burnt into the pixels.
    if (const velk::PictureBits* bits = m_source->GetSafeHandle())
        m_image.source = std::make_shared<velk::PictureBits>(*bits);
    QDialog::accept();
}

// ---------------------------------------------------------------- CImageDlg

CImageDlg::CImageDlg(QWidget* parent) : CPictureDialogBase(parent)
{
    setWindowTitle(QStringLiteral("BMP Image"));
    QLineEdit* x = AddEdit(119, "X:");
    QLineEdit* y = AddEdit(117, "Y:");
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("edit102"));
    m_grid->addWidget(new QLabel(QStringLiteral("File name:"), this), m_row, 0);
    m_grid->addWidget(m_fileName, m_row++, 1, 1, 2);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("button149"));
    m_grid->addWidget(browse, m_row++, 0);
    QLineEdit* xPercent = AddEdit(120, "X % exp.");
    QLineEdit* yPercent = AddEdit(121, "Y % exp.");
    QLineEdit* originalHeight = AddEdit(118, "Original Height:");
    QLineEdit* originalWidth = AddEdit(104, "Original Width:");
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    AddButtons();
    connect(browse, &QPushButton::clicked, this, &CImageDlg::OnBrowse);

    ImageDialogData& d = m_bitmap;
    // The limits are read when the entry is checked, since m_bitmap is assigned only after
    // construction. X runs from 0 to the label width, and Y from the offset to the label length.
    ExchangeNumber(x, d.x, [] { return 0.0f; }, [this] { return m_bitmap.labelWidth; });
    ExchangeNumber(y, d.y, [this] { return m_bitmap.offset; }, [this] { return m_bitmap.labelLength; });
    ExchangeText(m_fileName, d.fileName);
    ExchangeInteger(xPercent, d.xPercent, 1, 10000);
    ExchangeInteger(yPercent, d.yPercent, 1, 10000);
    ExchangeShown(originalHeight, d.originalHeight);
    ExchangeShown(originalWidth, d.originalWidth);
    ExchangeCheck(notPrintable, d.notPrintable);
}

void CImageDlg::OnBrowse()
{
    // Typed entries are saved first because LoadControls rewrites the controls after a file was
    // chosen. The file itself is not opened here; accept looks at it.
    SaveControls();
    const std::string path = ChooseFile(m_bitmap.fileName, "Bitmap files (*.bmp)");
    if (path.empty())
        return;
    m_bitmap.fileName = path;
    LoadControls();
}

void CImageDlg::accept()
{
    if (!SaveControls())
        return;
    // The file must be readable only if the object holds no bitmap data of its own. An empty name
    // is accepted without a check.
    if (!m_bitmap.fileName.empty() && !m_bitmap.hasDib && !velk::IsReadableRegularFile(m_bitmap.fileName)) {
        velk::MessageBoxId(IDS_FILE_NOT_FOUND, velk::MB_OK);
        m_fileName->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- registration

namespace {

// Runs the dialog on the object's values; after OK the object takes them
// (1 when it did).
template <class Object, class Dialog, auto Member>
int RunDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    // An object of another class gives null, and the result is 0 without a dialog.
    auto* target = dynamic_cast<Object*>(&object);
    if (!target)
        return 0;
    Dialog dialog(QApplication::activeWindow());
    // Filled before exec, because the controls are loaded from this member when the dialog is
    // shown. Member is a template argument that selects the data member of each dialog class.
    dialog.*Member = target->DialogData(label, offset, dotsPerMmX, dotsPerMmY);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return target->ApplyDialogData(dialog.*Member, label, dotsPerMmX, dotsPerMmY) ? 1 : 0;
}

} // namespace

// Each type constant must be paired with the class its objects really have; with a wrong pair the
// cast in RunDialog fails and no dialog opens.
void RegisterPictureDialogs()
{
    RegisterVelPropertyDialog(TYPE_TEXT_GR, &RunDialog<CTextGrMl, CTextGrMlDlg, &CTextGrMlDlg::m_text>);
    RegisterVelPropertyDialog(TYPE_EN_IMAGE, &RunDialog<CEnImage, CEnImageDlg, &CEnImageDlg::m_image>);
    RegisterVelPropertyDialog(TYPE_IMAGE, &RunDialog<CImage, CImageDlg, &CImageDlg::m_bitmap>);
}
