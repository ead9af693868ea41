// CGs1Databar: the label object of a GS1 DataBar symbol. It is the twin of
// CUccEan128 and shares its element list, variable data, names, counter
// settings, links and SSCC advance (FNC1 written as "#"); it differs in its
// DataBar type (0 Omnidirectional, 1 Truncated, 2 Stacked, 3 Stacked
// Omnidirectional, 4 Limited, 5 Expanded, 6 Expanded Stacked), its two
// magnifications (m_nExpA the module width, m_nExpB the readable text), its
// printer commands (the printer draws the symbol and its text from "?G2&" /
// "?G3&"), its screen image (DatabarEncoder.h, handed over in memory) and in
// having neither rescaling nor resize handles.
//
// A record whose type lies outside 0..6, whose Exp. values lie outside 1..9,
// whose orientation lies outside 0..3 or whose element arrays disagree is
// refused with the file (velk::ArchiveException, "Unexpected file format.").
#pragma once

#include "barcode/DatabarEncoder.h"
#include "barcode/UccEan128.h"

#include <string>

// What the properties dialog shows and edits: the UCC/EAN-128 values (its
// expIndex standing for the first Exp., its height not used) with the type
// and the second Exp. as a list position.
struct Gs1DatabarDialogValues : UccEan128DialogValues {
    int type = 0;
    int expBIndex = 1;   // m_nExpB - 1
};

class CGs1Databar : public CUccEan128, public Gs1DatabarEncoder {
public:
    // For loading.
    CGs1Databar();
    // A new object: type 0, both Exp. 2, orientation 0, readable, no
    // elements, no handles.
    explicit CGs1Databar(int index);
    ~CGs1Databar() override;

    // The class record ("CGs1Databar", schema 1, type 32882).
    static const VelClassInfo* ClassInfo();

    // ---- CVel (the rest as CUccEan128) ----
    const VelClassInfo* GetRuntimeClass() const override;
    void Serialize(velk::Archive& archive) override;
    int GetSymbology() override;
    void ExportDescriptionLine(std::string& file, int xOffset, int yOffset, int unused1, int labelRight,
                               int unused2, int labelRightAlt, int labelBottom, int rotation, float dotsPerMmX,
                               float dotsPerMmY, int altOrigin) override;
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    int SetBounds(int left, int top, int right, int bottom) override;
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    int WritePrintCommands(CPrinterPort& port, int& fieldNo, int& counterNo, int& clockNo, int xOffset,
                           int yOffset, int textAlign, int labelRight, int unused, int labelRightAlt,
                           int labelBottom, int rotation, int altOrigin, int& variableNo) override;
    int WriteSetupCommands(CPrinterPort& port) override;
    int GetType() override;
    void WriteDownloadData(CPrinterPort& port) override;
    int WriteVariableData(CPrinterPort& port, int unused) override;

    // ---- own operations ----
    void SetData(const std::string& data) override;
    void UpdateExtent() override;
    // The symbol image of m_strData (the text is not used) into
    // m_symbolFile; returns 1.
    virtual int EncodeSymbolFile(const char* text);
    // Whether m_symbolFile is already the encoding of the current type,
    // module width and data (encoding again would write the same bytes).
    bool SymbolFileIsCurrent() const { return EncodedFor(m_strData); }
    // The image and the extent from m_symbolFile: the extent from its
    // header, the rows its bytes hold, white for the rows it lacks (an
    // encoding that stopped part-way). A bitmap without a complete header,
    // of no size or of a size the encoder never writes, or whose rows are
    // shorter than its width leaves both as they are.
    virtual void RenderSymbol();

    // The symbol data with the current variable values: the readable text
    // with its "#" marks (types 5 and 6) or the 13 digits before the GTIN's
    // check digit (types 0 to 4).
    std::string GetSymbolData() const;
    // What the printer receives of the fixed data: the readable text
    // (types 5, 6) or the 13 GTIN digits.
    std::string PrintedSymbolData() const;
    // A printable object that WritePrintCommands leaves without its symbol
    // on this model: no DataBar command on models 1 to 11 and 15, and none
    // for fixed data in download mode.
    bool LacksPrintedSymbol(int model, bool download);

    Gs1DatabarDialogValues GetDialogValues(const velk::Rect& label, float dotsPerMmX, float dotsPerMmY) const;
    void TakeDialogValues(const Gs1DatabarDialogValues& values, const velk::Rect& label, float dotsPerMmX,
                          float dotsPerMmY);

    // ---- members (those of the twin inherited) ----
    int m_nType = 0;
    int m_nExpB = 2;
    int m_nExpA = 2;
    std::string m_strReserved;
    int m_nSymbolWidth = 0;
    DataBarRenderParams m_renderParams;

protected:
    char Fnc1() const override;
    const char* DefaultNamePattern() const override;
    // The twin's screen hooks: the DataBar encoder and the bitmap.
    int EncodeElements(const std::string& data) override;
    void RenderSymbol(int count) override;
    std::vector<int> EncodingParameters() const override { return {m_nType, m_nExpA}; }
    bool EncodingIntact() const override;

private:
    // What the last encoding made.
    std::string m_encodedFile;
    int m_nEncodedError = 0;
    DataBarRenderParams m_encodedParams;

    void SetDatabarDefaults();
    void CheckRecord() const;
};

