/*
 * Implements a label object whose text is printed in a printer font: it loads and stores the
 * record, works out the shown text, draws it, measures it and exports it. The data kind steers
 * nearly everything: ComputeDisplayText switches on it, reads the clock, counter or format fields
 * of that kind and measures the rectangle from the result. Loading and the legacy set-ups share
 * one path: fill the fields, run CheckLoadedRanges, then put the computed text into m_strData.
 * That order matters, because the checked values index fixed tables. Printer model, clock mode,
 * additional fonts and file version come from the global theApp, so they must be set before these
 * methods run.
 */
#include "label/Text.h"

#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/PrinterFontMetrics.h"
#include "label/SoftwareCounter.h"
#include "label/TextServices.h"
#include "label/TimeText.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

using velk::Archive;
using velk::ArchiveException;

// The position of a rate is part of the file format, because records store m_nEuroDirection and
// not a currency name. GetEuroText uses the same entry both ways: direction 1 divides by entry 1
// and direction 12 multiplies by entry 12 - 11 = 1. Reordering the table would change the meaning
// of saved labels.
const float EuroRateTable[11] = {
    40.3399f,   // BEF
    1.95583f,   // DEM
    166.386f,   // ESP
    6.55957f,   // FRF
    0.787564f,  // IEP
    1936.27f,   // ITL
    40.3399f,   // LUF
    2.20371f,   // NLG
    13.7603f,   // ATS
    200.482f,   // PTE
    5.94573f,   // FIM
};

