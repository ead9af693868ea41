/*
 * Draws GDI-style calls with a QPainter. Pen, brush, font, colours, raster operation and position
 * are kept in members beside the painter's own state, because later calls read them back; Save and
 * Restore handle both together. Monochrome layers are painted through a canvas of their own,
 * turned into a coloured copy by MakeLayerPicture and put on the target by DrawLayerPicture. Text
 * that must stay inside a box is drawn to a scratch picture first, and its ink is moved or
 * squeezed to fit.
 */
#include "platform/ui/QPainterCanvas.h"

#include "platform/CodePage.h"
#include "platform/ui/QtText.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace velk {
namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// A GDI rectangle (exclusive right/bottom) as the Qt rectangle that an outline
// of a one-unit pen covers.
QRect OutlineRect(const Rect& r)
{
    // Qt draws the right and bottom edges of an outline at left + width and top + height, so both
    // sizes are one less: a Rect from 0 to 10 becomes a QRect of width 9, with edges on pixels 0
    // and 9.
    Rect n = r.Normalized();
    return QRect(n.left, n.top, n.Width() - 1, n.Height() - 1);
}

// The storage of a layer, constructed before the canvas that paints on it.
class MonoLayerStorage {
protected:
    // This base comes before QPainterCanvas, so the painter is already active on the image when
    // the canvas constructor sets its pen and brush. A size below 1 is raised to 1, since a
    // painter cannot begin on an empty image.
    MonoLayerStorage(int width, int height)
        : m_image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        m_layerPainter.begin(&m_image);
    }
    QImage m_image;
    // Declared after m_image so that it is destroyed first; a painter must not outlive the image
    // it paints on.
    QPainter m_layerPainter;
};

