/*
 * Owns the objects of one label and keeps them sorted in print order, with m_nIndex numbering them
 * from 1 in that order. Most edits change the list, sort it, renumber it and send HINT_RELAYOUT to
 * the views; SetModifiedFlag(true) takes an undo checkpoint on the way, and snapshots go through
 * SerializeSnapshot. Sizes are held in dots, so they depend on the printer model: m_printerConfig
 * keeps the profile the label was laid out for, while theApp.m_printer is the active one, and
 * OnPrinterChanged converts between the two. Export and the check for older save versions walk the
 * same list.
 */
#include "label/VelkDoc.h"

#include "app/PrinterModels.h"
#include "label/BarcodeServices.h"
#include "label/LabelGeometry.h"
#include "label/ObjectArchive.h"
#include "label/TextServices.h"
#include "label/Units.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

using velk::Archive;
using velk::ArchiveException;

namespace {

// A function-local static is built on first use, so the dialog can be set even while other static
// objects are being constructed. It is empty until SetSaveFileDialog runs, so test it before
// calling.
SaveFileDialogFn& SaveDialog()
{
    static SaveFileDialogFn dialog;
    return dialog;
}

bool IsType(CVel* object, int type) { return object->GetType() == type; }

bool IsDataObject(CVel* object) { return IsDataObjectType(object->GetType()); }

// Lower-cases by Windows-1252 code, whatever the C locale. Capitals lie 32 below their small
// letters both in ASCII and from 0xC0 to 0xDE.
unsigned char LowerCase1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // 0xD7 is the multiplication sign, not a letter; adding 32 would turn it into the division
    // sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    // These four letters lie outside the regular blocks and have no common distance of 32 to their
    // small forms.
    switch (c) {
    case 0x8A: return 0x9A;   // S caron
    case 0x8C: return 0x9C;   // OE
    case 0x8E: return 0x9E;   // Z caron
    case 0x9F: return 0xFF;   // Y diaeresis
    default: return c;
    }
}

// Millimetres of a dot value, rounded up to the next hundredth.
double Millimetres(int value, float dotsPerMm)
{
    // Works in hundredths of a millimetre: 101 dots at 8 dots per mm give 10100 / 8 = 1262.5,
    // which the next line raises to 1263, that is 12.63. An exact 1250 stays 12.50.
    float quotient = static_cast<float>(value * 100) / dotsPerMm;
    return std::ceil(static_cast<double>(quotient)) * 0.01;
}

} // namespace

void SetSaveFileDialog(SaveFileDialogFn dialog) { SaveDialog() = std::move(dialog); }
const SaveFileDialogFn& GetSaveFileDialog() { return SaveDialog(); }

// ---------------------------------------------------------------- construction

CVelkDoc::CVelkDoc() : CUndoStore(theApp.m_general.NumberOfUndo)
{
    m_nGrowBytes = 0x8000;
    m_nCheckpointLock = 0;
    m_bCheckpointsOn = 1;
    // The profile is copied before anything else depends on the printer, so that OnPrinterChanged
    // later has an old model to compare with.
    TakePrinterConfig();
    m_bReady = 1;
    // Must be set before UpdateDotsPerMm, which reads it, and must agree with the 2 passed to
    // GetModelDefaultSize.
    m_nResolution = 2;
    const velk::Size size = GetModelDefaultSize(2);
    m_nWidth = size.cx;
    m_nLength = size.cy;
    // The highest dot index, not a size: a width of 800 gives 799.
    m_nMaxX = m_nWidth - 1;
    m_nMaxY = m_nLength - 1;
    m_nOffset = 0;
    m_nPrintEndSignal = 0;
    m_nFeed = 0;
    m_nBackfeed = 0;
    m_nLayoutLetter = 'A';
    m_sizeDoc = velk::Size{m_nWidth + 80, m_nLength + 80};
    UpdateDotsPerMm();
    const bool newProtocol = velk::IsNewProtocolModel(theApp.m_printer.Model);
    m_bReducedHeadEnergy = newProtocol ? 1 : 0;
    m_nContrast = newProtocol ? 50 : 10;
    m_nDocSaveVersion = LABEL_VERSION_CURRENT;
    theApp.m_nSaveVersion = LABEL_VERSION_CURRENT;
    theApp.m_labelDocuments.Add(this);
}

