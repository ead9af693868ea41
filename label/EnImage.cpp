/*
 * Holds a picture read from a file, applies a list of effects to it, and shows, stores and prints
 * the result. The file's bytes are kept in m_bytes and decoded into m_source, which the effects
 * leave alone; ApplyEffects copies it to m_shown and works on that copy, which Draw and
 * WritePrintCommands then use. Size travels both ways: dragging or rescaling turns the rectangle
 * into percentages of the source, while the processor chain reports a processed size from which
 * the dialog path sets the rectangle. Code that changes effects, percentages or source has to call
 * ApplyEffects afterwards.
 */
#include "label/EnImage.h"

#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/ShapeCommon.h"
#include "label/Units.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr velk::ColorRef kWhite = velk::MakeRgb(255, 255, 255);

// Index 5 is the middle and gives no shift; 0 gives -200 and 10 gives 200.
int ShearShift(int index) { return (index - 5) * 40; }

// The pictures a label-file record or a file name gives: the bytes decoded
// into the scratch picture, moved into the source picture and copied into
// the shown one.
void ClearPictures(velk::CPictureBitmap& a, velk::CPictureBitmap& b, velk::CPictureBitmap& c)
{
    a.DeleteObject();
    b.DeleteObject();
    c.DeleteObject();
}

} // namespace

PictureEffects DefaultPictureEffects()
{
    // Entries not named below start at 0, which leaves their effects off. The indices only take
    // hold once their effect is switched on: blur 4 then means level 5, shrink 4 a factor of 0.5,
    // enlarge 4 a factor of 1.5, rotation 3 means 90 degrees and shear 10 a shift of 200.
    PictureEffects e{};
    e[EFFECT_COLOR_WEIGHTING] = 1;
    e[EFFECT_PROCESSOR_CHAIN] = 1;
    e[EFFECT_BLUR_LEVEL] = 4;
    e[EFFECT_SHARPEN_LEVEL] = 4;
    e[EFFECT_SHRINK_FACTOR] = 4;
    e[EFFECT_ENLARGE_FACTOR] = 4;
    e[EFFECT_ROTATION] = 3;
    e[EFFECT_SHEAR_Y_SHIFT] = 10;
    e[EFFECT_SHEAR_X_SHIFT] = 10;
    return e;
}

bool PictureEffectIndicesValid(const PictureEffects& e)
{
    // Only the list indices are checked, with both ends allowed; the on/off entries are tested
    // elsewhere for zero or non-zero and need no range.
    auto in = [&](int which, int last) { return e[which] >= 0 && e[which] <= last; };
    return in(EFFECT_BLUR_LEVEL, 9) && in(EFFECT_SHARPEN_LEVEL, 9) && in(EFFECT_SHRINK_FACTOR, 8) &&
           in(EFFECT_ENLARGE_FACTOR, 9) && in(EFFECT_ROTATION, 12) && in(EFFECT_SHEAR_Y_SHIFT, 10) &&
           in(EFFECT_SHEAR_X_SHIFT, 10);
}

