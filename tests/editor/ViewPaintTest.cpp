// The label view paints a label the same whatever it painted before: a view
// that has painted the label at every zoom step, and again after each kind
// of change to its objects, shows the same pixels as a new view of a label
// made the same way, at every step.
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1Databar.h"
#include "barcode/UccEan128.h"
#include "editor/ui/VelkView.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Real size comes first and 200 last, so when the first test runs through the list again, the
// repaint at real size follows six paints at other steps.
constexpr unsigned kSteps[] = {ID_ZOOM_REAL, ID_ZOOM_25, ID_ZOOM_50, ID_ZOOM_75, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200};

// A label with every kind of object the view draws with its own pictures:
// printer-font texts in each resident font, orientation, magnification,
// inverse and not printable; linear barcodes with their readable lines in
// each orientation (EAN-13 with its first digit apart, SSCC); a UCC/EAN-128
// and a GS1 DataBar symbol; boxes, a line, an ellipse and a filled area.
struct Label {
    // Declared before the view, so it is destroyed after it. AddView is given a bare pointer, and
    // the destructor's body takes the view out again while both still exist.
    CVelkDoc doc;
    std::unique_ptr<CVelkView> view;
    // The changes below pick texts by index: 0 to 10 are the fonts of the same number, 11 is
    // inverse, 12 not printable, 13 both, 14 the currency amount. Adding a text in between shifts
    // them.
    std::vector<CText*> texts;
    std::vector<CBarCode*> bars;
    CUccEan128* ucc = nullptr;
    CGs1Databar* databar = nullptr;

    Label()
    {
        doc.OnNewDocument();
        // a label that holds them all
        doc.m_nWidth = doc.m_nMaxX = 900;
        doc.m_nLength = doc.m_nMaxY = 1500;
        doc.m_sizeDoc = velk::Size{doc.m_nWidth + 80, doc.m_nLength + 80};
        // The remainders mix the properties: font 5 gets orientation 1, magnification 3 by 2, and
        // the place x = 50 + 170 = 220, y = 50 + 110 = 160.
        for (int font = 0; font <= 10; ++font) {
            const int orientation = font % 4;
            AddText(font, orientation, 1 + font % 3, 1 + font % 2, "Ag " + std::to_string(font) + " %+W",
                    50 + (font % 4) * 170, 50 + (font / 4) * 110);
        }
        CText* inverse = AddText(8, 0, 1, 1, "INVERSE", 60, 400);
        inverse->m_bInverse = 1;
        CText* grey = AddText(3, 0, 2, 2, "NOT PRINTABLE", 260, 400);
        grey->m_bNotPrintable = 1;
        CText* greyInverse = AddText(9, 0, 1, 1, "GREY INV", 560, 400);
        greyInverse->m_bInverse = 1;
        greyInverse->m_bNotPrintable = 1;
        CText* euro = AddText(1, 0, 2, 2, "1", 60, 460);
        euro->m_nDataKind = DATA_CURRENCY;
        euro->m_nEuroDirection = 16;

        const int symbologies[] = {SYMB_CODE39, SYMB_EAN13, SYMB_CODE128, SYMB_SSCC};
        const char* data[] = {"VELK39", "400638133393", "Code 128", "12345678901234567"};
        // One row for each symbology and one column for each orientation, so a barcode has index i
        // * 4 + o: bars[8] is the Code 128 at orientation 0, at x 60 and y 520 + 340 = 860.
        for (int i = 0; i < 4; ++i)
            for (int o = 0; o < 4; ++o)
                AddBar(symbologies[i], data[i], o, 60 + o * 200, 520 + i * 170);

        ucc = new CUccEan128(1);
        AiElement gtin;
        gtin.nListIndex = 1;
        gtin.nAI = 1;
        // The elements, values, specs and names belong together by position, so each list needs
        // exactly one entry here.
        ucc->m_elements = {gtin};
        ucc->m_values = {"04012345678901"};
        ucc->m_specs = {""};
        ucc->m_names = {""};
        ucc->m_nExp = 2;
        // The strings follow from the lists above, so they are built before the data kind is asked
        // for and the symbol rebuilt. The UCC/EAN-128 change in the second test keeps this order.
        ucc->BuildAiStrings();
        ucc->m_nDataKind = ucc->GetDataKind();
        ucc->SetBounds(60, 1220, 0, 0);
        ucc->RebuildSymbol();
        doc.AddObject(ucc);

        databar = new CGs1Databar(1);
        databar->m_nType = 1;
        databar->m_elements = {gtin};
        databar->m_values = {"04012345678901"};
        databar->m_specs = {""};
        databar->m_names = {""};
        databar->BuildAiStrings();
        databar->SetBounds(560, 1220, 0, 0);
        databar->m_nElementCount = databar->EncodeSymbolFile(databar->m_strData.c_str()) + 1;
        databar->RenderSymbol();
        doc.AddObject(databar);

        AddShape(TYPE_BOX, 40, 1380, 200, 1440);
        AddShape(TYPE_LINE, 220, 1380, 400, 1380);
        AddShape(TYPE_ELLIPSE, 420, 1380, 560, 1460);
        AddShape(TYPE_FILL_AREA, 580, 1380, 700, 1430);

        // The view joins when the label is complete, so it has not followed the objects being
        // added; the relayout hint is therefore sent by hand.
        view = std::make_unique<CVelkView>();
        view->resize(900, 1600);
        doc.AddView(view.get());
        view->OnDocumentHint(HINT_RELAYOUT, nullptr);
    }
    ~Label() { doc.RemoveView(view.get()); }

