/*
 * Encodes DataBar symbols and draws them as rows of a one-bit BMP collected in m_symbolFile. An
 * encoding method turns the data into element widths, with ElementWidths mapping each character
 * value to one pattern, then writes the header and passes its rows to WriteElementRow. The stacked
 * forms also derive separator rows from the rows beside them. BMP rows run from the bottom up, so
 * the lowest row is written first. m_previousLine and m_bFirstRow carry state from one row to the
 * next, which makes the order of these calls matter.
 */
#include "barcode/DatabarEncoder.h"

#include "barcode/DatabarTables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Colours of a pixel run.
constexpr int kBar = 1;
constexpr int kSpace = 0;

// Powers of 3 modulo m: the check-sum weights of the three symbologies.
template <int N>
constexpr std::array<int, N> PowersOf3(int modulus)
{
    std::array<int, N> p{};
    int w = 1;
    for (int i = 0; i < N; ++i) {
        // Entry i is 3 to the power i, so the table for 79 begins 1, 3, 9, 27, 2 (81 - 79).
        p[static_cast<size_t>(i)] = w;
        w = (w * 3) % modulus;
    }
    return p;
}

// 3 has the order 78 modulo 79, 88 modulo 89 and 210 modulo 211.
constexpr auto kWeights79 = PowersOf3<78>(79);
constexpr auto kWeights89 = PowersOf3<88>(89);
constexpr auto kWeights211 = PowersOf3<210>(211);

// 3 to the power exponent, modulo 79, 89 or 211.
int Weight(int, int exponent, int modulus)
{
    // The powers repeat after the order of 3, so the exponent is reduced by the table's length. A
    // negative exponent counts as 0, and a modulus other than 79 or 89 uses the table for 211.
    const size_t e = static_cast<size_t>(std::max(exponent, 0));
    switch (modulus) {
    case 79: return kWeights79[e % 78];
    case 89: return kWeights89[e % 88];
    default: return kWeights211[e % 210];
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Digit(char c) { return c - '0'; }

int Number(const std::string& s, size_t from, size_t count)
{
    // A string that ends early gives the value of the digits it has: "12" read for three places
    // gives 12.
    int v = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i)
        v = v * 10 + Digit(s[i]);
    return v;
}

// The modules of a sequence of elements starting with the given colour.
std::vector<int> Modules(const std::vector<int>& elements, int firstColour)
{
    std::vector<int> out;
    int colour = firstColour;
    for (int w : elements) {
        // An element of width 0 adds no modules but still flips the colour, so the later elements
        // keep their colours.
        out.insert(out.end(), static_cast<size_t>(std::max(w, 0)), colour);
        colour = 1 - colour;
    }
    return out;
}

// Runs of equal modules, starting with a space run (which may be 0 only when
// the modules start with a bar, which the separators never do).
std::vector<int> Runs(const std::vector<int>& modules)
{
    std::vector<int> runs;
    int colour = kSpace;
    int n = 0;
    for (int m : modules) {
        if (m == colour) {
            ++n;
        } else {
            runs.push_back(n);
            colour = m;
            n = 1;
        }
    }
    // The last run is still open when the loop ends. Empty input gives a single run of 0.
    runs.push_back(n);
    return runs;
}

ElementRowSpec SeparatorRow(const DataBarRenderParams& params, const std::vector<int>& elements)
{
    ElementRowSpec row;
    // This height is taken in pixel rows as it stands, whereas the callers of ElementRow scale
    // their heights by the module width.
    row.height = params.separatorHeight;
    row.spaceFirst = 1;
    for (int w : elements)
        row.widths.push_back(static_cast<uint8_t>(std::clamp(w, 0, 255)));
    row.elementCount = static_cast<int>(row.widths.size());
    return row;
}

ElementRowSpec ElementRow(const uint8_t* widths, int count, int height, int spaceFirst)
{
    ElementRowSpec row;
    row.elementCount = count;
    row.guards = 1;
    row.height = height;
    row.spaceFirst = spaceFirst;
    // The widths are copied, so the caller's array must hold count entries now but need not
    // outlive the row.
    row.widths.assign(widths, widths + count);
    return row;
}

} // namespace

// ---------------------------------------------------------------- width routine

