// The label document: print order, undo, names, deletion counts, hints,
// automation by name, exports, trackers and notifications.
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "tests/label/TestObjects.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace {

using labeltest::CTestObject;
using labeltest::NewObject;
using velk::Rect;

// Runs the label document without an editor window: the tests fill documents with test objects,
// call the document's methods and compare order, names, counts, snapshots, files and messages.
// Settings in theApp such as the printer model, undo depth and save version steer the document, so
// they are reset around each test. RecordingView notes the hints a document sends and returns a
// chosen answer, with which a test can refuse one. A view is declared after its document and so
// destroyed first, which is why each test removes its views before it ends.
class RecordingView : public velk::View {
public:
    bool OnDocumentHint(int code, void* object) override
    {
        hints.push_back({code, object});
        return answer;
    }
    std::vector<std::pair<int, void*>> hints;
    bool answer = true;
};

class Document : public ::testing::Test {
protected:
    void SetUp() override { theApp.ResetToConstructorValues(); }
    void TearDown() override { theApp.ResetToConstructorValues(); }

    // Joins the names in list order, which is the print order once the list is sorted. An unnamed
    // object after a named one shows as two spaces in a row.
    static std::string Names(CVelkDoc& doc)
    {
        std::string out;
        for (CVel* o : doc.m_objects)
            out += (out.empty() ? "" : " ") + o->m_strName;
        return out;
    }

    labeltest::TestClasses classes;
    // Takes the message boxes, notes their ids, texts and flags, and replies with the answers a
    // test has queued.
    velk::ScopedMessageRecorder messages;
};

// For the tests in which the place of an object does not matter.
Rect R() { return Rect(50, 50, 60, 60); }

TEST_F(Document, PrintOrderOfAMixedList)
{
    CVelkDoc doc;
    // For kind 2 the source decides the group: 0 and 1 stand together, 3 follows them, and 2 comes
    // after the software counters and PC time. The letters give the order of insertion, so the
    // expected lists also show that it is kept within a group.
    struct Item {
        const char* cls;
        int kind;
        int source;
        const char* name;
    } items[] = {
        {"CText", 2, 0, "A keyboard"},  {"CBox", 0, 0, "B box"},
        {"CText", 3, 0, "C counter"},   {"CBarCode", 2, 3, "D serial"},
        {"CText", 4, 0, "E softcount"}, {"CText", 2, 2, "F combined"},
        {"CEllipse", 0, 0, "G ellipse"}, {"CText", 0, 0, "H fixed"},
        {"CBarCode", 5, 0, "I pc time"}, {"CText", 6, 0, "J clock"},
        {"CText", 2, 1, "K database"},  {"CText", 1, 0, "L special"},
        // Shapes carry no data kind: a line with a stray kind stays in place.
        {"CLine", 2, 0, "M line"},
    };
    for (const Item& it : items)
        doc.AddObject(NewObject(it.cls, R(), it.kind, it.source, it.name));
    // Shapes, pictures, fixed and special objects; keyboard and database
    // variables; serial variables; software counters and PC time; combined
    // variables; printer counters and clocks.
    EXPECT_EQ(Names(doc), "B box G ellipse H fixed L special M line A keyboard K database D serial E softcount "
                          "I pc time F combined C counter J clock");
    int index = 1;
    for (CVel* o : doc.m_objects)
        EXPECT_EQ(o->m_nIndex, index++);
    // Keyboard, database, serial, combined, software counter and PC time count as variable. The
    // printer counter and the clock do not, nor does the line with its stray kind 2.
    EXPECT_EQ(doc.m_nVariableCount, 6);

    // Moving a variable object to the back or front keeps it in its group.
    CVel* a = *std::next(doc.m_objects.begin(), 5);
    ASSERT_EQ(a->m_strName, "A keyboard");
    // The front is the end of the object's own group: A goes behind K, not behind the clock at the
    // end of the list.
    doc.MoveObjectToFront(a);
    EXPECT_EQ(Names(doc), "B box G ellipse H fixed L special M line K database A keyboard D serial E softcount "
                          "I pc time F combined C counter J clock");
    doc.MoveObjectToBack(a);
    EXPECT_EQ(Names(doc), "B box G ellipse H fixed L special M line A keyboard K database D serial E softcount "
                          "I pc time F combined C counter J clock");
    CVel* h = *std::next(doc.m_objects.begin(), 2);
    // The move also renumbers, so the new head has index 1.
    doc.MoveObjectToBack(h);
    EXPECT_EQ(Names(doc).substr(0, 13), "H fixed B box");
    EXPECT_EQ(doc.m_objects.GetHead()->m_nIndex, 1);
}

