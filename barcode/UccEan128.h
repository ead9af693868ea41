// CUccEan128: the label object of a UCC/EAN-128 (GS1-128) symbol whose data
// is a list of GS1 application-identifier elements (Gs1AiRules.h). The
// element string (FNC1 as the byte 134) is printed as a barcode of printer
// code 15, the readable text as a separate line of printer font 7 written
// by the object itself; the screen shows the object's own Code 128
// rendering of the element string (UccEan128Symbol.cpp).
//
// The record holds the elements in one of two forms by file version: from
// 400 on the 24-byte elements with their values, sources and names; below
// 400 16-byte elements and the values only. A record whose elements lie
// outside the AI list, whose arrays differ in length, or whose Exp.,
// orientation or height the object cannot draw is refused with the file
// (velk::ArchiveException, "Unexpected file format.").
#pragma once

#include "barcode/KeptSymbolPicture.h"
#include "platform/KeptLayerPicture.h"
#include "barcode/BarcodeCounterSettings.h"
#include "barcode/Gs1AiRules.h"
#include "label/LinkedPlaces.h"
#include "label/Vel.h"
#include "raster/RasterImage.h"

#include <array>
#include <string>
#include <vector>

struct VelClassInfo;

// What the properties dialog shows and edits (positions and the height in
// millimetres, Exp. as a list position).
struct UccEan128DialogValues : BarcodeCounterDialogFields {
    std::vector<AiElement> elements;
    std::vector<std::string> values, specs, names;
    int expIndex = 1;          // Exp. - 1
    int orientation = 0;
    int readable = 1;
    double x = 0, y = 0;       // from the label's left and top edges
    double height = 0;
    int specSet = 0;
    std::string spec;
    int fieldNo = 0;
    int dataKind = 0;
    std::string name;
    int notPrintable = 0;
};

class CUccEan128 : public CVel, public BarcodeCounterSettings {
public:

    // For loading.
    CUccEan128();
    // A new object: Exp. 2, orientation 0, readable, height 90, no elements.
    explicit CUccEan128(int index);
    ~CUccEan128() override;

    // The class record ("CUccEan128", schema 1, type 32881).
    static const VelClassInfo* ClassInfo();

    // ---- CVel ----
    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    std::string AddSsccCheckDigit(const std::string& value) override;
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
    void GetElementSpec(int element, std::string& spec) override;
    void ResetCounter() override;
    void StepCounter() override;
    int GetType() override;
    void WriteDownloadData(CPrinterPort& port) override;
    int WriteVariableData(CPrinterPort& port, int unused) override;
    int WriteStoredFieldData(CPrinterPort& port, int unused, int fieldNo) override;
    bool IsKeyboardVariable() override;
    bool IsFileVariable() override;
    bool IsCombinedVariable() override;
    bool IsSerialVariable() override;
    void SetLinkedObject(int place, CVel* object) override;
    CVel* GetLinkedObject(int place) override;
    std::string GetFieldValue(int element) override;
    std::string GetFullValue() override;
    void SetFieldValue(int element, const std::string& value) override;
    int AssignDefaultName(int next) override;
    int GetNameNumber() override;
    void ClearNames() override;

    // ---- own operations ----
    // Automation's SETVAR: the element string (the elements stay); the
    // symbol is encoded again.
    virtual void SetData(const std::string& data);
    virtual std::string ComposeData();
    virtual void UpdateExtent();
    virtual int GetElementSource(int element);
    // The screen encoder: the runs of the element string into m_runs;
    // returns the index of the last run (-1: no bars).
    virtual int EncodeElements(const std::string& data);
    virtual void RenderSymbol(int count);

    // 0 fixed, 2 when any element is variable.
    int GetDataKind() const;
    // The symbol width in dots of m_strData at m_nExp.
    int CalcSymbolWidth() const;
    int CalcSymbolWidth(int exp) const;
    // m_strData and m_strReadable from the elements and their fixed values.
    void BuildAiStrings();
    // The same with the current variable values of the variable elements:
    // the readable text (readable) or the element string.
    std::string FormatAiData(bool readable) const;
    // Every AI 00 element: its current variable value advanced and given
    // its check digit, kept as variable and fixed value.
    void AdvanceSsccElements();
    // Advances the SSCC serial in m_strWork.
    void IncrementSsccSerial();
    // The printer-font line of the readable text.
    void WriteReadableText(CPrinterPort& port, int& fieldNo, int xOffset, int yOffset, int textAlign,
                           int labelRight, int labelRightAlt, int labelBottom, int rotation, int altOrigin,
                           int& variableNo);
    // Encodes and renders the screen symbol again.
    void RebuildSymbol();

    UccEan128DialogValues GetDialogValues(const velk::Rect& label, float dotsPerMmX, float dotsPerMmY) const;
    void TakeDialogValues(const UccEan128DialogValues& values, const velk::Rect& label, float dotsPerMmX,
                          float dotsPerMmY);

