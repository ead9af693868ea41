// Encoding and rendering 1,000 values of each of EAN-13, Code 128, Code 39,
// interleaved 2 of 5, GS1-128, GS1 DataBar Omnidirectional and GS1 DataBar
// Expanded at 2 pixels per module and 90 pixels high,
// with our screen encoders (Velk/...) and with zint's ZBarcode_Encode_and_Buffer
// (Zint/...) in the same run:
//   ./build/bin/bench_barcode
// The goal: each Velk/<symbology> takes no longer than Zint/<symbology>.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1Databar.h"
#include "barcode/UccEan128.h"
#include "barcode/Gs1AiRules.h"
#include "platform/CFormat.h"

#include <zint.h>

#include <benchmark/benchmark.h>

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

void VelkLinear(benchmark::State& state, int row, Kind kind)
{
    theApp.m_printer.Model = 14;
    const Values& values = ValuesOf(kind);
    CBarCode b(1);
    b.m_nSymbology = row;
    b.m_nWide = 3;       // 3 modules wide, 1 narrow
    b.m_nNarrow = 1;
    b.m_nExp = 2;        // 2 pixels a module
    b.m_bReadable = 0;
    b.m_nHeight = 90;
    for (auto _ : state) {
        for (const std::string& value : values.velk) {
            b.m_strData = value;
            b.SetBounds(41, 41, 0, 0);
            b.RebuildSymbol();
            benchmark::DoNotOptimize(b.SymbolImage().m_pBits);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void VelkGs1(benchmark::State& state)
{
    theApp.m_printer.Model = 14;
    const Values& values = ValuesOf(GS1_128);
    CUccEan128 u(1);
    u.m_nExp = 2;
    u.m_bReadable = 0;
    u.m_nHeight = 90;
    u.SetBounds(41, 41, 0, 0);
    for (auto _ : state) {
        for (const std::string& value : values.velk) {
            u.SetData(value);
            benchmark::DoNotOptimize(u.m_image.m_pBits);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void VelkDatabar(benchmark::State& state, int type, Kind kind)
{
    theApp.m_printer.Model = 14;
    const Values& values = ValuesOf(kind);
    CGs1Databar g(1);
    g.m_nType = type;
    g.m_nExpA = 2;   // 2 pixels a module
    g.SetBounds(41, 41, 0, 0);
    for (auto _ : state) {
        for (const std::string& value : values.velk) {
            g.SetData(value);
            benchmark::DoNotOptimize(g.m_image.m_pBits);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void Zint(benchmark::State& state, int symbology, Kind kind)
{
    const Values& values = ValuesOf(kind);
    for (auto _ : state) {
        for (const std::string& value : values.zint) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = symbology;
            symbol->scale = 1.0f;          // 2 pixels a module
            symbol->height = 45.0f;        // 45 modules: 90 pixels
            symbol->show_hrt = 0;
            symbol->whitespace_width = 0;
            if (symbology == BARCODE_GS1_128 || symbology == BARCODE_DBAR_EXP)
                symbol->input_mode = GS1_MODE;
            const int error = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(value.data()),
                                                         static_cast<int>(value.size()), 0);
            if (error >= ZINT_ERROR)
                state.SkipWithError(symbol->errtxt);
            benchmark::DoNotOptimize(symbol->bitmap);
            ZBarcode_Delete(symbol);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

BENCHMARK_CAPTURE(VelkLinear, EAN13, SYMB_EAN13, EAN13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, EAN13, BARCODE_EANX, EAN13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VelkLinear, Code128, SYMB_CODE128, CODE128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, Code128, BARCODE_CODE128, CODE128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VelkLinear, Code39, SYMB_CODE39, CODE39)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, Code39, BARCODE_CODE39, CODE39)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VelkLinear, ITF, SYMB_2OF5_INTERLEAVED, ITF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, ITF, BARCODE_C25INTER, ITF)->Unit(benchmark::kMillisecond);
BENCHMARK(VelkGs1)->Name("VelkLinear/GS1_128")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, GS1_128, BARCODE_GS1_128, GS1_128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VelkDatabar, Omnidirectional, 0, DATABAR)->Name("VelkLinear/DataBar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, DataBar, BARCODE_DBAR_OMN, DATABAR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VelkDatabar, Expanded, 5, DATABAR_EXP)->Name("VelkLinear/DataBarExpanded")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zint, DataBarExpanded, BARCODE_DBAR_EXP, DATABAR_EXP)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
