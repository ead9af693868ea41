// Reads a UCC/EAN-128 record of any bytes (the first byte picks the element
// form and the printer model) and, when it is taken, draws it, scales it and
// writes its printer commands into a port without a channel.
#include "app/VelkApp.h"
#include "barcode/UccEan128.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    theApp.m_nLoadVersion = data[0] & 1 ? 410 : 370;
    theApp.m_printer.Model = 1 + (data[0] >> 3) % 31;
    theApp.m_bDownloadMode = (data[0] >> 2) & 1;
    velk::Archive ar(data + 1, size - 1);
    CUccEan128 u;
    try {
        u.Serialize(ar);
    } catch (const velk::ArchiveException&) {
        return 0;
    }
    velk::RecordingCanvas canvas;
    u.Draw(canvas, 200);
    CPrinterPort port;
    int field = 0, counter = 0, clock = 0, variable = 0;
    u.WritePrintCommands(port, field, counter, clock, 0, 0, data[0] >> 7, 800, 0, 800, 1200, (data[0] & 2) ? 180 : 0,
                         0, variable);
    u.WriteDownloadData(port);
    u.AdvanceSsccElements();
    u.BuildAiStrings();
    (void)u.FormatAiData(true);
    u.Scale(0.5, 2.0);
    return 0;
}
