/*
 * Reads and writes a legacy clock record, the clock fields first and then the rectangle.
 */
#include "label/Rtc.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"

CRtc::CRtc() = default;
CRtc::~CRtc() = default;

const VelClassInfo* CRtc::ClassInfo()
{
    static const VelClassInfo info{"CRtc", 1, TYPE_RTC, [] { return new CRtc; }, {}};
    return &info;
}

const VelClassInfo* CRtc::GetRuntimeClass() const { return ClassInfo(); }

int CRtc::GetType() { return TYPE_RTC; }

void CRtc::Serialize(velk::Archive& ar)
{
    m_clock.Serialize(ar);
    SerializeRect(ar);
    // After loading, the object starts with no resize handles on offer.
    if (ar.IsLoading())
        m_nHandleMask = 0;
}
