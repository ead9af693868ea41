/*
 * Checks loading pictures from bytes and from files, and the processor chains that edit a loaded
 * bitmap. Fixtures are built from BMP layouts, encoded by Qt or written out as bytes, then loaded
 * into a CPictureBitmap, and Held copies the resulting pixels for comparison with Qt's decode or
 * with values worked out by hand. Two colour orders meet throughout: a ColorRef keeps red in its
 * low byte, a RasterPixel in bits 16 to 23. An object that already holds a bitmap refuses to load
 * another, so the tests take a fresh object for each picture.
 */
#include "raster/PictureBitmap.h"

#include "tests/raster/BmpFixtures.h"
#include "tests/support/TestKit.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

namespace velk {
namespace {

using test::BmpLayout;
using test::MakeBmp;

// White reads the same in ColorRef and RasterPixel order, so tests using it cannot notice swapped
// channels; the 0x030201 and 0x123456 cases do that.
constexpr ColorRef kWhite = 0xFFFFFF;

// The name is part of the test, not just a label: the file loaders go by it, and a good BMP stored
// as "picture.png" is refused.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = test::NewTempFolder("pic") + "/" + name;
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// Qt's own decode of picture bytes, as RasterPixel words (fourth byte 0).
std::vector<RasterPixel> QtPixels(const std::vector<uint8_t>& bytes, const char* format, int& w, int& h)
{
    // Bytes that Qt cannot decode give a null image, which ends as w = 0, h = 0 and no pixels.
    // Callers that need a real reference have to check w.
    QImage img = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                                  format);
    // Palette and 24-bit images become 32-bit words here. Qt sets the fourth byte of these to
    // 0xFF, hence the mask below before comparing with loaded pixels.
    img = img.convertToFormat(QImage::Format_RGB32);
    w = img.width();
    h = img.height();
    std::vector<RasterPixel> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(img.pixel(x, y) & 0x00FFFFFF);
    return px;
}

// A negative quality leaves the format's default in place.
std::vector<uint8_t> Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure the caller still gets whatever was written.
    EXPECT_TRUE(writer.write(image)) << format;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A 2 x 2 GIF89a: red, transparent / green, blue (colour 3 transparent).
const std::vector<uint8_t> kTransparentGif = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xF1, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x03, 0x00, 0x2C,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0xC4, 0x22, 0x05, 0x00, 0x3B,
};

// Returns a copy, so a result kept in a variable stays as it was while the bitmap is edited or
// replaced. An object without a bitmap gives an empty vector instead of a null access.
std::vector<RasterPixel> Held(const CPictureBitmap& pic)
{
    return pic.GetSafeHandle() ? pic.GetSafeHandle()->pixels : std::vector<RasterPixel>{};
}

