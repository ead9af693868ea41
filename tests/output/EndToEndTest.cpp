// One print request from end to end: a label with a fixed text, a box and a
// barcode is built in a document, saved to a label file, opened again into a
// fresh document and printed with the Print command (3 copies) into a file
// and to a TCP printer on 127.0.0.1. The stream that arrives is compared
// line by line with the commands written by hand, and the active printer
// profile must be the one from before the job.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/Gs1AiRules.h"
#include "barcode/Gs1Databar.h"
#include "label/Box.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "output/VariableDataDlg.h"
#include "port/Ping.h"
#include "port/PrintJob.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/output/PrintTestSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

struct ProfileId {
    std::string name, port, ip;
    int model = 0, ipPort = 0;
    friend bool operator==(const ProfileId&, const ProfileId&) = default;
};
std::ostream& operator<<(std::ostream& os, const ProfileId& p)
{
    return os << p.name << "|" << p.port << "|" << p.ip << ":" << p.ipPort << "|model " << p.model;
}
ProfileId ActiveProfile()
{
    const PrinterSettings& p = theApp.m_printer;
    return {p.NomeStampante, p.Port, p.IPaddress, p.Model, p.IPport};
}
ProfileId StoredProfile(const std::string& section)
{
    SettingsStore& s = SettingsStore::Instance();
    return {s.GetString(section, "NomeStampante", "?"), s.GetString(section, "Port", "?"),
            s.GetString(section, "IPaddress", "?"), s.GetInt(section, "Model", -1), s.GetInt(section, "IPport", -1)};
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_DFL);
        SetIcmpSocketsDisabled(true);
        FreshSettings();
        RegisterBarcodeClasses();
        theApp.ResetToConstructorValues();
        theApp.m_bUnattendedOutput = 1;
        folder = NewTempFolder("endtoend");
    }
    void TearDown() override
    {
        SetIcmpSocketsDisabled(false);
        theApp.ResetToConstructorValues();
        EXPECT_FALSE(PrintJobGuard::JobRunning());
    }

    // The active printer, with every setting the job lines depend on fixed.
    void UsePrinter(int model, const std::string& port, int ipPort = 4001)
    {
        PrinterSettings& p = theApp.m_printer;
        p.NomeStampante = "Dock 4";
        p.Port = port;
        p.IPaddress = "127.0.0.1";
        p.IPport = ipPort;
        p.Model = model;
        p.PrinterSX = 0;
        p.CaratteriSpec = 0;
        p.FiltroCodici = 0;
        p.LoopInf = 0;
        p.PartenzaAut = 0;
        p.CfgAbicarta = 0;
        p.CfgAbicontrasto = 0;
        p.CfgAbivelocita = 0;
        p.CfgCustomcommandA.clear();
        p.CfgCustomcommandB.clear();
        p.OffsetAdj = 0;
        p.Rs485On = 0;
        p.Charset = 0;
        p.StartPr = 0;
        p.StartApp = 0;
        p.Pick = 0;
        p.Applicatore = 0;
        p.Startprmode = 0;
        p.Startprliv = 1;
        p.Pickliv = 0;
        p.Outauxliv = 1;
        p.Startprtime = 7;
        theApp.SavePrinterSettings("Printer");
    }

    // A 400 x 300 dot label on continuous paper at full resolution, printed
    // turned by 180 degrees, with settings other than a new label's (so the
    // job shows that they came through the file): a fixed text, a box and a
    // Code 39 barcode. Saved through the document; returns the file's path.
    std::string SaveLabel()
    {
        CVelkDoc doc;
        SetPrintedLabelSettings(doc);

        auto* text = new CText(1);
        text->m_nDataKind = DATA_FIXED;
        text->m_nFont = 2;
        text->m_nOrientation = 0;
        text->m_nBaseExp = 1;
        text->m_nHeightExp = 2;
        text->m_strData = "LOT 42";
        text->m_rect = Rect(141, 61, 181, 81);
        text->RecalcExtent();
        doc.AddObject(text);

        auto* box = new CBox(2, 3);
        box->m_rect = Rect(101, 201, 197, 251);
        doc.AddObject(box);

        auto* code = new CBarCode(3);
        code->m_nSymbology = 6;   // "3/9"
        code->m_nWide = 2;
        code->m_nNarrow = 1;
        code->m_nExp = 2;
        code->m_nOrientation = 0;
        code->m_bReadable = 0;
        code->m_nHeight = 90;
        code->m_strData = "A12";
        code->SetBounds(61, 101, 0, 0);
        doc.AddObject(code);

        const std::string path = folder + "/Crate.vlk";
        EXPECT_TRUE(doc.DoSave(path));
        return path;
    }

    std::unique_ptr<CVelkDoc> OpenLabel(const std::string& path)
    {
        auto doc = std::make_unique<CVelkDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(path));
        return doc;
    }

    // Prints the document with the Print command, 3 copies.
    void Print(CVelkDoc& doc)
    {
        ui.printDialog = [](CPrintLabelDlg& d) {
            d.m_nCopies = 3;
            return true;
        };
        doc.OnPrintLabel();
    }

    ScriptedPrintUi ui;
    RecordingOutputUi windows;
    std::string folder;
};

