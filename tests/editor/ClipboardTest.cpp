// Label objects on the clipboard: the payload's bytes, written by hand from
// the object encoding and the box record; the order of the objects; the
// 4.10 records whatever the label's version; damaged payloads; where pasted
// objects go; and Copy, Cut and Paste in label windows of the program.
#include "editor/EditorModes.h"
#include "editor/LabelClipboard.h"
#include "editor/ui/ClipboardCommands.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/UccEan128.h"
#include "label/Box.h"
#include "label/ObjectArchive.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "port/PrintJob.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"
#include "tests/support/VirtualDisplay.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QProcessEnvironment>

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes ints so that values above 127 and character literals mix in one list; appending one by one
// keeps zero bytes, which a C string would end at.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// Two boxes: thickness 2 at (100, 110, 200, 150), and thickness 3 at
// (300, 120, 400, 180) not printable.
const std::string kTwoBoxes = Bytes({
    0x02, 0x00,                                        // count 2
    0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00, 'C', 'B', 'o', 'x',   // new class, schema 1, "CBox"
    0x02, 0x00, 0x64, 0x00, 0x6E, 0x00, 0xC8, 0x00, 0x96, 0x00, 0x00, 0x00,
    0x01, 0x80,                                        // class 1 again
    0x03, 0x00, 0x2C, 0x01, 0x78, 0x00, 0x90, 0x01, 0xB4, 0x00, 0x01, 0x00,
});

std::unique_ptr<CBox> Box(int thickness, int l, int t, int r, int b, int notPrintable = 0)
{
    auto box = std::make_unique<CBox>(1, thickness);
    box->m_rect = velk::Rect(l, t, r, b);
    box->m_bNotPrintable = notPrintable;
    return box;
}

// Runs without windows. The reset matters because tests here change global fields of theApp such
// as m_nSaveVersion, which would otherwise carry over into the next test.
class ClipboardCore : public ::testing::Test {
protected:
    void SetUp() override { theApp.ResetToConstructorValues(); }
};

TEST_F(ClipboardCore, TwoBoxesGiveTheListOfTheObjectEncoding)
{
    auto a = Box(2, 100, 110, 200, 150);
    auto b = Box(3, 300, 120, 400, 180, 1);
    EXPECT_EQ(EncodeLabelObjects({a.get(), b.get()}), kTwoBoxes);

    // and they read back, also with bytes after the list
    for (const std::string& payload : {kTwoBoxes, kTwoBoxes + std::string(1000, '\0')}) {
        // The count at the head ends the reading, so 1000 further zero bytes must change neither
        // the result nor the number of objects.
        std::vector<std::unique_ptr<CVel>> objects;
        ASSERT_TRUE(DecodeLabelObjects(payload, objects));
        ASSERT_EQ(objects.size(), 2u);
        auto* first = dynamic_cast<CBox*>(objects[0].get());
        auto* second = dynamic_cast<CBox*>(objects[1].get());
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->m_nThickness, 2);
        EXPECT_EQ(first->m_rect, velk::Rect(100, 110, 200, 150));
        EXPECT_EQ(second->m_nThickness, 3);
        EXPECT_EQ(second->m_rect, velk::Rect(300, 120, 400, 180));
        EXPECT_EQ(second->m_bNotPrintable, 1);
    }
}

