/*
 * Implements a label object that draws a UCC/EAN-128 barcode composed of GS1 elements. Elements,
 * values, specs and names sit in parallel arrays joined by index, and a further array holds the
 * current values of variable elements. Loading a record or taking over dialog values fills the
 * arrays and checks or filters them; BuildAiStrings turns them into the data and the readable
 * text. After a change of data, magnification or orientation, the extent is computed before the
 * symbol is rebuilt. The remaining methods report variable data, names and geometry and write the
 * exports.
 */
#include "barcode/UccEan128.h"

#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/BarcodeShared.h"
#include "label/Units.h"
#include "label/ObjectArchive.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using velk::Archive;
using velk::ArchiveException;

namespace {

bool IsVertical(int orientation) { return orientation == 1 || orientation == 3; }

// Ends loading with an exception; nothing after a call to it runs.
[[noreturn]] void RefuseRecord(const char* what) { throw ArchiveException(ArchiveException::BadFormat, what); }

void WriteStrings(Archive& ar, const std::vector<std::string>& strings)
{
    ar.WriteCount(static_cast<uint32_t>(strings.size()));
    for (const std::string& s : strings)
        ar.WriteString(s);
}

// Mirrors WriteStrings: a count, then that many strings. The list grows as strings are read, so a
// large count in a damaged record reserves nothing in advance.
std::vector<std::string> ReadStrings(Archive& ar)
{
    const uint32_t n = ar.ReadCount();
    std::vector<std::string> out;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(ar.ReadString());
    return out;
}

} // namespace

// ---------------------------------------------------------------- construction

CUccEan128::CUccEan128() = default;

CUccEan128::CUccEan128(int index) : CVel(index) { SetIndexDefaults(index); }

CUccEan128::~CUccEan128() = default;

void CUccEan128::SetIndexDefaults(int index)
{
    m_nIndex = index;
    m_bSelected = 0;
    // 80 is the mask for the horizontal orientations, the same value SetHandleMaskByOrientation
    // sets for them.
    m_nHandleMask = 80;
    m_nDataKind = DATA_FIXED;
    m_bNotPrintable = 0;
    m_strName.clear();
}

const VelClassInfo* CUccEan128::ClassInfo()
{
    // Built once and kept for the life of the program, so the returned pointer stays valid. Both
    // factory functions return a new object that the caller owns.
    static const VelClassInfo info{"CUccEan128", 1, TYPE_UCC_EAN128, [] { return new CUccEan128; },
                                   [](int index) { return new CUccEan128(index); }};
    return &info;
}

const VelClassInfo* CUccEan128::GetRuntimeClass() const { return ClassInfo(); }
int CUccEan128::GetType() { return TYPE_UCC_EAN128; }

CUccEan128* AsGs1ElementObject(CVel* object)
{
    if (!object)
        return nullptr;
    // Two types pass the test, and the cast still gives null if the object does not derive from
    // this class.
    const int type = object->GetType();
    return type == TYPE_UCC_EAN128 || type == TYPE_GS1_DATABAR ? dynamic_cast<CUccEan128*>(object) : nullptr;
}

// ---------------------------------------------------------------- the record

void CUccEan128::Serialize(Archive& ar)
{
    // The order of these calls is the layout of the record, and the same calls serve reading and
    // writing. The elements come last because older records fill parts of them from the spec,
    // field number and name read before.
    ar.Word(m_nExp);
    ar.Word(m_nOrientation);
    ar.Word(m_bReadable);
    ar.String(m_strData);
    ArchiveSymbolFields(ar, m_nHeight, m_bSpecSet, m_rect, m_strSpec, m_nFieldNo);
    ArchiveNameFields(ar, m_strName, m_nDataKind, m_bNotPrintable);
    SerializeCounterSettings(ar);
    ar.String(m_strReadable);
    if (ar.IsStoring()) {
        StoreElements(ar, theApp.m_nSaveVersion >= 400);
    } else {
        LoadElements(ar, theApp.m_nLoadVersion >= 400);
        // Must come before the symbol is rebuilt, so that values out of range are refused before
        // anything is computed from them.
        CheckRecord();
        SetHandleMaskByOrientation();
    }
    m_strData = ComposeData();
    RebuildSymbol();
}

