/*
 * Moves the records of the legacy classes between their fields and an archive, and hands their
 * class records to a registry. The field groups are building blocks for those records. The same
 * calls serve loading and storing, so their order is the file layout; only the packed font word
 * branches on the direction.
 */
#include "label/LegacyObject.h"

#include "label/BcCounter.h"
#include "label/BcCounter16.h"
#include "label/BcCounterSW.h"
#include "label/ObjectArchive.h"
#include "label/Rtc.h"
#include "label/TxCounter.h"
#include "label/TxCounter16.h"
#include "label/TxCounterSW.h"
#include "label/UpdTime.h"
#include "platform/Archive.h"

using velk::Archive;

int CLegacyObject::Draw(velk::Canvas&, int) { return -1; }

void CLegacyObject::SerializeRect(Archive& ar)
{
    ar.Word(m_rect.left);
    ar.Word(m_rect.top);
    ar.Word(m_rect.right);
    ar.Word(m_rect.bottom);
}

void CLegacyObject::SetBarcodeHandleMask(int orientation)
{
    if (orientation == 0 || orientation == 2)
        m_nHandleMask = 80;
    else if (orientation == 1 || orientation == 3)
        m_nHandleMask = 160;
}

void LegacyTextFields::Serialize(Archive& ar, bool packedFont)
{
    ar.Word(orientation);
    if (packedFont) {
        if (ar.IsStoring()) {
            // Both parts are cut to a byte so that a larger font cannot spill into the flag: font
            // 5 with inverse 1 is stored as 0x0105.
            ar.WriteWordOf((font & 0xFF) | ((inverse & 0xFF) << 8));
        } else {
            const int word = ar.ReadWordAsInt();
            font = word & 0xFF;
            // The word was zero-extended, so the shift leaves 0 to 255 without a mask; 0x0105
            // gives 1 here and 5 for the font.
            inverse = word >> 8;
        }
    } else {
        ar.Word(font);
        ar.Word(inverse);
    }
    ar.Word(baseExp);
    ar.Word(heightExp);
}

void LegacyCounterWords::Serialize(Archive& ar)
{
    ar.Word(start);
    ar.Word(minimum);
    ar.Word(maximum);
    ar.Word(increment);
    ar.Word(repeat);
    ar.Word(direction);
    ar.Word(digits);
}

// The strings make this record's length vary, so reading it in the all-WORD form would misplace
// every later field.
void LegacyCounterStrings::Serialize(Archive& ar)
{
    ar.String(start);
    ar.String(minimum);
    ar.String(maximum);
    ar.String(increment);
    ar.Word(repeat);
    ar.Word(direction);
    ar.Word(digits);
}

void LegacySoftwareCounter::Serialize(Archive& ar)
{
    ar.Word(combination);
    ar.String(start);
    ar.String(increment);
    ar.Word(repeat);
    ar.Word(direction);
    ar.Word(digits);
    ar.String(letters);
    ar.Word(letterRepeat);
    ar.Word(letterDirection);
}

// The format sits between the inverse flag and the magnifications, so LegacyTextFields cannot read
// this record.
void LegacyClockFields::Serialize(Archive& ar)
{
    ar.Word(orientation);
    ar.Word(font);
    ar.Word(inverse);
    ar.Word(format);
    ar.Word(baseExp);
    ar.Word(heightExp);
}

void LegacyBarFields::Serialize(Archive& ar)
{
    ar.Word(symbology);
    ar.Word(wide);
    ar.Word(narrow);
    ar.Word(exp);
    ar.Word(orientation);
    ar.Word(readable);
    ar.Word(height);
}

void RegisterLegacyClasses(VelClassRegistry& registry)
{
    for (const VelClassInfo* info :
         {CTxCounter::ClassInfo(), CTxCounter16::ClassInfo(), CTxCounterSW::ClassInfo(), CRtc::ClassInfo(),
          CUpdTime::ClassInfo(), CBcCounter::ClassInfo(), CBcCounter16::ClassInfo(), CBcCounterSW::ClassInfo()})
        registry.Register(*info);
}
