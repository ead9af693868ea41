// Resampling a 4000 x 3000 picture in each interpolation, beside Qt's own
// scaling of the same picture to the same size in the same run:
//   ./build/bin/bench_raster
// Compare Resample/<mode>/<percent> with QtScaled/<smooth>/<percent>.
#include "bench/raster/BenchRasterSource.h"
#include "raster/RasterImage.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

using velk::bench::kHeight;
using velk::bench::kWidth;
using velk::bench::QtSource;
using velk::bench::Source;

void Resample(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int percent = int(state.range(1));
    velk::CRasterImage img;
    for (auto _ : state) {
        state.PauseTiming();
        img.CopyFrom(Source());
        img.m_interpolation = mode;
        state.ResumeTiming();
        img.Resample(percent, percent);
        benchmark::DoNotOptimize(img.m_pBits);
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(img.GetWidth()) * img.GetHeight() / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void QtScaled(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    const int percent = int(state.range(1));
    // The same output size as Resample gives for that percentage.
    velk::CRasterImage probe;
    probe.Create(kWidth, kHeight);
    probe.Resample(percent, percent);
    const int w = probe.GetWidth();
    const int h = probe.GetHeight();
    const QImage& src = QtSource();
    for (auto _ : state) {
        QImage out = src.scaled(w, h, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Modes 0 nearest, 1 bilinear, 2 bicubic; 50 % (a zoom of 200) and 150 %.
BENCHMARK(Resample)->ArgsProduct({{0, 1, 2}, {50, 150}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtScaled)->ArgsProduct({{0, 1}, {50, 150}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The text benchmarks need the font database of a GUI application; it runs
// on Qt's offscreen platform unless another is asked for.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