// Leaves the application's document list first, so nobody can reach the document through it while
// its objects are being deleted.
CVelkDoc::~CVelkDoc()
{
    theApp.m_labelDocuments.Remove(this);
    DeleteAllObjects();
    ClearSnapshots();
}

// The list owns its objects, and the selection list its trackers; both are deleted here. The
// variable, counter and clock counts are left as they are: DeleteContents resets those.
void CVelkDoc::DeleteAllObjects()
{
    ForgetPrintOrder();
    // Each object leaves the list before it is deleted, so the list holds no dangling pointer
    // while a destructor runs.
    while (!m_objects.IsEmpty())
        delete m_objects.RemoveHead();
    ClearSelectionTrackers();
    // May point to one of the objects just deleted.
    m_pNewObject = nullptr;
}

int CVelkDoc::DeleteContents()
{
    DeleteAllObjects();
    m_nCounterCount = 0;
    m_nVariableCount = 0;
    m_nClockCount = 0;
    return 0;
}

// ---------------------------------------------------------------- framework

void CVelkDoc::SetModifiedFlag(bool modified)
{
    // The qualified call reaches the base class; an unqualified one would call this method again
    // without end. Clearing the flag takes no checkpoint, and neither does setting it while
    // m_bCheckpointsOn is 0.
    velk::Document::SetModifiedFlag(modified);
    if (modified && m_bCheckpointsOn)
        CheckPoint();
}

bool CVelkDoc::OnNewDocument()
{
    DeleteContents();
    // Bypasses the override and then takes the checkpoint explicitly, so that the empty label is
    // recorded although the document counts as unmodified.
    velk::Document::SetModifiedFlag(false);
    CheckPoint();
    return true;
}

bool CVelkDoc::OnCloseDocument()
{
    // While m_bReady is 0 the close is refused and the contents stay untouched.
    if (m_bReady == 0) {
        velk::MessageBoxId(IDS_LABEL_PROCESS_RUNNING, velk::MB_ICONWARNING);
        return false;
    }
    DeleteContents();
    return true;
}

// Unknown codes are ignored and still answered with true. NOTIFY_TAKE_ACTIVE_PROFILE only copies
// the profile, without the rescaling of sizes and objects that NOTIFY_PRINTER_CHANGED brings.
bool CVelkDoc::OnAppNotify(int code)
{
    switch (code) {
    case NOTIFY_PRINTER_CHANGED:
        OnPrinterChanged();
        break;
    case NOTIFY_UNDO_LEVELS_CHANGED:
        OnUndoLevelsChanged();
        break;
    case NOTIFY_TAKE_ACTIVE_PROFILE:
        TakePrinterConfig();
        SetModifiedFlag(true);
        break;
    default:
        break;
    }
    return true;
}

void CVelkDoc::OnUndoLevelsChanged() { SetUndoLevels(theApp.m_general.NumberOfUndo); }

void CVelkDoc::SerializeSnapshot(Archive& archive)
{
    if (archive.IsStoring()) {
        // Snapshots hold every field, whatever version the next save writes.
        WriteLabel(archive, LABEL_VERSION_CURRENT);
        return;
    }
    // Tells the reading code that this is a snapshot, not a label file. Both ways out must clear
    // it again, or a later load would still find it set.
    m_bReadingSnapshot = true;
    try {
        // A failure ends here with a message and is not passed on to the caller; what was read up
        // to then stays in the document.
        ReadLabel(archive);
    } catch (const std::exception&) {
        m_bReadingSnapshot = false;
        velk::MessageBoxId(IDS_UNEXPECTED_FILE_FORMAT, velk::MB_ICONWARNING);
        return;
    }
    m_bReadingSnapshot = false;
}

