/*
 * Paints on small in-memory images through a canvas laid over a QPainter, then compares pixels
 * with fixed values, computed ones or plain Qt drawing. The canvas works under the painter's own
 * scale, move and clip, so some tests set these before creating it. Each painting block closes
 * before the image is read, which ends the painter first. One test uses a canvas that records its
 * calls as text instead.
 */
#include "platform/ui/QPainterCanvas.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/TestKit.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace velk;

TEST(QPainterCanvas, RectanglesHaveExclusiveRightAndBottomEdges)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        QPainterCanvas c(p);
        c.SetPen(MakeRgb(0, 0, 0), 1, PS_SOLID);
        c.SetBrush(MakeRgb(255, 0, 0));
        // Covers columns 2 to 9 and rows 2 to 7: the pen takes the outer ring and the brush the
        // inside, so (5, 5) is red.
        c.Rectangle(Rect(2, 2, 10, 8));
        c.FillRect(Rect(12, 12, 15, 14), MakeRgb(0, 0, 255));
    }
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(9, 7), qRgb(0, 0, 0));     // last pixel of the outline
    EXPECT_EQ(img.pixel(10, 8), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(12, 12), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(14, 13), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(15, 14), qRgb(255, 255, 255));
    img.save(QString::fromStdString(test::OutputFolder() + "/canvas-rect.png"));
}

TEST(QPainterCanvas, XorTwiceRestoresAndImagesDrawBottomUp)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    const uint32_t px[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};   // 2x2, bottom row first
    {
        QPainter p(&img);
        QPainterCanvas c(p);
        // Inverting twice undoes itself: a red of 10 becomes 245 and then 10 again, provided both
        // calls cover the same pixels.
        c.InvertRect(Rect(0, 0, 4, 4));
        c.InvertRect(Rect(0, 0, 4, 4));
        ImageView v{2, 2, px, 2, true};
        c.DrawImage(Rect(4, 4, 6, 6), v, Rect(0, 0, 2, 2));
    }
    EXPECT_EQ(img.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(img.pixel(4, 4), qRgb(0, 0, 255));     // top-left = first pixel of the top (second stored) row
    EXPECT_EQ(img.pixel(4, 5), qRgb(255, 0, 0));
}

TEST(QPainterCanvas, UnscaledImagesLandOnDevicePixelsOfAScaledPainter)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    const uint32_t px[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};   // 2x2, bottom row first
    {
        QPainter p(&img);
        p.scale(0.5, 0.5);   // two logical units a device pixel
        QPainterCanvas c(p);
        ImageView v{2, 2, px, 2, true};
        // In logical units the 2 x 2 image would shrink to one device pixel. Unscaled, only its
        // position is mapped, so it covers columns 3 to 4 and rows 2 to 3.
        c.DrawImageUnscaled(6, 4, v);   // maps to (3, 2)
    }
    EXPECT_EQ(img.pixel(3, 2), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(4, 2), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(4, 3), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(5, 3), qRgb(10, 20, 30));   // not stretched
    EXPECT_EQ(img.pixel(3, 4), qRgb(10, 20, 30));
}

// A pattern inverts the pixels where its 1 bits (background colour) and its
// 0 bits (text colour) lie, repeated from the device's pixel (0, 0) moved by
// the brush origin, wherever the painter's coordinates put the rectangle.
TEST(QPainterCanvas, PatternInvertKeepsToDevicePixels)
{
    const uint8_t rows[8] = {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11};
    const QRgb text = qRgb(0x12, 0x34, 0x56), back = qRgb(0xFF, 0xFF, 0xFF);
    struct Case {
        const char* name;
        QPointF move;
        qreal scale;
        bool clip;
        QRect device;   // where Rect(2, 3, 14, 9) lands
    };
    // QRect takes width and height, so 2..14 by 3..9 becomes 12 x 6. In the scaled case left is 2
    // * 2 + 1 = 5, top is 3 * 2 = 6 and the size doubles.
    const Case cases[] = {
        {"plain", QPointF(0, 0), 1, false, QRect(2, 3, 12, 6)},
        {"moved", QPointF(3, 5), 1, false, QRect(5, 8, 12, 6)},
        {"scaled", QPointF(1, 0), 2, false, QRect(5, 6, 24, 12)},
        {"clipped", QPointF(3, 5), 1, true, QRect(5, 8, 12, 6)},
    };
    for (const Case& k : cases) {
        QImage img(40, 24, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x * 6, y * 10, (x * y) & 255));
        const QImage before = img;
        {
            QPainter p(&img);
            // Moving before scaling keeps the move in device pixels; the other order would
            // multiply it by the scale.
            p.translate(k.move);
            p.scale(k.scale, k.scale);
            // Larger than the image, so it cuts nothing off: the painter merely carries a clip,
            // and the result must equal the "moved" case.
            if (k.clip)
                p.setClipRect(QRect(-100, -100, 400, 400));
            QPainterCanvas c(p);
            c.SetPatternBrush(rows);
            c.SetTextColor(MakeRgb(0x12, 0x34, 0x56));
            c.SetBkColor(MakeRgb(0xFF, 0xFF, 0xFF));
            c.SetBrushOrigin(1, 2);
            c.PatBlt(Rect(2, 3, 14, 9), PATBLT_PATINVERT);
        }
        int wrong = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QRgb want = before.pixel(x, y);
                if (k.device.contains(x, y)) {
                    // The brush origin (1, 2) is taken off before wrapping at 8, and the highest
                    // bit is the leftmost column. Device pixel (5, 8) reads row 6 and bit 0x08,
                    // which 0x22 lacks, so it is inverted with the text colour.
                    const bool one = rows[(y - 2) & 7] & (0x80 >> ((x - 1) & 7));
                    // Alpha stays out of the XOR and is set afterwards, since pixel() reports the
                    // pixels of an RGB32 image as opaque.
                    want = (want ^ ((one ? back : text) & 0x00FFFFFFu)) | 0xFF000000u;
                }
                wrong += img.pixel(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << k.name;
    }
}