// Adding objects one by one puts each where the five sorting passes over
// the whole list put it, with the same numbers: a long mix of insertions,
// a label read in no particular order, and a kind changed meanwhile.
TEST_F(Document, AddingObjectsKeepsThePrintOrderOfTheFullSort)
{
    struct Kind {
        const char* cls;
        int kind;
        int source;
    } kinds[] = {
        {"CText", 2, 0}, {"CBox", 0, 0},     {"CText", 3, 0}, {"CBarCode", 2, 3}, {"CText", 4, 0},
        {"CText", 2, 2}, {"CEllipse", 0, 0}, {"CText", 0, 0}, {"CBarCode", 5, 0}, {"CText", 6, 0},
        {"CText", 2, 1}, {"CText", 1, 0},    {"CLine", 2, 0}, {"CBarCode", 2, 2}, {"CBarCode", 4, 0},
    };
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    CVelkDoc doc, reference;
    int made = 0;
    // Makes two equal objects, one for each document, since both lists need their own. The running
    // number as name lets the lists be compared by name.
    auto pair = [&](int k) {
        const Kind& it = kinds[k % kKinds];
        const std::string name = std::to_string(made++);
        return std::make_pair(NewObject(it.cls, R(), it.kind, it.source, name),
                              NewObject(it.cls, R(), it.kind, it.source, name));
    };
    // The reference does what adding did before: append, sort, renumber.
    auto add = [&](int k) {
        auto [o, r] = pair(k);
        doc.AddObject(o);
        reference.m_objects.AddTail(r);
        reference.SortForPrinting();
        reference.RenumberObjects();
    };
    // Besides the order, the tested document must number its objects 1, 2, 3 and so on without
    // gaps.
    auto same = [&] {
        std::string numbers;
        for (CVel* o : doc.m_objects)
            numbers += std::to_string(o->m_nIndex) + " ";
        std::string expected;
        for (size_t i = 1; i <= reference.m_objects.GetCount(); ++i)
            expected += std::to_string(i) + " ";
        return Names(doc) == Names(reference) && numbers == expected;
    };
    // A fixed seed gives the same sequence in each run, so a failure can be repeated. The unsigned
    // product wraps, and the shift leaves 0 to 65535, which keeps k % kKinds a valid index.
    uint32_t seed = 12345;
    auto next = [&] { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (int i = 0; i < 300; ++i) {
        add(next());
        ASSERT_TRUE(same()) << "after insertion " << i;
    }
    // A label read in file order, whatever its order: the next object added
    // sorts it as before.
    for (int i = 0; i < 20; ++i) {
        auto [o, r] = pair(next());
        // AddHead on the list itself skips the sorting and numbering of AddObject, which leaves
        // the list in disorder on purpose.
        doc.m_objects.AddHead(o);
        reference.m_objects.AddHead(r);
    }
    for (int i = 0; i < 50; ++i) {
        add(next());
        ASSERT_TRUE(same()) << "after insertion " << i << " into the unsorted list";
    }
    // An object made variable, with the sort the editor runs after its
    // properties, then more objects.
    CVel* changed = doc.m_objects.GetHead();
    CVel* changedReference = reference.m_objects.GetHead();
    ASSERT_EQ(changed->m_strName, changedReference->m_strName);
    // Setting the kind does not move the object, so both lists are out of order until the sorts
    // below have run.
    changed->m_nDataKind = changedReference->m_nDataKind = DATA_PRINTER_CLOCK;
    doc.SortForPrinting();
    doc.RenumberObjects();
    reference.SortForPrinting();
    reference.RenumberObjects();
    // Both lists have the same order here, so position 7 names the same object in each.
    doc.MoveObjectToBack(*std::next(doc.m_objects.begin(), 7));
    reference.MoveObjectToBack(*std::next(reference.m_objects.begin(), 7));
    for (int i = 0; i < 50; ++i) {
        add(next());
        ASSERT_TRUE(same()) << "after insertion " << i << " after the change";
    }
}

TEST_F(Document, FixedTextAddedAboveAVariableBarcodeGoesBelowIt)
{
    CVelkDoc doc;
    doc.AddObject(NewObject("CBarCode", R(), 2, 0, "barcode"));
    doc.AddObject(NewObject("CText", R(), 0, 0, "text"));
    // Fixed objects come before variable ones whatever the order of insertion, so the text is
    // printed first and the barcode lies on top of it.
    EXPECT_EQ(Names(doc), "text barcode");
    EXPECT_EQ(doc.m_objects.GetHead()->m_nIndex, 1);
    EXPECT_EQ(doc.m_objects.GetTail()->m_nIndex, 2);
}

TEST_F(Document, ObjectListWalking)
{
    CVelkDoc doc;
    CVel* a = NewObject("CBox", R(), 0, 0, "a");
    CVel* b = NewObject("CBox", R(), 0, 0, "b");
    doc.AddObject(a);
    doc.AddObject(b);
    auto pos = doc.GetFirstObjectPosition();
    // The call returns the object at pos and then moves pos on; after the last object pos tests
    // false, which ends a walk.
    EXPECT_EQ(doc.GetNextObject(pos), a);
    EXPECT_EQ(doc.GetNextObject(pos), b);
    EXPECT_FALSE(pos);
    pos = doc.GetLastObjectPosition();
    EXPECT_EQ(doc.GetPrevObject(pos), b);
    EXPECT_EQ(doc.GetPrevObject(pos), a);
    EXPECT_FALSE(pos);
    EXPECT_TRUE(doc.FindObject(b));
    // Of a type the list holds, but not added to it: membership is what counts, not likeness.
    CTestObject stranger(nullptr, TYPE_BOX);
    EXPECT_FALSE(doc.FindObject(&stranger));
    EXPECT_FALSE(doc.IsEmpty());
}

TEST_F(Document, UndoKeepsNumberOfUndoPlusOneSnapshots)
{
    // Three undo steps need four snapshots, because the newest one is the current state and not a
    // step back.
    theApp.m_general.NumberOfUndo = 3;
    CVelkDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(doc.UndoCount(), 1u);
    EXPECT_FALSE(doc.CanUndo());
    for (int speed : {10, 20, 30}) {
        doc.m_nSpeed = speed;
        doc.SetModifiedFlag(true);
    }
    EXPECT_EQ(doc.UndoCount(), 4u);   // the opened state and three changes
    doc.m_nSpeed = 40;
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.UndoCount(), 4u);   // the opened state is gone

    // From 40 the three steps lead to 30, 20 and 10. The opened state was dropped by the fourth
    // change, so there is no further step.
    for (int expected : {30, 20, 10}) {
        ASSERT_TRUE(doc.CanUndo());
        doc.Undo();
        EXPECT_EQ(doc.m_nSpeed, expected);
    }
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.RedoCount(), 3u);

    doc.Redo();
    EXPECT_EQ(doc.m_nSpeed, 20);
    EXPECT_TRUE(doc.CanRedo());
    // Any change after an Undo empties the redo list.
    doc.m_nSpeed = 99;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.CanRedo());
    // The snapshot below 99 is the 20 that Redo brought back, not the 30 that was undone.
    doc.Undo();
    EXPECT_EQ(doc.m_nSpeed, 20);
}

