/*
 * Renders skinned push buttons and compares their pixels with a reference model of the face. The
 * drawing tests size a CSkinButton, attach a CButtonFace and call Picture; facetest::Pixel then
 * gives the colour expected at an offset from the tile centre in a given state row. The button
 * keeps a strip of five such rows, each as high as the button, and CurrentStateRow names the one
 * on view. Other tests cover caption settings, clicks and pointer tracking.
 */
#include "controls/ui/SkinButton.h"
#include "tests/controls/ControlsTestUtil.h"
#include "tests/controls/FaceReference.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace velk;
using namespace controlstest;
using facetest::Rgb;

namespace {

Rgb RgbOf(QRgb p) { return Rgb{qRed(p), qGreen(p), qBlue(p)}; }

facetest::FaceInput DefaultFace()
{
    const ColorRef c = SystemButtonFaceColor();
    return facetest::DefaultInput(Rgb{RedOf(c), GreenOf(c), BlueOf(c)});
}

// Where the nine-piece stretch takes a button pixel from when the corners are
// N x N (the button is at least 2N on each side): the corners are copied,
// the middle column and row of the tile fill the edges and its centre the
// rest. Returns the offset from the tile centre.
int TileOffset(int x, int size, int N)
{
    // For size 100 and N = 11, x = 0 gives -11 and x = 10 gives -1.
    if (x < N)
        return x - N;
    // The + 1 skips the centre: for size 100 and N = 11, x = 89 gives 1 and x = 99 gives 11,
    // mirroring the near corner. Pixels 11 to 88 fall through to 0.
    if (x >= size - N)
        return x - (size - N) + 1;
    return 0;
}

} // namespace

TEST(SkinButton, CaptionDefaults)
{
    CSkinButton button;
    FontSpec font;
    ASSERT_TRUE(button.GetCaptionFont(&font));
    EXPECT_EQ(font.face, "Tahoma");
    EXPECT_EQ(font.height, 16);
    EXPECT_EQ(font.width, 0);
    EXPECT_EQ(font.weight, 700);
    EXPECT_FALSE(font.italic || font.underline || font.strikeOut);
    ColorRef colours[5];
    ASSERT_TRUE(button.GetTextColors(colours));
    EXPECT_EQ(colours[0], MakeRgb(64, 64, 64));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(colours[i], MakeRgb(0, 0, 0));
    EXPECT_FALSE(button.m_bToggle || button.m_bLatch || button.m_bHoverFace || button.m_bChecked);
    EXPECT_EQ(button.Face(), nullptr);
    // The four caption accessors refuse a null pointer with false, while attaching a null face is
    // accepted and leaves the button without one.
    EXPECT_FALSE(button.GetCaptionFont(nullptr));
    EXPECT_FALSE(button.SetCaptionFont(nullptr));
    EXPECT_FALSE(button.GetTextColors(nullptr));
    EXPECT_FALSE(button.SetTextColors(nullptr));
    button.AttachFace(nullptr);
    EXPECT_EQ(button.Face(), nullptr);

    // A face the desktop lacks falls back to DejaVu Sans, bold, a 16-pixel cell.
    const QFont& qf = button.CaptionQFont();
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        EXPECT_EQ(QFontInfo(qf).family(), QStringLiteral("DejaVu Sans"));
    }
    EXPECT_EQ(qf.weight(), QFont::Bold);
    EXPECT_LE(QFontMetrics(qf).height(), 16);
    EXPECT_GE(QFontMetrics(qf).height(), 14);
}

// A button of 100 x 40 with the default face (N = 11): every pixel of the
// five rows of its strip comes from the face as the stretch rules place it.
TEST(SkinButton, StripIsTheFaceStretchedInNinePieces)
{
    CButtonFace face;
    CSkinButton button;
    button.resize(100, 40);
    button.AttachFace(&face);
    Picture(button, "skinbutton-plain.png");
    const QImage& strip = button.Strip();
    ASSERT_EQ(strip.width(), 100);
    ASSERT_EQ(strip.height(), 200);

    const facetest::FaceInput in = DefaultFace();
    int mismatches = 0;
    for (int row = 0; row < 5; ++row)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) {
                const Rgb want = facetest::Pixel(in, TileOffset(x, 100, 11), TileOffset(y, 40, 11), row);
                if (!(RgbOf(strip.pixel(x, row * 40 + y)) == want) && ++mismatches < 5)
                    ADD_FAILURE() << "row " << row << " at " << x << "," << y;
            }
    EXPECT_EQ(mismatches, 0);
}