// Case does not matter, and BMP wins over GIF in either order. Folder names count as well:
// "/pics.bmp/x.gif" is a BMP because ".bmp" is found at index 5, while ".gif" alone is at index 0
// and does not count.
TEST(PictureFileType, ExtensionsAnywhereInTheNameAfterTheFirstCharacter)
{
    struct Case {
        const char* name;
        PictureFileKind kind;
    } cases[] = {
        {"photo.jpeg", PICTURE_JPEG}, {"PHOTO.JPG", PICTURE_JPEG}, {"scan.gif.bmp", PICTURE_BMP},
        {"scan.bmp.gif", PICTURE_BMP}, {".gif", PICTURE_OTHER},     {"picture.png", PICTURE_OTHER},
        {"logo.Ico", PICTURE_ICO},     {"a.GIF", PICTURE_GIF},      {"/pics.bmp/x.gif", PICTURE_BMP},
        {"", PICTURE_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureFileType(c.name), c.kind) << c.name;
}

// Picture layouts written from the BMP format, decoded here and by Qt.
std::vector<std::pair<std::string, BmpLayout>> Layouts()
{
    // The fixed seed gives the same pictures on each run, so a failure can be repeated. The
    // layouts draw from one generator in turn; inserting one changes the random values of those
    // after it.
    std::mt19937 rng(11);
    auto palette = [&](int n) {
        std::vector<RgbQuad> p(n);
        for (RgbQuad& q : p)
            q = RgbQuad{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 0};
        return p;
    };
    // With a limit, values lie in 0 to limit - 1, which keeps palette indices inside a short
    // table; otherwise the mask cuts them to the pixel's bits. The height must be positive here,
    // since it is part of the element count.
    auto values = [&](int w, int h, uint32_t mask, uint32_t limit = 0) {
        std::vector<uint32_t> v(size_t(w) * h);
        for (uint32_t& x : v)
            x = limit ? rng() % limit : rng() & mask;
        return v;
    };
    std::vector<std::pair<std::string, BmpLayout>> out;
    BmpLayout s;
    s = BmpLayout{};
    // A row is 5 x 3 = 15 bytes, padded to 16.
    s.width = 5, s.height = 3, s.bitCount = 24, s.values = values(5, 3, 0xFFFFFF);
    out.push_back({"24-bit, padded rows", s});
    // Only the sign changes. The values are top-down in both layouts, so the same picture is
    // expected from rows stored in the opposite order.
    s.height = -3;
    out.push_back({"24-bit top-down", s});
    s = BmpLayout{};
    // The fourth bytes of these values are random, yet the loaded pixels must have 0 there,
    // because QtPixels masks that byte off.
    s.width = 4, s.height = 3, s.bitCount = 32, s.values = values(4, 3, 0xFFFFFFFF);
    out.push_back({"32-bit", s});
    s = BmpLayout{};
    s.width = 7, s.height = 4, s.bitCount = 8, s.palette = palette(256), s.values = values(7, 4, 0, 256);
    out.push_back({"8-bit, 256 colours", s});
    s = BmpLayout{};
    // Indices stay below 20 to match the short table. The pixel data starts after 20 entries, not
    // 256, so a reader that ignores clrUsed would look in the wrong place.
    s.width = 6, s.height = 5, s.bitCount = 8, s.clrUsed = 20, s.palette = palette(20), s.values = values(6, 5, 0, 20);
    out.push_back({"8-bit, 20 colours used", s});
    s = BmpLayout{};
    // Five 4-bit pixels take two and a half bytes: the last half byte is unused and the row is
    // padded to 4 bytes.
    s.width = 5, s.height = 3, s.bitCount = 4, s.palette = palette(16), s.values = values(5, 3, 0, 16);
    out.push_back({"4-bit", s});
    s = BmpLayout{};
    // Thirteen pixels fill one byte and five bits of the next; the other three bits and two
    // padding bytes must not turn into pixels.
    s.width = 13, s.height = 3, s.bitCount = 1, s.palette = palette(2), s.values = values(13, 3, 0, 2);
    out.push_back({"1-bit", s});
    s = BmpLayout{};
    // A core header has 16-bit sizes and 3-byte colour entries, so this table takes 768 bytes
    // instead of 1024.
    s.headerSize = 12, s.width = 5, s.height = 2, s.bitCount = 8, s.palette = palette(256),
    s.values = values(5, 2, 0, 256);
    out.push_back({"core header, 8-bit", s});
    s = BmpLayout{};
    // In a header of this size the masks are header fields; after a 40-byte header they follow as
    // three separate words.
    s.headerSize = 124, s.width = 3, s.height = 2, s.bitCount = 32, s.compression = 3, s.masks[0] = 0x00FF0000,
    s.masks[1] = 0x0000FF00, s.masks[2] = 0x000000FF, s.values = values(3, 2, 0x00FFFFFF);
    out.push_back({"version 5 header, 32-bit bit fields", s});
    // RLE8, 4 x 3 bottom-up: row 0: run of 3 x colour 1, then 1 x colour 2;
    // row 1: absolute 2 1 0 (padded), then 1 x 3; row 2: 2 x 0, 2 x 1; end
    // of bitmap.
    s = BmpLayout{};
    s.width = 4, s.height = 3, s.bitCount = 8, s.compression = 1, s.palette = palette(256);
    s.palette[0] = RgbQuad{0, 0, 0, 0};
    // The absolute run is 0 3 2 1 0 0: count 3, indices 2 1 0, then one byte to reach an even
    // length. Its closing 0 0 is therefore an index and padding, not an end of line.
    s.rawBits = {3, 1, 1, 2, 0, 0, 0, 3, 2, 1, 0, 0, 1, 3, 0, 0, 2, 0, 2, 1, 0, 1};
    out.push_back({"RLE8", s});
    // RLE4, 5 x 2: row 0: 5 pixels alternating 1 and 2; row 1: absolute
    // 3 4 5 6 then 1 x 7; end of bitmap.
    s = BmpLayout{};
    s.width = 5, s.height = 2, s.bitCount = 4, s.compression = 2, s.palette = palette(16);
    // In RLE4 a data byte holds two pixels, high half first: 5, 0x12 gives 1 2 1 2 1. The absolute
    // run of 4 fills exactly two bytes and needs no padding; of the 0x77 after the count 1 only
    // the high half is used.
    s.rawBits = {5, 0x12, 0, 0, 0, 4, 0x34, 0x56, 1, 0x77, 0, 1};
    out.push_back({"RLE4", s});
    return out;
}

TEST(PictureBitmap, BmpLayoutsDecodeAsQtDecodesThem)
{
    for (const auto& [name, layout] : Layouts()) {
        const std::vector<uint8_t> bmp = MakeBmp(layout);
        int w = 0, h = 0;
        const std::vector<RasterPixel> qt = QtPixels(bmp, "BMP", w, h);
        // Stops the whole test, not just this layout: without Qt's picture there is nothing to
        // compare with.
        ASSERT_GT(w, 0) << name << ": Qt could not read the fixture";

        CPictureBitmap fromBytes(kWhite);
        ASSERT_TRUE(fromBytes.LoadFromBytes(bmp.data(), bmp.size())) << name;
        EXPECT_EQ(fromBytes.GetSafeHandle()->width, w) << name;
        EXPECT_EQ(fromBytes.GetSafeHandle()->height, h) << name;
        EXPECT_EQ(Held(fromBytes), qt) << name;

        // The file path reads the BMP as it is; the same pixels (opaque
        // pictures do not show the background).
        CPictureBitmap fromFile(kWhite);
        // The name has to end in .bmp for the file to be taken as a BMP.
        ASSERT_TRUE(fromFile.LoadPictureFile(WriteTemp("layout.bmp", bmp))) << name;
        EXPECT_EQ(Held(fromFile), qt) << name;
    }
}

TEST(PictureBitmap, SixteenBitPixelsScaleToTheFullRange)
{
    // Without masks 5-5-5: 0x7FFF white, 0x7C00 red, 0x03E0 green, 0x001F
    // blue, 0x4210 (16, 16, 16); each n-bit value v becomes round(v x 255 /
    // (2^n - 1)), so that the largest value is 255.
    BmpLayout s;
    // 0x4210 is 10000 10000 10000 in binary. 16 x 255 / 31 = 131.6 rounds to 132 = 0x84, whereas a
    // plain shift, 16 << 3, would give 0x80.
    s.width = 5, s.height = 1, s.bitCount = 16, s.values = {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210};
    std::vector<uint8_t> bmp = MakeBmp(s);
    CPictureBitmap pic(kWhite);
    ASSERT_TRUE(pic.LoadFromBytes(bmp.data(), bmp.size()));
    EXPECT_EQ(Held(pic), (std::vector<RasterPixel>{0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x848484}));

    // Bit fields 5-6-5: 0x8410 is (16, 32, 16): 132, 130, 132.
    s.compression = 3, s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
    // Green has six bits here: 32 x 255 / 63 = 129.5 and a little more, so 130 = 0x82, while red
    // and blue stay at 0x84.
    s.values = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410};
    bmp = MakeBmp(s);
    CPictureBitmap fields(kWhite);
    ASSERT_TRUE(fields.LoadFromBytes(bmp.data(), bmp.size()));
    EXPECT_EQ(Held(fields), (std::vector<RasterPixel>{0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x848284}));
}

