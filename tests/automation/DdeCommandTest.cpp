// The command language of the automation topic: which handler a command
// text reaches with which argument, on a topic whose handlers only record.
#include "automation/VelkDdeServer.h"
#include "port/PrintJob.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The inherited Exec parses the text, and these overrides record which handler it reached and with
// what argument, so the tests see the parsing alone. Every handler answers true, so a false from
// Exec means that none ran.
class RecordingTopic : public CVelkDdeTopic {
public:
    std::string calls;   // "WORD:argument" per call, ";" between
    bool Note(const std::string& what)
    {
        // The parentheses are needed: without them the + would belong to the ";" branch only, and
        // the first call would be recorded as an empty string.
        calls += (calls.empty() ? "" : ";") + what;
        return true;
    }
    bool OpenLabel(const std::string& p) override { return Note("OPENLAB:" + p); }
    bool CloseLabel() override { return Note("CLOSELAB"); }
    bool CloseApp() override { return Note("CLOSEAPP"); }
    bool PrintLabel(long long n) override { return Note("PRINTLAB:" + std::to_string(n)); }
    bool SetVariable(const std::string& n, const std::string& v) override { return Note("SETVAR:" + n + "|" + v); }
    bool ExportPlv(const std::string& t) override { return Note("VLK2PLV:" + t); }
    bool ExportThb(const std::string& t) override { return Note("VLK2THB:" + t); }
    bool SelectPrinter(long long n) override { return Note("SELECTPRINTER:" + std::to_string(n)); }
    bool SetPrinterSide(const std::string& t) override { return Note("SETPRINTER:" + t); }
    bool SelectRs485Address(const std::string& t) override { return Note("SELECTRS485ADDR:" + t); }
    bool SelectTcpIpAddress(const std::string& t) override { return Note("SELECTTCPIPADDR:" + t); }
    bool SelectTcpIpPort(long long n) override { return Note("SELECTTCPIPPORT:" + std::to_string(n)); }
    bool SelectPort(const std::string& t) override { return Note("SELECTPORT:" + t); }
    bool PreviewLabel() override { return Note("PREVIEWLAB"); }
    bool DownloadLabels() override { return Note("DOWNLOADLAB"); }
};

struct Case {
    std::string text;
    const char* call;   // "" when no handler runs (the answer is then FALSE)
};

// A new topic per case keeps the record of one command out of the next. The expected answer
// follows from the call text: non-empty means true.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        RecordingTopic topic;
        const bool result = topic.Exec(c.text);
        EXPECT_EQ(topic.calls, c.call) << c.text;
        EXPECT_EQ(result, *c.call != '\0') << c.text;
    }
}

TEST(DdeCommand, EachWordReachesItsHandlerWithItsArgument)
{
    // String arguments stand between (" and ") and arrive without the quotes. PRINTLAB takes a
    // bare number, while SELECTPRINTER and SELECTTCPIPPORT take theirs in quotes.
    RunCases({
        {"[OPENLAB(\"/labels/a.vlk\")]", "OPENLAB:/labels/a.vlk"},
        {"[CLOSELAB]", "CLOSELAB"},
        {"[CLOSEAPP]", "CLOSEAPP"},
        {"[PRINTLAB(5)]", "PRINTLAB:5"},
        {"[SETVAR(\"Name\",\"Value 1\")]", "SETVAR:Name|Value 1"},
        {"[VLK2PLV(\"Out/X.VLK\")]", "VLK2PLV:Out/X.VLK"},
        {"[VLK2THB(\"y\")]", "VLK2THB:y"},
        {"[SELECTPRINTER(\"3\")]", "SELECTPRINTER:3"},
        {"[SETPRINTER(\"L\")]", "SETPRINTER:L"},
        {"[SELECTPORT(\"COM2:\")]", "SELECTPORT:COM2:"},
        {"[SELECTRS485ADDR(\"off\")]", "SELECTRS485ADDR:off"},
        {"[SELECTTCPIPADDR(\"printer.local\")]", "SELECTTCPIPADDR:printer.local"},
        {"[SELECTTCPIPPORT(\"9100\")]", "SELECTTCPIPPORT:9100"},
        {"[PREVIEWLAB()]", "PREVIEWLAB"},
        {"[DOWNLOADLAB]", "DOWNLOADLAB"},
        // the closing bracket is not required
        {"[CLOSELAB", "CLOSELAB"},
    });
}

