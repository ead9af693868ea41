// The label windows with the real label document: File New, Save, Save As
// with the older versions, opening from the command line, refused files,
// closing, the view's painting at the zoom steps, its hints, the rulers and
// the database-field drop. Run on the offscreen platform.
#include "app/ui/DocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A label object of the tests: a filled rectangle whose record is its
// rectangle as four WORDs. It can pose as a printer-font text that takes its
// data from a database field.
class CDocWinMark : public CVel {
public:
    CDocWinMark() = default;
    CDocWinMark(int left, int top, int right, int bottom, velk::ColorRef colour) : CVel(1), m_colour(colour)
    {
        m_rect = velk::Rect(left, top, right, bottom);
    }
    const VelClassInfo* GetRuntimeClass() const override { return s_class; }
    void Serialize(velk::Archive& ar) override
    {
        ar.Word(m_rect.left);
        ar.Word(m_rect.top);
        ar.Word(m_rect.right);
        ar.Word(m_rect.bottom);
    }
    int Draw(velk::Canvas& dc, int zoomPercent) override
    {
        dc.FillRect(m_rect, m_colour);
        m_lastZoom = zoomPercent;
        return 0;
    }
    int GetType() override { return m_type; }
    bool IsFileVariable() override { return m_fileVariable; }
    bool SetVariableSpec(const std::string& spec, int field) override
    {
        m_spec = spec;
        m_field = field;
        return true;
    }

    static const VelClassInfo* s_class;
    velk::ColorRef m_colour = 0x000000;
    int m_lastZoom = 0;
    int m_type = -1;
    bool m_fileVariable = false;
    std::string m_spec;
    int m_field = 0;
};
const VelClassInfo* CDocWinMark::s_class = nullptr;

VelClassInfo MarkClass()
{
    VelClassInfo info;
    info.name = "CDocWinMark";
    info.schema = 1;
    info.createForLoad = [] { return new CDocWinMark; };
    return info;
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

QColor Colour(velk::ColorRef c) { return QColor(velk::RedOf(c), velk::GreenOf(c), velk::BlueOf(c)); }

// The program started on fresh settings, with the save-file dialog scripted.
class LabelWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        m_class = std::make_unique<ScopedVelClass>(MarkClass());
        CDocWinMark::s_class = m_class->Info();
        SetSaveFileDialog([this](const SaveFileRequest& r) {
            requests.push_back(r);
            return answer;
        });
        m_folder = velk::test::NewTempFolder("labels");
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        SetSaveFileDialog(nullptr);
        m_class.reset();
    }
    bool Start(std::vector<std::string> args = {})
    {
        InstallLabelDocTemplate();
        // no Tip of the Day window at the end of the start-up
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        return theApp.InitInstance(args, SW_SHOWNORMAL);
    }
    size_t LabelCount() const { return theApp.m_labelDocuments.Items().size(); }
    QMdiArea* Area() const { return theApp.m_pMainWnd->MdiArea(); }
    CVelkMDIChildWnd* Window() const
    {
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
    }
    CVelkDoc* Doc() const { return Window() ? Window()->Document() : nullptr; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    void Answer(const std::string& path, int filterIndex = 1)
    {
        answer.accepted = true;
        answer.path = path;
        answer.filterIndex = filterIndex;
    }

    velk::ScopedMessageRecorder messages;
    SaveFileAnswer answer;
    std::vector<SaveFileRequest> requests;
    std::string m_folder;

private:
    std::unique_ptr<ScopedVelClass> m_class;
};

// ---- new, save, open ----

