// Printer-font metrics and preview of CVel (slots 35 to 43), for the active
// printer profile's model and the application's additional fonts.
#include "label/PrinterFontMetrics.h"
#include "label/Vel.h"
#include "platform/CFormat.h"

#include <algorithm>
#include <memory>

namespace {
int ActiveModel() { return theApp.m_printer.Model; }

void AppendKey(std::string& key, int value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); }
void AppendKey(std::string& key, const std::string& text)
{
    AppendKey(key, static_cast<int>(text.size()));
    key += text;
}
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

// Preview of a printer-font text. The text is drawn unmagnified, black on
// white, into a monochrome layer, and the part it covers is stretched onto
// the object's rectangle (mirrored on both axes for a half turn). The
// characters of a resident font are placed one by one at their printer
// positions (their table width, or the cell), so that the preview matches
// the print whatever the screen face's own advances are, and each keeps its
// ink inside its cell (the screen faces draw some glyphs wider or taller
// than the printer's cell, which would run into the next character and out
// of the frame). A resident font
// whose screen face is missing is drawn in a scalable free face stretched
// into each character's cell instead.
void CVel::DrawPrinterText(velk::Canvas& dc, int font, int orientation, bool inverse, int left, int top, int right,
                           int bottom, int xMag, int yMag, const char* text)
{
    using velk::FontSpec;
    const std::string s = text ? text : "";
    const int width = right - left;
    const int height = bottom - top;
    if (!IsPrinterFont(font) || width <= 0 || height <= 0)
        return;
    xMag = std::max(xMag, 1);
    yMag = std::max(yMag, 1);
    orientation = ((orientation % 4) + 4) % 4;
    const bool quarter = (orientation & 1) != 0;

    // 1. The text colour: grey for a text outside the printable area.
    const velk::ColorRef colour = m_bNotPrintable ? velk::MakeRgb(192, 192, 192) : velk::MakeRgb(0, 0, 0);
    dc.SetTextColor(colour);

    // 3. The preview font.
    const int cellWidth = GetFontCellWidth(font);
    const int cellHeight = GetFontCellHeight(font);
    FontSpec spec;
    spec.face = GetPreviewFontName(font, orientation);
    spec.height = quarter ? cellWidth : cellHeight;
    spec.escapement = quarter ? 900 : 0;
    spec.weight = 400;
    spec.charSet = velk::ANSI_CHARSET;
    if (const AddonFontEntry* entry = AddonFontOf(theApp.m_addonFonts, font)) {
        spec.weight = entry->bold ? 700 : 400;
        spec.italic = entry->italic != 0;
        spec.underline = entry->underline != 0;
        spec.charSet = AddonPreviewCharSet(entry->codePage);
    } else if (font <= 8 && IsOemPreviewFont(font)) {
        // The resident screen faces carry the printer's coding by code.
        spec.charSet = velk::SYMBOL_CHARSET;
    }

    // 7. How the copy is coloured and turned.
    int mode = velk::LAYER_COPY;
    if (inverse)
        mode = (font == 9 || font == 10) && m_bNotPrintable ? velk::LAYER_AND_BRUSH : velk::LAYER_INVERT;
    const bool halfTurned = orientation == 1 || orientation == 2;
    const int destX = halfTurned ? right - 1 : left;
    const int destY = halfTurned ? bottom - 1 : top;
    const int destWidth = halfTurned ? -width : width;
    const int destHeight = halfTurned ? -height : height;

    // The preview drawn last is drawn again while all it was made from
    // stays the same (the colours are the canvas's to check).
    const bool resident = IsResidentFont(font);
    const bool present = resident && dc.HasFontFace(spec.face);
    std::string key;
    for (int v : {font, orientation, inverse ? 1 : 0, width, height, xMag, yMag, ActiveModel(), spec.weight,
                  spec.italic ? 1 : 0, spec.underline ? 1 : 0, spec.charSet, present ? 1 : 0})
        AppendKey(key, v);
    AppendKey(key, spec.face);
    AppendKey(key, s);
    if (const AddonFontEntry* entry = AddonFontOf(theApp.m_addonFonts, font)) {
        AppendKey(key, entry->cellWidth);
        AppendKey(key, entry->cellHeight);
    }
    if (m_shownPrinterText.DrawKept(dc, key, destX, destY, destWidth, destHeight))
        return;

    // The unmagnified text: what the source rectangle covers.
    const int plainWidth = quarter ? width / yMag : width / xMag;
    const int plainHeight = quarter ? height / xMag : height / yMag;
    const int along = height / xMag;   // the text's length in a quarter turn

    // 5. The layer.
    std::unique_ptr<velk::Canvas> layer =
        dc.CreateMonoLayer(resident ? plainWidth : 2 * plainWidth, resident ? plainHeight : 2 * plainHeight);
    if (!layer)
        return;
    layer->SetBkTransparent(true);

    // 6. The text and the source rectangle.
    velk::Rect source(0, 0, plainWidth, plainHeight);
    if (resident) {
        const CharWidthTable table = IsProportionalFont(font) ? GetCharWidthTable(font) : CharWidthTable{};
        auto advance = [&](unsigned char c) {
            return table.resident ? ResidentCharWidth(table.resident, c, cellWidth) : cellWidth;
        };
        // The quarter-turned faces hold their glyphs already turned, as
        // bitmap faces that the escapement does not turn.
        const bool preTurned = present && quarter && spec.face.size() > 2 &&
                               spec.face.compare(spec.face.size() - 2, 2, "_R") == 0;
        if (preTurned)
            spec.escapement = 0;
        // The fallback face is a Windows face: a printer-coded text goes
        // back to Windows-1252 for it.
        const bool backToWindows = !present && IsOemPreviewFont(font);
        if (!present) {
            spec.face = kFallbackPreviewFace;
            spec.height = cellHeight;
            spec.charSet = velk::ANSI_CHARSET;
        }
        // Each character of a scalable face is stretched to its printer
        // width: the fallback face (monospaced, so its average width is its
        // advance) and the TrueType faces of fonts 9 and 10.
        const bool fitEach = !present || font == 9 || font == 10;
        if (!fitEach)
            layer->SetFont(spec);
        const int nominal = NominalPreviewCellWidth(theApp.m_printer.Model, theApp.m_addonFonts, font);
        // A proportional width holds the 2 dots that part a character from
        // the next; the last character's are not in the frame.
        const int gap = table.resident ? 2 : 0;
        int position = quarter ? along : 0;
        for (unsigned char c : s) {
            const int w = advance(c);
            // The character's cell: what it may ink. A quarter turn runs up
            // the layer, from its bottom.
            const int glyph = std::max(w - gap, 1);
            const velk::Rect cell = quarter ? velk::Rect(0, position - w + gap, plainWidth, position - w + gap + glyph)
                                            : velk::Rect(position, 0, position + glyph, plainHeight);
            std::string one(1, static_cast<char>(c));
            if (backToWindows)
                one = PrinterCodingToWindows(one);
            if (fitEach) {
                spec.width = w;
                layer->SetFont(spec);
                if (present) {
                    // The face's average width is not this glyph's advance:
                    // scale the requested width by what came out.
                    const int got = layer->GetTextExtent(one).cx;
                    if (got > 0 && got != w && w > 0) {
                        spec.width = std::max(1, (w * w + got / 2) / got);
                        layer->SetFont(spec);
                    }
                }
            }
            if (!quarter)
                layer->TextOutInBox(position, 0, cell, false, one);
            else if (preTurned)
                layer->TextOutInBox(0, position - nominal, cell, true, one);
            else
                layer->TextOutInBox(0, position, cell, true, one);
            position += quarter ? -w : w;
        }
    } else {
        layer->SetFont(spec);
        layer->TextOut(0, quarter ? along : 0, s);
        const velk::Size extent = layer->GetTextExtent(s);
        source = quarter ? velk::Rect(0, along - extent.cx, extent.cy, along)
                         : velk::Rect(0, 0, extent.cx, extent.cy);
    }

    // 7. The copy: orientations 0 and 3 as drawn, 1 and 2 turned by half a
    // turn.
    if (inverse)
        dc.SetTextColor(colour);
    m_shownPrinterText.DrawAndKeep(dc, *layer, source, destX, destY, destWidth, destHeight, mode, std::move(key));
}

