/*
 * Keeps a GS1 DataBar label object: its record in the label file, the encoding of its data as a
 * one-bit bitmap in memory, and the 32-bit screen picture made from that bitmap. Control runs in a
 * fixed order: the data text is composed from the elements, EncodeSymbolFile turns it into
 * m_symbolFile, and RenderSymbol reads that bitmap to set the width, the height, m_rect and
 * m_image. The size therefore follows from type, data and module width, and SetBounds can only
 * move the object. Encoding and painting each remember what they last worked from, so that
 * repeated calls with nothing changed cost little.
 */
#include "barcode/Gs1Databar.h"

#include "barcode/BarcodeShared.h"
#include "barcode/SymbolRaster.h"
#include "label/ObjectArchive.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cstring>

using velk::Archive;
using velk::ArchiveException;

namespace {

bool IsVertical(int orientation) { return orientation == 1 || orientation == 3; }

[[noreturn]] void RefuseRecord(const char* what) { throw ArchiveException(ArchiveException::BadFormat, what); }

} // namespace

// ---------------------------------------------------------------- construction

CGs1Databar::CGs1Databar() { m_nHandleMask = 0; }

// The twin's constructor runs first; the DataBar defaults are then laid over the values it chose.
CGs1Databar::CGs1Databar(int index) : CUccEan128(index) { SetDatabarDefaults(); }

CGs1Databar::~CGs1Databar() = default;

void CGs1Databar::SetDatabarDefaults()
{
    m_nHandleMask = 0;
    m_nType = 0;
    m_nExpA = m_nExpB = 2;
    m_nOrientation = 0;
    m_bReadable = 1;
    // No height is known before an encoding; RenderSymbol takes it from the bitmap header.
    m_nHeight = 0;
}

const VelClassInfo* CGs1Databar::ClassInfo()
{
    // Built on the first call and kept for the life of the program, so the pointer may be held.
    // The first function makes an empty object for loading, the second a new numbered one.
    static const VelClassInfo info{"CGs1Databar", 1, TYPE_GS1_DATABAR, [] { return new CGs1Databar; },
                                   [](int index) { return new CGs1Databar(index); }};
    return &info;
}

const VelClassInfo* CGs1Databar::GetRuntimeClass() const { return ClassInfo(); }
int CGs1Databar::GetType() { return TYPE_GS1_DATABAR; }
int CGs1Databar::GetSymbology() { return m_nType; }
char CGs1Databar::Fnc1() const { return '#'; }
const char* CGs1Databar::DefaultNamePattern() const { return "GS1D%03i"; }

// ---------------------------------------------------------------- the record

void CGs1Databar::Serialize(Archive& ar)
{
    // The same calls read and write, so their order is the layout of the record: moving, adding or
    // dropping one makes existing label files unreadable.
    ar.Word(m_nType);
    ar.Word(m_nExpA);
    ar.Word(m_nExpB);
    ar.Word(m_nOrientation);
    ar.Word(m_bReadable);
    ar.String(m_strData);
    ar.String(m_strReserved);
    ArchiveSymbolFields(ar, m_nHeight, m_bSpecSet, m_rect, m_strSpec, m_nFieldNo);
    ArchiveNameFields(ar, m_strName, m_nDataKind, m_bNotPrintable);
    SerializeCounterSettings(ar);
    ar.Word(m_nSymbolWidth);
    ar.String(m_strReadable);
    if (ar.IsStoring()) {
        StoreElements(ar, true);
    } else {
        LoadElements(ar, true);
        // Runs after the last field is read, because it tests the element arrays as well as the
        // numbers; it throws before any of them reaches the encoder.
        CheckRecord();
        m_nHandleMask = 0;
        m_nExp = m_nExpA;
    }
    // The text is composed anew from the elements after storing as well as after loading, so the
    // one read from the file does not decide what is encoded.
    m_strData = ComposeData();
    // A symbol that shows the same is neither encoded nor painted again.
    if (!SymbolFileIsCurrent())
        EncodeSymbolFile(m_strData.c_str());
    // Taken from the last encoding, which also covers the case where the encoding above was
    // skipped.
    m_nElementCount = m_nEncodedCount;
    RenderSymbol();
}

