// The communication terminal on a pseudo-terminal set as "COM1", with the
// fake printer at its other end.
#include "app/VelkApp.h"
#include "app/ui/MainFrame.h"
#include "controls/ui/LedButton.h"
#include "editor/ui/LabelCommands.h"
#include "editor/ui/LabelDocTemplate.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "setup/ui/CommTerminalDlg.h"
#include "setup/ui/SetupCommands.h"
#include "tests/setup/PumpSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace velk::test;

namespace {

// Drives the terminal dialog through its controls while a fake printer holds the other end of the
// port. The printer's device path goes into the settings as COM1 before the dialog is built. Typed
// text and queries travel from the dialog through the port to the printer, where Received shows
// the bytes; what the printer sends comes back to the receive pane, and the tests pump the event
// loop until it arrives. Message boxes go to a recorder. The tests at the end leave the fixture
// aside and check how the label window offers and runs the terminal.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer = FakePrinter::Serial();
        velk::SettingsStore& s = velk::SettingsStore::Instance();
        // Choices stored by an earlier test would otherwise replace the defaults that the tests
        // start from.
        s.DeleteSection(kTerminalSection);
        s.WriteString("Devices", "COM1", printer->DevicePath());
        // This port has no device behind it, which OpeningFailures uses.
        s.WriteString("Devices", "COM2", "/dev/velk-no-such-port");
        // hardware flow control is the default; a pseudo-terminal takes it
        dlg = std::make_unique<CCommTerminalDlg>();
    }
    void TearDown() override
    {
        // The dialog goes first, while the printer behind its port still exists.
        dlg.reset();
        velk::SettingsStore::Instance().WriteString("Devices", "COM1", "");
    }

    template <typename T>
    T* Child(int id)
    {
        // The object name is the control's id in decimal. The type must match too, so an id that
        // belongs to another kind of widget is reported as well.
        T* w = dlg->findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QPlainTextEdit* Tx() { return Child<QPlainTextEdit>(102); }
    QPlainTextEdit* Rx() { return Child<QPlainTextEdit>(103); }
    void Click(int id) { Child<QPushButton>(id)->click(); }
    velk::CLedButton* Lamp(int id) { return Child<velk::CLedButton>(id); }

    std::string RxText() { return Rx()->toPlainText().toStdString(); }

    std::unique_ptr<FakePrinter> printer;
    std::unique_ptr<CCommTerminalDlg> dlg;
    velk::ScopedMessageRecorder messages;
};

// The ids return in the later tests: 382 connects and 383 disconnects, 344 is the port, 215 the
// speed, 151 the parity, 152 the data bits, 153 the stop bits, 258 XON/XOFF, 259 hardware flow
// control and 385 the display mode of received data.
TEST_F(TerminalTest, OpensDisconnectedWithTheDefaults)
{
    EXPECT_TRUE(Child<QPushButton>(382)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(383)->isEnabled());
    EXPECT_EQ(Child<QComboBox>(344)->currentText(), "COM1:");
    EXPECT_EQ(Child<QComboBox>(215)->currentText(), "9600");
    EXPECT_EQ(Child<QComboBox>(151)->currentText(), "None");
    EXPECT_EQ(Child<QComboBox>(152)->currentText(), "8");
    EXPECT_EQ(Child<QComboBox>(153)->currentText(), "1");
    EXPECT_FALSE(Child<QCheckBox>(258)->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(259)->isChecked());
    EXPECT_EQ(Child<QComboBox>(385)->currentText(), "Ascii filtered");
    for (int id : {392, 393, 394, 395}) {
        EXPECT_FALSE(Lamp(id)->IsOn()) << id;
        EXPECT_EQ(Lamp(id)->OnColor(), velk::MakeRgb(0, 255, 0));
        EXPECT_EQ(Lamp(id)->OffColor(), velk::MakeRgb(255, 0, 0));
        EXPECT_EQ(Lamp(id)->LampSize(), 16);
    }
}

