// The property dialogs of the Windows-font text and the two pictures,
// offscreen, with the font and file dialogs scripted: millimetres in, dots
// out, and the messages of the Parts.
#include "label/ui/PictureDialogs.h"
#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "tests/label/PictureTestSupport.h"
#include "tests/support/TestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

namespace {

using namespace picturetest;
using velk::Rect;

QLineEdit* Edit(QDialog& d, int id) { return d.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id)); }
QPushButton* Button(QDialog& d, int id) { return d.findChild<QPushButton*>(QStringLiteral("button%1").arg(id)); }

using velk::test::AnswerNextDialog;

// A label 800 x 600 dots at 8 dots per millimetre (LW 100 mm, LL 75 mm).
const Rect kLabel(41, 41, 841, 641);

class PictureDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPictureDialogs();
        theApp.m_printer.Model = 14;
        m_folder = velk::test::NewTempFolder("pic");
        m_bmp = m_folder + "/logo.bmp";
        velk::test::WriteFile(m_bmp, BmpFile(MonoDib({"X.X", ".X."})));
    }
    void TearDown() override
    {
        SetFontChooser({});
        SetFileChooser({});
    }
    std::string m_folder, m_bmp;
};

TEST(FontPoints, PointsBecomeNegativeHeights)
{
    struct Case { double points; int height; };
    for (Case c : {Case{12, -16}, Case{9, -12}, Case{10, -13}, Case{7.5, -10}}) {
        const LogFont f = LogFontOfPoints("Arial", c.points, 400, false, false, false);
        EXPECT_EQ(f.lfHeight, c.height) << c.points;
        EXPECT_EQ(f.faceName, "Arial");
    }
}

TEST_F(PictureDialogs, WindowsFontTextDialog)
{
    CTextGrMl text(1);
    text.m_rect = Rect(141, 91, 141, 91);
    // Cancel changes nothing; OK with an empty text is refused.
    AnswerNextDialog([](QDialog& d) { d.reject(); });
    EXPECT_EQ(text.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);
    AnswerNextDialog([](QDialog& d) { d.accept(); });
    EXPECT_EQ(text.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);
    EXPECT_EQ(text.m_rect, Rect(141, 91, 141, 91));

    // The font dialog chooses bold Arial 12 points; the text, 20 mm and
    // orientation 1 are typed.
    SetFontChooser([](LogFont& font) {
        font = LogFontOfPoints("Arial", 12, 700, false, false, false);
        return true;
    });
    AnswerNextDialog([](QDialog& d) {
        Button(d, 190)->click();
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("static102"))->text(), QStringLiteral("Arial"));
        d.findChild<QPlainTextEdit*>(QStringLiteral("edit124"))->setPlainText(QStringLiteral("AB\nC"));
        Edit(d, 119)->setText(QStringLiteral("20"));
        d.findChild<QRadioButton*>(QStringLiteral("radio121"))->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(text.EditProperties(kLabel, 0, 8.0f, 8.0f), 1);
    EXPECT_EQ(text.m_rect.left, 41 + 160);
    EXPECT_EQ(text.m_rect.top, 91);
    EXPECT_EQ(text.m_strText, "AB\r\nC ");
    EXPECT_EQ(text.m_nOrientation, 1);
    EXPECT_EQ(text.m_logFont.lfHeight, -16);
    EXPECT_EQ(text.m_logFont.lfWeight, 700);
    EXPECT_EQ(text.m_logFont.lfEscapement, -900);
    // Turned: two lines across, the longer line down.
    velk::Size line, longer;
    ASSERT_TRUE(MeasureTrueTypeText(text.m_logFont, "C ", line));
    ASSERT_TRUE(MeasureTrueTypeText(text.m_logFont, "AB", longer));
    EXPECT_EQ(text.m_rect.Width(), 2 * line.cy);
    EXPECT_EQ(text.m_rect.Height(), std::max(longer.cx, line.cx));

    // OK without a change moves nothing and adds no second space.
    const Rect was = text.m_rect;
    AnswerNextDialog([](QDialog& d) { d.accept(); });
    EXPECT_EQ(text.EditProperties(kLabel, 0, 8.0f, 8.0f), 1);
    EXPECT_EQ(text.m_rect, was);
    EXPECT_EQ(text.m_strText, "AB\r\nC ");

    // An object outside the label shows the range message as the dialog starts.
    text.m_rect = Rect(1000, 91, 1010, 101);
    velk::ScopedMessageRecorder messages;
    AnswerNextDialog([](QDialog& d) { d.reject(); });
    text.EditProperties(kLabel, 0, 8.0f, 8.0f);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Please enter a number between 0 and 100.");
}

