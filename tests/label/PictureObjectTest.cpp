// The two picture objects: their label-file records against fixtures written
// from the record tables, sizing and rescaling, drawing, and their printer
// graphic in print, store and place form.
#include "label/EnImage.h"
#include "label/Image.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "tests/label/PictureTestSupport.h"
#include "tests/label/ShapeTestSupport.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace picturetest;
using shapetest::Capture;
using velk::Rect;

// Top row X.X, bottom row .X.
const std::vector<std::string> kPicture = {"X.X", ".X."};

// The packed DIB of kPicture: header, colour table (black, white), then the
// rows bottom-up, each padded to 4 bytes: ".X." = 1 0 1 -> A0, "X.X" -> 40.
std::string HandDib(uint32_t sizeImage)
{
    // The explicit lengths are needed because the literals contain zero bytes, at which a
    // std::string made from a plain literal would stop. The parts add up to 40 + 8 + 8 = 56 bytes,
    // a total that later tests count on.
    return D(40) + D(3) + D(2) + W(1) + W(1) + D(0) + D(sizeImage) + D(0) + D(0) + D(0) + D(0) +
           std::string("\0\0\0\0\xFF\xFF\xFF\0", 8) + std::string("\xA0\0\0\0\x40\0\0\0", 8);
}

// Builds the two objects directly from memory, without a record, so that sizing, drawing and
// printing can be tested independently of Serialize.
class Pictures : public shapetest::AppValues {
protected:
    // The baseline for each test. Tests that loop over versions or models overwrite these values
    // before they load or write, since both are read from theApp and not passed as arguments.
    void SetUp() override
    {
        theApp.m_printer.Model = 14;   // no x scaling
        theApp.m_nLoadVersion = 410;
    }
    // Takes a whole BMP file. The order matters: the bytes are decoded into m_source first, and
    // ApplyEffects then derives the shown picture and the processed size. A test that later
    // changes m_effects or a percentage must call ApplyEffects again to see the new processed
    // size.
    std::unique_ptr<CEnImage> Picture(const std::string& bmp, Rect r)
    {
        auto p = std::make_unique<CEnImage>(1);
        p->m_rect = r;
        p->m_strFileName = "a.bmp";
        p->m_bytes.assign(bmp.begin(), bmp.end());
        EXPECT_TRUE(p->m_source.LoadFromBytes(p->m_bytes.data(), p->m_bytes.size()));
        p->ApplyEffects();
        return p;
    }
    // Takes the packed DIB without the 14-byte file header, unlike Picture, because that is the
    // form m_hDib holds. The rectangle alone sets the size: CImage has no stored percentages to
    // keep in step here.
    std::unique_ptr<CImage> Bitmap(const std::string& dib, Rect r)
    {
        auto p = std::make_unique<CImage>(1);
        p->m_rect = r;
        p->m_strFileName = "a.bmp";
        p->m_hDib = std::make_unique<velk::DibBlock>(dib.begin(), dib.end());
        return p;
    }
};

// The processed picture's record, defaults everywhere, the picture 3 x 2.
std::string EnImageRecord(const std::string& bmp, const std::string& effects, int own)
{
    // In order: name, rectangle, own not-printable WORD, the effect settings, download flag,
    // suspended flag, the two percentages, the processed size, and the picture bytes behind their
    // count. Tests patch single fields by offset, so a change of order here must be carried over
    // to them.
    return S("a.bmp") + W(141) + W(91) + W(144) + W(93) + W(own) + effects + W(0) + W(0) + D(100) + D(100) +
           D(3) + D(2) + D(uint32_t(bmp.size())) + bmp;
}
// 21 WORDs in the order of the EFFECT_ indices, so setting n starts at byte 2n. The tests below
// replace single settings by that rule.
const std::string kDefaultEffects = W(0) + W(0) + W(0) + W(0) + W(0) + W(0) + W(0) + W(0) + W(0) + W(0) + W(0) +
                                    W(1) + W(1) + W(0) + W(4) + W(4) + W(4) + W(4) + W(3) + W(10) + W(10);

// Ties MonoDib to bytes written out by hand. The other tests can then build larger pictures with
// the helper without checking its row order and padding again.
TEST(PictureSupport, HandDibMatchesTheHelper) { EXPECT_EQ(MonoDib(kPicture), HandDib(0)); }