namespace {

constexpr int kOldestVersion = 0;        // a file without a version word
constexpr int kOldVersion = 0xFFFF;      // the generation before version numbers

std::tm Now() { return velk::GetClock().LocalTime(); }

// The wall-clock time days x 86400 seconds after "base", counted on the
// calendar (the local time taken as universal time: no daylight saving).
std::tm DaysAfter(std::tm base, int days)
{
    // The cast widens the day count before the multiplication; in a 32-bit int the product would
    // overflow from 24856 days on. timegm may normalise the structure it is given, which here is
    // only the by-value copy. For example, 31 January 2024 plus 30 days gives 1 March 2024.
    std::time_t t = timegm(&base) + static_cast<std::time_t>(days) * 86400;
    std::tm result{};
    gmtime_r(&t, &result);
    return result;
}

// CheckLoadedRanges accepts special formats by this count, while the formatting is done by the
// shared time code with its own count. The build stops if the two drift apart.
static_assert(kSpecialFormatCount == velk::kSpecialTimeFormatCount);

// Indexed by the same format number as velk::kPcClockPatterns, so an entry added or moved in one
// table needs the same change in the other.
const char* const kPcClockTitleFormats[kPcClockFormatCount] = {"%H*%M", "%I*%M %p", "%H*%M*%S", "%I*%M*%S %p"};

// PrinterClockText singles out entries 3 and 4, the two formats with a time and no date, by their
// index. Moving entries would break that test as well as the format numbers kept in records.
const char* const kPrinterClockFormats[kPrinterClockFormatCount] = {
    "%d/%m/%y", "%m/%d/%y", "%y/%m/%d", "%H:%M:%S", "%H:%M", "%d/%m/%Y", "%m/%d/%Y", "%Y/%m/%d",
    "%d/%m/%Y %H:%M:%S",
};

// The decimal number at the start of a text as the C library reads it
// (leading blanks, sign, digits, a "." fraction, an exponent); 0 when the
// text does not start with a number. Only this form is taken: no "inf",
// "nan" or hexadecimal numbers.
double LeadingNumber(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    // The range from tab to carriage return covers the control characters that C counts as white
    // space.
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits before and after the point are counted together, so ".5" and "5." are both numbers,
    // while "-" or "." alone ends with a count of 0 and gives 0.0.
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a second index, and i moves only once a digit has been
        // found. In "12e+" nothing follows the sign, so i stays behind the 2 and the number is 12.
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && text[j] >= '0' && text[j] <= '9') {
            while (j < n && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    return velk::AtofC(text.substr(start, i - start).c_str());
}

// Millimetres of a distance in dots, rounded up to the next hundredth.
double Millimetres(int value, float dotsPerMm)
{
    // The division is done in hundredths of a millimetre so that ceil works on that step. With 8
    // dots per mm, 101 dots give 10100 / 8 = 1262.5, then 1263 and so 12.63. Negative distances
    // round towards zero: -101 dots give -12.62.
    const float quotient = static_cast<float>(value * 100) / dotsPerMm;
    return std::ceil(static_cast<double>(quotient)) * 0.01;
}

// Printer orientation code of a text orientation for a label printed
// turned by half a turn (rotation 180) or not.
int OrientationCode(int orientation, int rotation)
{
    // The tables are (o + 1) and (o + 3) modulo 4, so the two differ by half a turn. Orientation 0
    // becomes 1 on a label with rotation 180 and 3 otherwise. Masking with 3 keeps the index
    // inside the tables for any int.
    static const int turned[4] = {1, 2, 3, 0};
    static const int upright[4] = {3, 0, 1, 2};
    const int o = orientation & 3;
    return rotation == 180 ? turned[o] : upright[o];
}

// The font family of a model code as the font adaptation sees it; 0 for a
// code outside 1..31.
int FontFamilyOf(int modelCode)
{
    // AdaptFontToModel compares these results by size, so their order 10 < 15 < 20 matters and not
    // only whether they differ. The codes that end up as 10 are exactly those for which
    // IsTitleModel is true; a model code moved between families must be checked in both functions.
    switch (modelCode) {
    case 1: case 2: case 3: case 4: case 8: case 9:
        return 20;
    case 19: case 21:
        return 15;
    default:
        return modelCode >= 1 && modelCode <= 31 ? 10 : 0;
    }
}

// Gives callers that hold only a CVel access to the text-specific operations. An object that is
// not a CText is left alone by the setter and answers 0 to the queries, which is also a valid
// format number, so a 0 does not prove that the object is a text.
class TextServices : public CTextServices {
public:
    void SetDataText(CVel& text, const std::string& data) override
    {
        if (CText* t = dynamic_cast<CText*>(&text)) {
            // The data goes in first because RecalcExtent measures m_strData; SetDataText itself
            // leaves the rectangle untouched.
            t->SetDataText(data);
            t->RecalcExtent();
        }
    }
    int SpecialFormat(CVel& text) override
    {
        CText* t = dynamic_cast<CText*>(&text);
        return t ? t->m_nSpecialFormat : 0;
    }
    int PrinterClockFormat(CVel& text) override
    {
        CText* t = dynamic_cast<CText*>(&text);
        return t ? t->m_nPrinterClockFormat : 0;
    }
};

// Does not return: the exception leaves CheckLoadedRanges at the first value that fails.
void RefuseRecord(const char* what)
{
    throw ArchiveException(ArchiveException::BadFormat, std::string("text record: ") + what + " out of range");
}

} // namespace

// ---------------------------------------------------------------- kind texts

std::string PcClockText(int format, bool titleFont, const std::tm& now)
{
    if (format < 0 || format >= kPcClockFormatCount)
        return std::string();
    return velk::FormatTimeC(titleFont ? kPcClockTitleFormats[format] : velk::kPcClockPatterns[format], now);
}

std::string PrinterClockText(int format, bool titleFont, int rtcMode, const std::tm& now)
{
    if (format < 0 || format >= kPrinterClockFormatCount)
        return std::string();
    std::string pattern = kPrinterClockFormats[format];
    // Only the pure time formats have a TITLE variant and a half-day suffix. The suffix is added
    // to the pattern before formatting, which works because it contains no "%". Format 3 on the
    // TITLE font with a non-zero rtcMode shows 09:05:07 as "09-05-07 AM".
    if (format == 3 || format == 4) {
        if (titleFont)
            pattern = format == 3 ? "%H-%M-%S" : "%H-%M";
        if (rtcMode != 0)
            pattern += now.tm_hour < 12 ? " AM" : " PM";
    }
    return velk::FormatTimeC(pattern.c_str(), now);
}

std::string ExpiryDateText(int days, const std::tm& now) { return velk::FormatTimeC("%d/%m/%Y", DaysAfter(now, days)); }

std::string SoftwareCounterText(int combination, const std::string& start, int digitsIndex,
                                const std::string& letters)
{
    // A digit count below 0 leaves the start text as it is.
    const int digits = digitsIndex + 1;
    // The test keeps a negative count away from the cast to size_t, where it would turn into a
    // huge width. The index is one less than the count: digitsIndex 2 asks for 3 digits, and the
    // range 0..15 allowed in records means 1 to 16 digits.
    const std::string number = digits >= 0 ? velk::FitCounterNumber(start, static_cast<size_t>(digits)) : start;
    return velk::JoinCounterParts(combination, number, letters);
}

// ---------------------------------------------------------------- TITLE rules

bool IsTitleModel(int modelCode)
{
    return (modelCode >= 5 && modelCode <= 7) || (modelCode >= 10 && modelCode <= 18) || modelCode == 20 ||
           (modelCode >= 22 && modelCode <= 31);
}

// An empty text passes, since no character fails the test. Lower-case letters and ":" are refused.
bool IsTitleFontText(const std::string& text)
{
    for (unsigned char c : text) {
        const bool allowed = c == ' ' || c == '*' || c == '-' || c == '/' || (c >= '0' && c <= '9') ||
                             (c >= 'A' && c <= 'Z');
        if (!allowed)
            return false;
    }
    return true;
}

// The halving drops the remainder and never goes below 1: stored 7 is shown as 3, and stored 1 as
// 1. Converting back with StoredMagnification gives 6 for that 3, so only even stored values
// survive the round trip.
int ShownMagnification(int stored, bool titleFont)
{
    return titleFont ? std::max(1, stored / 2) : stored;
}

int StoredMagnification(int shown, bool titleFont) { return titleFont ? shown * 2 : shown; }

// ---------------------------------------------------------------- construction

CText::CText()
{
    // SetDefaults has to run first, because it puts "1" and "A" into the software counter strings
    // that are emptied below.
    SetDefaults();
    m_counter.start.clear();
    m_counter.minimum.clear();
    m_counter.maximum.clear();
    m_counter.increment.clear();
    m_strSwStart.clear();
    m_strSwIncrement.clear();
    m_strSwLetters.clear();
    m_bSelected = 0;
    m_nHandleMask = 0;
    m_bNotPrintable = 0;
}

CText::CText(int index) : CVel(index)
{
    SetDefaults();
    m_nHandleMask = 0;
    m_bNotPrintable = 0;
    m_nDataKind = DATA_FIXED;
    m_strName.clear();
}

CText::~CText() = default;

// Shared by both constructors and by the loading of old records, whose layout lacks most of these
// fields. It does not touch the data kind, the name or the software counter's run state; callers
// that need the first two reset set them themselves. The values are repeated as member
// initialisers in the class, so change both places together.
void CText::SetDefaults()
{
    m_nOrientation = 0;
    m_nFont = 2;
    m_strData.clear();
    m_nBaseExp = 1;
    m_nHeightExp = 1;
    m_bVariable = 0;
    m_nFieldNumber = 0;
    m_bInverse = 0;
    m_counter = PrinterCounterFields();
    m_nSwCombination = 0;
    m_strSwStart = "1";
    m_strSwIncrement = "1";
    m_nSwRepeat = 1;
    m_nSwDirection = 0;
    m_nSwDigits = 2;
    m_strSwLetters = "A";
    m_nSwLetterRepeat = 1;
    m_nSwLetterDirection = 0;
    m_nPrinterClockFormat = 0;
    m_nPcClockFormat = 0;
    m_nDataSource = SOURCE_KEYBOARD;
    m_nSpecialFormat = 0;
    m_nExpiryDays = 0;
    // Direction 5 divides by entry 5 of EuroRateTable, the rate marked ITL.
    m_nEuroDirection = 5;
    m_strSource.clear();
    m_linkedObjects.Clear();
    m_strFieldValue.clear();
}

const VelClassInfo* CText::GetRuntimeClass() const
{
    // The lookup goes by name, so it depends on RegisterTextClass having been run on this registry
    // instance.
    return VelClassRegistry::Instance().Find(kTextClassName);
}

// ---------------------------------------------------------------- the record

void CText::Serialize(Archive& ar)
{
    // The sequence and width of these writes are the file layout. The reading branch must take the
    // same fields in the same order, and a new field needs a version test there so that existing
    // files still load.
    if (ar.IsStoring()) {
        ar.WriteString(m_strData);
        ar.WriteWordOf(m_nOrientation);
        // Font and inverse flag share one word: the font in the low byte, the flag in bit 8. Font
        // 6 in inverse is stored as 0x0106. Any non-zero m_bInverse is written as 1.
        ar.WriteWord(static_cast<uint16_t>((m_nFont & 0xFF) | ((m_bInverse ? 1 : 0) << 8)));
        ar.WriteWordOf(m_nBaseExp);
        ar.WriteWordOf(m_nHeightExp);
        ar.WriteWordOf(m_bVariable);
        ar.WriteWordOf(m_rect.left);
        ar.WriteWordOf(m_rect.top);
        ar.WriteWordOf(m_rect.right);
        ar.WriteWordOf(m_rect.bottom);
        ar.WriteString(m_strSource);
        ar.WriteWordOf(m_nFieldNumber);
        ar.WriteString(m_strName);
        ar.WriteWordOf(m_nDataKind);
        ar.WriteWordOf(m_bNotPrintable);
        ar.WriteString(m_counter.start);
        ar.WriteString(m_counter.minimum);
        ar.WriteString(m_counter.maximum);
        ar.WriteString(m_counter.increment);
        ar.WriteWordOf(static_cast<int>(m_counter.repeat));
        ar.WriteWordOf(m_counter.direction);
        ar.WriteWordOf(m_counter.digits);
        ar.WriteWordOf(m_counter.format);
        ar.WriteString(m_counter.fixedText);
        ar.WriteWordOf(m_nSwCombination);
        ar.WriteString(m_strSwStart);
        ar.WriteString(m_strSwIncrement);
        ar.WriteWordOf(m_nSwRepeat);
        ar.WriteWordOf(m_nSwDirection);
        ar.WriteWordOf(m_nSwDigits);
        ar.WriteString(m_strSwLetters);
        ar.WriteWordOf(m_nSwLetterRepeat);
        ar.WriteWordOf(m_nSwLetterDirection);
        ar.WriteWordOf(m_nPcClockFormat);
        ar.WriteWordOf(m_nPrinterClockFormat);
        ar.WriteWordOf(m_nDataSource);
        ar.WriteWordOf(m_nSpecialFormat);
        ar.WriteWordOf(m_nExpiryDays);
        ar.WriteWordOf(m_nEuroDirection);
    } else {
        const int version = theApp.m_nLoadVersion;
        const bool oldGeneration = version == kOldestVersion || version == kOldVersion;
        // Old records hold only the first part of today's fields. Whatever they lack is set here
        // before reading, so that nothing is left over from the object's earlier state.
        if (oldGeneration) {
            SetDefaults();
            m_nIndex = 1;
            m_strName.clear();
            m_nDataKind = DATA_FIXED;
            m_bNotPrintable = 0;
        }
        m_strData = ar.ReadString();
        if (oldGeneration) {
            // Old records have no data kind; these three marker texts stand for one. They become
            // special formats 0, 11 and 6, and the marker itself is replaced by the computed text
            // at the end of loading.
            if (m_strData == "**DATE**" || m_strData == "**TIME**" || m_strData == "**WEEK**") {
                m_nDataKind = DATA_SPECIAL;
                m_nSpecialFormat = m_strData == "**DATE**" ? 0 : m_strData == "**TIME**" ? 11 : 6;
            }
        }
        m_nOrientation = ar.ReadWordAsInt();
        const int fontWord = ar.ReadWordAsInt();
        m_nFont = fontWord & 0xFF;
        m_bInverse = (fontWord >> 8) != 0 ? 1 : 0;
        // A high byte above 1 is read as plain inverse and would be written back as 1. For
        // example, 0x0306 becomes font 6 inverse and would be saved as 0x0106, so the difference
        // from the file is noted.
        if ((fontWord >> 8) > 1)
            ar.NoteAltered();
        m_nBaseExp = ar.ReadWordAsInt();
        m_nHeightExp = ar.ReadWordAsInt();
        m_bVariable = ar.ReadWordAsInt();
        // The old layout has one more word here. Without the skip, the rectangle and everything
        // after it would be read one word out of place.
        if (oldGeneration)
            ar.SkipWords(1);
        m_rect.left = ar.ReadWordAsInt();
        m_rect.top = ar.ReadWordAsInt();
        m_rect.right = ar.ReadWordAsInt();
        m_rect.bottom = ar.ReadWordAsInt();
        m_strSource = ar.ReadString();
        m_nFieldNumber = ar.ReadWordAsInt();
        if (oldGeneration) {
            // A non-empty source wins over a marker text found above, because it is tested later
            // and overwrites the data kind. Any source other than the exact text "from keyboard"
            // counts as a database field.
            if (!m_strSource.empty()) {
                m_nDataKind = DATA_VARIABLE;
                m_nDataSource = m_strSource == "from keyboard" ? SOURCE_KEYBOARD : SOURCE_DATABASE;
            }
        } else {
            m_strName = ar.ReadString();
            m_nDataKind = ar.ReadWordAsInt();
            m_bNotPrintable = ar.ReadWordAsInt();
            m_counter.start = ar.ReadString();
            m_counter.minimum = ar.ReadString();
            m_counter.maximum = ar.ReadString();
            m_counter.increment = ar.ReadString();
            m_counter.repeat = ar.ReadWord();
            m_counter.direction = ar.ReadWordAsInt();
            m_counter.digits = ar.ReadWordAsInt();
            m_counter.format = ar.ReadWordAsInt();
            m_counter.fixedText = ar.ReadString();
            m_nSwCombination = ar.ReadWordAsInt();
            m_strSwStart = ar.ReadString();
            m_strSwIncrement = ar.ReadString();
            m_nSwRepeat = ar.ReadWordAsInt();
            m_nSwDirection = ar.ReadWordAsInt();
            m_nSwDigits = ar.ReadWordAsInt();
            m_strSwLetters = ar.ReadString();
            m_nSwLetterRepeat = ar.ReadWordAsInt();
            m_nSwLetterDirection = ar.ReadWordAsInt();
            m_nPcClockFormat = ar.ReadWordAsInt();
            m_nPrinterClockFormat = ar.ReadWordAsInt();
            m_nDataSource = ar.ReadWordAsInt();
            m_nSpecialFormat = ar.ReadWordAsInt();
            m_nExpiryDays = ar.ReadWordAsInt();
            // Records of versions 300 and 310 end before the currency direction. The field then
            // keeps the value it had, which is 5 in a newly constructed object.
            if (version != 300 && version != 310)
                m_nEuroDirection = ar.ReadWordAsInt();
        }
        m_nHandleMask = 0;
        // Has to come before ComputeDisplayText, which uses these values as table indices and
        // measures with the font and magnifications.
        CheckLoadedRanges();
    }
    // Runs for storing as well as loading. When storing, the record already holds the previous
    // text, and only the object in memory is refreshed. When loading, a clock text that has moved
    // on since the file was saved differs from the stored one and is noted as altered.
    std::string display = ComputeDisplayText();
    if (ar.IsLoading() && display != m_strData)
        ar.NoteAltered();
    m_strData = std::move(display);
}

// Every value that chooses a table entry must lie in its table; a record
// with another value is not one this program wrote.
void CText::CheckLoadedRanges() const
{
    if (m_nOrientation < 0 || m_nOrientation > 3)
        RefuseRecord("orientation");
    if (!IsPrinterFont(m_nFont))
        RefuseRecord("font");
    // The TITLE font keeps its magnifications doubled.
    const int maxExp = m_nFont == kTitleFont ? 18 : 9;
    if (m_nBaseExp < 1 || m_nBaseExp > maxExp || m_nHeightExp < 1 || m_nHeightExp > maxExp)
        RefuseRecord("magnification");
    if (m_nDataKind < DATA_FIXED || m_nDataKind > DATA_CURRENCY)
        RefuseRecord("data kind");
    if (m_nSpecialFormat < 0 || m_nSpecialFormat >= kSpecialFormatCount)
        RefuseRecord("special format");
    if (m_nPrinterClockFormat < 0 || m_nPrinterClockFormat >= kPrinterClockFormatCount)
        RefuseRecord("printer clock format");
    if (m_nPcClockFormat < 0 || m_nPcClockFormat >= kPcClockFormatCount)
        RefuseRecord("PC clock format");
    if (m_nEuroDirection < 0 || m_nEuroDirection >= kEuroDirectionCount)
        RefuseRecord("currency direction");
    if (m_nDataSource < SOURCE_KEYBOARD || m_nDataSource > SOURCE_SERIAL)
        RefuseRecord("data source");
    // The printer counter's checks, in the order of the record's other ones.
    const std::string counterFault = m_counter.FirstFault() ? m_counter.FirstFault() : "";
    if (counterFault == "digits" || m_nSwDigits < 0 || m_nSwDigits > 15)
        RefuseRecord("digits");
    if (counterFault == "counter format")
        RefuseRecord("counter format");
    if (m_nSwCombination < 0 || m_nSwCombination > 3)
        RefuseRecord("counter combination");
    if (!counterFault.empty())
        RefuseRecord(counterFault.c_str());
}

// ---------------------------------------------------------------- display text

std::string CText::ComputeDisplayText()
{
    std::string result;
    const bool titleFont = IsTitleFont(theApp.m_printer.Model, m_nFont);
    switch (m_nDataKind) {
    case DATA_SPECIAL: {
        const std::tm now = Now();
        result = velk::SpecialTimeFormatText(m_nSpecialFormat, now, IDS_DAY_NAME_FIRST, IDS_MONTH_NAME_FIRST);
        break;
    }
    case DATA_PRINTER_COUNTER: {
        result = m_counter.ShownText();
        break;
    }
    case DATA_SOFTWARE_COUNTER:
        result = SoftwareCounterText(m_nSwCombination, m_strSwStart, m_nSwDigits, m_strSwLetters);
        break;
    case DATA_PC_TIME:
        result = PcClockText(m_nPcClockFormat, titleFont, Now());
        break;
    case DATA_PRINTER_CLOCK:
        result = PrinterClockText(m_nPrinterClockFormat, titleFont, theApp.m_printer.RTC_Mode, Now());
        break;
    case DATA_EXPIRY_DATE:
        result = ExpiryDateText(m_nExpiryDays, Now());
        break;
    default:
        // Fixed, variable and currency texts return here without being measured, so their
        // rectangle stays as it was. Code that changes their data must call RecalcExtent itself.
        return m_strData;
    }
    // Measures the result and not m_strData, because the callers store the returned text only
    // afterwards. RecalcExtent would still see the previous text at this point.
    CalcPrinterTextExtent(m_nFont, m_nOrientation, m_nBaseExp, m_nHeightExp, static_cast<int>(result.size()),
                          result.c_str());
    return result;
}

std::string CText::GetEuroText()
{
    // The amount 100 in direction 12 gives 100 * 1.95583, shown as "195.58"; 1936.27 in direction
    // 5 gives "1.00". Text that does not start with a number counts as 0 and gives "0.00". A
    // direction outside 0..21 leaves the amount unconverted.
    const double amount = LeadingNumber(m_strData);
    double converted = amount;
    if (m_nEuroDirection >= 0 && m_nEuroDirection <= 10)
        converted = amount / static_cast<double>(EuroRateTable[m_nEuroDirection]);
    else if (m_nEuroDirection >= 11 && m_nEuroDirection < kEuroDirectionCount)
        converted = amount * static_cast<double>(EuroRateTable[m_nEuroDirection - 11]);
    return velk::FormatC("%.2f", converted);
}

void CText::RecalcExtent()
{
    CalcPrinterTextExtent(m_nFont, m_nOrientation, m_nBaseExp, m_nHeightExp, static_cast<int>(m_strData.size()),
                          m_strData.c_str());
}

// Stores the text only. Call RecalcExtent afterwards if the rectangle has to follow.
void CText::SetDataText(const std::string& text) { m_strData = text; }

// ---------------------------------------------------------------- legacy set-up
//
// The values come from the records of old files: each set-up refuses what
// the text's own record would refuse, before the display text is measured.

void CText::SetLegacyCommon(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                            int baseExp, int heightExp)
{
    // Right and bottom are provisional: the kinds set up below are measured in ComputeDisplayText,
    // which derives the size from font and text.
    m_rect = velk::Rect(left, top, right, bottom);
    m_nOrientation = orientation;
    m_nFont = font;
    m_bInverse = inverse;
    m_nBaseExp = baseExp;
    m_nHeightExp = heightExp;
}

void CText::InitFromTxCounter(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                              int baseExp, int heightExp, int start, int minimum, int maximum, int increment,
                              int repeat, int direction, int digits)
{
    // Turns the numbers into decimal text, the form in which the counter fields are kept, and
    // leaves the rest to the string version.
    InitFromTxCounter16(left, top, right, bottom, orientation, font, inverse, baseExp, heightExp,
                        velk::IntToString(start), velk::IntToString(minimum), velk::IntToString(maximum),
                        velk::IntToString(increment), repeat, direction, digits);
}

void CText::InitFromTxCounter16(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                                int baseExp, int heightExp, const std::string& start, const std::string& minimum,
                                const std::string& maximum, const std::string& increment, int repeat,
                                int direction, int digits)
{
    SetLegacyCommon(left, top, right, bottom, orientation, font, inverse, baseExp, heightExp);
    // The kind must be set before ComputeDisplayText, which chooses its text by it; under
    // DATA_FIXED it would just hand back the old m_strData.
    m_nDataKind = DATA_PRINTER_COUNTER;
    m_counter.start = start;
    m_counter.minimum = minimum;
    m_counter.maximum = maximum;
    m_counter.increment = increment;
    m_counter.repeat = static_cast<unsigned>(repeat);
    m_counter.direction = direction;
    m_counter.digits = digits;
    CheckLoadedRanges();
    m_strData = ComputeDisplayText();
}

// The shown text uses only the combination, start, digits and letters. Increment, repeats and
// directions are stored without affecting the display.
void CText::InitFromTxCounterSW(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                                int baseExp, int heightExp, int combination, const std::string& start,
                                const std::string& increment, int repeat, int direction, int digits,
                                const std::string& letters, int letterRepeat, int letterDirection)
{
    SetLegacyCommon(left, top, right, bottom, orientation, font, inverse, baseExp, heightExp);
    m_nDataKind = DATA_SOFTWARE_COUNTER;
    m_nSwCombination = combination;
    m_strSwStart = start;
    m_strSwIncrement = increment;
    m_nSwRepeat = repeat;
    m_nSwDirection = direction;
    m_nSwDigits = digits;
    m_strSwLetters = letters;
    m_nSwLetterRepeat = letterRepeat;
    m_nSwLetterDirection = letterDirection;
    CheckLoadedRanges();
    m_strData = ComputeDisplayText();
}

void CText::InitFromRtc(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                        int baseExp, int heightExp, int format)
{
    SetLegacyCommon(left, top, right, bottom, orientation, font, inverse, baseExp, heightExp);
    m_nDataKind = DATA_PRINTER_CLOCK;
    // CheckLoadedRanges admits 0..8 here, whereas the PC clock format of InitFromUpdTime must lie
    // in 0..3. A wrong number throws before PrinterClockText could turn it into an empty text.
    m_nPrinterClockFormat = format;
    CheckLoadedRanges();
    m_strData = ComputeDisplayText();
}

void CText::InitFromUpdTime(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                            int baseExp, int heightExp, int format)
{
    SetLegacyCommon(left, top, right, bottom, orientation, font, inverse, baseExp, heightExp);
    m_nDataKind = DATA_PC_TIME;
    m_nPcClockFormat = format;
    CheckLoadedRanges();
    m_strData = ComputeDisplayText();
}

// ---------------------------------------------------------------- character mapping

bool CText::KeepsWindowsBytes() const
{
    // A font without an entry in the additional font list gives false, so its text is converted.
    const AddonFontEntry* entry = AddonFontOf(theApp.m_addonFonts, m_nFont);
    return entry && entry->codePage < 128;
}

void CText::MapEuroSign(std::string& text)
{
    if (KeepsWindowsBytes())
        return;
    // The cast matters where char is signed: byte 128 would then be -128 and never equal 128. This
    // step has to precede ConvertToOem, because 128 is the euro sign only in the Windows coding.
    // Windows-1252 has a capital C with cedilla at 199 and code page 850 has that letter at 128,
    // so a conversion between these two brings the byte to 128.
    for (char& c : text)
        if (static_cast<unsigned char>(c) == 128)
            c = static_cast<char>(199);
}

void CText::ConvertToOem(std::string& text)
{
    if (KeepsWindowsBytes())
        return;
    text = velk::AnsiToOem(text);
}

void CText::MapSpecialChars(std::string& text)
{
    if (KeepsWindowsBytes())
        return;
    // The codes tested are those after ConvertToOem. Each byte is mapped once, from its incoming
    // value: 189 becomes 155 and stays so, while an incoming 155 becomes 166. Replacing the codes
    // one after another over the whole text could send 189 on to 166.
    for (char& c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 155: c = static_cast<char>(166); break;
        case 189: c = static_cast<char>(155); break;
        case 225: c = static_cast<char>(158); break;
        case 245: c = static_cast<char>(159); break;
        case 248: c = static_cast<char>(167); break;
        default: break;
        }
    }
}

