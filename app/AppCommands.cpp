/*
 * Keeps one process-wide set of command hooks, built at first use, and gives the commands a job
 * check, a placeholder filler and a bounded table number.
 */
#include "app/AppCommands.h"

#include "platform/SettingsStore.h"

AppCommandHooks& GetAppCommandHooks()
{
    static AppCommandHooks hooks;
    return hooks;
}

bool AppMayStartExclusiveCommand()
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    // An empty hook permits the command; calling an empty std::function would throw.
    return !hooks.refuseWhileJobRuns || hooks.refuseWhileJobRuns();
}

std::string FillUnsignedPlaceholder(const std::string& text, uint64_t value)
{
    const size_t at = text.find("%lu");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + std::to_string(value) + text.substr(at + 3);
}

int ActiveDataTable()
{
    const int n = velk::SettingsStore::Instance().GetInt("ActiveTable", "DataTable", 0);
    return n < 0 || n >= kDataTableCount ? 0 : n;
}
