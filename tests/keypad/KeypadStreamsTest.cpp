// The byte streams of the keypad transfers by hand: received keypad bytes
// into the file, PLU records into keypad product records, the check of a
// damaged PLU file, and the macro file.
#include "keypad/KeypadStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Receive(KeypadReceiveRule rule, const std::string& bytes, bool* ended = nullptr)
{
    KeypadReceiveFilter filter(rule);
    std::string out;
    for (char c : bytes)
        filter.Feed(c, out);
    if (ended)
        *ended = filter.Ended();
    return out;
}

const std::string kName20 = "BREAD 500 G         ";   // the name field: 20 characters

TEST(KeypadReceive, Lx2NameFieldSeparatorAndCarriageReturns)
{
    ASSERT_EQ(kName20.size(), 20u);
    bool ended = false;
    EXPECT_EQ(Receive(KeypadReceiveRule::Lx2, "$$" + kName20 + "abc\r", &ended),
              "$$\r\n" + kName20 + "\r\nabc\r\n");
    EXPECT_FALSE(ended);
    // A carriage return with nothing written since the last line end is
    // dropped on LX2, kept as an empty line over USB.
    EXPECT_EQ(Receive(KeypadReceiveRule::Lx2, "$$" + kName20 + "\rabc\r\r"), "$$\r\n" + kName20 + "\r\nabc\r\n");
    EXPECT_EQ(Receive(KeypadReceiveRule::Usb, "$$" + kName20 + "\rabc\r\r"),
              "$$\r\n" + kName20 + "\r\n\r\nabc\r\n\r\n");
}

TEST(KeypadReceive, OnlyASingleDollarBeforeTheExclamationMarkEnds)
{
    struct Case {
        KeypadReceiveRule rule;
        std::string in, out;
        bool ended;
    } cases[] = {
        {KeypadReceiveRule::Lx1, "ab$$!c", "ab$$!c", false},
        {KeypadReceiveRule::Lx1, "ab$!tail", "ab$!\r\n", true},
        {KeypadReceiveRule::Lx1, "$$$!x", "$$$!\r\n", true},   // the third "$" counts one again
        {KeypadReceiveRule::Lx1, "a!b", "a!b", false},
        {KeypadReceiveRule::Lx2, "$$!", "$$\r\n!", false},
        {KeypadReceiveRule::Usb, "x\r$!\r\n", "x\r\n$!\r\n", true},
        {KeypadReceiveRule::Usb, std::string("a\0b\r$!", 6), std::string("a\0b\r\n$!\r\n", 9), true},
    };
    for (const Case& c : cases) {
        bool ended = false;
        EXPECT_EQ(Receive(c.rule, c.in, &ended), c.out) << c.in;
        EXPECT_EQ(ended, c.ended) << c.in;
    }
}

// The PLU record of the PLU table's own example: APPLES, layout 0, price
// 1.99, expiring 10, seasoning 0, static ABC, composition 0, print barcode
// on, data extraction 1,5, font 3, X 10, Y 20, expansions 1 and 1,
// orientation 0, 5 per line, the ingredients 2 and 7.
struct Plu {
    std::string name = "APPLES", layout = "00", price = "1.99  ", expiring = "0010", seasoning = "0000",
                staticData = "ABC    ", digits = "010000000", extraction = "1,5", font = "3", x = "  10",
                y = "  20", expansions = "11", orientation = "0", perLine = "   5", ingredients = "00020007";
    std::string Line() const
    {
        auto pad = [](std::string s, size_t n) {
            s.resize(n, ' ');
            return s;
        };
        return pad(name, 80) + layout + price + expiring + seasoning + staticData + digits + pad(extraction, 20) +
               font + x + y + expansions + orientation + perLine + pad(ingredients, 80);
    }
};

TEST(KeypadProductRecords, TheApplesRecordAlone)
{
    const std::string line = Plu{}.Line();
    ASSERT_EQ(line.size(), 228u);
    EXPECT_EQ(KeypadProductRecord(line, 0, 1),
              "A;1.99**;0010;0000;ABC    ;0000;00;10000000\t1;10;20;3;11;3,81,5\r\n");
}

TEST(KeypadProductRecords, FieldsOfTheRecordHead)
{
    Plu p;
    p.layout = "02";
    p.price = "      ";
    p.digits = "311001100";   // composition 3 "6 + 7", flags 1 1 0 0 1 1
    p.ingredients = "";
    EXPECT_EQ(KeypadProductRecord(p.Line(), 12, 13), "C;*****;0010;0000;ABC    ;0012;11;11001100\t1;10;20;3;111,5\r\n");
    p.digits = "200000000";   // "6 + 6"
    p.price = "12.5 x";       // up to the first space
    EXPECT_EQ(KeypadProductRecord(p.Line(), 0, 1).substr(0, 40), "C;12.5**;0010;0000;ABC    ;0000;10;00000");
}

