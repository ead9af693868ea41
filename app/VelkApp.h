// The application object: every setting of the program lives here as plain
// members, read and written through the settings store, and every subsystem
// reads them through the one global instance `theApp`.
//
// This header holds the core of the class (settings, profiles, the
// additional-font table, run-time flags, document notifications); it carries
// no GUI types. The start-up, shut-down and idle members that need windows
// are declared below as well but implemented in the app_ui library.
#pragma once

#include "platform/DocView.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The printer parameter set: one member per settings key, named as the key.
struct PrinterSettings {
    int Model = 12;
    int ModelLISTA = 16;
    int PrinterSX = 0;
    std::string NomeStampante;
    int Var_Mode = 0;
    int CaratteriSpec = 0;
    int FiltroCodici = 0;
    int LoopInf = 0;
    int PartenzaAut = 0;
    int Pick = 0;
    int StartPr = 0;
    int StartApp = 0;
    int Charset = 0;
    int Applicatore = 0;
    int Startprliv = 1;
    int Startprmode = 0;
    int Startprtime = 5;
    int Pickliv = 1;
    int Outauxliv = 1;
    int IndRs485 = 0;
    int Rs485On = 0;
    std::string IPaddress;
    int IPport = 4001;
    int CfgAbicarta = 0;
    int CfgAbicontrasto = 0;
    int CfgAbivelocita = 0;
    int CfgEcotrimmer = 1;
    int CfgTrimmer = 50;
    int CfgTipocarta = 0;
    int CfgVelocita = 80;
    std::string CfgCustomcommandA;
    std::string CfgCustomcommandB;
    int PortSpeed = 2;
    int PortParity = 0;
    int PortDatabits = 1;
    int PortStopbits = 0;
    int PortXonXoff = 0;
    int PortFlussoHardware = 1;
    int RTC_Mode = 1;
    std::string Port;
    int UsaStampanteinetichetta = 0;
    int OldAddonFonts = 0;
    int Codepage = 0;
    int OffsetAdj = -90;

    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

// Section "General".
struct GeneralSettings {
    int NumberOfUndo = 6;        // "Number of Undo"
    int GrigliaAttiva = 0;       // "Griglia Attiva"
    int GrigliaPasso = 1;        // "Griglia Passo"
    int OutputCommenti = 0;
    int CopieInKeypad = 0;
    int DocumentoSingolo = 0;
    int StileStampa = 0;

    friend bool operator==(const GeneralSettings&, const GeneralSettings&) = default;
};

// Section "Directory".
struct DefaultDirectories {
    std::string DirEtichette;    // labels
    std::string DirLogo;         // logos
    std::string DirOutput;       // file output
    std::string DirDatabase;     // databases
    std::string DirKeypad;       // keypad archives
    std::string DirConfig;       // configurations

    friend bool operator==(const DefaultDirectories&, const DefaultDirectories&) = default;
};

// One additional printer font (font numbers 11..122 are entries 0..111),
// filled from the bytes of its font file.
struct AddonFontEntry {
    std::array<unsigned char, 224> widths{};   // width in dots of codes 32..255
    int32_t spacing = 0;
    int32_t codePage = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t regular = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t underline = 0;
    std::array<char, 32> faceName{};
    std::array<char, 32> fontName{};

    // The names as texts: at most 32 bytes, up to the first NUL.
    std::string FaceName() const;
    std::string FontName() const;
    void SetFontName(const std::string& name);
    // An entry whose font name is "***" holds no font.
    bool IsEmpty() const { return FontName() == "***"; }
};

constexpr int kAddonFontCount = 112;

// The application's document notifications.
enum AppNotification : int {
    NOTIFY_PRINTER_CHANGED = 115,
    NOTIFY_UNDO_LEVELS_CHANGED = 128,
    NOTIFY_TAKE_ACTIVE_PROFILE = 129,
};

class CLanguageSupport;
class CSplashDlg;
class CMainFrame;
class CDocManager;
class FontInstaller;

class CVelkApp {
public:
    CVelkApp();
    ~CVelkApp();
    CVelkApp(const CVelkApp&) = delete;
    CVelkApp& operator=(const CVelkApp&) = delete;

    // ---- settings ----
    PrinterSettings m_printer;          // the active printer profile
    GeneralSettings m_general;
    DefaultDirectories m_dirs;
    std::array<AddonFontEntry, kAddonFontCount> m_addonFonts{};

    // ---- run-time members, never written to the settings ----
    int m_bUnattendedOutput = 0;        // a file channel takes its name without asking
    int m_bClipboardHasData = 0;
    int m_bDownloadMode = 0;
    int m_nDownloadNumber = 0;
    int m_nNextDownloadNumber = 0;
    int m_nDownloadObjectCounter = 0;
    int m_nLoadVersion = 0;             // version of the label file being read
    int m_nSaveVersion = 410;           // version the next save writes

    // Sets every member to the value the constructor gives it.
    void ResetToConstructorValues();

