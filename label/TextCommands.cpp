// The printer commands of a printer-font text and its software counter.
//
// Every command is one line ending in CR LF, written with one WriteString.
// Lines are built in growing strings, so texts of any length go out whole;
// CR and LF inside a text or value are removed, since they would end the
// command early and start another.
#include "label/Text.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "label/PrinterFontMetrics.h"
#include "label/SoftwareCounter.h"
#include "label/TimeText.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <cstdlib>
#include <ctime>

namespace {

// Only the line ending is added here; nothing is stripped. Callers must pass text and values
// through StripLineBreaks first, or a CR LF inside them would split the command.
void WriteLine(CPrinterPort& port, const std::string& line)
{
    std::string text = line;
    text += "\r\n";
    port.WriteString(text);
}


// Each table is a quarter-turn shift: turned gives (o + 1) & 3 and upright gives (o + 3) & 3, so
// the two differ by a half turn. Orientation 0 becomes 3 upright and 1 when rotated by 180. The
// mask keeps the index within 0..3 for any input.
int OrientationCode(int orientation, int rotation)
{
    static const int turned[4] = {1, 2, 3, 0};
    static const int upright[4] = {3, 0, 1, 2};
    const int o = orientation & 3;
    return rotation == 180 ? turned[o] : upright[o];
}

// The printer's code of a font (resident 0..10, additional 11..122).
int FontCode(int font, bool inverse, bool oldAddonFonts)
{
    const bool addon = IsAddonFont(font);
    int code = font;
    // Codes 8..15 are the inverse forms of fonts 0..7, so fonts 8..10 move up to 16..18 and their
    // inverse forms land on 24..26.
    if (font >= 8 && font <= 10)
        code = font + 8;
    else if (addon) {
        // Newer additional fonts 11..122 map to 32..143, and adding 112 for inverse gives 144..255
        // without overlap. In the old numbering inverse adds only 8: fonts 11..18 take 32..39 with
        // 40..47 as inverse, so font 19 has to jump to 48 (19 + 29) instead of 40. Old additional
        // fonts above 22 keep their own number.
        if (!oldAddonFonts)
            code = font + 21;
        else if (font <= 18)
            code = font + 21;
        else if (font <= 22)
            code = font + 29;
    }
    if (inverse)
        code += addon && !oldAddonFonts ? 112 : 8;
    return code;
}

// The font number itself with the same inverse addition (codes 1 and 2).
int FontNumberWithInverse(int font, bool inverse, bool oldAddonFonts)
{
    if (!inverse)
        return font;
    // Unlike FontCode, nothing is remapped first: inverse font 3 gives 11 and inverse font 8 gives
    // 16, where FontCode would give 24.
    return font + (IsAddonFont(font) && !oldAddonFonts ? 112 : 8);
}

// A counter half as the C library reads a long integer; what lies beyond
// 8 digits of the upper half is dropped (the value wraps at 10^16).
int ReadHalf(const std::string& digits, bool upper)
{
    // strtol gives 0 for an empty half and stops at the first character that is not a digit. The
    // remainder then keeps the upper half below kCounterHalf.
    long v = std::strtol(digits.c_str(), nullptr, 10);
    if (upper)
        v %= velk::kCounterHalf;
    return static_cast<int>(v);
}

} // namespace

