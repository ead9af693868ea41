// The application's command handlers: File New, Open and the recent files
// with the one-label-at-a-time preference, Print All, Download all, Printer
// Setup, Preferences, Default directories, the I/O signal test, the
// additional-font download, the data tables and the Tip of the Day.
#include "app/AppCommands.h"
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "app/ui/AppCommandHandlers.h"
#include "app/ui/AppDialogs.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/MainFrame.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cctype>

namespace {

constexpr int IDS_NOT_AVAILABLE = 24205;

// Null until the main window exists; the handlers pass the result on to the document manager as
// the place for new windows.
QMdiArea* Area() { return theApp.m_pMainWnd ? theApp.m_pMainWnd->MdiArea() : nullptr; }
QWidget* Owner() { return theApp.m_pMainWnd; }

OpenFilesChooser g_openChooser;

// The files the File Open dialog returns, in selection order; false for
// Cancel.
bool ChooseFilesToOpen(std::vector<std::string>& paths)
{
    // The folder is read from the settings at each call, so a change made in Default directories
    // applies to the next File Open.
    const std::string folder = theApp.m_dirs.DirEtichette;
    // An installed chooser replaces the dialog completely: its return value and its list are
    // handed back as they are.
    if (g_openChooser)
        return g_openChooser(Owner(), folder, paths);
    QFileDialog dialog(Owner(), QString(), QFile::decodeName(folder.c_str()));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("vlk"));
    SetOpenFileFilters(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // encodeName turns the Qt string into the byte form used for file names on this system, the
    // counterpart of the decodeName that produced the start folder.
    for (const QString& f : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(f).toStdString());
    return !paths.empty();
}

} // namespace

void SetOpenFileFilters(QFileDialog& dialog)
{
    // Qt's own dialog, whose file list matches the patterns without regard
    // to case when the filter does not ask for case
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Only the case flag is cleared; the other filter bits of the dialog stay as they were.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters({QStringLiteral("Files VELK (*.vlk)"), QStringLiteral("TEXT files (*.txt)")});
}

namespace {

// The one-label-at-a-time step: with "DocumentoSingolo" every modified
// document is offered for saving and then all are closed. False when the
// command must stop (the user cancelled, or a job runs and owns documents).
bool CloseAllForSingleDocument()
{
    // With the preference off there is nothing to close, so a running job does not hold up New or
    // Open at this point.
    if (!theApp.m_general.DocumentoSingolo || !theApp.m_pDocManager)
        return true;
    // Asked before the save prompts, so the user is not questioned about documents that cannot be
    // closed anyway.
    if (!AppMayStartExclusiveCommand())
        return false;
    // Closing comes only after the whole save round has succeeded. A cancel leaves all documents
    // open, including those already saved.
    if (!theApp.m_pDocManager->SaveAllModified())
        return false;
    theApp.m_pDocManager->CloseAllDocuments();
    return true;
}

void NotAvailable() { velk::MessageBoxId(IDS_NOT_AVAILABLE, velk::MB_OK | velk::MB_ICONINFORMATION); }

// "/Embedding", "-Embedding", "/Automation" or "-Automation", any case.
bool IsEmbeddingSwitch(const std::string& arg)
{
    // The length test comes first because arg[0] is read next; a lone "-" or an empty argument is
    // no switch.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
        return false;
    std::string word = arg.substr(1);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return word == "embedding" || word == "automation";
}

} // namespace

void SetOpenFilesChooser(OpenFilesChooser chooser) { g_openChooser = std::move(chooser); }

void CVelkApp::OnFileNew()
{
    if (!m_pDocManager || !CloseAllForSingleDocument())
        return;
    m_pDocManager->OnFileNew(Area());
}

void CVelkApp::OnFileOpen()
{
    if (!m_pDocManager)
        return;
    std::vector<std::string> paths;
    // The files are chosen before anything is closed, so Cancel in the dialog leaves the open
    // documents untouched.
    if (!ChooseFilesToOpen(paths))
        return;
    if (!CloseAllForSingleDocument())
        return;
    // The closing step has run once, ahead of this loop, so a selection of three files opens all
    // three even with the one-label preference on.
    for (const std::string& path : paths)
        m_pDocManager->OpenDocumentFile(Area(), path);
}

