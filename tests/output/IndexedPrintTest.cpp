// Indexed-field printing: the Variable data run's field records and
// quantities on the file channel, written by hand from "?A5&%02i,%s"; the
// AI checks; the indexed composer on the new models with the dialog
// answered by the test.
#include "tests/output/VariableDataTestSupport.h"

#include "barcode/UccEan128.h"
#include "output/VariableDataDlg.h"

using namespace variabletest;

namespace {

// Runs both AI functions on one table of values. A refused value comes back unchanged from both,
// while an accepted one may be cut by CheckAiLength and completed by NormalizeAiValue.
TEST(AiChecks, LengthsAndCheckDigits)
{
    struct Case {
        int ai;
        const char* value;
        bool accepted;
        // A null here or in normalized skips that comparison, so the row for AI 242 checks only
        // that 40 characters are accepted.
        const char* after;       // the value after CheckAiLength
        const char* normalized;  // NormalizeAiValue of the original value
    };
    // The check digit weights the digits 3, 1, 3 and so on from the right and fills the sum up to
    // a multiple of ten. 1234567890123 gives 109, hence 1; 123456789012 gives 92, hence 8. In the
    // second row the entered 4 is therefore replaced by 1 and not kept.
    const Case cases[] = {
        {1, "1234567890123", true, "1234567890123", "12345678901231"},
        {1, "12345678901234", true, "1234567890123", "12345678901231"},   // an entered check digit is cut
        {1, "123456789012", false, "123456789012", "123456789012"},
        {414, "123456789012", true, "123456789012", "1234567890128"},
        {0, "123456789012345678", true, "12345678901234567", "123456789012345675"},
        {10, "ABCDEFGHIJKLMNOPQRST", true, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {10, "ABCDEFGHIJKLMNOPQRSTU", false, "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU"},
        {17, "2412319", false, "2412319", "2412319"},
        {3103, "000500", true, "000500", "000500"},
        {242, "7777777777777777777777777777777777777777", true, nullptr, nullptr},   // any length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ai) + " " + c.value);
        // CheckAiLength rewrites its argument, so it works on a copy and NormalizeAiValue below
        // still gets the value as entered.
        std::string v = c.value;
        EXPECT_EQ(CheckAiLength(c.ai, v), c.accepted);
        if (c.after) {
            EXPECT_EQ(v, c.after);
        }
        if (c.normalized) {
            EXPECT_EQ(NormalizeAiValue(c.ai, c.value), c.normalized);
        }
    }
}

// A UCC/EAN-128 object of the given AIs (variable elements from the
// keyboard unless fixed), values and element names, added to the document.
CUccEan128* AddUcc(CVelkDoc& doc, const std::vector<std::pair<int, int>>& aiKinds,
                   const std::vector<std::string>& values, const std::vector<std::string>& names)
{
    // The document takes the object through AddObject and nothing in these tests deletes it. The
    // returned pointer is for use while that document lives.
    auto* u = new CUccEan128(1);
    for (const auto& [ai, kind] : aiKinds) {
        AiElement e;
        e.nListIndex = RowOfAi(ai);
        e.nAI = ai;
        e.nKind = kind;
        e.nSource = SOURCE_KEYBOARD;
        u->m_elements.push_back(e);
    }
    // Values, specs and names run parallel to the elements, so the caller must pass as many values
    // and names as AIs. Index i belongs to the same element in each list.
    u->m_values = values;
    u->m_specs.assign(values.size(), "");
    u->m_names = names;
    // This is the name of the whole object, shown as the ID in help texts and prompts. A refused
    // value is reported under its element's name instead.
    u->m_strName = "UCC";
    // The object is asked for its kind only now, once its elements are filled in.
    u->m_nDataKind = u->GetDataKind();
    doc.AddObject(u);
    return u;
}

// Drives the Variable data dialog directly, without the composer. The file therefore holds just
// what the presses send, and a test can compare it whole instead of searching behind a layout.
class IndexedTest : public VariablePhaseTest {
protected:
    void SetUp() override
    {
        // The model is set after the base setup, so the run sees model 12 whatever that setup
        // leaves in the printer settings.
        VariablePhaseTest::SetUp();
        theApp.m_printer.Model = 12;
    }
    // A run of the dialog on the file channel: the rows typed, Print pressed
    // the given number of times; what the file received.
    std::string Print(int copies, std::vector<std::string> typed, int presses = 1, bool* ok = nullptr)
    {
        CPrinterPort port;
        EXPECT_TRUE(port.Open(FileParams()));
        int flags = 0;
        std::string dataFile;
        bool serial = false, sw = false, pc = false, comb = false;
        // Collects from the objects what the dialog's constructor wants to know about the label as
        // a whole. One object with a property is enough to set its flag.
        for (auto pos = doc->GetFirstObjectPosition(); pos;) {
            CVel* o = doc->GetNextObject(pos);
            std::string spec, data;
            int field = 0;
            // These four are read before the GetVariableInfo test below, so an object that has no
            // variable info to give still counts for them.
            serial = serial || o->IsSerialVariable();
            comb = comb || o->IsCombinedVariable();
            sw = sw || o->m_nDataKind == DATA_SOFTWARE_COUNTER;
            pc = pc || o->m_nDataKind == DATA_PC_TIME;
            if (!o->GetVariableInfo(spec, field, data))
                continue;
            flags |= field == 2000 ? VSF_PER_LABEL : 0;
            flags |= o->IsKeyboardVariable() ? VSF_KEYBOARD : 0;
            flags |= o->IsFileVariable() ? VSF_FILE : 0;
            // With several file objects the last one's file stays. The tests here give them the
            // same file, so the order does not matter.
            if (o->IsFileVariable())
                dataFile = spec;
        }
        // The dialog is kept in a member so that tests can look at its rows, texts and label
        // number after the run. The port it was given is local to this call, so a further press
        // needs a new call of Print.
        dialog = std::make_unique<CVariableDataDlg>(copies, *doc, port, serial, flags, dataFile, JobGeometry{},
                                                    JobCounters{}, sw, pc, comb);
        dialog->BuildRows();
        // The rows exist only after BuildRows. Surplus typed values are ignored, and rows beyond
        // the typed ones keep what BuildRows put there.
        for (size_t r = 0; r < typed.size() && r < dialog->m_rows.size(); ++r)
            dialog->m_rows[r].value = typed[r];
        bool result = true;
        // OnPrint stands on the left of the &&, so the remaining presses still happen after a
        // failed one. The result is true only if they all succeeded.
        for (int i = 0; i < presses; ++i)
            result = dialog->OnPrint() && result;
        if (ok)
            *ok = result;
        // The port is closed before the file is read, so that the job is complete on disk.
        port.Close();
        return velk::test::ReadFile(folder + "/job.out");
    }
    std::unique_ptr<CVariableDataDlg> dialog;
};

TEST_F(IndexedTest, OneKeyboardTextSendsOneRecordAndTheQuantity)
{
    CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "TEXT001");
    t->m_default = "dflt";
    // Nothing changes between the copies, so one record is enough and the quantity command carries
    // the 4.
    EXPECT_EQ(Print(4, {"abc"}), Lines({"?A5&00,abc", "?14&4"}));
    // The number starts at 1 and goes up by one for the press, not by the 4 copies.
    EXPECT_EQ(dialog->m_nLabelNumber, 2);
    ASSERT_EQ(dialog->m_rows.size(), 1u);
    EXPECT_EQ(dialog->m_rows[0].objectText, "Text");
    EXPECT_TRUE(dialog->m_rows[0].writable);
    EXPECT_EQ(dialog->m_helpTexts[0], "OBJECT: Text\r\nTYPE: VAR:KBD:\r\nID: TEXT001");
    // An empty value takes the default data; CR and LF never reach the command.
    EXPECT_EQ(Print(1, {""}), Lines({"?A5&00,dflt", "?14&1"}));
    EXPECT_EQ(Print(1, {"a\r\nb"}), Lines({"?A5&00,ab", "?14&1"}));
}

TEST_F(IndexedTest, CopiesBelowOneAreRefused)
{
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T");
    // Starts as true, so the false below can only come from the run.
    bool ok = true;
    EXPECT_EQ(Print(0, {"x"}, 1, &ok), "");
    EXPECT_FALSE(ok);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kCopiesOutOfRange);
    // A refused press does not use up a label number.
    EXPECT_EQ(dialog->m_nLabelNumber, 1);
}