// Writes four numbers for each element and then the values. With full set, each element also gets
// its source and field number, and specs and names follow; LoadElements must be given the same
// setting to stay in step.
void CUccEan128::StoreElements(Archive& ar, bool full) const
{
    ar.WriteCount(static_cast<uint32_t>(m_elements.size()));
    for (const AiElement& e : m_elements) {
        for (int32_t v : {e.nAI, e.nListIndex, e.nKind, e.nDecimals})
            ar.WriteInt32(v);
        if (full) {
            ar.WriteInt32(e.nSource);
            ar.WriteInt32(e.nFieldNo);
        }
    }
    WriteStrings(ar, m_values);
    if (full) {
        WriteStrings(ar, m_specs);
        WriteStrings(ar, m_names);
    }
}

void CUccEan128::LoadElements(Archive& ar, bool full)
{
    const uint32_t n = ar.ReadCount();
    m_elements.clear();
    for (uint32_t i = 0; i < n; ++i) {
        AiElement e;
        e.nAI = ar.ReadInt32();
        e.nListIndex = ar.ReadInt32();
        e.nKind = ar.ReadInt32();
        e.nDecimals = ar.ReadInt32();
        if (full) {
            e.nSource = ar.ReadInt32();
            e.nFieldNo = ar.ReadInt32();
        } else {
            // Records before version 400 hold one source, field number, spec and name for the
            // whole object, so each element receives a copy.
            e.nSource = m_nSource;
            e.nFieldNo = m_nFieldNo;
        }
        m_elements.push_back(e);
    }
    m_values = ReadStrings(ar);
    if (full) {
        m_specs = ReadStrings(ar);
        m_names = ReadStrings(ar);
    } else {
        m_specs.assign(m_elements.size(), m_strSpec);
        m_names.assign(m_elements.size(), m_strName);
    }
    // Current values belong to the elements held before; they are filled again from m_values when
    // first needed.
    m_varValues.clear();
}

// The element arrays are used index for index, so a record whose arrays differ in length is
// refused along with one that has an invalid element.
void CUccEan128::CheckElements() const
{
    for (const AiElement& e : m_elements)
        if (!IsValidAiElement(e))
            RefuseRecord("GS1 element outside the AI list");
    if (m_values.size() != m_elements.size() || m_specs.size() != m_elements.size() ||
        m_names.size() != m_elements.size())
        RefuseRecord("GS1 element arrays of different lengths");
}

// The limits match what TakeDialogValues lets through: magnification 1 to 9, orientation 0 to 3
// and a height of at least 1.
void CUccEan128::CheckRecord() const
{
    CheckElements();
    if (m_nExp < 1 || m_nExp > 9)
        RefuseRecord("UCC/EAN-128 magnification outside 1 to 9");
    if (m_nOrientation < 0 || m_nOrientation > 3)
        RefuseRecord("UCC/EAN-128 orientation outside 0 to 3");
    if (m_nHeight < 1)
        RefuseRecord("UCC/EAN-128 without bar height");
}

void CUccEan128::SetHandleMaskByOrientation() { m_nHandleMask = IsVertical(m_nOrientation) ? 160 : 80; }

// ---------------------------------------------------------------- data

int CUccEan128::GetSymbology() { return 15; }
std::string CUccEan128::GetData() { return m_strData; }
// Cut off at the largest int, so the conversion cannot turn negative.
int CUccEan128::GetDataLength() { return static_cast<int>(std::min<size_t>(m_strData.size(), 0x7FFFFFFF)); }
std::string CUccEan128::ComposeData() { return m_strData; }

// Replaces the data string only; the elements keep their values, and the next BuildAiStrings
// composes the string from them again.
void CUccEan128::SetData(const std::string& data)
{
    m_strData = data;
    UpdateExtent();
    RebuildSymbol();
}

// One variable element makes the whole object variable; an object without elements counts as
// fixed.
int CUccEan128::GetDataKind() const
{
    for (const AiElement& e : m_elements)
        if (e.nKind == AI_KIND_VARIABLE)
            return DATA_VARIABLE;
    return DATA_FIXED;
}

int CUccEan128::GetElementSource(int n)
{
    return n >= 0 && static_cast<size_t>(n) < m_elements.size() ? m_elements[static_cast<size_t>(n)].nSource : -1;
}

// The prefix picks the free function, which the member of the same name hides.
void CUccEan128::BuildAiStrings() { ::BuildAiStrings(m_elements, m_values, Fnc1(), m_strData, m_strReadable); }

// Works on a copy, so the stored strings stay as they are. Fixed elements use their stored value
// and variable ones their current value; a variable element without a current value is composed as
// empty text.
std::string CUccEan128::FormatAiData(bool readable) const
{
    std::vector<std::string> values = m_values;
    for (size_t i = 0; i < m_elements.size() && i < values.size(); ++i)
        if (m_elements[i].nKind == AI_KIND_VARIABLE)
            values[i] = i < m_varValues.size() ? m_varValues[i] : std::string();
    std::string data, text;
    ::BuildAiStrings(m_elements, values, Fnc1(), data, text);
    return readable ? text : data;
}

