// CRtc: the printer clock of a printer-font text in the old files, replaced
// by a CText of data kind 6 (CText::InitFromRtc).
//
// Record: WORD orientation, font, inverse flag, clock format, width and
// height magnification; rectangle.
#pragma once

#include "label/LegacyObject.h"

class CRtc : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CRtc();
    ~CRtc() override;

    // "CRtc", schema 1, type TYPE_RTC; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyClockFields m_clock;
};
