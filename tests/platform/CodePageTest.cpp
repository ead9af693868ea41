#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace velk;

TEST(CodePage, Windows1252ToUtf8AndBack)
{
    // Euro, e grave, degree, sharp s, pound, and the undefined 0x81 byte.
    const std::string text = "A\x80\xE8\xB0\xDF\xA3\x81";
    std::string utf8 = ToUtf8(text);
    EXPECT_EQ(utf8, "A\xE2\x82\xAC\xC3\xA8\xC2\xB0\xC3\x9F\xC2\xA3\xC2\x81");
    EXPECT_EQ(FromUtf8(utf8), text);
    // Characters 1252 lacks and broken UTF-8 become "?".
    EXPECT_EQ(FromUtf8("\xD0\x96 \xE4\xB8\xAD \xC3"), "? ? ?");
}

TEST(CodePage, AnsiToOemTable)
{
    // Windows-1252 byte -> code page 850 byte, from the two pages' charts.
    struct Case { unsigned char ansi; unsigned char oem; };
    const Case cases[] = {
        {0x41, 0x41}, {0xE8, 0x8A} /* è */, {0xE0, 0x85} /* à */, {0xDF, 0xE1} /* ß */,
        {0xA7, 0xF5} /* § */, {0xB0, 0xF8} /* ° */, {0xA2, 0xBD} /* ¢ */, {0xF8, 0x9B} /* ø */,
        {0xC7, 0x80} /* Ç */, {0xA3, 0x9C} /* £ */, {0x80, '?'} /* € is not in 850 */,
        {0x8C, '?'} /* Œ */,
    };
    for (const Case& c : cases) {
        std::string in(1, static_cast<char>(c.ansi));
        EXPECT_EQ(static_cast<unsigned char>(AnsiToOem(in)[0]), c.oem) << std::hex << int(c.ansi);
    }
    EXPECT_EQ(OemToAnsi("\x8A\x85"), "\xE8\xE0");
}

TEST(CodePage, OtherPagesAndLineBreaks)
{
    EXPECT_TRUE(IsKnownCodePage(1250));
    EXPECT_TRUE(IsKnownCodePage(1258));
    EXPECT_FALSE(IsKnownCodePage(437));
    EXPECT_EQ(CodePointOf(0xC0, 1251), 0x0410);   // Cyrillic A
    EXPECT_EQ(ConvertCodePage("\xC0", 1251, 1252), "?");
    EXPECT_EQ(ConvertCodePage("\xE9", 1252, 1250), "\xE9");   // é in both
    EXPECT_EQ(StripLineBreaks("a\r\nb\nc\r"), "abc");
    EXPECT_EQ(StripLineBreaks(std::string("?A9&2\0?14&989\r", 14)), "?A9&2?14&989");
}