TEST_F(IndexedTest, ThreeFileLinesAreThreePasses)
{
    CFieldObject* a = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "A");
    // The first line holds the column names and gives no pass. The second data line has no second
    // column, so field 01 is sent empty there rather than keeping y1 from the pass before.
    a->m_spec = WriteFile("d.txt", "N1\tN2\r\nx1\ty1\r\nx2\r\nx3\ty3\n");
    // Columns count from 1: field id 1 reads N1 and field id 2 reads N2.
    a->m_fieldId = 1;
    CFieldObject* b = Add(TYPE_BARCODE, DATA_VARIABLE, SOURCE_DATABASE, "B");
    b->m_spec = a->m_spec;
    b->m_fieldId = 2;
    // The copies apply to each file line: three lines with 2 copies give three passes, each with
    // its own quantity 2.
    EXPECT_EQ(Print(2, {}), Lines({"?A5&00,x1", "#setup B", "?A5&01,y1", "?14&2", "?A5&00,x2", "#setup B", "?A5&01,",
                                   "?14&2", "?A5&00,x3", "#setup B", "?A5&01,y3", "?14&2"}));
    // The row is left showing the value of the last line read. It cannot be typed into, because
    // the file supplies it.
    EXPECT_EQ(dialog->m_rows[1].value, "y3");
    EXPECT_FALSE(dialog->m_rows[1].writable);
}

