// The barcode, UCC/EAN-128 and GS1 DataBar property dialogs and their
// data-source dialogs on the offscreen platform: values in and out, the
// messages each refusal shows, and a picture of each dialog.
#include "barcode/ui/BarCodeDlg.h"
#include "barcode/ui/Gs1Dialogs.h"
#include "label/ObjectArchive.h"
#include "label/Units.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"
#include "tests/barcode/BarcodeTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using velk::test::ScopedBarcodeApp;

// The controls are found by a name made of their kind and number, such as "edit108". A control
// that the dialog doesn't have gives a null pointer, which the tests also use to show that one is
// absent.
QLineEdit* Edit(QWidget& d, int id) { return d.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id)); }
QComboBox* Combo(QWidget& d, int id) { return d.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id)); }
QListWidget* List(QWidget& d, int id) { return d.findChild<QListWidget*>(QStringLiteral("list%1").arg(id)); }

void Picture(QWidget& d, const char* name)
{
    // The picture is there to be looked at: no test compares it, and a failed save doesn't fail
    // the test.
    d.grab().save(QString::fromStdString(velk::test::OutputFolder() + "/" + name + ".png"));
}

// An EAN-13 barcode at 10 x 5 mm, 10 mm high, on a label of 50 x 30 mm.
BarCodeDialogValues Values(int symbology = 2, const std::string& data = "1234567890128")
{
    BarCodeDialogValues v;
    v.symbology = symbology;
    v.data = data;
    v.x = 10;
    v.y = 5;
    v.height = 10;
    // These are the limits the dialog checks against and quotes in its messages: x may go to 50
    // and y to 30. The limit of the height is derived from them and the position, as the range
    // test shows.
    v.maxX = 50;
    v.maxY = 30;
    v.offset = 0;
    v.dataKind = 0;
    return v;
}

TEST(BarCodeDialog, SymbologyListByModel)
{
    for (auto [model, rows] : {std::pair{12, 43}, {5, 42}, {31, 43}, {15, 42}}) {
        // The app with its model has to exist before the dialog is built, since the lists are
        // already filled after construction, without SetValues or show.
        ScopedBarcodeApp app(model);
        CBarCodeDlg d;
        EXPECT_EQ(Combo(d, 105)->count(), rows) << model;
        // CODE 93 is the row that makes the difference between 42 and 43. It is the last one, so
        // the indexes of the other rows are the same on all these models.
        EXPECT_EQ(Combo(d, 105)->findText("CODE 93") >= 0, rows == 43) << model;
        EXPECT_EQ(Combo(d, 114)->count(), 9);
    }
}

TEST(BarCodeDialog, Code32RefusedOnModel3TakenOn5)
{
    for (int model : {3, 5}) {
        ScopedBarcodeApp app(model);
        velk::ScopedMessageRecorder messages;
        CBarCodeDlg d;
        d.SetValues(Values(0, "123"));
        d.show();
        QComboBox* code = Combo(d, 105);
        code->setCurrentIndex(34);
        ASSERT_EQ(code->currentText(), "CODE 32");
        // Setting the index in code doesn't send Qt's activated signal, which stands for a choice
        // by the user. It is sent by hand so that the dialog's check runs.
        emit code->activated(34);
        if (model == 3) {
            EXPECT_EQ(messages.Ids(), std::vector<int>{100});
            // A refusal has to undo the list as well as leave the value alone: row 34 is already
            // showing when the check runs, and the dialog goes back to the row that was chosen
            // before.
            EXPECT_EQ(code->currentIndex(), 0);
            EXPECT_EQ(d.m_values.symbology, 0);
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(d.m_values.symbology, 34);
        }
    }
}

TEST(BarCodeDialog, LetterInEan13DataShownAtOnce)
{
    ScopedBarcodeApp app;
    velk::ScopedMessageRecorder messages;
    CBarCodeDlg d;
    d.SetValues(Values(2, "12"));
    d.show();
    // The keys are typed one by one so that the check runs during input. "123" is still too short
    // for EAN-13 but raises nothing here: the length is checked at OK, a wrong character at once.
    QTest::keyClicks(Edit(d, 108), "3");
    EXPECT_TRUE(messages.shown.empty());
    QTest::keyClicks(Edit(d, 108), "A");
    // The test stops here if the message is missing, since the next line reads the first entry.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Invalid character in DATA field");
    EXPECT_TRUE(d.isVisible());
    Picture(d, "barcode-104");
}

