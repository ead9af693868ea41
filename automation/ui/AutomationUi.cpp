/*
 * Ties the automation to Qt: descriptor readiness arrives through socket notifiers on the event
 * loop, and command requests act on theApp's document manager and main frame. InstallAutomation
 * hands one watcher and one host to the rest of the program, along with factories for the server
 * and the console. The host tests the manager and the main window for null, so a request made
 * without them fails or skips that step.
 */
#include "automation/ui/AutomationUi.h"

#include "app/AutomationServices.h"
#include "app/VelkApp.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/MainFrame.h"
#include "automation/ConsoleKeys.h"
#include "automation/VelkDdeServer.h"
#include "automation/ui/PrintConsoleDlg.h"
#include "label/VelkDoc.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

// ---- watcher ----

struct QtFdWatcher::Entry {
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
    // The slots hold weak references to this, so an activation that comes after the entry is
    // erased finds nothing to call.
    std::shared_ptr<std::function<void()>> onReady;
};

// Defined here because Entry is incomplete in the header and unique_ptr needs the full type to
// delete it.
QtFdWatcher::~QtFdWatcher() = default;

void QtFdWatcher::Watch(int fd, bool writable, std::function<void()> onReady)
{
    // One entry per descriptor: watching 5 for reading and then for writing leaves just the write
    // notifier.
    Unwatch(fd);
    auto entry = std::make_unique<Entry>();
    entry->onReady = std::make_shared<std::function<void()>>(std::move(onReady));
    // The callback may unwatch (and so delete) its own notifier: it runs on
    // a copy of the shared callback, and the notifier is deleted later.
    auto fire = [callback = std::weak_ptr<std::function<void()>>(entry->onReady)] {
        if (auto f = callback.lock()) {
            auto keep = f;
            (*keep)();
        }
    };
    if (writable) {
        entry->write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        QObject::connect(entry->write.get(), &QSocketNotifier::activated, fire);
    } else {
        entry->read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(entry->read.get(), &QSocketNotifier::activated, fire);
    }
    m_entries[fd] = std::move(entry);
}

void QtFdWatcher::Unwatch(int fd)
{
    auto it = m_entries.find(fd);
    if (it == m_entries.end())
        return;
    // Ownership is released before the erase below, which would otherwise delete a notifier that
    // may still be emitting its signal.
    for (QSocketNotifier* n : {it->second->read.release(), it->second->write.release()}) {
        if (!n)
            continue;
        // deleteLater waits for the event loop, so the notifier is silenced now; the caller may
        // close the descriptor straight after this.
        n->setEnabled(false);
        n->disconnect();
        n->deleteLater();
    }
    m_entries.erase(it);
}

// ---- host ----

void QtAutomationHost::CloseAllDocuments()
{
    if (theApp.m_pDocManager)
        theApp.m_pDocManager->CloseAllDocuments();
}

bool QtAutomationHost::OpenDocument(const std::string& path)
{
    if (!theApp.m_pDocManager)
        return false;
    return theApp.m_pDocManager->OpenDocumentFile(theApp.m_pMainWnd ? theApp.m_pMainWnd->MdiArea() : nullptr,
                                                  path) != nullptr;
}

bool QtAutomationHost::CloseDocument(CVelkDoc& doc)
{
    CDocTemplate* tmpl = theApp.m_pDocManager ? theApp.m_pDocManager->TemplateOf(&doc) : nullptr;
    if (!tmpl)
        return false;
    // Both questions come before the template closes anything, so a refusal leaves the document
    // open.
    if (!tmpl->CanCloseDocument(doc) || !doc.OnCloseDocument())
        return false;
    tmpl->CloseDocument(&doc);
    return true;
}

void QtAutomationHost::Quit(int exitCode)
{
    // every running event loop ends (the console's modal run and the
    // start-up's tip included) and the program goes to its exit
    // processing; the main window is not closed
    theApp.Quit(exitCode);
}

void QtAutomationHost::PreviewLabel(CVelkDoc& doc)
{
    if (theApp.m_pMainWnd)
        theApp.m_pMainWnd->showMaximized();
    doc.UpdateAllViews(HINT_RELAYOUT);
    CDocTemplate* tmpl = theApp.m_pDocManager ? theApp.m_pDocManager->TemplateOf(&doc) : nullptr;
    if (QMdiSubWindow* frame = tmpl ? tmpl->FrameOf(&doc) : nullptr) {
        // repaint draws before the function returns, where update would wait for the event loop.
        frame->showNormal();
        frame->repaint();
    }
}

void QtAutomationHost::RepaintMainWindow()
{
    if (theApp.m_pMainWnd)
        theApp.m_pMainWnd->repaint();
}

// ---- the server of the main frame and the console ----

namespace {

class DdeServerAdapter : public AutomationServer {
public:
    bool Create(const std::string& serviceName) override { return m_server.Create(serviceName, 0, nullptr); }
    int GetLastError() const override { return m_server.GetLastError(); }
    bool IsRegistered() const override { return m_server.IsRegistered(); }
    const std::string& ServiceName() const override { return m_server.ServiceName(); }

private:
    CVelkDdeServer m_server;
};

} // namespace

void InstallAutomation()
{
    // Static because their addresses are handed out and must outlive this call.
    static QtFdWatcher watcher;
    static QtAutomationHost host;
    velk::SetFdWatcher(&watcher);
    SetAutomationHost(&host);
    SetAutomationServerMaker([] { return std::make_unique<DdeServerAdapter>(); });
    SetPrintConsoleRunner([] {
        CPrintConsoleDlg console;
        // The constructor has already sized these vectors and loaded page 1; resizing to the same
        // count keeps those values.
        console.m_files.resize(kConsoleKeyCount);
        console.m_ports.resize(kConsoleKeyCount);
        console.m_portTypes.resize(kConsoleKeyCount);
        console.m_rs485Ids.resize(kConsoleKeyCount);
        console.m_storeFlags.resize(kConsoleKeyCount);
        console.exec();
    });
}
