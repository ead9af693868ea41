// Shared helpers of the test executables.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace velk::test {

// A fresh temporary folder for this test executable (removed at exit).
const std::string& TempFolder();

// A new empty folder inside TempFolder().
std::string NewTempFolder(const std::string& hint = "t");

// Where tests save pictures and other artefacts for review
// ($VELK_TEST_OUTPUT, else TempFolder()/output); created on demand.
std::string OutputFolder();

// Points the settings store at a new empty file and returns its path.
std::string FreshSettings();

// Reads and writes whole files.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The names in a folder, hidden ones included ("." and ".." not).
std::set<std::string> FolderEntries(const std::string& folder);

// A named pipe without a writer, new in the given folder.
std::string MakeFifo(const std::string& folder, const std::string& name = "fifo");

// Runs call and says whether it returned within the seconds. A call that did
// not is taken to be stuck in opening the pipe: a writer is opened on it from
// a watchdog thread, so that the call returns and the test goes on.
bool ReturnsWithin(const std::string& fifo, int seconds, const std::function<void()>& call);

// Prepares the process for a test run: settings, string table, HOME, and a
// working folder of its own inside TempFolder().
void SetUpTestProcess();

} // namespace velk::test
