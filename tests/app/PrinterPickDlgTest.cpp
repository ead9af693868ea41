/*
 * Drives the printer choice dialog through its tree and checks that a new current item takes
 * effect while the dialog is still open. Numbered profiles go into the settings store first; a
 * selection must then show in the store's active number and "Printer" section, in theApp.m_printer
 * and in the info label. The store and theApp are global, so a test starts from fresh settings and
 * writes its profiles before it builds the dialog.
 */
#include "app/ui/PrinterPickDlg.h"
#include "app/VelkApp.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

using velk::SettingsStore;

namespace {

// Writes just five keys, so the other parameters of a profile come from the loader's defaults.
void StoreProfile(int n, const std::string& label, int data, const std::string& name, const std::string& port,
                  int model)
{
    SettingsStore& s = SettingsStore::Instance();
    const std::string section = NumberedPrinterSection(n);
    s.WriteString(section, "Label", label);
    s.WriteInt(section, "lParam", data);
    s.WriteString(section, "NomeStampante", name);
    s.WriteString(section, "Port", port);
    s.WriteInt(section, "Model", model);
}

} // namespace

TEST(PrinterPickDlg, SelectingAnEntryMakesItsProfileActiveAtOnce)
{
    velk::test::FreshSettings();
    theApp.ResetToConstructorValues();
    SettingsStore& s = SettingsStore::Instance();
    s.WriteInt("Config", "TreeNodes", 3);
    StoreProfile(1, "Line 1", 0, "First", "COM1:", 12);
    StoreProfile(2, "Line 2", 7, "Second", "TCP/IP", 14);
    StoreProfile(3, "Line 3", 0, "Third", "COM2:", 9);

    CPrinterPickDlg dlg;
    dlg.m_strPrinterInfo = "Active\r\nCOM4:";
    dlg.show();
    QTreeWidget* tree = dlg.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Line 2"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("info352"))->text(), QStringLiteral("Active\nCOM4:"));

    // Tree rows count from 0 and profiles from 1, so row 2 is profile 3.
    tree->setCurrentItem(tree->topLevelItem(2));
    // Before the dialog closes: the third profile is active and saved as "Printer".
    EXPECT_EQ(s.GetInt("Config", "PrinterAttiva", 0), 3);
    EXPECT_EQ(theApp.m_printer.NomeStampante, "Third");
    EXPECT_EQ(theApp.m_printer.Model, 9);
    // Model 9 would default to -96 in the active section; -90 shows that the numbered defaults
    // were used.
    EXPECT_EQ(theApp.m_printer.OffsetAdj, -90);      // the numbered profiles' own default
    EXPECT_EQ(s.GetString("Printer", "NomeStampante", ""), "Third");
    EXPECT_EQ(s.GetInt("Printer", "Model", 0), 9);
    EXPECT_EQ(dlg.m_strPrinterInfo, "Third\r\nCOM2:");
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("info352"))->text(), QStringLiteral("Third\nCOM2:"));

    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(s.GetInt("Config", "PrinterAttiva", 0), 2);
    EXPECT_EQ(theApp.m_printer.Port, "TCP/IP");
    QPixmap picture = dlg.grab();
    picture.save(QString::fromStdString(velk::test::OutputFolder() + "/printer-pick.png"));
}

TEST(PrinterPickDlg, EntriesWithoutLabelShowDots)
{
    velk::test::FreshSettings();
    // No profile section is written here, so the two rows come from the count alone.
    SettingsStore::Instance().WriteInt("Config", "TreeNodes", 2);
    CPrinterPickDlg dlg;
    dlg.show();
    ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.Tree()->topLevelItem(0)->text(0), QStringLiteral("....."));
}