TEST(KeypadProductRecords, IngredientBlocks)
{
    struct Case {
        const char* what;
        std::string font, x, y, orientation, perLine, ingredients;
        int count;
        std::string block;
    } cases[] = {
        {"three records, 0002 and 0007", "3", "  10", "  20", "0", "   5", "00020007", 3, "1;10;20;3;11;5,10"},
        {"two per line, three", "0", "  10", "  20", "0", "   2", "000100020003", 1,
         "1;10;20;0;11;2,3\t1;10;28;0;11;4"},
        {"full last line ends with a tab", "0", "  10", "  20", "0", "   2", "00010002", 0, "1;10;20;0;11;1,2\t"},
        {"no ingredients", "3", "  10", "  20", "0", "   5", "", 1, "1;10;20;3;11"},
        {"orientation 1 subtracts from X", "2", " 100", "  20", "1", "   1", "00000001", 0,
         "2;100;20;2;11;0\t2;76;20;2;11;1\t"},
        {"orientation 2 subtracts from Y", "9", "   5", " 200", "2", "   1", "00000001", 0,
         "3;5;200;9;11;0\t3;5;151;9;11;1\t"},
        {"orientation 3 adds to X", "4", "  -8", "   0", "3", "   1", "00000001", 0,
         "0;-8;0;4;11;0\t0;40;0;4;11;1\t"},
        {"per line 0 is one per line", "1", "   0", "   0", "0", "   0", "00030004", 0,
         "1;0;0;1;11;3\t1;0;6;1;11;4\t"},
        {"a last short group is ignored", "3", "   0", "   0", "0", "   5", "0001002", 0, "1;0;0;3;11;1"},
    };
    for (const Case& c : cases) {
        Plu p;
        p.font = c.font;
        p.x = c.x;
        p.y = c.y;
        p.orientation = c.orientation;
        p.perLine = c.perLine;
        p.ingredients = c.ingredients;
        EXPECT_EQ(KeypadIngredientBlock(p.Line(), c.count), c.block) << c.what;
    }
}

TEST(KeypadProductRecords, DamagedRecordsAreNamed)
{
    const std::string good = Plu{}.Line();
    std::string why;
    EXPECT_EQ(FindDamagedPluRecord({good, good}, why), -1);
    EXPECT_EQ(FindDamagedPluRecord({}, why), -1);
    auto damaged = [&](size_t pos, char c) {
        std::string line = good;
        line[pos] = c;
        return line;
    };
    struct Case {
        std::string line;
        std::string says;
    } cases[] = {
        {good.substr(0, 227), "227 characters"},
        {"", "0 characters"},
        {damaged(81, 'x'), "position 81"},
        {damaged(103, ' '), "position 103"},
        {damaged(132, 'A'), "position 132"},
        {damaged(143, '4'), "orientation"},
        {damaged(135, 'x'), "positions 133 to 136"},
        {damaged(147, ' '), "positions 144 to 147"},
        {damaged(150, 'a'), "position 150"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindDamagedPluRecord({good, c.line}, why), 1) << c.says;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // A minus sign in X is a number; a longer line is read by position.
    EXPECT_EQ(FindDamagedPluRecord({damaged(134, '-'), good + "more"}, why), -1) << why;
}

TEST(KeypadProductRecords, NamesSentByTheIngredientsTransmission)
{
    EXPECT_EQ(PluTransmitName(Plu{}.Line()), "APPLES");
    EXPECT_EQ(PluTransmitName(std::string(45, 'N')), std::string(40, 'N'));
    EXPECT_EQ(PluTransmitName("short "), "short");
}

TEST(PluMacroFile, SixLinesAndTheirReadBack)
{
    const std::string bytes = PluMacroFileBytes({10, 5, 1, 13});
    EXPECT_EQ(bytes, "?59&2,10,5,1,13\r\n$!\r\n10\r\n5\r\n1\r\n13\r\n");
    PluMacroValues v = ReadPluMacroValues(bytes);
    EXPECT_EQ(v.idPosition, 10);
    EXPECT_EQ(v.idLength, 5);
    EXPECT_EQ(v.endBy, 1);
    EXPECT_EQ(v.recordOrTerminator, 13);
    // Large values make a long first line; the read-back takes whole lines.
    v = ReadPluMacroValues(PluMacroFileBytes({123456789, 987654321, 0, -2000000000}));
    EXPECT_EQ(v.idPosition, 123456789);
    EXPECT_EQ(v.recordOrTerminator, -2000000000);
    // Empty, short and damaged files give 0 where a number does not read.
    v = ReadPluMacroValues("");
    EXPECT_EQ(v.idPosition + v.idLength + v.endBy + v.recordOrTerminator, 0);
    v = ReadPluMacroValues("x\n$!\n7\nabc\n99999999999\n");
    EXPECT_EQ(v.idPosition, 7);
    EXPECT_EQ(v.idLength, 0);
    EXPECT_EQ(v.endBy, 0);
    EXPECT_EQ(v.recordOrTerminator, 0);
}

} // namespace
