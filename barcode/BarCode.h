// CBarCode: the label object of a linear barcode. It holds the symbology (a
// row of BarcodeSymbologies.h), the element widths, the magnification
// ("Exp."), the orientation, the bar height and the human-readable flag, the
// data text and what generates data at print time: special date and time
// formats, a printer counter, a software counter of up to 16 digits with
// letters, the PC clock, the printer clock and the variable sources.
//
// Geometry. m_rect holds the symbol in view dots (label corner at (41, 41)).
// Orientations 0 and 2 run the bars across x with the height along y, 1 and
// 3 the other way round. SetBounds adds 8 x Exp dots beside the bars of the
// EAN-13 rows (2, 3, 32, 33) for the first readable digit.
//
// The record in the label file is the same in every version written; the
// two oldest generations (m_nLoadVersion 0xFFFF and 0) end it after the
// field number. A record whose symbology, element widths, magnification or
// height lies outside what the object can draw or print is refused with the
// file (velk::ArchiveException).
//
// The printer commands are in BarCodeCommands.cpp.
#pragma once

#include "barcode/KeptSymbolPicture.h"
#include "platform/KeptLayerPicture.h"
#include "barcode/BarcodeCounterSettings.h"
#include "label/LinkedPlaces.h"
#include "label/Vel.h"
#include "raster/RasterImage.h"

#include <array>
#include <string>
#include <vector>

struct VelClassInfo;

// What the properties dialog shows and edits (positions, extents and the
// height in millimetres; the element widths and Exp. as list positions).
struct BarCodeDialogValues : BarcodeCounterDialogFields {
    int symbology = 0;
    int wideIndex = 1;          // wide - 1
    int narrowIndex = 0;        // narrow - 1
    int expIndex = 1;           // Exp. - 1
    int readable = 1;
    int orientation = 0;
    std::string data;
    double x = 0, y = 0;        // from the label's left and top edges
    double height = 0;
    int specSet = 0;
    std::string spec;
    int fieldNo = 0;
    double maxX = 0, maxY = 0, offset = 0;   // limits the dialog checks against
    int dataKind = 0;
    std::string name;
    int notPrintable = 0;
};

// Millimetres of dot values: MillimetresOfDots (label/Units.h).

class CBarCode : public CVel, public BarcodeCounterSettings {
public:

    // For loading: the defaults of the index constructor, index 0.
    CBarCode();
    // A new barcode: symbology 0, wide 2, narrow 1, Exp. 2, orientation 0,
    // readable, height 90, fixed data, handles 5 and 7.
    explicit CBarCode(int index);
    ~CBarCode() override;

    // The class record ("CBarCode", schema 1, type 32771).
    static const VelClassInfo* ClassInfo();

