// CTxCounter: the printer counter of a printer-font text in the old files,
// replaced by a CText of data kind 3 (CText::InitFromTxCounter).
//
// Record: WORD orientation; WORD font (low byte) and inverse flag (high
// byte); WORD width and WORD height magnification; WORD start, minimum,
// maximum, increment, repeat, direction, digits; rectangle.
#pragma once

#include "label/LegacyObject.h"

class CTxCounter : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CTxCounter();
    ~CTxCounter() override;

    // "CTxCounter", schema 1, type TYPE_TX_COUNTER; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyTextFields m_text;        // one WORD packs the font and the inverse flag
    LegacyCounterWords m_counter;
};