void CVelkDoc::DeleteSnapshotContents() { DeleteContents(); }

// ---------------------------------------------------------------- objects

CVel* CVelkDoc::CreateObjectForTool(unsigned toolId)
{
    switch (toolId) {
    case TYPE_BARCODE: case TYPE_TEXT: case TYPE_LINE: case TYPE_IMAGE: case TYPE_BOX: case TYPE_TEXT_GR:
    case TYPE_FILL_AREA: case TYPE_EN_IMAGE: case TYPE_UCC_EAN128: case TYPE_GS1_DATABAR: case TYPE_ELLIPSE:
        break;
    default:
        return nullptr;
    }
    const VelClassInfo* cls = VelClassRegistry::Instance().FindByType(static_cast<int>(toolId));
    if (!cls)
        return nullptr;
    // The index 1 is provisional: AddObject numbers the object by its place in the list.
    return cls->createWithIndex(1);
}

CVel* CVelkDoc::CreateNewObject(unsigned toolId)
{
    m_pNewObject = nullptr;
    m_pNewObject = CreateObjectForTool(toolId);
    return m_pNewObject;
}

// Takes ownership of the object and puts it at its place in print order. Unlike the moves and
// DeleteObject, it does not set the modified flag, which is left to the caller.
void CVelkDoc::AddObject(CVel* object)
{
    if (!object)
        return;
    if (object->IsVariable())
        ++m_nVariableCount;
    auto& list = m_objects.Items();
    if (!PrintOrderKnown()) {
        // Once: is the list in print order and numbered? Otherwise it is
        // sorted with the new object, as before.
        int index = 1, previous = 0;
        bool ordered = true;
        for (CVel* o : list) {
            const int key = PrintOrderKey(o);
            if (key < previous || o->m_nIndex != index++) {
                ordered = false;
                break;
            }
            previous = key;
        }
        // The full sort forgets the known order, so KnowPrintOrder has to come after it. From then
        // on additions take the short way below, as long as PrintOrderKnown holds.
        if (!ordered) {
            m_objects.AddTail(object);
            SortForPrinting();
            RenumberObjects();
            KnowPrintOrder();
            return;
        }
    }
    // The sort is stable by the print-order key: the new object goes after
    // every object whose key is not greater than its own.
    const int key = PrintOrderKey(object);
    // Searches from the tail. With keys 0, 0, 1, 3 and a new key of 1, it steps over the 3 and
    // stops behind the 1; the new object gets index 4 and the one after it becomes 5. Objects
    // before it keep their numbers.
    auto at = list.end();
    while (at != list.begin() && PrintOrderKey(*std::prev(at)) > key)
        --at;
    int index = at == list.begin() ? 1 : (*std::prev(at))->m_nIndex + 1;
    for (auto it = list.insert(at, object); it != list.end(); ++it)
        (*it)->m_nIndex = index++;
    KnowPrintOrder();
    BroadcastHint(HINT_RELAYOUT);
}

// A cheap test by count and last object. It cannot notice a reordering in the middle or an object
// whose data kind, and so its key, has changed; code that does either must call ForgetPrintOrder.
bool CVelkDoc::PrintOrderKnown() const
{
    return m_bPrintOrderKnown && m_objects.GetCount() == m_nKnownCount &&
           (m_objects.IsEmpty() ? nullptr : m_objects.Items().back()) == m_pKnownTail;
}

void CVelkDoc::KnowPrintOrder()
{
    m_bPrintOrderKnown = true;
    m_nKnownCount = m_objects.GetCount();
    m_pKnownTail = m_objects.IsEmpty() ? nullptr : m_objects.Items().back();
}

