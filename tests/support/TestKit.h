// Shared helpers of the test executables.
#pragma once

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

// Prepares the process for a test run: settings, string table, HOME, and a
// working folder of its own inside TempFolder().
void SetUpTestProcess();

} // namespace velk::test
