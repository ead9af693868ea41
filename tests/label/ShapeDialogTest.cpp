// The shape property dialogs on the offscreen platform, and the pattern fill
// of the fill area on a real painter.
#include "label/Box.h"
#include "label/Ellipse.h"
#include "label/FillArea.h"
#include "label/Line.h"
#include "label/ui/ShapeDialogs.h"
#include "platform/MessageService.h"
#include "platform/ui/QPainterCanvas.h"
#include "tests/support/TestKit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

namespace {

using velk::Rect;

// Drives the property dialogs of the box, line, ellipse and fill area without a user, then checks
// the fill patterns pixel by pixel. Values go from ShapeDialogData through LoadControls into the
// widgets; SaveControls or accept() checks the texts and writes them back, and a recorder catches
// the messages of a refusal. Widgets are found by object name, a kind plus a control number, and a
// number the dialog lacks gives a null pointer. Where EditProperties runs a dialog modally, the
// scripted answer has to be set up before the call. The last test saves pictures and compares
// nothing with them.
QLineEdit* Edit(QDialog& d, int id) { return d.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id)); }
QComboBox* Combo(QDialog& d, int id) { return d.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id)); }
QCheckBox* Check(QDialog& d, int id) { return d.findChild<QCheckBox*>(QStringLiteral("check%1").arg(id)); }
QRadioButton* Radio(QDialog& d, int id) { return d.findChild<QRadioButton*>(QStringLiteral("radio%1").arg(id)); }

// The bounds of the test label in millimetres: LW 100, OF 1.33, LL 81.12.
ShapeDialogData Frame()
{
    // The radio index, type index, filled flag and length keep their defaults here, so a test that
    // needs other values sets them after calling Frame().
    ShapeDialogData d;
    d.comboIndex = 2;
    d.x = 12.5f;
    d.y = 7.98f;
    d.width = 25.0f;
    d.height = 13.3f;
    d.labelWidth = 100.0f;
    d.offset = 1.33f;
    d.labelLength = 81.12f;
    return d;
}

std::vector<std::string> Texts(const velk::RecordingMessageHandler& m)
{
    // Keeps the order in which the messages were shown. Comparing the whole list also catches a
    // second message that should not have appeared.
    std::vector<std::string> texts;
    for (const velk::Message& msg : m.shown)
        texts.push_back(msg.text);
    return texts;
}

TEST(ShapeDialogs, ControlsShowTheValues)
{
    CBoxDlg box;
    box.m_data = Frame();
    // m_data has to be filled before this call, which copies it into the widgets. Index 2 shows as
    // "3" because the thickness list starts at 1, and 25.0f appears as "25", without trailing
    // zeros.
    box.LoadControls();
    EXPECT_EQ(box.windowTitle(), "Box");
    EXPECT_EQ(Combo(box, 106)->count(), 16);
    EXPECT_EQ(Combo(box, 106)->currentText(), "3");
    EXPECT_EQ(Edit(box, 119)->text(), "12.5");
    EXPECT_EQ(Edit(box, 117)->text(), "7.98");
    EXPECT_EQ(Edit(box, 104)->text(), "25");
    EXPECT_EQ(Edit(box, 118)->text(), "13.3");
    EXPECT_FALSE(Check(box, 166)->isChecked());

    CEllipseDlg ellipse;
    ellipse.m_data = Frame();
    ellipse.m_data.typeIndex = 1;
    ellipse.m_data.filled = 1;
    ellipse.LoadControls();
    EXPECT_EQ(ellipse.windowTitle(), "Ellipse/RoundRect");
    // The ellipse offers 40 thicknesses and the box 16, so the valid index ranges of the two
    // dialogs differ.
    EXPECT_EQ(Combo(ellipse, 106)->count(), 40);
    EXPECT_EQ(Combo(ellipse, 108)->currentText(), "ROUND RECT.");
    EXPECT_TRUE(Check(ellipse, 167)->isChecked());

    // Nothing chosen: the radio buttons are all clear and read back as -1.
    CFillAreaDlg area;
    area.m_data = Frame();
    area.LoadControls();
    for (int id = 120; id <= 124; ++id)
        EXPECT_FALSE(Radio(area, id)->isChecked()) << id;
    ASSERT_TRUE(area.SaveControls());
    EXPECT_EQ(area.m_data.radioIndex, -1);
    // The radio buttons are numbered from 120, so button 123 reads back as 123 - 120 = 3.
    Radio(area, 123)->setChecked(true);
    ASSERT_TRUE(area.SaveControls());
    EXPECT_EQ(area.m_data.radioIndex, 3);
}

