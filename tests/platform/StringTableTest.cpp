/*
 * Tests loading numbered texts from tab-separated lines, and the table shipped with the program. A
 * folder's .txt files are read, and a later one replaces earlier texts. Malformed lines are
 * skipped, and UTF-8 becomes single bytes.
 */
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

using namespace velk;

TEST(StringTable, ParsesLinesEscapesAndLaterFiles)
{
    std::string folder = test::NewTempFolder("strings");
    test::WriteFile(folder + "/a.txt",
                    "# comment\n"
                    "18\tVELK - Font loading error\n"
                    "44\tOne or more objects out of label margins !\\n\\nVerify and rectify before printing.\r\n"
                    "bad line\n"
                    "x1\tnot a number\n"
                    "50\tCaf\xC3\xA9 \\\\ \\t\n");
    test::WriteFile(folder + "/b.txt", "50\treplaced\n");
    test::WriteFile(folder + "/c.dat", "51\tignored\n");
    StringTable t;
    ASSERT_TRUE(t.LoadFolder(folder));
    EXPECT_EQ(t.Get(18), "VELK - Font loading error");
    EXPECT_EQ(t.Get(44), "One or more objects out of label margins !\n\nVerify and rectify before printing.");
    EXPECT_EQ(t.Get(50), "replaced");
    EXPECT_FALSE(t.Has(51));
    EXPECT_EQ(t.Get(9999), "");
    StringTable u;
    // A separate table, since b.txt has replaced text 50 above: here the doubled backslash, the
    // tab escape and the two-byte letter can be seen decoded.
    u.LoadText("50\tCaf\xC3\xA9 \\\\ \\t\n");
    EXPECT_EQ(u.Get(50), "Caf\xE9 \\ \t");
}

TEST(StringTable, ProgramTableIsShippedBesideTheExecutable)
{
    // The build copies res/strings beside every executable.
    EXPECT_TRUE(FileExists(JoinPath(ProgramFolder(), "strings")));
    EXPECT_GT(StringTable::Instance().Size(), 0u);
}
