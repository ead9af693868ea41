// The printer commands of a barcode: the module parameters, the command
// block of each data kind (immediate printing and stored formats), the
// readable line of SSCC symbols, the per-label values of software counters
// and PC clocks, and the stored data record.
//
// Every command is one line ended by CR LF, built in a growing string; the
// texts put into a command have their CR and LF removed, so that a data
// text can never start a command of its own.
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/BarcodeCommandLine.h"
#include "barcode/BarcodeShared.h"
#include "barcode/BarcodeSymbologies.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/CodePage.h"

#include <algorithm>

using namespace barcode_commands;

// Sends the members as they stand at the call, so a caller that changes m_bReadable first changes
// what the printer is told. Only a value of exactly 1 gives 2 in ?13; anything else gives 3.
void CBarCode::WriteModuleParameters(CPrinterPort& port)
{
    Send(port, velk::FormatC("?09&%i", m_nWide));
    Send(port, velk::FormatC("?10&%i", m_nNarrow));
    Send(port, velk::FormatC("?11&%i", m_nExp));
    Send(port, velk::FormatC("?13&%i", m_bReadable == 1 ? 2 : 3));
}

int CBarCode::WriteSetupCommands(CPrinterPort& port)
{
    if (IsPrintable())
        WriteModuleParameters(port);
    return -1;
}