// ---------------------------------------------------------------- CEnImage records

TEST_F(Pictures, EnImageRecordByHandInEveryVersion)
{
    const std::string bmp = BmpFile(HandDib(0));
    const std::string record = EnImageRecord(bmp, kDefaultEffects, 1);
    // The own not-printable WORD is there in every version.
    for (int version : {0, 0xFFFF, 360, 410}) {
        // Must be set before Load, because Serialize takes the version from theApp.
        theApp.m_nLoadVersion = version;
        CEnImage p;
        // Load returns the bytes left over. Exactly the 4 of "next" must remain, which shows that
        // the record was neither read short nor overrun.
        EXPECT_EQ(Load(p, record + "next"), 4u) << version;
        EXPECT_EQ(p.m_rect, Rect(141, 91, 144, 93));
        EXPECT_EQ(p.m_bOwnNotPrintable, 1);
        EXPECT_EQ(p.m_bNotPrintable, 0);
        EXPECT_EQ(p.m_effects, DefaultPictureEffects());
        EXPECT_EQ(p.m_nHandleMask, 255);
        // ASSERT rather than EXPECT, since the next line dereferences the handle.
        ASSERT_NE(p.m_shown.GetSafeHandle(), nullptr);
        EXPECT_EQ(p.m_shown.GetSafeHandle()->width, 3);
        // Storing gives the same bytes whichever version was set for loading.
        EXPECT_EQ(Store(p), record);
    }
}

TEST_F(Pictures, EnImageRoundTripKeepsEverythingAndTheDownloadFlagReadsBack0)
{
    auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
    p->m_effects[EFFECT_NEGATE] = 1;
    p->m_nXPercent = 200;
    // Recomputes the processed size from the new percentage: 3 x 200 / 100 = 6 wide, while the
    // height stays 2 at 100 %. These are the values expected of q below.
    p->ApplyEffects();
    p->m_bDownload = 1;
    const std::string bytes = Store(*p);
    // Storing resets the flag in the object itself, so this is checked on p as well as on the copy
    // read back.
    EXPECT_EQ(p->m_bDownload, 0);
    CEnImage q;
    Load(q, bytes);
    EXPECT_EQ(q.m_bytes, p->m_bytes);
    EXPECT_EQ(q.m_effects, p->m_effects);
    EXPECT_EQ(q.m_nXPercent, 200);
    EXPECT_EQ(q.m_nProcessedWidth, 6);
    EXPECT_EQ(q.m_nProcessedHeight, 2);
    EXPECT_EQ(q.m_bDownload, 0);
    // Storing the copy again compares the whole record, including fields that have no check of
    // their own above.
    EXPECT_EQ(Store(q), bytes);
}

TEST_F(Pictures, EnImageEffectIndexOutsideItsListRefusesTheRecord)
{
    const std::string bmp = BmpFile(HandDib(0));
    struct Case { int setting; int value; bool refused; };
    // Most limits are tested from both sides: the last index accepted and the first one refused,
    // such as 12 and 13 for the rotation. An index past its list must fail while loading, before
    // any effect can use it.
    const Case cases[] = {
        {EFFECT_ROTATION, 12, false}, {EFFECT_ROTATION, 13, true},
        {EFFECT_BLUR_LEVEL, 9, false}, {EFFECT_BLUR_LEVEL, 10, true},
        {EFFECT_SHARPEN_LEVEL, 10, true}, {EFFECT_SHRINK_FACTOR, 8, false},
        {EFFECT_SHRINK_FACTOR, 9, true}, {EFFECT_SHEAR_X_SHIFT, 10, false},
        {EFFECT_SHEAR_Y_SHIFT, 1000, true}, {EFFECT_SHEAR_X_SHIFT, 11, true},
    };
    for (const Case& c : cases) {
        std::string effects = kDefaultEffects;
        // Replaces one WORD in place, so the record keeps its length and a refusal can come from
        // the value alone.
        effects.replace(size_t(c.setting) * 2, 2, W(c.value));
        CEnImage p;
        if (c.refused)
            EXPECT_THROW(Load(p, EnImageRecord(bmp, effects, 0)), velk::ArchiveException) << c.setting;
        else
            EXPECT_NO_THROW(Load(p, EnImageRecord(bmp, effects, 0))) << c.setting;
    }
}