int PercentOf(int extent, int source)
{
    if (source <= 0)
        return 0;
    // In 64 bits, because an extent above 21,474,836 times 100 would overflow an int.
    const int64_t v = int64_t(extent) * 100;
    // Non-negative values round up, so the percentage does not fall short of the wanted extent: 1
    // of 3 gives 34, and 34% of 3 is 1.02, where 33% would be 0.99.
    const int64_t q = v >= 0 ? (v + source - 1) / source : v / source;
    return static_cast<int>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

bool ApplyPictureEffects(velk::CPictureBitmap& picture, const PictureEffects& e, int xPercent, int yPercent,
                         EffectRun run, int spinAngle)
{
    const bool weighted = e[EFFECT_COLOR_WEIGHTING] != 0;
    const int blurLevel = e[EFFECT_BLUR_LEVEL] + 1;
    const int sharpenLevel = e[EFFECT_SHARPEN_LEVEL] + 1;
    // A shear that is switched off contributes 0, so shearing along one axis does not bring in the
    // stored index of the other.
    const int xShift = e[EFFECT_SHEAR_X] ? ShearShift(e[EFFECT_SHEAR_X_SHIFT]) : 0;
    const int yShift = e[EFFECT_SHEAR_Y] ? ShearShift(e[EFFECT_SHEAR_Y_SHIFT]) : 0;
    const bool shear = e[EFFECT_SHEAR_X] || e[EFFECT_SHEAR_Y];
    const bool flip = e[EFFECT_FLIP_HORZ] || e[EFFECT_FLIP_VERT];
    // A spin rotates whatever the rotate switch says and by the caller's angle; other runs use the
    // stored index in steps of 30 degrees, so index 3 is 90.
    const bool rotate = run == EffectRun::Spin || e[EFFECT_ROTATE] != 0;
    const int angle = run == EffectRun::Spin ? spinAngle : e[EFFECT_ROTATION] * 30;
    const velk::ColorRef replacement = run == EffectRun::Object ? 0 : 0x0000FF;

    // The chain holds pointers to these local processors, so it has to be applied before the block
    // ends. Its steps are appended in the same order as the single steps further down, with one
    // resize in place of enlarge and shrink.
    if (e[EFFECT_PROCESSOR_CHAIN]) {
        velk::CGrayProcessor gray;
        velk::CNegateProcessor negate;
        velk::CColorReplaceProcessor replace(0, replacement);
        velk::CFlipProcessor flipper(e[EFFECT_FLIP_HORZ] != 0, e[EFFECT_FLIP_VERT] != 0);
        velk::CResizeProcessor resize(xPercent * 0.01, yPercent * 0.01);
        velk::CBlurProcessor blur(blurLevel);
        velk::CShearProcessor shearer(xShift, yShift, weighted);
        velk::CRotateProcessor rotator(angle, weighted);
        velk::CSharpenProcessor sharpen(sharpenLevel);
        velk::CPixelProcessorArray chain;
        if (e[EFFECT_GRAY])
            chain.push_back(&gray);
        if (e[EFFECT_NEGATE])
            chain.push_back(&negate);
        if (e[EFFECT_COLOR_REPLACE])
            chain.push_back(&replace);
        if (flip)
            chain.push_back(&flipper);
        // A spin leaves out the resize, so the two percentages have no effect on it.
        if (run != EffectRun::Spin)
            chain.push_back(&resize);
        if (e[EFFECT_BLUR])
            chain.push_back(&blur);
        if (shear)
            chain.push_back(&shearer);
        if (rotate)
            chain.push_back(&rotator);
        if (e[EFFECT_SHARPEN])
            chain.push_back(&sharpen);
        picture.ApplyProcessors(chain);
        // True tells ApplyEffects that the size may have changed and must be read back; the
        // single-step path returns false.
        return true;
    }
    if (e[EFFECT_GRAY])
        picture.MakeGray();
    if (e[EFFECT_NEGATE])
        picture.Negate();
    if (e[EFFECT_COLOR_REPLACE])
        picture.ReplaceColor(0, 0x0000FF);
    if (flip)
        picture.Flip(e[EFFECT_FLIP_HORZ] != 0, e[EFFECT_FLIP_VERT] != 0);
    // Index 4 enlarges by 1.5. With shrink index 4 also on, the factors multiply to 0.75. The
    // percentages are not used on this path.
    if (e[EFFECT_ENLARGE] && run == EffectRun::Object)
        picture.Scale((e[EFFECT_ENLARGE_FACTOR] + 1) * 0.1 + 1);
    // Index 8, the last allowed, gives 0.9, so this step always makes the picture smaller.
    if (e[EFFECT_SHRINK])
        picture.Scale((e[EFFECT_SHRINK_FACTOR] + 1) * 0.1);
    if (e[EFFECT_BLUR])
        picture.Blur(blurLevel);
    if (shear)
        picture.Shear(xShift, yShift, weighted);
    if (rotate)
        picture.Rotate(angle, weighted);
    if (e[EFFECT_SHARPEN])
        picture.Sharpen(sharpenLevel);
    return false;
}

// ---------------------------------------------------------------- CEnImage

VelClassInfo EnImageClassInfo()
{
    return {"CEnImage", 1, TYPE_EN_IMAGE, [] { return new CEnImage; }, [](int index) { return new CEnImage(index); }};
}

CEnImage::CEnImage() = default;

CEnImage::CEnImage(int index) : CVel(index)
{
    m_bSelected = 0;
    m_nHandleMask = 255;
    m_bNotPrintable = 0;
}

const VelClassInfo* CEnImage::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CEnImage"); }

void CEnImage::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        // Storing also clears the flag in the live object, so the record written below holds 0 for
        // it.
        m_bDownload = 0;
        ar.WriteString(m_strFileName);
        for (int v : {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_bOwnNotPrintable})
            ar.WriteWordOf(v);
        for (int v : m_effects)
            ar.WriteWordOf(v);
        ar.WriteWordOf(m_bDownload);
        ar.WriteWordOf(m_bEffectsSuspended);
        // Y comes before X here, and the reading branch relies on the same order.
        for (int v : {m_nYPercent, m_nXPercent, m_nProcessedWidth, m_nProcessedHeight})
            ar.WriteInt32(v);
        ar.WriteDword(static_cast<uint32_t>(m_bytes.size()));
        ar.WriteBytes(m_bytes.data(), m_bytes.size());
        return;
    }
    m_strFileName = ar.ReadString();
    m_rect.left = ar.ReadWordAsInt();
    m_rect.top = ar.ReadWordAsInt();
    m_rect.right = ar.ReadWordAsInt();
    m_rect.bottom = ar.ReadWordAsInt();
    m_bOwnNotPrintable = ar.ReadWordAsInt();
    // Read into a local first, so a bad index throws before m_effects is touched; the name and
    // rectangle have been replaced by then.
    PictureEffects effects;
    for (int& v : effects)
        v = ar.ReadWordAsInt();
    // An index outside its list would ask for a picture of any size (shear
    // index 1000 shifts by 39,800 dots).
    if (!PictureEffectIndicesValid(effects))
        throw velk::ArchiveException(velk::ArchiveException::BadFormat, "picture effect index outside its list");
    m_effects = effects;
    m_bDownload = ar.ReadWordAsInt();
    m_bEffectsSuspended = ar.ReadWordAsInt();
    m_nYPercent = ar.ReadInt32();
    m_nXPercent = ar.ReadInt32();
    m_nProcessedWidth = ar.ReadInt32();
    m_nProcessedHeight = ar.ReadInt32();
    const uint32_t count = ar.ReadDword();
    const std::string bytes = ar.ReadBytes(count);
    m_bytes.assign(bytes.begin(), bytes.end());

    ClearPictures(m_scratch, m_source, m_shown);
    m_scratch.LoadFromBytes(m_bytes.data(), m_bytes.size(), kWhite);
    // The decoded picture is handed over from the scratch picture instead of being copied.
    m_source.Attach(m_scratch.Detach());
    // This copy matters when effects are suspended: ApplyEffects then returns at once and the
    // plain source is what is shown.
    m_shown.CopyFrom(&m_source);
    m_nHandleMask = 255;
    // Must come last, since it uses the effects, percentages and source read above.
    ApplyEffects();
}

