// The GS1 DataBar object and its encoder on any bytes. The first byte picks
// the path: with its low bit set the rest is a DataBar record (the other
// bits pick the printer model and download mode), which when taken is
// drawn, printed into a port without a channel and stored again; with it
// clear the byte picks a type (0..6) and a module width (1..9) and the rest
// is the element string given to the encoder, whose bitmap the object reads.
#include "app/VelkApp.h"
#include "barcode/Gs1Databar.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    CGs1Databar g(1);
    if (mode & 1) {
        theApp.m_printer.Model = 1 + (mode >> 3) % 31;
        theApp.m_bDownloadMode = (mode >> 2) & 1;
        velk::Archive ar(data + 1, size - 1);
        try {
            g.Serialize(ar);
        } catch (const velk::ArchiveException&) {
            return 0;
        }
        velk::RecordingCanvas canvas;
        g.Draw(canvas, 100);
        g.Draw(canvas, 250);
        CPrinterPort port;
        int field = 0, counter = 0, clock = 0, variable = 0;
        g.WritePrintCommands(port, field, counter, clock, 0, 0, 0, 800, 0, 800, 1200, (mode & 2) ? 180 : 0, 0,
                             variable);
        (void)g.GetSymbolData();
        g.AdvanceSsccElements();
        g.BuildAiStrings();
        velk::Archive out;
        g.Serialize(out);
        return 0;
    }
    g.m_nType = (mode >> 1) % 7;
    g.m_nExpA = 1 + (mode >> 4) % 9;
    g.m_nOrientation = (mode >> 2) & 3;
    g.SetData(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