std::string CText::MapForPrinter(const std::string& text)
{
    std::string mapped = text;
    MapEuroSign(mapped);
    ConvertToOem(mapped);
    MapSpecialChars(mapped);
    return mapped;
}

// ---------------------------------------------------------------- drawing and geometry

int CText::Draw(velk::Canvas& dc, int)
{
    // The text is converted inside m_strData itself and put back after drawing. A return added in
    // between would leave the object holding the converted text, and a second Draw would convert
    // it again.
    const std::string kept = m_strData;
    if (m_nDataKind == DATA_CURRENCY)
        m_strData = GetEuroText();
    // The preview decides by IsOemPreviewFont and calls AnsiToOem directly, whereas MapForPrinter
    // relies on KeepsWindowsBytes in its three steps.
    if (IsOemPreviewFont(m_nFont)) {
        MapEuroSign(m_strData);
        m_strData = velk::AnsiToOem(m_strData);
        MapSpecialChars(m_strData);
    }
    DrawPrinterText(dc, m_nFont, m_nOrientation, m_bInverse != 0, m_rect.left, m_rect.top, m_rect.right,
                    m_rect.bottom, m_nBaseExp, m_nHeightExp, m_strData.c_str());
    m_strData = kept;
    return -1;
}

void CText::Scale(double fx, double fy)
{
    // Position 41 is the fixed point of the scaling: an edge at 41 stays there for any factor.
    // With fx 0.5, left 142 becomes 101 * 0.5 + 41 = 91.5, cut to 91. Only the top-left corner is
    // scaled; the size is measured again from the unchanged font and magnifications.
    m_rect.left = static_cast<int>(std::trunc((m_rect.left - 41) * fx + 41.0));
    m_rect.top = static_cast<int>(std::trunc((m_rect.top - 41) * fy + 41.0));
    // A currency text is measured in its converted form, since that is what Draw shows.
    const std::string text = m_nDataKind == DATA_CURRENCY ? GetEuroText() : m_strData;
    CalcPrinterTextExtent(m_nFont, m_nOrientation, m_nBaseExp, m_nHeightExp, static_cast<int>(text.size()),
                          text.c_str());
}

