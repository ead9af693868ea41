// Reads a printer-font text record of any file version from the input and,
// when it is accepted, measures, draws, rescales, exports and writes it.
#include "app/VelkApp.h"
#include "label/Text.h"
#include "platform/Archive.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int versions[] = {0, 300, 310, 330, 340, 350, 360, 370, 400, 410, 0xFFFF};
    static const int models[] = {1, 2, 5, 12, 19, 0};
    if (size < 2)
        return 0;
    theApp.m_nLoadVersion = versions[data[0] % 11];
    theApp.m_printer.Model = models[data[1] % 6];
    velk::Archive in(data + 2, size - 2);
    CText text;
    try {
        text.Serialize(in);
    } catch (const velk::ArchiveException&) {
        return 0;
    }
    velk::RecordingCanvas dc;
    text.Draw(dc, 100);
    text.DrawIndexTag(dc, text.m_rect);
    text.Scale(0.5, 2.0);
    text.AdaptFontToModel(theApp.m_printer.Model - 1, 0);
    text.GetEuroText();
    std::string file;
    text.ExportDataLine(file);
    text.ExportDescriptionLine(file, 10, -41, 0, 800, 1000, 400, 300, 180, 8.0f, 7.52f, 0);
    velk::Archive out;
    text.Serialize(out);
    return 0;
}
