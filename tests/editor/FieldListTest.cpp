// The text-database document and its field list: the field names of the
// first line, the rows the list draws, and a field dragged with the mouse
// from the list onto a label window.
#include "editor/VelkDBDoc.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkDBView.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "port/PrintJob.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A label object of a chosen type that records the data source it is given.
class CFieldMark : public CVel {
public:
    CFieldMark() = default;
    // Only the rectangle has to wait for the body, because m_rect belongs to CVel. Type and file
    // flag are fixed here so that one class can stand for a text, a box or a text without file
    // data.
    CFieldMark(int left, int top, int right, int bottom, int type, bool fileVariable)
        : CVel(1), m_type(type), m_fileVariable(fileVariable)
    {
        m_rect = velk::Rect(left, top, right, bottom);
    }
    const VelClassInfo* GetRuntimeClass() const override { return s_class; }
    // The record holds the rectangle alone. Type and file flag are not written, so an object made
    // by createForLoad keeps type -1 and no file variable until a test sets them.
    void Serialize(velk::Archive& ar) override
    {
        ar.Word(m_rect.left);
        ar.Word(m_rect.top);
        ar.Word(m_rect.right);
        ar.Word(m_rect.bottom);
    }
    int Draw(velk::Canvas&, int) override { return 0; }
    int GetType() override { return m_type; }
    bool IsFileVariable() override { return m_fileVariable; }
    // Accepts whatever it is given and counts the call. The count lets a test tell "not called"
    // from "called with the same values", which m_spec and m_field alone could not show.
    bool SetVariableSpec(const std::string& spec, int field) override
    {
        m_spec = spec;
        m_field = field;
        ++m_sets;
        return true;
    }

    // Null until SetUp stores the registered class, so marks must be created after the fixture has
    // started.
    static const VelClassInfo* s_class;
    int m_type = -1;
    bool m_fileVariable = false;
    std::string m_spec;
    int m_field = 0;
    int m_sets = 0;
};
const VelClassInfo* CFieldMark::s_class = nullptr;

// The cursor shown now (set back as it was).
unsigned Cursor()
{
    // SetToolCursor hands back the cursor it replaces, so reading takes two calls: with 111 shown,
    // the first returns 111 and leaves 105, the second puts 111 back.
    const unsigned shown = theApp.SetToolCursor(105);
    theApp.SetToolCursor(shown);
    return shown;
}

// Opens the document directly, without the document manager or a window, so only the parsing is
// tested. A fresh folder for each call keeps the cases apart. The open is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value; after a failure the names are
// still compared.
std::vector<std::string> Names(const std::string& fileBytes)
{
    const std::string path = velk::test::NewTempFolder("db") + "/names.txt";
    velk::test::WriteFile(path, fileBytes);
    CVelkDBDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path));
    return doc.m_fieldNames;
}

TEST(DatabaseDocument, FieldNamesAreTheColumnsOfTheFirstLine)
{
    // Sized so that the first line reaches 2,000 characters before its line end: "A", tab, "B",
    // tab make 4, then 1994, then a tab and "Z".
    const std::string longName(1994, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"three names", "NAME\tCODE\tPRICE\nBolt\t1\t0.10\n", {"NAME", "CODE", "PRICE"}},
        {"two tabs: an empty column 2", "NAME\t\tPRICE\n", {"NAME", "", "PRICE"}},
        {"CR LF", "NAME\tCODE\r\nBolt\t1\r\n", {"NAME", "CODE"}},
        {"no line end", "NAME\tCODE", {"NAME", "CODE"}},
        {"2,000 characters", "A\tB\t" + longName + "\tZ\n", {"A", "B", longName, "Z"}},
        {"empty file", "", {}},
        {"empty first line", "\nBolt\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.bytes), c.names) << c.what;
}

TEST(DatabaseDocument, NeverModified)
{
    CVelkDBDoc doc;
    // The document has to ignore this request: a database is only read, so it must not come to
    // count as changed.
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.IsModified());
}

