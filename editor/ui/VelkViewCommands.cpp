// The label view's editing commands: tools, z-order, delete, select all,
// alignment, centring, even spacing, same size, walking with Tab, index
// tags, properties, undo and redo, and the context menus.
#include "editor/ui/VelkView.h"

#include "app/PrinterModels.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "label/VelkDoc.h"
#include "label/ui/LabelSettingsDlg.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <vector>

namespace {

// A tool id does more than pick a command: RunCommand stores it in m_nTool, CursorForHit returns
// it as the cursor in insert mode, and OnLButtonDown passes it to CreateNewObject. An id added
// here therefore has to mean something in those places too.
bool IsToolCommand(unsigned id)
{
    switch (id) {
    case 32773: case 32785: case 32771: case 32781: case 32784: case 32787: case 32910:
    case 32879: case 32881: case 32882: case 32782: case 32789: case 32817:
        return true;
    default:
        return id >= 32818 && id <= 32822;
    }
}

constexpr unsigned kLabelSettingsCommand = 32775;

} // namespace

// Derives a command's state from the mode and the selection alone. The context menu uses it to
// grey its entries and RunCommand asks again before acting, so both follow the same rule.
bool CVelkView::IsCommandEnabled(unsigned id) const
{
    const CVelkDoc* doc = GetLabelDocument();
    // In insert mode and during a group move m_pTracker can hold a preview shape, so a held object
    // counts as a selection only in select mode.
    const bool single = m_nMode == MODE_SELECT && m_pTracker->m_pObject != nullptr;
    const bool multi = m_nMode == MODE_MULTISELECT;
    if (IsToolCommand(id))
        return m_nMode == MODE_INSERT;
    if (id >= ID_ZOOM_REAL && id <= ID_ZOOM_200)
        return true;
    switch (id) {
    case 32783: case 32861: case 57642: case 32813: case 32814:
        return true;
    case 32791: case 32792: case 32904:
        return single;
    case 32808: case 32803: case 32804:
        return single || multi;
    case 57643:
        return doc && doc->CanUndo();
    case 57644:
        return doc && doc->CanRedo();
    case 32794: case 32795: case 32796: case 32800: case 32798: case 32799: case 32805: case 32806: case 32807:
        return multi;
    // Spacing needs three trackers because the two outer objects set the span and at least one
    // must lie between them. OnSpaceEvenly counts again, leaving out trackers without an object.
    case 32801: case 32802:
        return multi && doc && doc->m_selection.GetCount() >= 3;
    case kLabelSettingsCommand:
        return doc != nullptr;
    // An id without a case counts as disabled, so RunCommand refuses it before reaching its own
    // switches. A new command needs a case here as well as in the dispatch.
    default:
        return false;
    }
}

bool CVelkView::IsCommandChecked(unsigned id) const
{
    if (IsToolCommand(id))
        return id == m_nTool;
    if (id == 32783)
        return m_bSelectionTool;
    if (id == 32861)
        return m_bShowIndexes;
    return IsZoomChecked(id);
}

