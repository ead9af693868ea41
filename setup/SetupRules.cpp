#include "setup/SetupRules.h"

#include "app/PrinterModels.h"
#include "label/LabelSettings.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <cctype>
#include <climits>

namespace velk::setup {

bool CanReprogramSerial(int c) { return c == 3 || c == 4 || c == 8 || c == 9 || (c >= 12 && c <= 15) || (c >= 18 && c <= 31); }
bool HasMediaType(int c) { return UsesOldSerialCommand(c) || IsNewProtocolModel(c); }
bool HasFirmwareSetup(int c) { return c == 15 || IsNewProtocolModel(c); }
bool HasPrinterOptions(int c) { return c != 1 && c != 2; }
bool UsesOldSerialCommand(int c) { return c == 3 || c == 4 || c == 8 || c == 9; }

namespace {

Refusal Simple(int id) { return {id, LoadString(id)}; }

// Blanks around the digits are allowed, as the dialogs' number reading
// allows them.
std::string Trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

} // namespace

std::optional<Refusal> CheckInt(const std::string& text, int& out)
{
    if (!ParseInt32(text, out))
        return Simple(IDS_PARSE_INT);
    return std::nullopt;
}

std::optional<Refusal> CheckUnsigned(const std::string& text, int& out)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.size() > 10)
        return Simple(IDS_PARSE_UINT);
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return Simple(IDS_PARSE_UINT);
        v = v * 10 + (c - '0');
    }
    // The value is kept in an int with the other settings.
    if (v > INT_MAX)
        return Simple(IDS_PARSE_UINT);
    out = static_cast<int>(v);
    return std::nullopt;
}

std::optional<Refusal> CheckUnsignedRange(const std::string& text, int minimum, int maximum, int& out)
{
    int v = 0;
    if (auto refusal = CheckUnsigned(text, v))
        return refusal;
    if (v < minimum || v > maximum) {
        const ValueRange range = IntRange(minimum, maximum);
        return Refusal{RangeMessageId(range), RangeMessageText(range)};
    }
    out = v;
    return std::nullopt;
}

std::optional<Refusal> CheckMaxChars(const std::string& text, int maxChars)
{
    if (static_cast<int>(text.size()) <= maxChars)
        return std::nullopt;
    std::string message = LoadString(IDS_PARSE_MAX_CHARS);
    const size_t at = message.find("%1");
    if (at != std::string::npos)
        message.replace(at, 2, std::to_string(maxChars));
    return Refusal{IDS_PARSE_MAX_CHARS, message};
}

void ShowRefusal(const Refusal& refusal) { MessageBoxText(refusal.text, MB_OK | MB_ICONWARNING, refusal.textId); }

bool ApplySerialLocks(int modelCode, SerialChoice& choice)
{
    if (!UsesOldSerialCommand(modelCode))
        return true;
    if (choice.parity >= 0 && choice.parity <= 2) {
        choice.dataBits = choice.parity == 0 ? 1 : 0;
        choice.stopBits = 0;
    }
    return false;
}

void ApplySerialSpeedRule(int modelCode, SerialChoice& choice)
{
    if (UsesOldSerialCommand(modelCode) && choice.speed <= 0)
        choice.speed = 1;
}

bool IsCompleteSerialChoice(int modelCode, const SerialChoice& c)
{
    const int speeds = IsNewProtocolModel(modelCode) ? 6 : 5;
    return c.speed >= 0 && c.speed < speeds && c.dataBits >= 0 && c.dataBits <= 1 && c.parity >= 0 &&
           c.parity <= 2 && c.stopBits >= 0 && c.stopBits <= 1;
}

std::string SerialSetupCommand(int modelCode, const SerialChoice& c)
{
    if (UsesOldSerialCommand(modelCode))
        return FormatC("?85&%i,%i%c%c", c.speed, c.parity + 1, 13, 10);
    const int parityCode = c.parity == 1 ? 2 : c.parity == 2 ? 1 : 0;
    return FormatC("?A7&%i,%i,%i,%i%c%c", c.speed, parityCode, c.dataBits, c.stopBits, 13, 10);
}

} // namespace velk::setup
