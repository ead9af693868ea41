// BMP files and memory images, bitmap handles, depth conversions and the
// vector helpers of CRasterImage.
#include "raster/RasterImage.h"

#include "tests/raster/BmpFixtures.h"
#include "tests/raster/RasterOpsKit.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velk {
namespace {

using test::BmpLayout;
using test::MakeBmp;
using test::MakeImage;
using test::Stored;
using test::TopDown;

// Checks that CRasterImage reads and writes BMPs, in memory and in files, and converts to and from
// QImage, between 24 and 32 bits, and vectors to angles. Expected values come from bytes and
// layouts written by hand, or from Qt's BMP codec as a second opinion. SaveToMemory and QtBmp make
// the bytes and QtPixels decodes them into the top-down order of TopDown, so pixel lists compare
// directly. Saving changes the image it is called on (the fourth bytes become 0), so a test must
// read the colours it expects beforehand. Tests that write files use fixed names from TempPath and
// remove them at the end.
std::vector<uint8_t> SaveToMemory(CRasterImage& img)
{
    // The buffer must have the full saved size, since a shorter one is left unwritten: for 3 x 2
    // that is 54 header bytes plus two rows of 12.
    std::vector<uint8_t> out(img.SavedBmpSize());
    img.SaveBmpMemory(out.data(), out.size());
    return out;
}

// Qt chooses the depth from the picture's format and colour count, not the caller: RGB32 gives 24
// bits here, an indexed picture 8 or 4. A failed save is only recorded as a test failure, and the
// bytes written so far are still returned.
std::vector<uint8_t> QtBmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The picture as Qt decodes the bytes, top-down, colour bytes only.
std::vector<uint32_t> QtPixels(const std::vector<uint8_t>& bmp, int& width, int& height)
{
    // Converting to RGB32 brings every depth and colour table to one layout. Bytes Qt cannot
    // decode give a null image, so the size becomes 0 x 0 and the list stays empty.
    QImage img = QImage::fromData(bmp.data(), int(bmp.size()), "BMP").convertToFormat(QImage::Format_RGB32);
    width = img.width();
    height = img.height();
    std::vector<uint32_t> v;
    // Qt's row 0 is the top one. The mask drops the alpha that Qt reports as 0xFF for RGB32, which
    // a CRasterImage pixel need not have.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            v.push_back(img.pixel(x, y) & 0x00FFFFFF);
    return v;
}

// The name is the same in each run, so a new test needs a name of its own, and the caller removes
// the file.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("velk_raster_") + name)).string();
}

TEST(RasterImageFiles, SavingA3x2ImageWritesA78ByteFileOf24Bits)
{
    CRasterImage img = MakeImage(3, 2, {0x11223344, 0x00A1B2C3, 0x00FFFFFF,    // top row
                                        0x00010203, 0x00040506, 0x00070809});  // bottom row
    const std::vector<uint8_t> out = SaveToMemory(img);
    // Three pixels of 3 bytes are 9, padded to 12 a row, so the size field is 54 + 2 x 12 = 78.
    // Colours go out as blue, green, red: 0x11223344 becomes 44 33 22 and its 0x11 is lost.
    const std::vector<uint8_t> expected = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,          // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,        // size, width, height, planes, bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // compression, image size, resolutions
        0, 0, 0, 0, 0, 0, 0, 0,                                  // colours used, important
        0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0,   // bottom row first
        0x44, 0x33, 0x22, 0xC3, 0xB2, 0xA1, 0xFF, 0xFF, 0xFF, 0, 0, 0,
    };
    EXPECT_EQ(out, expected);
    // 32 bits again, the fourth bytes cleared as by the round trip through 24.
    EXPECT_EQ(img.m_nBytesPerPixel, 4);
    EXPECT_EQ(img.m_infoHeader.bitCount, 32);
    // At width 3 a row takes 12 bytes in both depths (3 x 4, or 9 padded), so stride and file size
    // are the same before and after. Only the bit count and bytes per pixel show that the image is
    // back at 32 bits.
    EXPECT_EQ(img.m_nStride, 12);
    EXPECT_EQ(img.m_fileHeader.size, 24u + 54u);
    EXPECT_EQ(img.GetPixel(0, 0), 0x00223344u);

    // The file holds the same bytes.
    const std::string path = TempPath("save3x2.bmp");
    img.SaveBmpFile(path.c_str());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, expected);
    std::remove(path.c_str());
}

