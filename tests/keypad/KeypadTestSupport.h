// Scripted keypad dialogs, label objects and a fixture for the keypad tests.
//
// The fixture runs each test in a fresh current folder (the capture files
// lie there) with fresh settings; the dialogs answer from queues.
#pragma once

#include "app/VelkApp.h"
#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadSetup.h"
#include "keypad/KeypadUi.h"
#include "keypad/PluLists.h"
#include "keypad/PluTable.h"
#include "label/TtfGraphicBlock.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "tests/output/ComposerTestSupport.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace keypadtest {

// One scripted reply to the label name dialog. With keep set, name is ignored and the caller's
// proposal stays; a default reply is OK with an empty name.
struct NameAnswer {
    bool ok = true;
    std::string name = {};       // what the name edit holds on OK
    bool keep = false;           // keep the proposed name
    bool memoryMode = false;
};
// The button is what RunLogo returns to the caller, so there is no separate ok flag.
struct LogoAnswer {
    int button = CKeypadLogoDlg::VARIABLE;
    std::string name = {};
};
// One scripted reply to the description dialog. An empty string in description clears the proposed
// text, while no value at all leaves it.
struct PromptAnswer {
    bool ok = true;
    int type = KEYPAD_INPUT_NONE;
    int tracks = 1;
    std::optional<std::string> description = {};   // none: keep the proposed one
    std::string defaultData = {};
};

// Stands in for the user in two ways: the name, logo and description dialogs take replies from the
// front of queues, and the others run a hook or use a preset answer. An empty queue is no failure;
// it gives the default reply. What the caller proposed is recorded, so that a test can check it
// afterwards.
class ScriptedKeypadUi : public KeypadUi {
public:
    // Without a hook the dialog counts as cancelled.
    bool RunSetup(CKeypadSetupDlg& d) override { return setup ? setup(d) : false; }
    void RunList(CKeypadListDlg& d) override
    {
        if (list)
            list(d);
    }
    bool RunLabelName(CKeypadLabelNameDlg& d) override
    {
        // Recorded first, because the reply may overwrite the field.
        proposedNames.push_back(d.m_strName);
        NameAnswer a = names.empty() ? NameAnswer{} : names.front();
        if (!names.empty())
            names.pop_front();
        if (!a.keep)
            d.m_strName = a.name;
        // The fields are filled even when ok is false, so a caller that uses them after Cancel
        // shows up in the test.
        d.m_bPrinterMemoryMode = a.memoryMode;
        return a.ok;
    }
    int RunLogo(CKeypadLogoDlg& d) override
    {
        ++logoDialogs;
        LogoAnswer a = logos.empty() ? LogoAnswer{} : logos.front();
        if (!logos.empty())
            logos.pop_front();
        d.m_strName = a.name;
        // Derived from the button so that the flag and the return value agree.
        d.m_bInMemory = a.button == CKeypadLogoDlg::FIXED_IN_MEMORY;
        return a.button;
    }
    bool RunDescription(CKeypadDescriptionDlg& d) override
    {
        proposedDescriptions.push_back(d.m_strDescription);
        PromptAnswer a = prompts.empty() ? PromptAnswer{} : prompts.front();
        if (!prompts.empty())
            prompts.pop_front();
        if (a.description)
            d.m_strDescription = *a.description;
        // The type goes through the dialog's own handler; tracks and default data follow it, so
        // the scripted values are the ones that stand.
        d.OnTypeChanged(a.type);
        d.m_nTracks = a.tracks;
        d.m_strDefault = a.defaultData;
        return a.ok;
    }
    void RunPluTable(CPluTableDlg& d) override
    {
        if (plu)
            plu(d);
    }
    bool RunIngredientSelection(CPluIngredientSelDlg& d) override { return ingredients ? ingredients(d) : false; }
    bool RunPluMacro(CPluMacroDlg& d) override { return macro ? macro(d) : false; }
    void RunPluIngredients(CPluIngredientsDlg& d) override
    {
        if (ingredientList)
            ingredientList(d);
    }
    bool AskDatabaseFile(const std::string& folder, std::string& path) override
    {
        // The folder is noted before the answer is looked at, so a cancelled call records it too;
        // path is then left untouched.
        askedDatabaseFolder = folder;
        if (!databaseFile)
            return false;
        path = *databaseFile;
        return true;
    }
    // A balance, not a flag: it is 0 again once as many calls have switched the cursor off as on,
    // and negative after one "off" too many.
    void SetWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }

    std::deque<NameAnswer> names;
    std::deque<LogoAnswer> logos;
    std::deque<PromptAnswer> prompts;
    std::function<bool(CKeypadSetupDlg&)> setup;
    std::function<void(CKeypadListDlg&)> list;
    std::function<void(CPluTableDlg&)> plu;
    std::function<bool(CPluIngredientSelDlg&)> ingredients;
    std::function<bool(CPluMacroDlg&)> macro;
    std::function<void(CPluIngredientsDlg&)> ingredientList;
    std::optional<std::string> databaseFile;   // the file-open dialog's answer (none: cancelled)
    std::string askedDatabaseFolder;
    std::vector<std::string> proposedNames;
    std::vector<std::string> proposedDescriptions;
    int logoDialogs = 0;
    int waitCursor = 0;
};

