// What the label document needs of the printer-font text object (CText)
// beyond the CVel interface: setting its data by name, and the formats that
// an older save version may not hold. The text class implements it and
// installs it when it registers itself (RegisterLabelClasses); while none is
// installed the document treats texts as taking no data.
#pragma once

#include <string>

class CVel;

class CTextServices {
public:
    virtual ~CTextServices() = default;
    // CText::SetDataText followed by CText::RecalcExtent.
    virtual void SetDataText(CVel& text, const std::string& data) = 0;
    // m_nSpecialFormat (data kind 1) and m_nPrinterClockFormat (data kind 6).
    virtual int SpecialFormat(CVel& text) = 0;
    virtual int PrinterClockFormat(CVel& text) = 0;
};

CTextServices* GetTextServices();
void SetTextServices(CTextServices* services);
