/*
 * Turns a LOGFONT into a Qt font and uses it to measure a text, to describe the font to a canvas
 * and to render the text for the printer. QtFontOf is the step these share, so all three work with
 * the same em size and weight rules. Measuring splits the text with SplitTextLines, drawing with
 * DrawnTextLines, and the two agree on lines separated by CR LF. Rendering paints a Qt image first
 * and then passes its pixels through MonoCaptureCanvas into the MonoBitmap.
 */
#include "label/TrueTypeText.h"

#include "label/GraphicOutput.h"
#include "platform/CodePage.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultPixelSize = 16;
constexpr int kMaxPixelSize = 32767;

QString Decode(const std::string& text, int charSet)
{
    // Code page 0 means no conversion table applies, and each byte becomes the Latin-1 character
    // of the same value.
    const int codePage = velk::CodePageOfCharSet(charSet);
    if (codePage == 0)
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromStdString(velk::ToUtf8(text, codePage));
}

int PixelSizeOf(const LogFont& lf, QFont& f)
{
    // The negation is done in 64 bits because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    if (lf.lfHeight < 0)
        return std::min<int64_t>(-int64_t(lf.lfHeight), kMaxPixelSize);
    if (lf.lfHeight == 0)
        return kDefaultPixelSize;
    // A cell height: the em size whose ascent plus descent comes to it.
    const int cell = std::min(lf.lfHeight, kMaxPixelSize);
    // The caller's font is set to a trial size here and must be given the returned size
    // afterwards. Its face, weight and style have to be set already, since the metrics depend on
    // them.
    f.setPixelSize(cell);
    const QFontMetrics fm(f);
    const int measured = fm.ascent() + fm.descent();
    if (measured <= 0)
        return cell;
    // Scales the trial size by wanted over measured height: a cell of 40 whose trial font measures
    // 46 gives 1600 / 46, rounded to 35.
    return std::clamp(static_cast<int>(std::lround(double(cell) * cell / measured)), 1, kMaxPixelSize);
}

// The Qt font of the LOGFONT and the em size it was given.
QFont QtFontOf(const LogFont& lf, int* pixelSize = nullptr)
{
    QFont f(QString::fromStdString(velk::ToUtf8(lf.faceName)));
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferOutline));
    // Weight 0 or less stands for normal, 400; the upper bound is the largest weight QFont takes.
    const int weight = lf.lfWeight <= 0 ? 400 : std::min(lf.lfWeight, 1000);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    const int px = PixelSizeOf(lf, f);
    f.setPixelSize(px);
    if (lf.lfWidth > 0) {
        // As the canvas does it: stretch until the average width is lfWidth.
        const QFontMetrics fm(f);
        const int avg = fm.averageCharWidth();
        // The stretch is a percentage: lfWidth 12 over an average of 10 gives 120. The average
        // must be taken at the final pixel size, so this follows setPixelSize. The product is
        // formed in 64 bits, and the result is held within QFont's range of 1 to 4000.
        if (avg > 0)
            f.setStretch(std::max(1, std::min(4000, static_cast<int>(int64_t(lf.lfWidth) * 100 / avg))));
    }
    if (pixelSize)
        *pixelSize = px;
    return f;
}

} // namespace

// The cast also yields null for a plain QCoreApplication, which has no font database.
bool TrueTypeFontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::vector<std::string> SplitTextLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // A CR LF pair is skipped as one break and a lone CR or LF as one character, so "A", CR
        // LF, CR LF, "B" gives three lines, the middle one empty.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

bool MeasureTrueTypeText(const LogFont& font, const std::string& text, velk::Size& extent)
{
    if (!TrueTypeFontsAvailable())
        return false;
    const QFont f = QtFontOf(font);
    const QFontMetrics fm(f);
    const std::vector<std::string> lines = SplitTextLines(text);
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, fm.horizontalAdvance(Decode(line, font.lfCharSet)));
    const int spacing = fm.height() + std::max(0, fm.leading());
    // Three lines at a spacing of 46 give a height of 138. The 64-bit product is capped so that a
    // very long text cannot overflow the extent.
    extent = {width, static_cast<int>(std::min<int64_t>(int64_t(spacing) * int64_t(lines.size()), INT32_MAX))};
    return true;
}

