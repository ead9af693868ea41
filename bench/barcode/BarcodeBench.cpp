// Encoding and rendering 1,000 values of each of EAN-13, Code 128, Code 39,
// interleaved 2 of 5, GS1-128, GS1 DataBar Omnidirectional and GS1 DataBar
// Expanded with our screen encoders (Velk/<case>) and with zint's
// ZBarcode_Encode_and_Buffer (Zint/<case>). Both sides draw the same
// pictures, checked before timing (a pair whose pictures differ is not
// timed): 2 pixels a module, 90 pixels high (DataBar as high as its type),
// no quiet zones, no readable text, the wide elements of Code 39 twice and
// of ITF three times the narrow ones; each side reuses one object or symbol
// for every value. Run each benchmark in a process of its own:
//   python3 scripts/run-benchmarks.py build/bin/bench_barcode
// The goal: each Velk/<case> takes no longer than Zint/<case>.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1Databar.h"
#include "barcode/UccEan128.h"
#include "barcode/Gs1AiRules.h"
#include "platform/CFormat.h"

#include <zint.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kValues = 1000;

enum Kind { EAN13, CODE128, CODE39, ITF, GS1_128, DATABAR, DATABAR_EXP };

struct Values {
    std::vector<std::string> velk;   // what our object holds
    std::vector<std::string> zint;   // the same symbol's data as zint takes it
};

const Values& ValuesOf(Kind kind)
{
    static Values all[7];
    Values& v = all[kind];
    if (!v.velk.empty())
        return v;
    for (int i = 0; i < kValues; ++i) {
        switch (kind) {
        case EAN13: {
            const std::string twelve = velk::FormatC("400638%06d", i);
            const std::string full = twelve + Gs1CheckChar(twelve);
            v.velk.push_back(full);
            v.zint.push_back(full);
            break;
        }
        case CODE128:
            v.velk.push_back(velk::FormatC("Label-%05d/x", i));
            break;
        case CODE39:
            v.velk.push_back(velk::FormatC("CODE-%05d", i));
            break;
        case ITF:
            v.velk.push_back(velk::FormatC("40063813%06d", i));
            break;
        case GS1_128: {
            const std::string gtin = velk::FormatC("0401234%06d", i);
            const std::string gtin14 = gtin + Gs1CheckChar(gtin);
            v.velk.push_back("01" + gtin14 + "10LOT" + std::to_string(i));
            v.zint.push_back("[01]" + gtin14 + "[10]LOT" + std::to_string(i));
            break;
        }
        case DATABAR: {
            const std::string gtin = velk::FormatC("0401234%06d", i);
            v.velk.push_back("01" + gtin + Gs1CheckChar(gtin));
            v.zint.push_back(gtin);
            break;
        }
        case DATABAR_EXP: {
            const std::string gtin = velk::FormatC("0401234%06d", i);
            const std::string gtin14 = gtin + Gs1CheckChar(gtin);
            v.velk.push_back("01" + gtin14 + "10LOT" + std::to_string(i));
            v.zint.push_back("[01]" + gtin14 + "[10]LOT" + std::to_string(i));
            break;
        }
        }
        if (v.zint.size() < v.velk.size())
            v.zint.push_back(v.velk.back());
    }
    return v;
}

// What each side draws for a value: bars black, spaces white, rows from the
// top. Our objects paint their symbol at 100 % into m_image; zint renders
// its bitmap of RGB triplets.
struct Picture {
    int width = 0, height = 0;
    std::vector<bool> black;
    bool operator==(const Picture& o) const { return width == o.width && height == o.height && black == o.black; }
    // Without the white columns at its right (our EAN-13 ends in a space
    // of two modules that zint does not draw).
    Picture Trimmed() const
    {
        int w = width;
        auto white = [&](int x) {
            for (int y = 0; y < height; ++y)
                if (black[static_cast<size_t>(y) * width + x])
                    return false;
            return true;
        };
        while (w > 0 && white(w - 1))
            --w;
        Picture t;
        t.width = w;
        t.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x)
                t.black.push_back(black[static_cast<size_t>(y) * width + x]);
        return t;
    }
};

Picture PictureOf(const velk::CRasterImage& image)
{
    Picture p;
    p.width = image.GetWidth();
    p.height = image.GetHeight();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.black.push_back((image.GetPixel(x, y) & 0xFFFFFF) == 0);
    return p;
}

Picture PictureOf(const zint_symbol& symbol)
{
    Picture p;
    p.width = symbol.bitmap_width;
    p.height = symbol.bitmap_height;
    for (int i = 0; i < p.width * p.height; ++i)
        p.black.push_back(symbol.bitmap[3 * i] < 128);
    return p;
}