// A monochrome layer: a white image that is painted in black.
class QPainterMonoLayer : private MonoLayerStorage, public QPainterCanvas {
public:
    QPainterMonoLayer(int width, int height)
        : MonoLayerStorage(width, height), QPainterCanvas(m_layerPainter), m_width(width), m_height(height)
    {
    }
    ~QPainterMonoLayer() override { Finish(); }
    // Ends the painting and gives the picture.
    const QImage& Finish()
    {
        // Can be called again: MakeLayerPicture calls it for each picture, and the destructor once
        // more. After the first call the painter is inactive, so all painting on the layer has to
        // come before.
        if (m_layerPainter.isActive())
            m_layerPainter.end();
        return m_image;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
};

// Which source positions (a half-open span) make destination position d of
// a box's axis, for d = 0 .. length - 1.
struct AxisMap {
    std::vector<int> from, to;
};

// The span [low, high), no shorter than length, shared out over the length:
// every source position goes to exactly one destination position, so a
// stroke one pixel thin is never lost.
AxisMap SqueezeAxis(int low, int high, int length)
{
    AxisMap m;
    m.from.resize(length);
    m.to.resize(length);
    // Both bounds come from the same formula, so each span starts where the one before ended. For
    // low 0, high 12 and length 5 the spans are 0-2, 2-4, 4-7, 7-9 and 9-12. The 64-bit span keeps
    // d * span from overflowing.
    const long long span = static_cast<long long>(high) - low;
    for (int d = 0; d < length; ++d) {
        m.from[d] = static_cast<int>(low + d * span / length);
        m.to[d] = static_cast<int>(low + (d + 1) * span / length);
    }
    return m;
}

// Along the line: ink no longer than the box moves into it, longer ink is
// squeezed to it.
AxisMap AlongAxis(int inkLow, int inkHigh, int length)
{
    if (inkHigh - inkLow > length)
        return SqueezeAxis(inkLow, inkHigh, length);
    // Ink from -3 to 7 in a length of 20 gives shift 3, so position 0 reads source -3. Ink from 15
    // to 24 gives shift -4, so position 19 reads source 23. Ink already inside is not moved.
    const int shift = inkLow < 0 ? -inkLow : inkHigh > length ? length - inkHigh : 0;
    AxisMap m;
    m.from.resize(length);
    m.to.resize(length);
    for (int d = 0; d < length; ++d) {
        m.from[d] = d - shift;
        m.to[d] = d - shift + 1;
    }
    return m;
}

// Across the line: the box and the ink together are squeezed into the box.
AxisMap AcrossAxis(int inkLow, int inkHigh, int length)
{
    // Taking in the whole box keeps a margin on the sides the ink does not cross. With a length of
    // 20, ink from -2 to 18 gives the span -2 to 20, so 22 source lines share 20 places.
    return SqueezeAxis(std::min(0, inkLow), std::max(length, inkHigh), length);
}

// The ink of a text drawn in the font at (dx, dy) of a box of width x
// height, along the escapement, fitted into the box (TextOutInBox): opaque
// black on transparent, the box's size. A null picture when the ink lies
// inside the box as it is drawn.
QImage FitInkIntoBox(const QFont& font, int escapement, const QString& text, int dx, int dy, int width, int height,
                     bool alongY)
{
    const QFontMetrics fm(font);
    QTransform place;
    place.translate(dx, dy);
    // Escapement counts tenths of a degree counter-clockwise while Qt turns clockwise, hence the
    // sign: 900 becomes -90 and the text runs upwards.
    if (escapement != 0)
        place.rotate(-escapement / 10.0);
    const int pad = fm.height() + 2;
    const QRect area = place.mapRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()))
                           .united(QRect(0, 0, width, height))
                           .adjusted(-pad, -pad, pad, pad);
    QImage scratch(area.size(), QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter p(&scratch);
        p.translate(-area.left(), -area.top());
        // Combined with the shift above: a point is first placed in the box by place, then moved
        // by the corner of area, so box coordinate (area.left(), area.top()) lands on scratch
        // pixel (0, 0).
        p.setTransform(place, true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(0, fm.ascent(), text);
    }
    auto inkAt = [&](int x, int y) {   // box coordinates
        const int sx = x - area.left(), sy = y - area.top();
        if (sx < 0 || sy < 0 || sx >= scratch.width() || sy >= scratch.height())
            return false;
        return (reinterpret_cast<const QRgb*>(scratch.constScanLine(sy))[sx] & 0xFFFFFFu) != 0xFFFFFFu;
    };
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int sy = 0; sy < scratch.height(); ++sy) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(sy));
        for (int sx = 0; sx < scratch.width(); ++sx) {
            if ((row[sx] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            left = std::min(left, sx + area.left());
            right = std::max(right, sx + area.left() + 1);
            top = std::min(top, sy + area.top());
            bottom = std::max(bottom, sy + area.top() + 1);
        }
    }
    // right still at INT_MIN means that no pixel was inked. The null picture tells TextOutInBox to
    // draw the text the plain way.
    if (right == INT_MIN || (left >= 0 && top >= 0 && right <= width && bottom <= height))
        return QImage();
    const AxisMap xs = alongY ? AcrossAxis(left, right, width) : AlongAxis(left, right, width);
    const AxisMap ys = alongY ? AlongAxis(top, bottom, height) : AcrossAxis(top, bottom, height);
    QImage ink(width, height, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < width; ++x) {
            bool any = false;
            // One inked source pixel is enough to blacken the destination; averaging would fade
            // thin strokes.
            for (int sy = ys.from[y]; sy < ys.to[y] && !any; ++sy)
                for (int sx = xs.from[x]; sx < xs.to[x] && !any; ++sx)
                    any = inkAt(sx, sy);
            if (any)
                row[x] = 0xFF000000u;
        }
    }
    return ink;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter) : m_painter(painter)
{
    m_pen = QPen(Qt::black, 1);
    m_brush = QBrush(Qt::white);
    m_painter.setPen(m_pen);
    m_painter.setBrush(m_brush);
}

void QPainterCanvas::SetPen(ColorRef color, int width, int style)
{
    Qt::PenStyle s = Qt::SolidLine;
    switch (style) {
    case PS_DASH: s = Qt::DashLine; break;
    case PS_DOT: s = Qt::DotLine; break;
    case PS_DASHDOT: s = Qt::DashDotLine; break;
    case PS_DASHDOTDOT: s = Qt::DashDotDotLine; break;
    case PS_NULL: s = Qt::NoPen; break;
    default: break;
    }
    // Width 0 is raised to 1 because Qt takes a pen of width 0 as cosmetic, one device pixel thick
    // at any scale.
    m_pen = QPen(ToQColor(color), width < 1 ? 1 : width, s, Qt::SquareCap, Qt::MiterJoin);
    m_painter.setPen(m_pen);
}

void QPainterCanvas::SetBrush(ColorRef color)
{
    m_brush = QBrush(ToQColor(color));
    m_painter.setBrush(m_brush);
}

