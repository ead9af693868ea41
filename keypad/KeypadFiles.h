// The keypad terminal's settings (section "Keypad") and the set of keypad
// files named after one ".kpd" file, and the plain file handling all keypad
// files share: text files read as bytes into lines (a CR before an LF
// dropped, no length limit) and written with CR LF after every line.
#pragma once

#include <string>
#include <vector>

namespace keypad {

constexpr const char* kSection = "Keypad";

// Keys of section "Keypad".
constexpr const char* kKeyPort = "Port";
constexpr const char* kKeyPortSpeed = "PortSpeed";
constexpr const char* kKeyPortParity = "PortParity";
constexpr const char* kKeyPortDatabits = "PortDatabits";
constexpr const char* kKeyPortStopbits = "PortStopbits";
constexpr const char* kKeyLx = "Lx";
constexpr const char* kKeyFileGenerale = "FileGenerale";
constexpr const char* kKeyFileMBase = "FileMBase";
constexpr const char* kKeyFileMInterna = "FileMInterna";
constexpr const char* kKeyFileRamcard = "FileRamcard";
constexpr const char* kKeyFileMacro = "FileMacro";
constexpr const char* kKeyFileIngredienti = "FileIngredienti";
constexpr const char* kKeyFileDatabase = "FileDatabase";
constexpr const char* kKeyFilePLU = "FilePLU";

// Defaults of the readers (no folder: the current folder).
constexpr const char* kDefaultBaseFile = "default.ke2";
constexpr const char* kDefaultExtendedFile = "default.kfl";
constexpr const char* kDefaultRamCardFile = "default.krc";
constexpr const char* kDefaultMacroFile = "default.kma";
constexpr const char* kDefaultIngredientFile = "default.kin";
constexpr const char* kDefaultPluFile = "default.kpl";

// "Keypad"/key, or the default.
std::string ReadKeypadFile(const std::string& key, const std::string& defaultName);

// The keypad file the Setup dialog starts from when none is stored:
// "default.kpd" in the keypad folder ("Directory"/"DirKeypad").
std::string DefaultKeypadFile();

// The path without the extension of its file name: everything before the
// first full stop of the name after the last '/' (the whole path when the
// name has none). A full stop in a folder ("~/.local/shop") stays.
std::string KeypadBaseName(const std::string& path);

// The files one ".kpd" file names: base + ".kpd", ".KE2", ".KFL", ".KRC",
// ".KMA", ".KIN", ".KDB", ".KPL".
struct KeypadFileSet {
    std::string general, base, extended, ramCard, macro, ingredients, database, plu;
};
KeypadFileSet KeypadFileSetFor(const std::string& kpdPath);

// The ingredient list beside a PLU file: its base name with ".kin" or
// ".KIN". A spelling that exists on disk wins (the case of the PLU file's
// extension first); when neither exists, the case of the PLU file's
// extension decides (".KPL" gives ".KIN", as the Setup names them).
std::string IngredientFileForPlu(const std::string& pluPath);

// ---- text files ----

// The lines of a text (without their line ends); a CR before an LF is
// dropped; a last line without a line end counts.
std::vector<std::string> SplitLines(const std::string& bytes);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
// CR, LF and NUL removed (a value that goes into one line).
std::string OneLine(const std::string& text);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes the file anew (a temporary beside it, then renamed over it);
// false when it could not be written (the old file is then untouched).
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// The file exists; when it does not, it is created empty. False when it
// exists but cannot be opened for reading and writing, or cannot be made.
bool OpenOrCreate(const std::string& path, bool& existed);
bool FileIsPresent(const std::string& path);

} // namespace keypad
