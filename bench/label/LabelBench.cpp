// Opening and saving labels, and undo checkpoints, by the number of objects.
// The objects are a stand-in class with a record of the size of a small
// shape (six WORDs, a name, a flag).
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"

#include <benchmark/benchmark.h>

namespace {

class CBenchObject : public CVel {
public:
    explicit CBenchObject(int index = 1) : CVel(index) {}
    const VelClassInfo* GetRuntimeClass() const override { return VelClassRegistry::Instance().Find("CBox"); }
    int GetType() override { return TYPE_BOX; }
    void Serialize(velk::Archive& ar) override
    {
        ar.Word(m_nThickness);
        ar.Word(m_rect.left);
        ar.Word(m_rect.top);
        ar.Word(m_rect.right);
        ar.Word(m_rect.bottom);
        ar.String(m_strName);
        ar.Word(m_bNotPrintable);
    }
    int m_nThickness = 1;
};

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static velk::RecordingMessageHandler quiet;
    velk::SetMessageHandler(&quiet);
    VelClassInfo info;
    info.name = "CBox";
    info.type = TYPE_BOX;
    info.createForLoad = [] { return new CBenchObject; };
    info.createWithIndex = [](int index) { return new CBenchObject(index); };
    VelClassRegistry::Instance().Register(info);
}

void Fill(CVelkDoc& doc, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* o = new CBenchObject(i + 1);
        const int x = 41 + (i * 7) % 700, y = 41 + (i * 13) % 450;
        o->m_rect = velk::Rect(x, y, x + 20, y + 10);
        doc.m_objects.AddTail(o);
    }
}

void BM_OpenLabel(benchmark::State& state)
{
    Setup();
    std::string bytes;
    {
        CVelkDoc doc;
        Fill(doc, static_cast<int>(state.range(0)));
        bytes = doc.LabelBytes(410);
    }
    for (auto _ : state) {
        CVelkDoc doc;
        velk::Archive ar(bytes.data(), bytes.size());
        doc.Serialize(ar);
        benchmark::DoNotOptimize(doc.GetObjectCount());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_OpenLabel)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

void BM_SaveLabel(benchmark::State& state)
{
    Setup();
    CVelkDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string bytes = doc.LabelBytes(410);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveLabel)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// One undo step: the whole label into a snapshot, the oldest dropped.
void BM_CheckPoint(benchmark::State& state)
{
    Setup();
    CVelkDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    doc.OnNewDocument();
    Fill(doc, static_cast<int>(state.range(0)));
    for (auto _ : state)
        doc.SetModifiedFlag(true);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckPoint)->Arg(1000)->Arg(100)->Arg(10000)->Complexity(benchmark::oN);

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
BENCHMARK(BM_UndoRedo)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
