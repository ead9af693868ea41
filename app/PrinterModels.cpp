/*
 * Turns a position in the printer list into a model code and answers from that code which
 * commands, limits and metrics apply. The tests keep no state, and a code outside 1..31 fails each
 * of them. Object positions depend on the caller's label and head sizes instead of the code.
 */
#include "app/PrinterModels.h"

namespace velk {

// The position in this table is the list index, so the order is fixed by the list. Codes repeat
// (20 stands at indexes 10, 11, 24 and 35), so a code does not lead back to one index. Index 16
// has to keep code 12 to agree with the default constants.
const int ModelCodeTable[kModelListSize] = {
    1,  2,  3,  4,  5,  6,  7,  23, 18, 19, 20, 20,   // 0..11
    8,  9,  10, 11, 12, 21, 13, 14, 31,               // 12..20
    5,  6,  18, 20, 11, 12, 11, 12, 13, 14, 30,       // 21..31
    5,  6,  18, 20, 15, 22,                           // 32..37
    24, 25, 26, 27, 28, 29,                           // 38..43
    16, 17,                                           // 44..45
};

int ModelCodeForListIndex(int listIndex)
{
    // Both -1 and 46 become index 16 and so give code 12.
    if (listIndex < 0 || listIndex >= kModelListSize)
        listIndex = kDefaultModelListIndex;
    return ModelCodeTable[listIndex];
}

// This test and the next split 1..31 without gap or overlap.
bool IsNewProtocolModel(int code) { return (code >= 12 && code <= 14) || (code >= 18 && code <= 31); }
bool IsOldProtocolModel(int code) { return (code >= 1 && code <= 11) || (code >= 15 && code <= 17); }
bool IsOldPairModel(int code) { return code == 1 || code == 2; }
bool IsOldCommandSetModel(int code) { return (code >= 1 && code <= 4) || code == 8 || code == 9; }
bool IsWeblaneModel(int code) { return code >= 24 && code <= 29; }
bool IsWeblaneEncoderModel(int code) { return code >= 24 && code <= 26; }
bool IsWeblaneRibbonSaverModel(int code) { return code >= 27 && code <= 29; }

bool HasShortCounterDefinition(int code)
{
    return code == 3 || code == 4 || code == 8 || code == 9 || code == 19 || code == 21;
}

bool HasMediaCommands(int code)
{
    return (code >= 1 && code <= 4) || code == 8 || code == 9 || (code >= 12 && code <= 14) ||
           (code >= 18 && code <= 23) || code == 30 || code == 31;
}

bool HasBackfeed(int code)
{
    return (code >= 5 && code <= 7) || (code >= 10 && code <= 14) || (code >= 18 && code <= 23) || code == 30 ||
           code == 31;
}

bool NeedsEndMarkByModel(int code)
{
    return (code >= 5 && code <= 7) || code == 10 || code == 11 || (code >= 15 && code <= 17);
}

bool HasDatabarCommands(int code) { return code >= 12 && code <= 31 && code != 15; }

bool ModelScalesX(int code) { return code == 11 || code == 12 || code == 13 || code == 18; }

int ScaleModelX(int value)
{
    // The cast cuts toward zero: 10 gives 1.25, then 9.4, then 9, and -10 gives -9.
    return static_cast<int>(static_cast<double>(value) * kModelXScaleStep * kModelXScaleDotsPerMm);
}

HeadGroup ModelHeadGroup(int code)
{
    switch (code) {
    case 1: case 3: case 5: case 8: case 10: return HeadGroup::Dots6;
    case 6: case 23: return HeadGroup::Dots7_52;
    case 7: case 14: case 20: return HeadGroup::Dots12;
    case 25: case 28: return HeadGroup::Dots12Weblane;
    case 27: case 29: return HeadGroup::Dots8Weblane;
    // Weblane codes 24 and 26 also land here and count as Dots8.
    default: return code >= kMinModelCode && code <= kMaxModelCode ? HeadGroup::Dots8 : HeadGroup::None;
    }
}

Point ObjectPrinterPosition(const Rect& r, int xOffset, int yOffset, int maxPrintWidth, int lastColumn,
                            int lastRow, int rotation, int headOnLeft)
{
    Point p;
    if (rotation != 0) {
        // With the head on the left xOffset plays no part: a left edge of 100 gives 59.
        p.x = headOnLeft ? r.left - 41 : r.left + xOffset;
        p.y = r.top + yOffset;
    } else {
        // Neither offset is used upright. With maxPrintWidth 832 and a right edge of 200, x is 832
        // - 200 + 41 = 673.
        p.x = headOnLeft ? lastColumn - r.right + 42 : maxPrintWidth - r.right + 41;
        p.y = lastRow - r.bottom + 42;
    }
    return p;
}

int DefaultOffsetAdj(int code)
{
    switch (code) {
    case 1: case 3: case 5: return -10;
    case 7: case 20: return -20;
    case 8: case 10: return -72;
    case 9: return -96;
    case 11: case 12: case 13: case 17: case 21: case 30: case 31: return -90;
    case 14: return -135;
    case 24: case 25: case 26: case 27: case 28: case 29: return 0;
    // Valid codes without a case, such as 2 and 18, share this value with codes out of range.
    default: return -13;
    }
}

} // namespace velk