TEST_F(Pictures, EnImageSuspendedEffectsAndUndecodableBytes)
{
    // Effects suspended: the picture shows as decoded, negative or not.
    std::string effects = kDefaultEffects;
    effects.replace(size_t(EFFECT_NEGATE) * 2, 2, W(1));
    std::string record = EnImageRecord(BmpFile(HandDib(0)), effects, 0);
    // Length byte 1, name 5, five WORDs 10, 21 settings 42, download flag 2: offset 60. It depends
    // on the name "a.bmp" having 5 characters.
    const size_t suspended = 1 + 5 + 10 + 2 * 21 + 2;   // after the download flag
    record.replace(suspended, 2, W(1));
    CEnImage p;
    Load(p, record);
    ASSERT_NE(p.m_shown.GetSafeHandle(), nullptr);
    // Pixel 0 is the black X at the top left. Had the negative been applied it would be FFFFFF.
    // The mask drops the top byte, which is not part of the colour.
    EXPECT_EQ(p.m_shown.GetSafeHandle()->pixels[0] & 0xFFFFFF, 0u) << "black stays black";

    // Bytes that cannot be decoded do not refuse the record, unlike an effect index out of range.
    // The object loads without a shown picture, and Draw must then cope with the null handle by
    // drawing nothing.
    CEnImage broken;
    EXPECT_NO_THROW(Load(broken, EnImageRecord("not a picture", kDefaultEffects, 0)));
    EXPECT_EQ(broken.m_shown.GetSafeHandle(), nullptr);
    velk::RecordingCanvas dc;
    broken.Draw(dc, 100);
    EXPECT_TRUE(dc.calls.empty());
}

// ---------------------------------------------------------------- CEnImage sizes

std::string WideBmp(int w, int h)
{
    // The picture is plain white because the sizing tests look at its dimensions and not at its
    // content.
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    return BmpFile(MonoDib(rows));
}

TEST_F(Pictures, EnImageResizeAndRescaleSetThePercentages)
{
    struct Case {
        const char* what;
        int rotate, rotation;
        Rect proposed;
        int xPercent, yPercent;   // -1: refused
    };
    // A percentage is the proposed size in dots over the picture's pixels: 300 / 200 = 150 %
    // across and 40 / 10 = 400 % down. Where the rotation swaps the sides, the width is measured
    // against the picture's height, giving 400 and 150. Indices 1 and 11 keep the old size and
    // show a message.
    const Case cases[] = {
        {"50 % then 300 dots", 0, 3, Rect(141, 91, 441, 101), 150, 100},
        {"no rotation at index 3", 0, 3, Rect(141, 91, 441, 131), 150, 400},
        {"index 3 swaps", 1, 3, Rect(141, 91, 441, 131), 400, 150},
        {"index 9 swaps", 1, 9, Rect(141, 91, 441, 131), 400, 150},
        {"index 6 keeps", 1, 6, Rect(141, 91, 441, 131), 150, 400},
        {"index 1 refused", 1, 1, Rect(141, 91, 441, 131), -1, -1},
        {"index 11 refused", 1, 11, Rect(141, 91, 441, 131), -1, -1},
    };
    for (const Case& c : cases) {
        auto p = Picture(WideBmp(200, 10), Rect(141, 91, 241, 101));
        // Starts at 50 and not at the default 100, so that a refused resize can be told from one
        // that resets the percentage.
        p->m_nXPercent = 50;
        p->m_effects[EFFECT_ROTATE] = c.rotate;
        p->m_effects[EFFECT_ROTATION] = c.rotation;
        velk::ScopedMessageRecorder messages;
        Rect r = c.proposed;
        const Rect previous = p->m_rect;
        // r is both input and output: on refusal it is set back to the previous rectangle, so the
        // caller can use it without asking whether the resize was accepted.
        p->ConstrainResize(r, previous);
        if (c.xPercent < 0) {
            EXPECT_EQ(r, previous) << c.what;
            EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_RESIZE_ROTATED_IMAGE}) << c.what;
            EXPECT_EQ(p->m_nXPercent, 50) << c.what;
        } else {
            EXPECT_EQ(p->m_nXPercent, c.xPercent) << c.what;
            EXPECT_EQ(p->m_nYPercent, c.yPercent) << c.what;
            EXPECT_TRUE(messages.shown.empty()) << c.what;
        }
    }
    // 200 px at 50 % shows 100 dots wide.
    auto p = Picture(WideBmp(200, 10), Rect(141, 91, 241, 101));
    p->m_nXPercent = 50;
    p->ApplyEffects();
    EXPECT_EQ(p->m_nProcessedWidth, 100);
    // A model change that scales x by 4/3: 133 dots, ceil(13300 / 200) = 67 %.
    p->m_rect = Rect(141, 91, 241, 101);
    // Positions scale from the origin 41, not from 0: 41 + 100 x 4/3 = 174 and 41 + 200 x 4/3 =
    // 307, fractions dropped. The vertical factor 1 leaves 91 and 101 as they are.
    p->Scale(4.0 / 3.0, 1.0);
    EXPECT_EQ(p->m_rect, Rect(174, 91, 307, 101));
    EXPECT_EQ(p->m_nXPercent, 67);
    // The effects then run at 67 %: 134 pixels shown.
    EXPECT_EQ(p->m_nProcessedWidth, 134);
}

