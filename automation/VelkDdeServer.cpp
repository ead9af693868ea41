/*
 * Turns bracketed text commands into work on the open labels, the printer settings and the print
 * port, and answers each with true or false. Exec parses the text, refuses it while a job or
 * another command is running, and passes the argument to one handler. Handlers that need a label
 * start from the first document in the application's list. Opening, closing, previewing and
 * quitting go through the AutomationHost, so it must be set before such commands arrive. The
 * server adds its topic and items in OnCreate and must shut down before they are destroyed.
 */
#include "automation/VelkDdeServer.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "automation/AutomationHost.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "port/OutputUi.h"
#include "port/PrintJob.h"
#include "port/PrinterPort.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <memory>

namespace {

// Not owned here; null until SetAutomationHost is called, so handlers test it at each use.
AutomationHost* g_host = nullptr;

constexpr int kErrorOpeningOutputFile = 47;   // "Error opening output file"
constexpr int kDownloadPauseMs = 2000;

const char* const kNotAvailable = "This automation command is not available in this program.";

// The delimiters of a word's argument(s).
struct WordForm {
    DdeCommand command;
    const char* word;
    const char* open;    // null: no argument
    const char* close;
};
// ParseDdeCommand tries these rows from the top and takes a word wherever it stands in the text,
// so the order decides when two words occur.
constexpr WordForm kWords[] = {
    {DdeCommand::OpenLab, "OPENLAB", "(\"", "\")"},
    {DdeCommand::CloseLab, "CLOSELAB", nullptr, nullptr},
    {DdeCommand::CloseApp, "CLOSEAPP", nullptr, nullptr},
    {DdeCommand::PrintLab, "PRINTLAB", "(", ")"},
    {DdeCommand::SetVar, "SETVAR", ",\"", "\")"},   // the value; the name between ("  and ",
    {DdeCommand::Vlk2Plv, "VLK2PLV", "(\"", "\")"},
    {DdeCommand::Vlk2Thb, "VLK2THB", "(\"", "\")"},
    {DdeCommand::SelectPrinter, "SELECTPRINTER", "(\"", "\")"},
    {DdeCommand::SetPrinter, "SETPRINTER", "(\"", "\")"},
    {DdeCommand::SelectPort, "SELECTPORT", "(\"", "\")"},
    {DdeCommand::SelectRs485Addr, "SELECTRS485ADDR", "(\"", "\")"},
    {DdeCommand::SelectTcpIpAddr, "SELECTTCPIPADDR", "(\"", "\")"},
    {DdeCommand::SelectTcpIpPort, "SELECTTCPIPPORT", "(\"", "\")"},
    {DdeCommand::PreviewLab, "PREVIEWLAB", "(", ")"},
    {DdeCommand::DownloadLab, "DOWNLOADLAB", nullptr, nullptr},
};

// Changes a to z alone, whatever the locale, so the bytes of UTF-8 letters and the length of the
// text stay as they are.
std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The text between the first open and the first close delimiter (empty
// when the close stands before the end of the open); false when one is
// missing.
bool Between(const std::string& text, const char* open, const char* close, std::string& out)
{
    // Both searches start at the beginning of the text. In [OPENLAB("a.vlk")] the open stands at 8
    // and the close at 15, so start is 10 and five characters, a.vlk, are taken.
    const size_t o = text.find(open);
    const size_t c = text.find(close);
    if (o == std::string::npos || c == std::string::npos)
        return false;
    const size_t start = o + std::char_traits<char>::length(open);
    out = c > start ? text.substr(start, c - start) : std::string();
    return true;
}

// The result is false in every case, so a handler can show the message and fail in one return.
bool NotAvailable()
{
    velk::MessageBoxText(kNotAvailable, velk::MB_OK | velk::MB_ICONERROR);
    return false;
}

} // namespace

AutomationHost* GetAutomationHost() { return g_host; }
void SetAutomationHost(AutomationHost* host) { g_host = host; }

// ---- the command language ----

bool ParseDdeCommand(const std::string& received, ParsedDdeCommand& parsed)
{
    // Without a NUL, find gives npos and substr takes the whole text.
    const std::string text = received.substr(0, received.find('\0'));
    if (text.size() > kMaxDdeCommandLength || text.empty() || text[0] != '[')
        return false;
    // Words are looked up in the capitals copy, but arguments are cut from the original text, so
    // paths and values keep their case.
    const std::string upper = UpperAscii(text);
    for (const WordForm& form : kWords) {
        if (upper.find(form.word) == std::string::npos)
            continue;
        // A row whose delimiters are missing may leave parsed partly filled and lets the later
        // rows try, so parsed counts only when the result is true.
        parsed = ParsedDdeCommand{};
        parsed.command = form.command;
        if (!form.open)
            return true;
        // Two arguments need two cuts: in [SETVAR("N","5")] the value 5 lies between ," and ") and
        // the name N between (" and ",. A missing value rejects this row, a missing name just
        // becomes empty.
        if (form.command == DdeCommand::SetVar) {
            if (!Between(text, form.open, form.close, parsed.value))
                continue;
            if (!Between(text, "(\"", "\",", parsed.argument))
                parsed.argument.clear();
            return true;
        }
        if (Between(text, form.open, form.close, parsed.argument))
            return true;
    }
    return false;
}

// Reads leading blanks, one sign and then digits up to the first other character: "12abc" gives
// 12, while "abc" or an empty text gives 0 without overflow.
long long ReadDdeNumber(const std::string& text, bool& overflow)
{
    overflow = false;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned long long value = 0;
    // A negative number may reach one further than a positive one, because LLONG_MIN has no
    // positive counterpart.
    const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + (negative ? 1 : 0);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Dividing the limit tests the next step without overflowing. After 922337203685477580 a
        // positive number can still take a 7 but not an 8. Once over, value stays at the limit and
        // the remaining digits are skipped.
        if (overflow || value > (limit - digit) / 10) {
            overflow = true;
            value = limit;
            continue;
        }
        value = value * 10 + digit;
    }
    // The magnitude of LLONG_MIN does not fit a long long, so it cannot be converted first and
    // then negated.
    if (negative)
        return value == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

// The folder keeps its case and the file name is lowered, then cut at its first ".vlk":
// "/tmp/Shop.VLK" with ".plv" gives "/tmp/shop.plv". A name without ".vlk" just gets the extension
// added.
std::string DdeExportPath(const std::string& text, const std::string& extension)
{
    const size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    std::string name = LowerAscii(slash == std::string::npos ? text : text.substr(slash + 1));
    const size_t cut = name.find(".vlk");
    if (cut != std::string::npos)
        name.resize(cut);
    return folder + name + extension;
}

bool CVelkDdeTopic::Exec(const std::string& command)
{
    ParsedDdeCommand p;
    if (!ParseDdeCommand(command, p))
        return false;
    // A running job keeps its document and printer, and a command that has
    // not answered yet (its dialogs or message boxes pump the loop) keeps
    // what it works on: nothing but the preview may run meanwhile.
    if (p.command != DdeCommand::PreviewLab && (PrintJobGuard::JobRunning() || m_nRunning > 0))
        return false;
    // The destructor lowers the count on every way out, exceptions included; a count left raised
    // would refuse all later commands but the preview. A preview is counted too, so it holds off
    // the others while it runs.
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    } running(m_nRunning);
    bool overflow = false;
    switch (p.command) {
    case DdeCommand::OpenLab:
        return OpenLabel(p.argument);
    case DdeCommand::CloseLab:
        return CloseLabel();
    case DdeCommand::CloseApp:
        return CloseApp();
    case DdeCommand::PrintLab: {
        const long long n = ReadDdeNumber(p.argument, overflow);
        // An overflowing number ends here, and the handler is not called with the clamped value.
        return !overflow && PrintLabel(n);
    }
    case DdeCommand::SetVar:
        return SetVariable(p.argument, p.value);
    case DdeCommand::Vlk2Plv:
        return ExportPlv(p.argument);
    case DdeCommand::Vlk2Thb:
        return ExportThb(p.argument);
    case DdeCommand::SelectPrinter: {
        const long long n = ReadDdeNumber(p.argument, overflow);
        return !overflow && SelectPrinter(n);
    }
    case DdeCommand::SetPrinter:
        return SetPrinterSide(p.argument);
    case DdeCommand::SelectPort:
        return SelectPort(p.argument);
    case DdeCommand::SelectRs485Addr:
        return SelectRs485Address(p.argument);
    case DdeCommand::SelectTcpIpAddr:
        return SelectTcpIpAddress(p.argument);
    case DdeCommand::SelectTcpIpPort: {
        const long long n = ReadDdeNumber(p.argument, overflow);
        return !overflow && SelectTcpIpPort(n);
    }
    case DdeCommand::PreviewLab:
        return PreviewLabel();
    case DdeCommand::DownloadLab:
        return DownloadLabels();
    }
    return false;
}