// The job of the label above on an old-protocol model that sends the media
// commands (model code 9): the settings, the end mark of continuous paper
// (label length 300), the three objects and the quantity.
std::vector<std::string> OldModelJob(const std::string& text, const std::string& box, const std::string& code)
{
    std::vector<std::string> job = PrintedLabelJobStart();
    for (const std::string& line : {text, box, std::string("?09&2"), std::string("?10&1"), std::string("?11&2"),
                                    std::string("?13&3"), code, std::string("?50&0"), std::string("?14&3")})
        job.push_back(line);
    return job;
}

// Model code 9 at full resolution: maximum print width 416 x 2 = 832, so the
// horizontal base is 832 - 399 - 42 = 391 and, with the offset of 10 dots,
// the vertical base -51. Turned by 180 degrees, orientation 0 is rotation
// code 1 and every object measures from its left and top: text (141, 61) ->
// 532, 10; box (101, 201) -> 492, 150 with height 50, width 96, thickness 3;
// barcode (61, 101) -> 452, 50.
const std::string kOldText = "?52&10,532,10,2,12;LOT 42";
const std::string kOldBox = "?46&492,150,50,96,3";
const std::string kOldCode = "?52&11,452,50,6,90;A12";

TEST_F(EndToEnd, ASavedLabelOpenedAgainPrintsIntoAFile)
{
    UsePrinter(9, "FILE");
    const ProfileId before = ActiveProfile();
    const std::string path = SaveLabel();
    auto doc = OpenLabel(path);
    ASSERT_EQ(doc->m_objects.GetCount(), 3);

    ScopedMessageRecorder messages;
    Print(*doc);

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ui.printDialogs, 1);
    const std::string expected = Join(OldModelJob(kOldText, kOldBox, kOldCode)) + "\r\n\r\n";
    EXPECT_EQ(ReadFile(folder + "/Crate.out"), expected);
    EXPECT_EQ(StoredProfile("Printer_tmp"), before);
    EXPECT_EQ(StoredProfile("Printer"), before);
    EXPECT_EQ(ActiveProfile(), before);
}

