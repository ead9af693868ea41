// A printer counter and a software counter converted from an old label file,
// printed with the Print command into a file on model code 9.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "output/JobComposer.h"
#include "port/PrintJob.h"
#include "tests/support/FakeClock.h"
#include "platform/MessageService.h"
#include "tests/label/LegacyFixtures.h"
#include "tests/output/PrintTestSupport.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace legacytest;
using namespace velk::test;

namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(LegacyPrint, ConvertedCountersPrintTheirCommandsOnModel9)
{
    FreshSettings();
    RegisterBarcodeClasses();
    theApp.ResetToConstructorValues();
    theApp.m_bUnattendedOutput = 1;
    PrinterSettings& p = theApp.m_printer;
    p.Model = kModelCode;
    p.Port = "FILE";
    p.PrinterSX = 0;
    p.OldAddonFonts = 0;
    theApp.SavePrinterSettings("Printer");

    const std::string folder = NewTempFolder("legacyprint");
    const std::string path = folder + "/Old.vlk";
    // The counter turned to orientation 0, its font word font 3 and inverse.
    WriteFile(path, OldFile(0xFFFF, {{"CTxCounter", TxCounterRecord(0, 0x0103)},
                                     {"CTxCounterSW", TxCounterSWRecord()}}));
    CVelkDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));

    ScriptedPrintUi ui;
    RecordingOutputUi windows;
    ui.printDialog = [](CPrintLabelDlg& d) {
        d.m_nCopies = 3;
        return true;
    };
    // The software counter makes the label reach the variable-data phase,
    // which is refused while none is installed: a phase that writes nothing
    // (the counter's per-label data is checked below, directly).
    ComposerServices services;
    services.variableDataPhase = [](CVelkDoc&, CPrinterPort&, const VariablePhaseStart&) {};
    SetComposerServices(services);
    velk::ScopedMessageRecorder messages;
    doc.OnPrintLabel();
    SetComposerServices(ComposerServices());
    EXPECT_TRUE(messages.shown.empty());
    // Model code 9 at full resolution: maximum print width 832, label width
    // 600, so the horizontal base is 832 - 599 - 42 = 191 and, without an
    // offset, the vertical base -41. An old file prints turned by 180
    // degrees: orientation 0 is code 1, x = left + 191, y = top - 41.
    // The software counter (100, 200), font 0 inverse (code 8), Exp. 1 x 1:
    // a variable field with the layout letter B and field number 0.
    // The printer counter (100, 120), font 3 inverse (code 11), Exp. 2 x 1,
    // counter 0: on model 9 the definition without minimum and maximum, start
    // 65535 of 5 digits (no zeros), direction 1 + 1, repeat 2, increment 5;
    // its print image with format 0 and stored-text number 0; on and off.
    const std::vector<std::string> expected = {
        "?53&B,0,10,291,159,8,11",
        "?18&0,65535,2,2,5",
        "?82&0,0,291,79,1,11,21,0,0,0",
        "?83&0,0,1",
        "?83&1,0,1",
    };
    const std::vector<std::string> lines = SplitLines(ReadFile(folder + "/Old.out"));
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < expected.size() && line == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << "missing from the job: " << (at < expected.size() ? expected[at] : "");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected[1]), 1);

    // The software counter's data of three labels: 4 digits and the letters
    // (number then letters); the number steps by 3 every second label, the
    // letters every fourth.
    CVel* counter = nullptr;
    for (CVel* object : doc.m_objects)
        if (object->m_nDataKind == DATA_SOFTWARE_COUNTER)
            counter = object;
    ASSERT_NE(counter, nullptr);
    const std::string data = CaptureFileOutput([&](CPrinterPort& port) {
        counter->ResetCounter();
        for (int label = 0; label < 3; ++label) {
            counter->WriteVariableData(port, 0);
            counter->StepCounter();
        }
    });
    EXPECT_EQ(data, Lines({"?25&0042AB", "?25&0042AB", "?25&0045AB"}));
    theApp.ResetToConstructorValues();
}

} // namespace
