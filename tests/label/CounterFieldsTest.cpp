// The printer counter fields the text and the barcode share: defaults,
// checks and the text the counter shows.
#include "label/CounterFields.h"

#include <gtest/gtest.h>

#include <string>

// Checks the defaults, the fault check and the shown text of the printer counter settings. Each
// table row starts from a fresh PrinterCounterFields and changes just what it names, so the other
// fields keep their defaults. FirstFault gives the name of the first bad field in a fixed order,
// or nullptr when there is none.
TEST(PrinterCounterFields, DefaultsAndChecks)
{
    const PrinterCounterFields d;
    EXPECT_EQ(d.start, "1");
    EXPECT_EQ(d.minimum, "1");
    EXPECT_EQ(d.maximum, "100");
    EXPECT_EQ(d.increment, "1");
    EXPECT_EQ(d.repeat, 1);
    EXPECT_EQ(d.direction, 0);
    EXPECT_EQ(d.digits, 2);
    EXPECT_EQ(d.format, 0);
    EXPECT_EQ(d.fixedText, "");
    EXPECT_EQ(d.FirstFault(), nullptr);

    struct Case {
        void (*change)(PrinterCounterFields&);
        const char* fault;
    };
    // Digits run from 0 to 15 and formats from 0 to 2. A value may be empty but may not hold a
    // comma, a sign or a control character.
    const Case cases[] = {
        {[](PrinterCounterFields& f) { f.digits = 15; }, nullptr},
        {[](PrinterCounterFields& f) { f.digits = 16; }, "digits"},
        {[](PrinterCounterFields& f) { f.digits = -1; }, "digits"},
        {[](PrinterCounterFields& f) { f.format = 2; }, nullptr},
        {[](PrinterCounterFields& f) { f.format = 3; }, "counter format"},
        {[](PrinterCounterFields& f) { f.start = "1,2"; }, "counter value"},
        {[](PrinterCounterFields& f) { f.maximum = "9\r"; }, "counter value"},
        {[](PrinterCounterFields& f) { f.increment = "-1"; }, "counter value"},
        {[](PrinterCounterFields& f) { f.minimum = ""; }, nullptr},
        // the first fault in order: digits before format before the values
        {[](PrinterCounterFields& f) { f.digits = 99; f.format = 9; f.start = "x"; }, "digits"},
        {[](PrinterCounterFields& f) { f.format = 9; f.start = "x"; }, "counter format"},
    };
    for (const Case& c : cases) {
        PrinterCounterFields f;
        c.change(f);
        const char* fault = f.FirstFault();
        // A null result becomes "-", since a std::string cannot be made from a null pointer.
        EXPECT_EQ(std::string(fault ? fault : "-"), std::string(c.fault ? c.fault : "-"));
    }
}

TEST(PrinterCounterFields, ShownTextPadsTheStartAndAddsThePrefixOrSuffix)
{
    struct Case {
        std::string start;
        int digits, format;
        std::string fixedText, shown;
    };
    // The start is filled with zeros to digits + 1 characters: "7" with 2 gives 007. A longer
    // start is not cut, and negative digits add nothing. Format 1 puts the fixed text in front, 2
    // behind; 0 and the unknown 7 leave it out.
    const Case cases[] = {
        {"7", 2, 0, "LOT", "007"},     {"7", 2, 1, "LOT", "LOT007"},   {"7", 2, 2, "LOT", "007LOT"},
        {"12345", 2, 0, "", "12345"},  {"7", 0, 0, "", "7"},           {"7", -5, 0, "", "7"},
        {"", 3, 0, "", "0000"},        {"42", 2, 7, "X", "042"},
    };
    for (const Case& c : cases) {
        PrinterCounterFields f;
        f.start = c.start;
        f.digits = c.digits;
        f.format = c.format;
        f.fixedText = c.fixedText;
        EXPECT_EQ(f.ShownText(), c.shown) << c.start << " " << c.digits << " " << c.format;
    }
}
