/*
 * Loads pictures into one held block of top-down 32-bit pixels and changes that block through
 * chains of pixel processors. The load methods work only while nothing is held, so DeleteObject or
 * Detach must come before another load; CopyFromHandle replaces what is there. BMP data goes to
 * DecodeBmpFile and the other kinds to Qt, which are blended onto a background at load time, so no
 * transparency is kept. The editing methods wrap one processor and go through ApplyProcessors,
 * which swaps in the new block only once the whole chain has succeeded.
 */
#include "raster/PictureBitmap.h"

#include "raster/DibDecode.h"

#include "platform/FileIo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace velk {

namespace {

RasterPixel PixelFromColorRef(ColorRef c) { return MakeRasterPixel(RedOf(c), GreenOf(c), BlueOf(c)); }

// Takes over the pixel vector instead of copying it, so d has no usable pixels afterwards.
std::unique_ptr<PictureBits> FromDecoded(DecodedPicture&& d)
{
    auto bits = std::make_unique<PictureBits>();
    bits->width = d.width;
    bits->height = d.height;
    bits->pixels = std::move(d.pixels);
    return bits;
}

// The picture kinds that bytes may hold, told by their first bytes.
const char* QtFormatOf(const uint8_t* data, size_t length)
{
    // Each test checks the length before it looks at the bytes, so very short data falls through
    // to null.
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return "jpeg";
    if (length >= 6 && std::memcmp(data, "GIF8", 4) == 0 && (data[4] == '7' || data[4] == '9') && data[5] == 'a')
        return "gif";
    if (length >= 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0)
        return "ico";
    return nullptr;
}

// Decodes picture bytes and renders them onto the background (black when
// there is none): opaque pixels as they are, transparent ones as the
// background, partly transparent ones blended.
std::unique_ptr<PictureBits> DecodeAndRender(const uint8_t* data, size_t length, ColorRef background)
{
    if (!data || length == 0)
        return nullptr;
    const RasterPixel base = background == kNoBackground ? 0 : PixelFromColorRef(background);

    // Goes by the content, so BMP data is recognised here whatever the file was called.
    if (length >= 2 && ReadLe16(data) == kBmpFileType) {
        DecodedPicture d;
        if (!DecodeBmpFile(data, length, d))
            return nullptr;
        return FromDecoded(std::move(d));   // opaque: the background never shows
    }

    const char* format = QtFormatOf(data, length);
    if (!format || length > size_t(INT32_MAX))
        return nullptr;
    // fromRawData does not copy: data must stay in place until the reader is done, which holds as
    // the reader ends with this function.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return nullptr;
    QImageReader reader(&device, format);
    // With both kinds of detection off, the reader uses just the format found above and does not
    // try others.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Pixels stay as stored; an orientation noted in a JPEG is not applied.
    reader.setAutoTransform(false);
    const QSize announced = reader.size();
    // Refuses an oversized picture before memory is spent on decoding it. Some formats announce no
    // size in advance, so the decoded image is tested again below.
    if (announced.isValid() && !PictureSizeAllowed(announced.width(), announced.height()))
        return nullptr;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    if (image.width() <= 0 || image.height() <= 0 || !PictureSizeAllowed(image.width(), image.height()))
        return nullptr;
    // ARGB32 holds colours not yet multiplied by alpha, which is what mix below expects.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return nullptr;

    auto bits = std::make_unique<PictureBits>();
    bits->width = image.width();
    bits->height = image.height();
    bits->pixels.resize(size_t(bits->width) * size_t(bits->height));
    const uint32_t bb = PixelBlue(base), bg = PixelGreen(base), br = PixelRed(base);
    for (int y = 0; y < bits->height; ++y) {
        // Fetched row by row because QImage may pad its scan lines, while PictureBits has none
        // between rows.
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        RasterPixel* dst = bits->pixels.data() + size_t(y) * bits->width;
        for (int x = 0; x < bits->width; ++x) {
            const QRgb p = src[x];
            const uint32_t a = static_cast<uint32_t>(qAlpha(p));
            if (a == 255) {
                dst[x] = p & 0x00FFFFFF;
            } else if (a == 0) {
                dst[x] = base;
            } else {
                // Weighted mean with the weights a and 255 - a, where 127 rounds to nearest: s =
                // 200, b = 100, a = 128 gives (25600 + 12700 + 127) / 255 = 150.
                auto mix = [a](uint32_t s, uint32_t b) { return (s * a + b * (255 - a) + 127) / 255; };
                dst[x] = MakeRasterPixel(mix(qRed(p), br), mix(qGreen(p), bg), mix(qBlue(p), bb));
            }
        }
    }
    return bits;
}

} // namespace

