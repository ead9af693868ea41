/*
 * Keeps the numbered printer profiles in the settings store and mirrors them in a list with one
 * selected item. A single key table drives reading, writing and copying of a section, so a
 * parameter added there takes part in all three. Profile numbers start at 1 while list indexes
 * start at 0, so item i lives in the section numbered i + 1. The tree's actions change the list
 * first, then write the sections and the Config counters under one batch, and end in a flush whose
 * failure is told to the user.
 */
#include "setup/PrinterProfiles.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace velk::setup {

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// One parameter key of a profile section, where it lives in the parameter
// set, and its default in a numbered profile.
struct ProfileKey {
    const char* name;
    // Exactly one of the two member pointers is set. Code that walks the table tests intMember and
    // takes the string member when it is null.
    int PrinterSettings::*intMember;
    std::string PrinterSettings::*stringMember;
    int intDefault;
    const char* stringDefault;   // nullptr: the default printer address
};

// The member's name is also turned into the key text, so renaming a member of PrinterSettings
// would change the key looked up in existing settings. PROFILE_INT(IPport, 4001) gives the key
// "IPport", a pointer to that member and the default 4001.
#define PROFILE_INT(key, def) ProfileKey{#key, &PrinterSettings::key, nullptr, def, ""}
#define PROFILE_STR(key, def) ProfileKey{#key, nullptr, &PrinterSettings::key, 0, def}

// The keys in the order the page writes them.
const ProfileKey kProfileKeys[] = {
    PROFILE_INT(Model, 12),
    PROFILE_INT(PrinterSX, 0),
    PROFILE_STR(NomeStampante, ""),
    PROFILE_INT(ModelLISTA, 16),
    PROFILE_INT(Var_Mode, 0),
    PROFILE_STR(Port, "COM1:"),
    PROFILE_INT(OffsetAdj, -90),
    PROFILE_INT(CaratteriSpec, 0),
    PROFILE_INT(FiltroCodici, 0),
    PROFILE_INT(LoopInf, 0),
    PROFILE_INT(PartenzaAut, 0),
    PROFILE_INT(Pick, 0),
    PROFILE_INT(StartPr, 0),
    PROFILE_INT(StartApp, 0),
    PROFILE_INT(Charset, 0),
    PROFILE_INT(Applicatore, 0),
    PROFILE_INT(Startprliv, 1),
    PROFILE_INT(Startprmode, 0),
    PROFILE_INT(Startprtime, 5),
    PROFILE_INT(Pickliv, 1),
    PROFILE_INT(Outauxliv, 1),
    PROFILE_INT(IndRs485, 0),
    PROFILE_INT(Rs485On, 0),
    PROFILE_STR(IPaddress, nullptr),
    PROFILE_INT(IPport, 4001),
    PROFILE_INT(CfgAbicarta, 0),
    PROFILE_INT(CfgAbicontrasto, 0),
    PROFILE_INT(CfgAbivelocita, 0),
    PROFILE_INT(CfgEcotrimmer, 1),
    PROFILE_INT(CfgTrimmer, 50),
    PROFILE_INT(CfgTipocarta, 0),
    PROFILE_INT(CfgVelocita, 80),
    PROFILE_STR(CfgCustomcommandA, ""),
    PROFILE_STR(CfgCustomcommandB, ""),
    PROFILE_INT(RTC_Mode, 1),
    PROFILE_INT(PortSpeed, 2),
    PROFILE_INT(PortParity, 0),
    PROFILE_INT(PortDatabits, 1),
    PROFILE_INT(PortStopbits, 0),
    PROFILE_INT(PortXonXoff, 1),
    PROFILE_INT(PortFlussoHardware, 1),
    PROFILE_INT(UsaStampanteinetichetta, 0),
    PROFILE_INT(OldAddonFonts, 0),
    PROFILE_INT(Codepage, 0),
};

// Of the table's string keys only IPaddress has a null default; it is asked for here at run time
// instead of being fixed in the table.
std::string StringDefault(const ProfileKey& k)
{
    return k.stringDefault ? std::string(k.stringDefault) : DefaultPrinterIpAddress();
}

void WriteKey(const std::string& section, const ProfileKey& k, const PrinterSettings& set)
{
    if (k.intMember)
        Store().WriteInt(section, k.name, set.*k.intMember);
    else
        Store().WriteString(section, k.name, set.*k.stringMember);
}

// Tells the user itself, so a caller that gets true just returns without a second message.
bool NameMissing(const SetupValues& values)
{
    if (!values.model.NomeStampante.empty())
        return false;
    MessageBoxId(IDS_INSERT_PRINTER_NAME, MB_OK | MB_ICONWARNING);
    return true;
}

} // namespace

