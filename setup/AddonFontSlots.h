// The additional printer fonts of the setup sheet's last page: the 112
// slots, the catalogue of fonts delivered with the program (the font index
// files "FontExt/Index*.shi" beside the program), the font configuration
// files (".vlf") and the settings section "FontsAggiuntivi".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velk::setup {

constexpr int kFontSlotCount = 112;
constexpr size_t kFontIndexRecord = 102;
// The text of an empty slot.
inline constexpr char kEmptySlot[] = "***";

// Texts of the page.
enum AddonFontText : int {
    IDS_FONT_SAMPLE = 27,             // "123 Sample"
    IDS_CANNOT_CREATE_FILE = 47,      // "Error opening output file"
    IDS_SELECT_DESTINATION = 95,      // "Select a destination position."
    IDS_SELECT_ONE_FONT = 96,         // "Select one available font."
    IDS_FONT_CONFIG_FILTER = 104,     // "Font configuration (*.vlf) | *.vlf||"
    IDS_MAX_8_FONTS = 122,            // "Max. 8 fonts available!\nFree other selections ?"
    IDS_MAX_112_FONTS = 137,          // "Select max. 112 fonts, please.\n\nNow %i selected."
};

struct FontSlot {
    std::string text = kEmptySlot;   // shown in "Selected fonts:"
    std::string path = kEmptySlot;   // the font file
    bool Empty() const { return text == kEmptySlot && path == kEmptySlot; }
};
using FontSlots = std::array<FontSlot, kFontSlotCount>;

// One record of a font index file, its texts padded with blanks to 32.
struct CatalogueEntry {
    std::string baseName;
    std::string faceName;
    std::string listText;
    std::array<uint8_t, 6> values{};   // unused, preview height, flag, bold, italic, underline

    // The hidden catalogue entry: base name, face name, "%4u%4u%i%i%i%i".
    std::string Entry() const;
    // The base name and face name without their trailing blanks.
    std::string BaseName() const;
    std::string FaceName() const;
    int PreviewHeight() const { return values[1]; }
    bool Bold() const { return values[3] != 0; }
    bool Italic() const { return values[4] != 0; }
    bool Underline() const { return values[5] != 0; }
};

// The index file of code page 0 to 5, relative to the program folder
// ("FontExt/Index.shi" ...); empty for another value.
std::string FontIndexFile(int codePage);
// The records of the file, in order; empty when it does not open. A
// trailing part shorter than a record is ignored.
std::vector<CatalogueEntry> ReadFontIndex(const std::string& path);
// The font file of a base name: programFolder/FontExt/<name>.she.
std::string FontFilePath(const std::string& programFolder, const std::string& baseName);

// The slots from "FontsAggiuntivi" ("Font%03i", "FontDialog%03i"; an
// empty value is "***"), and back in one write (an empty slot as empty texts).
FontSlots ReadFontSlots();
bool StoreFontSlots(const FontSlots& slots);

// "-->": the chosen catalogue entries into the slots from `first` on; those
// beyond the last slot are dropped.
void AddFonts(FontSlots& slots, int first, const std::vector<const CatalogueEntry*>& chosen,
              const std::string& programFolder);
// The first slot from 9 on that holds a font (-1 when none).
int FirstSlotBeyondEight(const FontSlots& slots);
void EmptySlotsBeyondEight(FontSlots& slots);

// A font configuration file: two CR LF lines per slot, text then path. A
// path holding "\" or "/" is rebased into programFolder/FontExt after the
// last of them; "***" stays. Slots without a pair are left "***"; pairs
// past the last slot are ignored. False when the file does not open.
bool LoadFontConfiguration(const std::string& file, const std::string& programFolder, FontSlots& slots);
// All slots; false (nothing written) when the file cannot be created.
bool SaveFontConfiguration(const std::string& file, const FontSlots& slots);

} // namespace velk::setup