    // ---- CVel ----
    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    bool NotesAlteredValues() const override { return true; }
    std::string GetVariableSpec() override;
    // "00", the 17 digits and their GS1 modulo-10 check digit.
    std::string AddSsccCheckDigit(const std::string& digits) override;
    // Adds 1 to the 17-digit serial in m_strData (seventeen nines wrap to
    // seventeen zeros).
    void IncrementSscc() override;
    int GetSymbology() override;
    std::string GetData() override;
    void ExportDataLine(std::string& file) override;
    void ExportDescriptionLine(std::string& file, int xOffset, int yOffset, int unused1, int labelRight,
                               int unused2, int labelRightAlt, int labelBottom, int rotation, float dotsPerMmX,
                               float dotsPerMmY, int altOrigin) override;
    int GetDataLength() override;
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) override;
    int SetBounds(int left, int top, int right, int bottom) override;
    bool IsSizedByDragging() override;
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    int WritePrintCommands(CPrinterPort& port, int& fieldNo, int& counterNo, int& clockNo, int xOffset,
                           int yOffset, int textAlign, int labelRight, int unused, int labelRightAlt,
                           int labelBottom, int rotation, int altOrigin, int& variableNo) override;
    int WriteSetupCommands(CPrinterPort& port) override;
    bool SetVariableSpec(const std::string& spec, int fieldNo) override;
    bool IsVariable() override;
    bool GetVariableInfo(std::string& spec, int& fieldId, std::string& data) override;
    void ResetCounter() override;
    void StepCounter() override;
    int GetType() override;
    void WriteDownloadData(CPrinterPort& port) override;
    int RefreshGeneratedValue() override;
    int WriteVariableData(CPrinterPort& port, int unused) override;
    int WriteStoredFieldData(CPrinterPort& port, int unused, int fieldNo) override;
    bool IsKeyboardVariable() override;
    bool IsFileVariable() override;
    bool IsCombinedVariable() override;
    bool IsSerialVariable() override;
    int GetVariableSource() override;
    void SetLinkedObject(int place, CVel* object) override;
    CVel* GetLinkedObject(int place) override;
    std::string GetFieldValue(int element) override;
    void SetFieldValue(int element, const std::string& value) override;
    int AssignDefaultName(int next) override;
    int GetNameNumber() override;

    // ---- own operations ----
    virtual void SetData(const std::string& data);
    // The text the object shows for its data kind.
    virtual std::string ComposeData();
    // Right and bottom of m_rect from the symbol width and the height
    // (without the readable band); the handle mask by orientation.
    virtual void UpdateExtent();
    // The counter objects of the oldest files. A value that the record
    // would refuse (CheckRecord), an old index above 22 or a counter value
    // other than digits throws velk::ArchiveException.
    virtual void InitFromBarCounter(int left, int top, int right, int bottom, int orientation, int oldSymbology,
                                    int readable, int narrow, int wide, int exp, int height, int start,
                                    int minimum, int maximum, int increment, int repeat, int direction,
                                    int digits);
    virtual void InitFromBarCounter16(int left, int top, int right, int bottom, int orientation, int symbology,
                                      int readable, int narrow, int wide, int exp, int height,
                                      const std::string& start, const std::string& minimum,
                                      const std::string& maximum, const std::string& increment, int repeat,
                                      int direction, int digits);
    virtual void InitFromBarCounterSW(int left, int top, int right, int bottom, int orientation, int symbology,
                                      int readable, int narrow, int wide, int exp, int height, int combination,
                                      const std::string& start, const std::string& increment, int repeat,
                                      int direction, int digits, const std::string& letters, int letterRepeat,
                                      int letterDirection);

    // The symbol width in dots along the bars' direction.
    int CalcSymbolWidth() const;

    // The zeros that bring a counter text to digits + 1 characters.
    static std::string CounterZeros(const std::string& text, int digits);
    // The software counter's value text from the run state.
    std::string SoftwareCounterValue() const;
    // The current local time in a special format (0..27), a PC-clock format
    // (0..3) or a printer-clock format (0..12); "" outside.
    static std::string SpecialFormatText(int format);
    static std::string PcClockText(int format);
    static std::string PrinterClockText(int format);

    // The properties dialog's values, and taking them back after OK (the
    // label rectangle, offset and dots per millimetre of the document).
    BarCodeDialogValues GetDialogValues(const velk::Rect& label, int offset, float dotsPerMmX,
                                        float dotsPerMmY) const;
    void TakeDialogValues(const BarCodeDialogValues& values, const velk::Rect& label, float dotsPerMmX,
                          float dotsPerMmY);

    // Encodes the screen symbol again after a change (nothing when nothing
    // the symbol shows has changed since it was last built); its picture is
    // painted when it is first looked at (SymbolImage), as it was then.
    void RebuildSymbol();
    // The symbol at 100 %, painted now if a rebuild left it to paint.
    const velk::CRasterImage& SymbolImage();
    // The screen encoder (BarCodeSymbol.cpp): the elements of the row's
    // symbol into m_elements, check characters appended to data; returns the
    // index of the last element (-1: the data draws no bars).
    int EncodeElements(int symbology, int wide, int narrow, std::string& data);
    // Paints elements 0..count - 1 into m_image.
    void RenderSymbol(int count);
    // The text of the readable line (check digits added, the first EAN-13
    // digit taken apart into firstDigit).
    std::string ReadableText(std::string& firstDigit);

    // ---- members ----
    int m_nSymbology = 0;
    int m_nWide = 2;
    int m_nNarrow = 1;
    int m_nExp = 2;
    int m_nOrientation = 0;
    int m_bReadable = 1;
    std::string m_strData;
    int m_nHeight = 90;
    int m_bSpecSet = 0;
    int m_nFieldNo = 0;
    std::string m_strSpec;
    LinkedPlaces m_linked;
    std::string m_strFieldValue;
    // Bar and space widths of the last encoding (bars at even indexes); as
    // long as the symbol needs.
    std::vector<unsigned char> m_elements;
    int m_nElementCount = 0;
    velk::CRasterImage m_image;       // the symbol at 100 % (read it through SymbolImage)
    velk::CRasterImage m_zoomImage;   // m_image resampled for the view's zoom
    // What the view drew last of the symbol and of the readable line (the
    // line and its first digit apart), drawn again while they stay the same.
    KeptSymbolPicture m_shownSymbol;
    velk::KeptLayerPicture m_shownReadable;
    velk::KeptLayerPicture m_shownFirstDigit;

private:
    // What the screen symbol is built from.
    struct SymbolInputs {
        std::string data;
        int symbology = 0, wide = 0, narrow = 0, exp = 0, orientation = 0, readable = 0;
        int width = 0, height = 0, notPrintable = 0;
        bool operator==(const SymbolInputs&) const = default;
    };
    SymbolInputs CurrentSymbolInputs() const;
    // Paints elements 0..count - 1 into m_image as the inputs say.
    void RenderFrom(const SymbolInputs& inputs, int count);
    SymbolInputs m_builtInputs;
    bool m_bSymbolBuilt = false;     // m_elements and m_image show m_builtInputs
    bool m_bRenderPending = false;   // m_image is still to be painted from them

    void SetIndexDefaults(int index);
    // Refuses a record the object cannot draw or print.
    void CheckRecord() const;
    void SetHandleMaskByOrientation();
    void WriteModuleParameters(CPrinterPort& port);
    void WriteSsccText(CPrinterPort& port, int& fieldNo, int xOffset, int yOffset, int textAlign,
                       int labelRight, int labelRightAlt, int labelBottom, int rotation, int altOrigin,
                       int& variableNo);
    int WritePerLabelValue(CPrinterPort& port, bool stored, int fieldNo);
};

// Registers CBarCode with the label-object class registry and installs the
// barcode services of the label document. The program calls it at start.
void RegisterBarcodeClasses();
