/*
 * Paints a button from a strip image that holds one ready-made picture per state, stacked from top
 * to bottom. paintEvent rebuilds the strip when the size, face, font, text colours or caption have
 * changed: it fills the background, then PaintFaces stretches the face tiles and DrawCaptions
 * writes the text over them. A mere change of state copies a different row, chosen by
 * CurrentStateRow. Setters that alter the look therefore have to set m_bRebuild, or the old strip
 * stays in use.
 */
#include "controls/ui/SkinButton.h"

#include "platform/ui/QtText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velk {
namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

} // namespace

QFont FontFromSpec(const FontSpec& spec)
{
    QFont f;
    const QString face = ToQString(spec.face);
    // An empty face keeps Qt's default family; a face that is not installed gives way to the
    // fallback.
    if (!face.isEmpty())
        f.setFamily(QFontDatabase::hasFamily(face) ? face : QString::fromLatin1(kFallbackFace));
    f.setWeight(spec.weight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    // A negative height is the pixel size itself (-12 gives 12), a positive one limits the whole
    // cell, and zero keeps Qt's default size.
    if (spec.height < 0) {
        f.setPixelSize(-spec.height);
    } else if (spec.height > 0) {
        // The cell (ascent and descent) is to be spec.height pixels high.
        int px = spec.height;
        f.setPixelSize(px);
        // The cell is usually taller than the pixel size, so the size shrinks until the cell fits,
        // but never below 1.
        while (px > 1 && QFontMetrics(f).height() > spec.height)
            f.setPixelSize(--px);
    }
    return f;
}

CSkinButton::CSkinButton(QWidget* parent) : QAbstractButton(parent)
{
    m_logFont.face = "Tahoma";
    m_logFont.height = 16;
    m_logFont.width = 0;
    m_logFont.weight = 700;
    m_font = FontFromSpec(m_logFont);
    m_crText[0] = MakeRgb(64, 64, 64);
    for (int i = 1; i < kStateRowCount; ++i)
        m_crText[i] = MakeRgb(0, 0, 0);
    setMouseTracking(true);
}

CSkinButton::~CSkinButton() = default;

void CSkinButton::AttachFace(CButtonFace* face)
{
    if (!face)
        return;
    // Only the pointer is kept. The face has to stay alive while the button may rebuild its strip,
    // and later changes to its bitmap show only after a rebuild.
    m_pFace = face;
    m_bRebuild = true;
    update();
}

bool CSkinButton::SetCaptionFont(const FontSpec* font)
{
    if (!font)
        return false;
    // The description is kept beside the font made from it, so GetCaptionFont returns what was set
    // even when another family was substituted.
    m_logFont = *font;
    m_font = FontFromSpec(m_logFont);
    m_bRebuild = true;
    update();
    return true;
}

bool CSkinButton::GetCaptionFont(FontSpec* out) const
{
    if (!out)
        return false;
    *out = m_logFont;
    return true;
}

bool CSkinButton::SetTextColors(const ColorRef* colors)
{
    if (!colors)
        return false;
    // Reads one colour per state row, so the caller's array must hold kStateRowCount entries.
    std::copy(colors, colors + kStateRowCount, m_crText);
    m_bRebuild = true;
    update();
    return true;
}

bool CSkinButton::GetTextColors(ColorRef* out) const
{
    if (!out)
        return false;
    std::copy(m_crText, m_crText + kStateRowCount, out);
    return true;
}

// The order of the tests is the priority: a checked button that is held down shows the pressed
// row, and hovering shows only when nothing else applies.
int CSkinButton::CurrentStateRow() const
{
    if (!isEnabled())
        return kRowDisabled;
    if (isDown())
        return kRowPressed;
    if (m_bChecked)
        return kRowChecked;
    if (m_bHoverFace && m_bMouseOver)
        return kRowHover;
    return kRowNormal;
}

void CSkinButton::PrepareStrip(const Rect& rc)
{
    m_strip = QImage();
    m_rcButton = Rect();
    if (rc.IsEmpty())
        return;
    // One row per state at the button's size: an 80 x 24 button gets an 80 x 120 strip. If this
    // fails, m_rcButton stays empty and the next paint tries again.
    QImage strip(rc.Width(), 5 * rc.Height(), QImage::Format_RGB32);
    if (strip.isNull())
        return;
    m_strip = strip;
    m_rcButton = rc;
}

void CSkinButton::PaintFaces()
{
    if (!m_pFace || m_strip.isNull())
        return;
    const FaceBitmap& bmp = m_pFace->GetBitmap();
    if (bmp.IsEmpty())
        return;
    // Wraps the face's pixels without copying them, so the bitmap must not change while this
    // function draws.
    const QImage face(reinterpret_cast<const uchar*>(bmp.pixels.data()), bmp.width, bmp.height,
                      bmp.width * 4, QImage::Format_RGB32);
    const int N = m_pFace->HalfSize();
    const int W = m_rcButton.Width();
    const int H = m_rcButton.Height();
    // Corners shrink when the button is too small for them. With N = 10, an 80 x 24 button has k =
    // 10 and a 60 x 4 middle; at 80 x 16, k is 8 and the middle has no height, so blit skips it.
    const int k = std::min(N, W / 2 >= H / 2 ? H / 2 : W / 2);
    const int tile = 2 * N + 1;

    QPainter p(&m_strip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    auto blit = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        if (dw > 0 && dh > 0 && sw > 0 && sh > 0)
            p.drawImage(QRect(dx, dy, dw, dh), face, QRect(sx, sy, sw, sh));
    };
    for (int f = 0; f < kStateRowCount; ++f) {
        // Tiles are stacked in the face as rows are in the strip, but with their own height: for N
        // = 10 a tile is 21 pixels, and tile 2 starts at 42.
        const int T = f * tile;
        const int Y = f * H;
        // Corners.
        blit(0, Y, k, k, 0, T, N, N);
        blit(0, Y + H - k, k, k, 0, T + N + 1, N, N);
        blit(W - k, Y, k, k, N + 1, T, N, N);
        blit(W - k, Y + H - k, k, k, N + 1, T + N + 1, N, N);
        // Edges: the tile's middle column and row.
        blit(k, Y, W - 2 * k, k, N, T, 1, N);
        blit(k, Y + H - k, W - 2 * k, k, N, T + N + 1, 1, N);
        blit(0, Y + k, k, H - 2 * k, 0, T + N, N, 1);
        blit(W - k, Y + k, k, H - 2 * k, N + 1, T + N, N, 1);
        // Centre.
        blit(k, Y + k, W - 2 * k, H - 2 * k, N, T + N, 1, 1);
    }
}

void CSkinButton::DrawCaptions(const QString& caption)
{
    if (m_strip.isNull())
        return;
    QPainter p(&m_strip);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(m_font);
    const int W = m_rcButton.Width();
    const int H = m_rcButton.Height();
    for (int i = 0; i < kStateRowCount; ++i) {
        p.setPen(ToQColor(m_crText[i]));
        // An "&" in the caption is not shown but underlines the letter after it.
        p.drawText(QRect(0, i * H, W, H), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    }
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    const Rect item(0, 0, width(), height());
    bool fresh = false;
    if (!(item == m_rcButton) || m_bRebuild) {
        PrepareStrip(item);
        m_bRebuild = false;
        fresh = true;
    }
    const QString caption = text();
    // The caption is part of the strip, so a new text means repainting every row from the
    // background up, or the old text would show through.
    if ((fresh || caption != m_strCaption) && !m_strip.isNull()) {
        // Without a face the button shows the plain button colour.
        m_strip.fill(ToQColor(SystemButtonFaceColor()));
        PaintFaces();
        DrawCaptions(caption);
        m_strCaption = caption;
    }
    if (m_strip.isNull())
        return;
    const int H = m_rcButton.Height();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_strip, QRect(0, CurrentStateRow() * H, m_rcButton.Width(), H));
}

void CSkinButton::SetMouseOver(bool over)
{
    // Recorded even when hovering has no face of its own; only the repaint is spared then.
    m_bMouseOver = over;
    if (m_bHoverFace)
        update();
}

void CSkinButton::mouseMoveEvent(QMouseEvent* event)
{
    SetMouseOver(rect().contains(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event)
{
    SetMouseOver(false);
    QAbstractButton::leaveEvent(event);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The checked state changes before the base class runs, because that emits the click and
        // its handlers should see the new state. Latching comes after toggling, so with both set
        // the button ends up checked.
        if (m_bToggle)
            m_bChecked = !m_bChecked;
        if (m_bLatch)
            m_bChecked = true;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace velk