TEST(BarCodeDialog, EmptyDataAndRangesKeepTheDialogOpen)
{
    ScopedBarcodeApp app;
    // Each case spoils one field of otherwise valid values, so the message can belong to that
    // field alone. The upper height 25.1 comes from the label height less the y position plus a
    // tolerance: 30 - 5 + 0.1.
    struct Case {
        int id;
        const char* text;
        std::string message;
    } cases[] = {
        {108, "", "Insert data"},
        {119, "60", "Please enter a number between 0 and 50."},
        {117, "31", "Please enter a number between 0 and 30."},
        {118, "26", "Please enter a number between 0.166667 and 25.1."},
        {118, "0.1", "Please enter a number between 0.166667 and 25.1."},
        {108, "12345", "Invalid characters number !\nPlease enter 13 digits."},
    };
    for (const Case& c : cases) {
        // A new recorder and a new dialog for each case keep the count at one message and the
        // other fields valid.
        velk::ScopedMessageRecorder messages;
        CBarCodeDlg d;
        d.SetValues(Values());
        d.show();
        Edit(d, c.id)->setText(QString::fromLatin1(c.text));
        d.accept();
        ASSERT_EQ(messages.shown.size(), 1u) << c.id << " " << c.text;
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        // The focus must return to the refused field. The wrong number of digits is left out of
        // this check, so nothing is said here about the focus in that case.
        if (c.message != "Invalid characters number !\nPlease enter 13 digits.")
            EXPECT_EQ(d.focusWidget(), Edit(d, c.id));
    }
    // A vertical symbol's height is bounded by the width.
    velk::ScopedMessageRecorder messages;
    CBarCodeDlg d;
    BarCodeDialogValues v = Values();
    // With orientation 1 the height lies along x, so the limit is 50 - 10 + 0.1 = 40.1. The value
    // 40.2 is refused, and 40.1 itself still passes.
    v.orientation = 1;
    d.SetValues(v);
    d.show();
    Edit(d, 118)->setText("40.2");
    d.accept();
    EXPECT_TRUE(d.isVisible());
    Edit(d, 118)->setText("40.1");
    d.accept();
    // The single message is the one for 40.2; the accepted 40.1 adds none.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(BarCodeDialog, ListsWithoutChoiceKeepTheObjectsValues)
{
    ScopedBarcodeApp app(5);
    CBarCodeDlg d;
    BarCodeDialogValues v = Values(42, "ABC");   // CODE 93, not offered on model 5
    v.orientation = 2;
    v.expIndex = 3;
    d.SetValues(v);
    d.show();
    // Model 5 offers rows 0 to 41, so symbology 42 has no row to select. Saving must not write
    // this -1 over the object's value.
    EXPECT_EQ(Combo(d, 105)->currentIndex(), -1);
    Combo(d, 114)->setCurrentIndex(-1);
    // Qt doesn't let a checked auto-exclusive radio button be unchecked from code, so the
    // exclusiveness has to go first.
    d.findChild<QRadioButton*>("radio122")->setAutoExclusive(false);
    d.findChild<QRadioButton*>("radio122")->setChecked(false);
    // SaveControls is called directly to see what the controls give back without closing the
    // dialog. An empty choice leaves the value that SetValues brought in.
    ASSERT_TRUE(d.SaveControls());
    EXPECT_EQ(d.m_values.symbology, 42);
    EXPECT_EQ(d.m_values.expIndex, 3);
    EXPECT_EQ(d.m_values.orientation, 2);
}

TEST(BarCodeDialog, SoftwareCounterKindOnRow2)
{
    ScopedBarcodeApp app;
    CBarCodeDlg d;
    BarCodeDialogValues v = Values(2);
    v.swStart = "1";
    // Combination 1 and digits index 3 are deliberately not what row 2 allows. The counter dialog
    // must replace them with 0 ("N") and 12 ("13").
    v.swCombination = 1;
    v.swDigits = 3;
    d.SetValues(v);
    d.show();
    // The flag starts as false, so it also proves that the counter dialog really opened and the
    // answer ran.
    bool listsDisabled = false;
    // The answer has to be set up before the choice is activated, because the counter dialog runs
    // inside that call and returns from it when it is closed.
    velk::test::AnswerNextDialog([&](QDialog& sw) {
        EXPECT_EQ(sw.windowTitle(), "SOFTWARE Barcode COUNTER");
        listsDisabled = !Combo(sw, 177)->isEnabled() && !Combo(sw, 172)->isEnabled();
        EXPECT_EQ(Combo(sw, 172)->currentText(), "13");
        EXPECT_EQ(Combo(sw, 177)->currentText(), "N");
        Picture(sw, "barcode-519");
        sw.accept();
    });
    Combo(d, 212)->setCurrentIndex(4);
    emit Combo(d, 212)->activated(4);
    EXPECT_TRUE(listsDisabled);
    EXPECT_EQ(Edit(d, 108)->text(), "0000000000001");
    // The text is now the counter's preview, so typing into it is blocked. The start "1" is padded
    // to 13 digits.
    EXPECT_TRUE(Edit(d, 108)->isReadOnly());
    EXPECT_EQ(d.m_values.specSet, 1);
    // The index forced by the row is written back on OK, in place of the 3 the object came with.
    EXPECT_EQ(d.m_values.swDigits, 12);
}

TEST(BarCodeDialog, CounterStartRefusedAndRangeByModel)
{
    // Model 3 is one of those without a counter range, so the fields 103 and 104 can't be edited
    // there, though they hold values.
    ScopedBarcodeApp app(3);
    velk::ScopedMessageRecorder messages;
    CBarCounterDlg d;
    d.m_fields.start = "12A";
    d.m_fields.increment = "1";
    d.m_fields.maximum = "99";
    d.m_fields.minimum = "1";
    d.m_fields.digits = 2;
    d.show();
    EXPECT_FALSE(Edit(d, 103)->isEnabled());
    EXPECT_FALSE(Edit(d, 104)->isEnabled());
    d.accept();
    EXPECT_EQ(messages.Ids(), std::vector<int>{58});
    // The refused dialog stays open with the focus on the start field, and the same dialog can
    // then be put right and confirmed.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), Edit(d, 102));
    Picture(d, "barcode-520");
    Edit(d, 102)->setText("12");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // The second app changes the model to 5 while the first is still alive. The dialog built after
    // it follows the new model.
    ScopedBarcodeApp app5(5);
    CBarCounterDlg e;
    e.show();
    EXPECT_TRUE(Edit(e, 103)->isEnabled());
}

TEST(BarCodeDialog, PrinterClockAndSpecialFieldPreviews)
{
    ScopedBarcodeApp app;
    CBarPrinterClockDlg clock;
    EXPECT_EQ(Combo(clock, 112)->count(), 13);
    EXPECT_EQ(Combo(clock, 112)->itemText(12), "DDMMYYYY hhmm");
    clock.show();
    Picture(clock, "barcode-538");
}

TEST(VariableFieldDialog, FieldNamesByColumn)
{
    ScopedBarcodeApp app;
    const std::string folder = velk::test::NewTempFolder("db");
    // The first line holds the column names, separated by tabs, and the records follow. The second
    // file has an empty name in the middle, which must keep its place in the list.
    velk::test::WriteFile(folder + "/three.txt", "NAME\tCODE\tPRICE\r\nA\t1\t2\r\n");
    velk::test::WriteFile(folder + "/gap.txt", "CODE\t\tPRICE\r\n1\t2\t3\r\n");
    struct Case {
        std::string file;
        QStringList names;
    } cases[] = {{"/three.txt", {"NAME", "CODE", "PRICE"}}, {"/gap.txt", {"CODE", "", "PRICE"}}};
    for (const Case& c : cases) {
        // The field number is passed in and changed by the dialog. It counts from 1, while the
        // list counts from 0.
        int source = SOURCE_DATABASE, fieldNo = 1;
        std::string spec = folder + c.file;
        QStringList shown;
        velk::test::AnswerNextDialog([&](QDialog& v) {
            QComboBox* fields = Combo(v, 113);
            for (int i = 0; i < fields->count(); ++i)
                shown << fields->itemText(i);
            // Index 2 is PRICE in both files. If the empty name were dropped from the list, PRICE
            // would move to index 1 and the object would read the wrong column.
            fields->setCurrentIndex(2);
            v.accept();
        });
        EXPECT_EQ(RunBarVariableFieldDialog(nullptr, source, spec, fieldNo), folder + c.file);
        EXPECT_EQ(shown, c.names);
        EXPECT_EQ(fieldNo, 3);   // PRICE is column 3 of every record
    }
    velk::ScopedMessageRecorder messages;
    int source = SOURCE_DATABASE, fieldNo = 1;
    std::string spec = folder + "/missing.txt";
    velk::test::AnswerNextDialog([](QDialog& v) { v.reject(); });
    // A cancelled dialog returns an empty string, which tells it from a confirmed one that returns
    // the file path. The missing file is reported by message 32.
    EXPECT_EQ(RunBarVariableFieldDialog(nullptr, source, spec, fieldNo), "");
    EXPECT_EQ(messages.Ids(), std::vector<int>{32});
}

std::string RecordBytes(CVel& object)
{
    // The serialized bytes serve as the measure of "unchanged": a difference in a stored field
    // shows, even one the dialog doesn't display.
    velk::Archive ar;
    object.Serialize(ar);
    return ar.Bytes();
}

TEST(BarCodeDialog, RegisteredRunnerCancelAndUnchangedOk)
{
    ScopedBarcodeApp app;
    // EditProperties reaches the dialog through the registered runner, so this has to come before
    // the first call.
    RegisterBarCodeDialog();
    // The label is 376 dots wide, which is 50 mm at 7.52 dots per millimetre, and begins at dot 41
    // both ways.
    const velk::Rect label(41, 41, 41 + 376, 41 + 600);
    for (float dpm : {7.52f, 8.0f, 11.8f}) {
        for (int pos : {47, 94, 141, 188, 299}) {
            CBarCode b(1);
            b.m_nSymbology = 2;
            b.m_strData = "1234567890128";
            b.m_nHeight = pos;
            b.SetBounds(label.left + pos, label.top + pos, 0, 0);
            // The symbol is built before the bytes are taken. Otherwise the rebuilding at OK could
            // itself change the record and hide whether the dialog did.
            b.RebuildSymbol();
            const std::string before = RecordBytes(b);
            // Data and x are really changed before the cancel, so equal bytes prove that the edits
            // are thrown away.
            velk::test::AnswerNextDialog([](QDialog& d) {
                Edit(d, 108)->setText("9999999999999");
                Edit(d, 119)->setText("1");
                d.reject();
            });
            EXPECT_EQ(b.EditProperties(label, 0, dpm, dpm), 0);
            EXPECT_EQ(RecordBytes(b), before) << dpm << " " << pos;
            velk::test::AnswerNextDialog([](QDialog& d) { d.accept(); });
            // The result is 1 for OK even when nothing was changed, and 0 for cancel. Here
            // position and height go through the dialog's text fields and must come back to the
            // same dot.
            EXPECT_EQ(b.EditProperties(label, 0, dpm, dpm), 1);
            EXPECT_EQ(RecordBytes(b), before) << dpm << " " << pos;
        }
    }
}

// ---------------------------------------------------------------- GS1

constexpr int kRowSscc = 0, kRowGtin = 1, kRowBatch10 = 3, kRowNetWeight = 21;

Gs1DatabarDialogValues GsValues(int type = 5)
{
    // The values carry no elements; tests that need some fill them in. Unlike in the barcode
    // dialog, the limits are not part of the values but go to SetValues separately.
    Gs1DatabarDialogValues v;
    v.type = type;
    v.x = 10;
    v.y = 5;
    v.height = 10;
    return v;
}

void AddAi(CAiElementsDlg& d, int row)
{
    // Selecting the AI and adding it are separate steps. OnAdd works on the current row, which is
    // why a call without a selection adds nothing.
    List(d, 358)->setCurrentRow(row);
    d.OnAdd();
}

TEST(Gs1Dialogs, TypeRowsCaptionsAndLists)
{
    ScopedBarcodeApp app;
    CGs1DatabarDlg g;
    g.SetValues(GsValues(0), 50, 0, 30);
    g.show();
    EXPECT_EQ(g.windowTitle(), "GS1 Databar");
    // The list has rows for types 0 to 5. A symbol of type 6 therefore opens with no row selected.
    ASSERT_EQ(Combo(g, 105)->count(), 6);
    EXPECT_EQ(Combo(g, 105)->itemText(5), "Expanded");
    EXPECT_EQ(List(g, 358)->count(), 132);
    EXPECT_EQ(List(g, 358)->item(0)->text(), "00   SSCC");
    EXPECT_EQ(Combo(g, 115)->count(), 9);
    // The list of decimals stays off until an AI that has decimals is chosen, such as the net
    // weight.
    EXPECT_FALSE(Combo(g, 360)->isEnabled());
    Picture(g, "gs1-databar-11113");

    CUccEan128Dlg u;
    u.SetValues(GsValues(), 50, 0, 30);
    u.show();
    EXPECT_EQ(u.windowTitle(), "UCC/EAN 128 Barcode ");
    // The UCC/EAN-128 dialog has no symbol type, so the list must be absent, not just hidden.
    EXPECT_EQ(Combo(u, 105), nullptr);
    EXPECT_EQ(Combo(u, 114)->count(), 9);
    EXPECT_NE(Edit(u, 118), nullptr);
    Picture(u, "ucc-ean128-552");

    CAiSpecialFieldDlg s;
    EXPECT_EQ(Combo(s, 112)->count(), 1);
    s.show();
    Picture(s, "ai-special-field-553");
}

TEST(Gs1Dialogs, AddingElements)
{
    ScopedBarcodeApp app;
    velk::ScopedMessageRecorder messages;
    CUccEan128Dlg u;
    u.SetValues(GsValues(), 50, 0, 30);
    u.show();
    u.OnAdd();   // no AI chosen
    EXPECT_TRUE(u.m_list.elements.empty());
    EXPECT_TRUE(messages.shown.empty());

    AddAi(u, kRowSscc);
    ASSERT_EQ(u.m_list.elements.size(), 1u);
    EXPECT_EQ(u.m_list.elements[0].nKind, AI_KIND_VARIABLE);
    // For AI 00 the kind is forced to variable, and the list is locked so that the user can't take
    // it back.
    EXPECT_EQ(Combo(u, 212)->currentIndex(), 2);
    EXPECT_FALSE(Combo(u, 212)->isEnabled());
    EXPECT_EQ(List(u, 359)->item(0)->text(), "  00 ");

    CUccEan128Dlg w;
    w.SetValues(GsValues(), 50, 0, 30);
    w.show();
    AddAi(w, kRowBatch10);
    AddAi(w, 12);   // AI 23 may not stand beside 10
    // The recorder is shared by the dialogs of this test, so this 108 is still in the list when
    // the second GTIN below adds 124.
    EXPECT_EQ(messages.Ids(), std::vector<int>{108});
    AddAi(w, kRowNetWeight);
    EXPECT_TRUE(Combo(w, 360)->isEnabled());
    // Index 3 means three decimals, so the base 3100 becomes 3103 in the element list.
    Combo(w, 360)->setCurrentIndex(3);
    emit Combo(w, 360)->activated(3);
    // There is no Update call here: each key goes straight into the selected element, and both its
    // row in the list and the stored value must follow.
    QTest::keyClicks(Edit(w, 108), "001250");
    ASSERT_EQ(List(w, 359)->count(), 2);
    EXPECT_EQ(List(w, 359)->item(1)->text(), "3103 001250");
    EXPECT_EQ(w.m_list.values[1], "001250");

    CGs1DatabarDlg g;
    g.SetValues(GsValues(0), 50, 0, 30);
    g.show();
    AddAi(g, kRowGtin);
    AddAi(g, kRowGtin);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{108, 124}));
    EXPECT_EQ(g.m_list.elements.size(), 1u);
}