TEST_F(EndToEnd, ASavedLabelOpenedAgainPrintsToATcpPrinter)
{
    auto printer = FakePrinter::Tcp();
    UsePrinter(9, "TCP/IP", printer->Port());
    const ProfileId before = ActiveProfile();
    const std::string path = SaveLabel();
    auto doc = OpenLabel(path);

    ScopedMessageRecorder messages;
    Print(*doc);
    ASSERT_TRUE(printer->WaitPeerClosed());

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(printer->Connections(), 1);
    std::vector<std::string> lines = OldModelJob(kOldText, kOldBox, kOldCode);
    lines.push_back("");
    lines.push_back("");
    EXPECT_EQ(printer->Lines(), lines);
    EXPECT_EQ(printer->Received(), Join(OldModelJob(kOldText, kOldBox, kOldCode)) + "\r\n\r\n");
    EXPECT_EQ(StoredProfile("Printer_tmp"), before);
    EXPECT_EQ(ActiveProfile(), before);
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

// The first lines of the job of that label on model codes 12 to 14 (new
// models that send the media commands and the backfeed), up to the
// resolution: the new models' "?A2&" settings, media, preprinted paper, the
// job settings, the offset, the print-end signal and the resets.
std::vector<std::string> NewModelJobStart()
{
    return {
        "?A2&1,0", "?A2&2,0",
        "?A2&4,0", "?A2&17,0", "?A2&5,0", "?A2&7,0", "?A2&8,0", "?A2&9,1", "?A2&10,0", "?A2&11,1", "?A2&12,7",
        "?67&1", "?69&1",
        "?07&100", "?51&1", "?77&35", "?27&", "?81&0", "?08&12", "?63&6",
        "?43&1", "?44&2", "?60&2", "?76&00000000", "?68&1",
        "?06&+10",
        "?66&1",
        "?83&0,0,0", "?83&0,1,0", "?83&0,2,0", "?83&0,3,0", "?83&1,0,0", "?83&1,1,0",
        "?83&1,2,0", "?83&1,3,0", "?83&1,4,0", "?83&1,5,0", "?20&2,0", "?20&3,0",
        "?12&1",
    };
}

// Model code 12 is a new-protocol model; with "StileStampa" on the full
// composer serves it. Maximum print width 408 x 2 = 816, horizontal base
// 816 - 399 - 42 = 375; x and the box width are scaled by 0.125 x 7.52:
// text 141 + 375 = 516 -> 485; box 101 + 375 = 476 -> 447, width 96 -> 90;
// barcode 61 + 375 = 436 -> 409.
TEST_F(EndToEnd, ANewModelWithOldStylePrintingGetsTheFullJob)
{
    // Without "StileStampa" the indexed composer writes a label without
    // fields exactly the same.
    for (int style : {1, 0}) {
        SCOPED_TRACE(style);
        UsePrinter(12, "FILE");
        theApp.m_general.StileStampa = style;
        const ProfileId before = ActiveProfile();
        const std::string path = SaveLabel();
        auto doc = OpenLabel(path);

        ScopedMessageRecorder messages;
        Print(*doc);

        EXPECT_TRUE(messages.shown.empty());
        std::vector<std::string> lines = NewModelJobStart();
        lines.insert(lines.end(), {
            "?22&0,300,1,1,0",
            "?52&10,485,10,2,12;LOT 42",
            "?46&447,150,50,90,3",
            "?09&2", "?10&1", "?11&2", "?13&3", "?52&11,409,50,6,90;A12",
            "?50&0",
            "?14&3",
        });
        EXPECT_EQ(ReadFile(folder + "/Crate.out"), Join(lines) + "\r\n\r\n");
        EXPECT_EQ(StoredProfile("Printer_tmp"), before);
        EXPECT_EQ(ActiveProfile(), before);
    }
}

// The indexed composer with a keyboard field: the layout holds the field,
// and the Variable data window (answered here) sends its record and the
// quantity.
TEST_F(EndToEnd, ANewModelPrintsAVariableLabelThroughTheVariableDataWindow)
{
    UsePrinter(12, "FILE");
    theApp.m_general.StileStampa = 0;
    const std::string path = SaveLabel();
    auto doc = OpenLabel(path);
    auto* field = new CText(4);
    field->m_nDataKind = DATA_VARIABLE;
    field->m_nDataSource = SOURCE_KEYBOARD;
    field->m_bVariable = 1;
    field->m_nFont = 2;
    field->m_strData = "default";
    field->m_rect = Rect(141, 131, 181, 151);
    field->RecalcExtent();
    doc->AddObject(field);
    int runs = 0;
    SetVariableDataDialogRunner([&runs](CVariableDataDlg& d) {
        ++runs;
        ASSERT_EQ(d.m_rows.size(), 1u);
        EXPECT_EQ(d.m_nCopies, 3);
        d.m_rows[0].value = "LOT 43";
        EXPECT_TRUE(d.OnPrint());
    });
    ScopedMessageRecorder messages;
    Print(*doc);
    SetVariableDataDialogRunner(nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(runs, 1);
    const std::string job = ReadFile(folder + "/Crate.out");
    EXPECT_EQ(job.find("StileStampa"), std::string::npos);
    EXPECT_NE(job.find("?04&A\r\n"), std::string::npos);
    const std::string tail = "?50&0\r\n?22&0,300,1,1,0\r\n?A5&00,LOT 43\r\n?14&3\r\n\r\n\r\n";
    ASSERT_GE(job.size(), tail.size());
    EXPECT_EQ(job.substr(job.size() - tail.size()), tail);
}

// A GS1 DataBar object of the given type, elements (AI, kind, value) from
// the keyboard, Exp. values and orientation at (left, top).
struct ElementSpec {
    int ai;
    int kind;
    std::string value;
};
CGs1Databar* NewDatabar(int type, const std::vector<ElementSpec>& elements, int expA, int expB, int orientation,
                        int left, int top)
{
    auto* g = new CGs1Databar(1);
    g->m_nType = type;
    for (const ElementSpec& e : elements) {
        AiElement element;
        for (int row = 0; row < kAiRowCount; ++row)
            if (AiNumberOfRow(row) == e.ai)
                element.nListIndex = row;
        element.nAI = e.ai;
        element.nKind = e.kind;
        element.nSource = SOURCE_KEYBOARD;
        g->m_elements.push_back(element);
        g->m_values.push_back(e.value);
    }
    g->m_specs.assign(elements.size(), "");
    g->m_names.assign(elements.size(), "");
    g->m_nExpA = expA;
    g->m_nExpB = expB;
    g->m_nOrientation = orientation;
    g->BuildAiStrings();
    g->m_nDataKind = g->GetDataKind();
    g->SetBounds(left, top, 0, 0);
    g->m_nElementCount = g->EncodeSymbolFile(g->m_strData.c_str()) + 1;
    g->RenderSymbol();
    return g;
}

// Two variable GS1 DataBar objects printed through the Variable data
// window of the indexed printing, saved and opened again first: a
// Truncated one whose GTIN is typed, and an Expanded one whose SSCC the
// object keeps and whose batch is typed, before a fixed serial. Print is
// pressed twice without retyping, copies 2.
//
// The layout: each object writes "?F0&0,2,40,41", "?F0&1,1,35" and
// "?G3&A,field,rot,x,y,type,ExpA,0,ExpA"; turned by 180 degrees,
// orientations 0 and 2 are rotation codes 1 and 3, and x = left + X0,
// y = top + Y0 with X0 = maximum print width - 399 - 42 and Y0 = -10 - 41:
// model 14 (1280 dots) 101 + 839 = 940, model 12 (816 dots) 101 + 375 =
// 476, scaled by 0.94 to 447; y 151 - 51 = 100 and 201 - 51 = 150.
//
// Each press: the end mark of continuous paper, one record per object, the
// quantity. The GTIN 0401234567890 typed gets its check digit 1 and is
// shown so; the record holds the 13 digits before it. The Expanded record
// is its readable text with the # after the batch; the SSCC 3401234500000000
// 9 + check digit 3 advances after each press to ...010 + 9, then ...011 + 6.
TEST_F(EndToEnd, VariableDatabarsPrintThroughTheVariableDataWindow)
{
    for (int model : {14, 12}) {
        SCOPED_TRACE(model);
        UsePrinter(model, "FILE");
        theApp.m_general.StileStampa = 0;
        std::string path;
        {
            CVelkDoc doc;
            SetPrintedLabelSettings(doc);
            doc.AddObject(NewDatabar(1, {{1, AI_KIND_VARIABLE, ""}}, 2, 2, 0, 101, 151));
            doc.AddObject(NewDatabar(5,
                                     {{0, AI_KIND_VARIABLE, "340123450000000093"}, {10, AI_KIND_VARIABLE, ""},
                                      {21, AI_KIND_FIXED, "S1"}},
                                     1, 3, 2, 101, 201));
            path = folder + "/Crate.vlk";
            ASSERT_TRUE(doc.DoSave(path));
        }
        auto doc = OpenLabel(path);
        ASSERT_EQ(doc->m_objects.GetCount(), 2);
        doc->SetModifiedFlag(false);

        std::vector<std::vector<std::string>> rowsAfter;
        std::vector<int> labelNumbers;
        SetVariableDataDialogRunner([&](CVariableDataDlg& d) {
            ASSERT_EQ(d.m_rows.size(), 3u);
            EXPECT_EQ(d.m_nCopies, 2);
            EXPECT_EQ(d.m_rows[0].objectText, "Gs1Databar");
            EXPECT_EQ(d.m_rows[2].objectText, "Gs1Databar");
            d.m_rows[0].value = "0401234567890";
            d.m_rows[2].value = "LOT 5";
            for (int press = 0; press < 2; ++press) {
                EXPECT_TRUE(d.OnPrint());
                labelNumbers.push_back(d.m_nLabelNumber);
                rowsAfter.push_back({d.m_rows[0].value, d.m_rows[1].value, d.m_rows[2].value});
            }
        });
        ScopedMessageRecorder messages;
        ui.printDialog = [](CPrintLabelDlg& d) {
            d.m_nCopies = 2;
            return true;
        };
        doc->OnPrintLabel();
        SetVariableDataDialogRunner(nullptr);
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text);

        const std::string x = model == 12 ? "447" : "940";
        std::vector<std::string> lines = NewModelJobStart();
        lines.insert(lines.end(), {
            "?04&A",
            "?F0&0,2,40,41", "?F0&1,1,35", "?G3&A,0,1," + x + ",100,1,2,0,2",
            "?F0&0,2,40,41", "?F0&1,1,35", "?G3&A,1,3," + x + ",150,5,1,0,1",
            "?05&A",
            "?22&0,300,1,1,0",
            "?50&0",
            "?22&0,300,1,1,0",
            "?A5&00,0401234567890",
            "?A5&01,(00)340123450000000093(10)LOT 5#(21)S1",
            "?14&2",
            "?22&0,300,1,1,0",
            "?A5&00,0401234567890",
            "?A5&01,(00)340123450000000109(10)LOT 5#(21)S1",
            "?14&2",
        });
        EXPECT_EQ(ReadFile(folder + "/Crate.out"), Join(lines) + "\r\n\r\n");
        EXPECT_EQ(labelNumbers, (std::vector<int>{2, 3}));
        // The GTIN shows completed, the SSCC the serial sent, the batch as
        // typed.
        ASSERT_EQ(rowsAfter.size(), 2u);
        EXPECT_EQ(rowsAfter[0], (std::vector<std::string>{"04012345678901", "340123450000000093", "LOT 5"}));
        EXPECT_EQ(rowsAfter[1], (std::vector<std::string>{"04012345678901", "340123450000000109", "LOT 5"}));
        // The object keeps the next serial, and the label is modified.
        auto pos = doc->GetFirstObjectPosition();
        doc->GetNextObject(pos);
        auto* expanded = dynamic_cast<CGs1Databar*>(doc->GetNextObject(pos));
        ASSERT_NE(expanded, nullptr);
        EXPECT_EQ(expanded->m_values[0], "340123450000000116");
        EXPECT_TRUE(doc->IsModified());
    }
}

} // namespace
