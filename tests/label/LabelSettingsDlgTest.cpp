// The Label Settings and Weblane parameters dialogs on the offscreen
// platform: enabling by model, refused values, the document changed once.
#include "label/ui/LabelSettingsDlg.h"
#include "label/ui/WeblaneParamsDlg.h"

#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using velk::SettingsStore;

// Puts the application's global printer settings into a known state. They outlive a test, so each
// case calls this before it creates its document and dialog; the reset also keeps values set for
// an earlier model from leaking in. The model code and the model-list index are separate inputs,
// and different limits and enabling rules depend on each.
void UseModel(int modelCode, int modelListIndex = 16)
{
    theApp.ResetToConstructorValues();
    theApp.m_printer.Model = modelCode;
    theApp.m_printer.ModelLISTA = modelListIndex;
}

// Finds a control by id and checks its class. A missing control or one of another class gives null
// and a recorded failure naming the id. EXPECT is used because ASSERT needs a function that
// returns void.
template <class Dialog>
QLineEdit* EditOf(const Dialog& dlg, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(dlg.Control(id));
    EXPECT_NE(edit, nullptr) << "edit " << id;
    return edit;
}

template <class Dialog>
QAbstractButton* ButtonOf(const Dialog& dlg, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dlg.Control(id));
    EXPECT_NE(button, nullptr) << "button " << id;
    return button;
}

QComboBox* ComboOf(const CLabelSettingsDlg& dlg, int id)
{
    auto* combo = qobject_cast<QComboBox*>(dlg.Control(id));
    EXPECT_NE(combo, nullptr) << "combo " << id;
    return combo;
}

