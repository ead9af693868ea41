// The numbered printer profiles as the Model page of the printer setup sheet
// keeps them: section "Config" ("TreeNodes", "PrinterAttiva") and one section
// "Printer_%02i" per configured printer, in the order of the page's tree. No
// windows here: the page's tree mirrors a ProfileTree, and every action of
// the page is one call below, written to the settings in one batch.
#pragma once

#include "setup/SetupValues.h"

#include <string>
#include <utility>
#include <vector>

namespace velk::setup {

// Texts of the page (string table).
enum ProfileText : int {
    IDS_NEW_PRINTER = 91,               // "New printer"
    IDS_INSERT_PRINTER_NAME = 97,       // "Insert printer assigned name."
    IDS_PROFILES_NOT_SAVED = 20510,     // the settings file could not be written
};

// The text a profile shows in the tree: the model list's text, ", ", the
// assigned name, ", " and the port.
std::string ProfileLabel(const SetupValues& values);

// The model list's text of a list index ("" outside the list).
std::string ModelListText(int listIndex);

// Writes "Label", "lParam" and the parameter keys of profile n from the
// values ("Model" from the list index), in the page's order.
void WriteProfileSection(int n, const std::string& label, int lParam, const SetupValues& values);
// Reads profile n into the values, with the defaults of numbered profiles.
void ReadProfileSection(int n, SetupValues& values);
// Copies every key of one profile section into another, which then holds
// nothing else; keys the source lacks take their defaults.
void CopyProfileSection(const std::string& source, const std::string& destination);

// Writes one key of the parameter set, by its name, into a section.
void WritePrinterKey(const std::string& section, const char* key, const PrinterSettings& set);

// Print-head width and maximum label length in dots of a model code
// ({0, 0} for a code outside the table).
std::pair<int, int> HeadLimits(int modelCode);

struct ProfileItem {
    std::string text;
    int lParam = 0;
};

// The tree of configured printers with its selection. Actions that write
// the settings return false when the file could not be written (after
// telling the user) or when they were refused (likewise).
class ProfileTree {
public:
    // Reads the profiles and selects "PrinterAttiva" (none when it is no
    // profile's number).
    void Fill();

    const std::vector<ProfileItem>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    // 0-based index of the selected item, -1 for none.
    int Selected() const { return m_selected; }
    void Select(int index);

    // "Add printer": a new last item, selected, holding the values. An empty
    // assigned name is refused (text 97).
    bool Add(const SetupValues& values);
    // "Update printer": the values into the selected profile, which becomes
    // the active one. Refuses an empty assigned name; nothing selected does
    // nothing.
    bool Update(const SetupValues& values);
    // "Remove printer": the selected profile goes, the ones behind it move
    // down one number, and "PrinterAttiva" follows the printer it named.
    bool Remove();
    // The end of a label edit: item index takes the text.
    bool Rename(int index, const std::string& text);
    // A click on item index: its profile into the values.
    void Load(int index, SetupValues& values) const;

private:
    bool SaveSelected(const SetupValues& values);

    std::vector<ProfileItem> m_items;
    int m_selected = -1;
};

// Ends an action that wrote the settings: writes them out now and tells the
// user when the file could not be written. False in that case.
bool FlushProfiles();

} // namespace velk::setup