void CGs1Databar::CheckRecord() const
{
    CheckElements();
    // EncodeSymbolFile would otherwise treat any type outside the range as type 6 through its
    // default case.
    if (m_nType < 0 || m_nType > 6)
        RefuseRecord("GS1 DataBar type outside 0 to 6");
    // The upper limit of 9 is also the module width for which kMaxSymbolWidth and kMaxSymbolHeight
    // are worked out; raising it here alone would make RenderSymbol turn down large symbols.
    if (m_nExpA < 1 || m_nExpA > 9 || m_nExpB < 1 || m_nExpB > 9)
        RefuseRecord("GS1 DataBar magnification outside 1 to 9");
    if (m_nOrientation < 0 || m_nOrientation > 3)
        RefuseRecord("GS1 DataBar orientation outside 0 to 3");
}

// ---------------------------------------------------------------- data

void CGs1Databar::SetData(const std::string& data)
{
    m_strData = data;
    RebuildSymbol();
}

// Works on a copy of the values in which each variable element takes its current value, or an
// empty text if none is held for it. Types 5 and 6 return the readable text with its marks; the
// others return the GTIN without its check digit, for example 0401234567890 for 04012345678901.
std::string CGs1Databar::GetSymbolData() const
{
    std::vector<std::string> values = m_values;
    for (size_t i = 0; i < m_elements.size() && i < values.size(); ++i)
        if (m_elements[i].nKind == AI_KIND_VARIABLE)
            values[i] = i < m_varValues.size() ? m_varValues[i] : std::string();
    std::string data, text;
    ::BuildAiStrings(m_elements, values, '#', data, text, true);
    return m_nType >= 5 ? text : DatabarFixedDigits(data);
}

std::string CGs1Databar::PrintedSymbolData() const
{
    return m_nType >= 5 ? m_strReadable : DatabarFixedDigits(m_strData);
}

// ---------------------------------------------------------------- geometry

int CGs1Databar::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    // Replaces the right and bottom edges just set, so only left and top of the caller's rectangle
    // count.
    UpdateExtent();
    return -1;
}

void CGs1Databar::UpdateExtent()
{
    // Width and height change places for a quarter turn: a symbol 200 wide and 66 high gives a
    // rectangle 66 by 200 in orientations 1 and 3.
    if (IsVertical(m_nOrientation)) {
        m_rect.right = m_rect.left + m_nHeight;
        m_rect.bottom = m_rect.top + m_nSymbolWidth;
    } else {
        m_rect.right = m_rect.left + m_nSymbolWidth;
        m_rect.bottom = m_rect.top + m_nHeight;
    }
    m_nHandleMask = 0;
}

void CGs1Databar::Scale(double, double) {}

// ---------------------------------------------------------------- symbol image

int CGs1Databar::EncodeElements(const std::string& data) { return EncodeSymbolFile(data.c_str()); }

void CGs1Databar::RenderSymbol(int) { RenderSymbol(); }

