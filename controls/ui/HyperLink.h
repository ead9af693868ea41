// A text that looks and acts like a web link: it shows its text in the link
// colours, tells its parent about the mouse and the focus, and opens its
// target through the desktop's URL handler.
#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velk {

// What a launch opens: the verb and the document or address. The link fills
// one from its target unless it was given one whole.
struct ShellExecuteRecord {
    std::string verb;         // "open" (or empty, which means the same)
    std::string file;         // a web address, a file path or a host name
    std::string parameters;   // not passed on: the desktop opens documents, not commands
    std::string directory;
    int show = 1;             // show normal
    QWidget* owner = nullptr;
};

// Notification codes sent to the parent.
enum HyperLinkCode : int {
    HLN_BEFORELAUNCH = -90,   // value 1; the parent sets 0 to cancel the launch
    HLN_MOUSEENTER = -89,
    HLN_MOUSEHOVER = -88,
    HLN_MOUSELEAVE = -87,
    HLN_MCLICK = -82,
    HLN_MDBLCLK = -81,
    HLN_KILLFOCUS = -8,
    HLN_SETFOCUS = -7,
    HLN_RDBLCLK = -6,
    HLN_RCLICK = -5,
    HLN_DBLCLK = -3,
};

// The record a notification carries; the parent may change `value`.
struct HyperLinkNotify {
    QWidget* sender = nullptr;
    int id = 0;
    int code = 0;
    int value = 0;
    uint32_t keyFlags = 0;
    int x = 0;                // pointer position on the screen
    int y = 0;
};

// Modifier-key flags of a notification.
enum HyperLinkKeyFlag : uint32_t {
    HLK_RCONTROL = 0x1,
    HLK_LCONTROL = 0x2,
    HLK_RSHIFT = 0x4,
    HLK_LSHIFT = 0x8,
    HLK_RMENU = 0x10,
    HLK_LMENU = 0x20,
    HLK_CONTROL = 0x40,
    HLK_SHIFT = 0x80,
    HLK_MENU = 0x100,
};

// State bits of the link.
enum HyperLinkFlag : uint32_t {
    HLF_HOVERHIGHLIGHT = 0x1,
    HLF_VISITED = 0x4,
    HLF_DBLCLKSEEN = 0x2000000,
    HLF_OWNRECORD = 0x10000000,
    HLF_TRACKING = 0x20000000,
    HLF_BUTTONDOWN = 0x80000000,
};

class CHyperLink : public QWidget {
    Q_OBJECT
public:
    // Opens an address; true when the desktop took it. Tests replace it so
    // that no browser starts.
    using UrlOpener = std::function<bool(const QUrl&)>;
    // Installs an opener for every link and returns the previous one (an
    // empty function restores the desktop's handler).
    static UrlOpener SetUrlOpener(UrlOpener opener);

    // The error a launch reports when the desktop cannot open the target.
    static constexpr int kErrorNoAssociation = 1155;

    explicit CHyperLink(QWidget* parent = nullptr);
    ~CHyperLink() override;

    // Null means empty. Both repaint.
    void SetLinkText(const char* text);
    void SetLinkText(const std::string& text) { SetLinkText(text.c_str()); }
    void SetUrl(const char* url);
    void SetUrl(const std::string& url) { SetUrl(url.c_str()); }
    void SetShellExecuteInfo(const ShellExecuteRecord& record);
    // Only the low 24 bits of each mask count; returns the previous flags.
    uint32_t ModifyFlags(uint32_t clear, uint32_t set);
    uint32_t Flags() const { return m_nFlags; }
    void SetFont(const FontSpec& font);
    void SetUnderlineFont(const FontSpec& font);

    void SetControlId(int id) { m_nId = id; }
    int ControlId() const { return m_nId; }

    const std::string& LinkText() const { return m_strLinkText; }
    const std::string& Url() const { return m_strUrl; }
    int LastError() const { return m_nLastError; }
    // The rectangle around the text, from the last paint.
    QRect TextRect() const { return m_rcText; }

    // Asks the parent, marks the link visited and opens the target.
    void Launch();

    // Modifier keys down now, as notification flags.
    static uint32_t GetKeyFlags();

    // The colours.
    ColorRef m_crLinkBackground = MakeRgb(192, 192, 192);
    ColorRef m_crLink = MakeRgb(0, 0, 255);
    ColorRef m_crDisabled = MakeRgb(0, 0, 0);
    ColorRef m_crVisited = MakeRgb(255, 0, 0);
    ColorRef m_crHover = MakeRgb(255, 255, 0);

    // Hover time of the mouse before a hover notification, in milliseconds.
    static constexpr int kHoverTimeMs = 400;

signals:
    // Sent to the parent's handlers (direct connection); none without a parent.
    void Notify(velk::HyperLinkNotify* record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int SendNotify(int code, int value);
    void EnsureFonts();
    void CancelTracking();
    void OnHoverTimer();

    ShellExecuteRecord m_record;
    std::string m_strUrl;
    std::string m_strLinkText;
    int m_nLastError = 0;
    uint32_t m_nFlags = 0x13;
    QRect m_rcText;
    std::optional<QFont> m_font;
    std::optional<QFont> m_underlineFont;
    int m_nId = 0;
    QPoint m_ptLastMessage;      // pointer position (screen) at the last mouse message
    bool m_tracking = false;     // leaving and hovering are being reported
    bool m_hoverPending = false;
    QTimer m_hoverTimer;
};

} // namespace velk
