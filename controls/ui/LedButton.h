// An indicator lamp with a caption: a round lamp in an "on" or an "off"
// colour (or one of two icons), drawn by the control itself. The lamp only
// shows a state; clicking it notifies nobody.
#pragma once

#include "platform/Canvas.h"

#include <QAbstractButton>
#include <QIcon>

#include <cstdint>
#include <string>

namespace velk {

class CLedButton : public QAbstractButton {
    Q_OBJECT
public:
    // Button style bits of the dialog templates that the lamp honours.
    static constexpr uint32_t kTypeBits = 0x1F;   // the button-type bits the lamp replaces
    static constexpr uint32_t kOwnerDraw = 0x0B;
    static constexpr uint32_t kLeftText = 0x20;
    static constexpr uint32_t kAlignLeft = 0x100;
    static constexpr uint32_t kAlignRight = 0x200;
    static constexpr uint32_t kAlignCenter = 0x300;
    // Check states.
    static constexpr int kUnchecked = 0;
    static constexpr int kChecked = 1;
    static constexpr int kIndeterminate = 2;

    explicit CLedButton(QWidget* parent = nullptr);
    ~CLedButton() override;

    // Takes over a button of a dialog: its button-type bits become the
    // owner-draw type, and the resulting style is kept (left text, alignment).
    void SubclassStyle(uint32_t style);
    uint32_t ButtonStyle() const { return m_dwStyle; }

    void SetOn(bool on, bool repaint = true);
    bool IsOn() const { return m_bOn != 0; }
    // False (nothing changes) for a negative diameter.
    bool SetLampSize(int diameter);
    int LampSize() const { return m_nLampSize; }
    bool SetColors(ColorRef on, ColorRef off);
    ColorRef OnColor() const { return m_crOn; }
    ColorRef OffColor() const { return m_crOff; }

    // Lit icon first, unlit second. Each form releases the current icons
    // first; a null icon is not set; when an icon's size cannot be read both
    // are released again. Always true.
    bool SetIcons(int litIconId, int unlitIconId);
    bool SetIcons(const std::string& litFile, const std::string& unlitFile);
    bool SetIcons(const QIcon& lit, const QIcon& unlit);
    void ReleaseIcons();
    bool HasIcons() const { return !m_iconOn.isNull() && !m_iconOff.isNull(); }
    bool HasLitIcon() const { return !m_iconOn.isNull(); }
    bool HasUnlitIcon() const { return !m_iconOff.isNull(); }
    QSize LitIconSize() const { return QSize(m_cxIconOn, m_cyIconOn); }
    QSize UnlitIconSize() const { return QSize(m_cxIconOff, m_cyIconOff); }
    // Icons of the program folder's "icons" folder, "<id>.png" (or ".ico").
    static std::string IconResourcePath(int id);

    // Nothing for a null text (or a number without a text).
    void SetTooltipText(const char* text);
    void SetTooltipText(const std::string& text) { SetTooltipText(text.c_str()); }
    void SetTooltipText(int textId);

    // The check-state messages: 1 (checked) and 2 (indeterminate) light the
    // lamp, any other state turns it off, with a repaint; the result is 0.
    int SetCheck(int state);
    int GetCheck() const { return m_bOn ? kChecked : kUnchecked; }

    bool IsHover() const { return m_bHover != 0; }
    // The rectangle the lamp took at the last paint.
    QRect LampRect() const { return m_rcLamp; }
    // The caption rectangle of the last paint.
    QRect CaptionRect() const { return m_rcCaption; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void EndHover();
    bool StoreIcon(const QIcon& icon, QIcon& slot, int& cx, int& cy);

    uint32_t m_dwStyle = kOwnerDraw;
    int m_bHover = 0;
    int m_bOn = 0;
    bool m_bDisabled = false;
    bool m_bFocused = false;
    bool m_bPressed = false;
    int m_nLampSize = 15;
    ColorRef m_crOn = MakeRgb(0, 255, 0);
    ColorRef m_crOff = MakeRgb(0, 127, 0);
    QIcon m_iconOn;
    int m_cxIconOn = 0;
    int m_cyIconOn = 0;
    QIcon m_iconOff;
    int m_cxIconOff = 0;
    int m_cyIconOff = 0;
    QRect m_rcLamp;
    QRect m_rcCaption;
};

} // namespace velk
