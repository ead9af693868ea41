// The application's start-up, shut-down and idle processing, and the tool
// cursors.
#include "app/VelkApp.h"

#include "app/AutomationServices.h"
#include "app/CommandLine.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/LanguageSupport.h"
#include "app/ui/MainFrame.h"
#include "controls/ui/IconButton.h"
#include "app/ScreenFonts.h"
#include "app/ui/SplashDlg.h"
#include "app/ui/ToolCursors.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMimeData>
#include <QPalette>
#include <QTimer>

#include <map>

namespace {

// Adds the screen fonts to Qt's font database for this process; a file
// counts as one font when Qt takes it.
class QtFontInstaller : public FontInstaller {
public:
    int Add(const std::string& path) override
    {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
        if (id < 0)
            return 0;
        m_ids[path] = id;
        return 1;
    }
    void Remove(const std::string& path) override
    {
        auto it = m_ids.find(path);
        if (it == m_ids.end())
            return;
        QFontDatabase::removeApplicationFont(it->second);
        m_ids.erase(it);
    }
    // Qt tells the windows itself (fontDatabaseChanged).

private:
    std::map<std::string, int> m_ids;
};

FontInstaller& Installer()
{
    static QtFontInstaller qtInstaller;
    return theApp.m_pFontInstaller ? *theApp.m_pFontInstaller : qtInstaller;
}

// Idle processing runs when the event loop is about to wait for events, as
// long as OnIdle asks for more (the count grows from 0 in each idle period).
QMetaObject::Connection g_idleHook;
bool g_inIdle = false;

void RunIdle()
{
    if (g_inIdle)
        return;
    g_inIdle = true;
    for (long count = 0; count < 8 && theApp.OnIdle(count); ++count) {
    }
    g_inIdle = false;
}

void InstallIdleHook()
{
    if (g_idleHook)
        return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        g_idleHook = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, RunIdle);
}

void RemoveIdleHook()
{
    if (g_idleHook)
        QObject::disconnect(g_idleHook);
    g_idleHook = {};
}

constexpr uint32_t kSplashMilliseconds = 2500;

} // namespace

bool CVelkApp::InitApplication() { return true; }