    // Reads the 44 keys of the printer parameter set from the section.
    void LoadPrinterSettings(const std::string& section);
    // Writes the 44 keys to the section.
    void SavePrinterSettings(const std::string& section);
    // Writes the active profile to "Printer" and tells every label document
    // that the printer changed.
    void SaveActivePrinter();
    // Loads numbered profile n ("Printer_%02i") into the active set, with the
    // defaults of numbered profiles.
    void LoadNumberedPrinter(int n);

    void LoadGeneralSettings();
    void SaveGeneralSettings();
    void LoadAddonFonts();

    // The folder of the program, with a trailing "/".
    std::string ProgramFolder() const;
    // The default of every "Directory" key.
    static std::string DefaultDirectory();

    // ---- documents ----
    // The open label documents, in the order they were opened; documents add
    // and remove themselves.
    velk::DocumentList m_labelDocuments;
    // Calls OnAppNotify(code) of every open label document; false at the
    // first that returns false.
    bool NotifyDocuments(int code);
    // Sends the hint to every view of every open label document; false at
    // the first that returns false.
    bool NotifyViews(int code);

    // ---- members implemented with the user interface (app_ui) ----
    CLanguageSupport* m_language = nullptr;
    CSplashDlg* m_splash = nullptr;
    uint32_t m_dwSplashStart = 0;

    // ==== start-up, shut-down, idle processing and tool cursors ====
    // Implemented in app_ui (app/VelkAppStartup.cpp); no Qt types here.

    // Lets the framework part register itself; always true.
    bool InitApplication();
    // Start-up in the program's order: language, settings, screen fonts,
    // cursors, document templates, main frame, then the command line (the
    // program's arguments, without the program name) and the start-up
    // tip step. showCommand is the show command the program was started
    // with (SW_SHOWNORMAL, SW_SHOWMINIMIZED...). False when the program is to
    // end at once: the main frame could not be created, or the printing
    // console ("-M") ran and has closed.
    bool InitInstance(const std::vector<std::string>& args, int showCommand);
    // Shut-down: removes the screen fonts, writes "General" and "Directory"
    // and the recent files, and frees the windows. Runs its steps once per
    // start-up, however often it is called. Returns the exit code.
    int ExitInstance();
    // The message loop, then ExitInstance; returns the exit code.
    int Run();
    // Ends the program from whatever loop is running: every running event
    // loop ends (a modal dialog's, a message box's, the start-up's Tip of
    // the Day), none started later runs, and Run skips its loop and goes to
    // ExitInstance with the exit code. The main window's close processing
    // does not run.
    void Quit(int exitCode);
    bool QuitRequested() const { return m_bQuitRequested; }
    // Idle processing (splash window, clipboard flag); true while it wants
    // more idle calls.
    bool OnIdle(long idleCount);

    // Sets the mouse cursor of a tool or cursor id on the window under the
    // mouse and returns the id of the previous one; an id without a cursor
    // changes nothing and is returned.
    unsigned SetToolCursor(unsigned id);
    // The id SetToolCursor set last.
    unsigned CurrentCursor() const { return m_nCurrentCursor; }

    // ==== the application's commands (app/ui/AppCommandHandlers.cpp) ====
    void OnFileNew();
    void OnFileOpen();
    // Recent file i (0..3), command 57616 + i.
    void OnFileMru(int index);
    void OnPrintAll();
    void OnDownloadAll();
    void OnPrinterSetup();
    void OnPreferences();
    void OnDefaultDirectories();
    void OnIoSignalsTest();
    void OnAddonFontsDownload();
    void OnDataTables();
    void OnTipOfTheDay();
    void OnAppAbout();
    // The last step of the start-up: the Tip of the Day, unless the command
    // line holds an embedding or automation switch.
    void ShowTipAtStartup();
    // The program's arguments given to InitInstance.
    std::vector<std::string> m_commandLine;

    // The main window and the document templates, from InitInstance to
    // ExitInstance.
    CMainFrame* m_pMainWnd = nullptr;
    CDocManager* m_pDocManager = nullptr;
    // The screen fonts added at start-up (count reported by the additions).
    int m_nScreenFontsAdded = 0;
    // Test seam: the font installer (none: the Qt font database).
    FontInstaller* m_pFontInstaller = nullptr;

private:
    bool m_bStarted = false;        // InitInstance ran, ExitInstance not yet
    bool m_bQuitRequested = false;  // Quit was called since InitInstance
    int m_nQuitCode = 0;
    unsigned m_nCurrentCursor = 0;  // id of the cursor SetToolCursor set last
};

// Blocks the calling thread, without pumping messages, until more than ms
// milliseconds have passed on the monotonic clock.
void WaitMilliseconds(int ms);

// The clipboard format of label objects (the editor's copy and paste).
constexpr const char* kLabelObjectClipboardFormat = "application/x-velk-label-objects";

// Section names of the profiles.
std::string NumberedPrinterSection(int n);   // "Printer_%02i"

// The number of numbered profiles, "Config"/"TreeNodes" (default 0), held
// within 0 to kMaxPrinterProfiles so that no tree reads without end.
constexpr int kMaxPrinterProfiles = 999;
int PrinterProfileCount();

// The address a new profile proposes for a printer reached over TCP/IP.
std::string DefaultPrinterIpAddress();

// The one application object.
extern CVelkApp theApp;
