// The text properties dialog and the text kind dialogs on the offscreen
// platform: values in and out, messages recorded, the clock fixed.
#include "label/PrinterFontMetrics.h"
#include "label/Text.h"
#include "label/TextDialogRules.h"
#include "label/ui/TextDlg.h"
#include "label/ui/TextKindDialogs.h"
#include "platform/Archive.h"
#include "platform/Canvas.h"
#include "platform/MessageService.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using velk::Rect;

// Finds a field by its object name, "edit" plus the id. An id belongs to one dialog class: 102 is
// the source in the Text dialog, the start value in the counter dialog and the days in the expiry
// dialog. findChild gives null when no such child exists, so the id must fit the dialog passed in.
QLineEdit* Edit(QWidget& d, int id) { return d.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id)); }
QComboBox* Combo(QWidget& d, int id) { return d.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id)); }
QCheckBox* Check(QWidget& d, int id) { return d.findChild<QCheckBox*>(QStringLiteral("check%1").arg(id)); }

// Chooses an item as the user does (the list's activation runs the handler).
void Choose(QComboBox* combo, int index)
{
    // The index is set before the signal goes out, so a handler that reads the combo finds the new
    // choice.
    combo->setCurrentIndex(index);
    // Qt sends activated for user actions, not for setCurrentIndex, so it is emitted by hand here.
    // Tests that need no handler call setCurrentIndex alone.
    emit combo->activated(index);
}

// Runs fn on the next modal dialog, which must be of class D; a dialog
// left open is closed, so that a refused OK cannot hang the test.
template <class D>
void WhenShown(std::function<void(D&)> fn)
{
    // Must be called before the step that opens the dialog, because a modal dialog blocks its
    // caller until it is closed. fn is captured by value, since it runs after WhenShown has
    // returned.
    velk::test::AnswerNextDialog([fn](QDialog& dialog) {
        // The cast checks the class, so a message box or another dialog that comes up first fails
        // the test instead of being driven as a D.
        if (auto* d = dynamic_cast<D*>(&dialog))
            fn(*d);
        else
            ADD_FAILURE() << "another dialog came up";
        // fn is expected to end in an accept or reject that closes the dialog. If a check refused
        // the OK, the dialog is still visible; it is then reported and rejected so that the
        // blocked caller can go on.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.reject();
        }
    });
}

// Keeps the order in which the messages came up, so a comparison with a one-element vector also
// proves that no second message followed.
std::vector<std::string> Texts(const velk::RecordingMessageHandler& m)
{
    std::vector<std::string> texts;
    for (const velk::Message& msg : m.shown)
        texts.push_back(msg.text);
    return texts;
}

// Renders the widget into a PNG for people to look at. The result of save() is dropped and no
// picture is compared, so a changed look fails no test.
void SavePicture(QWidget& w, const char* name)
{
    w.grab().save(QString::fromStdString(velk::test::OutputFolder() + "/" + name + ".png"));
}

// A label of 800 x 600 dots that the editor passes moved up by its offset
// of 16 dots.
const Rect kLabel(41, 41 - 16, 841, 641 - 16);
// The label's top is 25 and the offset 16, so the real top edge is at dot 41. The dialog's Y
// counts from 25: a text at the real edge shows 16 / 8 = 2, and the upper bound is (600 + 16) / 8
// = 77.
constexpr int kOffset = 16;