TEST_F(Document, UndoBringsObjectsBack)
{
    CVelkDoc doc;
    RecordingView view;
    doc.AddView(&view);
    doc.OnNewDocument();
    CTestObject* box = NewObject("CBox", Rect(100, 100, 200, 150), 0, 0, "box");
    doc.AddObject(box);
    // AddObject takes no snapshot by itself; this call does. With the opened state that makes two,
    // and DeleteObject adds a third on its own.
    doc.SetModifiedFlag(true);
    doc.DeleteObject(box);
    EXPECT_TRUE(doc.IsEmpty());
    view.hints.clear();
    doc.Undo();
    // Undo builds the objects anew from the snapshot, so the old box pointer is dead and the test
    // looks at the head of the list instead.
    ASSERT_EQ(doc.GetObjectCount(), 1u);
    EXPECT_EQ(doc.m_objects.GetHead()->m_rect, Rect(100, 100, 200, 150));
    EXPECT_EQ(doc.m_objects.GetHead()->m_strName, "box");
    // Loading a snapshot relayouts the views and takes no snapshot.
    EXPECT_EQ(view.hints.back().first, HINT_RELAYOUT);
    EXPECT_EQ(doc.UndoCount(), 2u);
    doc.RemoveView(&view);
}

TEST_F(Document, ChangingTheUndoLevels)
{
    struct Case {
        int from, snapshots, to;
        size_t left;
    } cases[] = {
        {10, 11, 3, 4},    // the 7 oldest go
        {3, 4, 10, 4},     // raising keeps every snapshot
        {10, 5, 3, 4},     // only what the new maximum cannot hold goes
        {10, 11, 1, 2},
        {10, 11, 0, 11},   // outside 1..1000: ignored
        {10, 11, 1001, 11},
    };
    for (const Case& c : cases) {
        theApp.m_general.NumberOfUndo = c.from;
        CVelkDoc doc;
        doc.OnNewDocument();
        // Counts from 1 because OnNewDocument has already taken the first snapshot. The last speed
        // is therefore snapshots - 1.
        for (int i = 1; i < c.snapshots; ++i) {
            doc.m_nSpeed = i;
            doc.SetModifiedFlag(true);
        }
        ASSERT_EQ(doc.UndoCount(), static_cast<size_t>(c.snapshots));
        theApp.m_general.NumberOfUndo = c.to;
        // Changing NumberOfUndo alone does not touch the snapshots of an open document; this
        // notification makes it drop the surplus.
        EXPECT_TRUE(doc.OnAppNotify(128));
        EXPECT_EQ(doc.UndoCount(), c.left) << c.from << " -> " << c.to;
        // The newest snapshot is the current state.
        doc.m_nSpeed = -1;
        doc.Undo();
        doc.Redo();
        EXPECT_EQ(doc.m_nSpeed, c.snapshots - 1) << c.from << " -> " << c.to;
    }
}