// The data, the readable flag and the height are changed in the members themselves for the output
// and put back at the end. Each case therefore leaves the switch by break: an early return would
// leave the object with converted data and, for SSCC, a reduced height. The four number references
// run on from object to object.
int CBarCode::WritePrintCommands(CPrinterPort& port, int& fieldNo, int& counterNo, int& clockNo, int xOffset,
                                 int yOffset, int textAlign, int labelRight, int, int labelRightAlt,
                                 int labelBottom, int rotation, int altOrigin, int& variableNo)
{
    const int model = theApp.m_printer.Model;
    const bool printable = IsPrintable();
    const std::string savedData = m_strData;
    const int savedReadable = m_bReadable;
    const int savedHeight = m_nHeight;
    m_strData = velk::StripLineBreaks(velk::AnsiToOem(m_strData));

    const int code = SymbologyPrinterCode(m_nSymbology, model);
    const bool sscc = m_nSymbology == SYMB_SSCC;
    // The readable line of an SSCC is sent as a text of its own, so the symbol's is switched off
    // and the bars give up 8 x Exp. dots: height 100 at Exp. 2 becomes 84. m_rect keeps its full
    // size for the placement.
    if (sscc) {
        m_bReadable = 0;
        m_nHeight -= 8 * m_nExp;
        m_strData = AddSsccCheckDigit(m_strData);
    }

    const velk::Point at = velk::ObjectPrinterPosition(m_rect, xOffset, yOffset, labelRight, labelRightAlt,
                                                       labelBottom, rotation, altOrigin);
    int x = at.x, y = at.y;
    ++m_nOutputCount;

    const bool fixed = m_nDataKind == DATA_FIXED || m_nDataKind == DATA_SPECIAL;
    if (printable) {
        WriteModuleParameters(port);
        // The parameters take a field number of their own. Starting from 5 on a model that stores
        // formats, ?79 carries 5, the ?78 line carries 6 and fieldNo ends at 7.
        if (theApp.m_bDownloadMode && fixed) {
            Send(port, StoredSymbolParameters(m_cFieldLetter, fieldNo, m_bReadable, m_nExp, m_nWide, m_nNarrow));
            ++fieldNo;
        }
    }

    x = velk::ModelX(model, x);
    // The shift is added after ModelX and moves x or y, not both; at Exp. 2 it is 16. SSCC does
    // not get it, as its readable flag is 0 by now.
    if (m_bReadable == 1 && (code == 2 || code == 3 || code == 32 || code == 33)) {
        const int shift = 8 * m_nExp;
        if ((m_nOrientation == 0 && rotation != 0) || (m_nOrientation == 2 && rotation == 0))
            x += shift;
        if ((m_nOrientation == 1 && rotation != 0) || (m_nOrientation == 3 && rotation == 0))
            y += shift;
    }

    const int rot = BarcodeRotationCode(m_nOrientation, rotation);
    const int h = m_nHeight;
    const char letter = m_cFieldLetter;
    switch (m_nDataKind) {
    case DATA_FIXED:
    case DATA_SPECIAL: {
        const std::string data = m_nDataKind == DATA_FIXED
                                     ? m_strData
                                     : velk::StripLineBreaks(velk::AnsiToOem(SpecialFormatText(m_nSpecialFormat)));
        // The head is built even when the object is not printed, so in a stored format it still
        // advances fieldNo and the stored object number.
        const std::string line = FixedSymbolHead(model, letter, fieldNo, rot, x, y, code, h);
        m_strFieldValue = data;
        if (printable)
            Send(port, line + data);
        break;
    }
    case DATA_VARIABLE:
    case DATA_SOFTWARE_COUNTER:
    case DATA_PC_TIME:
        if (!printable)
            break;
        // This line carries no value. For software counters and PC clocks WritePerLabelValue sends
        // it. m_nVarIndex keeps the number from before variableNo moves on.
        Send(port, VariableSymbolLine(model, letter, fieldNo, rot, x, y, code, h));
        ++fieldNo;
        m_nVarIndex = variableNo;
        ++variableNo;
        break;
    case DATA_PRINTER_COUNTER: {
        if (!printable)
            break;
        const std::string start = velk::StripLineBreaks(m_counter.start);
        const std::string zeros = CounterZeros(start, m_counter.digits);
        if (velk::HasShortCounterDefinition(model)) {
            // Adding 1LL computes in 64 bits, which cannot overflow an int and fits %lld;
            // direction 0 is sent as 1. The c_str() pointers stay valid until the whole statement
            // ends.
            Send(port, velk::FormatC("?18&%i,%s%s,%lld,%u,%s", counterNo, zeros.c_str(), start.c_str(),
                                     m_counter.direction + 1LL, static_cast<unsigned>(m_counter.repeat),
                                     velk::StripLineBreaks(m_counter.increment).c_str()));
        } else if (!velk::IsOldPairModel(model)) {
            Send(port, velk::FormatC("?18&%i,%s%s,%s,%s,%lld,%u,%s", counterNo, zeros.c_str(), start.c_str(),
                                     velk::StripLineBreaks(m_counter.maximum).c_str(), velk::StripLineBreaks(m_counter.minimum).c_str(),
                                     m_counter.direction + 1LL, static_cast<unsigned>(m_counter.repeat),
                                     velk::StripLineBreaks(m_counter.increment).c_str()));
        }
        if (!velk::IsOldPairModel(model)) {
            // The stored object number is written but not advanced here. With a format other than
            // 0 the data record below carries the same number and then advances it, so nothing
            // that takes a number may come between them. With format 0 the number stays free for
            // the next object.
            Send(port, velk::FormatC("?82&%i,1,%i,%i,%i,%i,%i,%i,%i,%i", counterNo, x, y, rot, code, h, counterNo,
                                     m_counter.format, theApp.m_nDownloadObjectCounter));
            if (m_counter.format != 0)
                Send(port, StoredDataRecord(m_counter.fixedText));
        }
        Send(port, velk::FormatC("?83&0,%i,1", counterNo));
        Send(port, velk::FormatC("?83&1,%i,1", counterNo));
        ++counterNo;
        break;
    }
    case DATA_PRINTER_CLOCK:
        if (!printable)
            break;
        Send(port, velk::FormatC("?20&%i,1", clockNo + 2));
        if (!velk::IsOldPairModel(model))
            Send(port, velk::FormatC("?48&%i,%i,%i,%i,%i,%i,%i,%i", clockNo + 2, 2, x, y, rot, code, h,
                                     m_nRtcFormat));
        ++clockNo;
        break;
    default:
        break;
    }

    // This has to run before the members are put back, because the text is cut from m_strData with
    // its check digit.
    if (sscc)
        WriteSsccText(port, fieldNo, xOffset, yOffset, textAlign, labelRight, labelRightAlt, labelBottom, rotation,
                      altOrigin, variableNo);

    m_strData = savedData;
    m_bReadable = savedReadable;
    m_nHeight = savedHeight;
    return -1;
}