void QPainterCanvas::SetHatchBrush(int hatch, ColorRef color)
{
    Qt::BrushStyle s = Qt::HorPattern;
    switch (hatch) {
    case HS_VERTICAL: s = Qt::VerPattern; break;
    case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
    case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
    case HS_CROSS: s = Qt::CrossPattern; break;
    case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
    default: break;
    }
    m_brush = QBrush(ToQColor(color), s);
    m_painter.setBrush(m_brush);
}

void QPainterCanvas::SetNullBrush()
{
    m_brush = QBrush(Qt::NoBrush);
    m_painter.setBrush(m_brush);
}

void QPainterCanvas::SetRop2(int rop)
{
    m_rop = rop;
    ApplyRop();
}

void QPainterCanvas::ApplyRop()
{
    // An operation other than the three below falls back to normal painting. The mode stays on the
    // painter until the next change, which is why FillRect, InvertRect and PatBlt set it aside and
    // put it back.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_rop) {
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    default: break;
    }
    m_painter.setCompositionMode(mode);
}

void QPainterCanvas::MoveTo(int x, int y) { m_pos = {x, y}; }

void QPainterCanvas::LineTo(int x, int y)
{
    m_painter.drawLine(m_pos.x, m_pos.y, x, y);
    m_pos = {x, y};
}

void QPainterCanvas::Rectangle(const Rect& r) { m_painter.drawRect(OutlineRect(r)); }
void QPainterCanvas::Ellipse(const Rect& r) { m_painter.drawEllipse(OutlineRect(r)); }

void QPainterCanvas::RoundRect(const Rect& r, int w, int h)
{
    // w and h are the full width and height of the corner ellipse, while Qt wants its radii: 10
    // becomes 5.
    m_painter.drawRoundedRect(OutlineRect(r), w / 2.0, h / 2.0);
}

void QPainterCanvas::Polygon(const std::vector<Point>& points)
{
    QPolygon poly;
    for (const Point& p : points)
        poly << QPoint(p.x, p.y);
    m_painter.drawPolygon(poly);
}

void QPainterCanvas::FillRect(const Rect& r, ColorRef color)
{
    Rect n = r.Normalized();
    auto mode = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(QRect(n.left, n.top, n.Width(), n.Height()), ToQColor(color));
    m_painter.setCompositionMode(mode);
}

void QPainterCanvas::InvertRect(const Rect& r)
{
    Rect n = r.Normalized();
    auto mode = m_painter.compositionMode();
    // XOR with white flips each colour bit, so a second call on the same area brings the picture
    // back.
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.fillRect(QRect(n.left, n.top, n.Width(), n.Height()), Qt::white);
    m_painter.setCompositionMode(mode);
}

void QPainterCanvas::SetPixel(int x, int y, ColorRef color)
{
    m_painter.save();
    m_painter.setPen(QPen(ToQColor(color), 1));
    m_painter.drawPoint(x, y);
    m_painter.restore();
}

void QPainterCanvas::SetPatternBrush(const uint8_t rows[8])
{
    for (int i = 0; i < 8; ++i)
        m_pattern[i] = rows[i];
}

// The pattern repeats every 8 pixels, so only the low three bits matter; the mask also brings a
// negative origin into 0 to 7, -3 becoming 5.
void QPainterCanvas::SetBrushOrigin(int x, int y) { m_brushOrigin = {x & 7, y & 7}; }

const QBrush& QPainterCanvas::PatternBrush(QRgb zero, QRgb one)
{
    // Tiles are kept by rows and both colours, so a repeated pattern builds no new image. PatBlt
    // copies the brush before giving it a transform, so the kept one stays untransformed.
    for (const PatternTile& t : m_tiles)
        if (t.zero == zero && t.one == one && std::equal(t.rows, t.rows + 8, m_pattern))
            return t.brush;
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < 8; ++x)
            line[x] = (m_pattern[y] & (0x80 >> x)) ? one : zero;
    }
    PatternTile made{{}, zero, one, QBrush(tile)};
    std::copy(m_pattern, m_pattern + 8, made.rows);
    m_tiles.push_back(made);
    return m_tiles.back().brush;
}

