/*
 * Supplies label objects and text and barcode services that log calls as plain text, for tests
 * that need no real drawing or encoding. Constructing a TestClasses registers the object class and
 * swaps the services in; its destructor puts the earlier services back. NewObject finds its class
 * in that registry, so a TestClasses must be alive when it is called. The services keep their log
 * in calls and each object its own in m_calls, in the order of the calls. The service methods that
 * use their argument cast it to CTestObject unchecked, so they must be given objects of that
 * class.
 */
#include "tests/label/TestObjects.h"

#include "app/VelkApp.h"
#include "platform/CFormat.h"

#include <cmath>
#include <stdexcept>

namespace labeltest {

void CTestObject::Serialize(velk::Archive& ar)
{
    // Thrown before the first word, so a failing object adds nothing of its own record to the
    // archive.
    if (ar.IsStoring() && m_bFailStore)
        throw std::runtime_error("store failed");
    // Word and String work in both directions, so these lines are the layout for saving and
    // loading alike, and their order is the file format.
    ar.Word(m_rect.left);
    ar.Word(m_rect.top);
    ar.Word(m_rect.right);
    ar.Word(m_rect.bottom);
    ar.Word(m_nDataKind);
    ar.Word(m_nSource);
    ar.String(m_strName);
    if (ar.IsStoring()) {
        ar.WriteWordOf(m_bNotPrintable);
        if (theApp.m_nSaveVersion >= 400)
            ar.WriteWordOf(m_nExtra);
    } else {
        // The version read must lead to the same fields that were written, or the next object
        // would start at the wrong place in the archive.
        const int v = theApp.m_nLoadVersion;
        if (v != 0 && v != 0xFFFF)
            ar.Word(m_bNotPrintable);
        else
            m_bNotPrintable = 0;
        // 0xFFFF is above 400 and has to be excluded by name. Without the word, m_nExtra keeps the
        // value it had.
        if (v >= 400 && v != 0xFFFF)
            ar.Word(m_nExtra);
    }
}

bool CTestObject::IsVariable()
{
    // A box or line may carry a data kind too, but it never counts as variable.
    if (!IsDataObjectType(m_type))
        return false;
    return m_nDataKind == DATA_VARIABLE || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME;
}

// Positions scale around 41, so an edge at 41 stays put. The far edges are built from the new near
// ones, which scales the size and not the edge. With fx 1.5, left 141 and right 200 become 100 x
// 1.5 + 41 = 191 and 59 x 1.5 + 191 = 279.5, cut to 279.
void CTestObject::Scale(double fx, double fy)
{
    m_calls.push_back(velk::FormatC("Scale %g,%g", fx, fy));
    const int left = static_cast<int>(std::trunc((m_rect.left - 41) * fx + 41));
    const int right = static_cast<int>(std::trunc((m_rect.right - m_rect.left) * fx + left));
    const int top = static_cast<int>(std::trunc((m_rect.top - 41) * fy + 41));
    const int bottom = static_cast<int>(std::trunc((m_rect.bottom - m_rect.top) * fy + top));
    m_rect = velk::Rect(left, top, right, bottom);
}

void CTestObject::AdaptFontToModel(int oldIndex, int newIndex)
{
    m_calls.push_back(velk::FormatC("Adapt %d,%d", oldIndex, newIndex));
}

// Each data type has its own name pattern. The other types return next as it came, so a box or
// line uses up no number.
int CTestObject::AssignDefaultName(int next)
{
    switch (m_type) {
    case TYPE_TEXT: return AssignPatternName("TEXT%03i", next);
    case TYPE_BARCODE: return AssignPatternName("BARCODE%03i", next);
    case TYPE_UCC_EAN128: return AssignPatternName("UCCEAN%03i", next);
    case TYPE_GS1_DATABAR: return AssignPatternName("GS1D%03i", next);
    default: return next;
    }
}

int CTestObject::GetNameNumber()
{
    return IsDataObjectType(m_type) ? NameNumberOf(m_strName) : 0;
}

// Logs the bounds asked for, then leaves the work and the result to the base class.
int CTestObject::SetBounds(int l, int t, int r, int b)
{
    m_calls.push_back(velk::FormatC("SetBounds %d,%d,%d,%d", l, t, r, b));
    return CVel::SetBounds(l, t, r, b);
}

void CTestObject::ExportDataLine(std::string& file) { file += "data:" + m_strName + "\r\n"; }

void CTestObject::ExportDescriptionLine(std::string& file, int hBase, int vBase, int align, int maxW, int maxL,
                                        int lastCol, int lastRow, int rotation, float dX, float dY, int headLeft)
{
    file += velk::FormatC("obj:%d,%d,%d,%d,%d,%d,%d,%d,%.3f,%.3f,%d\r\n", hBase, vBase, align, maxW, maxL, lastCol,
                          lastRow, rotation, dX, dY, headLeft);
}

// ---------------------------------------------------------------- services

void TestServices::SetDataText(CVel& text, const std::string& data)
{
    calls.push_back("SetDataText " + data);
    static_cast<CTestObject&>(text).m_strData = data;
}

int TestServices::SpecialFormat(CVel& object) { return static_cast<CTestObject&>(object).m_nSpecialFormat; }
int TestServices::PrinterClockFormat(CVel& object) { return static_cast<CTestObject&>(object).m_nClockFormat; }

void TestServices::SetData(CVel& barcode, const std::string& data)
{
    calls.push_back("SetData " + data);
    static_cast<CTestObject&>(barcode).m_strData = data;
}

void TestServices::UpdateExtent(CVel&) { calls.push_back("UpdateExtent"); }

std::string TestServices::CopyData(CVel& databar)
{
    calls.push_back("CopyData");
    return static_cast<CTestObject&>(databar).m_strData;
}

// Reports 1 for any text and leaves the object alone. The text must not be null, since it is
// appended to a string.
int TestServices::EncodeSymbolFile(CVel&, const char* text)
{
    calls.push_back(std::string("EncodeSymbolFile ") + text);
    return 1;
}

void TestServices::RenderSymbol(CVel&) { calls.push_back("RenderSymbol"); }

// ---------------------------------------------------------------- registration

namespace {

struct NamedType {
    const char* name;
    int type;
};
const NamedType kTestClasses[] = {
    {"CText", TYPE_TEXT},          {"CBox", TYPE_BOX},
    {"CLine", TYPE_LINE},          {"CBarCode", TYPE_BARCODE},
    {"CUccEan128", TYPE_UCC_EAN128}, {"CGs1Databar", TYPE_GS1_DATABAR},
    {"CEllipse", TYPE_ELLIPSE},
};

} // namespace

TestClasses::TestClasses()
{
    for (const NamedType& nt : kTestClasses) {
        // The record pointer is known only once registered: look it up at
        // creation time.
        const std::string name = nt.name;
        const int type = nt.type;
        VelClassInfo info;
        info.name = name;
        info.schema = 1;
        info.type = type;
        // Name and type are captured by value because the creators run long after this loop has
        // ended.
        info.createForLoad = [name, type] {
            return new CTestObject(VelClassRegistry::Instance().Find(name), type);
        };
        info.createWithIndex = [name, type](int index) {
            return new CTestObject(VelClassRegistry::Instance().Find(name), type, index);
        };
        m_classes.push_back(std::make_unique<ScopedVelClass>(info));
    }
    // Read before the new services go in; afterwards the getters would give this object's own.
    m_previousText = GetTextServices();
    m_previousBarcode = GetBarcodeServices();
    SetTextServices(&services);
    SetBarcodeServices(&services);
}

TestClasses::~TestClasses()
{
    // Runs before the members are destroyed, so the installed pointers never refer to services
    // that are gone.
    SetTextServices(m_previousText);
    SetBarcodeServices(m_previousBarcode);
}

// The caller owns the object returned. An unknown class name throws instead of giving null.
CTestObject* NewObject(const std::string& className, velk::Rect rect, int kind, int source, const std::string& name)
{
    const VelClassInfo* cls = VelClassRegistry::Instance().Find(className);
    if (!cls)
        throw std::logic_error("class not registered: " + className);
    auto* object = static_cast<CTestObject*>(cls->createWithIndex(1));
    object->m_rect = rect;
    object->m_nDataKind = kind;
    object->m_nSource = source;
    object->m_strName = name;
    return object;
}

} // namespace labeltest
