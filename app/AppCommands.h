// What the application's commands need of the libraries above the
// application shell: the batch print and download of every open label
// (output/), the printer setup sheet (setup/), the I/O signal test and the
// two additional-font downloads (the printer maintenance), and the question
// whether a print job runs (port/). The program fills the hooks at start-up
// (main/main.cpp); a command whose hook is empty is not offered (its menu
// item stays disabled) and, when run anyway, says so.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct AppCommandHooks {
    // Print All on the open label documents: order 0 Sequential, 1
    // Alternate (dialog 516 has been answered).
    std::function<void(int order)> printAll;
    // Download all: what 0 "All opened formats", 1 "Text and logos only"
    // (dialog 526 has been answered).
    std::function<void(int what)> downloadAll;
    // The printer setup sheet on the active printer parameter set, modal;
    // true when the user accepted it.
    std::function<bool()> printerSetup;
    // The I/O signal test dialog, modal.
    std::function<void()> ioSignalsTest;
    // "VELK.SHC" and the old-format "VELK.SHF" to the active printer.
    std::function<void()> downloadAdditionalFonts;
    std::function<void()> downloadAdditionalFontsOld;
    // False, after string 123 "Process running.\nRetry !", while a print
    // job, download or transfer runs; true otherwise.
    std::function<bool()> refuseWhileJobRuns;
};

// The hooks in force (empty until the program fills them).
AppCommandHooks& GetAppCommandHooks();

// True unless a job runs (then string 123 has been shown).
bool AppMayStartExclusiveCommand();

// The text with its first "%lu" replaced by the decimal value (the text is
// never used as a printf format).
std::string FillUnsignedPlaceholder(const std::string& text, uint64_t value);

// "ActiveTable"/"DataTable" as a table number: a value outside 0..50 is 0.
int ActiveDataTable();
constexpr int kDataTableCount = 51;
