// The further operations of CRasterImage on the 4000 x 3000 picture, each
// family beside what Qt offers for the same work in the same run:
//   ./build/bin/bench_raster --benchmark_filter=Ops
// Ops/<family>/<what> is ours, Qt/<family>/<what> Qt's. Where Qt has no
// counterpart the Mpixel/s counter tells the time per megapixel.
#include "bench/raster/BenchRasterSource.h"
#include "raster/RasterImage.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

using velk::CRasterImage;
using velk::bench::kHeight;
using velk::bench::kWidth;
using velk::bench::QtSource;
using velk::bench::Source;

// The counter kind multiplies the value by the number of iterations and divides it by the elapsed
// time, so pixels is the work of one iteration. For 4000 x 3000 the value is 12, and iterations of
// 10 ms each give 12 / 0.01 = 1200 Mpixel/s.
void Rate(benchmark::State& state, double pixels)
{
    state.counters["Mpixel/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Ours: op on a fresh copy of the picture each time (the copy not timed).
void Ours(benchmark::State& state, int interpolation, const std::function<void(CRasterImage&)>& op)
{
    // One image serves all iterations, so what an op leaves in it is still there in the next
    // round. State that an op changes or depends on has to be set again in the paused part below.
    CRasterImage img;
    for (auto _ : state) {
        state.PauseTiming();
        img.CopyFrom(Source());
        // Set after the copy, so the mode asked for holds whatever CopyFrom does with this member.
        img.m_interpolation = interpolation;
        img.m_hsiMode = 0;   // CopyFrom keeps the mode of a conversion done before
        state.ResumeTiming();
        op(img);
        // Marks the pixel pointer as used, which keeps the compiler from dropping work whose
        // result nobody reads.
        benchmark::DoNotOptimize(img.m_pBits);
    }
    // Counts the pixels of the source, whatever the op writes. Resize to 6000 x 4500 produces 27
    // million pixels but is still rated on 12 million, so compare its figure with its Qt partner
    // and not with other families.
    Rate(state, double(kWidth) * kHeight);
}

// Qt's: op on a fresh copy (not timed) that it may change or replace.
void Qt(benchmark::State& state, const std::function<QImage(QImage&)>& op)
{
    QImage img;
    for (auto _ : state) {
        state.PauseTiming();
        // copy() makes a deep copy. A plain assignment would share the pixels with the static
        // picture, and the first write in op would then copy all of them inside the timed part.
        img = QtSource().copy();
        state.ResumeTiming();
        // out goes at the end of each iteration while the clock runs, so freeing a newly made
        // result is timed. When op returns img itself, the two share their pixels and only a
        // reference is dropped.
        QImage out = op(img);
        benchmark::DoNotOptimize(out.constBits());
    }
    Rate(state, double(kWidth) * kHeight);
}

// ---- files ----
void OpsBmpSave(benchmark::State& state)
{
    // Kept outside the op, so the buffer holds its memory from one iteration to the next and the
    // first resize bears the cost of allocating and clearing it.
    std::vector<uint8_t> out;
    Ours(state, 0, [&](CRasterImage& img) {
        // The caller provides the memory, so the size has to be asked for before saving.
        out.resize(img.SavedBmpSize());
        img.SaveBmpMemory(out.data(), out.size());
    });
}
void QtBmpSave(benchmark::State& state)
{
    Qt(state, [](QImage& img) {
        // Unlike the vector in OpsBmpSave, this array starts empty each time, so its growth is
        // part of the timing.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "BMP");
        // Hands back a shared reference, not a second copy of the pixels.
        return img;
    });
}
// Both load benchmarks read the bytes made here, so the two decoders get exactly the same file.
std::vector<uint8_t> SavedBmp()
{
    CRasterImage img(Source());
    std::vector<uint8_t> out(img.SavedBmpSize());
    img.SaveBmpMemory(out.data(), out.size());
    return out;
}
void OpsBmpLoad(benchmark::State& state)
{
    // Encoded before the loop, so only decoding is timed.
    const std::vector<uint8_t> bytes = SavedBmp();
    // The same object is loaded again and again, so from the second iteration on it already holds
    // a picture.
    CRasterImage img;
    for (auto _ : state) {
        img.LoadBmpMemory(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(img.m_pBits);
    }
    Rate(state, double(kWidth) * kHeight);
}
void QtBmpLoad(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = SavedBmp();
    for (auto _ : state) {
        // Builds a new image each time, and its release is timed too. Naming the format spares Qt
        // from detecting it by the file's contents.
        QImage img = QImage::fromData(bytes.data(), int(bytes.size()), "BMP");
        benchmark::DoNotOptimize(img.constBits());
    }
    Rate(state, double(kWidth) * kHeight);
}
// UseRealTime bases the iteration count and the rates on wall time. The default is the CPU time of
// the main thread, which would miss work that an operation hands to other threads.
BENCHMARK(OpsBmpSave)->Name("Ops/Bmp/Save")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtBmpSave)->Name("Qt/Bmp/Save")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsBmpLoad)->Name("Ops/Bmp/Load")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtBmpLoad)->Name("Qt/Bmp/Load")->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- transforms ----
void OpsResize(benchmark::State& state)
{
    // The argument comes from DenseRange at the registration and goes unchanged into
    // m_interpolation.
    const int mode = int(state.range(0));
    Ours(state, mode, [](CRasterImage& img) { img.Resize(kWidth * 3 / 2, kHeight * 3 / 2); });
}
void QtResize(benchmark::State& state)
{
    // Qt has just two modes here: 0 picks the fast transformation, anything else the smooth one.
    const bool smooth = state.range(0) != 0;
    Qt(state, [smooth](QImage& img) {
        return img.scaled(kWidth * 3 / 2, kHeight * 3 / 2, Qt::IgnoreAspectRatio,
                          smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    });
}
void OpsRotate(benchmark::State& state)
{
    const int mode = int(state.range(0));
    Ours(state, mode, [](CRasterImage& img) { img.Rotate(30, 0xFFFFFF); });
}
void QtRotate(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    Qt(state, [smooth](QImage& img) {
        // The result grows to hold the whole turned picture: about 4000 cos 30 + 3000 sin 30 =
        // 4964 wide and 4000 sin 30 + 3000 cos 30 = 4598 high. Qt therefore fills more pixels than
        // the 12 million that are counted.
        return img.transformed(QTransform().rotate(30), smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    });
}
void OpsShear(benchmark::State& state)
{
    const int mode = int(state.range(0));
    Ours(state, mode, [](CRasterImage& img) { img.ShearX(20, 0xFFFFFF); });
}
void QtShear(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    Qt(state, [smooth](QImage& img) {
        // 0.364 is the tangent of 20 degrees. Each row moves 0.364 pixels further than the one
        // before, so 3000 rows widen the picture by about 1092 pixels.
        return img.transformed(QTransform().shear(0.364, 0), smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    });
}
// Our modes run 0 to 2 and Qt's 0 to 1, and the argument is appended to the reported name. Equal
// numbers need not mean equal quality, so pair the rows by what the modes do.
BENCHMARK(OpsResize)->Name("Ops/Transform/Resize150")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtResize)->Name("Qt/Transform/Resize150")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsRotate)->Name("Ops/Transform/Rotate30")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtRotate)->Name("Qt/Transform/Rotate30")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsShear)->Name("Ops/Transform/ShearX20")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtShear)->Name("Qt/Transform/ShearX20")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpsQuarter(benchmark::State& state) { Ours(state, 0, [](CRasterImage& img) { img.RotateQuarter(1, 0); }); }
void QtQuarter(benchmark::State& state)
{
    // A quarter turn swaps the sides, giving 3000 x 4000. No mode is passed, so Qt uses its fast
    // transformation.
    Qt(state, [](QImage& img) { return img.transformed(QTransform().rotate(90)); });
}
void OpsCrop(benchmark::State& state) { Ours(state, 0, [](CRasterImage& img) { img.Crop(500, 400, 3000, 2000); }); }
void QtCrop(benchmark::State& state)
{
    // The arguments are left, top, width and height, so 6 million of the 12 million counted pixels
    // are copied.
    Qt(state, [](QImage& img) { return img.copy(500, 400, 3000, 2000); });
}
BENCHMARK(OpsQuarter)->Name("Ops/Transform/Quarter")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtQuarter)->Name("Qt/Transform/Quarter")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsCrop)->Name("Ops/Transform/Crop")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtCrop)->Name("Qt/Transform/Crop")->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- filters ----
void OpsMirror(benchmark::State& state) { Ours(state, 0, [](CRasterImage& img) { img.MirrorLeftRight(); }); }
void QtMirror(benchmark::State& state)
{
    // The first flag mirrors left to right, the second top to bottom; QtFlip sets the other one.
    Qt(state, [](QImage& img) { return img.mirrored(true, false); });
}
void OpsFlip(benchmark::State& state) { Ours(state, 0, [](CRasterImage& img) { img.FlipVertical(); }); }
void QtFlip(benchmark::State& state)
{
    Qt(state, [](QImage& img) { return img.mirrored(false, true); });
}
void OpsInvert(benchmark::State& state) { Ours(state, 0, [](CRasterImage& img) { img.Invert(); }); }
void QtInvert(benchmark::State& state)
{
    Qt(state, [](QImage& img) {
        // Works in place. img is the sole owner of its pixels after the copy in Qt(), so no hidden
        // copy is made here.
        img.invertPixels();
        return img;
    });
}
void OpsGrey(benchmark::State& state) { Ours(state, 0, [](CRasterImage& img) { img.Grayscale(); }); }
void QtGrey(benchmark::State& state)
{
    // The result has one byte per pixel instead of four, so Qt writes a quarter of the bytes it
    // reads.
    Qt(state, [](QImage& img) { return img.convertToFormat(QImage::Format_Grayscale8); });
}
BENCHMARK(OpsMirror)->Name("Ops/Filter/Mirror")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtMirror)->Name("Qt/Filter/Mirror")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsFlip)->Name("Ops/Filter/Flip")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtFlip)->Name("Qt/Filter/Flip")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsInvert)->Name("Ops/Filter/Invert")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtInvert)->Name("Qt/Filter/Invert")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpsGrey)->Name("Ops/Filter/Grey")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtGrey)->Name("Qt/Filter/Grey")->Unit(benchmark::kMillisecond)->UseRealTime();

