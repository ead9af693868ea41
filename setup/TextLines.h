// The lines of a text file as bytes: a CR before the LF is dropped, a last
// line without LF counts, no length limit.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace velk::setup {

// False when the file does not open (or is a folder).
inline bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return !in.bad();
}

} // namespace velk::setup
