// The sequence builder: base-memory records and extended-memory / RAM-card
// records captured through the job composer, byte for byte, with scripted
// dialogs in a temporary current folder.
#include "keypad/KeypadSequence.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/keypad/KeypadTestSupport.h"

using namespace keypadtest;
using namespace keypad;
using velk::test::ReadFile;
using velk::test::WriteFile;

namespace {

// A picture whose output is wrapped in the logo markers.
class TestLogo : public TestObject {
public:
    TestLogo() : TestObject(TYPE_IMAGE, DATA_FIXED, "L") { m_rect = velk::Rect(100, 60, 200, 160); }
    // The markers let the tests see what becomes of the lines between them: a variable logo loses
    // "?LOGO", a fixed one keeps it, and the markers themselves appear in neither record.
    int WritePrintCommands(CPrinterPort& port, int&, int&, int&, int, int, int, int, int, int, int, int, int,
                           int&) override
    {
        port.WriteString("xxxLOGI\r\n?LOGO\r\nxxxLOGF\r\n");
        return 0;
    }
};

class KeypadSequence : public KeypadTest {
protected:
    std::string Base() { return ReadFile("default.ke2"); }
};

TEST_F(KeypadSequence, LogoPositionsInTheFourRows)
{
    struct Case {
        int rotate180, headOnLeft, x, y;
    };
    // Code 9 at full resolution: H 832; X 399, Y 600, offset 10.
    const Case cases[] = {{0, 0, 673, 482}, {0, 1, 241, 482}, {1, 0, 491, 9}, {1, 1, 59, 9}};
    for (const Case& c : cases) {
        auto doc = NewDoc(9);
        doc->m_nOffset = 10;
        doc->m_bRotate180 = c.rotate180;
        theApp.m_printer.PrinterSX = c.headOnLeft;
        TestObject* logo = AddLogo(*doc, velk::Rect(100, 60, 200, 160));
        const LogoPosition p = KeypadLogoPosition(*doc, *logo);
        EXPECT_EQ(p.x, c.x) << c.rotate180 << c.headOnLeft;
        EXPECT_EQ(p.y, c.y) << c.rotate180 << c.headOnLeft;
    }
}

TEST_F(KeypadSequence, ABaseRecordWithALogoAndAPromptOverThreeFields)
{
    // Code 11: H 816, so x = 816 - 200 + 41 = 657, scaled to 617.
    auto doc = NewDoc(11);
    // Set explicitly, since the expected numbers are those of the unturned label; the tests that
    // leave the flag alone get the turned ones, such as y 19.
    doc->m_bRotate180 = 0;
    AddLogo(*doc, velk::Rect(100, 60, 200, 160));
    AddKeyboard(*doc, "V1", "Weight");
    AddKeyboard(*doc, "V2", "Price");
    AddKeyboard(*doc, "V3", "Total");
    ui.names.push_back({.keep = true});
    ui.logos.push_back({CKeypadLogoDlg::VARIABLE, "Apples"});
    // One prompt over three tracks covers V1, V2 and V3. That is why there is a single "p,3" line
    // and why only the first field's description is proposed.
    ui.prompts.push_back({.type = KEYPAD_INPUT_NUMERIC, .tracks = 3});
    doc->OnKeypadAddBase();
    // The logo line comes before the prompt lines. Its x is 657 x 0.94 = 617.58, cut to 617; y is
    // not scaled and is 482 as for code 9.
    EXPECT_EQ(Base(), "A,Shop\r\nl,617,482,Apples\r\np,3\r\nn,Weight\r\n$!\r\n");
    EXPECT_EQ(ui.proposedNames, std::vector<std::string>{"Shop"});
    EXPECT_EQ(ui.proposedDescriptions, std::vector<std::string>{"Weight"});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KeypadSequence, TheFirstLogoChoosesTheMode)
{
    {
        SCOPED_TRACE("Fixed first: no line and no further dialog");
        auto doc = NewDoc(9);
        AddLogo(*doc, velk::Rect(100, 60, 200, 160));
        AddLogo(*doc, velk::Rect(100, 60, 200, 160));
        // The second answer is there to be left over: the count of one dialog below proves that
        // the pass stopped after the first logo.
        ui.logos = {{CKeypadLogoDlg::FIXED, "A"}, {CKeypadLogoDlg::VARIABLE, "B"}};
        std::string out;
        EXPECT_EQ(RunLogoPass(*doc, out), LOGO_FIXED);
        EXPECT_EQ(out, "");
        EXPECT_EQ(ui.logoDialogs, 1);
    }
    {
        SCOPED_TRACE("Variable first: later Fixed skips, Fixed in memory writes");
        auto doc = NewDoc(9);
        // Each logo lies one dot further right, so x tells which one wrote a line: 491 is the
        // first and 493 the third. The missing 492 is the one answered as Fixed. The empty name of
        // the first becomes "Logo NoName".
        for (int i = 0; i < 3; ++i)
            AddLogo(*doc, velk::Rect(100 + i, 60, 200 + i, 160));
        // The scripted dialogs belong to the fixture and outlive the block, so the count has to
        // start again for each one.
        ui.logoDialogs = 0;
        ui.logos = {{CKeypadLogoDlg::VARIABLE, ""}, {CKeypadLogoDlg::FIXED, "B"}, {CKeypadLogoDlg::FIXED_IN_MEMORY, "C"}};
        std::string out;
        EXPECT_EQ(RunLogoPass(*doc, out), LOGO_VARIABLE);
        EXPECT_EQ(out, "l,491,19,Logo NoName\r\nl,493,19,C\r\n");
        EXPECT_EQ(ui.logoDialogs, 3);
    }
    {
        SCOPED_TRACE("Fixed in memory first");
        auto doc = NewDoc(9);
        AddLogo(*doc, velk::Rect(100, 60, 200, 160));
        AddLogo(*doc, velk::Rect(100, 60, 200, 160));
        ui.logoDialogs = 0;
        ui.logos = {{CKeypadLogoDlg::FIXED_IN_MEMORY, "A"}};
        std::string out;
        EXPECT_EQ(RunLogoPass(*doc, out), LOGO_FIXED_IN_MEMORY);
        EXPECT_EQ(out, "");
        EXPECT_EQ(ui.logoDialogs, 1);
    }
}

TEST_F(KeypadSequence, PromptLinesByTypeAndMemory)
{
    // The skip is the number of further fields that the prompt covers besides its own; the prompt
    // pass moves past them without a dialog.
    struct Case {
        bool base;
        int type, tracks;
        const char* data;
        std::string lines;
        int skip;
    };
    // In base memory the skip is tracks less one for each type, and a default is not written. In
    // extended memory a default turns "n" and "a" into "N" and "A" and follows the description.
    // There the database types skip by their data instead: "1,2,3" covers three fields and skips
    // two, while in "12,4,5" the first number is padded to 00012 and only 4 and 5 count, so one is
    // skipped. With the lone "7" the padded number is 00000.
    const Case cases[] = {
        {true, KEYPAD_INPUT_NUMERIC, 2, "", "p,2\r\nn,Qty\r\n", 1},
        {true, KEYPAD_INPUT_ALPHANUMERIC, 1, "", "p,1\r\na,Qty\r\n", 0},
        {true, KEYPAD_INPUT_NUMERIC_DEFAULT, 1, "12", "p,1\r\nn,Qty\r\n", 0},
        {true, KEYPAD_INPUT_ALPHANUMERIC_DEFAULT, 1, "ab", "p,1\r\na,Qty\r\n", 0},
        {true, KEYPAD_INPUT_DB_INDEX, 3, "1,2", "", 2},
        {true, KEYPAD_INPUT_DB_SCROLL, 2, "12,4,5", "p,2\r\n", 1},
        {true, KEYPAD_INPUT_NONE, 4, "", "p,4\r\n", 3},
        {false, KEYPAD_INPUT_NUMERIC, 1, "", "p,1\r\nn,Qty\r\n", 0},
        {false, KEYPAD_INPUT_ALPHANUMERIC, 5, "", "p,5\r\na,Qty\r\n", 4},
        {false, KEYPAD_INPUT_NUMERIC_DEFAULT, 1, "12", "p,1\r\nN,Qty,12\r\n", 0},
        {false, KEYPAD_INPUT_ALPHANUMERIC_DEFAULT, 2, "ab", "p,2\r\nA,Qty,ab\r\n", 1},
        {false, KEYPAD_INPUT_DB_INDEX, 1, "1,2,3", "p,1\r\nd,Qty,1,2,3\r\n", 2},
        {false, KEYPAD_INPUT_DB_SCROLL, 1, "12,4,5", "p,1\r\nD,Qty,00012,4,5\r\n", 1},
        {false, KEYPAD_INPUT_DB_SCROLL, 1, "7", "p,1\r\nD,Qty,00000,7\r\n", 0},
        {false, KEYPAD_INPUT_NONE, 2, "", "p,2\r\n", 1},
        // CR and LF never reach a line.
        {false, KEYPAD_INPUT_ALPHANUMERIC_DEFAULT, 1, "a\r\nb", "p,1\r\nA,Qty,ab\r\n", 0},
    };
    for (const Case& c : cases) {
        // The line feed inside the description is there on purpose: each expected line reads
        // "Qty", so a break in the text cannot split a line in the file.
        const PromptLines r = KeypadPromptLines(c.base, c.type, c.tracks, "Q\nty", c.data);
        EXPECT_EQ(r.lines, c.lines) << c.base << " type " << c.type;
        EXPECT_EQ(r.skip, c.skip) << c.base << " type " << c.type;
    }
}

TEST_F(KeypadSequence, TheExtendedPromptPassSkipsTheFieldsADatabaseSearchFills)
{
    auto doc = NewDoc(9);
    // Data and description are the same word, so the output and the list of proposals show which
    // field a dialog was for.
    for (const char* data : {"One", "Two", "Three", "Four", "Five", "Six", "Seven"})
        AddKeyboard(*doc, data, data);
    // The first answer covers One to Three, so the next dialog is for Four; the second covers Four
    // and Five, so the next is for Six. There the empty description and the missing default are
    // both filled from the field, which gives "N,Six,Six".
    ui.prompts = {{.type = KEYPAD_INPUT_DB_INDEX, .description = "Desc", .defaultData = "1,2,3"},
                  {.type = KEYPAD_INPUT_DB_SCROLL, .description = "Desc", .defaultData = "12,4,5"},
                  {.type = KEYPAD_INPUT_NUMERIC_DEFAULT, .description = ""}};
    std::string out;
    EXPECT_TRUE(RunPromptPass(*doc, false, out));
    // The last field gets the dialog again (a prompt with a default covers
    // one field): no type chosen, the head alone.
    EXPECT_EQ(out, "p,1\r\nd,Desc,1,2,3\r\np,1\r\nD,Desc,00012,4,5\r\np,1\r\nN,Six,Six\r\np,1\r\n");
    EXPECT_EQ(ui.proposedDescriptions, (std::vector<std::string>{"One", "Four", "Six", "Seven"}));
}

TEST_F(KeypadSequence, AddingToEmptyAbsentAndEndedFiles)
{
    struct Case {
        const char* what;
        bool present;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"absent", false, "", "A,Shop\r\n$!\r\n"},
        {"empty", true, "", "A,Shop\r\n$!\r\n"},
        {"ended by $!", true, "B,Old\r\n$!\r\n", "B,Old\r\n$$\r\nA,Shop\r\n$!\r\n"},
        {"received with LF only", true, "B,Old\nl,1,2,L\n$!\n", "B,Old\nl,1,2,L\n$$\r\nA,Shop\r\n$!\r\n"},
        {"without an end line", true, "B,Old\r\np,1", "B,Old\r\np,1\r\n$$\r\nA,Shop\r\n$!\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one folder, so the file of the previous round must go first; otherwise
        // the absent case would append to it.
        std::remove("default.ke2");
        if (c.present)
            WriteFile("default.ke2", c.before);
        auto doc = NewDoc(9);
        ui.names.push_back({.name = ""});   // an empty name is the title
        doc->OnKeypadAddBase();
        EXPECT_EQ(Base(), c.after);
    }
    // Cancel writes nothing (an absent file is left created empty).
    std::remove("default.ke2");
    auto doc = NewDoc(9);
    ui.names.push_back({.ok = false});
    doc->OnKeypadAddBase();
    EXPECT_EQ(Base(), "");
    // A name with a line break stays on its line; format letter of the label.
    doc->m_nLayoutLetter = 'C';
    // The cancelled run left an empty file, so this record starts without a separator. Kept as
    // typed, the break in the name would put "Lines" on a line of its own inside the record.
    ui.names.push_back({.name = "Two\r\nLines"});
    doc->OnKeypadAddBase();
    EXPECT_EQ(Base(), "C,TwoLines\r\n$!\r\n");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KeypadSequence, ABaseRecordEndsEvenWhenAPromptIsCancelled)
{
    auto doc = NewDoc(9);
    doc->m_bRotate180 = 0;
    AddKeyboard(*doc, "V1", "Weight");
    AddKeyboard(*doc, "V2", "Price");
    ui.names.push_back({.name = "Cheese"});
    // With one track the first prompt covers V1 alone, so V2 gets its own dialog, which is the one
    // cancelled. The count of two proposals confirms that it was reached.
    ui.prompts = {{.type = KEYPAD_INPUT_DB_INDEX, .tracks = 1, .defaultData = "1"}, {.ok = false}};
    doc->OnKeypadAddBase();
    // Type 4 writes nothing in base memory.
    EXPECT_EQ(Base(), "A,Cheese\r\n$!\r\n");
    EXPECT_EQ(ui.proposedDescriptions.size(), 2u);
}

TEST_F(KeypadSequence, AFileThatCannotBeOpenedShowsItsPlace)
{
    // A folder under the file's name makes opening it for writing fail whatever rights the user
    // has.
    ASSERT_TRUE(velk::MakeFolders(folder + "/default.ke2"));
    ASSERT_TRUE(velk::MakeFolders(folder + "/default.kfl"));
    auto doc = NewDoc(9);
    doc->OnKeypadAddBase();
    doc->OnKeypadAddExtended();
    // An assertion that ends the test, because the next lines index into the list and would read
    // past its end if a message were missing.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(A)");
    EXPECT_EQ(messages.shown[1].text, "Error opening output file(B)");
    // No name was asked for, so the output file is opened before the name dialog. The ready flag
    // must be back at 1 on this early way out as well.
    EXPECT_TRUE(ui.proposedNames.empty());
    EXPECT_EQ(doc->m_bReady, 1);
}

// ---------------------------------------------------------------------------
// Extended memory and RAM card.

// The job settings of code 9 for the test label, up to the resolution line.
std::vector<std::string> Settings9()
{
    // The tests for code 9 share these lines whatever the label holds, so each test spells out
    // only what follows them.
    return {"?67&0", "?69&0", "?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0", "?43&0", "?44&1",
            "?60&1", "?76&00000000", "?68&0", "?06&-90", "?83&0,0,0", "?83&0,1,0", "?83&0,2,0", "?83&0,3,0",
            "?83&1,0,0", "?83&1,1,0", "?83&1,2,0", "?83&1,3,0", "?83&1,4,0", "?83&1,5,0", "?20&2,0", "?20&3,0",
            "?12&1"};
}
// Code 12 with "StileStampa" (charset 3, start applicator and pick on).
std::vector<std::string> Settings12()
{
    // Compared with code 9 there are eleven "?A2" lines in front, and "?63&0" and "?66&0" stand
    // among the others; the remaining lines are the same and in the same order.
    return {"?A2&1,3", "?A2&2,1", "?A2&4,0", "?A2&17,1", "?A2&5,1", "?A2&7,0", "?A2&8,0", "?A2&9,1", "?A2&10,1",
            "?A2&11,1", "?A2&12,5", "?67&0", "?69&0", "?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0",
            "?63&0", "?43&0", "?44&1", "?60&1", "?76&00000000", "?68&0", "?06&-90", "?66&0", "?83&0,0,0",
            "?83&0,1,0", "?83&0,2,0", "?83&0,3,0", "?83&1,0,0", "?83&1,1,0", "?83&1,2,0", "?83&1,3,0",
            "?83&1,4,0", "?83&1,5,0", "?20&2,0", "?20&3,0", "?12&1"};
}

class ExtendedSequence : public KeypadSequence {
protected:
    // Logo (when asked), ellipse graphic, fixed text; printed turned.
    std::unique_ptr<CVelkDoc> GraphicLabel(int model, bool logo)
    {
        auto doc = NewDoc(model);
        // Settings12 expects these values. They are global, so they are set only for the model
        // that needs them.
        if (model == 12) {
            theApp.m_general.StileStampa = 1;
            theApp.m_printer.Charset = 3;
            theApp.m_printer.StartApp = 1;
            theApp.m_printer.Pick = 1;
        }
        if (logo)
            doc->AddObject(new TestLogo);
        // The order of adding is the order in the captured stream: the logo if there is one, then
        // the graphic, then the text as "#T".
        doc->AddObject(new TestGraphic);
        Add(*doc, TYPE_TEXT, DATA_FIXED, "T");
        return doc;
    }
    std::string Extended() { return ReadFile("default.kfl"); }
};

TEST_F(ExtendedSequence, Code9VariableLogoCutsTheLogoAndKeepsTheGraphic)
{
    auto doc = GraphicLabel(9, true);
    ui.logos.push_back({CKeypadLogoDlg::VARIABLE, "Apples"});
    doc->OnKeypadAddExtended();
    // "?LOGO" is gone, while the graphic's lines stay in place. The logo's own line follows the
    // whole stream, just before the end line.
    EXPECT_EQ(Extended(), Lines({{"Shop"}, Settings9(),
                                 {"?22&10,20,8,2,0", "?17&10,20;FF", "?17&;F", "?17&.", "#T", "?50&0",
                                  "l,491,19,Apples", "$!"}}));
    // Reports each unexpected message with its number and text, which says more on failure than a
    // bare check for an empty list.
    for (const auto& m : messages.shown)
        ADD_FAILURE() << m.textId << " " << m.text;
    EXPECT_EQ(doc->m_bReady, 1);
    // The capture goes through work files in the current folder; none may be left, since a later
    // capture uses the same names.
    EXPECT_FALSE(velk::FileExists("__keypad.out"));
    EXPECT_FALSE(velk::FileExists("__keypco.out"));
    EXPECT_FALSE(velk::FileExists("__ttf.out"));
    EXPECT_EQ(ui.waitCursor, 0);
}

TEST_F(ExtendedSequence, Code9FixedLogoKeepsEveryCommand)
{
    auto doc = GraphicLabel(9, true);
    ui.logos.push_back({CKeypadLogoDlg::FIXED, "Apples"});
    doc->OnKeypadAddRamCard();
    // Same label as in the variable case, but "?LOGO" stays in the stream and no "l," line is
    // added. The target is the RAM-card file.
    EXPECT_EQ(ReadFile("default.krc"),
              Lines({{"Shop"}, Settings9(),
                     {"?LOGO", "?22&10,20,8,2,0", "?17&10,20;FF", "?17&;F", "?17&.", "#T", "?50&0", "$!"}}));
    EXPECT_EQ(theApp.m_bDownloadMode, 0);
}

TEST_F(ExtendedSequence, Code9FixedInMemoryMovesTheGraphicsAfterTheStream)
{
    auto doc = GraphicLabel(9, false);
    // This label has no logo, so no logo dialog can choose the mode; the choice comes from the
    // name dialog instead.
    ui.names.push_back({.keep = true, .memoryMode = true});
    doc->OnKeypadAddExtended();
    // Captured in download mode: the stored graphic becomes direct graphic
    // lines after the stream, its recall goes.
    EXPECT_EQ(Extended(), Lines({{"Shop"}, Settings9(),
                                 {"?04&A", "?79&A,0,0,80,10,-90,0,00000000,00000001", "?79&A,1,2,00000000,00000000",
                                  "#T", "?05&A", "?50&0", "?17&10,20;", "?17&;FF", "?17&;F", "?17&.", "$!"}}));
    EXPECT_EQ(theApp.m_bDownloadMode, 1);   // left on, as the download command leaves it
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ExtendedSequence, Code12WithStileStampaInTheThreeModes)
{
    {
        SCOPED_TRACE("variable: x of the logo scaled");
        auto doc = GraphicLabel(12, true);
        ui.logos = {{CKeypadLogoDlg::VARIABLE, "Apples"}};
        doc->OnKeypadAddExtended();
        // x = 100 + 816 - 399 - 42 = 475, x 0.94 = 446.5
        EXPECT_EQ(Extended(), Lines({{"Shop"}, Settings12(),
                                     {"?22&10,20,8,2,0", "?17&10,20;FF", "?17&;F", "?17&.", "#T", "?50&0",
                                      "l,446,19,Apples", "$!"}}));
    }
    // The next block expects its record to be alone in the file. There is no such removal before
    // the third block, which needs the second one's record in front of its own.
    std::remove("default.kfl");
    {
        SCOPED_TRACE("fixed");
        auto doc = GraphicLabel(12, false);
        doc->OnKeypadAddExtended();
        EXPECT_EQ(Extended(), Lines({{"Shop"}, Settings12(),
                                     {"?22&10,20,8,2,0", "?17&10,20;FF", "?17&;F", "?17&.", "#T", "?50&0", "$!"}}));
    }
    {
        SCOPED_TRACE("fixed in memory, added after the first");
        auto doc = GraphicLabel(12, true);
        ui.logos = {{CKeypadLogoDlg::FIXED_IN_MEMORY, "Apples"}};
        ui.names.push_back({.name = "Second"});
        doc->OnKeypadAddExtended();
        // The first record without its end line: appending turns "$!" into the "$$" that opens the
        // second part of the expected text.
        const std::string first =
            Lines({{"Shop"}, Settings12(), {"?22&10,20,8,2,0", "?17&10,20;FF", "?17&;F", "?17&.", "#T", "?50&0"}});
        // With a logo in this mode "?LOGO" stands twice: once between "?A0&1" and "?A1&0" ahead of
        // the stream, and once at the logo's place within it. The graphic again moves behind
        // "?50&0".
        EXPECT_EQ(Extended(),
                  first + Lines({{"$$", "Second"}, Settings12(),
                                 {"?A0&1", "?LOGO", "?A1&0", "?04&A", "?79&A,0,0,80,10,-90,0,00000000,00000001",
                                  "?79&A,1,2,00000000,00000000", "?LOGO", "#T", "?05&A", "?50&0", "?17&10,20;",
                                  "?17&;FF", "?17&;F", "?17&.", "$!"}}));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ExtendedSequence, ACaptureLeftFromBeforeIsNotTaken)
{
    // Code 1 composes nothing: the command stops with (D) and the record is
    // its name line, whatever an earlier capture left.
    WriteFile("__keypad.out", "?stale\r\n");
    auto doc = NewDoc(1);
    Add(*doc, TYPE_TEXT, DATA_FIXED, "T");
    doc->OnKeypadAddExtended();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(D)");
    EXPECT_EQ(Extended(), "Shop\r\n$!\r\n");
    EXPECT_EQ(doc->m_bReady, 1);
}

TEST_F(ExtendedSequence, ALabelTheComposerRefusesGivesNoCommands)
{
    // Five printer counters: the composer refuses the label (string 42)
    // before it writes anything, so the record keeps its name line alone.
    auto doc = NewDoc(9);
    for (int i = 0; i < 5; ++i)
        Add(*doc, TYPE_TEXT, DATA_PRINTER_COUNTER, "C" + std::to_string(i));
    doc->OnKeypadAddExtended();
    // Exactly one message: the refusal is not followed by the file error (D) that a label without
    // any output gives in the test above.
    EXPECT_EQ(messages.Ids(), std::vector<int>{42});
    EXPECT_EQ(Extended(), "Shop\r\n$!\r\n");
    EXPECT_FALSE(velk::FileExists("__keypad.out"));
    EXPECT_EQ(doc->m_bReady, 1);
}

TEST_F(ExtendedSequence, SoftwareCountersAndPcTimeAreRefused)
{
    for (int kind : {DATA_SOFTWARE_COUNTER, DATA_PC_TIME}) {
        // The recorder is shared by both rounds; without clearing, the second would find two
        // messages.
        messages.Clear();
        auto doc = NewDoc(9);
        Add(*doc, TYPE_TEXT, kind, "S");
        doc->OnKeypadAddExtended();
        EXPECT_EQ(messages.Ids(), std::vector<int>{135});
        EXPECT_EQ(messages.shown[0].text, "KEYPAD - Software counter not allowed.");
        // The refusal comes before anything is touched: no file is created, whereas a cancelled
        // name dialog leaves an empty one.
        EXPECT_FALSE(velk::FileExists("default.kfl"));
        EXPECT_FALSE(velk::SettingsStore::Instance().Has("Printer_tmp", "Model"));   // no job begun
        EXPECT_TRUE(ui.proposedNames.empty());
        EXPECT_EQ(doc->m_bReady, 1);
    }
}

TEST_F(ExtendedSequence, PromptsFollowTheStreamAndACancelEndsTheRecord)
{
    auto doc = NewDoc(9);
    Add(*doc, TYPE_TEXT, DATA_FIXED, "T");
    AddKeyboard(*doc, "V1", "Weight");
    AddKeyboard(*doc, "V2", "Price");
    AddKeyboard(*doc, "V3", "Total");
    // The three values cover all three keyboard fields, so one scripted answer is enough. The
    // fields themselves leave no command in the stream, only the fixed text does.
    ui.prompts = {{.type = KEYPAD_INPUT_DB_INDEX, .description = "Desc", .defaultData = "1,2,3"}};
    doc->OnKeypadAddExtended();
    EXPECT_EQ(Extended(), Lines({{"Shop"}, Settings9(),
                                 {"?04&A", "?05&A", "#T", "?50&0", "p,1", "d,Desc,1,2,3", "$!"}}));
    std::remove("default.kfl");
    ui.prompts = {{.ok = false}};
    doc->OnKeypadAddExtended();
    // Cancelling a prompt drops the captured stream too; the name line and the end line remain, so
    // the file can still be appended to.
    EXPECT_EQ(Extended(), "Shop\r\n$!\r\n");
    EXPECT_EQ(doc->m_bReady, 1);
}

TEST_F(ExtendedSequence, TheActiveProfileComesBackWhicheverWayTheCommandEnds)
{
    theApp.m_printer.NomeStampante = "Active";
    theApp.m_printer.Model = 16;
    theApp.m_printer.UsaStampanteinetichetta = 1;
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        auto doc = GraphicLabel(9, false);
        // Set again after the label is built for code 9, so the active profile is 16 when the
        // command starts. The label's copy then differs from it in name and model, and a profile
        // not put back would show in either.
        theApp.m_printer.Model = 16;
        doc->m_printerConfig = theApp.m_printer;
        doc->m_printerConfig.NomeStampante = "Label's own";
        doc->m_printerConfig.Model = 9;
        ui.names.push_back({.ok = !cancel, .keep = true});
        std::remove("default.kfl");
        doc->OnKeypadAddExtended();
        EXPECT_EQ(theApp.m_printer.NomeStampante, "Active");
        EXPECT_EQ(theApp.m_printer.Model, 16);
        // The stored settings are checked as well as the ones in memory, because a restore of only
        // one would leave the other with the label's printer.
        EXPECT_EQ(velk::SettingsStore::Instance().GetString("Printer", "NomeStampante", ""), "Active");
        EXPECT_EQ(doc->m_bReady, 1);
        // Twenty characters are the name line (6) and the first two settings lines (7 each), line
        // ends included.
        if (!cancel)   // captured with the label's own printer: code 9's media lines
            EXPECT_EQ(Extended().substr(0, 20), "Shop\r\n?67&0\r\n?69&0\r\n");
        else
            EXPECT_EQ(Extended(), "");
    }
}

} // namespace