// Replaces the text of an edit as typing would.
void Type(QLineEdit* edit, const QString& text)
{
    // Deleting first means the field passes through the empty state before the new text arrives,
    // one key event per character. With an empty text no further keys are sent and the field stays
    // cleared.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Runs `step` once the next modal dialog runs.
void WhenModal(std::function<void(QWidget*)> step)
{
    // A modal dialog blocks its caller, so the step has to be queued before the call that opens
    // it; the zero timer then fires inside the dialog's own event loop. The step must close the
    // dialog, or that call never returns. The timer serves one dialog only and is armed again for
    // the next.
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// The ids checked for every model by EnablingByModelCode. A control left out of this list is not
// checked there at all.
const int kLabelControls[] = {101, 102, 103, 124, 127, 130, 133, 134, 188, 108, 109, 131, 132, 141,
                              126, 135, 136, 137, 104, 150, 215, 152, 151, 153, 138, 143, 129, 145, 146, 248};

// ---------------------------------------------------------------- Label Settings

TEST(LabelSettingsDlg, EnablingByModelCode)
{
    // The ids in disabled must be off, and every other id of kLabelControls must be on. mediaItems
    // is the length of list 138 and letters the content of list 134, where an empty list has two
    // meanings, settled below by the model code.
    struct Case {
        int model;
        std::set<int> disabled;
        int mediaItems;
        QStringList letters;
    } cases[] = {
        {1, {133, 130, 131, 134, 145, 248}, 2, {}},
        {2, {133, 130, 131, 134, 145, 248}, 2, {}},
        {3, {133, 130, 145, 248}, 2, {"A", "B", "C", "D", "E"}},
        {9, {133, 130, 145, 248}, 2, {"A", "B", "C", "D", "E"}},
        {5, {138, 129, 143, 145, 248}, 4, {}},
        {17, {138, 129, 143, 145, 248}, 4, {}},
        {12, {248}, 4, {}},
        {31, {248}, 4, {}},
        {24, {103, 124, 127, 130, 126, 135, 138, 129, 143}, 4, {}},
        {27, {103, 127, 130, 126, 135, 138, 129, 143}, 4, {}},
        {29, {103, 127, 130, 126, 135, 138, 129, 143}, 4, {}},
        {0, {145, 248}, 4, {}},   // outside the tables: only the first step
    };
    QStringList az;
    for (char c = 'A'; c <= 'Z'; ++c)
        az << QString(QChar(c));
    for (const Case& c : cases) {
        UseModel(c.model);
        CVelkDoc doc;
        CLabelSettingsDlg dlg(LoadLabelSettings(doc));
        dlg.show();
        SCOPED_TRACE("model " + std::to_string(c.model));
        for (int id : kLabelControls)
            EXPECT_EQ(dlg.Control(id)->isEnabled(), c.disabled.count(id) == 0) << "control " << id;
        EXPECT_EQ(ComboOf(dlg, 138)->count(), c.mediaItems);
        QStringList letters;
        for (int i = 0; i < ComboOf(dlg, 134)->count(); ++i)
            letters << ComboOf(dlg, 134)->itemText(i);
        // An empty letters entry stands for A to Z when the model is 5 to 31, and for a list
        // without items otherwise. Model 12 therefore expects 26 letters, models 0 and 1 expect
        // none, and model 9 expects its own A to E.
        const bool someLetters = c.model >= 5 && c.model <= 31;
        EXPECT_EQ(letters, someLetters && c.letters.isEmpty() ? az : c.letters);
    }
}

TEST(LabelSettingsDlg, ShowsTheDocumentsValues)
{
    UseModel(12);
    CVelkDoc doc;
    doc.m_nWidth = 101;
    doc.m_nLength = 800;
    doc.m_nSpeed = 95;
    doc.m_nLayoutLetter = 'D';
    doc.m_nSerialBaud = 5;
    doc.m_bCutter = 1;
    CLabelSettingsDlg dlg(LoadLabelSettings(doc));
    dlg.show();
    // Millimetres are rounded up to two decimals, not to the nearest. 800 / 7.52 is 106.383 and
    // shows as 106.39; storing cuts 106.39 x 7.52 = 800.05 back to 800 dots, whereas 106.38 would
    // give 799.98 and lose a dot.
    EXPECT_EQ(EditOf(dlg, 101)->text(), QStringLiteral("12.63"));    // 101 dots at 8
    EXPECT_EQ(EditOf(dlg, 102)->text(), QStringLiteral("106.39"));   // 800 dots at 7.52
    EXPECT_EQ(EditOf(dlg, 103)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(EditOf(dlg, 124)->text(), QStringLiteral("95"));
    EXPECT_EQ(ComboOf(dlg, 134)->currentText(), QStringLiteral("D"));
    // The document holds a position in the list of baud rates, not the rate itself: 5 selects
    // 38400.
    EXPECT_EQ(ComboOf(dlg, 215)->currentText(), QStringLiteral("38400"));
    EXPECT_TRUE(ButtonOf(dlg, 126)->isChecked());
    EXPECT_TRUE(ButtonOf(dlg, 109)->isChecked());
    EXPECT_FALSE(ButtonOf(dlg, 108)->isChecked());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Label Settings"));
}

// Media type 3 has no entry in the two-item list of model 1, so the dialog falls back to the first
// item, and OK then writes 0 over the 3 in the document.
TEST(LabelSettingsDlg, TicketBecomesLabelWhereTheModelHasNoTicket)
{
    UseModel(1);
    CVelkDoc doc;
    doc.m_nMediaType = 3;
    bool shown = false;
    WhenModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CLabelSettingsDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        QComboBox* media = ComboOf(*dlg, 138);
        EXPECT_EQ(media->count(), 2);
        EXPECT_EQ(media->currentText(), QStringLiteral("Label"));
        EXPECT_EQ(media->itemText(1), QStringLiteral("Continuous paper"));
        // Set only after the checks above, because a failed ASSERT leaves just the lambda and not
        // the test.
        shown = true;
        ButtonOf(*dlg, 1)->click();
    });
    EXPECT_TRUE(OnLabelSettings(doc));
    EXPECT_TRUE(shown);
    EXPECT_EQ(doc.m_nMediaType, 0);
}

TEST(LabelSettingsDlg, RefusedValueShowsItsMessageAndKeepsTheDialogOpen)
{
    // 61712 and 61713 answer text that does not parse as an integer or a number, 61714 and 61715 a
    // value out of range. An integer field refuses "9.5" as text, before any range is looked at.
    // Several limits are dot counts turned into millimetres: 999 / 7.52 = 132.846, rounded up to
    // 132.85.
    struct Case {
        int control;
        const char* text;
        int messageId;
        const char* message;
    } cases[] = {
        {101, "200", 61715, "Please enter a number between 1 and 102."},
        {101, "0.5", 61715, "Please enter a number between 1 and 102."},
        {102, "4000.5", 61715, "Please enter a number between 1 and 4000."},
        {103, "abc", 61713, "Please enter a number."},
        {103, "133", 61715, "Please enter a number between 0 and 132.85."},
        {124, "101", 61714, "Please enter an integer between 1 and 100."},   // model-list index 13
        {124, "9.5", 61712, "Please enter an integer."},
        {127, "-1", 61715, "Please enter a number between 0 and 132.85."},
        {130, "8714.78", 61715, "Please enter a number between 0 and 8714.77."},
        {132, "101", 61714, "Please enter an integer between 0 and 100."},
        {135, "1000", 61714, "Please enter an integer between 1 and 999."},
        {104, "256", 61714, "Please enter an integer between 1 and 255."},
    };
    for (const Case& c : cases) {
        // The index matters here: with 13 the highest speed is 100, while the warnings test below
        // gets 151 accepted with the default index 16.
        UseModel(12, 13);
        CVelkDoc doc;
        // Copies the label fields only, as a reference for the check that OK in the dialog leaves
        // the document alone.
        const CLabelFields before = doc;
        CLabelSettingsDlg dlg(LoadLabelSettings(doc));
        dlg.show();
        // A widget reports focus only while its window is the active one, so the hasFocus check
        // below depends on this call.
        QApplication::setActiveWindow(&dlg);
        velk::ScopedMessageRecorder messages;
        EditOf(dlg, c.control)->setText(QString::fromLatin1(c.text));
        ButtonOf(dlg, 1)->click();
        SCOPED_TRACE(std::string("control ") + std::to_string(c.control) + " text " + c.text);
        // ASSERT guards the access to shown[0] on the next line, and comparing the whole list also
        // proves that one refused value brings one message, not several.
        ASSERT_EQ(messages.Ids(), std::vector<int>{c.messageId});
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.Control(c.control)->hasFocus());
        // Correcting the value lets OK close the dialog.
        messages.Clear();
        // The replacement must lie in the range of the control under test. For 124 it is exactly
        // 100, which shows that the upper limit itself is allowed; the 1 used for 135 and 104 does
        // the same for their lower limit.
        EditOf(dlg, c.control)->setText(c.control == 101 || c.control == 102 ? QStringLiteral("50") :
                                        c.control == 124 ? QStringLiteral("100") : QStringLiteral("1"));
        ButtonOf(dlg, 1)->click();
        EXPECT_TRUE(messages.Ids().empty());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
        // The document is untouched until its command stores the values.
        EXPECT_EQ(doc.m_nWidth, before.m_nWidth);
        EXPECT_EQ(doc.m_nSpeed, before.m_nSpeed);
    }
}

