// The program's automation server: service "Velk" with the command topic
// "Velk" (items "String1" = "S1", "String2" = "S2") beside the kit's
// "System" topic. One execute transaction carries one command of the
// command language below, answered TRUE or FALSE.
//
//   [WORD<argument>]     the command word anywhere in the text (in any
//                        letter case), its argument between delimiters
//                        searched in the text as received; the words are
//                        tried in the table's order and a word whose
//                        delimiters are missing lets the next one try
//
// While a print or download runs, or an earlier command has not answered
// yet (its dialogs open), every command but PREVIEWLAB answers FALSE and
// changes nothing; the earlier command answers its client when it ends.
#pragma once

#include "automation/DdeKit.h"

#include <string>

class CVelkDoc;

// Command words, in the order they are searched.
enum class DdeCommand {
    OpenLab,
    CloseLab,
    CloseApp,
    PrintLab,
    SetVar,
    Vlk2Plv,
    Vlk2Thb,
    SelectPrinter,
    SetPrinter,
    SelectPort,
    SelectRs485Addr,
    SelectTcpIpAddr,
    SelectTcpIpPort,
    PreviewLab,
    DownloadLab,
};

// A command text taken apart: the word executed and its arguments.
struct ParsedDdeCommand {
    DdeCommand command = DdeCommand::OpenLab;
    std::string argument;   // the one argument; SETVAR: the name
    std::string value;      // SETVAR: the value
};

// The longest command text taken.
constexpr size_t kMaxDdeCommandLength = 100;

// The command the text holds; false for a text that is too long, does not
// begin with "[", or holds no word whose delimiters are present. Text after
// a NUL is ignored.
bool ParseDdeCommand(const std::string& text, ParsedDdeCommand& parsed);

// A decimal number at the start of a text: leading blanks and a sign are
// taken, the first other non-digit ends it, no digits give 0. overflow is
// set when it does not fit in a 64-bit integer (value then clamped).
long long ReadDdeNumber(const std::string& text, bool& overflow);

// The export file name: the file name part of the text lower-cased (its
// folders keep their case), cut before its first ".vlk", and the extension
// appended.
std::string DdeExportPath(const std::string& text, const std::string& extension);

class CVelkDdeTopic : public CDDETopic {
public:
    bool Exec(const std::string& command) override;

    // The handlers, in the order of the command table.
    // The current label: the first label document still open.
    virtual CVelkDoc* GetLabelDocument();
    virtual bool OpenLabel(const std::string& path);
    virtual bool CloseLabel();
    virtual bool CloseApp();
    virtual bool PrintLabel(long long count);
    virtual bool SetVariable(const std::string& name, const std::string& value);
    virtual bool ExportPlv(const std::string& text);
    virtual bool ExportThb(const std::string& text);
    virtual bool SelectPrinter(long long number);
    virtual bool SetPrinterSide(const std::string& text);
    virtual bool SelectRs485Address(const std::string& text);
    virtual bool SelectTcpIpAddress(const std::string& text);
    virtual bool SelectTcpIpPort(long long number);
    virtual bool SelectPort(const std::string& text);
    virtual bool PreviewLabel();
    virtual bool DownloadLabels();

private:
    bool Export(const std::string& text, bool variables);
    int m_nRunning = 0;   // commands that have not answered yet
};

class CVelkDdeServer : public CDDEServer {
public:
    CVelkDdeServer();
    ~CVelkDdeServer() override;
    CVelkDdeTopic m_topics[10];   // only the first is used
    CDDEStringItem m_item1;
    CDDEStringItem m_item2;

protected:
    bool OnCreate() override;
};