    // ---- members ----
    std::string m_strWork;
    int m_nCode128Sum = 0;
    int m_nCode128Count = 0;
    velk::CRasterImage m_image;
    int m_nElementCount = 0;
    velk::CRasterImage m_zoomImage;
    // What the view drew last of the symbol and of the readable line, drawn
    // again while they stay the same.
    KeptSymbolPicture m_shownSymbol;
    velk::KeptLayerPicture m_shownReadable;
    int m_nTextStep = 0;
    int m_nExp = 2;
    int m_nOrientation = 0;
    int m_bReadable = 1;
    std::string m_strData;
    std::string m_strReadable;
    int m_nHeight = 90;
    int m_bSpecSet = 0;
    int m_nFieldNo = 0;
    std::vector<AiElement> m_elements;
    std::vector<std::string> m_values;
    std::vector<std::string> m_specs;
    std::vector<std::string> m_names;
    std::vector<std::string> m_varValues;

protected:
    // What the screen symbol was last built from: the encoding (m_runs, or
    // the twin's bitmap) is that of m_encodedData; m_image was painted from
    // that encoding with m_paintedFrom. A label read, saved or checkpointed
    // asks for every symbol again; one that shows the same is neither
    // encoded nor painted again.
    struct PaintInputs {
        int width = 0, height = 0, count = 0, exp = 0, orientation = 0, band = 0;
        velk::RasterPixel colour = 0;
        bool operator==(const PaintInputs&) const = default;
    };
    // The key of what an encoding depends on besides the data.
    virtual std::vector<int> EncodingParameters() const { return {}; }
    // Whether what the last encoding made is still as it made it.
    virtual bool EncodingIntact() const
    {
        return m_runs == m_encodedRuns && m_nCode128Count == m_nEncodedCode128Count &&
               m_nCode128Sum == m_nEncodedCode128Sum;
    }
    bool EncodedFor(const std::string& data) const
    {
        return m_bEncoded && m_encodedData == data && m_encodedParameters == EncodingParameters() &&
               EncodingIntact();
    }
    bool PaintedFrom(const PaintInputs& in) const
    {
        return m_bPainted && m_nPaintedEncoding == m_nEncoding && in == m_paintedFrom && EncodingIntact();
    }
    // Called by the encoders: what they encoded, and the index of the last
    // element they made.
    void NoteEncoded(const std::string& data, int lastIndex);
    bool m_bEncoded = false;
    int m_nEncodedCount = 0;             // the last index + 1
    std::string m_encodedData;
    std::vector<int> m_encodedParameters;
    std::vector<unsigned char> m_encodedRuns;
    int m_nEncodedCode128Count = 0;
    int m_nEncodedCode128Sum = 0;
    unsigned m_nEncoding = 0;            // counts encodings, so a picture knows whose it is
    bool m_bPainted = false;
    unsigned m_nPaintedEncoding = 0;
    PaintInputs m_paintedFrom;

public:
    std::string m_strSpec;
    LinkedPlaces m_linked;
    std::string m_strFieldValue;
    // Bar and space runs in modules of the last encoding.
    std::vector<unsigned char> m_runs;

protected:
    // What the GS1 DataBar twin changes: the FNC1 mark of the element
    // string (byte 134 here) and the pattern of the default element names.
    virtual char Fnc1() const { return '\x86'; }
    virtual const char* DefaultNamePattern() const { return "UCCEAN%03i"; }
    // The element block of the record: the elements (24 bytes each, or 16
    // without full), their values and, with full, their sources and names.
    void StoreElements(velk::Archive& archive, bool full) const;
    void LoadElements(velk::Archive& archive, bool full);
    // Refuses elements outside the AI list and arrays of other lengths.
    void CheckElements() const;
    // The readable line's layer stretched onto the destination in the
    // colour, black on white, kept in m_shownReadable for key; and the kept
    // line drawn again (false when it must be drawn anew). The canvas's
    // state stays as it was.
    void DrawAndKeepReadable(velk::Canvas& dc, velk::Canvas& layer, const velk::Rect& source, int destX, int destY,
                             int destWidth, int destHeight, velk::ColorRef colour, std::string key);
    bool DrawKeptReadable(velk::Canvas& dc, const std::string& key, int destX, int destY, int destWidth,
                          int destHeight, velk::ColorRef colour);

private:
    void SetIndexDefaults(int index);
    void CheckRecord() const;
    void SetHandleMaskByOrientation();
    // The text step for the current symbol length and readable text.
    int TextStep();
};

// The element object behind a label object: a UCC/EAN-128 object or its GS1
// DataBar twin; null for every other object.
CUccEan128* AsGs1ElementObject(CVel* object);