// Runs a command in fixed stages: the enabled test, then tools and zoom, which return at once,
// then the refusal during printing, the end of any drag, and the handler. False means that the
// command was refused or, for zoom, whatever SetZoom reports.
bool CVelkView::RunCommand(unsigned id)
{
    if (!GetLabelDocument() || !IsCommandEnabled(id))
        return false;
    if (IsToolCommand(id)) {
        m_nTool = id;
        return true;
    }
    if (id >= ID_ZOOM_REAL && id <= ID_ZOOM_200)
        return SetZoom(id);
    // the commands that change objects wait for a print of the document
    switch (id) {
    // A new command that changes objects has to be listed here as well as in the dispatch below.
    // The selection tool, index display, select all and the two walking commands are left out and
    // stay available during a print.
    case 32791: case 32792: case 32808: case 57643: case 57644: case 32794: case 32795: case 32796: case 32800:
    case 32798: case 32799: case 32801: case 32802: case 32803: case 32804: case 32805: case 32806: case 32807:
    case 32904: case kLabelSettingsCommand:
        if (RefusedWhilePrinting())
            return false;
        break;
    default:
        break;
    }
    // The handlers read m_pTracker and the document's trackers as the real selection. During a
    // drag these may hold a preview shape or shifted rectangles, so the drag has to end before the
    // dispatch.
    CancelDrag();
    switch (id) {
    case 32783: OnSelectionTool(); break;
    case 32861: OnShowIndexes(); break;
    case 32791: OnObjectToFront(); break;
    case 32792: OnObjectToBack(); break;
    case 32808: OnEditDelete(); break;
    case 57642: OnEditSelectAll(); break;
    case 57643: OnEditUndo(); break;
    case 57644: OnEditRedo(); break;
    case 32794: case 32795: case 32796: case 32800: OnAlign(id); break;
    case 32798: case 32799: OnCentreOnDominant(id); break;
    case 32801: case 32802: OnSpaceEvenly(id); break;
    case 32803: case 32804: OnCentreInLabel(id); break;
    case 32805: case 32806: case 32807: OnSameSize(id); break;
    case 32813: OnNextObject(); break;
    case 32814: OnPrevObject(); break;
    case 32904: OnEditProperties(); break;
    case kLabelSettingsCommand:
        if (OnLabelSettings(*GetLabelDocument(), this))
            update();
        break;
    default:
        return false;
    }
    return true;
}

// Leaves nothing selected in this view. Insert mode survives the call, while select, multiselect
// and busy mode all end up as select mode.
void CVelkView::DropSelection()
{
    if (m_nMode == MODE_MULTISELECT)
        ClearMultiSelection();
    DetachTracker(*m_pTracker);
    if (m_nMode != MODE_INSERT)
        m_nMode = MODE_SELECT;
}

void CVelkView::OnSelectionTool()
{
    m_bSelectionTool = !m_bSelectionTool;
    if (m_bSelectionTool) {
        m_nMode = MODE_SELECT;
    } else {
        // This must run before the mode changes: DropSelection clears a multiselection only while
        // m_nMode still says so. The tracker also has to be free, since insert mode attaches its
        // preview shape to it.
        DropSelection();
        m_nMode = MODE_INSERT;
    }
    if (CVelkDoc* doc = GetLabelDocument())
        UpdateAllViews(*doc, nullptr, nullptr);
}

void CVelkView::OnShowIndexes()
{
    CVelkDoc* doc = GetLabelDocument();
    m_bShowIndexes = !m_bShowIndexes;
    // Names are assigned only when the display is switched on; switching it off leaves the objects
    // as they are. Both directions broadcast a relayout to the document's views.
    if (m_bShowIndexes)
        doc->AssignDefaultNames();
    doc->BroadcastHint(HINT_RELAYOUT);
}

// A change of order leaves the object's bounds alone, so one rectangle describes the repaint. It
// is grown by 5 on each side: an object at (100, 50, 200, 80) gives (95, 45, 205, 85).
void CVelkView::MoveInZOrder(bool toFront)
{
    CVelkDoc* doc = GetLabelDocument();
    CVel* object = m_pTracker->m_pObject;
    velk::Rect r = object->GetRect();
    r.Inflate(5, 5);
    m_pHint->rect1 = r;
    m_pHint->count = 1;
    if (toFront)
        doc->MoveObjectToFront(object);
    else
        doc->MoveObjectToBack(object);
    UpdateAllViews(*doc, nullptr, m_pHint.get());
}

