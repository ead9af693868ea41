// The label view painting a label of 1,000 objects (printer-font texts,
// boxes, barcodes) at every fixed zoom step, 25 % to 200 % (the argument is
// the percent the objects draw at, 400 to 50), against QPainter drawing the
// same rectangles and texts straight into an image of the same size. The
// view should stay within twice the time at every step. BM_DragFeedbackArea
// counts (does not time) the pixels a drag's outline repaints per step
// against the view's whole area.
#include "barcode/BarCode.h"
#include "bench/TempFolder.h"
#include "editor/ui/VelkView.h"
#include "label/Box.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/ui/QPainterCanvas.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 1000;

struct Label {
    CVelkDoc doc;
    std::unique_ptr<CVelkView> view;
};

// The label, laid out once: a third each of texts, boxes and barcodes.
Label& TheLabel()
{
    static Label* label = [] {
        static velk::RecordingMessageHandler quiet;
        velk::SetMessageHandler(&quiet);
        RegisterBarcodeClasses();
        auto* l = new Label;
        l->doc.OnNewDocument();
        for (int i = 0; i < kObjects; ++i) {
            const int x = 41 + (i * 37) % 700, y = 41 + (i * 23) % 420;
            switch (i % 3) {
            case 0: {
                auto* text = static_cast<CText*>(CVelkDoc::CreateObjectForTool(TYPE_TEXT));
                text->SetBounds(x, y, x, y);
                text->SetDataText("VELK " + std::to_string(i));
                text->RecalcExtent();
                l->doc.AddObject(text);
                break;
            }
            case 1: {
                CVel* box = CVelkDoc::CreateObjectForTool(TYPE_BOX);
                box->SetBounds(x, y, x + 60, y + 30);
                l->doc.AddObject(box);
                break;
            }
            default: {
                auto* bar = new CBarCode(1);
                bar->m_nSymbology = 6;
                bar->m_rect = velk::Rect(x, y, x + 10, y + 40);
                bar->SetData("AB");
                l->doc.AddObject(bar);
                break;
            }
            }
        }
        l->view = std::make_unique<CVelkView>();
        l->doc.AddView(l->view.get());
        l->view->OnDocumentHint(HINT_RELAYOUT, nullptr);
        return l;
    }();
    return *label;
}

// The zoom step whose objects draw at the percent (400 for 25 % ... 50 for
// 200 %).
unsigned StepOf(int percent)
{
    switch (percent) {
    case 400: return ID_ZOOM_25;
    case 200: return ID_ZOOM_50;
    case 150: return ID_ZOOM_75;
    case 80: return ID_ZOOM_150;
    case 50: return ID_ZOOM_200;
    default: return ID_ZOOM_100;
    }
}

void BM_LabelViewPaint(benchmark::State& state)
{
    Label& label = TheLabel();
    label.view->SetZoom(StepOf(static_cast<int>(state.range(0))));
    QImage image(label.view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        label.view->Paint(p);
    }
    state.counters["objects"] = kObjects;
}

// The floor: the same rectangles filled or outlined and the same texts,
// straight into an image of the view's size at the view's scale.
struct DirectItem {
    QRect rect;
    int kind;
    QString text;
};

std::vector<DirectItem> DirectItems(Label& label)
{
    std::vector<DirectItem> items;
    for (CVelkDoc::POSITION pos = label.doc.GetFirstObjectPosition(); pos;) {
        CVel* o = label.doc.GetNextObject(pos);
        const velk::Rect r = o->GetRect();
        DirectItem item{QRect(r.left, r.top, r.Width(), r.Height()), o->GetType(), QString()};
        if (item.kind == TYPE_TEXT)
            item.text = QString::fromStdString(static_cast<CText*>(o)->m_strData);
        items.push_back(item);
    }
    return items;
}

void DrawDirect(QImage& image, const std::vector<DirectItem>& items, double scale)
{
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(20);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.scale(scale, scale);
    p.setFont(font);
    for (const DirectItem& item : items) {
        if (item.kind == TYPE_TEXT)
            p.drawText(item.rect, item.text);
        else if (item.kind == TYPE_BOX)
            p.drawRect(item.rect);
        else
            p.fillRect(item.rect, Qt::black);
    }
}

void BM_DirectQPainter(benchmark::State& state)
{
    Label& label = TheLabel();
    label.view->SetZoom(StepOf(static_cast<int>(state.range(0))));
    const std::vector<DirectItem> items = DirectItems(label);
    QImage image(label.view->size(), QImage::Format_RGB32);
    const double scale = label.view->Mapping().Scale();
    for (auto _ : state)
        DrawDirect(image, items, scale);
    state.counters["objects"] = kObjects;
}

// Where the time goes: the objects of one kind alone (0 texts, 1 boxes,
// 2 barcodes) drawn through the canvas at 100 %, without paper or frames.
void BM_ObjectsOfOneKind(benchmark::State& state)
{
    Label& label = TheLabel();
    label.view->SetZoom(ID_ZOOM_100);
    const int kinds[] = {TYPE_TEXT, TYPE_BOX, TYPE_BARCODE};
    const int kind = kinds[state.range(0)];
    QImage image(label.view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        velk::QPainterCanvas dc(p);
        for (CVelkDoc::POSITION pos = label.doc.GetFirstObjectPosition(); pos;) {
            CVel* o = label.doc.GetNextObject(pos);
            if (o->GetType() == kind) {
                dc.Save();
                o->Draw(dc, 100);
                dc.Restore();
            }
        }
    }
}

