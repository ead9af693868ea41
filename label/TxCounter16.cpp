/*
 * Carries an old printer counter with string values through the archive: text fields, counter,
 * then rectangle, the same sequence for loading and storing.
 */
#include "label/TxCounter16.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CTxCounter16::CTxCounter16() = default;
CTxCounter16::~CTxCounter16() = default;

const VelClassInfo* CTxCounter16::ClassInfo()
{
    static const VelClassInfo info{"CTxCounter16", 1, TYPE_TX_COUNTER16, [] { return new CTxCounter16; }, {}};
    return &info;
}

const VelClassInfo* CTxCounter16::GetRuntimeClass() const { return ClassInfo(); }

int CTxCounter16::GetType() { return TYPE_TX_COUNTER16; }

void CTxCounter16::Serialize(velk::Archive& ar)
{
    // False here, unlike CTxCounter, because font and inverse flag are separate WORDs.
    m_text.Serialize(ar, false);
    m_counter.Serialize(ar);
    SerializeRect(ar);
    if (ar.IsLoading())
        m_nHandleMask = 0;
}