TEST_F(Pictures, WithoutAPictureSizingKeepsRectangleAndPercentages)
{
    // No picture is loaded, so there are no pixels to compute a percentage from.
    CEnImage p(1);
    p.m_rect = Rect(141, 91, 151, 101);
    Rect r(141, 91, 300, 200);
    p.ConstrainResize(r, p.m_rect);
    // The proposed rectangle is put back to the object's own.
    EXPECT_EQ(r, Rect(141, 91, 151, 101));
    p.Scale(2.0, 2.0);
    // Scaling still moves and enlarges the rectangle, each edge from the origin 41: left 41 + 100
    // x 2 = 241, bottom 41 + 60 x 2 = 161.
    EXPECT_EQ(p.m_rect, Rect(241, 141, 261, 161));
    EXPECT_EQ(p.m_nXPercent, 100);
    EXPECT_EQ(p.m_nYPercent, 100);
}

TEST_F(Pictures, DrawingAtOwnSizeAndHatchedWhenNotPrintable)
{
    // The rectangle is deliberately larger than the 3 x 2 picture, to tell which of the two sizes
    // a call uses: the image takes the picture's, the hatching the full rectangle.
    auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 200, 150));
    velk::RecordingCanvas dc;
    p->Draw(dc, 100);
    ASSERT_EQ(dc.calls.size(), 1u);
    // rfind with position 0 tests for a prefix, so the arguments after the rectangle are left
    // open.
    EXPECT_EQ(dc.calls[0].rfind("DrawImage 141,91,144,93", 0), 0u) << dc.calls[0];
    p->m_bOwnNotPrintable = 1;
    velk::RecordingCanvas hatched;
    p->Draw(hatched, 100);
    // Joins the calls with a separator, so that one search can also check that the two PatBlt
    // calls follow each other directly and in this order.
    const std::string all = [&] {
        std::string s;
        for (const std::string& c : hatched.calls)
            s += c + "|";
        return s;
    }();
    EXPECT_NE(all.find("SetPatternBrush AA,55,AA,55,AA,55,AA,55"), std::string::npos) << all;
    EXPECT_NE(all.find("PatBlt 141,91,200,150 4|PatBlt 141,91,200,150 2"), std::string::npos) << all;
}

