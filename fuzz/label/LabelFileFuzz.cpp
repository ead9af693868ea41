// Feeds arbitrary bytes to the label file reader. A file is either refused
// (ArchiveException) or read whole; a label that was read must write and
// read back again. Object records come from a stand-in class registered
// under the names of the label-object classes, with the record
//   WORD left, top, right, bottom, data kind, data source, STRING name,
//   WORD not-printable (not in files of load version 0 or 0xFFFF),
//   WORD extra (version 400 and above).
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class CFuzzObject : public CVel {
public:
    CFuzzObject(const std::string& name, int type) : m_name(name), m_type(type) {}
    const VelClassInfo* GetRuntimeClass() const override { return VelClassRegistry::Instance().Find(m_name); }
    int GetType() override { return m_type; }
    bool IsVariable() override { return m_nDataKind == 2 || m_nDataKind == 4 || m_nDataKind == 5; }
    void Scale(double fx, double fy) override
    {
        m_rect.left = ScaleCoordinate(m_rect.left, fx);
        m_rect.top = ScaleCoordinate(m_rect.top, fy);
        m_rect.right = ScaleCoordinate(m_rect.right, fx);
        m_rect.bottom = ScaleCoordinate(m_rect.bottom, fy);
    }
    void Serialize(velk::Archive& ar) override
    {
        ar.Word(m_rect.left);
        ar.Word(m_rect.top);
        ar.Word(m_rect.right);
        ar.Word(m_rect.bottom);
        ar.Word(m_nDataKind);
        ar.Word(m_source);
        ar.String(m_strName);
        if (ar.IsStoring()) {
            ar.WriteWordOf(m_bNotPrintable);
            if (theApp.m_nSaveVersion >= 400)
                ar.WriteWordOf(m_extra);
        } else {
            const int v = theApp.m_nLoadVersion;
            if (v != 0 && v != 0xFFFF)
                ar.Word(m_bNotPrintable);
            if (v >= 400 && v != 0xFFFF)
                ar.Word(m_extra);
        }
    }

private:
    std::string m_name;
    int m_type;
    int m_source = 0;
    int m_extra = 0;
};

void RegisterFuzzClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::pair<const char*, int> classes[] = {
        {"CText", TYPE_TEXT}, {"CBox", TYPE_BOX}, {"CLine", TYPE_LINE}, {"CBarCode", TYPE_BARCODE},
        {"CGs1Databar", TYPE_GS1_DATABAR}, {"CEllipse", TYPE_ELLIPSE},
    };
    for (auto [name, type] : classes) {
        std::string n = name;
        int t = type;
        VelClassInfo info;
        info.name = n;
        info.type = t;
        info.createForLoad = [n, t] { return new CFuzzObject(n, t); };
        info.createWithIndex = [n, t](int) { return new CFuzzObject(n, t); };
        VelClassRegistry::Instance().Register(info);
    }
}

velk::RecordingMessageHandler g_messages;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterFuzzClasses();
    velk::SetMessageHandler(&g_messages);
    g_messages.Clear();
    theApp.ResetToConstructorValues();
    // Half of the inputs read with the label's own printer on.
    theApp.m_printer.UsaStampanteinetichetta = size & 1;
    const PrinterSettings before = theApp.m_printer;

    CVelkDoc doc;
    velk::Archive in(data, size);
    bool read = true;
    try {
        doc.Serialize(in);
    } catch (const velk::ArchiveException&) {
        read = false;
    }
    if (!read) {
        // A refused file leaves nothing behind.
        if (!doc.IsEmpty() || !(theApp.m_printer == before))
            __builtin_trap();
        return 0;
    }
    const std::string written = doc.LabelBytes(410);
    CVelkDoc again;
    velk::Archive back(written.data(), written.size());
    try {
        again.Serialize(back);
    } catch (const velk::ArchiveException&) {
        __builtin_trap();
    }
    if (again.GetObjectCount() != doc.GetObjectCount())
        __builtin_trap();
    return 0;
}