int CGs1Databar::EncodeSymbolFile(const char*)
{
    // Each encoding starts from default parameters, so nothing an earlier type left in them
    // carries over.
    m_renderParams = DataBarRenderParams{};
    m_renderParams.moduleWidth = m_nExpA;
    m_bEncodeError = 0;
    // Emptied first, so an encoder that writes nothing leaves no bitmap of the previous data
    // behind; RenderSymbol then returns without painting.
    m_symbolFile.clear();
    switch (m_nType) {
    case 0: EncodeRss14(m_renderParams, m_strData, 0); break;
    case 1: EncodeRss14(m_renderParams, m_strData, 1); break;
    case 2: EncodeRss14Stacked(m_renderParams, m_strData); break;
    case 3: EncodeRss14StackedOmni(m_renderParams, m_strData); break;
    case 4: EncodeRssLimited(m_renderParams, m_strData); break;
    case 5: EncodeRssExpanded(m_renderParams, m_strData); break;
    default: EncodeRssExpandedStacked(m_renderParams, m_strData); break;
    }
    // Copies of the result, against which EncodingIntact later compares the live members. They
    // must be taken after the encoder has run, since it receives the parameters and may change
    // them.
    m_encodedFile = m_symbolFile;
    m_nEncodedError = m_bEncodeError;
    m_encodedParams = m_renderParams;
    NoteEncoded(m_strData, 1);
    return 1;
}

// True while the bitmap, the error value and the six parameters still equal what the last encoding
// left. A new field in DataBarRenderParams has to be compared here too, or a change to it goes
// unnoticed.
bool CGs1Databar::EncodingIntact() const
{
    const DataBarRenderParams& a = m_renderParams;
    const DataBarRenderParams& b = m_encodedParams;
    return m_symbolFile == m_encodedFile && m_bEncodeError == m_nEncodedError && a.moduleWidth == b.moduleWidth &&
           a.barReduction == b.barReduction && a.reductionRows == b.reductionRows &&
           a.separatorHeight == b.separatorHeight && a.segmentsPerRow == b.segmentsPerRow &&
           a.linearHeight == b.linearHeight;
}

namespace {

// Reads four bytes, lowest first: 3E 02 00 00 gives 574. The cast to uint8_t keeps bytes above 127
// from being sign-extended. The caller must make sure that four bytes are there.
uint32_t U32(const std::string& f, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(f[at + static_cast<size_t>(i)]);
    return v;
}

uint32_t U16(const std::string& f, size_t at)
{
    return static_cast<uint8_t>(f[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(f[at + 1])) << 8);
}

// The largest bitmap header the encoder writes: an Expanded symbol of 22
// symbol characters (543 modules) and a Stacked Omnidirectional one (66
// modules and three separator rows), at 9 pixels a module.
constexpr uint32_t kMaxSymbolWidth = (4 + 49 * 11) * 9;
// Comes to 597 rows, and the width above to 4887 pixels. The separators are added as three plain
// rows, not multiplied by the module width.
constexpr uint32_t kMaxSymbolHeight = 66 * 9 + 3;

} // namespace

