// The preview of printer-font texts drawn on a QPainter (offscreen), and a
// picture of a label for review.
#include "label/PrinterFontMetrics.h"
#include "label/Text.h"
#include "platform/Paths.h"
#include "platform/ui/QPainterCanvas.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

namespace {

using velk::Rect;

class PreviewGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The printer screen fonts beside the program, where they are.
        QDir fonts(QString::fromStdString(velk::JoinPath(velk::ProgramFolder(), "fonts")));
        for (const QString& name : fonts.entryList(QDir::Files))
            QFontDatabase::addApplicationFont(fonts.filePath(name));
    }
    void SetUp() override
    {
        m_printer = theApp.m_printer;
        theApp.m_printer.Model = 12;
    }
    void TearDown() override { theApp.m_printer = m_printer; }
    PrinterSettings m_printer;
};

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// Pixels of the rectangle that are not white.
int InkInside(const QImage& image, const Rect& r)
{
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ink += IsWhite(image.pixel(x, y)) ? 0 : 1;
    return ink;
}

std::unique_ptr<CText> MakeText(int font, int orientation, int xMag, int yMag, const std::string& data, int left,
                                int top)
{
    auto t = std::make_unique<CText>(1);
    t->m_nFont = font;
    t->m_nOrientation = orientation;
    t->m_nBaseExp = xMag;
    t->m_nHeightExp = yMag;
    t->m_strData = data;
    t->m_rect = Rect(left, top, left, top);
    t->RecalcExtent();
    return t;
}

QImage DrawAlone(CText& text)
{
    const Rect r = text.m_rect;
    QImage image = WhiteImage(r.right + 2, r.bottom + 2);
    QPainter painter(&image);
    velk::QPainterCanvas canvas(painter);
    text.Draw(canvas, 100);
    painter.end();
    return image;
}

TEST_F(PreviewGuiTest, AHalfTurnMirrorsThePreviewOnBothAxes)
{
    for (int font : {7, 0, 9, 2}) {
        for (int first : {0, 1}) {
            auto a = MakeText(font, first, 2, 3, "Ag12", 10, 10);
            auto b = MakeText(font, first + 2, 2, 3, "Ag12", 10, 10);
            ASSERT_EQ(a->m_rect, b->m_rect);
            const QImage ia = DrawAlone(*a);
            const QImage ib = DrawAlone(*b);
            const Rect r = a->m_rect;
            int differences = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    differences += ia.pixel(x, y) != ib.pixel(r.right - 1 - (x - r.left), r.bottom - 1 - (y - r.top));
            EXPECT_EQ(differences, 0) << "font " << font << " orientation " << first;
            EXPECT_GT(InkInside(ia, r), 0) << "font " << font << " orientation " << first;
        }
    }
}

TEST_F(PreviewGuiTest, TheMagnifiedPreviewFillsTheFrameInWholeDots)
{
    // A text drawn at 3 x 2 is its drawing at 1 x 1 with each dot made a
    // 3 x 2 block.
    auto one = MakeText(0, 0, 1, 1, "H1", 0, 0);
    auto big = MakeText(0, 0, 3, 2, "H1", 0, 0);
    const QImage small = DrawAlone(*one);
    const QImage large = DrawAlone(*big);
    int differences = 0;
    for (int y = 0; y < big->m_rect.bottom; ++y)
        for (int x = 0; x < big->m_rect.right; ++x)
            differences += large.pixel(x, y) != small.pixel(x / 3, y / 2);
    EXPECT_EQ(differences, 0);
    EXPECT_GT(InkInside(small, one->m_rect), 0);
}

TEST_F(PreviewGuiTest, InverseAndNotPrintableColours)
{
    auto inverse = MakeText(8, 0, 1, 1, "INV", 5, 5);
    inverse->m_bInverse = 1;
    const QImage image = DrawAlone(*inverse);
    const Rect r = inverse->m_rect;
    // Mostly the block of the text colour, the letters in white.
    EXPECT_GT(InkInside(image, r), r.Width() * r.Height() / 2);
    EXPECT_LT(InkInside(image, r), r.Width() * r.Height());

    auto grey = MakeText(3, 0, 1, 1, "GREY", 5, 5);
    grey->m_bNotPrintable = 1;
    const QImage greyImage = DrawAlone(*grey);
    int other = 0, greyDots = 0;
    for (int y = 0; y < greyImage.height(); ++y)
        for (int x = 0; x < greyImage.width(); ++x) {
            const QRgb c = greyImage.pixel(x, y) & 0xFFFFFF;
            if (c == 0xC0C0C0)
                ++greyDots;
            else if (c != 0xFFFFFF)
                ++other;
        }
    EXPECT_GT(greyDots, 0);
    EXPECT_EQ(other, 0);
}