// ---- the handlers ----

CVelkDoc* CVelkDdeTopic::GetLabelDocument()
{
    // An empty list and a front document of another class both give null, so callers need just one
    // test.
    const auto& docs = theApp.m_labelDocuments.Items();
    return docs.empty() ? nullptr : dynamic_cast<CVelkDoc*>(docs.front());
}

bool CVelkDdeTopic::OpenLabel(const std::string& path)
{
    AutomationHost* host = GetAutomationHost();
    if (!host)
        return NotAvailable();
    // Everything is closed before the new label is opened, so a failed open does not bring the
    // earlier labels back. An empty path asks for the closing alone and succeeds.
    host->CloseAllDocuments();
    return path.empty() || host->OpenDocument(path);
}

bool CVelkDdeTopic::CloseLabel()
{
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return false;
    AutomationHost* host = GetAutomationHost();
    if (!host)
        return NotAvailable();
    return host->CloseDocument(*doc);
}

bool CVelkDdeTopic::CloseApp()
{
    AutomationHost* host = GetAutomationHost();
    if (!host)
        return NotAvailable();
    host->Quit(0);
    return true;
}

bool CVelkDdeTopic::PrintLabel(long long count)
{
    // a negative count or one past the job's count would mean billions
    if (count < 0 || count > INT_MAX)
        return false;
    theApp.SavePrinterSettings("Printer_tmp");
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return false;
    // DownloadLabels leaves this at 1, so a print has to reset it.
    theApp.m_bDownloadMode = 0;
    auto port = std::make_unique<CPrinterPort>();
    // Raised just while the port is opened, and lowered before the result is tested so that a
    // failed opening does not leave it set.
    theApp.m_bUnattendedOutput = 1;
    const bool opened = OpenJobPort(*port, *doc);
    theApp.m_bUnattendedOutput = 0;
    if (!opened)
        return false;
    doc->SendLabel(port.get(), static_cast<int>(count), false, nullptr);
    // The port is destroyed when this function returns, so the sending is waited for and the job
    // ended before that.
    port->WaitAllSent();
    doc->EndPrintJob(port.get());
    return true;
}