// Writes the commands that define this text and advances the caller's running numbers, which are
// passed by reference from object to object. Each kind advances just the numbers it uses, so
// moving an increment across a printable check renumbers the objects that follow. Contents of
// software counters and PC times are not sent here; WriteVariableData or WriteStoredFieldData
// supplies them. The result is -1 in every case.
int CText::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                              int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth, int,
                              int lastColumn, int lastRow, int rotation, int headOnLeft, int& varIndex)
{
    ++m_nOutputCount;
    const int model = theApp.m_printer.Model;
    const bool oldAddonFonts = theApp.m_printer.OldAddonFonts != 0;
    const bool download = theApp.m_bDownloadMode != 0;
    const bool printable = m_bNotPrintable == 0;
    const int kind = m_nDataKind;
    const char L = m_cFieldLetter;

    // Position in printer dots.
    const velk::Rect r = m_rect;
    const bool home = textAlignment == 1;
    // Any rotation other than 180 is passed on as 0, matching the two branches below.
    const velk::Point p = velk::ObjectPrinterPosition(r, horizontalBase, verticalBase, maxPrintWidth, lastColumn,
                                                      lastRow, rotation == 180 ? 180 : 0, headOnLeft);
    int x = p.x;
    int y = p.y;
    if (rotation == 180) {
        // With textAlignment 1, two of the four orientations replace one coordinate of the general
        // position; the other two keep p as it is. Here x changes for orientation 2 and y for 3,
        // while the unrotated branch changes x for 0 and y for 1.
        if (home && m_nOrientation == 2)
            x = headOnLeft ? r.right - 42 : r.right + horizontalBase - 1;
        if (home && m_nOrientation == 3)
            y = r.bottom + verticalBase - 1;
    } else {
        // For example, with the head on the left, lastColumn 800 and left 100, x becomes 800 - 100
        // + 41 = 741.
        if (home && m_nOrientation == 0)
            x = headOnLeft ? lastColumn - r.left + 41 : maxPrintWidth - r.left + 40;
        if (home && m_nOrientation == 1)
            y = lastRow - r.top + 41;
    }
    // The model's correction comes last so that it also covers the replaced x values above.
    x = velk::ModelX(model, x);

    const int O = OrientationCode(m_nOrientation, rotation);
    const int code = FontCode(m_nFont, m_bInverse != 0, oldAddonFonts);
    // Models 1 and 2 take the font number in most commands.
    const int number = velk::IsOldPairModel(model) ? FontNumberWithInverse(m_nFont, m_bInverse != 0, oldAddonFonts) : code;
    int H = m_nBaseExp;
    int V = m_nHeightExp;
    // Magnifications of the TITLE font are stored doubled, so a stored 6 goes out as 3. The
    // commands write H and V as adjacent digits without a comma (3 and 2 become 32), which is
    // readable only while both are single digits.
    if (IsTitleFont(model, m_nFont)) {
        H /= 2;
        V /= 2;
    }

    // A text for immediate printing or for storing (kinds 0, 1 and 8):
    // composed, and numbered, even when the object is not printable.
    auto writeText = [&](const std::string& text) {
        // Models 1 and 2 print at once even in download mode and then take neither a stored number
        // nor a field number.
        if (velk::IsOldPairModel(model) || !download) {
            if (printable)
                WriteLine(port, velk::FormatC("?52&%i0,%i,%i,%i,%i%i;%s", O, x, y, number, H, V, text.c_str()));
            return;
        }
        // The stored number comes from the application-wide counter that WriteDownloadData and the
        // printer counter also use. It and fieldNumber advance even when nothing is written, so
        // the numbers of later objects do not depend on whether this one is printable.
        const int stored = theApp.m_nDownloadObjectCounter++;
        if (printable)
            WriteLine(port, velk::FormatC("?72&%c,%i,%i,%i,%i,%i,%i%i,%i;%s", L, fieldNumber, O, x, y, code, H, V,
                                          stored, text.c_str()));
        ++fieldNumber;
    };

    switch (kind) {
    case DATA_FIXED: {
        const std::string text = velk::StripLineBreaks(MapForPrinter(m_strData));
        writeText(text);
        m_strFieldValue = text;
        break;
    }
    case DATA_SPECIAL: {
        // The date or time as the display shows it; measuring it must not
        // move the object.
        const velk::Rect kept = m_rect;
        std::string text = ComputeDisplayText();
        m_rect = kept;
        // The euro sign is mapped before the OEM conversion, so MapEuroSign still sees the text as
        // ComputeDisplayText built it.
        MapEuroSign(text);
        ConvertToOem(text);
        text = velk::StripLineBreaks(text);
        writeText(text);
        m_strFieldValue = text;
        break;
    }
    case DATA_CURRENCY: {
        writeText(velk::StripLineBreaks(MapForPrinter(GetEuroText())));
        // The printed text is the converted amount, but the field value keeps the entered data,
        // mapped for the printer.
        m_strFieldValue = MapForPrinter(m_strData);
        break;
    }
    case DATA_VARIABLE:
    case DATA_SOFTWARE_COUNTER:
    case DATA_PC_TIME: {
        // An object that is not printable takes no field number and no variable index; m_nVarIndex
        // then keeps its earlier value.
        if (!printable)
            break;
        if (velk::IsOldPairModel(model)) {
            // On models 1 and 2 a software counter sends the printer's code and the other two
            // kinds the font number. The difference shows for font 8, for example, which is 16 as
            // a code and 8 as a number.
            const int font = kind == DATA_SOFTWARE_COUNTER ? code : number;
            WriteLine(port, velk::FormatC("?53&%i,%i0,%i,%i,%i,%i%i", fieldNumber, O, x, y, font, H, V));
        } else {
            WriteLine(port, velk::FormatC("?53&%c,%i,%i0,%i,%i,%i,%i%i", L, fieldNumber, O, x, y, code, H, V));
        }
        ++fieldNumber;
        m_nVarIndex = varIndex++;
        break;
    }
    case DATA_PRINTER_COUNTER: {
        if (!printable)
            break;
        // Models 1 and 2 skip the definition and get just the two ?83 lines below, but the counter
        // number is still used up.
        if (!velk::IsOldPairModel(model)) {
            const std::string start = velk::StripLineBreaks(m_counter.start);
            const std::string increment = velk::StripLineBreaks(m_counter.increment);
            // The digit count is stored one lower than its real value. A stored 3 means 4 digits,
            // so a start of 25 is padded to 0025; a start that is already long enough goes out
            // unchanged.
            const int digits = m_counter.digits + 1;
            const int missing = digits - static_cast<int>(start.size());
            const std::string zeros = missing > 0 ? std::string(static_cast<size_t>(missing), '0') : std::string();
            // The short form of ?18 leaves out the maximum and minimum, which is why
            // CounterRangeEditable refuses to offer them for these models.
            if (velk::HasShortCounterDefinition(model))
                WriteLine(port, velk::FormatC("?18&%i,%s%s,%i,%u,%s", counterNumber, zeros.c_str(),
                                              start.c_str(), m_counter.direction + 1, m_counter.repeat,
                                              increment.c_str()));
            else
                WriteLine(port, velk::FormatC("?18&%i,%s%s,%s,%s,%i,%u,%s", counterNumber, zeros.c_str(),
                                              start.c_str(), velk::StripLineBreaks(m_counter.maximum).c_str(),
                                              velk::StripLineBreaks(m_counter.minimum).c_str(), m_counter.direction + 1, m_counter.repeat,
                                              increment.c_str()));
            // This line names the current stored number without advancing it, and the ?73 line
            // below stores the fixed text under that same number before moving on. The order must
            // stay, or the counter would point to another text. With format 0 no text is sent and
            // the number remains free.
            WriteLine(port, velk::FormatC("?82&%i,0,%i,%i,%i,%i,%i%i,%i,%i,%i", counterNumber, x, y, O, code, H, V,
                                          counterNumber, m_counter.format, theApp.m_nDownloadObjectCounter));
            if (m_counter.format != 0)
                WriteLine(port, velk::FormatC("?73&%02i;%s", theApp.m_nDownloadObjectCounter++,
                                              velk::StripLineBreaks(MapForPrinter(m_counter.fixedText)).c_str()));
        }
        WriteLine(port, velk::FormatC("?83&0,%i,1", counterNumber));
        WriteLine(port, velk::FormatC("?83&1,%i,1", counterNumber));
        ++counterNumber;
        break;
    }
    case DATA_PRINTER_CLOCK: {
        if (!printable)
            break;
        // Clock numbers on the printer start at 2 here: clockNumber 0 is sent as 2, in both the
        // ?20 and the ?48 line.
        WriteLine(port, velk::FormatC("?20&%i,1", clockNumber + 2));
        if (!velk::IsOldPairModel(model)) {
            // The dialog's single format index is split into a type and a format within that type.
            // Index 3 gives type 1, format 0, and index 5 gives type 0, format 3. An index outside
            // 0..8 falls back to 0.
            static const int types[9] = {0, 0, 0, 1, 1, 0, 0, 0, 0};
            static const int formats[9] = {0, 1, 2, 0, 1, 3, 4, 5, 6};
            const int f = m_nPrinterClockFormat >= 0 && m_nPrinterClockFormat < 9 ? m_nPrinterClockFormat : 0;
            WriteLine(port, velk::FormatC("?48&%i,%i,%i,%i,%i,%i,%i%i,%i", clockNumber + 2, types[f], x, y, O, code,
                                          H, V, formats[f]));
        }
        ++clockNumber;
        break;
    }
    case DATA_EXPIRY_DATE: {
        // Models 1 and 2 get no command for this kind, and the field number stays unused.
        if (!printable || velk::IsOldPairModel(model))
            break;
        WriteLine(port,
                  velk::FormatC("?75&%c,%i,%i,%i,%i,%i,%i%i,%i", L, fieldNumber, O, x, y, code, H, V, m_nExpiryDays));
        ++fieldNumber;
        break;
    }
    default:
        break;
    }
    return -1;
}