bool QPainterCanvas::InvertPatternInImage(const QRect& area)
{
    // Straight into the pixels where the painter draws on a 32-bit image
    // unclipped and only moved by whole pixels; the painter otherwise.
    QPaintDevice* device = m_painter.device();
    // False means that nothing was drawn and the painter must do it. The device type has to be
    // tested before the cast below, and clipping rules this way out because the direct writes
    // would ignore it.
    if (!device || device->devType() != QInternal::Image || m_painter.hasClipping())
        return false;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32)
        return false;
    const QTransform& m = m_painter.deviceTransform();
    if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy()))
        return false;
    // The painter would cut off what lies outside the image; raw writes need this intersection to
    // stay within its memory. An empty rest counts as done.
    const QRect target =
        area.translated(static_cast<int>(m.dx()), static_cast<int>(m.dy())).intersected(image->rect());
    if (target.isEmpty())
        return true;
    // the XOR of the raster operation leaves the pixels opaque
    const QRgb zero = ToQColor(m_textColor).rgb() & 0x00FFFFFFu;
    const QRgb one = ToQColor(m_bkColor).rgb() & 0x00FFFFFFu;
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        // Device row 13 with origin 2 uses pattern row (13 - 2) & 7 = 3; the columns below work
        // alike, counted from bit 0x80 at the left.
        const uint8_t row = m_pattern[(y - m_brushOrigin.y) & 7];
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = target.left(); x <= target.right(); ++x)
            line[x] ^= (row & (0x80 >> ((x - m_brushOrigin.x) & 7))) ? one : zero;
    }
    return true;
}

void QPainterCanvas::PatBlt(const Rect& r, int op)
{
    Rect n = r.Normalized();
    const QRect area(n.left, n.top, n.Width(), n.Height());
    auto mode = m_painter.compositionMode();
    switch (op) {
    case PATBLT_WHITENESS:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.fillRect(area, Qt::white);
        break;
    case PATBLT_BLACKNESS:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.fillRect(area, Qt::black);
        break;
    case PATBLT_DSTINVERT:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter.fillRect(area, Qt::white);
        break;
    case PATBLT_PATAND:
    case PATBLT_PATINVERT: {
        if (op == PATBLT_PATINVERT && InvertPatternInImage(area))
            break;
        // As in GDI, a 0 bit takes the text colour and a 1 bit the background colour.
        QBrush brush = PatternBrush(ToQColor(m_textColor).rgb(), ToQColor(m_bkColor).rgb());
        // The pattern keeps to device pixels, whatever the painter's scale,
        // from the brush origin.
        QTransform toDevice = m_painter.deviceTransform().inverted();
        // The origin shift applies first, in device pixels; the inverse then cancels the transform
        // the painter will apply to the brush.
        brush.setTransform(QTransform::fromTranslate(m_brushOrigin.x, m_brushOrigin.y) * toDevice);
        m_painter.setCompositionMode(op == PATBLT_PATAND ? QPainter::RasterOp_SourceAndDestination
                                                         : QPainter::RasterOp_SourceXorDestination);
        m_painter.fillRect(area, brush);
        break;
    }
    default:
        break;
    }
    m_painter.setCompositionMode(mode);
}