TEST(PictureBitmap, RunLengthDeltasLeaveBlackBehind)
{
    // RLE8, 4 x 2: bottom row: delta (1, 1) moves to the top row, column 1;
    // there 2 x colour 1; end of bitmap. Every pixel not written is black.
    BmpLayout s;
    s.width = 4, s.height = 2, s.bitCount = 8, s.compression = 1;
    // Entry 0 is deliberately not black. Pixels skipped by the delta would show 0x090909 if they
    // were filled with colour 0 instead of being left black.
    s.palette.assign(256, RgbQuad{9, 9, 9, 0});
    // RgbQuad lists blue, green, red, so this entry is the pixel 0x102030.
    s.palette[1] = RgbQuad{0x30, 0x20, 0x10, 0};
    s.rawBits = {0, 2, 1, 1, 2, 1, 0, 1};
    const std::vector<uint8_t> bmp = MakeBmp(s);
    CPictureBitmap pic(kWhite);
    ASSERT_TRUE(pic.LoadFromBytes(bmp.data(), bmp.size()));
    // Pixels are held from the top row down, so the run written after the delta appears in the
    // first four values and the skipped bottom row in the last four.
    EXPECT_EQ(Held(pic), (std::vector<RasterPixel>{0, 0x102030, 0x102030, 0, 0, 0, 0, 0}));
}

