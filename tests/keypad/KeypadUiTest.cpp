// The keypad dialogs on Qt Widgets, offscreen: values in, files out; and the
// label window's "&Keypad" menu.
#include "app/ui/MainFrame.h"
#include "editor/ui/LabelCommands.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "keypad/KeypadFiles.h"
#include "keypad/ui/KeypadMenu.h"
#include "keypad/ui/KeypadWindows.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/keypad/KeypadTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

using namespace keypadtest;
using velk::test::ReadFile;
using velk::test::WriteFile;

namespace {

// Child widgets are found by object name, the decimal text of the control id, and by type W, so an
// id of the wrong class counts as missing. The failed expectation doesn't end the test and null
// comes back, so a caller that uses the pointer at once relies on the control being there.
template <class W>
W* Control(QWidget* dialog, int id)
{
    W* w = dialog->findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}
// The click runs its handlers before it returns. When the button opens a modal dialog, Click comes
// back only after that dialog is closed, so a ModalScript must be set up beforehand.
void Click(QWidget* dialog, int id)
{
    if (auto* b = Control<QPushButton>(dialog, id))
        b->click();
}
// setText replaces the whole content and works on read-only and disabled fields too, so a passing
// Type says nothing about whether a user could edit the field.
void Type(QWidget* dialog, int id, const QString& text)
{
    if (auto* e = Control<QLineEdit>(dialog, id))
        e->setText(text);
}

// Answers the modal dialogs as they come, one action each, in order.
class ModalScript {
public:
    // A modal dialog blocks the test body in its own event loop, so the answers have to come from
    // a timer that this loop serves. Construct the script before the call that opens the first
    // dialog.
    explicit ModalScript(std::vector<std::function<void(QWidget*)>> actions) : m_actions(std::move(actions))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // One dialog gets one action: while the same widget stays on top, later ticks do
            // nothing. An action must therefore carry out all its steps in one go, including an OK
            // that is refused and the corrected OK after it.
            if (!modal || modal == m_last || m_next >= m_actions.size())
                return;
            m_last = modal;
            m_actions[m_next++](modal);
        });
        m_timer.start(5);
    }
    // Counts the actions started. Tests compare it with the number expected, since expectations
    // inside an action that never ran could not fail.
    size_t Done() const { return m_next; }

private:
    std::vector<std::function<void(QWidget*)>> m_actions;
    size_t m_next = 0;
    QWidget* m_last = nullptr;
    // Declared last and so destroyed first, which ends the connection before the members its
    // lambda uses are gone.
    QTimer m_timer;
};

class KeypadDialogs : public KeypadTest {
protected:
    void SetUp() override
    {
        KeypadTest::SetUp();
        // Follows the base set-up, so that the Qt dialogs are the interface in force when the test
        // body starts.
        InstallQtKeypadUi(nullptr);
    }
    void TearDown() override
    {
        KeypadTest::TearDown();   // back to no interface
    }
};