PictureFileKind PictureFileType(const std::string& path)
{
    std::string name = path;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* ext;
        PictureFileKind kind;
    } kinds[] = {
        {".BMP", PICTURE_BMP}, {".ICO", PICTURE_ICO}, {".JPG", PICTURE_JPEG},
        {".JPEG", PICTURE_JPEG}, {".GIF", PICTURE_GIF},
    };
    for (const auto& k : kinds) {
        // The extension may stand anywhere after the first character, and the table order decides
        // between several: "x.bmp.gif" counts as PICTURE_BMP. A name that is just ".bmp" gives
        // PICTURE_OTHER.
        const size_t pos = name.find(k.ext);
        if (pos != std::string::npos && pos > 0)
            return k.kind;
    }
    return PICTURE_OTHER;
}

PictureFileError::PictureFileError(const std::string& path, int error)
    : std::runtime_error("cannot read " + path + ": " + std::strerror(error)), m_path(path), m_error(error)
{
}

CPictureBitmap::CPictureBitmap(ColorRef background) : m_crBackground(background) {}

CPictureBitmap::~CPictureBitmap() = default;

ColorRef CPictureBitmap::BackgroundFor(ColorRef background) const
{
    // The member can be kNoBackground too. DecodeAndRender then blends onto black, whereas
    // FillPixels takes the same value as white.
    return background == kNoBackground ? m_crBackground : background;
}

bool CPictureBitmap::Hold(std::unique_ptr<PictureBits> bits)
{
    // A failed decode arrives here as null and leaves the object as it was.
    if (!bits)
        return false;
    m_bits = std::move(bits);
    return true;
}

// Reports every failure as false, an unreadable file included; LoadFileBytes throws
// PictureFileError for that case.
bool CPictureBitmap::LoadPictureFile(const std::string& path, ColorRef background)
{
    if (m_bits)
        return false;
    const PictureFileKind kind = PictureFileType(path);
    if (kind == PICTURE_OTHER)
        return false;
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!ReadRegularFile(path, kMaxPictureFileBytes, bytes, error))
        return false;
    // The name decides here: a file named as a BMP must hold BMP data. For the other kinds
    // DecodeAndRender goes by the content, so a GIF named .jpg still loads.
    if (kind == PICTURE_BMP) {
        DecodedPicture d;
        if (!DecodeBmpFile(bytes.data(), bytes.size(), d))
            return false;
        return Hold(FromDecoded(std::move(d)));
    }
    return Hold(DecodeAndRender(bytes.data(), bytes.size(), BackgroundFor(background)));
}

bool CPictureBitmap::LoadFileBytes(const std::string& path, std::vector<uint8_t>& buffer, ColorRef background)
{
    if (m_bits)
        return false;
    if (PictureFileType(path) == PICTURE_OTHER)
        return false;
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!ReadRegularFile(path, kMaxPictureFileBytes, bytes, error))
        throw PictureFileError(path, error);
    // Handed over before decoding, so the caller has the file's bytes even when they turn out not
    // to be a picture. The two early returns leave buffer untouched.
    buffer = std::move(bytes);
    return Hold(DecodeAndRender(buffer.data(), buffer.size(), BackgroundFor(background)));
}

bool CPictureBitmap::LoadFromBytes(const uint8_t* data, size_t length, ColorRef background)
{
    if (m_bits)
        return false;
    return Hold(DecodeAndRender(data, length, BackgroundFor(background)));
}

