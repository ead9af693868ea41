// The label document's print frame and its Print, Push Button Emulation and
// Download commands.
#include "output/DocPrint.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "label/LabelGeometry.h"
#include "label/VelkDoc.h"
#include "port/OutputUi.h"
#include "port/PortProfile.h"
#include "output/JobComposer.h"
#include "output/PrintCommandUi.h"
#include "output/PrintLabelDlg.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <map>

namespace {

constexpr size_t kCountTextMax = 80;
// Data of 50 characters is still downloaded; 51 stops DownloadTextAndLogos.
constexpr int kMaxDownloadDataLength = 50;

// Stands in for the printing window when the interface gives none.
class InvisiblePrintProgress : public PrintProgressWindow {
public:
    // The texts are kept although nothing shows them, so ItemText gives back what was set, as
    // callers of a real window expect.
    void SetItemText(int control, const std::string& text) override { m_texts[control] = text; }
    std::string ItemText(int control) const override
    {
        auto it = m_texts.find(control);
        return it == m_texts.end() ? std::string() : it->second;
    }
    void Destroy() override {}
private:
    std::map<int, std::string> m_texts;
};

// The wait cursor of the running job (there is at most one).
bool g_waitCursor = false;

// Runs both from EndPrintJob and when the job is released; the flag makes the second call do
// nothing.
void WaitCursorOff()
{
    if (g_waitCursor) {
        g_waitCursor = false;
        GetPrintCommandUi().SetWaitCursor(false);
    }
}

// Puts the saved printer profile back as the active one.
void RestoreSavedPrinter()
{
    // Relies on BeginPrintJob having saved "Printer_tmp" earlier in the same job. Loading makes
    // the profile active, saving then stores it under its usual name.
    theApp.LoadPrinterSettings("Printer_tmp");
    theApp.SavePrinterSettings("Printer");
}

// Makes the document part of the port's job: it refuses to close until the
// job ends, when its ready flag is put back (unless someone else changed it
// meanwhile, or the document is gone).
void JoinJob(PrintJobGuard& job, CVelkDoc& doc)
{
    // BeginPrintJob and SendLabel both come here for the same document. Without this test the
    // second call would remember 0, the already cleared ready flag, as the value to put back.
    if (PrintJobGuard::IsJobDocument(&doc))
        return;
    job.AddDocument(&doc);
    const unsigned char before = doc.m_bReady;
    doc.m_bReady = 0;
    CVelkDoc* document = &doc;
    job.AtRelease([document, before] {
        if (theApp.m_labelDocuments.Contains(document) && document->m_bReady == 0)
            document->m_bReady = before;
    });
    // Covers a job whose port is deleted without EndPrintJob, which would otherwise leave the wait
    // cursor on.
    job.AtRelease(WaitCursorOff);
}

// Takes the port's job flag for the document (string 123 when another job
// runs) and gives the port its stall limit.
bool EnterJob(CPrinterPort& port, CVelkDoc& doc)
{
    // The same port asks again with each SendLabel of its job, so Acquire has to succeed for the
    // port that already holds the flag.
    if (!port.Job().Acquire())
        return false;
    JoinJob(port.Job(), doc);
    // Zero is taken as "not set"; a limit the caller gave the port earlier is kept.
    if (port.StallLimit() == 0)
        port.SetStallLimit(kPrintJobStallLimitMs);
    return true;
}

} // namespace

std::string PrintingLabelsText(int copies)
{
    std::string format = velk::LoadString(IDS_PRINTING_LABELS);
    std::string text;
    // The text is cut at the placeholder instead of being used as a format, so other percent signs
    // in the string do no harm. For "Printing %lu labels ..." and 5 copies, at is 9: "Printing " +
    // "5" + " labels ...". A string without the placeholder is used unchanged.
    size_t at = format.find("%lu");
    if (at == std::string::npos)
        text = format;
    else
        text = format.substr(0, at) + velk::FormatC("%lu", static_cast<unsigned long>(copies)) + format.substr(at + 3);
    if (text.size() > kCountTextMax)
        text.resize(kCountTextMax);
    return text;
}