TEST_F(PictureDialogs, ProcessedPictureDialogBrowsesAndSizes)
{
    std::string asked;
    SetFileChooser([&](const std::string&, const std::string&, const std::string& filter) {
        asked = filter;
        return m_bmp;
    });
    CEnImage picture(1);
    picture.m_rect = Rect(141, 91, 151, 101);
    // OK does nothing while no picture is held.
    AnswerNextDialog([](QDialog& d) {
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_EQ(picture.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);

    AnswerNextDialog([](QDialog& d) {
        Button(d, 149)->click();
        EXPECT_EQ(Edit(d, 102)->text().toStdString().find("logo.bmp") != std::string::npos, true);
        // 3 pixels at 8 dots per mm: ceil(300 / 8) / 100 = 0.38 mm.
        EXPECT_EQ(Edit(d, 104)->text(), QStringLiteral("0.38"));
        EXPECT_EQ(Edit(d, 118)->text(), QStringLiteral("0.25"));
        EXPECT_TRUE(Edit(d, 104)->isReadOnly());
        Edit(d, 120)->setText(QStringLiteral("200"));
        Edit(d, 119)->setText(QStringLiteral("12.5"));
        d.findChild<QCheckBox*>(QStringLiteral("check1012"))->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(picture.EditProperties(kLabel, 0, 8.0f, 8.0f), 1);
    EXPECT_NE(asked.find("*.jpg"), std::string::npos);
    EXPECT_EQ(picture.m_strFileName, m_bmp);
    EXPECT_EQ(std::string(picture.m_bytes.begin(), picture.m_bytes.end()), velk::test::ReadFile(m_bmp));
    EXPECT_EQ(picture.m_effects[EFFECT_NEGATE], 1);
    EXPECT_EQ(picture.m_nXPercent, 200);
    // 12.5 mm = 100 dots from the label's left edge; 6 x 2 dots shown.
    EXPECT_EQ(picture.m_rect, Rect(141, 91, 147, 93));

    // A percentage outside 1..10000 keeps the dialog open with its message.
    velk::ScopedMessageRecorder messages;
    AnswerNextDialog([](QDialog& d) {
        Edit(d, 121)->setText(QStringLiteral("0"));
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_EQ(picture.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "Please enter an integer between 1 and 10000.");
    EXPECT_EQ(picture.m_nYPercent, 100);
}

TEST_F(PictureDialogs, SpinningPreviewTurnsBy5DegreesATick)
{
    CEnImage picture(1);
    picture.m_rect = Rect(141, 91, 151, 101);
    CEnImageDlg dialog;
    dialog.m_image = picture.DialogData(kLabel, 0, 8.0f, 8.0f);
    SetFileChooser([&](const std::string&, const std::string&, const std::string&) { return m_bmp; });
    dialog.show();
    dialog.OnBrowse();
    ASSERT_FALSE(dialog.Source().IsEmpty());
    // The live preview follows the values: 200 % across, the picture negated.
    Edit(dialog, 120)->setText(QStringLiteral("200"));
    dialog.findChild<QCheckBox*>(QStringLiteral("check1012"))->setChecked(true);
    dialog.UpdatePreview();
    ASSERT_NE(dialog.Preview().GetSafeHandle(), nullptr);
    EXPECT_EQ(dialog.Preview().GetSafeHandle()->width, 6);
    EXPECT_EQ(dialog.Preview().GetSafeHandle()->pixels[0] & 0xFFFFFF, 0xFFFFFFu) << "black became white";
    // The stored options without visible controls.
    for (int id : {1003, 1005, 1006, 1008, 1009, 1014, 1016})
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("check%1").arg(id))->isHidden()) << id;
    for (int id : {1002, 1004, 1010, 1011, 1012, 1017})
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("check%1").arg(id))->isHidden()) << id;
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("button1007"))->isHidden());
    dialog.OnSpin();
    EXPECT_TRUE(dialog.Spinning());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("button1007"))->text(), QStringLiteral("&Stop"));
    dialog.OnSpinTick();
    EXPECT_EQ(PictureSpinAngle(), 5);
    dialog.OnSpin();
    EXPECT_FALSE(dialog.Spinning());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("button1007"))->text(), QStringLiteral("&Spin"));
    dialog.reject();
}