void CVelkDoc::RenumberObjects()
{
    int index = 1;
    for (CVel* object : m_objects)
        object->m_nIndex = index++;
    BroadcastHint(HINT_RELAYOUT);
}

void CVelkDoc::MoveObjectToBack(CVel* object)
{
    POSITION pos = m_objects.Find(object);
    if (!pos)
        return;
    MoveObjectAtToBack(pos, object);
}

void CVelkDoc::MoveObjectToFront(CVel* object)
{
    POSITION pos = m_objects.Find(object);
    if (!pos)
        return;
    MoveObjectAtToFront(pos, object);
}

// Goes to the head and is then sorted, so it ends up first among the objects with its own
// print-order key, not before those with a lower one. With keys 0, 0, 1, 1, moving the last object
// makes it third.
void CVelkDoc::MoveObjectAtToBack(POSITION pos, CVel* object)
{
    if (!pos || !object)
        return;
    m_objects.RemoveAt(pos);
    m_objects.AddHead(object);
    SortForPrinting();
    SetModifiedFlag(true);
    RenumberObjects();
}

// The counterpart of MoveObjectAtToBack: the object ends up last among those with its own key, and
// objects with a higher key still follow it.
void CVelkDoc::MoveObjectAtToFront(POSITION pos, CVel* object)
{
    if (!pos || !object)
        return;
    m_objects.RemoveAt(pos);
    m_objects.AddTail(object);
    SortForPrinting();
    SetModifiedFlag(true);
    RenumberObjects();
}

// Removes the object from the list, adjusts the counts and deletes it; the caller's pointer is
// invalid after a return of true. A pointer that is not in the list is refused and not deleted.
bool CVelkDoc::DeleteObject(CVel* object)
{
    if (!object)
        return false;
    POSITION pos = m_objects.Find(object);
    if (!pos)
        return false;
    ForgetPrintOrder();
    // Sent while the object still exists, so that views can let go of their pointers to it.
    BroadcastHint(HINT_OBJECT_DELETING, object);
    // A view may have changed the list while handling the hint.
    pos = m_objects.Find(object);
    if (pos)
        m_objects.RemoveAt(pos);
    // The counts are taken from the object's own state, so this has to happen before the delete.
    if (object->IsVariable())
        --m_nVariableCount;
    if (IsDataObject(object)) {
        if (object->m_nDataKind == DATA_PRINTER_COUNTER)
            --m_nCounterCount;
        else if (object->m_nDataKind == DATA_PRINTER_CLOCK)
            --m_nClockCount;
    }
    if (m_pNewObject == object)
        m_pNewObject = nullptr;
    delete object;
    SetModifiedFlag(true);
    RenumberObjects();
    return true;
}

// Takes the last object in print order, which need not be the one added last.
bool CVelkDoc::DeleteTopObject()
{
    if (m_objects.IsEmpty())
        return false;
    return DeleteObject(m_objects.GetTail());
}

// Moves everything down for a positive dy. It neither sets the modified flag nor notifies the
// views.
void CVelkDoc::ShiftObjects(int dy)
{
    for (CVel* object : m_objects) {
        velk::Rect r = object->GetRect();
        object->SetBounds(r.left, r.top + dy, r.right, r.bottom + dy);
    }
}

bool CVelkDoc::BroadcastHint(int code, CVel* object) { return UpdateAllViews(code, object); }

// ---------------------------------------------------------------- print order