// Below 22 pixels a side the corners are half the smaller side: a button
// 19 wide has corners of 9 and a centre column one pixel wide (x = 9).
TEST(SkinButton, SmallButtonsGetCornersOfHalfTheirSmallerSide)
{
    CButtonFace face;
    const facetest::FaceInput in = DefaultFace();
    const Rgb centre = facetest::Pixel(in, 0, 0, kRowNormal);
    struct Case { int w, h; QPoint centreAt, notCentre1, notCentre2; };
    // Integer halves: 19 / 2 = 9 leaves column 9 between corners 0 to 8 and 10 to 18; 17 / 2 = 8
    // leaves row 8 between 0 to 7 and 9 to 16. The pixels on both sides of that line must already
    // differ from the centre.
    const Case cases[] = {
        {19, 40, {9, 20}, {8, 20}, {10, 20}},
        {60, 17, {30, 8}, {30, 7}, {30, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CSkinButton button;
        button.resize(c.w, c.h);
        button.AttachFace(&face);
        const QImage img = Picture(button);
        EXPECT_EQ(RgbOf(img.pixel(c.centreAt)), centre);
        EXPECT_NE(RgbOf(img.pixel(c.notCentre1)), centre);
        EXPECT_NE(RgbOf(img.pixel(c.notCentre2)), centre);
        // The outermost corner pixels are the tile's.
        EXPECT_EQ(RgbOf(img.pixel(0, 0)), facetest::Pixel(in, -11, -11, kRowNormal));
        // Offset 11 holds although the corners here are only 9 or 8 pixels wide: a smaller corner
        // still ends at the tile's outermost pixel.
        EXPECT_EQ(RgbOf(img.pixel(c.w - 1, c.h - 1)), facetest::Pixel(in, 11, 11, kRowNormal));
    }
}

TEST(SkinButton, StateRowShownByState)
{
    CButtonFace face;
    const facetest::FaceInput in = DefaultFace();
    struct Case { const char* what; bool enabled, down, checked, hoverFace, over; int row; };
    // Several flags are set at once to fix the precedence: disabled wins over pressed, pressed
    // over checked, checked over hover. Hover needs both the flag and the pointer, as the last two
    // cases show by giving one without the other.
    const Case cases[] = {
        {"normal", true, false, false, false, false, kRowNormal},
        {"disabled", false, true, true, true, true, kRowDisabled},
        {"pressed", true, true, true, true, true, kRowPressed},
        {"checked", true, false, true, true, true, kRowChecked},
        {"hover", true, false, false, true, true, kRowHover},
        {"pointer over without the hover face", true, false, false, false, true, kRowNormal},
        {"hover face without the pointer", true, false, false, true, false, kRowNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSkinButton button;
        button.resize(100, 40);
        button.AttachFace(&face);
        button.setText(QStringLiteral("Print"));
        button.setDown(c.down);
        button.m_bChecked = c.checked;
        button.m_bHoverFace = c.hoverFace;
        if (c.over)
            SendMouse(button, QEvent::MouseMove, QPoint(50, 20));
        // Disabling comes after the mouse move because a disabled QWidget ignores mouse events;
        // MouseOver must still be true on the disabled button.
        button.setEnabled(c.enabled);
        EXPECT_EQ(button.MouseOver(), c.over);
        EXPECT_EQ(button.CurrentStateRow(), c.row);
        const bool plainState = std::string(c.what).find(' ') == std::string::npos;
        const QImage img = Picture(button, plainState ? std::string("skinbutton-") + c.what + ".png" : "");
        // Left of the caption: the face centre of the row; on the top edge the
        // tile's middle column.
        EXPECT_EQ(RgbOf(img.pixel(14, 20)), facetest::Pixel(in, 0, 0, c.row));
        // x = 50 is in the stretched middle, offset 0, and y = 2 is in the top corner band, offset
        // 2 - 11 = -9.
        EXPECT_EQ(RgbOf(img.pixel(50, 2)), facetest::Pixel(in, 0, -9, c.row));
    }
}

TEST(SkinButton, CaptionsInTheColourOfEachRow)
{
    CButtonFace face;
    CSkinButton button;
    button.resize(120, 40);
    button.AttachFace(&face);
    button.setText(QStringLiteral("HELLO"));
    const ColorRef colours[5] = {MakeRgb(255, 0, 0), MakeRgb(0, 0, 255), MakeRgb(0, 128, 0),
                                 MakeRgb(255, 255, 0), MakeRgb(255, 0, 255)};
    ASSERT_TRUE(button.SetTextColors(colours));
    Picture(button);
    const QImage& strip = button.Strip();
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // Some pixel of the row's caption is (nearly) its colour, none of
        // another row's.
        auto near = [&](ColorRef c, int r) {
            // Counts pixels inside the 11-pixel border, where the face contributes a single colour
            // per row and the rest is caption.
            int n = 0;
            for (int y = r * 40 + 11; y < r * 40 + 29; ++y)
                for (int x = 11; x < 109; ++x) {
                    const QRgb p = strip.pixel(x, y);
                    // The three channel differences are added: (250, 5, 5) is 15 away from pure
                    // red and counts, while a blended glyph edge 24 or more away does not.
                    n += std::abs(qRed(p) - RedOf(c)) + std::abs(qGreen(p) - GreenOf(c)) + std::abs(qBlue(p) - BlueOf(c)) < 24;
                }
            return n;
        };
        EXPECT_GT(near(colours[row], row), 3);
        for (int other = 0; other < 5; ++other)
            if (other != row) {
                EXPECT_EQ(near(colours[other], row), 0) << "colour of row " << other;
            }
    }
    Picture(button, "skinbutton-caption.png");
}

// A button keeps the strip it built: a changed face shows only once the
// button is given the face again, resized or re-captioned.
TEST(SkinButton, ChangedFaceShowsAfterReattachResizeOrNewCaption)
{
    CButtonFace face;
    const facetest::FaceInput in = DefaultFace();
    const Rgb before = facetest::Pixel(in, 0, 0, kRowNormal);
    ButtonFaceParams blue;
    face.GetParams(&blue);
    blue.face[kRowNormal] = MakeRgb(0, 0, 200);
    const Rgb after{0, 0, 240};   // 200 x 1.2 at the centre

    struct Case { const char* what; std::function<void(CSkinButton&)> change; };
    const Case cases[] = {
        {"attach again", [&](CSkinButton& b) { b.AttachFace(&face); }},
        {"resize", [](CSkinButton& b) { b.resize(90, 40); }},
        {"new caption", [](CSkinButton& b) { b.setText(QStringLiteral("Stop")); }},
        {"new caption colours", [](CSkinButton& b) {
             ColorRef c[5] = {0, 0, 0, 0, 0};
             b.SetTextColors(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the face and the previous one left it blue, so it is put back before a
        // new button builds its strip.
        ButtonFaceParams defaults;
        face.SetParams(&defaults);
        CSkinButton button;
        button.resize(100, 40);
        button.setText(QStringLiteral("Go"));
        button.AttachFace(&face);
        EXPECT_EQ(RgbOf(Picture(button).pixel(14, 20)), before);
        face.SetParams(&blue);
        // The face is already blue here, so the old colour proves that the strip was reused. (14,
        // 20) is in the stretched middle and left of the caption, also at a width of 90, so it
        // shows the bare face centre.
        EXPECT_EQ(RgbOf(Picture(button).pixel(14, 20)), before);
        c.change(button);
        EXPECT_EQ(RgbOf(Picture(button).pixel(14, 20)), after);
    }
}

TEST(SkinButton, ToggleAndLatchOnRelease)
{
    struct Case { bool toggle, latch, before, after; };
    // Toggle inverts the flag and latch only sets it. With both on, latch decides: the last case
    // starts checked and stays so, where toggle alone would have cleared it.
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, false, true, false},
        {false, true, false, true},   {false, true, true, true},  {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "toggle " << c.toggle << " latch " << c.latch << " from " << c.before);
        // Declared before the button, so the button is destroyed first and leaves the parent's
        // child list; the other way round the parent would delete an object on the stack.
        QWidget parent;
        CSkinButton button(&parent);
        button.setGeometry(0, 0, 80, 30);
        parent.show();
        button.m_bToggle = c.toggle;
        button.m_bLatch = c.latch;
        button.m_bChecked = c.before;
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 15));
        EXPECT_EQ(button.m_bChecked, c.after);
        EXPECT_EQ(clicked.count(), 1);   // the usual click still happens
    }
}

TEST(SkinButton, PointerOverAndAway)
{
    CButtonFace face;
    CSkinButton button;
    button.resize(80, 30);
    button.AttachFace(&face);
    button.m_bHoverFace = true;
    SendMouse(button, QEvent::MouseMove, QPoint(10, 10));
    EXPECT_TRUE(button.MouseOver());
    EXPECT_EQ(button.CurrentStateRow(), kRowHover);
    // A move at x = -5 is outside the button and must end the hover without a leave event; the
    // leave event is tried separately below, after the pointer has come back in.
    SendMouse(button, QEvent::MouseMove, QPoint(-5, 10));
    EXPECT_FALSE(button.MouseOver());
    SendMouse(button, QEvent::MouseMove, QPoint(10, 10));
    SendLeave(button);
    EXPECT_FALSE(button.MouseOver());
    EXPECT_EQ(button.CurrentStateRow(), kRowNormal);
}

TEST(SkinButton, WithoutAFaceOrWithAnEmptyOneNothingBreaks)
{
    CSkinButton bare;
    bare.resize(60, 24);
    bare.setText(QStringLiteral("None"));
    const QImage img = Picture(bare);
    // The mask drops the alpha byte. Without a face the background is the plain system button
    // colour.
    EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, (qRgb(RedOf(SystemButtonFaceColor()), GreenOf(SystemButtonFaceColor()),
                                                BlueOf(SystemButtonFaceColor())) & 0xFFFFFF));
    CButtonFace broken;
    ButtonFaceParams p;
    p.radius = -50;
    broken.SetParams(&p);
    bare.AttachFace(&broken);
    Picture(bare);
    EXPECT_EQ(bare.Strip().height(), 5 * 24);
    CSkinButton empty;
    empty.resize(0, 0);
    empty.AttachFace(&broken);
    Picture(empty);
    // A button without area has no strip to build, so a null image is the expected result.
    EXPECT_TRUE(empty.Strip().isNull());
}