TEST_F(Pictures, EnImageKeepsItsPictureWhenANewFileCannotBeHad)
{
    const std::string folder = velk::test::NewTempFolder("pic");
    velk::test::WriteFile(folder + "/junk.bmp", "not a picture");
    const Rect label(41, 41, 841, 641);
    struct Case { const char* name; int message; };
    // The first file does not exist, the second exists but cannot be decoded. Each has its own
    // message.
    for (Case c : {Case{"/missing.bmp", IDS_FAILED_TO_OPEN_DOCUMENT}, Case{"/junk.bmp", IDS_INVALID_DIB}}) {
        auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
        const std::vector<uint8_t> bytes = p->m_bytes;
        EnImageDialogData d = p->DialogData(label, 0, 8.0f, 8.0f);
        // The file name, percentage and position are all changed, so a partial takeover of the
        // dialog values would show in the checks below. A failed file must leave the whole object
        // as it was.
        d.fileName = folder + c.name;
        d.xPercent = 300;
        d.x = 50;
        velk::ScopedMessageRecorder messages;
        EXPECT_FALSE(p->ApplyDialogData(d, label, 8.0f, 8.0f)) << c.name;
        EXPECT_EQ(messages.Ids(), std::vector<int>{c.message}) << c.name;
        EXPECT_EQ(p->m_strFileName, "a.bmp");
        EXPECT_EQ(p->m_bytes, bytes);
        EXPECT_EQ(p->m_nXPercent, 100);
        EXPECT_EQ(p->m_rect, Rect(141, 91, 144, 93));
    }
}

// ---------------------------------------------------------------- CImage records

std::string ImageRecord(const std::string& dib, bool withNotPrintable, int notPrintable = 0)
{
    // The name is written twice, the second time without a length byte. The rectangle is 6 dots
    // wide for a picture of 3 pixels, so the bitmap is stretched to twice its width.
    std::string r = S("a.bmp") + "a.bmp" + W(141) + W(91) + W(147) + W(93);
    if (withNotPrintable)
        r += W(notPrintable);
    // bfOffBits = 14 + 40 + 8.
    return r + D(uint32_t(14 + dib.size())) + "BM" + D(uint32_t(14 + dib.size())) + W(0) + W(0) + D(62) + dib;
}

TEST_F(Pictures, ImageRecordByHandInEveryVersion)
{
    struct Case { int version; bool np; };
    // Versions 0 and 0xFFFF have no not-printable WORD in their records, so the member must come
    // out 0. From 360 on the WORD is there and its 1 is read.
    for (Case c : {Case{0, false}, Case{0xFFFF, false}, Case{360, true}, Case{410, true}}) {
        theApp.m_nLoadVersion = c.version;
        CImage p;
        EXPECT_EQ(Load(p, ImageRecord(HandDib(0), c.np, 1) + "next"), 4u) << c.version;
        EXPECT_EQ(p.m_strFileName, "a.bmp");
        EXPECT_EQ(p.m_rect, Rect(141, 91, 147, 93));
        EXPECT_EQ(p.m_bNotPrintable, c.np ? 1 : 0);
        ASSERT_TRUE(p.m_hDib);
        // Written: the image size 0 becomes the computed 8, in the record and
        // in the DIB held.
        EXPECT_EQ(Store(p), ImageRecord(HandDib(8), true, c.np ? 1 : 0));
        // This must come after Store, which fills in the size: 2 rows of 4 bytes are 8. The
        // comparison covers the 56 bytes of header, colours and rows.
        EXPECT_EQ(std::string(p.m_hDib->begin(), p.m_hDib->begin() + 56), HandDib(8));
    }
}

TEST_F(Pictures, ImageDibsThatCannotBeDrawnLoadWithoutOne)
{
    // A header that claims 300 pixels across in 8 bytes of rows.
    std::string dib = HandDib(0);
    // Offset 4 is the width field. At one bit per pixel 300 pixels need 40 bytes a row, so two
    // rows need 80.
    dib.replace(4, 4, D(300));
    CImage p;
    // The record's own length field is still right, so reading ends at the correct place and the
    // one byte after it is left over. The bad DIB is dropped and what follows the object can still
    // be read.
    EXPECT_EQ(Load(p, ImageRecord(dib, true) + "n"), 1u);
    EXPECT_FALSE(p.m_hDib);
    // A record cut short inside the DIB is the archive's end-of-data.
    const std::string cut = ImageRecord(HandDib(0), true);
    CImage q;
    EXPECT_THROW(Load(q, cut.substr(0, cut.size() - 1)), velk::ArchiveException);
    // s below the 14 header bytes.
    std::string small = S("") + W(141) + W(91) + W(147) + W(93) + W(0) + D(3) + std::string(14, '\0');
    // The length 3 is refused even though 14 bytes follow it: subtracting the header from it would
    // give a negative DIB size.
    CImage r;
    EXPECT_THROW(Load(r, small), velk::ArchiveException);
}