// A label object of a given type that writes "#<name>" (a fixed object) or
// nothing (a variable one); a keyboard variable answers its data text.
class TestObject : public CVel {
public:
    // The source matters only for a DATA_VARIABLE object; by default such an object is typed at
    // the keyboard.
    TestObject(int type, int kind, const std::string& name, int source = SOURCE_KEYBOARD)
        : m_type(type), m_source(source)
    {
        m_nDataKind = kind;
        m_strName = name;
        m_nOutputCount = 0;
    }
    int GetType() override { return m_type; }
    bool IsVariable() override
    {
        // The kind alone is not enough: an object whose type is not a data object is fixed
        // whatever its kind says.
        return IsDataObjectType(m_type) &&
               (m_nDataKind == DATA_VARIABLE || m_nDataKind == DATA_SOFTWARE_COUNTER || m_nDataKind == DATA_PC_TIME);
    }
    bool IsKeyboardVariable() override
    {
        // Narrower than IsVariable: a software counter or PC time is variable, but nobody types it
        // in.
        return IsDataObjectType(m_type) && m_nDataKind == DATA_VARIABLE && m_source == SOURCE_KEYBOARD;
    }
    bool GetVariableInfo(std::string& spec, int& fieldId, std::string& data) override
    {
        spec.clear();
        fieldId = 0;
        // The outputs are filled for a fixed object as well; the return value tells whether they
        // mean anything.
        data = m_data;
        return IsVariable();
    }
    int WritePrintCommands(CPrinterPort& port, int&, int&, int&, int, int, int, int, int, int, int, int, int,
                           int&) override
    {
        // Output from a fixed object named "L" is "#L" and CR LF, so a test can read from the port
        // which objects were written and in what order.
        if (!IsVariable())
            port.WriteString(("#" + m_strName + "\r\n").c_str());
        return 0;
    }
    int m_type;
    int m_source;
    std::string m_data;
};

// A graphic that writes its block as the ellipse does, with a bitmap of 8 x 2
// dots: row 0 all black, row 1 its left half (rows "FF" and "F" at rotation
// 180), at printer position (10, 20).
class TestGraphic : public CVel {
public:
    // The rectangle measures 49 - 41 = 8 by 43 - 41 = 2, the size of the bitmap written below.
    TestGraphic() { m_rect = velk::Rect(41, 41, 49, 43); }
    int GetType() override { return TYPE_ELLIPSE; }
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int, int, int, int, int, int, int,
                           int rotation, int, int&) override
    {
        MonoBitmap bitmap;
        bitmap.Create(8, 2);
        // The last column is included: 0 to 7 is eight dots, 0 to 3 is four.
        bitmap.FillSpan(0, 0, 7);
        bitmap.FillSpan(1, 0, 3);
        TtfBlock block;
        block.x = 10;
        block.y = 20;
        block.width = 8;
        block.height = 2;
        block.rotation = rotation;
        // Three cases: a stored graphic in download mode is only placed, with no bitmap; one not
        // yet stored is sent as an image to store; outside download mode the bitmap is written
        // directly and no download number is used up.
        if (theApp.m_bDownloadMode && m_bGraphicStored) {
            block.form = TtfForm::Place;
            block.fieldLetter = m_cFieldLetter;
            block.fieldNumber = fieldNumber++;
            // Placing and storing draw on the same running counter. The numbers match only if it
            // starts from the same value for both passes and the graphics come in the same order.
            block.imageNumber = theApp.m_nDownloadNumber++;
            WriteTtfGraphicBlock(port, block, nullptr);
            return -1;
        }
        if (theApp.m_bDownloadMode) {
            block.form = TtfForm::Store;
            block.imageNumber = theApp.m_nDownloadNumber++;
        }
        WriteTtfGraphicBlock(port, block, &bitmap);
        return -1;
    }
};