std::string ModelListText(int listIndex)
{
    // The range check comes first because the text id is computed from the index.
    if (listIndex < 0 || listIndex >= kModelListSize)
        return "";
    return LoadString(ModelListTextId(listIndex));
}

std::string ProfileLabel(const SetupValues& values)
{
    return ModelListText(values.model.ModelLISTA) + ", " + values.model.NomeStampante + ", " + values.com.Port;
}

void WriteProfileSection(int n, const std::string& label, int lParam, const SetupValues& values)
{
    PrinterSettings set;
    SettingsFromValues(values, set);
    // Replaces whatever model code the conversion left in the set, so that the stored Model and
    // ModelLISTA belong to the same list row.
    set.Model = ModelCodeForListIndex(values.model.ModelLISTA);
    const std::string section = NumberedPrinterSection(n);
    SettingsStore::Batch batch;
    Store().WriteString(section, "Label", label);
    Store().WriteInt(section, "lParam", lParam);
    for (const ProfileKey& k : kProfileKeys)
        WriteKey(section, k, set);
}

void WritePrinterKey(const std::string& section, const char* key, const PrinterSettings& set)
{
    // The name must match a table entry exactly, case included; an unknown name writes nothing and
    // gives no sign of it.
    for (const ProfileKey& k : kProfileKeys)
        if (std::strcmp(k.name, key) == 0)
            WriteKey(section, k, set);
}

void ReadProfileSection(int n, SetupValues& values)
{
    PrinterSettings set;
    const std::string section = NumberedPrinterSection(n);
    for (const ProfileKey& k : kProfileKeys) {
        // Each missing key gets its own default, so a section that does not exist yet reads as a
        // complete profile, with ModelLISTA 16 and port "COM1:" among its values.
        if (k.intMember)
            set.*k.intMember = Store().GetInt(section, k.name, k.intDefault);
        else
            set.*k.stringMember = Store().GetString(section, k.name, StringDefault(k));
    }
    // A list index outside the model list shows the default model.
    if (set.ModelLISTA < 0 || set.ModelLISTA >= kModelListSize)
        set.ModelLISTA = kDefaultModelListIndex;
    ValuesFromSettings(set, values);
}

