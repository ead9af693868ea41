// CEnImage: the processed picture. It keeps the picture file's bytes (BMP,
// ICO, JPEG or GIF) inside the object and shows the picture after a chain of
// effects (grey, negative, mirror, rotation in steps of 30 degrees,
// sharpening, expansion in x and y; stored without visible controls: shear,
// blur, shrink, enlarge, colour replacement and the switch between the
// processor chain and single steps). It prints its shown picture, one bit
// deep by threshold, stretched to its processed size (label/GraphicOutput.h).
#pragma once

#include "label/GraphicOutput.h"
#include "label/Vel.h"
#include "raster/PictureBitmap.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The 21 effect settings in their stored order.
enum PictureEffect : int {
    EFFECT_GRAY = 0,
    EFFECT_ROTATE,
    EFFECT_SHEAR_Y,
    EFFECT_SHEAR_X,
    EFFECT_BLUR,
    EFFECT_SHRINK,
    EFFECT_ENLARGE,
    EFFECT_FLIP_HORZ,
    EFFECT_FLIP_VERT,
    EFFECT_NEGATE,
    EFFECT_COLOR_REPLACE,
    EFFECT_COLOR_WEIGHTING,
    EFFECT_PROCESSOR_CHAIN,
    EFFECT_SHARPEN,
    EFFECT_BLUR_LEVEL,        // level = index + 1, index 0..9
    EFFECT_SHARPEN_LEVEL,     // level = index + 1, index 0..9
    EFFECT_SHRINK_FACTOR,     // (index + 1) x 0.1, index 0..8
    EFFECT_ENLARGE_FACTOR,    // (index + 1) x 0.1 + 1, index 0..9
    EFFECT_ROTATION,          // index x 30 degrees, index 0..12
    EFFECT_SHEAR_Y_SHIFT,     // (index - 5) x 40 dots, index 0..10
    EFFECT_SHEAR_X_SHIFT,     // (index - 5) x 40 dots, index 0..10
    EFFECT_COUNT
};
using PictureEffects = std::array<int, EFFECT_COUNT>;

// The defaults: colour weighting and the processor chain on, the four level
// and factor indices 4, rotation index 3, both shear indices 10, the rest 0.
PictureEffects DefaultPictureEffects();
// Every index within its list (the ranges above).
bool PictureEffectIndicesValid(const PictureEffects& effects);

// Which form of the effects runs: the object's, the dialog's preview (in the
// chain black becomes red, without it there is no enlarge step) or a tick of
// the dialog's spinning preview (rotation by spinAngle always, no
// percentages).
enum class EffectRun { Object, Preview, Spin };

// Applies the effects to picture (which holds a copy of the source).
// Returns true when the processor chain ran.
bool ApplyPictureEffects(velk::CPictureBitmap& picture, const PictureEffects& effects, int xPercent, int yPercent,
                         EffectRun run = EffectRun::Object, int spinAngle = 0);

// ceil(extent x 100 / source), the percentage of a shown extent; source > 0.
int PercentOf(int extent, int source);

// What the property dialog shows and gives back.
struct EnImageDialogData : PictureDialogFrame {
    PictureEffects effects = DefaultPictureEffects();
    int hasPicture = 0;
    // The object's source picture (the dialog's preview and source copies
    // are made from it), and on OK the dialog's source picture.
    std::shared_ptr<const velk::PictureBits> source;
};

class CEnImage : public CVel {
public:
    CEnImage();                  // for loading
    explicit CEnImage(int index);

    const VelClassInfo* GetRuntimeClass() const override;
    // File name, rectangle, own not-printable, 21 settings, download flag
    // (always 0), effects suspended (WORDs), Y and X percent, processed width
    // and height, picture byte count (DWORDs) and the bytes. A record with an
    // effect index outside its list is refused.
    void Serialize(velk::Archive& archive) override;
    // "8," the file name in quotes, the position as the box's, X and Y
    // percent.
    void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                               int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow, int rotation,
                               float dotsPerMmX, float dotsPerMmY, int headOnLeft) override;
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) override;
    bool IsSizedByDragging() override { return false; }
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_EN_IMAGE; }
    // Always the store form, numbered by m_nDownloadNumber.
    void WriteDownloadImage(CPrinterPort& port, int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow,
                            int rotation) override;

    // Rebuilds the shown picture from the source picture.
    void ApplyEffects();

    EnImageDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    // Takes a confirmed dialog's values; false, with the object unchanged and
    // the user told, when a newly named file cannot be read or decoded.
    bool ApplyDialogData(const EnImageDialogData& data, const velk::Rect& label, float dotsPerMmX,
                         float dotsPerMmY);

    PictureEffects m_effects = DefaultPictureEffects();
    int m_nYPercent = 100;
    int m_nXPercent = 100;
    int m_bOwnNotPrintable = 0;
    std::string m_strFileName;
    int m_bEffectsSuspended = 0;
    int m_nProcessedWidth = 0;
    int m_nProcessedHeight = 0;
    int m_bDownload = 0;
    velk::CPictureBitmap m_shown{velk::MakeRgb(255, 255, 255)};
    velk::CPictureBitmap m_scratch{velk::MakeRgb(255, 255, 255)};
    velk::CPictureBitmap m_source{velk::MakeRgb(255, 255, 255)};
    std::vector<uint8_t> m_bytes;
    GraphicStoreState m_store;
};

VelClassInfo EnImageClassInfo();

// The messages of the picture objects.
constexpr int IDS_FILE_NOT_FOUND = 15;          // "File not found !\n\nCheck the full path name."
constexpr int IDS_INVALID_DIB = 59;             // "Couldn't load DIB or invalid file"
constexpr int IDS_RESIZE_ROTATED_IMAGE = 110;   // "To resize a rotated image please double click on it..."

// The framework's file-error report for a picture file: text 61697 with the
// path.
void ReportPictureFileError(const std::string& path);