// Lines joined with CR LF after each (the composer tests' helper).
using composertest::Lines;

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object and the settings are shared by all tests in the process, so both
        // are reset before a test touches them. A derived fixture must call this SetUp before
        // NewDoc, or the reset would undo the printer model.
        theApp.ResetToConstructorValues();
        velk::test::FreshSettings();
        folder = velk::test::NewTempFolder("keypad");
        // The old folder is saved before the change, for TearDown to return to.
        ASSERT_NE(::getcwd(m_cwd, sizeof m_cwd), nullptr);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        SetKeypadUi(&ui);
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it must be cleared before the
        // fixture is destroyed.
        SetKeypadUi(nullptr);
        ASSERT_EQ(::chdir(m_cwd), 0);
        theApp.ResetToConstructorValues();
    }

    // A label of 400 x 601 dots at full resolution, printed unturned, with
    // the settings the composer tests use.
    std::unique_ptr<CVelkDoc> NewDoc(int model)
    {
        // The model lives in the application object, not in the document, so a second call with
        // another model affects the first document too.
        theApp.m_printer.Model = model;
        auto doc = std::make_unique<CVelkDoc>();
        doc->SetTitle("Shop");
        doc->m_nResolution = 2;
        doc->m_nWidth = 400;
        doc->m_nLength = 601;
        // The highest coordinates are one less than the size, as dots count from 0: 400 gives 399
        // and 601 gives 600.
        doc->m_nMaxX = 399;
        doc->m_nMaxY = 600;
        doc->m_nOffset = 0;
        doc->m_nSpeed = 80;
        doc->m_nContrast = 10;
        doc->m_bContrastEnabled = 1;
        doc->m_nLayoutLetter = 'A';
        doc->m_nPushButtonMode = 1;
        doc->m_bReducedHeadEnergy = 0;
        doc->m_nFeed = 0;
        doc->m_nBackfeed = 0;
        doc->m_bCutter = 0;
        doc->m_nCopiesBeforeCut = 1;
        doc->m_nTextAlignment = 0;
        doc->m_nPrintEndSignal = 0;
        doc->m_nMediaType = 0;
        doc->m_bPreprinted = 0;
        doc->m_bLabelTakenSensor = 0;
        doc->m_bPrintAfterLastVariable = 1;
        doc->m_bNoCopiesRequest = 0;
        doc->m_bRotate180 = 1;
        return doc;
    }
    static TestObject* Add(CVelkDoc& doc, int type, int kind, const std::string& name)
    {
        auto* o = new TestObject(type, kind, name);
        o->m_rect = velk::Rect(100, 60, 200, 160);
        doc.AddObject(o);
        // The document has the object by now; the pointer is returned only so that a test can
        // adjust it and must not be deleted by the test.
        return o;
    }
    static TestObject* AddKeyboard(CVelkDoc& doc, const std::string& name, const std::string& data)
    {
        // A text of kind DATA_VARIABLE with the default source, which is what makes
        // IsKeyboardVariable true.
        TestObject* o = Add(doc, TYPE_TEXT, DATA_VARIABLE, name);
        o->m_data = data;
        return o;
    }
    static TestObject* AddLogo(CVelkDoc& doc, const velk::Rect& r)
    {
        TestObject* o = Add(doc, TYPE_IMAGE, DATA_FIXED, "L");
        // Replaces the 100 by 100 rectangle that Add gives to each object.
        o->m_rect = r;
        return o;
    }

    std::string folder;
    ScriptedKeypadUi ui;
    velk::ScopedMessageRecorder messages;
    velk::test::ScopedFakeClock clock;   // the composer's fixed pauses pass at once

private:
    char m_cwd[4096] = {};
};

} // namespace keypadtest