TEST(RasterImageFiles, SaveIntoATooSmallBufferWritesNothing)
{
    CRasterImage img = test::FilledImage(3, 2, 0x00ABCDEF);
    // One byte less than the 78 needed, so a writer that checked only the headers or the first row
    // would be caught.
    std::vector<uint8_t> out(77, 0x5A);
    img.SaveBmpMemory(out.data(), out.size());
    EXPECT_EQ(out, std::vector<uint8_t>(77, 0x5A));
    img.SaveBmpMemory(nullptr, 1000);
    EXPECT_EQ(img.GetPixel(1, 1), 0x00ABCDEFu);
}

TEST(RasterImageFiles, SavedBytesLoadBackAndInQtWithTheSamePixels)
{
    // The widths cover each row padding: 1 pixel needs 1 byte, 3 need 3, 5 need 1 and 16 need none
    // (48 bytes).
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {5, 7}, {16, 3}}) {
        CRasterImage img = test::NumberedImage(w, h, 0xFF102030);
        // Read before saving, and without the fourth byte, which a 24-bit file cannot hold.
        std::vector<uint32_t> colours = TopDown(img);
        for (uint32_t& c : colours)
            c &= 0x00FFFFFF;
        const std::vector<uint8_t> bytes = SaveToMemory(img);

        CRasterImage back;
        back.LoadBmpMemory(bytes.data(), bytes.size());
        EXPECT_EQ(TopDown(back), colours) << w << "x" << h;

        // Decoding with Qt as well finds a mistake that saving and loading share, such as swapped
        // channels, which the round trip alone would hide.
        int qw = 0, qh = 0;
        EXPECT_EQ(QtPixels(bytes, qw, qh), colours) << w << "x" << h;
        EXPECT_EQ(qw, w);
        EXPECT_EQ(qh, h);
    }
}

