/*
 * Converts keypad data between its stored and transmitted forms. Received characters pass one at a
 * time through a filter that keeps its state between calls and returns true once "$!" has arrived.
 * PLU records are fixed-width text read by position; FindDamagedPluRecord has to accept them
 * before the product and ingredient functions run, since those do not check digits or lengths
 * themselves. The macro functions write four values to a small file and read them back.
 */
#include "keypad/KeypadStreams.h"

#include "keypad/KeypadFiles.h"
#include "label/LabelSettings.h"
#include "platform/CFormat.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------- receiving

bool KeypadReceiveFilter::Feed(char c, std::string& out)
{
    if (m_ended)
        return false;
    // The '$' was already written by the call before, so only the '!' and a line end are added
    // here.
    if (c == '!' && m_dollars == 1) {
        out += "!\r\n";
        m_ended = true;
        return true;
    }
    if (m_rule == KeypadReceiveRule::Lx1) {
        out += c;
    } else {
        // The count rises before the character is written, so characters 1 to 20 stay on the name
        // line and the 21st opens the next. A CR counts as well.
        if (m_name && ++m_nameCount == 21) {
            // The name field of a record is 20 characters: its line ends here.
            out += "\r\n";
            m_name = false;
            m_wroteSinceBreak = false;
        }
        if (c == '\r') {
            // A CR that arrives as character 21 finds the flag just cleared and adds no second
            // line end; repeated CRs collapse the same way. The Usb rule writes a line end for
            // each CR, so empty lines are kept.
            if (m_rule == KeypadReceiveRule::Usb || m_wroteSinceBreak) {
                out += "\r\n";
                m_wroteSinceBreak = false;
            }
        } else {
            out += c;
            m_wroteSinceBreak = true;
        }
    }
    m_dollars = c == '$' ? m_dollars + 1 : 0;
    // Starting again from zero after a pair lets "$$$!" be read as a separator followed by the end
    // mark.
    if (m_dollars == 2) {
        m_dollars = 0;
        if (m_rule != KeypadReceiveRule::Lx1) {
            // A record separator: its own line, then the next record's name.
            out += "\r\n";
            m_name = true;
            m_nameCount = 0;
        }
    }
    return false;
}

// ---------------------------------------------------------------- PLU records

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of a right-aligned, space-padded field: blanks, an optional
// minus sign, at least one digit, nothing after them.
bool IsPaddedNumber(const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i < field.size() && field[i] == '-')
        ++i;
    if (i == field.size())
        return false;
    for (; i < field.size(); ++i)
        if (!IsDigit(field[i]))
            return false;
    return true;
}

int Digit(const std::string& r, size_t pos) { return r[pos] - '0'; }
// atoi skips leading blanks and gives 0 for text without a number, so a damaged field would go
// unnoticed without the earlier check.
int Number(const std::string& r, size_t pos, size_t width) { return std::atoi(r.substr(pos, width).c_str()); }
std::string UpToSpace(const std::string& text) { return text.substr(0, text.find(' ')); }

// The selected ingredient numbers: the groups of four digits of positions
// 148-227 up to the first space (a last group of fewer digits is ignored).
std::vector<int> Ingredients(const std::string& r)
{
    const std::string selected = UpToSpace(r.substr(148, 80));
    std::vector<int> numbers;
    // "00120034" gives 12 and 34, while "001200" gives only 12.
    for (size_t i = 0; i + 4 <= selected.size(); i += 4)
        numbers.push_back(std::atoi(selected.substr(i, 4).c_str()));
    return numbers;
}

struct DigitPlace {
    size_t pos;
    const char* what;
};
const DigitPlace kDigits[] = {
    {80, "label layout"},       {81, "label layout"},      {103, "code composition"}, {104, "print barcode"},
    {105, "barcode content"},   {106, "packing date"},     {107, "product"},          {108, "weight from scale"},
    {109, "print total"},       {132, "ingredient font"},  {141, "base expansion"},   {142, "height expansion"},
    {143, "orientation"},
};
struct NumberPlace {
    size_t pos;
    const char* what;
};
const NumberPlace kNumbers[] = {{133, "ingredient X"}, {137, "ingredient Y"}, {144, "ingredients per line"}};

} // namespace

// Stops at the first fault and returns the zero-based index of its record, with the reason in why;
// -1 and an empty why mean that all records passed.
int FindDamagedPluRecord(const std::vector<std::string>& records, std::string& why)
{
    for (size_t n = 0; n < records.size(); ++n) {
        const std::string& r = records[n];
        auto bad = [&](const std::string& text) {
            why = text;
            return static_cast<int>(n);
        };
        // The length comes first because the checks below read up to position 227 without testing
        // the size.
        if (r.size() < 228)
            return bad(velk::FormatC("it has %zu characters, a record has 228", r.size()));
        for (const DigitPlace& d : kDigits)
            if (!IsDigit(r[d.pos]))
                return bad(velk::FormatC("no digit at position %zu (%s)", d.pos, d.what));
        // The orientation is used as an index into the four entries of kOrientationCode.
        if (Digit(r, 143) > 3)
            return bad("the orientation is not 0 to 3");
        for (const NumberPlace& p : kNumbers)
            if (!IsPaddedNumber(r.substr(p.pos, 4)))
                return bad(velk::FormatC("no number at positions %zu to %zu (%s)", p.pos, p.pos + 3, p.what));
        const std::string selected = UpToSpace(r.substr(148, 80));
        // The division rounds down to whole groups: of 10 characters only the first 8 are checked,
        // since Ingredients ignores the rest.
        for (size_t i = 0; i < selected.size() / 4 * 4; ++i)
            if (!IsDigit(selected[i]))
                return bad(velk::FormatC("no digit at position %zu (selected ingredients)", 148 + i));
    }
    why.clear();
    return -1;
}

