/*
 * Builds the four shape dialogs on one base class and connects them to the label objects. Each
 * constructor lays out its controls row by row and then registers the exchanges, whose sequence is
 * also the order in which OK reads and checks them. The exchanges work directly on m_data, which
 * RunDialog fills from the object before the dialog runs and gives back after OK. Bounds are
 * passed as functions, because m_data is not filled yet while the constructor runs and some limits
 * depend on values read a moment earlier.
 */
#include "label/ui/ShapeDialogs.h"

#include "label/Ellipse.h"
#include "label/FillArea.h"
#include "label/Line.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Bounds of a check that depend on earlier values: b + 0.1 - v, formed in
// double precision and handed over in single precision.
float UpperBound(float bound, float value)
{
    // With a bound of 100 and a value of 30 the limit is 70.1, so a shape that ends exactly on the
    // edge of the label passes and may even reach 0.1 mm beyond it.
    return static_cast<float>(static_cast<double>(bound) + 0.1 - static_cast<double>(value));
}

// The pictures beside the radio buttons.
QPixmap LinePicture(bool horizontal)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    if (horizontal)
        p.fillRect(4, 14, 24, 4, Qt::black);
    else
        p.fillRect(14, 4, 4, 24, Qt::black);
    return pm;
}

// Works out each of the 24 by 24 pixels from the ground under it and the pattern, then puts a
// frame around the result.
QPixmap PatternPicture(int pattern)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // What lies under the area: the lower half grey, to show the patterns
    // that combine with it.
    QImage img(24, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool under = y >= 12;
            const bool check = ((x + y) % 2) == 1;
            QRgb c = under ? qRgb(128, 128, 128) : qRgb(255, 255, 255);
            switch (pattern) {
            case 0: c = qRgb(255, 255, 255); break;
            case 1: c = qRgb(0, 0, 0); break;
            // Inverts the ground: white 255 becomes 0 and grey 128 becomes 127.
            case 2: c = under ? qRgb(127, 127, 127) : qRgb(0, 0, 0); break;
            // Blackens the pixels where x + y is odd and lets the ground show between them; the
            // next pattern does the same with white.
            case 3: if (check) c = qRgb(0, 0, 0); break;
            case 4: if (check) c = qRgb(255, 255, 255); break;
            default: break;
            }
            img.setPixel(x, y, c);
        }
    p.drawImage(4, 4, img);
    p.setPen(Qt::black);
    // The pen draws the right and bottom sides at 3 + 25 = 28, so the frame lies just outside the
    // image, which covers 4 to 27.
    p.drawRect(3, 3, 25, 25);
    return pm;
}

} // namespace

// ---------------------------------------------------------------- CShapeDialog

CShapeDialog::CShapeDialog(QWidget* parent) : CExchangeDialog(parent)
{
    // Passing the dialog installs this as its layout; AddButtons relies on it being a QVBoxLayout.
    auto* layout = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    layout->addLayout(m_grid);
}

QComboBox* CShapeDialog::AddThicknessCombo(int items)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("combo106"));
    // The item at index i reads i + 1, so the index that is exchanged is one less than the
    // thickness shown.
    for (int i = 1; i <= items; ++i)
        combo->addItem(QString::number(i));
    m_grid->addWidget(new QLabel(QStringLiteral("Thickness:"), this), m_row, 0);
    // Only the last widget of a row advances m_row; label and list share the row because of that.
    m_grid->addWidget(combo, m_row++, 1);
    return combo;
}

QLineEdit* CShapeDialog::AddEdit(int id, const char* caption)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    m_grid->addWidget(new QLabel(QString::fromLatin1(caption), this), m_row, 0);
    m_grid->addWidget(edit, m_row, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("mm"), this), m_row++, 2);
    return edit;
}

QCheckBox* CShapeDialog::AddCheck(int id, const char* caption)
{
    auto* check = new QCheckBox(QString::fromLatin1(caption), this);
    check->setObjectName(QStringLiteral("check%1").arg(id));
    m_grid->addWidget(check, m_row++, 0, 1, 3);
    return check;
}