// Not timed: a drag of 20 steps on a shown view; the pixels repainted per
// step against the view's area.
void BM_DragFeedbackArea(benchmark::State& state)
{
    Label& label = TheLabel();
    label.view->SetZoom(ID_ZOOM_100);
    label.view->show();
    QCoreApplication::processEvents();
    CVel* first = label.doc.m_objects.GetHead();
    label.view->Select(first);
    QCoreApplication::processEvents();
    CSelectionTracker& t = *label.view->m_pTracker;
    long long painted = 0;
    int steps = 0;
    for (auto _ : state) {
        tracker::BeginDrag(t, t.m_rect.left + 1, t.m_rect.top + 1);
        label.view->DrawTrackerFocus(t, TRACK_SINGLE);
        QCoreApplication::processEvents();
        for (int i = 1; i <= 20; ++i) {
            const long long before = label.view->PaintedPixels();
            label.view->MoveTracker(t, t.m_ptAnchor.x + 3 * i, t.m_ptAnchor.y + 2 * i, TRACK_SINGLE);
            QCoreApplication::processEvents();
            painted += label.view->PaintedPixels() - before;
            ++steps;
        }
        label.view->DrawTrackerFocus(t, TRACK_SINGLE);
        QCoreApplication::processEvents();
    }
    label.view->hide();
    state.counters["painted_px_per_step"] = steps ? static_cast<double>(painted) / steps : 0.0;
    state.counters["view_px"] = static_cast<double>(label.view->width()) * label.view->height();
}

// A group move of 50 selected objects on the label of 1,000: 100 mouse
// steps, each followed by the repaint it causes, against one full repaint
// of the view and against the direct QPainter drawing of the label
// (BM_DirectQPainter at 100 %) in the same run. The goals: a step at most a
// tenth of a full repaint (step_per_full) and a quarter of the direct
// drawing (step_per_direct).
void BM_GroupMoveStep(benchmark::State& state)
{
    Label& label = TheLabel();
    CVelkView& view = *label.view;
    view.SetZoom(ID_ZOOM_100);
    view.show();
    QCoreApplication::processEvents();
    view.m_bSelectionTool = true;
    view.m_nMode = MODE_SELECT;
    view.RunCommand(57642);   // select all, then keep the first 50
    view.DropSelection();
    int n = 0;
    for (CVelkDoc::POSITION pos = label.doc.GetFirstObjectPosition(); pos && n < 50; ++n)
        view.AttachTracker(*label.doc.AddSelectionTracker(), label.doc.GetNextObject(pos));
    view.m_nMode = MODE_MULTISELECT;
    view.repaint();
    const velk::Rect first = label.doc.m_selection.GetHead()->m_rect;
    const velk::Point grab{first.left + 1, first.top + 1};
    double stepSeconds = 0, fullSeconds = 0, directSeconds = 0;
    int steps = 0, fulls = 0, directs = 0;
    const std::vector<DirectItem> items = DirectItems(label);
    QImage direct(view.size(), QImage::Format_RGB32);
    const int paints0 = view.PaintCount();
    const long long pixels0 = view.PaintedPixels();
    for (auto _ : state) {
        view.OnLButtonDown(false, false, grab);
        for (int i = 1; i <= 100; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            view.OnMouseMove(velk::Point{grab.x + (i % 20), grab.y + (i % 10)}, QPoint(0, 0));
            QCoreApplication::processEvents();   // paints what the step invalidated
            stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++steps;
        }
        view.CancelDrag();
        QCoreApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        view.repaint();
        fullSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++fulls;
        for (int i = 0; i < 10; ++i, ++directs) {
            const auto d0 = std::chrono::steady_clock::now();
            DrawDirect(direct, items, 1.0);
            directSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - d0).count();
        }
    }
    state.counters["paints"] = view.PaintCount() - paints0;
    state.counters["painted_px_per_step"] = steps ? static_cast<double>(view.PaintedPixels() - pixels0) / steps : 0.0;
    // what the window system's part of one step costs: a one-pixel update
    double flushSeconds = 0;
    for (int i = 0; i < 100; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        view.update(QRect(0, 0, 1, 1));
        QCoreApplication::processEvents();
        flushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["one_pixel_update_ms"] = 1000.0 * flushSeconds / 100;
    view.DropSelection();
    view.hide();
    state.counters["step_ms"] = steps ? 1000.0 * stepSeconds / steps : 0.0;
    state.counters["full_repaint_ms"] = fulls ? 1000.0 * fullSeconds / fulls : 0.0;
    state.counters["step_per_full"] = fullSeconds > 0 && steps ? (stepSeconds / steps) / (fullSeconds / fulls) : 0.0;
    state.counters["direct_ms"] = directs ? 1000.0 * directSeconds / directs : 0.0;
    state.counters["step_per_direct"] =
        directSeconds > 0 && steps ? (stepSeconds / steps) / (directSeconds / directs) : 0.0;
}

BENCHMARK(BM_LabelViewPaint)->Arg(400)->Arg(200)->Arg(150)->Arg(100)->Arg(80)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQPainter)->Arg(400)->Arg(200)->Arg(150)->Arg(100)->Arg(80)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectsOfOneKind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFeedbackArea)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupMoveStep)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // a settings file of its own, not the user's
    const velk::bench::TempFolder folder("velk-bench-");
    if (folder.Path().empty())
        return 1;
    velk::SettingsStore::Instance().SetFile(folder.Path() + "/VELK.ini");
    QApplication app(argc, argv);
    // the program's screen fonts beside it, as the program loads them
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : fonts.entryList(QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