namespace {

// Moves the data objects that pass the test to the tail, in list order; all
// other objects keep their relative order.
template <class Test>
void MoveDataObjectsToEnd(CVelkDoc::ObjectList& objects, Test test)
{
    auto& list = objects.Items();
    // Collected first and moved afterwards: splicing during the walk would put each moved object
    // ahead of the iterator again, and the walk would not end. A splice moves the node itself, so
    // the stored iterators stay valid.
    std::vector<std::list<CVel*>::iterator> moving;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (IsDataObject(*it) && test(*it))
            moving.push_back(it);
    for (auto it : moving)
        list.splice(list.end(), list, it);
}

// The tests of the five passes of the print order, in the order they run.
bool IsVariablePass(CVel* o) { return o->IsVariable(); }
bool IsSerialPass(CVel* o) { return o->IsVariable() && o->IsSerialVariable(); }
// Looks at the data kind alone, because both users of these tests check IsDataObject first.
bool IsGeneratedPass(CVel* o) { return o->m_nDataKind == DATA_SOFTWARE_COUNTER || o->m_nDataKind == DATA_PC_TIME; }
bool IsCombinedPass(CVel* o) { return o->IsCombinedVariable(); }
bool IsCounterOrClockPass(CVel* o)
{
    return o->m_nDataKind == DATA_PRINTER_COUNTER || o->m_nDataKind == DATA_PRINTER_CLOCK;
}

} // namespace

// Of two objects the five passes put last the one that a later pass moved
// and the other did not; those that the passes treat alike keep their order.
// So the passes sort the list, stably, by this key: a bit per pass, the
// last pass the highest.
int CVelkDoc::PrintOrderKey(CVel* o)
{
    if (!IsDataObject(o))
        return 0;
    // Each bit outweighs all lower ones together: a serial variable has at least 1 + 2 = 3, and a
    // printer clock at least 16, so the clock comes later. The bits must follow the order of the
    // passes in SortForPrinting, or AddObject would insert at a different place than the sort.
    return (IsVariablePass(o) ? 1 : 0) | (IsSerialPass(o) ? 2 : 0) | (IsGeneratedPass(o) ? 4 : 0) |
           (IsCombinedPass(o) ? 8 : 0) | (IsCounterOrClockPass(o) ? 16 : 0);
}

void CVelkDoc::MoveVariablesToEnd() { MoveDataObjectsToEnd(m_objects, IsVariablePass); }

void CVelkDoc::MoveSerialVariablesToEnd() { MoveDataObjectsToEnd(m_objects, IsSerialPass); }

void CVelkDoc::MoveGeneratedToEnd() { MoveDataObjectsToEnd(m_objects, IsGeneratedPass); }

void CVelkDoc::MoveCombinedToEnd() { MoveDataObjectsToEnd(m_objects, IsCombinedPass); }

void CVelkDoc::MoveCountersAndClocksToEnd() { MoveDataObjectsToEnd(m_objects, IsCounterOrClockPass); }

// The order of the passes matters, as a later one overrides the earlier ones. Indexes are stale
// afterwards, so callers go on to RenumberObjects.
void CVelkDoc::SortForPrinting()
{
    ForgetPrintOrder();
    MoveVariablesToEnd();
    MoveSerialVariablesToEnd();
    MoveGeneratedToEnd();
    MoveCombinedToEnd();
    MoveCountersAndClocksToEnd();
}

// ---------------------------------------------------------------- multi-selection

CSelectionTracker* CVelkDoc::AddSelectionTracker()
{
    auto* tracker = new CSelectionTracker;
    m_selection.AddTail(tracker);
    return tracker;
}

// Looks the tracker up before deleting it, so a pointer that is not in the selection is left
// alone.
bool CVelkDoc::RemoveSelectionTracker(CSelectionTracker* tracker)
{
    if (!tracker)
        return false;
    TRACKER_POSITION pos = m_selection.Find(tracker);
    if (!pos)
        return false;
    m_selection.RemoveAt(pos);
    delete tracker;
    return true;
}

// The dominant tracker is the one at the head of the selection.
void CVelkDoc::MakeTrackerDominant(CSelectionTracker* tracker)
{
    TRACKER_POSITION pos = m_selection.Find(tracker);
    if (!pos)
        return;
    m_selection.MoveToHead(pos);
    SetModifiedFlag(true);
    RenumberObjects();
}

