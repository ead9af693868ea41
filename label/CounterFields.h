// The printer counter (data kind 3, the counter the printer itself counts)
// of a printer-font text and of a barcode: the fields both objects have,
// with their defaults and checks. Each object's record keeps its own byte
// layout and stores these fields in it one by one.
#pragma once

#include <string>

struct PrinterCounterFields {
    std::string start = "1";
    std::string minimum = "1";
    std::string maximum = "100";
    std::string increment = "1";
    int repeat = 1;           // labels per step ("Mod.")
    int direction = 0;        // 0 up, 1 down
    int digits = 2;           // digits - 1 (0..15)
    int format = 0;           // 0 numeric, 1 with prefix, 2 with suffix
    std::string fixedText;    // the prefix or suffix

    // The first check the fields fail, by name ("digits", "counter format",
    // "counter value"), or nullptr: digits 0..15, format 0..2, and only
    // decimal digits in the four values (they are arguments of the counter
    // command, separated by commas).
    const char* FirstFault() const;

    // What the counter shows: the start with zeros in front up to digits + 1
    // characters (a longer start stays; the width is held to 0..65536), and
    // the prefix or suffix of the format.
    std::string ShownText() const;

    friend bool operator==(const PrinterCounterFields&, const PrinterCounterFields&) = default;
};