TEST_F(LabelWindows, NewLabelSavedAndOpenedFromTheCommandLineSavesTheSameBytes)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(LabelCount(), 1u);
    CVelkDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    // File New: an empty label of the default size of model code 12 at full
    // resolution, 408 x 2 by 526 - 1 dots
    EXPECT_TRUE(doc->IsEmpty());
    EXPECT_EQ(doc->m_nWidth, 816);
    EXPECT_EQ(doc->m_nLength, 525);
    EXPECT_FALSE(doc->IsModified());
    doc->AddObject(new CDocWinMark(141, 141, 241, 201, 0x0000FF));
    doc->SetModifiedFlag(true);

    // Save of a label without a path asks for one (Save As)
    const std::string path = Path("shelf.vlk");
    Answer(path);
    ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].proposedName, "Velk1.vlk");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(Area()->currentSubWindow()->windowTitle(), "shelf.vlk");
    EXPECT_EQ(theApp.m_pDocManager->RecentFiles().Files().front(), path);

    const std::string first = velk::test::ReadFile(path);
    ASSERT_GT(first.size(), 140u);
    // version 410 first; the port as a counted string
    EXPECT_EQ(first.substr(0, 2), Bytes({0x9A, 0x01}));
    EXPECT_EQ(first.substr(24, 4), Bytes({0x30, 0x03, 0x0D, 0x02}));   // 816, 525
    EXPECT_NE(first.find(Bytes({5}) + "COM1:"), std::string::npos);
    // the configuration ends with the code page 0 and four zero WORDs; then
    // one object: the new-class tag, schema 1, the name, and its record
    const std::string tail = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 11, 0x00}) +
                             "CDocWinMark" + Bytes({141, 0, 141, 0, 241, 0, 201, 0});
    ASSERT_GE(first.size(), tail.size());
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
    theApp.ExitInstance();

    // the path on the command line opens the label in a window
    messages.Clear();
    requests.clear();
    ASSERT_TRUE(Start({path}));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    ASSERT_EQ(LabelCount(), 1u);
    doc = Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(theApp.m_labelDocuments.Items().front(), doc);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->GetObjectCount(), 1u);
    EXPECT_EQ(doc->m_objects.GetHead()->GetRect(), velk::Rect(141, 141, 241, 201));

    // Save of a named label asks nothing and writes the same bytes
    std::filesystem::remove(path);
    ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE));
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(velk::test::ReadFile(path), first);
}

TEST_F(LabelWindows, SaveAsWritesTheVersionOfTheChosenEntryAndSaveKeepsIt)
{
    // entries of the Save As filter and the first word they write
    struct Case {
        int filterIndex;
        std::string firstWord;
    };
    const Case cases[] = {
        {1, Bytes({0x9A, 0x01})},   // 410
        {2, Bytes({0x90, 0x01})},   // 400
        {3, Bytes({0x72, 0x01})},   // 370
        {4, Bytes({0x68, 0x01})},   // 360
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        const std::string path = Path("v" + std::to_string(c.filterIndex) + ".vlk");
        Answer(path, c.filterIndex);
        ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE_AS)) << c.filterIndex;
        EXPECT_EQ(velk::test::ReadFile(path).substr(0, 2), c.firstWord) << c.filterIndex;
        // a later Save writes the same version again, without asking
        const size_t asked = requests.size();
        std::filesystem::remove(path);
        ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE));
        EXPECT_EQ(requests.size(), asked);
        EXPECT_EQ(velk::test::ReadFile(path).substr(0, 2), c.firstWord) << c.filterIndex;
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;

    // cancelling Save As writes nothing and keeps the path
    answer = SaveFileAnswer{};
    const std::string before = Doc()->GetPathName();
    ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(Doc()->GetPathName(), before);
}

TEST_F(LabelWindows, SaveAsDialogOffersTheFourVersionsOfTheLabelFile)
{
    SetSaveFileDialog(&RunSaveFileDialog);
    ASSERT_TRUE(Start());
    const std::string path = Path("dialog.vlk");
    QStringList filters;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        driver.stop();
        filters = dialog->nameFilters();
        if (filters.size() > 2)
            dialog->selectNameFilter(filters[2]);
        // the name as the user types it (selectFile leaves a focused field)
        dialog->setDirectory(QString::fromStdString(velk::FolderOf(path)));
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(QStringLiteral("dialog"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    driver.start(20);
    ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE_AS));
    driver.stop();
    EXPECT_EQ(filters, (QStringList{"Files VELK (*.vlk)", "Files VELK ver 4.0x (*.vlk)",
                                    "Files VELK ver 3.7x (*.vlk)", "Files VELK ver 3.60 (*.vlk)"}));
    // the third entry: version 370
    EXPECT_EQ(velk::test::ReadFile(path).substr(0, 2), Bytes({0x72, 0x01}));
    EXPECT_EQ(Doc()->GetPathName(), path);
}