// Gives each test the same starting state: printer code 12, clock mode 1, blank add-on font names
// and a fixed time. The tests change theApp freely, so the parts they touch are copied in SetUp
// and put back in TearDown. Tests that drive the dialog directly use Open(), while those that
// check what reaches the text object go through EditProperties() with an answer registered by
// WhenShown().
class TextDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copies must be taken before the assignments below, or TearDown would put the test's
        // own values back.
        m_printer = theApp.m_printer;
        m_addons = theApp.m_addonFonts;
        m_dirs = theApp.m_dirs;
        theApp.m_printer.Model = 12;
        theApp.m_printer.RTC_Mode = 1;
        // Gives the whole add-on table one known name, so the font list does not depend on what
        // was loaded before.
        for (AddonFontEntry& e : theApp.m_addonFonts)
            e.SetFontName("***");
        // The clock is handed over as a pointer to a fixture member, which is why TearDown has to
        // take it out again.
        velk::SetClock(&m_clock);
        m_clock.SetLocalTime(velk::test::FixedLocalTime());
        RegisterTextPropertyDialog();
    }
    void TearDown() override
    {
        // Must happen before the fixture is destroyed, otherwise the global pointer would refer to
        // a dead m_clock.
        velk::SetClock(nullptr);
        theApp.m_printer = m_printer;
        theApp.m_addonFonts = m_addons;
        theApp.m_dirs = m_dirs;
    }
    // Builds a text whose frame starts with no width or height at the given corner. RecalcExtent()
    // comes last because the size depends on the font, the magnifications and the data set before
    // it.
    std::unique_ptr<CText> MakeText(int font, int base, int height, const std::string& data, int left, int top)
    {
        auto t = std::make_unique<CText>(1);
        t->m_nFont = font;
        t->m_nBaseExp = base;
        t->m_nHeightExp = height;
        t->m_strData = data;
        t->m_rect = Rect(left, top, left, top);
        t->RecalcExtent();
        return t;
    }
    // A shown dialog with the values of the text.
    std::unique_ptr<CTextDlg> Open(const CText& t, float d = 8.0f)
    {
        // The dialog is shown without blocking, so a test can change fields, call accept() and
        // read result() in a straight line. It works on a snapshot of the values: the text itself
        // stays as it was even after an accepted OK.
        auto dlg = std::make_unique<CTextDlg>();
        // One resolution serves both axes. The model code is read at this moment, so a test has to
        // set theApp.m_printer.Model before calling Open().
        dlg->m_values = TextDialogValuesOf(t, kLabel, kOffset, d, d, theApp.m_printer.Model);
        dlg->show();
        return dlg;
    }
    PrinterSettings m_printer;
    AddonFontTable m_addons{};
    DefaultDirectories m_dirs;
    velk::FakeClock m_clock;
    // Collects messages for the whole life of the fixture. They add up, so a test calls Clear()
    // before the step whose messages it wants to compare.
    velk::ScopedMessageRecorder m_messages;
};

TEST_F(TextDlgTest, FontListByModelCode)
{
    auto t = MakeText(0, 1, 1, "A", 100, 100);
    theApp.m_printer.Model = 1;
    auto first = Open(*t);
    // An ASSERT, because itemText(7) below means something only when the list has eight entries.
    // COMPACT is the last of them on code 1.
    ASSERT_EQ(Combo(*first, 109)->count(), 8);
    EXPECT_EQ(Combo(*first, 109)->itemText(7), "COMPACT");
    SavePicture(*first, "TextDlg");

    theApp.m_printer.Model = 12;
    // A new dialog is opened after each change, since the values come from the model and font
    // table in force when it is built.
    auto title = Open(*t);
    ASSERT_EQ(Combo(*title, 109)->count(), 123);
    EXPECT_EQ(Combo(*title, 109)->itemText(6), "TITLE");
    EXPECT_EQ(Combo(*title, 109)->itemText(11), "***");
    // Add-on entry 0 appears as list item 11, so list index and add-on index differ by 11. The
    // preview test relies on the same shift.
    theApp.m_addonFonts[0].SetFontName("HEBREW 24");
    auto named = Open(*t);
    EXPECT_EQ(Combo(*named, 109)->itemText(11), "HEBREW 24");
    EXPECT_EQ(Combo(*named, 109)->currentIndex(), 0);
}

TEST_F(TextDlgTest, TitleMagnificationsShownHalvedAndStoredBack)
{
    struct Case {
        int code;
        const char* base;
        const char* height;
    };
    // The text holds 4 and 6 in both cases. Code 12 shows them halved as 2 and 3, code 19 shows
    // them as they are. After OK both must be 4 and 6 again, so a halving without its doubling on
    // the way back would fail here.
    for (const Case& c : {Case{12, "2", "3"}, Case{19, "4", "6"}}) {
        theApp.m_printer.Model = c.code;
        auto t = MakeText(6, 4, 6, "AB", 100, 100);
        WhenShown<CTextDlg>([&](CTextDlg& d) {
            EXPECT_EQ(Combo(d, 110)->currentText(), c.base) << c.code;
            EXPECT_EQ(Combo(d, 111)->currentText(), c.height) << c.code;
            d.accept();
        });
        // EditProperties returns 1 after an OK and 0 after a cancel. The answer was registered
        // above because this call does not return while the dialog is open.
        EXPECT_EQ(t->EditProperties(kLabel, kOffset, 8.0f, 8.0f), 1);
        EXPECT_EQ(t->m_nBaseExp, 4);
        EXPECT_EQ(t->m_nHeightExp, 6);
    }
}