TEST(ShapeDialogs, RangeChecksInExchangeOrder)
{
    struct Case {
        const char* what;
        // A factory rather than a dialog, since every case needs a fresh one: accept() leaves a
        // result and a visibility behind that would spoil the next case.
        std::function<CShapeDialog*()> make;
        // Pairs of control number and text, typed over the loaded values. Fields not named here
        // keep the values from Frame().
        std::vector<std::pair<int, const char*>> edits;
        const char* message;   // nullptr: accepted
        int focusEdit;
    };
    auto box = [] { return new CBoxDlg; };
    auto area = [] { return new CFillAreaDlg; };
    const Case cases[] = {
        {"box as shown", box, {}, nullptr, 0},
        {"box Y above LL", box, {{117, "81.13"}}, "Please enter a number between 1.33 and 81.12.", 117},
        {"box Y below the offset", box, {{117, "1.32"}}, "Please enter a number between 1.33 and 81.12.", 117},
        // Y is exchanged before X: its message comes first.
        {"box Y and X", box, {{117, "90"}, {119, "-1"}}, "Please enter a number between 1.33 and 81.12.", 117},
        {"box X", box, {{119, "100.01"}}, "Please enter a number between 0 and 100.", 119},
        // Height up to LL + 0.1 - Y = 81.12 + 0.1 - 7.98 = 73.24.
        {"box height at its bound", box, {{118, "73.24"}}, nullptr, 0},
        {"box height", box, {{118, "73.25"}}, "Please enter a number between 0.166667 and 73.24.", 118},
        {"box height too small", box, {{118, "0.16"}}, "Please enter a number between 0.166667 and 73.24.", 118},
        // Width up to LW + 0.1 - X = 100 + 0.1 - 12.5 = 87.6.
        {"box width", box, {{104, "87.61"}}, "Please enter a number between 0.166667 and 87.6.", 104},
        {"box width and height", box, {{104, "99"}, {118, "99"}},
         "Please enter a number between 0.166667 and 73.24.", 118},
        // The fill area reads its width before its height.
        {"area width and height", area, {{104, "99"}, {118, "99"}},
         "Please enter a number between 0.166667 and 87.6.", 104},
        {"not a number", box, {{119, "12,5"}}, "Please enter a number.", 119},
        {"empty", box, {{104, ""}}, "Please enter a number.", 104},
    };
    for (const Case& c : cases) {
        // The lambdas return a bare new pointer; the unique_ptr takes it over and deletes the
        // dialog at the end of the pass.
        std::unique_ptr<CShapeDialog> dlg(c.make());
        dlg->m_data = Frame();
        dlg->m_data.radioIndex = 2;
        // The dialog must be really shown, because the focus is checked below. LoadControls is not
        // called here, so the case "box as shown" passes only if showing the dialog has filled the
        // fields. The edits therefore come after show() and the event processing.
        dlg->show();
        QApplication::processEvents();
        for (auto [id, text] : c.edits)
            Edit(*dlg, id)->setText(QString::fromLatin1(text));
        // Installed just before accept(), so that the list holds what this one attempt to close
        // the dialog reports.
        velk::ScopedMessageRecorder messages;
        dlg->accept();
        QApplication::processEvents();
        if (!c.message) {
            EXPECT_TRUE(messages.shown.empty()) << c.what;
            EXPECT_EQ(dlg->result(), QDialog::Accepted) << c.what;
            continue;
        }
        // Exactly one message is expected even where two fields are wrong: checking stops at the
        // first bad field. With Y = 90 and X = -1 in the box, X is never reported.
        EXPECT_EQ(Texts(messages), std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(dlg->isVisible()) << c.what << ": the dialog stays open";
        EXPECT_EQ(QApplication::focusWidget(), Edit(*dlg, c.focusEdit)) << c.what;
        dlg->hide();
    }
}

TEST(ShapeDialogs, LineLengthBoundFollowsTheOrientation)
{
    struct Case {
        int radio;
        const char* length;
        const char* message;
    } cases[] = {
        // Vertical: up to LL + 0.1 - Y = 73.24; horizontal: LW + 0.1 - X = 87.6.
        {120, "73.24", nullptr},
        {120, "73.25", "Please enter a number between 0.166667 and 73.24."},
        {121, "87.6", nullptr},
        {121, "87.61", "Please enter a number between 0.166667 and 87.6."},
    };
    for (const Case& c : cases) {
        CLineDlg dlg;
        dlg.m_data = Frame();
        // Starts out vertical with a length of 10 mm, which fits either orientation, so that a
        // refusal can come only from the length typed below.
        dlg.m_data.radioIndex = 0;
        dlg.m_data.length = 10.0f;
        dlg.LoadControls();
        EXPECT_TRUE(Radio(dlg, 120)->isChecked());
        // The button is switched after loading, so the bound has to follow the button now checked
        // and not the loaded index. A length of 87.6 shows this: it is accepted as horizontal
        // although the vertical limit is 73.24.
        Radio(dlg, c.radio)->setChecked(true);
        Edit(dlg, 107)->setText(QString::fromLatin1(c.length));
        velk::ScopedMessageRecorder messages;
        const bool ok = dlg.SaveControls();
        EXPECT_EQ(ok, c.message == nullptr) << c.radio << " " << c.length;
        if (c.message) {
            EXPECT_EQ(Texts(messages), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(dlg.m_data.radioIndex, c.radio - 120);
        }
    }
    // X is checked before Y in the line's dialog.
    CLineDlg dlg;
    dlg.m_data = Frame();
    dlg.LoadControls();
    Edit(dlg, 117)->setText("0");
    // Both values are out of range, Y = 0 below 1.33 and X = 200 above 100, so the single message
    // tells which field was read first. The box's dialog checks these two the other way round.
    Edit(dlg, 119)->setText("200");
    velk::ScopedMessageRecorder messages;
    EXPECT_FALSE(dlg.SaveControls());
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Please enter a number between 0 and 100."});
}

TEST(ShapeDialogs, EllipseChecksNoRanges)
{
    CEllipseDlg dlg;
    dlg.m_data = Frame();
    dlg.m_data.typeIndex = 0;
    dlg.LoadControls();
    // The box's dialog would refuse both of these values: X may not be negative there, and a width
    // of 1000 is far above its bound of 87.6.
    Edit(dlg, 119)->setText("-50");
    Edit(dlg, 104)->setText("1000");
    // 39 is the last index of the ellipse's 40 thicknesses.
    Combo(dlg, 106)->setCurrentIndex(39);
    Combo(dlg, 108)->setCurrentIndex(1);
    Check(dlg, 167)->setChecked(true);
    velk::ScopedMessageRecorder messages;
    ASSERT_TRUE(dlg.SaveControls());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FLOAT_EQ(dlg.m_data.x, -50.0f);
    EXPECT_FLOAT_EQ(dlg.m_data.width, 1000.0f);
    EXPECT_EQ(dlg.m_data.comboIndex, 39);
    EXPECT_EQ(dlg.m_data.typeIndex, 1);
    EXPECT_EQ(dlg.m_data.filled, 1);
    // But it still wants numbers.
    Edit(dlg, 118)->setText("abc");
    EXPECT_FALSE(dlg.SaveControls());
    // The recorder has been running since before the first, successful save. A single entry
    // therefore also confirms that the first save stayed silent.
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Please enter a number."});
}

// Answers the next modal dialog: edits a field and presses OK, or cancels.
using velk::test::AnswerNextDialog;

TEST(ShapeDialogs, EditPropertiesRunsTheRegisteredDialog)
{
    // The registration outlives this test, so it is taken back at the end. Until then
    // EditProperties finds a dialog for each of the four types.
    RegisterShapePropertyDialogs();
    // The label is 800 x 600 dots, and the calls below pass an offset of 10 with 8 dots/mm along x
    // and 7.52 along y.
    const Rect label(41, 31, 841, 631);
    CBox box(1, 3);
    box.SetBounds(141, 91, 341, 191);

    // Cancel changes nothing.
    AnswerNextDialog([](QDialog& d) { d.reject(); });
    // The answer was set up beforehand because EditProperties does not return until the dialog is
    // closed. It returns 0 for a cancelled dialog and 1 for a confirmed one.
    EXPECT_EQ(box.EditProperties(label, 10, 8.0f, 7.52f), 0);
    EXPECT_EQ(box.m_rect, Rect(141, 91, 341, 191));

    // OK with a new width of 30 mm (240 dots) and thickness 5.
    AnswerNextDialog([](QDialog& d) {
        Edit(d, 104)->setText("30");
        Combo(d, 106)->setCurrentIndex(4);
        d.accept();
    });
    EXPECT_EQ(box.EditProperties(label, 10, 8.0f, 7.52f), 1);
    // The right edge is 141 + 240 = 381. The other fields were not touched, and their rounded
    // millimetres turn back into the same dots.
    EXPECT_EQ(box.m_rect, Rect(141, 91, 381, 191));
    EXPECT_EQ(box.m_nThickness, 5);

    // The line's dialog turns a line.
    CLine line(1, 4);
    line.SetBounds(141, 91, 341, 95);
    AnswerNextDialog([](QDialog& d) {
        Radio(d, 120)->setChecked(true);
        Edit(d, 107)->setText("10");
        d.accept();
    });
    EXPECT_EQ(line.EditProperties(label, 10, 8.0f, 7.52f), 1);
    EXPECT_EQ(line.m_bHorizontal, 0);
    // Ten millimetres along y are 75.2 dots, cut to 75, so the bottom is 91 + 75 = 166. The
    // thickness of 4 now lies across x: 141 + 4 = 145.
    EXPECT_EQ(line.m_rect, Rect(141, 91, 145, 166));

    // The ellipse's dialog.
    CEllipse ellipse(1, 2);
    ellipse.SetBounds(141, 91, 341, 191);
    AnswerNextDialog([](QDialog& d) {
        Combo(d, 108)->setCurrentIndex(1);
        Check(d, 166)->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(ellipse.EditProperties(label, 10, 8.0f, 7.52f), 1);
    EXPECT_EQ(ellipse.m_nKind, 1);
    EXPECT_EQ(ellipse.m_bNotPrintable, 1);
    EXPECT_EQ(ellipse.m_rect, Rect(141, 91, 341, 191));

    CFillArea area(1);
    area.SetBounds(141, 91, 341, 191);
    AnswerNextDialog([](QDialog& d) {
        Radio(d, 124)->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(area.EditProperties(label, 10, 8.0f, 7.52f), 1);
    EXPECT_EQ(area.m_nPattern, 4);

    // A null dialog function removes the registration. Tests that expect EditProperties to return
    // 0 without a dialog would otherwise depend on the order in which the tests run.
    for (int type : {TYPE_BOX, TYPE_LINE, TYPE_FILL_AREA, TYPE_ELLIPSE})
        RegisterVelPropertyDialog(type, nullptr);
}

// ---------------------------------------------------------------- the fill patterns on a painter

TEST(FillAreaPainting, PatternsOverWhatLiesBeneath)
{
    // A middle grey differs from both black and white, so that pixels painted, inverted (0x80
    // becomes 0x7F) and left alone can be told apart.
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    struct Case {
        int pattern, notPrintable;
        QRgb even, odd;   // pixels where x + y is even and odd
    } cases[] = {
        {0, 0, qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {1, 0, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {2, 0, qRgb(0x7F, 0x7F, 0x7F), qRgb(0x7F, 0x7F, 0x7F)},
        {3, 0, grey, qRgb(0, 0, 0)},
        {4, 0, grey, qRgb(255, 255, 255)},
        // Grey AND grey: 0xC0 & 0x80 = 0x80; the pattern's 1 bits leave the
        // background.
        {1, 1, grey, grey},
    };
    // The expected colours depend on the parity of device pixels at both scales. At scale 3 the
    // checkerboard must still change from pixel to pixel and not grow into 3 x 3 blocks.
    for (int scale : {1, 3}) {
        for (const Case& c : cases) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(grey);
            {
                // The painter lives in an inner block so that it has finished with the image
                // before the pixels are read. The canvas is declared after it and so is destroyed
                // first.
                QPainter painter(&image);
                painter.scale(scale, scale);
                velk::QPainterCanvas canvas(painter);
                CFillArea area(1);
                area.SetBounds(2, 2, 12, 10);
                area.m_nPattern = c.pattern;
                area.m_bNotPrintable = c.notPrintable;
                // The zoom is a percentage that matches the painter's scale, 300 for scale 3.
                area.Draw(canvas, 100 * scale);
            }
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    // The right and bottom edges are exclusive. At scale 3 the bounds 2,2-12,10
                    // cover pixels 6 to 35 across and 6 to 29 down, which fits into the 64 x 48
                    // image.
                    const bool inside = x >= 2 * scale && x < 12 * scale && y >= 2 * scale && y < 10 * scale;
                    const QRgb expected = !inside ? grey : ((x + y) % 2 ? c.odd : c.even);
                    // The mask drops the alpha byte, leaving the colour to be compared. ASSERT
                    // stops at the first wrong pixel instead of reporting thousands.
                    ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF)
                        << "pattern " << c.pattern << " scale " << scale << " at " << x << "," << y;
                }
        }
    }
}

// Pictures for review: the shapes as the screen draws them and, beside
// them, the ellipse shapes as the printer receives them.
TEST(ShapeReview, SavePictures)
{
    QImage screen(420, 220, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        velk::QPainterCanvas canvas(painter);
        // Grey ground beneath the fill areas, since patterns 2 to 4 depend on what is already
        // there.
        canvas.FillRect(Rect(200, 10, 410, 210), velk::MakeRgb(0x80, 0x80, 0x80));
        CBox box(1, 4);
        box.SetBounds(10, 10, 110, 80);
        box.Draw(canvas, 100);
        CLine line(1, 3);
        line.SetBounds(10, 100, 180, 103);
        line.Draw(canvas, 100);
        // One strip for each pattern, 30 dots wide and 40 apart: the first starts at 210 and the
        // last ends at 400, still on the grey.
        for (int p = 0; p < 5; ++p) {
            CFillArea area(1);
            area.SetBounds(210 + p * 40, 20, 240 + p * 40, 200);
            area.m_nPattern = p;
            area.Draw(canvas, 100);
        }
        CEllipse ellipse(1, 5);
        ellipse.SetBounds(10, 120, 90, 210);
        ellipse.Draw(canvas, 100);
        CEllipse round(1, 2);
        round.SetBounds(100, 120, 190, 210);
        round.m_nKind = 1;
        round.m_bFilled = 1;
        round.Draw(canvas, 100);
    }
    EXPECT_TRUE(screen.save(QString::fromStdString(velk::test::OutputFolder() + "/shapes-screen.png")));

    // Four cells of 130 dots. With a start at 5, the 120-dot bitmaps lie 10 dots apart and the
    // last one ends at 515 of 520.
    QImage printed(4 * 130, 130, QImage::Format_RGB32);
    printed.fill(Qt::white);
    int left = 5;
    // The first element names the tuple type for the whole list; the plain braces after it are
    // converted to that type.
    for (auto [kind, filled, t] : {std::tuple{0, false, 5}, {0, true, 1}, {1, false, 3}, {1, true, 1}}) {
        MonoBitmap b;
        ASSERT_TRUE(b.Create(120, 90));
        RasterizeEllipseShape(b, kind, filled, t);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Pixel(x, y))
                    printed.setPixel(left + x, 20 + y, qRgb(0, 0, 0));
        left += 130;
    }
    EXPECT_TRUE(printed.save(QString::fromStdString(velk::test::OutputFolder() + "/shapes-printed.png")));
}

} // namespace
