/*
 * Sends every open label through one printer port as a single job, either printing them or storing
 * them in the printer. BeginBatch sets the download mode, collects the documents and lets the
 * first one open the print frame; the two command functions then loop over the list, and EndBatch
 * finishes the job on that same first document. Copies are asked once and hold for all labels,
 * while the download numbers in theApp carry on from one label to the next.
 */
#include "output/BatchPrint.h"

#include "app/AppCommands.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "output/PrintCommandUi.h"
#include "port/OutputUi.h"
#include "port/PrintJob.h"
#include "port/PrinterPort.h"

#include <memory>
#include <vector>

namespace {

// The open label documents, in the order they were opened.
std::vector<CVelkDoc*> LabelDocuments()
{
    // A document of another type gives a null cast and is left out, so the result holds labels
    // only.
    std::vector<CVelkDoc*> docs;
    for (velk::Document* d : theApp.m_labelDocuments.Items())
        if (auto* doc = dynamic_cast<CVelkDoc*>(d))
            docs.push_back(doc);
    return docs;
}

// A document closed while the batch pumped messages is passed over.
bool StillOpen(CVelkDoc* doc) { return theApp.m_labelDocuments.Contains(doc); }

// Ends the job on the first document, removes the window, repaints.
void EndBatch(CVelkDoc& first, CPrinterPort& port, PrintProgressWindow& window)
{
    // EndPrintJob closes the port, so the wait has to come before it.
    port.WaitAllSent();
    first.EndPrintJob(&port);
    window.Destroy();
    GetPrintCommandUi().UpdateMainWindow();
}

// The start of a batch in the download mode given: the job framing on the
// first label document, then every open label joins the job. No window
// when nothing is open or the frame refused (it said why).
std::unique_ptr<PrintProgressWindow> BeginBatch(int downloadMode, bool composes, CPrinterPort& port,
                                                std::vector<CVelkDoc*>& docs, int& copies)
{
    // True means no other job is running and the batch may go on.
    if (!PrintJobGuard::RefuseWhileRunning())
        return nullptr;
    // Has to be set before BeginPrintJob, which reads it to choose the dialog and the number of
    // copies.
    theApp.m_bDownloadMode = downloadMode;
    docs = LabelDocuments();
    if (docs.empty())
        return nullptr;
    copies = 1;
    std::unique_ptr<PrintProgressWindow> window =
        docs.front()->BeginPrintJob(&port, &copies, composes && !downloadMode, false);
    if (window)
        for (CVelkDoc* doc : docs)
            JoinPrintJob(port, *doc);
    return window;
}

} // namespace

void PrintAllDocuments(int order)
{
    auto port = std::make_unique<CPrinterPort>();
    std::vector<CVelkDoc*> docs;
    int copies = 1;
    std::unique_ptr<PrintProgressWindow> window = BeginBatch(0, true, *port, docs, copies);
    if (!window)
        return;
    if (order == PRINT_ALL_ALTERNATE) {
        // With 3 copies of labels A and B the order is A B A B A B, each sent as one copy; the
        // status counts 3, 2, then shows the titles.
        for (int pass = copies; pass >= 1 && !port->Failed(); --pass) {
            for (CVelkDoc* doc : docs) {
                if (port->Failed())
                    break;
                if (!StillOpen(doc))
                    continue;
                if (pass > 1)
                    window->SetItemText(IDC_PROGRESS_STATUS, PrintingLabelsText(pass));
                else
                    window->SetItemText(IDC_PROGRESS_MESSAGE, doc->GetTitle());
                doc->SendLabel(port.get(), 1, false, nullptr);
            }
        }
    } else {
        // With 3 copies the order is A A A B B B, since the whole count goes to SendLabel at once.
        for (CVelkDoc* doc : docs) {
            if (port->Failed())
                break;
            if (!StillOpen(doc))
                continue;
            if (copies != 1)
                window->SetItemText(IDC_PROGRESS_STATUS, PrintingLabelsText(copies));
            window->SetItemText(IDC_PROGRESS_MESSAGE, doc->GetTitle());
            doc->SendLabel(port.get(), copies, false, nullptr);
        }
    }
    EndBatch(*docs.front(), *port, *window);
}

void DownloadAllDocuments(int what)
{
    auto port = std::make_unique<CPrinterPort>();
    std::vector<CVelkDoc*> docs;
    int copies = 1;
    std::unique_ptr<PrintProgressWindow> window = BeginBatch(1, what != DOWNLOAD_TEXT_AND_LOGOS, *port, docs, copies);
    if (!window)
        return;
    theApp.m_nNextDownloadNumber = 0;
    // The composer zeroes this counter only outside download mode, so a download starts it here.
    theApp.m_nDownloadObjectCounter = 0;
    for (CVelkDoc* doc : docs) {
        if (port->Failed())
            break;
        if (!StillOpen(doc))
            continue;
        theApp.m_nDownloadNumber = theApp.m_nNextDownloadNumber;
        window->SetItemText(IDC_PROGRESS_MESSAGE, doc->GetTitle());
        if (what == DOWNLOAD_TEXT_AND_LOGOS)
            doc->DownloadTextAndLogos(port.get());
        else
            doc->SendLabel(port.get(), 1, false, nullptr);
        // The composer starts each label from the next number, so without this step every label
        // would begin again at 0.
        theApp.m_nNextDownloadNumber = theApp.m_nDownloadNumber;
        WaitMilliseconds(kDownloadAllPauseMs);
    }
    EndBatch(*docs.front(), *port, *window);
}

void InstallBatchPrintCommands()
{
    AppCommandHooks& hooks = GetAppCommandHooks();
    hooks.printAll = PrintAllDocuments;
    hooks.downloadAll = DownloadAllDocuments;
    hooks.refuseWhileJobRuns = [] { return PrintJobGuard::RefuseWhileRunning(); };
}