// ---------------------------------------------------------------- software counter

void CText::ResetCounter()
{
    // Brings the counter back to its start: both countdowns, both halves of value and increment,
    // and the letters. StepCounter works on these fields, so a change to the start settings shows
    // up only after a reset.
    m_nSwCountdown = m_nSwRepeat;
    m_nSwLetterCountdown = m_nSwLetterRepeat;
    velk::SplitCounterHalves(m_strSwStart, m_nSwValueHigh, m_nSwValueLow, ReadHalf);
    velk::SplitCounterHalves(m_strSwIncrement, m_nSwIncrementHigh, m_nSwIncrementLow, ReadHalf);
    m_strSwCurrentLetters = m_strSwLetters;
}

// Letters and number have separate countdowns and can step at different rates.
void CText::StepCounter()
{
    // A repeat of 0 or less steps on every label; every letter direction
    // but 2 (stopped) steps, 0 up and any other down.
    if (velk::CounterStepDue(m_nSwLetterCountdown, m_nSwLetterRepeat)) {
        if (m_nSwLetterDirection != 2)
            velk::StepCounterLetters(m_strSwCurrentLetters, m_nSwLetterDirection == 0);
    }
    if (velk::CounterStepDue(m_nSwCountdown, m_nSwRepeat))
        velk::StepCounterValue(m_nSwValueHigh, m_nSwValueLow, m_nSwIncrementHigh, m_nSwIncrementLow, m_nSwDirection);
}

