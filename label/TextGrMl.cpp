/*
 * Holds a text in a TrueType font and carries it between the label archive, the property dialog,
 * the screen and the printer. Text, font, orientation and the frame's left and top are the
 * object's own data; the frame's right and bottom are derived by MeasureFrame, so loading, scaling
 * and a confirmed dialog all end with that call. Orientation and lfEscapement have to agree,
 * because the orientation places the start of each line while the escapement turns its characters.
 * Printing renders the same font, orientation and text into a bitmap through a function handed to
 * WriteObjectGraphic.
 */
#include "label/TextGrMl.h"

#include "label/ObjectArchive.h"
#include "label/ShapeCommon.h"
#include "label/Units.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr velk::ColorRef kWhite = velk::MakeRgb(255, 255, 255);
constexpr velk::ColorRef kGrey = velk::MakeRgb(192, 192, 192);
constexpr velk::ColorRef kBlack = velk::MakeRgb(0, 0, 0);

// The WORD comes in unsigned, so the cast brings the sign back: 0xFFD8 is read as -40. Em heights
// and the escapements of turned text are negative and depend on this.
int SignedWord(velk::Archive& ar) { return static_cast<int16_t>(ar.ReadWord()); }

} // namespace

LogFont DefaultTextGrMlFont()
{
    LogFont f;
    f.faceName = "Arial";
    f.lfHeight = 40;
    f.lfWidth = 0;
    f.lfEscapement = 0;
    f.lfOrientation = 0;
    f.lfWeight = 400;
    f.lfOutPrecision = 4;
    f.lfClipPrecision = 1;
    f.lfQuality = 2;
    f.lfPitchAndFamily = 0;
    f.lfCharSet = 0;   // ANSI until the font dialog sets one
    return f;
}

// Orientation 1 gives escapement -900, a quarter turn clockwise, and orientation 3 gives -2700.
// Height, width, weight, style flags, character set and face stay as they were.
void NormaliseTextGrMlFont(LogFont& f, int orientation)
{
    f.lfQuality = 2;
    f.lfOutPrecision = 4;
    f.lfClipPrecision = 1;
    f.lfEscapement = -900 * orientation;
    f.lfOrientation = 0;
    f.lfPitchAndFamily = 0;
}

VelClassInfo TextGrMlClassInfo()
{
    return {"CTextGrMl", 1, TYPE_TEXT_GR, [] { return new CTextGrMl; },
            [](int index) { return new CTextGrMl(index); }};
}

CTextGrMl::CTextGrMl() = default;

CTextGrMl::CTextGrMl(int index) : CVel(index), m_logFont(DefaultTextGrMlFont())
{
    m_bSelected = 0;
    m_nHandleMask = 0;
    m_bNotPrintable = 0;
}

const VelClassInfo* CTextGrMl::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CTextGrMl"); }

// Both branches must keep the same field order and widths, since nothing in the record names its
// fields.
void CTextGrMl::Serialize(velk::Archive& ar)
{
    LogFont& f = m_logFont;
    if (ar.IsStoring()) {
        ar.WriteString(m_strText);
        ar.WriteWordOf(m_nOrientation);
        for (int v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
            ar.WriteWordOf(v);
        // Each of these byte fields takes a whole WORD in the record; reading keeps its low byte.
        for (uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                          f.lfQuality, f.lfPitchAndFamily})
            ar.WriteWord(b);
        // The zeroed buffer pads a short name. A name of the full 32 bytes is written without a
        // terminator, which the reading branch accepts.
        char face[kLogFontFaceBytes] = {};
        std::memcpy(face, f.faceName.data(), std::min(f.faceName.size(), kLogFontFaceBytes));
        ar.WriteBytes(face, sizeof face);
        WriteShapeRect(ar, m_rect, m_bNotPrintable);
        return;
    }
    m_strText = ar.ReadString();
    const int orientation = ar.ReadWordAsInt();
    // The check comes before the assignment, so a refused record leaves the orientation as it was,
    // although the text has already been replaced by then.
    if (orientation > 3)
        throw velk::ArchiveException(velk::ArchiveException::BadFormat, "Windows-font text orientation");
    m_nOrientation = orientation;
    f.lfHeight = SignedWord(ar);
    f.lfWidth = SignedWord(ar);
    f.lfEscapement = SignedWord(ar);
    f.lfOrientation = SignedWord(ar);
    f.lfWeight = SignedWord(ar);
    for (uint8_t* b : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                       &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily})
        *b = static_cast<uint8_t>(ar.ReadWord() & 0xFF);
    const std::string face = ar.ReadBytes(kLogFontFaceBytes);
    f.faceName = face.substr(0, face.find('\0'));   // a name without terminator is taken whole
    m_bNotPrintable = ReadShapeRect(ar, m_rect);
    m_nHandleMask = 0;
    // A face this system substitutes measures otherwise: the frame must hold
    // the text as it prints here.
    MeasureFrame();
}

void CTextGrMl::MeasureFrame()
{
    velk::Size extent;
    // The extent is that of the unturned text. With left and top at 41 and an extent of 200 by 50,
    // orientation 0 gives right 241 and bottom 91, orientation 1 gives right 91 and bottom 241. An
    // empty text has extent 0 by 0, and the frame shrinks to its corner.
    if (!MeasureTrueTypeText(m_logFont, m_strText, extent))
        return;
    if (m_nOrientation == 1 || m_nOrientation == 3) {
        m_rect.right = m_rect.left + extent.cy;
        m_rect.bottom = m_rect.top + extent.cx;
    } else {
        m_rect.right = m_rect.left + extent.cx;
        m_rect.bottom = m_rect.top + extent.cy;
    }
}

