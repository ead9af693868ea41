// CTxCounterSW: the software counter of a printer-font text in the old files,
// replaced by a CText of data kind 4 (CText::InitFromTxCounterSW).
//
// Record: WORD orientation, font, inverse flag, width and height
// magnification; the software counter (LegacySoftwareCounter); rectangle.
#pragma once

#include "label/LegacyObject.h"

class CTxCounterSW : public CLegacyObject {
public:
    // For loading: the record fills every field.
    CTxCounterSW();
    ~CTxCounterSW() override;

    // "CTxCounterSW", schema 1, type TYPE_TX_COUNTER_SW; no insert factory.
    static const VelClassInfo* ClassInfo();

    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetType() override;

    LegacyTextFields m_text;
    LegacySoftwareCounter m_counter;
};
