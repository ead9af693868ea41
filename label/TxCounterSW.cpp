/*
 * Moves an old software counter between archive and object, with text fields first, the counter
 * next and the rectangle last in both directions.
 */
#include "label/TxCounterSW.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CTxCounterSW::CTxCounterSW() = default;
CTxCounterSW::~CTxCounterSW() = default;

const VelClassInfo* CTxCounterSW::ClassInfo()
{
    // Built on the first call and kept, so the returned pointer stays valid.
    static const VelClassInfo info{"CTxCounterSW", 1, TYPE_TX_COUNTER_SW, [] { return new CTxCounterSW; }, {}};
    return &info;
}

const VelClassInfo* CTxCounterSW::GetRuntimeClass() const { return ClassInfo(); }

int CTxCounterSW::GetType() { return TYPE_TX_COUNTER_SW; }

void CTxCounterSW::Serialize(velk::Archive& ar)
{
    m_text.Serialize(ar, false);
    m_counter.Serialize(ar);
    SerializeRect(ar);
    if (ar.IsLoading())
        m_nHandleMask = 0;
}
