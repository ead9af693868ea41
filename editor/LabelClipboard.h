// Label objects on the clipboard: the bytes of an object archive holding
// one object list (count, then each object with its class tag and its
// label-file record), always in the 4.10 record layout whatever version the
// label was loaded or saved in. Copy writes them, Paste reads them back.
//
// The archive's memory buffer grows in steps of 1024 bytes, as the memory
// block of the clipboard did; the payload is the archive alone, and a
// reader stops at the end of the list (bytes after it are allowed).
#pragma once

#include "platform/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class CVel;
class CVelkDoc;

constexpr int kClipboardRecordVersion = 410;
constexpr size_t kClipboardGrowBytes = 1024;

// The objects a Copy takes, in clipboard order: the selected object in a
// single selection (MODE_SELECT); the objects of the document's trackers in
// reverse list order in a multi-selection (the dominant object last);
// nothing in any other mode.
std::vector<CVel*> ObjectsToCopy(CVelkDoc& doc, int mode, CVel* selected);

// The payload of the objects (pointers only; the objects are not changed).
std::string EncodeLabelObjects(const std::vector<CVel*>& objects);

// Reads a payload whole: true with the new objects (the caller owns them);
// false, with nothing returned and everything read freed, when the bytes
// are not one complete object list of registered classes.
bool DecodeLabelObjects(const std::string& payload, std::vector<std::unique_ptr<CVel>>& objects);

// Where a pasted object goes: 20 dots right and down; then a right edge
// beyond the label's moves it left onto it, a bottom beyond the label's
// moves it up onto it (left and top are not corrected).
velk::Rect PastedRect(const velk::Rect& copied, const velk::Rect& label);
