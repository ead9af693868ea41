// The registration of the barcode classes with the label-object registry,
// and the services through which the label document reaches them.
#include "barcode/BarCode.h"
#include "barcode/Gs1Databar.h"
#include "barcode/UccEan128.h"
#include "label/BarcodeServices.h"
#include "label/ObjectArchive.h"

namespace {

// Passes calls made on a general label object to its barcode class. The casts work on pointers, so
// an object of another class gives null instead of an exception, and each method then does nothing
// or returns a neutral value. It has no fields, so one instance can serve all objects.
class BarcodeServices : public CBarcodeServices {
public:
    void InitFromBarCounter(CVel& object, int left, int top, int right, int bottom, int orientation,
                            int oldSymbology, int readable, int narrow, int wide, int exp, int height, int start,
                            int minimum, int maximum, int increment, int repeat, int direction,
                            int digits) override
    {
        if (CBarCode* barcode = dynamic_cast<CBarCode*>(&object))
            barcode->InitFromBarCounter(left, top, right, bottom, orientation, oldSymbology, readable, narrow, wide,
                                        exp, height, start, minimum, maximum, increment, repeat, direction, digits);
    }

    // Takes the counter values as strings where InitFromBarCounter takes int. A string keeps
    // leading zeros and values too long for an int: "0007" stays four characters, while the int
    // would be 7.
    void InitFromBarCounter16(CVel& object, int left, int top, int right, int bottom, int orientation,
                              int symbology, int readable, int narrow, int wide, int exp, int height,
                              const std::string& start, const std::string& minimum, const std::string& maximum,
                              const std::string& increment, int repeat, int direction, int digits) override
    {
        if (CBarCode* barcode = dynamic_cast<CBarCode*>(&object))
            barcode->InitFromBarCounter16(left, top, right, bottom, orientation, symbology, readable, narrow, wide,
                                          exp, height, start, minimum, maximum, increment, repeat, direction,
                                          digits);
    }

    // Has no minimum or maximum; instead it passes on a letter part with its own repeat and
    // direction, and the combination value.
    void InitFromBarCounterSW(CVel& object, int left, int top, int right, int bottom, int orientation,
                              int symbology, int readable, int narrow, int wide, int exp, int height,
                              int combination, const std::string& start, const std::string& increment, int repeat,
                              int direction, int digits, const std::string& letters, int letterRepeat,
                              int letterDirection) override
    {
        if (CBarCode* barcode = dynamic_cast<CBarCode*>(&object))
            barcode->InitFromBarCounterSW(left, top, right, bottom, orientation, symbology, readable, narrow, wide,
                                          exp, height, combination, start, increment, repeat, direction, digits,
                                          letters, letterRepeat, letterDirection);
    }

    // The two classes with a ComposeData of their own are tried first. Any other object, such as a
    // CGs1Databar that is neither of them, answers with its plain data.
    std::string ComposeData(CVel& object) override
    {
        if (CBarCode* barcode = dynamic_cast<CBarCode*>(&object))
            return barcode->ComposeData();
        if (CUccEan128* ucc = dynamic_cast<CUccEan128*>(&object))
            return ucc->ComposeData();
        return object.GetData();
    }

    // Unlike ComposeData there is no general fallback: for an object of another class the data is
    // dropped without a sign to the caller.
    void SetData(CVel& object, const std::string& data) override
    {
        if (CBarCode* barcode = dynamic_cast<CBarCode*>(&object))
            barcode->SetData(data);
        else if (CUccEan128* ucc = dynamic_cast<CUccEan128*>(&object))
            ucc->SetData(data);
    }

    void UpdateExtent(CVel& object) override
    {
        if (CBarCode* barcode = dynamic_cast<CBarCode*>(&object))
            barcode->UpdateExtent();
        else if (CUccEan128* ucc = dynamic_cast<CUccEan128*>(&object))
            ucc->UpdateExtent();
    }

    // Reads through GetData for every class, so the ComposeData of the barcode classes is not
    // called directly here.
    std::string CopyData(CVel& object) override { return object.GetData(); }

    int EncodeSymbolFile(CVel& object, const char* text) override
    {
        // The result 1 covers two cases in which no encoding is started: the object is no
        // CGs1Databar, or its symbol file is already current. The check comes before the encoding
        // to spare writing the file again.
        CGs1Databar* databar = dynamic_cast<CGs1Databar*>(&object);
        if (databar && databar->SymbolFileIsCurrent())
            return 1;   // it would write the same bitmap
        return databar ? databar->EncodeSymbolFile(text) : 1;
    }

    void RenderSymbol(CVel& object) override
    {
        if (CGs1Databar* databar = dynamic_cast<CGs1Databar*>(&object))
            databar->RenderSymbol();
    }

    bool DatabarLacksSymbol(CVel& object, int model, bool download) override
    {
        CGs1Databar* databar = dynamic_cast<CGs1Databar*>(&object);
        // False also stands for an object that is no CGs1Databar, so a caller can ask about any
        // label object.
        return databar && databar->LacksPrintedSymbol(model, download);
    }

    int SpecialFormat(CVel& object) override
    {
        CBarCode* barcode = dynamic_cast<CBarCode*>(&object);
        // The 0 for other classes cannot be told from a barcode whose format is 0, so the caller
        // has to know the class if that matters.
        return barcode ? barcode->m_nSpecialFormat : 0;
    }

    int PrinterClockFormat(CVel& object) override
    {
        CBarCode* barcode = dynamic_cast<CBarCode*>(&object);
        return barcode ? barcode->m_nRtcFormat : 0;
    }
};

} // namespace

void RegisterBarcodeClasses()
{
    // Being static, the object outlives this call, which the pointer handed to SetBarcodeServices
    // needs; a plain local would leave it dangling.
    static BarcodeServices services;
    VelClassRegistry::Instance().Register(*CBarCode::ClassInfo());
    VelClassRegistry::Instance().Register(*CUccEan128::ClassInfo());
    VelClassRegistry::Instance().Register(*CGs1Databar::ClassInfo());
    SetBarcodeServices(&services);
}