void CBarCode::WriteSsccText(CPrinterPort& port, int& fieldNo, int xOffset, int yOffset, int textAlign,
                             int labelRight, int labelRightAlt, int labelBottom, int rotation, int altOrigin,
                             int& variableNo)
{
    const int model = theApp.m_printer.Model;
    const bool printable = IsPrintable();
    const std::string& sscc = m_strData;
    // Data of 20 characters gives 4 + 18 = 22, the length the placement counts on. Data of 18 or
    // fewer is appended whole, so its first two characters appear twice.
    const std::string text =
        "(" + sscc.substr(0, 2) + ")" + (sscc.size() > 18 ? sscc.substr(sscc.size() - 18) : sscc);

    const int E = m_nExp;
    const int font = E == 4 ? 3 : 0;
    const int mag = E == 4 ? 3 : E;

    const velk::Point at = velk::ObjectPrinterPosition(m_rect, xOffset, yOffset, labelRight, labelRightAlt,
                                                       labelBottom, rotation, altOrigin);
    int x = at.x, y = at.y;
    const int w = m_rect.right - m_rect.left;
    const int hgt = m_rect.bottom - m_rect.top;
    const int o = m_nOrientation & 3;
    // The line of 22 characters (132 x Exp. dots) starts where the symbol
    // is read from, in the band of 8 x Exp. dots beside the bars.
    struct Move {
        int dx, dy;
    };
    // Both tables hold the same four places, two orientations apart: straight[0] equals turned[2].
    // With w 400 and Exp. 2 that place lies 400 - 264 = 136 to the right.
    const Move turned[4] = {{0, hgt - 8 * E}, {0, 0}, {w - 132 * E, 0}, {w - 8 * E, hgt - 132 * E}};
    const Move straight[4] = {{w - 132 * E, 0}, {w - 8 * E, hgt - 132 * E}, {0, hgt - 8 * E}, {0, 0}};
    const Move& move = rotation != 0 ? turned[o] : straight[o];
    x += move.dx;
    y += move.dy;

    if (textAlign == 1)
        AlignToFarEdge(m_rect, o, rotation, altOrigin, xOffset, yOffset, labelRight, labelRightAlt, labelBottom, x, y);

    ++m_nOutputCount;
    const int rot = BarcodeRotationCode(m_nOrientation, rotation);
    const char letter = m_cFieldLetter;
    x = velk::ModelX(model, x);

    if (m_nDataKind == DATA_FIXED) {
        const std::string line = FixedTextHead(model, letter, fieldNo, rot, x, y, font, mag);
        // This replaces the bar data that WritePrintCommands stored, so the field value of a fixed
        // SSCC ends as the bracketed text.
        m_strFieldValue = text;
        if (printable)
            Send(port, line + text);
    } else if (m_nDataKind == DATA_VARIABLE && printable) {
        // The text takes the field and variable numbers after the symbol's, while m_nVarIndex
        // stays with the symbol: if that is 4, the text has 5.
        Send(port, VariableTextLine(model, letter, fieldNo, rot, x, y, font, mag));
        ++fieldNo;
        ++variableNo;
    }
}

// Other data kinds send nothing. For these two the value is worked out and kept in m_strFieldValue
// even when the object is not printed; only the sent text loses its line breaks.
int CBarCode::WritePerLabelValue(CPrinterPort& port, bool stored, int fieldNo)
{
    if (m_nDataKind != DATA_SOFTWARE_COUNTER && m_nDataKind != DATA_PC_TIME)
        return -1;
    WriteModuleParameters(port);
    const std::string value =
        m_nDataKind == DATA_SOFTWARE_COUNTER ? SoftwareCounterValue() : PcClockText(m_nPcClockFormat);
    m_strFieldValue = value;
    if (IsPrintable()) {
        const std::string text = velk::StripLineBreaks(value);
        // Field 3 is sent as "?A5&03,"; the ?25 line names no field, so fieldNo is ignored there.
        Send(port, stored ? velk::FormatC("?A5&%02i,", fieldNo) + text : "?25&" + text);
    }
    return -1;
}

int CBarCode::WriteVariableData(CPrinterPort& port, int) { return WritePerLabelValue(port, false, 0); }

int CBarCode::WriteStoredFieldData(CPrinterPort& port, int, int fieldNo)
{
    return WritePerLabelValue(port, true, fieldNo);
}

// Each call takes the next stored object number, so the order in which objects are called decides
// the number of each record.
void CBarCode::WriteDownloadData(CPrinterPort& port)
{
    Send(port, StoredDataRecord(m_strData));
}
