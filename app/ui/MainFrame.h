// The program's main window: the label and database windows in an MDI area,
// the "Standard" and "Layout" toolbars, the five-pane status bar, the
// automation server, the window placement kept in "Settings"/"WindowPos",
// the database-field drop and the "&Language" menu.
#pragma once

#include "app/AutomationServices.h"
#include "app/WindowPlacement.h"

#include <QMainWindow>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;

// Command ids of the frame's toolbars and menus.
enum FrameCommand : unsigned {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_CONTEXT_HELP = 57669,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_LAYOUT_TOOLBAR = 32816,
    ID_LAYOUT_TOOLBAR = 124,          // window id of the Layout toolbar
    IDC_THICKNESS_COMBO = 104,
    IDC_ZOOM_COMBO = 105,
    ID_ZOOM_FIRST = 32850,            // zoom command of zoom combo index 0
};

// The menu bar of the frame itself, shown while no document window is
// active; a document type's menu bar carries the type's resource id.
constexpr int kFrameMenuBar = 2;
// The property of a child window that names its menu bar (an int).
constexpr const char* kMenuBarProperty = "velkMenuBar";

// View hint the frame sends to the active label view when the zoom combo's
// choice changes.
constexpr int HINT_ZOOM_COMBO = 127;

// The Layout toolbar: the line-thickness and zoom combo boxes in its first
// slots, then the alignment and order buttons.
class CLayoutToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CLayoutToolBar(QWidget* parent);
    QComboBox* m_thicknessCombo = nullptr;   // control 104, "1".."16"
    QComboBox* m_zoomCombo = nullptr;        // control 105, "No Zoom".."200%"
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the frame: screen size, toolbars, status bar, combos, the
    // automation server under the application title. False when a part
    // could not be made (the program then ends).
    bool Create();

    // Shows the frame with the placement stored at the last close; a show
    // command other than SW_SHOWNORMAL replaces the stored one.
    void RestoreWindowPlacement(int showCommand);
    // The placement as it would be stored now.
    WindowPlacement GetWindowPlacement() const;
    // Stores the placement in "Settings"/"WindowPos".
    void SaveWindowPlacement();

    // Line thickness chosen: the combo's index + 1 (1..16), 0 when none.
    int GetLineThickness() const;
    // Writes panes 1 to 4 with the position and size of an object, in mm.
    void ShowPositionInStatusBar(int originX, int originY, int x, int y, int width, int height,
                                 float dotsPerMmX, float dotsPerMmY, int yCorrection);
    // Sets one pane's text (UTF-8); repaint draws it at once.
    void SetStatusText(int pane, const std::string& text, bool repaint = true);
    std::string StatusText(int pane) const;

    // A database field dragged from the field list (phase 0) or dropped
    // (phase 1) at a screen point.
    void DropDatabaseField(QWidget* source, int phase, int screenX, int screenY, unsigned cursorId,
                           const std::string& dataFile, int field);

    void SetFrameText(const std::string& text) { m_strFrameText = text; }
    void ClearFrameText() { m_strFrameText.clear(); }
    std::string GetFrameText() const { return m_strFrameText; }

    // The action of a command id (null when the frame has none); a command
    // is enabled once it has a handler.
    QAction* Action(unsigned id) const;
    void SetCommandHandler(unsigned id, std::function<void()> handler);
    // Runs a command as its menu item or button would.
    bool RunCommand(unsigned id);

    QMdiArea* MdiArea() const { return m_mdiArea; }
    QToolBar* StandardBar() const { return m_wndToolBar; }
    CLayoutToolBar* LayoutBar() const { return m_wndLayoutBar; }
    QMenu* LanguageMenu() const { return m_languageMenu; }
    // The automation server (null when the program installed none).
    const AutomationServer* DdeServer() const { return m_ddeServer.get(); }

    // Menu bars. The frame's (kFrameMenuBar) has File, View, Options,
    // Window and Help; a document type's bar starts with its own File menu
    // (New, Open, Close, the type's file commands, the print-all commands,
    // the recent files, Exit), its own View menu and the frame's Options,
    // Window and Help. The bar of the active child window is the one shown
    // (the frame's when none is active or its type has no bar).
    //
    // The menu of a bar with that title, made where missing (before the
    // menu titled before, else before "&Window", else at the end).
    QMenu* Menu(int bar, const QString& title, const QString& before = QString());
    // The menus of a bar in order (made when missing).
    const std::vector<QMenu*>& MenuBarMenus(int bar);
    // Adds an action to a document bar's File menu after its file commands.
    void AddFileCommand(int bar, QAction* action);
    // The bar shown now, and the bar the active child window asks for.
    int ShownMenuBar() const { return m_shownMenuBar; }
    int WantedMenuBar() const;
    // Shows the bar the active child asks for.
    void UpdateMenuBar();
    // The Window menu's list of windows, brought up to date (it is also
    // whenever the menu opens).
    void UpdateWindowMenu();

    // Idle update of the command states, with the updates added by the
    // windows above the frame (the label window commands).
    void UpdateCommandStates();
    void AddCommandStateUpdate(std::function<void()> update) { m_stateUpdates.push_back(std::move(update)); }
    // The caption: the application title (with " - [name]" of a maximised
    // child).
    void UpdateTitle();

    std::unique_ptr<AutomationServer> m_ddeServer;
    int m_screenWidthMm = 0;
    int m_screenHeightMm = 0;
    int m_screenWidthPx = 0;
    int m_screenHeightPx = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the frame are opened as documents.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnZoomComboChange();
    void OnTile(Qt::Orientation orientation);
    void OnLanguageCommand(unsigned id);
    QAction* MakeAction(unsigned id, const QString& text, const QString& tip = QString());
    void BuildMenus();
    void BuildStandardBar();
    void BuildStatusBar();
    void UpdateRecentFileMenu();
    QMenu* NewFileMenu(bool document, QAction** commandsEnd = nullptr);
    void ShowMenuBar(int bar);

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    CLayoutToolBar* m_wndLayoutBar = nullptr;
    QLabel* m_panes[5] = {};
    QMenu* m_languageMenu = nullptr;
    struct MenuBarLayout {
        std::vector<QMenu*> menus;
        QAction* fileCommandsEnd = nullptr;   // the File menu's separator after the file commands
    };
    std::map<int, MenuBarLayout> m_menuBars;
    int m_shownMenuBar = 0;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_windowListSeparator = nullptr;
    std::vector<QAction*> m_windowListActions;
    std::vector<QAction*> m_recentSeparators;
    QAction* m_recentActions[4] = {};
    std::map<unsigned, QAction*> m_actions;
    std::map<unsigned, std::function<void()>> m_handlers;
    std::vector<std::function<void()>> m_stateUpdates;
    std::string m_strFrameText;
};