TEST(RecordingCanvas, RecordsCalls)
{
    RecordingCanvas c;
    c.SetFont(FontSpec{"Arial", 20, 10});
    c.Rectangle(Rect(1, 2, 3, 4));
    c.TextOut(5, 6, "AB");
    // Three characters of width 10 make 30; the height is the font's 20.
    EXPECT_EQ(c.GetTextExtent("ABC"), (Size{30, 20}));
    EXPECT_EQ(c.CallsStartingWith("Rectangle"), (std::vector<std::string>{"Rectangle 1,2,3,4"}));
    EXPECT_EQ(c.calls.back(), "TextOut 5,6 AB");
}

// A layer's kept copy draws as the painter's own stretch of the coloured,
// mirrored layer would, at whole and broken scales and magnifications, and
// refuses a canvas whose colours or mirroring differ from its own.
TEST(QPainterCanvas, AKeptLayerCopyDrawsAsTheStretchedLayer)
{
    // an irregular 7 x 5 picture: black where (x * 3 + y * 5) % 4 == 0
    auto black = [](int x, int y) { return (x * 3 + y * 5) % 4 == 0; };
    struct Case {
        double scale;
        int destWidth, destHeight;   // signed extents in logical units
    } cases[] = {{1.0, 7, 5}, {1.0, 21, 10}, {0.5, 14, 10}, {0.5, -7, -5}, {0.8, 21, 15}, {4.0, 7, 5}, {2.0 / 3, 14, -5}};
    for (const Case& c : cases) {
        QImage got(80, 80, QImage::Format_RGB32), want(80, 80, QImage::Format_RGB32);
        got.fill(Qt::cyan);
        want.fill(Qt::cyan);
        {
            QPainter p(&got);
            p.scale(1.0 / c.scale, 1.0 / c.scale);
            QPainterCanvas dc(p);
            dc.SetTextColor(MakeRgb(0, 0, 128));
            dc.SetBkColor(MakeRgb(255, 255, 200));
            std::unique_ptr<Canvas> layer = dc.CreateMonoLayer(7, 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    if (black(x, y))
                        layer->SetPixel(x, y, MakeRgb(0, 0, 0));
            // Mirroring is fixed when the picture is made, so later draws must give extents of the
            // same signs or be refused.
            const auto picture = dc.MakeLayerPicture(*layer, Rect(0, 0, 7, 5), c.destWidth < 0, c.destHeight < 0,
                                                     LAYER_COPY);
            ASSERT_TRUE(picture);
            EXPECT_TRUE(dc.DrawLayerPicture(*picture, 30, 30, c.destWidth, c.destHeight));
            EXPECT_TRUE(dc.DrawLayerPicture(*picture, 30, 30, c.destWidth, c.destHeight));   // again, the same
            EXPECT_FALSE(dc.DrawLayerPicture(*picture, 30, 30, -c.destWidth, c.destHeight));
            // One colour is changed at a time, and the background is put back before the text
            // colour is tried. Refused calls must also leave no pixels, or the final comparison
            // fails.
            dc.SetBkColor(MakeRgb(255, 255, 255));
            EXPECT_FALSE(dc.DrawLayerPicture(*picture, 0, 0, c.destWidth, c.destHeight));
            dc.SetBkColor(MakeRgb(255, 255, 200));
            dc.SetTextColor(MakeRgb(0, 0, 0));
            EXPECT_FALSE(dc.DrawLayerPicture(*picture, 0, 0, c.destWidth, c.destHeight));
        }
        {
            QImage copy(7, 5, QImage::Format_RGB32);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    copy.setPixel(x, y, black(x, y) ? qRgb(0, 0, 128) : qRgb(255, 255, 200));
            copy = copy.mirrored(c.destWidth < 0, c.destHeight < 0);
            QPainter p(&want);
            p.scale(1.0 / c.scale, 1.0 / c.scale);
            // A negative extent runs back from 30 and includes it: for -7 the left edge is 30 - 7
            // + 1 = 24, covering 24 to 30.
            const int left = c.destWidth < 0 ? 30 + c.destWidth + 1 : 30;
            const int top = c.destHeight < 0 ? 30 + c.destHeight + 1 : 30;
            p.drawImage(QRect(left, top, std::abs(c.destWidth), std::abs(c.destHeight)), copy);
        }
        EXPECT_TRUE(got == want) << "scale " << c.scale << " extents " << c.destWidth << " x " << c.destHeight;
    }
}