    CText* AddText(int font, int orientation, int xMag, int yMag, const std::string& text, int x, int y)
    {
        auto* t = static_cast<CText*>(CVelkDoc::CreateObjectForTool(TYPE_TEXT));
        t->m_nFont = font;
        t->m_nOrientation = orientation;
        t->m_nBaseExp = xMag;
        t->m_nHeightExp = yMag;
        // The frame starts without any size at the given corner. RecalcExtent comes after the
        // font, magnification, orientation and text are set, and callers that change one of these
        // later call it again.
        t->SetBounds(x, y, x, y);
        t->SetDataText(text);
        t->RecalcExtent();
        doc.AddObject(t);
        texts.push_back(t);
        return t;
    }
    void AddBar(int symbology, const std::string& data, int orientation, int x, int y)
    {
        auto* bar = new CBarCode(1);
        bar->m_nSymbology = symbology;
        bar->m_nOrientation = orientation;
        bar->m_nHeight = 60;
        bar->m_rect = velk::Rect(x, y, x + 10, y + 60);
        // Data goes in last, when the symbology, orientation and height are known. The changes
        // below that set a barcode's orientation or readable flag call SetData again for the same
        // reason, even with unchanged data.
        bar->SetData(data);
        doc.AddObject(bar);
        bars.push_back(bar);
    }
    void AddShape(int type, int l, int t, int r, int b)
    {
        CVel* shape = CVelkDoc::CreateObjectForTool(type);
        shape->SetBounds(l, t, r, b);
        doc.AddObject(shape);
    }

    QImage Paint(unsigned step)
    {
        view->SetZoom(step);
        QImage image(view->size(), QImage::Format_RGB32);
        // A new QImage holds undefined memory. With one fill colour, places the view leaves
        // unpainted are equal in two images, and a place painted in only one of them shows up.
        image.fill(Qt::magenta);
        QPainter p(&image);
        view->Paint(p);
        return image;
    }
};

class ViewPaint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because the handler's address stays registered after this function returns.
        static velk::RecordingMessageHandler quiet;
        velk::SetMessageHandler(&quiet);
        RegisterBarcodeClasses();
        QDir fonts(QString::fromStdString(velk::JoinPath(velk::ProgramFolder(), "fonts")));
        for (const QString& name : fonts.entryList(QDir::Files))
            QFontDatabase::addApplicationFont(fonts.filePath(name));
    }
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        // The printer model is global and the "model" change overwrites it, so each test starts
        // from the same one.
        theApp.m_printer.Model = 12;
    }
};

