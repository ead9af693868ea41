// A text database opened as a document: the field names of its first line,
// shown by the field list window (CVelkDBView), from which a field is
// dragged onto a label object. The records are read only when a label
// prints; this document never changes and has nothing to save.
#pragma once

#include "platform/DocView.h"

#include <string>
#include <vector>

// "Unable to open File"
constexpr int IDS_UNABLE_TO_OPEN_FILE = 32;

class CVelkDBDoc : public velk::Document {
public:
    // Reads the field names; a file that cannot be opened shows message 32
    // and gives false.
    bool OnOpenDocument(const std::string& path);
    // Never modified.
    void SetModifiedFlag(bool) override {}

    // Field n (1-based) is element n - 1.
    std::vector<std::string> m_fieldNames;
};

// The field names of a database's first line (its bytes up to the first LF,
// a CR before it dropped): the pieces between TABs, an empty piece being an
// empty name, so that name n stays the name of column n of the records. An
// empty line names no field.
std::vector<std::string> SplitFieldNames(const std::string& firstLine);