void CVelkDoc::ClearSelectionTrackers()
{
    while (!m_selection.IsEmpty())
        delete m_selection.RemoveHead();
}

// Empties the selection without deleting the trackers, unlike ClearSelectionTrackers; whoever
// still holds them must delete them.
void CVelkDoc::DetachSelectionTrackers() { m_selection.RemoveAll(); }

// ---------------------------------------------------------------- names and automation

void CVelkDoc::AssignDefaultNames()
{
    // Needs a walk of its own: the numbers start above the greatest in use anywhere in the list,
    // so a new name cannot clash with an object further on. If 7 is the greatest, they start at 8.
    int greatest = 0;
    for (CVel* object : m_objects)
        greatest = std::max(greatest, object->GetNameNumber());
    int next = greatest + 1;
    for (CVel* object : m_objects)
        next = object->AssignDefaultName(next);
}

// The first object with exactly this name decides, case included. If it is of another type, or its
// service is absent, the result is false and later objects of the same name are not tried.
bool CVelkDoc::SetObjectDataByName(const std::string& name, const std::string& data)
{
    for (CVel* object : m_objects) {
        if (object->m_strName != name)
            continue;
        bool taken = false;
        const int type = object->GetType();
        if (type == TYPE_TEXT) {
            if (CTextServices* text = GetTextServices()) {
                text->SetDataText(*object, data);
                taken = true;
            }
        } else if (type == TYPE_BARCODE || type == TYPE_UCC_EAN128 || type == TYPE_GS1_DATABAR) {
            if (CBarcodeServices* barcode = GetBarcodeServices()) {
                barcode->SetData(*object, data);
                // Comes after SetData, since the extent has to fit the new data.
                barcode->UpdateExtent(*object);
                taken = true;
            }
        }
        if (!taken)
            return false;
        BroadcastHint(HINT_RELAYOUT);
        return true;
    }
    return false;
}

void CVelkDoc::ExportDescription(std::string& file)
{
    file += "1,";
    std::string title = GetTitle();
    // Lower-cased so that the extension is found in any spelling; the exported name is therefore
    // lower case too. "Box.VLK" gives "box", and a title without the extension gives an empty
    // name.
    for (char& c : title)
        c = static_cast<char>(LowerCase1252(static_cast<unsigned char>(c)));
    size_t cut = title.find(".vlk");
    std::string name = cut == std::string::npos ? std::string() : title.substr(0, cut);
    file += velk::FormatC("\"%s\",", name.c_str());
    file += velk::FormatC("\"%s\",", "nomeprinter");
    file += velk::FormatC("%.2f,", Millimetres(m_nWidth, m_fDotsPerMmX));
    file += velk::FormatC("%.2f,", Millimetres(m_nLength, m_fDotsPerMmY));
    file += velk::FormatC("%.2f,", Millimetres(m_nOffset, m_fDotsPerMmY));
    file += velk::FormatC("%i,", m_nSpeed);
    file += velk::FormatC("%i,", m_bReducedHeadEnergy);
    file += velk::FormatC("%i,", m_nContrast);
    file += velk::FormatC("%.2f,", Millimetres(m_nBackfeed, m_fDotsPerMmY));
    file += velk::FormatC("%i,", m_bCutter);
    file += velk::FormatC("%i;", m_nCopiesBeforeCut);
    file += "\r\n";
    const velk::Size limits = GetModelLabelLimits(m_nResolution);
    // The 41 is the margin at which PrintableArea starts. The first value equals limits.cx -
    // (m_nMaxX + 1) - 41: with a limit of 832 and an m_nMaxX of 799 it is 832 - 800 - 41 = -9.
    for (CVel* object : m_objects)
        object->ExportDescriptionLine(file, limits.cx - m_nMaxX - 42, -m_nOffset - 41, m_nTextAlignment, limits.cx,
                                      limits.cy, m_nMaxX, m_nMaxY, m_bRotate180 ? 180 : 0, m_fDotsPerMmX,
                                      m_fDotsPerMmY, theApp.m_printer.PrinterSX);
}