// Runs each test against a started program with one new label window open. Tests then open a
// database beside it and drive the list with mouse events.
class FieldList : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        VelClassInfo info;
        info.name = "CFieldMark";
        info.schema = 1;
        info.createForLoad = [] { return new CFieldMark; };
        // The class is registered before the program starts, and its info is copied to s_class at
        // once, because GetRuntimeClass of the marks returns that pointer.
        m_class = std::make_unique<ScopedVelClass>(info);
        CFieldMark::s_class = m_class->Info();
        m_folder = velk::test::NewTempFolder("fieldlist");
        InstallLabelDocTemplate();
        // no Tip of the Day window at the end of the start-up
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
        // Wide enough for SideBySide, whose list window ends at x = 720 + 360 = 1080.
        theApp.m_pMainWnd->resize(1200, 800);
        QApplication::processEvents();
        // Must be taken before a database is opened, since from then on the current window is the
        // list and ActiveLabel would return null.
        m_label = ActiveLabel();
        ASSERT_NE(m_label, nullptr);
    }
    void TearDown() override
    {
        // The program ends first, while CFieldMark is still registered, so labels holding such
        // objects are not left open without their class.
        theApp.ExitInstance();
        m_class.reset();
    }
    QMdiArea* Area() const { return theApp.m_pMainWnd->MdiArea(); }
    CVelkMDIChildWnd* ActiveLabel() const
    {
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
    }
    // Writes the file and opens it through the document manager, as a user's open would. The view
    // is found as the widget of the current window, so this relies on the new window becoming
    // active. Returns null when the open is refused or another kind of window is current. A second
    // database in the same test needs its own name, or the first file is overwritten.
    CVelkDBView* OpenDatabase(const std::string& bytes, const std::string& name = "goods.txt")
    {
        const std::string path = m_folder + "/" + name;
        velk::test::WriteFile(path, bytes);
        velk::Document* doc = theApp.m_pDocManager->OpenDocumentFile(Area(), path);
        if (!doc)
            return nullptr;
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkDBView*>(sub->widget()) : nullptr;
    }
    // The label window on the left, the list on the right, both visible.
    void SideBySide(CVelkDBView* list)
    {
        QMdiSubWindow* labelSub = nullptr;
        QMdiSubWindow* listSub = nullptr;
        for (QMdiSubWindow* s : Area()->subWindowList()) {
            if (s->widget() == m_label)
                labelSub = s;
            if (s->widget() == list)
                listSub = s;
        }
        // Both windows must exist in the area by now. Each is set to its normal state before it
        // gets a geometry, because a maximized window would not keep one. The 20 pixels between x
        // = 700 and 720 keep them from overlapping, so a point on the label is not covered by the
        // list.
        labelSub->showNormal();
        labelSub->setGeometry(0, 0, 700, 600);
        listSub->showNormal();
        listSub->setGeometry(720, 0, 360, 300);
        QApplication::processEvents();
    }
    // Screen coordinates are the common ground for a drag that starts in one window and ends in
    // another. Call it after SideBySide, as moving the label window changes the result.
    QPoint LabelScreenPoint(int dotsX, int dotsY) const
    {
        CVelkView* view = m_label->View();
        return view->mapToGlobal(view->DotsToPixel(velk::Point(dotsX, dotsY)));
    }
    // A scroll area gets its mouse events through its viewport, so presses and moves are sent
    // there and not to the list itself.
    static QWidget* Port(CVelkDBView* list) { return list->viewport(); }
    // The number cell's first pixel, as drawn.
    static QRgb CellPixel(CVelkDBView* list, int row)
    {
        // Rows count from 1, hence row - 1: with rows 20 pixels high, row 3 is read at y = 41. The
        // list must not be scrolled, or another row lies there.
        const QImage image = Port(list)->grab().toImage();
        return image.pixel(5, CVelkDBView::kRowHeight * (row - 1) + 1);
    }

    std::unique_ptr<ScopedVelClass> m_class;
    std::string m_folder;
    CVelkMDIChildWnd* m_label = nullptr;
};

