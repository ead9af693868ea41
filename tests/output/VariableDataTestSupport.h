// Objects and a fixture for the variable-data phase tests.
//
// A CFieldObject is a text or barcode of any data kind and source that keeps
// its field value, writes "#setup <name>" as its setup commands, a software
// counter or PC time as "?25&<value>" (the counter from 1), and records the
// field values it was given.
#pragma once

#include "app/VelkApp.h"
#include "barcode/Gs1AiRules.h"
#include "barcode/Gs1Databar.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "output/VariableData.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace variabletest {

class CFieldObject : public CVel {
public:
    CFieldObject(int type, int kind, int source, const std::string& name) : CVel(1), m_type(type), m_source(source)
    {
        m_nDataKind = kind;
        m_strName = name;
        m_rect = velk::Rect(60, 60, 100, 80);   // inside the label
    }
    int GetType() override { return m_type; }
    bool IsVariable() override
    {
        return m_nDataKind == DATA_VARIABLE || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME;
    }
    // The source counts only for DATA_VARIABLE, so a counter or PC time built with SOURCE_KEYBOARD
    // still answers false to the source queries below.
    bool Is(int source) const { return m_nDataKind == DATA_VARIABLE && m_source == source; }
    bool IsKeyboardVariable() override { return Is(SOURCE_KEYBOARD); }
    bool IsFileVariable() override { return Is(SOURCE_DATABASE); }
    bool IsCombinedVariable() override { return Is(SOURCE_COMBINED); }
    bool IsSerialVariable() override { return Is(SOURCE_SERIAL); }
    int GetVariableSource() override { return m_source; }
    // Returns false and leaves the three outputs untouched when the data is not variable. With the
    // default m_fieldId of 1, a database field gives id 1, a keyboard field 1001, and a counter or
    // PC time 2000.
    bool GetVariableInfo(std::string& spec, int& fieldId, std::string& data) override
    {
        if (!IsVariable())
            return false;
        spec = m_spec;
        fieldId = m_nDataKind == DATA_VARIABLE ? m_fieldId : 2000;
        if (Is(SOURCE_KEYBOARD))
            fieldId = 1000 + m_fieldId;
        data = m_default;
        return true;
    }
    int GetSymbology() override { return m_type == TYPE_TEXT ? -1 : m_symbology; }
    std::string GetData() override { return m_default; }
    int WriteSetupCommands(CPrinterPort& port) override
    {
        port.WriteString("#setup " + m_strName + "\r\n");
        return 0;
    }
    // Puts the current count in m_value without advancing it, so repeated refreshes give the same
    // number until StepCounter is called. PC time is a fixed text, which keeps expected output
    // independent of the clock.
    int RefreshGeneratedValue() override
    {
        if (m_nDataKind == DATA_SOFTWARE_COUNTER)
            m_value = velk::FormatC("%i", m_counter);
        if (m_nDataKind == DATA_PC_TIME)
            m_value = "12:00";
        return -1;
    }
    int WriteVariableData(CPrinterPort& port, int) override
    {
        // The refresh comes before the printable test, so an object that is not printable sends
        // nothing but still has a current m_value.
        RefreshGeneratedValue();
        if (IsPrintable())
            port.WriteString("?25&" + m_value + "\r\n");
        return -1;
    }
    int WriteStoredFieldData(CPrinterPort& port, int, int field) override
    {
        RefreshGeneratedValue();
        // Only the field number goes through the format; the value is appended, so a percent sign
        // in it is sent unchanged. Field 3 with value abc gives ?A5&03,abc and CR LF.
        if (IsPrintable())
            port.WriteString(velk::FormatC("?A5&%02i,", field) + m_value + "\r\n");
        return -1;
    }
    void StepCounter() override { ++m_counter; }
    void ResetCounter() override { m_counter = 1; }
    std::string GetFieldValue(int) override { return m_value; }
    std::string GetFullValue() override { return m_value; }
    void SetFieldValue(int, const std::string& value) override
    {
        m_value = value;
        m_given.push_back(value);
    }
    void SetLinkedObject(int place, CVel* object) override
    {
        // Places outside 0 to 49 are ignored here and read back as null, in step with the size of
        // m_links. The pointers are not owned.
        if (place >= 0 && place < 50)
            m_links[static_cast<size_t>(place)] = object;
    }
    CVel* GetLinkedObject(int place) override
    {
        return place >= 0 && place < 50 ? m_links[static_cast<size_t>(place)] : nullptr;
    }
    // Fixed framing instead of a computed check digit: 123 becomes 001237, so a test can see in
    // the output that the call was made.
    std::string AddSsccCheckDigit(const std::string& data) override { return "00" + data + "7"; }
    void IncrementSscc() override { ++m_ssccSteps; }
    // Only a variable object advances the two numbers. With fieldNumber 4 and varIndex 0 it writes
    // 4, keeps 0 as m_nVarIndex and leaves 5 and 1; a fixed object writes 4 and changes neither.
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int, int, int, int, int, int, int, int,
                           int, int& varIndex) override
    {
        port.WriteString(velk::FormatC("#%s %c%i\r\n", m_strName.c_str(), m_cFieldLetter, fieldNumber));
        if (IsVariable()) {
            ++fieldNumber;
            m_nVarIndex = varIndex++;
        }
        return 0;
    }

    int m_type;
    int m_source;
    int m_fieldId = 1;
    int m_symbology = 6;
    int m_counter = 1;
    int m_ssccSteps = 0;
    std::string m_spec, m_default, m_value;
    std::vector<std::string> m_given;
    std::array<CVel*, 50> m_links{};
};

