/*
 * Turns the text of an edit field into a checked int, or into a refusal carrying a message id and
 * its text. The range checks build on the plain ones: the text is parsed first, so a malformed
 * entry gets the parse message and only a parsed number can get the range message. The user sees
 * nothing until a refusal is passed to ShowRefusal.
 */
#include "label/FieldChecks.h"

#include "label/LabelSettings.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <cctype>
#include <climits>

namespace velk {

namespace {

Refusal Simple(int id) { return {id, LoadString(id)}; }

Refusal RangeRefusal(int minimum, int maximum)
{
    const ValueRange range = IntRange(minimum, maximum);
    return Refusal{RangeMessageId(range), RangeMessageText(range)};
}

// Blanks around the digits are allowed, as the dialogs' number reading
// allows them.
std::string Trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    // isspace needs a value in the unsigned char range, and a negative char would be undefined
    // behaviour. Text of blanks alone ends with b equal to e and gives an empty string.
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

std::optional<Refusal> CheckIntRange(const std::string& text, int minimum, int maximum, int& out)
{
    // Parsed into a local, so that out keeps its old value when the number is refused. Both
    // minimum and maximum themselves are accepted.
    int v = 0;
    if (auto refusal = CheckInt(text, v))
        return refusal;
    if (v < minimum || v > maximum)
        return RangeRefusal(minimum, maximum);
    out = v;
    return std::nullopt;
}

std::optional<Refusal> CheckUnsigned(const std::string& text, int& out)
{
    const std::string t = Trimmed(text);
    // Ten characters are enough for INT_MAX (2147483647), and ten digits cannot overflow the long
    // long below. Leading zeros count towards the ten.
    if (t.empty() || t.size() > 10)
        return Simple(IDS_CHECK_UINT);
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return Simple(IDS_CHECK_UINT);
        v = v * 10 + (c - '0');
    }
    // The value is kept in an int with the other settings.
    if (v > INT_MAX)
        return Simple(IDS_CHECK_UINT);
    out = static_cast<int>(v);
    return std::nullopt;
}

std::optional<Refusal> CheckUnsignedRange(const std::string& text, int minimum, int maximum, int& out)
{
    int v = 0;
    if (auto refusal = CheckUnsigned(text, v))
        return refusal;
    if (v < minimum || v > maximum)
        return RangeRefusal(minimum, maximum);
    out = v;
    return std::nullopt;
}

std::optional<Refusal> CheckMaxChars(const std::string& text, int maxChars)
{
    if (static_cast<int>(text.size()) <= maxChars)
        return std::nullopt;
    std::string message = LoadString(IDS_CHECK_MAX_CHARS);
    const size_t at = message.find("%1");
    if (at != std::string::npos)
        message.replace(at, 2, std::to_string(maxChars));
    return Refusal{IDS_CHECK_MAX_CHARS, message};
}

void ShowRefusal(const Refusal& refusal) { MessageBoxText(refusal.text, MB_OK | MB_ICONWARNING, refusal.textId); }

} // namespace velk