TEST_F(ClipboardCore, CopyOrderIsTheSelectionOrTheTrackersReversed)
{
    CVelkDoc doc;
    CBox* a = Box(1, 50, 50, 60, 60).release();
    CBox* b = Box(1, 70, 50, 80, 60).release();
    CBox* c = Box(1, 90, 50, 99, 60).release();
    doc.AddObject(a);
    doc.AddObject(b);
    doc.AddObject(c);
    // tracker list: b dominant (head), then c, then a
    for (CVel* o : {static_cast<CVel*>(b), static_cast<CVel*>(c), static_cast<CVel*>(a)})
        doc.AddSelectionTracker()->m_pObject = o;
    // A multi-selection copies the trackers from tail to head, here b, c, a turned into a, c, b,
    // so the dominant object goes last. Single selection copies just the object passed in and
    // ignores the three trackers still attached. Insert mode copies nothing, even when an object
    // is passed.
    EXPECT_EQ(ObjectsToCopy(doc, MODE_MULTISELECT, nullptr), (std::vector<CVel*>{a, c, b}));
    EXPECT_EQ(ObjectsToCopy(doc, MODE_SELECT, c), std::vector<CVel*>{c});
    EXPECT_TRUE(ObjectsToCopy(doc, MODE_SELECT, nullptr).empty());
    EXPECT_TRUE(ObjectsToCopy(doc, MODE_INSERT, c).empty());
}

TEST_F(ClipboardCore, ALabelSavedAsAnOlderVersionCopiesFourTenRecords)
{
    RegisterBarcodeClasses();
    CUccEan128 ucc(1);
    // The five numbers differ from one another, so a field that is lost or swapped on the way
    // shows up in the comparison at the end. The lists that follow get one entry each, to match
    // the single element.
    AiElement e;
    e.nAI = 10;
    e.nListIndex = 3;
    e.nKind = 2;
    e.nSource = 1;
    e.nFieldNo = 4;
    ucc.m_elements.push_back(e);
    ucc.m_values.push_back("ABC");
    ucc.m_specs.push_back("goods.txt");
    ucc.m_names.push_back("");
    ucc.m_varValues.push_back("");
    // Writes the object directly in the given version. It leaves m_nSaveVersion changed, which is
    // why the version is set again before EncodeLabelObjects is tested.
    auto written = [&](int version) {
        theApp.m_nSaveVersion = version;
        velk::Archive ar;
        WriteVelObjectList(ar, {&ucc});
        return ar.TakeBytes();
    };
    const std::string at410 = written(410);
    ASSERT_NE(written(360), at410);   // the record differs between the versions

    // Both versions are set to 3.60 to show that encoding and decoding use 4.10 for their own work
    // and leave the caller with the value it had.
    theApp.m_nSaveVersion = 360;
    theApp.m_nLoadVersion = 360;
    EXPECT_EQ(EncodeLabelObjects({&ucc}), at410);
    EXPECT_EQ(theApp.m_nSaveVersion, 360);
    // read back in a label loaded as 3.60: the 4.10 element is whole
    std::vector<std::unique_ptr<CVel>> objects;
    ASSERT_TRUE(DecodeLabelObjects(at410, objects));
    EXPECT_EQ(theApp.m_nLoadVersion, 360);
    ASSERT_EQ(objects.size(), 1u);
    auto* back = dynamic_cast<CUccEan128*>(objects[0].get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_elements.size(), 1u);
    EXPECT_EQ(back->m_elements[0], e);
}

TEST_F(ClipboardCore, DamagedOrForeignPayloadsReadNothing)
{
    // Each entry pairs a description for the failure message with a payload. The huge count heads
    // the data of only two boxes; decoding must then fail as a whole rather than return the two it
    // could read.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"foreign text", "hello, world"},
        {"unknown class", Bytes({0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00, 'C', 'F', 'o', 'o', 0, 0})},
        {"wrong schema", Bytes({0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00, 'C', 'B', 'o', 'x'}) + std::string(12, '\0')},
        {"class reference to nothing", Bytes({0x01, 0x00, 0x05, 0x80}) + std::string(12, '\0')},
        {"a huge count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + kTwoBoxes.substr(2)},
    };
    // every truncation of the two boxes
    for (size_t n = 1; n < kTwoBoxes.size(); ++n)
        cases.push_back({"first " + std::to_string(n) + " bytes", kTwoBoxes.substr(0, n)});
    for (const auto& [what, bytes] : cases) {
        std::vector<std::unique_ptr<CVel>> objects;
        // The vector starts with a box in it, so an empty result shows that a failed decode clears
        // the output. It must also drop what it had read: the first 24 of the 38 bytes hold one
        // complete box, yet nothing may come back.
        objects.push_back(Box(1, 0, 0, 1, 1));
        EXPECT_FALSE(DecodeLabelObjects(bytes, objects)) << what;
        EXPECT_TRUE(objects.empty()) << what;
    }
    std::vector<std::unique_ptr<CVel>> none;
    // A count of zero is a valid list, so the result is true with no objects; that sets it apart
    // from an empty payload, which fails.
    EXPECT_TRUE(DecodeLabelObjects(Bytes({0, 0}), none));
    EXPECT_TRUE(none.empty());
}