TEST_F(Document, UndoSnapshotsKeepEveryFieldAfterSaveAsAnOlderVersion)
{
    CVelkDoc doc;
    doc.OnNewDocument();
    CTestObject* ucc = NewObject("CUccEan128", R(), 0, 0, "UCCEAN001");
    ucc->m_nExtra = 5;   // written only in version 400 and above
    doc.AddObject(ucc);
    doc.SetModifiedFlag(true);
    std::string path = velk::test::NewTempFolder("undo") + "/old.vlk";
    // Answers the Save As dialog with OK, the path and file type 3, which stands for version 370.
    SetSaveFileDialog([&](const SaveFileRequest&) { return SaveFileAnswer{true, path, 3}; });
    ASSERT_TRUE(doc.DoSave(""));
    // The answer function refers to the local path, so it must be taken out before the test ends.
    SetSaveFileDialog(nullptr);
    EXPECT_EQ(doc.m_nDocSaveVersion, 370);
    // Two changes after the Save As: undoing the second reads the snapshot
    // of the first, taken while the label was to be saved as 3.70.
    doc.m_nSpeed = 33;
    doc.SetModifiedFlag(true);
    doc.m_nSpeed = 44;
    doc.SetModifiedFlag(true);
    doc.Undo();
    EXPECT_EQ(doc.m_nSpeed, 33);
    ASSERT_EQ(doc.GetObjectCount(), 1u);
    // The extra field would be lost if snapshots were written in version 370, which leaves it out.
    // They keep the newest form, while the chosen file version is restored along with the rest.
    EXPECT_EQ(static_cast<CTestObject*>(doc.m_objects.GetHead())->m_nExtra, 5);
    EXPECT_EQ(doc.m_nDocSaveVersion, 370);
}

// The first undo after opening comes back to the label as it was opened,
// also when the file was of an older version and made for another model
// (read, rescaled, and so no longer what the file holds). A file that holds
// just what a snapshot would is taken as the first snapshot; any other is
// written again, its texts measured a second time.
TEST_F(Document, TheFirstUndoAfterOpeningRestoresTheOpenedLabel)
{
    // Just the first row leaves a file equal to a snapshot. The others each differ in a mark, a
    // single byte, the model or the version, and need a snapshot of their own.
    struct Case {
        const char* what;
        int version;
        int modelAtOpen;
        bool checkpointBeforeSave;   // the box outside is marked in the file
        int patchAt;                 // a byte set to 1 after saving (-1: none)
        bool fileIsSnapshot;
    };
    const Case cases[] = {
        {"current file", 410, 12, true, -1, true},
        {"object outside not marked in the file", 410, 12, false, -1, false},
        {"reserved word not zero", 410, 12, true, 96, false},
        {"label flag bit that is not read", 410, 12, true, 33, false},
        {"file for another model", 410, 9, true, -1, false},
        {"older version for another model", 370, 9, true, -1, false},
    };
    const std::string folder = velk::test::NewTempFolder("undo-open");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.m_printer.Model = 12;
        const std::string path = folder + "/label.vlk";
        {
            // This scope closes the first document before its file is changed and opened again
            // under another model.
            CVelkDoc doc;
            doc.OnNewDocument();
            doc.AddObject(NewObject("CText", Rect(60, 60, 120, 80), 2, 0, "TEXT001"));
            doc.AddObject(NewObject("CBarCode", Rect(50, 100, 150, 190), 0, 0, "BARCODE002"));
            // Far beyond the label, which is 816 x 525 dots on model 12. The mark for such an
            // object is set by SetModifiedFlag, so without that call the file is saved unmarked.
            doc.AddObject(NewObject("CBox", Rect(5000, 5000, 5100, 5100), 0, 0, "outside"));
            if (c.checkpointBeforeSave)
                doc.SetModifiedFlag(true);
            doc.m_nDocSaveVersion = c.version;
            ASSERT_TRUE(doc.OnSaveDocument(path));
        }
        std::string file = velk::test::ReadFile(path);
        if (c.patchAt >= 0) {
            // The byte must be 0 before, or writing 1 might not change the file.
            ASSERT_EQ(file[c.patchAt], 0);
            file[c.patchAt] = 1;
            velk::test::WriteFile(path, file);
        }
        theApp.m_printer.Model = c.modelAtOpen;
        CVelkDoc doc;
        messages.Clear();
        ASSERT_TRUE(doc.OnOpenDocument(path));
        // Opening may show a warning about the model; the undo below must not add another message
        // to this number.
        const size_t shown = messages.shown.size();
        // Measured when read, and again only when the snapshot was written.
        CTestObject* text = nullptr;
        for (CVel* o : doc.m_objects)
            if (o->m_strName == "TEXT001")
                text = static_cast<CTestObject*>(o);
        ASSERT_NE(text, nullptr);
        const auto measured = std::count(text->m_calls.begin(), text->m_calls.end(), std::string("Scale 1,1"));
        // Compares two truth values, so the check works both ways: rows with their own snapshot
        // must not have a count of 1.
        EXPECT_EQ(measured == 1, c.fileIsSnapshot) << measured;
        const std::string opened = doc.LabelBytes(410);
        ASSERT_EQ(doc.UndoCount(), 1u);
        EXPECT_TRUE(doc.m_undoList.front() == opened);
        // Compares the snapshot with the bytes on disk, patch included. Taking a patched file as
        // the snapshot would carry the stray bit into the undo list.
        EXPECT_EQ(doc.m_undoList.front() == file, c.fileIsSnapshot);

        // Changes the object and the label directly; a single SetModifiedFlag then records both,
        // and one Undo must take both back.
        doc.m_objects.GetHead()->m_rect.Offset(7, 7);
        doc.m_nSpeed = 33;
        doc.SetModifiedFlag(true);
        ASSERT_TRUE(doc.CanUndo());
        doc.Undo();
        EXPECT_TRUE(doc.LabelBytes(410) == opened);
        // The text has kind 2, so it stands behind the barcode and the box although it was added
        // first.
        EXPECT_EQ(Names(doc), "BARCODE002 outside TEXT001");
        EXPECT_EQ(messages.shown.size(), shown);   // no model warning again
    }
}