bool RefusesUnbuiltJob(CVelkDoc& doc, bool withoutPhase)
{
    const int model = theApp.m_printer.Model;
    switch (JobComposerFor(model, theApp.m_general.StileStampa != 0)) {
    case JobComposerKind::Indexed:
        velk::MessageBoxText(kIndexedPrintingNotBuilt, velk::MB_OK | velk::MB_ICONERROR);
        return true;
    case JobComposerKind::Full:
        // Downloads pass, because Composer::Run returns in download mode before it reaches the
        // variable-data phase.
        if (!withoutPhase && !theApp.m_bDownloadMode && !GetComposerServices().variableDataPhase &&
            LabelNeedsVariablePhase(doc, model)) {
            velk::MessageBoxText(kVariablePhaseNotBuilt, velk::MB_OK | velk::MB_ICONERROR);
            return true;
        }
        return false;
    case JobComposerKind::None:
        return false;
    }
    return false;
}

bool OpenJobPort(CPrinterPort& port, const CVelkDoc& doc)
{
    // Reads the active profile at this moment, so the call has to come after the dialog, where the
    // user may pick another printer.
    const PortOpenParams params = PortParamsForJob(theApp, doc.GetPathName(), doc.GetTitle());
    if (port.Open(params))
        return true;
    // The port says why it failed, except for a name of no kind.
    if (PortKindOfName(params.deviceName) == PORT_NONE)
        velk::MessageBoxText(velk::LoadString(IDS_UNKNOWN_PORT) + " \"" + params.deviceName + "\"",
                             velk::MB_OK | velk::MB_ICONERROR, IDS_UNKNOWN_PORT);
    return false;
}

void PrintWithDialog(CVelkDoc& doc, bool pushButton, const std::string& caption)
{
    // Asked before the download mode is changed, because a job already running still reads that
    // mode.
    if (!PrintJobGuard::RefuseWhileRunning())
        return;
    theApp.m_bDownloadMode = 0;
    auto port = std::make_unique<CPrinterPort>();
    int copies = 1;
    std::unique_ptr<PrintProgressWindow> window = doc.BeginPrintJob(port.get(), &copies, true, false, pushButton);
    if (!window)
        return;
    if (!pushButton) {
        if (copies != 1)
            window->SetItemText(IDC_PROGRESS_STATUS, PrintingLabelsText(copies));
        window->SetItemText(IDC_PROGRESS_MESSAGE, caption);
    }
    // The order matters: everything queued must be sent before EndPrintJob closes the port, and
    // the progress window stays up until the saved printer is back and the job released.
    doc.SendLabel(port.get(), copies, pushButton, nullptr);
    port->WaitAllSent();
    doc.EndPrintJob(port.get());
    window->Destroy();
    GetPrintCommandUi().UpdateMainWindow();
}

JobComposerKind JobComposerFor(int modelCode, bool stileStampa)
{
    // The old pair models are taken out here and, unless they count as new-protocol models, end as
    // None, for which SendLabel writes nothing. The stileStampa setting matters only for
    // new-protocol models.
    if (velk::IsOldProtocolModel(modelCode) && !velk::IsOldPairModel(modelCode))
        return JobComposerKind::Full;
    if (velk::IsNewProtocolModel(modelCode))
        return stileStampa ? JobComposerKind::Full : JobComposerKind::Indexed;
    return JobComposerKind::None;
}

const char* const kIndexedPrintingNotBuilt =
    "Indexed-field printing for this printer model is not available yet.\n"
    "Turn on old-style printing (\"StileStampa\") to print with this model.\n"
    "Nothing was sent to the printer.";
const char* const kVariablePhaseNotBuilt =
    "This label has variable data (variable fields, software counters, PC time or expiry dates),\n"
    "which cannot be printed yet.\n"
    "Nothing was sent to the printer.";

bool LabelNeedsVariablePhase(CVelkDoc& doc, int modelCode)
{
    // The first object that needs the phase ends the walk; an empty label needs none.
    for (auto pos = doc.GetFirstObjectPosition(); pos;) {
        CVel* object = doc.GetNextObject(pos);
        if (!object->IsPrintable())
            continue;
        if (object->IsVariable())
            return true;
        if (object->GetType() == TYPE_TEXT && object->m_nDataKind == DATA_EXPIRY_DATE &&
            !velk::IsOldPairModel(modelCode))
            return true;
    }
    return false;
}

bool IsDocumentPrinting(const CVelkDoc& doc) { return PrintJobGuard::IsJobDocument(&doc); }