void CVelkApp::OnFileMru(int index)
{
    if (!m_pDocManager)
        return;
    const std::vector<std::string> files = m_pDocManager->RecentFiles().Files();
    // The menu has four fixed entries, indexes 0 to 3, while the list may be shorter; with two
    // files, index 2 is ignored.
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    // The path is copied out before documents are closed or opened, so later changes to the recent
    // files cannot affect which file this command opens.
    const std::string path = files[static_cast<size_t>(index)];
    if (!CloseAllForSingleDocument())
        return;
    // an entry that fails to open leaves the list (the manager removes it)
    m_pDocManager->OpenDocumentFile(Area(), path);
}

void CVelkApp::OnPrintAll()
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    // The hook is tested first, so a build or setup that has not filled it gets the message and no
    // dialog appears.
    if (!hooks.printAll) {
        NotAvailable();
        return;
    }
    if (!AppMayStartExclusiveCommand())
        return;
    // Reset before the check for documents, so the mode is 0 even when there turns out to be
    // nothing to print.
    m_bDownloadMode = 0;
    if (m_labelDocuments.Items().empty())
        return;
    CPrintAllDlg dialog(Owner());
    // Preselects the first choice. The dialog reads the value when it is shown, so it has to be
    // set between construction and exec.
    dialog.m_nOrder = 0;
    if (dialog.exec() != QDialog::Accepted)
        return;
    hooks.printAll(dialog.m_nOrder);
}

void CVelkApp::OnDownloadAll()
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    if (!hooks.downloadAll) {
        NotAvailable();
        return;
    }
    if (!AppMayStartExclusiveCommand())
        return;
    CDownloadAllDlg dialog(Owner());
    dialog.m_nWhat = 0;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // m_nWhat is the index of the chosen button: 0 for all opened formats, 1 for text and logos
    // only.
    hooks.downloadAll(dialog.m_nWhat);
}

void CVelkApp::OnPrinterSetup()
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    if (!hooks.printerSetup) {
        NotAvailable();
        return;
    }
    // a running job puts its saved profile back when it ends, which would
    // undo what the sheet writes
    if (!AppMayStartExclusiveCommand())
        return;
    hooks.printerSetup();
}

void CVelkApp::OnPreferences()
{
    CPreferencesDlg dialog(Owner());
    // The dialog works on copies of the settings; m_general changes only after OK, so Cancel needs
    // no undoing.
    dialog.m_nUndoLevels = m_general.NumberOfUndo;
    dialog.m_bGrid = m_general.GrigliaAttiva;
    dialog.m_nGridStep = m_general.GrigliaPasso;
    dialog.m_bCopiesInKeypad = m_general.CopieInKeypad;
    dialog.m_bSingleDocument = m_general.DocumentoSingolo;
    dialog.m_bComments = m_general.OutputCommenti;
    dialog.m_bOldStylePrinting = m_general.StileStampa;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // These four are stored without a comparison because no document or view is told about them;
    // the save at the end covers them.
    m_general.OutputCommenti = dialog.m_bComments;
    m_general.DocumentoSingolo = dialog.m_bSingleDocument;
    m_general.StileStampa = dialog.m_bOldStylePrinting;
    m_general.CopieInKeypad = dialog.m_bCopiesInKeypad;
    // The comparison must precede the assignment, or the change could not be detected. Going from
    // 20 to 50 levels saves and then notifies the documents; an unchanged 20 does neither here.
    if (dialog.m_nUndoLevels != m_general.NumberOfUndo) {
        m_general.NumberOfUndo = dialog.m_nUndoLevels;
        SaveGeneralSettings();
        NotifyDocuments(NOTIFY_UNDO_LEVELS_CHANGED);
    }
    // Switching the grid and changing its step share one hint, so changing both still notifies the
    // views once.
    if (dialog.m_bGrid != m_general.GrigliaAttiva || dialog.m_nGridStep != m_general.GrigliaPasso) {
        m_general.GrigliaAttiva = dialog.m_bGrid;
        m_general.GrigliaPasso = dialog.m_nGridStep;
        SaveGeneralSettings();
        NotifyViews(kHintGridChanged);
    }
    // Runs on each OK, since the four plain settings above may have changed when neither block was
    // entered.
    SaveGeneralSettings();
}