TEST(PictureBitmap, BrokenBmpsAreRefused)
{
    BmpLayout good;
    good.width = 4, good.height = 4, good.bitCount = 24, good.values.assign(16, 0x123456);
    const std::vector<uint8_t> base = MakeBmp(good);
    // Rows of 4 x 3 = 12 bytes need no padding. The check also pins the 14 + 40 byte layout on
    // which the offsets below depend.
    ASSERT_EQ(base.size(), 14u + 40 + 48);
    // Returns a copy of the good file with one little-endian field replaced, so each case has a
    // single fault. Offsets count from the start of the file: 18 is width, 22 height, 46 colours
    // used. The bit count at 28 is only 2 bytes wide; writing 4 would overwrite the compression at
    // 30 too.
    auto with = [&](size_t offset, uint32_t value, int bytes = 4) {
        std::vector<uint8_t> b = base;
        for (int i = 0; i < bytes; ++i)
            b[offset + i] = uint8_t(value >> (8 * i));
        return b;
    };
    BmpLayout rle;
    // The data is just an end-of-bitmap code, which is valid RLE; the negative height is the
    // reason for refusal.
    rle.width = 4, rle.height = -2, rle.bitCount = 8, rle.compression = 1, rle.palette.resize(256);
    rle.rawBits = {0, 1};
    // The height becomes positive again, so orientation cannot be the cause. Run-length data may
    // be far shorter than its picture, so the file size gives no hint of the 900 million pixels;
    // the limit must come from the dimensions.
    BmpLayout huge = rle;
    huge.width = 30000, huge.height = 30000;   // within the side limit, too many pixels

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"pixel data one byte short", std::vector<uint8_t>(base.begin(), base.end() - 1)},
        {"width beyond the limit", with(18, 100000)},
        {"height beyond the file", with(22, 0x40000000)},
        {"width 0", with(18, 0)},
        {"header size beyond the file", with(14, 0xFFFFFFF0)},
        {"header size between core and information", with(14, 20)},
        {"colour table beyond the file", with(46, 1000)},
        {"pixel offset beyond the file", with(10, 5000)},
        {"pixel offset inside the file header", with(10, 5)},
        {"pixel offset inside the information header", with(10, 20)},
        {"7 bits per pixel", with(28, 7, 2)},
        {"embedded JPEG compression", with(30, 4)},
        {"top-down RLE8", MakeBmp(rle)},
        {"RLE8 of 30000 x 30000", MakeBmp(huge)},
        {"file header alone", std::vector<uint8_t>(base.begin(), base.begin() + 14)},
        {"BM alone", test::Bytes("BM")},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        CPictureBitmap pic(kWhite);
        EXPECT_FALSE(pic.LoadFromBytes(bytes.data(), bytes.size())) << name;
        EXPECT_TRUE(pic.IsEmpty()) << name;
        // A second object, so that the result of the file loader does not depend on what the byte
        // loader left in the first one.
        CPictureBitmap file(kWhite);
        EXPECT_FALSE(file.LoadPictureFile(WriteTemp("bad.bmp", bytes))) << name;
    }
}

TEST(PictureBitmap, TransparentPixelsShowTheBackground)
{
    // A GIF rendered onto white keeps white where it paints nothing; without
    // a background (-1) nothing is filled first: black.
    CPictureBitmap white(kWhite);
    ASSERT_TRUE(white.LoadFromBytes(kTransparentGif.data(), kTransparentGif.size()));
    EXPECT_EQ(Held(white), (std::vector<RasterPixel>{0xFF0000, 0xFFFFFF, 0x00FF00, 0x0000FF}));

    CPictureBitmap none(kNoBackground);
    // Here kNoBackground leaves transparent pixels at 0, unlike FillPixels, which turns the same
    // value into 0xFFFFFFFF.
    ASSERT_TRUE(none.LoadFromBytes(kTransparentGif.data(), kTransparentGif.size()));
    EXPECT_EQ(Held(none)[1], 0u);

    // The argument overrides the object's background: ColorRef RGB(1, 2, 3).
    CPictureBitmap other(kWhite);
    // Red is the low byte of the ColorRef 0x030201 but the high colour byte of the pixel, hence
    // 0x010203 below.
    ASSERT_TRUE(other.LoadFromBytes(kTransparentGif.data(), kTransparentGif.size(), 0x030201));
    EXPECT_EQ(Held(other)[1], 0x010203u);

    // The same through a file.
    CPictureBitmap file(kWhite);
    ASSERT_TRUE(file.LoadPictureFile(WriteTemp("t.gif", kTransparentGif)));
    EXPECT_EQ(Held(file), Held(white));
}

