// Printer-font metrics and preview of CVel (slots 35 to 43). Until the
// font tables are in place these measure and draw nothing: a text keeps its
// rectangle, fonts have no cell, no width table and no preview face.
#include "label/Vel.h"

void CVel::CalcPrinterTextExtent(int, int, int, int, int, const char*) {}
int CVel::GetFontCellHeight(int) { return 0; }
bool CVel::IsProportionalFont(int) { return false; }
CharWidthTable CVel::GetCharWidthTable(int) { return {}; }
int CVel::GetFontCellWidth(int) { return 0; }
std::string CVel::GetPreviewFontName(int, int) { return ""; }
void CVel::DrawPrinterText(velk::Canvas&, int, int, bool, int, int, int, int, int, int, const char*) {}
void CVel::DrawIndexTag(velk::Canvas&, const velk::Rect&) {}
bool CVel::IsOemPreviewFont(int) { return true; }
