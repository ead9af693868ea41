// Label objects and a fixture for the job composer tests.
//
// A CScriptObject writes one line that names it, the field letter and the
// field number it was given ("#T1 A0"); in download mode a stored graphic
// (image, Windows-font text, ellipse) adds " stored" or " placed" after its
// graphic-stored flag. It advances the field number as it is told, the
// counter number when it is a printer counter and the clock number when it
// is a printer clock, and records every call.
#pragma once

#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace composertest {

// Decides whether WritePrintCommands raises the caller's fieldNumber after its line: Never leaves
// it alone, InDownload raises it only while theApp.m_bDownloadMode is set, Always raises it in
// both modes.
enum class Advance { Never, InDownload, Always };

// The arguments of one WritePrintCommands call as they stood on entry. It is filled by position
// from a brace list, so a new int must go in at the same place in both, or the later values shift
// without a compile error.
struct WriteCall {
    int fieldNumber, counterNumber, clockNumber;
    int horizontalBase, verticalBase, textAlignment, maxPrintWidth, maxLabelLength, lastColumn, lastRow, rotation,
        headOnLeft, varIndex;
    char letter;
};

class CScriptObject : public CVel {
public:
    CScriptObject(int type, int kind, const std::string& name, int source = 0) : m_type(type), m_source(source)
    {
        m_nDataKind = kind;
        m_strName = name;
    }

    int GetType() override { return m_type; }
    bool IsVariable() override
    {
        // The kind alone is not enough: an object whose type is no data object stays non-variable
        // even with DATA_VARIABLE, and then takes no variable index.
        return IsDataObjectType(m_type) &&
               (m_nDataKind == DATA_VARIABLE || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME);
    }
    bool IsKeyboardVariable() override { return IsSourced(SOURCE_KEYBOARD); }
    bool IsFileVariable() override { return IsSourced(SOURCE_DATABASE); }
    bool IsCombinedVariable() override { return IsSourced(SOURCE_COMBINED); }
    bool IsSerialVariable() override { return IsSourced(SOURCE_SERIAL); }
    // Returns the raw source, without the type and kind checks that IsSourced makes for the four
    // questions above.
    int GetVariableSource() override { return m_source; }
    int GetDataLength() override { return m_dataLength; }
    bool GetVariableInfo(std::string& spec, int& fieldId, std::string& data) override
    {
        // Narrower than IsVariable: software counters and PC times are variable but have no
        // variable info. On false the three output arguments keep their old values.
        if (!IsDataObjectType(m_type) || m_nDataKind != DATA_VARIABLE)
            return false;
        spec = m_spec;
        fieldId = 0;
        data.clear();
        return true;
    }
    void SetLinkedObject(int place, CVel* object) override
    {
        // Counts calls with a place outside 0 to 49 too, although those store nothing.
        ++m_linkCalls;
        if (place >= 0 && place < 50)
            m_links[static_cast<size_t>(place)] = object;
    }
    CVel* GetLinkedObject(int place) override
    {
        // An unset place and a place out of range both give null, because the array starts zeroed.
        return place >= 0 && place < 50 ? m_links[static_cast<size_t>(place)] : nullptr;
    }
    void ResetCounter() override { ++m_resets; }

    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override
    {
        // Recorded before the numbers move, so a test sees what the composer passed in and not
        // what the object made of it.
        m_calls.push_back({fieldNumber, counterNumber, clockNumber, horizontalBase, verticalBase, textAlignment,
                           maxPrintWidth, maxLabelLength, lastColumn, lastRow, rotation, headOnLeft, varIndex,
                           m_cFieldLetter});
        // Clearing m_countsOutput lets a test have the line written while the output count stays
        // where it was.
        if (m_countsOutput)
            ++m_nOutputCount;
        std::string line = velk::FormatC("#%s %c%i", m_strName.c_str(), m_cFieldLetter, fieldNumber);
        bool graphic = m_type == TYPE_IMAGE || m_type == TYPE_EN_IMAGE || m_type == TYPE_TEXT_GR ||
                       m_type == TYPE_ELLIPSE;
        // The flag is read as it stands at the call, so the same object can write " stored" on one
        // call and " placed" on a later one if the flag was set in between.
        if (graphic && theApp.m_bDownloadMode)
            line += m_bGraphicStored ? " placed" : " stored";
        line += "\r\n";
        port.WriteString(line.c_str());
        // fieldNumber is a reference: the raised number is what the caller hands to the next
        // object. The line above already holds the old one.
        if (m_advance == Advance::Always || (m_advance == Advance::InDownload && theApp.m_bDownloadMode))
            ++fieldNumber;
        // The object keeps the index it was given and the caller's moves on: with varIndex 3 it
        // stores 3 and leaves 4.
        if (IsVariable())
            m_nVarIndex = varIndex++;
        if (m_nDataKind == DATA_PRINTER_COUNTER && IsDataObjectType(m_type))
            ++counterNumber;
        if (m_nDataKind == DATA_PRINTER_CLOCK && IsDataObjectType(m_type))
            ++clockNumber;
        return 0;
    }