TEST_F(LabelWindows, RefusedFilesShowTheDocumentsOwnMessageAndOpenNoWindow)
{
    // a version-410 label to cut short
    ASSERT_TRUE(Start());
    const std::string whole = Path("whole.vlk");
    Doc()->AddObject(new CDocWinMark(141, 141, 241, 201, 0));
    Answer(whole);
    ASSERT_TRUE(theApp.m_pMainWnd->RunCommand(ID_FILE_SAVE_AS));
    const std::string bytes = velk::test::ReadFile(whole);
    theApp.ExitInstance();

    struct Case {
        const char* what;
        std::string content;   // none: no file
        bool exists;
        int message;
    };
    const Case cases[] = {
        {"one byte", bytes.substr(0, 1), true, IDS_UNEXPECTED_FILE_FORMAT},
        {"the version word only", bytes.substr(0, 2), true, IDS_UNEXPECTED_FILE_FORMAT},
        {"inside the header", bytes.substr(0, 60), true, IDS_UNEXPECTED_FILE_FORMAT},
        {"inside the printer name", bytes.substr(0, 123), true, IDS_UNEXPECTED_FILE_FORMAT},
        {"inside the object's record", bytes.substr(0, bytes.size() - 3), true, IDS_UNEXPECTED_FILE_FORMAT},
        {"a newer release", Bytes({0x9B, 0x01}) + bytes.substr(2), true, IDS_LABEL_NEWER_RELEASE},
        {"no file", "", false, IDS_FAILED_TO_OPEN_DOCUMENT},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = Path("refused" + std::to_string(++n) + ".vlk");
        if (c.exists)
            velk::test::WriteFile(path, c.content);
        messages.Clear();
        ASSERT_TRUE(Start({path})) << c.what;
        EXPECT_EQ(messages.Ids(), std::vector<int>{c.message}) << c.what;
        EXPECT_EQ(LabelCount(), 0u) << c.what;
        EXPECT_TRUE(Area()->subWindowList().isEmpty()) << c.what;
        const std::vector<std::string>& recent = theApp.m_pDocManager->RecentFiles().Files();
        EXPECT_EQ(std::find(recent.begin(), recent.end(), path), recent.end()) << c.what;
        if (c.message == IDS_LABEL_NEWER_RELEASE && !messages.shown.empty()) {
            const std::string& text = messages.shown[0].text;
            EXPECT_EQ(text.substr(text.size() - 5), " 4.11");
        }
        theApp.ExitInstance();
    }
    // the whole file still opens
    messages.Clear();
    ASSERT_TRUE(Start({whole}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(LabelCount(), 1u);
}

TEST_F(LabelWindows, ClosingAskToSaveAndRemovesTheLabelFromTheOpenLabels)
{
    ASSERT_TRUE(Start());
    CVelkDoc* doc = Doc();
    doc->AddObject(new CDocWinMark(141, 141, 241, 201, 0));
    doc->SetModifiedFlag(true);
    QMdiSubWindow* sub = Area()->currentSubWindow();

    // while a transfer of the label runs the window stays
    doc->m_bReady = 0;
    messages.answers = {velk::IDNO};
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(messages.Ids(), (std::vector<int>{IDP_ASK_TO_SAVE, IDS_LABEL_PROCESS_RUNNING}));
    EXPECT_EQ(LabelCount(), 1u);
    // and the frame does not close over it
    messages.Clear();
    messages.answers = {velk::IDNO};
    EXPECT_FALSE(theApp.m_pMainWnd->close());
    EXPECT_EQ(LabelCount(), 1u);
    doc->m_bReady = 1;

    // Yes saves through Save As first
    messages.Clear();
    messages.answers = {velk::IDYES};
    const std::string path = Path("closed.vlk");
    Answer(path);
    EXPECT_TRUE(sub->close());
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDP_ASK_TO_SAVE});
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(LabelCount(), 0u);
    QApplication::processEvents();
    EXPECT_TRUE(Area()->subWindowList().isEmpty());
    // with no label window the label commands are off
    EXPECT_FALSE(theApp.m_pMainWnd->Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(theApp.m_pMainWnd->Action(ID_FILE_SAVE_AS)->isEnabled());
}

// ---- the view ----

TEST_F(LabelWindows, ViewPaintsPaperAndObjectsInListOrderAtEveryZoomStep)
{
    ASSERT_TRUE(Start());
    CVelkDoc* doc = Doc();
    CVelkView* view = Window()->View();
    auto* red = new CDocWinMark(141, 141, 241, 201, 0x0000FF);
    auto* blue = new CDocWinMark(201, 171, 301, 231, 0xFF0000);   // over the red one
    doc->AddObject(red);
    doc->AddObject(blue);

    // zoom step, printer dots per pixel and the zoom the objects draw with;
    // the view is the label plus 80 dots on each axis, at that zoom
    struct Case {
        int comboIndex;
        float dotsPerPixel;
        int zoomPercent;
        QSize size;
    };
    const Case cases[] = {
        {4, 1.0f, 100, {896, 605}},
        {1, 4.0f, 400, {224, 151}},
        {2, 2.0f, 200, {448, 302}},
        {3, 1.5f, 150, {597, 403}},
        {5, 0.8f, 80, {1120, 756}},
        {6, 0.5f, 50, {1792, 1210}},
    };
    for (const Case& c : cases) {
        theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(c.comboIndex);
        EXPECT_EQ(view->ZoomCommand(), 32850 + c.comboIndex);
        EXPECT_EQ(view->size(), c.size) << c.comboIndex;
        QImage image(view->size(), QImage::Format_RGB32);
        {
            QPainter p(&image);
            view->Paint(p);
        }
        EXPECT_EQ(red->m_lastZoom, c.zoomPercent) << c.comboIndex;
        EXPECT_EQ(blue->m_lastZoom, c.zoomPercent) << c.comboIndex;
        const float f = c.dotsPerPixel;
        auto at = [&](int x, int y) { return image.pixelColor(static_cast<int>(x / f), static_cast<int>(y / f)); };
        EXPECT_EQ(at(160, 160), Colour(0x0000FF)) << c.comboIndex;   // red alone
        EXPECT_EQ(at(221, 191), Colour(0xFF0000)) << c.comboIndex;   // blue over red
        EXPECT_EQ(at(281, 221), Colour(0xFF0000)) << c.comboIndex;
        EXPECT_EQ(at(600, 400), Colour(0xFFFFFF)) << c.comboIndex;   // paper
        if (c.comboIndex == 4) {
            // backdrop (light yellow), the paper's yellow edge at 40, its
            // shadow 10 pixels to the right and below
            EXPECT_EQ(image.pixelColor(20, 300), Colour(0xA0FFFF));
            EXPECT_EQ(image.pixelColor(40, 300), Colour(0x00FFFF));
            EXPECT_EQ(image.pixelColor(862, 300), Colour(0x000000));
            EXPECT_EQ(image.pixelColor(300, 572), Colour(0x000000));
            image.save(QString::fromStdString(velk::test::OutputFolder() + "/velk-label-view.png"));
        }
    }

    // a printer-font text of the label library draws through the same
    // canvas: its rectangle is no longer blank
    auto* text = static_cast<CText*>(CVelkDoc::CreateObjectForTool(TYPE_TEXT));
    ASSERT_NE(text, nullptr);
    text->SetBounds(141, 400, 141, 400);
    text->SetDataText("VELK 4.10");
    text->RecalcExtent();
    doc->AddObject(text);
    theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(4);
    const velk::Rect r = text->GetRect();
    ASSERT_FALSE(r.IsEmpty());
    QImage image(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        view->Paint(p);
    }
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);

    // the whole window with its rulers, for review
    theApp.m_pMainWnd->resize(1100, 800);
    Area()->currentSubWindow()->showMaximized();
    QApplication::processEvents();
    theApp.m_pMainWnd->grab().save(QString::fromStdString(velk::test::OutputFolder() + "/velk-label-window.png"));
}

