// Opens arbitrary bytes as a label with the program's own object classes
// (label and barcode), draws every object, saves the label, reads it back and
// composes a print job and a download job of it into a file channel, on a
// fake clock (the composer's pauses cost no time). Every line written must
// end in CR LF and hold no other CR, LF or NUL.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "label/ObjectArchive.h"
#include "label/TtfGraphicBlock.h"
#include "label/Vel.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

velk::RecordingMessageHandler g_messages;
velk::FakeClock g_clock;

const std::string& OutputFolder()
{
    static const std::string folder = [] {
        char tmpl[] = "/tmp/fuzz_label_job.XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return folder;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every line ends in CR LF; no other CR, LF or NUL.
void CheckLines(const std::string& bytes)
{
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            std::fprintf(stderr, "line without CR LF at %zu\n", start);
            std::abort();
        }
        for (size_t i = start; i < end; ++i) {
            const char c = bytes[i];
            if (c == '\r' || c == '\n' || c == '\0') {
                std::fprintf(stderr, "byte %d inside the line at %zu\n", c, start);
                std::abort();
            }
        }
        start = end + 2;
    }
}

void ComposeInto(CVelkDoc& doc, bool download, unsigned copies)
{
    theApp.m_bDownloadMode = download ? 1 : 0;
    PortOpenParams params;
    params.deviceName = "FILE";
    params.documentPath = OutputFolder() + "/job.vlk";
    params.unattended = true;
    const std::string out = OutputFolder() + "/job.out";
    ::unlink(out.c_str());
    {
        CPrinterPort port;
        if (!port.Open(params))
            std::abort();
        ComposeFullJob(doc, port, copies);
        port.Close();
    }
    CheckLines(ReadAll(out));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        RegisterBarcodeClasses();
        return true;
    }();
    (void)registered;
    velk::SetMessageHandler(&g_messages);
    velk::SetClock(&g_clock);
    g_messages.Clear();
    SetMonoBitmapByteLimit(1 << 20);
    theApp.ResetToConstructorValues();
    theApp.m_bUnattendedOutput = 1;
    // Half of the inputs read with the label's own printer on (the file then
    // chooses the model).
    theApp.m_printer.UsaStampanteinetichetta = size & 1;
    theApp.m_printer.Model = 12;

    CVelkDoc doc;
    velk::Archive in(data, size);
    try {
        doc.Serialize(in);
    } catch (const std::exception&) {
        return 0;
    }
    for (CVel* object : doc.m_objects) {
        velk::RecordingCanvas dc;
        object->Draw(dc, 100);
    }

    const std::string written = doc.LabelBytes(410);
    CVelkDoc again;
    velk::Archive back(written.data(), written.size());
    try {
        again.Serialize(back);
    } catch (const std::exception&) {
        std::fprintf(stderr, "a saved label did not read back\n");
        std::abort();
    }
    if (again.GetObjectCount() != doc.GetObjectCount())
        std::abort();

    const unsigned copies = 1 + size % 3;
    ComposeInto(again, false, copies);
    ComposeInto(again, true, copies);
    theApp.ResetToConstructorValues();
    velk::SetClock(nullptr);
    velk::SetMessageHandler(nullptr);
    return 0;
}
