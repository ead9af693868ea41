// Shape records from arbitrary bytes: each object read is drawn, described,
// rescaled and asked for its printer commands (the ellipse rasterises), on a
// port that has no channel.
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/TtfGraphicBlock.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velk::RecordingMessageHandler messages;
    velk::SetMessageHandler(&messages);
    messages.Clear();
    SetMonoBitmapByteLimit(1 << 20);
    if (size < 4)
        return 0;
    // The first two bytes choose the version being read, the third the
    // rotation, the download mode and the model.
    const int versions[] = {0, 0xFFFF, 300, 410};
    theApp.m_nLoadVersion = versions[data[0] % 4];
    const int rotation = (data[1] & 1) ? 180 : 0;
    theApp.m_bDownloadMode = (data[1] >> 1) & 1;
    theApp.m_printer.Model = 1 + data[2] % 31;
    const int headOnLeft = (data[1] >> 2) & 1;
    velk::Archive ar(data + 3, size - 3);
    CPrinterPort port;
    try {
        while (!ar.AtEnd()) {
            std::unique_ptr<CVel> object = ReadVelObject(ar);
            velk::RecordingCanvas dc;
            object->Draw(dc, 100 + data[1]);
            std::string file;
            object->ExportDescriptionLine(file, -25, -51, 0, 816, 8980, 799, 589, rotation, 8.0f, 7.52f, headOnLeft);
            int field = 0, counter = 0, clock = 0, var = 0;
            object->m_bGraphicStored = (data[1] >> 3) & 1;
            object->WritePrintCommands(port, field, counter, clock, -25, -51, 0, 816, 8980, 799, 589, rotation,
                                       headOnLeft, var);
            object->Scale(0.5 + data[2] / 128.0, 1.5);
            velk::Point p{object->m_rect.right, object->m_rect.bottom};
            object->EnforceMinSize(object->m_rect.left, object->m_rect.top, p);
        }
    } catch (const velk::ArchiveException&) {
    }
    velk::SetMessageHandler(nullptr);
    return 0;
}
