/*
 * Draws an indicator lamp with a caption and keeps the state it shows. The setters for colours,
 * icons, size, style and the on state only store values; paintEvent works out the whole layout
 * from them each time and leaves the lamp and caption rectangles behind for callers to read. Mouse
 * moves and leave events maintain a hover flag that does no more than round the background. Mouse
 * and key releases go through the base button with signals blocked, so the pressed look ends but
 * no click is reported.
 */
#include "controls/ui/LedButton.h"

#include "platform/CFormat.h"
#include "platform/Paths.h"
#include "platform/ui/QPainterCanvas.h"
#include "platform/ui/QtText.h"
#include "platform/StringTable.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace velk {
namespace {

constexpr ColorRef kLampBack = MakeRgb(192, 192, 192);

ColorRef FromQColor(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

} // namespace

CLedButton::CLedButton(QWidget* parent) : QAbstractButton(parent)
{
    // Hovering depends on moves made with no button held, which Qt delivers only while tracking is
    // on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CLedButton::~CLedButton() = default;

void CLedButton::SubclassStyle(uint32_t style)
{
    // For example, 0x322 loses its low five bits and becomes 0x320, then 0x32B with the owner-draw
    // type. Left text (0x20) and centring (0x300) survive for paintEvent.
    m_dwStyle = (style & ~kTypeBits) | kOwnerDraw;
    update();
}

void CLedButton::SetOn(bool on, bool repaint)
{
    // The state lives here, apart from the base button's own checked state. Without a repaint it
    // shows at the next paint, whatever causes that.
    m_bOn = on ? 1 : 0;
    if (repaint)
        update();
}

bool CLedButton::SetLampSize(int diameter)
{
    // Zero is accepted: the lamp rectangle is then empty and paintEvent skips both ellipses.
    if (diameter < 0)
        return false;
    m_nLampSize = diameter;
    update();
    return true;
}

bool CLedButton::SetColors(ColorRef on, ColorRef off)
{
    m_crOn = on;
    m_crOff = off;
    update();
    return true;
}

std::string CLedButton::IconResourcePath(int id)
{
    const std::string folder = JoinPath(ProgramFolder(), "icons");
    const std::string png = JoinPath(folder, FormatC("%d.png", id));
    if (FileExists(png))
        return png;
    // Returned without checking the disk; the file form of SetIcons finds out whether it exists.
    return JoinPath(folder, FormatC("%d.ico", id));
}

// Fills a slot and its size from the first size the icon offers. A null icon counts as success and
// leaves the slot as it was, so the caller has to clear it beforehand.
bool CLedButton::StoreIcon(const QIcon& icon, QIcon& slot, int& cx, int& cy)
{
    if (icon.isNull())
        return true;   // not given
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty() || sizes.first().isEmpty())
        return false;
    slot = icon;
    cx = sizes.first().width();
    cy = sizes.first().height();
    return true;
}

bool CLedButton::SetIcons(const QIcon& lit, const QIcon& unlit)
{
    ReleaseIcons();
    const bool ok = StoreIcon(lit, m_iconOn, m_cxIconOn, m_cyIconOn) &&
                    StoreIcon(unlit, m_iconOff, m_cxIconOff, m_cyIconOff);
    // If the lit icon was stored and the unlit one fails, the lit one goes too. A single null icon
    // is no failure, but HasIcons stays false and the round lamp is drawn.
    if (!ok)
        ReleaseIcons();
    update();
    return true;
}

bool CLedButton::SetIcons(const std::string& litFile, const std::string& unlitFile)
{
    auto load = [](const std::string& path) {
        if (path.empty())
            return QIcon();
        const QString p = ToQString(path);
        return QFile::exists(p) ? QIcon(p) : QIcon();
    };
    // A file that does not exist still counts as given: its size cannot be read.
    QIcon lit = load(litFile), unlit = load(unlitFile);
    // Handed on as a null icon, a missing file would pass for one not given and the other icon
    // would be kept, so this case ends here.
    if ((!litFile.empty() && lit.isNull()) || (!unlitFile.empty() && unlit.isNull())) {
        ReleaseIcons();
        update();
        return true;
    }
    return SetIcons(lit, unlit);
}

bool CLedButton::SetIcons(int litIconId, int unlitIconId)
{
    return SetIcons(litIconId > 0 ? IconResourcePath(litIconId) : std::string(),
                    unlitIconId > 0 ? IconResourcePath(unlitIconId) : std::string());
}

void CLedButton::ReleaseIcons()
{
    m_iconOn = QIcon();
    m_iconOff = QIcon();
    m_cxIconOn = m_cyIconOn = m_cxIconOff = m_cyIconOff = 0;
}

void CLedButton::SetTooltipText(const char* text)
{
    if (!text)
        return;
    setToolTip(ToQString(text));
}

void CLedButton::SetTooltipText(int textId)
{
    if (!StringTable::Instance().Has(textId))
        return;
    setToolTip(ToQString(LoadString(textId)));
}

int CLedButton::SetCheck(int state)
{
    SetOn(state == kChecked || state == kIndeterminate, true);
    return 0;
}

void CLedButton::paintEvent(QPaintEvent*)
{
    m_bDisabled = !isEnabled();
    m_bFocused = hasFocus();
    m_bPressed = isDown();

    QPainter painter(this);
    QPainterCanvas canvas(painter);
    Rect rc(0, 0, width(), height());

    // Background, rounded while the pointer is over the lamp.
    canvas.SetPen(kLampBack, 1, PS_SOLID);
    canvas.SetBrush(kLampBack);
    if (m_bHover)
        canvas.RoundRect(rc, 4, 4);
    else
        canvas.Rectangle(rc);

    // Together with the second inset below, a 100 x 21 control leaves 3..97 by 3..18. A 15-pixel
    // lamp then takes 3..18 across and the caption 21..97; with left text the lamp takes 82..97
    // and the caption 3..79.
    rc.Inflate(-2, -2);
    if (m_bFocused && !rc.IsEmpty()) {
        painter.save();
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the given width and height, hence the -1.
        painter.drawRect(QRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
        painter.restore();
    }
    rc.Inflate(-1, -1);

    // Painting with icons replaces the lamp size by the lit icon's width, which LampSize then
    // reports.
    if (HasIcons())
        m_nLampSize = m_cxIconOn;
    const int size = m_nLampSize;

    Rect lamp, caption = rc;
    if (m_dwStyle & kLeftText) {
        lamp.left = rc.right - size;
        lamp.right = rc.right;
        caption.right = lamp.left - 3;
    } else {
        lamp.left = rc.left;
        lamp.right = rc.left + size;
        caption.left = lamp.right + 3;
    }
    lamp.top = (rc.bottom - size - rc.top) / 2 + 2;
    lamp.bottom = lamp.top + size;

    if (HasIcons()) {
        const QIcon& icon = m_bOn ? m_iconOn : m_iconOff;
        QRect target(lamp.left, 0, size, m_cxIconOn);
        if (m_bPressed)
            target.translate(1, 1);
        const QPixmap pix = icon.pixmap(target.size(), m_bDisabled ? QIcon::Disabled : QIcon::Normal);
        painter.drawPixmap(target, pix);
        m_rcLamp = target;
    } else {
        // The shift is part of the stored lamp rectangle, whereas the caption rectangle is stored
        // unshifted.
        if (m_bPressed)
            lamp.Offset(1, 1);
        const ColorRef fill = m_bDisabled ? FromQColor(palette().color(QPalette::Dark)) : (m_bOn ? m_crOn : m_crOff);
        canvas.SetPen(kLampBack, 1, PS_SOLID);
        canvas.SetBrush(fill);
        if (!lamp.IsEmpty())   // a lamp of no size draws nothing
            canvas.Ellipse(lamp);
        // The brush is still the fill colour, so this second ellipse adds just a ring in the "off"
        // colour, one pixel inside the edge.
        Rect inner = lamp;
        inner.Inflate(-1, -1);
        canvas.SetPen(m_crOff, 1, PS_SOLID);
        if (!inner.IsEmpty())
            canvas.Ellipse(inner);
        m_rcLamp = QRect(lamp.left, lamp.top, lamp.Width(), lamp.Height());
    }

    // Stored before the test for an empty text, so CaptionRect is up to date even without a
    // caption.
    m_rcCaption = QRect(caption.left, caption.top, caption.Width(), caption.Height());
    const QString text = this->text();
    if (text.isEmpty())
        return;
    int flags = Qt::TextWordWrap | Qt::AlignVCenter;
    const uint32_t align = m_dwStyle & kAlignCenter;
    // Centring is both alignment bits together (0x300), so the masked value is compared whole; a
    // test of the right bit alone would also match centred text.
    if (align == kAlignCenter)
        flags |= Qt::AlignHCenter;
    else if (align == kAlignRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    QRect textRect = m_rcCaption;
    if (m_bPressed)
        textRect.translate(1, 1);
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);
    // A light copy one pixel down and right, drawn first, gives disabled text its engraved look.
    if (m_bDisabled) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(textRect.translated(1, 1), flags, text);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(textRect, flags, text);
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textRect, flags, text);
    }
}

void CLedButton::mouseMoveEvent(QMouseEvent* event)
{
    // A drag with the left button that comes in from outside, or returns after leaving, does not
    // start hovering.
    if ((event->buttons() & Qt::LeftButton) && !m_bHover) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    if (rect().contains(event->position().toPoint())) {
        if (!m_bHover) {
            m_bHover = 1;
            update();
        }
    } else {
        // While a button is held the control keeps receiving moves from outside its area, so
        // hovering has to end here as well as in leaveEvent.
        EndHover();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CLedButton::leaveEvent(QEvent* event)
{
    EndHover();
    QAbstractButton::leaveEvent(event);
}

void CLedButton::EndHover()
{
    if (!m_bHover)
        return;
    m_bHover = 0;
    update();
}

// The lamp keeps its own clicks: the button's usual release handling runs,
// but nobody hears of the click.
void CLedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class must still run, as it takes the button out of its down state; the blocker
    // mutes its signals until the function returns.
    const QSignalBlocker block(this);
    QAbstractButton::mouseReleaseEvent(event);
}

void CLedButton::keyReleaseEvent(QKeyEvent* event)
{
    const QSignalBlocker block(this);
    QAbstractButton::keyReleaseEvent(event);
}

} // namespace velk
