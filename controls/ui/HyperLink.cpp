/*
 * Shows a line of text as a link and turns mouse, keyboard and focus events into notifications for
 * its owner. A left release inside the control and the Return or Enter key both lead to Launch,
 * which asks the owner first and then opens the target. The mouse handlers store the pointer
 * position before anything else, because SendNotify reports it and paintEvent uses it to decide on
 * the hover look. Button, hover and visited state live together in m_nFlags, next to the options
 * callers may set.
 */
#include "controls/ui/HyperLink.h"

#include "controls/ui/SkinButton.h"
#include "platform/ui/QtText.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velk {
namespace {

// The widths of the system's 3-D edges.
constexpr int kEdgeX = 2;
constexpr int kEdgeY = 2;
constexpr int kErrorFileNotFound = 2;
constexpr uint32_t kTrackingBits = 0xE0000000;   // bits 29 to 31

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// A static inside the function exists from the first call on, whatever the order in which other
// globals are built. All links share this one opener.
CHyperLink::UrlOpener& Opener()
{
    static CHyperLink::UrlOpener opener;
    return opener;
}

bool OpenUrl(const QUrl& url)
{
    const CHyperLink::UrlOpener& opener = Opener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace

// Returns the opener it replaces, so a caller can put it back later. Passing an empty one returns
// to the desktop's handler.
CHyperLink::UrlOpener CHyperLink::SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

CHyperLink::CHyperLink(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt reports movement only while a button is down, and entering and hovering
    // would go unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverTimeMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CHyperLink::OnHoverTimer);
    // Gives notifications sent before the first mouse event a real position.
    m_ptLastMessage = QCursor::pos();
}

CHyperLink::~CHyperLink() = default;

void CHyperLink::SetLinkText(const char* text)
{
    m_strLinkText = text ? text : "";
    update();
}

void CHyperLink::SetUrl(const char* url)
{
    m_strUrl = url ? url : "";
    // Makes Launch build its record from the URL or the text. SetShellExecuteInfo clears the flag
    // so that the caller's record is used as given.
    m_nFlags |= HLF_OWNRECORD;
    update();
}

void CHyperLink::SetShellExecuteInfo(const ShellExecuteRecord& record)
{
    m_record = record;
    m_nFlags &= ~static_cast<uint32_t>(HLF_OWNRECORD);
    update();
}

// Clears first and sets second, so a bit named in both ends up set: flags 0x12 with clear 0xFF and
// set 0x01 become 0x01. The top eight bits hold internal state and cannot be changed from here,
// though the returned value includes them.
uint32_t CHyperLink::ModifyFlags(uint32_t clear, uint32_t set)
{
    const uint32_t previous = m_nFlags;
    m_nFlags = (m_nFlags & ~(clear & 0xFFFFFF)) | (set & 0xFFFFFF);
    update();
    return previous;
}

void CHyperLink::SetFont(const FontSpec& font)
{
    m_font = FontFromSpec(font);
    update();
}

void CHyperLink::SetUnderlineFont(const FontSpec& font)
{
    m_underlineFont = FontFromSpec(font);
    update();
}

uint32_t CHyperLink::GetKeyFlags()
{
    // The desktop tells which modifiers are down, not on which side.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    uint32_t flags = 0;
    if (mods & Qt::ControlModifier)
        flags |= HLK_CONTROL;
    if (mods & Qt::ShiftModifier)
        flags |= HLK_SHIFT;
    if (mods & Qt::AltModifier)
        flags |= HLK_MENU;
    return flags;
}

int CHyperLink::SendNotify(int code, int value)
{
    // Without a parent nobody is asked and the proposed value stands, so Launch goes ahead.
    if (!parentWidget())
        return value;
    HyperLinkNotify record;
    record.sender = this;
    record.id = m_nId;
    record.code = code;
    record.value = value;
    record.keyFlags = GetKeyFlags();
    record.x = m_ptLastMessage.x();
    record.y = m_ptLastMessage.y();
    // The record lives on this stack frame. A receiver answers by changing value before it
    // returns, and must not keep the pointer.
    emit Notify(&record);
    return record.value;
}

void CHyperLink::Launch()
{
    // Proposes 1; a receiver that sets the value to 0 stops the launch before any state has
    // changed.
    if (SendNotify(HLN_BEFORELAUNCH, 1) == 0)
        return;
    m_nFlags |= HLF_VISITED;

    if (m_nFlags & HLF_OWNRECORD) {
        m_record = ShellExecuteRecord();
        m_record.owner = this;
        m_record.verb = "open";
        // Without a URL the visible text itself is the target.
        m_record.file = m_strUrl.empty() ? m_strLinkText : m_strUrl;
        m_record.show = 1;
    }

    // The desktop's URL handler opens documents and addresses; no command
    // line is ever built from the target.
    const QString verb = ToQString(m_record.verb);
    // An empty verb counts as open and case does not matter. Any other verb, such as print, ends
    // here with an error code.
    if (!verb.isEmpty() && verb.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0) {
        m_nLastError = kErrorNoAssociation;
        return;
    }
    const QString target = ToQString(m_record.file).trimmed();
    // Accepts addresses as well as file paths. A blank target gives an invalid URL and is reported
    // below as a file not found.
    const QUrl url = target.isEmpty() ? QUrl() : QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    if (!url.isValid()) {
        m_nLastError = kErrorFileNotFound;
        return;
    }
    m_nLastError = OpenUrl(url) ? 0 : kErrorNoAssociation;
}

// Fills in only what the owner has not set, and keeps it: a later change of the widget's own font
// does not reach fonts chosen here. It must run before paintEvent reads either font.
void CHyperLink::EnsureFonts()
{
    if (!m_font)
        m_font = font();
    if (!m_underlineFont) {
        QFont f = font();
        f.setUnderline(true);
        m_underlineFont = f;
    }
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    EnsureFonts();
    QColor color = ToQColor(!isEnabled() ? m_crDisabled : (m_nFlags & HLF_VISITED) ? m_crVisited : m_crLink);
    QFont f = *m_underlineFont;
    // While the pointer is tracked, the link takes the hover colour inside the control. Outside
    // it, as when dragging with a button held, the underline goes instead.
    if ((m_nFlags & HLF_HOVERHIGHLIGHT) && (m_nFlags & HLF_TRACKING)) {
        if (rect().contains(mapFromGlobal(m_ptLastMessage))) {
            color = ToQColor(m_crHover);
        } else {
            f = *m_font;
        }
    }

    const QString text = ToQString(m_strLinkText);
    const QFontMetrics fm(f);
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    // QRect takes its bottom right corner as inclusive, hence the 1 subtracted. A text of 100 x 16
    // gives (2, 2) to (103, 19), which the next line widens to (1, 1) to (104, 20).
    m_rcText = QRect(QPoint(kEdgeX, kEdgeY), QPoint(tw + 2 * kEdgeY, th + 2 * kEdgeX) - QPoint(1, 1));
    m_rcText.adjust(-kEdgeX / 2, -kEdgeY / 2, kEdgeX / 2, kEdgeY / 2);

    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_crLinkBackground));
    painter.setFont(f);
    painter.setPen(color);
    painter.drawText(kEdgeX, kEdgeY + fm.ascent(), text);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so it is shrunk to stay within m_rcText.
        painter.drawRect(m_rcText.adjusted(0, 0, -1, -1));
    }
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    m_ptLastMessage = event->globalPosition().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
    case Qt::RightButton:
        m_nFlags |= HLF_BUTTONDOWN;
        setFocus(Qt::MouseFocusReason);
        break;
    case Qt::MiddleButton:
        setFocus(Qt::MouseFocusReason);
        break;
    default:
        break;
    }
    // The mouse stays with the control until the button is released.
    event->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    m_ptLastMessage = event->globalPosition().toPoint();
    switch (event->button()) {
    case Qt::LeftButton: {
        // Dragging out of the control before letting go cancels the launch.
        const bool launch = (m_nFlags & HLF_BUTTONDOWN) && rect().contains(event->position().toPoint());
        if (launch)
            Launch();
        m_nFlags &= ~kTrackingBits;
        break;
    }
    case Qt::RightButton:
    case Qt::MiddleButton:
        // The release that ends a double click is swallowed. A right double click thus reports one
        // click, then the double click, and no second click.
        if (m_nFlags & HLF_DBLCLKSEEN)
            m_nFlags &= ~static_cast<uint32_t>(HLF_DBLCLKSEEN);
        else
            SendNotify(event->button() == Qt::RightButton ? HLN_RCLICK : HLN_MCLICK, 0);
        break;
    default:
        break;
    }
    event->accept();
}