TEST_F(Document, DefaultNames)
{
    // The kinds of objects share one sequence: after TEXT007 come 008, 009 and 010 with different
    // prefixes. The box keeps its empty name, hence the two spaces in the first row. 9999999999 is
    // more than a 32-bit int holds and is not taken as a number, so counting starts at 1.
    struct Case {
        std::vector<std::pair<const char*, const char*>> objects;   // class, name
        const char* expected;
    } cases[] = {
        {{{"CText", ""}, {"CBox", ""}, {"CText", ""}}, "TEXT001  TEXT002"},
        {{{"CText", "TEXT007"}, {"CBarCode", ""}, {"CUccEan128", ""}, {"CGs1Databar", ""}},
         "TEXT007 BARCODE008 UCCEAN009 GS1D010"},
        // The whole trailing number counts: TEXT1000 is 1000, not 0.
        {{{"CText", "TEXT1000"}, {"CText", ""}}, "TEXT1000 TEXT1001"},
        {{{"CText", "PRICE"}, {"CText", ""}}, "PRICE TEXT001"},
        // A box's name has no number, even when it ends in digits.
        {{{"CBox", "BOX99"}, {"CText", ""}}, "BOX99 TEXT001"},
        {{{"CText", "X9999999999"}, {"CText", ""}}, "X9999999999 TEXT001"},
    };
    for (const Case& c : cases) {
        CVelkDoc doc;
        // Appends to the list directly, which keeps the given order and leaves the names alone
        // until AssignDefaultNames runs.
        for (auto [cls, name] : c.objects)
            doc.m_objects.AddTail(NewObject(cls, R(), 0, 0, name));
        doc.AssignDefaultNames();
        EXPECT_EQ(Names(doc), c.expected);
    }
}

TEST_F(Document, NamesStayUniqueThroughAddDeleteAndRenumber)
{
    CVelkDoc doc;
    for (int i = 0; i < 3; ++i)
        doc.AddObject(NewObject("CText", R()));
    doc.AssignDefaultNames();
    EXPECT_EQ(Names(doc), "TEXT001 TEXT002 TEXT003");
    doc.DeleteObject(doc.m_objects.GetHead());
    EXPECT_EQ(doc.m_objects.GetHead()->m_nIndex, 1);
    // The new text becomes TEXT004 although TEXT001 is free: the next number is the highest in use
    // plus one, not the first gap.
    doc.AddObject(NewObject("CText", R()));
    doc.AssignDefaultNames();
    EXPECT_EQ(Names(doc), "TEXT002 TEXT003 TEXT004");
    // A user rename to a four-digit number: later names go above it.
    doc.m_objects.GetHead()->m_strName = "TEXT1000";
    doc.AddObject(NewObject("CText", R()));
    doc.AddObject(NewObject("CBarCode", R()));
    doc.AssignDefaultNames();
    // The highest number counts wherever it stands in the list, and the barcode goes on from the
    // text before it.
    EXPECT_EQ(Names(doc), "TEXT1000 TEXT003 TEXT004 TEXT1001 BARCODE1002");
    std::set<std::string> unique;
    for (CVel* o : doc.m_objects)
        EXPECT_TRUE(unique.insert(o->m_strName).second) << o->m_strName;
}