TEST(DdeCommand, WordsInCapitalsArgumentsInTheirOwnCase)
{
    RunCases({
        {"[openlab(\"My.Vlk\")]", "OPENLAB:My.Vlk"},
        {"[SetPrinter(\"l\")]", "SETPRINTER:l"},
        {"[closeLab]", "CLOSELAB"},
    });
}

TEST(DdeCommand, MalformedTextsAnswerFalse)
{
    // Words without an argument are not alike: CLOSELAB and DOWNLOADLAB run bare, while PREVIEWLAB
    // needs its parentheses.
    RunCases({
        {"OPENLAB(\"a.vlk\")", ""},          // no "["
        {" [CLOSELAB]", ""},
        {"", ""},
        {"[", ""},
        {"[HELLO(\"x\")]", ""},              // no word of the table
        {"[OPENLAB(a.vlk)]", ""},            // its only word lacks its delimiters
        {"[SETVAR(\"Name\")]", ""},          // SETVAR needs its value delimiters
        {"[PRINTLAB]", ""},
        {"[PREVIEWLAB]", ""},
    });
}

TEST(DdeCommand, TheLanguagesOwnConsequences)
{
    // The order of the table decides which word wins, not the order in the text. In the PRINTLAB
    // case the text between the parentheses begins with a quote and not a digit, so the number
    // read is 0.
    RunCases({
        // a word without its delimiters lets the next word of the table try
        {"[OPENLAB DOWNLOADLAB]", "DOWNLOADLAB"},
        {"[SELECTPRINTER(3) CLOSEAPP]", "CLOSEAPP"},
        // a word inside an argument counts: PRINTLAB comes before SETVAR and
        // takes what stands between the first "(" and the first ")"
        {"[SETVAR(\"PRINTLAB\",\"7\")]", "PRINTLAB:0"},
        {"[OPENLAB(\"closelab.vlk\")]", "OPENLAB:closelab.vlk"},
        {"[SETVAR(\"CLOSEAPP\",\"1\")]", "CLOSEAPP"},
        // SETVAR without its name delimiters: an empty name
        {"[SETVAR(Name,\"Value\")]", "SETVAR:|Value"},
        // the closing delimiter before the opening one: an empty argument
        {"[OPENLAB\")(\"x]", "OPENLAB:"},
        // each delimiter at its first occurrence
        {"[OPENLAB(\"a\")(\"b\")]", "OPENLAB:a"},
    });
}

TEST(DdeCommand, Numbers)
{
    // Reading skips leading blanks, takes a sign and digits, and stops at the first other
    // character; no digits give 0. 4294967296 is 2 to the 32nd, so a count cut to 32 bits would
    // turn up as 0.
    RunCases({
        {"[PRINTLAB(12)]", "PRINTLAB:12"},
        {"[PRINTLAB(  12)]", "PRINTLAB:12"},
        {"[PRINTLAB(\t+3)]", "PRINTLAB:3"},
        {"[PRINTLAB(-2)]", "PRINTLAB:-2"},       // the handler refuses it
        {"[PRINTLAB(12abc)]", "PRINTLAB:12"},
        {"[PRINTLAB(1 2)]", "PRINTLAB:1"},
        {"[PRINTLAB(abc)]", "PRINTLAB:0"},
        {"[PRINTLAB()]", "PRINTLAB:0"},
        {"[PRINTLAB(4294967296)]", "PRINTLAB:4294967296"},
        {"[PRINTLAB(99999999999999999999)]", ""},    // past 64 bits: refused before the handler
        {"[SELECTTCPIPPORT(\" 9100x\")]", "SELECTTCPIPPORT:9100"},
        {"[SELECTPRINTER(\"\")]", "SELECTPRINTER:0"},
    });
    bool overflow = false;
    // The lowest 64-bit value fits and is no overflow; one past the highest is held at LLONG_MAX,
    // and only the flag tells it from a real LLONG_MAX.
    EXPECT_EQ(ReadDdeNumber("-9223372036854775808", overflow), LLONG_MIN);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(ReadDdeNumber("9223372036854775808", overflow), LLONG_MAX);
    EXPECT_TRUE(overflow);
    // The blank after the sign ends the number before a digit is seen.
    EXPECT_EQ(ReadDdeNumber("- 5", overflow), 0);
}