TEST_F(PreviewGuiTest, ALabelWithTextsInSeveralFontsAndOrientations)
{
    std::vector<std::unique_ptr<CText>> texts;
    texts.push_back(MakeText(2, 0, 1, 1, "ARIAL 123 \xB0", 60, 60));
    texts.push_back(MakeText(7, 0, 2, 3, "COMPACT 2x3", 60, 110));
    texts.push_back(MakeText(4, 1, 1, 1, "MOTOR", 560, 60));
    texts.push_back(MakeText(5, 2, 1, 1, "NEWCP 180", 60, 200));
    texts.push_back(MakeText(0, 3, 2, 2, "STANDARD 270", 640, 60));
    texts.push_back(MakeText(9, 0, 1, 1, "ARIALR", 300, 260));
    texts.push_back(MakeText(6, 0, 2, 2, "TITLE", 60, 330));
    auto inverse = MakeText(8, 0, 1, 1, "CENTURY INV", 60, 420);
    inverse->m_bInverse = 1;
    texts.push_back(std::move(inverse));
    auto grey = MakeText(3, 0, 2, 2, "DRAFT NOT PRINTABLE", 300, 420);
    grey->m_bNotPrintable = 1;
    texts.push_back(std::move(grey));
    auto euro = MakeText(1, 0, 2, 2, "1", 60, 480);
    euro->m_nDataKind = DATA_CURRENCY;
    euro->m_nEuroDirection = 16;
    euro->Scale(1.0, 1.0);
    texts.push_back(std::move(euro));
    texts.push_back(MakeText(10, 1, 1, 1, "BOOK", 460, 250));

    QImage image = WhiteImage(760, 560);
    QPainter painter(&image);
    velk::QPainterCanvas canvas(painter);
    canvas.SetPen(velk::MakeRgb(0, 0, 255), 1, velk::PS_SOLID);
    canvas.SetNullBrush();
    canvas.Rectangle(Rect(40, 40, 740, 540));
    int index = 1;
    for (auto& t : texts) {
        t->m_nIndex = index++;
        t->Draw(canvas, 100);
    }
    painter.end();

    const std::string path = velk::JoinPath(velk::test::OutputFolder(), "text-preview.png");
    EXPECT_TRUE(image.save(QString::fromStdString(path)));

    // Every text shows inside its frame, and nothing is drawn outside the
    // frames but the label's edge.
    for (const auto& t : texts) {
        EXPECT_GT(InkInside(image, t->m_rect), 0) << t->m_strData;
        EXPECT_LE(t->m_rect.right, 740) << t->m_strData;
        EXPECT_LE(t->m_rect.bottom, 540) << t->m_strData;
    }
    int stray = 0;
    for (int y = 41; y < 539; ++y)
        for (int x = 41; x < 739; ++x) {
            bool inFrame = false;
            for (const auto& t : texts)
                inFrame = inFrame || t->m_rect.Contains({x, y});
            if (!inFrame && !IsWhite(image.pixel(x, y)))
                ++stray;
        }
    EXPECT_EQ(stray, 0);
}

// The zoom steps of the label view in dots per pixel (25 % to 200 %), and
// where a dot's corner falls in pixels at a step: the view's window extent
// e = trunc(f x 1000) over 1000, rounded to the nearest pixel.
constexpr double kZoomSteps[] = {4.0, 2.0, 1.5, 1.0, 0.8, 0.5};

int ExtentOf(double dotsPerPixel) { return dotsPerPixel == 1.0 ? 1000 : static_cast<int>(dotsPerPixel * 1000.0); }

int ToPixel(int dot, int extent)
{
    const long long twice = static_cast<long long>(dot) * 2000 + extent;
    return static_cast<int>(twice >= 0 ? twice / (2LL * extent) : -((-twice + 2LL * extent - 1) / (2LL * extent)));
}

// The printer's printable codes: 33..255 but DEL (the space has no ink).
std::vector<std::string> PrintableCharacters()
{
    std::vector<std::string> all;
    for (int c = 33; c <= 255; ++c)
        if (c != 127)
            all.emplace_back(1, static_cast<char>(c));
    return all;
}

// The frame of a printer-coded text at (left, top), unmagnified.
Rect FrameOf(int font, int orientation, int left, int top, const std::string& printerText)
{
    const velk::Size size = MeasurePrinterText(theApp.m_printer.Model, theApp.m_addonFonts, font,
                                               static_cast<int>(printerText.size()), printerText);
    return (orientation & 1) ? Rect(left, top, left + size.cy, top + size.cx)
                             : Rect(left, top, left + size.cx, top + size.cy);
}