void CText::AdaptFontToModel(int oldModelIndex, int newModelIndex)
{
    // Models are passed as indices from 0, while the family and TITLE tests work with codes from
    // 1.
    const int oldCode = oldModelIndex + 1;
    const int newCode = newModelIndex + 1;
    const int o = FontFamilyOf(oldCode);
    const int n = FontFamilyOf(newCode);
    if (o == 0 || n == 0 || o == n)
        return;
    const int font = m_nFont;
    // Going up, font 6 becomes 4; only for family 20 do 8 become 6 and 9 or 10 become 5. The else
    // keeps a fresh 6, made from 8, from being turned into 4. Going down, only font 6 changes, to
    // 2.
    if (o < n) {
        if (m_nFont == 6)
            m_nFont = 4;
        else if (n == 20 && m_nFont == 8)
            m_nFont = 6;
        if (n == 20 && (m_nFont == 9 || m_nFont == 10))
            m_nFont = 5;
    } else if (m_nFont == 6) {
        m_nFont = 2;
    }
    // The TITLE font keeps its magnifications doubled; another font does
    // not, so the text keeps its size when it leaves it.
    if (font == kTitleFont && m_nFont != kTitleFont && IsTitleModel(oldCode)) {
        m_nBaseExp = std::max(1, m_nBaseExp / 2);
        m_nHeightExp = std::max(1, m_nHeightExp / 2);
    }
}