bool TrueTypeFontSpec(const LogFont& font, velk::FontSpec& spec)
{
    if (!TrueTypeFontsAvailable())
        return false;
    int px = 0;
    // Only the em size is wanted here. Handing it on as a negative height spares the canvas its
    // own cell height conversion, so 35 becomes -35.
    QtFontOf(font, &px);
    spec = velk::FontSpec();
    spec.face = font.faceName;
    spec.height = -px;
    spec.width = std::max(font.lfWidth, 0);
    spec.escapement = font.lfEscapement;
    spec.weight = font.lfWeight <= 0 ? 400 : font.lfWeight;
    spec.italic = font.lfItalic != 0;
    spec.underline = font.lfUnderline != 0;
    spec.strikeOut = font.lfStrikeOut != 0;
    spec.charSet = font.lfCharSet;
    return true;
}

std::vector<std::string> DrawnTextLines(const std::string& text)
{
    // The number of LFs bounds the lines, with one more unless the text ends in an LF. An empty
    // text therefore yields one empty line, unlike in SplitTextLines.
    const size_t count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) +
                         ((text.empty() || text.back() != '\n') ? 1 : 0);
    std::vector<std::string> lines;
    size_t start = 0;
    // The test on start matters when a CR is the last character: the step of two then lands beyond
    // the end, where substr would throw.
    for (size_t i = 0; i < count && start <= text.size(); ++i) {
        size_t end = text.find('\r', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end >= text.size())
            break;
        start = end + 2;
    }
    return lines;
}

velk::Point TextLineOrigin(const velk::Rect& frame, int orientation, int line, int pitch)
{
    const int step = static_cast<int>(std::clamp<int64_t>(int64_t(line) * pitch, INT32_MIN / 2, INT32_MAX / 2));
    switch (orientation) {
    case 1: return {frame.right - step, frame.top};
    case 2: return {frame.right, frame.bottom - step};
    case 3: return {frame.left + step, frame.bottom};
    default: return {frame.left, frame.top + step};
    }
}

bool RenderTrueTypeText(const LogFont& font, int orientation, const std::string& text, MonoBitmap& bitmap)
{
    if (!TrueTypeFontsAvailable())
        return false;
    const int w = bitmap.Width(), h = bitmap.Height();
    // A bitmap without area needs no drawing and counts as success.
    if (w <= 0 || h <= 0)
        return true;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    const QFont f = QtFontOf(font);
    const QFontMetrics fm(f);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(f);
        painter.setPen(Qt::black);
        const std::vector<std::string> lines = DrawnTextLines(text);
        const velk::Rect frame(0, 0, w, h);
        for (size_t i = 0; i < lines.size(); ++i) {
            const velk::Point o = TextLineOrigin(frame, orientation, static_cast<int>(i), fm.height());
            painter.save();
            painter.translate(o.x, o.y);
            // Escapement counts tenths of a degree counter-clockwise, while the painter turns
            // clockwise in degrees, so -900 becomes +90. Translating first makes the line turn
            // about its own origin.
            if (font.lfEscapement != 0)
                painter.rotate(-font.lfEscapement / 10.0);
            // drawText expects the baseline; going down by the ascent puts the top of the line at
            // the origin, also in the turned system.
            painter.drawText(0, fm.ascent(), Decode(lines[i], font.lfCharSet));
            painter.restore();
        }
    }
    velk::ImageView view;
    view.width = w;
    view.height = h;
    view.pixels = reinterpret_cast<const uint32_t*>(image.constBits());
    // The view's stride counts pixels of four bytes, not bytes. The view points into the image,
    // which must stay alive until DrawImage returns.
    view.stride = static_cast<int>(image.bytesPerLine() / 4);
    MonoCaptureCanvas capture(bitmap);
    capture.DrawImage(velk::Rect(0, 0, w, h), view, velk::Rect(0, 0, w, h));
    return true;
}
