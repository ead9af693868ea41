// What the label document and the legacy conversion need of the barcode
// objects (CBarCode, CUccEan128, CGs1Databar), which live in the barcode
// library built on top of this one. That library implements the interface
// and installs it with SetBarcodeServices when it registers its classes; the
// document reaches the operations through GetBarcodeServices() and does
// nothing barcode-specific while none is installed.
//
// The classes themselves are created through the class registry
// (ObjectArchive.h): "CBarCode", "CUccEan128" and "CGs1Databar", schema 1,
// types 32771, 32881 and 32882, their index constructors (with index 1 from
// the document's factory and the legacy conversion) giving the defaults of
// their own classes. Their records read the application's m_nLoadVersion
// (0xFFFF and 0 mark the two oldest generations) and, for CUccEan128, write
// by m_nSaveVersion.
#pragma once

#include <string>

class CVel;

class CBarcodeServices {
public:
    virtual ~CBarcodeServices() = default;

    // CBarCode::InitFromBarCounter: the rectangle, data kind 3, orientation,
    // readable text, bars, magnification, height; symbology from
    // oldSymbology through the 23-entry map of the old files; start,
    // minimum, maximum and increment as decimal texts; repeat, direction,
    // digits; then the data text = ComposeData.
    virtual void InitFromBarCounter(CVel& barcode, int left, int top, int right, int bottom, int orientation,
                                    int oldSymbology, int readable, int narrow, int wide, int exp, int height,
                                    int start, int minimum, int maximum, int increment, int repeat, int direction,
                                    int digits) = 0;
    // CBarCode::InitFromBarCounter16: as above with the symbology taken as
    // it is and the four counter values as texts.
    virtual void InitFromBarCounter16(CVel& barcode, int left, int top, int right, int bottom, int orientation,
                                      int symbology, int readable, int narrow, int wide, int exp, int height,
                                      const std::string& start, const std::string& minimum,
                                      const std::string& maximum, const std::string& increment, int repeat,
                                      int direction, int digits) = 0;
    // CBarCode::InitFromBarCounterSW: a software counter (data kind 4).
    virtual void InitFromBarCounterSW(CVel& barcode, int left, int top, int right, int bottom, int orientation,
                                      int symbology, int readable, int narrow, int wide, int exp, int height,
                                      int combination, const std::string& start, const std::string& increment,
                                      int repeat, int direction, int digits, const std::string& letters,
                                      int letterRepeat, int letterDirection) = 0;
    // CBarCode::ComposeData: the data text the barcode shows for its kind.
    virtual std::string ComposeData(CVel& barcode) = 0;

    // SetData of CBarCode, CUccEan128 and CGs1Databar: replaces the data text.
    virtual void SetData(CVel& barcode, const std::string& data) = 0;
    // UpdateExtent of the three classes: right and bottom from the symbol's
    // size and orientation (and the handle mask).
    virtual void UpdateExtent(CVel& barcode) = 0;

    // CGs1Databar::CopyData: a copy of the data text.
    virtual std::string CopyData(CVel& databar) = 0;
    // CGs1Databar::EncodeSymbolFile: encodes the symbol into the object's
    // bitmap bytes (the text is not used); returns 1.
    virtual int EncodeSymbolFile(CVel& databar, const char* text) = 0;
    // CGs1Databar::RenderSymbol: reads the bitmap back, sets the extent and
    // rebuilds the bar image.
    virtual void RenderSymbol(CVel& databar) = 0;

    // Whether a printable GS1 DataBar object goes without its symbol in a
    // job for this model (no DataBar command on models 1 to 11 and 15, and
    // none for fixed data in download mode): the job warns once.
    virtual bool DatabarLacksSymbol(CVel& databar, int model, bool download)
    {
        (void)databar, (void)model, (void)download;
        return false;
    }

    // The special format (data kind 1) and the printer-clock format (data
    // kind 6) of a CBarCode, which an older save version may not hold.
    virtual int SpecialFormat(CVel& barcode) = 0;
    virtual int PrinterClockFormat(CVel& barcode) = 0;
};

// The installed services (nullptr while none); not owned.
CBarcodeServices* GetBarcodeServices();
void SetBarcodeServices(CBarcodeServices* services);
