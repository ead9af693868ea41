// The software counter both the text and the barcode step: the two 8-digit
// halves with their carry and wrap at 10^16, the repeat countdown, the
// odometer letters and the shown value.
#include "label/SoftwareCounter.h"
#include "label/TimeText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One call of StepCounterValue. The two halves stand for high x 10^8 + low, so 1 and 5 mean
// 100000005. Direction 0 adds the increment, 1 takes it away.
struct ValueStep {
    int high, low, incrementHigh, incrementLow, direction;
    int expectHigh, expectLow;
};

TEST(SoftwareCounter, ValueStepsCarriesAndWrapsAt10To16)
{
    // A carry needs the low half to reach 10^8: 50 + 60 gives a plain 110, while 99999999 + 1
    // gives 0 and raises the high half by one.
    const ValueStep cases[] = {
        {0, 5, 0, 1, 0, 0, 6},
        {0, 99999999, 0, 1, 0, 1, 0},             // low half carries
        {3, 50, 2, 60, 0, 5, 110},                // both halves step
        {99999999, 99999999, 0, 1, 0, 0, 0},      // 10^16 - 1 + 1 wraps to 0
        {1, 0, 0, 1, 1, 0, 99999999},             // low half borrows
        {0, 0, 0, 1, 1, 99999999, 99999999},      // 0 - 1 wraps to 10^16 - 1
        {5, 7, 1, 1, 2, 5, 7},                    // stopped
        {5, 7, 1, 1, 3, 5, 7},                    // any other direction stays
    };
    for (const ValueStep& c : cases) {
        int high = c.high;
        int low = c.low;
        // The halves are stepped in place, so the call works on copies and the messages below can
        // still show the row's starting value.
        velk::StepCounterValue(high, low, c.incrementHigh, c.incrementLow, c.direction);
        EXPECT_EQ(high, c.expectHigh) << c.high << " " << c.low << " dir " << c.direction;
        EXPECT_EQ(low, c.expectLow) << c.high << " " << c.low << " dir " << c.direction;
    }
}

TEST(SoftwareCounter, LettersStepLikeAnOdometer)
{
    // The last letter moves first and carries to the left when it passes Z or A. The length stays
    // as it was: ZZ goes to AA, not AAA, and an empty text stays empty.
    const struct {
        const char* letters;
        bool up;
        const char* expect;
    } cases[] = {
        {"A", true, "B"}, {"AZ", true, "BA"}, {"ZZ", true, "AA"}, {"B", false, "A"},
        {"BA", false, "AZ"}, {"AA", false, "ZZ"}, {"", true, ""},
    };
    for (const auto& c : cases) {
        std::string letters = c.letters;
        velk::StepCounterLetters(letters, c.up);
        EXPECT_EQ(letters, c.expect) << c.letters << (c.up ? " up" : " down");
    }
}

TEST(SoftwareCounter, RepeatCountdownStepsEveryRepeatLabels)
{
    // The countdown starts at the repeat number. The third call reports the step and loads 3
    // again, so the next round is as long as the first.
    int left = 3;
    EXPECT_FALSE(velk::CounterStepDue(left, 3));
    EXPECT_FALSE(velk::CounterStepDue(left, 3));
    EXPECT_TRUE(velk::CounterStepDue(left, 3));
    EXPECT_EQ(left, 3);
    EXPECT_FALSE(velk::CounterStepDue(left, 3));

    // A repeat of 0 must not hold the counter back: a step is due on both calls.
    int every = 0;
    EXPECT_TRUE(velk::CounterStepDue(every, 0));
    EXPECT_TRUE(velk::CounterStepDue(every, 0));
}

TEST(SoftwareCounter, TextSplitsIntoLastEightDigitsAndTheRest)
{
    // The reader marks the upper half by its sign, to show which part it read.
    const velk::CounterHalfReader read = [](const std::string& digits, bool upper) {
        const int v = std::atoi(digits.c_str());
        return upper ? -v : v;
    };
    // Both start at 9 so that a half left unwritten would show.
    int high = 9;
    int low = 9;
    velk::SplitCounterHalves("12345678901", high, low, read);
    EXPECT_EQ(high, -123);
    EXPECT_EQ(low, 45678901);
    // With exactly eight digits nothing is left for the upper half, which must become 0 and not
    // keep the -123 of the call before.
    velk::SplitCounterHalves("12345678", high, low, read);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 12345678);
}

TEST(SoftwareCounter, ShownValue)
{
    EXPECT_EQ(velk::CounterValueDigits(0, 42), "42");
    // Once the high half counts, the low one is filled to eight digits: 1 and 5 must not read as
    // 15.
    EXPECT_EQ(velk::CounterValueDigits(1, 5), "100000005");
    EXPECT_EQ(velk::PadCounterNumber("42", 5), "00042");
    EXPECT_EQ(velk::PadCounterNumber("123456", 3), "123456");
    EXPECT_EQ(velk::PadCounterNumber("7", 0), "7");
    // Padding only lengthens, fitting also cuts and keeps the last digits: 123456 in three places
    // is 456, and a width of 0 leaves nothing.
    EXPECT_EQ(velk::FitCounterNumber("42", 5), "00042");
    EXPECT_EQ(velk::FitCounterNumber("123456", 3), "456");
    EXPECT_EQ(velk::FitCounterNumber("123", 3), "123");
    EXPECT_EQ(velk::FitCounterNumber("7", 0), "");
    EXPECT_EQ(velk::JoinCounterParts(0, "007", "AB"), "007");
    EXPECT_EQ(velk::JoinCounterParts(1, "007", "AB"), "AB");
    EXPECT_EQ(velk::JoinCounterParts(2, "007", "AB"), "007AB");
    EXPECT_EQ(velk::JoinCounterParts(3, "007", "AB"), "AB007");
}

TEST(TimeText, FormatsInTheCLocale)
{
    // Years count from 1900 and months from 0, so 124 and 2 mean March 2024.
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 7;
    tm.tm_sec = 9;
    EXPECT_EQ(velk::FormatTimeC("%d-%m-%Y %I:%M:%S %p", tm), "05-03-2024 02:07:09 PM");
    EXPECT_EQ(velk::FormatTimeC("%H%M", tm), "1407");
}

TEST(TimeText, SpecialFormatsByNumber)
{
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    // Weekday and day of the year are set by hand because nothing here derives them from the date.
    // The day counts from 0: 31 + 29 + 5 - 1 = 64, shown as 065.
    tm.tm_wday = 2;
    tm.tm_yday = 64;
    tm.tm_hour = 14;
    tm.tm_min = 7;
    const struct {
        int format;
        const char* expect;
    } cases[] = {
        {0, "05-03-24"}, {5, "2024-03-05"}, {7, "065"}, {8, "Tuesday"}, {9, "March"},
        {11, "02:07 PM"}, {27, "140700"}, {-1, ""}, {28, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velk::SpecialTimeFormatText(c.format, tm, 200, 207), c.expect) << c.format;
}

} // namespace
