// Text in a Windows TrueType font: the font description a label file keeps
// (LOGFONT), how it becomes a Qt font, and measuring and rendering a text of
// several lines in it. Faces the system lacks are substituted by fontconfig.
//
// Heights are label dots, taken as pixels, never points: a negative height is
// the em size, a positive one the character cell's height (ascent plus
// descent), 0 a default of 16. A width above 0 stretches the face until its
// average character width is that many dots. The rotation comes from the
// escapement (tenths of a degree, counter-clockwise). The printer's bitmap is
// rendered without anti-aliasing.
//
// The fonts come from Qt's font database, which needs a QGuiApplication:
// without one nothing can be measured or rendered and the functions below
// say so by returning false.
#pragma once

#include "label/TtfGraphicBlock.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string faceName;   // at most 32 bytes (Windows-1252)
    friend bool operator==(const LogFont&, const LogFont&) = default;
};
constexpr size_t kLogFontFaceBytes = 32;

// Fonts can be measured and rendered (a QGuiApplication exists).
bool TrueTypeFontsAvailable();

// The lines of a text as DrawText breaks them: at CR LF, a lone CR or a lone
// LF; a break at the very end starts no further line; an empty text has
// none.
std::vector<std::string> SplitTextLines(const std::string& text);

// The extent DrawText gives with DT_CALCRECT | DT_NOPREFIX |
// DT_EXTERNALLEADING: the widest line by the number of lines times the line
// spacing (height plus external leading). False without fonts.
bool MeasureTrueTypeText(const LogFont& font, const std::string& text, velk::Size& extent);

// The canvas font that draws as the LOGFONT does (a negative height: the em
// size in pixels). False without fonts.
bool TrueTypeFontSpec(const LogFont& font, velk::FontSpec& spec);

// The lines a Windows-font text object draws (see CTextGrMl::Draw): the text
// from each line's start to the next CR or the end; the next line begins two
// characters after that CR. Never reaches past the text.
std::vector<std::string> DrawnTextLines(const std::string& text);

// Where line i of a text in orientation 0..3 begins inside the frame, for a
// line pitch: 0 from (left, top) downwards, 1 from (right, top) to the left,
// 2 from (right, bottom) upwards, 3 from (left, bottom) to the right.
velk::Point TextLineOrigin(const velk::Rect& frame, int orientation, int line, int pitch);

// Renders the lines of the text, black on white, into the bitmap as Draw
// puts them into the frame (0, 0, bitmap width, bitmap height). False
// without fonts.
bool RenderTrueTypeText(const LogFont& font, int orientation, const std::string& text, MonoBitmap& bitmap);
