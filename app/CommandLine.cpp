/*
 * Sorts the first argument by its leading characters into one of four start-up actions; only the
 * open-file action carries a path.
 */
#include "app/CommandLine.h"

StartupCommand ClassifyCommandLine(const std::vector<std::string>& args)
{
    StartupCommand cmd;
    if (args.empty() || args.front().empty()) {
        cmd.action = StartupAction::NewLabel;
        return cmd;
    }
    const std::string& line = args.front();
    if (line.size() >= 2 && line[0] == '-' && line[1] == 'M') {
        // Only a capital M matches: "-m" reaches the last branch and is taken as a file path.
        cmd.action = StartupAction::PrintConsole;
    } else if (line.size() >= 2 && line[0] == '-' && (line[1] == 'e' || line[1] == 'E')) {
        cmd.action = StartupAction::OpenNothing;
    } else if (line == "/e" || line == "/E") {
        cmd.action = StartupAction::OpenNothing;
    } else {
        cmd.action = StartupAction::OpenFile;
        cmd.path = line;
    }
    return cmd;
}