TEST(PictureBitmap, IconAlphaIsBlendedOntoTheBackground)
{
    QImage icon(3, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
    // Blue with alpha 0: any trace of blue in the result would show that hidden colour leaks into
    // the blend.
    icon.setPixel(1, 0, qRgba(0, 0, 255, 0));
    icon.setPixel(2, 0, qRgba(255, 0, 0, 128));
    const std::vector<uint8_t> ico = Encode(icon, "ico");
    // The expected half-transparent pixel is taken from Qt's reading of the encoded icon, not from
    // the value set above, so a change made by the encoder does not count against the loader.
    const QImage back = QImage::fromData(QByteArray(reinterpret_cast<const char*>(ico.data()), qsizetype(ico.size())),
                                         "ico")
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.width(), 3);

    CPictureBitmap pic(kWhite);
    ASSERT_TRUE(pic.LoadPictureFile(WriteTemp("logo.ico", ico)));
    const std::vector<RasterPixel> px = Held(pic);
    ASSERT_EQ(px.size(), 3u);
    EXPECT_EQ(px[0], 0xFF0000u);
    EXPECT_EQ(px[1], 0xFFFFFFu);
    // c = (s x a + 255 x (255 - a) + 127) / 255 for each channel.
    const QRgb half = back.pixel(2, 0);
    const int a = qAlpha(half);
    // Adding 127 before dividing rounds to nearest. With a = 128, s = 255 gives 255 and s = 0
    // gives (32385 + 127) / 255 = 127, so half-transparent red becomes 0xFF7F7F.
    auto mix = [a](int s) { return (s * a + 255 * (255 - a) + 127) / 255; };
    EXPECT_EQ(px[2], MakeRasterPixel(mix(qRed(half)), mix(qGreen(half)), mix(qBlue(half))));
}

TEST(PictureBitmap, JpegDecodesAsQtDecodesIt)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // Red grows to the right up to 234 and green downwards up to 232, both within a byte, so the
    // far ends of the first row and column tell the channels apart.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    const std::vector<uint8_t> jpeg = Encode(image, "jpeg", 90);
    int w = 0, h = 0;
    const std::vector<RasterPixel> qt = QtPixels(jpeg, "jpeg", w, h);

    CPictureBitmap pic(kWhite);
    // Old content, to show that the loader replaces the buffer rather than appending to it.
    std::vector<uint8_t> bytes = {1, 2, 3};
    ASSERT_TRUE(pic.LoadFileBytes(WriteTemp("photo.JPG", jpeg), bytes));
    EXPECT_EQ(bytes, jpeg);   // the file's bytes go back to the caller
    EXPECT_EQ(pic.GetSafeHandle()->width, 40);
    EXPECT_EQ(pic.GetSafeHandle()->height, 30);
    EXPECT_EQ(Held(pic), qt);
    // Near the original too (no channel swapped).
    EXPECT_NEAR(int(PixelRed(Held(pic)[39])), 39 * 6, 12);
    // Index 29 x 40 is the first pixel of the last row, where green is 232. The tolerance of 12
    // allows for JPEG loss.
    EXPECT_NEAR(int(PixelGreen(Held(pic)[29 * 40])), 29 * 8, 12);
}

TEST(PictureBitmap, BrokenPicturesFailCleanly)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const std::vector<uint8_t> jpeg = Encode(image, "jpeg");
    std::mt19937 rng(5);
    std::vector<uint8_t> noise(200);
    for (uint8_t& b : noise)
        b = uint8_t(rng());
    // With a proper start marker the noise passes for a JPEG at first sight, so the failure has to
    // be found further on.
    std::vector<uint8_t> jpegNoise = {0xFF, 0xD8, 0xFF};
    jpegNoise.insert(jpegNoise.end(), noise.begin(), noise.end());

    // The PNG is a complete, valid picture: it is refused for its format, not for damage.
    const std::pair<const char*, std::vector<uint8_t>> refused[] = {
        {"JPEG start marker alone", {0xFF, 0xD8, 0xFF}},
        {"JPEG cut after its headers", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"JPEG marker then noise", jpegNoise},
        {"GIF signature alone", test::Bytes("GIF89a")},
        {"GIF cut inside the colour table", std::vector<uint8_t>(kTransparentGif.begin(), kTransparentGif.begin() + 16)},
        {"icon directory alone", {0, 0, 1, 0, 1, 0}},
        {"icon entry pointing past the end",
         {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0, 0}},
        {"noise", noise},
        {"PNG", Encode(image, "png")},
    };
    for (const auto& [name, bytes] : refused) {
        CPictureBitmap pic(kWhite);
        EXPECT_FALSE(pic.LoadFromBytes(bytes.data(), bytes.size())) << name;
    }
    // A JPEG that loses its end still decodes as far as it goes, or fails;
    // either way without harm.
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.end() - 40);
    CPictureBitmap pic(kWhite);
    // Both outcomes are accepted, but a successful load must report the full width from the
    // header, not a shortened picture.
    if (pic.LoadFromBytes(cut.data(), cut.size())) {
        EXPECT_EQ(pic.GetSafeHandle()->width, 16);
    }
    CPictureBitmap null(kWhite);
    // The pointer is null although the size says 10 bytes, so checking the size alone is not
    // enough.
    EXPECT_FALSE(null.LoadFromBytes(nullptr, 10));
}

