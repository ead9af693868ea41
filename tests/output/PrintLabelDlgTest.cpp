// The Print dialog's behaviour without its window: the copies field, the
// printer tree and the choice of a printer.
#include "app/VelkApp.h"
#include "output/PrintLabelDlg.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

using namespace velk;

namespace {

// Exercises the dialog's data object directly, with no window, so texts and printer numbers are
// passed in as plain arguments. Copies are parsed into the object or refused with a recorded
// message. The tree is filled from numbered profile sections in the settings, and choosing a
// number loads that profile into the global printer and saves it as the active one. Settings and
// the global printer are shared between tests, so the tests that depend on them reset them first.
TEST(PrintDialogCopies, AnIntegerFromOneTo999999)
{
    struct Case {
        const char* text;
        int messageId;   // 0: taken
        int copies;      // m_nCopies afterwards
    };
    // There are two kinds of refusal: a whole number outside the range gives 61714, while text
    // that is no int at all gives 61712. Blanks around the number and a leading plus are accepted,
    // so " 25 " yields 25.
    const Case cases[] = {
        {"1", 0, 1},
        {"999999", 0, 999999},
        {" 25 ", 0, 25},
        {"+40", 0, 40},
        {"0", 61714, 7},
        {"1000000", 61714, 7},
        {"-5", 61714, 7},
        {"", 61712, 7},
        {"abc", 61712, 7},
        {"12x", 61712, 7},
        {"99999999999", 61712, 7},   // beyond an int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPrintLabelDlg dlg;
        // No accepted case yields 7, so finding it afterwards shows that a refused text left the
        // old count alone.
        dlg.m_nCopies = 7;
        ScopedMessageRecorder messages;
        EXPECT_EQ(dlg.TakeCopies(c.text), c.messageId == 0);
        EXPECT_EQ(dlg.m_nCopies, c.copies);
        if (c.messageId == 0) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        // Stops the test here if no message was recorded, since the next lines index the first
        // one.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].textId, c.messageId);
        EXPECT_EQ(messages.shown[0].text, c.messageId == 61714 ? "Please enter an integer between 1 and 999999."
                                                               : "Please enter an integer.");
    }
}

TEST(PrintDialogTree, ProfilesWithTheirTextsAndImages)
{
    test::FreshSettings();
    SettingsStore& s = SettingsStore::Instance();
    CPrintLabelDlg dlg;
    EXPECT_TRUE(dlg.FillPrinterTree().empty());   // no "TreeNodes": no entries
    s.WriteInt("Config", "TreeNodes", 3);
    s.WriteString("Printer_01", "Label", "Hall 1");
    s.WriteString("Printer_02", "Label", "Hall 2");
    // A non-zero lParam selects the second pair of images: 7 gives 2 and 3, where the missing
    // value of the first profile reads as 0 and gives 0 and 1.
    s.WriteInt("Printer_02", "lParam", 7);
    const std::vector<PrinterTreeItem> items = dlg.FillPrinterTree();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Hall 1");
    EXPECT_EQ(items[0].lParam, 0);
    EXPECT_EQ(items[0].image, 0);
    EXPECT_EQ(items[0].selectedImage, 1);
    EXPECT_EQ(items[1].text, "Hall 2");
    EXPECT_EQ(items[1].lParam, 7);
    EXPECT_EQ(items[1].image, 2);
    EXPECT_EQ(items[1].selectedImage, 3);
    EXPECT_EQ(items[2].text, ".....");            // a profile without its texts
    EXPECT_EQ(items[2].image, 0);
}

TEST(PrintDialogTree, ChoosingAPrinterMakesItActiveAndSavesIt)
{
    test::FreshSettings();
    theApp.ResetToConstructorValues();
    SettingsStore& s = SettingsStore::Instance();
    s.WriteInt("Config", "TreeNodes", 2);
    s.WriteString("Printer_02", "NomeStampante", "Second");
    s.WriteString("Printer_02", "Port", "COM5:");
    s.WriteInt("Printer_02", "Model", 14);
    CPrintLabelDlg dlg;
    dlg.m_strOutputPrinter = "Before\r\nFILE";
    // The argument is the profile number counted from 1, so 2 reads the section Printer_02.
    dlg.OnPrinterSelChanged(2);
    EXPECT_EQ(s.GetInt("Config", "PrinterAttiva", 0), 2);
    EXPECT_EQ(theApp.m_printer.NomeStampante, "Second");
    EXPECT_EQ(theApp.m_printer.Model, 14);
    // The chosen profile is also copied into the unnumbered Printer section, not just held in
    // memory.
    EXPECT_EQ(s.GetString("Printer", "Port", ""), "COM5:");
    EXPECT_EQ(s.GetInt("Printer", "Model", 0), 14);
    EXPECT_EQ(dlg.m_strOutputPrinter, "Second\r\nCOM5:");
}

TEST(PrintDialogTree, AnEmptyProfileLoadsWithTheNumberedProfileDefaults)
{
    test::FreshSettings();
    theApp.ResetToConstructorValues();
    PrinterSettings& p = theApp.m_printer;
    // These values all differ from the defaults expected below, so a field the load skipped would
    // show: IPport, for one, must go from 9 to 4001.
    p.Model = 5;
    p.NomeStampante = "x";
    p.Port = "TCP/IP";
    p.OffsetAdj = 3;
    p.PortXonXoff = 0;
    p.IPport = 9;
    p.Startprtime = 0;
    // No section for profile 4 exists in the fresh settings, so what is loaded comes from the
    // defaults alone.
    CPrintLabelDlg::LoadPrinterProfile(4);
    EXPECT_EQ(p.Model, 12);
    EXPECT_EQ(p.PrinterSX, 0);
    EXPECT_EQ(p.NomeStampante, "Default");
    EXPECT_EQ(p.ModelLISTA, 16);
    EXPECT_EQ(p.Port, "COM1:");
    EXPECT_EQ(p.OffsetAdj, -90);
    EXPECT_EQ(p.Startprliv, 1);
    EXPECT_EQ(p.Startprmode, 0);
    EXPECT_EQ(p.Startprtime, 5);
    EXPECT_EQ(p.Pickliv, 1);
    EXPECT_EQ(p.Outauxliv, 1);
    EXPECT_EQ(p.IPport, 4001);
    EXPECT_EQ(p.CfgEcotrimmer, 1);
    EXPECT_EQ(p.CfgTrimmer, 50);
    EXPECT_EQ(p.CfgVelocita, 80);
    EXPECT_EQ(p.RTC_Mode, 1);
    EXPECT_EQ(p.PortSpeed, 2);
    EXPECT_EQ(p.PortDatabits, 1);
    EXPECT_EQ(p.PortXonXoff, 1);
    EXPECT_EQ(p.PortFlussoHardware, 1);
    EXPECT_EQ(p.UsaStampanteinetichetta, 0);
}

} // namespace