TEST_F(TextDlgTest, TitleCheckOnTitleModelsOnly)
{
    struct Case {
        int code;
        const char* data;
        bool accepted;
    };
    // On code 12 lower-case letters and the colon are refused, while capitals, digits, space and
    // the signs * - / pass. Code 19 takes "abc" in the same font number, so the check hangs on the
    // model as well as the font.
    const Case cases[] = {
        {12, "abc", false}, {12, "AB 09*-/", true}, {19, "abc", true}, {12, "09:30", false},
    };
    for (const Case& c : cases) {
        theApp.m_printer.Model = c.code;
        auto t = MakeText(6, 2, 2, "A", 100, 100);
        auto d = Open(*t);
        Edit(*d, 118)->setText(QString::fromLatin1(c.data));
        // Drops whatever opening the dialog may have recorded, so that the ids below belong to
        // this accept() alone.
        m_messages.Clear();
        d->accept();
        // A refused accept() leaves result() at its initial value, which is not Accepted.
        EXPECT_EQ(d->result() == QDialog::Accepted, c.accepted) << c.code << c.data;
        EXPECT_EQ(m_messages.Ids(), c.accepted ? std::vector<int>{} : std::vector<int>{56}) << c.data;
        if (!c.accepted)
            EXPECT_NE(m_messages.shown[0].text.find("Characters allowed with TITLE font"), std::string::npos);
    }
    // An empty data text: string 71 on every model.
    auto t = MakeText(0, 1, 1, "A", 100, 100);
    // Uses font 0 instead of 6, so the refusal cannot come from the TITLE character check.
    auto d = Open(*t);
    Edit(*d, 118)->clear();
    m_messages.Clear();
    d->accept();
    EXPECT_EQ(m_messages.Ids(), std::vector<int>{71});
    EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(TextDlgTest, PositionBounds)
{
    // The top-left corner at the label's corner: X 0, Y the offset.
    auto t = MakeText(0, 1, 1, "A", kLabel.left, kLabel.top + kOffset);
    auto d = Open(*t);
    EXPECT_EQ(Edit(*d, 119)->text(), "0");
    EXPECT_EQ(Edit(*d, 117)->text(), "2");
    // Just under the lower bound of 2, to show that the limit is compared with the fraction and
    // not with a rounded value.
    Edit(*d, 117)->setText("1.99");
    d->accept();
    EXPECT_EQ(Texts(m_messages), std::vector<std::string>{"Please enter a number between 2 and 77."});
    EXPECT_NE(d->result(), QDialog::Accepted);

    // 8 dots left of the label shows -1, refused until in range.
    auto left = MakeText(0, 1, 1, "A", kLabel.left - 8, kLabel.top + kOffset + 8);
    m_messages.Clear();
    WhenShown<CTextDlg>([&](CTextDlg& dlg) {
        EXPECT_EQ(Edit(dlg, 119)->text(), "-1");
        dlg.accept();
        // Compared after the first accept() only; the second refusal adds another message to the
        // recorder.
        EXPECT_EQ(Texts(m_messages), std::vector<std::string>{"Please enter a number between 0 and 100."});
        EXPECT_TRUE(dlg.isVisible());
        Edit(dlg, 119)->setText("100.01");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        Edit(dlg, 119)->setText("0");
        dlg.accept();
    });
    EXPECT_EQ(left->EditProperties(kLabel, kOffset, 8.0f, 8.0f), 1);
    // X 0 leads back to dot 41, the label's left edge. Y was not edited, so the top must keep its
    // exact dot.
    EXPECT_EQ(left->m_rect.left, kLabel.left);
    EXPECT_EQ(left->m_rect.top, kLabel.top + kOffset + 8);
}

TEST_F(TextDlgTest, UnchangedOkKeepsEveryDotAndCancelKeepsTheRecord)
{
    for (float dpm : {7.52f, 8.0f, 11.8f}) {
        // Many of these offsets have no short decimal form: 333 dots at 11.8 are 28.2203... units.
        // The field can show only a rounded number, yet OK must return the same dot. The whole
        // rectangle is compared, so a changed size would fail too.
        for (int dots : {0, 47, 94, 141, 333, 501, 555}) {
            auto t = MakeText(2, 2, 3, "Ab", kLabel.left + dots, kLabel.top + kOffset + dots);
            const Rect was = t->m_rect;
            WhenShown<CTextDlg>([](CTextDlg& d) { d.accept(); });
            EXPECT_EQ(t->EditProperties(kLabel, kOffset, dpm, dpm), 1);
            EXPECT_EQ(t->m_rect, was) << dpm << " " << dots;
        }
    }
    auto t = MakeText(6, 4, 6, "AB", 100, 100);
    t->m_nDataKind = DATA_PRINTER_COUNTER;
    // Gives the counter the display text that belongs to its kind before the first bytes are
    // taken, so the comparison starts from a consistent record.
    t->m_strData = t->ComputeDisplayText();
    velk::Archive before;
    t->Serialize(before);
    WhenShown<CTextDlg>([](CTextDlg& d) {
        Edit(d, 119)->setText("3");
        // The font handler runs inside the dialog before the cancel, so this also covers changes
        // made by handlers and not just by typing.
        Choose(Combo(d, 109), 0);
        d.reject();
    });
    EXPECT_EQ(t->EditProperties(kLabel, kOffset, 8.0f, 8.0f), 0);
    velk::Archive after;
    t->Serialize(after);
    // Comparing the serialized bytes covers all that the record stores, without naming the fields
    // one by one.
    EXPECT_EQ(after.Bytes(), before.Bytes());
}

TEST_F(TextDlgTest, KindChanges)
{
    // A cancelled counter keeps the data text; the field becomes read-only.
    auto t = MakeText(0, 1, 1, "HELLO", 100, 100);
    auto d = Open(*t);
    EXPECT_FALSE(Edit(*d, 118)->isReadOnly());
    // Choosing the counter kind opens this dialog from within the handler, so its answer has to be
    // waiting before Choose() is called.
    WhenShown<CTextCounterDlg>([](CTextCounterDlg& c) { c.reject(); });
    Choose(Combo(*d, 115), DATA_PRINTER_COUNTER);
    // Cancelling the inner dialog does not undo the chosen kind: the old text stays, but the field
    // is locked as for a counter.
    EXPECT_EQ(Edit(*d, 118)->text(), "HELLO");
    EXPECT_TRUE(Edit(*d, 118)->isReadOnly());

    // A counter confirmed: its description.
    WhenShown<CTextCounterDlg>([](CTextCounterDlg& c) {
        Edit(c, 102)->setText("7");
        Edit(c, 103)->setText("1");
        Edit(c, 104)->setText("99999");
        Edit(c, 105)->setText("1");
        Combo(c, 117)->setCurrentIndex(1);
        Edit(c, 107)->setText("NR");
        Combo(c, 118)->setCurrentIndex(4);
        Combo(c, 116)->setCurrentIndex(0);
        c.accept();
    });
    // Opens the settings of the kind already chosen, so the kind list need not be touched again.
    d->OnSetting();
    // Prefix NR, then the start value 7 padded to five places. Item 4 of the digits list stands
    // for five digits, and the values keep the list index 4, not the number of digits.
    EXPECT_EQ(Edit(*d, 118)->text(), "NR00007");
    EXPECT_EQ(d->m_values.kinds.counter.digits, 4);

    // A variable text made fixed: source and field number emptied at once.
    auto v = MakeText(0, 1, 1, "DATA", 100, 100);
    v->m_nDataKind = DATA_VARIABLE;
    v->m_bVariable = 1;
    v->m_strSource = "from file";
    v->m_nDataSource = SOURCE_DATABASE;
    v->m_nFieldNumber = 3;
    auto vd = Open(*v);
    EXPECT_EQ(Edit(*vd, 102)->text(), "from file");
    EXPECT_EQ(Edit(*vd, 134)->text(), "3");
    // No answer is registered here, because the fixed kind is expected to open no dialog. The data
    // text "DATA" survives while the variable's own settings are cleared.
    Choose(Combo(*vd, 115), DATA_FIXED);
    EXPECT_EQ(Edit(*vd, 102)->text(), "");
    EXPECT_EQ(Edit(*vd, 134)->text(), "0");
    EXPECT_EQ(vd->m_values.variable, 0);
    EXPECT_EQ(Edit(*vd, 118)->text(), "DATA");

    // Keyboard: "from keyboard", field 0.
    WhenShown<CTextVariableFieldDlg>([](CTextVariableFieldDlg& f) {
        // Goes through Choose() because the source list has a handler of its own, which the new
        // source text and field number depend on.
        Choose(Combo(f, 112), SOURCE_KEYBOARD);
        f.accept();
    });
    Choose(Combo(*vd, 115), DATA_VARIABLE);
    EXPECT_EQ(Edit(*vd, 102)->text(), "from keyboard");
    EXPECT_EQ(Edit(*vd, 134)->text(), "0");
    EXPECT_EQ(vd->m_values.variable, 1);
    // Unlike a counter, a variable text leaves the data field open for typing.
    EXPECT_FALSE(Edit(*vd, 118)->isReadOnly());
}

TEST_F(TextDlgTest, ClockSamples)
{
    // Printer clock format 4 at 14:05 with "RTC_Mode" 1 and 0.
    for (int rtc : {1, 0}) {
        // Set before Open(), so that dialog and sample both work with this mode. The suffix "PM"
        // appears with mode 1 and is missing with mode 0, for the same format number.
        theApp.m_printer.RTC_Mode = rtc;
        auto t = MakeText(0, 1, 1, "X", 100, 100);
        auto d = Open(*t);
        WhenShown<CPrinterClockDlg>([](CPrinterClockDlg& c) {
            EXPECT_EQ(Combo(c, 112)->count(), 9);
            Combo(c, 112)->setCurrentIndex(4);
            c.accept();
        });
        Choose(Combo(*d, 115), DATA_PRINTER_CLOCK);
        EXPECT_EQ(Edit(*d, 118)->text(), rtc ? "14:05 PM" : "14:05");
        EXPECT_EQ(d->m_values.kinds.printerClockFormat, 4);
    }
    // PC clock format 0 at 09:30 on the TITLE font of code 12.
    m_clock.SetLocalTime(velk::test::FixedLocalTime(9, 30, 0));
    auto t = MakeText(6, 2, 2, "X", 100, 100);
    auto d = Open(*t);
    WhenShown<CPcClockDlg>([](CPcClockDlg& c) {
        SavePicture(c, "PcClockDlg");
        Combo(c, 112)->setCurrentIndex(0);
        c.accept();
    });
    Choose(Combo(*d, 115), DATA_PC_TIME);
    // The TITLE font on code 12 does not take a colon, as the character check above shows, so the
    // sample has a star in its place.
    EXPECT_EQ(Edit(*d, 118)->text(), "09*30");
    EXPECT_EQ(d->m_values.variable, 1);
    // The expiry date, 30 days on.
    WhenShown<CExpiringDateDlg>([](CExpiringDateDlg& c) {
        Edit(c, 102)->setText("30");
        c.accept();
    });
    Choose(Combo(*d, 115), DATA_EXPIRY_DATE);
    // The slashes stay, since the TITLE font accepts them. Day and month are both 4 here, so this
    // value does not tell which of them comes first.
    EXPECT_EQ(Edit(*d, 118)->text(), "04/04/2024");
}

TEST_F(TextDlgTest, EuroTextFramedByItsConvertedAmount)
{
    auto t = MakeText(0, 1, 1, "1", 100, 100);
    WhenShown<CTextDlg>([](CTextDlg& d) {
        // The inner answer is registered from inside the outer one. WhenShown serves the next
        // dialog to appear, and that has to be the Text dialog first and the conversion dialog
        // second.
        WhenShown<CEuroConversionDlg>([](CEuroConversionDlg& c) {
            EXPECT_EQ(Combo(c, 112)->itemText(13), "EUR -> ESP");
            Combo(c, 112)->setCurrentIndex(13);
            c.accept();
        });
        Choose(Combo(d, 115), DATA_CURRENCY);
        // The data text is the amount to convert, so it stays editable.
        EXPECT_FALSE(Edit(d, 118)->isReadOnly());
        d.accept();
    });
    EXPECT_EQ(t->EditProperties(kLabel, kOffset, 8.0f, 8.0f), 1);
    EXPECT_EQ(t->m_nDataKind, DATA_CURRENCY);
    EXPECT_EQ(t->m_nEuroDirection, 13);
    // One euro is 166.386 pesetas, rounded to two places.
    EXPECT_EQ(t->GetEuroText(), "166.39");
    // The frame spans the six characters of "166.39" and not the single character "1" held as
    // data, so the extent has to be computed from the converted text.
    EXPECT_EQ(t->m_rect.Width(), 6 * PrinterFontCellWidth(12, theApp.m_addonFonts, 0));
}

TEST_F(TextDlgTest, PreviewAndTheDataFieldsCharacterSet)
{
    // A reference into the global table, so the dialog sees the changes below; TearDown restores
    // the table.
    AddonFontEntry& e = theApp.m_addonFonts[0];
    e.SetFontName("RUSSIAN");
    // A face that no system is expected to have forces the fallback face, which makes the family
    // check independent of installed fonts.
    std::snprintf(e.faceName.data(), e.faceName.size(), "No Such Face");
    e.cellHeight = 30;
    e.codePage = 1;
    e.bold = 1;
    e.italic = 1;
    // Two bytes that are letters in both code pages: C0 and E1 read as "Àá" in Windows-1252 and as
    // "Аб" in Windows-1251. The test follows these bytes through both readings.
    auto t = MakeText(0, 1, 1, "\xC0\xE1", 100, 100);
    auto d = Open(*t);
    EXPECT_EQ(d->findChild<QLabel*>("static103")->text(), "123 Sample");
    EXPECT_EQ(d->PreviewFont().pixelSize(), 8);
    EXPECT_EQ(Edit(*d, 118)->text(), QString::fromUtf8("\xC3\x80\xC3\xA1"));   // Windows-1252
    EXPECT_EQ(d->DataCharSet(), velk::ANSI_CHARSET);

    // List item 11 is add-on entry 0, set up above with code page 1.
    Choose(Combo(*d, 109), 11);
    EXPECT_EQ(d->DataCharSet(), velk::RUSSIAN_CHARSET);
    // Changing the font changes how the bytes are read, not the bytes, so the field shows other
    // letters for the same data.
    EXPECT_EQ(Edit(*d, 118)->text(), QString::fromUtf8("\xD0\x90\xD0\xB1"));   // "Аб"
    EXPECT_EQ(d->PreviewFont().family(), kFallbackPreviewFace);
    // Size, weight and slant come from the add-on entry even though the face itself was replaced.
    EXPECT_EQ(d->PreviewFont().pixelSize(), 30);
    EXPECT_TRUE(d->PreviewFont().bold());
    EXPECT_TRUE(d->PreviewFont().italic());
    // A resident font afterwards keeps the Russian set; the bytes stay.
    Choose(Combo(*d, 109), 0);
    EXPECT_EQ(d->DataCharSet(), velk::RUSSIAN_CHARSET);
    EXPECT_EQ(d->PreviewFont().pixelSize(), 8);
    // Moves the field contents into m_values without closing the dialog, so the stored bytes can
    // be compared in between.
    ASSERT_TRUE(d->SaveControls());
    EXPECT_EQ(d->m_values.data, "\xC0\xE1");
    // Typed Cyrillic goes into the object as code page 1251 bytes.
    Edit(*d, 118)->setText(QString::fromUtf8("\xD0\x96"));   // "Ж"
    ASSERT_TRUE(d->SaveControls());
    // The two UTF-8 bytes of the typed letter become the one byte C6, because the Russian set is
    // still in force although font 0 is selected.
    EXPECT_EQ(d->m_values.data, "\xC6");
}

// ---------------------------------------------------------------- kind dialogs

TEST_F(TextDlgTest, CounterDialogRangeFieldsAndChecks)
{
    // Runs through the model codes 1 to 31, so a code that wrongly joins or leaves the group with
    // locked range fields is noticed.
    for (int code = 1; code <= 31; ++code) {
        theApp.m_printer.Model = code;
        CTextCounterDlg c;
        c.show();
        const bool disabled = code == 3 || code == 4 || code == 8 || code == 9 || code == 19 || code == 21;
        EXPECT_EQ(Edit(c, 103)->isEnabled(), !disabled) << code;
        EXPECT_EQ(Edit(c, 104)->isEnabled(), !disabled) << code;
    }
    struct Case {
        int code;
        const char *start, *minimum, *maximum, *increment, *repeat;
        std::vector<int> ids;
    };
    // One id is expected per refused case. The last line has two wrong fields and still gives a
    // single 58, so checking stops at the first fault. A start value of 17 characters and a
    // negative repeat have ids of their own.
    const Case cases[] = {
        {12, "1", "1", "100", "1", "1", {}},
        {12, "12a", "1", "100", "1", "1", {58}},
        {12, "1", "1", "100", "x", "1", {58}},
        {12, "1", "1", "100", "1", "-1", {61719}},
        {12, "12345678901234567", "1", "100", "1", "1", {61716}},
        {3, "1", "", "100", "1", "1", {58}},   // disabled, still checked
        {12, "1", "", "1a", "1", "1", {58}},   // maximum before minimum
    };
    theApp.m_printer.Model = 12;
    for (const Case& k : cases) {
        theApp.m_printer.Model = k.code;
        CTextCounterDlg c;
        c.show();
        Edit(c, 102)->setText(k.start);
        Edit(c, 103)->setText(k.minimum);
        Edit(c, 104)->setText(k.maximum);
        Edit(c, 105)->setText(k.increment);
        Edit(c, 106)->setText(k.repeat);
        m_messages.Clear();
        // Called directly on a shown dialog, so a refusal simply returns here and result() can be
        // read.
        c.accept();
        EXPECT_EQ(m_messages.Ids(), k.ids) << k.start;
        EXPECT_EQ(c.result() == QDialog::Accepted, k.ids.empty()) << k.start;
    }
    m_messages.Clear();
    CTextCounterDlg c;
    c.show();
    Edit(c, 102)->setText("1");
    Edit(c, 103)->setText("1");
    Edit(c, 104)->setText("1a");
    Edit(c, 105)->setText("1");
    Edit(c, 106)->setText("1");
    c.accept();
    EXPECT_EQ(Texts(m_messages), std::vector<std::string>{"Please enter a numeric value"});
    // The refused dialog is still open, so the picture shows it with the wrong maximum in place.
    SavePicture(c, "TextCounterDlg");
}

TEST_F(TextDlgTest, SoftwareCounterAndExpiryChecks)
{
    struct Case {
        int editId;
        const char* text;
        const char* message;
    };
    // Both sides of the range are tried: 0 and 65536 are refused and 65535 passes. A null message
    // marks the accepted case.
    const Case sw[] = {
        {170, "0", "Please enter an integer between 1 and 65535."},
        {170, "65536", "Please enter an integer between 1 and 65535."},
        {108, "x", "Please enter a positive integer."},
        {170, "65535", nullptr},
    };
    for (const Case& k : sw) {
        CTextSwCounterDlg c;
        // Starts both repeat values at 1, so the fields that a case leaves alone do not raise a
        // message of their own.
        c.m_nRepeat = 1;
        c.m_nLetterRepeat = 1;
        c.show();
        EXPECT_EQ(Edit(c, 168)->text(), "1");
        EXPECT_EQ(Edit(c, 168)->maxLength(), 16);
        Edit(c, k.editId)->setText(k.text);
        m_messages.Clear();
        c.accept();
        EXPECT_EQ(Texts(m_messages), k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
        if (!k.message)
            SavePicture(c, "TextSwCounterDlg");
    }
    // -1 is a readable integer and gets the range message, while "x" cannot be read and gets the
    // other one. 9999 is the largest number of days taken.
    const Case expiry[] = {
        {102, "10000", "Please enter an integer between 0 and 9999."},
        {102, "-1", "Please enter an integer between 0 and 9999."},
        {102, "x", "Please enter an integer."},
        {102, "9999", nullptr},
    };
    for (const Case& k : expiry) {
        CExpiringDateDlg c;
        c.show();
        Edit(c, k.editId)->setText(k.text);
        m_messages.Clear();
        c.accept();
        EXPECT_EQ(Texts(m_messages), k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
        if (!k.message) {
            // m_nDays holds the typed number once accept() has gone through.
            EXPECT_EQ(c.m_nDays, 9999);
            SavePicture(c, "ExpiringDateDlg");
        }
    }
    CPrinterClockDlg printer;
    printer.show();
    SavePicture(printer, "PrinterClockDlg");
    CTextSpecialFieldDlg special;
    special.show();
    EXPECT_EQ(Combo(special, 112)->count(), 28);
    EXPECT_EQ(Combo(special, 112)->currentIndex(), 0);
    SavePicture(special, "TextSpecialFieldDlg");
    CEuroConversionDlg euro;
    euro.show();
    EXPECT_EQ(Combo(euro, 112)->count(), 22);
    // The conversion list starts with nothing selected, in contrast to the special field list,
    // which starts at item 0.
    EXPECT_EQ(Combo(euro, 112)->currentIndex(), -1);
    SavePicture(euro, "EuroConversionDlg");
}

// Stands in for the file chooser: the override returns a prepared path and notes the folder it was
// asked to start in, so the browse button can be clicked without a system dialog.
class BrowsingFieldDlg : public CTextVariableFieldDlg {
public:
    std::string answer;
    std::string askedFolder;
protected:
    std::string AskDataFile(const std::string& folder) override
    {
        askedFolder = folder;
        return answer;
    }
};

TEST_F(TextDlgTest, VariableFieldFromAFile)
{
    const std::string folder = velk::test::NewTempFolder("labels");
    const std::string db = folder + "/goods.txt";
    // Two tabs in a row enclose an empty name, so the header yields CODE, an empty entry and
    // PRICE. The empty one has to be counted, or the number of PRICE would be off by one.
    velk::test::WriteFile(db, "CODE\t\tPRICE\r\n1\t\t2.50\r\n");
    theApp.m_dirs.DirEtichette = folder;

    // Browse from the label folder; the header lists three entries.
    BrowsingFieldDlg f;
    f.m_nSource = SOURCE_DATABASE;
    // No field is chosen yet.
    f.m_nRecordField = -1;
    f.show();
    // Must be set before the click, which calls AskDataFile before it returns.
    f.answer = db;
    f.findChild<QPushButton*>("button149")->click();
    EXPECT_EQ(f.askedFolder, folder);
    ASSERT_EQ(Combo(f, 113)->count(), 3);
    EXPECT_EQ(Combo(f, 113)->itemText(1), "");
    EXPECT_EQ(Edit(f, 102)->text(), QString::fromStdString(db));
    SavePicture(f, "TextVariableFieldDlg");

    // Through the Text dialog: PRICE is field 3.
    auto t = MakeText(0, 1, 1, "DATA", 100, 100);
    auto d = Open(*t);
    WhenShown<CTextVariableFieldDlg>([&](CTextVariableFieldDlg& v) {
        Choose(Combo(v, 112), SOURCE_DATABASE);
        // Fills the field list, so it has to come before the choice of item 2. Should the ASSERT
        // fail, it leaves just this lambda, and WhenShown then closes the dialog.
        ASSERT_TRUE(v.ReadFieldNames(db));
        Choose(Combo(v, 113), 2);
        Edit(v, 102)->setText(QString::fromStdString(db));
        v.accept();
    });
    Choose(Combo(*d, 115), DATA_VARIABLE);
    // Field numbers count from 1 while list items count from 0, so item 2 is stored as 3.
    EXPECT_EQ(d->m_values.fieldNumber, 3);
    EXPECT_EQ(d->m_values.source, db);
    EXPECT_EQ(d->m_values.kinds.dataSource, SOURCE_DATABASE);

    // Reopened with the source "from file" (no data file): string 32 at start.
    m_messages.Clear();
    CTextVariableFieldDlg again;
    again.m_nSource = SOURCE_DATABASE;
    // This is the placeholder text and not a path, so reading field names at start fails with a
    // message; the field list stays enabled all the same.
    again.m_strSourceData = "from file";
    again.show();
    EXPECT_EQ(m_messages.Ids(), std::vector<int>{32});
    EXPECT_TRUE(Combo(again, 113)->isEnabled());
    // Another source empties the data and disables browsing.
    Choose(Combo(again, 112), SOURCE_SERIAL);
    EXPECT_EQ(Edit(again, 102)->text(), "");
    EXPECT_FALSE(again.findChild<QPushButton*>("button149")->isEnabled());
}

} // namespace