void CEnImage::ApplyEffects()
{
    if (m_bEffectsSuspended || m_source.IsEmpty())
        return;
    // Each run starts from a fresh copy of the source. Working on the already processed picture
    // would pile effects up: 50% applied twice would leave 25%.
    m_shown.DeleteObject();
    m_shown.CopyFrom(&m_source);
    if (ApplyPictureEffects(m_shown, m_effects, m_nXPercent, m_nYPercent)) {
        // The effects are already in the picture, so an empty list of processors asks for its size
        // as it stands.
        const velk::Size s = m_shown.GetProcessedSize(velk::CPixelProcessorArray{});
        m_nProcessedWidth = s.cx;
        m_nProcessedHeight = s.cy;
    }
}

void CEnImage::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int,
                                     int maxPrintWidth, int, int lastColumn, int lastRow, int rotation,
                                     float dotsPerMmX, float dotsPerMmY, int headOnLeft)
{
    file += "8,";
    file += "\"" + m_strFileName + "\",";
    file += ShapeDescriptionPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                                     rotation, dotsPerMmX, dotsPerMmY, headOnLeft);
    // The text line gives x before y, the reverse of the stored record.
    file += velk::FormatC("%i,%i;\r\n", m_nXPercent, m_nYPercent);
}

namespace {

// The percentages of a picture shown w x h at the rotation: the picture's
// own axes, swapped at a quarter turn. Without a decoded picture nothing.
void PercentagesOf(CEnImage& image, int w, int h, bool swapped)
{
    // Without a usable source there is nothing to relate the size to, and the percentages keep
    // their values.
    const velk::PictureBits* source = image.m_source.GetSafeHandle();
    if (!source || source->width <= 0 || source->height <= 0)
        return;
    if (swapped) {
        image.m_nYPercent = PercentOf(w, source->width);
        image.m_nXPercent = PercentOf(h, source->height);
    } else {
        // A 200 by 100 source shown at 300 by 100 gives 150 and 100.
        image.m_nXPercent = PercentOf(w, source->width);
        image.m_nYPercent = PercentOf(h, source->height);
    }
}

bool QuarterTurn(const PictureEffects& e)
{
    // Indices 3 and 9 are 90 and 270 degrees, where width and height change places; 6 is a half
    // turn and keeps them.
    return e[EFFECT_ROTATE] && (e[EFFECT_ROTATION] == 3 || e[EFFECT_ROTATION] == 9);
}

bool Oblique(const PictureEffects& e)
{
    // Indices 0 and 12 are 0 and 360 degrees, so with the multiples of 90 they do not count as
    // oblique.
    const int i = e[EFFECT_ROTATION];
    return e[EFFECT_ROTATE] && i >= 1 && i <= 11 && i != 3 && i != 6 && i != 9;
}

} // namespace

