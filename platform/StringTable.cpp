/*
 * Fills a map from number to text out of tab-separated UTF-8 files and answers lookups from it.
 * LoadFolder picks and orders the files, LoadText parses each one and converts its texts, and
 * LoadString asks the shared table, which is loaded at its first use.
 */
#include "platform/StringTable.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace velk {

StringTable& StringTable::Instance()
{
    // The table is never deleted, so destructors that run at program exit can still ask for texts.
    static StringTable* table = [] {
        auto* t = new StringTable;
        t->LoadFolder(JoinPath(ProgramFolder(), "strings"));
        return t;
    }();
    return *table;
}

bool StringTable::LoadFolder(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                files.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting decides which file wins when two define the same number.
    std::sort(files.begin(), files.end());
    bool any = false;
    for (const std::string& name : files) {
        std::ifstream in(JoinPath(folder, name), std::ios::binary);
        if (!in)
            continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        LoadText(ss.str());
        any = true;
    }
    return any;
}

void StringTable::LoadText(const std::string& utf8Text)
{
    std::istringstream in(utf8Text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            continue;
        int id = 0;
        bool digits = true;
        for (size_t i = 0; i < tab; ++i) {
            if (line[i] < '0' || line[i] > '9') {
                digits = false;
                break;
            }
            id = id * 10 + (line[i] - '0');
            // Checked after each digit, so id is at most 100000000 before the next step and id *
            // 10 + 9 gives at most 1000000009, which fits an int. A larger number drops the whole
            // line.
            if (id > 100000000) {
                digits = false;
                break;
            }
        }
        if (!digits)
            continue;
        std::string text;
        for (size_t i = tab + 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '\\' && i + 1 < line.size()) {
                char n = line[++i];
                switch (n) {
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                default: text += n; break;
                }
            } else {
                text += c;
            }
        }
        m_texts[id] = FromUtf8(text);
    }
}

bool StringTable::Has(int id) const { return m_texts.count(id) != 0; }

std::string StringTable::Get(int id) const
{
    auto it = m_texts.find(id);
    return it == m_texts.end() ? std::string() : it->second;
}

// Takes the text as it is, without the UTF-8 conversion LoadText does.
void StringTable::Set(int id, const std::string& text) { m_texts[id] = text; }
void StringTable::Clear() { m_texts.clear(); }

std::string LoadString(int id) { return StringTable::Instance().Get(id); }

} // namespace velk
