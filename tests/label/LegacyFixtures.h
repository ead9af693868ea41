// Label files of the two oldest generations holding the legacy counter and
// clock objects, written field by field from their record tables.
//
// The header: width 600, length 400, offset 0, speed 80, no flags, one
// printer counter and two printer clocks (packed into one word: 1 | 2 << 2),
// no variables, feed 0, end signal 0 and old model number 13 (model code 9);
// the 0xFFFF generation adds contrast 30, backfeed 4 and layout letter 'B'.
#pragma once

#include "tests/barcode/BarcodeTestSupport.h"

#include <string>
#include <vector>

namespace legacytest {

using velk::test::S;
using velk::test::W;

constexpr int kOldModelNumber = 13;
constexpr int kModelCode = 9;

// One object of the list: its class name and its record.
struct ListEntry {
    std::string className;
    std::string record;
};

std::string OldHeader(int generation);
// WORD count, then each object with its class tag (the class record at its
// first use, 0x8000 | index afterwards).
std::string ObjectList(const std::vector<ListEntry>& objects);
inline std::string OldFile(int generation, const std::vector<ListEntry>& objects)
{
    return OldHeader(generation) + ObjectList(objects);
}

// A file of version 300 with the same header values (model code 9 in the
// model word; the counts in two words) and the list.
std::string Version300File(const std::vector<ListEntry>& objects);

// The records, with the values the tests vary as arguments.
// Orientation 1, font word 0x0103 (font 3, inverse in the high byte), Exp.
// 2 x 1, start 65535, minimum 1, maximum 65535, increment 5, repeat 2,
// direction 1, digits 4, rectangle (100, 120, 180, 140).
std::string TxCounterRecord(unsigned orientation = 1, unsigned fontWord = 0x0103, unsigned start = 65535);
// Orientation 0, font 2, not inverse, Exp. 1 x 2, "123456789012", "1",
// "999999999999", "10", repeat 1, direction 0, digits 11, rectangle
// (60, 200, 70, 210).
std::string TxCounter16Record(const std::string& start = "123456789012", unsigned font = 2);
// Orientation 0, font 0, inverse, Exp. 1 x 1, combination 2, "42", "3",
// repeat 2, direction 0, digits 3, "AB", letter repeat 4, letter direction 1,
// rectangle (100, 200, 101, 201).
std::string TxCounterSWRecord(unsigned digits = 3, unsigned combination = 2);
// CRtc and CUpdTime: orientation 0, font 3, not inverse, the format, Exp.
// 1 x 1, rectangle (300, 300, 301, 301).
std::string ClockRecord(unsigned format = 2, unsigned orientation = 0);
// The barcode rectangles are those of their Code 39 symbols ("*" + data +
// "*", each character 3 wide and 6 narrow elements, a narrow gap between
// characters, all times Exp.), so that the rescaling of a versionless file
// keeps the magnification.
// Old index, wide 3, narrow 1, Exp. 2, orientation 1, no readable text,
// height 80, start 7, minimum 1, maximum 999, increment 1, repeat 1,
// direction 0, digits 3, rectangle (300, 100, 380, 290): "*0007*" is
// 2 x (6 x (3 x 3 + 6) + 5) = 190 long, turned.
std::string BcCounterRecord(unsigned oldIndex = 2, unsigned wide = 3);
// The symbology (6, Code 39), wide 2, narrow 1, Exp. 1, orientation 0,
// readable text, height 60, "0042", the minimum, "99999", "2", repeat 3,
// direction 1, digits 5, rectangle (120, 250, 223, 310): "*000042*" is
// 8 x 12 + 7 = 103 wide.
std::string BcCounter16Record(const std::string& minimum = "1", unsigned symbology = 6);
// The symbology (6), wide 2, narrow 1, Exp. 3, orientation 2, readable text,
// the height (70), combination 0, "100", "1", repeat 1, direction 1, digits
// 5, "A", letter repeat 1, letter direction 0, rectangle (200, 300, 509,
// 370): "*000100*" is 3 x 103 wide.
std::string BcCounterSWRecord(unsigned symbology = 6, unsigned height = 70);
// A fixed text "LOT" of the old generations' record: orientation 0, font 3,
// Exp. 1 x 1, no variable, rectangle (60, 60, 84, 73), no source, field 0.
std::string OldTextRecord();
// A box of thickness 2, rectangle (50, 300, 150, 380).
std::string BoxRecord();

// Every legacy class once, in the order of the conversion table.
std::vector<ListEntry> AllLegacyObjects();

} // namespace legacytest
