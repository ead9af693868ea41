// The paste decoder on arbitrary bytes: a payload either reads whole as an
// object list, whose objects are then written back and read again, or
// reads as nothing.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "editor/LabelClipboard.h"
#include "label/Vel.h"
#include "platform/MessageService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velk::RecordingMessageHandler messages;
    static const bool registered = (RegisterBarcodeClasses(), true);
    (void)registered;
    velk::SetMessageHandler(&messages);
    messages.Clear();
    const std::string payload(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<CVel>> objects;
    if (!DecodeLabelObjects(payload, objects)) {
        if (!objects.empty())
            std::abort();
        return 0;
    }
    std::vector<CVel*> pointers;
    for (const auto& o : objects)
        pointers.push_back(o.get());
    const std::string again = EncodeLabelObjects(pointers);
    std::vector<std::unique_ptr<CVel>> back;
    if (!DecodeLabelObjects(again, back) || back.size() != objects.size())
        std::abort();
    return 0;
}