TEST(Gs1Dialogs, TypeChange)
{
    ScopedBarcodeApp app;
    // The last number is how many elements are left. A switch from a free-length type to a fixed
    // one empties the list; the other way round the element stays.
    struct Case {
        int from, to;
        int left;
    } cases[] = {{5, 1, 0}, {1, 5, 1}, {6, 2, 0}};
    for (const Case& c : cases) {
        CGs1DatabarDlg g;
        Gs1DatabarDialogValues v = GsValues(c.from);
        v.elements = {AiElement{1, kRowGtin, 0, 0, 0, 0}};
        v.values = {"04006381333931"};
        g.SetValues(v, 50, 0, 30);
        g.show();
        EXPECT_EQ(List(g, 359)->count(), 1);
        Combo(g, 105)->setCurrentIndex(c.to);
        emit Combo(g, 105)->activated(c.to);
        EXPECT_EQ(List(g, 359)->count(), c.left) << c.from << "->" << c.to;
        // The list on the screen and the stored elements are checked separately, since clearing
        // one without the other would leave rows that stand for nothing.
        EXPECT_EQ(static_cast<int>(g.m_list.elements.size()), c.left);
    }
    // Type 6 with no type chosen stays type 6.
    CGs1DatabarDlg g;
    Gs1DatabarDialogValues v = GsValues(6);
    v.elements = {AiElement{1, kRowGtin, 0, 0, 0, 0}};
    v.values = {"04006381333931"};
    g.SetValues(v, 50, 0, 30);
    g.show();
    EXPECT_EQ(Combo(g, 105)->currentIndex(), -1);
    g.accept();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    // The missing row must not turn into type -1 in the result. The element is valid, so OK goes
    // through and the type comes back as it was given.
    EXPECT_EQ(g.Result().type, 6);
}

