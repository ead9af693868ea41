// The keypad file set and the sequence files, byte for byte.
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadSequenceFile.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

using namespace keypad;

namespace {

// Only a full stop after the last slash counts, so ".local" and "shop.old" stay whole. The first
// one ends the name: "store.backup.kpd" gives "store", not "store.backup".
TEST(KeypadFiles, TheBaseNameEndsAtTheFirstFullStopOfTheFileName)
{
    struct Case {
        const char* path;
        const char* base;
    };
    const Case cases[] = {
        {"shop/store.kpd", "shop/store"},
        {"shop.old/store.kpd", "shop.old/store"},
        {"/home/u/.local/share/store.kpd", "/home/u/.local/share/store"},
        {"store.backup.kpd", "store"},
        {"shop.old/store", "shop.old/store"},
        {"default.kpl", "default"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeypadBaseName(c.path), c.base) << c.path;

    // The general file keeps the path as given. The others put an upper-case extension on the base
    // name, although the given one is in lower case.
    const KeypadFileSet set = KeypadFileSetFor("shop.old/store.kpd");
    EXPECT_EQ(set.general, "shop.old/store.kpd");
    EXPECT_EQ(set.base, "shop.old/store.KE2");
    EXPECT_EQ(set.extended, "shop.old/store.KFL");
    EXPECT_EQ(set.ramCard, "shop.old/store.KRC");
    EXPECT_EQ(set.macro, "shop.old/store.KMA");
    EXPECT_EQ(set.ingredients, "shop.old/store.KIN");
    EXPECT_EQ(set.database, "shop.old/store.KDB");
    EXPECT_EQ(set.plu, "shop.old/store.KPL");
}

TEST(KeypadFiles, TheIngredientListTakesTheCaseOfThePluFileOrTheSpellingThatExists)
{
    const std::string dir = velk::test::NewTempFolder("kin");
    // No file exists yet, so the case of the PLU extension decides, and a path without extension
    // gets lower case.
    EXPECT_EQ(IngredientFileForPlu(dir + "/a.KPL"), dir + "/a.KIN");
    EXPECT_EQ(IngredientFileForPlu(dir + "/a.kpl"), dir + "/a.kin");
    EXPECT_EQ(IngredientFileForPlu(dir + "/a"), dir + "/a.kin");
    // From here on an existing file counts: with b.KIN alone, even "b.kpl" leads to it. Once both
    // spellings exist, each case finds its own. This needs a file system that tells the two names
    // apart.
    velk::test::WriteFile(dir + "/b.KIN", "");
    EXPECT_EQ(IngredientFileForPlu(dir + "/b.kpl"), dir + "/b.KIN");
    velk::test::WriteFile(dir + "/b.kin", "");
    EXPECT_EQ(IngredientFileForPlu(dir + "/b.kpl"), dir + "/b.kin");
    EXPECT_EQ(IngredientFileForPlu(dir + "/b.KPL"), dir + "/b.KIN");
}

TEST(KeypadFiles, LinesDropTheCrBeforeLfAndKeepALastLineWithoutEnd)
{
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // Just one CR goes with the LF, so the second stays part of the text.
    EXPECT_EQ(SplitLines("a\r\r\n\r\n"), (std::vector<std::string>{"a\r", ""}));
    EXPECT_EQ(JoinLines({"a", ""}), "a\r\n\r\n");
    // The length is given because the literal holds a zero character; without it the string would
    // end after "c" and the zero would not be tested.
    EXPECT_EQ(OneLine(std::string("a\rb\nc\0d", 7)), "abcd");
}

TEST(KeypadFiles, OnlyRegularFilesAreReadWhole)
{
    const std::string dir = velk::test::NewTempFolder("kinds");
    velk::test::WriteFile(dir + "/a.KE2", "A,NAME\r\n$!\r\n");
    const std::string fifo = velk::test::MakeFifo(dir, "pipe.KE2");
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(dir + "/a.KE2", bytes));
    EXPECT_EQ(bytes, "A,NAME\r\n$!\r\n");
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir}) {
        // Starts as true, so only a call that really returned false passes. Opening a pipe without
        // a writer can block and /dev/zero has no end, hence the time limit around the read.
        bool read = true;
        EXPECT_TRUE(velk::test::ReturnsWithin(fifo, 5, [&] { read = ReadWholeFile(path, bytes); })) << path;
        EXPECT_FALSE(read) << path;
    }
}

TEST(SequenceFile, NamesAreTheFirstLineAndTheLinesAfterEachSeparator)
{
    EXPECT_EQ(SequenceNames(""), std::vector<std::string>{});
    EXPECT_EQ(SequenceNames("A,One\r\nl,1,2,L\r\n$$\r\nA,Two\r\n$$\nThree\n?01&\n$!\n"),
              (std::vector<std::string>{"A,One", "A,Two", "Three"}));
}

TEST(SequenceFile, ErasingARecord)
{
    // Records count from 0 and "$$" stands between them. Erasing record 1 takes one separator with
    // it; erasing the last takes the separator before it and keeps "$!".
    const std::string three = "R0\r\np,1\r\n$$\r\nR1\r\nn,x\r\n$$\r\nR2\r\n$!\r\n";
    struct Case {
        const char* what;
        std::string file;
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {"record 1 of 3", three, 1, "R0\r\np,1\r\n$$\r\nR2\r\n$!\r\n"},
        {"record 0 of 3", three, 0, "R1\r\nn,x\r\n$$\r\nR2\r\n$!\r\n"},
        {"the last of 3", three, 2, "R0\r\np,1\r\n$$\r\nR1\r\nn,x\r\n$!\r\n"},
        {"the only record", "R0\r\np,1\r\n$!\r\n", 0, ""},
        {"an index past the records", three, 3, three},
        // Received files may end their lines with LF alone and lack "$!".
        {"the last, LF only, no end line", "R0\nx\n$$\nR1\n", 1, "R0\r\nx\r\n$!\r\n"},
        {"the first, LF only, no end line", "R0\nx\n$$\nR1\n", 0, "R1\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveSequenceRecord(c.file, c.index), c.expected) << c.what;
}

TEST(SequenceFile, AppendingReplacesOnlyARealEndLine)
{
    struct Case {
        const char* what;
        std::string file;
        std::string expected;
    };
    // An empty file gets no separator, as there is no record to part from the next. The unended
    // "xy" is as long as "$!", so cutting two characters without looking at them would lose data.
    // Earlier lines keep their own line ends.
    const Case cases[] = {
        {"empty", "", ""},
        {"ended by $!", "R0\r\n$!\r\n", "R0\r\n$$\r\n"},
        {"ended by $! with LF", "R0\n$!\n", "R0\n$$\r\n"},
        {"ended by $! without line end", "R0\r\n$!", "R0\r\n$$\r\n"},
        {"no end line", "R0\r\nl,1,2,L\r\n", "R0\r\nl,1,2,L\r\n$$\r\n"},
        {"no end line, last line unended", "R0\r\nxy", "R0\r\nxy\r\n$$\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenSequenceForAppend(c.file), c.expected) << c.what;
}

} // namespace