TEST(PictureBitmap, LoadersRefuseWhenABitmapIsHeldOrTheNameIsNoPicture)
{
    BmpLayout s;
    s.width = 2, s.height = 1, s.values = {0x010101, 0x020202};
    const std::vector<uint8_t> bmp = MakeBmp(s);
    CPictureBitmap pic(kWhite);
    ASSERT_TRUE(pic.LoadFromBytes(bmp.data(), bmp.size()));
    const std::vector<RasterPixel> before = Held(pic);
    std::vector<uint8_t> buffer;
    // The same GIF loads into an empty object in another test, so the refusal here comes from the
    // bitmap already held.
    EXPECT_FALSE(pic.LoadFromBytes(kTransparentGif.data(), kTransparentGif.size()));
    EXPECT_FALSE(pic.LoadPictureFile(WriteTemp("t.gif", kTransparentGif)));
    EXPECT_FALSE(pic.LoadFileBytes(WriteTemp("t.gif", kTransparentGif), buffer));
    EXPECT_EQ(Held(pic), before);

    // Names of kind "other" fail whatever the file holds.
    for (const char* name : {"picture.png", "picture.tif"}) {
        // The object is empty and the bytes are a good BMP, which leaves the name as the only
        // reason to refuse.
        CPictureBitmap other(kWhite);
        const std::string path = WriteTemp(name, bmp);
        EXPECT_FALSE(other.LoadPictureFile(path)) << name;
        EXPECT_FALSE(other.LoadFileBytes(path, buffer)) << name;
        EXPECT_TRUE(other.IsEmpty());
    }
}

TEST(PictureBitmap, FileBytesOfAMissingFileRaiseAnError)
{
    CPictureBitmap pic(kWhite);
    std::vector<uint8_t> buffer;
    // LoadFileBytes reports an unreadable file by throwing, and a picture it cannot decode by
    // returning false; callers have to handle both.
    try {
        pic.LoadFileBytes(test::TempFolder() + "/missing.jpg", buffer);
        ADD_FAILURE() << "no error raised";
    } catch (const PictureFileError& e) {
        EXPECT_EQ(e.Error(), ENOENT);
        EXPECT_EQ(e.Path(), test::TempFolder() + "/missing.jpg");
    }
    // The plain file loader just fails.
    EXPECT_FALSE(pic.LoadPictureFile(test::TempFolder() + "/missing.jpg"));
    EXPECT_FALSE(pic.LoadPictureFile(test::TempFolder() + "/missing.bmp"));

    // Undecodable bytes are still handed over.
    const std::vector<uint8_t> junk = test::Bytes("GIF89a but nothing more");
    // The buffer is filled even though the result is false, so a filled buffer does not mean that
    // a bitmap was loaded.
    EXPECT_FALSE(pic.LoadFileBytes(WriteTemp("junk.gif", junk), buffer));
    EXPECT_EQ(buffer, junk);
}

TEST(PictureBitmap, FillPixelsByColour)
{
    // White and kNoBackground both fill all four bytes with 0xFF; the other colours leave the
    // fourth byte 0. 0x123456 has red 0x56, green 0x34 and blue 0x12, giving 0x00563412.
    struct Case {
        ColorRef colour;
        RasterPixel pixel;
    } cases[] = {
        {kNoBackground, 0xFFFFFFFF}, {0xFFFFFF, 0xFFFFFFFF}, {0, 0}, {0x0000FF, 0x00FF0000}, {0x123456, 0x00563412},
    };
    for (const Case& c : cases) {
        for (auto [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{16, 3}, std::pair{1, 9}}) {
            // One word more than the area, holding a marker value that shows any write past the
            // end.
            std::vector<RasterPixel> buf(size_t(w) * h + 1, 0xA5A5A5A5);
            ASSERT_TRUE(CPictureBitmap::FillPixels(buf.data(), w, h, c.colour));
            for (size_t k = 0; k < buf.size() - 1; ++k)
                ASSERT_EQ(buf[k], c.pixel) << std::hex << c.colour << " " << w << "x" << h << " at " << k;
            EXPECT_EQ(buf.back(), 0xA5A5A5A5u);   // nothing past the area
        }
    }
    EXPECT_FALSE(CPictureBitmap::FillPixels(nullptr, 2, 2, 0));
}

