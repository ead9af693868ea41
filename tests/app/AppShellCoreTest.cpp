// The application shell's rules that need no windows: the command line, the
// stored window placement, language ids, the screen-font count check, the
// millisecond wait and the automation server's single registration.
#include "app/CommandLine.h"
#include "app/LanguageIds.h"
#include "app/ScreenFonts.h"
#include "app/VelkApp.h"
#include "app/WindowPlacement.h"
#include "tests/support/FakeClock.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// ---- command line ----

struct CommandLineCase {
    // The arguments without the program's name, so args[0] is the one the classification turns on.
    // An empty list stands for a plain start.
    std::vector<std::string> args;
    StartupAction action;
    // Stays empty for any action but OpenFile, where it is the first argument unchanged.
    std::string path;
};

TEST(CommandLine, ChoosesWhatStartUpOpens)
{
    // The rows fix the matching rules. "-M" matches as a prefix and in this case only, so
    // "-Mconsole" prints while "-m" is a file. "-e" matches as a prefix in either case, but "/e"
    // must be the whole argument, because a path may begin that way. A second argument has no
    // effect.
    const CommandLineCase cases[] = {
        {{}, StartupAction::NewLabel, ""},
        {{""}, StartupAction::NewLabel, ""},
        {{"-M"}, StartupAction::PrintConsole, ""},
        {{"-Mconsole"}, StartupAction::PrintConsole, ""},
        {{"-m"}, StartupAction::OpenFile, "-m"},
        {{"-e"}, StartupAction::OpenNothing, ""},
        {{"-E"}, StartupAction::OpenNothing, ""},
        {{"-eX"}, StartupAction::OpenNothing, ""},
        {{"/e"}, StartupAction::OpenNothing, ""},
        {{"/E"}, StartupAction::OpenNothing, ""},
        // a path that merely begins with "/e" is a file
        {{"/etc/a.vlk"}, StartupAction::OpenFile, "/etc/a.vlk"},
        {{"/Etiketten/b.vlk"}, StartupAction::OpenFile, "/Etiketten/b.vlk"},
        {{"label.vlk"}, StartupAction::OpenFile, "label.vlk"},
        {{"M"}, StartupAction::OpenFile, "M"},
        {{"-"}, StartupAction::OpenFile, "-"},
        {{"my label.vlk", "ignored"}, StartupAction::OpenFile, "my label.vlk"},
    };
    for (const CommandLineCase& c : cases) {
        // The quotes make an empty first argument show as "" in a failure, distinct from "(none)"
        // for no argument.
        const std::string shown = c.args.empty() ? "(none)" : "\"" + c.args[0] + "\"";
        StartupCommand cmd = ClassifyCommandLine(c.args);
        EXPECT_EQ(cmd.action, c.action) << shown;
        EXPECT_EQ(cmd.path, c.path) << shown;
    }
}

// ---- "Settings"/"WindowPos" ----

TEST(WindowPos, WrittenAsTenCommaSeparatedNumbers)
{
    // The last four numbers are the edges left, top, right and bottom, not a size: 10 to 810 is a
    // window 800 wide.
    WindowPlacement maximised{2, 3, -1, -1, -1, -1, 10, 20, 810, 620};
    EXPECT_EQ(FormatWindowPlacement(maximised), "2,3,-1,-1,-1,-1,10,20,810,620");
    WindowPlacement normal{0, 1, -32000, -32000, -8, -8, -100, 0, 924, 768};
    EXPECT_EQ(FormatWindowPlacement(normal), "0,1,-32000,-32000,-8,-8,-100,0,924,768");

    WindowPlacement back;
    // Reading back the text written above must give the same ten values, negative ones included.
    ASSERT_TRUE(ParseWindowPlacement("0,1,-32000,-32000,-8,-8,-100,0,924,768", back));
    EXPECT_EQ(back, normal);
}

