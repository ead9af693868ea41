/*
 * Checks the size of a CIconButton and, pixel by pixel, its picture: an icon doubled in size
 * inside a black frame with a shadow at the right and bottom. The drawing tests call SizeToIcon
 * first, because their fixed positions hold only for that size. The last test changes the
 * application-wide window icon and puts it back.
 */
#include "controls/ui/IconButton.h"
#include "tests/controls/ControlsTestUtil.h"

#include <gtest/gtest.h>

using namespace velk;
using namespace controlstest;

TEST(IconButton, SizeToIconDoublesTheSystemIconWithFrameAndShadow)
{
    QWidget parent;
    CIconButton button(&parent);
    button.setGeometry(10, 20, 40, 40);
    EXPECT_EQ(button.SystemIconSize(), QSize(32, 32));
    button.SizeToIcon();
    // Gives 72 a side, with the position kept: 2 pixels before the picture, 64 of picture, 2 up to
    // and including the frame's far line at 67, and 4 of shadow.
    EXPECT_EQ(button.geometry(), QRect(10, 20, 2 * 32 + 8, 2 * 32 + 8));
}

TEST(IconButton, Picture)
{
    QWidget parent;
    CIconButton button(&parent);
    button.SizeToIcon();
    const int W = button.width(), H = button.height();
    const QImage img = Picture(button, "iconbutton.png");
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), shadow = qRgb(64, 64, 64);
    // Expected where the shadow does not reach, at its top and left ends.
    const QRgb back = button.palette().color(button.backgroundRole()).rgb();

    // The frame from (0, 0) to (W - 4, H - 4), its last pixels at W - 5 and
    // H - 5; one white pixel inside before the picture.
    struct Probe { const char* what; int x, y; QRgb expected; };
    const Probe probes[] = {
        {"frame top-left", 0, 0, black},       {"frame right", W - 5, H / 2, black},
        {"frame bottom", W / 2, H - 5, black}, {"inside the frame", 1, H / 2, white},
        {"right shadow", W - 2, H / 2, shadow}, {"bottom shadow", W / 2, H - 2, shadow},
        {"shadow corner", W - 1, H - 1, shadow}, {"above the right shadow", W - 2, 2, back},
        {"left of the bottom shadow", 2, H - 2, back},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(img.pixel(p.x, p.y), p.expected);
    }
    // The picture at (2, 2), 64 x 64: every icon pixel doubled.
    int split = 0;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            // The top left pixel of a 2 x 2 block; the other three must equal it. The last block,
            // i = 31, covers columns 64 and 65.
            const QRgb p = img.pixel(2 + 2 * i, 2 + 2 * j);
            split += img.pixel(3 + 2 * i, 2 + 2 * j) != p || img.pixel(2 + 2 * i, 3 + 2 * j) != p ||
                     img.pixel(3 + 2 * i, 3 + 2 * j) != p;
        }
    EXPECT_EQ(split, 0);
    // The icon shows: its barcode bars are black and its letter red.
    EXPECT_GT(CountColour(img, black, QRect(4, 4, W - 12, H - 12)), 20);
    // Counted by thresholds, so that shades of red pass too. The loops cover exactly the picture,
    // 2 to 65.
    int reddish = 0;
    for (int y = 2; y < H - 6; ++y)
        for (int x = 2; x < W - 6; ++x) {
            const QRgb p = img.pixel(x, y);
            reddish += qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_GT(reddish, 10);
}

TEST(IconButton, ApplicationsOwnIconWins)
{
    QPixmap green(32, 32);
    green.fill(Qt::green);
    // Kept and restored because the other tests here expect the default icon.
    const QIcon before = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(green));
    QWidget parent;
    CIconButton button(&parent);
    button.SizeToIcon();
    const QImage img = Picture(button);
    QApplication::setWindowIcon(before);
    // The centre and two opposite corners of the picture area, which spans 2 to 65.
    EXPECT_EQ(img.pixel(36, 36), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(65, 65), qRgb(0, 255, 0));
}
