// Folders the program uses.
#pragma once

#include <string>

namespace velk {

// The folder of the running executable, without a trailing slash. The files
// the program ships (string table, screen fonts, tips, translations) lie
// there. A test may override it.
std::string ProgramFolder();
void SetProgramFolderOverride(const std::string& folder); // "" clears

// The user's home folder (HOME, else the password database), without a
// trailing slash.
std::string HomeFolder();

// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome();

// $XDG_RUNTIME_DIR, else /tmp.
std::string RuntimeFolder();

// Path helpers on '/'-separated paths.
std::string JoinPath(const std::string& folder, const std::string& name);
std::string FileNameOf(const std::string& path);   // after the last '/'
std::string FolderOf(const std::string& path);     // before the last '/'
bool FileExists(const std::string& path);
bool MakeFolders(const std::string& folder);       // like mkdir -p

} // namespace velk