TEST_F(FieldList, RowsAreNumberedWithTheNamesAtForty)
{
    CVelkDBView* list = OpenDatabase("NAME\tCODE\tPRICE\r\n1\t2\t3\r\n");
    ASSERT_NE(list, nullptr);
    const std::vector<CVelkDBView::Item> items = list->Items();
    // Each name gives two items, its number and its text, so three names make six. The second line
    // of the file is data and adds none.
    ASSERT_EQ(items.size(), 6u);
    const struct {
        const char* text;
        int x, y;
    } expected[] = {
        {"  1 - ", 0, 3}, {"NAME", 40, 3}, {"  2 - ", 0, 23}, {"CODE", 40, 23}, {"  3 - ", 0, 43}, {"PRICE", 40, 43},
    };
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].text, expected[i].text) << i;
        EXPECT_EQ(items[i].at, QPoint(expected[i].x, expected[i].y)) << i;
    }
    // names shown from Windows-1252
    CVelkDBView* other = OpenDatabase("PREIS \x80\tGR\xd6SSE\n", "euro.txt");
    ASSERT_NE(other, nullptr);
    // Names sit at the odd indexes. In Windows-1252 byte 0x80 is the euro sign and 0xD6 is the O
    // with diaeresis; read as UTF-8 both would be invalid.
    EXPECT_EQ(other->Items()[1].text, QString::fromUtf8("PREIS \u20ac"));
    EXPECT_EQ(other->Items()[3].text, QString::fromUtf8("GR\u00d6SSE"));
    // scroll size 300 x 20 n
    QMdiSubWindow* sub = Area()->currentSubWindow();
    sub->showNormal();
    sub->resize(200, 70);
    QApplication::processEvents();
    // The range is the content less the visible part and never negative. Two names are 40 pixels
    // high, so a viewport 30 high would give 10 and one of 50 would give 0. The width works alike
    // with 300.
    EXPECT_EQ(other->verticalScrollBar()->maximum(), std::max(0, 40 - Port(other)->height()));
    EXPECT_EQ(other->horizontalScrollBar()->maximum(), std::max(0, 300 - Port(other)->width()));
}

TEST_F(FieldList, AMissingFileShowsUnableToOpenAndNoWindow)
{
    velk::ScopedMessageRecorder messages;
    // The label window from SetUp is already counted, so the test compares with this number and
    // not with zero.
    const int windows = static_cast<int>(Area()->subWindowList().size());
    EXPECT_EQ(theApp.m_pDocManager->OpenDocumentFile(Area(), m_folder + "/missing.txt"), nullptr);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_UNABLE_TO_OPEN_FILE});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Unable to open File");
    EXPECT_EQ(static_cast<int>(Area()->subWindowList().size()), windows);
}

