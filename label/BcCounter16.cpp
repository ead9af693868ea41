/*
 * Loads and stores the barcode counter whose values are texts, through one Serialize for both
 * directions.
 */
#include "label/BcCounter16.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CBcCounter16::CBcCounter16() = default;
CBcCounter16::~CBcCounter16() = default;

const VelClassInfo* CBcCounter16::ClassInfo()
{
    static const VelClassInfo info{"CBcCounter16", 1, TYPE_BC_COUNTER16, [] { return new CBcCounter16; }, {}};
    return &info;
}

const VelClassInfo* CBcCounter16::GetRuntimeClass() const { return ClassInfo(); }

int CBcCounter16::GetType() { return TYPE_BC_COUNTER16; }

void CBcCounter16::Serialize(velk::Archive& ar)
{
    m_bar.Serialize(ar);
    m_counter.Serialize(ar);
    SerializeRect(ar);
    // The mask depends on the orientation, which is known only once m_bar has been read, so this
    // must stay after that call.
    if (ar.IsLoading())
        SetBarcodeHandleMask(m_bar.orientation);
}
