// The Qt Print dialog: the printer tree, the output printer text, the
// copies field and its check on OK.
#include "app/VelkApp.h"
#include "output/ui/PrintDialogs.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velk;

namespace {

// Builds two printer profiles in fresh settings, opens a real dialog on a shared data object, and
// drives its widgets directly. A selection in the tree travels through the dialog into the
// settings store, the global printer and the output text. The copies field is written back to the
// data object on that choice and on OK. Since the dialog works on the data by reference, each test
// can inspect the result there.
class PrintDialogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::FreshSettings();
        theApp.ResetToConstructorValues();
        SettingsStore& s = SettingsStore::Instance();
        s.WriteInt("Config", "TreeNodes", 2);
        s.WriteString("Printer_01", "Label", "Hall 1");
        s.WriteString("Printer_01", "NomeStampante", "First");
        s.WriteString("Printer_01", "Port", "COM1:");
        s.WriteString("Printer_02", "Label", "Hall 2");
        s.WriteInt("Printer_02", "lParam", 1);
        s.WriteString("Printer_02", "NomeStampante", "Second");
        s.WriteString("Printer_02", "Port", "TCP/IP");
        // The data holds a CR LF pair between name and port, while the label shows a bare LF, as
        // both tests of the text below expect.
        data.m_strOutputPrinter = "Active\r\nFILE";
    }
    CPrintLabelDlg data;
};

TEST_F(PrintDialogWindow, TheTreeChoosesThePrinterAndShowsIt)
{
    CPrintLabelDialog dlg(data);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Print"));
    QTreeWidget* tree = dlg.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Hall 1"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Hall 2"));
    // Nothing is selected on opening, so the output text still comes from the data and not from a
    // profile.
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_EQ(dlg.OutputPrinter()->text(), QStringLiteral("Active\nFILE"));
    EXPECT_EQ(dlg.Copies()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dlg.Copies()->isEnabled());

    dlg.Copies()->setText(QStringLiteral("12"));
    // Tree items count from 0 but profiles from 1, so item 1 makes printer 2 active.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(SettingsStore::Instance().GetInt("Config", "PrinterAttiva", 0), 2);
    EXPECT_EQ(theApp.m_printer.NomeStampante, "Second");
    EXPECT_EQ(dlg.OutputPrinter()->text(), QStringLiteral("Second\nTCP/IP"));
    EXPECT_EQ(data.m_nCopies, 12);   // the copies were taken before the choice
    EXPECT_EQ(dlg.Copies()->text(), QStringLiteral("12"));
    QPixmap picture = dlg.grab();
    picture.save(QString::fromStdString(test::OutputFolder() + "/print-dialog.png"));
}

TEST_F(PrintDialogWindow, OkChecksTheCopiesAndNoQuantityDisablesThem)
{
    {
        CPrintLabelDialog dlg(data);
        dlg.show();
        ScopedMessageRecorder messages;
        dlg.Copies()->setText(QStringLiteral("0"));
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());   // stays open
        EXPECT_EQ(messages.Ids(), std::vector<int>{61714});
        dlg.Copies()->setText(QStringLiteral("25000"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(data.m_nCopies, 25000);
    }
    // The flag is set before the second dialog is constructed, because the disabled field is
    // checked straight after construction.
    data.m_bNoQuantity = true;
    CPrintLabelDialog dlg(data);
    EXPECT_FALSE(dlg.Copies()->isEnabled());
}

} // namespace
