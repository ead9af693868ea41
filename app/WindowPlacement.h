// The main window's placement as kept in "Settings"/"WindowPos".
#pragma once

#include <string>

// Show commands, with the values the stored placement uses.
enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
};

// Flag of a window that returns to maximised when restored.
constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;

struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = SW_SHOWNORMAL;
    int minX = -1, minY = -1;       // minimised position
    int maxX = -1, maxY = -1;       // maximised position
    int left = 0, top = 0, right = 0, bottom = 0;   // normal rectangle

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d": flags, show command, minimised position,
// maximised position, normal rectangle.
std::string FormatWindowPlacement(const WindowPlacement& wp);

// Exactly ten comma-separated decimal numbers in that form (the first two
// unsigned, the others signed 32-bit; blanks around a number allowed);
// anything else is refused and `wp` is left as it was.
bool ParseWindowPlacement(const std::string& text, WindowPlacement& wp);