void CVelkView::OnEditDelete()
{
    CVelkDoc* doc = GetLabelDocument();
    if (m_nMode == MODE_SELECT) {
        if (doc->DeleteObject(m_pTracker->m_pObject))
            UpdateAllViews(*doc, nullptr, nullptr);
        return;
    }
    if (m_nMode != MODE_MULTISELECT)
        return;
    // Busy mode makes both the single and the multi test in IsCommandEnabled false, so commands
    // that need a selection stay disabled while the objects are going away.
    m_nMode = MODE_BUSY;
    // the objects first: the deletions' hints may end the list elsewhere
    std::vector<CVel*> objects;
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
        CSelectionTracker* t = doc->GetNextTracker(pos);
        objects.push_back(t->m_pObject);
        DetachTracker(*t);
    }
    doc->ClearSelectionTrackers();
    // With checkpoints off, the deletions in the loop do not leave an undo step each. They are
    // switched on again before SetModifiedFlag, which writes one snapshot for the whole group, and
    // only if at least one object was deleted.
    doc->m_bCheckpointsOn = 0;
    int deleted = 0;
    for (CVel* o : objects)
        if (o && doc->FindObject(o) && doc->DeleteObject(o))
            ++deleted;
    doc->m_bCheckpointsOn = 1;
    if (deleted > 0)
        doc->SetModifiedFlag(true);
    m_nMode = MODE_SELECT;
    UpdateAllViews(*doc, nullptr, nullptr);
}

// Selects through m_pTracker when there is one object and through the document's tracker list when
// there are more. In an empty document the old selection is dropped, but insert mode stays insert
// mode.
void CVelkView::OnEditSelectAll()
{
    CVelkDoc* doc = GetLabelDocument();
    DropSelection();
    const size_t n = doc->GetObjectCount();
    if (n >= 1) {
        m_bSelectionTool = true;
        m_nMode = MODE_SELECT;
    }
    if (n == 1) {
        AttachTracker(*m_pTracker, doc->m_objects.GetHead());
    } else if (n > 1) {
        // The tracker list belongs to the document and is shared by its views, so a view still
        // holding a multiselection has to let go before new trackers are added.
        doc->BroadcastHint(HINT_CLEAR_MULTISELECTION);
        for (CVelkDoc::POSITION pos = doc->GetLastObjectPosition(); pos;)
            AttachTracker(*doc->AddSelectionTracker(), doc->GetPrevObject(pos));
        m_nMode = MODE_MULTISELECT;
    }
    UpdateAllViews(*doc, nullptr, nullptr);
}

namespace {

// Every view of the document lets go of its objects (an undo or redo
// frees them all).
void DropSelectionsOfAllViews(CVelkDoc& doc)
{
    for (velk::View* v : doc.Views())
        if (auto* view = dynamic_cast<CVelkView*>(v)) {
            // The drag ends first because it may have a preview shape on the tracker or a
            // half-drawn new shape registered with the document; DropSelection then releases what
            // remains selected.
            view->CancelDrag();
            view->DropSelection();
        }
    doc.ClearSelectionTrackers();
    doc.m_pNewObject = nullptr;
}

} // namespace

// Selections are dropped in every view before the step, because trackers hold plain object
// pointers that would outlive the objects. The views are updated even when no step was left to
// undo.
void CVelkView::OnEditUndo()
{
    CVelkDoc* doc = GetLabelDocument();
    DropSelectionsOfAllViews(*doc);
    if (doc->CanUndo())
        doc->Undo();
    UpdateAllViews(*doc, nullptr, nullptr);
}

// Follows the same order as OnEditUndo: let go of the objects, take the step if there is one, then
// update the views.
void CVelkView::OnEditRedo()
{
    CVelkDoc* doc = GetLabelDocument();
    DropSelectionsOfAllViews(*doc);
    if (doc->CanRedo())
        doc->Redo();
    UpdateAllViews(*doc, nullptr, nullptr);
}

// Shared frame of aligning and resizing: the head of the tracker list is the dominant object and
// stays put, and place computes the new rectangle for each other object. The modified flag is set
// once after the loop, so the whole command makes one undo snapshot.
void CVelkView::FollowDominant(const std::function<velk::Rect(const velk::Rect& dominant, CVel& object)>& place)
{
    CVelkDoc* doc = GetLabelDocument();
    if (m_nMode != MODE_MULTISELECT || doc->m_selection.IsEmpty() || !doc->m_selection.GetHead()->m_pObject)
        return;
    const velk::Rect d = doc->m_selection.GetHead()->m_pObject->GetRect();
    bool first = true;
    // Clearing first in the loop header makes it happen on continue as well, so exactly the head
    // tracker is passed over.
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos; first = false) {
        CVel* o = doc->GetNextTracker(pos)->m_pObject;
        if (first || !o)
            continue;
        const velk::Rect r = place(d, *o);
        o->SetBounds(r.left, r.top, r.right, r.bottom);
    }
    // The trackers keep rectangles of their own, which OnSpaceEvenly and the drags work from, so
    // they are attached again after the objects have moved.
    RefreshTrackers();
    UpdateAllViews(*doc, nullptr, nullptr);
    doc->SetModifiedFlag(true);
}