TEST(DdeCommand, AtMost100CharactersAndNothingAfterANul)
{
    // 10 characters of command and 90 blanks are exactly the limit, so a single blank more is
    // refused.
    const std::string at100 = "[CLOSELAB]" + std::string(90, ' ');
    ASSERT_EQ(at100.size(), 100u);
    const std::string path95 = "[OPENLAB(\"" + std::string(87, 'p') + "\")]";
    ASSERT_EQ(path95.size(), 100u);
    // The temporary behind c_str() lives until the RunCases call ends, so the pointer holds while
    // the cases are read. The NUL texts pass their length, since a plain literal would end at the
    // NUL. The limit counts only what stands before the NUL: 211 characters still run as
    // [CLOSELAB], whereas the other text is cut before its closing delimiter.
    RunCases({
        {at100, "CLOSELAB"},
        {at100 + " ", ""},
        {path95, ("OPENLAB:" + std::string(87, 'p')).c_str()},
        {"[OPENLAB(\"" + std::string(88, 'p') + "\")]", ""},   // 101: a cut path could name another file
        {std::string("[CLOSELAB]\0", 11) + std::string(200, 'x'), "CLOSELAB"},
        {std::string("[OPENLAB(\"a\0b\")]", 16), ""},
        {std::string("\0[CLOSELAB]", 11), ""},
    });
}

TEST(DdeCommand, WhileAJobRunsOnlyThePreviewRuns)
{
    // The topic is never handed this guard, so the running job is state that the two share behind
    // the scenes; the guard has to stay acquired until all the refusals are checked.
    PrintJobGuard job;
    ASSERT_TRUE(job.Acquire(true));
    velk::ScopedMessageRecorder messages;
    for (const char* text : {"[OPENLAB(\"a.vlk\")]", "[CLOSELAB]", "[CLOSEAPP]", "[PRINTLAB(1)]",
                             "[SETVAR(\"a\",\"b\")]", "[VLK2PLV(\"x\")]", "[SELECTPRINTER(\"3\")]",
                             "[SETPRINTER(\"L\")]", "[SELECTPORT(\"FILE\")]", "[SELECTRS485ADDR(\"1\")]",
                             "[SELECTTCPIPADDR(\"h\")]", "[SELECTTCPIPPORT(\"1\")]", "[DOWNLOADLAB]"}) {
        RecordingTopic topic;
        EXPECT_FALSE(topic.Exec(text)) << text;
        EXPECT_EQ(topic.calls, "") << text;
    }
    RecordingTopic topic;
    EXPECT_TRUE(topic.Exec("[PREVIEWLAB()]"));
    EXPECT_EQ(topic.calls, "PREVIEWLAB");
    // Refused commands must put up no message; the sender learns of the refusal from the false
    // answer alone.
    EXPECT_TRUE(messages.shown.empty());
    job.Release();
    EXPECT_TRUE(topic.Exec("[CLOSELAB]"));
}

TEST(DdeCommand, ExportNames)
{
    struct Name {
        const char* text;
        const char* ext;
        const char* path;
    };
    // The folder part is kept, the file name is put in lower case and its extension is replaced; a
    // doubled one, as in a.vlk.vlk, goes whole. An empty text leaves just the extension.
    const Name names[] = {
        {"X.VLK", ".plv", "x.plv"},
        {"/Data/Labels/Pallet.VLK", ".plv", "/Data/Labels/pallet.plv"},   // folders keep their case
        {"/Data/Pallet", ".thb", "/Data/pallet.thb"},
        {"a.vlk.vlk", ".plv", "a.plv"},
        {"Box.Vlk.Old", ".thb", "box.thb"},
        {"", ".plv", ".plv"},
    };
    for (const Name& n : names)
        EXPECT_EQ(DdeExportPath(n.text, n.ext), n.path) << n.text;
}

} // namespace
