/*
 * Supplies the behaviour an object on a label falls back on when its class overrides nothing,
 * together with the naming, scaling and tag helpers the classes share. Queries answer with neutral
 * values and the output methods write nothing, so callers can treat every object alike. Cursor
 * display and property dialogs are reached through function pointers installed from outside and
 * held here for the whole program, so this code needs no knowledge of the user interface.
 */
#include "label/Vel.h"

#include "label/ObjectArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

VelCursorSetter g_cursorSetter = nullptr;

// The map is created on first use, so a registration made while other static objects are still
// being constructed already finds it.
std::map<int, VelPropertyDialog>& PropertyDialogs()
{
    static std::map<int, VelPropertyDialog> dialogs;
    return dialogs;
}

} // namespace

const char* DataKindTag(int kind)
{
    static const char* const tags[] = {"FX", "SPEC", "VAR", "CT", "CTSW", "PC-T", "RTC"};
    // The bound must match the table: kinds 7 and 8 exist but have no tag, so they give an empty
    // string.
    return kind >= 0 && kind <= 6 ? tags[kind] : "";
}

const char* DataSourceTag(int source)
{
    static const char* const tags[] = {"KBD", "FILE", "COMBI", "SER"};
    return source >= 0 && source <= 3 ? tags[source] : "";
}

bool IsDataObjectType(int type)
{
    return type == TYPE_TEXT || type == TYPE_BARCODE || type == TYPE_UCC_EAN128 || type == TYPE_GS1_DATABAR;
}

void SetVelCursorSetter(VelCursorSetter setter) { g_cursorSetter = setter; }

void RegisterVelPropertyDialog(int type, VelPropertyDialog dialog)
{
    // A null dialog removes the entry instead of being stored, so a lookup that succeeds has a
    // function to call.
    if (dialog)
        PropertyDialogs()[type] = dialog;
    else
        PropertyDialogs().erase(type);
}

int RunVelPropertyDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    auto it = PropertyDialogs().find(object.GetType());
    if (it == PropertyDialogs().end())
        return -1;
    return it->second(object, label, offset, dotsPerMmX, dotsPerMmY);
}

// ---------------------------------------------------------------- CVel

CVel::CVel() = default;

// Unlike the default constructor, this one marks the graphic as stored.
CVel::CVel(int index) : m_nIndex(index)
{
    m_bSelected = 0;
    m_nHandleMask = 0;
    m_bGraphicStored = 1;
}

CVel::~CVel() = default;

const VelClassInfo* CVel::GetRuntimeClass() const { return VelClassRegistry::BaseClass(); }

void CVel::Serialize(velk::Archive&) {}

// Edges count as exclusive on the right and bottom. With r from 0 to 100, an object whose right
// edge is 100 is not fully inside, and one that starts at 100 does not intersect.
bool CVel::IsInRect(const velk::Rect& r, bool fully) const
{
    if (fully)
        return r.Contains(m_rect.TopLeft()) && r.Contains(m_rect.BottomRight());
    // Rectangles intersect when their common part is not empty.
    return std::max(r.left, m_rect.left) < std::min(r.right, m_rect.right) &&
           std::max(r.top, m_rect.top) < std::min(r.bottom, m_rect.bottom);
}

std::string CVel::GetVariableSpec() { return ""; }
std::string CVel::AddSsccCheckDigit(const std::string&) { return ""; }
void CVel::IncrementSscc() {}
int CVel::GetSymbology() { return -1; }
std::string CVel::GetData() { return ""; }
void CVel::ExportDataLine(std::string&) {}
void CVel::ExportDescriptionLine(std::string&, int, int, int, int, int, int, int, int, float, float, int) {}
int CVel::GetDataLength() { return 0; }
void CVel::AdaptFontToModel(int, int) {}
void CVel::Scale(double, double) {}

bool CVel::HitTest(velk::Point point) { return m_rect.Contains(point); }

int CVel::Draw(velk::Canvas& dc, int)
{
    dc.Rectangle(velk::Rect(5, 5, 200, 200));
    return -1;
}

int CVel::DrawSelectionFrame(velk::Canvas& dc, bool show)
{
    // Hiding only clears the flag and draws nothing, so removing a visible frame from the screen
    // is left to the caller.
    m_bSelected = show ? 1 : 0;
    if (!show)
        return -1;
    // The bars meet but do not overlap, since an area inverted twice would look untouched. A
    // rectangle (10, 10, 110, 60) gives (14, 9, 110, 14) on top, (110, 9, 115, 60) right, (9, 60,
    // 110, 65) below and (9, 9, 14, 60) left.
    const velk::Rect& r = m_rect;
    // Four bars of 5 units, each inverted with a hatched pattern.
    const velk::Rect bars[4] = {
        velk::Rect(r.left + 4, r.top - 1, r.left + 4 + (r.right - r.left - 4), r.top - 1 + 5),
        velk::Rect(r.right, r.top - 1, r.right + 5, r.top - 1 + (r.bottom - r.top + 1)),
        velk::Rect(r.left - 1, r.bottom, r.left - 1 + (r.right - r.left + 1), r.bottom + 5),
        velk::Rect(r.left - 1, r.top - 1, r.left - 1 + 5, r.top - 1 + (r.bottom - r.top + 1)),
    };
    dc.Save();
    int previousRop = dc.GetRop2();
    // Without a pen only the hatch is inverted, with no outline around each bar.
    dc.SetPen(velk::MakeRgb(0, 0, 0), 1, velk::PS_NULL);
    dc.SetHatchBrush(velk::HS_DIAGCROSS, velk::MakeRgb(255, 255, 255));
    dc.SetRop2(velk::R2_XORPEN);
    for (const velk::Rect& bar : bars)
        dc.Rectangle(bar);
    dc.SetRop2(previousRop);
    dc.Restore();
    return -1;
}