// Our side: one object, reused for every value.
struct VelkSide {
    CBarCode linear{1};
    CUccEan128 gs1{1};
    CGs1Databar databar{1};
    Kind kind;
    explicit VelkSide(Kind k, int row) : kind(k)
    {
        theApp.m_printer.Model = 14;
        linear.m_nSymbology = row;
        linear.m_nWide = kind == CODE39 ? 2 : 3;   // the ratios zint draws: Code 39 2 to 1, ITF 3 to 1
        linear.m_nNarrow = 1;
        linear.m_nExp = 2;   // 2 pixels a module
        linear.m_bReadable = 0;
        linear.m_nHeight = 90;
        gs1.m_nExp = 2;
        gs1.m_bReadable = 0;
        gs1.m_nHeight = 90;
        gs1.SetBounds(41, 41, 0, 0);
        databar.m_nType = kind == DATABAR ? 0 : 5;
        databar.m_nExpA = 2;
        databar.m_bReadable = 0;
        databar.SetBounds(41, 41, 0, 0);
    }
    const velk::CRasterImage& Draw(const std::string& value)
    {
        switch (kind) {
        case GS1_128:
            gs1.SetData(value);
            return gs1.m_image;
        case DATABAR:
        case DATABAR_EXP:
            databar.SetData(value);
            return databar.m_image;
        default:
            linear.m_strData = value;
            linear.SetBounds(41, 41, 0, 0);
            linear.RebuildSymbol();
            return linear.SymbolImage();
        }
    }
};

// zint's side: one symbol, cleared and reused for every value; no quiet
// zones, no text, 2 pixels a module, 90 pixels high.
struct ZintSide {
    zint_symbol* symbol = ZBarcode_Create();
    ZintSide(int symbology, Kind kind)
    {
        symbol->symbology = symbology;
        symbol->scale = 1.0f;        // 2 pixels a module
        // 45 modules, 90 pixels, as our linear symbols; DataBar as tall as its type
        symbol->height = kind == DATABAR ? 33.0f : kind == DATABAR_EXP ? 34.0f : 45.0f;
        symbol->show_hrt = 0;
        symbol->whitespace_width = 0;
        symbol->output_options |= BARCODE_NO_QUIET_ZONES;
        symbol->guard_descent = 0;   // EAN guard bars as long as the others
        if (kind == GS1_128 || kind == DATABAR_EXP)
            symbol->input_mode = GS1_MODE;
    }
    ~ZintSide() { ZBarcode_Delete(symbol); }
    ZintSide(const ZintSide&) = delete;
    ZintSide& operator=(const ZintSide&) = delete;
    // False with zint's message when it refused the value.
    bool Draw(const std::string& value)
    {
        ZBarcode_Clear(symbol);
        const int error = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(value.data()),
                                                     static_cast<int>(value.size()), 0);
        return error < ZINT_ERROR;
    }
};

// Both sides must draw the same picture of a value for their times to
// compare; a pair that does not is not timed.
bool SamePictures(Kind kind, int row, int symbology, std::string& why)
{
    const Values& values = ValuesOf(kind);
    VelkSide velk(kind, row);
    ZintSide zint(symbology, kind);
    for (size_t i = 0; i < values.velk.size(); i += 97) {
        const Picture ours = PictureOf(velk.Draw(values.velk[i])).Trimmed();
        if (!zint.Draw(values.zint[i])) {
            why = zint.symbol->errtxt;
            return false;
        }
        const Picture theirs = PictureOf(*zint.symbol).Trimmed();
        if (!(ours == theirs)) {
            why = velk::FormatC("value %zu: ours %dx%d, zint's %dx%d", i, ours.width, ours.height, theirs.width,
                                theirs.height);
            return false;
        }
    }
    return true;
}

// False, with the benchmark skipped, when the pictures differ.
bool Comparable(benchmark::State& state, Kind kind, int row, int symbology)
{
    std::string why;
    if (SamePictures(kind, row, symbology, why))
        return true;
    state.SkipWithError(("not the same pictures: " + why).c_str());
    return false;
}

void Velk(benchmark::State& state, Kind kind, int row, int symbology)
{
    if (!Comparable(state, kind, row, symbology))
        return;
    const Values& values = ValuesOf(kind);
    VelkSide side(kind, row);
    for (auto _ : state)
        for (const std::string& value : values.velk)
            benchmark::DoNotOptimize(side.Draw(value).m_pBits);
    state.SetItemsProcessed(state.iterations() * kValues);
}

void Zint(benchmark::State& state, Kind kind, int row, int symbology)
{
    if (!Comparable(state, kind, row, symbology))
        return;
    const Values& values = ValuesOf(kind);
    ZintSide side(symbology, kind);
    for (auto _ : state) {
        for (const std::string& value : values.zint) {
            if (!side.Draw(value))
                state.SkipWithError(side.symbol->errtxt);
            benchmark::DoNotOptimize(side.symbol->bitmap);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

#define VELK_PAIR(name, kind, row, symbology)                                                                    \
    BENCHMARK_CAPTURE(Velk, name, kind, row, symbology)->Name("Velk/" #name)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(Zint, name, kind, row, symbology)->Name("Zint/" #name)->Unit(benchmark::kMillisecond)

VELK_PAIR(EAN13, EAN13, SYMB_EAN13, BARCODE_EANX);
VELK_PAIR(Code128, CODE128, SYMB_CODE128, BARCODE_CODE128);
VELK_PAIR(Code39, CODE39, SYMB_CODE39, BARCODE_CODE39);
VELK_PAIR(ITF, ITF, SYMB_2OF5_INTERLEAVED, BARCODE_C25INTER);
VELK_PAIR(GS1_128, GS1_128, 0, BARCODE_GS1_128);
VELK_PAIR(DataBar, DATABAR, 0, BARCODE_DBAR_OMN);
VELK_PAIR(DataBarExpanded, DATABAR_EXP, 0, BARCODE_DBAR_EXP);

} // namespace

BENCHMARK_MAIN();