TEST_F(FieldList, NothingButARegularFileOpensAsADatabase)
{
    const std::string fifo = velk::test::MakeFifo(m_folder, "pipe.txt");
    const std::string zero = m_folder + "/zero.txt", sub = m_folder + "/sub.txt";
    // Set-up failures have to stop the test: a path that was not created would be refused with the
    // same message as a missing file, and the case would pass without testing anything.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    const int windows = static_cast<int>(Area()->subWindowList().size());
    for (const std::string& path : {fifo, zero, sub}) {
        // A new recorder for each path, so that the ids hold the message of this open alone.
        velk::ScopedMessageRecorder messages;
        velk::Document* doc = nullptr;
        // Opening a pipe for reading can block until a writer comes, and /dev/zero never ends. The
        // time limit turns such a hang into a failed expectation.
        EXPECT_TRUE(velk::test::ReturnsWithin(
            fifo, 5, [&] { doc = theApp.m_pDocManager->OpenDocumentFile(Area(), path); }))
            << path;
        // Null is also the starting value, so this alone does not prove a refusal; the message
        // checked next does.
        EXPECT_EQ(doc, nullptr) << path;
        EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_UNABLE_TO_OPEN_FILE}) << path;
        EXPECT_EQ(static_cast<int>(Area()->subWindowList().size()), windows) << path;
    }
    // A label named by File Open, the command line or a client comes the same
    // way: a pipe fails at once with the open-failure message.
    const std::string label = velk::test::MakeFifo(m_folder, "pipe.vlk");
    velk::ScopedMessageRecorder messages;
    velk::Document* doc = nullptr;
    EXPECT_TRUE(velk::test::ReturnsWithin(label, 5, [&] { doc = theApp.m_pDocManager->OpenDocumentFile(Area(), label); }));
    EXPECT_EQ(doc, nullptr);
    ASSERT_FALSE(messages.Ids().empty());
    EXPECT_EQ(messages.Ids()[0], IDS_FAILED_TO_OPEN_DOCUMENT);
    EXPECT_EQ(static_cast<int>(Area()->subWindowList().size()), windows);
}