TEST(PastePlacement, MovedTwentyAndPulledBackOntoTheLabel)
{
    const velk::Rect label(41, 41, 841, 641);
    // The rectangle moves by 20 both ways, then shifts back by the amount its right or bottom
    // passes the label's. For 800 to 830: 820 to 850 passes 841 by 9, giving 811 to 841. The
    // 1000-wide one reaches 1020, 179 too far, and starts at -159: the size is kept and the left
    // edge may leave the label.
    const struct {
        const char* what;
        velk::Rect copied, pasted;
    } cases[] = {
        {"inside", {100, 100, 200, 150}, {120, 120, 220, 170}},
        {"near the right edge", {800, 100, 830, 150}, {811, 120, 841, 170}},
        {"near the bottom", {100, 600, 200, 630}, {120, 611, 220, 641}},
        {"near both", {800, 600, 830, 630}, {811, 611, 841, 641}},
        {"wider than the label", {0, 100, 1000, 150}, {-159, 120, 841, 170}},
        {"left and top are not corrected", {-50, -50, 10, 10}, {-30, -30, 30, 30}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastedRect(c.copied, label), c.pasted) << c.what;
}

// ---------------------------------------------------------------- in the program

class Clipboard : public ::testing::Test {
protected:
    // Starts the whole program for each test. Fresh settings and the label template have to be in
    // place before InitInstance. The helpers below count on a label window being current
    // afterwards, since View and Doc go straight through Window.
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        InstallLabelDocTemplate();
        // no Tip of the Day window at the end of the start-up
        velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
        ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
        theApp.m_pMainWnd->resize(1100, 800);
        QApplication::processEvents();
        // The clipboard outlives a single test within the process, so data left by an earlier one
        // has to go; the check of a paste without data depends on it.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { theApp.ExitInstance(); }
    QMdiArea* Area() const { return theApp.m_pMainWnd->MdiArea(); }
    CVelkMDIChildWnd* Window() const
    {
        QMdiSubWindow* sub = Area()->currentSubWindow();
        return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
    }
    CVelkView* View() const { return Window()->View(); }
    CVelkDoc* Doc() const { return Window()->Document(); }
    std::vector<CVel*> Objects() const
    {
        std::vector<CVel*> v;
        for (CVel* o : Doc()->m_objects)
            v.push_back(o);
        return v;
    }
    CBox* AddBox(int l, int t, int r, int b)
    {
        CBox* box = Box(1, l, t, r, b).release();
        Doc()->AddObject(box);
        return box;
    }
    // A multi-selection of the objects, the first dominant.
    void SelectAll(const std::vector<CVel*>& objects)
    {
        // The old selection is dropped first, then trackers are added in the given order, so the
        // first object becomes the head of the list. The mode is set as well, because copying
        // looks at the trackers only in MODE_MULTISELECT.
        View()->Select(nullptr);
        for (CVel* o : objects)
            View()->AttachTracker(*Doc()->AddSelectionTracker(), o);
        View()->m_nMode = MODE_MULTISELECT;
    }
    std::vector<CVel*> TrackerObjects() const
    {
        std::vector<CVel*> v;
        for (CSelectionTracker* t : Doc()->m_selection)
            v.push_back(t->m_pObject);
        return v;
    }
    // Empty when the clipboard holds no data or none in the label format. The mime data belongs to
    // the clipboard and must not be deleted here.
    static QByteArray ClipboardBytes()
    {
        const QMimeData* md = QGuiApplication::clipboard()->mimeData();
        return md ? md->data(QString::fromLatin1(kLabelObjectClipboardFormat)) : QByteArray();
    }
    static void SetClipboardBytes(const std::string& bytes)
    {
        // setMimeData takes ownership, so there is no delete. The length is passed to QByteArray
        // because payloads contain zero bytes.
        auto* md = new QMimeData;
        md->setData(QString::fromLatin1(kLabelObjectClipboardFormat), QByteArray(bytes.data(), bytes.size()));
        QGuiApplication::clipboard()->setMimeData(md);
    }
    bool Enabled(unsigned id)
    {
        // The idle pass brings the command states up to date; without it the action could still
        // show the state from before the last change. An id without an action counts as disabled.
        theApp.OnIdle(0);
        QAction* a = theApp.m_pMainWnd->Action(id);
        return a && a->isEnabled();
    }
};

TEST_F(Clipboard, CopyAndPasteInTheSameLabel)
{
    CBox* a = AddBox(100, 110, 200, 150);
    CBox* b = AddBox(300, 120, 400, 180);
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    SelectAll({b, a});   // b dominant: a is copied first
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    Doc()->SetModifiedFlag(false);
    const size_t steps = Doc()->UndoCount();
    OnEditCopy(*View());
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(std::string(ClipboardBytes().toStdString()).substr(0, 2), Bytes({2, 0}));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));

    for (int paste = 1; paste <= 2; ++paste) {
        OnEditPaste(*View());
        const std::vector<CVel*> objects = Objects();
        // Two more objects per paste: 4 after the first, 6 after the second. Both pastes start
        // from the rectangles in the payload, not from the last pasted ones, so 100, 110 becomes
        // 120, 130 each time.
        ASSERT_EQ(objects.size(), 2u + 2u * paste);
        CVel* first = objects[objects.size() - 2];
        CVel* second = objects.back();
        // a second paste stacks another set at the same place
        EXPECT_EQ(first->m_rect, velk::Rect(120, 130, 220, 170)) << paste;
        EXPECT_EQ(second->m_rect, velk::Rect(320, 140, 420, 200)) << paste;
        EXPECT_EQ(View()->m_nMode, MODE_MULTISELECT);
        // The new objects replace the old selection, in pasted order: the copy of a is now the
        // dominant one although b was dominant when copied.
        EXPECT_EQ(TrackerObjects(), (std::vector<CVel*>{first, second}));
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->UndoCount(), steps + paste);
    }
    Doc()->Undo();
    EXPECT_EQ(Objects().size(), 4u);
}