TEST_F(Pictures, ImageCoreHeaderIsWrittenByItsOwnFields)
{
    // 12-byte core header: size, WORD width 3, WORD height 2, planes, bits;
    // a 3-byte colour table of two entries; 8 bytes of rows.
    const std::string core = D(12) + W(3) + W(2) + W(1) + W(1) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
                             std::string("\xA0\0\0\0\x40\0\0\0", 8);
    // The core DIB has 12 + 6 + 8 = 26 bytes, and its rows start at 14 + 12 + 6 = 32. Code that
    // assumed the 40-byte header or 4-byte colour entries would get both the offset and the
    // dimensions wrong.
    const std::string record = S("c.bmp") + "c.bmp" + W(141) + W(91) + W(147) + W(93) + W(0) + D(14 + 26) + "BM" +
                               D(40) + W(0) + W(0) + D(14 + 12 + 6) + core;
    CImage p;
    Load(p, record);
    ASSERT_TRUE(p.m_hDib);
    // The record comes back unchanged, since a core header has no image-size field to fill in.
    EXPECT_EQ(Store(p), record);
}

TEST(PictureBlocks, DibBlocksOf16384Bytes)
{
    // Full blocks come first and the remainder last: 40000 - 2 x 16384 = 7232. An exact multiple
    // gets no empty block at its end, and size 0 gets no block at all.
    EXPECT_EQ(DibBlockSizes(0), std::vector<size_t>{});
    EXPECT_EQ(DibBlockSizes(16384), std::vector<size_t>{16384});
    EXPECT_EQ(DibBlockSizes(16385), (std::vector<size_t>{16384, 1}));
    EXPECT_EQ(DibBlockSizes(40000), (std::vector<size_t>{16384, 16384, 7232}));
}

TEST_F(Pictures, ImageDialogValuesAndDescriptionLine)
{
    // 100 x 50 in 200 x 50 dots: 200 % and 100 %; OK without change keeps it.
    std::vector<std::string> rows(50, std::string(100, '.'));
    auto p = Bitmap(MonoDib(rows), Rect(141, 91, 341, 141));
    const Rect label(41, 41, 841, 641);
    // The percentages are worked out from the rectangle: 200 dots over 100 pixels and 50 over 50.
    // The original width is 100 pixels at 8 dots per unit, 12.5.
    const ImageDialogData d = p->DialogData(label, 0, 8.0f, 8.0f);
    EXPECT_EQ(d.xPercent, 200);
    EXPECT_EQ(d.yPercent, 100);
    EXPECT_EQ(d.hasDib, 1);
    EXPECT_FLOAT_EQ(d.originalWidth, 12.5f);
    EXPECT_EQ(p->ApplyDialogData(d, label, 8.0f, 8.0f), 1);
    EXPECT_EQ(p->m_rect, Rect(141, 91, 341, 141));
    // 3 pixels at 150 %: 3 x 150 / 100 = 4 dots.
    auto q = Bitmap(HandDib(0), Rect(141, 91, 144, 93));
    ImageDialogData e = q->DialogData(label, 0, 8.0f, 8.0f);
    e.xPercent = 150;
    EXPECT_EQ(q->ApplyDialogData(e, label, 8.0f, 8.0f), 1);
    EXPECT_EQ(q->m_rect.Width(), 4);

    // The description line: "8," name, position as the box's, percentages.
    EXPECT_EQ(shapetest::Describe(*p, 180, 0, 8.0f, 8.0f), "8,\"a.bmp\",14.50,5.00,39.50,11.25,200,100;\r\n");
    // Without a DIB there is nothing to compare the rectangle with, so both percentages are given
    // as 100.
    CImage none(1);
    none.m_rect = Rect(141, 91, 151, 101);
    EXPECT_EQ(shapetest::Describe(none, 180, 0, 8.0f, 8.0f), "8,\"\",14.50,5.00,15.75,6.25,100,100;\r\n");
}