TEST_F(Document, DeletingUpdatesTheCountsAndTellsTheViews)
{
    CVelkDoc doc;
    RecordingView view;
    doc.AddView(&view);
    CTestObject* counter = NewObject("CText", R(), 3);
    CTestObject* clock = NewObject("CBarCode", R(), 6);
    CTestObject* variable = NewObject("CText", R(), 2);
    CTestObject* box = NewObject("CBox", R(), 3);   // a shape's kind means nothing
    for (CVel* o : {static_cast<CVel*>(counter), static_cast<CVel*>(clock), static_cast<CVel*>(variable),
                    static_cast<CVel*>(box)})
        doc.AddObject(o);
    // Set by hand so that the decrements below start from a known 1.
    doc.m_nCounterCount = 1;
    doc.m_nClockCount = 1;
    // Four objects were added, but just the one of kind 2 counts as variable.
    EXPECT_EQ(doc.m_nVariableCount, 1);

    view.hints.clear();
    // The box has the same kind number as the counter. If deletion looked at the kind alone, the
    // counter count would drop to 0 here.
    EXPECT_TRUE(doc.DeleteObject(box));
    EXPECT_EQ(doc.m_nCounterCount, 1);
    ASSERT_GE(view.hints.size(), 2u);
    // The deleting hint comes first, so that a view can let go of the object before the relayout.
    // The pointer is just compared here, not followed.
    EXPECT_EQ(view.hints[0], (std::pair<int, void*>{HINT_OBJECT_DELETING, box}));
    EXPECT_EQ(view.hints.back().first, HINT_RELAYOUT);
    EXPECT_TRUE(doc.IsModified());

    EXPECT_TRUE(doc.DeleteObject(counter));
    EXPECT_EQ(doc.m_nCounterCount, 0);
    EXPECT_TRUE(doc.DeleteObject(clock));
    EXPECT_EQ(doc.m_nClockCount, 0);
    // The variable text is the last object left, so its deletion empties the document and a second
    // call has nothing to delete.
    EXPECT_TRUE(doc.DeleteTopObject());
    EXPECT_EQ(doc.m_nVariableCount, 0);
    EXPECT_FALSE(doc.DeleteTopObject());
    EXPECT_FALSE(doc.DeleteObject(nullptr));
    CTestObject stranger(nullptr, TYPE_BOX);
    EXPECT_FALSE(doc.DeleteObject(&stranger));
    doc.RemoveView(&view);
}

TEST_F(Document, HintsStopAtTheFirstViewThatRefuses)
{
    CVelkDoc doc;
    RecordingView first, second;
    doc.AddView(&first);
    doc.AddView(&second);
    first.answer = false;
    // The result tells the caller that a view refused; the views after it are not asked.
    EXPECT_FALSE(doc.BroadcastHint(HINT_RELAYOUT));
    EXPECT_EQ(first.hints.size(), 1u);
    EXPECT_TRUE(second.hints.empty());
    doc.RemoveView(&first);
    doc.RemoveView(&second);
}

TEST_F(Document, SetObjectDataByName)
{
    CVelkDoc doc;
    RecordingView view;
    doc.AddView(&view);
    // Two names that differ in case alone, to show that the lookup tells them apart.
    CTestObject* upper = NewObject("CText", R(), 0, 0, "PRICE");
    CTestObject* lower = NewObject("CText", R(), 0, 0, "price");
    CTestObject* barcode = NewObject("CBarCode", R(), 0, 0, "CODE");
    CTestObject* box = NewObject("CBox", R(), 0, 0, "FRAME");
    CTestObject* second = NewObject("CText", R(), 0, 0, "CODE");
    for (CTestObject* o : {upper, lower, barcode, box, second})
        doc.AddObject(o);

    view.hints.clear();
    EXPECT_TRUE(doc.SetObjectDataByName("price", "1.99"));
    EXPECT_EQ(lower->m_strData, "1.99");
    EXPECT_EQ(upper->m_strData, "");
    // One relayout for the whole call, with no object attached.
    EXPECT_EQ(view.hints, (std::vector<std::pair<int, void*>>{{HINT_RELAYOUT, nullptr}}));

    classes.services.calls.clear();
    EXPECT_TRUE(doc.SetObjectDataByName("CODE", "123"));
    // The data is set before the extent is updated, because the size of a barcode follows from its
    // data.
    EXPECT_EQ(classes.services.calls, (std::vector<std::string>{"SetData 123", "UpdateExtent"}));
    EXPECT_EQ(second->m_strData, "");   // the first match takes it

    view.hints.clear();
    EXPECT_FALSE(doc.SetObjectDataByName("FRAME", "x"));   // a box takes no data
    EXPECT_FALSE(doc.SetObjectDataByName("NONE", "x"));
    EXPECT_FALSE(doc.SetObjectDataByName("Price", "x"));
    // A name that is not found, or an object that takes no data, must not cause a redraw.
    EXPECT_TRUE(view.hints.empty());
    doc.RemoveView(&view);
}