TEST_F(IndexedTest, ASoftwareCounterSendsOnePassPerCopy)
{
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T");
    Add(TYPE_TEXT, DATA_SOFTWARE_COUNTER, 0, "C");
    // The counter differs from label to label, so the printer cannot repeat one record. Three
    // copies become three passes of quantity 1 with the counter at 1, 2 and 3, and the typed text
    // is sent again in each.
    EXPECT_EQ(Print(3, {"k"}), Lines({"?A5&00,k", "?A5&01,1", "?14&1", "?A5&00,k", "?A5&01,2", "?14&1", "?A5&00,k",
                                      "?A5&01,3", "?14&1"}));
}

TEST_F(IndexedTest, ACombinedTemplateJoinsItsPlaces)
{
    CFieldObject* a = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "A");
    CFieldObject* b = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "B");
    CFieldObject* k = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_COMBINED, "K");
    k->m_spec = "[A]/[B]";
    // Link 0 belongs to the first place in the template and link 1 to the second. The test sets
    // them by hand because the composer, which links by name, does not run here.
    k->SetLinkedObject(0, a);
    k->SetLinkedObject(1, b);
    EXPECT_EQ(Print(2, {"12", "X"}), Lines({"?A5&00,12", "?A5&01,X", "?A5&02,12/X", "?14&2"}));
    EXPECT_EQ(dialog->m_rows[2].value, "12/X");
}