TEST(Gs1Dialogs, OkChecks)
{
    ScopedBarcodeApp app;
    struct Case {
        int type;
        std::string value;
        std::vector<int> ids;
        bool accepted;
    } cases[] = {
        {4, "20000000000009", {125}, false},
        {4, "10000000000009", {}, true},
        {5, "", {71}, false},
        {5, "1\xE9", {57}, false},
    };
    for (const Case& c : cases) {
        velk::ScopedMessageRecorder messages;
        CGs1DatabarDlg g;
        Gs1DatabarDialogValues v = GsValues(c.type);
        // Type 4 gets AI 01, the one it takes; type 5 gets batch 10, whose value may be of free
        // length. The kind 2 makes the element variable, which the accepted case needs for its
        // result.
        v.elements = {AiElement{c.type == 4 ? 1 : 10, c.type == 4 ? kRowGtin : kRowBatch10, 2, 0, 0, 0}};
        v.values = {c.value};
        g.SetValues(v, 50, 0, 30);
        g.show();
        g.accept();
        EXPECT_EQ(messages.Ids(), c.ids) << c.value;
        EXPECT_EQ(g.result() == QDialog::Accepted, c.accepted) << c.value;
        if (c.accepted) {
            EXPECT_EQ(g.Result().dataKind, 2);   // an element is variable
            // The variable element also marks the symbol as having a source set, though the values
            // given to the dialog didn't say so.
            EXPECT_EQ(g.Result().specSet, 1);
        }
    }
    velk::ScopedMessageRecorder messages;
    CGs1DatabarDlg g;
    g.SetValues(GsValues(5), 50, 0, 30);
    g.show();
    g.accept();   // no element
    EXPECT_EQ(messages.Ids(), std::vector<int>{71});
    // With no element at all the message is the same 71 as for an empty value, and the focus goes
    // to the value field.
    EXPECT_EQ(g.focusWidget(), Edit(g, 108));
}

