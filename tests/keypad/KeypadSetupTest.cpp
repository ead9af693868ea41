// Keypad > Setup and the "Ready labels list", in a temporary folder.
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadSetup.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/keypad/KeypadTestSupport.h"

#include <sys/stat.h>

using namespace keypadtest;
using velk::test::ReadFile;
using velk::test::WriteFile;

namespace {

std::string Key(const char* key) { return velk::SettingsStore::Instance().GetString("Keypad", key, "<none>"); }

using KeypadSetup = KeypadTest;

TEST_F(KeypadSetup, StartsFromTheStoredValuesOrTheDefaults)
{
    // Set before OnInitDialog, which builds the default file name from this folder when the
    // settings hold none.
    theApp.m_dirs.DirKeypad = folder + "/archive";
    CKeypadSetupDlg fresh;
    fresh.OnInitDialog();
    EXPECT_EQ(fresh.m_strPort, "COM1:");
    EXPECT_EQ(fresh.PortIndex(), 0);
    EXPECT_EQ(fresh.m_nSpeed, 3);
    EXPECT_EQ(fresh.m_nParity, 0);
    EXPECT_EQ(fresh.m_nModel, 0);
    EXPECT_EQ(fresh.m_strFile, folder + "/archive/default.kpd");
    EXPECT_EQ(fresh.BrowseInitialFile(), "default.kpd");
    EXPECT_EQ(fresh.BrowseFolder(), folder + "/archive");

    velk::SettingsStore& s = velk::SettingsStore::Instance();
    s.WriteString("Keypad", "Port", "USB:");
    s.WriteInt("Keypad", "PortSpeed", 6);
    s.WriteInt("Keypad", "Lx", 1);
    CKeypadSetupDlg stored;
    stored.OnInitDialog();
    // PortIndex is the place of the port in the list: "COM1:" gives 0 above, "USB:" gives 8.
    EXPECT_EQ(stored.PortIndex(), 8);
    EXPECT_EQ(stored.m_nSpeed, 6);
    EXPECT_EQ(stored.m_nModel, 1);
}

TEST_F(KeypadSetup, OkWritesTheFileSetAndAnEmptyKeypadFile)
{
    ASSERT_TRUE(velk::MakeFolders(folder + "/shop"));
    // Old contents make the later check meaningful: OnOK must empty an existing file, not just
    // leave it there.
    WriteFile(folder + "/shop/store.kpd", "old contents");
    CKeypadSetupDlg dialog;
    dialog.OnInitDialog();
    dialog.m_strFile = "shop/store.kpd";
    dialog.m_nSpeed = 5;
    dialog.m_nParity = 1;
    dialog.m_nModel = 1;
    // The argument is the port's list index, and the store receives its name: 8 becomes "USB:",
    // and 2 further down becomes "COM3:".
    dialog.OnOK(8);
    EXPECT_EQ(Key("Port"), "USB:");
    EXPECT_EQ(Key("PortSpeed"), "5");
    EXPECT_EQ(Key("PortParity"), "1");
    EXPECT_EQ(Key("PortDatabits"), "0");   // "E,7,1": seven bits
    EXPECT_EQ(Key("Lx"), "1");
    EXPECT_EQ(Key("FileGenerale"), "shop/store.kpd");
    // The companion names differ from the main file only in the extension after the last full
    // stop, and a relative path stays relative.
    EXPECT_EQ(Key("FileMBase"), "shop/store.KE2");
    EXPECT_EQ(Key("FileMInterna"), "shop/store.KFL");
    EXPECT_EQ(Key("FileRamcard"), "shop/store.KRC");
    EXPECT_EQ(Key("FileMacro"), "shop/store.KMA");
    EXPECT_EQ(Key("FileIngredienti"), "shop/store.KIN");
    EXPECT_EQ(Key("FileDatabase"), "shop/store.KDB");
    EXPECT_EQ(Key("FilePLU"), "shop/store.KPL");
    EXPECT_TRUE(velk::FileExists("shop/store.kpd"));
    EXPECT_EQ(ReadFile("shop/store.kpd"), "");

    // A full stop in a folder stays in the folder; parity N,8,1 is eight bits.
    ASSERT_TRUE(velk::MakeFolders(folder + "/shop.old"));
    dialog.m_strFile = folder + "/shop.old/store.kpd";
    dialog.m_nParity = 0;
    dialog.OnOK(2);
    EXPECT_EQ(Key("Port"), "COM3:");
    EXPECT_EQ(Key("PortDatabits"), "1");
    EXPECT_EQ(Key("FileGenerale"), folder + "/shop.old/store.kpd");
    EXPECT_EQ(Key("FilePLU"), folder + "/shop.old/store.KPL");
    EXPECT_TRUE(velk::FileExists(folder + "/shop.old/store.kpd"));
    // Cutting the path at the full stop of "shop.old" would have made this file instead.
    EXPECT_FALSE(velk::FileExists(folder + "/shop.kpd"));
}

TEST_F(KeypadSetup, TheCommandChangesNothingOnCancel)
{
    auto doc = NewDoc(9);
    int runs = 0;
    // The hook returns false for Cancel, but changes the file name first, so that a command which
    // stored the fields anyway would be caught.
    ui.setup = [&](CKeypadSetupDlg& d) {
        ++runs;
        EXPECT_EQ(d.m_strPort, "COM1:");
        d.m_strFile = "x.kpd";
        return false;
    };
    doc->OnKeypadSetup();
    // The checks inside the hook count only if it ran, hence the counter.
    EXPECT_EQ(runs, 1);
    // The fixture starts with fresh settings, so an empty section also shows that loading the
    // defaults writes nothing back.
    EXPECT_TRUE(velk::SettingsStore::Instance().Keys("Keypad").empty());
    EXPECT_FALSE(velk::FileExists("x.kpd"));
}

TEST_F(KeypadSetup, TheListShowsTheNamesAndErasesRecords)
{
    // An absent file is created empty.
    velk::SettingsStore::Instance().WriteString("Keypad", "FileMInterna", "store.KFL");
    int listed = 0;
    ui.list = [&](CKeypadListDlg& d) {
        ++listed;
        EXPECT_EQ(d.m_strFile, "store.KFL");
        EXPECT_TRUE(d.m_bOpen);
        EXPECT_TRUE(d.m_names.empty());
    };
    // The stored name wins over the second argument, so the list opens "store.KFL" and not
    // "default.kfl".
    ShowKeypadSequenceList("FileMInterna", "default.kfl");
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(velk::FileExists("store.KFL"));
    EXPECT_EQ(ReadFile("store.KFL"), "");

    // Three records: the first line of each is its name, "$$" parts two records and "$!" closes
    // the last.
    WriteFile("store.KFL", "One\r\n?01&\r\n$$\r\nTwo\r\n$$\r\nThree\r\np,1\r\n$!\r\n");
    CKeypadListDlg list;
    list.m_strFile = "store.KFL";
    list.OnInitDialog();
    EXPECT_EQ(list.m_names, (std::vector<std::string>{"One", "Two", "Three"}));
    // An index of -1, no selection, must leave the file alone; the next check would show a record
    // too few otherwise.
    list.OnDelete(-1);
    list.OnDelete(1);
    EXPECT_EQ(ReadFile("store.KFL"), "One\r\n?01&\r\n$$\r\nThree\r\np,1\r\n$!\r\n");
    EXPECT_EQ(list.m_names, (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(ui.waitCursor, 0);
    // Index 1 is now "Three", as the names were read again. Erasing the last record turns the "$$"
    // before it into the end mark "$!".
    list.OnDelete(1);
    EXPECT_EQ(ReadFile("store.KFL"), "One\r\n?01&\r\n$!\r\n");
    // With its only record gone the file is empty and does not keep a lone "$!".
    list.OnDelete(0);
    EXPECT_EQ(ReadFile("store.KFL"), "");
    EXPECT_TRUE(list.m_names.empty());
    EXPECT_FALSE(velk::FileExists("store._du"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KeypadSetup, TheEraseFileLiesBesideTheSequenceFileEvenInADottedFolder)
{
    ASSERT_TRUE(velk::MakeFolders(folder + "/.local/kp"));
    const std::string file = folder + "/.local/kp/store.KE2";
    WriteFile(file, "A,One\n$$\nA,Two\n");   // received: LF only, no end line
    CKeypadListDlg list;
    list.m_strFile = file;
    list.OnInitDialog();
    // The last record goes from a file without an end mark; the rewritten file gains "$!" and CR
    // LF line ends.
    list.OnDelete(1);
    EXPECT_EQ(ReadFile(file), "A,One\r\n$!\r\n");
    // Cutting the path at the full stop of ".local" would give this name.
    EXPECT_FALSE(velk::FileExists(folder + "/._du"));
    EXPECT_FALSE(velk::FileExists(folder + "/.local/kp/store._du"));
}

TEST_F(KeypadSetup, AFileThatCannotBeOpenedShowsKAndAnEmptyList)
{
    // A folder bearing the file's name makes the open fail without permission bits, which a root
    // user would bypass.
    ASSERT_TRUE(velk::MakeFolders(folder + "/dir.KE2"));
    CKeypadListDlg list;
    list.m_strFile = "dir.KE2";
    list.OnInitDialog();
    EXPECT_FALSE(list.m_bOpen);
    EXPECT_TRUE(list.m_names.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(K)");
}

} // namespace
