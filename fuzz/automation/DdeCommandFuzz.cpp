// Runs the automation topic's command language on any text, with handlers
// that only check what they are given.
#include "automation/VelkDdeServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A failed check aborts the process, which the fuzzer reports as a crash. The entry point stores
// the input in the topic before Exec parses it, because the string handlers look their arguments
// up in that stored text. ReadDdeNumber then gets the same whole input directly.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class CheckingTopic : public CVelkDdeTopic {
public:
    std::string text;
    bool Arg(const std::string& a)
    {
        // An argument must be one unbroken piece of the input, so joined or altered characters
        // abort here. An empty argument passes, since find returns 0 for it.
        Check(a.size() <= kMaxDdeCommandLength && text.find(a) != std::string::npos);
        return true;
    }
    bool OpenLabel(const std::string& p) override { return Arg(p); }
    bool CloseLabel() override { return true; }
    bool CloseApp() override { return true; }
    bool PrintLabel(long long) override { return true; }
    bool SetVariable(const std::string& n, const std::string& v) override { return Arg(n) && Arg(v); }
    bool ExportPlv(const std::string& t) override
    {
        // The path may grow by at most the four characters of ".plv": a 5-character name gives 9
        // or fewer.
        Check(DdeExportPath(t, ".plv").size() <= t.size() + 4);
        return Arg(t);
    }
    bool ExportThb(const std::string& t) override { return Arg(t); }
    bool SelectPrinter(long long) override { return true; }
    bool SetPrinterSide(const std::string& t) override { return Arg(t); }
    bool SelectRs485Address(const std::string& t) override { return Arg(t); }
    bool SelectTcpIpAddress(const std::string& t) override { return Arg(t); }
    bool SelectTcpIpPort(long long) override { return true; }
    bool SelectPort(const std::string& t) override { return Arg(t); }
    bool PreviewLabel() override { return true; }
    bool DownloadLabels() override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckingTopic topic;
    topic.text = text;
    topic.Exec(text);
    bool overflow = false;
    ReadDdeNumber(text, overflow);
    return 0;
}
