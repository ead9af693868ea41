/*
 * Checks the number of copies typed by the user and switches the active printer profile. The typed
 * text goes through a strict integer parser and a range check, and the stored count changes only
 * when both pass. The profile tree is read from the settings store on each call. Picking an entry
 * writes its number there, loads that profile into the application's shared printer settings and
 * saves them.
 */
#include "output/PrintLabelDlg.h"

#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <cctype>
#include <climits>

using velk::SettingsStore;

namespace {

// The framework's texts of a failed integer field.
constexpr int kParseInt = 61712;        // "Please enter an integer."
constexpr int kParseIntRange = 61714;   // "Please enter an integer between %1 and %2."

// Replaces "%1" and "%2" as the framework's message formatter does.
std::string FillPlaces(std::string text, const std::string& first, const std::string& second)
{
    // A single pass over the template, so a place mark inside an inserted text is not replaced
    // again; a % before another character is copied as it stands.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// An integer as the framework reads one from an edit: blanks around it, an
// optional sign, decimal digits. False for anything else or an overflow.
bool ParseInteger(const std::string& text, long long& value)
{
    size_t i = 0;
    auto blank = [&](size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    size_t digits = 0;
    long long v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        v = v * 10 + (text[i] - '0');
        // Tested after each digit, so the 64-bit product cannot overflow however long the text is.
        // The limit applies before the sign, so -2147483648 is refused too.
        if (v > INT_MAX)
            return false;
        ++i;
        ++digits;
    }
    while (blank(i))
        ++i;
    // A lone sign has no digits and fails; "12 a" stops at the letter, with text left over, and
    // fails as well.
    if (digits == 0 || i != text.size())
        return false;
    value = negative ? -v : v;
    return true;
}

} // namespace

std::vector<PrinterTreeItem> ReadPrinterTree()
{
    SettingsStore& store = SettingsStore::Instance();
    std::vector<PrinterTreeItem> items;
    const int nodes = PrinterProfileCount();
    for (int n = 1; n <= nodes; ++n) {
        const std::string section = NumberedPrinterSection(n);
        PrinterTreeItem item;
        item.text = store.GetString(section, "Label", ".....");
        item.lParam = store.GetInt(section, "lParam", 0);
        item.image = item.lParam != 0 ? 2 : 0;
        item.selectedImage = item.lParam != 0 ? 3 : 1;
        items.push_back(std::move(item));
    }
    return items;
}

std::string ActivePrinterText() { return theApp.m_printer.NomeStampante + "\r\n" + theApp.m_printer.Port; }

bool CPrintLabelDlg::TakeCopies(const std::string& text)
{
    long long value = 0;
    if (!ParseInteger(text, value)) {
        velk::MessageBoxId(kParseInt, velk::MB_OK | velk::MB_ICONWARNING);
        return false;
    }
    if (value < kMinCopies || value > kMaxCopies) {
        velk::MessageBoxText(FillPlaces(velk::LoadString(kParseIntRange), std::to_string(kMinCopies),
                                        std::to_string(kMaxCopies)),
                             velk::MB_OK | velk::MB_ICONWARNING, kParseIntRange);
        return false;
    }
    m_nCopies = static_cast<int>(value);
    return true;
}

void CPrintLabelDlg::OnPrinterSelChanged(int position)
{
    // Positions count from 1; with 0 or less nothing is selected and the active profile stays.
    if (position < 1)
        return;
    SettingsStore::Instance().WriteInt("Config", "PrinterAttiva", position);
    // Must come before the next two steps: the save and the text shown both use the set that this
    // call fills.
    LoadPrinterProfile(position);
    theApp.SavePrinterSettings("Printer");
    m_strOutputPrinter = ActivePrinterText();
}

void CPrintLabelDlg::LoadPrinterProfile(int n) { theApp.LoadNumberedPrinter(n); }