bool CPictureBitmap::CopyFromHandle(const PictureBits* source)
{
    if (!source)
        return false;
    if (source == m_bits.get())
        return true;
    try {
        // The copy is complete before the held picture is given up, so running out of memory
        // changes nothing.
        auto copy = std::make_unique<PictureBits>(*source);
        m_bits = std::move(copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CPictureBitmap::CopyFrom(const CPictureBitmap* source)
{
    if (source)
        CopyFromHandle(source->GetSafeHandle());
}

// Writes width * height pixels without gaps between rows; buffer must have room for them. An empty
// area counts as done.
bool CPictureBitmap::FillPixels(RasterPixel* buffer, int width, int height, ColorRef color)
{
    if (!buffer)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    const size_t rowPixels = size_t(width);
    const size_t count = rowPixels * size_t(height);
    if (color == kNoBackground || color == 0xFFFFFF) {
        // White has equal bytes throughout, so a memset will do; it sets the fourth byte to 0xFF
        // as well.
        std::memset(buffer, 0xFF, count * sizeof(RasterPixel));
        return true;
    }
    if (color == 0) {
        std::memset(buffer, 0, count * sizeof(RasterPixel));
        return true;
    }
    // One pixel, copied across the first row by doubling, then the first
    // rows copied down the buffer by doubling.
    buffer[0] = PixelFromColorRef(color);
    // The filled part doubles each time: for a width of 10, done goes 1, 2, 4, 8, 10. n never
    // exceeds done, so source and target of the memcpy do not overlap.
    for (size_t done = 1; done < rowPixels;) {
        const size_t n = std::min(done, rowPixels - done);
        std::memcpy(buffer + done, buffer, n * sizeof(RasterPixel));
        done += n;
    }
    for (size_t done = rowPixels; done < count;) {
        const size_t n = std::min(done, count - done);
        std::memcpy(buffer + done, buffer, n * sizeof(RasterPixel));
        done += n;
    }
    return true;
}

std::vector<RasterPixel> CPictureBitmap::GetPixels32() const
{
    if (!m_bits)
        return {};
    return m_bits->pixels;
}

// Runs the steps in order, each from buffer a into buffer b, with b copied back to a in between.
// The first pass works out every size before any pixel is touched. GetOutputSize is asked again in
// the second pass and must give the same answers, since b is sized from the first.
bool CPictureBitmap::ApplyProcessors(const CPixelProcessorArray& chain)
{
    if (!m_bits)
        return false;
    if (chain.empty())
        return true;

    // The sizes along the chain; the two buffers are made once for the
    // largest of them.
    Size size{m_bits->width, m_bits->height};
    int largestWidth = size.cx;
    int largestHeight = size.cy;
    for (CPixelProcessor* p : chain) {
        if (!p)
            return false;
        size = p->GetOutputSize(size);
        // An empty output, or one no buffer can be had for, ends the chain
        // before anything runs.
        if (size.cx <= 0 || size.cy <= 0 || !PictureSizeAllowed(size.cx, size.cy))
            return false;
        largestWidth = std::max(largestWidth, size.cx);
        largestHeight = std::max(largestHeight, size.cy);
    }
    // Width and height are maximised separately, so the result can exceed every single step: 100 x
    // 20 followed by 20 x 100 needs 100 x 100. That is why it is tested again.
    if (!PictureSizeAllowed(largestWidth, largestHeight))
        return false;

    try {
        std::vector<RasterPixel> a = GetPixels32();
        // A picture with a size but no pixels would give the first step an empty input buffer.
        if (a.empty() && m_bits->width > 0 && m_bits->height > 0)
            return false;
        std::vector<RasterPixel> b(size_t(largestWidth) * size_t(largestHeight), 0);
        FillPixels(b.data(), largestWidth, largestHeight, m_crBackground);

        int w = m_bits->width;
        int h = m_bits->height;
        Size previousInput{w, h};
        for (size_t i = 0; i < chain.size(); ++i) {
            const Size out = chain[i]->GetOutputSize(Size{w, h});
            if (i > 0) {
                // a holds at least the previous input, so it has to grow only if this input is
                // wider or higher than that. Its old content does not matter, as the memcpy
                // overwrites the part in use.
                if (previousInput.cx < w || previousInput.cy < h)
                    a.assign(size_t(w) * size_t(h), 0);
                std::memcpy(a.data(), b.data(), size_t(w) * size_t(h) * sizeof(RasterPixel));
                // Every pixel this step may leave alone holds the
                // background: the whole area of its output is filled again,
                // not only that of its input, since an earlier, larger step
                // may have written beyond the input.
                FillPixels(b.data(), out.cx, out.cy, m_crBackground);
            }
            // A step that fails ends the chain with the held picture unchanged, because all work
            // so far went into a and b.
            if (!chain[i]->Process(a.data(), w, h, b.data(), out.cx, out.cy))
                return false;
            previousInput = Size{w, h};
            w = out.cx;
            h = out.cy;
        }

        auto result = std::make_unique<PictureBits>();
        result->width = w;
        result->height = h;
        // b may be larger than the last output, whose rows lie packed at its start, so only the
        // first w * h pixels are taken.
        result->pixels.assign(b.begin(), b.begin() + ptrdiff_t(size_t(w) * size_t(h)));
        m_bits = std::move(result);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CPictureBitmap::ApplyProcessor(CPixelProcessor* processor)
{
    // A null processor is turned down by the chain's own check.
    return ApplyProcessors(CPixelProcessorArray{processor});
}

bool CPictureBitmap::Rotate(int degrees, bool weighted)
{
    // The processor can live on the stack because the chain holds just a pointer to it and is gone
    // when the call returns. The methods below do the same.
    CRotateProcessor p(degrees, weighted);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Shear(int xShift, int yShift, bool weighted)
{
    CShearProcessor p(xShift, yShift, weighted);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::MakeGray()
{
    CGrayProcessor p;
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Blur(int level)
{
    CBlurProcessor p(level);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Sharpen(int level)
{
    CSharpenProcessor p(level);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Scale(double factor)
{
    CScaleProcessor p(factor);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Resize(double xFactor, double yFactor)
{
    CResizeProcessor p(xFactor, yFactor);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Flip(bool mirrorX, bool mirrorY)
{
    CFlipProcessor p(mirrorX, mirrorY);
    return ApplyProcessor(&p);
}

bool CPictureBitmap::Negate()
{
    CNegateProcessor p;
    return ApplyProcessor(&p);
}

bool CPictureBitmap::ReplaceColor(ColorRef from, ColorRef to)
{
    CColorReplaceProcessor p(from, to);
    return ApplyProcessor(&p);
}

Size CPictureBitmap::GetProcessedSize(const CPixelProcessorArray& chain) const
{
    (void)chain;   // the held bitmap already is the processed picture
    if (!m_bits)
        return Size{0, 0};
    return Size{m_bits->width, m_bits->height};
}

Size CPictureBitmap::GetProcessedSize(CPixelProcessor* processor) const
{
    // The pointer is not followed, so null is allowed here.
    return GetProcessedSize(CPixelProcessorArray{processor});
}

bool CPictureBitmap::DeleteObject()
{
    if (!m_bits)
        return false;
    // The background colour stays, and the object can load again.
    m_bits.reset();
    return true;
}

// Moving from the pointer leaves it null, so the object is empty afterwards and the caller owns
// the pixels.
std::unique_ptr<PictureBits> CPictureBitmap::Detach() { return std::move(m_bits); }

bool CPictureBitmap::Attach(std::unique_ptr<PictureBits> bits)
{
    // bits is taken by value, so when it is refused the block is freed on return and does not go
    // back to the caller.
    if (m_bits || !bits)
        return false;
    m_bits = std::move(bits);
    return true;
}

ImageView CPictureBitmap::GetImageView() const
{
    ImageView view;
    if (!m_bits || m_bits->width <= 0 || m_bits->height <= 0)
        return view;
    view.width = m_bits->width;
    view.height = m_bits->height;
    // Borrowed, not copied: the view is good only until the held block is replaced, deleted, or
    // detached and freed.
    view.pixels = m_bits->pixels.data();
    view.stride = m_bits->width;
    view.bottomUp = false;
    return view;
}

} // namespace velk
