// CUpdTime: the PC clock of a printer-font text in the old files, replaced by
// a CText of data kind 5 (CText::InitFromUpdTime).
//
// Record: as CRtc's: WORD orientation, font, inverse flag, clock format, width
// and height magnification; rectangle.
#pragma once

#include "label/LegacyObject.h"

class CUpdTime : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CUpdTime();
    ~CUpdTime() override;

    // "CUpdTime", schema 1, type TYPE_UPD_TIME; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyClockFields m_clock;
};
