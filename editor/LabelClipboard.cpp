/*
 * Picks the objects for a Copy, turns them into archive bytes, turns bytes back into new objects
 * and places a pasted rectangle. Encoding and decoding both hold a RecordVersion410 while the
 * archive works, because the load and save versions are shared state in theApp. ObjectsToCopy
 * supplies pointers the document can find, and EncodeLabelObjects writes a list in the order it is
 * given.
 */
#include "editor/LabelClipboard.h"

#include "app/VelkApp.h"
#include "editor/EditorModes.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"

namespace {

// The application's load and save versions at 4.10 while records are read
// or written, set back afterwards.
class RecordVersion410 {
public:
    RecordVersion410() : m_load(theApp.m_nLoadVersion), m_save(theApp.m_nSaveVersion)
    {
        theApp.m_nLoadVersion = kClipboardRecordVersion;
        theApp.m_nSaveVersion = kClipboardRecordVersion;
    }
    ~RecordVersion410()
    {
        // Runs on every way out of the scope, so an exception during reading cannot leave the
        // application at 410.
        theApp.m_nLoadVersion = m_load;
        theApp.m_nSaveVersion = m_save;
    }
    RecordVersion410(const RecordVersion410&) = delete;
    RecordVersion410& operator=(const RecordVersion410&) = delete;

private:
    int m_load;
    int m_save;
};

} // namespace

std::vector<CVel*> ObjectsToCopy(CVelkDoc& doc, int mode, CVel* selected)
{
    std::vector<CVel*> objects;
    if (mode == MODE_SELECT) {
        if (selected && doc.FindObject(selected))
            objects.push_back(selected);
    } else if (mode == MODE_MULTISELECT) {
        for (CVelkDoc::TRACKER_POSITION pos = doc.GetLastTrackerPosition(); pos;) {
            CSelectionTracker* t = doc.GetPrevTracker(pos);
            if (t->m_pObject && doc.FindObject(t->m_pObject))
                objects.push_back(t->m_pObject);
        }
    }
    return objects;
}

std::string EncodeLabelObjects(const std::vector<CVel*>& objects)
{
    RecordVersion410 version;
    velk::Archive archive;
    archive.SetGrowBytes(kClipboardGrowBytes);
    WriteVelObjectList(archive, objects);
    return archive.TakeBytes();
}

bool DecodeLabelObjects(const std::string& payload, std::vector<std::unique_ptr<CVel>>& objects)
{
    objects.clear();
    // a copy of the bytes: the clipboard's data may change while objects are made
    const std::string bytes = payload;
    // Built outside the try, so it still holds in the handler and is undone on either return.
    RecordVersion410 version;
    try {
        velk::Archive archive(bytes.data(), bytes.size());
        objects = ReadVelObjectList(archive);
    } catch (const std::exception&) {
        objects.clear();
        return false;
    }
    return true;
}

velk::Rect PastedRect(const velk::Rect& copied, const velk::Rect& label)
{
    velk::Rect r = copied;
    r.Offset(20, 20);
    // Label right 400, copied right 390: 410 after the offset, so 10 back to 400. A rectangle
    // wider than the label ends up with its left edge outside.
    if (r.right > label.right)
        r.Offset(-(r.right - label.right), 0);
    if (r.bottom > label.bottom)
        r.Offset(0, -(r.bottom - label.bottom));
    return r;
}
