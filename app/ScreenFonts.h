// The printer screen fonts: the fonts of the "fonts" folder beside the
// program that the label preview draws the printer's fonts with.
#pragma once

#include <string>
#include <vector>

constexpr int kScreenFontCount = 35;
constexpr int kBitmapScreenFontCount = 26;

// The 35 files, relative to the program folder, in the order they are added:
// the 26 bitmap fonts, then the 9 scalable ones.
const std::vector<std::string>& ScreenFontFiles();

// Adds and removes one font file for this process.
class FontInstaller {
public:
    virtual ~FontInstaller() = default;
    // The number of fonts the file added (0 when it could not be added).
    virtual int Add(const std::string& path) = 0;
    virtual void Remove(const std::string& path) = 0;
    // Tells the windows that the set of fonts changed.
    virtual void FontsChanged() {}
};

// Adds the 35 fonts of programFolder (with a trailing '/'); when the fonts
// added do not count exactly 35, shows string 18 ("VELK - Font loading
// error") once. Returns the count.
int AddScreenFonts(FontInstaller& installer, const std::string& programFolder);
// Removes what AddScreenFonts added.
void RemoveScreenFonts(FontInstaller& installer, const std::string& programFolder);
