// The byte streams of the keypad transfers, without a channel: what a
// received keypad file becomes on disk, the keypad's product record made
// from a PLU record, and the check of a PLU file before it is sent.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// ---- receiving ----

// How the received bytes are written: as they come (LX1 keypad on a serial
// channel), with the name field and the carriage returns of the LX2 keypad
// on a serial channel, or as LX2 with every carriage return followed by a
// line feed (any keypad on USB).
enum class KeypadReceiveRule { Lx1, Lx2, Usb };

class KeypadReceiveFilter {
public:
    explicit KeypadReceiveFilter(KeypadReceiveRule rule) : m_rule(rule) {}
    // Handles one received byte: what goes into the file is appended to out.
    // True when the byte was the end mark ("!" after a single "$"); the file
    // then ends with "!" and a line end, and every later byte is ignored.
    bool Feed(char c, std::string& out);
    bool Ended() const { return m_ended; }

private:
    KeypadReceiveRule m_rule;
    int m_dollars = 0;          // consecutive "$"
    bool m_name = true;         // inside the 20-character name field
    int m_nameCount = 0;
    bool m_wroteSinceBreak = false;
    bool m_ended = false;
};

// ---- the PLU file ----

// The check of a PLU file before any byte of the table is sent: the index of
// the first record that is shorter than a record or holds something else
// than a number where the keypad record takes one (-1 when all are sound),
// with what is wrong in `why`.
int FindDamagedPluRecord(const std::vector<std::string>& records, std::string& why);

// The keypad's product record of a sound PLU record (recordNumber counts
// from 0; recordCount is the number of records of the file, by which the
// ingredient numbers are moved behind the product names), ended by CR LF:
//   "%c;%s;%s;%s;%s;%04i;%i%i;%s%s%s%s%s%s00%c%s%s%c%c"
std::string KeypadProductRecord(const std::string& record, int recordNumber, int recordCount);

// The ingredient block of the product record (without the extraction text
// that follows it).
std::string KeypadIngredientBlock(const std::string& record, int recordCount);

// Line pitch of the ingredient fonts 0 to 10, in dots.
inline constexpr int kPluFontPitch[11] = {8, 6, 24, 13, 48, 48, 44, 19, 31, 49, 63};

// The name that the Ingredients transmission sends for a PLU record: its first
// 40 characters without trailing spaces.
std::string PluTransmitName(const std::string& record);
// The most characters of an ingredient description that are sent.
inline constexpr size_t kTransmitIngredientMax = 39;

// ---- the macro file ----

struct PluMacroValues {
    int idPosition = 0;
    int idLength = 0;
    int endBy = 0;            // 0 "Length", 1 "Termination"
    int recordOrTerminator = 0;
};
// The six lines of the macro file.
std::string PluMacroFileBytes(const PluMacroValues& values);
// The values read back from lines 3 to 6 of a macro file; a line that is
// missing or is not a whole decimal number gives 0.
PluMacroValues ReadPluMacroValues(const std::string& bytes);
