// The keypad's sequence files (".KE2" base memory, ".KFL" extended memory,
// ".KRC" RAM card): records of lines, the first line of each its name line,
// a line "$$" between two records and "$!" as the last line of a file that
// holds any. Every line ends with CR LF when written; a line read may end
// with LF alone.
#pragma once

#include <string>
#include <vector>

namespace keypad {

// The name lines: the first line and every line after a line beginning "$$".
std::vector<std::string> SequenceNames(const std::string& bytes);

// The file without the record of the zero-based index: its lines and the
// separator after it are left out; when it was the last record, the
// separator before it becomes the end line "$!". The only record gives an
// empty file; an index past the records changes nothing (but line ends,
// which come out as CR LF).
std::string RemoveSequenceRecord(const std::string& bytes, int index);

// The file ready to take one more record at its end: a last line "$!"
// becomes "$$"; a non-empty file ending otherwise gets a line "$$" (after a
// line end when its last line has none). An empty file stays empty.
std::string OpenSequenceForAppend(const std::string& bytes);

} // namespace keypad
