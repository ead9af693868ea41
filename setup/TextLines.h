// The lines of a text file as bytes: a CR before the LF is dropped, a last
// line without LF counts, no length limit.
#pragma once

#include "platform/FileIo.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velk::setup {

// False when the file does not open or is no regular file.
inline bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenRegularFileStream(path), &std::fclose);
    if (!in)
        return false;
    lines.clear();
    std::string line;
    bool begun = false;
    const auto endLine = [&] {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
        begun = false;
    };
    for (int c; (c = std::getc(in.get())) != EOF;) {
        if (c == '\n') {
            endLine();
            continue;
        }
        line += static_cast<char>(c);
        begun = true;
    }
    if (begun)
        endLine();
    return !std::ferror(in.get());
}

} // namespace velk::setup