TEST_F(Clipboard, OnePastedObjectIsTheSingleSelectionWithoutAName)
{
    const velk::Rect label = View()->LabelRect();
    // The box is 40 wide and ends 10 short of the right and bottom edges. Moved by 20 it would
    // pass both by 10 and is pulled back by 10, so it lands exactly on them with its width
    // unchanged.
    CBox* box = AddBox(label.right - 50, label.bottom - 40, label.right - 10, label.bottom - 10);
    box->m_strName = "Box1";
    View()->Select(box);
    View()->m_nMode = MODE_SELECT;
    OnEditCopy(*View());
    // pasted in insert mode: back to the selection
    View()->m_nMode = MODE_INSERT;
    View()->m_bSelectionTool = false;
    OnEditPaste(*View());
    ASSERT_EQ(Objects().size(), 2u);
    CVel* pasted = Objects().back();
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    // Paste changes the mode but leaves the tool flag as it was. A single object is held as
    // Selected, with no trackers in the list, unlike a paste of several.
    EXPECT_FALSE(View()->m_bSelectionTool);
    EXPECT_EQ(View()->Selected(), pasted);
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
    EXPECT_EQ(pasted->m_strName, "");
    // pulled back onto the label's right and bottom edges
    EXPECT_EQ(pasted->m_rect.right, label.right);
    EXPECT_EQ(pasted->m_rect.bottom, label.bottom);
    EXPECT_EQ(pasted->m_rect.Width(), 40);
}

