/*
 * Turns channel numbers and the keypad's USB description into device paths. A non-empty setting
 * wins over the built-in rule, and the settings are asked on each call. The paths are not checked,
 * so a missing device shows only when it is opened.
 */
#include "port/PortDevices.h"

#include "platform/CFormat.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

namespace {

// An empty setting counts as none.
std::string Configured(const std::string& key, const std::string& fallback)
{
    std::string v = velk::SettingsStore::Instance().GetString(kDevicesSection, key, "");
    return v.empty() ? fallback : v;
}

} // namespace

std::string ComDevicePath(int n)
{
    if (n < 1)
        return "";
    return Configured(velk::FormatC("COM%d", n), velk::FormatC("/dev/ttyS%d", n - 1));
}

std::string LptDevicePath(int n)
{
    if (n < 1)
        return "";
    return Configured(velk::FormatC("LPT%d", n), velk::FormatC("/dev/lp%d", n - 1));
}

std::string FindSerialByDescription(const std::string& folder, const std::string& description)
{
    // An empty text is found in every name and would pick an arbitrary device.
    if (description.empty())
        return "";
    std::string wanted = description;
    std::replace(wanted.begin(), wanted.end(), ' ', '_');
    std::vector<std::string> names;
    // A folder that cannot be opened simply yields no names, and so "".
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name.find(wanted) != std::string::npos)
                names.push_back(name);
        }
        ::closedir(dir);
    }
    if (names.empty())
        return "";
    // readdir promises no order; sorting makes the choice repeatable when several names match.
    std::sort(names.begin(), names.end());
    return velk::JoinPath(folder, names.front());
}

std::string KeypadDevicePath(const std::string& description)
{
    std::string v = velk::SettingsStore::Instance().GetString(kDevicesSection, kUsbKeypadKey, "");
    return v.empty() ? FindSerialByDescription(kSerialByIdFolder, description) : v;
}

int PortNumberFromName(const std::string& name)
{
    // The first three characters are not checked and at most two digits count: "COM123:" gives 12.
    // A result of 0 makes the path functions above return "".
    int n = 0;
    for (size_t i = 3; i < name.size() && i < 5; ++i) {
        char c = name[i];
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}