TEST_F(Document, DescriptionExport)
{
    theApp.m_printer.PrinterSX = 1;
    CVelkDoc doc;   // model 12: 816 x 525 dots, 8 x 7.52 dots per mm
    doc.SetTitle("Shelf.VLK");
    doc.m_nOffset = 16;
    doc.m_nBackfeed = 30;
    doc.m_bCutter = 1;
    doc.m_nCopiesBeforeCut = 4;
    doc.m_nMaxX = 815;
    doc.m_nMaxY = 508;
    doc.AddObject(NewObject("CBox", R()));
    std::string out;
    // Lengths are worked out in hundredths of a millimetre and rounded up, then written with two
    // decimals: the 525 dots give 6982 and appear as 69.82. The title is written without its
    // extension and in lower case.
    doc.ExportDescription(out);
    // 816 * 100 / 8 = 10200; 525 * 100 / 7.52 = 6981.4 up to 6982; 16 -> 212.8 up to 213;
    // 30 -> 398.9 up to 399.
    EXPECT_EQ(out,
              "1,\"shelf\",\"nomeprinter\",102.00,69.82,2.13,80,1,50,3.99,1,4;\r\n"
              "obj:-41,-57,0,816,8979,815,508,180,8.000,7.520,1\r\n");

    // A title without the extension gives an empty name, and a doubled extension goes as a whole.
    // The last row needs lower case beyond ASCII: the single byte 0xC9 becomes 0xE9.
    struct Title {
        const char* title;
        const char* start;
    } titles[] = {
        {"Label 1", "1,\"\","},
        {"a.vlk.vlk", "1,\"a\","},
        {"Caf\xC9.vlk", "1,\"caf\xE9\","},
    };
    for (const Title& t : titles) {
        doc.SetTitle(t.title);
        std::string o;
        doc.ExportDescription(o);
        EXPECT_EQ(o.substr(0, std::string(t.start).size()), t.start) << t.title;
    }
}

TEST_F(Document, VariableObjectsExportHasTheDataObjectsOnly)
{
    CVelkDoc doc;
    doc.AddObject(NewObject("CBox", R(), 0, 0, "box"));
    doc.AddObject(NewObject("CText", R(), 0, 0, "t"));
    doc.AddObject(NewObject("CGs1Databar", R(), 0, 0, "g"));
    doc.AddObject(NewObject("CEllipse", R(), 0, 0, "e"));
    std::string out;
    doc.ExportVariableObjects(out);
    // Shapes have no data and write no line, so the text and the databar alone remain, in list
    // order.
    EXPECT_EQ(out, "data:t\r\ndata:g\r\n");
}

TEST_F(Document, SelectionTrackers)
{
    CVelkDoc doc;
    CSelectionTracker* a = doc.AddSelectionTracker();
    CSelectionTracker* b = doc.AddSelectionTracker();
    EXPECT_EQ(a->m_pObject, nullptr);
    EXPECT_FALSE(a->m_bVisible);
    EXPECT_EQ(a->HandleCursor(1), TRACKER_CURSOR_SIZE_NWSE);
    EXPECT_EQ(a->HandleCursor(4), TRACKER_CURSOR_SIZE_NESW);
    EXPECT_EQ(a->HandleCursor(7), TRACKER_CURSOR_SIZE_NS);
    EXPECT_EQ(a->HandleCursor(8), TRACKER_CURSOR_SIZE_WE);
    // The dominant tracker is the first in the list, so b now comes before a.
    doc.MakeTrackerDominant(b);
    auto pos = doc.GetFirstTrackerPosition();
    EXPECT_EQ(doc.GetNextTracker(pos), b);
    EXPECT_EQ(doc.GetNextTracker(pos), a);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.RemoveSelectionTracker(nullptr));
    EXPECT_TRUE(doc.RemoveSelectionTracker(a));
    EXPECT_FALSE(doc.FindTracker(a));
    // Empties the list but leaves the trackers alive, in contrast to ClearSelectionTrackers below,
    // after which the test has nothing to delete.
    doc.DetachSelectionTrackers();
    EXPECT_FALSE(doc.GetFirstTrackerPosition());
    delete b;   // detached trackers belong to the caller
    doc.AddSelectionTracker();
    doc.ClearSelectionTrackers();
    EXPECT_FALSE(doc.GetFirstTrackerPosition());
}

TEST_F(Document, Factories)
{
    for (unsigned type : {TYPE_TEXT, TYPE_BOX, TYPE_BARCODE, TYPE_GS1_DATABAR}) {
        // The object belongs to no document yet, so the caller has to free it.
        std::unique_ptr<CVel> object(CVelkDoc::CreateObjectForTool(type));
        ASSERT_TRUE(object) << type;
        EXPECT_EQ(object->GetType(), static_cast<int>(type));
        EXPECT_EQ(object->m_nIndex, 1);
    }
    // Legacy classes and other ids give none.
    EXPECT_EQ(CVelkDoc::CreateObjectForTool(TYPE_TX_COUNTER), nullptr);
    EXPECT_EQ(CVelkDoc::CreateObjectForTool(0), nullptr);
    CVelkDoc doc;
    CVel* made = doc.CreateNewObject(TYPE_TEXT);
    EXPECT_EQ(doc.m_pNewObject, made);
    doc.AddObject(made);
    // A failed creation also clears m_pNewObject, so no pointer to the earlier object is left
    // there.
    EXPECT_EQ(doc.CreateNewObject(1), nullptr);
    EXPECT_EQ(doc.m_pNewObject, nullptr);
}