// Computes a shift only, so an object keeps its size. Aligning left with a dominant left edge of
// 100 moves an object from 140..180 by -40 to 100..140.
void CVelkView::OnAlign(unsigned id)
{
    FollowDominant([id](const velk::Rect& d, CVel& o) {
        velk::Rect r = o.GetRect();
        int dx = 0, dy = 0;
        switch (id) {
        case 32794: dx = d.left - r.left; break;
        case 32795: dx = d.right - r.right; break;
        case 32796: dy = d.top - r.top; break;
        case 32800: dy = d.bottom - r.bottom; break;
        // Brings the two middles together. With the dominant at 100..200 and an object at 20..50,
        // dy is 100 + 50 - 15 - 20 = 115, giving 135..165 around the same middle, 150. The halves
        // are truncated separately, so odd sizes can end up a dot apart.
        case 32798: dy = d.top + (d.bottom - d.top) / 2 - (r.bottom - r.top) / 2 - r.top; break;
        case 32799: dx = d.left + (d.right - d.left) / 2 - (r.right - r.left) / 2 - r.left; break;
        default: break;
        }
        r.Offset(dx, dy);
        return r;
    });
}

// Command 32805 takes over the width, 32806 the height and 32807 both. The top left corner is the
// fixed point: with a dominant width of 80, an object at 10..40 is proposed as 10..90.
void CVelkView::OnSameSize(unsigned id)
{
    FollowDominant([id](const velk::Rect& d, CVel& o) {
        const velk::Rect r = o.GetRect();
        velk::Rect proposal = r;
        if (id == 32805 || id == 32807)
            proposal.right = r.left + d.Width();
        if (id == 32806 || id == 32807)
            proposal.bottom = r.top + d.Height();
        // the object may correct or refuse the proposal
        o.ConstrainResize(proposal, r);
        return proposal;
    });
}

// Centres the selection as a block: one shift is computed from the union and applied to every
// object, so the distances between them are kept. Command 32804 works across, the other one down.
void CVelkView::OnCentreInLabel(unsigned id)
{
    CVelkDoc* doc = GetLabelDocument();
    TakeLabelRect();
    std::vector<CVel*> objects;
    velk::Rect u;
    if (m_nMode == MODE_SELECT && m_pTracker->m_pObject) {
        objects.push_back(m_pTracker->m_pObject);
        u = m_pTracker->m_pObject->GetRect();
    } else if (m_nMode == MODE_MULTISELECT) {
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
            if (CVel* o = doc->GetNextTracker(pos)->m_pObject)
                objects.push_back(o);
        u = SelectionUnion();
    }
    if (objects.empty())
        return;
    const velk::Rect& l = m_rectLabel;
    int dx = 0, dy = 0;
    // With the label at 40..440 and the union at 100..160, dx is 200 + 40 - 30 - 100 = 110. The
    // union moves to 210..270, whose middle is the label's middle, 240.
    if (id == 32804)
        dx = (l.right - l.left) / 2 + l.left - (u.right - u.left) / 2 - u.left;
    else
        dy = (l.bottom - l.top) / 2 + l.top - (u.bottom - u.top) / 2 - u.top;
    for (CVel* o : objects) {
        velk::Rect r = o->GetRect();
        r.Offset(dx, dy);
        o->SetBounds(r.left, r.top, r.right, r.bottom);
    }
    RefreshTrackers();
    UpdateAllViews(*doc, nullptr, nullptr);
    doc->SetModifiedFlag(true);
}

