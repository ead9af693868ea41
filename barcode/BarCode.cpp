/*
 * Moves a barcode's settings between the label file, the properties dialog, old counter objects
 * and the exports, and derives its text and rectangle from them. Loading, the old counters,
 * SetData, scaling and the dialog all fill the same members and end with RebuildSymbol, which must
 * come last because it encodes what they hold. Loaded values pass CheckRecord before anything is
 * composed or drawn. ComposeData makes the design text in m_strData from the start settings, while
 * RefreshGeneratedValue puts the running value into m_strFieldValue. The symbol width depends on
 * the text, so the text must be set before the bounds.
 */
#include "barcode/BarCode.h"

#include "app/VelkApp.h"
#include "barcode/BarcodeShared.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1AiRules.h"
#include "label/ObjectArchive.h"
#include "label/SoftwareCounter.h"
#include "label/TimeText.h"
#include "label/Units.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

using velk::Archive;
using velk::ArchiveException;

namespace {

constexpr int kLoadVersionOld = 0xFFFF;   // the generation before version numbers
constexpr int kLoadVersionNone = 0;       // the oldest generation

// The rows of the old counter objects' symbology numbers 0 to 22.
constexpr int kOldSymbologyMap[23] = {0,  1,  6,  7,  8,  9,  10, 11, 14, 15, 16, 18,
                                      19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

// Indexed by m_nRtcFormat. PrinterClockText carries the last index, 12, as a literal, so a new row
// needs that bound changed too. Index 4 at five past two in the afternoon gives "1405".
const char* const kPrinterClockFormats[13] = {
    "%d%m%y", "%m%d%y", "%y%m%d", "%H%M%S", "%H%M", "%y%m%d%H%M%S", "%d%m%Y",
    "%m%d%Y", "%Y%m%d", "%Y%m%d%H%M%S", "%d/%m/%Y %H:%M:%S", "%d/%m/%Y %H:%M", "%d%m%Y %H%M",
};

// The local time in a strftime pattern, with the C locale's names ("AM").
std::string LocalTimeText(const char* pattern) { return velk::FormatTimeC(pattern, velk::GetClock().LocalTime()); }

// The characters of a counter of digits + 1 digits ("digits" holds the
// count minus 1); a record word allows at most 65536.
size_t CounterWidth(int digits) { return static_cast<size_t>(std::clamp(digits + 1LL, 0LL, 65536LL)); }

// Zeros in front of the text up to digits + 1 characters, a longer text cut
// to its last digits + 1 characters.
std::string FitToDigits(const std::string& text, int digits)
{
    // With digits 3 the width is 4, so "12" becomes "0012" and "12345" becomes "2345".
    return velk::FitCounterNumber(text, CounterWidth(digits));
}

// Any value other than 1 and 3 counts as horizontal here, even one outside 0 to 3; UpdateExtent is
// stricter and leaves the rectangle alone for such a value.
bool IsVertical(int orientation) { return orientation == 1 || orientation == 3; }

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than n.
std::string LastChars(const std::string& text, size_t n)
{
    return text.size() > n ? text.substr(text.size() - n) : text;
}

// Does not return, so the statements after a failed check may rely on the value being in range.
[[noreturn]] void RefuseRecord(const char* what)
{
    throw ArchiveException(ArchiveException::BadFormat, what);
}

} // namespace

// Returns the padding alone and does not shorten the text, unlike FitToDigits. For "42" and digits
// 4 the width is 5 and the result is "000"; a text already wide enough gives an empty string.
std::string CBarCode::CounterZeros(const std::string& text, int digits)
{
    // The sum inside CounterWidth is done in long long, so the largest int does not overflow
    // before it is clamped.
    const size_t w = CounterWidth(digits);
    return std::string(text.size() < w ? w - text.size() : 0, '0');
}

// ---------------------------------------------------------------- construction

CBarCode::CBarCode() = default;

CBarCode::CBarCode(int index) : CVel(index) { SetIndexDefaults(index); }

CBarCode::~CBarCode() = default;

// Serves new objects and also the oldest records, which lack the name, data kind and counter
// fields: those must hold known values before the short record is read. The rectangle is not reset
// and the symbol is not rebuilt here.
void CBarCode::SetIndexDefaults(int index)
{
    m_nIndex = index;
    m_bSelected = 0;
    m_nHandleMask = 80;
    m_strName.clear();
    m_nDataKind = DATA_FIXED;
    m_bNotPrintable = 0;
    m_nSymbology = 0;
    m_nWide = 2;
    m_nNarrow = 1;
    m_nExp = 2;
    m_nOrientation = 0;
    m_bReadable = 1;
    m_strData.clear();
    m_nHeight = 90;
    m_bSpecSet = 0;
    m_nFieldNo = 0;
    ResetCounterSettings();
    m_strSpec.clear();
    m_linked.Clear();
    m_strFieldValue.clear();
}

const VelClassInfo* CBarCode::ClassInfo()
{
    // Built on the first call and shared from then on, so each object reports the same record
    // address. The first factory makes an object to be loaded, the second a new one with an index.
    static const VelClassInfo info{"CBarCode", 1, TYPE_BARCODE, [] { return new CBarCode; },
                                   [](int index) { return new CBarCode(index); }};
    return &info;
}

const VelClassInfo* CBarCode::GetRuntimeClass() const { return ClassInfo(); }

int CBarCode::GetType() { return TYPE_BARCODE; }

// ---------------------------------------------------------------- the record

void CBarCode::Serialize(Archive& ar)
{
    // The version comes from the application object, not from the archive, so it must already
    // describe the file when its objects are read.
    const int version = theApp.m_nLoadVersion;
    const bool oldest = ar.IsLoading() && (version == kLoadVersionOld || version == kLoadVersionNone);
    if (oldest)
        SetIndexDefaults(1);
    // The same calls read and write, depending on the archive's direction. Their order is the
    // record layout, so moving or inserting one makes existing label files unreadable.
    ar.Word(m_nSymbology);
    ar.Word(m_nWide);
    ar.Word(m_nNarrow);
    ar.Word(m_nExp);
    ar.Word(m_nOrientation);
    ar.Word(m_bReadable);
    ar.String(m_strData);
    ArchiveSymbolFields(ar, m_nHeight, m_bSpecSet, m_rect, m_strSpec, m_nFieldNo);
    if (oldest) {
        // The two oldest generations end here; a specification made the
        // barcode variable.
        if (!m_strSpec.empty()) {
            // These records store no data kind. An empty specification leaves the barcode at the
            // fixed kind set by SetIndexDefaults; the exact text "from keyboard" selects the
            // keyboard, and any other text the database.
            m_nDataKind = DATA_VARIABLE;
            m_nSource = m_strSpec == "from keyboard" ? SOURCE_KEYBOARD : SOURCE_DATABASE;
        }
    } else {
        ArchiveNameFields(ar, m_strName, m_nDataKind, m_bNotPrintable);
        SerializeCounterSettings(ar);
    }
    if (ar.IsLoading()) {
        // Must precede ComposeData and RebuildSymbol, which work with the values tested here.
        CheckRecord();
        // The mask is not among the fields read above, so it is derived from the orientation.
        SetHandleMaskByOrientation();
    }
    // Fixed and variable kinds get their own text back, so they are not reported as altered. A
    // clock kind composes the present time, which usually differs from the stored text. When
    // saving, this runs after the old text has been written.
    std::string composed = ComposeData();
    if (ar.IsLoading() && composed != m_strData)
        ar.NoteAltered();
    m_strData = std::move(composed);
    RebuildSymbol();
}

void CBarCode::CheckRecord() const
{
    // Tested first because the row number selects the symbology's table entry. The first value
    // that fails throws, and the object keeps what was already assigned to it.
    if (!IsSymbologyRow(m_nSymbology))
        RefuseRecord("barcode symbology outside the table");
    // TakeDialogValues clamps to these same ranges, so an edited barcode can be loaded again.
    // Change both together.
    if (m_nWide < 1 || m_nWide > 16 || m_nNarrow < 1 || m_nNarrow > 16)
        RefuseRecord("barcode element width outside 1 to 16");
    if (m_nExp < 1 || m_nExp > 9)
        RefuseRecord("barcode magnification outside 1 to 9");
    if (m_nHeight < 1)
        RefuseRecord("barcode without bar height");
}

// Handle n is bit n - 1: 80 is 16 + 64, handles 5 and 7, and 160 is 32 + 128, handles 6 and 8. The
// handles thus sit on the sides that change the bar height.
void CBarCode::SetHandleMaskByOrientation() { m_nHandleMask = IsVertical(m_nOrientation) ? 160 : 80; }

// ---------------------------------------------------------------- legacy objects

void CBarCode::InitFromBarCounter(int left, int top, int right, int bottom, int orientation, int oldSymbology,
                                  int readable, int narrow, int wide, int exp, int height, int start,
                                  int minimum, int maximum, int increment, int repeat, int direction, int digits)
{
    // Guards the table lookup below. Old number 2 becomes row 6 and old number 22 becomes row 29.
    if (oldSymbology < 0 || oldSymbology > 22)
        RefuseRecord("old barcode counter symbology outside the table");
    // The numbers travel on as decimal text. A negative one gains a minus sign and is therefore
    // refused by the digit check in the called method.
    InitFromBarCounter16(left, top, right, bottom, orientation, kOldSymbologyMap[oldSymbology], readable, narrow,
                         wide, exp, height, velk::IntToString(start), velk::IntToString(minimum),
                         velk::IntToString(maximum), velk::IntToString(increment), repeat, direction, digits);
}

void CBarCode::InitFromBarCounter16(int left, int top, int right, int bottom, int orientation, int symbology,
                                    int readable, int narrow, int wide, int exp, int height,
                                    const std::string& start, const std::string& minimum,
                                    const std::string& maximum, const std::string& increment, int repeat,
                                    int direction, int digits)
{
    // The rectangle is kept as given; neither SetBounds nor UpdateExtent recalculates it here.
    m_rect = velk::Rect(left, top, right, bottom);
    m_nDataKind = DATA_PRINTER_COUNTER;
    m_nOrientation = orientation;
    m_nSymbology = symbology;
    m_bReadable = readable;
    m_nNarrow = narrow;
    m_nWide = wide;
    m_nExp = exp;
    m_nHeight = height;
    m_counter.start = start;
    m_counter.minimum = minimum;
    m_counter.maximum = maximum;
    m_counter.increment = increment;
    m_counter.repeat = repeat;
    m_counter.direction = direction;
    m_counter.digits = digits;
    // Reads the members, so it has to follow the assignments above and precede the composing and
    // drawing below.
    CheckRecord();
    // The counter's values are arguments of its command, separated by commas.
    for (const std::string* value : {&m_counter.start, &m_counter.minimum, &m_counter.maximum, &m_counter.increment})
        if (!velk::IsCounterDigits(*value))
            RefuseRecord("barcode counter value other than digits");
    SetHandleMaskByOrientation();
    m_strData = ComposeData();
    RebuildSymbol();
}

void CBarCode::InitFromBarCounterSW(int left, int top, int right, int bottom, int orientation, int symbology,
                                    int readable, int narrow, int wide, int exp, int height, int combination,
                                    const std::string& start, const std::string& increment, int repeat,
                                    int direction, int digits, const std::string& letters, int letterRepeat,
                                    int letterDirection)
{
    m_rect = velk::Rect(left, top, right, bottom);
    m_nDataKind = DATA_SOFTWARE_COUNTER;
    m_nOrientation = orientation;
    m_nSymbology = symbology;
    m_bReadable = readable;
    m_nNarrow = narrow;
    m_nWide = wide;
    m_nExp = exp;
    m_nHeight = height;
    m_nSwCombination = combination;
    m_strSwStart = start;
    m_strSwIncrement = increment;
    m_nSwRepeat = repeat;
    m_nSwDirection = direction;
    m_nSwDigits = digits;
    m_strSwLetters = letters;
    m_nSwLetterRepeat = letterRepeat;
    m_nSwLetterDirection = letterDirection;
    CheckRecord();
    SetHandleMaskByOrientation();
    // Uses the start number and the letters just stored, not the running counter, so the design
    // shows the first label's value.
    m_strData = ComposeData();
    RebuildSymbol();
}

// ---------------------------------------------------------------- data

std::string CBarCode::GetVariableSpec() { return m_strSpec; }
int CBarCode::GetSymbology() { return m_nSymbology; }
std::string CBarCode::GetData() { return m_strData; }
// A longer text reports the largest int instead of wrapping to a negative length.
int CBarCode::GetDataLength() { return static_cast<int>(std::min<size_t>(m_strData.size(), INT_MAX)); }
void CBarCode::SetData(const std::string& data)
{
    // The text goes in first because SetBounds measures the symbol from it. The data kind stays as
    // it is, so for a generated kind the next ComposeData in Serialize replaces this text.
    m_strData = data;
    SetBounds(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    RebuildSymbol();
}

std::string CBarCode::SpecialFormatText(int format)
{
    // The range is tested before the format is used, and a number outside it yields an empty text,
    // not an error.
    if (format < 0 || format > 27)
        return "";
    return velk::SpecialTimeFormatText(format, velk::GetClock().LocalTime(), IDS_WEEKDAY_SUNDAY, IDS_MONTH_JANUARY);
}

std::string CBarCode::PcClockText(int format)
{
    return format >= 0 && format <= 3 ? LocalTimeText(velk::kPcClockPatterns[format]) : "";
}

std::string CBarCode::PrinterClockText(int format)
{
    return format >= 0 && format <= 12 ? LocalTimeText(kPrinterClockFormats[format]) : "";
}

std::string CBarCode::ComposeData()
{
    // Reads the settings without changing the object. Both counters show their start value here,
    // whatever the run has reached.
    switch (m_nDataKind) {
    case DATA_SPECIAL:
        return SpecialFormatText(m_nSpecialFormat);
    case DATA_PRINTER_COUNTER: {
        return m_counter.ShownText();
    }
    case DATA_SOFTWARE_COUNTER: {
        // Combination 1 shows no number, so it is passed as empty. Otherwise start "7" with digits
        // 2 gives "007".
        const std::string number = m_nSwCombination != 1 ? FitToDigits(m_strSwStart, m_nSwDigits) : "";
        return velk::JoinCounterParts(m_nSwCombination, number, m_strSwLetters);
    }
    case DATA_PC_TIME:
        return PcClockText(m_nPcClockFormat);
    case DATA_PRINTER_CLOCK:
        return PrinterClockText(m_nRtcFormat);
    default:
        // Fixed and variable data have no generator; handing back the present text makes repeated
        // calls harmless.
        return m_strData;
    }
}

// ---------------------------------------------------------------- SSCC

std::string CBarCode::AddSsccCheckDigit(const std::string& digits)
{
    // The check digit covers the 17 digits without the leading "00", giving 20 characters in all.
    // For sixteen zeros and a 1, the last digit has weight 3, so the sum is 3 and the check digit
    // 7.
    return "00" + digits + Gs1CheckChar(digits);
}

// Changes the text alone: a serial ending in 0199 then ends in 0200. Unlike SetData it neither
// recalculates the bounds nor rebuilds the symbol.
void CBarCode::IncrementSscc() { IncrementDigitRun(m_strData, 0, 17); }

// ---------------------------------------------------------------- software counter

void CBarCode::ResetCounter() { ResetSoftwareCounter(); }

// The stepped value reaches m_strFieldValue when RefreshGeneratedValue is next called, so refresh
// after stepping.
void CBarCode::StepCounter() { StepSoftwareCounter(); }

std::string CBarCode::SoftwareCounterValue() const
{
    // The running number is kept in two parts and joined to digits here. With m_nSwDigits 3, a
    // value of 12 reads "0012", and a value above 9999 shows its last four digits.
    const std::string digits = velk::CounterValueDigits(m_nSwHigh, m_nSwLow);
    const std::string number = m_nSwCombination != 1 ? FitToDigits(digits, m_nSwDigits) : digits;
    return velk::JoinCounterParts(m_nSwCombination, number, m_strSwLettersNow);
}

// Other data kinds leave m_strFieldValue untouched, so a value given through SetFieldValue
// survives the call.
int CBarCode::RefreshGeneratedValue()
{
    if (m_nDataKind == DATA_SOFTWARE_COUNTER)
        m_strFieldValue = SoftwareCounterValue();
    else if (m_nDataKind == DATA_PC_TIME)
        m_strFieldValue = PcClockText(m_nPcClockFormat);
    return -1;
}

// ---------------------------------------------------------------- variable data

bool CBarCode::SetVariableSpec(const std::string& spec, int fieldNo)
{
    // Taken before the flag is set: the result tells whether a specification was already there, so
    // the first call on a new barcode returns false.
    const int previous = m_bSpecSet;
    m_strSpec = spec;
    m_nFieldNo = fieldNo;
    m_bSpecSet = 1;
    return previous != 0;
}

bool CBarCode::IsVariable()
{
    // The special formats, the printer counter and the printer clock are left out, although their
    // text is generated too.
    return m_nDataKind == DATA_VARIABLE || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME;
}

bool CBarCode::GetVariableInfo(std::string& spec, int& fieldId, std::string& data)
{
    // On false the three output arguments keep the caller's values.
    if (!m_bSpecSet)
        return false;
    spec = m_strSpec;
    data = m_strData;
    if (m_nDataKind == DATA_VARIABLE) {
        // Keyboard fields are shifted by 1001, so field 0 becomes 1001 and field 4 becomes 1005,
        // while database fields keep their number. A source outside these three leaves fieldId as
        // the caller set it, and the method still returns true.
        if (m_nSource == SOURCE_KEYBOARD)
            fieldId = m_nFieldNo + 1001;
        else if (m_nSource == SOURCE_DATABASE)
            fieldId = m_nFieldNo;
        else if (m_nSource == SOURCE_COMBINED)
            fieldId = 2000;
    } else if (m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME) {
        // The same id as a combined variable, since these texts come from the object and not from
        // a numbered field.
        fieldId = 2000;
    }
    return true;
}

bool CBarCode::IsKeyboardVariable() { return IsVariableFrom(m_nDataKind, m_nSource, SOURCE_KEYBOARD); }
bool CBarCode::IsFileVariable() { return IsVariableFrom(m_nDataKind, m_nSource, SOURCE_DATABASE); }
bool CBarCode::IsCombinedVariable() { return IsVariableFrom(m_nDataKind, m_nSource, SOURCE_COMBINED); }
bool CBarCode::IsSerialVariable() { return IsVariableFrom(m_nDataKind, m_nSource, SOURCE_SERIAL); }
// Returned without looking at the data kind, unlike the four tests above; it describes the barcode
// only while the kind is DATA_VARIABLE.
int CBarCode::GetVariableSource() { return m_nSource; }

void CBarCode::SetLinkedObject(int place, CVel* object) { m_linked.Set(place, object); }
CVel* CBarCode::GetLinkedObject(int place) { return m_linked.Get(place); }

// The element number is ignored in both directions because a barcode holds a single value.
std::string CBarCode::GetFieldValue(int) { return m_strFieldValue; }
void CBarCode::SetFieldValue(int, const std::string& value) { m_strFieldValue = value; }

int CBarCode::AssignDefaultName(int next) { return AssignPatternName("BARCODE%03i", next); }

int CBarCode::GetNameNumber()
{
    // The counterpart of the three-digit pattern in AssignDefaultName: "BARCODE012" gives 12. A
    // name whose last three characters do not start with a number gives 0.
    return std::atoi(LastChars(m_strName, 3).c_str());
}

// ---------------------------------------------------------------- geometry

int CBarCode::CalcSymbolWidth() const { return SymbolWidth(m_nSymbology, m_nWide, m_nNarrow, m_nExp, m_strData); }

// Keeps the left and top edges and moves the other two. At (41, 41) with width 200 and height 90,
// orientation 0 ends at (241, 131) and orientation 1 at (131, 241).
void CBarCode::UpdateExtent()
{
    const int width = CalcSymbolWidth();
    if (m_nOrientation == 0 || m_nOrientation == 2) {
        m_rect.right = m_rect.left + width;
        m_rect.bottom = m_rect.top + m_nHeight;
        m_nHandleMask = 80;
    } else if (IsVertical(m_nOrientation)) {
        m_rect.right = m_rect.left + m_nHeight;
        m_rect.bottom = m_rect.top + width;
        m_nHandleMask = 160;
    }
}

int CBarCode::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    // Replaces the right and bottom just stored for orientations 0 to 3, so callers may pass
    // anything there. It must run before the band is added, or the band would be lost.
    UpdateExtent();
    // The band lengthens the side along which the bars follow each other: Exp. 2 adds 16 dots.
    if (m_bReadable == 1 && HasReadableDigitBand(m_nSymbology)) {
        if (IsVertical(m_nOrientation))
            m_rect.bottom += 8 * m_nExp;
        else
            m_rect.right += 8 * m_nExp;
    }
    return -1;
}

// The length follows from the data and the element widths, so it cannot be dragged freely.
bool CBarCode::IsSizedByDragging() { return false; }

void CBarCode::ConstrainResize(velk::Rect& proposed, const velk::Rect& previous)
{
    ConstrainBarHeight(proposed, previous, IsVertical(m_nOrientation), m_nHeight);
}

void CBarCode::Scale(double fx, double fy)
{
    const bool vertical = IsVertical(m_nOrientation);
    // Measured from the old rectangle, before the edges below are changed.
    const int target = vertical ? ScaleLength(m_rect.bottom - m_rect.top, fy)
                                : ScaleLength(m_rect.right - m_rect.left, fx);
    // The height lies across the symbol's length and so takes the other axis's factor. It stays at
    // least 1 because CheckRecord refuses less.
    m_nHeight = std::max(1, ScaleLength(m_nHeight, vertical ? fx : fy));
    const int left = ScaleCoordinate(m_rect.left, fx);
    const int top = ScaleCoordinate(m_rect.top, fy);
    if (vertical)
        m_rect.bottom = top + ScaleLength(m_rect.bottom - m_rect.top, fy);
    else
        m_rect.right = left + ScaleLength(m_rect.right - m_rect.left, fx);
    // Stored only now, because the lengths above are differences from the old left and top.
    m_rect.left = left;
    m_rect.top = top;

    int best = m_nExp;
    long long bestDistance = -1;
    // The length can change only in the steps Exp. allows, so each magnification is measured and
    // the nearest one kept.
    for (int exp = 1; exp <= 9; ++exp) {
        const long long distance =
            std::llabs(static_cast<long long>(SymbolWidth(m_nSymbology, m_nWide, m_nNarrow, exp, m_strData)) -
                       target);
        // On a tie the later, larger magnification wins: with widths of 200 at Exp. 2 and 300 at
        // Exp. 3, a target of 250 selects 3. The negative start value lets the first pass through.
        if (bestDistance < 0 || distance <= bestDistance) {
            best = exp;
            bestDistance = distance;
        }
    }
    m_nExp = best;
    // Replaces the scaled length with the exact width at the chosen magnification.
    UpdateExtent();
    RebuildSymbol();
}

// ---------------------------------------------------------------- properties

BarCodeDialogValues CBarCode::GetDialogValues(const velk::Rect& label, int offset, float dotsPerMmX,
                                              float dotsPerMmY) const
{
    BarCodeDialogValues v;
    v.symbology = m_nSymbology;
    // List positions start at 0 and the stored values at 1; TakeDialogValues adds the 1 back.
    v.wideIndex = m_nWide - 1;
    v.narrowIndex = m_nNarrow - 1;
    v.expIndex = m_nExp - 1;
    v.readable = m_bReadable;
    v.orientation = m_nOrientation;
    v.data = m_strData;
    v.x = MillimetresOfDots(m_rect.left - label.left, dotsPerMmX);
    v.y = MillimetresOfDots(m_rect.top - label.top, dotsPerMmY);
    // The height runs along x when the symbol is vertical, so it needs that axis's resolution.
    v.height = MillimetresOfDots(m_nHeight, IsVertical(m_nOrientation) ? dotsPerMmX : dotsPerMmY);
    v.specSet = m_bSpecSet;
    if (m_bSpecSet) {
        v.spec = m_strSpec;
        v.fieldNo = m_nFieldNo;
    }
    v.maxX = MillimetresOfDots(label.right - label.left, dotsPerMmX);
    v.maxY = MillimetresOfDots(label.bottom + offset - label.top, dotsPerMmY);
    v.offset = MillimetresOfDots(offset, dotsPerMmY);
    v.dataKind = m_nDataKind;
    v.name = m_strName;
    v.notPrintable = m_bNotPrintable;
    GetCounterDialogFields(v);
    return v;
}

void CBarCode::TakeDialogValues(const BarCodeDialogValues& v, const velk::Rect& label, float dotsPerMmX,
                                float dotsPerMmY)
{
    // An unknown row keeps the present symbology.
    m_nSymbology = IsSymbologyRow(v.symbology) ? v.symbology : m_nSymbology;
    // A list without a selection, position -1, ends up as 1.
    m_nWide = std::clamp(v.wideIndex + 1, 1, 16);
    m_nNarrow = std::clamp(v.narrowIndex + 1, 1, 16);
    m_nExp = std::clamp(v.expIndex + 1, 1, 9);
    m_bReadable = v.readable;
    m_nOrientation = v.orientation;
    m_strData = v.data;
    // A cleared flag leaves the earlier specification in place; it does not remove it.
    if (v.specSet) {
        m_strSpec = v.spec;
        m_nFieldNo = v.fieldNo;
        m_bSpecSet = 1;
    }
    m_nDataKind = v.dataKind;
    m_strName = v.name;
    m_bNotPrintable = v.notPrintable;
    TakeCounterDialogFields(v);
    // Has to come before the minimum height and SetBounds, which both depend on the readable flag.
    if (m_nSymbology == SYMB_SSCC)
        m_bReadable = 0;
    // Uses the orientation just taken from the dialog, not the earlier one.
    const float heightAxis = IsVertical(m_nOrientation) ? dotsPerMmX : dotsPerMmY;
    // A value still as shown keeps its dots.
    m_nHeight = ShownMmToDots(static_cast<float>(v.height), m_nHeight, heightAxis);
    // A readable barcode needs at least 10 dots of height per magnification step, so Exp. 3 raises
    // a height of 20 to 30.
    if (m_bReadable && m_nHeight < 10 * m_nExp)
        m_nHeight = 10 * m_nExp;
    // A bar height of 0 could not be read back from the label file.
    m_nHeight = std::max(m_nHeight, 1);
    // The old position is an input here, so both edges are worked out before SetBounds overwrites
    // m_rect.
    const int left = label.left + ShownMmToDots(static_cast<float>(v.x), m_rect.left - label.left, dotsPerMmX);
    const int top = label.top + ShownMmToDots(static_cast<float>(v.y), m_rect.top - label.top, dotsPerMmY);
    // The empty rectangle only carries the corner; SetBounds derives the far edges from the new
    // text, widths and height.
    SetBounds(left, top, left, top);
    RebuildSymbol();
}

int CBarCode::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    // Any dialog result other than 1 is reported as 0, no change.
    return RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY) == 1 ? 1 : 0;
}

// ---------------------------------------------------------------- exports

void CBarCode::ExportDataLine(std::string& file) { AppendBarcodeDataLine(file, m_nDataKind, m_strName, m_strData); }

void CBarCode::ExportDescriptionLine(std::string& file, int xOffset, int yOffset, int, int labelRight, int,
                                     int labelRightAlt, int labelBottom, int rotation, float dotsPerMmX,
                                     float dotsPerMmY, int altOrigin)
{
    BarcodeDescription d;
    // Works out the place from the view rectangle and label edges; the values stay in dots until
    // the final call, which receives the resolution.
    SetDescriptionPlace(d, m_rect, m_nOrientation, xOffset, yOffset, labelRight, labelRightAlt, labelBottom, rotation,
                        altOrigin);
    d.dataKind = m_nDataKind;
    d.symbology = m_nSymbology;
    d.fieldNo = m_nFieldNo;
    d.spec = m_strSpec;
    d.data = m_strData;
    d.barHeight = m_nHeight;
    d.exp = m_nExp;
    d.wide = m_nWide;
    d.narrow = m_nNarrow;
    d.readable = m_bReadable;
    AppendBarcodeDescriptionLine(file, d, dotsPerMmX, dotsPerMmY);
}