// Records each call and checks that the destination arrives filled with the
// background.
class SpyProcessor : public CPixelProcessor {
public:
    // The whole word is compared, fourth byte included, so a white background is expected as
    // 0xFFFFFFFF, not 0x00FFFFFF.
    explicit SpyProcessor(RasterPixel expectedFill) : m_fill(expectedFill) {}
    bool Process(const RasterPixel* src, int w, int h, RasterPixel* dst, int dw, int dh) const override
    {
        ++calls;
        inputs.push_back(Size{w, h});
        // Must run before the base class writes to dst. The flag is only ever cleared, so one
        // wrong pixel in one call is remembered.
        for (int k = 0; k < dw * dh; ++k)
            prefilled = prefilled && dst[k] == m_fill;
        // The base class does the actual work, so the chain goes on with its output and the checks
        // on the final picture still apply.
        return CPixelProcessor::Process(src, w, h, dst, dw, dh);
    }
    // Mutable because Process is const, yet has to record what it saw.
    mutable int calls = 0;
    mutable std::vector<Size> inputs;
    mutable bool prefilled = true;

private:
    RasterPixel m_fill;
};

// Keeps the pixel count equal to width x height, as code that walks the bitmap by its dimensions
// needs.
std::unique_ptr<PictureBits> Solid(int w, int h, RasterPixel p)
{
    auto bits = std::make_unique<PictureBits>();
    bits->width = w;
    bits->height = h;
    bits->pixels.assign(size_t(w) * h, p);
    return bits;
}

TEST(PictureBitmap, ChainsRunInOrderAndFailWithoutChangingTheBitmap)
{
    CPictureBitmap empty(kWhite);
    CGrayProcessor grey;
    EXPECT_FALSE(empty.ApplyProcessors({&grey}));
    EXPECT_EQ(empty.GetProcessedSize({&grey}), (Size{0, 0}));

    CPictureBitmap pic(kWhite);
    ASSERT_TRUE(pic.Attach(Solid(10, 20, MakeRasterPixel(255, 0, 0))));
    const std::vector<RasterPixel> before = Held(pic);
    // An empty chain succeeds and changes nothing, unlike a chain on an empty object, which fails.
    EXPECT_TRUE(pic.ApplyProcessors({}));
    EXPECT_EQ(Held(pic), before);
    EXPECT_EQ(pic.GetProcessedSize({}), (Size{10, 20}));

    // A scale by 0 fails the chain; the processors after it do not run.
    CRotateProcessor rotate(90, false);
    CScaleProcessor zero(0.0);
    SpyProcessor spy(0xFFFFFFFF);
    // The rotation comes before the failing step, so a result already exists when the chain stops;
    // it must be dropped and the held bitmap left as it was.
    EXPECT_FALSE(pic.ApplyProcessors({&rotate, &zero, &spy}));
    EXPECT_EQ(spy.calls, 0);
    EXPECT_EQ(Held(pic), before);
    EXPECT_FALSE(pic.Scale(0.0));
    EXPECT_FALSE(pic.Scale(-1.0));
    // A null entry fails the chain even after a valid step, and again the grey result must not
    // reach the bitmap.
    EXPECT_FALSE(pic.ApplyProcessors({&grey, nullptr}));
    // A step with an empty output ends the chain too.
    EXPECT_FALSE(pic.Resize(0.0, 1.0));
    EXPECT_EQ(Held(pic), before);

    // Rotate 90 then grey on 10 x 20 with a white background: 22 x 12, the
    // pixels the turned picture does not cover white, the covered ones the
    // grey of red (76).
    SpyProcessor spy2(0xFFFFFFFF);
    CGrayProcessor grey2;
    ASSERT_TRUE(pic.ApplyProcessors({&rotate, &spy2, &grey2}));
    EXPECT_EQ(pic.GetProcessedSize({&rotate}), (Size{22, 12}));
    EXPECT_EQ(spy2.inputs, (std::vector<Size>{Size{22, 12}}));
    EXPECT_TRUE(spy2.prefilled);
    // Each pixel has to be exactly white or grey 76 (0x4C); a blended edge or a leftover value is
    // reported with its number.
    int white = 0, grey76 = 0;
    for (RasterPixel p : Held(pic)) {
        if (p == 0x00FFFFFF)
            ++white;
        else if (p == 0x004C4C4C)
            ++grey76;
        else
            ADD_FAILURE() << std::hex << p;
    }
    EXPECT_EQ(white + grey76, 22 * 12);
    // The source has 200 pixels; the bound of 151 allows for some lost along the edges but not for
    // a picture that is mostly missing.
    EXPECT_GE(grey76, 9 * 19 - 20);
    // The fill was 0xFFFFFFFF, but the grey step runs last and leaves the fourth byte 0.
    EXPECT_EQ(Held(pic)[0], 0x00FFFFFFu);
}

