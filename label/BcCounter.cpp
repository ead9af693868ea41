/*
 * Moves an old barcode counter between archive and memory, one Serialize serving both directions,
 * and describes the class to the registry.
 */
#include "label/BcCounter.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CBcCounter::CBcCounter() = default;
CBcCounter::~CBcCounter() = default;

const VelClassInfo* CBcCounter::ClassInfo()
{
    static const VelClassInfo info{"CBcCounter", 1, TYPE_BC_COUNTER, [] { return new CBcCounter; }, {}};
    return &info;
}

const VelClassInfo* CBcCounter::GetRuntimeClass() const { return ClassInfo(); }

int CBcCounter::GetType() { return TYPE_BC_COUNTER; }

void CBcCounter::Serialize(velk::Archive& ar)
{
    // The call order is the record layout; swapping calls would misread existing files.
    m_bar.Serialize(ar);
    m_counter.Serialize(ar);
    SerializeRect(ar);
    if (ar.IsLoading())
        SetBarcodeHandleMask(m_bar.orientation);
}