bool CText::IsSizedByDragging() { return false; }

int CText::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
}

// ---------------------------------------------------------------- data interface

std::string CText::GetVariableSpec() { return m_strSource; }
int CText::GetDataLength() { return static_cast<int>(m_strData.size()); }
int CText::GetType() { return TYPE_TEXT; }

bool CText::SetVariableSpec(const std::string& spec, int fieldNumber)
{
    // The return value tells whether a specification was already attached. The data kind is not
    // changed here.
    const bool previous = m_bVariable != 0;
    m_strSource = spec;
    m_nFieldNumber = fieldNumber;
    m_bVariable = 1;
    return previous;
}

bool CText::IsVariable()
{
    // Decided by the data kind alone. m_bVariable, which GetVariableInfo tests, is a separate flag
    // and can differ from this answer.
    return m_nDataKind == DATA_VARIABLE || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME;
}

bool CText::GetVariableInfo(std::string& spec, int& fieldId, std::string& data)
{
    if (!m_bVariable)
        return false;
    spec = m_strSource;
    data = m_strData;
    // Field 3 is reported as 1003 from the keyboard and as 3 from a file; combinations, software
    // counters and the PC clock share 2000. For other kinds, and for a serial source, fieldId
    // keeps the caller's value although true is returned, so the caller should set it beforehand.
    if (IsKeyboardVariable())
        fieldId = m_nFieldNumber + 1000;
    else if (IsFileVariable())
        fieldId = m_nFieldNumber;
    else if (IsCombinedVariable() || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME)
        fieldId = 2000;
    return true;
}

