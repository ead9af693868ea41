/*
 * Loads and stores an old PC clock text: the clock fields, then the rectangle, in the same order
 * both ways.
 */
#include "label/UpdTime.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CUpdTime::CUpdTime() = default;
CUpdTime::~CUpdTime() = default;

const VelClassInfo* CUpdTime::ClassInfo()
{
    static const VelClassInfo info{"CUpdTime", 1, TYPE_UPD_TIME, [] { return new CUpdTime; }, {}};
    return &info;
}

const VelClassInfo* CUpdTime::GetRuntimeClass() const { return ClassInfo(); }

int CUpdTime::GetType() { return TYPE_UPD_TIME; }

void CUpdTime::Serialize(velk::Archive& ar)
{
    m_clock.Serialize(ar);
    SerializeRect(ar);
    // A freshly loaded object offers no resize handles until something sets the mask.
    if (ar.IsLoading())
        m_nHandleMask = 0;
}