TEST_F(TerminalTest, TypingSendsWhatIsTyped)
{
    dlg->show();
    Tx()->setFocus();
    // typing into an unconnected terminal connects it
    QTest::keyClicks(Tx(), "A");
    EXPECT_TRUE(dlg->Port().IsOpen());
    EXPECT_FALSE(Child<QPushButton>(382)->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(383)->isEnabled());
    ASSERT_TRUE(printer->WaitForBytes(1));
    EXPECT_EQ(printer->Received(), "A");

    // Return goes out as two bytes, CR and LF, which makes three with the A.
    QTest::keyClick(Tx(), Qt::Key_Return);
    ASSERT_TRUE(printer->WaitForBytes(3));
    EXPECT_EQ(printer->Received(), "A\r\n");

    // a deletion empties the pane and sends nothing
    QTest::keyClick(Tx(), Qt::Key_Backspace);
    EXPECT_TRUE(Tx()->toPlainText().isEmpty());
    // Emptying the pane also sets the counter back. After the paste below it is 5, although the
    // printer has received 8 bytes by then.
    EXPECT_EQ(dlg->m_nTxSent, 0u);

    // a paste sends every character, in order
    Tx()->insertPlainText(QStringLiteral("?54&4"));
    ASSERT_TRUE(printer->WaitForBytes(8));
    EXPECT_EQ(printer->Received(), "A\r\n?54&4");
    EXPECT_EQ(dlg->m_nTxSent, 5u);
    // Windows-1252 bytes
    for (const char* typed : {"\xc3\xa9", "\xe2\x82\xac"}) {   // é €
        // The key code is 0, so the terminal has nothing but the event's text to go by.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(typed));
        QCoreApplication::sendEvent(Tx(), &press);
    }
    // The two characters take two and three bytes in UTF-8 but arrive as one byte each, E9 and 80,
    // so the total rises from 8 to 10.
    ASSERT_TRUE(printer->WaitForBytes(10));
    EXPECT_EQ(printer->Received(), "A\r\n?54&4\xe9\x80");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TerminalTest, QueriesByteForByte)
{
    // One entry for each item of the command list, in its order. The last three items send two
    // command lines in one go.
    const char* const expected[] = {
        "?54&10\r\n",
        "?54&4\r\n",
        "?54&13\r\n",
        "?R1&2,1\r\n?R0&1\r\n",
        "?R1&2,1\r\n?R2&1,0\r\n",
        "?R1&2,1\r\n?R2&2B,0\r\n",
    };
    auto* command = Child<QComboBox>(388);
    ASSERT_EQ(command->count(), 6);
    EXPECT_EQ(command->itemText(4), "RFID-Tag Inventory");
    // no query chosen: nothing is written (the port opens)
    command->setCurrentIndex(-1);
    Click(389);
    EXPECT_TRUE(dlg->Port().IsOpen());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Bytes of the previous query would otherwise count towards the wait below and spoil the
        // comparison.
        printer->ClearReceived();
        command->setCurrentIndex(i);
        Click(389);
        const std::string want = expected[i];
        ASSERT_TRUE(printer->WaitForBytes(want.size()));
        EXPECT_EQ(printer->Received(), want);
    }
    EXPECT_FALSE(dlg->m_bTyping);
}