void CopyProfileSection(const std::string& source, const std::string& destination)
{
    if (source == destination)
        return;
    // What the source holds, read before the destination is cleared (the
    // two names may be one section).
    std::vector<std::pair<std::string, std::string>> entries;
    // Label and lParam are not in the key table and have to be carried by hand.
    entries.emplace_back("Label", Store().GetString(source, "Label", ""));
    entries.emplace_back("lParam", std::to_string(Store().GetInt(source, "lParam", 0)));
    for (const ProfileKey& k : kProfileKeys) {
        if (k.intMember)
            entries.emplace_back(k.name, std::to_string(Store().GetInt(source, k.name, k.intDefault)));
        else
            entries.emplace_back(k.name, Store().GetString(source, k.name, StringDefault(k)));
    }
    // Keys of other versions of the program go along unchanged.
    auto sameName = [](const std::string& a, const std::string& b) {
        // Names are compared without regard to case, so a source key spelled "label" counts as the
        // Label already collected and is not added a second time.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    const size_t knownCount = entries.size();
    for (const std::string& key : Store().Keys(source)) {
        // The end of the known entries is worked out anew in each round because emplace_back may
        // move the vector's storage and invalidate iterators. Only the first knownCount entries
        // are compared, not the extra keys added by this loop.
        const auto known = entries.begin() + static_cast<std::ptrdiff_t>(knownCount);
        if (std::none_of(entries.begin(), known, [&](const auto& e) { return sameName(e.first, key); }))
            entries.emplace_back(key, Store().GetString(source, key, ""));
    }
    SettingsStore::Batch batch;
    // Deleting first removes keys the destination had and the source lacks; everything to be
    // written is already in entries.
    Store().DeleteSection(destination);
    for (const auto& [key, value] : entries)
        Store().WriteString(destination, key, value);
}

// Takes a model code, not a row of the model list; ModelCodeForListIndex makes one from the other.
// Codes that share a line share both limits, as 12 and 13 do with 816 and 8979.
std::pair<int, int> HeadLimits(int code)
{
    switch (code) {
    case 1: case 3: return {320, 3000};
    case 2: case 4: return {440, 2140};
    case 5: return {320, 4094};
    case 6: return {384, 3412};
    case 7: return {632, 2072};
    case 8: return {640, 1500};
    case 9: return {832, 2284};
    case 10: return {640, 2047};
    case 11: return {816, 1613};
    case 12: case 13: return {816, 8979};
    case 14: return {1280, 5829};
    case 15: return {640, 2046};
    case 16: return {448, 1999};
    case 17: return {896, 1999};
    case 18: return {408, 16669};
    case 19: return {440, 16669};
    case 20: return {632, 11674};
    case 21: return {832, 8979};
    case 22: return {640, 11669};
    case 23: return {384, 19449};
    case 24: return {448, 4387};
    case 25: return {640, 2999};
    case 26: return {896, 2099};
    case 27: return {448, 786};
    case 28: return {640, 1199};
    case 29: return {896, 786};
    case 30: case 31: return {1344, 5549};
    default: return {0, 0};
    }
}

bool FlushProfiles()
{
    SettingsStore& store = Store();
    if (store.Flush())
        return true;
    MessageBoxText(LoadString(IDS_PROFILES_NOT_SAVED) + store.LastError(), MB_OK | MB_ICONERROR,
                   IDS_PROFILES_NOT_SAVED);
    return false;
}

// ---------------------------------------------------------------- the tree

void ProfileTree::Fill()
{
    m_items.clear();
    m_selected = -1;
    // A missing PrinterAttiva counts as profile 1. The value 0, which Remove writes when the
    // active printer goes, matches no n and leaves nothing selected.
    const int active = Store().GetInt("Config", "PrinterAttiva", 1);
    const int count = PrinterProfileCount();
    m_items.reserve(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        const std::string section = NumberedPrinterSection(n);
        m_items.push_back({Store().GetString(section, "Label", "....."), Store().GetInt(section, "lParam", 0)});
        if (n == active)
            m_selected = n - 1;
    }
}

void ProfileTree::Select(int index) { m_selected = index >= 0 && index < Count() ? index : -1; }

bool ProfileTree::SaveSelected(const SetupValues& values)
{
    // Needs a valid selection, which Add and Update make sure of; with -1 the index below would be
    // far out of range. The label is built anew from the values, so it replaces a text given
    // through Rename, while lParam is kept.
    const int n = m_selected + 1;
    ProfileItem& item = m_items[static_cast<size_t>(m_selected)];
    item.text = ProfileLabel(values);
    SettingsStore::Batch batch;
    Store().WriteInt("Config", "PrinterAttiva", n);
    WriteProfileSection(n, item.text, item.lParam, values);
    Store().WriteInt("Config", "TreeNodes", Count());
    return FlushProfiles();
}

bool ProfileTree::Add(const SetupValues& values)
{
    if (NameMissing(values))
        return false;
    // The text is a placeholder that SaveSelected replaces with the profile's label. The item must
    // be in the list and selected before that call, which takes both the profile number and the
    // new count from them.
    m_items.push_back({LoadString(IDS_NEW_PRINTER), 0});
    m_selected = Count() - 1;
    return SaveSelected(values);
}

bool ProfileTree::Update(const SetupValues& values)
{
    if (m_selected < 0)
        return true;
    if (NameMissing(values))
        return false;
    return SaveSelected(values);
}

bool ProfileTree::Remove()
{
    if (m_selected < 0)
        return true;
    const int removed = m_selected + 1;
    const int oldCount = Count();
    m_items.erase(m_items.begin() + m_selected);
    m_selected = -1;
    SettingsStore::Batch batch;
    // Runs upwards so that each section is copied before it is overwritten. With four profiles and
    // number 2 removed, 3 goes to 2 and 4 to 3, then section 4 is deleted. Removing the last
    // profile skips the loop and only deletes.
    for (int k = removed; k < oldCount; ++k)
        CopyProfileSection(NumberedPrinterSection(k + 1), NumberedPrinterSection(k));
    Store().DeleteSection(NumberedPrinterSection(oldCount));
    Store().WriteInt("Config", "TreeNodes", Count());
    // The active profile keeps naming the same printer.
    const int active = Store().GetInt("Config", "PrinterAttiva", 1);
    // In the same example an active 4 becomes 3, an active 2 becomes 0 for none, and an active 1
    // stays.
    if (active == removed)
        Store().WriteInt("Config", "PrinterAttiva", 0);
    else if (active > removed)
        Store().WriteInt("Config", "PrinterAttiva", active - 1);
    return FlushProfiles();
}

bool ProfileTree::Rename(int index, const std::string& text)
{
    // An index outside the list is no failure: nothing was to be written, so the result is true.
    if (index < 0 || index >= Count())
        return true;
    ProfileItem& item = m_items[static_cast<size_t>(index)];
    item.text = text;
    const std::string section = NumberedPrinterSection(index + 1);
    SettingsStore::Batch batch;
    Store().WriteString(section, "Label", item.text);
    Store().WriteInt(section, "lParam", item.lParam);
    Store().WriteInt("Config", "TreeNodes", Count());
    return FlushProfiles();
}

void ProfileTree::Load(int index, SetupValues& values) const
{
    // Leaves the selection alone, and for an index outside the list the values too.
    if (index >= 0 && index < Count())
        ReadProfileSection(index + 1, values);
}

} // namespace velk::setup