bool CVelkDdeTopic::SetVariable(const std::string& name, const std::string& value)
{
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return false;
    // Both texts are converted from UTF-8 first; the name is empty when the command had none.
    return doc->SetObjectDataByName(velk::FromUtf8(name), velk::FromUtf8(value));
}

bool CVelkDdeTopic::Export(const std::string& text, bool variables)
{
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return false;
    const std::string path = DdeExportPath(text, variables ? ".thb" : ".plv");
    std::string content;
    if (variables)
        doc->ExportVariableObjects(content);
    else
        doc->ExportDescription(content);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    // write may take fewer bytes than offered, so the next round goes on from done: if 4096 of
    // 10000 are taken, 5904 follow. Empty content skips the loop and still leaves an empty file
    // and success.
    for (size_t done = 0; written && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0)
            written = false;
        else
            done += static_cast<size_t>(n);
    }
    // A late write error may be reported only by close, so its result counts too.
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written) {
        velk::MessageBoxId(kErrorOpeningOutputFile, velk::MB_OK);
        return false;
    }
    return true;
}

bool CVelkDdeTopic::ExportPlv(const std::string& text) { return Export(text, false); }

bool CVelkDdeTopic::ExportThb(const std::string& text) { return Export(text, true); }

bool CVelkDdeTopic::SelectPrinter(long long number)
{
    if (number < 1 || number > velk::kModelListSize)
        return false;
    // Clients count printers from 1 and the list from 0, so number 1 selects index 0; the range
    // test above also lets the number fit an int.
    const int index = static_cast<int>(number - 1);
    theApp.m_printer.ModelLISTA = index;
    theApp.m_printer.Model = velk::ModelCodeForListIndex(index);
    theApp.SaveActivePrinter();
    return true;
}

bool CVelkDdeTopic::SetPrinterSide(const std::string& text)
{
    // Just the exact capital "L" gives 1; "l", an empty or any other text gives 0, and the command
    // does not fail.
    theApp.m_printer.PrinterSX = text == "L" ? 1 : 0;
    theApp.SaveActivePrinter();
    return true;
}

bool CVelkDdeTopic::SelectRs485Address(const std::string& text)
{
    const std::string upper = UpperAscii(text);
    velk::SettingsStore& store = velk::SettingsStore::Instance();
    // Compared in capitals, so "off" works too. It clears the flag and leaves the address in
    // place.
    if (upper == "OFF") {
        theApp.m_printer.Rs485On = 0;
    } else {
        bool overflow = false;
        const long long address = ReadDdeNumber(upper, overflow);
        // Refused before anything is assigned, so a bad address changes neither the printer nor
        // the store.
        if (overflow || address < 0 || address > 254)
            return false;
        theApp.m_printer.IndRs485 = static_cast<int>(address);
        theApp.m_printer.Rs485On = 1;
        store.WriteInt("Printer", "IndRs485", theApp.m_printer.IndRs485);
    }
    store.WriteInt("Printer", "Rs485On", theApp.m_printer.Rs485On);
    return true;
}

