// Reads label-file bytes into a document through its Serialize, as opening
// a file does.
#pragma once

#include "label/VelkDoc.h"
#include "platform/Archive.h"

#include <string>

namespace labeltest {

// True when the bytes were read; false when the reader refused them.
inline bool ReadInto(CVelkDoc& doc, const std::string& bytes)
{
    velk::Archive ar(bytes.data(), bytes.size());
    try {
        doc.Serialize(ar);
        return true;
    } catch (const velk::ArchiveException&) {
        return false;
    }
}

} // namespace labeltest
