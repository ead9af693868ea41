// Opening and saving a label of real objects (printer-font texts, barcodes,
// boxes, a third each), against reading and writing the same bytes as a
// plain file; undo checkpoints; and adding objects one by one, which should
// grow linearly with their number (1,000 against 10,000).
//
// The ratios to watch: BM_OpenLabel / BM_ReadLabelBytes and BM_SaveLabel /
// BM_WriteLabelBytes, each at most 10 at 10,000 objects.
#include "app/VelkApp.h"
#include "bench/TempFolder.h"
#include "barcode/BarCode.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static velk::RecordingMessageHandler quiet;
    velk::SetMessageHandler(&quiet);
    RegisterBarcodeClasses();
}

std::string Folder()
{
    // Removed with the label files when the run ends.
    static const velk::bench::TempFolder folder("velk-bench-label-");
    return folder.Path();
}

// Object i of a label: a text, a barcode or a box, spread over the label.
CVel* MakeObject(int i)
{
    const int x = 41 + (i * 37) % 700, y = 41 + (i * 23) % 420;
    switch (i % 3) {
    case 0: {
        auto* text = static_cast<CText*>(CVelkDoc::CreateObjectForTool(TYPE_TEXT));
        text->SetBounds(x, y, x, y);
        text->SetDataText("Lot " + std::to_string(i));
        text->RecalcExtent();
        return text;
    }
    case 1: {
        CVel* box = CVelkDoc::CreateObjectForTool(TYPE_BOX);
        box->SetBounds(x, y, x + 60, y + 30);
        return box;
    }
    default: {
        auto* bar = new CBarCode(1);
        bar->m_nSymbology = (i / 3) % 2 == 0 ? 14 : 6;   // Code 128, Code 39
        bar->m_rect = velk::Rect(x, y, x + 10, y + 40);
        bar->SetData("A" + std::to_string(100000 + i));
        bar->UpdateExtent();
        return bar;
    }
    }
}

void Fill(CVelkDoc& doc, int count)
{
    for (int i = 0; i < count; ++i)
        doc.AddObject(MakeObject(i));
}

// The label file of `count` objects, written once.
const std::string& LabelFile(int count)
{
    static std::string path;
    static int made = 0;
    if (made != count) {
        Setup();
        // Made as the editor makes it: every change is a checkpoint, which
        // marks the objects outside the label not printable before the save.
        CVelkDoc doc;
        doc.OnNewDocument();
        Fill(doc, count);
        doc.SetModifiedFlag(true);
        path = Folder() + "/label" + std::to_string(count) + ".vlk";
        doc.OnSaveDocument(path);
        made = count;
    }
    return path;
}

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

void BM_OpenLabel(benchmark::State& state)
{
    const std::string& path = LabelFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<CVelkDoc>();
        if (!doc->OnOpenDocument(path)) {
            state.SkipWithError("the label did not open");
            return;
        }
        benchmark::DoNotOptimize(doc->GetObjectCount());
        state.PauseTiming();   // closing the label is not opening it
        doc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenLabel)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The peer of the open: the same file read into memory.
void BM_ReadLabelBytes(benchmark::State& state)
{
    const std::string& path = LabelFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string bytes = ReadBytes(path);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadLabelBytes)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

void BM_SaveLabel(benchmark::State& state)
{
    Setup();
    CVelkDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    const std::string path = Folder() + "/saved.vlk";
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path)) {
            state.SkipWithError("the label was not saved");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveLabel)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The peer of the save: the same bytes written to a new file, made durable
// and renamed over the old one, as a save does.
void BM_WriteLabelBytes(benchmark::State& state)
{
    const std::string bytes = ReadBytes(LabelFile(static_cast<int>(state.range(0))));
    const std::string path = Folder() + "/written.vlk", temporary = path + ".new";
    for (auto _ : state) {
        std::FILE* f = std::fopen(temporary.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0 ||
            ::fsync(::fileno(f)) != 0) {
            state.SkipWithError("the bytes were not written");
            return;
        }
        std::fclose(f);
        std::rename(temporary.c_str(), path.c_str());
    }
}
BENCHMARK(BM_WriteLabelBytes)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

// One undo step: the whole label into a snapshot, the oldest dropped.
void BM_CheckPoint(benchmark::State& state)
{
    Setup();
    CVelkDoc doc;
    doc.OnNewDocument();
    Fill(doc, static_cast<int>(state.range(0)));
    for (auto _ : state)
        doc.SetModifiedFlag(true);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckPoint)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Undo: the document emptied and read back from the previous snapshot.
void BM_UndoRedo(benchmark::State& state)
{
    Setup();
    CVelkDoc doc;
    doc.OnNewDocument();
    Fill(doc, static_cast<int>(state.range(0)));
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(true);
    for (auto _ : state) {
        doc.Undo();
        doc.Redo();
    }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond)->Arg(1000);

// Adding the objects of a label one by one, as the editor does; the time
// per object should not grow with their number.
void BM_AddObjects(benchmark::State& state)
{
    Setup();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CVel*> objects;
        objects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            objects.push_back(MakeObject(i));
        auto doc = std::make_unique<CVelkDoc>();
        doc->m_bCheckpointsOn = 0;
        state.ResumeTiming();
        for (CVel* object : objects)
            doc->AddObject(object);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddObjects)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