bool CanCloseDocument(const CVelkDoc& doc)
{
    if (!IsDocumentPrinting(doc))
        return true;
    velk::MessageBoxId(IDS_LABEL_PROCESS_RUNNING, velk::MB_OK | velk::MB_ICONWARNING);
    return false;
}

std::unique_ptr<PrintProgressWindow> CVelkDoc::BeginPrintJob(CPrinterPort* port, int* copies, bool askCopies,
                                                             bool noOpen, bool pushButton)
{
    if (!port)
        return nullptr;
    PrintJobGuard& job = port->Job();
    // Has to be read before EnterJob takes the flag. A refusal then releases only a job this call
    // started, and leaves one that the caller already held.
    const bool ownsJob = !job.Held();
    if (!EnterJob(*port, *this))
        return nullptr;
    auto refuse = [&] {
        if (ownsJob)
            job.Release();
        return nullptr;
    };

    // Every object must lie wholly inside the label: (41, 41) to (width + 43,
    // length + 43), moved down by the offset when the label prints turned.
    velk::Rect label(40, 40, m_nWidth + 40, m_nLength + 40);
    if (m_bRotate180)
        label.Offset(0, m_nOffset);
    // For a width of 100 the right edge goes 140, 144, then 143 after shrinking by one on each
    // side, which is width + 43; the left edge goes from 40 to 41.
    label.right += 4;
    label.bottom += 4;
    label.Inflate(-1, -1);
    // This check comes before the profile is saved, so a refusal here has nothing to restore,
    // unlike every later one.
    for (CVel* object : m_objects) {
        if (!object->IsInRect(label, true)) {
            velk::MessageBoxId(IDS_OUT_OF_MARGINS, velk::MB_OK);
            return refuse();
        }
    }

    // The backup must be made before the label's own printer configuration or the dialog can
    // change the active profile, because RestoreSavedPrinter reads it back.
    theApp.SavePrinterSettings("Printer_tmp");
    if (theApp.m_printer.UsaStampanteinetichetta) {
        ApplyPrinterConfig();
        theApp.SavePrinterSettings("Printer");
    }

    PrintCommandUi& ui = GetPrintCommandUi();
    int dialogCopies = 1;
    bool confirmed = true;
    // A download asks for the printer only, a print for printer and quantity. With neither,
    // nothing is asked: confirmed stays true and one copy is taken.
    if (theApp.m_bDownloadMode) {
        confirmed = ui.RunPrinterPick(ActivePrinterText());
    } else if (askCopies) {
        CPrintLabelDlg dialog;
        dialog.m_bNoQuantity = m_bNoCopiesRequest != 0;
        dialog.m_strOutputPrinter = ActivePrinterText();
        confirmed = ui.RunPrintDialog(dialog);
        dialogCopies = dialog.m_nCopies;
    }
    if (!confirmed) {
        RestoreSavedPrinter();
        return refuse();
    }
    if (RefusesUnbuiltJob(*this, pushButton || noOpen)) {
        RestoreSavedPrinter();
        return refuse();
    }

    ui.RedrawMainWindow();

    // With noOpen the port is left alone, for a caller that sees to it itself.
    if (!noOpen && !OpenJobPort(*port, *this)) {
        RestoreSavedPrinter();
        return refuse();
    }

    if (!g_waitCursor) {
        g_waitCursor = true;
        ui.SetWaitCursor(true);
    }
    std::unique_ptr<PrintProgressWindow> window = GetOutputUi().CreatePrintProgress();
    if (!window)
        window = std::make_unique<InvisiblePrintProgress>();

    // Written only on success, so a refused job leaves the caller's count as it was. A download is
    // one copy whatever was asked.
    if (copies)
        *copies = theApp.m_bDownloadMode ? 1 : dialogCopies;
    return window;
}

void CVelkDoc::SendLabel(CPrinterPort* port, int copies, bool pushButton, const char* keypadData)
{
    // After BeginPrintJob this only confirms the job; for a caller that opened the port itself it
    // is where the job begins.
    if (!port || !EnterJob(*port, *this))
        return;
    switch (JobComposerFor(theApp.m_printer.Model, theApp.m_general.StileStampa != 0)) {
    case JobComposerKind::Full:
        // A negative count becomes 0; cast directly, -1 would turn into 4294967295 labels.
        ComposeJob(port, static_cast<unsigned>(std::max(copies, 0)), pushButton, keypadData);
        break;
    case JobComposerKind::Indexed:
        ComposeIndexedJob(port, copies, pushButton, keypadData);
        break;
    case JobComposerKind::None:
        break;
    }
}