// Moves every element with AI 0 to its next serial. The result goes into both the current and the
// stored values, so the next call continues from it. m_strData is not composed again here.
void CUccEan128::AdvanceSsccElements()
{
    if (m_varValues.size() != m_values.size())
        m_varValues = m_values;
    for (size_t i = 0; i < m_elements.size() && i < m_varValues.size(); ++i) {
        if (m_elements[i].nAI != 0)
            continue;
        std::string v = m_varValues[i];
        ::IncrementSsccSerial(v);
        // The check digit depends on the serial, so it is added after the increment.
        v = ::AddSsccCheckDigit(v);
        m_varValues[i] = v;
        m_values[i] = v;
    }
}

void CUccEan128::IncrementSsccSerial() { ::IncrementSsccSerial(m_strWork); }

// Without the prefix this would call itself without end.
std::string CUccEan128::AddSsccCheckDigit(const std::string& value) { return ::AddSsccCheckDigit(value); }

// ---------------------------------------------------------------- variable data

bool CUccEan128::SetVariableSpec(const std::string& spec, int fieldNo)
{
    // The result tells whether a spec had been set before this call. The specs of the single
    // elements are not touched.
    const int previous = m_bSpecSet;
    m_strSpec = spec;
    m_nFieldNo = fieldNo;
    m_bSpecSet = 1;
    return previous != 0;
}

bool CUccEan128::IsVariable() { return GetDataKind() == DATA_VARIABLE; }

// With several variable database elements, the spec of the last one is returned. Without a
// variable element the result is false, spec is empty, and fieldId and data are left alone.
bool CUccEan128::GetVariableInfo(std::string& spec, int& fieldId, std::string& data)
{
    spec.clear();
    bool any = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i].nKind != AI_KIND_VARIABLE)
            continue;
        any = true;
        if (m_elements[i].nSource == SOURCE_DATABASE && i < m_specs.size())
            spec = m_specs[i];
    }
    if (!any)
        return false;
    // Field ids start at 1001, so field number 0 becomes 1001.
    fieldId = m_nFieldNo + 1001;
    data = m_strData;
    return true;
}

// An index out of range leaves spec as the caller passed it.
void CUccEan128::GetElementSpec(int n, std::string& spec)
{
    if (n >= 0 && static_cast<size_t>(n) < m_specs.size())
        spec = m_specs[static_cast<size_t>(n)];
}

namespace {
// The source counts only for variable elements; a fixed one may carry a source number without
// being asked for data.
bool AnyVariableFrom(const std::vector<AiElement>& elements, int source)
{
    return std::any_of(elements.begin(), elements.end(),
                       [source](const AiElement& e) { return e.nKind == AI_KIND_VARIABLE && e.nSource == source; });
}
} // namespace

bool CUccEan128::IsKeyboardVariable() { return AnyVariableFrom(m_elements, SOURCE_KEYBOARD); }
bool CUccEan128::IsFileVariable() { return AnyVariableFrom(m_elements, SOURCE_DATABASE); }
bool CUccEan128::IsCombinedVariable() { return AnyVariableFrom(m_elements, SOURCE_COMBINED); }
bool CUccEan128::IsSerialVariable() { return AnyVariableFrom(m_elements, SOURCE_SERIAL); }

void CUccEan128::SetLinkedObject(int place, CVel* object) { m_linked.Set(place, object); }
CVel* CUccEan128::GetLinkedObject(int place) { return m_linked.Get(place); }

std::string CUccEan128::GetFieldValue(int n)
{
    return n >= 0 && static_cast<size_t>(n) < m_varValues.size() ? m_varValues[static_cast<size_t>(n)] : "";
}

// Joins the current values without separators and also leaves the result in m_strFieldValue.
std::string CUccEan128::GetFullValue()
{
    std::string all;
    for (const std::string& v : m_varValues)
        all += v;
    m_strFieldValue = all;
    return all;
}

void CUccEan128::SetFieldValue(int n, const std::string& value)
{
    // The first value set copies the stored values over, so that the other elements have one too.
    // An index out of range sets nothing.
    if (m_varValues.empty())
        m_varValues = m_values;
    if (n >= 0 && static_cast<size_t>(n) < m_varValues.size())
        m_varValues[static_cast<size_t>(n)] = value;
}

void CUccEan128::ResetCounter() { ResetSoftwareCounter(); }