TEST(Gs1Dialogs, SelectingAndErasing)
{
    ScopedBarcodeApp app;
    CUccEan128Dlg u;
    Gs1DatabarDialogValues v = GsValues();
    v.elements = {AiElement{1, kRowGtin, 0, 0, 0, 0}, AiElement{10, kRowBatch10, 0, 0, 0, 0},
                  AiElement{2, 2, 0, 0, 0, 0}};
    v.values = {"04006381333931", "L1", ""};
    v.names = {"G", "B", "C"};
    u.SetValues(v, 50, 0, 30);
    u.show();
    List(u, 359)->setCurrentRow(0);
    // The field shows 13 digits of the stored 14. Shown in full, the value would be one digit too
    // long when it is taken back.
    EXPECT_EQ(Edit(u, 108)->text(), "0400638133393");   // without the check digit
    EXPECT_EQ(Edit(u, 211)->text(), "G");
    // Selecting an element also moves the AI list to its row, so both lists speak of the same AI.
    EXPECT_EQ(List(u, 358)->currentRow(), kRowGtin);
    List(u, 359)->setCurrentRow(2);
    EXPECT_EQ(Edit(u, 108)->text(), "");   // an empty check-digit value stays empty
    List(u, 359)->setCurrentRow(1);
    u.OnErase();
    ASSERT_EQ(List(u, 359)->count(), 2);
    EXPECT_EQ(u.m_list.selected, 1);
    // The names sit in a list parallel to the elements, so an erase must take the same index out
    // of both. Otherwise "B" would now belong to the third element.
    EXPECT_EQ(u.m_list.names, (std::vector<std::string>{"G", "C"}));
}

