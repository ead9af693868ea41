#include "controls/ui/LedButton.h"
#include "platform/StringTable.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace velk;
using namespace controlstest;

namespace {

QRgb Q(ColorRef c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// The lamp's square in a control of the given size: the item rectangle less
// 3 pixels a side, the lamp at its left end (right end with the text on the
// left), its top at (bottom - size - top) / 2 + 2.
QRect LampSquare(int w, int h, int size, bool leftText)
{
    const int left = 3, top = 3, right = w - 3, bottom = h - 3;
    const int lampTop = (bottom - size - top) / 2 + 2;
    const int lampLeft = leftText ? right - size : left;
    return QRect(lampLeft, lampTop, size, size);
}

QIcon SolidIcon(QColor c, int side)
{
    QPixmap pix(side, side);
    pix.fill(c);
    return QIcon(pix);
}

// The leftmost and rightmost columns holding caption ink (dark pixels).
std::pair<int, int> InkColumns(const QImage& img, QRect area)
{
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 100) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

TEST(LedButton, DefaultsAndLampSize)
{
    CLedButton led;
    EXPECT_EQ(led.LampSize(), 15);
    EXPECT_EQ(led.OnColor(), MakeRgb(0, 255, 0));
    EXPECT_EQ(led.OffColor(), MakeRgb(0, 127, 0));
    EXPECT_FALSE(led.IsOn());
    EXPECT_FALSE(led.HasLitIcon());
    EXPECT_FALSE(led.HasUnlitIcon());

    EXPECT_FALSE(led.SetLampSize(-1));
    EXPECT_EQ(led.LampSize(), 15);
    EXPECT_TRUE(led.SetLampSize(0));
    EXPECT_EQ(led.LampSize(), 0);
    EXPECT_TRUE(led.SetLampSize(20));
    EXPECT_EQ(led.LampSize(), 20);
    EXPECT_TRUE(led.SetColors(MakeRgb(1, 2, 3), MakeRgb(4, 5, 6)));
    EXPECT_EQ(led.OnColor(), MakeRgb(1, 2, 3));
    EXPECT_EQ(led.OffColor(), MakeRgb(4, 5, 6));
}

TEST(LedButton, CheckStateLightsTheLamp)
{
    struct Case { int state; bool lit; };
    const Case cases[] = {{CLedButton::kChecked, true}, {CLedButton::kIndeterminate, true}, {CLedButton::kUnchecked, false}, {3, false}, {-1, false}};
    CLedButton led;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        led.SetOn(!c.lit, false);
        EXPECT_EQ(led.SetCheck(c.state), 0);
        EXPECT_EQ(led.IsOn(), c.lit);
        EXPECT_EQ(led.GetCheck(), c.lit ? CLedButton::kChecked : CLedButton::kUnchecked);
    }
}

TEST(LedButton, SubclassingMakesTheButtonOwnerDrawn)
{
    CLedButton led;
    led.SubclassStyle(0x50010000u | CLedButton::kLeftText | CLedButton::kAlignRight | 0x3);   // an auto check box
    EXPECT_EQ(led.ButtonStyle(), 0x50010000u | CLedButton::kLeftText | CLedButton::kAlignRight | CLedButton::kOwnerDraw);
    led.SubclassStyle(0x1F);
    EXPECT_EQ(led.ButtonStyle(), CLedButton::kOwnerDraw);
}

// The lamp colours of the program's users: the terminal's modem lines and
// the communication page's test lamp, lit and unlit, lamp on either side.
TEST(LedButton, LampColoursByState)
{
    struct Case {
        const char* what;
        ColorRef on, off;
        int size;
        bool lit, leftText;
        ColorRef expected;
    };
    const Case cases[] = {
        {"default lit", MakeRgb(0, 255, 0), MakeRgb(0, 127, 0), 15, true, false, MakeRgb(0, 255, 0)},
        {"default unlit", MakeRgb(0, 255, 0), MakeRgb(0, 127, 0), 15, false, false, MakeRgb(0, 127, 0)},
        {"terminal line up", MakeRgb(0, 255, 0), MakeRgb(255, 0, 0), 16, true, false, MakeRgb(0, 255, 0)},
        {"terminal line down", MakeRgb(0, 255, 0), MakeRgb(255, 0, 0), 16, false, true, MakeRgb(255, 0, 0)},
        {"port test idle", MakeRgb(255, 0, 0), MakeRgb(160, 160, 160), 20, false, false, MakeRgb(160, 160, 160)},
        {"port test running", MakeRgb(255, 255, 0), MakeRgb(160, 160, 160), 20, true, true, MakeRgb(255, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLedButton led;
        led.resize(120, 30);
        led.setText(QStringLiteral("CTS"));
        led.SubclassStyle(c.leftText ? CLedButton::kLeftText : 0);
        led.SetColors(c.on, c.off);
        ASSERT_TRUE(led.SetLampSize(c.size));
        led.SetOn(c.lit, true);
        const QImage img = Picture(led);
        const QRect lamp = LampSquare(120, 30, c.size, c.leftText);
        EXPECT_EQ(img.pixel(lamp.center()), Q(c.expected));
        // Around the lamp the background is grey 192.
        EXPECT_EQ(img.pixel(1, 1), qRgb(192, 192, 192));
        EXPECT_EQ(img.pixel(c.leftText ? lamp.left() - 2 : lamp.right() + 2, lamp.center().y()), qRgb(192, 192, 192));
    }
}

TEST(LedButton, PicturesOfLitUnlitAndDisabled)
{
    QWidget parent;
    CLedButton led(&parent);
    led.setGeometry(0, 0, 140, 30);
    led.setText(QStringLiteral("Result"));
    led.SetColors(MakeRgb(255, 0, 0), MakeRgb(160, 160, 160));
    led.SetLampSize(20);
    const QRect lamp = LampSquare(140, 30, 20, false);

    led.SetOn(true);
    QImage lit = Picture(led, "ledbutton-lit.png");
    EXPECT_EQ(lit.pixel(lamp.center()), qRgb(255, 0, 0));
    led.SetOn(false);
    QImage unlit = Picture(led, "ledbutton-unlit.png");
    EXPECT_EQ(unlit.pixel(lamp.center()), qRgb(160, 160, 160));

    led.SetOn(true);
    led.setEnabled(false);
    QImage disabled = Picture(led, "ledbutton-disabled.png");
    // Disabled, the lamp shows the button-shadow colour, lit or not.
    EXPECT_EQ(disabled.pixel(lamp.center()), led.palette().color(QPalette::Dark).rgb());
    // The caption is drawn twice: highlight colour moved by (1, 1), shadow in place.
    const QRect caption(lamp.right() + 4, 3, 140 - 3 - lamp.right() - 4, 24);
    EXPECT_GT(CountColour(disabled, led.palette().color(QPalette::Dark).rgb(), caption), 0);
    EXPECT_GT(CountColour(disabled, led.palette().color(QPalette::Light).rgb(), caption), 0);
    EXPECT_EQ(CountColour(lit, led.palette().color(QPalette::Light).rgb(), caption), 0);
}

TEST(LedButton, PressedLampMovesByOnePixel)
{
    CLedButton led;
    led.resize(60, 30);
    led.SetColors(MakeRgb(255, 0, 0), MakeRgb(0, 0, 255));
    led.SetLampSize(20);
    led.SetOn(true);
    const QRect lamp = LampSquare(60, 30, 20, false);
    const QImage up = Picture(led, "ledbutton-up.png");
    led.setDown(true);
    const QImage down = Picture(led, "ledbutton-pressed.png");
    // The image of the lamp is the same, one pixel to the right and down.
    for (int y = lamp.top() - 1; y <= lamp.bottom(); ++y)
        for (int x = lamp.left() - 1; x <= lamp.right(); ++x)
            ASSERT_EQ(down.pixel(x + 1, y + 1), up.pixel(x, y)) << x << "," << y;
}

// The caption starts 3 pixels after the lamp, also when the lamp has no area,
// and follows the alignment style.
TEST(LedButton, CaptionPlacement)
{
    struct Case { const char* what; int size; uint32_t style; int searchFrom, searchTo, inkFrom, inkTo; bool checkLeft; };
    // Control 160 x 30: inner rectangle x 3..156; the search for ink leaves
    // the lamp out.
    const Case cases[] = {
        {"lamp 15, left aligned", 15, 0, 18, 156, 21, 24, true},
        {"lamp 0, left aligned", 0, 0, 3, 156, 6, 9, true},
        {"lamp 15 on the right, right aligned", 15, CLedButton::kLeftText | CLedButton::kAlignRight, 3, 141, 135, 138, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLedButton led;
        led.resize(160, 30);
        led.setText(QStringLiteral("HIH"));
        led.SubclassStyle(c.style);
        led.SetLampSize(c.size);
        const QImage img = Picture(led);
        const auto [first, last] = InkColumns(img, QRect(QPoint(c.searchFrom, 3), QPoint(c.searchTo, 26)));
        const int edge = c.checkLeft ? first : last;
        EXPECT_GE(edge, c.inkFrom);
        EXPECT_LE(edge, c.inkTo);
    }
}

TEST(LedButton, IconsReplaceTheCircle)
{
    CLedButton led;
    led.resize(80, 30);
    ASSERT_TRUE(led.SetIcons(SolidIcon(Qt::red, 16), SolidIcon(Qt::blue, 16)));
    ASSERT_TRUE(led.HasIcons());
    EXPECT_EQ(led.LitIconSize(), QSize(16, 16));
    // The icon stands at the lamp's left edge and y = 0, the lit icon's width
    // high; the lamp takes the lit icon's width.
    led.SetOn(true);
    QImage lit = Picture(led, "ledbutton-icon-lit.png");
    EXPECT_EQ(led.LampSize(), 16);
    EXPECT_EQ(lit.pixel(3 + 8, 8), qRgb(255, 0, 0));
    EXPECT_EQ(lit.pixel(3 + 15, 1), qRgb(255, 0, 0));
    led.SetOn(false);
    QImage unlit = Picture(led, "ledbutton-icon-unlit.png");
    EXPECT_EQ(unlit.pixel(3 + 8, 8), qRgb(0, 0, 255));

    led.ReleaseIcons();
    EXPECT_FALSE(led.HasLitIcon());
    EXPECT_FALSE(led.HasUnlitIcon());
    EXPECT_EQ(led.LampSize(), 16);   // stays as the icons left it
}

TEST(LedButton, IconsThatCannotBeReadReleaseBoth)
{
    const std::string folder = test::NewTempFolder("icons");
    const std::string good = folder + "/lit.png";
    QPixmap pix(12, 12);
    pix.fill(Qt::green);
    ASSERT_TRUE(pix.save(QString::fromStdString(good)));
    test::WriteFile(folder + "/broken.png", "not a picture");

    CLedButton led;
    led.SetIcons(good, good);
    EXPECT_TRUE(led.HasIcons());
    EXPECT_EQ(led.LitIconSize(), QSize(12, 12));

    struct Case { const char* what; std::string lit, unlit; };
    const Case cases[] = {
        {"missing unlit file", good, folder + "/missing.png"},
        {"broken lit file", folder + "/broken.png", good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        led.SetIcons(good, good);
        ASSERT_TRUE(led.HasIcons());
        EXPECT_TRUE(led.SetIcons(c.lit, c.unlit));
        EXPECT_FALSE(led.HasLitIcon());
        EXPECT_FALSE(led.HasUnlitIcon());
    }
    // Only a lit icon: no icons are drawn, the lamp stays a circle.
    led.SetIcons(SolidIcon(Qt::red, 16), QIcon());
    EXPECT_TRUE(led.HasLitIcon());
    EXPECT_FALSE(led.HasIcons());
}

TEST(LedButton, TooltipText)
{
    CLedButton led;
    led.SetTooltipText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(led.toolTip().isEmpty());
    led.SetTooltipText("Data carrier detect");
    EXPECT_EQ(led.toolTip(), QStringLiteral("Data carrier detect"));
    StringTable::Instance().Set(59001, "Clear to send \xe8");
    led.SetTooltipText(59001);
    EXPECT_EQ(led.toolTip(), QString::fromUtf8("Clear to send \u00e8"));
    led.SetTooltipText(59002);   // no such text
    EXPECT_EQ(led.toolTip(), QString::fromUtf8("Clear to send \u00e8"));
}

TEST(LedButton, ClicksStayWithTheLamp)
{
    QWidget parent;
    CLedButton led(&parent);
    led.setGeometry(0, 0, 80, 30);
    parent.show();
    QSignalSpy clicked(&led, &QAbstractButton::clicked);
    QTest::mouseClick(&led, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(led.isDown());
}

TEST(LedButton, HoverRoundsTheCornersUntilThePointerLeaves)
{
    CLedButton led;
    led.resize(80, 30);
    EXPECT_EQ(Picture(led).pixel(0, 0), qRgb(192, 192, 192));

    // Moving in with the left button held starts no hover.
    SendMouse(led, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(led.IsHover());
    SendMouse(led, QEvent::MouseMove, QPoint(10, 10));
    EXPECT_TRUE(led.IsHover());
    const QImage hover = Picture(led, "ledbutton-hover.png");
    EXPECT_NE(hover.pixel(0, 0), qRgb(192, 192, 192));   // rounded corner
    EXPECT_EQ(hover.pixel(2, 2), qRgb(192, 192, 192));
    SendLeave(led);
    EXPECT_FALSE(led.IsHover());
    EXPECT_EQ(Picture(led).pixel(0, 0), qRgb(192, 192, 192));
    SendMouse(led, QEvent::MouseMove, QPoint(10, 10));
    SendMouse(led, QEvent::MouseMove, QPoint(100, 10));   // outside the control
    EXPECT_FALSE(led.IsHover());
}
