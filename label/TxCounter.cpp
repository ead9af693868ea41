/*
 * Reads and writes an old printer counter in one field order for both directions, so a changed
 * step order would misread existing records.
 */
#include "label/TxCounter.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CTxCounter::CTxCounter() = default;
CTxCounter::~CTxCounter() = default;

const VelClassInfo* CTxCounter::ClassInfo()
{
    static const VelClassInfo info{"CTxCounter", 1, TYPE_TX_COUNTER, [] { return new CTxCounter; }, {}};
    return &info;
}

const VelClassInfo* CTxCounter::GetRuntimeClass() const { return ClassInfo(); }

int CTxCounter::GetType() { return TYPE_TX_COUNTER; }

void CTxCounter::Serialize(velk::Archive& ar)
{
    m_text.Serialize(ar, true);
    m_counter.Serialize(ar);
    SerializeRect(ar);
    // Only loading clears the mask, so storing leaves the object untouched.
    if (ar.IsLoading())
        m_nHandleMask = 0;
}