TEST(Gs1Dialogs, KindSettingsPreviews)
{
    ScopedBarcodeApp app;
    // The clock is fixed before the dialogs open, because the previews are composed from the
    // current time.
    velk::test::ScopedFixedClock clock;   // 5 March 2024, 14:05:09
    CUccEan128Dlg u;
    u.SetValues(GsValues(), 50, 0, 30);
    u.show();
    AddAi(u, kRowBatch10);
    // Special: 553 gives today's date as YYMMDD.
    velk::test::AnswerNextDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Special field");
        Combo(d, 112)->setCurrentIndex(0);
        d.accept();
    });
    Combo(u, 212)->setCurrentIndex(1);
    emit Combo(u, 212)->activated(1);
    EXPECT_EQ(u.m_list.values[0], "240305");
    // The preview goes into the value and the kind into the element. The field is locked because
    // the text is computed, not typed.
    EXPECT_EQ(u.m_list.elements[0].nKind, 1);
    EXPECT_TRUE(Edit(u, 108)->isReadOnly());
    // The printer clock previews each row with its own item's pattern.
    for (auto [row, text] : {std::pair{5, "05/03/2024"}, {6, "03/05/2024"}, {7, "2024/03/05"},
                             {8, "05/03/2024 14:05:09"}}) {
        // A structured binding can't be captured by name in C++17, so the row is copied into the
        // lambda.
        velk::test::AnswerNextDialog([row = row](QDialog& d) {
            Combo(d, 112)->setCurrentIndex(row);
            d.accept();
        });
        // The setting is called directly and returns its preview. Rows 5 and 6 differ just in the
        // order of day and month, and 5 March shows it: "05/03/2024" against "03/05/2024".
        EXPECT_EQ(u.EditPrinterClock(), text);
    }
    // Variable from the keyboard.
    velk::test::AnswerNextDialog([](QDialog& d) { d.accept(); });
    Combo(u, 212)->setCurrentIndex(2);
    emit Combo(u, 212)->activated(2);
    EXPECT_EQ(Edit(u, 102)->text(), "from keyboard");
    EXPECT_EQ(u.m_list.specs[0], "from keyboard");
    EXPECT_EQ(u.m_list.elements[0].nKind, 2);
    // The lock set by the special field has to be lifted again: a variable from the keyboard still
    // takes a typed value.
    EXPECT_FALSE(Edit(u, 108)->isReadOnly());
}