// A double click stands in for the second press.
void CHyperLink::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_ptLastMessage = event->globalPosition().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
        SendNotify(HLN_DBLCLK, 0);
        break;
    case Qt::RightButton:
        SendNotify(HLN_RDBLCLK, 0);
        m_nFlags |= HLF_DBLCLKSEEN;
        break;
    case Qt::MiddleButton:
        SendNotify(HLN_MDBLCLK, 0);
        m_nFlags |= HLF_DBLCLKSEEN;
        break;
    default:
        break;
    }
    event->accept();
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    m_ptLastMessage = event->globalPosition().toPoint();
    if (!(m_nFlags & HLF_TRACKING)) {
        m_tracking = true;
        m_hoverPending = true;
        m_hoverTimer.start();
        m_nFlags |= HLF_TRACKING;
        SendNotify(HLN_MOUSEENTER, 0);
        // The receiver may have ended the tracking during the notification, for instance by moving
        // the focus.
        if (m_nFlags & HLF_TRACKING)
            update();
    } else if (m_hoverPending) {
        m_hoverTimer.start();   // the hover time counts from the last movement
    }
    event->accept();
}

void CHyperLink::OnHoverTimer()
{
    // Guards against a timeout that arrives after tracking has been cancelled. Clearing the
    // pending mark gives one hover notice per entry.
    if (!m_tracking || !m_hoverPending)
        return;
    m_hoverPending = false;
    SendNotify(HLN_MOUSEHOVER, 0);
}

void CHyperLink::CancelTracking()
{
    m_tracking = false;
    m_hoverPending = false;
    m_hoverTimer.stop();
}

void CHyperLink::leaveEvent(QEvent* event)
{
    // Reports leaving only if an entry was reported and tracking has not been cancelled since.
    if (m_tracking) {
        CancelTracking();
        m_nFlags &= ~static_cast<uint32_t>(HLF_TRACKING);
        SendNotify(HLN_MOUSELEAVE, 0);
        update();
    }
    QWidget::leaveEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Launch();
        event->accept();
        return;
    }
    // The base class ignores the key, so it travels on to the parent, where dialogs handle it.
    QWidget::keyPressEvent(event);
}

void CHyperLink::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    SendNotify(HLN_SETFOCUS, 0);
}

void CHyperLink::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Losing the focus ends tracking and any press under way, without a leave notification.
    if (m_nFlags & HLF_TRACKING) {
        if (mouseGrabber() == this)
            releaseMouse();
        CancelTracking();
        m_nFlags &= ~kTrackingBits;
    }
    update();
    SendNotify(HLN_KILLFOCUS, 0);
}

void CHyperLink::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace velk
