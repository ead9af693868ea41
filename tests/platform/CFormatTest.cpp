/*
 * Checks that number formatting and parsing keep the decimal point under a decimal-comma locale,
 * and that long formatted output is not cut.
 */
#include "platform/CFormat.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace velk;

TEST(CFormat, CLocaleWhateverTheProcessLocale)
{
    // A locale with a decimal comma, when the machine has one.
    const char* comma = nullptr;
    // setlocale returns null for a locale that is not installed, so the loop stops at the first
    // one that took effect.
    for (const char* name : {"de_DE.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8", "de_DE", "it_IT"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    EXPECT_EQ(FormatC("%.2f|%c%i&%u%c%c", 3.14159, '?', 14, 25000u, 13, 10), "3.14|?14&25000\r\n");
    EXPECT_EQ(DoubleToString(-0.005, 2), "-0.01");
    EXPECT_EQ(DoubleToString(2.5, 0), "2");
    EXPECT_EQ(IntToString(-90), "-90");
    double d = 0;
    EXPECT_TRUE(ParseDoubleC(" 12.75 ", d));
    EXPECT_EQ(d, 12.75);
    EXPECT_FALSE(ParseDoubleC("12,75", d));
    EXPECT_EQ(AtofC("1.5mm"), 1.5);
    // The locale is process-wide; without this, later tests would inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
    (void)comma;
}

TEST(CFormat, LongOutputGrows)
{
    std::string big(1000, 'x');
    std::string s = FormatC("<%s>", big.c_str());
    EXPECT_EQ(s.size(), 1002u);
    std::string acc = "a";
    AppendFormatC(acc, "%03d", 7);
    EXPECT_EQ(acc, "a007");
}