void CVelkApp::OnDefaultDirectories()
{
    CDirectoriesDlg dialog(Owner());
    dialog.m_strDirDatabase = m_dirs.DirDatabase;
    dialog.m_strDirLabels = m_dirs.DirEtichette;
    dialog.m_strDirKeypad = m_dirs.DirKeypad;
    dialog.m_strDirLogos = m_dirs.DirLogo;
    dialog.m_strDirOutput = m_dirs.DirOutput;
    dialog.m_strDirConfig = m_dirs.DirConfig;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The member names differ on the two sides: DirEtichette pairs with m_strDirLabels and DirLogo
    // with m_strDirLogos. The pairs here must match those used to fill the dialog.
    m_dirs.DirDatabase = dialog.m_strDirDatabase;
    m_dirs.DirEtichette = dialog.m_strDirLabels;
    m_dirs.DirKeypad = dialog.m_strDirKeypad;
    m_dirs.DirLogo = dialog.m_strDirLogos;
    m_dirs.DirOutput = dialog.m_strDirOutput;
    m_dirs.DirConfig = dialog.m_strDirConfig;
    SaveGeneralSettings();
}

void CVelkApp::OnIoSignalsTest()
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    if (!hooks.ioSignalsTest) {
        NotAvailable();
        return;
    }
    if (!AppMayStartExclusiveCommand())
        return;
    hooks.ioSignalsTest();
}

void CVelkApp::OnAddonFontsDownload()
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    // The font setting picks one of two hooks, and only that one has to be filled.
    // ApplicationCommandAvailable makes the same choice for the menu state, so the two must be
    // changed together.
    const auto& download = m_printer.OldAddonFonts ? hooks.downloadAdditionalFontsOld : hooks.downloadAdditionalFonts;
    if (!download) {
        NotAvailable();
        return;
    }
    if (!AppMayStartExclusiveCommand())
        return;
    download();
}

void CVelkApp::OnDataTables()
{
    CTablesDlg dialog(Owner());
    dialog.m_nTable = ActiveDataTable();
    // The result is not needed: the dialog writes its changes to the settings store as its buttons
    // are used.
    dialog.exec();
}

void CVelkApp::OnTipOfTheDay()
{
    CTipDlg dialog(Owner());
    dialog.exec();
}

void CVelkApp::OnAppAbout()
{
    CAboutDlg dialog(Owner());
    dialog.exec();
}

void CVelkApp::ShowTipAtStartup()
{
    // The switches are checked before the dialog is built, because building it already reads a tip
    // and destroying it stores the new file position.
    for (const std::string& arg : m_commandLine)
        if (IsEmbeddingSwitch(arg))
            return;
    CTipDlg dialog(Owner());
    // The startup flag is loaded by the constructor, so the dialog has to exist before it can be
    // asked whether to show itself.
    if (dialog.m_bStartup)
        dialog.exec();
}

bool ApplicationCommandAvailable(unsigned id)
{
    const AppCommandHooks& hooks = GetAppCommandHooks();
    // Commands that depend on a hook have a case here; others, such as Preferences, fall to the
    // default and stay available.
    switch (id) {
    case ID_PRINT_ALL:
        return static_cast<bool>(hooks.printAll);
    case ID_DOWNLOAD_ALL:
        // models 1 and 2 store no formats
        return static_cast<bool>(hooks.downloadAll) && !velk::IsOldPairModel(theApp.m_printer.Model);
    case ID_PRINTER_SETUP:
        return static_cast<bool>(hooks.printerSetup);
    case ID_IO_SIGNALS_TEST:
        return static_cast<bool>(hooks.ioSignalsTest);
    case ID_ADDON_FONTS_DOWNLOAD:
        return static_cast<bool>(theApp.m_printer.OldAddonFonts ? hooks.downloadAdditionalFontsOld
                                                                : hooks.downloadAdditionalFonts);
    default:
        return true;
    }
}