void CShapeDialog::AddButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    static_cast<QVBoxLayout*>(layout())->addWidget(buttons);
    // accept is virtual, so the override of a derived dialog is what runs when OK is pressed.
    connect(buttons, &QDialogButtonBox::accepted, this, &CShapeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CShapeDialog::FrameEdits CShapeDialog::AddFrameEdits()
{
    FrameEdits edits;
    edits.x = AddEdit(119, "X:");
    edits.y = AddEdit(117, "Y:");
    edits.width = AddEdit(104, "Width:");
    edits.height = AddEdit(118, "Height:");
    return edits;
}

QButtonGroup* CShapeDialog::AddPictureRadios(const QString& title, int count,
                                             const std::function<QPixmap(int)>& picture,
                                             const std::function<QString(int)>& toolTip)
{
    auto* box = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < count; ++i) {
        auto* radio = new QRadioButton(box);
        radio->setObjectName(QStringLiteral("radio%1").arg(120 + i));
        radio->setIcon(QIcon(picture(i)));
        radio->setIconSize(QSize(32, 32));
        // An empty std::function tests as false; calling it would throw std::bad_function_call.
        if (toolTip)
            radio->setToolTip(toolTip(i));
        // The explicit id makes the checked id equal to the picture's index, which is what
        // radioIndex holds. Without it the group would hand out negative ids of its own.
        group->addButton(radio, i);
        row->addWidget(radio);
    }
    m_grid->addWidget(box, m_row++, 0, 1, 3);
    return group;
}

void CShapeDialog::ExchangeX(QLineEdit* edit)
{
    ExchangeNumber(edit, m_data.x, [] { return 0.0f; }, [this] { return m_data.labelWidth; });
}

void CShapeDialog::ExchangeY(QLineEdit* edit)
{
    ExchangeNumber(edit, m_data.y, [this] { return m_data.offset; }, [this] { return m_data.labelLength; });
}

void CShapeDialog::ExchangeWidth(QLineEdit* edit)
{
    // The limit takes m_data.x as it stands when the width is checked. ExchangeX must therefore be
    // registered earlier, or the width would be measured against the old position.
    ExchangeNumber(edit, m_data.width, [] { return kSmallestShapeMm; },
                   [this] { return UpperBound(m_data.labelWidth, m_data.x); });
}

void CShapeDialog::ExchangeHeight(QLineEdit* edit)
{
    // Needs ExchangeY before it for the same reason. With a labelLength of 80 and Y at 50, the
    // height may go up to 30.1.
    ExchangeNumber(edit, m_data.height, [] { return kSmallestShapeMm; },
                   [this] { return UpperBound(m_data.labelLength, m_data.y); });
}

// ---------------------------------------------------------------- the four dialogs

CBoxDlg::CBoxDlg(QWidget* parent) : CShapeDialog(parent)
{
    setWindowTitle(QStringLiteral("Box"));
    QComboBox* thickness = AddThicknessCombo(16);
    const FrameEdits edits = AddFrameEdits();
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    AddButtons();

    ExchangeCombo(thickness, m_data.comboIndex);
    // Y is read ahead of X although X stands first on the screen, so with both wrong the message
    // is about Y. Both precede the sizes, whose limits need them.
    ExchangeY(edits.y);
    ExchangeX(edits.x);
    ExchangeHeight(edits.height);
    ExchangeWidth(edits.width);
    ExchangeCheck(notPrintable, m_data.notPrintable);
}

