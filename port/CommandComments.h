// The comment lines that file output puts before each printer command when
// the preference "OutputCommenti" is on: "'___", the command's description
// (string-table texts 11000 to 11155) and CR LF.
#pragma once

#include <cstddef>
#include <string>

// The string-table number of the description of the command that begins the
// data (its second and third characters, and for A2, X1 and X2 the number
// after the ampersand), or 0 when the command has no description. Reads no
// further than size bytes.
int CommandDescriptionId(const char* data, size_t size);

// The description text ("" when none).
std::string CommandDescription(const char* data, size_t size);

// The whole comment line: "'___", the description, CR LF.
std::string CommandCommentLine(const char* data, size_t size);