TEST_F(LabelWindows, ViewFollowsTheDocumentsHints)
{
    ASSERT_TRUE(Start());
    CVelkDoc* doc = Doc();
    CVelkView* view = Window()->View();
    auto* a = new CDocWinMark(141, 141, 241, 201, 0);
    auto* b = new CDocWinMark(301, 141, 401, 201, 0);
    doc->AddObject(a);
    doc->AddObject(b);

    // 119: deleting the selected object drops the selection; deleting
    // another keeps it
    view->Select(a);
    ASSERT_TRUE(doc->DeleteObject(b));
    EXPECT_EQ(view->Selected(), a);
    ASSERT_TRUE(doc->DeleteObject(a));
    EXPECT_EQ(view->Selected(), nullptr);

    // 114: a label of another size lays the view out again
    doc->m_nWidth = 400;
    doc->m_nLength = 300;
    doc->m_sizeDoc = velk::Size{480, 380};
    const int before = view->RelayoutCount();
    EXPECT_TRUE(doc->BroadcastHint(HINT_RELAYOUT));
    EXPECT_EQ(view->RelayoutCount(), before + 1);
    EXPECT_EQ(view->size(), QSize(480, 380));
}

TEST_F(LabelWindows, RulersGiveThePaperInMillimetres)
{
    ASSERT_TRUE(Start());
    CVelkMDIChildWnd* window = Window();
    theApp.m_pMainWnd->resize(1300, 1000);
    Area()->currentSubWindow()->showMaximized();
    QApplication::processEvents();
    // 816 dots at 8 dots/mm and 525 dots at 7.52 dots/mm, at 100 % and 200 %
    for (int index : {4, 6}) {
        theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(index);
        QApplication::processEvents();
        EXPECT_EQ(window->HorizontalRuler()->LengthText(), "102.00") << index;
        EXPECT_EQ(window->VerticalRuler()->LengthText(), "69.81") << index;
    }
    // the rulers follow the scrolled view
    theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->setCurrentIndex(4);
    QApplication::processEvents();
    const int start = window->HorizontalRuler()->PaperStart();
    window->View()->move(window->View()->x() - 25, window->View()->y());
    EXPECT_EQ(window->HorizontalRuler()->PaperStart(), start - 25);
}

