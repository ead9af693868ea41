// The printer setup sheet on the offscreen platform: the pages' enabling by
// model code and port, model changes, refused values, "Set COM port" against
// the fake printer on a pseudo-terminal, the connection test against the
// fake printer on 127.0.0.1, the printer serial port dialog and the Printer
// Setup command.
#include "controls/ui/LedButton.h"
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "port/Ping.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "setup/PrinterSetupCommand.h"
#include "setup/PrinterActions.h"
#include "setup/SetupActions.h"
#include "setup/ui/PrinterSerialDlg.h"
#include "setup/ui/PrinterSheet.h"
#include "setup/ui/SetupPages.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace velk;
using namespace velk::setup;
using namespace velk::test;

namespace {

// Gives a test a fresh settings file, a recorder for messages and helpers that work the sheet as a
// user would. Tests can be run without a screen because enabling and contents are read from the
// widgets themselves.
class Sheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshSettings();
        SetMessageHandler(&messages);
    }
    void TearDown() override { SetMessageHandler(nullptr); }

    // A sheet shown with a model row and a port.
    std::unique_ptr<CPrinter_sheet> Open(int row, const std::string& port, SetupValues v = {})
    {
        // Row, code, name and port are overwritten even if the caller set them in v; the other
        // fields come through as given.
        v.model.ModelLISTA = row;
        v.model.Model = ModelCodeForListIndex(row);
        v.model.NomeStampante = "Test";
        v.com.Port = port;
        auto sheet = std::make_unique<CPrinter_sheet>();
        // The values go in before the sheet is shown, so the pages come up already enabled for
        // this model and port.
        sheet->SetValues(v);
        sheet->show();
        return sheet;
    }
    // isEnabled does not depend on visibility, so controls on a tab that is not in front can be
    // checked as well. The id must exist on the page, since the pointer is used unchecked.
    static bool On(CSetupPage& page, int id) { return page.Control(id)->isEnabled(); }
    static void ChooseModel(CPrinter_sheet& sheet, int row)
    {
        QComboBox* list = sheet.ModelPage().Combo(154);
        // Setting the index in code does not send activated, which Qt keeps for a choice by the
        // user. The signal is therefore sent by hand, and without it the page would not handle the
        // new model.
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    static void ChoosePort(CPrinter_sheet& sheet, const QString& port)
    {
        QComboBox* list = sheet.ComPage().Combo(344);
        // findText gives -1 for a port that is not in the list, so the text must match an entry
        // exactly, colon included.
        const int i = list->findText(port);
        list->setCurrentIndex(i);
        emit list->activated(i);
    }

    RecordingMessageHandler messages;
};

