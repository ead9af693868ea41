/*
 * Moves label objects between a document and the system clipboard as one encoded byte string. A
 * cut is a copy followed by deletion; a paste decodes the bytes, adds the objects to the document
 * and selects them. A single selection lives in the view's own tracker, a multi-selection in the
 * document's trackers, and the view's mode says which of the two counts, so a command that changes
 * the selection has to leave all three in agreement. Cut and paste ask MayChange before they touch
 * the document.
 */
#include "editor/ui/ClipboardCommands.h"

#include "app/VelkApp.h"
#include "editor/EditorModes.h"
#include "editor/LabelClipboard.h"
#include "editor/ui/VelkView.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "platform/MessageService.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would pop one that it never pushed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString Format() { return QString::fromLatin1(kLabelObjectClipboardFormat); }

// False after message 123 while a job prints the document (the composer
// walks its objects while the port pumps messages).
bool MayChange(CVelkDoc& doc)
{
    if (!IsDocumentPrinting(doc))
        return true;
    velk::MessageBoxId(IDS_LABEL_PROCESS_RUNNING, velk::MB_ICONWARNING);
    return false;
}

void CopyObjects(CVelkView& view, CVelkDoc& doc)
{
    const std::vector<CVel*> objects = ObjectsToCopy(doc, view.m_nMode, view.Selected());
    if (objects.empty())
        return;
    // An empty list has returned by now, so a copy of nothing leaves the clipboard as it was.
    const std::string payload = EncodeLabelObjects(objects);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    // The size is passed along, so a zero byte in the payload does not cut it short.
    data->setData(Format(), QByteArray(payload.data(), static_cast<qsizetype>(payload.size())));
    // The clipboard takes ownership of data; it must not be deleted here.
    clipboard->setMimeData(data);
}

} // namespace

bool CanCopyObjects(const CVelkView& view)
{
    return (view.m_nMode == MODE_SELECT && view.Selected()) || view.m_nMode == MODE_MULTISELECT;
}

bool CanPasteObjects() { return theApp.m_bClipboardHasData != 0; }

void OnEditCopy(CVelkView& view)
{
    CVelkDoc* doc = view.GetLabelDocument();
    if (!doc || !CanCopyObjects(view))
        return;
    WaitCursor wait;
    CopyObjects(view, *doc);
}

void OnEditCut(CVelkView& view)
{
    CVelkDoc* doc = view.GetLabelDocument();
    // MayChange comes last, so its message shows only when there is something to cut.
    if (!doc || !CanCopyObjects(view) || !MayChange(*doc))
        return;
    WaitCursor wait;
    CopyObjects(view, *doc);
    if (view.m_nMode == MODE_SELECT) {
        if (doc->DeleteObject(view.Selected()))
            CVelkView::UpdateAllViews(*doc, nullptr, nullptr);
        return;
    }
    // the views ignore the deletion hints; one undo step for all
    view.m_nMode = MODE_BUSY;
    doc->m_bCheckpointsOn = 0;
    // Objects are collected while their trackers are detached and deleted only after the walk, so
    // the loop never deletes what a tracker still to be visited points at.
    std::vector<CVel*> cut;
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
        CSelectionTracker* t = doc->GetNextTracker(pos);
        cut.push_back(t->m_pObject);
        view.DetachTracker(*t);
    }
    bool deleted = false;
    for (CVel* object : cut)
        if (doc->DeleteObject(object))
            deleted = true;
    doc->m_bCheckpointsOn = 1;
    // One call for the whole cut, made with checkpoints on again; when no deletion succeeded it is
    // left out.
    if (deleted)
        doc->SetModifiedFlag(true);
    doc->ClearSelectionTrackers();
    view.m_nMode = MODE_SELECT;
    CVelkView::UpdateAllViews(*doc, nullptr, nullptr);
}

void OnEditPaste(CVelkView& view)
{
    CVelkDoc* doc = view.GetLabelDocument();
    if (!doc || !MayChange(*doc))
        return;
    WaitCursor wait;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(Format()))
        return;
    const QByteArray bytes = data->data(Format());
    std::vector<std::unique_ptr<CVel>> objects;
    // read whole before the document is touched; unreadable data pastes nothing
    if (!DecodeLabelObjects(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), objects) ||
        objects.empty())
        return;

    // the selection goes
    doc->BroadcastHint(HINT_CLEAR_MULTISELECTION);
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
        view.DetachTracker(*doc->GetNextTracker(pos));
    doc->ClearSelectionTrackers();
    // The view's own tracker is not in the document's list, so the loop above does not reach it.
    if (view.m_pTracker->m_pObject)
        view.DetachTracker(*view.m_pTracker);

    const velk::Rect label = view.LabelRect();
    velk::Rect changed;
    std::vector<CVel*> pasted;
    for (std::unique_ptr<CVel>& owned : objects) {
        // From here the list no longer frees the object; the raw pointer goes to the document.
        CVel* object = owned.release();
        object->ClearNames();
        doc->AddObject(object);
        const velk::Rect r = PastedRect(object->m_rect, label);
        object->SetBounds(r.left, r.top, r.right, r.bottom);
        view.AttachTracker(*doc->AddSelectionTracker(), object);
        // Read back after SetBounds and widened by 5 on each side: 100,50 to 200,90 repaints 95,45
        // to 205,95.
        velk::Rect grown = object->m_rect;
        grown.Inflate(5, 5);
        changed = changed.United(grown);
        pasted.push_back(object);
    }
    doc->SetModifiedFlag(true);

    // The loop gave each object a document tracker. A lone object is moved to the view's own
    // tracker, the one MODE_SELECT works with.
    if (pasted.size() == 1) {
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
            view.DetachTracker(*doc->GetNextTracker(pos));
        doc->ClearSelectionTrackers();
        view.m_nMode = MODE_SELECT;
        view.AttachTracker(*view.m_pTracker, pasted.front());
    } else {
        // the head of the document's trackers, the first pasted, is dominant
        view.m_nMode = MODE_MULTISELECT;
    }
    view.m_pHint->rect1 = changed;
    view.m_pHint->count = 1;
    CVelkView::UpdateAllViews(*doc, nullptr, view.m_pHint.get());
}