TEST_F(IndexedTest, AnSsccBarcodeTakesTwoFieldsAndAdvances)
{
    CFieldObject* s = Add(TYPE_BARCODE, DATA_VARIABLE, SOURCE_KEYBOARD, "SS");
    s->m_symbology = 41;
    s->m_default = "12345678901234567";   // the serial the object keeps
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T");
    // Cleared here so that the modified flag at the end can only come from the run, which moves
    // the kept serial on.
    doc->SetModifiedFlag(false);
    // The double's check digit is "7"; whatever was typed, the kept serial.
    EXPECT_EQ(Print(1, {"typed", "t"}), Lines({"#setup SS", "?A5&00,00123456789012345677",
                                               "?A5&01,(00)123456789012345677", "?A5&02,t", "?14&1"}));
    // The row shows the serial that was sent in place of the typed text.
    EXPECT_EQ(dialog->m_rows[0].value, "12345678901234567");
    // One press is one step of the serial.
    EXPECT_EQ(s->m_ssccSteps, 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(IndexedTest, UccEan128ElementsAreCheckedAndTakeTwoFields)
{
    CUccEan128* u = AddUcc(*doc, {{1, AI_KIND_VARIABLE}, {414, AI_KIND_VARIABLE}}, {"00000000000000", "0000000000000"},
                           {"GTIN", "LOC"});
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T");

    // 12 digits for AI 01: string 136 naming the element, nothing sent.
    bool ok = true;
    // The 12 digits are too short for AI 01 but right for AI 414, so the first row is the one
    // reported and focused. The file stays empty because the values are checked before the first
    // record is written.
    EXPECT_EQ(Print(1, {"123456789012", "123456789012", "t"}, 1, &ok), "");
    EXPECT_FALSE(ok);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Invalid data in field with ID= GTIN");
    EXPECT_EQ(dialog->m_nFocusRow, 0);
    EXPECT_EQ(dialog->m_nLabelNumber, 1);

    // 14 digits are cut to 13 and get the check digit; AI 414's 12 digits too.
    ASSERT_EQ(dialog->m_rows.size(), 3u);
    EXPECT_EQ(dialog->m_rows[0].objectText, "UccEan128");
    EXPECT_EQ(dialog->m_helpTexts[1], "OBJECT: UccEan128\r\nTYPE: VAR:KBD:\r\nID: UCC");
    // The barcode uses field 00 for its data and field 01 for the readable text, which moves the
    // text object to 02. The data is 01 with 12345678901231, then 414 with 1234567890128, without
    // brackets.
    EXPECT_EQ(Print(1, {"12345678901234", "123456789012", "t"}),
              Lines({"?11&2", "?13&3", "?A5&00,0112345678901231414" "1234567890128",
                     "?A5&01,(01)12345678901231(414)1234567890128", "?A5&02,t", "?14&1"}));
    EXPECT_EQ(dialog->m_rows[0].value, "12345678901231");
    EXPECT_EQ(dialog->m_rows[1].value, "1234567890128");

    // Cancel empties the values.
    dialog->ClearVariableValues();
    // Read from the barcode and not from the rows: clearing in the dialog reaches the object in
    // the document.
    EXPECT_EQ(u->GetFieldValue(0), "");
    EXPECT_EQ(u->GetFieldValue(1), "");
}

TEST_F(IndexedTest, ResendAllPrecedesEachPass)
{
    // In this mode the layout command and the fixed objects are sent again before the records of a
    // pass. The box has no variable data and takes no field number, so the text is still field 00.
    theApp.m_printer.Var_Mode = 1;
    Add(TYPE_BOX, DATA_FIXED, 0, "BX");
    CFieldObject* a = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "A");
    a->m_spec = WriteFile("d.txt", "N\nr1\nr2\n");
    EXPECT_EQ(Print(1, {}), Lines({"?05&A", "#BX A0", "?A5&00,r1", "?14&1", "?05&A", "#BX A0", "?A5&00,r2", "?14&1"}));
}

TEST_F(VariablePhaseTest, AKeyboardUccEan128PromptsEachElementAndWritesBothLines)
{
    CUccEan128* u = AddUcc(*doc, {{1, AI_KIND_VARIABLE}, {10, AI_KIND_VARIABLE}, {21, AI_KIND_FIXED}},
                           {"00000000000000", "B0", "S9"}, {"", "", ""});
    ScriptedPrompts prompts;
    prompts.answers = {{"123456789012"}, {""}, {"", true}};
    // AI 01 of 12 digits: zeros in front and the check digit; the batch
    // keeps its default; each value stays in its own element.
    EXPECT_EQ(RunPhase(1), Lines({"?11&2", "?13&3", "?25&0101234567890128" "10B0\x86" "21S9",
                                  "?25&(01)01234567890128(10)B0(21)S9", "?14&1"}));
    ASSERT_GE(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].typeText, "AI = 1");
    EXPECT_EQ(prompts.shown[0].id, "UCC");
    EXPECT_EQ(prompts.shown[1].defaultData, "B0");
    EXPECT_EQ(u->GetFieldValue(0), "01234567890128");
    EXPECT_EQ(u->GetFieldValue(1), "B0");
}