void CEnImage::Scale(double fx, double fy)
{
    // Factors of exactly 1 skip the work of processing the picture again.
    if (fx == 1 && fy == 1)
        return;
    velk::Rect r;
    r.left = ScaleCoordinate(m_rect.left, fx);
    // The length is scaled on its own and added to the new left edge, so rounding does not make
    // the width depend on where the object stands.
    r.right = r.left + ScaleLength(m_rect.right - m_rect.left, fx);
    r.top = ScaleCoordinate(m_rect.top, fy);
    r.bottom = r.top + ScaleLength(m_rect.bottom - m_rect.top, fy);
    m_rect = r;
    // This size stands when ApplyEffects works in single steps or returns early; the processor
    // chain replaces it with the size it produced.
    m_nProcessedWidth = r.Width();
    m_nProcessedHeight = r.Height();
    PercentagesOf(*this, r.Width(), r.Height(), QuarterTurn(m_effects));
    ApplyEffects();
}

void CEnImage::ConstrainResize(velk::Rect& r, const velk::Rect& previous)
{
    // An axis dragged to nothing goes back to both of its previous edges, while the other axis
    // keeps the new size.
    if (r.right - r.left < 1) {
        r.left = previous.left;
        r.right = previous.right;
    }
    if (r.bottom - r.top < 1) {
        r.top = previous.top;
        r.bottom = previous.bottom;
    }
    const velk::PictureBits* source = m_source.GetSafeHandle();
    if (!source || source->width <= 0 || source->height <= 0) {
        // Nothing to size: the rectangle stays as the picture's.
        r = previous;
        return;
    }
    if (Oblique(m_effects)) {
        // At an oblique angle the shown width mixes the source's width and height, so it cannot be
        // turned into one percentage per axis. The rectangle is put back before the message
        // appears.
        r = previous;
        velk::MessageBoxId(IDS_RESIZE_ROTATED_IMAGE, velk::MB_OK);
        return;
    }
    // This is more than a check on the rectangle: each accepted resize stores a new size and
    // percentages and processes the picture again.
    m_nProcessedWidth = r.Width();
    m_nProcessedHeight = r.Height();
    if (m_effects[EFFECT_ROTATION] <= 12)
        PercentagesOf(*this, r.Width(), r.Height(), QuarterTurn(m_effects));
    ApplyEffects();
}

int CEnImage::Draw(velk::Canvas& dc, int)
{
    const velk::ImageView view = m_shown.GetImageView();
    // The picture is drawn at its own size from the top left corner of the rectangle and is not
    // stretched to the right and bottom edges.
    if (view.pixels && view.width > 0 && view.height > 0)
        dc.DrawImage(velk::Rect(m_rect.left, m_rect.top, m_rect.left + view.width, m_rect.top + view.height), view,
                     velk::Rect(0, 0, view.width, view.height));
    if (m_bOwnNotPrintable)
        HatchNotPrintable(dc, m_rect);
    return -1;
}

EnImageDialogData CEnImage::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    EnImageDialogData d;
    // Fills the part of the dialog data shared with other picture dialogs; the picture's own
    // settings follow.
    static_cast<PictureDialogFrame&>(d) =
        MakePictureDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY, m_strFileName, m_bOwnNotPrintable);
    d.effects = m_effects;
    d.xPercent = m_nXPercent;
    d.yPercent = m_nYPercent;
    const velk::PictureBits* source = m_source.GetSafeHandle();
    if (!m_strFileName.empty() && source) {
        // The dialog gets its own copy of the pixels, so nothing it does to them reaches the
        // object before ApplyDialogData.
        d.source = std::make_shared<velk::PictureBits>(*source);
        SetPictureOriginalSize(d, source->width, source->height);
        d.hasPicture = 1;
    }
    return d;
}

void ReportPictureFileError(const std::string& path)
{
    std::string text = velk::LoadString(IDS_FAILED_TO_OPEN_DOCUMENT);
    for (size_t at; (at = text.find("%1")) != std::string::npos;)
        text.replace(at, 2, path);
    velk::MessageBoxText(text, velk::MB_OK | velk::MB_ICONWARNING, IDS_FAILED_TO_OPEN_DOCUMENT);
}