void CTextGrMl::Scale(double fx, double fy)
{
    m_rect.left = ScaleCoordinate(m_rect.left, fx);
    m_rect.top = ScaleCoordinate(m_rect.top, fy);
    // The factor fy moves only the top edge. Right and bottom are not scaled but measured from the
    // new font height, so the font has to change before MeasureFrame runs.
    m_logFont.lfHeight = ScaleLength(m_logFont.lfHeight, fx);
    MeasureFrame();
}

int CTextGrMl::Draw(velk::Canvas& dc, int)
{
    velk::FontSpec spec;
    // Without Qt fonts the description is filled from the LOGFONT directly. A negative spec height
    // means an em size, so a cell height of 40 is passed as -40 here instead of being converted.
    if (!TrueTypeFontSpec(m_logFont, spec)) {
        spec.face = m_logFont.faceName;
        spec.height = m_logFont.lfHeight > 0 ? -m_logFont.lfHeight : m_logFont.lfHeight;
        spec.escapement = m_logFont.lfEscapement;
        spec.weight = m_logFont.lfWeight;
        spec.charSet = m_logFont.lfCharSet;
    }
    dc.Save();
    dc.SetTextColor(m_bNotPrintable ? kGrey : kBlack);
    dc.SetBkColor(kWhite);
    dc.SetFont(spec);
    dc.FillRect(m_rect, kWhite);
    // The pitch is measured in the font just selected, so SetFont has to come first.
    const int pitch = dc.GetTextExtent(m_strText).cy;
    const std::vector<std::string> lines = DrawnTextLines(m_strText);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The index and pitch give the start of each line from the frame edge that belongs to the
        // orientation; the escapement in the font then turns the line about that point.
        const velk::Point o = TextLineOrigin(m_rect, m_nOrientation, static_cast<int>(i), pitch);
        dc.TextOut(o.x, o.y, lines[i]);
    }
    dc.Restore();
    return -1;
}

TextGrMlDialogData CTextGrMl::DialogData(const velk::Rect& label, int offset, float dotsPerMmX,
                                         float dotsPerMmY) const
{
    TextGrMlDialogData d;
    d.x = DotsToMm(m_rect.left - label.left, dotsPerMmX);
    d.y = DotsToMm(m_rect.top - label.top, dotsPerMmY);
    d.xMaximum = DotsToMm(label.right - label.left, dotsPerMmX);
    // Positions are counted from label.top, and the permitted y values run from the offset to the
    // label's height plus the offset: with offset 16 and height 400 that is 16 to 416 dots, shown
    // in millimetres.
    d.yMinimum = DotsToMm(offset, dotsPerMmY);
    d.yMaximum = DotsToMm(label.bottom + offset - label.top, dotsPerMmY);
    d.text = m_strText;
    d.font = m_logFont;
    d.sample = m_logFont.faceName;
    d.orientation = m_nOrientation;
    d.notPrintable = m_bNotPrintable;
    return d;
}

bool CTextGrMl::ApplyDialogData(const TextGrMlDialogData& d, const velk::Rect& label, float dotsPerMmX,
                                float dotsPerMmY)
{
    if (d.text.empty())
        return false;
    // The copy keeps the former position, because the distances from the label corner are needed
    // while m_rect is being overwritten.
    const velk::Rect was = m_rect;
    m_rect.top = label.top + ShownMmToDots(d.y, was.top - label.top, dotsPerMmY);
    m_rect.left = label.left + ShownMmToDots(d.x, was.left - label.left, dotsPerMmX);
    // An orientation outside 0..3, such as the -1 of a dialog with nothing chosen, keeps the
    // present one.
    if (d.orientation >= 0 && d.orientation <= 3)
        m_nOrientation = d.orientation;
    m_strText = d.text;
    m_logFont = d.font;
    // The face comes from the sample and replaces the one in d.font, so this must follow the
    // font's assignment. It is cut to the 32 bytes that the archive record can hold.
    m_logFont.faceName = d.sample.substr(0, kLogFontFaceBytes);
    m_bNotPrintable = d.notPrintable ? 1 : 0;
    // The added space widens the last line, and with it the measured frame where that line is the
    // widest. Weight 400 adds none, 700 does. A text that already ends in a space gets no second
    // one, so repeated confirmations do not lengthen it. Calling back() is valid because an empty
    // text was turned away above.
    if ((m_logFont.lfItalic || m_logFont.lfWeight > 400) && m_strText.back() != ' ')
        m_strText += ' ';
    // This needs the final orientation and the dialog's font both in place, as it derives the
    // escapement from the one and overwrites fields of the other.
    NormaliseTextGrMlFont(m_logFont, m_nOrientation);
    MeasureFrame();
    return true;
}

int CTextGrMl::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY) == 1 ? 1 : 0;
}

int CTextGrMl::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase,
                                  int verticalBase, int, int maxPrintWidth, int, int lastColumn, int lastRow,
                                  int rotation, int headOnLeft, int&)
{
    GraphicJob job{horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow, rotation, headOnLeft, false};
    // An object marked not printable and one without text are both passed on as not printable.
    const bool printable = !m_bNotPrintable && !m_strText.empty();
    return WriteObjectGraphic(*this, m_store, port, fieldNumber, job, printable, m_rect.Width(), m_rect.Height(),
                              [this](MonoBitmap& bitmap) {
                                  return RenderTrueTypeText(m_logFont, m_nOrientation, m_strText, bitmap);
                              });
}
