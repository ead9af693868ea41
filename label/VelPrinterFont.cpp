// Printer-font metrics and preview of CVel (slots 35 to 43), for the active
// printer profile's model and the application's additional fonts.
#include "label/PrinterFontMetrics.h"
#include "label/Vel.h"

namespace {
int ActiveModel() { return theApp.m_printer.Model; }
} // namespace

void CVel::CalcPrinterTextExtent(int font, int orientation, int xMag, int yMag, int length, const char* text)
{
    std::string mapped = text ? text : "";
    MapEuroSign(mapped);
    ConvertToOem(mapped);
    if (IsResidentFont(font))
        MapSpecialChars(mapped);
    const velk::Size size = MeasurePrinterText(ActiveModel(), theApp.m_addonFonts, font, length, mapped);
    SetExtent(orientation, size.cx, size.cy, xMag, yMag, 0);
}

int CVel::GetFontCellHeight(int font) { return PrinterFontCellHeight(ActiveModel(), theApp.m_addonFonts, font); }
int CVel::GetFontCellWidth(int font) { return PrinterFontCellWidth(ActiveModel(), theApp.m_addonFonts, font); }
bool CVel::IsProportionalFont(int font) { return IsProportionalPrinterFont(ActiveModel(), font); }

CharWidthTable CVel::GetCharWidthTable(int font)
{
    return PrinterFontWidthTable(ActiveModel(), theApp.m_addonFonts, font);
}

std::string CVel::GetPreviewFontName(int font, int orientation)
{
    return PrinterFontPreviewFace(ActiveModel(), theApp.m_addonFonts, font, orientation);
}

bool CVel::IsOemPreviewFont(int font) { return IsOemPreviewPrinterFont(ActiveModel(), font); }

void CVel::DrawPrinterText(velk::Canvas&, int, int, bool, int, int, int, int, int, int, const char*) {}
void CVel::DrawIndexTag(velk::Canvas&, const velk::Rect&) {}
