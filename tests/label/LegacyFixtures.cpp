/*
 * Builds labels in older file layouts as byte strings, without going through any writing code of
 * the program. Words come from W and texts from S, and the order in which they are joined is the
 * format, since the fields carry no names. A record function gives the body of one object,
 * ObjectList puts the count and class tags around such bodies, and Version300File sets a header
 * before the list. OldHeader gives the header of the generations before that, to be joined with a
 * list by the caller.
 */
#include "tests/label/LegacyFixtures.h"

#include <map>

namespace legacytest {

namespace {
// Four words in the order left, top, right, bottom, which the records below rely on.
std::string Rect(unsigned left, unsigned top, unsigned right, unsigned bottom)
{
    return W(left) + W(top) + W(right) + W(bottom);
}
} // namespace

std::string OldHeader(int generation)
{
    std::string h;
    // Only this generation starts with a prefix, 21 words long: the marker, three values and 17
    // zeros. Any other number gives the common part alone, and the number itself is not written.
    if (generation == 0xFFFF) {
        h = W(0xFFFF) + W(30) + W(4) + W('B');
        for (int i = 0; i < 17; ++i)
            h += W(0);
    }
    // The shift binds tighter than the or, so the packed word is 1 | 8 = 9. It carries in one word
    // the 1 and the 2 that Version300File writes as two.
    return h + W(2) + W(600) + W(400) + W(0) + W(80) + W(0) + W(1 | 2 << 2) + W(0) + W(0) + W(0) +
           W(kOldModelNumber);
}

// Follows the class tags of an MFC archive: the first object of a class brings 0xFFFF, a schema
// number and the class name, later ones only 0x8000 with the class's index. An empty list is just
// a zero count.
std::string ObjectList(const std::vector<ListEntry>& objects)
{
    std::string out = W(static_cast<unsigned>(objects.size()));
    std::map<std::string, unsigned> classIndex;
    // Classes and objects share one numbering from 1. With two objects of one class, the class is
    // 1 and the objects are 2 and 3; the second is tagged 0x8001, and a class that follows gets 4.
    unsigned next = 1;
    for (const ListEntry& o : objects) {
        auto it = classIndex.find(o.className);
        if (it == classIndex.end()) {
            out += W(0xFFFF) + W(1) + W(static_cast<unsigned>(o.className.size())) + o.className;
            classIndex[o.className] = next++;
        } else {
            out += W(0x8000 | it->second);
        }
        // Counts the object itself, whether or not its class was new; without this, later class
        // indices would be too low.
        ++next;
        out += o.record;
    }
    return out;
}

std::string Version300File(const std::vector<ListEntry>& objects)
{
    // Serial port to push-button mode (10 words, the eighth the layout
    // letter "A"), resolution, then as the old generations up to the model
    // word.
    std::string h = W(300);
    for (int i = 0; i < 10; ++i)
        h += W(i == 7 ? 'A' : 0);
    h += W(2) + W(600) + W(400) + W(0) + W(80) + W(0) + W(1) + W(2) + W(0) + W(0) + W(0) + W(kModelCode);
    return h + ObjectList(objects);
}

std::string TxCounterRecord(unsigned orientation, unsigned fontWord, unsigned start)
{
    return W(orientation) + W(fontWord) + W(2) + W(1) + W(start) + W(1) + W(65535) + W(5) + W(2) + W(1) + W(4) +
           Rect(100, 120, 180, 140);
}

// Start, minimum, maximum and step are texts here, because a value such as 999999999999 does not
// fit in a word, where 65535 is the most.
std::string TxCounter16Record(const std::string& start, unsigned font)
{
    return W(0) + W(font) + W(0) + W(1) + W(2) + S(start) + S("1") + S("999999999999") + S("10") + W(1) + W(0) +
           W(11) + Rect(60, 200, 70, 210);
}

std::string TxCounterSWRecord(unsigned digits, unsigned combination)
{
    return W(0) + W(0) + W(1) + W(1) + W(1) + W(combination) + S("42") + S("3") + W(2) + W(0) + W(digits) + S("AB") +
           W(4) + W(1) + Rect(100, 200, 101, 201);
}

std::string ClockRecord(unsigned format, unsigned orientation)
{
    return W(orientation) + W(3) + W(0) + W(format) + W(1) + W(1) + Rect(300, 300, 301, 301);
}

std::string BcCounterRecord(unsigned oldIndex, unsigned wide)
{
    return W(oldIndex) + W(wide) + W(1) + W(2) + W(1) + W(0) + W(80) + W(7) + W(1) + W(999) + W(1) + W(1) + W(0) +
           W(3) + Rect(300, 100, 380, 290);
}

std::string BcCounter16Record(const std::string& minimum, unsigned symbology)
{
    return W(symbology) + W(2) + W(1) + W(1) + W(0) + W(1) + W(60) + S("0042") + S(minimum) + S("99999") + S("2") +
           W(3) + W(1) + W(5) + Rect(120, 250, 223, 310);
}

std::string BcCounterSWRecord(unsigned symbology, unsigned height)
{
    return W(symbology) + W(2) + W(1) + W(3) + W(2) + W(1) + W(height) + W(0) + S("100") + S("1") + W(1) + W(1) +
           W(5) + S("A") + W(1) + W(0) + Rect(200, 300, 509, 370);
}

// Unlike the other records, this one goes on after the rectangle, with an empty text and a word.
std::string OldTextRecord()
{
    return S("LOT") + W(0) + W(3) + W(1) + W(1) + W(0) + W(0) + Rect(60, 60, 84, 73) + S("") + W(0);
}

std::string BoxRecord() { return W(2) + Rect(50, 300, 150, 380); }

// Each class occurs once, so a list made from this names every class in full and has no back
// reference. CRtc and CUpdTime share one record layout.
std::vector<ListEntry> AllLegacyObjects()
{
    return {
        {"CTxCounter", TxCounterRecord()},     {"CTxCounter16", TxCounter16Record()},
        {"CTxCounterSW", TxCounterSWRecord()}, {"CRtc", ClockRecord()},
        {"CUpdTime", ClockRecord()},           {"CBcCounter", BcCounterRecord()},
        {"CBcCounter16", BcCounter16Record()}, {"CBcCounterSW", BcCounterSWRecord()},
    };
}

} // namespace legacytest
