// The numbered texts of the program (messages, captions, descriptions of the
// printer commands from 11000 on). They are read from the files
// strings/*.txt in the program folder; each line is
//     <number><TAB><text>
// with the escapes \n, \r, \t and \\ in the text; blank lines and lines
// beginning with '#' are skipped. The files are UTF-8; the texts are handed
// out as Windows-1252 bytes like every other text of the core.
#pragma once

#include <map>
#include <string>

namespace velk {

class StringTable {
public:
    // The table of the program; on first use it loads ProgramFolder()/strings.
    static StringTable& Instance();

    // Adds every strings/*.txt file of the folder (in name order; a later
    // definition of a number replaces an earlier one). False when the folder
    // holds no readable table file.
    bool LoadFolder(const std::string& folder);
    // Adds the lines of one table text (UTF-8).
    void LoadText(const std::string& utf8Text);

    bool Has(int id) const;
    // The text of the number, or "" when the table has none.
    std::string Get(int id) const;
    void Set(int id, const std::string& text);
    void Clear();
    size_t Size() const { return m_texts.size(); }

private:
    std::map<int, std::string> m_texts;
};

// The text of a number from the program's table ("" when missing).
std::string LoadString(int id);

} // namespace velk