TEST(WindowPos, MalformedValuesAreIgnored)
{
    const char* const bad[] = {
        "",
        "0,1,-1,-1,-1,-1,10,20,810",          // nine numbers
        "0,1,-1,-1,-1,-1,10,20,810,x",        // tenth not a number
        "0,1,-1,-1,-1,-1,10,20,810,620,5",    // eleven
        "0,1,-1,-1,-1,-1,10,20,810,620x",     // trailing text
        "0,1,-1,-1,-1,-1,10,20,,620",         // empty field
        "-1,1,-1,-1,-1,-1,10,20,810,620",     // flags are unsigned
        "0,1,-1,-1,-1,-1,10,20,810,4294967296",
        "0;1;-1;-1;-1;-1;10;20;810;620",
        "0,1,-1,-1,-1,-1,1.5,20,810,620",
    };
    for (const char* text : bad) {
        // The sevens occur in no row, so they reveal a partial result: a row with nine good
        // numbers and a bad tenth must still leave the target untouched.
        WindowPlacement wp{7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        const WindowPlacement before = wp;
        EXPECT_FALSE(ParseWindowPlacement(text, wp)) << text;
        EXPECT_EQ(wp, before) << text;
    }
    WindowPlacement wp;
    // Blanks in front of a number are accepted, both at the start and after a comma.
    EXPECT_TRUE(ParseWindowPlacement(" 0, 1,-1,-1,-1,-1,10,20,810,620", wp));
    EXPECT_EQ(wp.right, 810);
}

// ---- language ids ----

TEST(LanguageIds, AbbreviationsAndLocaleNames)
{
    // The low ten bits name the language and the bits above them the country variant: 0x0410 is
    // 0x10 with variant 1, 0x0810 the same language with variant 2.
    EXPECT_EQ(LanguageAbbreviation(0x0410), "ITA");
    EXPECT_EQ(LanguageAbbreviation(0x0810), "ITS");
    EXPECT_EQ(LanguageAbbreviation(0x0409), "ENU");
    EXPECT_EQ(LanguageAbbreviation(0x0010), "");   // neutral: no country
    EXPECT_EQ(LanguageAbbreviation(0x7FFF), "");

    // A code set after "." and a modifier after "@" are dropped, and "-" separates like "_". An
    // unknown country leaves the neutral id (it_XX gives 0x0010), whereas an unknown language
    // gives 0.
    const std::pair<const char*, uint16_t> names[] = {
        {"it_IT.UTF-8", 0x0410}, {"it_CH", 0x0810}, {"it", 0x0010}, {"it_XX", 0x0010},
        {"de_CH@euro", 0x0807}, {"pt-BR", 0x0416}, {"en_GB.ISO-8859-1", 0x0809},
        {"C", 0}, {"POSIX", 0}, {"", 0}, {"xx_YY", 0},
    };
    for (const auto& [name, id] : names)
        EXPECT_EQ(LanguageIdFromLocaleName(name), id) << name;
}

// ---- screen fonts ----

class FakeInstaller : public FontInstaller {
public:
    std::set<std::string> missing;
    std::vector<std::string> added, removed;
    int changes = 0;
    int Add(const std::string& path) override
    {
        // Returning before the path is recorded keeps "added" a list of successes, which the
        // removal check compares against.
        if (missing.count(path))
            return 0;
        added.push_back(path);
        return 1;
    }
    void Remove(const std::string& path) override { removed.push_back(path); }
    void FontsChanged() override { ++changes; }
};

TEST(ScreenFonts, ThirtyFiveFilesAddedInOrder)
{
    velk::ScopedMessageRecorder rec;
    FakeInstaller fonts;
    EXPECT_EQ(AddScreenFonts(fonts, "/opt/velk/"), 35);
    // Has to stop the test on failure, since the lines below index into the list.
    ASSERT_EQ(fonts.added.size(), 35u);
    EXPECT_EQ(fonts.added.front(), "/opt/velk/fonts/VELKMICR.FON");
    EXPECT_EQ(fonts.added[25], "/opt/velk/fonts/VELKCENR.FON");
    EXPECT_EQ(fonts.added[26], "/opt/velk/fonts/VELKARR.TTF");
    EXPECT_EQ(fonts.added.back(), "/opt/velk/fonts/QVN CONS.TTF");
    EXPECT_TRUE(rec.shown.empty());
    // One change notice covers the whole batch of 35 files.
    EXPECT_EQ(fonts.changes, 1);

    RemoveScreenFonts(fonts, "/opt/velk/");
    EXPECT_EQ(fonts.removed, fonts.added);
}

TEST(ScreenFonts, FewerThanThirtyFiveShowOneError)
{
    velk::ScopedMessageRecorder rec;
    FakeInstaller fonts;
    // Two files fail, so 35 - 2 = 33 are counted. Loading goes on past a failure, and both
    // together give a single message, number 18.
    fonts.missing = {"/p/fonts/QVN TAH.TTF", "/p/fonts/VELKSTAN.FON"};
    EXPECT_EQ(AddScreenFonts(fonts, "/p/"), 33);
    EXPECT_EQ(rec.Ids(), std::vector<int>{18});
}

// ---- the millisecond wait ----

TEST(WaitMilliseconds, WaitsUntilMoreThanTheTimeHasPassed)
{
    struct Case {
        uint32_t start;
        int ms;
        uint32_t waited;   // ticks that pass
    };
    // In the wrap row the count ends at 3, and 3 - 0xFFFFFFF8 is 11 in 32-bit arithmetic. With -3
    // the zero ticks passed already exceed the limit, so there is no wait.
    const Case cases[] = {
        {1000, 10, 11},           // "more than" 10
        {0xFFFFFFF8u, 10, 11},    // across the tick count's wrap
        {5, 0, 1},
        {5, -3, 0},
    };
    for (const Case& c : cases) {
        // The test never advances this clock itself; the difference taken below is what passed
        // during the wait.
        velk::FakeClock clock(c.start);
        velk::SetClock(&clock);
        WaitMilliseconds(c.ms);
        // The clock is a local of the loop body, so it is withdrawn before it is destroyed.
        velk::SetClock(nullptr);
        EXPECT_EQ(static_cast<uint32_t>(clock.TickCount() - c.start), c.waited) << c.ms;
    }
}

} // namespace