TEST_F(Pictures, EnImageDescriptionLine)
{
    auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
    p->m_nXPercent = 150;
    // The position is the printed one: (141 - 25) / 8 = 14.50 and (91 - 51) / 8 = 5.00, the right
    // edge (144 - 25) / 8 = 14.875, rounded to 14.88. The 150 comes from the member, although the
    // rectangle is still 3 dots wide.
    EXPECT_EQ(shapetest::Describe(*p, 180, 0, 8.0f, 8.0f), "8,\"a.bmp\",14.50,5.00,14.88,5.25,150,100;\r\n");
}

// ---------------------------------------------------------------- printer output

TEST_F(Pictures, PrintedBlocksByHand)
{
    // The processed picture prints at its own size: rows A (X.X) and 4 (.X.);
    // the bitmap stretched to 6 x 2 dots: XX..XX and ..XX.. .
    struct Case {
        const char* what;
        int model, rotation;
        bool bitmap;
        std::vector<std::string> lines;
    };
    // In the printed rows a set bit is black, the reverse of the DIB. Each hex digit holds four
    // pixels and trailing zero digits are left out: X.X is 1010, A; XX..XX is 1100 1100, CC;
    // ..XX.. is 0011 0000, written as 3. Model scaling changes the position and the width field
    // but not the row data.
    const Case cases[] = {
        {"picture 180", 14, 180, false,
         {"xxxTTFI116,40;", "?22&116,40,3,2,0", "?17&116,40;A", "?17&;4", "?17&.", "xxxTTFF"}},
        // Rotation 0, head right: X = 816 - 144 + 41, Y = 589 - 93 + 42; the
        // rows from the bottom, the pixels from the right.
        {"picture 0", 14, 0, false,
         {"xxxTTFI713,538;", "?22&713,538,3,2,0", "?17&713,538;4", "?17&;A", "?17&.", "xxxTTFF"}},
        // Model 12 scales x by 0.94: 116 -> 109, 3 -> 2.
        {"picture 180 scaled", 12, 180, false,
         {"xxxTTFI109,40;", "?22&109,40,2,2,0", "?17&109,40;A", "?17&;4", "?17&.", "xxxTTFF"}},
        {"bitmap 180", 14, 180, true,
         {"xxxTTFI116,40;", "?22&116,40,6,2,0", "?17&116,40;CC", "?17&;3", "?17&.", "xxxTTFF"}},
        // X = 816 - 147 + 41.
        {"bitmap 0", 14, 0, true,
         {"xxxTTFI710,538;", "?22&710,538,6,2,0", "?17&710,538;3", "?17&;CC", "?17&.", "xxxTTFF"}},
        // 710 x 0.94 = 667.4, 6 x 0.94 = 5.64.
        {"bitmap 0 scaled", 18, 0, true,
         {"xxxTTFI667,538;", "?22&667,538,5,2,0", "?17&667,538;3", "?17&;CC", "?17&.", "xxxTTFF"}},
    };
    for (const Case& c : cases) {
        // The model is read from theApp during writing, so it has to be in place before Write.
        theApp.m_printer.Model = c.model;
        std::unique_ptr<CVel> object;
        if (c.bitmap)
            object = Bitmap(HandDib(0), Rect(141, 91, 147, 93));
        else
            object = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
        Capture out;
        int field = 0;
        shapetest::Write(*object, out.port, c.rotation, 0, field);
        EXPECT_EQ(out.Lines(), c.lines) << c.what;
        // The print form uses up no field number, unlike the place form tested further down.
        EXPECT_EQ(field, 0) << c.what;
    }
}

TEST_F(Pictures, SingleStepsPrintTheShownPictureAtTheProcessedSize)
{
    // Without the processor chain a resize leaves the picture as it is and
    // sets the processed size: the 3 x 2 picture is stretched to 6 x 2.
    auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
    p->m_effects[EFFECT_PROCESSOR_CHAIN] = 0;
    Rect r(141, 91, 147, 93);
    p->ConstrainResize(r, p->m_rect);
    // ConstrainResize works on r, and the caller takes the result over into the object, as done
    // here.
    p->m_rect = r;
    // The shown picture keeps its 3 pixels, so the stretching to 6 has to happen while printing.
    // The lines expected below are therefore those of the stretched bitmap.
    EXPECT_EQ(p->m_shown.GetSafeHandle()->width, 3);
    Capture out;
    int field = 0;
    shapetest::Write(*p, out.port, 180, 0, field);
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{"xxxTTFI116,40;", "?22&116,40,6,2,0", "?17&116,40;CC",
                                                     "?17&;3", "?17&.", "xxxTTFF"}));
}