TEST(LabelSettingsDlg, OffsetNotBelowTheLengthIsRefused)
{
    UseModel(12);
    CVelkDoc doc;
    CLabelSettingsDlg dlg(LoadLabelSettings(doc));
    dlg.show();
    velk::ScopedMessageRecorder messages;
    // Both values are within their own ranges, so only the comparison between the two fields can
    // refuse them. Equal values fail, and 9.5 against 10 passes.
    EditOf(dlg, 102)->setText(QStringLiteral("10"));
    EditOf(dlg, 103)->setText(QStringLiteral("10"));
    ButtonOf(dlg, 1)->click();
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_OFFSET_NOT_BELOW_LENGTH});
    EXPECT_TRUE(dlg.isVisible());
    messages.Clear();
    EditOf(dlg, 103)->setText(QStringLiteral("9.5"));
    ButtonOf(dlg, 1)->click();
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(LabelSettingsDlg, OkChangesTheDocumentOnceAndCancelNotAtAll)
{
    UseModel(12);
    CVelkDoc doc;
    doc.OnNewDocument();
    // Counted after OnNewDocument, so the checks below measure only what the dialog command adds.
    const size_t snapshots = doc.UndoCount();

    // The same edits are made twice, first closed with button 2 (Cancel) and then with button 1
    // (OK), so the difference in the document can only come from the way the dialog was closed.
    WhenModal([](QWidget* modal) {
        auto* dlg = qobject_cast<CLabelSettingsDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        EditOf(*dlg, 101)->setText(QStringLiteral("50.00"));
        EditOf(*dlg, 124)->setText(QStringLiteral("100"));
        ComboOf(*dlg, 134)->setCurrentIndex(3);
        ButtonOf(*dlg, 2)->click();
    });
    EXPECT_FALSE(OnLabelSettings(doc));
    EXPECT_EQ(doc.UndoCount(), snapshots);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nWidth, 816);
    EXPECT_EQ(doc.m_nSpeed, 80);

    WhenModal([](QWidget* modal) {
        auto* dlg = qobject_cast<CLabelSettingsDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        EditOf(*dlg, 101)->setText(QStringLiteral("50.00"));
        EditOf(*dlg, 124)->setText(QStringLiteral("100"));
        ComboOf(*dlg, 134)->setCurrentIndex(3);
        ButtonOf(*dlg, 1)->click();
    });
    EXPECT_TRUE(OnLabelSettings(doc));
    // Three fields change but only one snapshot is added, which is why the single Undo below
    // restores all of them together.
    EXPECT_EQ(doc.UndoCount(), snapshots + 1);
    EXPECT_TRUE(doc.IsModified());
    // 50.00 mm x 8 dots is 400. The 816 seen before is the new document's width of 102 mm. List
    // position 3 is the letter D.
    EXPECT_EQ(doc.m_nWidth, 400);
    EXPECT_EQ(doc.m_nSpeed, 100);
    EXPECT_EQ(doc.m_nLayoutLetter, 'D');

    // One undo brings back the label as it was.
    doc.Undo();
    EXPECT_EQ(doc.m_nWidth, 816);
    EXPECT_EQ(doc.m_nSpeed, 80);
    EXPECT_EQ(doc.m_nLayoutLetter, 'A');
}