TEST(RasterImageFiles, BmpsWrittenByQtLoadAsQtDecodesThem)
{
    // 24 bits from an RGB32 picture.
    QImage rgb(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgb.setPixel(x, y, qRgb(40 * x, 70 * y, 255 - 30 * x - y));
    // 8 bits: an indexed picture of more than 16 colours.
    QImage indexed(7, 4, QImage::Format_Indexed8);
    // Qt writes 4 bits for up to 16 colours, so 40 of them force the 8-bit form.
    indexed.setColorCount(40);
    for (int i = 0; i < 40; ++i)
        indexed.setColor(i, qRgb(i * 6, 255 - i * 3, (i * 37) & 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.setPixel(x, y, uint((x * 5 + y * 11) % 40));

    for (const QImage& picture : {rgb, indexed}) {
        const std::vector<uint8_t> bytes = QtBmp(picture);
        // Byte 28 is the low byte of the header's bit count (14 bytes of file header, then offset
        // 14). It serves to name the depth when a check fails.
        const int bits = bytes[28];
        int qw = 0, qh = 0;
        const std::vector<uint32_t> expected = QtPixels(bytes, qw, qh);
        CRasterImage img;
        img.LoadBmpMemory(bytes.data(), bytes.size());
        ASSERT_FALSE(img.IsEmpty()) << bits;
        EXPECT_EQ(img.GetWidth(), qw);
        EXPECT_EQ(TopDown(img), expected) << bits;
        EXPECT_EQ(img.m_nBytesPerPixel, 4);

        const std::string path = TempPath("qt.bmp");
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before LoadBmpFile opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        CRasterImage fromFile;
        fromFile.LoadBmpFile(path.c_str());
        EXPECT_EQ(TopDown(fromFile), expected) << bits;
        std::remove(path.c_str());
    }

    // Qt writes an indexed picture of at most 16 colours with 4 bits, which
    // the readers do not take.
    QImage few(4, 2, QImage::Format_Indexed8);
    few.setColorCount(2);
    few.setColor(0, qRgb(0, 0, 0));
    few.setColor(1, qRgb(255, 255, 255));
    few.fill(1);
    const std::vector<uint8_t> four = QtBmp(few);
    // Guards the premise: if Qt wrote another depth, the check below would say nothing about 4-bit
    // files.
    ASSERT_EQ(four[28], 4);
    // Starts with pixels, so that an empty result shows the refused load dropped the old picture.
    CRasterImage img = test::FilledImage(2, 2, 0x123456);
    img.LoadBmpMemory(four.data(), four.size());
    EXPECT_TRUE(img.IsEmpty());
}

TEST(RasterImageFiles, ThirtyTwoAndSixteenBitFilesByHand)
{
    BmpLayout l32;
    l32.width = 2;
    l32.height = 2;
    l32.bitCount = 32;
    l32.values = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00808080};
    const std::vector<uint8_t> b32 = MakeBmp(l32);
    int qw = 0, qh = 0;
    const std::vector<uint32_t> qt32 = QtPixels(b32, qw, qh);
    CRasterImage img;
    img.LoadBmpMemory(b32.data(), b32.size());
    EXPECT_EQ(TopDown(img), qt32);
    EXPECT_EQ(TopDown(img), l32.values);

    // 5-bit channels scaled to the full range, v << 3 | v >> 2, as the
    // picture reader does: 31 -> 255, 16 -> 132, 1 -> 8 (Qt gives v << 3).
    BmpLayout l16;
    l16.width = 3;
    l16.height = 1;
    l16.bitCount = 16;
    // Red is in bits 10 to 14, green in 5 to 9, blue in 0 to 4. The second value is red 16, green
    // 1, blue 0, hence 0x00840800; the third is blue 1 alone, hence 8.
    l16.values = {0x7FFF, 0xFFFF & ((16 << 10) | (1 << 5) | 0), 0x0001};
    const std::vector<uint8_t> b16 = MakeBmp(l16);
    img.LoadBmpMemory(b16.data(), b16.size());
    EXPECT_EQ(TopDown(img), (std::vector<uint32_t>{0x00FFFFFF, 0x00840800, 0x00000008}));
}

TEST(RasterImageFiles, EightBitColourTables)
{
    // Colours used 16: sixteen entries, the pixels right after them.
    BmpLayout l;
    l.width = 3;
    l.height = 2;
    l.bitCount = 8;
    l.clrUsed = 16;
    // The quad lists blue first, so entry 1 = {1, 2, 3} reads back as 0x030201. Different
    // multiples per channel make a swap visible.
    for (int i = 0; i < 16; ++i)
        l.palette.push_back(RgbQuad{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0});
    l.values = {0, 1, 15, 7, 8, 9};
    std::vector<uint8_t> b = MakeBmp(l);
    CRasterImage img;
    img.LoadBmpMemory(b.data(), b.size());
    // The count also fixes where the pixels start: skipping a full table of 256 here would look
    // 240 x 4 = 960 bytes too far.
    EXPECT_EQ(img.m_nPaletteEntries, 16);
    EXPECT_EQ(TopDown(img), (std::vector<uint32_t>{0x000000, 0x030201, 0x2D1E0F, 0x150E07, 0x181008, 0x1B1209}));

    // Colours used 0: a table of 256.
    l.clrUsed = 0;
    // The layout is reused, so without this the new entries would follow the old sixteen and every
    // index would be off.
    l.palette.clear();
    for (int i = 0; i < 256; ++i)
        l.palette.push_back(RgbQuad{uint8_t(255 - i), uint8_t(i), 0, 0});
    l.values = {0, 255, 128, 1, 2, 3};
    b = MakeBmp(l);
    img.LoadBmpMemory(b.data(), b.size());
    EXPECT_EQ(img.m_nPaletteEntries, 256);
    EXPECT_EQ(img.GetPixel(1, 0), 0x0000FF00u);
    EXPECT_EQ(img.GetPixel(2, 0), 0x0000807Fu);
}

TEST(RasterImageFiles, FilesTheReadersDoNotTakeLeaveTheImageEmpty)
{
    BmpLayout good;
    good.width = 2;
    good.height = 2;
    good.bitCount = 24;
    good.values = {1, 2, 3, 4};
    const std::vector<uint8_t> valid = MakeBmp(good);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case copies the good layout and alters it for one reason to refuse, so a failure points
    // to that reason by name.
    const auto with = [&](const char* what, auto change) {
        BmpLayout l = good;
        change(l);
        cases.push_back({what, MakeBmp(l)});
    };
    with("4 bits", [](BmpLayout& l) { l.bitCount = 4; l.palette.resize(16); l.values = {1, 2, 3, 4}; });
    with("1 bit", [](BmpLayout& l) { l.bitCount = 1; l.palette.resize(2); l.values = {1, 0, 0, 1}; });
    with("top-down", [](BmpLayout& l) { l.height = -2; });
    with("too many colours", [](BmpLayout& l) { l.bitCount = 8; l.clrUsed = 300; l.palette.resize(300); });
    with("compressed", [](BmpLayout& l) { l.compression = 1; });
    with("too wide", [](BmpLayout& l) { l.width = 40000; l.height = 1; l.values.assign(40000, 0); });
    with("negative width", [](BmpLayout& l) { l.width = -2; l.rawBits.assign(16, 0); });
    // A 2-pixel row is 6 colour bytes and 2 of padding, so the byte cut off is only padding: the
    // readers ask for complete padded rows.
    cases.push_back({"short pixels", std::vector<uint8_t>(valid.begin(), valid.end() - 1)});
    cases.push_back({"headers only", std::vector<uint8_t>(valid.begin(), valid.begin() + 54)});
    // The two headers take 14 + 40 = 54 bytes, so this is one byte short of them, while the case
    // before has both and no pixels.
    cases.push_back({"short header", std::vector<uint8_t>(valid.begin(), valid.begin() + 53)});
    {
        BmpLayout l = good;
        l.bitCount = 8;
        l.clrUsed = 4;
        l.palette.resize(4);
        l.values = {0, 1, 2, 3};
        std::vector<uint8_t> b = MakeBmp(l);
        // Four entries take 16 bytes; 10 end inside the third.
        b.resize(54 + 10);   // into the colour table
        cases.push_back({"short colour table", b});
    }

    const std::string path = TempPath("bad.bmp");
    for (const Case& c : cases) {
        CRasterImage img = test::FilledImage(3, 3, 0x00ABCDEF);
        img.LoadBmpMemory(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(img.IsEmpty()) << c.what;
        // Opening truncates the file, so a short case keeps no bytes of a longer one before it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        CRasterImage fromFile = test::FilledImage(3, 3, 0x00ABCDEF);
        fromFile.LoadBmpFile(path.c_str());
        EXPECT_TRUE(fromFile.IsEmpty()) << c.what;
    }
    std::remove(path.c_str());

    // A null pointer or a file that cannot be opened changes nothing.
    CRasterImage img = test::FilledImage(3, 3, 0x00ABCDEF);
    img.LoadBmpMemory(nullptr, 100);
    img.LoadBmpFile(nullptr);
    img.LoadBmpFile(TempPath("does-not-exist.bmp").c_str());
    EXPECT_EQ(img.GetPixel(2, 2), 0x00ABCDEFu);
    // The unaltered layout does load, so the cases above are refused for their changes and not for
    // something in the base file.
    img.LoadBmpMemory(valid.data(), valid.size());
    EXPECT_EQ(TopDown(img), good.values);
}

TEST(RasterImageFiles, BitmapHandlesAreTopDownQImages)
{
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.setPixel(0, 0, 0xFF112233);
    rgb.setPixel(1, 0, 0xFF445566);
    rgb.setPixel(2, 0, 0xFF778899);
    rgb.setPixel(0, 1, 0xFFAABBCC);
    rgb.setPixel(1, 1, 0xFFDDEEFF);
    rgb.setPixel(2, 1, 0xFF010203);
    // Handles of 32, 24 and 16 bits, which all have to end as 32-bit images.
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_BGR888, QImage::Format_RGB555}) {
        const QImage handle = rgb.convertToFormat(f);
        CRasterImage img;
        img.LoadFromBitmap(handle);
        ASSERT_FALSE(img.IsEmpty()) << f;
        EXPECT_EQ(img.m_nBytesPerPixel, 4);
        EXPECT_EQ(img.m_nStride, 12);
        // Compared with the handle and not with the source picture, because RGB555 keeps only 5
        // bits a channel and so has other colours.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(img.GetPixel(x, y) & 0x00FFFFFF, handle.pixel(x, y) & 0x00FFFFFF) << f << " " << x << y;
    }

    // A handle of 8 bits or fewer leaves the image empty; a null one changes nothing.
    CRasterImage img = test::FilledImage(2, 2, 0x42);
    img.LoadFromBitmap(QImage());
    EXPECT_EQ(img.GetPixel(0, 0), 0x42u);
    img.LoadFromBitmap(rgb.convertToFormat(QImage::Format_Indexed8));
    EXPECT_TRUE(img.IsEmpty());

    // CreateBitmapHandle: rows top-down, nothing when the handle is set.
    CRasterImage src = MakeImage(2, 2, {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C});
    QImage out;
    src.CreateBitmapHandle(&out);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(out.pixel(1, 1) & 0xFFFFFF, 0x0A0B0Cu);
    EXPECT_EQ(Stored(src, 0, 0), 0x00070809u);   // the image's rows stay bottom-up
    QImage set(1, 1, QImage::Format_RGB32);
    set.fill(0xFF000000);
    src.CreateBitmapHandle(&set);
    // A replaced handle would be 2 wide like the source.
    EXPECT_EQ(set.width(), 1);
    CRasterImage empty;
    QImage none;
    empty.CreateBitmapHandle(&none);
    EXPECT_TRUE(none.isNull());
}

TEST(RasterImageFiles, DepthConversions)
{
    CRasterImage img = MakeImage(3, 1, {0xFF010203, 0x00040506, 0x00070809});
    img.ConvertTo24();
    EXPECT_EQ(img.m_nBytesPerPixel, 3);
    EXPECT_EQ(img.m_nStride, 12);
    EXPECT_EQ(img.m_infoHeader.bitCount, 24);
    // One row of 9 bytes padded to 12; the file size is that plus the 54 header bytes.
    EXPECT_EQ(img.m_nDataSize, 12u);
    EXPECT_EQ(img.m_fileHeader.size, 66u);
    // Only the 9 colour bytes are compared; the 3 of padding are left out.
    EXPECT_EQ((std::vector<uint8_t>(img.m_pBits, img.m_pBits + 9)),
              (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    img.ConvertTo32();
    EXPECT_EQ(img.m_nBytesPerPixel, 4);
    EXPECT_EQ(img.m_infoHeader.bitCount, 32);
    // The first pixel began as 0xFF010203: 24 bits have no room for the fourth byte, and widening
    // fills it with 0.
    EXPECT_EQ(TopDown(img), (std::vector<uint32_t>{0x00010203, 0x00040506, 0x00070809}));
    img.CopyFromImage(nullptr);
    CRasterImage copy;
    copy.CopyFromImage(&img);
    EXPECT_EQ(TopDown(copy), TopDown(img));
}

TEST(RasterImageFiles, VectorAngleUsesTheTruncatedPi)
{
    struct Case {
        float x, y, angle;
    };
    // With x = 0 the sign of y decides, and y = 0 counts as positive: (0, 0) gives half of pi,
    // where atan2 would give 0. The other rows take one vector per quadrant or axis, with results
    // between minus pi and pi.
    const Case cases[] = {
        {0, 0, 1.5707963f},   {0, 5, 1.5707963f},  {0, -2, -1.5707963f}, {-1, 0, 3.1415925f},
        {1, 1, 0.78539819f},  {-1, 1, 2.3561943f}, {-1, -1, -2.3561943f}, {2, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CRasterImage::VectorAngle(c.x, c.y), c.angle) << c.x << "," << c.y;
    // Compared exactly, since EXPECT_FLOAT_EQ allows 4 float steps and 3.1415925f is just one
    // below the float nearest to pi; the loop would accept either.
    EXPECT_EQ(CRasterImage::VectorAngle(-1, 0), 3.1415925f);
    EXPECT_FLOAT_EQ(CRasterImage::VectorLength(1, 2, 2), 3.0f);
}

} // namespace
} // namespace velk