TEST_F(Document, NewDocumentDefaults)
{
    struct Case {
        int model;
        int reducedEnergy, contrast;
    } cases[] = {{12, 1, 50}, {1, 0, 10}, {17, 0, 10}, {18, 1, 50}, {31, 1, 50}};
    for (const Case& c : cases) {
        // The model must be set before the document is made, because the constructor picks the
        // defaults by it and copies the printer settings.
        theApp.m_printer.Model = c.model;
        // An older version is set on purpose: the constructor has to put both versions back to
        // 410.
        theApp.m_nSaveVersion = 360;
        CVelkDoc doc;
        EXPECT_EQ(doc.m_bReducedHeadEnergy, c.reducedEnergy) << c.model;
        EXPECT_EQ(doc.m_nContrast, c.contrast) << c.model;
        EXPECT_EQ(doc.m_nSpeed, 80);
        EXPECT_EQ(doc.m_bRotate180, 1);
        EXPECT_EQ(doc.m_nLayoutLetter, 'A');
        EXPECT_EQ(doc.m_nSerialBaud, 3);
        EXPECT_EQ(doc.m_nDocSaveVersion, 410);
        EXPECT_EQ(theApp.m_nSaveVersion, 410);
        EXPECT_EQ(doc.m_printerConfig.Model, c.model);
        EXPECT_EQ(doc.m_fDiametroNastro, 32.0f);
        EXPECT_EQ(doc.m_nRisencoder, 20000);
        EXPECT_TRUE(theApp.m_labelDocuments.Contains(&doc));
    }
    // Each document enters itself in the list when made and leaves it when destroyed at the end of
    // its turn in the loop.
    EXPECT_TRUE(theApp.m_labelDocuments.Items().empty());
}

TEST_F(Document, Notifications)
{
    CVelkDoc doc;
    doc.OnNewDocument();
    theApp.m_printer.NomeStampante = "OTHER";
    EXPECT_TRUE(theApp.NotifyDocuments(129));
    // The document works on its own copy of the printer settings, which this notification renews.
    // It counts as a change and so takes a second snapshot.
    EXPECT_EQ(doc.m_printerConfig.NomeStampante, "OTHER");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.UndoCount(), 2u);
    // A code the document does not know is answered with true as well.
    EXPECT_TRUE(doc.OnAppNotify(4242));
}

TEST_F(Document, ShiftObjectsMovesThroughSetBounds)
{
    CVelkDoc doc;
    CTestObject* box = NewObject("CBox", Rect(50, 60, 70, 80));
    doc.AddObject(box);
    doc.ShiftObjects(-5);
    // The shift acts on y alone: 60 and 80 become 55 and 75, while x stays.
    EXPECT_EQ(box->m_rect, Rect(50, 55, 70, 75));
    EXPECT_EQ(box->m_calls, (std::vector<std::string>{"SetBounds 50,55,70,75"}));
}

TEST_F(Document, ClosingAndSaveQuestion)
{
    CVelkDoc doc;
    doc.AddObject(NewObject("CBox", R()));
    // While the document is not ready, closing is refused with message 123 and the objects stay.
    doc.m_bReady = 0;
    EXPECT_FALSE(doc.OnCloseDocument());
    EXPECT_EQ(messages.Ids(), std::vector<int>{123});
    EXPECT_FALSE(doc.IsEmpty());
    doc.m_bReady = 1;

    doc.SetTitle("Label1");
    EXPECT_TRUE(doc.SaveModified());   // not modified: no question
    doc.SetModifiedFlag(true);
    messages.Clear();
    // The answers are used in order: Cancel makes SaveModified return false, which stops the
    // caller, and No lets it go on without saving.
    messages.answers = {velk::IDCANCEL, velk::IDNO};
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Save changes to Label1?");
    EXPECT_EQ(messages.shown[0].flags & velk::MB_TYPEMASK, velk::MB_YESNOCANCEL);
    EXPECT_TRUE(doc.SaveModified());

    std::string path = velk::test::NewTempFolder("close") + "/l.vlk";
    // With a path set, Yes can save without asking for a file name. The document is still modified
    // after the No, so the question comes again.
    doc.SetPathName(path);
    messages.answers = {velk::IDYES};
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(velk::test::ReadFile(path).empty());

    // Ready again and saved, the document closes and gives up its objects.
    EXPECT_TRUE(doc.OnCloseDocument());
    EXPECT_TRUE(doc.IsEmpty());
}

} // namespace