TEST(LabelSettingsDlg, ResolutionButtonsKeepMillimetresAndMoveTheLimits)
{
    UseModel(12);
    CVelkDoc doc;
    doc.m_nFeed = 37;   // 4.93 mm
    CLabelSettingsDlg dlg(LoadLabelSettings(doc));
    dlg.show();
    velk::ScopedMessageRecorder messages;
    // The typed text has to survive the change of resolution. Going through dots would spoil it:
    // 5.00 x 3.76 is cut to 18 dots, which would come back as 4.79 mm.
    EditOf(dlg, 127)->setText(QStringLiteral("5.00"));

    // At full resolution an offset of 200 mm is more than 999 dots: the
    // click is refused and Full stays chosen.
    EditOf(dlg, 103)->setText(QStringLiteral("200"));
    ButtonOf(dlg, 108)->click();
    ASSERT_EQ(messages.Ids(), std::vector<int>{61715});
    EXPECT_EQ(messages.shown[0].text, "Please enter a number between 0 and 132.85.");
    EXPECT_TRUE(ButtonOf(dlg, 109)->isChecked());
    // Index 1 is full resolution in the dialog's data, while the document uses 1 for half
    // resolution, as the stored value at the end of this test shows. The two numbers must not be
    // mixed.
    EXPECT_EQ(dlg.m_data.m_nResolutionIndex, 1);

    // A value after the buttons in the exchange order fails as well.
    messages.Clear();
    EditOf(dlg, 103)->setText(QStringLiteral("100"));
    // The offset of 100 mm is now acceptable, so the refusal can only come from control 104, whose
    // lowest value is 1. A click on a resolution button checks this field too, although it is not
    // a measurement in dots.
    EditOf(dlg, 104)->setText(QStringLiteral("0"));
    ButtonOf(dlg, 108)->click();
    ASSERT_EQ(messages.Ids(), std::vector<int>{61714});
    EXPECT_TRUE(ButtonOf(dlg, 109)->isChecked());
    EXPECT_EQ(dlg.m_data.m_nResolutionIndex, 1);

    messages.Clear();
    EditOf(dlg, 104)->setText(QStringLiteral("1"));
    ButtonOf(dlg, 108)->click();
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_TRUE(ButtonOf(dlg, 108)->isChecked());
    EXPECT_EQ(EditOf(dlg, 127)->text(), QStringLiteral("5.00"));
    EXPECT_EQ(EditOf(dlg, 103)->text(), QStringLiteral("100.00"));
    // Half of the 7.52 dots per millimetre used at full resolution. Only the vertical scale is
    // checked here.
    EXPECT_FLOAT_EQ(dlg.m_data.m_fDotsPerMmY, 3.76f);

    // At half resolution 999 dots are 265.70 mm.
    EditOf(dlg, 102)->setText(QStringLiteral("300"));
    EditOf(dlg, 103)->setText(QStringLiteral("265.71"));
    ButtonOf(dlg, 1)->click();
    ASSERT_EQ(messages.Ids(), std::vector<int>{61715});
    EXPECT_EQ(messages.shown[0].text, "Please enter a number between 0 and 265.7.");
    messages.Clear();
    // Above the full-resolution limit of 132.85, so this value is accepted only if the limits
    // really moved with the button.
    EditOf(dlg, 103)->setText(QStringLiteral("199.5"));
    ButtonOf(dlg, 1)->click();
    EXPECT_TRUE(messages.Ids().empty());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    dlg.grab().save(QString::fromStdString(velk::test::OutputFolder() + "/label-settings.png"));

    // The dialog was built directly and not through OnLabelSettings, so its data reaches the
    // document only through this call.
    StoreLabelSettings(doc, dlg.m_data);
    EXPECT_EQ(doc.m_nResolution, 1);
    // Dots are cut, not rounded: 18.8 becomes 18.
    EXPECT_EQ(doc.m_nFeed, 18);      // 5.00 x 3.76
    EXPECT_EQ(doc.m_nOffset, 750);   // 199.5 x 3.76 = 750.12
}

