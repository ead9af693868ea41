// What the program does with its command line at start-up.
#pragma once

#include <string>
#include <vector>

enum class StartupAction {
    NewLabel,       // no argument: a new label, as File New
    PrintConsole,   // "-M...": the printing console as the main window
    OpenNothing,    // "-e...", "-E...", or exactly "/e" or "/E"
    OpenFile,       // anything else: a label file to open
};

struct StartupCommand {
    StartupAction action = StartupAction::NewLabel;
    std::string path;   // the file of OpenFile
};

// The command line is the program's first argument (further arguments are
// not used). "/e" and "/E" open nothing only as the whole argument, so that
// absolute paths such as "/etc/label.vlk" still open.
StartupCommand ClassifyCommandLine(const std::vector<std::string>& args);