    int m_type;
    int m_source;
    int m_dataLength = 2;
    std::string m_spec;
    Advance m_advance = Advance::Never;
    bool m_countsOutput = true;
    int m_resets = 0;
    int m_linkCalls = 0;
    std::array<CVel*, 50> m_links{};
    std::vector<WriteCall> m_calls;

private:
    // True only for a data object of kind DATA_VARIABLE whose source matches, so at most one
    // source question is answered with yes if the source constants differ.
    bool IsSourced(int source) const
    {
        return IsDataObjectType(m_type) && m_nDataKind == DATA_VARIABLE && m_source == source;
    }
};

// Lines joined with CR LF after each; blocks of lines in order.
using LineBlock = std::vector<std::string>;
inline std::string Lines(std::initializer_list<LineBlock> blocks)
{
    // The blocks {"a", "b"} and {"c"} give "a\r\nb\r\nc\r\n"; an empty block adds nothing.
    std::string out;
    for (const LineBlock& block : blocks)
        for (const std::string& l : block)
            out += l + "\r\n";
    return out;
}

class ComposerTest : public ::testing::Test {
public:
    // The document gets the pointer and the caller keeps a copy to inspect the recorded calls;
    // nothing here deletes the object.
    static CScriptObject* Add(CVelkDoc& doc, int type, int kind, const std::string& name, int source = 0)
    {
        auto* object = new CScriptObject(type, kind, name, source);
        doc.AddObject(object);
        return object;
    }

protected:
    void SetUp() override
    {
        theApp.ResetToConstructorValues();
        ComposerServices services;
        // Writes nothing to the port, so an expected stream ends where the composer hands over.
        // The lambda holds this fixture's address, which is why TearDown has to replace the
        // services before the fixture goes.
        services.variableDataPhase = [this](CVelkDoc&, CPrinterPort&, const VariablePhaseStart& start) {
            ++phaseCalls;
            phase = start;
        };
        SetComposerServices(services);
        folder = velk::test::NewTempFolder("job");
    }
    void TearDown() override
    {
        SetComposerServices(ComposerServices{});
        theApp.ResetToConstructorValues();
    }

    // A 400 x 320 dot label at full resolution for the model, with settings
    // that do not depend on the model.
    std::unique_ptr<CVelkDoc> NewDoc(int model)
    {
        // The model is set for the whole application and not in the document, so making a second
        // label for another model changes it for the first one as well.
        theApp.m_printer.Model = model;
        auto doc = std::make_unique<CVelkDoc>();
        doc->m_nResolution = 2;
        doc->m_nWidth = 400;
        doc->m_nLength = 320;
        doc->m_nMaxX = 399;
        doc->m_nMaxY = 319;
        doc->m_nOffset = 0;
        doc->m_nSpeed = 80;
        doc->m_nContrast = 10;
        doc->m_bContrastEnabled = 1;
        doc->m_bReducedHeadEnergy = 0;
        doc->m_nFeed = 0;
        doc->m_nBackfeed = 0;
        doc->m_bCutter = 0;
        doc->m_nCopiesBeforeCut = 1;
        doc->m_nPushButtonMode = 1;
        doc->m_nTextAlignment = 0;
        doc->m_nPrintEndSignal = 0;
        doc->m_nMediaType = 0;
        doc->m_bPreprinted = 0;
        doc->m_bLabelTakenSensor = 0;
        doc->m_bPrintAfterLastVariable = 1;
        doc->m_bNoCopiesRequest = 0;
        doc->m_nLayoutLetter = 'A';
        doc->m_bRotate180 = 1;
        return doc;
    }

    PortOpenParams FileParams() const
    {
        PortOpenParams p;
        p.deviceName = "FILE";
        // Compose reads the result from job.out in the same folder, so the two names belong
        // together.
        p.documentPath = folder + "/job.vlk";
        p.unattended = true;
        return p;
    }

    // Composes into a file channel and returns what the file received.
    std::string Compose(CVelkDoc& doc, unsigned copies, bool pushButton = false)
    {
        CPrinterPort port;
        EXPECT_TRUE(port.Open(FileParams()));
        outcome = ComposeFullJob(doc, port, copies, pushButton);
        // Closed before the file is read, so that the whole stream has reached it.
        port.Close();
        return velk::test::ReadFile(folder + "/job.out");
    }

    std::string folder;
    // Starts as Refused so that a test that forgets to compose cannot pass as a success.
    ComposeOutcome outcome = ComposeOutcome::Refused;
    int phaseCalls = 0;
    VariablePhaseStart phase;
    velk::ScopedMessageRecorder messages;
    velk::test::ScopedFakeClock clock;
};

// The resets every model but 1 and 2 gets after the settings.
inline const LineBlock& ResetLines()
{
    // Built once on the first call and handed out by reference; Lines copies it into each expected
    // stream.
    static const LineBlock lines = {
        "?83&0,0,0", "?83&0,1,0", "?83&0,2,0", "?83&0,3,0", "?83&1,0,0", "?83&1,1,0",
        "?83&1,2,0", "?83&1,3,0", "?83&1,4,0", "?83&1,5,0", "?20&2,0",   "?20&3,0",
    };
    return lines;
}

} // namespace composertest