// A canvas that shows what a preview's layer holds beyond its edges: its
// layers have a margin all round, and their copies carry the margin's ink
// (ink only, the rest left as it is) beside the destination at the same
// scale. Everything else goes to the canvas of the painter.
class UnclippedLayers : public velk::QPainterCanvas {
public:
    UnclippedLayers(QPainter& painter, int margin) : QPainterCanvas(painter), m_margin(margin) {}

    std::unique_ptr<velk::Canvas> CreateMonoLayer(int width, int height) override
    {
        return std::make_unique<Layer>(width + 2 * m_margin, height + 2 * m_margin, m_margin);
    }
    void StretchMonoLayer(velk::Canvas& layer, const Rect& source, int destX, int destY, int destWidth,
                          int destHeight, int mode) override
    {
        (void)mode;
        auto& l = static_cast<Layer&>(layer);
        const QImage& picture = l.Finish();
        QImage ink(picture.size(), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        const int width = picture.width(), height = picture.height();
        for (int y = 0; y < height; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(ink.scanLine(y));
            for (int x = 0; x < width; ++x)
                if (qGray(from[x]) < 128)
                    to[x] = 0xFF000000u;
        }
        // the source with the margin, on the destination with the margin
        const QRect from(source.left, source.top, source.Width() + 2 * m_margin, source.Height() + 2 * m_margin);
        ink = ink.copy(from).mirrored(destWidth < 0, destHeight < 0);
        const double sx = std::abs(destWidth) / static_cast<double>(source.Width());
        const double sy = std::abs(destHeight) / static_cast<double>(source.Height());
        const double left = destWidth < 0 ? destX + destWidth + 1 : destX;
        const double top = destHeight < 0 ? destY + destHeight + 1 : destY;
        Painter().drawImage(QRectF(left - m_margin * sx, top - m_margin * sy, ink.width() * sx, ink.height() * sy),
                            ink);
    }

private:
    struct Storage {
        Storage(int width, int height) : image(width, height, QImage::Format_RGB32)
        {
            image.fill(Qt::white);
            painter.begin(&image);
        }
        QImage image;
        QPainter painter;
    };
    class Layer : private Storage, public velk::QPainterCanvas {
    public:
        Layer(int width, int height, int margin) : Storage(width, height), QPainterCanvas(painter)
        {
            painter.translate(margin, margin);
        }
        const QImage& Finish()
        {
            if (painter.isActive())
                painter.end();
            return image;
        }
    };
    int m_margin;
};

// The resident fonts of a model group that draw alike on another are tried
// once: same face, cell and width table.
std::string LookOf(CText& text, int font)
{
    const CharWidthTable table = text.IsProportionalFont(font) ? text.GetCharWidthTable(font) : CharWidthTable{};
    return text.GetPreviewFontName(font, 0) + "/" + std::to_string(text.GetFontCellWidth(font)) + "x" +
           std::to_string(text.GetFontCellHeight(font)) + "/" + std::to_string(reinterpret_cast<uintptr_t>(table.resident)) +
           "/" + std::to_string(text.IsOemPreviewFont(font));
}

// Every printable character of every resident font, on a model of each
// group (model 5 for the fourth group's other faces), drawn alone at each
// zoom step, and turned by a quarter at 100 %: its frame is its printer cell
// (a proportional font's width less the 2 dots that part it from the next
// character). No ink lies outside the frame, also where the one-bit layer
// would not cut it off, and the view shows all of it.
TEST_F(PreviewGuiTest, EveryGlyphStaysInItsPrinterCellAtEveryZoomStep)
{
    const std::vector<std::string> characters = PrintableCharacters();
    struct Pass {
        double dotsPerPixel;
        int orientation;
    };
    std::vector<Pass> passes;
    for (double f : kZoomSteps)
        passes.push_back({f, 0});
    passes.push_back({1.0, 1});
    std::set<std::string> tried;
    for (int model : {1, 2, 19, 12, 5}) {
        theApp.m_printer.Model = model;
        for (int font = 0; font <= 10; ++font) {
            CText text(1);
            text.m_nFont = font;
            if (!tried.insert(LookOf(text, font)).second)
                continue;
            const int margin = std::max(text.GetFontCellWidth(font), text.GetFontCellHeight(font)) / 2 + 2;
            int widest = 0;
            for (const std::string& c : characters)
                widest = std::max(widest, FrameOf(font, 0, 0, 0, c).Width());
            const int slot = std::max(widest, text.GetFontCellHeight(font)) + 2 * margin;
            const int columns = 16;
            const int rows = (static_cast<int>(characters.size()) + columns - 1) / columns;
            for (const Pass& pass : passes) {
                const int extent = ExtentOf(pass.dotsPerPixel);
                // at a whole scale the view's own drawing is compared with
                // the unclipped one (at a fractional scale the margin's copy
                // lands on a rounding of its own)
                const bool compare = 1000 % extent == 0;
                const int width = ToPixel(columns * slot, extent) + 2, height = ToPixel(rows * slot, extent) + 2;
                QImage whole = WhiteImage(width, height);
                QImage shown = compare ? WhiteImage(width, height) : QImage();
                std::vector<Rect> frames;
                for (QImage* image : {&whole, &shown}) {
                    if (image->isNull())
                        continue;
                    QPainter painter(image);
                    painter.scale(1000.0 / extent, 1000.0 / extent);
                    velk::QPainterCanvas view(painter);
                    UnclippedLayers unclipped(painter, margin);
                    velk::Canvas& canvas = image == &shown ? static_cast<velk::Canvas&>(view) : unclipped;
                    frames.clear();
                    for (size_t i = 0; i < characters.size(); ++i) {
                        const int left = static_cast<int>(i % columns) * slot + margin;
                        const int top = static_cast<int>(i / columns) * slot + margin;
                        const Rect r = FrameOf(font, pass.orientation, left, top, characters[i]);
                        text.DrawPrinterText(canvas, font, pass.orientation, false, r.left, r.top, r.right, r.bottom,
                                             1, 1, characters[i].c_str());
                        frames.push_back(Rect(ToPixel(r.left, extent), ToPixel(r.top, extent),
                                              ToPixel(r.right, extent), ToPixel(r.bottom, extent)));
                    }
                }
                const std::string where = "model " + std::to_string(model) + " font " + std::to_string(font) +
                                          " at " + std::to_string(pass.dotsPerPixel) + " dots per pixel, orientation " +
                                          std::to_string(pass.orientation);
                if (compare) {
                    EXPECT_TRUE(shown == whole) << where;
                }
                // the ink of each character's place outside its frame
                int outside = 0;
                for (size_t i = 0; i < characters.size(); ++i) {
                    const int x0 = static_cast<int>(i % columns) * slot, y0 = static_cast<int>(i / columns) * slot;
                    const Rect place(ToPixel(x0, extent), ToPixel(y0, extent), ToPixel(x0 + slot, extent),
                                     ToPixel(y0 + slot, extent));
                    for (int y = place.top; y < place.bottom; ++y) {
                        const auto* row = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                        for (int x = place.left; x < place.right; ++x)
                            outside += !IsWhite(row[x]) && !frames[i].Contains({x, y});
                    }
                }
                EXPECT_EQ(outside, 0) << where;
            }
        }
    }
}

// A text is its characters side by side: each drawn as a text of its own at
// its place in the line gives the same picture, so no letter runs into the
// next and the last one keeps all its ink.
TEST_F(PreviewGuiTest, ATextIsItsCharactersSideBySide)
{
    for (int model : {1, 2, 19, 12, 5}) {
        theApp.m_printer.Model = model;
        for (int font = 0; font <= 10; ++font) {
            for (const std::string& line : {std::string("HELLO VELK 123"), std::string("LOT 4567 ABC"),
                                             std::string("%+#@WMjgy/()[]{}$&\x8E\x99\xB3")}) {
                CText text(1);
                text.m_nFont = font;
                const Rect whole = FrameOf(font, 0, 10, 10, line);
                QImage together = WhiteImage(whole.right + 10, whole.bottom + 10);
                QImage apart = together;
                {
                    QPainter painter(&together);
                    velk::QPainterCanvas canvas(painter);
                    text.DrawPrinterText(canvas, font, 0, false, whole.left, whole.top, whole.right, whole.bottom, 1,
                                         1, line.c_str());
                }
                {
                    QPainter painter(&apart);
                    velk::QPainterCanvas canvas(painter);
                    int left = whole.left;
                    for (size_t i = 0; i < line.size(); ++i) {
                        const std::string one = line.substr(i, 1);
                        const Rect r = FrameOf(font, 0, left, whole.top, one);
                        text.DrawPrinterText(canvas, font, 0, false, r.left, r.top, r.right, r.bottom, 1, 1,
                                             one.c_str());
                        // the next character starts after this one's width,
                        // its parting dots included
                        left = whole.left + FrameOf(font, 0, 0, 0, line.substr(0, i + 1) + "A").Width() -
                               FrameOf(font, 0, 0, 0, "A").Width();
                    }
                }
                int differences = 0;
                for (int y = 0; y < together.height(); ++y)
                    for (int x = 0; x < together.width(); ++x)
                        differences += together.pixel(x, y) != apart.pixel(x, y);
                EXPECT_EQ(differences, 0) << "model " << model << " font " << font << " " << line;
                EXPECT_GT(InkInside(together, whole), 0) << "model " << model << " font " << font << " " << line;
            }
        }
    }
}

} // namespace