TEST_F(PictureDialogs, PlainBitmapDialog)
{
    CImage bitmap(1);
    bitmap.m_rect = Rect(141, 91, 151, 101);
    // A typed name that does not exist: message 15, the dialog stays open.
    velk::ScopedMessageRecorder messages;
    AnswerNextDialog([this](QDialog& d) {
        Edit(d, 102)->setText(QString::fromStdString(m_folder + "/missing.bmp"));
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Edit(d, 102)->hasFocus() || !d.isActiveWindow());
        d.reject();
    });
    EXPECT_EQ(bitmap.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_FILE_NOT_FOUND});
    EXPECT_EQ(messages.shown[0].text, "File not found !\n\nCheck the full path name.");

    // Browse, then OK: the bitmap loads and sizes the rectangle; X 20 mm.
    SetFileChooser([this](const std::string&, const std::string&, const std::string& filter) {
        EXPECT_EQ(filter, "Bitmap files (*.bmp)");
        return m_bmp;
    });
    AnswerNextDialog([](QDialog& d) {
        Button(d, 149)->click();
        Edit(d, 119)->setText(QStringLiteral("20"));
        Edit(d, 120)->setText(QStringLiteral("150"));
        d.accept();
    });
    EXPECT_EQ(bitmap.EditProperties(kLabel, 0, 8.0f, 8.0f), 1);
    ASSERT_TRUE(bitmap.m_hDib);
    EXPECT_EQ(bitmap.m_rect, Rect(201, 91, 205, 93));   // 3 x 150 / 100 = 4

    // Holding a DIB, a missing name is accepted: the open fails, the DIB
    // stays with the new name.
    AnswerNextDialog([this](QDialog& d) {
        Edit(d, 102)->setText(QString::fromStdString(m_folder + "/gone.bmp"));
        d.accept();
    });
    EXPECT_EQ(bitmap.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);
    EXPECT_TRUE(bitmap.m_hDib);
    EXPECT_EQ(bitmap.m_strFileName, m_folder + "/gone.bmp");

    // A file that is no bitmap: message 59, the object is left without one.
    const std::string junk = m_folder + "/junk.bmp";
    velk::test::WriteFile(junk, "not a bitmap");
    velk::ScopedMessageRecorder invalid;
    AnswerNextDialog([&](QDialog& d) {
        Edit(d, 102)->setText(QString::fromStdString(junk));
        d.accept();
    });
    EXPECT_EQ(bitmap.EditProperties(kLabel, 0, 8.0f, 8.0f), 0);
    EXPECT_FALSE(bitmap.m_hDib);
    EXPECT_EQ(invalid.Ids(), std::vector<int>{IDS_INVALID_DIB});
}

} // namespace
