// Reads a barcode record of any bytes (the first byte picks the file
// generation) and, when it is taken, composes its data, sizes, scales and
// writes its printer commands into a port without a channel.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int versions[4] = {410, 360, 0xFFFF, 0};
    theApp.m_nLoadVersion = versions[data[0] & 3];
    theApp.m_printer.Model = 1 + (data[0] >> 3) % 31;
    theApp.m_bDownloadMode = (data[0] >> 2) & 1;
    velk::Archive ar(data + 1, size - 1);
    CBarCode b;
    try {
        b.Serialize(ar);
    } catch (const velk::ArchiveException&) {
        return 0;
    }
    b.CalcSymbolWidth();
    b.SetBounds(b.m_rect.left, b.m_rect.top, 0, 0);
    CPrinterPort port;
    int field = 0, counter = 0, clock = 0, variable = 0;
    for (int rotation : {0, 180})
        b.WritePrintCommands(port, field, counter, clock, 16, -100, rotation == 0, 800, 0, 700, 600, rotation,
                             rotation == 0, variable);
    b.ResetCounter();
    for (int i = 0; i < 3; ++i) {
        b.WriteVariableData(port, 0);
        b.StepCounter();
    }
    std::string line;
    b.ExportDataLine(line);
    b.ExportDescriptionLine(line, 16, -100, 0, 800, 0, 700, 600, 180, 8.0f, 7.52f, 0);
    b.Scale(1.5, 0.5);
    b.IncrementSscc();
    return 0;
}