QMenu* AddApplicationCommands(CMainFrame& frame)
{
    // One menu row: id 0 stands for a separator, and a null shortcut means the command has none.
    struct Item {
        unsigned id;
        const char* text;
        const char* shortcut;
        void (CVelkApp::*handler)();
    };
    // The part after the tab is only text for the menu's shortcut column; the working key comes
    // from the third field.
    const Item fileItems[] = {
        {ID_PRINT_ALL, "P&rint All...\tCtrl+F12", "Ctrl+F12", &CVelkApp::OnPrintAll},
        {ID_DOWNLOAD_ALL, "Download all (store into printer)\tALT+F12", "Alt+F12", &CVelkApp::OnDownloadAll},
    };
    const Item optionItems[] = {
        {ID_PRINTER_SETUP, "Pr&inter Setup...\tF2", "F2", &CVelkApp::OnPrinterSetup},
        {ID_PREFERENCES, "&Preferences...", nullptr, &CVelkApp::OnPreferences},
        {ID_DEFAULT_DIRECTORIES, "&Default directories", nullptr, &CVelkApp::OnDefaultDirectories},
        {0, nullptr, nullptr, nullptr},
        {ID_IO_SIGNALS_TEST, "I/O signals test", nullptr, &CVelkApp::OnIoSignalsTest},
        {ID_ADDON_FONTS_DOWNLOAD, "Additional fonts download", nullptr, &CVelkApp::OnAddonFontsDownload},
    };
    // A null menu registers the command without placing it anywhere. A separator row needs a real
    // menu, so fileItems must not contain one.
    auto add = [&frame](QMenu* menu, const Item& item) {
        if (!item.id) {
            menu->addSeparator();
            return;
        }
        // The member pointer is captured by value because the item tables are locals and are gone
        // when the command is triggered.
        frame.SetCommandHandler(item.id, [handler = item.handler] { (theApp.*handler)(); });
        QAction* a = frame.Action(item.id);
        a->setText(QString::fromLatin1(item.text));
        if (item.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        if (menu)
            menu->addAction(a);
    };
    // Print All and Download all: the File menus list them by id
    for (const Item& item : fileItems)
        add(nullptr, item);
    // The frame is the parent and so owns the menu; placing it in the menu bar is left to the
    // caller.
    auto* options = new QMenu(QObject::tr("&Options"), &frame);
    for (const Item& item : optionItems)
        add(options, item);

    frame.SetCommandHandler(ID_FILE_NEW, [] { theApp.OnFileNew(); });
    frame.SetCommandHandler(ID_FILE_OPEN, [] { theApp.OnFileOpen(); });
    for (int i = 0; i < 4; ++i)
        frame.SetCommandHandler(ID_FILE_MRU_FIRST + i, [i] { theApp.OnFileMru(i); });
    if (QAction* a = frame.Action(ID_FILE_NEW))
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    if (QAction* a = frame.Action(ID_FILE_OPEN))
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // on no menu
    frame.SetCommandHandler(ID_DATA_TABLES, [] { theApp.OnDataTables(); });
    frame.SetCommandHandler(ID_TIP_OF_THE_DAY, [] { theApp.OnTipOfTheDay(); });
    // Comes last because it looks the actions up; those whose hook is missing start out disabled.
    UpdateApplicationCommandStates(frame);
    return options;
}

void UpdateApplicationCommandStates(CMainFrame& frame)
{
    // Lists just the commands whose availability can vary. The states reflect the hooks, printer
    // model and font setting at the moment of the call.
    for (unsigned id : {ID_PRINT_ALL, ID_DOWNLOAD_ALL, ID_PRINTER_SETUP, ID_IO_SIGNALS_TEST, ID_ADDON_FONTS_DOWNLOAD})
        if (QAction* a = frame.Action(id))
            a->setEnabled(ApplicationCommandAvailable(id));
}