// What Qt has no counterpart for: the time per megapixel.
void OpsFilter(benchmark::State& state, void (*op)(CRasterImage&))
{
    Ours(state, 0, op);
}
BENCHMARK_CAPTURE(OpsFilter, WeightedBlur, [](CRasterImage& i) { i.WeightedBlur(); })
    ->Name("Ops/Filter/WeightedBlur")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsFilter, Median, [](CRasterImage& i) { i.MedianFilter(); })
    ->Name("Ops/Filter/Median")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsFilter, Emboss, [](CRasterImage& i) { i.EmbossRaised(); })
    ->Name("Ops/Filter/Emboss")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsFilter, Posterize, [](CRasterImage& i) { i.Posterize(5); })
    ->Name("Ops/Filter/Posterize")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsFilter, Mosaic, [](CRasterImage& i) { i.Mosaic(16); })
    ->Name("Ops/Filter/Mosaic")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsFilter, Hsi, [](CRasterImage& i) { i.ConvertToHsi(); })
    ->Name("Ops/Colour/ToHsi")->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- blits: the whole picture onto a destination of the same size ----
QImage QtDestination()
{
    QImage dst(kWidth, kHeight, QImage::Format_RGB32);
    // fill takes the raw pixel value, and Format_RGB32 expects 0xFF in the top byte. The colour is
    // the 0x336699 that our destinations are filled with.
    dst.fill(0xFF336699);
    return dst;
}
void OpsBlit(benchmark::State& state, int kind)
{
    // The destination is filled once and not between iterations, so each blit lands on the result
    // of the one before. The amount of work stays the same, but the final picture depends on the
    // iteration count.
    CRasterImage dst;
    dst.Create(kWidth, kHeight);
    dst.Fill(0x336699);
    for (auto _ : state) {
        // The choice is made once per blit of 12 million pixels, so its cost does not show in the
        // figures.
        switch (kind) {
        case 0: dst.Blit(0, 0, kWidth, kHeight, Source(), 0, 0); break;
        case 1: dst.BlitAlpha(0, 0, kWidth, kHeight, Source(), 0, 0, 50); break;
        case 2: dst.BlitBitwise(0, 0, kWidth, kHeight, Source(), 0, 0, velk::RASTER_XOR); break;
        case 3: dst.BlitKeyed(0, 0, kWidth, kHeight, Source(), 0, 0, 0x123456); break;
        }
        benchmark::DoNotOptimize(dst.m_pBits);
    }
    Rate(state, double(kWidth) * kHeight);
}
void QtBlit(benchmark::State& state, int kind)
{
    QImage dst = QtDestination();
    for (auto _ : state) {
        // A new painter for each iteration, so its setup is timed along with the drawing. Kind 0
        // changes nothing on it: an opaque picture drawn at full opacity is a plain copy.
        QPainter p(&dst);
        if (kind == 1)
            p.setOpacity(0.5);
        // Exclusive or undoes itself, so every second iteration brings the destination back to its
        // fill colour.
        if (kind == 2)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawImage(0, 0, QtSource());
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
    Rate(state, double(kWidth) * kHeight);
}
// Kinds 0 to 2 mean the same in OpsBlit and QtBlit and must stay in step. Kind 3 has no branch in
// QtBlit and therefore no Qt row.
BENCHMARK_CAPTURE(OpsBlit, Copy, 0)->Name("Ops/Blit/Copy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QtBlit, Copy, 0)->Name("Qt/Blit/Copy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsBlit, Alpha, 1)->Name("Ops/Blit/Alpha50")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QtBlit, Alpha, 1)->Name("Qt/Blit/Alpha50")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsBlit, Xor, 2)->Name("Ops/Blit/Xor")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QtBlit, Xor, 2)->Name("Qt/Blit/Xor")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpsBlit, Keyed, 3)->Name("Ops/Blit/Keyed")->Unit(benchmark::kMillisecond)->UseRealTime();