QFont QPainterCanvas::ToQFont(const FontSpec& spec)
{
    QFont f(ToQString(spec.face));
    int h = std::abs(spec.height);
    f.setPixelSize(h > 0 ? h : 12);
    f.setWeight(spec.weight >= 700 ? QFont::Bold : spec.weight >= 600 ? QFont::DemiBold : QFont::Normal);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    // FitInkIntoBox counts each pixel that is not white as ink, so smoothed edges would thicken
    // its result.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void QPainterCanvas::SetFont(const FontSpec& spec)
{
    m_fontSpec = spec;
    m_font = ToQFont(spec);
    if (spec.width > 0) {
        // Stretch the face so that its average character width is spec.width.
        QFontMetrics fm(m_font);
        int avg = fm.averageCharWidth();
        // Average width 6 and wanted width 9 give 9 * 100 / 6 = 150 percent. The result is held to
        // 1 to 4000, the range QFont accepts, and a font that reports no average width is left
        // unstretched.
        if (avg > 0)
            m_font.setStretch(std::max(1, std::min(4000, spec.width * 100 / avg)));
    }
    m_painter.setFont(m_font);
}

void QPainterCanvas::SetTextColor(ColorRef color) { m_textColor = color; }
void QPainterCanvas::SetBkColor(ColorRef color) { m_bkColor = color; }
void QPainterCanvas::SetBkTransparent(bool transparent) { m_bkTransparent = transparent; }

QString QPainterCanvas::DecodeText(const std::string& text) const
{
    const int codePage = CodePageOfCharSet(m_fontSpec.charSet);
    if (codePage == 0)
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (codePage == CP_1252)
        return ToQString(text);
    return QString::fromStdString(ToUtf8(text, codePage));
}

void QPainterCanvas::TextOut(int x, int y, const std::string& text)
{
    QString s = DecodeText(text);
    QFontMetrics fm(m_font);
    m_painter.save();
    // The order matters: the turn is then about (x, y), the upper left corner of the text cell.
    // The background cell, filled before the text, turns with it.
    m_painter.translate(x, y);
    if (m_fontSpec.escapement != 0)
        m_painter.rotate(-m_fontSpec.escapement / 10.0);
    QRect cell(0, 0, fm.horizontalAdvance(s), fm.height());
    if (!m_bkTransparent)
        m_painter.fillRect(cell, ToQColor(m_bkColor));
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(0, fm.ascent(), s);
    m_painter.restore();
}

void QPainterCanvas::TextOutInBox(int x, int y, const Rect& box, bool alongY, const std::string& text)
{
    const Rect b = box.Normalized();
    if (b.Width() <= 0 || b.Height() <= 0)
        return;
    const QString s = DecodeText(text);
    // Finding the ink takes a picture of its own: the fitted ink is kept by
    // font, text and place in the box (a text's cells repeat from paint to
    // paint and from text to text).
    static QHash<QString, QImage> fitted;
    // The place is counted from the box, so the same text in a box elsewhere finds the same entry.
    // The colour is left out because the kept ink is black and tinted at each draw. The separator
    // character keeps neighbouring parts from running together.
    QString key = m_font.toString();
    key += QChar(0x1F);
    key += QString::number(m_fontSpec.escapement) + QChar(',') + QString::number(x - b.left) + QChar(',') +
           QString::number(y - b.top) + QChar(',') + QString::number(b.Width()) + QChar(',') +
           QString::number(b.Height()) + (alongY ? QStringLiteral(",y") : QStringLiteral(",x"));
    key += QChar(0x1F);
    key += s;
    auto it = fitted.find(key);
    if (it == fitted.end()) {
        if (fitted.size() >= 8192)
            fitted.clear();
        it = fitted.insert(key, FitInkIntoBox(m_font, m_fontSpec.escapement, s, x - b.left, y - b.top, b.Width(),
                                              b.Height(), alongY));
    }
    if (it->isNull()) {
        TextOut(x, y, text);
        return;
    }
    if (!m_bkTransparent)
        m_painter.fillRect(QRect(b.left, b.top, b.Width(), b.Height()), ToQColor(m_bkColor));
    // Painting on this copy detaches it from the kept picture, which stays black. SourceIn changes
    // the colour and keeps the transparency; black text needs no tint.
    QImage ink = *it;
    if ((m_textColor & 0xFFFFFF) != 0) {
        QPainter tint(&ink);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(ink.rect(), ToQColor(m_textColor));
    }
    m_painter.drawImage(QPoint(b.left, b.top), ink);
}

Size QPainterCanvas::GetTextExtent(const std::string& text)
{
    QFontMetrics fm(m_font);
    return {fm.horizontalAdvance(DecodeText(text)), fm.height()};
}

void QPainterCanvas::DrawImage(const Rect& dest, const ImageView& image, const Rect& source)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return;
    // Wrap the pixels (0x00RRGGBB, the layout of QImage::Format_RGB32).
    QImage img(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height,
               image.stride * 4, QImage::Format_RGB32);
    // Rows stored from the bottom up are put in top-down order, so source counts from the top of
    // the picture as seen. Until then img only refers to the caller's pixels.
    if (image.bottomUp)
        img = img.mirrored(false, true);
    Rect d = dest;
    m_painter.drawImage(QRect(d.left, d.top, d.Width(), d.Height()), img,
                        QRect(source.left, source.top, source.Width(), source.Height()));
}

void QPainterCanvas::DrawImageUnscaled(int x, int y, const ImageView& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return;
    QImage img(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height, image.stride * 4,
               QImage::Format_RGB32);
    if (image.bottomUp)
        img = img.mirrored(false, true);
    // Only the corner follows the transform, the size does not: at a scale of 2, (3, 4) goes to
    // device pixel (6, 8) and the image keeps its own pixels. floor rounds down for negative
    // positions too, where a cast would round towards zero.
    const QPointF corner = m_painter.transform().map(QPointF(x, y));
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(QPoint(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y()))), img);
    m_painter.restore();
}