TEST_F(KeypadDialogs, SetupShowsTheStoredPortAndWritesTheFileSet)
{
    // Stored before OnInitDialog, which loads the settings into the data object; the dialog built
    // afterwards shows what that object holds.
    velk::SettingsStore::Instance().WriteString("Keypad", "Port", "USB:");
    ASSERT_TRUE(velk::MakeFolders(folder + "/shop"));
    CKeypadSetupDlg data;
    data.OnInitDialog();
    CKeypadSetupDialog dialog(data);
    EXPECT_EQ(Control<QComboBox>(&dialog, 150)->currentIndex(), 8);
    EXPECT_EQ(Control<QComboBox>(&dialog, 150)->currentText(), "USB:");
    EXPECT_EQ(Control<QComboBox>(&dialog, 129)->currentText(), "9600");
    Type(&dialog, 203, QString::fromStdString(folder + "/shop/store.kpd"));
    Control<QComboBox>(&dialog, 130)->setCurrentIndex(2);
    Control<QRadioButton>(&dialog, 363)->setChecked(true);
    Click(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    velk::SettingsStore& s = velk::SettingsStore::Instance();
    EXPECT_EQ(s.GetString("Keypad", "Port", ""), "USB:");
    // The combo boxes are stored as indexes, not as their text: row 2 of control 130 comes back as
    // 2, and the untouched data bits as 0.
    EXPECT_EQ(s.GetInt("Keypad", "PortParity", -1), 2);
    EXPECT_EQ(s.GetInt("Keypad", "PortDatabits", -1), 0);
    EXPECT_EQ(s.GetInt("Keypad", "Lx", -1), 1);
    // The Ram Card name is derived from the typed one by changing the extension: shop/store.kpd
    // gives shop/store.KRC in the same folder.
    EXPECT_EQ(s.GetString("Keypad", "FileRamcard", ""), folder + "/shop/store.KRC");
    EXPECT_TRUE(velk::FileExists(folder + "/shop/store.kpd"));
}

TEST_F(KeypadDialogs, TheListErasesTheSelectedRecord)
{
    // "$$" ends a record that another one follows, "$!" ends the last. Erasing the third record
    // must therefore also turn the "$$" after "A,Two" into "$!", or the file would have no end
    // mark.
    WriteFile("a.KE2", "A,One\r\n$$\r\nA,Two\r\n$$\r\nA,Three\r\n$!\r\n");
    CKeypadListDlg data;
    data.m_strFile = "a.KE2";
    data.OnInitDialog();
    CKeypadListDialog dialog(data);
    auto* names = Control<QListWidget>(&dialog, 192);
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(Control<QLineEdit>(&dialog, 203)->text(), "a.KE2");
    Click(&dialog, 188);   // nothing selected: nothing happens
    EXPECT_EQ(names->count(), 3);
    names->setCurrentRow(2);
    Click(&dialog, 188);
    EXPECT_EQ(names->count(), 2);
    EXPECT_EQ(ReadFile("a.KE2"), "A,One\r\n$$\r\nA,Two\r\n$!\r\n");
}

TEST_F(KeypadDialogs, ABaseSequenceThroughTheNameLogoAndPromptDialogs)
{
    auto doc = NewDoc(9);
    doc->m_bRotate180 = 0;
    AddLogo(*doc, velk::Rect(100, 60, 200, 160));
    AddKeyboard(*doc, "V1", "Weight");
    // The three actions follow the order in which the command opens its dialogs: title, logo name,
    // prompt. Each checks the object name first, so a changed order shows up as a wrong dialog
    // number.
    ModalScript script({
        [](QWidget* d) {   // 533: the title is offered
            EXPECT_EQ(d->objectName(), "533");
            EXPECT_EQ(Control<QLineEdit>(d, 102)->text(), "Shop");
            EXPECT_EQ(Control<QLineEdit>(d, 102)->maxLength(), 16);
            Type(d, 102, "Fruit");
            Click(d, 1);
        },
        [](QWidget* d) {   // 527
            EXPECT_EQ(d->objectName(), "527");
            Type(d, 102, "Apples");
            Click(d, 1);   // "Variable"
        },
        [](QWidget* d) {   // 523: type 2 enables the default
            EXPECT_EQ(d->objectName(), "523");
            EXPECT_EQ(Control<QLineEdit>(d, 102)->text(), "Weight");
            EXPECT_FALSE(Control<QLineEdit>(d, 105)->isEnabled());
            // The scroll type is picked only to see field 104 disabled and the caption of 378
            // change; the numeric type chosen further down is the one in force when the dialog
            // closes.
            Control<QComboBox>(d, 199)->setCurrentIndex(KEYPAD_INPUT_DB_SCROLL);
            EXPECT_FALSE(Control<QLineEdit>(d, 104)->isEnabled());
            EXPECT_EQ(Control<QLabel>(d, 378)->text(),
                      "Input record starting index\nand fields indexes\nseparated by comma");
            Click(d, 1);   // no default data yet: stays open
            EXPECT_TRUE(d->isVisible());
            Control<QComboBox>(d, 199)->setCurrentIndex(KEYPAD_INPUT_NUMERIC);
            Type(d, 104, "51");
            Click(d, 1);   // tracks above 50: the framework's message, stays open
            EXPECT_TRUE(d->isVisible());
            Type(d, 104, "2");
            Click(d, 1);
        },
    });
    // Returns only when the last dialog is closed, so the file and the messages can be checked
    // straight after it.
    doc->OnKeypadAddBase();
    EXPECT_EQ(script.Done(), 3u);
    EXPECT_EQ(ReadFile("default.ke2"), "A,Fruit\r\nl,673,482,Apples\r\np,2\r\nn,Weight\r\n$!\r\n");
    // Two OKs were refused in the prompt dialog but only one message was shown: the missing
    // default data is refused silently, the 51 tracks with a message.
    EXPECT_EQ(messages.Ids(), std::vector<int>{61714});
}

TEST_F(KeypadDialogs, AnExtendedSequenceInPrinterMemoryMode)
{
    auto doc = NewDoc(9);
    Add(*doc, TYPE_TEXT, DATA_FIXED, "T");
    ModalScript script({[](QWidget* d) {
        Control<QCheckBox>(d, 401)->setChecked(true);
        Click(d, 1);
    }});
    doc->OnKeypadAddExtended();
    const std::string file = ReadFile("default.kfl");
    // The first 13 characters are the title line (6 with its line end) and the "?67&0" line (7).
    EXPECT_EQ(file.substr(0, 13), "Shop\r\n?67&0\r\n");
    EXPECT_NE(file.find("?79&A,0,0,80,10,-90,0,"), std::string::npos);   // captured in download mode
    EXPECT_EQ(file.substr(file.size() - 4), "$!\r\n");
    EXPECT_EQ(doc->m_bReady, 1);
}

TEST_F(KeypadDialogs, ThePluTableAddsTheFieldsAsARecord)
{
    // Set before the dialog is built, because the layout choices depend on the model: 12 offers
    // the 26 letters A to Z.
    theApp.m_printer.Model = 12;
    // The ingredients offered for shop.KPL come from the file of the same base name with the
    // extension KIN.
    WriteFile("shop.KIN", "Flour\r\nSugar\r\n");
    CPluTableDlg data;
    data.m_strFile = "shop.KPL";
    data.OnInitDialog();
    CPluTableDialog dialog(data);
    EXPECT_EQ(Control<QComboBox>(&dialog, 134)->count(), 26);
    Type(&dialog, 208, "APPLES");
    Type(&dialog, 204, "1.99");
    Type(&dialog, 205, "10");
    Type(&dialog, 207, "ABC");
    Control<QCheckBox>(&dialog, 219)->setChecked(true);
    Type(&dialog, 210, "1,5");
    ModalScript script({[](QWidget* d) {
        EXPECT_EQ(d->objectName(), "536");
        Control<QComboBox>(d, 109)->setCurrentIndex(3);
        Type(d, 119, "10");
        Type(d, 117, "20");
        Type(d, 101, "5");
        auto* available = Control<QListWidget>(d, 217);
        available->setCurrentRow(1);
        Click(d, 192);
        // A chosen ingredient is shown as its zero-based place in the list, in four digits, and
        // its name: row 1 gives "0001-Sugar".
        EXPECT_EQ(Control<QListWidget>(d, 218)->item(0)->text(), "0001-Sugar");
        Click(d, 1);
    }});
    // Control ids are unique only within a dialog: 217 is a button here and the list of available
    // ingredients in dialog 536.
    Click(&dialog, 217);
    EXPECT_EQ(script.Done(), 1u);
    Click(&dialog, 189);
    const std::string line = ReadFile("shop.KPL");
    // 228 positions for the record and two for the line end.
    ASSERT_EQ(line.size(), 230u);
    EXPECT_EQ(line.substr(0, 6), "APPLES");
    // From position 80: layout "00", price in 6 places, expiring days "0010", seasoning days
    // "0000", static data in 7, then nine digits in which the ticked box gives the single 1.
    EXPECT_EQ(line.substr(80, 32), "001.99  00100000ABC    010000000");
    // From position 132: font, X, Y, the two expansions, orientation, ingredients per line and the
    // first ingredient. X, Y and the per-line count are filled with spaces on the left, unlike the
    // days, which are filled with zeros.
    EXPECT_EQ(line.substr(132, 20), std::string("3") + "  10" + "  20" + "1" + "1" + "0" + "   5" + "0001");
    EXPECT_EQ(Control<QListWidget>(&dialog, 216)->count(), 1);

    // An empty name: string 74 and the focus on the name.
    Type(&dialog, 208, "");
    Click(&dialog, 189);
    EXPECT_EQ(messages.Ids(), std::vector<int>{74});
}

TEST_F(KeypadDialogs, TheTwentyFirstIngredientIsRefused)
{
    std::string list;
    for (int i = 0; i < 30; ++i)
        list += "Item" + std::to_string(i) + "\r\n";
    WriteFile("shop.kin", list);
    CPluIngredientSelDlg data;
    data.m_strPluFile = "shop.kpl";
    data.OnInitDialog();
    CPluIngredientSelDialog dialog(data);
    auto* available = Control<QListWidget>(&dialog, 217);
    // Row i is item i on every pass because an added ingredient stays in the available list. The
    // pass with i = 20 is the one refused.
    for (int i = 0; i < 21; ++i) {
        available->setCurrentRow(i);
        Click(&dialog, 192);
    }
    EXPECT_EQ(Control<QListWidget>(&dialog, 218)->count(), 20);
    EXPECT_EQ(messages.Ids(), std::vector<int>{76});
    Click(&dialog, 1);
    // Twenty ingredients of four digits make 80 characters, so position 76 starts the last one,
    // item 19. Comparing the whole rest also shows that nothing of the refused item was added.
    EXPECT_EQ(data.m_strSelected.substr(76), "0019");
}

TEST_F(KeypadDialogs, TheMacroDialogWritesItsSixLines)
{
    CPluMacroDlg data;
    data.m_strFile = "shop.KMA";
    data.OnInitDialog();
    EXPECT_EQ(ReadFile("shop.KMA"), "");   // created empty
    {
        CPluMacroDialog dialog(data);
        EXPECT_EQ(dialog.objectName(), "535");
        for (int id : {221, 222, 224})
            EXPECT_EQ(Control<QLineEdit>(&dialog, id)->text(), "0") << id;
        EXPECT_EQ(Control<QComboBox>(&dialog, 223)->currentText(), "Length");
        EXPECT_TRUE(Control<QLineEdit>(&dialog, 203)->isReadOnly());
        EXPECT_EQ(Control<QLineEdit>(&dialog, 203)->text(), "shop.KMA");
        Type(&dialog, 221, "10");
        Type(&dialog, 222, "5");
        Control<QComboBox>(&dialog, 223)->setCurrentIndex(1);
        Type(&dialog, 224, "x13");   // does not read
        Click(&dialog, 1);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(messages.Ids().size(), 1u);
        // All fields are read before anything is written: one bad number leaves the file as it
        // was, though the other three values were good.
        EXPECT_EQ(ReadFile("shop.KMA"), "");
        Type(&dialog, 224, "13");
        Click(&dialog, 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The command line carries the four values after its leading 2, and after "$!" they stand
    // again one to a line. The third is the combo index, 1 for "Termination".
    EXPECT_EQ(ReadFile("shop.KMA"), "?59&2,10,5,1,13\r\n$!\r\n10\r\n5\r\n1\r\n13\r\n");
    // Read back, and Cancel writes nothing.
    CPluMacroDlg again;
    again.m_strFile = "shop.KMA";
    again.OnInitDialog();
    CPluMacroDialog dialog(again);
    EXPECT_EQ(Control<QLineEdit>(&dialog, 221)->text(), "10");
    EXPECT_EQ(Control<QComboBox>(&dialog, 223)->currentText(), "Termination");
    Type(&dialog, 221, "77");
    Click(&dialog, 2);
    EXPECT_EQ(ReadFile("shop.KMA"), "?59&2,10,5,1,13\r\n$!\r\n10\r\n5\r\n1\r\n13\r\n");
}

TEST_F(KeypadDialogs, TheIngredientListAddsReplacesAndDeletes)
{
    WriteFile("shop.KIN", "Flour\r\n");
    CPluIngredientsDlg data;
    data.m_strFile = "shop.KIN";
    data.OnInitDialog();
    CPluIngredientsDialog dialog(data);
    EXPECT_EQ(dialog.objectName(), "537");
    auto* list = Control<QListWidget>(&dialog, 217);
    auto* description = Control<QLineEdit>(&dialog, 209);
    ASSERT_EQ(list->count(), 1);
    Type(&dialog, 209, "Sugar");
    Click(&dialog, 192);
    // Add, replace and delete each rewrite the file at once, without waiting for the dialog to be
    // closed.
    EXPECT_EQ(ReadFile("shop.KIN"), "Flour\r\nSugar\r\n");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(description->text(), "");
    list->setCurrentRow(0);
    Type(&dialog, 209, "Rye flour");
    Click(&dialog, 193);
    EXPECT_EQ(ReadFile("shop.KIN"), "Rye flour\r\nSugar\r\n");
    // Replace keeps the description and the selection, whereas add clears the field and selects
    // the new row. The delete that follows relies on row 0 still being current.
    EXPECT_EQ(description->text(), "Rye flour");
    EXPECT_EQ(list->currentRow(), 0);
    Click(&dialog, 191);
    EXPECT_EQ(ReadFile("shop.KIN"), "Sugar\r\n");
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(KeypadDialogs, AnUnreadIngredientListRefusesChanges)
{
    ASSERT_EQ(::mkdir("shop.KIN", 0755), 0);   // cannot be opened as a file
    CPluIngredientsDlg data;
    data.m_strFile = "shop.KIN";
    data.OnInitDialog();
    EXPECT_EQ(messages.Ids(), std::vector<int>{47});
    CPluIngredientsDialog dialog(data);
    Type(&dialog, 209, "Sugar");
    Click(&dialog, 192);
    // After a failed read the list in memory is empty, and saving it would overwrite ingredients
    // that were never loaded. The add is refused with a second message instead.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{47, IDS_KEYPAD_INGREDIENTS_NOT_READ}));
    EXPECT_EQ(Control<QListWidget>(&dialog, 217)->count(), 0);
}

// ---------------------------------------------------------------------------

class KeypadMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
        // Registered before the test calls InitInstance, so the commands are known when the main
        // window and its menus are built.
        RegisterKeypadCommands();
    }
    void TearDown() override { theApp.ExitInstance(); }
    velk::ScopedMessageRecorder messages;
};

// Looks through the given actions only, not into nested menus, and compares the text with its
// ampersand. Null means no such submenu.
QMenu* SubMenu(QList<QAction*> actions, const QString& title)
{
    for (QAction* a : actions)
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

TEST_F(KeypadMenu, TheLabelWindowHasTheKeypadMenu)
{
    InstallLabelDocTemplate();
    // no Tip of the Day window at the end of the start-up
    velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
    ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));
    CMainFrame* frame = theApp.m_pMainWnd;
    QMenu* keypad = SubMenu(frame->menuBar()->actions(), "&Keypad");
    ASSERT_NE(keypad, nullptr);
    QStringList bar;
    for (QAction* a : frame->menuBar()->actions())
        bar << a->text();
    // Adjacent places: the Keypad menu stands directly before Window.
    EXPECT_EQ(bar.indexOf("&Keypad") + 1, bar.indexOf("&Window"));
    QStringList titles;
    for (QAction* a : keypad->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Setup...", "&Add", "&List / Erase", "&PLU", "&Transmit", "Transmit - P&LU",
                                   "&Receive"}));
    QMenu* add = SubMenu(keypad->actions(), "&Add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->actions().size(), 3);
    EXPECT_EQ(frame->Action(32830)->statusTip(), "Set file name for KEYPAD driving");
    EXPECT_EQ(frame->Action(32840)->statusTip(), "Show or delete a sequence from Ram Card File");
    EXPECT_EQ(frame->Action(32859)->statusTip(), "");
    for (unsigned id : KeypadCommandIds())
        EXPECT_TRUE(frame->Action(id) && frame->Action(id)->isEnabled()) << id;

    // 32843 and 32844 follow the label's ready flag when the menu opens.
    QMdiSubWindow* sub = frame->MdiArea()->currentSubWindow();
    ASSERT_NE(sub, nullptr);
    CVelkDoc* doc = dynamic_cast<CVelkMDIChildWnd*>(sub->widget())->Document();
    doc->m_bReady = 0;
    // Emitting the signal stands in for opening the menu, the moment at which the enabled states
    // are refreshed. Changing m_bReady alone would not show.
    emit add->aboutToShow();
    EXPECT_FALSE(frame->Action(32843)->isEnabled());
    EXPECT_FALSE(frame->Action(32844)->isEnabled());
    EXPECT_TRUE(frame->Action(32842)->isEnabled());
    doc->m_bReady = 1;
    emit add->aboutToShow();
    EXPECT_TRUE(frame->Action(32843)->isEnabled());

    // Transmit > Base Memory opens the keypad channel: a serial device that
    // is not there gives the port's message and sends nothing.
    velk::SettingsStore::Instance().WriteString("Devices", "COM1", velk::test::NewTempFolder("menu") + "/no-such-line");
    frame->RunCommand(32838);
    EXPECT_EQ(messages.Ids(), std::vector<int>{117});
    // The failed opening must not leave a print job marked as running.
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

} // namespace