// ---------------------------------------------------------------- the composer

class IndexedComposerTest : public VariablePhaseTest {
protected:
    // Runs the whole composer, layout included, on the file channel. The outcome member describes
    // the latest call.
    std::string Compose(unsigned copies)
    {
        CPrinterPort port;
        EXPECT_TRUE(port.Open(FileParams()));
        outcome = ComposeIndexedFieldJob(*doc, port, copies);
        port.Close();
        return velk::test::ReadFile(folder + "/job.out");
    }
    ComposeOutcome outcome = ComposeOutcome::Refused;
};

TEST_F(IndexedComposerTest, TheDialogRunsAfterTheLayoutOnModels12And25)
{
    for (int model : {12, 25}) {
        SCOPED_TRACE(model);
        theApp.m_printer.Model = model;
        // A new document for each model, so that the label holds one field and the pass before
        // leaves nothing behind.
        doc = std::make_unique<CVelkDoc>();
        doc->m_nLength = 320;
        doc->m_nLayoutLetter = 'A';
        doc->m_bPrintAfterLastVariable = 1;
        Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T1");
        int runs = 0;
        // The composer calls this in place of showing the window. An ASSERT inside leaves only the
        // lambda and the test goes on, which is why the runs and the output are checked again
        // afterwards.
        SetVariableDataDialogRunner([&](CVariableDataDlg& d) {
            ++runs;
            EXPECT_EQ(d.m_nCopies, 2);
            EXPECT_EQ(d.m_nSourceFlags, VSF_KEYBOARD);
            ASSERT_EQ(d.m_rows.size(), 1u);
            d.m_rows[0].value = "abc";
            EXPECT_TRUE(d.OnPrint());
            // The copies can be changed between presses: the first press sends quantity 2 and the
            // second quantity 1, each behind its own record.
            d.m_nCopies = 1;
            d.m_rows[0].value = "de";
            EXPECT_TRUE(d.OnPrint());
            d.ClearVariableValues();
        });
        const std::string written = Compose(2);
        // The runner refers to local variables of this test, so it must be removed before they go.
        // A later test also relies on no runner being set.
        SetVariableDataDialogRunner(nullptr);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(outcome, ComposeOutcome::VariablePhase);
        const std::string layout = "?04&A\r\n#T1 A0\r\n?05&A\r\n";
        EXPECT_NE(written.find(layout), std::string::npos);
        const std::string tail = "?A5&00,abc\r\n?14&2\r\n?A5&00,de\r\n?14&1\r\n";
        ASSERT_GE(written.size(), tail.size());
        EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(IndexedComposerTest, RefusalsComeBeforeTheFirstCommand)
{
    // More than 50 variable fields.
    for (int i = 0; i < 51; ++i)
        Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, velk::FormatC("T%i", i));
    // An empty file shows that the field count is checked before anything is sent; 51 is one above
    // the limit.
    EXPECT_EQ(Compose(1), "");
    EXPECT_EQ(outcome, ComposeOutcome::Refused);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kTooManyVariableFields);

    // Two data files.
    doc = std::make_unique<CVelkDoc>();
    CFieldObject* a = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "A");
    a->m_spec = "/one.txt";
    CFieldObject* b = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "B");
    // Two file objects are accepted when they name the same file; here the names differ.
    b->m_spec = "/two.txt";
    EXPECT_EQ(Compose(1), "");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].textId, IDS_VARIABLE_TWO_DATA_FILES);

    // Without a dialog runner the job ends with a message.
    doc = std::make_unique<CVelkDoc>();
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "T");
    // This job fails later than the two refusals above: the layout has already been written when
    // the dialog is needed, so the file is not empty.
    EXPECT_NE(Compose(1), "");
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, kDialogNotAvailable);
}

