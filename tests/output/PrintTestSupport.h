// Helpers of the print frame tests: the print dialogs, cursor and windows
// answered and recorded by the test.
#pragma once

#include "label/VelkDoc.h"
#include "port/OutputUi.h"
#include "output/PrintCommandUi.h"
#include "output/PrintLabelDlg.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velk::test {

// A 400 x 300 dot label on continuous paper at full resolution, printed
// turned by 180 degrees, with settings other than a new label's (so that a
// job shows they came through its file).
inline void SetPrintedLabelSettings(CVelkDoc& doc)
{
    doc.m_nResolution = 2;
    doc.m_nWidth = 400;
    doc.m_nLength = 300;
    doc.m_nMaxX = 399;
    doc.m_nMaxY = 289;
    doc.m_nOffset = 10;
    doc.m_nSpeed = 100;
    doc.m_nContrast = 35;
    doc.m_bContrastEnabled = 1;
    doc.m_bReducedHeadEnergy = 1;
    doc.m_nFeed = 12;
    doc.m_nBackfeed = 6;
    doc.m_bCutter = 1;
    doc.m_nCopiesBeforeCut = 2;
    doc.m_nPushButtonMode = 2;
    doc.m_nTextAlignment = 0;
    doc.m_nPrintEndSignal = 1;
    doc.m_nMediaType = 1;
    doc.m_bPreprinted = 1;
    doc.m_bLabelTakenSensor = 1;
    doc.m_bPrintAfterLastVariable = 0;
    doc.m_bNoCopiesRequest = 0;
    doc.m_nLayoutLetter = 'A';
    doc.m_bRotate180 = 1;
}

// The first lines of the job of that label on model code 9 (an old-protocol
// model that sends the media commands), up to its end mark: media,
// preprinted paper, the job settings, the offset, the field definitions and
// the end mark of continuous paper of length 300.
inline std::vector<std::string> PrintedLabelJobStart()
{
    return {
        "?67&1", "?69&1",
        "?07&100", "?51&1", "?77&35", "?27&", "?81&0", "?08&12",
        "?43&1", "?44&2", "?60&2", "?76&00000000", "?68&1",
        "?06&+10",
        "?83&0,0,0", "?83&0,1,0", "?83&0,2,0", "?83&0,3,0", "?83&1,0,0", "?83&1,1,0",
        "?83&1,2,0", "?83&1,3,0", "?83&1,4,0", "?83&1,5,0", "?20&2,0", "?20&3,0",
        "?12&1",
        "?22&0,300,1,1,0",
    };
}

// The Print dialog, the printer chooser, the wait cursor and the main
// window, installed while it lives.
class ScriptedPrintUi : public PrintCommandUi {
public:
    ScriptedPrintUi() { SetPrintCommandUi(this); }
    ~ScriptedPrintUi() override { SetPrintCommandUi(nullptr); }

    bool RunPrintDialog(CPrintLabelDlg& dialog) override
    {
        ++printDialogs;
        shownPrinter = dialog.m_strOutputPrinter;
        shownNoQuantity = dialog.m_bNoQuantity;
        return printDialog ? printDialog(dialog) : true;
    }
    bool RunPrinterPick(const std::string& printerText) override
    {
        ++printerPicks;
        shownPrinter = printerText;
        return printerPick ? printerPick() : true;
    }
    void SetWaitCursor(bool on) override
    {
        waitCursor += on ? 1 : -1;
        ++cursorChanges;
    }
    void RedrawMainWindow() override { ++redraws; }
    void UpdateMainWindow() override { ++updates; }

    std::function<bool(CPrintLabelDlg&)> printDialog;
    std::function<bool()> printerPick;
    int printDialogs = 0;
    int printerPicks = 0;
    std::string shownPrinter;
    bool shownNoQuantity = false;
    int waitCursor = 0;       // +1 per "on", -1 per "off"
    int cursorChanges = 0;
    int redraws = 0;
    int updates = 0;
};

// The output interface with a printing window whose texts outlive it.
class RecordingOutputUi : public OutputUi {
public:
    RecordingOutputUi() { SetOutputUi(this); }
    ~RecordingOutputUi() override { SetOutputUi(nullptr); }

    bool AskOutputFile(const std::string&, const std::string&, std::string& path) override
    {
        path = outputPath;
        return !outputPath.empty();
    }
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override
    {
        ++windows;
        texts.clear();
        if (onWindow)
            onWindow();
        return std::make_unique<Window>(*this);
    }
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override { return nullptr; }
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override { return nullptr; }

    std::string outputPath;
    std::function<void()> onWindow;     // run as the window is created (the port is open then)
    int windows = 0;
    int destroyed = 0;
    std::map<int, std::string> texts;   // control -> text set by the caller

private:
    class Window : public PrintProgressWindow {
    public:
        explicit Window(RecordingOutputUi& ui) : m_ui(ui) {}
        void SetItemText(int control, const std::string& text) override { m_ui.texts[control] = text; }
        std::string ItemText(int control) const override
        {
            auto it = m_ui.texts.find(control);
            return it == m_ui.texts.end() ? std::string() : it->second;
        }
        void Destroy() override { ++m_ui.destroyed; }
    private:
        RecordingOutputUi& m_ui;
    };
};

} // namespace velk::test