// Keeps the first object in place and sets the others behind it with equal gaps, horizontally for
// 32801 and vertically otherwise. The lo and hi helpers pick the edges of the chosen axis, so the
// rest of the method is written once.
void CVelkView::OnSpaceEvenly(unsigned id)
{
    CVelkDoc* doc = GetLabelDocument();
    if (m_nMode != MODE_MULTISELECT || doc->m_selection.GetCount() < 3)
        return;
    const bool across = id == 32801;
    auto lo = [across](const velk::Rect& r) { return across ? r.left : r.top; };
    auto hi = [across](const velk::Rect& r) { return across ? r.right : r.bottom; };
    std::vector<CSelectionTracker*> rest;
    long long sum = 0;
    int minLo = 0, maxHi = 0;
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
        CSelectionTracker* t = doc->GetNextTracker(pos);
        if (!t->m_pObject)
            continue;
        const velk::Rect& r = t->m_rect;
        if (rest.empty()) {
            minLo = lo(r);
            maxHi = hi(r);
        }
        minLo = std::min(minLo, lo(r));
        maxHi = std::max(maxHi, hi(r));
        sum += hi(r) - lo(r);
        rest.push_back(t);
    }
    const long long span = static_cast<long long>(maxHi) - minLo;
    const long long n = static_cast<long long>(rest.size());
    // When the sizes add up to more than the span, the gap would be negative. The objects then
    // stay where they are and the document is not marked as modified.
    if (n < 3 || span < sum)
        return;
    // ascending by the leading edge; of equal edges the later tracker first
    std::vector<CSelectionTracker*> order;
    while (!rest.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < rest.size(); ++i)
            if (lo(rest[i]->m_rect) <= lo(rest[best]->m_rect))
                best = i;
        order.push_back(rest[best]);
        rest.erase(rest.begin() + static_cast<long>(best));
    }
    // For 0..20, 30..50 and 90..100 the span is 100, the sizes sum to 50 and the gap is 50 / 2 =
    // 25, so the middle object moves to 45..65. A remainder is dropped, which can leave the last
    // object slightly short of its old edge.
    const int gap = static_cast<int>((span - sum) / (n - 1));
    int previousEnd = hi(order.front()->m_rect);
    for (size_t i = 1; i < order.size(); ++i) {
        CVel* o = order[i]->m_pObject;
        velk::Rect r = order[i]->m_rect;
        const int shift = previousEnd + gap - lo(r);
        if (across)
            r.Offset(shift, 0);
        else
            r.Offset(0, shift);
        o->SetBounds(r.left, r.top, r.right, r.bottom);
        // Reads the bounds back from the object instead of using r, so the next gap starts at the
        // edge the object really took.
        previousEnd = hi(o->GetRect());
    }
    RefreshTrackers();
    UpdateAllViews(*doc, nullptr, nullptr);
    doc->SetModifiedFlag(true);
}

void CVelkView::WalkObjects(bool forward)
{
    CVelkDoc* doc = GetLabelDocument();
    if (m_nMode == MODE_INSERT || doc->IsEmpty())
        return;
    if (m_nMode == MODE_MULTISELECT) {
        // The dominant object has to be read before the multiselection is cleared, as the tracker
        // list is given up there. The walk then continues from that object.
        CVel* dominant = doc->m_selection.IsEmpty() ? nullptr : doc->m_selection.GetHead()->m_pObject;
        ClearMultiSelection();
        AttachTracker(*m_pTracker, dominant);
    }
    CVel* selected = m_pTracker->m_pObject;
    // past the end the walk wraps around
    CVel* const wrapped = forward ? doc->m_objects.GetHead() : doc->m_objects.GetTail();
    CVel* next = wrapped;
    if (CVelkDoc::POSITION pos = selected ? doc->FindObject(selected) : CVelkDoc::POSITION{}) {
        // The first call steps over the selected object itself. If pos is still valid it stands on
        // the neighbour, which the second call returns; otherwise next keeps the wrapped object.
        forward ? doc->GetNextObject(pos) : doc->GetPrevObject(pos);
        if (pos)
            next = forward ? doc->GetNextObject(pos) : doc->GetPrevObject(pos);
    }
    if (next != selected)
        AttachTracker(*m_pTracker, next);
}