// The row of the AI list that carries the AI number; -1 when none does.
inline int RowOfAi(int ai)
{
    for (int row = 0; row < kAiRowCount; ++row)
        if (AiNumberOfRow(row) == ai)
            return row;
    return -1;
}

// A GS1 DataBar object of the given type and elements (AI, kind, source,
// fixed value, variable spec; no names), at (60, 60), added to the
// document.
struct DatabarElement {
    int ai;
    int kind;
    int source;
    std::string value, spec;
};
inline CGs1Databar* AddDatabar(CVelkDoc& doc, int type, const std::vector<DatabarElement>& elements)
{
    auto* g = new CGs1Databar(1);
    g->m_nType = type;
    for (const DatabarElement& d : elements) {
        AiElement e;
        e.nListIndex = RowOfAi(d.ai);
        e.nAI = d.ai;
        e.nKind = d.kind;
        e.nSource = d.source;
        g->m_elements.push_back(e);
        // These lists run parallel to m_elements: index i in each belongs to element i, so an
        // element without a spec or name still needs its empty entry.
        g->m_values.push_back(d.value);
        g->m_specs.push_back(d.spec);
        g->m_names.push_back("");
    }
    // The strings are built once all the elements are in. The kind the object then reports is
    // stored in m_nDataKind, which RunPhase compares with DATA_PC_TIME.
    g->BuildAiStrings();
    g->m_nDataKind = g->GetDataKind();
    g->SetBounds(60, 60, 0, 0);
    doc.AddObject(g);
    return g;
}

// Lines joined with CR LF after each.
inline std::string Lines(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// Prompts answered from a script: each entry is the text typed, or a
// cancel; the prompts shown are recorded.
struct ScriptedPrompts {
    struct Answer {
        std::string entry;
        bool cancel = false;
    };
    std::deque<Answer> answers;
    std::vector<VariablePrompt> shown;

    ScriptedPrompts()
    {
        // Both callbacks draw on the one answers queue, in the order the prompts come. They
        // capture this, so the object must stay at its address until the destructor replaces them
        // with empty prompts.
        VariablePrompts p;
        p.askValue = [this](VariablePrompt& prompt) { return Answer(prompt); };
        p.askAiValue = [this](VariablePrompt& prompt) { return Answer(prompt); };
        SetVariablePrompts(p);
    }
    ~ScriptedPrompts() { SetVariablePrompts(VariablePrompts{}); }
    bool Answer(VariablePrompt& prompt)
    {
        shown.push_back(prompt);
        // A cancel is not removed from the queue, so it refuses later prompts too. With answers A,
        // cancel, B, the first prompt gets A, the following ones return false and B is not
        // reached. An empty queue also refuses.
        if (answers.empty() || answers.front().cancel)
            return false;
        prompt.entry = answers.front().entry;
        answers.pop_front();
        return true;
    }
};

class VariablePhaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // theApp is global, so it is reset before the test as well as in TearDown. An overriding
        // TearDown has to call this one, or the test's settings outlive it.
        theApp.ResetToConstructorValues();
        theApp.m_printer.Model = 9;
        folder = velk::test::NewTempFolder("variable");
        doc = std::make_unique<CVelkDoc>();
        doc->m_nWidth = 400;
        doc->m_nLength = 320;
        doc->m_nMediaType = 0;
        doc->m_bPrintAfterLastVariable = 0;
        doc->m_nLayoutLetter = 'A';
        doc->m_bNoCopiesRequest = 0;
    }
    void TearDown() override { theApp.ResetToConstructorValues(); }

    CFieldObject* Add(int type, int kind, int source, const std::string& name)
    {
        auto* object = new CFieldObject(type, kind, source, name);
        doc->AddObject(object);
        return object;
    }
    std::string WriteFile(const std::string& name, const std::string& content)
    {
        std::string path = folder + "/" + name;
        velk::test::WriteFile(path, content);
        return path;
    }

    // The output lands beside the document path under another extension: RunPhase reads what the
    // port wrote from job.out in the same folder.
    PortOpenParams FileParams() const
    {
        PortOpenParams p;
        p.deviceName = "FILE";
        p.documentPath = folder + "/job.vlk";
        p.unattended = true;
        return p;
    }

    // Runs the phase alone into a file channel; what the file received.
    std::string RunPhase(unsigned copies, VariablePhaseStart start = {})
    {
        CPrinterPort port;
        EXPECT_TRUE(port.Open(FileParams()));
        start.copies = copies;
        for (auto pos = doc->GetFirstObjectPosition(); pos;) {
            CVel* o = doc->GetNextObject(pos);
            // The three flags are only ever turned on here: one set by the caller stays set even
            // when no object calls for it.
            start.pcTime = start.pcTime || o->m_nDataKind == DATA_PC_TIME;
            start.serialVariable = start.serialVariable || o->IsSerialVariable();
            start.combinedVariable = start.combinedVariable || o->IsCombinedVariable();
        }
        RunVariableDataPhase(*doc, port, start);
        // Closed before the read, so that output still buffered in the port has reached the file.
        port.Close();
        return velk::test::ReadFile(folder + "/job.out");
    }

    std::string folder;
    std::unique_ptr<CVelkDoc> doc;
    velk::ScopedMessageRecorder messages;
    velk::test::ScopedFakeClock clock;
};

} // namespace variabletest
