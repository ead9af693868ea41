// CTextGrMl: text in a Windows TrueType font, one or more lines (CR LF
// between them), in one of four orientations. Its frame is always the
// measured size of its text (no resize handles). It prints as a raster
// graphic of the frame's size (label/GraphicOutput.h).
#pragma once

#include "label/GraphicOutput.h"
#include "label/TrueTypeText.h"
#include "label/Vel.h"

#include <string>

// What the property dialog shows and gives back. Millimetres are single
// precision.
struct TextGrMlDialogData {
    float x = 0, y = 0;
    float xMaximum = 0, yMinimum = 0, yMaximum = 0;
    std::string text;
    LogFont font;
    std::string sample;      // the face name shown in the chosen font
    int orientation = -1;
    int notPrintable = 0;
};

class CTextGrMl : public CVel {
public:
    CTextGrMl();                  // for loading
    explicit CTextGrMl(int index);

    const VelClassInfo* GetRuntimeClass() const override;
    // Text, orientation WORD, the LOGFONT (13 WORDs and 32 face bytes), the
    // rectangle and (files with a version) the not-printable WORD. A record
    // whose orientation is outside 0..3 is refused. After reading, the frame
    // is measured again in the font as this system has it.
    void Serialize(velk::Archive& archive) override;
    // Position about the label corner (41, 41), font height by fx, measured.
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    bool IsSizedByDragging() override { return false; }
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    // Print, store or place form of the frame's bitmap.
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_TEXT_GR; }

    // The frame from the text's extent (left and top stay); orientations 1
    // and 3 swap the extents. Nothing changes when no font can be measured.
    void MeasureFrame();

    TextGrMlDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    // Takes a confirmed dialog's values; false (nothing changed) for an
    // empty text.
    bool ApplyDialogData(const TextGrMlDialogData& data, const velk::Rect& label, float dotsPerMmX,
                         float dotsPerMmY);

    int m_nOrientation = 0;
    std::string m_strText;
    LogFont m_logFont;
    GraphicStoreState m_store;
};

VelClassInfo TextGrMlClassInfo();

// The LOGFONT a new Windows-font text starts with: "Arial", height 40,
// weight 400, TrueType output precision, character clipping, proof quality,
// ANSI character set.
LogFont DefaultTextGrMlFont();
// The font as a confirmed dialog leaves it: proof quality, TrueType output
// precision, character clipping, escapement -900 x orientation, orientation
// 0, pitch and family 0.
void NormaliseTextGrMlFont(LogFont& font, int orientation);
