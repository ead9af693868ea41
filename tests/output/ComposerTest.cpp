// The full job composer: the command stream by model code in print and
// download mode, the checks that refuse a job before anything is written,
// combined-field links, the offset line, custom commands, the quantity, the
// push-button emulation, the Weblane ribbon saver and the hand-over to the
// variable-data phase.
#include "tests/output/ComposerTestSupport.h"
#include "tests/support/FakePrinter.h"

#include <unistd.h>

using namespace composertest;
using velk::test::FakePrinter;
using velk::test::ReadFile;

namespace {

// A label of one box and one fixed text: no layout is needed.
void AddFixedLabel(CVelkDoc& doc)
{
    // Neither object raises the field number, so both come out with A0 in the expected streams.
    ComposerTest::Add(doc, TYPE_BOX, 0, "B1");
    ComposerTest::Add(doc, TYPE_TEXT, DATA_FIXED, "T1");
}

// Compares the whole stream as one string, so a missing, extra or misplaced line fails the case.
// The shared blocks below hold what several models have in common, and each case spells out the
// lines that are its own.
TEST_F(ComposerTest, FixedLabelByModelCode)
{
    // What each model gets for a label without fields, 25 copies.
    const LineBlock settingsOld = {"?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0"};
    // All the cases contain this block unchanged. The settings before it do vary: code 2 lacks ?51
    // and ?27 and therefore lists its own lines instead of using settingsOld.
    const LineBlock cutterToSpecial = {"?43&0", "?44&1", "?60&1", "?76&00000000"};
    const LineBlock objectsAndQuantity = {"?12&1", "#B1 A0", "#T1 A0", "?50&0", "?14&25"};
    struct Case {
        const char* what;
        int model;
        int startprmode;
        std::string expected;
    };
    // Lines joins the blocks in the order given, so the nesting follows the order of sending.
    // Codes 16 and 12 with start print mode on can't use objectsAndQuantity, because other lines
    // come between its parts: ?22 before the objects in the first, the full ?A2 block before the
    // quantity in the second.
    const Case cases[] = {
        {"code 2: no energy, heading, backfeed, end signal or resets; media", 2, 0,
         Lines({{"?67&0", "?69&0", "?07&80", "?77&10", "?81&0", "?08&0"},
                cutterToSpecial,
                {"?68&0", "?06&-90"},
                objectsAndQuantity})},
        {"code 9: media and sensor, no backfeed, no end signal", 9, 0,
         Lines({{"?67&0", "?69&0"}, settingsOld, cutterToSpecial, {"?68&0", "?06&-90"}, ResetLines(),
                objectsAndQuantity})},
        {"code 16: backfeed none, end mark by model", 16, 0,
         Lines({settingsOld, cutterToSpecial, {"?06&-90", "?66&0"}, ResetLines(),
                {"?12&1", "?22&0,320,1,1,0", "#B1 A0", "#T1 A0", "?50&0", "?14&25"}})},
        {"code 12, start print mode off: the full block first", 12, 0,
         Lines({{"?A2&1,3", "?A2&2,1", "?A2&4,0", "?A2&17,1", "?A2&5,1", "?A2&7,0", "?A2&8,0", "?A2&9,1",
                 "?A2&10,1", "?A2&11,1", "?A2&12,5", "?67&0", "?69&0"},
                settingsOld,
                {"?63&0"},
                cutterToSpecial,
                {"?68&0", "?06&-90", "?66&0"},
                ResetLines(),
                objectsAndQuantity})},
        {"code 12, start print mode on: the short block first, the full one last", 12, 2,
         Lines({{"?A2&1,3", "?A2&2,1", "?A2&4,0", "?A2&17,0", "?A2&8,2", "?A2&9,1", "?A2&12,5", "?67&0", "?69&0"},
                settingsOld,
                {"?63&0"},
                cutterToSpecial,
                {"?68&0", "?06&-90", "?66&0"},
                ResetLines(),
                {"?12&1", "#B1 A0", "#T1 A0", "?50&0", "?A2&4,0", "?A2&17,1", "?A2&5,1", "?66&0", "?A2&7,0",
                 "?A2&8,2", "?A2&9,1", "?A2&10,1", "?A2&11,1", "?A2&12,5", "?14&25"}})},
        {"code 25: encoder parameters, no media, no offset", 25, 0,
         Lines({{"?X1&0,20000", "?X1&1,70", "?X1&2,1", "?X1&3,40", "?X1&5,2", "?X1&6,3", "?X1&8,16", "?X1&9,4",
                 "?X1&10,6", "?X1&11,7", "?X1&12,1", "?X1&13,5", "?X1&14,1", "?X1&15,9"},
                {"?A2&1,3", "?A2&2,1", "?A2&4,0", "?A2&17,1", "?A2&5,1", "?A2&7,0", "?A2&8,0", "?A2&9,1",
                 "?A2&10,1", "?A2&11,1", "?A2&12,5"},
                settingsOld,
                cutterToSpecial,
                {"?66&0"},
                ResetLines(),
                objectsAndQuantity})},
        {"code 28: ribbon saver parameters, advance in dots", 28, 0,
         Lines({{"?X2&0,116", "?X2&1,75", "?X2&2,120", "?X2&3,1", "?X2&5,0"},
                {"?A2&1,3", "?A2&2,1", "?A2&4,0", "?A2&17,1", "?A2&5,1", "?A2&7,0", "?A2&8,0", "?A2&9,1",
                 "?A2&10,1", "?A2&11,1", "?A2&12,5"},
                settingsOld,
                cutterToSpecial,
                {"?66&0"},
                ResetLines(),
                objectsAndQuantity})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc(c.model);
        // Charset 3 comes out as ?A2&1,3 on the models that get the ?A2 block. Other tests here
        // leave it alone and expect ?A2&1,0.
        theApp.m_printer.Charset = 3;
        theApp.m_printer.StartApp = 1;
        theApp.m_printer.Pick = 1;
        // The value itself appears in the ?A2&8 line, and a value other than 0 also moves the full
        // block: with 2, code 12 sends ?A2&8,2 in a short block at the start and again in the full
        // block after ?50&0.
        theApp.m_printer.Startprmode = c.startprmode;
        // Weblane values, each different from its parameter number.
        doc->m_nRisencoder = 20000;
        doc->m_nDiamencoder = 70;
        doc->m_bVelocitacostante = 1;
        doc->m_nPeriodoscrittura = 40;
        doc->m_nRecnastroinit = 2;
        doc->m_nRecnastroend = 3;
        doc->m_nDelaytestinagiu = 16;
        doc->m_nDelayfoto = 4;
        doc->m_nAnticipoalzotestina = 6;
        doc->m_nAnticipofreno = 7;
        doc->m_bCopieMax = 1;
        doc->m_nRilasciofrenoinit = 5;
        doc->m_bRibbondavanti = 1;
        doc->m_nTimeoutNastro = 9;
        // Code 28 is expected to send this as ?X2&0,116, in whole dots.
        doc->m_nAvanzamentoprimadistampa = 10;   // 10 mm x 11.65 dots/mm = 116.5 dots
        doc->m_fDotsPerMmY = 11.65f;
        doc->m_nDelaytestinagiutwi = 75;
        doc->m_nAttesarecnastro = 120;
        // With the saver off, code 28 gets ?X2&3,1 and ?X2&5,0 and no question is asked. The
        // RibbonSaver tests turn it on and expect ?X2&3,0 and ?X2&5,1.
        doc->m_bRecuperoDinamico = 0;
        AddFixedLabel(*doc);
        // Compose returns the text that was written and leaves the result code in outcome. The 25
        // copies reappear as ?14&25 at the end of the stream.
        EXPECT_EQ(Compose(*doc, 25), c.expected);
        EXPECT_EQ(outcome, ComposeOutcome::Quantity);
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A label with every kind of object: box, ellipse, fixed text, expiry date,
// a keyboard variable, a printer counter and a printer clock. Print order:
// B1 G1 T1 E1 V1 C1 K1.
void AddRichLabel(CVelkDoc& doc)
{
    // The advance setting tells when an object raises the field number. InDownload does so when
    // storing a layout but not when printing: B1 moves the number from C4 to C5 in the download
    // test, while in the printing test B1, G1 and T1 all stay at A2. Always raises it in both.
    ComposerTest::Add(doc, TYPE_BOX, 0, "B1")->m_advance = Advance::InDownload;
    auto* ellipse = ComposerTest::Add(doc, TYPE_ELLIPSE, 0, "G1");
    ellipse->m_countsOutput = false;   // an ellipse does not count its output
    ComposerTest::Add(doc, TYPE_TEXT, DATA_FIXED, "T1")->m_advance = Advance::InDownload;
    ComposerTest::Add(doc, TYPE_TEXT, DATA_EXPIRY_DATE, "E1")->m_advance = Advance::Always;
    ComposerTest::Add(doc, TYPE_TEXT, DATA_PRINTER_COUNTER, "C1");
    ComposerTest::Add(doc, TYPE_TEXT, DATA_PRINTER_CLOCK, "K1");
    // V1 is added last on purpose: both expected streams write it ahead of the other fields, so
    // the order of the stream does not simply follow the order of adding.
    ComposerTest::Add(doc, TYPE_TEXT, DATA_VARIABLE, "V1", SOURCE_KEYBOARD)->m_advance = Advance::Always;
}

// Storing a layout writes the ellipse in two steps: its graphic before the ?04 line opens the
// layout, its place inside it. The fixed objects and the expiry date come before ?05, the printer
// counters and clocks after it.
TEST_F(ComposerTest, DownloadStoresTheLayoutAndWritesEveryObjectOnce)
{
    const LineBlock settings16 = {"?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0",
                                  "?43&0",  "?44&1", "?60&1",  "?76&00000000", "?06&-90", "?66&0"};
    {
        SCOPED_TRACE("code 16, layout C");
        auto doc = NewDoc(16);
        doc->m_nLayoutLetter = 'C';
        AddRichLabel(*doc);
        theApp.m_bDownloadMode = 1;
        // The two numbers differ so that the check after the job can tell them apart:
        // m_nDownloadNumber has to end at 4, the next number, and not at the 9 left in it.
        theApp.m_nNextDownloadNumber = 4;
        theApp.m_nDownloadNumber = 9;
        theApp.m_nDownloadObjectCounter = 3;
        // The layout letter C runs through the whole layout. The three lines after ?04&C are
        // numbered 0, 1 and 2, and the first variable follows with C3. The first of them repeats
        // values sent as settings: 80 from ?07, 10 from ?77 and -90 from ?06.
        std::string expected = Lines({settings16, ResetLines(),
                                      {"?12&1", "#G1 C0 stored", "?04&C",
                                       "?79&C,0,0,80,10,-90,0,00100000,00000001", "?79&C,1,2,00000001,00000001",
                                       "?45&C,2,0,320,1,1,0", "#V1 C3", "#B1 C4", "#G1 C5 placed", "#T1 C5",
                                       "#E1 C6", "?05&C", "#C1 C7", "#K1 C7", "?50&0"}});
        EXPECT_EQ(Compose(*doc, 1), expected);
        EXPECT_EQ(outcome, ComposeOutcome::Stored);
        EXPECT_EQ(theApp.m_nDownloadNumber, 4);
        EXPECT_EQ(theApp.m_nDownloadObjectCounter, 3);   // kept across the documents of a download
        EXPECT_EQ(phaseCalls, 0);
    }
    {
        SCOPED_TRACE("code 12 on continuous paper, two clocks and two counters");
        auto doc = NewDoc(12);
        doc->m_nMediaType = 1;
        doc->m_nPushButtonMode = 0;
        doc->m_bCutter = 1;
        doc->m_bLabelTakenSensor = 1;
        doc->m_nPrintEndSignal = 1;
        doc->m_nTextAlignment = 1;
        theApp.m_printer.FiltroCodici = 1;
        // This makes the contrast come from the printer profile, so 55 goes out as ?77&55 and is
        // repeated in the ?79&A,0 line, and the 2 set below goes out as ?51&2.
        theApp.m_printer.CfgAbicontrasto = 1;
        theApp.m_printer.CfgTrimmer = 55;
        theApp.m_printer.CfgEcotrimmer = 2;
        AddRichLabel(*doc);
        // With K1 and C1 this makes two clocks and two counters. Two clocks are the most a job may
        // have, and none of the four raises the field number, so they all stay at A7.
        Add(*doc, TYPE_BARCODE, DATA_PRINTER_CLOCK, "K2");
        Add(*doc, TYPE_BARCODE, DATA_PRINTER_COUNTER, "C2");
        theApp.m_bDownloadMode = 1;
        std::string expected = Lines({{"?A2&1,0", "?A2&2,1", "?A2&4,0", "?A2&17,0", "?A2&5,0", "?A2&7,0", "?A2&8,0",
                                       "?A2&9,1", "?A2&10,1", "?A2&11,1", "?A2&12,5", "?67&1", "?69&0", "?07&80",
                                       "?51&2", "?77&55", "?27&", "?81&1", "?08&0", "?63&0", "?43&1", "?44&1",
                                       "?60&0", "?76&00000100", "?68&1", "?06&-90", "?66&1"},
                                      ResetLines(),
                                      {"?12&1", "?A0&1", "#G1 A0 stored", "?A1&0", "?04&A",
                                       "?79&A,0,0,80,55,-90,0,00110111,10001121", "?79&A,1,2,00000011,00000011",
                                       "?45&A,2,0,320,1,1,0", "#V1 A3", "#B1 A4", "#G1 A5 placed", "#T1 A5",
                                       "#E1 A6", "?05&A", "#C1 A7", "#K1 A7", "#K2 A7", "#C2 A7", "?50&0"}});
        EXPECT_EQ(Compose(*doc, 1), expected);
        EXPECT_EQ(outcome, ComposeOutcome::Stored);
    }
}

// Unlike a download, printing writes just the changing fields V1 and E1 between ?04 and ?05, and
// the others after the ?22 line. No ?14 line is expected, since the copies are passed on to the
// variable-data phase.
TEST_F(ComposerTest, PrintingALayoutHandsOverToTheVariableDataPhase)
{
    auto doc = NewDoc(16);
    doc->m_nLayoutLetter = 0;   // a letter below A is taken as A
    AddRichLabel(*doc);
    // A value left from a download must not leak into a print job: the first field is still A0,
    // and the counter is back at 0 afterwards.
    theApp.m_nDownloadObjectCounter = 7;
    const LineBlock settings16 = {"?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0",
                                  "?43&0",  "?44&1", "?60&1",  "?76&00000000", "?06&-90", "?66&0"};
    std::string expected = Lines({settings16, ResetLines(),
                                  {"?12&1", "?04&A", "#V1 A0", "#E1 A1", "?05&A", "?22&0,320,1,1,0", "#B1 A2",
                                   "#G1 A2", "#T1 A2", "#C1 A2", "#K1 A2", "?50&0"}});
    EXPECT_EQ(Compose(*doc, 3), expected);
    EXPECT_EQ(outcome, ComposeOutcome::VariablePhase);
    EXPECT_EQ(theApp.m_nDownloadObjectCounter, 0);
    // The values in phase mean something only if the phase ran, so this stops the test before they
    // are read.
    ASSERT_EQ(phaseCalls, 1);
    EXPECT_EQ(phase.copies, 3u);
    EXPECT_EQ(phase.endOfLabel, 0);
    EXPECT_FALSE(phase.pcTime);
    // V1 took field 0 and E1 field 1, so the phase carries on from 2. The counts below stand for
    // the one counter C1, the one clock K1 and the one variable V1.
    EXPECT_EQ(phase.counters.fieldNumber, 2);
    EXPECT_EQ(phase.counters.counterNumber, 1);
    EXPECT_EQ(phase.counters.clockNumber, 1);
    EXPECT_EQ(phase.counters.varIndex, 1);
}

// Checks the geometry each object receives through the recorded write call, not through the
// stream. The two cases take opposite values for rotation, head side and alignment, so a swapped
// or ignored setting shows up.
TEST_F(ComposerTest, ObjectsGetTheJobGeometry)
{
    struct Case {
        int model, resolution, offset, rotate, headLeft, alignment;
        int maxWidth, maxLength;   // the model's limits at the resolution
    };
    const Case cases[] = {
        {16, 2, 0, 1, 0, 0, 448, 1999},
        {12, 1, 24, 0, 1, 1, 408, 17959},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto doc = NewDoc(c.model);
        doc->m_nResolution = c.resolution;
        doc->m_nOffset = c.offset;
        doc->m_bRotate180 = c.rotate;
        doc->m_nTextAlignment = c.alignment;
        theApp.m_printer.PrinterSX = c.headLeft;
        auto* text = Add(*doc, TYPE_TEXT, DATA_FIXED, "T1");
        Compose(*doc, 1);
        // Exactly one call is required before the first one is taken, because indexing an empty
        // vector is undefined.
        ASSERT_EQ(text->m_calls.size(), 1u);
        const WriteCall& w = text->m_calls[0];
        EXPECT_EQ(w.maxPrintWidth, c.maxWidth);
        EXPECT_EQ(w.maxLabelLength, c.maxLength);
        // The base depends on the model's width and may be negative: 448 - 399 - 42 gives 7 for
        // code 16, and 408 - 399 - 42 gives -33 for code 12.
        EXPECT_EQ(w.horizontalBase, c.maxWidth - 399 - 42);
        // The label's offset is subtracted as it stands, without a resolution factor: -41 for the
        // first case and -41 - 24 = -65 for the second.
        EXPECT_EQ(w.verticalBase, -41 - c.offset);
        EXPECT_EQ(w.lastColumn, 399);
        EXPECT_EQ(w.lastRow, 319);
        EXPECT_EQ(w.rotation, c.rotate ? 180 : 0);
        EXPECT_EQ(w.headOnLeft, c.headLeft);
        EXPECT_EQ(w.textAlignment, c.alignment);
    }
}

// Limits are tested from both sides, with the largest accepted count next to the first refused
// one. A refused job must show one message and leave the channel empty, even where the check could
// have come after the settings.
TEST_F(ComposerTest, RefusedJobsWriteNothing)
{
    struct Case {
        const char* what;
        int model;
        bool download;
        std::function<void(CVelkDoc&)> build;
        int message;   // 0: the job goes through
    };
    // Returns a function that adds n counters when the case runs. It holds n by value because it
    // is called long after this lambda has returned.
    auto counters = [](int n) {
        return [n](CVelkDoc& doc) {
            for (int i = 0; i < n; ++i)
                ComposerTest::Add(doc, TYPE_TEXT, DATA_PRINTER_COUNTER, "C" + std::to_string(i));
        };
    };
    // Text and barcode objects alternate, so three clocks are text, barcode, text. This shows that
    // both types count towards the same limit of two.
    auto clocks = [](int n) {
        return [n](CVelkDoc& doc) {
            for (int i = 0; i < n; ++i)
                ComposerTest::Add(doc, i % 2 ? TYPE_BARCODE : TYPE_TEXT, DATA_PRINTER_CLOCK, "K" + std::to_string(i));
        };
    };
    // With 51 characters the job is refused with message 81 when the label is stored, but goes
    // through when it is printed.
    auto longText = [](CVelkDoc& doc) { ComposerTest::Add(doc, TYPE_TEXT, DATA_FIXED, "T")->m_dataLength = 51; };
    const Case cases[] = {
        {"a variable GS1 DataBar", 16, false,
         [](CVelkDoc& doc) { ComposerTest::Add(doc, TYPE_GS1_DATABAR, DATA_VARIABLE, "G", SOURCE_KEYBOARD); }, 132},
        {"a variable UCC/EAN-128", 12, false,
         [](CVelkDoc& doc) { ComposerTest::Add(doc, TYPE_UCC_EAN128, DATA_VARIABLE, "U", SOURCE_DATABASE); }, 132},
        {"four counters", 16, false, counters(4), 0},
        {"five counters", 16, false, counters(5), 42},
        {"two clocks", 16, false, clocks(2), 0},
        {"three clocks", 16, false, clocks(3), 20},
        {"51 characters stored", 16, true, longText, 81},
        {"51 characters printed", 16, false, longText, 0},
        {"a counter on code 2", 2, false, counters(1), 36},
        {"a clock on code 1", 1, false, clocks(1), 19},
        {"an expiry date on code 2", 2, false,
         [](CVelkDoc& doc) { ComposerTest::Add(doc, TYPE_TEXT, DATA_EXPIRY_DATE, "E"); }, 19},
        {"PC time on a file channel, after the settings would have been written", 12, false,
         [](CVelkDoc& doc) { ComposerTest::Add(doc, TYPE_TEXT, DATA_PC_TIME, "P"); }, 48},
        {"PC time of a barcode stored on a file channel", 16, true,
         [](CVelkDoc& doc) { ComposerTest::Add(doc, TYPE_BARCODE, DATA_PC_TIME, "P"); }, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages add up over the cases, so without this a later case would also see the
        // identifiers of the earlier ones.
        messages.Clear();
        auto doc = NewDoc(c.model);
        theApp.m_bDownloadMode = c.download;
        c.build(*doc);
        std::string written = Compose(*doc, 1);
        if (c.message) {
            // Comparing the whole list means that a second message for the same fault would also
            // fail.
            EXPECT_EQ(messages.Ids(), std::vector<int>{c.message});
            EXPECT_EQ(outcome, ComposeOutcome::Refused);
            EXPECT_EQ(written, "");
        } else {
            EXPECT_TRUE(messages.shown.empty());
            // Accepted jobs may end in different ways, such as a quantity line or the
            // variable-data phase, so the test just rules out a refusal.
            EXPECT_NE(outcome, ComposeOutcome::Refused);
            EXPECT_NE(written, "");
        }
    }
}

// PC time is refused on a file channel, so this test opens a real TCP connection to a fake printer
// instead of calling Compose. It also checks which flags reach the variable-data phase and which
// objects have their software counter reset.
TEST_F(ComposerTest, PcTimeAsksForTheEndOfLabelCharacter)
{
    // On a TCP/IP channel the printer answers each label: DC2 from the new
    // models, FF from the old ones.
    auto printer = FakePrinter::Tcp();
    for (int model : {12, 16}) {
        SCOPED_TRACE(model);
        auto doc = NewDoc(model);
        Add(*doc, TYPE_TEXT, DATA_PC_TIME, "P")->m_advance = Advance::Always;
        Add(*doc, TYPE_TEXT, DATA_VARIABLE, "S", SOURCE_SERIAL)->m_advance = Advance::Always;
        Add(*doc, TYPE_TEXT, DATA_VARIABLE, "M", SOURCE_COMBINED)->m_advance = Advance::Always;
        auto* counter = Add(*doc, TYPE_BARCODE, DATA_SOFTWARE_COUNTER, "W");
        // Same data kind as W but the wrong object type. The reset must look at both, so this one
        // is expected to stay at 0 resets.
        auto* counterBox = Add(*doc, TYPE_BOX, DATA_SOFTWARE_COUNTER, "X");   // not a counter: a box
        PortOpenParams p;
        p.deviceName = "TCP/IP";
        p.ipAddress = printer->Host();
        p.ipPort = printer->Port();
        CPrinterPort port;
        ASSERT_TRUE(port.Open(p));
        // Set back for each model, so that the count of 1 below belongs to this job alone.
        phaseCalls = 0;
        EXPECT_EQ(ComposeFullJob(*doc, port, 2), ComposeOutcome::VariablePhase);
        port.Flush();
        port.Close();
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(phaseCalls, 1);
        // 18 is the code of DC2 and 12 the code of FF. The 12 compared on the left is a model code
        // and has nothing to do with the character.
        EXPECT_EQ(phase.endOfLabel, model == 12 ? 18 : 12);
        EXPECT_TRUE(phase.pcTime);
        EXPECT_TRUE(phase.serialVariable);
        EXPECT_TRUE(phase.combinedVariable);
        EXPECT_EQ(counter->m_resets, 1);
        EXPECT_EQ(counterBox->m_resets, 0);
        // Jobs with PC time end the objects with ?50&1, where the other tests expect ?50&0.
        ASSERT_TRUE(printer->WaitForText("?50&1\r\n"));
        // Both models share one printer. Text left from the first job would satisfy the wait of
        // the second before anything had arrived.
        printer->ClearReceived();
    }
}

// Names in square brackets are looked up among the label's objects, and each match takes the next
// free link. The object's type makes no difference: a text, a barcode and a box are all linked.
TEST_F(ComposerTest, CombinedTemplatesLinkTheObjectsTheyName)
{
    auto doc = NewDoc(16);
    auto* batch = Add(*doc, TYPE_TEXT, DATA_FIXED, "BATCH");
    auto* date = Add(*doc, TYPE_BARCODE, DATA_FIXED, "DATE");
    auto* lot1 = Add(*doc, TYPE_TEXT, DATA_FIXED, "LOT");
    auto* lot2 = Add(*doc, TYPE_BOX, 0, "LOT");
    Add(*doc, TYPE_TEXT, DATA_FIXED, "batch");   // names compare with case
    auto* combined = Add(*doc, TYPE_TEXT, DATA_VARIABLE, "SELF", SOURCE_COMBINED);
    // Read from left to right, BATCH fills link 0 and DATE link 1. LOT names two objects and fills
    // links 2 and 3. SELF is the object itself and NONE matches nothing, so neither uses a place,
    // and the loose brackets at the end add nothing.
    combined->m_spec = "[BATCH]-[DATE] [LOT][SELF][NONE]]x[";
    // Fills all 50 places with a valid but wrong object, so that a place left uncleared can't pass
    // for an empty one.
    for (size_t i = 0; i < 50; ++i)
        combined->m_links[i] = batch;   // stale links are cleared
    auto* other = Add(*doc, TYPE_BARCODE, DATA_VARIABLE, "C2", SOURCE_COMBINED);
    other->m_spec = "[DATE";
    Compose(*doc, 1);
    EXPECT_EQ(combined->m_links[0], batch);
    EXPECT_EQ(combined->m_links[1], date);
    EXPECT_EQ(combined->m_links[2], lot1);
    EXPECT_EQ(combined->m_links[3], lot2);
    for (size_t i = 4; i < 50; ++i)
        EXPECT_EQ(combined->m_links[i], nullptr) << i;   // an object never links itself
    EXPECT_EQ(other->m_links[0], nullptr);                 // no closing bracket: nothing linked

    // At most 50 places.
    auto many = NewDoc(16);
    // A single name in the template matches 60 objects. The first 50 matches fill the table and
    // the other ten must be dropped without writing past its end.
    for (int i = 0; i < 60; ++i)
        Add(*many, TYPE_TEXT, DATA_FIXED, "N");
    auto* template60 = Add(*many, TYPE_TEXT, DATA_VARIABLE, "M", SOURCE_COMBINED);
    template60->m_spec = "[N]";
    Compose(*many, 1);
    EXPECT_NE(template60->m_links[49], nullptr);
    EXPECT_EQ(template60->m_linkCalls, 100);   // 50 cleared, 50 linked
}

// The offset counts double at resolution 1 and once at resolution 2, and is then added to the
// adjustment. With -90 and 20 this gives -90 + 40 = -50 and -90 + 20 = -70. The sign is always
// written, so a sum of zero reads +0.
TEST_F(ComposerTest, OffsetLineByAdjustmentAndResolution)
{
    struct Case {
        int model, offsetAdj, offset, resolution;
        const char* line;   // "" when the model gets no offset line
    };
    // The wrap case adds 2 x 50 to 2147483558 and gets 2147483658, which is above the 32-bit
    // maximum of 2147483647. The lowest value is written as a subtraction because 2147483648 alone
    // does not fit in an int.
    const Case cases[] = {
        {16, -90, 20, 1, "?06&-50"}, {16, -90, 20, 2, "?06&-70"}, {16, 10, 0, 2, "?06&+10"},
        {12, -12, 0, 2, "?06&-12"},  {9, -96, 48, 1, "?06&+0"},   {24, -90, 20, 2, ""},
        {27, 0, 0, 2, ""},           {29, 0, 0, 1, ""},
        // An adjustment near the end of the 32-bit range does not wrap.
        {16, 2147483558, 50, 1, "?06&+2147483658"}, {16, -2147483647 - 1, 0, 2, "?06&-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto doc = NewDoc(c.model);
        doc->m_nOffset = c.offset;
        doc->m_nResolution = c.resolution;
        theApp.m_printer.OffsetAdj = c.offsetAdj;
        std::string written = Compose(*doc, 1);
        std::vector<std::string> offsetLines;
        // Collects each ?06 line without its line end. Keeping them all in a list makes a line
        // sent twice fail too.
        for (size_t at = written.find("?06&"); at != std::string::npos; at = written.find("?06&", at + 1))
            offsetLines.push_back(written.substr(at, written.find("\r\n", at) - at));
        if (*c.line)
            EXPECT_EQ(offsetLines, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(offsetLines.empty());
        // The resolution line gives the factor of the offset.
        EXPECT_NE(written.find(c.resolution == 1 ? "\r\n?12&2\r\n" : "\r\n?12&1\r\n"), std::string::npos);
    }
}

// Command A opens the stream and command B goes between ?50&0 and the quantity. Line breaks inside
// a command are removed, so its text can't start a line of its own.
TEST_F(ComposerTest, CustomCommandsGoOutWholeAsOneLineEach)
{
    auto doc = NewDoc(16);
    // With its prefix the command is 304 characters long, and it must arrive without being cut or
    // split.
    std::string longCommand = "?59&" + std::string(300, 'Z');
    theApp.m_printer.CfgCustomcommandA = longCommand;
    // Once the breaks are gone, the ?14&999 inside stays in the middle of the line begun by ?B1&1,
    // and the real quantity ?14&2 follows on its own line.
    theApp.m_printer.CfgCustomcommandB = "?B1&1\r\n?14&999\n";
    std::string written = Compose(*doc, 2);
    EXPECT_EQ(written.substr(0, longCommand.size() + 2), longCommand + "\r\n");
    EXPECT_NE(written.find("\r\n?50&0\r\n?B1&1?14&999\r\n?14&2\r\n"), std::string::npos);

    // A NUL is removed like a line break: the command stays one whole line
    // and the quantity after it is not swallowed.
    auto withNul = NewDoc(16);
    // The length is given because building a string from a plain literal stops at the NUL. It
    // counts 5 characters before it, the NUL itself and 7 after it, 13 in all.
    theApp.m_printer.CfgCustomcommandB = std::string("?A9&2\0?14&989", 13);
    EXPECT_NE(Compose(*withNul, 2).find("\r\n?50&0\r\n?A9&2?14&989\r\n?14&2\r\n"), std::string::npos);

    // A command of nothing but line breaks is no command.
    auto other = NewDoc(16);
    theApp.m_printer.CfgCustomcommandA = "\r\n";
    theApp.m_printer.CfgCustomcommandB = "";
    // The first 8 characters are the 6 of the first setting and its line end. An empty line sent
    // for command A would push them back.
    EXPECT_EQ(Compose(*other, 1).substr(0, 8), "?07&80\r\n");
}

// One ?14 line carries at most 9999 copies, so larger jobs are split: 25000 becomes 9999 + 9999 +
// 5002. Exactly 9999 needs one line, with no remainder line of 0.
TEST_F(ComposerTest, QuantityLines)
{
    struct Case {
        unsigned copies;
        int model, startPr, startprmode, noCopies;
        std::string tail;   // what follows ?50&0
    };
    const Case cases[] = {
        {25000, 16, 0, 0, 0, Lines({{"?14&9999", "?14&9999", "?14&5002"}})},
        {9999, 16, 0, 0, 0, Lines({{"?14&9999"}})},
        {999999, 9, 0, 0, 0, [] {
             LineBlock hundred(100, "?14&9999");
             hundred.push_back("?14&99");
             return Lines({hundred});
         }()},
        {0, 16, 0, 0, 0, ""},
        {5, 16, 0, 0, 1, ""},                           // the label asks for no number of copies
        {5, 16, 1, 1, 0, Lines({{"?14&5"}})},           // an old model always gets it
        {5, 12, 1, 1, 0, Lines({{"?A2&4,1", "?A2&17,0", "?A2&5,0", "?66&0", "?A2&7,0", "?A2&8,1", "?A2&9,1",
                                 "?A2&10,1", "?A2&11,1", "?A2&12,5"}})},
        {5, 12, 0, 1, 0, Lines({{"?A2&4,0", "?A2&17,0", "?A2&5,0", "?66&0", "?A2&7,0", "?A2&8,1", "?A2&9,1",
                                 "?A2&10,1", "?A2&11,1", "?A2&12,5", "?14&5"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        auto doc = NewDoc(c.model);
        doc->m_bNoCopiesRequest = c.noCopies;
        theApp.m_printer.StartPr = c.startPr;
        theApp.m_printer.Startprmode = c.startprmode;
        std::string written = Compose(*doc, c.copies);
        size_t end = written.find("?50&0\r\n");
        ASSERT_NE(end, std::string::npos);
        // Skips the 7 characters of ?50&0 and its line end, so the tail must match right up to the
        // end of the stream.
        EXPECT_EQ(written.substr(end + 7), c.tail);
    }
}

// The third argument of Compose asks for the push-button job. The label's objects leave no trace
// in the stream, and neither do the ?12 and ?50 lines that surround them in a normal job.
TEST_F(ComposerTest, PushButtonSendsTheSettingsAndTheQuantityOnly)
{
    {
        SCOPED_TRACE("old model");
        auto doc = NewDoc(9);
        AddRichLabel(*doc);
        // Code 9 normally starts with ?67 and ?69, as the test of fixed labels shows. Here both
        // are left out and the stream begins with ?07.
        std::string expected = Lines({{"?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0", "?43&0", "?44&1",
                                       "?60&1", "?76&00000000", "?68&0", "?06&-90"},
                                      ResetLines(),
                                      {"?14&3"}});
        EXPECT_EQ(Compose(*doc, 3, true), expected);
        EXPECT_EQ(outcome, ComposeOutcome::PushButton);
    }
    {
        SCOPED_TRACE("new model in start print mode, PC time on a file channel is no refusal");
        auto doc = NewDoc(13);
        Add(*doc, TYPE_TEXT, DATA_PC_TIME, "P");
        theApp.m_printer.Startprmode = 1;
        // Custom command B is set but does not appear in the expected stream: a push-button job
        // does not send it.
        theApp.m_printer.CfgCustomcommandB = "?X0&1";
        // Start print mode keeps its two blocks here as well: the short one opens the stream, and
        // the full one comes after the reset lines, right before the quantity.
        std::string expected = Lines({{"?A2&1,0", "?A2&2,1", "?A2&4,0", "?A2&17,0", "?A2&8,1", "?A2&9,1", "?A2&12,5",
                                       "?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0", "?63&0", "?43&0",
                                       "?44&1", "?60&1", "?76&00000000", "?68&0", "?06&-90", "?66&0"},
                                      ResetLines(),
                                      {"?A2&4,0", "?A2&17,0", "?A2&5,0", "?66&0", "?A2&7,0", "?A2&8,1", "?A2&9,1",
                                       "?A2&10,1", "?A2&11,1", "?A2&12,5", "?14&3"}});
        EXPECT_EQ(Compose(*doc, 3, true), expected);
        EXPECT_TRUE(messages.shown.empty());
    }
}

// Three switches in the printer profile decide separately whether speed, contrast and paper type
// come from the profile or from the label. Label and profile hold different values, so each line
// shows its source.
TEST_F(ComposerTest, JobSettingsFromTheProfileOrTheLabel)
{
    struct Case {
        const char* what;
        int abivelocita, abicontrasto, abicarta, contrastEnabled;
        std::string expected;   // the lines from ?67& to ?77&
    };
    // In the last case the label's contrast is off and ?77&65 is still sent: that switch matters
    // only while the label's own contrast is in use. The second case shows it at work, with no ?77
    // line at all. The preprinted setting, ?69&1, comes from the label in all three.
    const Case cases[] = {
        {"the label's values", 0, 0, 0, 1, Lines({{"?67&3", "?69&1", "?07&120", "?51&1", "?77&40"}})},
        {"the label's values, contrast off", 0, 0, 0, 0, Lines({{"?67&3", "?69&1", "?07&120", "?51&1"}})},
        {"the profile's values", 1, 1, 1, 0, Lines({{"?67&2", "?69&1", "?07&150", "?51&0", "?77&65"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc(3);
        doc->m_nMediaType = 3;
        doc->m_bPreprinted = 1;
        doc->m_nSpeed = 120;
        doc->m_bReducedHeadEnergy = 1;
        doc->m_nContrast = 40;
        doc->m_bContrastEnabled = c.contrastEnabled;
        theApp.m_printer.CfgAbivelocita = c.abivelocita;
        theApp.m_printer.CfgVelocita = 150;
        theApp.m_printer.CfgAbicontrasto = c.abicontrasto;
        theApp.m_printer.CfgEcotrimmer = 0;
        theApp.m_printer.CfgTrimmer = 65;
        theApp.m_printer.CfgAbicarta = c.abicarta;
        theApp.m_printer.CfgTipocarta = 2;
        // There are two media commands, ?67 and ?69, hence the 2000 milliseconds expected below.
        // The difference of unsigned ticks stays right even if the counter wraps.
        uint32_t before = clock.TickCount();
        std::string written = Compose(*doc, 1);
        EXPECT_EQ(written.substr(0, c.expected.size()), c.expected);
        // One second after each media command, on the clock.
        EXPECT_GE(clock.TickCount() - before, 2000u);
    }
}

// Prepares a code 28 label with the saver on and a stored ribbon diameter of 40, and replaces the
// diameter dialog with a function that gives a fixed answer. The tests differ in the reply to the
// first question and in the channel.
class RibbonSaver : public ComposerTest {
protected:
    std::unique_ptr<CVelkDoc> SaverDoc()
    {
        auto doc = NewDoc(28);
        doc->m_bRecuperoDinamico = 1;
        doc->m_fDiametroNastro = 40.0f;
        return doc;
    }
    void AskDiameter(float answer)
    {
        // Starts from the services already installed, so that replacing the dialog leaves the
        // other ones as they were.
        ComposerServices services = GetComposerServices();
        services.askRibbonDiameter = [this, answer](float start) {
            // Records the value the dialog would open with. An empty list afterwards means that
            // the dialog was not opened.
            asked.push_back(start);
            return answer;
        };
        SetComposerServices(services);
    }
    std::vector<float> asked;
};

TEST_F(RibbonSaver, TheAnswerNoStillSwitchesTheSaverOn)
{
    auto doc = SaverDoc();
    // The answer differs from the stored 40, so if the dialog were opened after a No, the diameter
    // check at the end would fail as well.
    AskDiameter(50.0f);
    messages.answers.push_back(velk::IDNO);
    std::string written = Compose(*doc, 1);
    EXPECT_EQ(messages.Ids(), std::vector<int>{121});
    EXPECT_EQ(messages.shown[0].flags, velk::MB_YESNO | velk::MB_ICONQUESTION);
    // Answering No skips the diameter and not the saver: ?X2&5,1 is still sent, directly after
    // ?X2&3,0, with no ?X2&4 line between them.
    EXPECT_NE(written.find("?X2&3,0\r\n?X2&5,1\r\n?A2&1,0\r\n"), std::string::npos);
    EXPECT_EQ(written.find("?X2&4,"), std::string::npos);
    EXPECT_TRUE(asked.empty());
    EXPECT_FLOAT_EQ(doc->m_fDiametroNastro, 40.0f);
}

TEST_F(RibbonSaver, OnAFileChannelTheDialogStartsFromTheStoredDiameter)
{
    auto doc = SaverDoc();
    AskDiameter(62.5f);
    messages.answers.push_back(velk::IDYES);
    std::string written = Compose(*doc, 1);
    EXPECT_EQ(asked, std::vector<float>{40.0f});
    // The diameter is sent with two decimals, so 62.5 becomes 62.50, and the same value is then
    // kept in the document for the next job.
    EXPECT_NE(written.find("?X2&3,0\r\n?X2&4,62.50\r\n?X2&5,1\r\n"), std::string::npos);
    EXPECT_EQ(written.find("?X2&6,0"), std::string::npos);   // no request without an answer channel
    EXPECT_FLOAT_EQ(doc->m_fDiametroNastro, 62.5f);
}

// On a line that can answer, the composer asks for the diameter with ?X2&6,0 and opens the dialog
// with the reply. The operator's answer of 70 is what gets sent in both cases, whatever was
// measured.
TEST_F(RibbonSaver, OnASerialLineThePrinterMeasuresTheDiameter)
{
    struct Case {
        const char* answer;   // what the printer sends after ?X2&6,0
        float dialogStart;
    };
    const Case cases[] = {
        {"45.5\r\n", 45.5f},
        {"31.9\r\n", 40.0f},   // below 32: the stored diameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto printer = FakePrinter::Serial();
        velk::test::SetDevice("COM3", printer->DevicePath());
        // The reply has to be in place before the job runs, since the composer waits for it in the
        // middle of writing.
        printer->AnswerOn("?X2&6,0\r\n", c.answer);
        auto doc = SaverDoc();
        // The list belongs to the fixture and outlives a pass of the loop, so the start value of
        // the first case has to go.
        asked.clear();
        AskDiameter(70.0f);
        messages.answers.push_back(velk::IDYES);
        // The read waits on the program's clock; the real one here.
        velk::SetClock(nullptr);
        CPrinterPort port;
        ASSERT_TRUE(port.Open(velk::test::ComParams(3)));
        ComposeFullJob(*doc, port, 1);
        port.WaitAllSent();
        port.Close();
        // Puts the test clock back, so that the real one is in use only while this job runs.
        velk::SetClock(&clock);
        velk::test::SetDevice("COM3", "");
        EXPECT_EQ(asked, std::vector<float>{c.dialogStart});
        ASSERT_TRUE(printer->WaitForText("?X2&5,1\r\n"));
        std::string received = printer->Received();
        EXPECT_NE(received.find("?X2&3,0\r\n?X2&6,0\r\n?X2&4,70.00\r\n?X2&5,1\r\n"), std::string::npos);
    }
}

// The job is given a port that has not been opened, and the composer turns it into a file port by
// itself. The file name has no folder, so the test moves into its own folder first and returns at
// the end; otherwise the file would land wherever the tests were started.
TEST_F(ComposerTest, KeypadCaptureWritesTheKeypadFile)
{
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    for (int copiesInKeypad : {0, 1}) {
        SCOPED_TRACE(copiesInKeypad);
        theApp.m_general.CopieInKeypad = copiesInKeypad;
        auto doc = NewDoc(16);
        AddFixedLabel(*doc);
        CPrinterPort port;
        EXPECT_EQ(ComposeFullJob(*doc, port, 4, false, ""), ComposeOutcome::Quantity);
        EXPECT_EQ(port.Kind(), PORT_FILE);
        port.Close();
        std::string written = ReadFile(folder + "/__keypad.out");
        // The quantity line depends on CopieInKeypad, yet both runs report the outcome Quantity.
        std::string tail = copiesInKeypad ? "\r\n#T1 A0\r\n?50&0\r\n?14&4\r\n" : "\r\n#T1 A0\r\n?50&0\r\n";
        // Sizes are unsigned, so with a file shorter than the tail the subtraction below would
        // wrap to a huge start position.
        ASSERT_GE(written.size(), tail.size());
        EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    }
    ASSERT_EQ(::chdir(cwd), 0);
}

// Software counters count as changing fields: S and W go between ?04 and ?05, and the fixed text T
// after the ?22 line, although it was added first.
TEST_F(ComposerTest, FieldLettersOutputCountsAndSoftwareCounters)
{
    auto doc = NewDoc(16);
    doc->m_nLayoutLetter = 'D';
    auto* fixed = Add(*doc, TYPE_TEXT, DATA_FIXED, "T");
    auto* text = Add(*doc, TYPE_TEXT, DATA_SOFTWARE_COUNTER, "S");
    auto* barcode = Add(*doc, TYPE_BARCODE, DATA_SOFTWARE_COUNTER, "W");
    fixed->m_nOutputCount = 5;   // left from an earlier job
    // The composer must overwrite this stale letter with the layout letter before the object is
    // written, so the recorded call shows D.
    fixed->m_cFieldLetter = 'Z';
    std::string written = Compose(*doc, 1);
    ASSERT_EQ(fixed->m_calls.size(), 1u);
    EXPECT_EQ(fixed->m_calls[0].letter, 'D');
    ASSERT_EQ(text->m_calls.size(), 1u);
    EXPECT_EQ(text->m_calls[0].letter, 'D');
    EXPECT_EQ(text->m_resets, 1);
    EXPECT_EQ(barcode->m_resets, 1);
    EXPECT_NE(written.find("?04&D\r\n#S D0\r\n#W D0\r\n?05&D\r\n?22&0,320,1,1,0\r\n#T D0\r\n"), std::string::npos);
}

// The check is a replaceable service that shows its own message and returns false to stop the job.
// The composer then has to leave the stream empty and must not start the variable-data phase.
TEST_F(ComposerTest, TheVariableSourceCheckRefusesBeforeAnythingIsWritten)
{
    auto doc = NewDoc(16);
    Add(*doc, TYPE_TEXT, DATA_VARIABLE, "F", SOURCE_DATABASE);
    int checks = 0;
    ComposerServices services = GetComposerServices();
    services.checkVariableSources = [&checks](CVelkDoc&) {
        ++checks;
        velk::MessageBoxId(54, velk::MB_OK);
        return false;
    };
    SetComposerServices(services);
    EXPECT_EQ(Compose(*doc, 1), "");
    EXPECT_EQ(outcome, ComposeOutcome::Refused);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(phaseCalls, 0);
}

} // namespace

namespace {

// Goes in through the document's SendLabel, as printing a label does, instead of calling the
// composer directly. The model code and the print style together decide whether a job is written
// here, and code 2 with style 1 is the case that writes nothing.
TEST_F(ComposerTest, ThePrintFrameRunsTheFullComposerByModelAndStyle)
{
    struct Case {
        int model, style;
        bool composed;
    };
    // Model 12 without "StileStampa" runs the indexed composer, which writes a
    // label without fields exactly as the full one does.
    const Case cases[] = {{16, 0, true}, {3, 1, true}, {12, 0, true}, {12, 1, true}, {2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto doc = NewDoc(c.model);
        theApp.m_general.StileStampa = c.style;
        AddFixedLabel(*doc);
        CPrinterPort port;
        ASSERT_TRUE(port.Open(FileParams()));
        doc->SendLabel(&port, 7, false, nullptr);
        port.Close();
        std::string written = ReadFile(folder + "/job.out");
        if (c.composed) {
            ASSERT_GE(written.size(), 30u);
            // The tail is 30 characters long: 8 for each object line and 7 each for ?50&0 and
            // ?14&7, line ends included. Only the end is compared because the settings before it
            // differ by model.
            EXPECT_EQ(written.substr(written.size() - 30), "#B1 A0\r\n#T1 A0\r\n?50&0\r\n?14&7\r\n");
        } else {
            EXPECT_EQ(written, "");
        }
    }
}

} // namespace
