// CTxCounter16: the printer counter with 16-digit values of a printer-font
// text in the old files, replaced by a CText of data kind 3
// (CText::InitFromTxCounter16).
//
// Record: WORD orientation, font, inverse flag, width and height
// magnification; STRING start, minimum, maximum, increment; WORD repeat,
// direction, digits; rectangle.
#pragma once

#include "label/LegacyObject.h"

class CTxCounter16 : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CTxCounter16();
    ~CTxCounter16() override;

    // "CTxCounter16", schema 1, type TYPE_TX_COUNTER16; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyTextFields m_text;
    LegacyCounterStrings m_counter;
};