TEST(PictureBitmap, EveryStepSeesTheBackgroundWhereItWritesNothing)
{
    // Enlarge (writes every pixel of 30 x 30), shrink to 3 x 3, then rotate
    // by 45 degrees into 6 x 6: the rotation leaves its corners alone, and
    // they must show the background, not what the enlarging step left in the
    // shared buffer.
    CPictureBitmap pic(kWhite);
    // The picture is black, so anything left over from the enlarging step stands out against the
    // white fill.
    ASSERT_TRUE(pic.Attach(Solid(10, 10, 0)));
    CResizeProcessor enlarge(3.0, 3.0);
    CScaleProcessor shrink(0.1);
    CRotateProcessor rotate(45, false);
    SpyProcessor spy(0xFFFFFFFF);
    // The spy sits after the shrink to inspect a destination that is much smaller than the 30 x 30
    // written earlier; the rotation after it then gets a 3 x 3 input.
    ASSERT_TRUE(pic.ApplyProcessors({&enlarge, &shrink, &spy, &rotate}));
    EXPECT_TRUE(spy.prefilled);
    ASSERT_EQ(pic.GetSafeHandle()->width, 6);
    ASSERT_EQ(pic.GetSafeHandle()->height, 6);
    // The four corners of the 6 x 6 result: first and last pixel of the first row (0, 5) and of
    // the last row (30, 35).
    for (int k : {0, 5, 30, 35})
        EXPECT_EQ(Held(pic)[size_t(k)], 0xFFFFFFFFu) << k;
}

TEST(PictureBitmap, ShortcutsAndCopies)
{
    // The steps below build on each other, so each expected size or colour depends on the calls
    // before it.
    CPictureBitmap pic(kNoBackground);
    ASSERT_TRUE(pic.Attach(Solid(3, 2, 0x00102030)));
    ASSERT_TRUE(pic.Negate());
    EXPECT_EQ(Held(pic)[0], 0xFFEFDFCFu);   // the fourth byte of the -1 fill is kept
    ASSERT_TRUE(pic.Flip(true, true));
    // The ColorRef 0xCFDFEF is red EF, green DF, blue CF, the negated colour. It matches although
    // the pixel's fourth byte is 0xFF, and the replacement is stored with 0 there.
    ASSERT_TRUE(pic.ReplaceColor(0xCFDFEF, 0x0000FF));
    EXPECT_EQ(Held(pic)[0], 0x00FF0000u);
    // A horizontal shear of 2 widens the 3 x 2 picture to 5 x 2. The size queries below, with
    // nullptr or an empty list, return the current size.
    ASSERT_TRUE(pic.Shear(2, 0, false));
    EXPECT_EQ(pic.GetProcessedSize(nullptr), (Size{5, 2}));
    // Width and height have separate factors: 5 x 2 becomes 10 x 1.
    ASSERT_TRUE(pic.Resize(2.0, 0.5));
    EXPECT_EQ(pic.GetProcessedSize({}), (Size{10, 1}));
    ASSERT_TRUE(pic.Blur(3));
    ASSERT_TRUE(pic.Sharpen(3));
    ASSERT_TRUE(pic.MakeGray());
    ASSERT_TRUE(pic.Rotate(180, true));
    EXPECT_EQ(pic.GetProcessedSize({}), (Size{12, 2}));
    ASSERT_TRUE(pic.Scale(2.0));
    EXPECT_EQ(pic.GetProcessedSize({}), (Size{24, 4}));

    CPictureBitmap copy(kWhite);
    copy.CopyFrom(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_FALSE(copy.CopyFromHandle(nullptr));
    copy.CopyFrom(&pic);
    EXPECT_EQ(Held(copy), Held(pic));
    // Editing and then deleting the source would show up in the copy if the two shared their
    // pixels.
    ASSERT_TRUE(pic.MakeGray());
    pic.DeleteObject();
    EXPECT_FALSE(copy.IsEmpty());   // a deep copy

    const ImageView view = copy.GetImageView();
    EXPECT_EQ(view.width, 24);
    // The stride counts pixels, not bytes: 24 for a width of 24.
    EXPECT_EQ(view.stride, 24);
    EXPECT_FALSE(view.bottomUp);
    // An object without a bitmap gives a view with null pixels, which users of the view have to
    // expect.
    EXPECT_EQ(CPictureBitmap(kWhite).GetImageView().pixels, nullptr);
}

} // namespace
} // namespace velk