void CVelkDoc::ExportVariableObjects(std::string& file)
{
    for (CVel* object : m_objects)
        if (IsDataObject(object))
            object->ExportDataLine(file);
}

// ---------------------------------------------------------------- configuration and geometry

void CVelkDoc::TakePrinterConfig()
{
    m_printerConfig = theApp.m_printer;
    // Cleared in the document's copy, as this setting belongs to the application;
    // ApplyPrinterConfig keeps the application's own value when it copies the profile back.
    m_printerConfig.UsaStampanteinetichetta = 0;
}

void CVelkDoc::ApplyPrinterConfig()
{
    const int ownPrinter = theApp.m_printer.UsaStampanteinetichetta;
    theApp.m_printer = m_printerConfig;
    theApp.m_printer.UsaStampanteinetichetta = ownPrinter;
}

void CVelkDoc::UpdateDotsPerMm()
{
    ModelDotsPerMm(theApp.m_printer.Model, m_nResolution, m_fDotsPerMmX, m_fDotsPerMmY);
}

// In document coordinates, which include the margin: an m_nMaxX of 799 gives 41 to 842 across. On
// a label turned by 180 degrees the offset moves the area down without changing its height.
velk::Rect CVelkDoc::PrintableArea() const
{
    velk::Rect r(41, 41, m_nMaxX + 43, m_nMaxY + 43);
    if (m_bRotate180) {
        r.top += m_nOffset;
        r.bottom += m_nOffset;
    }
    return r;
}

// Returns whether a mark or a text's rectangle changed. A GS1 DataBar outside the area is encoded
// and drawn anew each time and so counts as a change even if it was already marked.
bool CVelkDoc::MarkObjectsOutsidePrintableArea()
{
    const velk::Rect area = PrintableArea();
    bool changed = false;
    // Each object's mark and extent depend on nothing but the object and the
    // area, so one walk does both.
    for (CVel* object : m_objects) {
        const int type = object->GetType();
        if (!object->IsInRect(area, true)) {
            changed = changed || object->m_bNotPrintable != 1;
            object->m_bNotPrintable = 1;
            if (type == TYPE_GS1_DATABAR) {
                if (CBarcodeServices* barcode = GetBarcodeServices()) {
                    // A separate copy, so that the pointer passed to EncodeSymbolFile does not
                    // depend on the object being encoded.
                    std::string data = barcode->CopyData(*object);
                    barcode->EncodeSymbolFile(*object, data.c_str());
                    barcode->RenderSymbol(*object);
                }
                changed = true;
            }
        }
        if (type == TYPE_TEXT) {
            const velk::Rect before = object->m_rect;
            // A factor of 1 keeps the size but makes the text work out its rectangle again, which
            // is then compared with the one before.
            object->Scale(1.0, 1.0);
            changed = changed || !(object->m_rect == before);
        }
    }
    return changed;
}