bool CEnImage::ApplyDialogData(const EnImageDialogData& d, const velk::Rect& label, float dotsPerMmX,
                               float dotsPerMmY)
{
    // A newly named file is read first: when it cannot be had, the object
    // keeps its picture, bytes, name and settings.
    std::vector<uint8_t> bytes;
    velk::CPictureBitmap decoded(kWhite);
    // A name equal to the current one does not count as new, so that file is not read from disk
    // again.
    const bool newFile = !d.fileName.empty() && d.fileName != m_strFileName;
    if (newFile) {
        try {
            // A file that does not decode returns false, while a PictureFileError is reported with
            // the path; both leave before any member has changed.
            if (!decoded.LoadFileBytes(d.fileName, bytes, kWhite)) {
                velk::MessageBoxId(IDS_INVALID_DIB, velk::MB_OK | velk::MB_ICONINFORMATION);
                return false;
            }
        } catch (const velk::PictureFileError&) {
            ReportPictureFileError(d.fileName);
            return false;
        }
    }

    // Effects with an index outside its list are dropped as a whole and the old ones stay, while
    // the other settings are still taken.
    m_effects = PictureEffectIndicesValid(d.effects) ? d.effects : m_effects;
    m_nYPercent = d.yPercent;
    m_nXPercent = d.xPercent;
    m_bOwnNotPrintable = d.notPrintable ? 1 : 0;
    const velk::Rect was = m_rect;
    m_rect.top = label.top + ShownMmToDots(d.y, was.top - label.top, dotsPerMmY);
    m_rect.left = label.left + ShownMmToDots(d.x, was.left - label.left, dotsPerMmX);
    if (d.fileName.empty())
        return true;
    if (newFile) {
        // The bytes change together with the source, so the next Serialize stores the picture that
        // is shown.
        m_bytes = std::move(bytes);
        m_source.DeleteObject();
        m_source.Attach(decoded.Detach());
        m_shown.DeleteObject();
        m_shown.CopyFrom(&m_source);
    } else if (d.source) {
        // The file is the same as before, so the pixels come back from the dialog's copy.
        m_source.DeleteObject();
        m_source.CopyFromHandle(d.source.get());
        m_shown.DeleteObject();
        m_shown.CopyFrom(&m_source);
    }
    ApplyEffects();
    m_strFileName = d.fileName;
    // Must follow ApplyEffects, whose chain has just renewed the processed size: left 40 and
    // processed width 150 put the right edge at 190.
    m_rect.right = m_rect.left + m_nProcessedWidth;
    m_rect.bottom = m_rect.top + m_nProcessedHeight;
    return true;
}

int CEnImage::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY) == 1 ? 1 : 0;
}

int CEnImage::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase,
                                 int verticalBase, int, int maxPrintWidth, int, int lastColumn, int lastRow,
                                 int rotation, int headOnLeft, int&)
{
    const velk::ImageView view = m_shown.GetImageView();
    // Either not-printable flag is enough to keep the picture off the label, and so is an empty
    // shown picture.
    const bool printable = !m_bNotPrintable && !m_bOwnNotPrintable && view.pixels;
    // The shown picture at the processed size (the two agree after the
    // processor chain; single steps leave the processed size as it was).
    const bool processed = m_nProcessedWidth > 0 && m_nProcessedHeight > 0;
    // The processed size needs both sides above 0; otherwise the shown picture's own size is used
    // for both.
    const int width = processed ? m_nProcessedWidth : view.width;
    const int height = processed ? m_nProcessedHeight : view.height;
    GraphicJob job{horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                   rotation,       headOnLeft,   m_bDownload != 0};
    // The callback refers to the local view, so it is valid only while this call runs.
    return WriteObjectGraphic(*this, m_store, port, fieldNumber, job, printable, width, height,
                              [&view](MonoBitmap& bitmap) {
                                  MonoCaptureCanvas canvas(bitmap);
                                  // The picture is stretched over the whole bitmap, which covers
                                  // the case where the processed size and the shown size differ.
                                  canvas.DrawImage(velk::Rect(0, 0, bitmap.Width(), bitmap.Height()), view,
                                                   velk::Rect(0, 0, view.width, view.height));
                                  return true;
                              });
}

void CEnImage::WriteDownloadImage(CPrinterPort& port, int maxPrintWidth, int maxLabelLength, int lastColumn,
                                  int lastRow, int rotation)
{
    // The same m_bDownload fills the last member of the job in WritePrintCommands, so its value
    // ties the two calls together.
    WriteGraphicDownload(*this, m_bDownload, port, maxPrintWidth, maxLabelLength, lastColumn, lastRow, rotation);
}