void CVel::ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) { proposed = previous; }
void CVel::EnforceMinSize(int, int, velk::Point&) {}

int CVel::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    return -1;
}

bool CVel::IsSizedByDragging() { return false; }
int CVel::EditProperties(const velk::Rect&, int, float, float) { return -1; }

int CVel::SetHoverCursor(velk::Point point)
{
    // With right and bottom exclusive, an object at (100, 100) reacts to points 97 to 100 on both
    // axes.
    velk::Rect corner(m_rect.left - 3, m_rect.top - 3, m_rect.left + 1, m_rect.top + 1);
    int cursor = corner.Contains(point) ? VEL_CURSOR_SIZE_NWSE : VEL_CURSOR_ARROW;
    if (g_cursorSetter)
        g_cursorSetter(cursor);
    return -1;
}

int CVel::WritePrintCommands(CPrinterPort&, int&, int&, int&, int, int, int, int, int, int, int, int, int, int&)
{
    // The running numbers stay as they came, so the next object carries on from the same values.
    return 0;
}

int CVel::WriteSetupCommands(CPrinterPort&) { return 0; }
velk::Rect CVel::GetRect() { return m_rect; }
int CVel::GetHandleMask() { return m_nHandleMask; }
bool CVel::SetVariableSpec(const std::string&, int) { return true; }
bool CVel::IsValid() { return true; }
bool CVel::IsVariable() { return false; }
bool CVel::GetVariableInfo(std::string&, int&, std::string&) { return false; }
void CVel::GetElementSpec(int, std::string&) {}
void CVel::ResetCounter() {}
void CVel::StepCounter() {}
int CVel::GetType() { return -1; }

// Rotations 1 and 3 swap the axes, and each magnification stays with its own dimension. Width 30,
// height 8, xMag 2 and yMag 3 give an extent of 60 by 24 at rotation 0, and 24 by 60 at rotation
// 1. The left-top corner stays in place.
void CVel::SetExtent(int rotation, int width, int height, int xMag, int yMag, int)
{
    if (rotation == 0 || rotation == 2) {
        m_rect.right = m_rect.left + width * xMag;
        m_rect.bottom = m_rect.top + height * yMag;
    } else if (rotation == 1 || rotation == 3) {
        m_rect.right = m_rect.left + height * yMag;
        m_rect.bottom = m_rect.top + width * xMag;
    }
}

void CVel::MapSpecialChars(std::string&) {}
void CVel::MapEuroSign(std::string&) {}
void CVel::ConvertToOem(std::string&) {}
void CVel::WriteDownloadData(CPrinterPort&) {}
void CVel::WriteDownloadImage(CPrinterPort&, int, int, int, int, int) {}
int CVel::RefreshGeneratedValue() { return -1; }
int CVel::WriteVariableData(CPrinterPort&, int) { return -1; }
int CVel::WriteStoredFieldData(CPrinterPort&, int, int) { return -1; }
bool CVel::IsPrintable() { return !m_bNotPrintable; }
bool CVel::IsKeyboardVariable() { return false; }
bool CVel::IsFileVariable() { return false; }
bool CVel::IsCombinedVariable() { return false; }
bool CVel::IsSerialVariable() { return false; }
int CVel::GetVariableSource() { return -1; }
void CVel::SetLinkedObject(int, CVel*) {}
CVel* CVel::GetLinkedObject(int) { return nullptr; }
std::string CVel::GetFieldValue(int) { return ""; }
// Goes through the virtual GetFieldValue, so a class that overrides only that one gets the right
// full value too.
std::string CVel::GetFullValue() { return GetFieldValue(0); }
void CVel::SetFieldValue(int, const std::string&) {}
// Returning next unchanged tells the caller that the number is still free.
int CVel::AssignDefaultName(int next) { return next; }
int CVel::GetNameNumber() { return 0; }
void CVel::ClearNames() { m_strName.clear(); }

// ---------------------------------------------------------------- helpers

int CVel::ScaleCoordinate(int v, double factor)
{
    // Truncation applies to the finished sum, not to the scaled distance: 141 at factor 1.5
    // becomes 191, and 40 at factor 0.5 becomes 40.5 and then 40. Coordinate 41 stays 41 at any
    // finite factor.
    return static_cast<int>(std::trunc((v - 41) * factor + 41));
}

int CVel::ScaleLength(int length, double factor) { return static_cast<int>(std::trunc(length * factor)); }

int CVel::NameNumberOf(const std::string& name)
{
    size_t start = name.size();
    // Walks back over the trailing digits; in "TEXT012" start ends at 4, and the leading zero is
    // harmless, giving 12.
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
        --start;
    long long value = 0;
    for (size_t i = start; i < name.size(); ++i) {
        value = value * 10 + (name[i] - '0');
        // Checked after every digit, so value never exceeds 9999999999 inside the loop and cannot
        // overflow, however many digits the name has.
        if (value > 999999999)
            return 0;
    }
    // A name without trailing digits skips the loop and gives 0.
    return static_cast<int>(value);
}

int CVel::AssignPatternName(const char* pattern, int next)
{
    // An object that already has a name keeps it and uses up no number.
    if (!m_strName.empty())
        return next;
    char buf[64];
    // The pattern must take exactly one int. "TEXT%03i" with next 7 gives "TEXT007" and the method
    // returns 8; a result longer than 63 characters is cut off.
    std::snprintf(buf, sizeof buf, pattern, next);
    m_strName = buf;
    return next + 1;
}