void CVel::DrawIndexTag(velk::Canvas& dc, const velk::Rect& rect)
{
    const velk::ColorRef white = velk::MakeRgb(255, 255, 255);
    dc.Save();
    velk::FontSpec spec;
    spec.face = "System";
    spec.height = 0;
    spec.weight = 400;
    spec.charSet = velk::ANSI_CHARSET;
    dc.SetFont(spec);
    dc.SetBkTransparent(false);
    dc.SetTextColor(white);
    const std::string number = velk::FormatC("%u-", static_cast<unsigned>(m_nIndex));
    const std::string tag = number + m_strName;
    if (IsVariable()) {
        dc.SetBkColor(m_nDataKind == DATA_VARIABLE ? velk::MakeRgb(0, 255, 0) : velk::MakeRgb(0, 160, 0));
        dc.TextOut(rect.left, rect.top, tag);
        const int type = GetType();
        if (m_nDataKind == DATA_VARIABLE && type != TYPE_UCC_EAN128 && type != TYPE_GS1_DATABAR) {
            dc.SetBkColor(velk::MakeRgb(0, 0, 255));
            const std::string line =
                velk::FormatC("%s:%s", DataSourceTag(GetVariableSource()), GetVariableSpec().c_str());
            dc.TextOut(rect.left, rect.top + dc.GetTextExtent(number).cy, line);
        }
    } else {
        dc.SetBkColor(velk::MakeRgb(255, 0, 0));
        dc.TextOut(rect.left, rect.top, tag);
    }
    dc.Restore();
    dc.SetTextColor(velk::MakeRgb(0, 0, 0));
    dc.SetBkColor(white);
}
