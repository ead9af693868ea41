// Whole command streams of a label of printer-font texts (a fixed text, a
// date, a printer counter, a printer clock and an expiry date), composed for
// the model groups in print and in download mode and compared byte for byte
// with what the file channel wrote.
#include "label/Ellipse.h"
#include "label/Text.h"
#include "output/DocPrint.h"
#include "tests/output/ComposerTestSupport.h"

using namespace composertest;

namespace {

class ComposerTextTest : public ComposerTest {
protected:
    void SetUp() override
    {
        // The base goes first: it resets the application and installs the services, and the
        // derived fixture then only has to fix the time that the date texts print.
        ComposerTest::SetUp();
        clock.SetLocalTime(velk::test::FixedLocalTime());   // 5 March 2024, 14:05:09
    }

    // Makes an unrotated text at magnification 1 x 1 in a rectangle 40 wide and 20 high. The
    // returned pointer lets the caller set the fields that belong to the kind, after the document
    // has received the text.
    static CText* AddText(CVelkDoc& doc, int kind, int top, int font = 2)
    {
        auto* t = new CText(1);
        t->m_nDataKind = kind;
        t->m_nFont = font;
        t->m_nOrientation = 0;
        t->m_nBaseExp = 1;
        t->m_nHeightExp = 1;
        t->m_rect = velk::Rect(141, top, 181, top + 20);
        doc.AddObject(t);
        return t;
    }

    // "AB" in font 9 magnified 2 x 3 at (141, 61), and the date at (141, 100).
    static void AddFixedTexts(CVelkDoc& doc)
    {
        // The rectangle keeps its 20 dots of height although the magnification is raised
        // afterwards; the expected lines take only left and top from it, so the height does not
        // show in them.
        CText* ab = AddText(doc, DATA_FIXED, 61, 9);
        ab->m_strData = "AB";
        ab->m_nBaseExp = 2;
        ab->m_nHeightExp = 3;
        // At the fixed time this prints as 05-03-24.
        AddText(doc, DATA_SPECIAL, 100)->m_nSpecialFormat = 0;   // "%d-%m-%y"
    }

    // The fixed texts, a counter NR00007 (to 999 from 1, step 1), a clock
    // hh:mm:ss and an expiry date 30 days ahead. Print order: AB, date,
    // expiry, counter, clock.
    static void AddLabel(CVelkDoc& doc)
    {
        // The order of adding is not the order of the stream: the expiry date is added last but
        // comes before the counter and the clock when the label is composed.
        AddFixedTexts(doc);
        CText* counter = AddText(doc, DATA_PRINTER_COUNTER, 140);
        // Start 7 with digits 4 is expected as 00007, one place more than the digits value.
        counter->m_counter.start = "7";
        counter->m_counter.digits = 4;
        counter->m_counter.minimum = "1";
        counter->m_counter.maximum = "999";
        counter->m_counter.increment = "1";
        counter->m_counter.repeat = 1;
        counter->m_counter.direction = 0;
        counter->m_counter.format = 1;
        counter->m_counter.fixedText = "NR";
        AddText(doc, DATA_PRINTER_CLOCK, 180)->m_nPrinterClockFormat = 3;
        AddText(doc, DATA_EXPIRY_DATE, 220)->m_nExpiryDays = 30;
    }