// Runs after theApp.m_printer has received the new profile, while m_printerConfig still holds the
// old one. TakePrinterConfig must therefore stay behind everything that needs the old model.
void CVelkDoc::OnPrinterChanged()
{
    const int oldModel = m_printerConfig.Model;
    const int newModel = theApp.m_printer.Model;
    // Rescaling needs table entries for both models; otherwise the dot values stay and are only
    // limited below.
    const bool tabled = IsTabledModelCode(oldModel) && IsTabledModelCode(newModel);
    if (tabled) {
        m_nWidth = RescaleExtended(m_nWidth, WidthRescaleTable(newModel), WidthRescaleTable(oldModel));
        m_nLength = RescaleExtended(m_nLength, LengthRescaleTable(newModel), LengthRescaleTable(oldModel));
        m_nOffset = RescaleExtended(m_nOffset, LengthRescaleTable(newModel), LengthRescaleTable(oldModel));
    }
    const velk::Size limits = GetModelLabelLimits(m_nResolution);
    if (m_nWidth > limits.cx)
        m_nWidth = limits.cx;
    m_nMaxX = std::min(m_nWidth - 1, limits.cx - 1);
    // The length itself is not cut, only the last usable row: a length of 1000 with an offset of
    // 50 and a limit of 900 gives min(949, 899) = 899.
    m_nMaxY = std::min(m_nLength - m_nOffset - 1, limits.cy - 1);
    m_sizeDoc = velk::Size{m_nWidth + 80, m_nLength + 80};
    UpdateDotsPerMm();
    if (oldModel != newModel) {
        m_bReducedHeadEnergy = 1;
        if (tabled) {
            const double fx = WidthRescaleFactor(oldModel, newModel);
            const double fy = LengthRescaleFactor(oldModel, newModel);
            for (CVel* object : m_objects) {
                // The font is adapted before scaling, so that Scale already works with the new
                // model's font.
                if (IsType(object, TYPE_TEXT))
                    object->AdaptFontToModel(oldModel - 1, newModel - 1);
                object->Scale(fx, fy);
            }
        }
    }
    // Must follow the new m_nMaxX, m_nMaxY and object sizes, from which the marks are worked out.
    MarkObjectsOutsidePrintableArea();
    TakePrinterConfig();
    SetModifiedFlag(true);
    BroadcastHint(HINT_RELAYOUT);
}

// ---------------------------------------------------------------- refusals of older versions

int CVelkDoc::FindSaveRefusal(int version)
{
    if (version <= 360) {
        for (CVel* object : m_objects) {
            const int type = object->GetType();
            if (type == TYPE_UCC_EAN128)
                return IDS_LABEL_NO_UCCEAN128;
            if (type == TYPE_GS1_DATABAR)
                return IDS_LABEL_NO_GS1_DATABAR;
            if (type == TYPE_ELLIPSE)
                return IDS_LABEL_NO_ELLIPSE;
        }
    }
    if (version <= 370) {
        for (CVel* object : m_objects) {
            const int type = object->GetType();
            if (type == TYPE_GS1_DATABAR)
                return IDS_LABEL_NO_GS1_DATABAR;
            if (type == TYPE_ELLIPSE)
                return IDS_LABEL_NO_ELLIPSE;
        }
    }
    if (version <= 400) {
        for (CVel* object : m_objects)
            if (IsType(object, TYPE_ELLIPSE))
                return IDS_LABEL_NO_ELLIPSE;
    }
    if (version <= 370) {
        CTextServices* text = GetTextServices();
        CBarcodeServices* barcode = GetBarcodeServices();
        for (CVel* object : m_objects) {
            const int type = object->GetType();
            if (type == TYPE_GS1_DATABAR)
                return IDS_LABEL_NO_GS1_DATABAR;
            // The highest format allowed depends on the object type: printer clock format 8 is
            // refused for a text but accepted for a barcode. Without the service the formats are
            // not checked.
            if (type == TYPE_TEXT && text) {
                if (object->m_nDataKind == DATA_SPECIAL && text->SpecialFormat(*object) > 13)
                    return IDS_LABEL_NO_SPECIAL_FORMAT;
                if (object->m_nDataKind == DATA_PRINTER_CLOCK && text->PrinterClockFormat(*object) > 7)
                    return IDS_LABEL_NO_RTC_FORMAT;
            } else if (type == TYPE_BARCODE && barcode) {
                if (object->m_nDataKind == DATA_SPECIAL && barcode->SpecialFormat(*object) > 13)
                    return IDS_LABEL_NO_SPECIAL_FORMAT;
                if (object->m_nDataKind == DATA_PRINTER_CLOCK && barcode->PrinterClockFormat(*object) > 9)
                    return IDS_LABEL_NO_RTC_FORMAT;
            }
        }
    }
    return 0;
}