void CUccEan128::StepCounter() { StepSoftwareCounter(); }

// ---------------------------------------------------------------- names

int CUccEan128::AssignDefaultName(int next)
{
    // An object that already has a name, or has no elements, uses up no number.
    if (!m_strName.empty() || m_elements.empty())
        return next;
    m_names.resize(m_elements.size());
    std::string all;
    // Only empty names take a number. With next at 5 and three elements of which the second is
    // named, the others get 5 and 6, and 7 is returned.
    for (std::string& name : m_names) {
        if (name.empty())
            name = velk::FormatC(DefaultNamePattern(), next++);
        all += name;
    }
    m_strName = all;
    return next;
}

int CUccEan128::GetNameNumber()
{
    int best = 0;
    for (const std::string& name : m_names) {
        // Only the last three characters are read as a number: a name ending in 012 counts as 12.
        // Text that does not start with a number counts as 0.
        const std::string last = name.size() > 3 ? name.substr(name.size() - 3) : name;
        best = std::max(best, std::atoi(last.c_str()));
    }
    return best;
}

// Empties the names but keeps their entries, so the array stays as long as the elements.
void CUccEan128::ClearNames()
{
    m_strName.clear();
    for (std::string& name : m_names)
        name.clear();
}

// ---------------------------------------------------------------- geometry

int CUccEan128::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    // Only the left top corner of the given rectangle lasts; right and bottom are computed from
    // the symbol.
    UpdateExtent();
    return -1;
}

// The symbol's width runs down the label in orientations 1 and 3, with the bar height going
// across, so the two change places. The handle mask follows the same choice.
void CUccEan128::UpdateExtent()
{
    const int width = CalcSymbolWidth();
    if (IsVertical(m_nOrientation)) {
        m_rect.right = m_rect.left + m_nHeight;
        m_rect.bottom = m_rect.top + width;
        m_nHandleMask = 160;
    } else {
        m_rect.right = m_rect.left + width;
        m_rect.bottom = m_rect.top + m_nHeight;
        m_nHandleMask = 80;
    }
}

bool CUccEan128::IsSizedByDragging() { return false; }

void CUccEan128::ConstrainResize(velk::Rect& proposed, const velk::Rect& previous)
{
    ConstrainBarHeight(proposed, previous, IsVertical(m_nOrientation), m_nHeight);
}

void CUccEan128::Scale(double fx, double fy)
{
    const bool vertical = IsVertical(m_nOrientation);
    // Measured before the corner moves, since left and top are scaled below while right and bottom
    // still have their old values.
    const long long target = vertical ? ScaleLength(m_rect.bottom - m_rect.top, fy)
                                      : ScaleLength(m_rect.right - m_rect.left, fx);
    // The bar height lies across the symbol, so it takes the factor of the other axis.
    m_nHeight = ScaleLength(m_nHeight, vertical ? fx : fy);
    m_rect.left = ScaleCoordinate(m_rect.left, fx);
    m_rect.top = ScaleCoordinate(m_rect.top, fy);
    int best = m_nExp;
    long long bestDistance = -1;
    for (int exp = 1; exp <= 9; ++exp) {
        const long long distance = std::llabs(static_cast<long long>(CalcSymbolWidth(exp)) - target);
        // Picks the magnification whose width comes closest to the scaled one. On a tie the larger
        // wins: with widths of 200 and 300 for 2 and 3 and a target of 250, it is 3.
        if (bestDistance < 0 || distance <= bestDistance) {
            best = exp;
            bestDistance = distance;
        }
    }
    m_nExp = best;
    UpdateExtent();
    RebuildSymbol();
}

// ---------------------------------------------------------------- properties

UccEan128DialogValues CUccEan128::GetDialogValues(const velk::Rect& label, float dotsPerMmX, float dotsPerMmY) const
{
    UccEan128DialogValues v;
    v.elements = m_elements;
    v.values = m_values;
    v.specs = m_specs;
    v.names = m_names;
    // The dialog counts magnifications from 0, the object from 1; TakeDialogValues adds the 1
    // back.
    v.expIndex = m_nExp - 1;
    v.orientation = m_nOrientation;
    v.readable = m_bReadable;
    v.x = MillimetresOfDots(m_rect.left - label.left, dotsPerMmX);
    v.y = MillimetresOfDots(m_rect.top - label.top, dotsPerMmY);
    // Bar height is measured across the symbol, so a vertical symbol needs the horizontal
    // resolution.
    v.height = MillimetresOfDots(m_nHeight, IsVertical(m_nOrientation) ? dotsPerMmX : dotsPerMmY);
    v.specSet = m_bSpecSet;
    if (m_bSpecSet) {
        v.spec = m_strSpec;
        v.fieldNo = m_nFieldNo;
    }
    v.dataKind = m_nDataKind;
    v.name = m_strName;
    v.notPrintable = m_bNotPrintable;
    GetCounterDialogFields(v);
    return v;
}