TEST_F(Pictures, HeadOnTheLeftAndNotPrintable)
{
    auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
    Capture out;
    int field = 0;
    // Head left, rotation 180: X = left - 41.
    shapetest::Write(*p, out.port, 180, 1, field);
    // 141 - 41 = 100, against 116 with the head on the right. The vertical position does not
    // change.
    EXPECT_EQ(out.Lines()[0], "xxxTTFI100,40;");
    for (int own : {0, 1})
        for (int base : {0, 1}) {
            // With both flags clear the picture prints, so that combination is left out. Either
            // flag alone must suppress the output completely, including the opening and closing
            // lines.
            if (!own && !base)
                continue;
            p->m_bOwnNotPrintable = own;
            p->m_bNotPrintable = base;
            Capture none;
            shapetest::Write(*p, none.port, 180, 0, field);
            EXPECT_EQ(none.Text(), "");
        }
}

TEST_F(Pictures, StoreAndPlaceFormsAndTheDownloadOfTextAndLogos)
{
    theApp.m_bDownloadMode = 1;
    theApp.m_nDownloadNumber = 3;
    auto p = Picture(BmpFile(HandDib(0)), Rect(141, 91, 144, 93));
    p->m_cFieldLetter = 'B';
    int field = 9;
    Capture store;
    // In download mode this flag chooses the form: 0 sends the picture data for storing, 1 only
    // places the graphic stored before.
    p->m_bGraphicStored = 0;
    shapetest::Write(*p, store.port, 180, 0, field);
    p->m_bGraphicStored = 1;
    EXPECT_EQ(store.Lines(), (std::vector<std::string>{"xxxTTFI116,40;", "?80&2", "?37&3", "?37&;A", "?37&;4",
                                                       "?37&.", "xxxTTFF"}));
    // Each stored graphic takes the current number, here the 3 in "?37&3", and moves the counter
    // on.
    EXPECT_EQ(theApp.m_nDownloadNumber, 4);
    // Put back so that the place form refers to the graphic just stored.
    theApp.m_nDownloadNumber = 3;
    Capture place;
    shapetest::Write(*p, place.port, 0, 0, field);
    // The letter, the field number, the position for rotation 0 and the number of the stored
    // graphic.
    EXPECT_EQ(place.Lines(), (std::vector<std::string>{"xxxTT3I", "?36&B,9,713,538,3", "xxxTT3F"}));
    // Placing uses up field number 9. The store form before it left the number alone, or the line
    // would not contain 9.
    EXPECT_EQ(field, 10);

    // "Text and logos only": the store form even with the stored flag left
    // set, origin offsets 0 and the head on the right: X = 141, Y = 91 at
    // 180; at 0 from the far edges.
    for (CVel* object : {static_cast<CVel*>(p.get())}) {
        auto b = Bitmap(HandDib(0), Rect(141, 91, 147, 93));
        b->m_bGraphicStored = 1;
        theApp.m_nDownloadNumber = 0;
        Capture logos;
        object->WriteDownloadImage(logos.port, 816, 8980, 799, 589, 180);
        // At rotation 0: X = 816 - 147 + 41 = 710 and Y = 589 - 93 + 42 = 538.
        b->WriteDownloadImage(logos.port, 816, 8980, 799, 589, 0);
        EXPECT_EQ(logos.Lines(), (std::vector<std::string>{
            "xxxTTFI141,91;", "?80&2", "?37&0", "?37&;A", "?37&;4", "?37&.", "xxxTTFF",
            "xxxTTFI710,538;", "?80&2", "?37&1", "?37&;3", "?37&;CC", "?37&.", "xxxTTFF"}));
        // The two graphics took the numbers 0 and 1 from the shared counter, so objects written
        // one after the other do not overwrite each other's graphic.
        EXPECT_EQ(theApp.m_nDownloadNumber, 2);
        // The download flag must not stay set on either object once its image has been written.
        EXPECT_EQ(p->m_bDownload, 0);
        EXPECT_EQ(b->m_bDownload, 0);
    }
}

} // namespace
