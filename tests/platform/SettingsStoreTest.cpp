/*
 * Tests a settings file of keys under named sections, read and written through a store. Names
 * match without regard to case, numbers that do not parse give the caller's default, and a write
 * reaches the file at once unless a batch holds it back. Text is single-byte in memory and UTF-8
 * on disk. Tests that open a second store on the same path see only what reached the file.
 */
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velk;

namespace {
// Names a file without creating it, so a store opened on this path starts from nothing.
std::string NewIni() { return test::NewTempFolder("ini") + "/VELK.ini"; }
} // namespace

TEST(SettingsStore, MissingFileGivesDefaultsAndCaseInsensitiveNames)
{
    SettingsStore s(NewIni());
    EXPECT_EQ(s.GetInt("Printer", "Model", 12), 12);
    EXPECT_EQ(s.GetString("Printer", "Port", "COM1:"), "COM1:");
    s.WriteInt("Printer", "Model", 5);
    s.WriteString("Printer", "Port", "TCP/IP");
    EXPECT_EQ(s.GetInt("PRINTER", "model", 0), 5);
    EXPECT_EQ(s.GetString("printer", "PORT", ""), "TCP/IP");
    // A rewrite under another spelling keeps one key, first spelling.
    s.WriteInt("printer", "MODEL", 7);
    EXPECT_EQ(s.Keys("Printer"), (std::vector<std::string>{"Model", "Port"}));
    EXPECT_EQ(s.GetInt("Printer", "Model", 0), 7);
}

TEST(SettingsStore, IntegerParsing)
{
    struct Case { const char* stored; int expected; };
    // The value -1 is the default handed to GetInt, so rows expecting it are texts refused as a
    // whole: "12abc" is not cut to 12, and 2147483648, one above the int range, neither wraps nor
    // saturates.
    const Case cases[] = {
        {"42", 42}, {"-90", -90}, {"+3", 3}, {" 17 ", 17}, {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"2147483648", -1}, {"12abc", -1}, {"", -1},
        {"abc", -1}, {"1.5", -1}, {"-", -1}, {"0x10", -1},
    };
    SettingsStore s(NewIni());
    for (const Case& c : cases) {
        s.WriteString("S", "K", c.stored);
        EXPECT_EQ(s.GetInt("S", "K", -1), c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST(SettingsStore, WritesAtOnceAndReadsBackInAnotherStore)
{
    std::string path = NewIni();
    {
        SettingsStore s(path);
        s.WriteString("", "LanguageId", "1040");
        s.WriteString("Printer", "NomeStampante", "Linea 3 \xE8 \x80");   // è and the euro sign
        // Outer blanks, line ends, a tab, quotes and a backslash would each upset a plain
        // key=value line, so they must survive the trip through the file.
        s.WriteString("Printer", "CfgCustomcommandA", "  ?01&1\r\n?02&2\t\"x\"\\ ");
        s.WriteString("Printer", "Empty", "");
        s.WriteInt("General", "Number of Undo", 4);
    }
    SettingsStore t(path);
    EXPECT_EQ(t.GetString("", "LanguageId", ""), "1040");
    EXPECT_EQ(t.GetString("Printer", "NomeStampante", ""), "Linea 3 \xE8 \x80");
    EXPECT_EQ(t.GetString("Printer", "CfgCustomcommandA", ""), "  ?01&1\r\n?02&2\t\"x\"\\ ");
    EXPECT_TRUE(t.Has("Printer", "Empty"));
    EXPECT_EQ(t.GetString("Printer", "Empty", "x"), "");
    EXPECT_EQ(t.GetInt("General", "Number of Undo", 0), 4);
}

TEST(SettingsStore, FileIsPlainUtf8IniWithSectionsInOrder)
{
    std::string path = NewIni();
    SettingsStore s(path);
    s.WriteString("", "LanguageId", "1040");
    s.WriteInt("Printer", "Model", 12);
    // The single byte E9 in memory must come out as the two bytes C3 A9 in the file.
    s.WriteString("Printer", "NomeStampante", "Caf\xE9");
    s.WriteInt("General", "Griglia Passo", 1);
    EXPECT_EQ(test::ReadFile(path),
              "LanguageId=1040\n"
              "\n[Printer]\n"
              "Model=12\n"
              "NomeStampante=Caf\xC3\xA9\n"
              "\n[General]\n"
              "Griglia Passo=1\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, ReadsHandWrittenIni)
{
    std::string path = NewIni();
    // Covers what an editor may leave behind: mixed line ends, blanks around names and the equals
    // sign, quotes around a value, and a line without an equals sign, which is passed over.
    test::WriteFile(path,
                    "; comment\r\n"
                    "LanguageId = 1031\r\n"
                    "[ printer ]\r\n"
                    "model=9\r\n"
                    "garbage line\r\n"
                    "Port = \"COM2:\"\r\n"
                    "[General]\n"
                    "Number of Undo=lots\n");
    SettingsStore s(path);
    EXPECT_EQ(s.GetInt("", "LanguageId", 0), 1031);
    EXPECT_EQ(s.GetInt("Printer", "Model", 0), 9);
    EXPECT_EQ(s.GetString("Printer", "Port", ""), "COM2:");
    EXPECT_EQ(s.GetInt("General", "Number of Undo", 4), 4);   // not a number: the default
}

TEST(SettingsStore, BatchWritesOnceAndUnwritableFileKeepsValues)
{
    std::string path = NewIni();
    SettingsStore s(path);
    {
        // Holds the writes back until it is destroyed at the end of the block; the file then gets
        // both keys.
        SettingsStore::Batch batch(s);
        s.WriteInt("A", "x", 1);
        s.WriteInt("A", "y", 2);
        EXPECT_FALSE(test::ReadFile(path).size());   // nothing written yet
    }
    EXPECT_EQ(test::ReadFile(path), "[A]\nx=1\ny=2\n");

    // A folder where the file should be: writes fail, values stay in memory.
    std::string bad = test::NewTempFolder("bad");
    SettingsStore b(bad);
    EXPECT_FALSE(b.WriteInt("A", "x", 5));
    EXPECT_FALSE(b.LastError().empty());
    EXPECT_EQ(b.GetInt("A", "x", 0), 5);
}

TEST(SettingsStore, DeleteKeyAndSection)
{
    SettingsStore s(NewIni());
    s.WriteInt("A", "x", 1);
    s.WriteInt("A", "y", 2);
    s.WriteInt("B", "z", 3);
    s.DeleteKey("a", "X");
    EXPECT_FALSE(s.Has("A", "x"));
    EXPECT_TRUE(s.Has("A", "y"));
    s.DeleteSection("b");
    EXPECT_EQ(s.Sections(), (std::vector<std::string>{"A"}));
    // Reads the file afresh, which shows that both deletions were saved and not just made in
    // memory.
    SettingsStore t(s.File());
    EXPECT_EQ(t.Serialize(), "[A]\ny=2\n");
}
