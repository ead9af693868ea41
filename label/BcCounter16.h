// CBcCounter16: the printer counter with 16-digit values of a barcode in the
// old files, replaced by a CBarCode of data kind 3
// (CBarCode::InitFromBarCounter16).
//
// Record: WORD symbology, wide bar, narrow bar, magnification, orientation,
// readable text, height; STRING start, minimum, maximum, increment; WORD
// repeat, direction, digits; rectangle.
#pragma once

#include "label/LegacyObject.h"

class CBcCounter16 : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CBcCounter16();
    ~CBcCounter16() override;

    // "CBcCounter16", schema 1, type TYPE_BC_COUNTER16; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyBarFields m_bar;
    LegacyCounterStrings m_counter;
};
