// A label file whose printer-counter values are not plain digits is refused:
// those values become arguments of the counter's command.
#include "app/VelkApp.h"
#include "label/Text.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A counted string of the record.
std::string Counted(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

std::string Word(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A version-410 record of a printer counter "7" .. "999", step "3", whose
// four counter values are the ones given.
std::string CounterRecord(const std::string& start, const std::string& minimum, const std::string& maximum,
                          const std::string& increment)
{
    std::string r = Counted("0007");
    for (int w : {0, 2, 1, 1, 0, 141, 61, 200, 100})   // orientation, font, magnifications, variable, rectangle
        r += Word(w);
    r += Counted("") + Word(0) + Counted("TEXT001") + Word(3) + Word(0);   // source, field, name, kind 3, printable
    r += Counted(start) + Counted(minimum) + Counted(maximum) + Counted(increment);
    r += Word(1) + Word(0) + Word(3) + Word(0) + Counted("");              // repeat, up, 4 digits, numeric, static
    r += Word(0) + Counted("1") + Counted("1") + Word(1) + Word(0) + Word(2) + Counted("A") + Word(1) + Word(0);
    for (int w : {0, 0, 0, 0, 0, 5})   // clocks, source, special, days, EURO direction
        r += Word(w);
    return r;
}

TEST(TextCounterValues, OnlyDigitsAreRead)
{
    const int loadVersion = theApp.m_nLoadVersion;
    theApp.m_nLoadVersion = 410;
    struct Case {
        const char* start;
        const char* minimum;
        const char* maximum;
        const char* increment;
        bool accepted;
    };
    const Case cases[] = {
        {"7", "1", "999", "3", true},
        {"0000000000000007", "0", "9999999999999999", "1", true},
        {"", "", "", "", true},            // records of other kinds may leave them empty
        {"1,2", "1", "999", "3", false},   // a comma would add an argument
        {"7", "1a", "999", "3", false},
        {"7", "1", "99;9", "3", false},
        {"7", "1", "999", "3\r\n?14&9", false},
        {"-7", "1", "999", "3", false},
        {" 7", "1", "999", "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "|" + c.minimum + "|" + c.maximum + "|" + c.increment);
        const std::string bytes = CounterRecord(c.start, c.minimum, c.maximum, c.increment);
        velk::Archive ar(bytes.data(), bytes.size());
        CText text;
        if (c.accepted) {
            EXPECT_NO_THROW(text.Serialize(ar));
            EXPECT_EQ(text.m_counter.maximum, c.maximum);
            EXPECT_EQ(ar.Remaining(), 0u);
        } else {
            EXPECT_THROW(text.Serialize(ar), velk::ArchiveException);
        }
    }
    theApp.m_nLoadVersion = loadVersion;
}

} // namespace