bool CText::IsKeyboardVariable() { return IsVariableFrom(m_nDataKind, m_nDataSource, SOURCE_KEYBOARD); }
bool CText::IsFileVariable() { return IsVariableFrom(m_nDataKind, m_nDataSource, SOURCE_DATABASE); }
bool CText::IsCombinedVariable() { return IsVariableFrom(m_nDataKind, m_nDataSource, SOURCE_COMBINED); }
bool CText::IsSerialVariable() { return IsVariableFrom(m_nDataKind, m_nDataSource, SOURCE_SERIAL); }
// Returns the stored source whatever the data kind is; the tests above also take the kind into
// account.
int CText::GetVariableSource() { return m_nDataSource; }

void CText::SetLinkedObject(int place, CVel* object) { m_linkedObjects.Set(place, object); }
CVel* CText::GetLinkedObject(int place) { return m_linkedObjects.Get(place); }

// A text holds a single value, so the element number is ignored here and in SetFieldValue.
std::string CText::GetFieldValue(int) { return m_strFieldValue; }
void CText::SetFieldValue(int, const std::string& value) { m_strFieldValue = value; }

int CText::AssignDefaultName(int next) { return AssignPatternName("TEXT%03i", next); }

int CText::GetNameNumber() { return NameNumberOf(m_strName); }