TEST(Gs1Dialogs, RegisteredRunnersCancelLeavesTheRecord)
{
    ScopedBarcodeApp app;
    RegisterGs1Dialogs();
    const velk::Rect label(41, 41, 41 + 376, 41 + 600);
    CUccEan128 u(1);
    // Elements, values, specs and names are parallel lists, so each gets one entry.
    u.m_elements = {AiElement{10, kRowBatch10, 0, 0, 0, 0}};
    u.m_values = {"L1"};
    u.m_specs = {""};
    u.m_names = {""};
    u.m_nHeight = 141;
    u.SetBounds(label.left + 47, label.top + 94, 0, 0);
    // The element string and readable text composed from the elements.
    u.TakeDialogValues(u.GetDialogValues(label, 7.52f, 7.52f), label, 7.52f, 7.52f);
    const std::string before = RecordBytes(u);
    velk::test::AnswerNextDialog([](QDialog& d) {
        Edit(d, 119)->setText("2");
        d.reject();
    });
    // After the cancel x must still be the 47 dots set above, not the 2 typed into the field. The
    // OK that follows then starts from the untouched object and has to give back the same bytes.
    EXPECT_EQ(u.EditProperties(label, 0, 7.52f, 7.52f), 0);
    EXPECT_EQ(RecordBytes(u), before);
    velk::test::AnswerNextDialog([](QDialog& d) { d.accept(); });
    EXPECT_EQ(u.EditProperties(label, 0, 7.52f, 7.52f), 1);
    EXPECT_EQ(RecordBytes(u), before);
}

} // namespace