std::string KeypadIngredientBlock(const std::string& r, int recordCount)
{
    static const int kOrientationCode[4] = {1, 2, 3, 0};
    const int orientation = Digit(r, 143);
    const int font = Digit(r, 132);
    int x = Number(r, 133, 4);
    int y = Number(r, 137, 4);
    int perLine = Number(r, 144, 4);
    // A step of 0 would keep the loop below from ever advancing, and a negative one would become a
    // huge unsigned number.
    if (perLine <= 0)
        perLine = 1;
    // x and y are captured by reference, so each call prints the position as moved by the line
    // before.
    auto head = [&] {
        return velk::FormatC("%i;%i;%i;%i;%i%i;", kOrientationCode[orientation], x, y, font, Digit(r, 141),
                             Digit(r, 142));
    };
    const std::vector<int> numbers = Ingredients(r);
    if (numbers.empty()) {
        std::string alone = head();
        // With no ingredients the head stands alone, without its closing semicolon.
        alone.pop_back();
        return alone;
    }
    std::string block;
    const size_t step = static_cast<size_t>(perLine);
    for (size_t i = 0; i < numbers.size(); i += step) {
        std::string line = head();
        const size_t end = std::min(numbers.size(), i + step);
        // Ingredient numbers are shifted past the record count: number 3 with 50 records is
        // written as 53.
        for (size_t k = i; k < end; ++k)
            line += velk::FormatC("%i,", numbers[k] + recordCount);
        line.pop_back();
        // Only a full line gets a tab and moves the position. Seven numbers at 3 per line give two
        // lines with a tab and a last one without; six give two lines, both with a tab.
        if (end - i == step) {
            line += '\t';
            const int pitch = kPluFontPitch[font];
            // The next line lies one font pitch further: orientations 0 and 2 move y, 1 and 3 move
            // x, each pair in opposite directions.
            switch (orientation) {
            case 0: y += pitch; break;
            case 1: x -= pitch; break;
            case 2: y -= pitch; break;
            default: x += pitch; break;
            }
        }
        block += line;
    }
    return block;
}

std::string KeypadProductRecord(const std::string& r, int recordNumber, int recordCount)
{
    const int layout = Number(r, 80, 2);
    // The price is cut at its first space and filled with stars to the field width: "12.5" becomes
    // "12.5**".
    const std::string price = (UpToSpace(r.substr(82, 6)) + "*****").substr(0, 6);
    const int composition = Digit(r, 103);
    // Layout "02" gives the letter 'C'. The composition digit is written as its two low bits, so 2
    // becomes "10" and 3 becomes "11". The ingredient block sits between the tab and the text of
    // positions 112 to 131, and the final 13 and 10 are the CR LF.
    return velk::FormatC("%c;%s;%s;%s;%s;%04i;%i%i;%s%s%s%s%s%s00%c%s%s%c%c", 'A' + layout, price.c_str(),
                         r.substr(88, 4).c_str(), r.substr(92, 4).c_str(), r.substr(96, 7).c_str(), recordNumber,
                         (composition / 2) % 2, composition % 2, r.substr(104, 1).c_str(), r.substr(105, 1).c_str(),
                         r.substr(106, 1).c_str(), r.substr(107, 1).c_str(), r.substr(108, 1).c_str(),
                         r.substr(109, 1).c_str(), '\t', KeypadIngredientBlock(r, recordCount).c_str(),
                         UpToSpace(r.substr(112, 20)).c_str(), 13, 10);
}

std::string PluTransmitName(const std::string& record)
{
    std::string name = record.substr(0, 40);
    // For a name of blanks only, the search returns npos and adding 1 wraps to 0, so the whole
    // name is erased. Spaces inside a name stay.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// ---------------------------------------------------------------- macro file

std::string PluMacroFileBytes(const PluMacroValues& v)
{
    // The four values are written twice, once inside the command line and once on a line each
    // after "$!", where ReadPluMacroValues finds them.
    return velk::FormatC("?59&2,%i,%i,%i,%i\r\n$!\r\n%i\r\n%i\r\n%i\r\n%i\r\n", v.idPosition, v.idLength, v.endBy,
                         v.recordOrTerminator, v.idPosition, v.idLength, v.endBy, v.recordOrTerminator);
}

PluMacroValues ReadPluMacroValues(const std::string& bytes)
{
    const std::vector<std::string> lines = keypad::SplitLines(bytes);
    auto value = [&](size_t n) {
        int v = 0;
        // A missing line or one that is not a number counts as 0, so a short or empty file still
        // gives a full set of values.
        return n < lines.size() && ParseIntField(lines[n], v) ? v : 0;
    };
    return {value(2), value(3), value(4), value(5)};
}
