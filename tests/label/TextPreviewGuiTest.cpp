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

} // namespace