int Differences(const QImage& a, const QImage& b)
{
    // Images of different size give -1, which fails a comparison with 0 just as a count of
    // differing pixels does.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// What a view shows of a label made now, at the step.
QImage Fresh(unsigned step, const std::function<void(Label&)>& change = {})
{
    // A new document and view for each call, so no picture from an earlier paint can reach the
    // result. The change, if there is one, is made before the first paint.
    Label label;
    if (change)
        change(label);
    return label.Paint(step);
}

TEST_F(ViewPaint, RepaintsAtEveryStepShowWhatANewViewShows)
{
    Label shown;
    // every step once, then each again after the others
    for (unsigned step : kSteps)
        shown.Paint(step);
    for (unsigned step : kSteps) {
        const QImage again = shown.Paint(step);
        // Two checks are needed: painting twice in a row could repeat the same stale picture, and
        // only the comparison with a new label would show that.
        EXPECT_EQ(Differences(again, shown.Paint(step)), 0) << "step " << step;
        EXPECT_EQ(Differences(again, Fresh(step)), 0) << "step " << step;
    }
}

TEST_F(ViewPaint, AChangedObjectShowsItsChangeAtEveryStep)
{
    struct Change {
        const char* what;
        std::function<void(Label&)> apply;
    };
    // Each change runs twice, on a label already painted and on a new one, so it must give the
    // same result on both. Several keep the size to catch a picture reused by its frame alone: "Zz
    // 0 #-M" has eight characters like "Ag 0 %+W". The change of the readable flag passes the old
    // data again, so that flag is the sole difference.
    const std::vector<Change> changes = {
        {"text data", [](Label& l) { l.texts[2]->SetDataText("Other"); l.texts[2]->RecalcExtent(); }},
        // fixed pitch: the same frame, other letters
        {"text of the same size", [](Label& l) { l.texts[0]->SetDataText("Zz 0 #-M"); l.texts[0]->RecalcExtent(); }},
        {"barcode readable line of the same size",
         [](Label& l) { l.bars[8]->SetData("Code 821"); }},
        {"font", [](Label& l) { l.texts[4]->m_nFont = 7; l.texts[4]->RecalcExtent(); }},
        {"magnification", [](Label& l) { l.texts[5]->m_nBaseExp = 3; l.texts[5]->m_nHeightExp = 2; l.texts[5]->RecalcExtent(); }},
        {"orientation", [](Label& l) { l.texts[6]->m_nOrientation = 1; l.texts[6]->RecalcExtent(); }},
        {"inverse", [](Label& l) { l.texts[0]->m_bInverse = 1; }},
        {"not printable", [](Label& l) { l.texts[1]->m_bNotPrintable = 1; l.texts[12]->m_bNotPrintable = 0; }},
        {"moved", [](Label& l) { l.texts[3]->m_rect.Offset(7, 5); }},
        {"model", [](Label&) { theApp.m_printer.Model = 1; }},
        {"euro amount", [](Label& l) { l.texts[14]->m_strData = "2.5"; l.texts[14]->Scale(1.0, 1.0); }},
        {"barcode data", [](Label& l) { l.bars[0]->SetData("OTHER"); }},
        {"barcode orientation", [](Label& l) { l.bars[1]->m_nOrientation = 3; l.bars[1]->SetData("VELK39"); }},
        {"barcode not printable", [](Label& l) { l.bars[4]->m_bNotPrintable = 1; l.bars[4]->RebuildSymbol(); }},
        {"barcode readable off", [](Label& l) { l.bars[8]->m_bReadable = 0; l.bars[8]->SetData("Code 128"); }},
        {"UCC/EAN-128 value", [](Label& l) {
             l.ucc->m_values = {"04012345678918"};
             l.ucc->BuildAiStrings();
             l.ucc->RebuildSymbol();
         }},
    };
    for (unsigned step : {ID_ZOOM_100, ID_ZOOM_25, ID_ZOOM_150}) {
        for (const Change& change : changes) {
            theApp.m_printer.Model = 12;
            Label shown;
            // The label is painted before the change at 100 and at the step under test, so the
            // view has had the chance to keep pictures of the old state.
            shown.Paint(ID_ZOOM_100);
            shown.Paint(step);
            change.apply(shown);
            const QImage after = shown.Paint(step);
            // The "model" change has left 1 here. The new label has to be built under 12 too, as
            // the painted one was, before the change is applied to it.
            theApp.m_printer.Model = 12;
            EXPECT_EQ(Differences(after, Fresh(step, change.apply)), 0) << change.what << " at step " << step;
        }
    }
}

} // namespace