CLineDlg::CLineDlg(QWidget* parent) : CShapeDialog(parent)
{
    setWindowTitle(QStringLiteral("Line"));
    QComboBox* thickness = AddThicknessCombo(16);
    // Index 1 is the horizontal line; the picture, the tip and the length check below have to
    // agree on that.
    QButtonGroup* group = AddPictureRadios(
        QStringLiteral("Orientation"), 2, [](int i) { return LinePicture(i == 1); },
        [](int i) { return i == 1 ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"); });
    QLineEdit* x = AddEdit(119, "X:");
    QLineEdit* y = AddEdit(117, "Y:");
    QLineEdit* length = AddEdit(107, "Length:");
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    AddButtons();

    // A reference to the member, not a copy: the length check keeps using it for as long as the
    // dialog lives.
    ShapeDialogData& d = m_data;
    ExchangeCombo(thickness, d.comboIndex);
    ExchangeRadio(group, d.radioIndex);
    ExchangeX(x);
    ExchangeY(y);
    ExchangeCheck(notPrintable, d.notPrintable);
    // The limit runs along the line, so orientation, X and Y are exchanged first. On a label 60
    // wide and 100 long, a line at X 20 and Y 10 may be 40.1 long when horizontal and 90.1 when
    // vertical.
    ExchangeNumber(length, d.length, [] { return kSmallestShapeMm; }, [&d] {
        return d.radioIndex == 1 ? UpperBound(d.labelWidth, d.x) : UpperBound(d.labelLength, d.y);
    });
}

CFillAreaDlg::CFillAreaDlg(QWidget* parent) : CShapeDialog(parent)
{
    setWindowTitle(QStringLiteral("Fill area"));
    // The count covers the cases 0 to 4 of PatternPicture.
    QButtonGroup* group = AddPictureRadios(QStringLiteral("Pattern"), 5, &PatternPicture);
    const FrameEdits edits = AddFrameEdits();
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    AddButtons();

    ExchangeRadio(group, m_data.radioIndex);
    ExchangeY(edits.y);
    ExchangeX(edits.x);
    ExchangeWidth(edits.width);
    ExchangeHeight(edits.height);
    ExchangeCheck(notPrintable, m_data.notPrintable);
}

CEllipseDlg::CEllipseDlg(QWidget* parent) : CShapeDialog(parent)
{
    setWindowTitle(QStringLiteral("Ellipse/RoundRect"));
    auto* type = new QComboBox(this);
    type->setObjectName(QStringLiteral("combo108"));
    type->addItem(QStringLiteral("ELLIPSE"));
    type->addItem(QStringLiteral("ROUND RECT."));
    m_grid->addWidget(new QLabel(QStringLiteral("Type:"), this), m_row, 0);
    m_grid->addWidget(type, m_row++, 1);
    // The number of entries comes from CEllipse here, while box and line offer 16.
    QComboBox* thickness = AddThicknessCombo(CEllipse::kMaxThickness);
    QCheckBox* filled = AddCheck(167, "Filled");
    const FrameEdits edits = AddFrameEdits();
    QCheckBox* notPrintable = AddCheck(166, "Not printable");
    AddButtons();

    // Numbers only, no range checks.
    ShapeDialogData& d = m_data;
    ExchangeCombo(thickness, d.comboIndex);
    ExchangeNumber(edits.height, d.height);
    ExchangeNumber(edits.width, d.width);
    ExchangeNumber(edits.y, d.y);
    ExchangeNumber(edits.x, d.x);
    ExchangeCheck(notPrintable, d.notPrintable);
    ExchangeCombo(type, d.typeIndex);
    ExchangeCheck(filled, d.filled);
}

// ---------------------------------------------------------------- registration

namespace {

// Returns 1 once the object has taken the new values, and 0 when the dialog was cancelled or the
// object is not of the class Object.
template <class Object, class Dialog>
int RunDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    auto* shape = dynamic_cast<Object*>(&object);
    if (!shape)
        return 0;
    Dialog dialog(QApplication::activeWindow());
    // Must happen before exec, since the controls are filled from m_data and the checks read their
    // bounds there.
    dialog.m_data = shape->DialogData(label, offset, dotsPerMmX, dotsPerMmY);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    shape->ApplyDialogData(dialog.m_data, label, dotsPerMmX, dotsPerMmY);
    return 1;
}

} // namespace

void RegisterShapePropertyDialogs()
{
    // Each type must be paired with the class its objects really have; otherwise the dynamic_cast
    // in RunDialog gives null and no dialog appears.
    RegisterVelPropertyDialog(TYPE_BOX, &RunDialog<CBox, CBoxDlg>);
    RegisterVelPropertyDialog(TYPE_LINE, &RunDialog<CLine, CLineDlg>);
    RegisterVelPropertyDialog(TYPE_FILL_AREA, &RunDialog<CFillArea, CFillAreaDlg>);
    RegisterVelPropertyDialog(TYPE_ELLIPSE, &RunDialog<CEllipse, CEllipseDlg>);
}