std::string CText::SoftwareCounterValue() const
{
    // The count is again stored one lower than its real value. Clamping to 0 before the cast keeps
    // a negative setting from becoming a huge size_t.
    const size_t digits = static_cast<size_t>(m_nSwDigits + 1 > 0 ? m_nSwDigits + 1 : 0);
    const std::string number = velk::FitCounterNumber(velk::CounterValueDigits(m_nSwValueHigh, m_nSwValueLow), digits);
    return velk::JoinCounterParts(m_nSwCombination, number, m_strSwCurrentLetters);
}

std::string CText::PcClockValue() const
{
    // On the TITLE font an asterisk stands between the parts, so five past two in the afternoon is
    // 14*05 in format 0. The table runs parallel to kPcClockPatterns, and an index outside 0..3
    // uses entry 0.
    static const char* const title[4] = {"%H*%M", "%I*%M %p", "%H*%M*%S", "%I*%M*%S %p"};
    const int f = m_nPcClockFormat >= 0 && m_nPcClockFormat < 4 ? m_nPcClockFormat : 0;
    const bool titleFont = IsTitleFont(theApp.m_printer.Model, m_nFont);
    return velk::FormatTimeC(titleFont ? title[f] : velk::kPcClockPatterns[f], velk::GetClock().LocalTime());
}

// Recomputes the value without stepping the counter, so repeated calls between two steps give the
// same number. Other kinds keep their field value.
int CText::RefreshGeneratedValue()
{
    if (m_nDataKind == DATA_SOFTWARE_COUNTER)
        m_strFieldValue = SoftwareCounterValue();
    else if (m_nDataKind == DATA_PC_TIME)
        m_strFieldValue = PcClockValue();
    return -1;
}

int CText::WriteVariableData(CPrinterPort& port, int)
{
    if (m_nDataKind != DATA_SOFTWARE_COUNTER && m_nDataKind != DATA_PC_TIME)
        return -1;
    // The value is refreshed before the printable check, so m_strFieldValue is current even for a
    // text that sends nothing.
    RefreshGeneratedValue();
    if (IsPrintable())
        WriteLine(port, "?25&" + velk::StripLineBreaks(m_strFieldValue));
    return -1;
}

// Differs from WriteVariableData in naming the field it fills, padded to two digits: field 7 is
// sent as 07.
int CText::WriteStoredFieldData(CPrinterPort& port, int, int fieldNumber)
{
    if (m_nDataKind != DATA_SOFTWARE_COUNTER && m_nDataKind != DATA_PC_TIME)
        return -1;
    RefreshGeneratedValue();
    if (IsPrintable())
        WriteLine(port, velk::FormatC("?A5&%02i,", fieldNumber) + velk::StripLineBreaks(m_strFieldValue));
    return -1;
}

void CText::WriteDownloadData(CPrinterPort& port)
{
    // The number is taken before the printable check, as in writeText, so a hidden text still uses
    // one up.
    const int stored = theApp.m_nDownloadObjectCounter++;
    if (IsPrintable())
        WriteLine(port, velk::FormatC("?73&%02i;", stored) + velk::StripLineBreaks(MapForPrinter(m_strData)));
}