void CGs1Databar::RenderSymbol()
{
    const std::string& f = m_symbolFile;
    // 62 bytes are the two BMP headers (14 and 40) and a palette of two colours (8). The test also
    // covers the fixed offsets read below.
    if (f.size() < 62 || f[0] != 'B' || f[1] != 'M')
        return;
    const uint32_t size = U32(f, 2);
    const uint32_t offset = U32(f, 10);
    const uint32_t width = U16(f, 18);
    const uint32_t height = U16(f, 22);
    // Beyond refusing odd sizes, this guards the next step: a height of 0 would divide by zero,
    // and a size not above the offset would wrap round in the unsigned subtraction.
    if (width == 0 || height == 0 || width > kMaxSymbolWidth || height > kMaxSymbolHeight || offset < 62 ||
        size <= offset)
        return;
    // Bytes per stored row, padding included. A bitmap 200 wide and 66 high with a size of 1910
    // and an offset of 62 gives 1848 / 66 = 28, while its pixels need only 25.
    const uint32_t row = (size - offset) / height;
    if (row < (width + 7) / 8)
        return;   // a header whose rows cannot hold its width

    // The extent is the header's. An encoder that stopped part-way (a line
    // too long) wrote fewer rows than the header holds, or none: the rows
    // the bytes hold are drawn, the rest stays white.
    m_nSymbolWidth = static_cast<int>(width);
    m_nHeight = static_cast<int>(height);
    UpdateExtent();
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const bool vertical = IsVertical(m_nOrientation);
    const uint32_t bar = m_bNotPrintable ? kSymbolGrey : kSymbolBlack;
    // The same bitmap painted the same way gives the same picture.
    PaintInputs in;
    in.width = w;
    in.height = h;
    in.orientation = m_nOrientation;
    in.colour = bar;
    if (PaintedFrom(in) && !m_image.IsEmpty())
        return;
    // Cleared before the image is touched, so that if Create fails the object does not count as
    // painted and the next call tries again.
    m_bPainted = false;
    m_shownSymbol.Drop();
    // every pixel is written below: an image of the same size is reused
    if (m_image.IsEmpty() || m_image.GetWidth() != (vertical ? h : w) || m_image.GetHeight() != (vertical ? w : h) ||
        m_image.m_nBytesPerPixel != 4)
        m_image.Create(vertical ? h : w, vertical ? w : h);
    if (m_image.IsEmpty())
        return;
    m_bPainted = true;
    m_nPaintedEncoding = m_nEncoding;
    m_paintedFrom = in;
    // The image's rows are stored bottom up, 32 bits a pixel.
    auto imageRow = [this](int y) {
        // y counts from the top of the picture: with 66 rows, y = 0 is the last row in memory.
        return reinterpret_cast<uint32_t*>(m_image.m_pBits +
                                           static_cast<size_t>(m_image.GetHeight() - 1 - y) * m_image.m_nStride);
    };
    const size_t lineBytes = (width + 7) / 8;
    const size_t pixelBytes = f.size() > offset ? f.size() - offset : 0;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(f.data()) + std::min<size_t>(offset, f.size());
    const bool complete = pixelBytes >= static_cast<size_t>(height) * row;
    // Expands one stored row into w pixels, backwards if mirrored. Column 10, for instance, is bit
    // 0x20 of byte 1. The test of held comes first, so bytes past the end are not read.
    auto decode = [&](const uint8_t* bits, uint32_t* out, bool mirrored, size_t held) {
        // Stored rows: a 0 bit is a bar, the most significant bit first; the
        // bytes a row lacks are white.
        for (int c = 0; c < w; ++c) {
            const size_t byte = static_cast<size_t>(c / 8);
            out[mirrored ? w - 1 - c : c] = byte >= held || bits[byte] & (0x80 >> (c % 8)) ? kSymbolWhite : bar;
        }
    };
    // This faster way needs every stored row in full, because memcmp reads ahead over whole lines.
    if (complete && (m_nOrientation == 0 || m_nOrientation == 2)) {
        // Stored row r is the symbol's row h - 1 - r; turned by 180 degrees
        // it is row r. Either way a run of equal stored rows fills rows
        // next to each other in the image's memory (rows stored bottom up):
        // the first is decoded, then copied in doubling blocks.
        const size_t stride = static_cast<size_t>(m_image.m_nStride);
        for (int r = 0; r < h;) {
            const uint8_t* bits = pixels + static_cast<size_t>(r) * row;
            int end = r + 1;
            // Compares only the bytes that hold pixels, so differing padding does not end a run.
            while (end < h && std::memcmp(pixels + static_cast<size_t>(end) * row, bits, lineBytes) == 0)
                ++end;
            const int n = end - r;
            // the run's lowest row in memory
            const size_t first = m_nOrientation == 0 ? static_cast<size_t>(r) : static_cast<size_t>(h - end);
            uint8_t* block = m_image.m_pBits + first * stride;
            decode(bits, reinterpret_cast<uint32_t*>(block), m_nOrientation == 2, lineBytes);
            const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint32_t);
            // A run of 7 rows grows from 1 to 2, 4 and 7 filled rows. No copy exceeds what is
            // already filled, so source and target do not overlap.
            for (int done = 1; done < n;) {
                const int copy = std::min(done, n - done);
                if (stride == rowBytes)
                    std::memcpy(block + static_cast<size_t>(done) * stride, block, static_cast<size_t>(copy) * stride);
                else
                    for (int i = 0; i < copy; ++i)
                        std::memcpy(block + static_cast<size_t>(done + i) * stride,
                                    block + static_cast<size_t>(i) * stride, rowBytes);
                done += copy;
            }
            r = end;
        }
        return;
    }
    // The loop below stops at the first row that is lacking, so the white has to be laid down
    // beforehand.
    if (!complete)
        m_image.Fill(kSymbolWhite);
    std::vector<uint32_t> line(static_cast<size_t>(w));
    for (int r = 0; r < h; ++r) {
        const size_t at = static_cast<size_t>(r) * row;
        if (at >= pixelBytes)
            break;   // the rows the file lacks stay white
        const int t = h - 1 - r;
        // The last row may be cut short; only the bytes left in the file are handed over as held.
        decode(pixels + at, line.data(), false, std::min(lineBytes, pixelBytes - at));
        switch (m_nOrientation) {
        case 0: std::copy(line.begin(), line.end(), imageRow(t)); break;
        case 2: std::copy(line.rbegin(), line.rend(), imageRow(h - 1 - t)); break;
        // A quarter clockwise: symbol column c becomes image row c, and the symbol's top row (t =
        // 0) the rightmost column.
        case 1:
            for (int c = 0; c < w; ++c)
                imageRow(c)[h - 1 - t] = line[static_cast<size_t>(c)];
            break;
        // A quarter anticlockwise: the first column lands in the bottom row and the symbol's top
        // row in the leftmost column.
        default:
            for (int c = 0; c < w; ++c)
                imageRow(w - 1 - c)[t] = line[static_cast<size_t>(c)];
            break;
        }
    }
}