namespace {

// n choose r by the routine's own order of products and divisions, which
// keeps the intermediate values small.
constexpr int CombinationsByLoop(int n, int r)
{
    // Each product is divided as soon as possible, and each division is exact: for 6 choose 2, 6 /
    // 1 = 6, then 6 x 5 / 2 = 15. When r is above n neither loop runs and the result is 1, not 0;
    // ElementWidths relies on this same routine for its counts.
    int minDenom = n - r > r ? r : n - r;
    int maxDenom = n - r > r ? n - r : r;
    long long val = 1;
    int j = 1;
    for (int i = n; i > maxDenom; --i) {
        val *= i;
        if (j <= minDenom) {
            val /= j;
            ++j;
        }
    }
    for (; j <= minDenom; ++j)
        val /= j;
    return static_cast<int>(val);
}

// Every n choose r that the DataBar characters ask for (n below 32), worked
// out once.
constexpr int kTableN = 32;
struct CombinationTable {
    int c[kTableN][kTableN] = {};
    constexpr CombinationTable()
    {
        for (int n = 0; n < kTableN; ++n)
            for (int r = 0; r < kTableN; ++r)
                c[n][r] = CombinationsByLoop(n, r);
    }
};
constexpr CombinationTable kCombinations;

// The widths of CalcElementWidths into widths[0 .. elements - 1].
void ElementWidths(int value, int n, int elements, int widest, int noNarrow, int* widths)
{
    // Counts through the patterns in order: for each element the width grows from 1, and the
    // number of patterns that begin that way is taken off value until value would fall below 0.
    // With n = 4, two elements, widest 3 and noNarrow 1, the values 0, 1 and 2 give the widths 1
    // 3, 2 2 and 3 1. With widest 2 the pattern 1 3 counts as none, so value 0 gives 2 2.
    int narrowMask = 0;
    int bar = 0;
    for (; bar < elements - 1; ++bar) {
        int width = 1;
        int sub = 0;
        // A set bit marks an element that is one module wide. The bit is set for width 1 and
        // cleared as soon as the width grows.
        narrowMask |= 1 << bar;
        for (;; ++width, narrowMask &= ~(1 << bar)) {
            // The ways to share the remaining n - width modules among the remaining elements, each
            // at least one module wide.
            sub = CountCombinations(n - width - 1, elements - bar - 2);
            // With noNarrow 0 a pattern needs at least one element of width 1. If none has been
            // placed so far, the patterns whose remaining elements are all 2 or wider are taken
            // out of the count.
            if (!noNarrow && narrowMask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
                sub -= CountCombinations(n - width - (elements - bar), elements - bar - 2);
            // Takes out the patterns with an element wider than widest. The loop counts those in
            // which one given element is too wide, and the product covers each remaining element
            // in that role. With a single element left, its width is already fixed, so one test
            // does.
            if (elements - bar - 1 > 1) {
                int less = 0;
                for (int m = n - width - (elements - bar - 2); m > widest; --m)
                    less += CountCombinations(n - width - m - 1, elements - bar - 3);
                sub -= less * (elements - 1 - bar);
            } else if (n - width > widest) {
                --sub;
            }
            value -= sub;
            // A value outside the routine's range would widen without end.
            if (value < 0 || width >= n)
                break;
        }
        // The last subtraction went too far; adding it back leaves the pattern's index among those
        // that share this width, which the next element continues with.
        value += sub;
        n -= width;
        widths[bar] = width;
    }
    // The last element takes the modules that are left, so the widths add up to n. This entry is
    // written even for a count of 0, hence the array needs at least one place.
    widths[std::max(bar, 0)] = n;
}

} // namespace

int CountCombinations(int n, int r)
{
    // Arguments outside the table are worked out by the loop, which gives the same results.
    if (n >= 0 && r >= 0 && n < kTableN && r < kTableN)
        return kCombinations.c[n][r];
    return CombinationsByLoop(n, r);
}

std::vector<int> CalcElementWidths(int value, int n, int elements, int widest, int noNarrow)
{
    std::vector<int> widths(static_cast<size_t>(std::max(elements, 1)), 1);
    ElementWidths(value, n, elements, widest, noNarrow, widths.data());
    return widths;
}

namespace {

// The group of a character value: the last whose start it reaches.
const Rss14Group& GroupOf(const Rss14Group* groups, int count, int value)
{
    // Relies on starts that rise through the table. A value below the first start still gets the
    // first group.
    int g = count - 1;
    while (g > 0 && value < groups[g].start)
        --g;
    return groups[g];
}

// The widths of a character from its odd and even parts, odd widths in the
// 1st, 3rd, ... places: elements of each part, the odd part with the
// no-narrow flag oddNoNarrow and the even part with the other.
void CharacterWidths(const Rss14Group& grp, int odd, int even, int elements, int oddNoNarrow, int* out)
{
    int ow[8] = {1, 1, 1, 1, 1, 1, 1, 1}, ew[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Since the even part gets the opposite flag, exactly one of the two parts must contain an
    // element of width 1. The arrays hold 8 entries; the callers pass 4 or 7 elements.
    ElementWidths(odd, grp.oddModules, elements, grp.oddWidest, oddNoNarrow, ow);
    ElementWidths(even, grp.evenModules, elements, grp.evenWidest, 1 - oddNoNarrow, ew);
    for (int i = 0; i < elements; ++i) {
        out[2 * i] = ow[i];
        out[2 * i + 1] = ew[i];
    }
}

} // namespace

std::string DatabarFixedDigits(const std::string& data)
{
    // Drops a prefix and the closing digit: "0112345678901231" is cut to "12345678901231" and then
    // to "1234567890123". Data of 13 characters or fewer stays whole.
    const std::string last = data.size() > 14 ? data.substr(data.size() - 14) : data;
    return last.substr(0, 13);
}

namespace {

long long LeadingValue(const std::string& digits)
{
    // Stops at the first character that is not a digit, so "12A4" gives 12. At most 13 digits are
    // read, which a long long holds easily.
    long long v = 0;
    for (size_t i = 0; i < digits.size() && i < 13 && IsDigit(digits[i]); ++i)
        v = v * 10 + Digit(digits[i]);
    return v;
}

} // namespace

// ---------------------------------------------------------------- DataBar-14

int Gs1DatabarEncoder::Rss14DataWidths(const std::string& digits, uint8_t widths[42], int)
{
    // Splits the number into two halves and each half into an outside and an inside character.
    // 1234567890123 gives left 272106 and right 2015961, hence the values 170, 616, 1262 and 547.
    // As 4537077 is 2841 x 1597, the right outside value stays within 0 to 2840.
    const long long v = LeadingValue(digits);
    const long long left = v / 4537077, right = v % 4537077;
    const int values[4] = {static_cast<int>(left / 1597), static_cast<int>(left % 1597),
                           static_cast<int>(right / 1597), static_cast<int>(right % 1597)};
    int charWidths[4][8];
    for (int c = 0; c < 4; ++c) {
        const bool outside = c == 0 || c == 2;
        const Rss14Group& grp = outside ? GroupOf(kRss14Outside, 5, values[c]) : GroupOf(kRss14Inside, 4, values[c]);
        const int rel = values[c] - grp.start;
        int odd, even;
        // Outside and inside characters swap the roles of quotient and remainder between their odd
        // and even parts; exchanging them would give a different pattern for the same value.
        if (outside) {
            odd = rel / grp.t;
            even = rel % grp.t;
        } else {
            even = rel / grp.t;
            odd = rel % grp.t;
        }
        CharacterWidths(grp, odd, even, 4, outside ? 1 : 0, charWidths[c]);
    }
    // The weights run on over all 32 elements in the order of the values, before any character is
    // mirrored for the layout.
    int sum = 0;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 8; ++i)
            sum += charWidths[c][i] * Weight(3, 8 * c + i, 79);
    int check = sum % 79;
    // The 79 remainders are spread over the 81 pairs of nine finders, leaving out 8 (left 0, right
    // 8) and 72 (left 8, right 0). The second test must see the result of the first: 71 becomes
    // 72, then 73, which is left 8 and right 1.
    if (check >= 8)
        ++check;
    if (check >= 72)
        ++check;
    const int leftFinder = check / 9, rightFinder = check % 9;
    // Each half is 21 elements: character, finder, character. The characters beside the centre and
    // at the far right are arranged so that values 1 and 2 lie mirrored, value 3 comes before the
    // right finder and value 2 closes the symbol.
    for (int i = 0; i < 8; ++i) {
        widths[i] = static_cast<uint8_t>(charWidths[0][i]);
        widths[13 + i] = static_cast<uint8_t>(charWidths[1][7 - i]);
        widths[21 + i] = static_cast<uint8_t>(charWidths[3][i]);
        widths[34 + i] = static_cast<uint8_t>(charWidths[2][7 - i]);
    }
    for (int i = 0; i < 5; ++i) {
        widths[8 + i] = kRss14Finders[leftFinder][i];
        widths[29 + i] = kRss14Finders[rightFinder][4 - i];
    }
    return 1;
}

void Gs1DatabarEncoder::EncodeRss14(const DataBarRenderParams& params, const std::string& data, int truncated)
{
    m_bEncodeError = 0;
    uint8_t widths[42];
    Rss14DataWidths(DatabarFixedDigits(data), widths, 0);
    if (m_bEncodeError) {
        Diagnostic("\nRSS14 encoding error occurred.");
        return;
    }
    const int mw = params.moduleWidth;
    const int height = (truncated ? 13 : 33) * mw;
    // The header's width is fixed before any row is drawn: 92 modules of elements and two guard
    // modules at each end make 96.
    WriteBmpHeader(96 * mw, height);
    m_bFirstRow = 1;
    WriteElementRow(params, ElementRow(widths, 42, height, 1));
}

void Gs1DatabarEncoder::EncodeRss14Stacked(const DataBarRenderParams& params, const std::string& data)
{
    uint8_t widths[42];
    Rss14DataWidths(DatabarFixedDigits(data), widths, 0);
    if (m_bEncodeError) {
        Diagnostic("\nRSS14 encoding error occurred.");
        return;
    }
    const int mw = params.moduleWidth;
    WriteBmpHeader(50 * mw, 12 * mw + params.separatorHeight);
    // The 42 widths split evenly into two rows. The lower one starts with a bar because element 21
    // is a bar in the unsplit sequence, and the guards follow that colour.
    const ElementRowSpec top = ElementRow(widths, 21, 5 * mw, 1);
    const ElementRowSpec bottom = ElementRow(widths + 21, 21, 7 * mw, 0);
    m_bFirstRow = 1;
    WriteElementRow(params, bottom);
    // Fills m_StackedSeparator, so it must run before that row is written.
    BuildStackedSeparator(params, top, bottom);
    WriteElementRow(params, m_StackedSeparator);
    WriteElementRow(params, top);
}

void Gs1DatabarEncoder::EncodeRss14StackedOmni(const DataBarRenderParams& params, const std::string& data)
{
    uint8_t widths[42];
    Rss14DataWidths(DatabarFixedDigits(data), widths, 0);
    if (m_bEncodeError) {
        Diagnostic("\nRSS14 encoding error occurred.");
        return;
    }
    const int mw = params.moduleWidth;
    WriteBmpHeader(50 * mw, 66 * mw + 3 * params.separatorHeight);
    const ElementRowSpec top = ElementRow(widths, 21, 33 * mw, 1);
    const ElementRowSpec bottom = ElementRow(widths + 21, 21, 33 * mw, 0);
    // The middle separator is 5 + 41 + 4 = 50 modules, as wide as half a symbol (46 modules) with
    // its guards.
    std::vector<int> middle{5};
    for (int i = 0; i < 41; ++i)
        middle.push_back(1);
    middle.push_back(4);
    m_bFirstRow = 1;
    // From the bottom up: the lower row, its own separator, the middle separator, the upper row's
    // separator and the upper row. Each outer separator must touch the row it was built from.
    WriteElementRow(params, bottom);
    WriteElementRow(params, BuildRowSeparator(params, bottom));
    WriteElementRow(params, SeparatorRow(params, middle));
    WriteElementRow(params, BuildRowSeparator(params, top));
    WriteElementRow(params, top);
}

// ---------------------------------------------------------------- separators

void Gs1DatabarEncoder::BuildStackedSeparator(const DataBarRenderParams& params, const ElementRowSpec& top,
                                              const ElementRowSpec& bottom)
{
    std::vector<int> topElements(top.widths.begin(), top.widths.end());
    std::vector<int> bottomElements(bottom.widths.begin(), bottom.widths.end());
    const std::vector<int> t = Modules(topElements, top.spaceFirst ? kSpace : kBar);
    const std::vector<int> b = Modules(bottomElements, bottom.spaceFirst ? kSpace : kBar);
    // The first two modules stand over the guard. After that, a module where both rows agree gets
    // the opposite colour, and one where they differ gets the opposite of the separator module
    // before it. Two more alternating modules cover the closing guard.
    std::vector<int> sep{kSpace, kBar};
    const size_t n = std::min(t.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        sep.push_back(t[i] == b[i] ? 1 - t[i] : 1 - sep.back());
    for (int i = 0; i < 2; ++i)
        sep.push_back(1 - sep.back());
    std::vector<int> runs = Runs(sep);

    // Spaces at both ends: the stretch of whole elements that reaches 5
    // modules becomes one space, or a space of 4 and a bar for the rest.
    size_t k = 0;
    int total = 0;
    while (k < runs.size() && total < 5)
        total += runs[k++];
    std::vector<int> head;
    // An even index is a space. The runs 1, 1, 1, 3 reach 6 modules at index 3, a bar, so they
    // become a space of 4 and a bar of 2. Either form leaves the next run with its proper colour.
    if ((k - 1) % 2 == 0) {
        head = {total};
    } else {
        head = {4, total - 4};
    }
    size_t e = runs.size();
    int tailTotal = 0;
    while (e > k && tailTotal < 5)
        tailTotal += runs[--e];
    std::vector<int> out = head;
    out.insert(out.end(), runs.begin() + static_cast<long>(k), runs.begin() + static_cast<long>(e));
    // The mirror image of the start: index e is the innermost run taken, and its colour decides
    // whether a bar of the surplus modules goes before the closing space of 4.
    if (e % 2 == 0) {
        // The farthest element is a space: it joins the one before when
        // that is a space too (it never is: the runs alternate).
        out.push_back(tailTotal);
    } else {
        out.push_back(tailTotal - 4);
        out.push_back(4);
    }
    m_StackedSeparator = SeparatorRow(params, out);
}

ElementRowSpec BuildRowSeparator(const DataBarRenderParams& params, const ElementRowSpec& row)
{
    const std::vector<int> r(row.widths.begin(), row.widths.begin() + std::min<long>(row.elementCount,
                                                                                    static_cast<long>(row.widths.size())));
    // Colour of row element i.
    auto colour = [&](size_t i) { return ((i % 2 == 0) == (row.spaceFirst != 0)) ? kSpace : kBar; };
    std::vector<int> sep;   // alternating, starting with a space
    // Keeps the list alternating from a space, which SeparatorRow assumes; a bar at the very start
    // therefore gets a space of 0 before it.
    auto add = [&](int c, int w) {
        // Appends w modules of colour c, joining a run of the same colour.
        const int last = sep.empty() ? -1 : static_cast<int>((sep.size() - 1) % 2 == 0 ? kSpace : kBar);
        if (last == c)
            sep.back() += w;
        else if (sep.empty() && c == kBar)
            sep = {0, w};
        else
            sep.push_back(w);
    };
    size_t i = 0;
    // Starts at 2 for the guard modules, which are not among the row's elements. The row widths 1
    // and 3 of a space-first row give 2 + 1 + 3 = 6 and end on a bar, so the separator begins with
    // a space of 6. A first space of 4 also gives 6, but becomes a space of 4 and a bar of 2.
    int t = 2;
    while (i < r.size() && t < 5)
        t += r[i++];
    if (i > 0 && colour(i - 1) == kBar) {
        add(kSpace, t);
    } else {
        add(kSpace, 4);
        add(kBar, t - 4);
    }
    while (i < r.size()) {
        // Three neighbouring elements that total 13 modules are treated as the finder. Its spaces
        // get alternating single modules that begin with a bar, and its bars get spaces.
        if (i + 2 < r.size() && r[i] + r[i + 1] + r[i + 2] == 13) {
            if (colour(i) == kSpace) {
                for (int m = 0; m < r[i]; ++m)
                    add(m % 2 == 0 ? kBar : kSpace, 1);
                add(kSpace, r[i + 1]);
                for (int m = 0; m < r[i + 2]; ++m)
                    add(m % 2 == 0 ? kBar : kSpace, 1);
                // The bar after the finder is covered here as well, so that its space can join a
                // space that ended the alternating modules; this is why i moves on by 4.
                if (i + 3 < r.size())
                    add(kSpace, r[i + 3]);
                i += 4;
            } else if (r[i + 1] == 1) {
                // A finder with a middle space of one module gets the fixed split 10 + 1 + 2,
                // which keeps the 13 modules of the row below or above it.
                add(kSpace, 10);
                add(kBar, 1);
                add(kSpace, 2);
                i += 3;
            } else {
                add(kSpace, r[i]);
                for (int m = 0; m < r[i + 1]; ++m)
                    add(m % 2 == 0 ? kBar : kSpace, 1);
                add(kSpace, r[i + 2]);
                i += 3;
            }
            continue;
        }
        // Outside the finder the separator is the row's complement.
        add(colour(i) == kSpace ? kBar : kSpace, r[i]);
        ++i;
    }
    // The end: the separator's last elements and the guard's 2 modules, up
    // to 5 modules, become spaces.
    int total = 2;
    size_t e = sep.size();
    while (e > 0 && total < 5)
        total += sep[--e];
    sep.resize(e);
    // After the cut, an even length means that the list ends with a bar, so one space can follow.
    // With an odd length it ends with a space, and a bar must come between.
    if (e % 2 == 0) {
        add(kSpace, total);
    } else {
        add(kBar, total - 4);
        add(kSpace, 4);
    }
    return SeparatorRow(params, sep);
}

// ---------------------------------------------------------------- Limited

int Gs1DatabarEncoder::RssLimitedDataWidths(const std::string& digits, uint8_t widths[42], int)
{
    const long long v = LeadingValue(digits);
    // A number above this limit is refused with 0, and the caller then writes no header and no
    // row.
    if (v > 1999999999999LL)
        return 0;
    // 1234567890123 gives the values 613123 and 1197890.
    const int values[2] = {static_cast<int>(v / 2013571), static_cast<int>(v % 2013571)};
    int charWidths[2][14];
    for (int c = 0; c < 2; ++c) {
        const LimitedGroup& grp = GroupOf(kLimitedGroups, 7, values[c]);
        const int rel = values[c] - grp.start;
        CharacterWidths(grp, rel / grp.t, rel % grp.t, 7, 1, charWidths[c]);
    }
    int sum = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 14; ++i)
            sum += charWidths[c][i] * Weight(3, 14 * c + i, 89);
    // The remainder, 0 to 88, picks a row of check widths directly. The 14 check elements stand
    // between the two characters and take no part in the sum.
    const int check = sum % 89;
    for (int i = 0; i < 14; ++i) {
        widths[i] = static_cast<uint8_t>(charWidths[0][i]);
        widths[14 + i] = kLimitedChecks[check][i];
        widths[28 + i] = static_cast<uint8_t>(charWidths[1][i]);
    }
    return 1;
}

void Gs1DatabarEncoder::EncodeRssLimited(const DataBarRenderParams& params, const std::string& data)
{
    uint8_t widths[42];
    if (!RssLimitedDataWidths(DatabarFixedDigits(data), widths, 0)) {
        Diagnostic("\nerror occurred, exiting.");
        return;
    }
    if (m_bEncodeError) {
        Diagnostic("\nRSS Limited encoding error occurred.");
        return;
    }
    const int mw = params.moduleWidth;
    WriteBmpHeader(74 * mw, 10 * mw);
    m_bFirstRow = 1;
    WriteElementRow(params, ElementRow(widths, 42, 10 * mw, 1));
}

// ---------------------------------------------------------------- Expanded

namespace {

enum GpMode { kNumeric, kAlpha, kIso };

// "#" stands for FNC1 in the text and can be half of a numeric pair.
bool IsNumericCapable(char c) { return IsDigit(c) || c == '#'; }

bool IsAlphaCapable(char c)
{
    return IsNumericCapable(c) || (c >= 'A' && c <= 'Z') || c == '*' || c == ',' || c == '-' || c == '.' ||
           c == '/';
}

bool IsGpChar(char c)
{
    // strchr also finds the terminating NUL, so a NUL character has to be ruled out first.
    return IsAlphaCapable(c) || (c >= 'a' && c <= 'z') || c == ' ' || c == '_' ||
           (c != '\0' && std::strchr("!\"%&'()+:;<=>?", c) != nullptr);
}

int IsoPunctuationValue(char c)
{
    static const char kOrder[] = "!\"%&'()*+,-./:;<=>?";
    const char* p = std::strchr(kOrder, c);
    // The values follow the string's order from 232 for "!" to 250 for "?"; 251 and 252 are left
    // for "_" and the space.
    return p && c ? 232 + static_cast<int>(p - kOrder) : -1;
}

// The bit string of an Expanded symbol, refusing to grow past 252 bits.
class BitString {
public:
    bool Put(int count, int value)
    {
        // A value that does not fit is left out whole. The flag stays set even if a later, shorter
        // value would fit, so callers may test it once at the end.
        if (m_size + count > kDatabarMaxBits) {
            m_overflow = true;
            return false;
        }
        // putBits takes at most 16 bits at a time.
        for (int done = 0; done < count;) {
            const int n = std::min(16, count - done);
            putBits(m_bits, m_size, n, value >> (count - done - n));
            m_size += n;
            done += n;
        }
        return true;
    }
    int Size() const { return m_size; }
    // Bits missing to the next 12-bit character: 8 at size 16, and 0 when the size is already a
    // multiple of 12.
    int Room() const { return (12 - m_size % 12) % 12; }
    bool Overflow() const { return m_overflow; }
    std::vector<uint8_t>& Bits() { return m_bits; }

private:
    std::vector<uint8_t> m_bits = std::vector<uint8_t>(kDatabarMaxBits, 0);
    int m_size = 0;
    bool m_overflow = false;
};

// In the alphanumeric and ISO/IEC 646 modes: "#" (FNC1, back to numeric
// mode) as 01111 and a digit in 5 bits; false for other characters.
bool PutFnc1OrDigit(char c, BitString& bits, GpMode& mode)
{
    if (c == '#') {
        bits.Put(5, 15);
        mode = kNumeric;
        return true;
    }
    if (IsDigit(c)) {
        bits.Put(5, Digit(c) + 5);
        return true;
    }
    return false;
}

// The general-purpose data of s from position from; false when the bits
// would pass 252.
bool PackGp(const std::string& s, size_t from, BitString& bits)
{
    const size_t len = s.size();
    size_t i = from;
    GpMode mode = kNumeric;
    auto numericValue = [](char c) { return c == '#' ? 10 : Digit(c); };
    while (!bits.Overflow()) {
        if (mode == kNumeric) {
            if (i >= len) {
                // At the end the change to the alphanumeric mode acts as filler, cut to the bits
                // left in the last character; the caller adds the rest of the padding.
                bits.Put(std::min(bits.Room(), 4), 0);
                break;
            }
            if (i + 1 == len && IsDigit(s[i])) {
                const int room = bits.Room();
                // A last digit without a partner takes the short 4-bit form only if that completes
                // the present character, with up to 2 zero bits behind it. Otherwise it is paired
                // with FNC1: 5 becomes 11 x 5 + 10 + 8 = 73.
                if (room >= 4 && room <= 6) {
                    bits.Put(4, Digit(s[i]) + 1);
                    bits.Put(bits.Room(), 0);
                } else {
                    bits.Put(7, 11 * Digit(s[i]) + 10 + 8);
                    const int after = bits.Room();
                    if (after >= 1 && after <= 4)
                        bits.Put(after, 0);
                    else if (after != 0)
                        bits.Put(4, 0);
                }
                break;
            }
            // Two digits or a digit and FNC1 fit 7 bits: "12" gives 11 + 2 + 8 = 21, and the
            // largest pair, "#9", gives 127. "##" would give 128, so it is kept out and goes
            // through the alphanumeric mode.
            if (i + 1 < len && IsNumericCapable(s[i]) && IsNumericCapable(s[i + 1]) &&
                !(s[i] == '#' && s[i + 1] == '#')) {
                bits.Put(7, 11 * numericValue(s[i]) + numericValue(s[i + 1]) + 8);
                i += 2;
                continue;
            }
            // Only the mode changes here, and i stays, so the same character is looked at again.
            // The other mode changes work the same way, except FNC1, which is consumed.
            bits.Put(4, 0);
            mode = kAlpha;
            continue;
        }
        if (i >= len)
            break;
        const char c = s[i];
        if (mode == kAlpha) {
            if (!IsAlphaCapable(c)) {
                bits.Put(5, 4);
                mode = kIso;
                continue;
            }
            // Going back to numeric mode pays only for a run of six, or of four or more that
            // reaches the end. A digit directly before "#" is written here, since "#" itself
            // returns to numeric mode.
            if (IsNumericCapable(c) && c != '#' && (i + 1 >= len || s[i + 1] != '#')) {
                size_t run = 0;
                while (i + run < len && run < 6 && IsNumericCapable(s[i + run]))
                    ++run;
                if (run >= 6 || (i + run == len && run >= 4)) {
                    bits.Put(3, 0);
                    mode = kNumeric;
                    continue;
                }
            }
            if (PutFnc1OrDigit(c, bits, mode)) {
            } else if (c >= 'A' && c <= 'Z') {
                bits.Put(6, c - 'A' + 32);
            } else {
                bits.Put(6, 58 + static_cast<int>(std::strchr("*,-./", c) - "*,-./"));
            }
            ++i;
            continue;
        }
        // ISO/IEC 646
        if (IsAlphaCapable(c) && c != '#') {
            size_t look = 0;
            while (i + look < len && look < 10 && IsAlphaCapable(s[i + look]))
                ++look;
            const bool reachedEnd = i + look == len;
            // The mode is left only when ten characters, or all that remain, can be written in a
            // shorter one: four leading numeric characters lead to numeric mode, five or more of
            // the others to alphanumeric mode.
            if (look == 10 || reachedEnd) {
                size_t numeric = 0;
                while (numeric < look && IsNumericCapable(s[i + numeric]))
                    ++numeric;
                if (numeric >= 4) {
                    bits.Put(3, 0);
                    mode = kNumeric;
                    continue;
                }
                if (look == 10 || look >= 5) {
                    bits.Put(5, 4);
                    mode = kAlpha;
                    continue;
                }
            }
        }
        if (PutFnc1OrDigit(c, bits, mode)) {
        } else if (c >= 'A' && c <= 'Z') {
            // "A" to "Z" give 64 to 89 and "a" to "z" give 90 to 115, so the 7-bit codes of the
            // two ranges do not overlap.
            bits.Put(7, c - 1);
        } else if (c >= 'a' && c <= 'z') {
            bits.Put(7, c - 7);
        } else if (c == ' ') {
            bits.Put(8, 252);
        } else if (c == '_') {
            bits.Put(8, 251);
        } else {
            const int v = IsoPunctuationValue(c);
            if (v < 0)
                return false;   // refused before packing
            bits.Put(8, v);
        }
        ++i;
    }
    return !bits.Overflow();
}

// The methods 0100 and 0101: a 15-bit weight of AI 3103 up to 32767 kg,
// 3202 up to 9999 lb, 3203 up to 22767 lb (written with 10000 added).
struct WeightMethod {
    const char* ai;
    int limit, method, add;
};

const WeightMethod* FindWeightMethod(const std::string& ai, int weight)
{
    // The 3202 and 3203 weights share method 5 and are told apart by range: 0 to 9999 for the
    // first and 10000 to 32767 for the second, which still fits 15 bits.
    static const WeightMethod kMethods[] = {{"3103", 32767, 4, 0}, {"3202", 9999, 5, 0}, {"3203", 22767, 5, 10000}};
    for (const WeightMethod& m : kMethods)
        if (ai == m.ai && weight <= m.limit)
            return &m;
    return nullptr;
}

// The 40 bits of the 12 GTIN digits s[3..14].
void PutGtin(const std::string& s, BitString& bits)
{
    // Each group of three digits is at most 999, so 10 bits hold it.
    for (int g = 0; g < 4; ++g)
        bits.Put(10, Number(s, 3 + 3 * static_cast<size_t>(g), 3));
}

} // namespace

int CheckGpChars(const std::string& text)
{
    // The result is a 1-based position, which leaves 0 free to mean that the text is fine.
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsGpChar(text[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

void putBits(std::vector<uint8_t>& bits, int first, int count, int value)
{
    // Writes the most significant bit first: 5 in 3 bits at position 4 sets bits 4 to 6 to 1, 0,
    // 1. A count above 16 would lose its low bits, which is why BitString::Put splits longer
    // values.
    for (int b = 0; b < count && b < 16; ++b) {
        const size_t at = static_cast<size_t>(first + b);
        if (at >= bits.size())
            bits.resize(at + 1, 0);
        bits[at] = static_cast<uint8_t>((value >> (count - 1 - b)) & 1);
    }
}

int PackGeneralPurpose(const std::string& text, std::vector<uint8_t>& bitString)
{
    BitString bits;
    // On failure bitString keeps its old content. Otherwise the result is the number of 12-bit
    // characters, rounded up: "12" takes 7 bits and 4 filler bits, hence one character.
    if (!PackGp(text, 0, bits))
        return -1;
    bitString.assign(bits.Bits().begin(), bits.Bits().begin() + bits.Size());
    return (bits.Size() + 11) / 12;
}

int Gs1DatabarEncoder::GetPacked12Bits(const std::vector<uint8_t>& bits, int n) const
{
    int v = 0;
    for (int b = 0; b < 12; ++b) {
        // Bits past the end read as 0, so a last character that is not full is filled on the
        // right.
        const size_t at = static_cast<size_t>(12 * n + b);
        v = (v << 1) | (at < bits.size() ? bits[at] : 0);
    }
    return v;
}

int Gs1DatabarEncoder::FindComponentSeparator(const std::string& text) const
{
    // The search begins at index 1 because a result of 0 means that nothing was found.
    const size_t p = text.find('^', 1);
    return p == std::string::npos ? 0 : static_cast<int>(p);
}

int Gs1DatabarEncoder::RssExpandedCharWidths(uint8_t* dest, int value, int sum, int firstWeight, int forward)
{
    const ExpandedGroup& grp = GroupOf(kExpandedGroups, 5, value);
    const int rel = std::max(value - grp.start, 0);
    int w[8];
    CharacterWidths(grp, rel / grp.t, rel % grp.t, 4, 0, w);
    int weight = firstWeight % 211;
    for (int i = 0; i < 8; ++i) {
        // The weights follow the character's own element order even when the widths are stored
        // mirrored. The running sum is passed in and handed back, so the caller can chain
        // characters.
        sum = (sum + w[i] * weight) % 211;
        weight = (weight * 3) % 211;
        dest[forward ? i : 7 - i] = static_cast<uint8_t>(w[i]);
    }
    return sum;
}

int Gs1DatabarEncoder::RssExpandedElements(const std::string& s, std::vector<uint8_t>& widths, int linkage)
{
    widths.clear();
    const int bad = CheckGpChars(s);
    if (bad || FindComponentSeparator(s)) {
        const char c = bad ? s[static_cast<size_t>(bad - 1)] : '^';
        char text[64];
        std::snprintf(text, sizeof text, "\nillegal character in RSS Expanded data = '%c'", c);
        Diagnostic(text);
        m_bEncodeError = 1;
        return 0;
    }
    m_nPackMode = 1;
    BitString bits;
    bits.Put(1, linkage ? 1 : 0);
    const size_t len = s.size();
    // Two length bits are reserved at this position and filled in once the number of characters is
    // known; -1 marks the methods of fixed length, which have none.
    int lengthBitsAt = -1;
    bool gp = true;
    size_t gpFrom = 0;
    auto weightOf = [&](size_t at) { return Number(s, at, 6); };
    const bool gtin9 = len >= 16 && s.compare(0, 2, "01") == 0 && s[2] == '9';
    if (s.compare(0, 2, "01") != 0 || len <= 15) {
        bits.Put(2, 0);
        lengthBitsAt = bits.Size();
        // The branches are tried in order, and the more compact methods come first. Data 3103 with
        // weight 40000 exceeds the limit of 32767, so it falls through to method 56, where the
        // weight field becomes 3 x 100000 + 40000 = 340000.
        bits.Put(2, 0);
    } else if (const WeightMethod* m = gtin9 && len == 26 ? FindWeightMethod(s.substr(16, 4), weightOf(20)) : nullptr) {
        bits.Put(4, m->method);
        PutGtin(s, bits);
        bits.Put(15, weightOf(20) + m->add);
        gp = false;
    } else if (gtin9 && len > 20 && s.compare(16, 3, "392") == 0 && s[19] >= '0' && s[19] <= '3') {
        bits.Put(5, 12);
        lengthBitsAt = bits.Size();
        bits.Put(2, 0);
        PutGtin(s, bits);
        bits.Put(2, Digit(s[19]));
        gpFrom = 20;
    } else if (gtin9 && len > 23 && s.compare(16, 3, "393") == 0 && s[19] >= '0' && s[19] <= '3') {
        bits.Put(5, 13);
        lengthBitsAt = bits.Size();
        bits.Put(2, 0);
        PutGtin(s, bits);
        bits.Put(2, Digit(s[19]));
        bits.Put(10, Number(s, 20, 3));
        gpFrom = 23;
    } else if (gtin9 && (len == 26 || len == 34) && s[16] == '3' && (s[17] == '1' || s[17] == '2') &&
               s[18] == '0' && weightOf(20) <= 99999 &&
               (len == 26 || (s[26] == '1' && std::strchr("1357", s[27]) != nullptr && s[27] != '\0'))) {
        // Without a date the method is 56 or 57. With one, the digits 1, 3, 5 and 7 add 0, 2, 4
        // and 6, so the methods reach 63.
        const int method = len == 26 ? 56 + (s[17] - '1') : 56 + (s[17] - '1') + (s[27] - '1');
        bits.Put(7, method);
        PutGtin(s, bits);
        bits.Put(20, Digit(s[19]) * 100000 + weightOf(20));
        // 38400 marks a missing date: it is one more than the largest date value, (99 x 12 + 12 -
        // 1) x 32 + 31 = 38399.
        if (len == 26)
            bits.Put(16, 38400);
        else
            bits.Put(16, (Number(s, 28, 2) * 12 + Number(s, 30, 2) - 1) * 32 + Number(s, 32, 2));
        gp = false;
    } else {
        bits.Put(1, 1);
        lengthBitsAt = bits.Size();
        bits.Put(2, 0);
        bits.Put(4, Digit(s[2]));
        PutGtin(s, bits);
        // The digit at index 15 is skipped: it is not packed, and the general-purpose data begins
        // behind it.
        gpFrom = 16;
    }
    if (gp && !PackGp(s, gpFrom, bits)) {
        Diagnostic("\ndata error");
        m_bEncodeError = 1;
        m_nPackMode = 0;
        return 0;
    }
    // At least three data characters are needed: with the check character that makes four, the
    // smallest symbol the finder table is indexed for.
    const int dataChars = std::max((bits.Size() + 11) / 12, 3);
    while (bits.Size() < 12 * dataChars) {
        // Pads with 00100 again and again; the last piece is cut to its leading bits, so 3
        // remaining bits become 001.
        const int n = std::min(5, 12 * dataChars - bits.Size());
        bits.Put(n, 4 >> (5 - n));
    }
    m_nPackMode = 0;
    if (bits.Overflow()) {
        Diagnostic("\ndata error");
        m_bEncodeError = 1;
        return 0;
    }
    const int symbolChars = dataChars + 1;
    if (lengthBitsAt >= 0) {
        // The first length bit tells an odd number of characters, the second a number above 14.
        // Both must be set before the characters are read from the bits below.
        putBits(bits.Bits(), lengthBitsAt, 1, symbolChars % 2);
        putBits(bits.Bits(), lengthBitsAt + 1, 1, symbolChars > 14 ? 1 : 0);
    }

    const int finders = (symbolChars + 1) / 2;
    const char* sequence = kExpandedFinderSequences[finders - 2];
    // A pair of characters with its finder is 8 + 5 + 8 = 21 elements; an odd last character has
    // only its 8 elements and the finder's 5.
    widths.assign(static_cast<size_t>(21 * (symbolChars / 2) + 13 * (symbolChars % 2)), 0);
    int sum = 0;
    for (int k = 0; k < finders; ++k) {
        const int letter = sequence[2 * k] - 'A';
        const int form = sequence[2 * k + 1] - '1';
        // The weights depend on the finder beside the character, not on the place in the row: the
        // character before finder j starts at exponent 16j - 8, the one after it at 16j.
        const int j = 2 * letter + form;
        uint8_t* pair = widths.data() + 21 * k;
        // The place before the first finder belongs to the check character, so finder k stands
        // between data characters 2k - 1 and 2k.
        if (k > 0)
            sum = RssExpandedCharWidths(pair, GetPacked12Bits(bits.Bits(), 2 * k - 1), sum,
                                        Weight(3, 8 * (2 * j - 1), 211), 1);
        for (int i = 0; i < 5; ++i)
            pair[8 + i] = kExpandedFinders[letter][form ? 4 - i : i];
        if (2 * k + 1 < symbolChars)
            sum = RssExpandedCharWidths(pair + 13, GetPacked12Bits(bits.Bits(), 2 * k), sum, Weight(3, 16 * j, 211),
                                        0);
    }
    uint8_t check[8];
    // The check character can only be made now that the sum is complete. Its value carries the
    // symbol's length too: with 22 characters and a sum of 210 it is 211 x 18 + 210 = 4008, within
    // 12 bits.
    RssExpandedCharWidths(check, 211 * (symbolChars - 4) + sum, 0, 1, 1);
    std::copy(check, check + 8, widths.begin());
    return symbolChars;
}

void Gs1DatabarEncoder::EncodeRssExpanded(const DataBarRenderParams& params, const std::string& data)
{
    m_nSegmentsPerRow = params.segmentsPerRow;
    std::vector<uint8_t> widths;
    const int n = RssExpandedElements(data, widths, 0);
    if (n == 0)
        return;
    if (m_bEncodeError) {
        Diagnostic("\nRSS Exp encoding error occurred.");
        return;
    }
    const int mw = params.moduleWidth;
    // Four guard modules, 49 for each pair with its finder and 32 for an odd character with its
    // finder: 4 characters give 4 + 98 = 102 modules.
    const int modules = 4 + 49 * (n / 2) + 32 * (n % 2);
    WriteBmpHeader(modules * mw, 34 * mw);
    m_bFirstRow = 1;
    WriteElementRow(params, ElementRow(widths.data(), static_cast<int>(widths.size()), 34 * mw, 1));
}

void Gs1DatabarEncoder::EncodeRssExpandedStacked(const DataBarRenderParams&, const std::string&) {}

// ---------------------------------------------------------------- bitmap

void Gs1DatabarEncoder::WriteBmpHeader(int width, int height)
{
    char header[62] = {};
    auto u32 = [&header](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t w = static_cast<uint32_t>(std::max(width, 0));
    const uint32_t h = static_cast<uint32_t>(std::max(height, 0));
    // A row is padded to 4 bytes, as BMP requires, and the 62 bytes are the 14 + 40 + 8 of file
    // header, information header and palette.
    const uint32_t size = h * ((w + 31) / 32) * 4 + 62;
    header[0] = 'B';
    header[1] = 'M';
    u32(2, size);
    u32(10, 62);    // the pixel data's offset
    u32(14, 40);    // the information header
    u32(18, w);
    u32(22, h);
    header[26] = 1;   // planes
    header[28] = 1;   // bits per pixel
    // Colour 0 is black, so a 0 bit is a bar and untouched 0xFF bytes are white.
    u32(54, 0x00000000);   // palette: black, white
    u32(58, 0x00FFFFFF);
    std::string& f = m_symbolFile;
    // the rows follow: room for them at once
    f.reserve(f.size() + std::min<uint32_t>(size, 1u << 20));
    f.append(header, sizeof header);
}

bool Gs1DatabarEncoder::AppendRun(int count, int colour, std::vector<uint8_t>& line, int& bitPos)
{
    if (count <= 0)
        return true;
    const int first = bitPos, end = bitPos + count;
    // A line may hold at most 226 bytes, or 1808 pixels. A longer one sets the error flag, and the
    // caller drops the row.
    if ((end - 1) / 8 + 1 >= 227) {
        Diagnostic("\nprint line too long in graphic line.");
        m_bEncodeError = 1;
        return false;
    }
    if (line.size() < static_cast<size_t>((end + 7) / 8))
        line.resize(static_cast<size_t>((end + 7) / 8), 0xFF);
    if (colour == kBar) {
        // Bars are 0 bits, most significant bit first.
        for (int p = first; p < end;) {
            const int byte = p / 8, bit = p % 8;
            const int n = std::min(8 - bit, end - p);
            // The mask covers the run's bits within one byte: 7 pixels from bit 3 use 0x1F in the
            // first byte and 0xC0 in the next.
            const uint8_t mask = static_cast<uint8_t>((0xFF >> bit) & (0xFF << (8 - bit - n)));
            line[static_cast<size_t>(byte)] = static_cast<uint8_t>(line[static_cast<size_t>(byte)] & ~mask);
            p += n;
        }
    }
    bitPos = end;
    return true;
}

void Gs1DatabarEncoder::WriteElementRow(const DataBarRenderParams& params, const ElementRowSpec& row)
{
    const int mw = params.moduleWidth;
    // pixel counts, alternating colours from startColour
    std::vector<int> runs;
    runs.reserve(static_cast<size_t>(std::max(row.elementCount, 0)) + 6);
    const int count = std::min(row.elementCount, static_cast<int>(row.widths.size()));
    const int first = row.spaceFirst ? kSpace : kBar;
    int startColour = first;
    int runColour = -1;   // the colour of runs.back()
    auto push = [&](int colour, int pixels) {
        if (runs.empty())
            startColour = colour;
        // Neighbouring stretches of one colour, such as left padding and a space guard, are
        // merged, so bar reduction is applied once to each visible run and the colours strictly
        // alternate.
        if (runColour == colour) {
            runs.back() += pixels;
        } else {
            runs.push_back(pixels);
            runColour = colour;
        }
    };
    if (row.leftPad > 0)
        push(kSpace, row.leftPad * mw);
    if (row.guards) {
        push(first, mw);
        push(1 - first, mw);
    }
    int colour = first;
    int lastColour = first;
    for (int i = 0; i < count; ++i) {
        const int e = row.reversed ? count - 1 - i : i;
        push(colour, row.widths[static_cast<size_t>(e)] * mw);
        lastColour = colour;
        colour = 1 - colour;
    }
    if (row.guards) {
        // The closing guard continues the alternation from the last element, whichever colour that
        // was.
        push(1 - lastColour, mw);
        push(lastColour, mw);
    }
    if (row.rightPad > 0)
        push(kSpace, row.rightPad * mw);

    std::vector<uint8_t> line;
    long long total = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int c = i % 2 == 0 ? startColour : 1 - startColour;
        total += std::max(runs[i] + (c == kSpace ? params.barReduction : -params.barReduction), 0);
    }
    // the line at its length at once (within the longest a line may be)
    line.assign(static_cast<size_t>(std::min<long long>((total + 7) / 8, 227)), 0xFF);
    int bitPos = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int c = i % 2 == 0 ? startColour : 1 - startColour;
        // Bar reduction moves pixels from the bars to the spaces; a bar narrower than the
        // reduction vanishes instead of going negative.
        const int pixels = runs[i] + (c == kSpace ? params.barReduction : -params.barReduction);
        if (!AppendRun(std::max(pixels, 0), c, line, bitPos))
            return;
    }
    while (line.size() % 4 != 0)
        line.push_back(0xFF);
    // Tested again after the padding: a line of 225 or 226 bytes grows to 228 and is refused, so
    // 224 bytes is the longest that gets written.
    if (line.size() >= 227) {
        Diagnostic("\nprint line too long");
        m_bEncodeError = 1;
        return;
    }
    // A first row, or one of another length, is compared with a white line. Its reduction rows
    // therefore come out white.
    if (m_bFirstRow || m_previousLine.size() != line.size())
        m_previousLine.assign(line.size(), 0xFF);
    int r = 0;
    for (; r < row.height && r < params.reductionRows; ++r) {
        // Only the bars this row shares with the row before (bars are 0).
        for (size_t b = 0; b < line.size(); ++b)
            m_symbolFile.push_back(static_cast<char>(line[b] | m_previousLine[b]));
    }
    if (r < row.height && !line.empty()) {
        // the other rows are the line itself: written once, then doubled
        const size_t from = m_symbolFile.size();
        const size_t bytes = static_cast<size_t>(row.height - r) * line.size();
        m_symbolFile.append(reinterpret_cast<const char*>(line.data()), line.size());
        // Each pass copies what is already there, in whole lines: 5 rows of 4 bytes grow from 4 to
        // 8, 16 and 20 bytes.
        for (size_t done = line.size(); done < bytes; done = m_symbolFile.size() - from)
            m_symbolFile.append(m_symbolFile, from, std::min(done, bytes - done));
    }
    // Kept for the reduction rows of the next call; a row refused earlier returns before this
    // point and leaves the state as it was.
    m_previousLine = line;
    m_bFirstRow = 0;
}

void Gs1DatabarEncoder::Diagnostic(const std::string& text) { std::fputs(text.c_str(), stderr); }