void CVelkView::OnEditProperties()
{
    CVelkDoc* doc = GetLabelDocument();
    CVel* object = m_pTracker->m_pObject;
    if (m_nMode != MODE_SELECT || !object)
        return;
    TakeLabelRect();
    // The dialog gets the label rectangle with the top offset taken out, and the offset as a
    // separate argument. The offset is 0 unless the document is rotated by 180 degrees.
    velk::Rect label = m_rectLabel;
    label.Offset(0, -m_nTopOffset);
    const bool wasVariable = object->IsVariable();
    const int answer = object->EditProperties(label, m_nTopOffset, doc->m_fDotsPerMmX, doc->m_fDotsPerMmY);
    if (answer == -1) {
        velk::MessageBoxText("The properties of this object cannot be edited yet.", velk::MB_OK);
        return;
    }
    if (answer != velk::IDOK)
        return;
    // the count first: the undo snapshot that SetModifiedFlag writes counts
    // the variable objects again, and would be counted twice after it
    const bool isVariable = object->IsVariable();
    if (wasVariable && !isVariable)
        --doc->m_nVariableCount;
    else if (!wasVariable && isVariable)
        ++doc->m_nVariableCount;
    doc->SetModifiedFlag(true);
    doc->SortForPrinting();
    doc->RenumberObjects();
    // Attaches the tracker again because the dialog may have changed the object's bounds; the
    // update and the status bar then show the new ones.
    AttachTracker(*m_pTracker, object);
    UpdateAllViews(*doc, nullptr, nullptr);
    ShowSelectionInStatusBar();
}

// ---------------------------------------------------------------- context menus

void CVelkView::OnRButtonDown(velk::Point p, const QPoint& global)
{
    if (m_nMode != MODE_SELECT || !GetLabelDocument())
        return;
    OnSetCursor(p);
    // Any object under the pointer brings up the object menu, selected or not. The click does not
    // change the selection, so the entries act on the object in m_pTracker and are greyed when
    // there is none.
    if (TopmostAt(p))
        m_nHit = HIT_INSIDE;
    // Depends on the order of the hit codes: the handles and HIT_INSIDE must form one unbroken
    // range starting at HIT_TOP_LEFT.
    const bool objectMenu = m_nHit >= HIT_TOP_LEFT && m_nHit <= HIT_INSIDE;
    m_nLastContextMenu = objectMenu ? 134 : 135;
    // popup returns while the menu is still open, so the menu lives in a member and is deleted
    // when the next one is built.
    delete m_pContextMenu;
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName(objectMenu ? QStringLiteral("ContextMenu134") : QStringLiteral("ContextMenu135"));
    auto add = [this](unsigned id, const char* text) {
        QAction* a = m_pContextMenu->addAction(QString::fromLatin1(text));
        // The state is fixed when the menu opens. RunCommand checks it again on triggering, in
        // case it has changed since.
        a->setEnabled(IsCommandEnabled(id));
        QObject::connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    };
    if (objectMenu) {
        add(32792, "Bac&kground\tCtrl+PgDown");
        add(32791, "Fo&reground\tCtrl+PgUp");
        m_pContextMenu->addSeparator();
        add(32904, "P&roperties...");
    } else {
        add(kLabelSettingsCommand, "&Label setting...\tF11");
    }
    m_pContextMenu->popup(global);
}

// ---------------------------------------------------------------- keys

bool CVelkView::focusNextPrevChild(bool) { return false; }

// Tab arrives here because focusNextPrevChild returns false; otherwise Qt would use it to move the
// focus. The event is accepted even if RunCommand does nothing, as in insert mode.
void CVelkView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        RunCommand(32813);
        event->accept();
        return;
    }
    // Qt normally reports Shift+Tab as Key_Backtab, but the plain key with the Shift modifier is
    // taken as well.
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        RunCommand(32814);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