// Scaled: the whole picture onto a destination half its size and back.
void OpsScaled(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const bool alpha = state.range(1) != 0;
    CRasterImage dst;
    dst.Create(kWidth / 2, kHeight / 2);
    dst.Fill(0x336699);
    // Set on the destination, since that is the object the blit is called on; Source() is const
    // and shared by all benchmarks.
    dst.m_interpolation = mode;
    for (auto _ : state) {
        if (alpha)
            dst.BlitScaledAlpha(0, 0, kWidth / 2, kHeight / 2, Source(), 0, 0, kWidth, kHeight, 50);
        else
            dst.BlitScaled(0, 0, kWidth / 2, kHeight / 2, Source(), 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(dst.m_pBits);
    }
    // Here the pixels of the destination count: 2000 x 1500, or 3 million, although the blit
    // covers a source of 12 million. These rates are not on the same scale as those of the
    // full-size blits.
    Rate(state, double(kWidth / 2) * (kHeight / 2));
}
void QtScaledDraw(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    const bool alpha = state.range(1) != 0;
    QImage dst(kWidth / 2, kHeight / 2, QImage::Format_RGB32);
    dst.fill(0xFF336699);
    for (auto _ : state) {
        QPainter p(&dst);
        // Without the hint Qt takes the nearest source pixel. A new painter starts from default
        // settings, so it is set in each iteration.
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        if (alpha)
            p.setOpacity(0.5);
        p.drawImage(QRect(0, 0, kWidth / 2, kHeight / 2), QtSource());
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
    Rate(state, double(kWidth / 2) * (kHeight / 2));
}
// Each interpolation mode runs without and with alpha, which makes six runs named by mode, then
// alpha. Qt's two modes make four.
BENCHMARK(OpsScaled)->Name("Ops/ScaledBlit")->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtScaledDraw)->Name("Qt/ScaledBlit")->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- quads: the picture onto a quadrilateral inside a destination of its size ----
const velk::RasterQuad kQuad{{{200, 100}, {3800, 300}, {3600, 2900}, {300, 2700}}};
void OpsQuad(benchmark::State& state)
{
    const int mode = int(state.range(0));
    CRasterImage dst;
    dst.Create(kWidth, kHeight);
    dst.Fill(0x336699);
    dst.m_interpolation = mode;
    for (auto _ : state) {
        dst.MapToQuad(kQuad, Source());
        benchmark::DoNotOptimize(dst.m_pBits);
    }
    // Rated on the full 12 million pixels, although the quadrilateral covers only about 9 million
    // of the destination. QtQuad counts the same way, so the two remain comparable.
    Rate(state, double(kWidth) * kHeight);
}
void QtQuad(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    QImage dst = QtDestination();
    QPolygonF from(QRectF(0, 0, kWidth, kHeight));
    // A polygon made from a rectangle is closed and repeats its first corner as a fifth point,
    // while quadToQuad accepts exactly four. The remaining order is top left, top right, bottom
    // right, bottom left, the order in which kQuad lists its corners.
    from.removeLast();
    QPolygonF to;
    for (const velk::RasterPoint& p : kQuad.p)
        to << QPointF(p.x, p.y);
    QTransform t;
    // Worked out once before the loop, so the timing covers the drawing but not the solving of the
    // mapping.
    QTransform::quadToQuad(from, to, t);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        // With the transform in place, drawing at 0, 0 puts the corners of the picture on those of
        // kQuad.
        p.setTransform(t);
        p.drawImage(0, 0, QtSource());
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
    Rate(state, double(kWidth) * kHeight);
}
BENCHMARK(OpsQuad)->Name("Ops/Quad")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtQuad)->Name("Qt/Quad")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- text ----
const char* kText = "Label designer 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz";
void OpsText(benchmark::State& state)
{
    CRasterImage dst;
    dst.Create(kWidth, kHeight);
    dst.Fill(0xFFFFFF);
    for (auto _ : state) {
        // The last block starts at 10 + 19 * 120 = 2290, well inside the 3000 rows. kText contains
        // a line break, so each call draws two lines of text. No pixel rate is given; the time is
        // for all twenty calls.
        for (int line = 0; line < 20; ++line)
            dst.RenderText(10, 10 + line * 120, kText, 0, 100, "DejaVu Sans", 36, false, false);
        benchmark::DoNotOptimize(dst.m_pBits);
    }
}
void QtText(benchmark::State& state)
{
    QImage dst = QtDestination();
    QFont font("DejaVu Sans");
    // 36 points at 96 dots per inch are 36 * 96 / 72 = 48 pixels. A pixel size keeps Qt's result
    // independent of the screen's resolution.
    font.setPixelSize(48);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setFont(font);
        for (int line = 0; line < 20; ++line)
            p.drawText(QRect(10, 10 + line * 120, kWidth, 120), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(kText));
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
}
BENCHMARK(OpsText)->Name("Ops/Text")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtText)->Name("Qt/Text")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