    // Gives distinct values to the settings that the blocks ?X1 (code 25) and ?X2 (code 28) send:
    // 20000 becomes "?X1&0,20000" and 15 becomes "?X1&8,15". The table test sets them for every
    // model, so the streams of codes 9, 12 and 16 also show that they are left out there.
    static void SetWeblane(CVelkDoc& doc)
    {
        doc.m_nRisencoder = 20000;
        doc.m_nDiamencoder = 70;
        doc.m_bVelocitacostante = 0;
        doc.m_nPeriodoscrittura = 0;
        doc.m_nRecnastroinit = 1;
        doc.m_nRecnastroend = 1;
        doc.m_nDelaytestinagiu = 15;
        doc.m_nDelayfoto = 0;
        doc.m_nAnticipoalzotestina = 3;
        doc.m_nAnticipofreno = 1;
        doc.m_bCopieMax = 0;
        doc.m_nRilasciofrenoinit = 4;
        doc.m_bRibbondavanti = 0;
        doc.m_nTimeoutNastro = 2;
        // Given in millimetres and sent in dots: 2 x 11.65 = 23.3, which goes out as the whole
        // number in "?X2&0,23".
        doc.m_nAvanzamentoprimadistampa = 2;
        doc.m_fDotsPerMmY = 11.65f;   // 2 mm: 23.3 dots
        doc.m_nDelaytestinagiutwi = 70;
        doc.m_nAttesarecnastro = 100;
        doc.m_bRecuperoDinamico = 0;
    }
};

// Opens the stream of code 12 with Startprmode 0, and follows the ?X1 or ?X2 block of codes 25 and
// 28.
const LineBlock kStartBlockOff = {"?A2&1,0", "?A2&2,1", "?A2&4,0",  "?A2&17,0", "?A2&5,0", "?A2&7,0",
                                  "?A2&8,0", "?A2&9,1", "?A2&10,1", "?A2&11,1", "?A2&12,5"};
// With Startprmode 1 this shorter block opens the stream of code 12, and kStartBlockAfter closes
// it once the layout has been sent.
const LineBlock kStartBlockOn = {"?A2&1,0", "?A2&2,1", "?A2&4,0", "?A2&17,0", "?A2&8,1", "?A2&9,1", "?A2&12,5"};
const LineBlock kStartBlockAfter = {"?A2&4,0", "?A2&17,0", "?A2&5,0",  "?66&0", "?A2&7,0",
                                    "?A2&8,1", "?A2&9,1",  "?A2&10,1", "?A2&11,1", "?A2&12,5"};
// 80 and 10 are the speed and the contrast that NewDoc sets, so a change there has to be made here
// too.
const LineBlock kEnergyToFeed = {"?07&80", "?51&0", "?77&10", "?27&", "?81&0", "?08&0"};
const LineBlock kCutterToSpecial = {"?43&0", "?44&1", "?60&1", "?76&00000000"};
// Expected for codes 9 and 12 but not for 16, 25 and 28, which is why it stands apart from the
// energy lines.
const LineBlock kMedia = {"?67&0", "?69&0"};

// The counter and the clock of the label at x; the counter's prefix is
// stored text number n.
LineBlock CounterAndClock(int x, bool shortCounter, int n)
{
    // Only code 9 takes the short form, which does not carry the counter's maximum of 999. The
    // vertical positions here and in the layouts are the text's top less 41: counter 140 - 41 =
    // 99, clock 180 - 41 = 139. The prefix number n appears twice, in the counter line and in the
    // ?73 line that defines the text "NR", and the two must agree.
    return {shortCounter ? "?18&0,00007,1,1,1" : "?18&0,00007,999,1,1,1,1",
            velk::FormatC("?82&0,0,%i,99,1,2,11,0,1,%i", x, n),
            velk::FormatC("?73&%02i;NR", n),
            "?83&0,0,1",
            "?83&1,0,1",
            "?20&2,1",
            velk::FormatC("?48&2,1,%i,139,1,2,11,0", x)};
}

// Printing: the expiry date is the layout's one field; then the immediate
// texts, the counter and the clock.
LineBlock PrintedLayout(int x, bool shortCounter, bool endMark)
{
    // Only the expiry date stands between ?04&A and ?05&A, since it is the one text here that is
    // printed as a layout field. Its position is 220 - 41 = 179 and its last value is the 30 days.
    LineBlock lines = {"?04&A", velk::FormatC("?75&A,0,1,%i,179,2,11,30", x), "?05&A"};
    // Set for code 16 only; 320 is the label length from NewDoc.
    if (endMark)
        lines.push_back("?22&0,320,1,1,0");
    // Font 9 is expected as 17 here, while code 2 sends the 9 unchanged. The 23 holds the two
    // magnifications, 2 and 3.
    lines.push_back(velk::FormatC("?52&10,%i,20,17,23;AB", x));
    lines.push_back(velk::FormatC("?52&10,%i,59,2,11;05-03-24", x));
    for (const std::string& l : CounterAndClock(x, shortCounter, 0))
        lines.push_back(l);
    lines.push_back("?50&0");
    return lines;
}

// Downloading: the label parameters, the stored texts 0 and 1, the expiry
// date, then the counter (its prefix stored as text 2) and the clock.
LineBlock StoredLayout(int x, bool shortCounter, bool endMark)
{
    // 80, 10 and -90 repeat the speed, the contrast and the direction already sent with the
    // settings, now kept with the stored label.
    LineBlock lines = {"?04&A", "?79&A,0,0,80,10,-90,0,00100000,00000001", "?79&A,1,2,00000001,00000001"};
    // Fields 0 and 1 are taken by the two ?79 lines. The end mark uses up a number too, so on code
    // 16 it is field 2 and the texts follow as 3, 4 and 5; without it they are 2, 3 and 4.
    int field = 2;
    if (endMark)
        lines.push_back(velk::FormatC("?45&A,%i,0,320,1,1,0", field++));
    // The value before the semicolon is the stored text number, 0 here and 1 for the date. It runs
    // separately from the field number.
    lines.push_back(velk::FormatC("?72&A,%i,1,%i,20,17,23,0;AB", field++, x));
    lines.push_back(velk::FormatC("?72&A,%i,1,%i,59,2,11,1;05-03-24", field++, x));
    lines.push_back(velk::FormatC("?75&A,%i,1,%i,179,2,11,30", field++, x));
    lines.push_back("?05&A");
    // Texts 0 and 1 are taken, so the counter's prefix becomes number 2; in print mode nothing is
    // stored before it and it is number 0.
    for (const std::string& l : CounterAndClock(x, shortCounter, 2))
        lines.push_back(l);
    lines.push_back("?50&0");
    return lines;
}

TEST_F(ComposerTextTest, LabelOfTextsCountersClocksAndAnExpiryDate)
{
    struct Case {
        const char* what;
        int model;
        // Only code 12 is tried with 1, to show the two extra blocks around an otherwise equal
        // stream.
        int startprmode;
        bool download;
        // The x values follow from the rule below. For code 9, 532 corresponds to a maximum print
        // width of 832: 141 + (832 - 399 - 42) = 532. For code 16, 148 corresponds to 448, and for
        // codes 25 and 28, 340 corresponds to 640.
        std::string expected;
    };
    // x of the texts: left 141 + (maximum print width - 399 - 42); code 12
    // scales it by 0.125 x 7.52.
    const Case cases[] = {
        {"code 9, printed", 9, 0, false,
         Lines({kMedia, kEnergyToFeed, kCutterToSpecial, {"?68&0", "?06&-90"}, ResetLines(), {"?12&1"},
                PrintedLayout(532, true, false)})},
        {"code 9, stored", 9, 0, true,
         Lines({kMedia, kEnergyToFeed, kCutterToSpecial, {"?68&0", "?06&-90"}, ResetLines(), {"?12&1"},
                StoredLayout(532, true, false)})},
        {"code 16, printed", 16, 0, false,
         Lines({kEnergyToFeed, kCutterToSpecial, {"?06&-90", "?66&0"}, ResetLines(), {"?12&1"},
                PrintedLayout(148, false, true)})},
        {"code 16, stored", 16, 0, true,
         Lines({kEnergyToFeed, kCutterToSpecial, {"?06&-90", "?66&0"}, ResetLines(), {"?12&1"},
                StoredLayout(148, false, true)})},
        {"code 12, printed", 12, 0, false,
         Lines({kStartBlockOff, kMedia, kEnergyToFeed, {"?63&0"}, kCutterToSpecial, {"?68&0", "?06&-90", "?66&0"},
                ResetLines(), {"?12&1"}, PrintedLayout(485, false, false)})},
        {"code 12, stored", 12, 0, true,
         Lines({kStartBlockOff, kMedia, kEnergyToFeed, {"?63&0"}, kCutterToSpecial, {"?68&0", "?06&-90", "?66&0"},
                ResetLines(), {"?12&1"}, StoredLayout(485, false, false)})},
        {"code 12 in start print mode, printed", 12, 1, false,
         Lines({kStartBlockOn, kMedia, kEnergyToFeed, {"?63&0"}, kCutterToSpecial, {"?68&0", "?06&-90", "?66&0"},
                ResetLines(), {"?12&1"}, PrintedLayout(485, false, false), kStartBlockAfter})},
        {"code 12 in start print mode, stored", 12, 1, true,
         Lines({kStartBlockOn, kMedia, kEnergyToFeed, {"?63&0"}, kCutterToSpecial, {"?68&0", "?06&-90", "?66&0"},
                ResetLines(), {"?12&1"}, StoredLayout(485, false, false), kStartBlockAfter})},
        {"code 25, printed", 25, 0, false,
         Lines({{"?X1&0,20000", "?X1&1,70", "?X1&2,0", "?X1&3,0", "?X1&5,1", "?X1&6,1", "?X1&8,15", "?X1&9,0",
                 "?X1&10,3", "?X1&11,1", "?X1&12,0", "?X1&13,4", "?X1&14,0", "?X1&15,2"},
                kStartBlockOff, kEnergyToFeed, kCutterToSpecial, {"?66&0"}, ResetLines(), {"?12&1"},
                PrintedLayout(340, false, false)})},
        {"code 25, stored", 25, 0, true,
         Lines({{"?X1&0,20000", "?X1&1,70", "?X1&2,0", "?X1&3,0", "?X1&5,1", "?X1&6,1", "?X1&8,15", "?X1&9,0",
                 "?X1&10,3", "?X1&11,1", "?X1&12,0", "?X1&13,4", "?X1&14,0", "?X1&15,2"},
                kStartBlockOff, kEnergyToFeed, kCutterToSpecial, {"?66&0"}, ResetLines(), {"?12&1"},
                StoredLayout(340, false, false)})},
        {"code 28, printed", 28, 0, false,
         Lines({{"?X2&0,23", "?X2&1,70", "?X2&2,100", "?X2&3,0", "?X2&5,0"}, kStartBlockOff, kEnergyToFeed,
                kCutterToSpecial, {"?66&0"}, ResetLines(), {"?12&1"}, PrintedLayout(340, false, false)})},
        {"code 28, stored", 28, 0, true,
         Lines({{"?X2&0,23", "?X2&1,70", "?X2&2,100", "?X2&3,0", "?X2&5,0"}, kStartBlockOff, kEnergyToFeed,
                kCutterToSpecial, {"?66&0"}, ResetLines(), {"?12&1"}, StoredLayout(340, false, false)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc(c.model);
        SetWeblane(*doc);
        theApp.m_printer.Startprmode = c.startprmode;
        // Set in each pass, as the value of the previous case would otherwise stay: printed and
        // stored cases alternate in the table.
        theApp.m_bDownloadMode = c.download;
        // A download starts with its counters at 0.
        theApp.m_nDownloadObjectCounter = theApp.m_nDownloadNumber = theApp.m_nNextDownloadNumber = 0;
        AddLabel(*doc);
        // The fixture, and with it the count, lives through all cases.
        phaseCalls = 0;
        // 25 copies are asked for, yet no expected stream holds a ?14 line: a stored label sends
        // no quantity, and a printed one with counters leaves the labels to the variable-data
        // phase.
        EXPECT_EQ(Compose(*doc, 25), c.expected);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(outcome, c.download ? ComposeOutcome::Stored : ComposeOutcome::VariablePhase);
        EXPECT_EQ(phaseCalls, c.download ? 0 : 1);
        // what the print frame asks before it lets such a print run
        EXPECT_TRUE(LabelNeedsVariablePhase(*doc, c.model));
    }
}

TEST_F(ComposerTextTest, FixedTextsOnCodesTwoAndFive)
{
    {
        SCOPED_TRACE("code 2 prints the font number itself, and stores nothing");
        // Compared with the other models, code 2 gets neither ?51 nor ?27, and none of the reset
        // lines.
        const LineBlock settings2 = {"?67&0", "?69&0", "?07&80", "?77&10", "?81&0", "?08&0", "?43&0",
                                     "?44&1", "?60&1", "?76&00000000", "?68&0", "?06&-90", "?12&1"};
        auto printed = NewDoc(2);
        AddFixedTexts(*printed);
        // With fixed texts alone no variable-data phase is needed, so the composer finishes the
        // job itself with the quantity, here ?14&25.
        EXPECT_EQ(Compose(*printed, 25),
                  Lines({settings2, {"?52&10,140,20,9,23;AB", "?52&10,140,59,2,11;05-03-24", "?50&0", "?14&25"}}));
        EXPECT_EQ(outcome, ComposeOutcome::Quantity);
        EXPECT_FALSE(LabelNeedsVariablePhase(*printed, 2));
        auto stored = NewDoc(2);
        AddFixedTexts(*stored);
        theApp.m_bDownloadMode = 1;
        // In download mode the texts still go out as the same ?52 lines as in printing. Only the
        // opening lines differ, and the quantity at the end is left out.
        EXPECT_EQ(Compose(*stored, 1),
                  Lines({settings2,
                         {"?04&", "?79&A,0,0,80,10,-90,0,00000000,00000001", "?79&A,1,2,00000000,00000000",
                          "?52&10,140,20,9,23;AB", "?52&10,140,59,2,11;05-03-24", "?50&0"}}));
        EXPECT_EQ(outcome, ComposeOutcome::Stored);
        // The next block composes for printing in the same test, so the mode has to be put back
        // here.
        theApp.m_bDownloadMode = 0;
    }
    {
        SCOPED_TRACE("code 5 with a horizontal base of 10");
        auto doc = NewDoc(5);
        doc->m_nMaxX = 268;   // 320 - 268 - 42 = 10
        AddText(*doc, DATA_FIXED, 61, 9)->m_strData = "AB";
        // The text is fetched back as the head of the list, which holds because it is the only
        // object of this label.
        CText* ab = static_cast<CText*>(doc->m_objects.GetHead());
        ab->m_nBaseExp = 2;
        ab->m_nHeightExp = 3;
        // The base of 10 moves the text from 141 to x 151; y is again 61 - 41 = 20.
        EXPECT_EQ(Compose(*doc, 1),
                  Lines({kEnergyToFeed,
                         {"?63&0"},
                         kCutterToSpecial,
                         {"?06&-90", "?66&0"},
                         ResetLines(),
                         {"?12&1", "?22&0,320,1,1,0", "?52&10,151,20,17,23;AB", "?50&0", "?14&1"}}));
    }
}

TEST_F(ComposerTextTest, CountersAndClocksAreRefusedOnCodeTwo)
{
    // The first refused object in print order gives the message: the expiry
    // date stands before the counter and the clock.
    auto doc = NewDoc(2);
    AddLabel(*doc);
    // The port is open by then, so an empty file shows that the refusal comes before even the
    // settings are written.
    EXPECT_EQ(Compose(*doc, 1), "");
    // One message for the whole label, although the counter and the clock would be refused as
    // well: composing stops at the first refusal.
    EXPECT_EQ(messages.Ids(), std::vector<int>{19});
    // The recorder collects over the whole test; without this the 19 would still stand in front of
    // the next number.
    messages.Clear();
    auto counterOnly = NewDoc(2);
    AddText(*counterOnly, DATA_PRINTER_COUNTER, 61);
    AddText(*counterOnly, DATA_PRINTER_CLOCK, 100);
    EXPECT_EQ(Compose(*counterOnly, 1), "");
    // Without the expiry date the counter, which lies higher, comes first and brings its own
    // message, again only one.
    EXPECT_EQ(messages.Ids(), std::vector<int>{36});
}

TEST_F(ComposerTextTest, SoftwareCounterFieldsAreDefinedAndStarted)
{
    auto doc = NewDoc(16);
    CText* counter = AddText(*doc, DATA_SOFTWARE_COUNTER, 61);
    // With digits 8 the number has nine places. The start goes out as 099999999 and one step later
    // as 100000000, so the step has to carry beyond the eight digits given as the start.
    counter->m_strSwStart = "99999999";
    counter->m_nSwDigits = 8;
    // If composing did not load the start value again, this 5 would show up in the first ?25 line.
    counter->m_nSwValueLow = 5;   // left from an earlier job
    VariablePhaseStart seen;
    // Takes the current services and swaps only the phase. The new callback refers to locals of
    // this test, so nothing may compose after the test body; TearDown then removes it.
    ComposerServices services = GetComposerServices();
    services.variableDataPhase = [&](CVelkDoc& d, CPrinterPort& port, const VariablePhaseStart& start) {
        seen = start;
        // What the variable-data phase sends for two labels.
        for (auto pos = d.GetFirstObjectPosition(); pos;) {
            // Moves pos on to the next object, which is why the for statement has no step of its
            // own.
            CVel* object = d.GetNextObject(pos);
            for (int label = 0; label < 2; ++label) {
                // Writing comes before stepping, so the first label carries the start value
                // itself.
                object->WriteVariableData(port, 0);
                object->StepCounter();
            }
        }
    };
    SetComposerServices(services);
    std::string written = Compose(*doc, 2);
    // Only this stretch is searched for, from ?12&1 to the second value; the settings before it
    // are covered by the table test. It also fixes the order: the field is defined inside the
    // layout and its values follow after ?50&0.
    EXPECT_NE(written.find("?12&1\r\n?04&A\r\n?53&A,0,10,148,20,2,11\r\n?05&A\r\n?22&0,320,1,1,0\r\n?50&0\r\n"
                           "?25&099999999\r\n?25&100000000\r\n"),
              std::string::npos);
    // The counter took field 0 in the ?53 line, so the phase is told to go on at 1.
    EXPECT_EQ(seen.counters.fieldNumber, 1);
    EXPECT_EQ(counter->m_nVarIndex, 0);
}

TEST_F(ComposerTextTest, AStoredEllipseIsStoredOnceAndPlacedOnce)
{
    // The composer stores the graphic, puts the download number back and
    // places it among the fixed objects; the later pass over the label's
    // immediate content must not place it again.
    for (int model : {16, 12}) {
        SCOPED_TRACE(model);
        auto doc = NewDoc(model);
        auto* ellipse = new CEllipse(1, 1);
        ellipse->m_rect = velk::Rect(100, 100, 108, 106);
        doc->AddObject(ellipse);
        AddFixedTexts(*doc);
        theApp.m_bDownloadMode = 1;
        // Without this the second model would go on counting from the first one's numbers, and the
        // check for a download number of 1 would fail.
        theApp.m_nDownloadObjectCounter = theApp.m_nDownloadNumber = theApp.m_nNextDownloadNumber = 0;
        std::string written = Compose(*doc, 1);
        // Counts the places where the text occurs and goes on one character after each hit, so
        // overlapping hits would count too.
        auto count = [&written](const std::string& what) {
            int n = 0;
            for (size_t at = written.find(what); at != std::string::npos; at = written.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("?37&0\r\n"), 1);
        EXPECT_EQ(count("xxxTT3I\r\n"), 1);
        EXPECT_EQ(count("?36&"), 1);
        // Code 12 has one extra line around storing a graphic; code 16 stores without it.
        EXPECT_EQ(count("?A0&1\r\n"), model == 12 ? 1 : 0);
        // Stored before the layout is erased, placed inside it.
        EXPECT_LT(written.find("?37&0\r\n"), written.find("?04&A\r\n"));
        EXPECT_LT(written.find("?04&A\r\n"), written.find("xxxTT3I\r\n"));
        EXPECT_LT(written.find("xxxTT3I\r\n"), written.find("?05&A\r\n"));
        // This flag tells the object on its second call to place what it has stored.
        EXPECT_EQ(ellipse->m_bGraphicStored, 1);
        // Storing and placing together use up one download number; 2 would mean that the number
        // was not put back between them.
        EXPECT_EQ(theApp.m_nDownloadNumber, 1);
    }
}

} // namespace
