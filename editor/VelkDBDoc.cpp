/*
 * Opens a text database by reading just its first line, byte by byte, and cutting it into the
 * field names kept in m_fieldNames.
 */
#include "editor/VelkDBDoc.h"

#include "platform/FileIo.h"
#include "platform/MessageService.h"

#include <cstdio>
#include <memory>

std::vector<std::string> SplitFieldNames(const std::string& firstLine)
{
    std::string line = firstLine.substr(0, firstLine.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> names;
    if (line.empty())
        return names;
    size_t start = 0;
    for (;;) {
        // a TAB TAB b gives three names, the middle one empty; a TAB at the end adds an empty last
        // name.
        const size_t tab = line.find('\t', start);
        names.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return names;
        start = tab + 1;
    }
}

bool CVelkDBDoc::OnOpenDocument(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(velk::OpenRegularFileStream(path), &std::fclose);
    if (!in) {
        velk::MessageBoxId(IDS_UNABLE_TO_OPEN_FILE, velk::MB_OK);
        return false;
    }
    std::string line;
    // c is an int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::getc(in.get())) != EOF && c != '\n';)
        line += static_cast<char>(c);
    m_fieldNames = SplitFieldNames(line);
    return true;
}