// ---------------------------------------------------------------- properties

Gs1DatabarDialogValues CGs1Databar::GetDialogValues(const velk::Rect& label, float dotsPerMmX,
                                                    float dotsPerMmY) const
{
    Gs1DatabarDialogValues v;
    // Fills only the inherited part of v; the DataBar fields are set after it.
    static_cast<UccEan128DialogValues&>(v) = CUccEan128::GetDialogValues(label, dotsPerMmX, dotsPerMmY);
    v.expIndex = m_nExpA - 1;
    v.expBIndex = m_nExpB - 1;
    v.type = m_nType;
    return v;
}

void CGs1Databar::TakeDialogValues(const Gs1DatabarDialogValues& v, const velk::Rect& label, float dotsPerMmX,
                                   float dotsPerMmY)
{
    // Type and magnifications must be in place before the twin's TakeDialogValues, which already
    // encodes with them. List positions start at 0, so position 1 means Exp. 2; values out of
    // range are pulled to the nearest limit.
    m_nExpB = std::clamp(v.expBIndex + 1, 1, 9);
    m_nType = std::clamp(v.type, 0, 6);
    m_nExpA = std::clamp(v.expIndex + 1, 1, 9);
    // The twin takes the elements, flags, names, counters and position and
    // encodes the symbol, whose bitmap then gives the extent.
    const int height = m_nHeight;
    // Copying into the twin's type drops the DataBar fields; the caller's values stay untouched
    // when the height is cleared.
    UccEan128DialogValues twin = v;
    twin.height = 0;
    CUccEan128::TakeDialogValues(twin, label, dotsPerMmX, dotsPerMmY);
    if (m_symbolFile.size() < 62) {
        // No image (type 6): the extent stays as it was.
        m_nHeight = height;
        UpdateExtent();
    }
    m_nHandleMask = 0;
}

int CGs1Databar::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    const int result = RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
    // A negative result means that no dialog could be run; the user is told, and the caller gets 0
    // as for every result other than 1.
    if (result < 0) {
        velk::MessageBoxText("The GS1 DataBar properties dialog is not available yet.", velk::MB_ICONWARNING);
        return 0;
    }
    return result == 1 ? 1 : 0;
}
