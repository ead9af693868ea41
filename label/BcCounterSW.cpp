/*
 * Loads and stores a barcode's bar fields, software counter and rectangle as one record, in the
 * same order both ways.
 */
#include "label/BcCounterSW.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CBcCounterSW::CBcCounterSW() = default;
CBcCounterSW::~CBcCounterSW() = default;

const VelClassInfo* CBcCounterSW::ClassInfo()
{
    // The static is built on the first call and shared afterwards; the caller of the lambda
    // receives a new object.
    static const VelClassInfo info{"CBcCounterSW", 1, TYPE_BC_COUNTER_SW, [] { return new CBcCounterSW; }, {}};
    return &info;
}

const VelClassInfo* CBcCounterSW::GetRuntimeClass() const { return ClassInfo(); }

int CBcCounterSW::GetType() { return TYPE_BC_COUNTER_SW; }

void CBcCounterSW::Serialize(velk::Archive& ar)
{
    m_bar.Serialize(ar);
    m_counter.Serialize(ar);
    SerializeRect(ar);
    if (ar.IsLoading())
        SetBarcodeHandleMask(m_bar.orientation);
}
