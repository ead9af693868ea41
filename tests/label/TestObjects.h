// A label-object class for the tests of the document and the label file,
// registered under the names of the real classes for the life of a
// TestClasses object. Its record (a layout of the tests' own):
//   WORD left, WORD top, WORD right, WORD bottom, WORD data kind,
//   WORD data source, STRING name,
//   WORD not-printable   (not in files of load version 0 or 0xFFFF),
//   WORD extra           (only in versions 400 and above, like the
//                         application-identifier arrays of CUccEan128).
#pragma once

#include "label/BarcodeServices.h"
#include "label/ObjectArchive.h"
#include "label/TextServices.h"
#include "label/Vel.h"

#include <memory>
#include <string>
#include <vector>

namespace labeltest {

class CTestObject : public CVel {
public:
    CTestObject(const VelClassInfo* cls, int type) : m_class(cls), m_type(type) {}
    CTestObject(const VelClassInfo* cls, int type, int index) : CVel(index), m_class(cls), m_type(type) {}

    const VelClassInfo* GetRuntimeClass() const override { return m_class; }
    void Serialize(velk::Archive& ar) override;
    bool NotesAlteredValues() const override { return true; }
    int GetType() override { return m_type; }
    bool IsVariable() override;
    bool IsKeyboardVariable() override { return IsDataObjectType(m_type) && m_nDataKind == DATA_VARIABLE && m_nSource == 0; }
    bool IsFileVariable() override { return IsDataObjectType(m_type) && m_nDataKind == DATA_VARIABLE && m_nSource == 1; }
    bool IsCombinedVariable() override { return IsDataObjectType(m_type) && m_nDataKind == DATA_VARIABLE && m_nSource == 2; }
    bool IsSerialVariable() override { return IsDataObjectType(m_type) && m_nDataKind == DATA_VARIABLE && m_nSource == 3; }
    void Scale(double fx, double fy) override;
    void AdaptFontToModel(int oldIndex, int newIndex) override;
    int AssignDefaultName(int next) override;
    int GetNameNumber() override;
    int SetBounds(int l, int t, int r, int b) override;
    void ExportDataLine(std::string& file) override;
    void ExportDescriptionLine(std::string& file, int hBase, int vBase, int align, int maxW, int maxL, int lastCol,
                               int lastRow, int rotation, float dX, float dY, int headLeft) override;

    const VelClassInfo* m_class;
    int m_type;
    int m_nSource = 0;
    int m_nExtra = 0;
    int m_nSpecialFormat = 0;
    int m_nClockFormat = 0;
    std::string m_strData;
    bool m_bFailStore = false;               // Serialize throws when storing
    std::vector<std::string> m_calls;        // "Scale 1.5,2", "Adapt 11,0"
};

// Text and barcode services that act on CTestObject.
class TestServices : public CTextServices, public CBarcodeServices {
public:
    void SetDataText(CVel& text, const std::string& data) override;
    int SpecialFormat(CVel& object) override;
    int PrinterClockFormat(CVel& object) override;
    void InitFromBarCounter(CVel&, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                            int, int) override {}
    void InitFromBarCounter16(CVel&, int, int, int, int, int, int, int, int, int, int, int, const std::string&,
                              const std::string&, const std::string&, const std::string&, int, int, int) override {}
    void InitFromBarCounterSW(CVel&, int, int, int, int, int, int, int, int, int, int, int, int, const std::string&,
                              const std::string&, int, int, int, const std::string&, int, int) override {}
    std::string ComposeData(CVel&) override { return ""; }
    void SetData(CVel& barcode, const std::string& data) override;
    void UpdateExtent(CVel& barcode) override;
    std::string CopyData(CVel& databar) override;
    int EncodeSymbolFile(CVel& databar, const char* text) override;
    void RenderSymbol(CVel& databar) override;

    std::vector<std::string> calls;
};

// Registers CTestObject as CText, CBox, CLine, CBarCode, CUccEan128,
// CGs1Databar and CEllipse, and installs the services, while it lives
// (what was registered and installed before comes back afterwards).
class TestClasses {
public:
    TestClasses();
    ~TestClasses();
    TestServices services;

private:
    std::vector<std::unique_ptr<ScopedVelClass>> m_classes;
    CTextServices* m_previousText = nullptr;
    CBarcodeServices* m_previousBarcode = nullptr;
};

// A new test object of a registered class name ("CText", "CBox"...).
CTestObject* NewObject(const std::string& className, velk::Rect rect, int kind = 0, int source = 0,
                       const std::string& name = "");

} // namespace labeltest
