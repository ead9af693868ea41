// The tables of ISO/IEC 24724 that the DataBar encoder uses: character
// groups, finder patterns, the Limited check patterns and the Expanded
// finder sequences. Check-sum weights are powers of 3 and are computed.
#pragma once

#include <cstdint>

struct Rss14Group {
    int start, oddModules, evenModules, oddWidest, evenWidest, t;
};

// DataBar-14 outside characters (16 modules) and inside characters (15).
inline constexpr Rss14Group kRss14Outside[5] = {
    {0, 12, 4, 8, 1, 1}, {161, 10, 6, 6, 3, 10}, {961, 8, 8, 4, 5, 34}, {2015, 6, 10, 3, 6, 70},
    {2715, 4, 12, 1, 8, 126},
};
inline constexpr Rss14Group kRss14Inside[4] = {
    {0, 5, 10, 2, 7, 4}, {336, 7, 8, 4, 5, 20}, {1036, 9, 6, 6, 3, 48}, {1516, 11, 4, 8, 1, 81},
};

inline constexpr uint8_t kRss14Finders[9][5] = {
    {3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1}, {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1}, {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1},
};

using LimitedGroup = Rss14Group;

// DataBar Limited characters (26 modules, 7 odd and 7 even elements).
inline constexpr LimitedGroup kLimitedGroups[7] = {
    {0, 17, 9, 6, 3, 28},          {183064, 13, 13, 5, 4, 728}, {820064, 9, 17, 3, 6, 6454},
    {1000776, 15, 11, 5, 4, 203},  {1491021, 11, 15, 4, 5, 2408}, {1979845, 19, 7, 8, 1, 1},
    {1996939, 7, 19, 1, 8, 16632},
};

// The 89 check patterns of DataBar Limited (14 elements, 18 modules).
extern const uint8_t kLimitedChecks[89][14];

using ExpandedGroup = Rss14Group;

// DataBar Expanded characters (17 modules).
inline constexpr ExpandedGroup kExpandedGroups[5] = {
    {0, 12, 5, 7, 2, 4}, {348, 10, 7, 5, 4, 20}, {1388, 8, 9, 4, 5, 52}, {2948, 6, 11, 3, 6, 104},
    {3988, 4, 13, 1, 8, 204},
};

// Finder patterns A to F.
inline constexpr uint8_t kExpandedFinders[6][5] = {
    {1, 8, 4, 1, 1}, {3, 6, 4, 1, 1}, {3, 4, 6, 1, 1}, {3, 2, 8, 1, 1}, {2, 6, 5, 1, 1}, {2, 2, 9, 1, 1},
};

// The finder sequences for 2 to 11 finders; "2" forms are reversed.
inline constexpr const char* kExpandedFinderSequences[10] = {
    "A1A2",
    "A1B2B1",
    "A1C2B1D2",
    "A1E2B1D2C1",
    "A1E2B1D2D1F2",
    "A1E2B1D2E1F2F1",
    "A1A2B1B2C1C2D1D2",
    "A1A2B1B2C1C2D1E2E1",
    "A1A2B1B2C1C2D1E2F1F2",
    "A1A2B1B2C1D2D1E2E1F2F1",
};
