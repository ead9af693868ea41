#include "editor/VelkDBDoc.h"

#include "platform/MessageService.h"

#include <fstream>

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
        const size_t tab = line.find('\t', start);
        names.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return names;
        start = tab + 1;
    }
}

bool CVelkDBDoc::OnOpenDocument(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        velk::MessageBoxId(IDS_UNABLE_TO_OPEN_FILE, velk::MB_OK);
        return false;
    }
    std::string line;
    std::getline(in, line);
    m_fieldNames = SplitFieldNames(line);
    return true;
}
