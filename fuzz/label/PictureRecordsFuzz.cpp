// The records of the Windows-font text, the processed picture and the plain
// bitmap from arbitrary bytes: each object read is written back and read
// again, drawn, described, sized, rescaled and asked for its printer graphic
// in every form, on a port that has no channel. (No GUI application runs, so
// the Windows-font text is not measured or rendered here.)
#include "app/VelkApp.h"
#include "label/EnImage.h"
#include "label/Image.h"
#include "label/TextGrMl.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CVel> Make(int which)
{
    switch (which % 3) {
    case 0: return std::make_unique<CTextGrMl>();
    case 1: return std::make_unique<CEnImage>();
    default: return std::make_unique<CImage>();
    }
}

uint32_t Get(const std::string& b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + size_t(i)]);
    return v;
}

void Put(std::string& b, size_t at, int n, uint32_t v)
{
    for (int i = 0; i < n; ++i)
        b[at + size_t(i)] = static_cast<char>(v >> (8 * i));
}

// The processed picture's record: a short name, four rectangle WORDs, the
// own flag, 21 settings, two flags, then Y and X percent.
void HoldPictureSizesLow(std::string& b)
{
    if (b.empty() || static_cast<uint8_t>(b[0]) == 0xFF)
        return;
    const size_t rect = 1 + static_cast<uint8_t>(b[0]);
    for (size_t i = 0; i < 4 && rect + 2 * i + 2 <= b.size(); ++i)
        Put(b, rect + 2 * i, 2, Get(b, rect + 2 * i, 2) % 1024);
    const size_t percent = rect + 2 * (4 + 1 + 21 + 2);
    for (size_t i = 0; i < 2 && percent + 4 * i + 4 <= b.size(); ++i)
        Put(b, percent + 4 * i, 4, Get(b, percent + 4 * i, 4) % 201);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velk::RecordingMessageHandler messages;
    velk::SetMessageHandler(&messages);
    messages.Clear();
    SetMonoBitmapByteLimit(1 << 20);
    if (size < 3)
        return 0;
    // The first byte chooses the class and the version being read, the
    // second the rotation, the head side and the model.
    const int versions[] = {0, 0xFFFF, 300, 410};
    theApp.m_nLoadVersion = versions[(data[0] >> 2) % 4];
    const int rotation = (data[1] & 1) ? 180 : 0;
    const int headOnLeft = (data[1] >> 1) & 1;
    theApp.m_printer.Model = 1 + (data[1] >> 2) % 31;
    // Large pictures are legal, but processing one takes seconds: the
    // inputs stay small, and a processed picture's rectangle and
    // percentages are held low so that every run is quick.
    if (size > 1024)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[0] % 3 == 1)
        HoldPictureSizesLow(bytes);
    velk::Archive ar(bytes.data(), bytes.size());
    CPrinterPort port;
    try {
        std::unique_ptr<CVel> object = Make(data[0]);
        object->Serialize(ar);
        velk::Archive out;
        object->Serialize(out);
        std::unique_ptr<CVel> again = Make(data[0]);
        velk::Archive back(out.Bytes().data(), out.Bytes().size());
        again->Serialize(back);

        velk::RecordingCanvas dc;
        object->Draw(dc, 100);
        std::string file;
        object->ExportDescriptionLine(file, -25, -51, 0, 816, 8980, 799, 589, rotation, 8.0f, 7.52f, headOnLeft);
        for (int mode = 0; mode < 3; ++mode) {
            theApp.m_bDownloadMode = mode > 0;
            object->m_bGraphicStored = mode == 2;
            int field = 0, counter = 0, clock = 0, var = 0;
            object->WritePrintCommands(port, field, counter, clock, -25, -51, 0, 816, 8980, 799, 589, rotation,
                                       headOnLeft, var);
        }
        object->WriteDownloadImage(port, 816, 8980, 799, 589, rotation);
        velk::Rect r = object->m_rect;
        r.right += 7;
        object->ConstrainResize(r, object->m_rect);
        object->Scale(0.75, 1.25);
    } catch (const velk::ArchiveException&) {
    }
    theApp.m_bDownloadMode = 0;
    velk::SetMessageHandler(nullptr);
    return 0;
}