TEST_F(LabelWindows, NewLabelsTakeTheActiveProfilesModelAndTheRulersItsMillimetres)
{
    // model code, default size at full resolution (W x 2, L - d), dots per
    // millimetre (factors x 2), and the paper in millimetres on the rulers
    struct Case {
        int model;
        int width, length;
        float dotsX, dotsY;
        const char* widthMm;
        const char* lengthMm;
    };
    const Case cases[] = {
        {12, 816, 525, 8.0f, 7.52f, "102.00", "69.81"},
        {1, 320, 320, 6.0f, 6.0f, "53.33", "53.33"},
        {7, 632, 640, 11.8f, 12.0f, "53.56", "53.33"},
    };
    for (const Case& c : cases) {
        velk::SettingsStore::Instance().WriteInt("Printer", "Model", c.model);
        ASSERT_TRUE(Start()) << c.model;
        CVelkDoc* doc = Doc();
        ASSERT_NE(doc, nullptr) << c.model;
        EXPECT_EQ(doc->m_printerConfig.Model, c.model);
        EXPECT_EQ(doc->m_nWidth, c.width) << c.model;
        EXPECT_EQ(doc->m_nLength, c.length) << c.model;
        EXPECT_EQ(doc->m_fDotsPerMmX, c.dotsX) << c.model;
        EXPECT_EQ(doc->m_fDotsPerMmY, c.dotsY) << c.model;
        theApp.m_pMainWnd->resize(1300, 1000);
        Area()->currentSubWindow()->showMaximized();
        QApplication::processEvents();
        EXPECT_EQ(Window()->HorizontalRuler()->LengthText(), c.widthMm) << c.model;
        EXPECT_EQ(Window()->VerticalRuler()->LengthText(), c.lengthMm) << c.model;
        theApp.ExitInstance();
    }
}

TEST_F(LabelWindows, DatabaseFieldDropsOnTheTopmostTextReadingAFileField)
{
    ASSERT_TRUE(Start());
    theApp.m_pMainWnd->resize(1100, 800);
    Area()->currentSubWindow()->showMaximized();
    QApplication::processEvents();
    CVelkDoc* doc = Doc();
    CVelkView* view = Window()->View();
    // a file-field text under a fixed one: the topmost text decides
    auto* fileText = new CDocWinMark(141, 141, 341, 201, 0);
    fileText->m_type = TYPE_TEXT;
    fileText->m_fileVariable = true;
    auto* fixedText = new CDocWinMark(141, 171, 241, 231, 0);
    fixedText->m_type = TYPE_TEXT;
    auto* box = new CDocWinMark(301, 141, 401, 201, 0);   // not a text: passed over
    box->m_type = TYPE_BOX;
    doc->AddObject(fileText);
    doc->AddObject(fixedText);
    doc->AddObject(box);
    doc->SetModifiedFlag(false);
    auto screen = [view](int x, int y) { return view->mapToGlobal(QPoint(x, y)); };
    auto drag = [&](QPoint p, unsigned cursor) {
        theApp.SetToolCursor(105);
        view->TrackFieldDrop(nullptr, 0, p.x(), p.y(), cursor, "", 0);
        return theApp.SetToolCursor(105);
    };
    EXPECT_EQ(drag(screen(150, 150), 111), 111u);   // the file-field text
    EXPECT_EQ(drag(screen(320, 150), 111), 111u);   // through the box
    EXPECT_EQ(drag(screen(150, 200), 111), 105u);   // the fixed text on top: unchanged
    EXPECT_EQ(drag(screen(150, 150), 944), 944u);
    EXPECT_EQ(drag(screen(150, 300), 111), 113u);   // nothing there
    EXPECT_EQ(drag(screen(20, 20), 111), 113u);     // outside the label

    const QPoint p = screen(150, 150);
    view->TrackFieldDrop(nullptr, 1, p.x(), p.y(), 111, "goods.txt", 3);
    EXPECT_EQ(fileText->m_spec, "goods.txt");
    EXPECT_EQ(fileText->m_field, 3);
    EXPECT_TRUE(doc->IsModified());
    // a drop on the fixed text changes nothing
    const QPoint q = screen(150, 200);
    view->TrackFieldDrop(nullptr, 1, q.x(), q.y(), 111, "other.txt", 1);
    EXPECT_EQ(fixedText->m_spec, "");
}

} // namespace
