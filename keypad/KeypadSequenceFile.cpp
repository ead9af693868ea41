/*
 * Works on the text of a whole sequence file held in memory: it lists the record names, cuts one
 * record out, or prepares the end for another. Records are told apart by lines beginning "$$"
 * alone, so a name is whatever line follows one. Nothing here touches the disk; the caller reads
 * the bytes before and writes the result after.
 */
#include "keypad/KeypadSequenceFile.h"

#include "keypad/KeypadFiles.h"

namespace keypad {

namespace {

bool IsSeparator(const std::string& line) { return line.size() >= 2 && line[0] == '$' && line[1] == '$'; }

} // namespace

std::vector<std::string> SequenceNames(const std::string& bytes)
{
    std::vector<std::string> names;
    bool nameNext = true;
    for (const std::string& line : SplitLines(bytes)) {
        if (nameNext)
            names.push_back(line);
        nameNext = IsSeparator(line);
    }
    return names;
}

std::string RemoveSequenceRecord(const std::string& bytes, int index)
{
    std::vector<std::string> kept;
    bool copy = index != 0;
    int separators = 0;
    for (const std::string& line : SplitLines(bytes)) {
        if (copy)
            kept.push_back(line);
        if (IsSeparator(line)) {
            ++separators;
            // For index 1, the first separator is kept and stops the copying; the second is
            // dropped and starts it again.
            copy = separators != index;
        }
    }
    // The removed record was the last: the separator before it ends the file.
    if (!copy && !kept.empty() && IsSeparator(kept.back()))
        kept.back() = "$!";
    return JoinLines(kept);
}

std::string OpenSequenceForAppend(const std::string& bytes)
{
    if (bytes.empty())
        return bytes;
    std::vector<std::string> lines = SplitLines(bytes);
    if (!lines.empty() && lines.back() == "$!") {
        // Only the end line is replaced, whatever line end it had.
        const size_t lineStart = bytes.rfind("$!");
        return bytes.substr(0, lineStart) + "$$\r\n";
    }
    std::string out = bytes;
    if (out.back() != '\n')
        out += "\r\n";
    return out + "$$\r\n";
}

} // namespace keypad