void CVelkDoc::SendQuantity(CPrinterPort* port, unsigned copies)
{
    if (!port || m_bNoCopiesRequest)
        return;
    const PrinterSettings& printer = theApp.m_printer;
    // A new-protocol printer with both start settings on gets no quantity command at all.
    if (velk::IsNewProtocolModel(printer.Model) && printer.StartPr && printer.Startprmode)
        return;
    // Batch print: one command per full 9999 labels, then the rest.
    for (unsigned n = copies / 9999; n > 0 && !port->Failed(); --n)
        port->WriteString(velk::FormatC("%c%i&9999%c%c", '?', 14, 13, 10));
    if (copies % 9999 != 0)
        port->WriteString(velk::FormatC("%c%i&%u%c%c", '?', 14, copies % 9999, 13, 10));
    port->Flush();
}

void CVelkDoc::EndPrintJob(CPrinterPort* port)
{
    if (!port)
        return;
    port->WriteString(velk::FormatC("%c%c%c%c", 13, 10, 13, 10));
    port->Flush();
    port->Close();
    WaitCursorOff();
    RestoreSavedPrinter();
    // Asked after the flush and Close, so a failure in those last steps is reported too. The job
    // is released only after the message, so another print stays refused while it is shown.
    if (port->Failed())
        velk::MessageBoxText(port->FailureText() + "\n\n" + velk::LoadString(IDS_JOB_ENDED),
                             velk::MB_OK | velk::MB_ICONERROR, IDS_JOB_ENDED);
    port->Job().Release();
}

void CVelkDoc::DownloadTextAndLogos(CPrinterPort* port)
{
    if (!port || !EnterJob(*port, *this))
        return;
    const velk::Size limits = GetModelLabelLimits(m_nResolution);
    const int rotation = m_bRotate180 ? 180 : 0;
    const bool newModel = velk::IsNewProtocolModel(theApp.m_printer.Model);
    // New models get the images between this command and its counterpart after the loop. All
    // images go out before any object's data.
    if (newModel)
        port->WriteString(velk::FormatC("?A0&1%c%c", 13, 10));
    for (CVel* object : m_objects) {
        if (port->Failed())
            break;
        object->WriteDownloadImage(*port, limits.cx, limits.cy, m_nMaxX, m_nMaxY, rotation);
    }
    if (newModel)
        port->WriteString(velk::FormatC("?A1&0%c%c", 13, 10));
    for (CVel* object : m_objects) {
        if (port->Failed())
            break;
        // The download stops at the first object that is too long; the data of the objects before
        // it has already been written.
        if (object->GetDataLength() > kMaxDownloadDataLength) {
            velk::MessageBoxId(IDS_MORE_THAN_50_CHARS, velk::MB_OK);
            break;
        }
        object->WriteDownloadData(*port);
    }
}

void CVelkDoc::OnPrintLabel() { PrintWithDialog(*this, false, GetTitle()); }

void CVelkDoc::OnPushButtonEmulation() { PrintWithDialog(*this, true, GetTitle()); }

void CVelkDoc::OnDownload()
{
    // As in PrintWithDialog, a running job is looked for before the mode it depends on is changed.
    if (!PrintJobGuard::RefuseWhileRunning())
        return;
    // Download mode stays on until a print command switches it off.
    theApp.m_bDownloadMode = 1;
    auto port = std::make_unique<CPrinterPort>();
    int copies = 1;
    std::unique_ptr<PrintProgressWindow> window = BeginPrintJob(port.get(), &copies, false, false);
    if (!window)
        return;
    // Both numbers are zeroed, because the composer copies the next number over the current one.
    // SendLabel must come after this.
    theApp.m_nDownloadNumber = 0;
    theApp.m_nNextDownloadNumber = 0;
    theApp.m_nDownloadObjectCounter = 0;
    if (copies == 1)
        window->SetItemText(IDC_PROGRESS_MESSAGE, GetTitle());
    else
        window->SetItemText(IDC_PROGRESS_STATUS, PrintingLabelsText(copies));
    SendLabel(port.get(), copies, false, nullptr);
    port->WaitAllSent();
    EndPrintJob(port.get());
    window->Destroy();
}
