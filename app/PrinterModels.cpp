#include "app/PrinterModels.h"

namespace velk {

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
    if (listIndex < 0 || listIndex >= kModelListSize)
        listIndex = kDefaultModelListIndex;
    return ModelCodeTable[listIndex];
}

bool IsNewProtocolModel(int code) { return (code >= 12 && code <= 14) || (code >= 18 && code <= 31); }
bool IsOldProtocolModel(int code) { return (code >= 1 && code <= 11) || (code >= 15 && code <= 17); }
bool IsWeblaneModel(int code) { return code >= 24 && code <= 29; }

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
    default: return -13;
    }
}

} // namespace velk