bool CVelkDdeTopic::SelectTcpIpAddress(const std::string& text)
{
    // Digits and dots pass unchanged; letters are kept in capitals.
    theApp.m_printer.IPaddress = UpperAscii(text);
    velk::SettingsStore::Instance().WriteString("Printer", "IPaddress", theApp.m_printer.IPaddress);
    return true;
}

bool CVelkDdeTopic::SelectTcpIpPort(long long number)
{
    // The range of TCP ports without 0, so a text with no digits, read as 0, is refused.
    if (number < 1 || number > 65535)
        return false;
    theApp.m_printer.IPport = static_cast<int>(number);
    velk::SettingsStore::Instance().WriteInt("Printer", "IPport", theApp.m_printer.IPport);
    return true;
}

bool CVelkDdeTopic::SelectPort(const std::string& text)
{
    theApp.m_printer.Port = text;
    theApp.SaveActivePrinter();
    return true;
}

bool CVelkDdeTopic::PreviewLabel()
{
    // The label is tested before the host: without a label the answer is a silent false, without a
    // host a message is shown.
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return false;
    AutomationHost* host = GetAutomationHost();
    if (!host)
        return NotAvailable();
    host->PreviewLabel(*doc);
    return true;
}

bool CVelkDdeTopic::DownloadLabels()
{
    theApp.SavePrinterSettings("Printer_tmp");
    theApp.m_bDownloadMode = 1;
    CVelkDoc* current = GetLabelDocument();
    if (!current)
        return false;
    // May be null, so each use of the window is guarded; from here on every return must destroy
    // it.
    std::unique_ptr<PrintProgressWindow> window = GetOutputUi().CreatePrintProgress();
    auto port = std::make_unique<CPrinterPort>();
    theApp.m_bUnattendedOutput = 1;
    const bool opened = OpenJobPort(*port, *current);
    theApp.m_bUnattendedOutput = 0;
    if (!opened) {
        if (window)
            window->Destroy();
        return false;
    }
    theApp.m_nNextDownloadNumber = 0;
    theApp.m_nDownloadObjectCounter = 0;
    // A copy of the list, because labels may close during the loop. Its pointers can then be
    // stale, so Contains must come before the cast or any other use of one.
    const std::vector<velk::Document*> docs = theApp.m_labelDocuments.Items();
    for (velk::Document* d : docs) {
        // a label closed while an earlier one was sent is skipped
        if (!theApp.m_labelDocuments.Contains(d))
            continue;
        auto* doc = dynamic_cast<CVelkDoc*>(d);
        if (!doc)
            continue;
        // Numbering runs on from label to label: the number SendLabel leaves behind is where the
        // next one starts. If the first label leaves 2, the second begins at 2.
        theApp.m_nDownloadNumber = theApp.m_nNextDownloadNumber;
        if (window)
            window->SetItemText(IDC_PROGRESS_MESSAGE, doc->GetTitle());
        doc->SendLabel(port.get(), 1, false, nullptr);
        theApp.m_nNextDownloadNumber = theApp.m_nDownloadNumber;
        // Follows each label sent, the last one included; skipped entries do not wait.
        WaitMilliseconds(kDownloadPauseMs);
    }
    port->WaitAllSent();
    current->EndPrintJob(port.get());
    if (window)
        window->Destroy();
    // Here the host is optional: without one the labels have still been sent and the answer stays
    // true.
    if (AutomationHost* host = GetAutomationHost())
        host->RepaintMainWindow();
    return true;
}

// ---- the server ----

CVelkDdeServer::CVelkDdeServer() = default;

// The base class holds plain pointers to the topics, which are members here and are gone before
// the base destructor runs, so the connections must be closed now.
CVelkDdeServer::~CVelkDdeServer() { Shutdown(); }

bool CVelkDdeServer::OnCreate()
{
    // velk-dde addresses its exec messages to this topic name, so the two must stay the same.
    m_topics[0].Create("Velk");
    // AddTopic and AddItem keep the pointers, so the topic and items have to live as long as the
    // server is registered.
    AddTopic(&m_topics[0]);
    m_item1.Create("String1");
    m_item2.Create("String2");
    m_topics[0].AddItem(&m_item1);
    m_topics[0].AddItem(&m_item2);
    m_item1.SetData("S1");
    m_item2.SetData("S2");
    return true;
}