void QPainterCanvas::Save()
{
    // The painter's stack knows nothing of the text colours, position or font spec, so both stacks
    // must grow and shrink together.
    m_saved.push_back({m_pen, m_brush, m_font, m_fontSpec, m_textColor, m_bkColor, m_bkTransparent, m_rop, m_pos});
    m_painter.save();
}

void QPainterCanvas::Restore()
{
    if (m_saved.empty())
        return;
    const State& s = m_saved.back();
    m_pen = s.pen; m_brush = s.brush; m_font = s.font; m_fontSpec = s.fontSpec;
    m_textColor = s.textColor; m_bkColor = s.bkColor; m_bkTransparent = s.bkTransparent;
    m_rop = s.rop; m_pos = s.pos;
    // s refers into m_saved, so the entry goes only after its values are copied. The painter's
    // restore brings back its own pen, brush, font and composition mode, so ApplyRop is not
    // needed.
    m_saved.pop_back();
    m_painter.restore();
}

void QPainterCanvas::SetClipRect(const Rect& r)
{
    Rect n = r.Normalized();
    m_painter.setClipRect(QRect(n.left, n.top, n.Width(), n.Height()));
}

std::unique_ptr<Canvas> QPainterCanvas::CreateMonoLayer(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return std::make_unique<QPainterMonoLayer>(width, height);
}

void QPainterCanvas::StretchMonoLayer(Canvas& layer, const Rect& source, int destX, int destY, int destWidth,
                                      int destHeight, int mode)
{
    if (destWidth == 0 || destHeight == 0)
        return;
    if (const auto picture = MakeLayerPicture(layer, source, destWidth < 0, destHeight < 0, mode))
        DrawLayerPicture(*picture, destX, destY, destWidth, destHeight);
}

namespace {

// A layer's coloured copy, with what it was made with.
struct QPainterLayerPicture : LayerPicture {
    QImage copy;
    // The colours are baked into copy; DrawLayerPicture compares them with the canvas and refuses
    // the picture after a change.
    QRgb text = 0, back = 0, brush = 0;
    bool mirrorX = false, mirrorY = false;
    int mode = LAYER_COPY;
    // The copy blown up by whole factors, as the painter's stretch shows it
    // (each pixel a block of factorX x factorY), made at the first draw at
    // those factors.
    mutable QImage blownUp;
    // Mutable because drawing takes the picture as const. Only the last pair of factors is kept,
    // and 0 means that none was made yet.
    mutable int factorX = 0, factorY = 0;
};

// The picture with each pixel made a block of fx x fy pixels.
QImage BlowUp(const QImage& picture, int fx, int fy)
{
    QImage out(picture.width() * fx, picture.height() * fy, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y / fy));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            to[x] = from[x / fx];
    }
    return out;
}

} // namespace

std::shared_ptr<const LayerPicture> QPainterCanvas::MakeLayerPicture(Canvas& layer, const Rect& source, bool mirrorX,
                                                                     bool mirrorY, int mode)
{
    auto* mono = dynamic_cast<QPainterMonoLayer*>(&layer);
    const int sw = source.Width();
    const int sh = source.Height();
    if (!mono || sw <= 0 || sh <= 0)
        return nullptr;
    const QImage& picture = mono->Finish();
    auto made = std::make_shared<QPainterLayerPicture>();
    made->text = ToQColor(m_textColor).rgb();
    made->back = ToQColor(m_bkColor).rgb();
    made->brush = m_brush.style() == Qt::NoBrush ? qRgb(255, 255, 255) : m_brush.color().rgb();
    made->mirrorX = mirrorX;
    made->mirrorY = mirrorY;
    made->mode = mode;
    const QRgb text = made->text, back = made->back, brush = made->brush;
    QImage copy(sw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y) {
        auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        const int sy = source.top + y;
        const bool rowInside = sy >= 0 && sy < mono->Height();
        // The source may reach beyond the layer; what lies outside counts as white, so it takes
        // the background colour, or the text colour with LAYER_INVERT.
        const auto* from = rowInside ? reinterpret_cast<const QRgb*>(picture.constScanLine(sy)) : nullptr;
        for (int x = 0; x < sw; ++x) {
            const int sx = source.left + x;
            const bool black = from && sx >= 0 && sx < mono->Width() && qGray(from[sx]) < 128;
            // Black layer pixels take the text colour and white ones the background colour. With
            // LAYER_AND_BRUSH, a white background under a brush of 0xC0C0C0 comes out as that
            // grey, while black text stays black.
            QRgb c = black ? text : back;
            if (mode == LAYER_INVERT)
                c = black ? back : text;
            else if (mode == LAYER_AND_BRUSH)
                c = (c & brush) | 0xFF000000u;
            row[x] = c;
        }
    }
    if (mirrorX || mirrorY)
        copy = copy.mirrored(mirrorX, mirrorY);
    made->copy = std::move(copy);
    return made;
}

