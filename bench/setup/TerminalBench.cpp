// 1 MB received by the communication terminal in Hex mode (three characters
// a byte) against appending the same text to a QPlainTextEdit directly in
// one piece. The terminal should stay within twice the time.
#include "bench/TempFolder.h"
#include "platform/SettingsStore.h"
#include "setup/ui/CommTerminalDlg.h"
#include "tests/support/FakePrinter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// 1,048,576 bytes, which make 3,145,728 characters in Hex mode.
constexpr size_t kBytes = 1 << 20;

std::string Payload()
{
    std::string data(kBytes, '\0');
    // As 7 is odd, each run of 256 bytes takes every value once: 3, 10, 17 and so on. All hex
    // digits occur equally often.
    for (size_t i = 0; i < kBytes; ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    return data;
}

void BM_TerminalHexReceive(benchmark::State& state)
{
    auto printer = velk::test::FakePrinter::Serial();
    // Written before the dialog exists, so the path is in place whenever the dialog reads it.
    velk::SettingsStore::Instance().WriteString("Devices", "COM1", printer->DevicePath());
    const std::string data = Payload();
    for (auto _ : state) {
        state.PauseTiming();
        // Made and connected while the clock is stopped; its destruction at the end of the
        // iteration is timed.
        CCommTerminalDlg dlg;
        dlg.findChild<QComboBox*>("385")->setCurrentIndex(0);
        dlg.findChild<QPushButton*>("382")->click();
        if (!dlg.Port().IsOpen()) {
            state.SkipWithError("the terminal did not open the port");
            return;
        }
        state.ResumeTiming();
        // Sending has its own thread because this one must keep its event loop running to receive.
        // The lambda refers to locals, so the thread is joined before they go.
        std::thread sender([&] { printer->Send(data); });
        // Done when three characters have arrived for each byte. The 10 ms limit keeps a single
        // call from running on while events keep coming.
        while (dlg.m_strRxData.size() < 3 * kBytes)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        sender.join();
        benchmark::DoNotOptimize(dlg.findChild<QPlainTextEdit*>("103")->document()->characterCount());
    }
    // Counts the bytes sent, not the characters shown, as the direct variant does.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// The floor: the whole text made at once and appended to the pane in one
// insertion.
void BM_PlainTextAppendDirect(benchmark::State& state)
{
    const std::string data = Payload();
    static const char kHex[] = "0123456789ABCDEF";
    for (auto _ : state) {
        QPlainTextEdit pane;
        pane.setReadOnly(true);
        pane.setUndoRedoEnabled(false);
        QString text;
        text.reserve(3 * data.size());
        for (char ch : data) {
            // A plain char may be negative, which would give an index outside kHex. The second
            // payload byte, 10, becomes "0A ".
            const unsigned char c = static_cast<unsigned char>(ch);
            text += QLatin1Char(kHex[c >> 4]);
            text += QLatin1Char(kHex[c & 15]);
            text += QLatin1Char(' ');
        }
        QTextCursor end(pane.document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(pane.document()->characterCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

BENCHMARK(BM_TerminalHexReceive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainTextAppendDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // a settings file of its own, not the user's
    const velk::bench::TempFolder folder("velk-bench-");
    if (folder.Path().empty())
        return 1;
    velk::SettingsStore::Instance().SetFile(folder.Path() + "/VELK.ini");
    // Must exist before the first widget is made, which is why the program has its own main.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