TEST_F(Clipboard, PastedTextsHaveNoNameUntilShowIndexes)
{
    auto* text = new CText(1);
    text->m_rect = velk::Rect(100, 100, 200, 130);
    text->m_strName = "TEXT001";
    Doc()->AddObject(text);
    View()->Select(text);
    OnEditCopy(*View());
    OnEditPaste(*View());
    ASSERT_EQ(Objects().size(), 2u);
    auto* pasted = dynamic_cast<CText*>(View()->Selected());
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted, text);
    EXPECT_EQ(pasted->m_strName, "");
    EXPECT_EQ(text->m_strName, "TEXT001");
    Doc()->AssignDefaultNames();   // what Show Indexes does
    EXPECT_EQ(pasted->m_strName, "TEXT002");
}

TEST_F(Clipboard, CutOfFiveIsUndoneByOneUndo)
{
    std::vector<CVel*> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(AddBox(100 + 60 * i, 100, 150 + 60 * i, 150));
    SelectAll(boxes);
    // Raising the flag records the five boxes, so that undoing the cut comes back to them and not
    // to the empty label; the flag is then lowered again.
    Doc()->SetModifiedFlag(true);   // the boxes are an undo step
    Doc()->SetModifiedFlag(false);
    const size_t steps = Doc()->UndoCount();
    OnEditCut(*View());
    EXPECT_TRUE(Objects().empty());
    EXPECT_TRUE(Doc()->m_selection.IsEmpty());
    EXPECT_EQ(View()->m_nMode, MODE_SELECT);
    // The cut has to leave checkpoints switched on, and five deletions may add only one step, or a
    // single Undo would bring back just part of the boxes.
    EXPECT_EQ(Doc()->m_bCheckpointsOn, 1);
    EXPECT_EQ(Doc()->UndoCount(), steps + 1);
    EXPECT_EQ(std::string(ClipboardBytes().toStdString()).substr(0, 2), Bytes({5, 0}));
    Doc()->Undo();
    EXPECT_EQ(Objects().size(), 5u);

    // a cut of one
    View()->Select(Objects().front());
    const size_t before = Doc()->UndoCount();
    OnEditCut(*View());
    EXPECT_EQ(Objects().size(), 4u);
    EXPECT_EQ(View()->Selected(), nullptr);
    EXPECT_EQ(Doc()->UndoCount(), before + 1);
    EXPECT_EQ(std::string(ClipboardBytes().toStdString()).substr(0, 2), Bytes({1, 0}));
}

TEST_F(Clipboard, TheHandWrittenPayloadPastes)
{
    // The payload comes from the hand-written bytes and not from a copy, so an error shared by
    // encoder and decoder cannot hide.
    SetClipboardBytes(kTwoBoxes);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    OnEditPaste(*View());
    const std::vector<CVel*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->m_rect, velk::Rect(120, 130, 220, 170));
    EXPECT_EQ(objects[1]->m_rect, velk::Rect(320, 140, 420, 200));
    EXPECT_EQ(dynamic_cast<CBox*>(objects[1])->m_nThickness, 3);
    EXPECT_EQ(TrackerObjects(), objects);
}

TEST_F(Clipboard, PastesThatChangeNothing)
{
    AddBox(100, 100, 150, 150);
    Doc()->SetModifiedFlag(false);
    const size_t steps = Doc()->UndoCount();
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(Objects().size(), 1u) << what;
        EXPECT_FALSE(Doc()->IsModified()) << what;
        EXPECT_EQ(Doc()->UndoCount(), steps) << what;
    };
    OnEditPaste(*View());
    unchanged("no data");
    SetClipboardBytes(Bytes({0, 0}));
    OnEditPaste(*View());
    unchanged("an empty list");
    const std::string damaged = kTwoBoxes.substr(0, 20);
    SetClipboardBytes(damaged);
    OnEditPaste(*View());
    unchanged("a truncated list");
    EXPECT_EQ(ClipboardBytes().toStdString(), damaged);   // the clipboard as it was
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    // A picture is enough to enable Paste, so the command itself has to cope with a clipboard that
    // holds no label objects.
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    OnEditPaste(*View());
    unchanged("a picture only");
}