bool CVelkApp::InitInstance(const std::vector<std::string>& args, int showCommand)
{
    if (m_bStarted)
        ExitInstance();
    m_bStarted = true;
    m_bQuitRequested = false;
    m_nQuitCode = 0;

    // 1. Sockets need no set-up here (each send avoids SIGPIPE itself).
    // 2. Dialogs: grey background, black text.
    QPalette dialogs = QApplication::palette("QDialog");
    dialogs.setColor(QPalette::Window, QColor(192, 192, 192));
    dialogs.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(dialogs, "QDialog");
    // Every window carries the program's icon.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(velk::CIconButton::BuiltInIcon());
    // 3. The settings live under the maker's name (the store's folder).
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrion"));
    // 4. The interface language.
    if (!m_language)
        m_language = new CLanguageSupport;
    m_language->LoadLanguage();
    // 5. The document framework with four recent files.
    m_pDocManager = new CDocManager;
    m_pDocManager->RecentFiles().Load();
    // 6. The active printer profile and the general settings.
    LoadPrinterSettings("Printer");
    LoadGeneralSettings();
    m_printer.Port = velk::SettingsStore::Instance().GetString("Printer", "Port", "COM1:");
    // 7. The program folder.
    const std::string folder = ProgramFolder();
    // 8. The additional printer fonts.
    LoadAddonFonts();
    // 9. The printer screen fonts.
    m_nScreenFontsAdded = AddScreenFonts(Installer(), folder);
    // 10. The cursors.
    LoadToolCursors();
    m_nCurrentCursor = 105;
    // 11. The document templates: labels, then text databases.
    const DocTemplateMaker makeLabelTemplate = LabelDocTemplateMaker();
    const DocTemplateMaker makeDatabaseTemplate = DatabaseDocTemplateMaker();
    if (!makeLabelTemplate || !makeDatabaseTemplate) {
        velk::MessageBoxText("The label editor is not installed: no label or database document template.",
                             velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }
    m_pDocManager->AddDocTemplate(makeLabelTemplate());
    m_pDocManager->AddDocTemplate(makeDatabaseTemplate());
    // 12. The main frame.
    auto* frame = new CMainFrame;
    if (!frame->Create()) {
        delete frame;
        return false;
    }
    m_pMainWnd = frame;

    m_commandLine = args;
    const StartupCommand cmd = ClassifyCommandLine(args);
    // 13. The printing console as the main window; the program ends when it
    // closes.
    if (cmd.action == StartupAction::PrintConsole) {
        if (const PrintConsoleRunner& run = GetPrintConsoleRunner())
            run();
        else
            velk::MessageBoxText("The printing console is not installed in this program.",
                                 velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }

    // 14. The main frame with its stored placement, the splash window, then
    // what the command line asks for.
    m_pMainWnd->RestoreWindowPlacement(showCommand);
    m_pMainWnd->update();
    if (!m_pMainWnd->isMinimized() && cmd.action == StartupAction::NewLabel) {
        m_splash = new CSplashDlg;
        m_splash->Create(m_pMainWnd);
        m_splash->show();
        m_splash->repaint();
        // Only idle processing closes the splash; this wakes the event loop
        // once after the delay so that an untouched program gets an idle call.
        QTimer::singleShot(static_cast<int>(kSplashMilliseconds) + 100, m_splash, [] {});
    }
    m_dwSplashStart = velk::GetClock().TickCount();
    m_pMainWnd->setAcceptDrops(true);
    switch (cmd.action) {
    case StartupAction::NewLabel:
        OnFileNew();
        break;
    case StartupAction::OpenFile:
        m_pDocManager->OpenDocumentFile(m_pMainWnd->MdiArea(), cmd.path);
        break;
    default:
        break;
    }
    m_pMainWnd->update();
    InstallIdleHook();
    if (!m_bQuitRequested)
        ShowTipAtStartup();
    return true;
}

int CVelkApp::ExitInstance()
{
    if (!m_bStarted)
        return 0;
    m_bStarted = false;
    m_bQuitRequested = false;
    RemoveIdleHook();
    RemoveScreenFonts(Installer(), ProgramFolder());
    m_nScreenFontsAdded = 0;
    SaveGeneralSettings();
    if (m_pDocManager) {
        m_pDocManager->RecentFiles().Save();
        m_pDocManager->CloseAllDocuments();
    }
    delete m_splash;
    m_splash = nullptr;
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_language;
    m_language = nullptr;
    FreeToolCursors();
    return 0;
}

int CVelkApp::Run()
{
    // a quit asked during the start-up (its tip or message boxes) ends the
    // program before its loop
    int rc = 0;
    if (m_bQuitRequested)
        rc = m_nQuitCode;
    else if (m_bStarted)
        rc = QApplication::exec();
    const int code = ExitInstance();
    return rc != 0 ? rc : code;
}

void CVelkApp::Quit(int exitCode)
{
    m_bQuitRequested = true;
    m_nQuitCode = exitCode;
    // ends every event loop running now; one started later returns at once
    QCoreApplication::exit(exitCode);
}

bool CVelkApp::OnIdle(long idleCount)
{
    if (m_splash && static_cast<uint32_t>(velk::GetClock().TickCount() - m_dwSplashStart) > kSplashMilliseconds) {
        m_splash->hide();
        m_splash->deleteLater();
        m_splash = nullptr;
        if (m_pMainWnd)
            m_pMainWnd->update();
    }
    if (idleCount == 0) {
        m_bClipboardHasData = 0;
        if (QClipboard* cb = QGuiApplication::clipboard())
            if (const QMimeData* md = cb->mimeData())
                if (md->hasFormat(QString::fromLatin1(kLabelObjectClipboardFormat)) || md->hasImage())
                    m_bClipboardHasData = 1;
        if (m_pMainWnd)
            m_pMainWnd->UpdateCommandStates();
    }
    // one more call after the first of an idle period, as the framework does
    return idleCount < 1;
}

unsigned CVelkApp::SetToolCursor(unsigned id)
{
    QCursor cursor;
    if (!ToolCursorFor(id, cursor))
        return id;
    const unsigned previous = m_nCurrentCursor;
    m_nCurrentCursor = id;
    if (QWidget* w = QApplication::widgetAt(QCursor::pos()))
        w->setCursor(cursor);
    return previous;
}
