// The conversion of the legacy counter and clock objects of the two oldest
// label-file generations: each one is replaced, at its place in the object
// list, by a text or a barcode made with index 1 and set up from the legacy
// record. The replacement is made from the registered class, as every object
// made by class name is, and its set-up refuses a value that its own record
// would refuse; a refusal throws velk::ArchiveException, and every object
// stays owned by the list (the replacement being made is freed), so the
// reader can drop them all.
#include "label/VelkDoc.h"

#include "label/BarcodeServices.h"
#include "label/BcCounter.h"
#include "label/BcCounter16.h"
#include "label/BcCounterSW.h"
#include "label/ObjectArchive.h"
#include "label/Rtc.h"
#include "label/Text.h"
#include "label/TxCounter.h"
#include "label/TxCounter16.h"
#include "label/TxCounterSW.h"
#include "label/UpdTime.h"
#include "platform/Archive.h"

#include <memory>

namespace {

[[noreturn]] void Refuse(const char* what)
{
    throw velk::ArchiveException(velk::ArchiveException::BadFormat, what);
}

// A new object of the registered class, with index 1.
std::unique_ptr<CVel> NewObjectOfClass(const char* className)
{
    const VelClassInfo* cls = VelClassRegistry::Instance().Find(className);
    if (!cls || !cls->createWithIndex)
        return nullptr;
    return std::unique_ptr<CVel>(cls->createWithIndex(1));
}

std::unique_ptr<CText> NewText()
{
    std::unique_ptr<CVel> object = NewObjectOfClass(kTextClassName);
    if (!dynamic_cast<CText*>(object.get()))
        Refuse("no text class for a legacy text");
    return std::unique_ptr<CText>(static_cast<CText*>(object.release()));
}

// A new barcode and the services that set it up; without them an old
// barcode counter cannot be converted.
std::unique_ptr<CVel> NewBarcode(CBarcodeServices*& services)
{
    services = GetBarcodeServices();
    std::unique_ptr<CVel> object = NewObjectOfClass("CBarCode");
    if (!services || !object || object->GetType() != TYPE_BARCODE)
        Refuse("no barcode class for a legacy barcode counter");
    return object;
}

int Flag(int value) { return value != 0 ? 1 : 0; }

template <class Legacy>
Legacy& As(CVel& object)
{
    auto* legacy = dynamic_cast<Legacy*>(&object);
    if (!legacy)
        Refuse("legacy type of another class");
    return *legacy;
}

// A clock text by CText::InitFromRtc or CText::InitFromUpdTime, which take
// the same values.
using ClockSetUp = void (CText::*)(int, int, int, int, int, int, int, int, int, int);
std::unique_ptr<CVel> ClockText(const velk::Rect& r, const LegacyClockFields& k, ClockSetUp setUp)
{
    auto text = NewText();
    (text.get()->*setUp)(r.left, r.top, r.right, r.bottom, k.orientation, k.font, Flag(k.inverse), k.baseExp,
                         k.heightExp, k.format);
    return text;
}

// The replacement of a legacy object, or null for any other object.
std::unique_ptr<CVel> MakeReplacement(CVel& object)
{
    const velk::Rect r = object.GetRect();
    switch (object.GetType()) {
    case TYPE_TX_COUNTER: {
        const CTxCounter& o = As<CTxCounter>(object);
        const LegacyTextFields& t = o.m_text;
        const LegacyCounterWords& c = o.m_counter;
        auto text = NewText();
        text->InitFromTxCounter(r.left, r.top, r.right, r.bottom, t.orientation, t.font, Flag(t.inverse), t.baseExp,
                                t.heightExp, c.start, c.minimum, c.maximum, c.increment, c.repeat, c.direction,
                                c.digits);
        return text;
    }
    case TYPE_TX_COUNTER16: {
        const CTxCounter16& o = As<CTxCounter16>(object);
        const LegacyTextFields& t = o.m_text;
        const LegacyCounterStrings& c = o.m_counter;
        auto text = NewText();
        text->InitFromTxCounter16(r.left, r.top, r.right, r.bottom, t.orientation, t.font, Flag(t.inverse),
                                  t.baseExp, t.heightExp, c.start, c.minimum, c.maximum, c.increment, c.repeat,
                                  c.direction, c.digits);
        return text;
    }
    case TYPE_TX_COUNTER_SW: {
        const CTxCounterSW& o = As<CTxCounterSW>(object);
        const LegacyTextFields& t = o.m_text;
        const LegacySoftwareCounter& c = o.m_counter;
        auto text = NewText();
        text->InitFromTxCounterSW(r.left, r.top, r.right, r.bottom, t.orientation, t.font, Flag(t.inverse),
                                  t.baseExp, t.heightExp, c.combination, c.start, c.increment, c.repeat,
                                  c.direction, c.digits, c.letters, c.letterRepeat, c.letterDirection);
        return text;
    }
    case TYPE_RTC:
        return ClockText(r, As<CRtc>(object).m_clock, &CText::InitFromRtc);
    case TYPE_UPD_TIME:
        return ClockText(r, As<CUpdTime>(object).m_clock, &CText::InitFromUpdTime);
    case TYPE_BC_COUNTER: {
        const CBcCounter& o = As<CBcCounter>(object);
        const LegacyBarFields& b = o.m_bar;
        const LegacyCounterWords& c = o.m_counter;
        CBarcodeServices* services = nullptr;
        auto barcode = NewBarcode(services);
        services->InitFromBarCounter(*barcode, r.left, r.top, r.right, r.bottom, b.orientation, b.symbology,
                                     b.readable, b.narrow, b.wide, b.exp, b.height, c.start, c.minimum, c.maximum,
                                     c.increment, c.repeat, c.direction, c.digits);
        return barcode;
    }
    case TYPE_BC_COUNTER16: {
        const CBcCounter16& o = As<CBcCounter16>(object);
        const LegacyBarFields& b = o.m_bar;
        const LegacyCounterStrings& c = o.m_counter;
        CBarcodeServices* services = nullptr;
        auto barcode = NewBarcode(services);
        services->InitFromBarCounter16(*barcode, r.left, r.top, r.right, r.bottom, b.orientation, b.symbology,
                                       b.readable, b.narrow, b.wide, b.exp, b.height, c.start, c.minimum,
                                       c.maximum, c.increment, c.repeat, c.direction, c.digits);
        return barcode;
    }
    case TYPE_BC_COUNTER_SW: {
        const CBcCounterSW& o = As<CBcCounterSW>(object);
        const LegacyBarFields& b = o.m_bar;
        const LegacySoftwareCounter& c = o.m_counter;
        CBarcodeServices* services = nullptr;
        auto barcode = NewBarcode(services);
        services->InitFromBarCounterSW(*barcode, r.left, r.top, r.right, r.bottom, b.orientation, b.symbology,
                                       b.readable, b.narrow, b.wide, b.exp, b.height, c.combination, c.start,
                                       c.increment, c.repeat, c.direction, c.digits, c.letters, c.letterRepeat,
                                       c.letterDirection);
        return barcode;
    }
    default:
        return nullptr;
    }
}

} // namespace

void CVelkDoc::ConvertLegacyObjects()
{
    for (CVel*& slot : m_objects.Items()) {
        std::unique_ptr<CVel> replacement = MakeReplacement(*slot);
        if (!replacement)
            continue;
        delete slot;
        slot = replacement.release();
    }
}