TEST_F(TerminalTest, ReceivedBytesInTheThreeDisplayModes)
{
    Click(382);
    ASSERT_TRUE(dlg->Port().IsOpen());
    auto* mode = Child<QComboBox>(385);
    struct Case {
        int mode;
        std::string bytes, shown;
    };
    // Mode 0 shows each byte as two capital hex digits and a blank, mode 2 puts the names of
    // control bytes between asterisks and leaves printable ones alone, and mode 1 shows the text
    // as it is. The string with the explicit length starts with a zero byte, which would otherwise
    // end it at once.
    const Case cases[] = {
        {0, "\x80", "80 "},
        {0, "A\x0d\xff", "41 0D FF "},
        {2, "\x07", "*BEL*"},
        {2, "\x1a", "*SUB*"},
        {2, "\x1b", "*ESC*"},
        {2, "\x1f", "*US*"},
        {2, std::string("\x00\x11\x13 Z", 5), "*NUL**DC1-XON**DC3-XOFF* Z"},
        {1, "AB", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Empties the receive pane, so that the wait and the comparison see this case alone.
        Click(386);
        mode->setCurrentIndex(c.mode);
        printer->Send(c.bytes);
        // The bytes may arrive in several blocks, so the wait is for the full length and not for
        // the first change.
        ASSERT_TRUE(PumpUntil([&] { return RxText().size() >= c.shown.size(); }));
        EXPECT_EQ(RxText(), c.shown);
    }
    // the pane grows: a later block is appended
    Click(386);
    mode->setCurrentIndex(1);
    printer->Send("line 1\r\n");
    // Eight bytes were sent, but the pane turns CR LF into a single line break and so holds 7
    // characters. The second block brings it to 13, while m_strRxData keeps the bytes as received.
    ASSERT_TRUE(PumpUntil([&] { return RxText().size() >= 7; }));
    printer->Send("line 2");
    ASSERT_TRUE(PumpUntil([&] { return RxText().size() >= 13; }));
    EXPECT_EQ(RxText(), "line 1\nline 2");
    EXPECT_EQ(dlg->m_strRxData, "line 1\r\nline 2");
    // Connect keeps the text; Disconnect keeps the lamps
    Click(383);
    EXPECT_FALSE(dlg->Port().IsOpen());
    Click(382);
    EXPECT_EQ(dlg->m_strRxData, "line 1\r\nline 2");
}

TEST_F(TerminalTest, OkStoresTheEightKeysAndReopeningRestoresThem)
{
    Child<QComboBox>(344)->setCurrentIndex(3);
    Child<QComboBox>(215)->setCurrentIndex(12);
    Child<QComboBox>(151)->setCurrentIndex(3);
    Child<QComboBox>(152)->setCurrentIndex(1);
    Child<QComboBox>(153)->setCurrentIndex(2);
    Child<QCheckBox>(258)->setChecked(true);
    Child<QCheckBox>(259)->setChecked(false);
    Child<QComboBox>(385)->setCurrentIndex(0);
    Click(1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const velk::SettingsStore& s = velk::SettingsStore::Instance();
    // The stored values are list positions, not the settings themselves: PortSpeed 12 stands for
    // 115200 and PortDatabits 1 for 6 data bits.
    const std::pair<const char*, int> keys[] = {
        {"PortNumber", 3}, {"PortSpeed", 12},  {"PortParity", 3},         {"PortDatabits", 1},
        {"PortStopbits", 2}, {"PortXonXoff", 1}, {"PortFlussoHardware", 0}, {"RxDataMode", 0},
    };
    // The default of -99 differs from every expected value, so a key that was not written fails
    // the check.
    for (const auto& [key, value] : keys)
        EXPECT_EQ(s.GetInt(kTerminalSection, key, -99), value) << key;

    // A second dialog reads the keys while it is built, and its texts show what each stored
    // position means.
    CCommTerminalDlg again;
    EXPECT_EQ(again.findChild<QComboBox*>("344")->currentText(), "COM4:");
    EXPECT_EQ(again.findChild<QComboBox*>("215")->currentText(), "115200");
    EXPECT_EQ(again.findChild<QComboBox*>("151")->currentText(), "Mark");
    EXPECT_EQ(again.findChild<QComboBox*>("152")->currentText(), "6");
    EXPECT_EQ(again.findChild<QComboBox*>("153")->currentText(), "2");
    EXPECT_TRUE(again.findChild<QCheckBox*>("258")->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>("259")->isChecked());
    EXPECT_EQ(again.findChild<QComboBox*>("385")->currentText(), "Hex");

    // the close box saves nothing
    again.findChild<QComboBox*>("215")->setCurrentIndex(0);
    // Position 0 was chosen but not confirmed, so the 12 from the first dialog must still be
    // stored.
    again.reject();
    EXPECT_EQ(s.GetInt(kTerminalSection, "PortSpeed", -99), 12);
}

TEST_F(TerminalTest, BaudIndex12OpensAt115200)
{
    Child<QComboBox>(215)->setCurrentIndex(12);
    EXPECT_EQ(Child<QComboBox>(215)->currentText(), "115200");
    Click(382);
    ASSERT_TRUE(dlg->Port().IsOpen());
    // The rate is asked of the open port, so this checks what was applied to it and not just what
    // the list shows.
    EXPECT_EQ(dlg->Port().QueryBaudRate(), 115200);
    // Hardware flow control was left checked, as it is by default.
    EXPECT_EQ(dlg->Port().QueryHandshaking(), 1);
    EXPECT_EQ(dlg->Port().QueryEventMask(), 0x139u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TerminalTest, OpeningFailures)
{
    // a missing device
    Child<QComboBox>(344)->setCurrentIndex(1);
    Click(382);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Unable to open COM-port");
    // The flags can carry more than the icon, so the mask picks out the icon bits before the
    // comparison.
    EXPECT_EQ(messages.shown[0].flags & velk::MB_ICONMASK, velk::MB_ICONERROR);
    EXPECT_TRUE(Child<QPushButton>(382)->isEnabled());

    // a setting the port refuses (one and a half stop bits with 8 data
    // bits): the port closes again and the setting is named, so that the
    // next Connect is not refused as already open
    messages.Clear();
    Child<QComboBox>(344)->setCurrentIndex(0);
    // Position 1 is one and a half stop bits; 0 is one and 2 is two.
    Child<QComboBox>(153)->setCurrentIndex(1);
    Click(382);
    EXPECT_FALSE(dlg->Port().IsOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    // The text names the setting with a decimal comma.
    EXPECT_NE(messages.shown[0].text.find("1,5 stop bits"), std::string::npos) << messages.shown[0].text;
    EXPECT_TRUE(Child<QPushButton>(382)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(383)->isEnabled());
    messages.Clear();
    Child<QComboBox>(153)->setCurrentIndex(0);
    // Opening works on the same dialog right after the refusal, which it could not do if the port
    // had stayed open.
    Click(382);
    EXPECT_TRUE(dlg->Port().IsOpen());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TerminalTest, LampsFollowTheModemStatus)
{
    std::atomic<int> status{TIOCM_CTS | TIOCM_CD};
    // A pseudo-terminal has no modem lines, so the status comes from this callback. It must be set
    // before Connect, because the lamps take their first state from it. The value is atomic so
    // that it can be read on another thread while the test changes it.
    CSerialLine::SetModemStatusSource([&] { return status.load(); });
    Click(382);
    ASSERT_TRUE(dlg->Port().IsOpen());
    // Lamp 392 follows CTS and 395 follows carrier detect; 393 and 394 belong to DSR and RI, which
    // are still off here.
    EXPECT_TRUE(Lamp(392)->IsOn());
    EXPECT_FALSE(Lamp(393)->IsOn());
    EXPECT_FALSE(Lamp(394)->IsOn());
    EXPECT_TRUE(Lamp(395)->IsOn());
    // a change of the lines reaches the lamps through the listener
    status = TIOCM_DSR | TIOCM_RI;
    EXPECT_TRUE(PumpUntil([&] { return Lamp(393)->IsOn() && Lamp(394)->IsOn(); }));
    EXPECT_FALSE(Lamp(392)->IsOn());
    EXPECT_FALSE(Lamp(395)->IsOn());
    // Disconnect keeps their last state
    Click(383);
    EXPECT_TRUE(Lamp(393)->IsOn());
    // The source is shared by all lines and refers to the local status, so it must be removed
    // before the test returns.
    CSerialLine::SetModemStatusSource({});
}


TEST(SetupCommands, CommunicationTerminalIsALabelWindowCommandOnCtrlT)
{
    RegisterSetupCommands();
    RegisterSetupCommands();   // once only, however often registered
    int found = 0;
    // The list is shared by the whole program, so the loop counts the matches instead of stopping
    // at the first; a second entry would show up as 2.
    for (const LabelWindowCommand& c : LabelWindowCommands())
        if (c.id == 32885) {
            ++found;
            // The part after the tab is the shortcut, which the next test finds again on the
            // window's action.
            EXPECT_EQ(c.text, "Communication Terminal\tCtrl+T");
            EXPECT_NE(c.run, nullptr);
        }
    EXPECT_EQ(found, 1);
}


TEST(SetupCommands, TheLabelWindowRunsTheTerminalModallyOnCtrlT)
{
    // The settings and the application object are global, so both are put back to a known state
    // first.
    velk::test::FreshSettings();
    theApp.ResetToConstructorValues();
    velk::ScopedMessageRecorder messages;
    // The commands and the document template must be registered before InitInstance, which already
    // creates the label window with its actions.
    RegisterSetupCommands();
    InstallLabelDocTemplate();
    // no Tip of the Day window at the end of the start-up
    velk::SettingsStore::Instance().WriteInt("Tip", "StartUp", 1);
    ASSERT_TRUE(theApp.InitInstance({}, SW_SHOWNORMAL));   // opens a new label
    CMainFrame* frame = theApp.m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    QAction* action = frame->Action(32885);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_TRUE(action->isEnabled());
    bool shown = false;
    // RunCommand does not return while the modal dialog is open, so the closing has to be queued
    // beforehand. The timer fires inside the dialog's own event loop, notes that the right window
    // is active and rejects it; without this the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<CCommTerminalDlg*>(QApplication::activeModalWidget())) {
            shown = dlg->objectName() == "11112";
            dlg->reject();
        }
    });
    // The dialog has closed by the time this returns, so shown already has its final value.
    EXPECT_TRUE(frame->RunCommand(32885));
    EXPECT_TRUE(shown);
    theApp.ExitInstance();
}

} // namespace