bool QPainterCanvas::DrawLayerPicture(const LayerPicture& picture, int destX, int destY, int destWidth,
                                      int destHeight)
{
    const auto* made = dynamic_cast<const QPainterLayerPicture*>(&picture);
    // False means that nothing was drawn and the caller needs a new picture, since mirroring and
    // colours are fixed in copy. The brush matters only to LAYER_AND_BRUSH.
    if (!made || made->mirrorX != (destWidth < 0) || made->mirrorY != (destHeight < 0))
        return false;
    const QRgb brush = m_brush.style() == Qt::NoBrush ? qRgb(255, 255, 255) : m_brush.color().rgb();
    if (made->text != ToQColor(m_textColor).rgb() || made->back != ToQColor(m_bkColor).rgb() ||
        (made->mode == LAYER_AND_BRUSH && made->brush != brush))
        return false;
    if (destWidth == 0 || destHeight == 0)
        return true;
    // With a negative size the destination is the last pixel covered: destX 100 and destWidth -10
    // cover 91 to 100, so left is 91.
    const int left = destWidth < 0 ? destX + destWidth + 1 : destX;
    const int top = destHeight < 0 ? destY + destHeight + 1 : destY;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect dest(left, top, std::abs(destWidth), std::abs(destHeight));
    // A stretch by whole factors onto whole pixels repeats each pixel: the
    // blown-up copy is then drawn pixel for pixel.
    const QTransform t = m_painter.transform();
    const QRectF onDevice = t.mapRect(QRectF(dest));
    const int w = made->copy.width(), h = made->copy.height();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    // A copy 10 pixels wide shown 30 device pixels wide gives fx 3; 35 leaves a remainder and
    // takes the painter's own stretch. A turned or flipped transform is ruled out too, as BlowUp
    // can only repeat pixels.
    const bool blocks = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 && w > 0 && h > 0 &&
                        whole(onDevice.left()) && whole(onDevice.top()) && whole(onDevice.width()) &&
                        whole(onDevice.height()) && std::lround(onDevice.width()) % w == 0 &&
                        std::lround(onDevice.height()) % h == 0;
    if (blocks) {
        const int fx = static_cast<int>(std::lround(onDevice.width()) / w);
        const int fy = static_cast<int>(std::lround(onDevice.height()) / h);
        if (made->factorX != fx || made->factorY != fy) {
            made->blownUp = BlowUp(made->copy, fx, fy);
            made->factorX = fx;
            made->factorY = fy;
        }
        // onDevice is already in device pixels, so the transform must not apply again; restore
        // brings it back.
        m_painter.resetTransform();
        m_painter.drawImage(QPoint(static_cast<int>(std::lround(onDevice.left())),
                                   static_cast<int>(std::lround(onDevice.top()))),
                            made->blownUp);
    } else {
        m_painter.drawImage(dest, made->copy);
    }
    m_painter.restore();
    return true;
}

bool QPainterCanvas::HasFontFace(const std::string& face)
{
    if (face.empty())
        return false;
    // Asking the font database is slow (every text of a label asks); the
    // answers hold until fonts are added or removed.
    static std::map<std::string, bool> known;
    static bool watching = false;
    // Answers are kept only once the change signal can clear them, which needs the application
    // object; before that each call asks the database.
    if (!watching && qGuiApp) {
        watching = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { known.clear(); });
    }
    if (!watching)
        return QFontDatabase::hasFamily(ToQString(face));
    auto it = known.find(face);
    if (it == known.end())
        it = known.emplace(face, QFontDatabase::hasFamily(ToQString(face))).first;
    return it->second;
}

} // namespace velk