// Every model of the indexed printing takes DataBar commands: the layout
// holds the object's "?G3&" field and the window sends its record, the 13
// digits of the typed GTIN before its check digit.
TEST_F(IndexedComposerTest, AVariableDatabarPrintsOnEveryNewModel)
{
    for (int model : {12, 13, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}) {
        SCOPED_TRACE(model);
        theApp.m_printer.Model = model;
        // The recorder outlives the loop pass, so it is emptied to let the check below speak for
        // this model alone.
        messages.Clear();
        doc = std::make_unique<CVelkDoc>();
        doc->m_nLength = 320;
        doc->m_nLayoutLetter = 'A';
        AddDatabar(*doc, 1, {{1, AI_KIND_VARIABLE, SOURCE_KEYBOARD, "", ""}});
        int runs = 0;
        SetVariableDataDialogRunner([&](CVariableDataDlg& d) {
            ++runs;
            ASSERT_EQ(d.m_rows.size(), 1u);
            EXPECT_EQ(d.m_rows[0].objectText, "Gs1Databar");
            EXPECT_TRUE(d.m_rows[0].writable);
            d.m_rows[0].value = "0401234567890";
            EXPECT_TRUE(d.OnPrint());
        });
        const std::string written = Compose(1);
        SetVariableDataDialogRunner(nullptr);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(outcome, ComposeOutcome::VariablePhase);
        EXPECT_TRUE(messages.shown.empty());
        // The search stops after the field number because the position that follows depends on the
        // model's print width.
        EXPECT_NE(written.find("?F0&0,2,40,41\r\n?F0&1,1,35\r\n?G3&A,0,"), std::string::npos);
        const std::string tail = "?05&A\r\n?50&0\r\n?A5&00,0401234567890\r\n?14&1\r\n";
        ASSERT_GE(written.size(), tail.size());
        EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    }
}

// A DataBar element of the COMBI source: the composer links the names of
// its template to the objects, and the window builds the element from their
// values, checks it for its AI and sends it in the readable text.
TEST_F(IndexedComposerTest, ADatabarElementCombinesOtherFields)
{
    theApp.m_printer.Model = 14;
    doc = std::make_unique<CVelkDoc>();
    doc->m_nLength = 320;
    doc->m_nLayoutLetter = 'A';
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "A");
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "B");
    CGs1Databar* g = AddDatabar(*doc, 5,
                                {{1, AI_KIND_FIXED, 0, "04012345678901", ""},
                                 {10, AI_KIND_VARIABLE, SOURCE_COMBINED, "", "[A]/[B]"}});
    // The dialog is reachable only while the runner is called, so the combined value is copied out
    // for the check at the end.
    std::vector<std::string> shown;
    SetVariableDataDialogRunner([&](CVariableDataDlg& d) {
        // Two texts and one row for the DataBar: its fixed AI 01 gets no row, only the combined AI
        // 10 does.
        ASSERT_EQ(d.m_rows.size(), 3u);
        EXPECT_FALSE(d.m_rows[2].writable);
        // The name of each element, "GS1D%03i" numbered from 1, joined.
        EXPECT_EQ(d.m_helpTexts[2], "OBJECT: Gs1Databar\r\nTYPE: VAR:COMBI:[A]/[B]\r\nID: GS1D001GS1D002");
        d.m_rows[0].value = "12";
        d.m_rows[1].value = "X";
        EXPECT_TRUE(d.OnPrint());
        shown.push_back(d.m_rows[2].value);
    });
    const std::string written = Compose(2);
    SetVariableDataDialogRunner(nullptr);
    EXPECT_TRUE(messages.shown.empty());
    // The test sets no links itself, so these come from the composer, which found A and B by the
    // names in the template.
    ASSERT_NE(g->GetLinkedObject(0), nullptr);
    ASSERT_NE(g->GetLinkedObject(1), nullptr);
    EXPECT_EQ(g->GetLinkedObject(0)->m_strName, "A");
    EXPECT_EQ(g->GetLinkedObject(1)->m_strName, "B");
    // The DataBar takes a single field holding the readable text. The batch is its last element,
    // so no # follows 12/X.
    const std::string tail =
        Lines({"?A5&00,12", "?A5&01,X", "?A5&02,(01)04012345678901(10)12/X", "?14&2"});
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    EXPECT_EQ(shown, std::vector<std::string>{"12/X"});
}

} // namespace
