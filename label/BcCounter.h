// CBcCounter: the printer counter of a barcode in the old files, replaced by
// a CBarCode of data kind 3 (CBarCode::InitFromBarCounter). Its first word is
// an old symbology index 0 to 22, which the conversion maps.
//
// Record: WORD old symbology index, wide bar, narrow bar, magnification,
// orientation, readable text, height; WORD start, minimum, maximum,
// increment, repeat, direction, digits; rectangle.
#pragma once

#include "label/LegacyObject.h"

class CBcCounter : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CBcCounter();
    ~CBcCounter() override;

    // "CBcCounter", schema 1, type TYPE_BC_COUNTER; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyBarFields m_bar;          // symbology holds the old index
    LegacyCounterWords m_counter;
};