TEST_F(Clipboard, BetweenTwoLabelWindowsAndRefusedWhilePrinting)
{
    CBox* a = AddBox(100, 110, 200, 150);
    View()->Select(a);
    OnEditCopy(*View());
    CVelkDoc* first = Doc();
    ASSERT_NE(theApp.m_pDocManager->OnFileNew(Area()), nullptr);
    QApplication::processEvents();
    ASSERT_NE(Doc(), first);
    OnEditPaste(*View());
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->m_rect, velk::Rect(120, 130, 220, 170));

    // while the label prints: Paste and Cut refused with message 123
    velk::ScopedMessageRecorder messages;
    PrintJobGuard job;
    ASSERT_TRUE(job.Acquire(true));
    job.AddDocument(Doc());
    OnEditPaste(*View());
    // Selects an object so that the cut is refused because of the printing and not for want of a
    // selection.
    View()->Select(Objects()[0]);
    OnEditCut(*View());
    EXPECT_EQ(messages.Ids(), (std::vector<int>{123, 123}));
    EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(Clipboard, TheMenuItemsCarryTheKeys)
{
    const struct {
        unsigned id;
        const char* text;
        std::vector<QKeySequence> keys;
    } cases[] = {
        {ID_EDIT_COPY, "&Copy\tCtrl+C", {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
        {ID_EDIT_CUT, "Cu&t\tCtrl+X", {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V", {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
    };
    for (const auto& c : cases) {
        QAction* a = theApp.m_pMainWnd->Action(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().toStdString(), c.text);
        EXPECT_EQ(a->shortcuts(), QList<QKeySequence>(c.keys.begin(), c.keys.end()));
    }
    // the command reaches the active label window
    CBox* a = AddBox(100, 110, 200, 150);
    View()->Select(a);
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    theApp.m_pMainWnd->Action(ID_EDIT_COPY)->trigger();
    EXPECT_EQ(std::string(ClipboardBytes().toStdString()).substr(0, 2), Bytes({1, 0}));

    // the second keys from the keyboard: Shift+Insert pastes, Shift+Delete cuts
    theApp.m_pMainWnd->activateWindow();
    View()->setFocus();
    QApplication::processEvents();
    // The call is needed for more than its result: its idle pass enables the action, and Qt does
    // not fire the shortcut of a disabled one. The pasted object is selected, which in turn
    // enables Cut for the next key.
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    QTest::keyClick(View(), Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(Objects().size(), 2u);
    ASSERT_TRUE(Enabled(ID_EDIT_CUT));
    QTest::keyClick(View(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Objects().size(), 1u);
}

// ---------------------------------------------------------------- two programs

// One side of the exchange between two programs on one X display, run as a
// child of BetweenInstances (VELK_CLIPBOARD_PEER names the side): "copy"
// copies two boxes, says COPIED and serves the clipboard until its input
// closes; "paste" pastes and prints what it got.
TEST(ClipboardPeer, Side)
{
    const char* side = std::getenv("VELK_CLIPBOARD_PEER");
    if (!side)
        GTEST_SKIP() << "run by BetweenInstances";
    velk::test::FreshSettings();
    theApp.ResetToConstructorValues();
    InstallLabelDocTemplate();
    // no Tip of the Day window at the end of the start-up
    velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
    ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
    QMdiSubWindow* sub = theApp.m_pMainWnd->MdiArea()->currentSubWindow();
    auto* window = dynamic_cast<CVelkMDIChildWnd*>(sub->widget());
    ASSERT_NE(window, nullptr);
    CVelkView* view = window->View();
    CVelkDoc* doc = window->Document();
    if (std::string(side) == "copy") {
        CVel* a = Box(2, 100, 110, 200, 150).release();
        CVel* b = Box(3, 300, 120, 400, 180, 1).release();
        doc->AddObject(a);
        doc->AddObject(b);
        // b comes first and is dominant, so the payload lists a before b; the parent expects the
        // pasted rectangles in that order.
        for (CVel* o : {b, a})
            view->AttachTracker(*doc->AddSelectionTracker(), o);
        view->m_nMode = MODE_MULTISELECT;
        OnEditCopy(*view);
        QApplication::processEvents();
        std::printf("COPIED\n");
        // Output to a pipe is buffered in blocks, and the parent waits for this line before it
        // starts the other side, so it is flushed at once.
        std::fflush(stdout);
        // serve the clipboard until the parent closes the input
        for (;;) {
            // Under X11 the program that copied hands over the data on request, so events must
            // keep running. The 10 ms limit on poll returns to them between looks at the input.
            QApplication::processEvents();
            pollfd in{0, POLLIN, 0};
            if (poll(&in, 1, 10) > 0) {
                char c;
                // Zero means the parent closed the pipe and a negative value an error; both end
                // the loop. Bytes that do arrive are ignored.
                if (read(0, &c, 1) <= 0)
                    break;
            }
        }
    } else {
        theApp.OnIdle(0);
        std::printf("ENABLED %d\n", theApp.m_bClipboardHasData);
        OnEditPaste(*view);
        std::printf("PASTED %zu", doc->GetObjectCount());
        for (CVel* o : doc->m_objects)
            std::printf(" %d,%d,%d,%d", o->m_rect.left, o->m_rect.top, o->m_rect.right, o->m_rect.bottom);
        std::printf("\n");
        std::fflush(stdout);
    }
    theApp.ExitInstance();
}

TEST(BetweenInstances, OneProgramCopiesWhileTheOtherPastes)
{
    // The children run this same executable; the check keeps one from starting further children.
    if (std::getenv("VELK_CLIPBOARD_PEER"))
        GTEST_SKIP() << "a peer";
    velk::test::VirtualDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "no Xvfb (package xvfb)";
    auto start = [&](QProcess& p, const char* side) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(display.Name()));
        env.insert("VELK_CLIPBOARD_PEER", side);
        // On xcb the session bus library leaks a buffer whose stack names no
        // function to suppress; the leak check of this code is the offscreen
        // tests' in the parent.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        p.setProcessEnvironment(env);
        // Keeps error output out of the text searched for COPIED and PASTED; it is added to the
        // failure messages instead.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ClipboardPeer.Side"});
        return p.waitForStarted();
    };
    QProcess copier;
    ASSERT_TRUE(start(copier, "copy"));
    // Output can arrive in pieces, so it is gathered until the word is complete. The wait ends
    // after 30 seconds without output or when the child is gone, and the check below then fails.
    QByteArray said;
    while (!said.contains("COPIED") && copier.waitForReadyRead(30000))
        said += copier.readAllStandardOutput();
    ASSERT_TRUE(said.contains("COPIED")) << said.toStdString() << copier.readAllStandardError().toStdString();

    // Started only after COPIED has been seen, and the copier stays alive until the paster has
    // finished, because it serves the data.
    QProcess paster;
    ASSERT_TRUE(start(paster, "paste"));
    ASSERT_TRUE(paster.waitForFinished(60000));
    const QByteArray out = paster.readAllStandardOutput();
    EXPECT_TRUE(out.contains("ENABLED 1")) << out.toStdString();
    const std::string errors = paster.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("PASTED 2 120,130,220,170 320,140,420,200")) << out.toStdString() << errors;
    // A failed check inside the child makes its exit code nonzero, so it counts here too.
    EXPECT_EQ(paster.exitCode(), 0) << errors;

    // Closing the pipe is the signal for the copier's loop to end; without it the wait below would
    // run into its limit.
    copier.closeWriteChannel();
    ASSERT_TRUE(copier.waitForFinished(30000));
    EXPECT_EQ(copier.exitCode(), 0) << copier.readAllStandardError().toStdString();
}

} // namespace