void CUccEan128::TakeDialogValues(const UccEan128DialogValues& v, const velk::Rect& label, float dotsPerMmX,
                                  float dotsPerMmY)
{
    // The element arrays stay index for index; elements outside the AI list
    // are not taken.
    m_elements.clear();
    m_values.clear();
    m_specs.clear();
    m_names.clear();
    for (size_t i = 0; i < v.elements.size(); ++i) {
        // A skipped element takes its value, spec and name with it, and entries missing from the
        // shorter lists become empty, so the four arrays end up equally long.
        if (!IsValidAiElement(v.elements[i]))
            continue;
        m_elements.push_back(v.elements[i]);
        m_values.push_back(i < v.values.size() ? v.values[i] : "");
        m_specs.push_back(i < v.specs.size() ? v.specs[i] : "");
        m_names.push_back(i < v.names.size() ? v.names[i] : "");
    }
    // Indexes may have shifted, so current values from before no longer fit.
    m_varValues.clear();
    m_nOrientation = std::clamp(v.orientation, 0, 3);
    m_bReadable = v.readable;
    m_nExp = std::clamp(v.expIndex + 1, 1, 9);
    const float heightAxis = IsVertical(m_nOrientation) ? dotsPerMmX : dotsPerMmY;
    // A value still as shown keeps its dots.
    m_nHeight = ShownMmToDots(static_cast<float>(v.height), m_nHeight, heightAxis);
    // With m_bReadable at 1 the bars are at least 10 dots high per magnification step, so 30 dots
    // at magnification 3.
    if (m_bReadable == 1 && m_nHeight < 10 * m_nExp)
        m_nHeight = 10 * m_nExp;
    m_nHeight = std::max(m_nHeight, 1);   // a height of 0 could not be read back
    // Has to run before SetBounds and RebuildSymbol below, so that they work with the new data.
    BuildAiStrings();
    if (v.specSet) {
        m_bSpecSet = 1;
        m_strSpec = v.spec;
        m_nFieldNo = v.fieldNo;
    }
    // Derived from the elements just taken; the kind in the dialog values is not used.
    m_nDataKind = GetDataKind();
    m_strName.clear();
    for (const std::string& name : m_names)
        m_strName += name;
    m_bNotPrintable = v.notPrintable;
    TakeCounterDialogFields(v);
    const int left = label.left + ShownMmToDots(static_cast<float>(v.x), m_rect.left - label.left, dotsPerMmX);
    const int top = label.top + ShownMmToDots(static_cast<float>(v.y), m_rect.top - label.top, dotsPerMmY);
    // The corner is passed twice because SetBounds works out the size itself.
    SetBounds(left, top, left, top);
    RebuildSymbol();
}

int CUccEan128::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    const int result = RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
    // A negative result means that no dialog was shown. The user gets a message, and the caller
    // sees 0, as for any result other than 1.
    if (result < 0) {
        velk::MessageBoxText("The UCC/EAN-128 properties dialog is not available yet.", velk::MB_ICONWARNING);
        return 0;
    }
    return result == 1 ? 1 : 0;
}

// ---------------------------------------------------------------- exports

void CUccEan128::ExportDataLine(std::string& file)
{
    AppendBarcodeDataLine(file, GetDataKind(), m_strName, m_strData);
}

void CUccEan128::ExportDescriptionLine(std::string& file, int xOffset, int yOffset, int, int labelRight, int,
                                       int labelRightAlt, int labelBottom, int rotation, float dotsPerMmX,
                                       float dotsPerMmY, int altOrigin)
{
    BarcodeDescription d;
    SetDescriptionPlace(d, m_rect, m_nOrientation, xOffset, yOffset, labelRight, labelRightAlt, labelBottom, rotation,
                        altOrigin);
    d.dataKind = GetDataKind();
    // The same number as GetSymbology returns; the two must agree.
    d.symbology = 15;
    d.fieldNo = m_nFieldNo;
    d.spec = m_strSpec;
    d.data = m_strData;
    d.barHeight = m_nHeight;
    d.exp = m_nExp;
    d.wide = 2;
    d.narrow = 1;
    d.readable = m_bReadable;
    AppendBarcodeDescriptionLine(file, d, dotsPerMmX, dotsPerMmY);
}
