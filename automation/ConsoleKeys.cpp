/*
 * Converts the console keys' stored strings to records and back, and reads and writes them in the
 * settings store. Reading passes the stored string through the parser, which fills in missing
 * fields; writing formats the record first and stores it beside its caption. Key numbers go into
 * the setting names as they come, so the caller keeps them in range.
 */
#include "automation/ConsoleKeys.h"

#include "automation/VelkDdeServer.h"
#include "platform/CFormat.h"
#include "platform/SettingsStore.h"

#include <climits>

namespace {

constexpr const char* kSection = "Buttons";

int RecordNumber(const std::string& text)
{
    bool overflow = false;
    const long long n = ReadDdeNumber(text, overflow);
    // Clamped before the cast, so a value of 3000000000 becomes INT_MAX and does not wrap to a
    // negative number.
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

} // namespace

ConsoleKeyRecord ParseConsoleKeyRecord(const std::string& record)
{
    std::string fields[5];
    int count = 0;
    size_t at = 0;
    while (count < 5) {
        // An empty field does not hold its place: "a.lbl,,1" gives the port "1", not the port type
        // 1.
        at = record.find_first_not_of(',', at);
        if (at == std::string::npos)
            break;
        if (count == 4) {
            fields[count++] = record.substr(at);
            break;
        }
        const size_t end = record.find(',', at);
        fields[count++] = record.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos)
            break;
        at = end;
    }
    ConsoleKeyRecord r;
    r.file = fields[0];
    r.port = count >= 2 ? fields[1] : std::string("COM1:");
    r.portType = count >= 3 ? RecordNumber(fields[2]) : 0;
    r.rs485Id = count >= 4 ? RecordNumber(fields[3]) : 0;
    r.storeFlag = count >= 5 ? RecordNumber(fields[4]) : 0;
    return r;
}

std::string FormatConsoleKeyRecord(const ConsoleKeyRecord& r)
{
    return r.file + "," + r.port + "," + velk::IntToString(r.portType) + "," + velk::IntToString(r.rs485Id) + "," +
           velk::IntToString(r.storeFlag);
}

std::string ReadConsoleKeyCaption(int number)
{
    return velk::SettingsStore::Instance().GetString(kSection, velk::FormatC("Button%u", static_cast<unsigned>(number)), "None");
}

ConsoleKeyRecord ReadConsoleKeyRecord(int number)
{
    // With nothing stored the default string is parsed as well, so the port is then "Default";
    // "COM1:" comes only from a stored record that has no port field.
    return ParseConsoleKeyRecord(
        velk::SettingsStore::Instance().GetString(kSection, velk::FormatC("File%u", static_cast<unsigned>(number)), "none,Default,0,0,0"));
}

void WriteConsoleKey(int number, const std::string& caption, const ConsoleKeyRecord& record)
{
    velk::SettingsStore& store = velk::SettingsStore::Instance();
    velk::SettingsStore::Batch batch;
    store.WriteString(kSection, velk::FormatC("Button%u", static_cast<unsigned>(number)), caption);
    store.WriteString(kSection, velk::FormatC("File%u", static_cast<unsigned>(number)), FormatConsoleKeyRecord(record));
}