TEST(LabelSettingsDlg, SpeedAndContrastWarningsDoNotStopOk)
{
    // The expected warnings are compared in order, so 35 must come before 72. An empty list means
    // that the model accepts the same speed of 151 without any warning.
    struct Case {
        int model;
        const char* speed;
        const char* contrast;
        std::vector<int> warnings;
    } cases[] = {
        {1, "151", "10", {35}},
        {3, "151", "41", {35, 72}},
        {12, "151", "90", {}},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        CVelkDoc doc;
        doc.m_bReducedHeadEnergy = 0;
        CLabelSettingsDlg dlg(LoadLabelSettings(doc));
        dlg.show();
        velk::ScopedMessageRecorder messages;
        EditOf(dlg, 124)->setText(QString::fromLatin1(c.speed));
        EditOf(dlg, 132)->setText(QString::fromLatin1(c.contrast));
        ButtonOf(dlg, 1)->click();
        EXPECT_EQ(messages.Ids(), c.warnings) << "model " << c.model;
        // Unlike a refused value, a warning lets the same click close the dialog.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

TEST(LabelSettingsDlg, WeblaneValuesReachTheDocumentOnlyWithLabelSettingsOk)
{
    UseModel(24, 41);
    CVelkDoc doc;
    CLabelSettingsDlg dlg(LoadLabelSettings(doc));
    dlg.show();
    ASSERT_TRUE(dlg.Control(248)->isEnabled());
    // Starts at a value that is no valid answer, so the check below fails if the step never
    // reached the Weblane dialog.
    int seenIndex = -1;
    WhenModal([&](QWidget* modal) {
        auto* weblane = qobject_cast<CWeblaneParamsDlg*>(modal);
        ASSERT_NE(weblane, nullptr);
        seenIndex = weblane->m_nModelListIndex;
        EditOf(*weblane, 112)->setText(QStringLiteral("250"));
        ButtonOf(*weblane, 1)->click();
    });
    ButtonOf(dlg, 248)->click();
    EXPECT_EQ(seenIndex, 41);
    // The inner OK changes only the copy held in the Label Settings data. The document keeps its
    // 100 until StoreLabelSettings runs after the outer OK.
    EXPECT_EQ(dlg.m_data.m_weblane.m_nAttesarecnastro, 250);
    EXPECT_EQ(doc.m_nAttesarecnastro, 100);

    // Cancel in the Weblane dialog gives nothing back.
    WhenModal([](QWidget* modal) {
        auto* weblane = qobject_cast<CWeblaneParamsDlg*>(modal);
        ASSERT_NE(weblane, nullptr);
        EditOf(*weblane, 112)->setText(QStringLiteral("300"));
        ButtonOf(*weblane, 2)->click();
    });
    ButtonOf(dlg, 248)->click();
    EXPECT_EQ(dlg.m_data.m_weblane.m_nAttesarecnastro, 250);

    ButtonOf(dlg, 1)->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    StoreLabelSettings(doc, dlg.m_data);
    EXPECT_EQ(doc.m_nAttesarecnastro, 250);
}

// ---------------------------------------------------------------- Weblane parameters

const int kWeblaneControls[] = {102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                112, 113, 114, 115, 116, 246, 247, 248, 258};

// Collects the ids into a set so that one comparison covers the whole dialog and a failure prints
// every disabled id. Ids are local to a dialog: 248 is the button that opens this dialog in Label
// Settings, but a check box here.
std::set<int> DisabledControls(const CWeblaneParamsDlg& dlg)
{
    std::set<int> disabled;
    for (int id : kWeblaneControls)
        if (!dlg.Control(id)->isEnabled())
            disabled.insert(id);
    return disabled;
}

TEST(WeblaneParamsDlg, EnablingByModelListIndex)
{
    // The model-list index decides most of the enabling, and the delay adds control 104 in some
    // cases: index 38 with delay 5 disables it. At index 16 a delay of 5 leaves 104 enabled when
    // the dialog opens, although typing 5 there disables it, as the next test shows.
    struct Case {
        int index;
        int delay;
        std::set<int> disabled;
    } cases[] = {
        {40, 0, {113, 114, 112, 116, 258}},
        {38, 5, {104, 113, 114, 112, 116, 258}},
        {42, 0, {102, 103, 104, 108, 105, 107, 111, 247, 109, 110, 106, 115, 248, 116}},
        {16, 5, {}},
        {44, 0, {}},
    };
    for (const Case& c : cases) {
        WeblaneParams params;
        params.m_nDelayfoto = c.delay;
        CWeblaneParamsDlg dlg(params, c.index);
        dlg.show();
        EXPECT_EQ(DisabledControls(dlg), c.disabled) << "index " << c.index;
    }
}

TEST(WeblaneParamsDlg, PrintEachFollowsTheDelayAsItIsTyped)
{
    // enabledAtZero is the state of control 104 while the delay in edit 108 is 0. At index 42 the
    // model already disables 104, so a delay of 0 must not switch it on.
    struct Case {
        int index;
        bool enabledAtZero;
    } cases[] = {{40, true}, {16, true}, {42, false}};
    for (const Case& c : cases) {
        CWeblaneParamsDlg dlg(WeblaneParams{}, c.index);
        dlg.show();
        velk::ScopedMessageRecorder messages;
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_EQ(dlg.Control(104)->isEnabled(), c.enabledAtZero);
        Type(EditOf(dlg, 108), QStringLiteral("5"));
        EXPECT_FALSE(dlg.Control(104)->isEnabled());
        Type(EditOf(dlg, 108), QStringLiteral("0"));
        EXPECT_EQ(dlg.Control(104)->isEnabled(), c.enabledAtZero);
        // Clearing the field to type anew brings no message.
        Type(EditOf(dlg, 108), QString());
        // An empty delay does not count as 0: control 104 goes off, and it would return only with
        // a typed 0.
        EXPECT_FALSE(dlg.Control(104)->isEnabled());
        EXPECT_TRUE(messages.Ids().empty());
    }
}

TEST(WeblaneParamsDlg, DynamicRibbonSaverEnablesTheDiameter)
{
    CWeblaneParamsDlg dlg(WeblaneParams{}, 43);
    dlg.show();
    EXPECT_FALSE(dlg.Control(116)->isEnabled());
    ButtonOf(dlg, 258)->click();
    EXPECT_TRUE(dlg.Control(116)->isEnabled());
    // The click writes the flag into m_params at once, without waiting for OK.
    EXPECT_EQ(dlg.m_params.m_bRecuperoDinamico, 1);
    ButtonOf(dlg, 258)->click();
    EXPECT_FALSE(dlg.Control(116)->isEnabled());
}

TEST(WeblaneParamsDlg, FirmSetupRestoresTheFactoryValues)
{
    WeblaneParams params;
    // Walks the field table through member pointers and moves each integer one above its minimum,
    // for example 5001 for edit 102 and 31 for edit 103, whose factory values are 20000 and 70.
    for (const WeblaneIntField& f : WeblaneIntFields())
        params.*f.member = f.minimum + 1;
    params.m_fDiametroNastro = 50.0f;
    params.m_bRibbondavanti = params.m_bVelocitacostante = params.m_bCopieMax = params.m_bRecuperoDinamico = 1;
    CWeblaneParamsDlg dlg(params, 16);
    dlg.show();
    ButtonOf(dlg, 257)->click();
    dlg.grab().save(QString::fromStdString(velk::test::OutputFolder() + "/weblane-parameters.png"));
    // Entry i belongs to edit 102 + i, so the order must follow the control ids. The first 14 are
    // integers; the last, for edit 116, is the diameter with two decimals.
    const char* expected[] = {"20000", "70", "0", "1", "1", "15", "0", "3", "1", "4", "100", "0", "70", "2", "32.00"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(EditOf(dlg, 102 + i)->text(), QString::fromLatin1(expected[i])) << "edit " << 102 + i;
    for (int id : {246, 247, 248, 258})
        EXPECT_FALSE(ButtonOf(dlg, id)->isChecked()) << "check " << id;
    // The button must reset the data as well as the visible fields, and it does so before OK is
    // pressed.
    EXPECT_EQ(dlg.m_params, WeblaneParams::Factory());
}

TEST(WeblaneParamsDlg, SaveAsDefaultStoresNothingWhileACheckFails)
{
    // The settings store is a single shared object, so it is emptied first; otherwise keys left by
    // another test would upset the checks for an empty section and for the number of keys.
    velk::test::FreshSettings();
    SettingsStore& store = SettingsStore::Instance();
    CWeblaneParamsDlg dlg(WeblaneParams{}, 16);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    velk::ScopedMessageRecorder messages;
    // This value is valid and belongs to an earlier field than the bad one. It must still not be
    // stored, so all fields have to be checked before the first write.
    EditOf(dlg, 102)->setText(QStringLiteral("30000"));
    EditOf(dlg, 112)->setText(QStringLiteral("20000"));   // above 10000
    ButtonOf(dlg, 255)->click();
    ASSERT_EQ(messages.Ids(), std::vector<int>{61714});
    EXPECT_EQ(messages.shown[0].text, "Please enter an integer between 0 and 10000.");
    EXPECT_TRUE(store.Keys("TX").empty());
    EXPECT_TRUE(dlg.Control(112)->hasFocus());

    messages.Clear();
    EditOf(dlg, 112)->setText(QStringLiteral("2000"));
    EditOf(dlg, 116)->setText(QStringLiteral("40.5"));
    ButtonOf(dlg, 255)->click();
    EXPECT_TRUE(messages.Ids().empty());
    // 14 integers, the diameter and 4 check boxes make 19 keys. The diameter is kept as text with
    // two decimals, so 40.5 is read back as "40.50".
    EXPECT_EQ(store.Keys("TX").size(), 19u);
    EXPECT_EQ(store.GetInt("TX", "m_nRisencoder", 0), 30000);
    EXPECT_EQ(store.GetInt("TX", "m_nAttesarecnastro", 0), 2000);
    EXPECT_EQ(store.GetString("TX", "m_fDiametroNastro", ""), "40.50");
}

TEST(WeblaneParamsDlg, LoadDefaultReadsTX)
{
    velk::test::FreshSettings();
    SettingsStore& store = SettingsStore::Instance();
    store.WriteInt("TX", "m_nDelayfoto", 5);
    store.WriteInt("TX", "m_nDiamencoder", 120);
    store.WriteString("TX", "m_fDiametroNastro", "60.25");
    store.WriteInt("TX", "m_bCopieMax", 1);
    // At index 39 control 104 is enabled while the delay is 0. The stored delay of 5 has no effect
    // when the dialog opens; only button 256 brings it in, and the enabling is then worked out
    // again.
    CWeblaneParamsDlg dlg(WeblaneParams{}, 39);
    dlg.show();
    EXPECT_TRUE(dlg.Control(104)->isEnabled());
    ButtonOf(dlg, 256)->click();
    EXPECT_EQ(EditOf(dlg, 108)->text(), QStringLiteral("5"));
    EXPECT_EQ(EditOf(dlg, 103)->text(), QStringLiteral("120"));
    EXPECT_EQ(EditOf(dlg, 116)->text(), QStringLiteral("60.25"));
    EXPECT_EQ(EditOf(dlg, 102)->text(), QStringLiteral("20000"));   // not in "TX": factory value
    EXPECT_TRUE(ButtonOf(dlg, 248)->isChecked());
    EXPECT_FALSE(dlg.Control(104)->isEnabled());                    // the delay is not 0
}

TEST(WeblaneParamsDlg, RefusedValueKeepsTheDialogOpen)
{
    // 4999 and 29.99 lie just below their limits of 5000 and 30, and 301 just above 300. An empty
    // field is refused on OK, whereas clearing the delay field while typing brings no message.
    struct Case {
        int control;
        const char* text;
        int messageId;
        const char* message;
    } cases[] = {
        {102, "70000", 61714, "Please enter an integer between 5000 and 65535."},
        {102, "4999", 61714, "Please enter an integer between 5000 and 65535."},
        {103, "301", 61714, "Please enter an integer between 30 and 300."},
        {115, "x", 61712, "Please enter an integer."},
        {116, "29.99", 61715, "Please enter a number between 30 and 100."},
        {116, "", 61713, "Please enter a number."},
    };
    for (const Case& c : cases) {
        CWeblaneParamsDlg dlg(WeblaneParams{}, 16);
        dlg.show();
        velk::ScopedMessageRecorder messages;
        EditOf(dlg, c.control)->setText(QString::fromLatin1(c.text));
        ButtonOf(dlg, 1)->click();
        SCOPED_TRACE(std::string("control ") + std::to_string(c.control) + " text " + c.text);
        ASSERT_EQ(messages.Ids(), std::vector<int>{c.messageId});
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
}

} // namespace