TEST_F(FieldList, FileSaveIsDisabledForADatabase)
{
    CVelkDBView* list = OpenDatabase("NAME\n");
    ASSERT_NE(list, nullptr);
    // Lets pending events run before the action's state is read, with the list as the active
    // window.
    QApplication::processEvents();
    QAction* save = theApp.m_pMainWnd->Action(ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(list->GetDocument()->IsModified());
}

TEST_F(FieldList, DraggingARowOntoAFileTextSetsTheFieldInOneStep)
{
    CVelkDoc* doc = m_label->Document();
    auto* text = new CFieldMark(141, 141, 341, 201, TYPE_TEXT, true);
    // The two overlap from x = 301 to 341, which is where the drop is aimed later.
    auto* box = new CFieldMark(301, 141, 401, 201, TYPE_BOX, false);   // over the text: passed over
    doc->AddObject(text);
    doc->AddObject(box);
    doc->SetModifiedFlag(false);
    CVelkDBView* list = OpenDatabase("NAME\tCODE\tPRICE\n");
    ASSERT_NE(list, nullptr);
    SideBySide(list);
    // Taken with both windows in place and no drag running, as the reference for the inverted and
    // the restored cell.
    const QRgb before = CellPixel(list, 3);

    // a press on the list's last pixel row starts no drag
    QTest::mousePress(Port(list), Qt::LeftButton, {}, QPoint(10, 59));
    // Zero means no drag, as rows count from 1.
    EXPECT_EQ(list->m_nDragRow, 0);
    QTest::mouseRelease(Port(list), Qt::LeftButton, {}, QPoint(10, 59));

    theApp.SetToolCursor(105);
    // Row 3 starts at y = 40, so y = 45 falls in it.
    QTest::mousePress(Port(list), Qt::LeftButton, {}, QPoint(10, 45));
    EXPECT_EQ(list->m_nDragRow, 3);
    EXPECT_EQ(Cursor(), 111u);
    EXPECT_NE(CellPixel(list, 3), before);   // the number cell inverted
    // Rows 1 and 2 still look alike, so the inversion did not touch row 2.
    EXPECT_EQ(CellPixel(list, 2), CellPixel(list, 1));

    // over the label's empty paper: no drop
    const QPoint empty = LabelScreenPoint(150, 400);
    // The button is still down, so the list keeps receiving the moves although the pointer is over
    // the label. In its own coordinates the point lies left of it, with a negative x.
    QTest::mouseMove(Port(list), Port(list)->mapFromGlobal(empty));
    EXPECT_EQ(Cursor(), 113u);
    // over the text where the box lies on it
    const QPoint target = LabelScreenPoint(320, 150);
    QTest::mouseMove(Port(list), Port(list)->mapFromGlobal(target));
    EXPECT_EQ(Cursor(), 111u);
    // Read just before the release, so that the difference below is the drop alone: source and
    // field together must make one undo step.
    const int undoSteps = static_cast<int>(doc->UndoCount());
    QTest::mouseRelease(Port(list), Qt::LeftButton, {}, Port(list)->mapFromGlobal(target));
    EXPECT_EQ(list->m_nDragRow, 0);
    EXPECT_EQ(CellPixel(list, 3), before);   // inverted back
    // The text receives the full path of the database file and the row number, not the field's
    // name.
    EXPECT_EQ(text->m_spec, m_folder + "/goods.txt");
    EXPECT_EQ(text->m_field, 3);
    EXPECT_EQ(box->m_sets, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(static_cast<int>(doc->UndoCount()), undoSteps + 1);
}

TEST_F(FieldList, DropsThatChangeNothing)
{
    CVelkDoc* doc = m_label->Document();
    auto* fixed = new CFieldMark(141, 141, 341, 201, TYPE_TEXT, false);
    auto* fileText = new CFieldMark(141, 301, 341, 361, TYPE_TEXT, true);
    doc->AddObject(fixed);
    doc->AddObject(fileText);
    doc->SetModifiedFlag(false);
    CVelkDBView* list = OpenDatabase("NAME\t\tPRICE\n");
    ASSERT_NE(list, nullptr);
    SideBySide(list);
    auto dragRow = [&](int row, const QPoint& screen) {
        // The middle of the row: row 3 is pressed at y = 50, between 40 and 59.
        QTest::mousePress(Port(list), Qt::LeftButton, {}, QPoint(10, 20 * row - 10));
        QTest::mouseMove(Port(list), Port(list)->mapFromGlobal(screen));
        QTest::mouseRelease(Port(list), Qt::LeftButton, {}, Port(list)->mapFromGlobal(screen));
    };

    // a text without file data refuses; the cursor over it does not change
    theApp.SetToolCursor(105);
    QTest::mousePress(Port(list), Qt::LeftButton, {}, QPoint(10, 50));
    // The press has changed the cursor, so it is set to 105 again. If 105 is still there after the
    // move, the move itself left the cursor alone.
    theApp.SetToolCursor(105);
    QTest::mouseMove(Port(list), Port(list)->mapFromGlobal(LabelScreenPoint(150, 150)));
    EXPECT_EQ(Cursor(), 105u);
    QTest::mouseRelease(Port(list), Qt::LeftButton, {}, Port(list)->mapFromGlobal(LabelScreenPoint(150, 150)));
    EXPECT_EQ(fixed->m_sets, 0);
    EXPECT_FALSE(doc->IsModified());

    // released inside the list: nothing dropped
    dragRow(3, Port(list)->mapToGlobal(QPoint(100, 10)));
    EXPECT_EQ(fileText->m_sets, 0);

    // while the label prints the drop is refused
    {
        velk::ScopedMessageRecorder messages;
        // The guard lives only to the end of this block. The same drag onto the same point
        // succeeds after it, which shows that the running job was the reason for the refusal.
        PrintJobGuard job;
        ASSERT_TRUE(job.Acquire(true));
        job.AddDocument(doc);
        dragRow(3, LabelScreenPoint(150, 330));
        EXPECT_EQ(messages.Ids(), std::vector<int>{123});
        EXPECT_EQ(fileText->m_sets, 0);
        EXPECT_FALSE(doc->IsModified());
    }
    // the empty name keeps its row: PRICE is field 3
    dragRow(3, LabelScreenPoint(150, 330));
    EXPECT_EQ(fileText->m_field, 3);
    // Fields count from 1 and the vector from 0, so field 3 is index 2. Had the empty name been
    // skipped, PRICE would have become field 2.
    EXPECT_EQ(list->GetDBDocument()->m_fieldNames[2], "PRICE");
}

} // namespace
