// A push button painted from a shaded round face (CButtonFace): the face's
// tile is stretched over the button in nine pieces, once per state, into a
// strip of five button-sized rows with the caption drawn on each in the
// state's colour. Painting copies the row of the current state.
#pragma once

#include "controls/ButtonFace.h"
#include "platform/Canvas.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>

namespace velk {

// A Qt font for a font description: a face the desktop lacks falls back to
// DejaVu Sans; a positive height is the cell height, a negative one the
// character height, in pixels.
QFont FontFromSpec(const FontSpec& spec);

// The free face that stands in for a face the desktop does not have.
inline constexpr const char* kFallbackFace = "DejaVu Sans";

class CSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CSkinButton(QWidget* parent = nullptr);
    ~CSkinButton() override;

    // The face is not owned; several buttons may share one. Null does nothing.
    void AttachFace(CButtonFace* face);
    CButtonFace* Face() const { return m_pFace; }

    // False for null.
    bool SetCaptionFont(const FontSpec* font);
    bool GetCaptionFont(FontSpec* out) const;
    // Five caption colours by state row; false for null.
    bool SetTextColors(const ColorRef* colors);
    bool GetTextColors(ColorRef* out) const;

    // Options and the checked state, set by the owner (who repaints after
    // changing m_bChecked).
    bool m_bToggle = false;      // a click inverts m_bChecked
    bool m_bLatch = false;       // a click sets m_bChecked
    bool m_bHoverFace = false;   // the hover row shows while the pointer is over
    bool m_bChecked = false;

    bool MouseOver() const { return m_bMouseOver; }
    // The state row painting shows now.
    int CurrentStateRow() const;
    // The strip of the last paint (W x 5H) and the rectangle it was built for.
    const QImage& Strip() const { return m_strip; }
    Rect StripRect() const { return m_rcButton; }
    const QFont& CaptionQFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PrepareStrip(const Rect& rc);
    void PaintFaces();
    void DrawCaptions(const QString& caption);
    void SetMouseOver(bool over);

    Rect m_rcButton;
    QImage m_strip;
    FontSpec m_logFont;
    QFont m_font;
    ColorRef m_crText[kStateRowCount];
    QString m_strCaption;
    bool m_bMouseOver = false;
    bool m_bRebuild = false;
    CButtonFace* m_pFace = nullptr;
};

} // namespace velk
