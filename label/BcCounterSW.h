// CBcCounterSW: the software counter of a barcode in the old files, replaced
// by a CBarCode of data kind 4 (CBarCode::InitFromBarCounterSW).
//
// Record: WORD symbology, wide bar, narrow bar, magnification, orientation,
// readable text, height; the software counter (LegacySoftwareCounter);
// rectangle.
#pragma once

#include "label/LegacyObject.h"

class CBcCounterSW : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CBcCounterSW();
    ~CBcCounterSW() override;

    // "CBcCounterSW", schema 1, type TYPE_BC_COUNTER_SW; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyBarFields m_bar;
    LegacySoftwareCounter m_counter;
};