TEST_F(Sheet, SixPagesOkAndCancelNoTitle)
{
    auto sheet = Open(16, "COM1:");
    EXPECT_EQ(sheet->windowTitle(), QString());
    ASSERT_EQ(sheet->Tabs()->count(), 6);
    // The order matters beyond the captions: SetActivePage and Page use the same positions, so 1
    // is the port page and 3 the basic settings.
    const char* captions[] = {"Printer model", "Communication port", "External signals",
                              "Basic settings configuration", "Printer status", "Additional fonts selection"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sheet->Tabs()->tabText(i), QString::fromLatin1(captions[i]));
        EXPECT_FALSE(sheet->Tabs()->tabIcon(i).isNull());
    }
    EXPECT_EQ(sheet->OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(sheet->CancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(sheet->findChildren<QPushButton*>(QStringLiteral("Apply")).isEmpty());
}

TEST_F(Sheet, EveryPageEnablesItsControlsByModelCode)
{
    struct Case {
        int code, row;
        bool options, charset, setCom, rs485, media, firmSetup, extSignals;
    };
    // One line for each kind of model, with the groups of controls it offers. The row is the place
    // in the model list and the code is what the rules are based on, so both are given.
    const Case cases[] = {
        // code row options charset setCom rs485 media firm signals
        {1, 0, false, false, false, false, false, false, false},
        {2, 1, false, false, false, false, false, false, false},
        {3, 2, true, false, true, false, true, false, false},
        {9, 13, true, false, true, false, true, false, false},
        {12, 16, true, true, true, true, true, true, true},
        {15, 36, true, false, true, false, false, true, false},
        {17, 45, true, false, false, false, false, false, false},
        {24, 38, true, true, true, true, true, true, true},
        {31, 20, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetupValues v;
        // RS485 and hardware flow control both start switched on, so that the rule that one
        // excludes the other has something to do.
        v.com.Rs485On = 1;
        v.com.PortFlussoHardware = 1;
        v.config.CfgAbicarta = 1;
        v.config.CfgAbicontrasto = 1;
        // The one of the three flags that is off; control 368 is expected disabled below while 369
        // and 370 are enabled.
        v.config.CfgAbivelocita = 0;
        auto sheet = Open(c.row, "COM1:", v);
        // Stops the test if the row does not lead to the expected code, as the remaining
        // expectations would then speak about another model.
        ASSERT_EQ(sheet->ModelCode(), c.code);
        CPrSetupModel& model = sheet->ModelPage();
        for (int id : {140, 184, 185, 186, 187})
            EXPECT_EQ(On(model, id), c.options) << id;
        EXPECT_EQ(On(model, 216), c.charset);
        // Controls 181 and 182 are enabled exactly where the character set is not, so a model
        // offers one or the other.
        EXPECT_EQ(On(model, 182), !c.charset);
        EXPECT_EQ(On(model, 181), !c.charset);
        if (c.charset) {
            EXPECT_TRUE(model.Button(182)->isChecked());   // "0-23 format"
            // Where the character set can be chosen, the format is fixed at 0 and shown in the
            // disabled button.
            EXPECT_EQ(model.RTC_Mode, 0);
        }
        CPrSetupCom& com = sheet->ComPage();
        EXPECT_EQ(On(com, 143), c.setCom);
        EXPECT_EQ(On(com, 257), c.rs485);
        EXPECT_EQ(On(com, 155), c.rs485);   // RS485 is on
        // The sixth speed is 57600. In this table the models that offer it are the ones with
        // RS485.
        EXPECT_EQ(com.Combo(215)->count(), c.rs485 ? 6 : 5);
        // The addresses run from 000 to 254, which makes 255 entries; a model without RS485 has an
        // empty list.
        EXPECT_EQ(com.Combo(155)->count(), c.rs485 ? 255 : 0);
        // With RS485 on, hardware flow control is cleared. On a model without RS485 the flag set
        // above has no effect and flow control stays at 1.
        EXPECT_EQ(com.PortFlussoHardware, c.rs485 ? 0 : 1);
        // On a COM port the line settings are open for all these models, even those whose printer
        // cannot be set by command.
        for (int id : {215, 151, 152, 153, 258, 259})
            EXPECT_TRUE(On(com, id)) << id;
        for (int id : {288, 290, 146, 297})
            EXPECT_FALSE(On(com, id)) << id;
        for (int id : {217, 218, 108, 219, 220, 188, 190, 189, 191})
            EXPECT_EQ(On(sheet->SignalsPage(), id), c.extSignals) << id;
        CPrSetupConfigbase& config = sheet->ConfigPage();
        EXPECT_EQ(On(config, 367), c.media);
        EXPECT_EQ(On(config, 372), c.media);
        EXPECT_EQ(config.CfgAbicarta, 1);   // kept where the media type is off
        EXPECT_FALSE(On(config, 368));
        EXPECT_TRUE(On(config, 369));
        EXPECT_TRUE(On(config, 370));
        EXPECT_EQ(On(sheet->StatusPage(), 145), c.firmSetup);
        for (int id : {141, 142, 144, 147})
            EXPECT_TRUE(On(sheet->StatusPage(), id));
    }
}

TEST_F(Sheet, ThePortKindDecidesTheCommunicationControls)
{
    SetupValues v;
    v.com.Rs485On = 1;
    auto sheet = Open(16, "COM1:", v);
    CPrSetupCom& com = sheet->ComPage();
    // Two groups that exclude each other: a COM port enables the first, TCP/IP the second, and
    // LPT1: or FILE neither.
    const int serial[] = {215, 151, 152, 153, 258, 259, 143};
    const int network[] = {288, 290, 146, 297};
    for (const char* port : {"LPT1:", "FILE"}) {
        SCOPED_TRACE(port);
        // Set again on each pass because the port choice clears it; without this the second port
        // would start from 0 and prove nothing.
        com.Rs485On = 1;
        ChoosePort(*sheet, QString::fromLatin1(port));
        EXPECT_EQ(com.Port, port);
        EXPECT_EQ(com.Rs485On, 0);
        for (int id : serial)
            EXPECT_FALSE(On(com, id)) << id;
        for (int id : network)
            EXPECT_FALSE(On(com, id)) << id;
        EXPECT_FALSE(On(com, 257));
        EXPECT_FALSE(On(com, 155));
    }
    com.Rs485On = 1;
    ChoosePort(*sheet, QStringLiteral("TCP/IP"));
    EXPECT_EQ(com.Rs485On, 0);
    for (int id : serial)
        EXPECT_FALSE(On(com, id)) << id;
    for (int id : network)
        EXPECT_TRUE(On(com, id)) << id;
    EXPECT_FALSE(On(com, 257));
    EXPECT_FALSE(On(com, 155));

    // A button can be checked in code while it is disabled. The choice must still be there when
    // the return to a COM port enables it again.
    com.Button(259)->setChecked(true);
    ChoosePort(*sheet, QStringLiteral("COM2:"));
    EXPECT_EQ(com.Port, "COM2:");
    for (int id : serial)
        EXPECT_TRUE(On(com, id)) << id;
    for (int id : network)
        EXPECT_FALSE(On(com, id)) << id;
    EXPECT_TRUE(On(com, 257));
    // Button 257 is available again, but the change to TCP/IP had cleared RS485, so the address
    // list stays disabled.
    EXPECT_FALSE(On(com, 155));   // RS485 off
    EXPECT_TRUE(com.Button(259)->isChecked());
    // click() does nothing on a disabled button, so this step relies on the COM port chosen above.
    // Switching RS485 on enables the addresses and takes away hardware flow control.
    com.Button(257)->click();     // RS485 on
    EXPECT_EQ(com.Rs485On, 1);
    EXPECT_TRUE(On(com, 155));
    EXPECT_FALSE(com.Button(259)->isChecked());
    EXPECT_EQ(com.PortFlussoHardware, 0);
    com.Button(257)->click();     // and off again
    EXPECT_FALSE(On(com, 155));
}

TEST_F(Sheet, ModelChangesSetTheOffsetTheNameAndTheListsOnce)
{
    SetupValues v;
    // Position 5 exists only in the list of six speeds, so a change to a model with five speeds
    // has to find a replacement.
    v.com.PortSpeed = 5;   // 57600
    v.com.IndRs485 = 7;
    auto sheet = Open(16, "COM1:", v);
    CPrSetupModel& model = sheet->ModelPage();
    CPrSetupCom& com = sheet->ComPage();
    // Tells whether the entry is there, as 1 or 0, not how often. A doubled entry is caught by the
    // list length of six checked at the end.
    auto count57600 = [&] { return com.Combo(215)->findText(QStringLiteral("57600")) >= 0 ? 1 : 0; };

    // A change of model replaces the offset and the name, so the "Test" the sheet was opened with
    // is gone.
    ChooseModel(*sheet, 19);   // code 14
    EXPECT_EQ(model.Model, 14);
    EXPECT_EQ(model.OffsetAdj, -135);
    EXPECT_EQ(model.NomeStampante, "Lumex 8");   // text 1119
    EXPECT_EQ(model.Edit(110)->text(), QStringLiteral("Lumex 8"));
    EXPECT_EQ(model.Edit(103)->text(), QStringLiteral("-135"));

    ChooseModel(*sheet, 13);   // code 9: no 57600, no addresses
    EXPECT_EQ(count57600(), 0);
    // Position 5 does not exist for this model, so the speed falls back to position 2, which is
    // 9600.
    EXPECT_EQ(com.PortSpeed, 2);   // 57600 gone: 9600
    EXPECT_EQ(com.Combo(215)->currentText(), QStringLiteral("9600"));
    // Changing tabs takes over what the port page shows. The address list is empty for this model,
    // and that must not overwrite the stored address 7.
    ASSERT_TRUE(sheet->SetActivePage(1));
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(com.IndRs485, 7);   // the address stays

    ChooseModel(*sheet, 38);   // code 24
    EXPECT_EQ(model.OffsetAdj, 0);
    // Several models with RS485 in a row: the lists have to be refilled and not extended, or there
    // would be more than 255 addresses and six speeds.
    ChooseModel(*sheet, 20);   // code 31
    ChooseModel(*sheet, 17);   // code 21
    EXPECT_EQ(com.Combo(155)->count(), 255);
    EXPECT_EQ(com.Combo(155)->itemText(0), QStringLiteral("000"));
    EXPECT_EQ(com.Combo(155)->itemText(254), QStringLiteral("254"));
    EXPECT_EQ(com.Combo(215)->count(), 6);
    EXPECT_EQ(count57600(), 1);
    // The address kept through the model without RS485 is selected again.
    EXPECT_EQ(com.Combo(155)->currentIndex(), 7);
}

TEST_F(Sheet, HeadLimitsOfTheChosenModel)
{
    auto sheet = Open(16, "COM1:");
    ChooseModel(*sheet, 19);   // code 14
    EXPECT_EQ(sheet->ModelPage().GetHeadLimits(), std::make_pair(1280, 5829));
    // The signal is left out on purpose here: the list shows row 31 but the page has not handled
    // the change. GetHeadLimits has to read the controls itself, and it stores code 30 in doing
    // so.
    sheet->ModelPage().Combo(154)->setCurrentIndex(31);   // code 30, not yet taken
    EXPECT_EQ(sheet->ModelPage().GetHeadLimits(), std::make_pair(1344, 5549));
    EXPECT_EQ(sheet->ModelPage().Model, 30);
    sheet->ModelPage().Edit(103)->setText(QStringLiteral("x"));
    // Reading the controls also checks them, so an offset that is no number gives one message and
    // 0 for both limits.
    EXPECT_EQ(sheet->ModelPage().GetHeadLimits(), std::make_pair(0, 0));
    EXPECT_EQ(messages.Ids(), std::vector<int>{61712});
}

TEST_F(Sheet, RefusedValuesKeepTheirTab)
{
    struct Case {
        int page, id;
        const char* text;
        int textId;
        const char* message;
    };
    // Page and control, the text typed in, then the number and wording of the expected message.
    // The long text has 31 characters, one more than the limit.
    const Case cases[] = {
        {0, 103, "abc", 61712, "Please enter an integer."},
        {0, 110, "1234567890123456789012345678901", 61716, "Please enter no more than 30 characters."},
        {3, 369, "101", 61714, "Please enter an integer between 0 and 100."},
        {3, 368, "401", 61714, "Please enter an integer between 0 and 400."},
        {1, 290, "x", 61712, "Please enter an integer."},
        {2, 108, "-3", 61719, "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new sheet for each case keeps a refused text from blocking the next one. The port is
        // TCP/IP because control 290 is disabled on other kinds of port.
        auto sheet = Open(16, "TCP/IP");
        ASSERT_TRUE(sheet->SetActivePage(c.page));
        CSetupPage* page = sheet->Page(c.page);
        page->Edit(c.id)->setText(QString::fromLatin1(c.text));
        messages.Clear();
        // Any page but the current one will do; page 0 is itself under test in the first two
        // cases, so these go to 4.
        const int other = c.page == 0 ? 4 : 0;
        EXPECT_FALSE(sheet->SetActivePage(other));
        EXPECT_EQ(sheet->ActivePage(), c.page);
        EXPECT_EQ(sheet->Tabs()->currentIndex(), c.page);
        ASSERT_EQ(messages.Ids(), std::vector<int>{c.textId});
        EXPECT_EQ(messages.shown[0].text, c.message);
        // OK does not close the sheet either.
        messages.Clear();
        sheet->OkButton()->click();
        // A result of 0 is also what a cancelled dialog returns, so it does not prove by itself
        // that the sheet is still open; the visibility check below does.
        EXPECT_EQ(sheet->result(), 0);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(messages.Ids(), std::vector<int>{c.textId});
    }
}

// Adds a fake printer on a pseudo-terminal that the program reaches as COM3, so real serial code
// runs and the bytes it sends can be read on the other side.
class SetComPort : public Sheet {
protected:
    void SetUp() override
    {
        Sheet::SetUp();
        printer = FakePrinter::Serial();
        // The assignment holds for the process and not for the sheet, which is why TearDown takes
        // it back.
        SetDevice("COM3", printer->DevicePath());
    }
    void TearDown() override
    {
        SetDevice("COM3", "");
        Sheet::TearDown();
    }
    std::unique_ptr<CPrinter_sheet> OpenOn(int row)
    {
        SetupValues v;
        // The starting point is 9600 baud, 8 data bits, no parity and 1 stop bit. Serial() returns
        // it as 2, 1, 0, 0, which the failing cases compare with to show that nothing changed.
        v.com.PortSpeed = 2;
        v.com.PortParity = 0;
        v.com.PortDatabits = 1;
        v.com.PortStopbits = 0;
        v.com.PortXonXoff = 1;
        v.com.PortFlussoHardware = 0;
        auto sheet = Open(row, "COM3:", v);
        sheet->SetActivePage(1);
        return sheet;
    }
    // The dialog's answer; XOFF from the printer once the port is open.
    struct ScriptedUi : SerialSetupUi {
        SerialChoice answer;
        bool ok = true;
        FakePrinter* xoffFrom = nullptr;
        bool Ask(SerialChoice& c) override
        {
            if (ok)
                c = answer;
            return ok;
        }
        void BeginWait() override
        {
            if (xoffFrom) {
                xoffFrom->SendXoff();
                ::usleep(100000);   // time for the line to take the XOFF
            }
        }
    };
    void Answer(CPrSetupCom& com, SerialChoice answer, bool ok = true)
    {
        ui.answer = answer;
        ui.ok = ok;
        // The page keeps a plain pointer to the fixture's member, so the sheet must not outlive
        // the test. The tests hold it in a local variable, which is destroyed before the fixture.
        com.m_pSerialUi = &ui;
    }
    // Lists the values in the order of SerialChoice: speed, data bits, parity, stop bits.
    static std::vector<int> Serial(const CPrSetupCom& com)
    {
        return {com.PortSpeed, com.PortDatabits, com.PortParity, com.PortStopbits};
    }

    std::unique_ptr<FakePrinter> printer;
    ScriptedUi ui;
};

TEST_F(SetComPort, TheOldCommandThenTheNewValues)
{
    auto sheet = OpenOn(13);   // code 9
    CPrSetupCom& com = sheet->ComPage();
    Answer(com, SerialChoice{1, 1, 0, 0});   // 4800, 8 bits, None, 1
    com.Button(143)->click();
    // The bytes cross the pseudo-terminal in their own time, so the test waits for the line end
    // before it compares; otherwise it could see half a command.
    ASSERT_TRUE(printer->WaitForText("\r\n"));
    // Speed 1 is 4800, and no parity is sent as 1. Data and stop bits do not appear because this
    // model derives them.
    EXPECT_EQ(printer->Received(), "?85&1,1\r\n");
    EXPECT_EQ(messages.Ids(), std::vector<int>{82});
    // The page takes over the new settings after the command has gone out, so sheet and printer
    // agree on the next connection.
    EXPECT_EQ(Serial(com), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(com.Combo(215)->currentText(), QStringLiteral("4800"));
}

TEST_F(SetComPort, TheNewCommandAt57600)
{
    auto sheet = OpenOn(16);   // code 12
    CPrSetupCom& com = sheet->ComPage();
    Answer(com, SerialChoice{5, 0, 1, 0});   // 57600, 7 bits, Even, 1
    com.OnSetComPort();
    ASSERT_TRUE(printer->WaitForText("\r\n"));
    // Speed 5 is 57600 and Even parity, position 1 in the list, is sent as 2; the two zeros stand
    // for 7 data bits and 1 stop bit.
    EXPECT_EQ(printer->Received(), "?A7&5,2,0,0\r\n");
    EXPECT_EQ(messages.Ids(), std::vector<int>{82});
    EXPECT_EQ(Serial(com), (std::vector<int>{5, 0, 1, 0}));
}

TEST_F(SetComPort, CancelOrAMissingDeviceSendsAndChangesNothing)
{
    auto sheet = OpenOn(16);
    CPrSetupCom& com = sheet->ComPage();
    Answer(com, SerialChoice{5, 0, 1, 0}, false);
    com.OnSetComPort();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Serial(com), (std::vector<int>{2, 1, 0, 0}));

    // A path with no device behind it makes opening the port fail, after the user has already
    // confirmed the settings.
    SetDevice("COM3", TempFolder() + "/no-such-tty");
    Answer(com, SerialChoice{5, 0, 1, 0});
    com.OnSetComPort();
    EXPECT_EQ(messages.shown.size(), 1u);   // the port's own message
    EXPECT_NE(messages.Ids(), std::vector<int>{82});
    // The page keeps the old values on failure: with the new ones it would no longer match the
    // printer, which never received the command.
    EXPECT_EQ(Serial(com), (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(printer->ReceivedCount(), 0u);
}

TEST_F(SetComPort, APrinterHoldingXoffFailsWithinTheStallLimit)
{
    auto sheet = OpenOn(16);
    CPrSetupCom& com = sheet->ComPage();
    ui.xoffFrom = printer.get();
    ScopedFakeClock clock;
    ScopedPump pump;
    // Each turn of the wait loop moves the fake clock by one second, so the stall limit is reached
    // without waiting for it. The hook refers to the clock, which is declared first and so is
    // destroyed after the pump.
    pump.hook = [&](int) { clock.Advance(1000); };
    const uint32_t start = clock.TickCount();
    Answer(com, SerialChoice{5, 0, 1, 0});
    com.OnSetComPort();
    // The wait must last at least the limit, or a slow printer would be given up too early, and
    // must end before three times the limit. The unsigned difference stays right even if the tick
    // count wraps.
    EXPECT_GE(clock.TickCount() - start, kSerialSetupStallLimitMs);
    EXPECT_LT(clock.TickCount() - start, 3 * kSerialSetupStallLimitMs);
    EXPECT_EQ(printer->ReceivedCount(), 0u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("COM3:"), std::string::npos);
    EXPECT_EQ(Serial(com), (std::vector<int>{2, 1, 0, 0}));
    // Releases the line again before the fixture closes it.
    printer->SendXon();
}

TEST(PrinterSerialDlg, TheOldModelsLockDataAndStopBits)
{
    for (int code : {3, 4, 8, 9}) {
        SCOPED_TRACE(code);
        CPrinterSerialDlg dlg;
        dlg.m_nModel = code;
        dlg.m_nSpeed = 2;
        // 8 data bits with Even parity is a pair the old models do not accept, and the second stop
        // bit choice is not allowed either. The dialog must correct both when it appears.
        dlg.m_nData = 1;
        dlg.m_nParity = 1;
        dlg.m_nStop = 1;
        dlg.show();
        EXPECT_EQ(dlg.Combo(215)->count(), 5);
        EXPECT_FALSE(dlg.Combo(152)->isEnabled());
        EXPECT_FALSE(dlg.Combo(153)->isEnabled());
        EXPECT_EQ(dlg.Combo(152)->currentText(), QStringLiteral("7"));   // Even
        EXPECT_EQ(dlg.Combo(153)->currentText(), QStringLiteral("1"));
        // Goes from None to Even-like parity and back, so the data bits are seen to follow in both
        // directions and not just on the first change.
        for (auto [parity, bits] : {std::pair{0, "8"}, {2, "7"}, {0, "8"}}) {
            dlg.Combo(151)->setCurrentIndex(parity);
            emit dlg.Combo(151)->activated(parity);
            EXPECT_EQ(dlg.Combo(152)->currentText(), QString::fromLatin1(bits)) << parity;
        }
        dlg.Combo(215)->setCurrentIndex(0);
        emit dlg.Combo(215)->activated(0);
        // 2400 is in the list, but these models do not take it by command, so choosing it moves on
        // to 4800.
        EXPECT_EQ(dlg.Combo(215)->currentText(), QStringLiteral("4800"));
        dlg.accept();
    }
    CPrinterSerialDlg dlg;
    dlg.m_nModel = 12;
    dlg.m_nSpeed = 0;
    dlg.show();
    EXPECT_EQ(dlg.Combo(215)->count(), 6);
    EXPECT_EQ(dlg.Combo(215)->itemText(5), QStringLiteral("57600"));
    EXPECT_TRUE(dlg.Combo(152)->isEnabled());
    // The same choice on a newer model is left at 2400.
    emit dlg.Combo(215)->activated(0);
    EXPECT_EQ(dlg.Combo(215)->currentText(), QStringLiteral("2400"));
}

TEST_F(Sheet, TheLampShowsWhetherTheNetworkPrinterAnswers)
{
    SetIcmpSocketsDisabled(true);
    auto listener = FakePrinter::Tcp();
    SetupValues v;
    v.com.IPaddress = "127.0.0.1";
    v.com.IPport = listener->Port();
    auto sheet = Open(16, "TCP/IP", v);
    CPrSetupCom& com = sheet->ComPage();
    // Off means that no test has been made yet. Afterwards the lamp is on in either case, and its
    // colour gives the result: green for an answer, red for none.
    EXPECT_FALSE(com.Lamp()->IsOn());
    EXPECT_EQ(com.Lamp()->LampSize(), 20);
    EXPECT_EQ(com.Lamp()->OnColor(), MakeRgb(255, 0, 0));
    EXPECT_EQ(com.Lamp()->OffColor(), MakeRgb(160, 160, 160));
    com.Button(146)->click();
    EXPECT_TRUE(com.Lamp()->IsOn());
    EXPECT_EQ(com.Lamp()->OnColor(), MakeRgb(0, 255, 0));

    // The number must be read before the listener is destroyed in the next step.
    const int port = listener->Port();
    listener.reset();   // nobody listens there now
    com.Edit(290)->setText(QString::number(port));
    com.Button(146)->click();
    EXPECT_TRUE(com.Lamp()->IsOn());
    EXPECT_EQ(com.Lamp()->OnColor(), MakeRgb(255, 0, 0));
    EXPECT_TRUE(messages.shown.empty());
    // The switch is global, so it is set back for the tests that follow.
    SetIcmpSocketsDisabled(false);
}

TEST_F(Sheet, TheTreeActionsAndAClickLoadingAProfile)
{
    SettingsStore& s = SettingsStore::Instance();
    // The profiles are written before the sheet opens, because the tree is filled from the
    // settings at that point.
    s.WriteInt("Config", "TreeNodes", 2);
    s.WriteInt("Config", "PrinterAttiva", 2);
    s.WriteString("Printer_01", "Label", "First");
    s.WriteString("Printer_02", "Label", "Second");
    s.WriteInt("Printer_02", "ModelLISTA", 13);
    s.WriteInt("Printer_02", "Model", 9);
    s.WriteString("Printer_02", "Port", "LPT1:");
    auto sheet = Open(16, "COM1:");
    CPrSetupModel& model = sheet->ModelPage();
    QTreeWidget* tree = model.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // The active number 2 counts from 1, so it selects the item at position 1.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));

    // A click loads the profile into every page, and their enabling follows.
    emit tree->itemClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(model.Model, 9);
    EXPECT_EQ(model.Combo(154)->currentIndex(), 13);
    // The profile stores no offset, so the page shows the default of -90 instead of the value from
    // before the click.
    EXPECT_EQ(model.Edit(103)->text(), QStringLiteral("-90"));
    EXPECT_EQ(sheet->ComPage().Port, "LPT1:");
    EXPECT_FALSE(sheet->ComPage().Control(215)->isEnabled());
    EXPECT_FALSE(sheet->SignalsPage().Control(191)->isEnabled());

    // Add shows the new profile's label at once.
    model.Edit(110)->setText(QStringLiteral("Third"));
    model.Button(325)->click();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The parts come from three places: the model and the port from the profile just loaded, and
    // the name from the text typed in.
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Lumex 2, Third, LPT1:"));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2));
    EXPECT_EQ(s.GetInt("Config", "TreeNodes", 0), 3);

    // A label edited in the tree is stored.
    tree->topLevelItem(0)->setText(0, QStringLiteral("Renamed"));
    EXPECT_EQ(s.GetString("Printer_01", "Label", ""), "Renamed");

    tree->setCurrentItem(tree->topLevelItem(0));
    model.Button(326)->click();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(s.GetString("Printer_01", "Label", ""), "Second");
    // Add had made the third profile active. Removing the first moves the others down by one, so
    // its number falls from 3 to 2.
    EXPECT_EQ(s.GetInt("Config", "PrinterAttiva", 0), 2);   // "Third" moved to 2

    // The status request is not sent over a parallel port.
    messages.Clear();
    sheet->StatusPage().Button(141)->click();
    // The port is still LPT1: from the loaded profile, and the request is refused before anything
    // is sent.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{IDS_NOT_ON_FILE_OR_LPT}));
}

// The Printer Setup command, with the sheet run modally.
TEST_F(Sheet, PrinterSetupOkWritesThePrinterCancelLeavesIt)
{
    theApp.ResetToConstructorValues();
    theApp.m_printer.Port = "COM1:";
    SettingsStore& s = SettingsStore::Instance();
    auto run = [](std::function<void(CPrinter_sheet&)> act) {
        // OnPrinterSetup does not return until the sheet is closed. The timer is therefore set
        // first and fires inside the sheet's own event loop, where it can work the controls and
        // press a button.
        QTimer::singleShot(0, [act] {
            auto* sheet = qobject_cast<CPrinter_sheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            act(*sheet);
        });
        return OnPrinterSetup();
    };
    // Cancel after a profile action: the action stays, "Printer" is not written.
    EXPECT_FALSE(run([](CPrinter_sheet& sheet) {
        // The stored name is empty after the reset, so the page offers the name of the model in
        // the list.
        EXPECT_EQ(sheet.ModelPage().Edit(110)->text(), QStringLiteral("Lumex 5"));   // list name of row 16
        sheet.ModelPage().Button(325)->click();
        sheet.CancelButton()->click();
    }));
    // Profile actions write to the settings at once, so Cancel does not take them back.
    EXPECT_EQ(s.GetInt("Config", "TreeNodes", 0), 1);
    EXPECT_FALSE(s.Has("Printer", "NomeStampante"));

    EXPECT_TRUE(run([](CPrinter_sheet& sheet) {
        sheet.ModelPage().Edit(110)->setText(QStringLiteral("Packing"));
        sheet.OkButton()->click();
    }));
    EXPECT_EQ(s.GetString("Printer", "NomeStampante", ""), "Packing");
    // The section starts with "PrinterSX" because it has no label, and the model keys are not
    // written while the row is unchanged.
    EXPECT_EQ(s.Keys("Printer").front(), "PrinterSX");
    EXPECT_EQ(theApp.m_printer.NomeStampante, "Packing");
    theApp.ResetToConstructorValues();
}

} // namespace

// "Status request" of the status page shows the decoded answers in its
// fields; the Model page's unsaved choices go with the request.
TEST_F(SetComPort, StatusRequestFillsTheStatusPage)
{
    theApp.m_printer.Model = 9;
    auto sheet = OpenOn(13);   // code 9
    // The fake printer answers by request: when it receives the text on the left it sends the
    // bytes on the right. The status request asks five questions in turn, so all five need an
    // answer.
    printer->AnswerOn("?54&0\r\n", std::string(1, char(100)));
    printer->AnswerOn("?54&1\r\n", std::string(1, char(0)));
    printer->AnswerOn("?54&2\r\n", std::string(1, char(1)));
    printer->AnswerOn("?54&3\r\n", std::string(1, char(0)));
    printer->AnswerOn("?54&4\r\n", "J2.10\r\n" + std::string(13, ' '));
    ScopedFakeClock clock;
    ScopedPump pump;
    // Sleeps for a short real time on each turn so that the fake printer can answer. The fake
    // clock is not moved, so waiting for the terminal cannot run into a time limit.
    pump.hook = [](int) { ::usleep(40); };
    CPrSetupStatus& status = sheet->StatusPage();
    status.Button(141)->click();
    // The order is part of the check: the five questions go out one after another, from 0 to 4.
    EXPECT_EQ(printer->Received(), "?54&0\r\n?54&1\r\n?54&2\r\n?54&3\r\n?54&4\r\n");
    EXPECT_EQ(status.Edit(102)->text(), QStringLiteral("50"));
    EXPECT_EQ(status.Edit(104)->text(), QStringLiteral("100"));
    EXPECT_EQ(status.Edit(105)->text(), QStringLiteral("1"));
    // The fifth answer is split at its line end: the text before it goes to this field, without
    // the carriage return and line feed.
    EXPECT_EQ(status.Edit(107)->text(), QStringLiteral("J2.10"));
    // Blanks in an answer are shown as they came and not trimmed, so this field holds nine of them
    // and is not empty.
    EXPECT_EQ(status.Edit(110)->text(), QStringLiteral("         "));
    EXPECT_TRUE(messages.shown.empty());
    // The set in theApp is shared by the tests, so the code changed at the start is put to 12
    // again.
    theApp.m_printer.Model = 12;
}