// ---------------------------------------------------------------- exports

void CText::ExportDataLine(std::string& file)
{
    // Other kinds get no prefix, and their line starts with the name. A fixed text TEXT001 holding
    // ABC gives TF,"TEXT001","ABC",003, where the last number is the length in bytes, padded to at
    // least three digits.
    if (m_nDataKind == DATA_FIXED || m_nDataKind == DATA_SPECIAL)
        file += "TF,";
    else if (m_nDataKind == DATA_VARIABLE)
        file += "TV,";
    file += velk::FormatC("\"%s\",", m_strName.c_str());
    file += velk::FormatC("\"%s\",", m_strData.c_str());
    file += velk::FormatC("%03i", static_cast<int>(m_strData.size()));
    file += "\r\n";
}

void CText::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int, int maxPrintWidth,
                                  int, int lastColumn, int lastRow, int rotation, float dotsPerMmX,
                                  float dotsPerMmY, int headOnLeft)
{
    if (m_nDataKind == DATA_FIXED || m_nDataKind == DATA_SPECIAL)
        file += "2,";
    else if (m_nDataKind == DATA_VARIABLE)
        file += "3,";
    if (m_nDataKind == DATA_VARIABLE) {
        file += velk::FormatC("%i,", m_nFieldNumber);
        file += velk::FormatC("\"%s\",", m_strSource.c_str());
    }
    file += velk::FormatC("\"%s\",", m_strData.c_str());
    int x, y;
    // With rotation 180 the corner is taken from left and top. Otherwise the label is mirrored on
    // both axes and the opposite corner, right and bottom, becomes the near one. With headOnLeft,
    // lastColumn 800 and right 241, x is 800 - 241 + 42 = 601.
    if (rotation == 180) {
        x = headOnLeft ? m_rect.left - 41 : m_rect.left + horizontalBase;
        y = m_rect.top + verticalBase;
    } else {
        x = headOnLeft ? lastColumn - m_rect.right + 42 : maxPrintWidth - m_rect.right + 41;
        y = lastRow - m_rect.bottom + 42;
    }
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    // The far corner is converted as a whole instead of adding a rounded width to a rounded x. At
    // 8 dots per mm, x 101 and w 101 give 12.63 and 25.25, not 25.26.
    file += velk::FormatC("%.2f,%.2f,%.2f,%.2f,", Millimetres(x, dotsPerMmX), Millimetres(y, dotsPerMmY),
                          Millimetres(x + w, dotsPerMmX), Millimetres(y + h, dotsPerMmY));
    file += velk::FormatC("%i,", m_nFont);
    // Magnifications go out as stored, so they are the doubled values for a text in the TITLE
    // font.
    file += velk::FormatC("%i,", m_nBaseExp);
    file += velk::FormatC("%i,", m_nHeightExp);
    file += velk::FormatC("%i,", OrientationCode(m_nOrientation, rotation));
    file += velk::FormatC("%i;", m_bInverse);
    file += "\r\n";
}

// ---------------------------------------------------------------- registration

void RegisterTextClass(VelClassRegistry& registry)
{
    // Static, because SetTextServices receives its address and the object has to outlive this
    // function.
    static TextServices services;
    // The first factory makes the empty object that a record is read into, the second a new text
    // with defaults. Both return plain pointers from new, so the receiver takes over the object.
    registry.Register({kTextClassName, 1, TYPE_TEXT, [] { return new CText; },
                       [](int index) { return new CText(index); }});
    SetTextServices(&services);
}
