// Composing the whole job of a label of n printer-font texts (every tenth a
// keyboard variable, every fiftieth an expiry date, so that a layout with
// fields is defined) into a file channel, printed and stored. The time should
// grow linearly with n: the composer makes a fixed number of passes over the
// objects.
#include "app/VelkApp.h"
#include "bench/TempFolder.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string OutputFolder()
{
    static const velk::bench::TempFolder folder("velk-bench-composer-");
    return folder.Path();
}

std::unique_ptr<CVelkDoc> MakeLabel(int objects)
{
    static velk::RecordingMessageHandler quiet;
    velk::SetMessageHandler(&quiet);
    theApp.m_printer.Model = 16;
    auto doc = std::make_unique<CVelkDoc>();
    for (int i = 0; i < objects; ++i) {
        auto* t = new CText(i + 1);
        t->m_strData = "Lot 4711 / " + std::to_string(i);
        t->m_nFont = 2 + i % 6;
        t->m_rect = velk::Rect(41 + i % 300, 41 + (i / 300) % 300, 100 + i % 300, 60 + (i / 300) % 300);
        if (i % 10 == 9) {
            t->m_nDataKind = DATA_VARIABLE;
            t->m_nDataSource = SOURCE_KEYBOARD;
        } else if (i % 50 == 48) {
            t->m_nDataKind = DATA_EXPIRY_DATE;
            t->m_nExpiryDays = 30;
        }
        doc->AddObject(t);
    }
    return doc;
}

void Compose(benchmark::State& state, bool download)
{
    const int n = static_cast<int>(state.range(0));
    auto doc = MakeLabel(n);
    theApp.m_bDownloadMode = download ? 1 : 0;
    PortOpenParams p;
    p.deviceName = "FILE";
    p.documentPath = OutputFolder() + "/label.vlk";
    p.unattended = true;
    for (auto _ : state) {
        state.PauseTiming();
        theApp.m_nDownloadObjectCounter = 0;
        CPrinterPort port;
        if (!port.Open(p)) {
            state.SkipWithError("the file channel did not open");
            return;
        }
        state.ResumeTiming();
        ComposeFullJob(*doc, port, 1);
        port.Flush();
        state.PauseTiming();
        port.Close();
        state.ResumeTiming();
    }
    theApp.m_bDownloadMode = 0;
    state.SetComplexityN(n);
    state.counters["objects"] = n;
}

void BM_ComposePrinted(benchmark::State& state) { Compose(state, false); }
void BM_ComposeStored(benchmark::State& state) { Compose(state, true); }

BENCHMARK(BM_ComposePrinted)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeStored)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
