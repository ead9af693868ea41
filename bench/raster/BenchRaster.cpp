// Resampling a 4000 x 3000 picture in each interpolation, beside Qt's own
// scaling of the same picture to the same size in the same run:
//   ./build/bin/bench_raster
// Compare Resample/<mode>/<percent> with QtScaled/<smooth>/<percent>.
#include "raster/RasterImage.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const velk::CRasterImage& Source()
{
    static velk::CRasterImage image = [] {
        velk::CRasterImage img;
        img.Create(kWidth, kHeight);
        std::mt19937 rng(1);
        // A picture-like source: smooth gradients with some noise.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                img.SetPixel(x, y, velk::MakeRasterPixel((x / 16) & 255, (y / 12) & 255, (x + y + int(rng() % 32)) & 255));
        return img;
    }();
    return image;
}

const QImage& QtSource()
{
    static QImage image = [] {
        const velk::CRasterImage& src = Source();
        QImage img(reinterpret_cast<const uchar*>(src.m_pBits), kWidth, kHeight, src.m_nStride, QImage::Format_RGB32);
        return img.mirrored(false, true);   // our rows are stored bottom-up
    }();
    return image;
}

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

BENCHMARK_MAIN();
