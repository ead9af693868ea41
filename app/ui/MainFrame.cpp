/*
 * Builds the main window around an MDI area and routes numbered commands to their handlers. A
 * command has one QAction in m_actions, shared by menus and toolbars, and triggering it makes
 * RunCommand look up the handler in m_handlers. Create must run before the window is used, and
 * within it the menus come before the toolbars, which reuse the menu actions. The current child
 * window selects one of the layouts in m_menuBars through a property, and UpdateCommandStates
 * brings check marks and enabled states up to date. Closing stores the window placement first and
 * then lets the document manager ask about modified documents.
 */
#include "app/ui/MainFrame.h"

#include "app/ui/AppCommandHandlers.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/DocTemplate.h"
#include "app/ui/LabelWindows.h"
#include "app/ui/LanguageSupport.h"
#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>

namespace {

// Serves as the window caption and as the name of the automation server. An empty string table
// entry gives "Velk".
std::string AppTitle()
{
    std::string t = velk::LoadString(57344);
    return t.empty() ? "Velk" : t;
}

// The Standard toolbar's slots (0 a separator) and their tips.
struct Slot {
    // The tip doubles as the action's text when the toolbar is the first to ask for that command.
    unsigned id;
    const char* tip;
};

const Slot kStandardSlots[] = {
    {57600, "New"}, {57601, "Open"}, {57603, "Save"}, {0, nullptr},
    {57635, "Cut"}, {57634, "Copy"}, {57637, "Paste"}, {0, nullptr},
    {32783, "Selection"}, {0, nullptr},
    {32861, "Show indexes"}, {0, nullptr},
    {32773, "Text (printer)"}, {32785, "Text (graphic)"}, {32771, "Barcode"}, {32881, "UCC/EAN128"},
    {32882, "GS1 Databar"}, {32781, "Line"}, {32784, "Box"}, {32787, "Fill area"},
    {32910, "Ellipse/RoundRect"}, {32879, "Image"}, {0, nullptr},
    {32778, "Print"}, {118, "Push button emulation"}, {0, nullptr},
    {32885, "Communication terminal"}, {0, nullptr},
    {57664, "About"}, {57669, "Context help"},
};

// The Layout toolbar's slots after the combos' slots 0 to 3.
const Slot kLayoutSlots[] = {
    {32794, "Align left"}, {32795, "Align right"}, {32796, "Align top"}, {32800, "Align bottom"},
    {0, nullptr},
    {32799, "Align horizontal centres"}, {32798, "Align vertical centres"}, {0, nullptr},
    {32804, "Centre horizontally in the label"}, {32803, "Centre vertically in the label"}, {0, nullptr},
    {32801, "Space across"}, {32802, "Space down"}, {0, nullptr},
    {32805, "Same width"}, {32806, "Same height"}, {32807, "Same size"}, {0, nullptr},
    {32792, "Background"}, {32791, "Foreground"},
};

// The position matters: CLayoutToolBar preselects index 4, which is "100%".
const char* const kZoomItems[] = {"No Zoom", "25%", "50%", "75%", "100%", "150%", "200%"};

QComboBox* MakeCombo(QWidget* parent, int id, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("combo%1").arg(id));
    c->setEditable(false);
    c->setFixedWidth(width);
    // Limits the drop-down list to about 150 pixels: with a font height of 16 that is 150 / 18 = 8
    // rows. qMax keeps the divisor from reaching 0.
    c->setMaxVisibleItems(150 / qMax(1, c->fontMetrics().height() + 2));
    return c;
}

// Show commands that open a window minimised or maximised; any other opens
// it normally (a stored "hide" would leave the program without a window).
bool IsMinimizedShow(unsigned cmd) { return cmd == 2 || cmd == 6 || cmd == 7 || cmd == 11; }
bool IsMaximizedShow(unsigned cmd) { return cmd == SW_SHOWMAXIMIZED; }

} // namespace

CLayoutToolBar::CLayoutToolBar(QWidget* parent) : QToolBar(QStringLiteral("Layout"), parent)
{
    setObjectName(QStringLiteral("LayoutBar"));
    // slots 0 and 2 hold the combos (40 and 80 wide), 1 and 3 are separators
    m_thicknessCombo = MakeCombo(this, IDC_THICKNESS_COMBO, 40);
    m_zoomCombo = MakeCombo(this, IDC_ZOOM_COMBO, 80);
    addWidget(m_thicknessCombo);
    addSeparator();
    addWidget(m_zoomCombo);
    addSeparator();
    for (int i = 1; i <= 16; ++i)
        m_thicknessCombo->addItem(QString::number(i));
    // Item i stands for thickness i + 1, so index 3 preselects 4. GetLineThickness relies on the
    // same offset.
    m_thicknessCombo->setCurrentIndex(3);
    for (const char* z : kZoomItems)
        m_zoomCombo->addItem(QString::fromLatin1(z));
    m_zoomCombo->setCurrentIndex(4);
}

CMainFrame::CMainFrame() { setObjectName(QStringLiteral("MainFrame")); }

CMainFrame::~CMainFrame()
{
    // the children go after this class's part of the frame: none of their
    // signals may reach it then
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// Returns the existing action when the id is already known and ignores the new text and tip, so
// the first caller decides how a command reads. A new action starts disabled until
// SetCommandHandler gives it something to do.
QAction* CMainFrame::MakeAction(unsigned id, const QString& text, const QString& tip)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    auto* a = new QAction(text, this);
    a->setData(id);
    if (!tip.isEmpty()) {
        a->setToolTip(tip);
        a->setStatusTip(tip);
    }
    a->setEnabled(false);
    // Only the id is captured. The handler is looked up at the moment of triggering, so replacing
    // it needs no new connection.
    connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = a;
    return a;
}

QAction* CMainFrame::Action(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Binds or replaces the handler of a command and enables it. An id without an action gets one with
// the bare number as its text, so a command can be bound before any menu or toolbar shows it.
void CMainFrame::SetCommandHandler(unsigned id, std::function<void()> handler)
{
    QAction* a = Action(id);
    if (!a)
        a = MakeAction(id, QString::number(id));
    m_handlers[id] = std::move(handler);
    a->setEnabled(true);
}

// Returns false when nothing is bound to the id. The enabled state of the action is not consulted,
// so a direct call also runs a command whose menu item is grey.
bool CMainFrame::RunCommand(unsigned id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !it->second)
        return false;
    // a copy: the handler may replace itself
    std::function<void()> h = it->second;
    h();
    return true;
}

bool CMainFrame::Create()
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        // the panes of the window that was active are cleared; the new
        // active window shows its own
        for (int pane = 1; pane <= 4; ++pane)
            SetStatusText(pane, "", false);
        UpdateMenuBar();
        UpdateTitle();
    });

    // the screen's size in millimetres and pixels
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        m_screenWidthMm = qRound(s->physicalSize().width());
        m_screenHeightMm = qRound(s->physicalSize().height());
        m_screenWidthPx = s->size().width();
        m_screenHeightPx = s->size().height();
    }

    // Menus before toolbars: MakeAction keeps the first text, and commands found in both should
    // read as in the menu, with their shortcut.
    BuildMenus();
    BuildStandardBar();

    m_wndLayoutBar = new CLayoutToolBar(this);
    m_wndLayoutBar->setWindowTitle(QStringLiteral("Layout"));
    m_wndLayoutBar->setIconSize(QSize(16, 15));
    for (const Slot& s : kLayoutSlots) {
        if (s.id == 0) {
            m_wndLayoutBar->addSeparator();
            continue;
        }
        QAction* a = MakeAction(s.id, QString::fromLatin1(s.tip), QString::fromLatin1(s.tip));
        a->setIcon(CommandIcon(s.id));
        m_wndLayoutBar->addAction(a);
    }
    m_wndLayoutBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    // Connected only now, after the toolbar's constructor has filled the combo, so the initial
    // selection does not reach OnZoomComboChange.
    connect(m_wndLayoutBar->m_zoomCombo, &QComboBox::currentIndexChanged, this,
            [this](int) { OnZoomComboChange(); });
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    addToolBar(Qt::TopToolBarArea, m_wndLayoutBar);

    BuildStatusBar();
    if (!m_wndToolBar || !m_wndLayoutBar || !statusBar())
        return false;

    setWindowTitle(QString::fromStdString(AppTitle()));
    resize(1024, 768);

    // the automation server, under the application title
    if (const AutomationServerMaker& make = GetAutomationServerMaker())
        m_ddeServer = make();
    // A server that does not start is reported, but the window is still created and Create goes on
    // to return true.
    if (m_ddeServer && !m_ddeServer->Create(AppTitle()))
        velk::MessageBoxText(velk::FormatC("Service failed to start. Error: %d", m_ddeServer->GetLastError()),
                             velk::MB_OK);
    return true;
}

// Works in a fixed order: the actions first, then their handlers, then the application's commands,
// and the File menu last. NewFileMenu only includes the print-all and download-all items if their
// actions already exist, and m_optionsMenu must be set before the frame's menu list is put
// together.
void CMainFrame::BuildMenus()
{
    MakeAction(ID_FILE_NEW, tr("&New\tCtrl+N"), tr("New"));
    MakeAction(ID_FILE_OPEN, tr("&Open...\tCtrl+O"), tr("Open"));
    MakeAction(ID_FILE_CLOSE, tr("&Close"), tr("Close"));
    MakeAction(ID_FILE_SAVE, tr("&Save\tCtrl+S"), tr("Save"));
    MakeAction(ID_FILE_SAVE_AS, tr("Save &As..."), tr("Save As"));
    // Created without text and hidden. UpdateRecentFileMenu names and shows as many as there are
    // files.
    for (int i = 0; i < 4; ++i) {
        m_recentActions[i] = MakeAction(ID_FILE_MRU_FIRST + i, QString());
        m_recentActions[i]->setVisible(false);
    }
    MakeAction(ID_APP_EXIT, tr("E&xit"), tr("Exit"));

    m_viewMenu = new QMenu(tr("&View"), this);
    QAction* objects = MakeAction(ID_VIEW_TOOLBAR, tr("&Objects Toolbar"));
    QAction* layout = MakeAction(ID_VIEW_LAYOUT_TOOLBAR, tr("&Layout Toolbar"));
    QAction* status = MakeAction(ID_VIEW_STATUS_BAR, tr("&Status Bar"));
    for (QAction* a : {objects, layout, status}) {
        a->setCheckable(true);
        m_viewMenu->addAction(a);
    }
    m_viewMenu->addSeparator();
    m_languageMenu = m_viewMenu->addMenu(tr("&Language"));
    m_languageMenu->menuAction()->setData(ID_LANGUAGE_MENU);
    // Filled on each opening, so a translation file added while the program runs appears as well.
    connect(m_languageMenu, &QMenu::aboutToShow, this, [this] {
        if (theApp.m_language)
            theApp.m_language->UpdateLanguageMenu(m_languageMenu);
    });
    // Language items are not in m_actions and have no handler there. The menu's own signal
    // delivers the command id from the item's data.
    connect(m_languageMenu, &QMenu::triggered, this, [this](QAction* a) {
        OnLanguageCommand(a->data().toUInt());
    });

    m_windowMenu = new QMenu(tr("&Window"), this);
    m_windowMenu->addAction(MakeAction(ID_WINDOW_CASCADE, tr("&Cascade")));
    m_windowMenu->addAction(MakeAction(ID_WINDOW_TILE_HORZ, tr("Tile &Horizontal")));
    m_windowMenu->addAction(MakeAction(ID_WINDOW_TILE_VERT, tr("&Tile &Vertical")));
    m_windowListSeparator = m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { UpdateWindowMenu(); });

    m_helpMenu = new QMenu(tr("&Help"), this);
    m_helpMenu->addAction(MakeAction(ID_APP_ABOUT, tr("&About Velk..."), tr("About")));

    // The three view commands flip the bar's real visibility. Their check marks are set from that
    // same visibility in UpdateCommandStates.
    SetCommandHandler(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); });
    SetCommandHandler(ID_VIEW_LAYOUT_TOOLBAR,
                      [this] { m_wndLayoutBar->setVisible(!m_wndLayoutBar->isVisible()); });
    SetCommandHandler(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    SetCommandHandler(ID_WINDOW_CASCADE, [this] { m_mdiArea->cascadeSubWindows(); });
    SetCommandHandler(ID_WINDOW_TILE_HORZ, [this] { OnTile(Qt::Horizontal); });
    SetCommandHandler(ID_WINDOW_TILE_VERT, [this] { OnTile(Qt::Vertical); });
    SetCommandHandler(ID_FILE_CLOSE, [this] {
        if (QMdiSubWindow* sub = m_mdiArea->currentSubWindow())
            sub->close();
    });
    // Goes through closeEvent, so leaving by the menu stores the placement and asks about modified
    // documents just like closing the window.
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(ID_APP_ABOUT, [] { theApp.OnAppAbout(); });
    m_optionsMenu = AddApplicationCommands(*this);

    // the next and the previous window
    auto* next = new QAction(tr("Ne&xt Window"), this);
    next->setShortcut(QKeySequence(QStringLiteral("Ctrl+F6")));
    connect(next, &QAction::triggered, this, [this] { m_mdiArea->activateNextSubWindow(); });
    auto* previous = new QAction(tr("&Previous Window"), this);
    previous->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F6")));
    connect(previous, &QAction::triggered, this, [this] { m_mdiArea->activatePreviousSubWindow(); });
    // These two have no command id and are in no menu here, so they are attached to the frame
    // itself for their shortcuts to work.
    addAction(next);
    addAction(previous);

    MenuBarLayout& frame = m_menuBars[kFrameMenuBar];
    frame.menus = {NewFileMenu(false), m_viewMenu, m_optionsMenu, m_windowMenu, m_helpMenu};
    // the keys of every command work whichever bar is shown
    for (const auto& [id, action] : m_actions)
        addAction(action);
    ShowMenuBar(kFrameMenuBar);
}

// Builds the File menu in one of two forms. With document set it also holds Close and a separator,
// which is handed back through commandsEnd as the place where AddFileCommand inserts further
// items. The recent-file actions are shared by all File menus, while each menu has its own
// separator above them.
QMenu* CMainFrame::NewFileMenu(bool document, QAction** commandsEnd)
{
    auto* file = new QMenu(tr("&File"), this);
    file->addAction(Action(ID_FILE_NEW));
    file->addAction(Action(ID_FILE_OPEN));
    if (document) {
        file->addAction(Action(ID_FILE_CLOSE));
        QAction* end = file->addSeparator();
        if (commandsEnd)
            *commandsEnd = end;
    }
    bool printAll = false;
    for (unsigned id : {unsigned(ID_PRINT_ALL), unsigned(ID_DOWNLOAD_ALL)})
        if (QAction* a = Action(id)) {
            // Only the first of the two commands found gets a separator, and only in the frame's
            // menu: the document form has just added one.
            if (!printAll && !document)
                file->addSeparator();
            printAll = true;
            file->addAction(a);
        }
    // shown with the recent files (brought up to date when the menu opens)
    m_recentSeparators.push_back(file->addSeparator());
    m_recentSeparators.back()->setVisible(false);
    for (QAction* a : m_recentActions)
        file->addAction(a);
    file->addSeparator();
    file->addAction(Action(ID_APP_EXIT));
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentFileMenu(); });
    return file;
}

// Creates the menus of a bar on first request and returns the same ones afterwards. File and View
// are separate menus for each bar, though the View items are shared actions; Options, Window and
// Help are the very same menus in all bars built here. The frame's bar already exists from
// BuildMenus.
const std::vector<QMenu*>& CMainFrame::MenuBarMenus(int bar)
{
    auto it = m_menuBars.find(bar);
    if (it != m_menuBars.end())
        return it->second.menus;
    MenuBarLayout& layout = m_menuBars[bar];
    QMenu* file = NewFileMenu(true, &layout.fileCommandsEnd);
    auto* view = new QMenu(tr("&View"), this);
    view->addActions(m_viewMenu->actions());
    layout.menus = {file, view, m_optionsMenu, m_windowMenu, m_helpMenu};
    return layout.menus;
}

// Finds a menu of the bar by its title, the & included, or creates it.
QMenu* CMainFrame::Menu(int bar, const QString& title, const QString& before)
{
    MenuBarMenus(bar);
    MenuBarLayout& layout = m_menuBars[bar];
    for (QMenu* m : layout.menus)
        if (m->title() == title)
            return m;
    auto* menu = new QMenu(title, this);
    auto at = layout.menus.end();
    // Looks for the place in two steps: in front of the menu named by before, else in front of
    // "&Window". If neither is found, at stays at the end and the new menu comes last.
    for (const QString& mark : {before, QStringLiteral("&Window")}) {
        if (mark.isEmpty() || at != layout.menus.end())
            continue;
        at = std::find_if(layout.menus.begin(), layout.menus.end(),
                          [&mark](QMenu* m) { return m->title() == mark; });
    }
    layout.menus.insert(at, menu);
    // The visible menu bar was filled from the list earlier and does not follow it, so it has to
    // be filled again.
    if (m_shownMenuBar == bar)
        ShowMenuBar(bar);
    return menu;
}

void CMainFrame::AddFileCommand(int bar, QAction* action)
{
    MenuBarMenus(bar);
    MenuBarLayout& layout = m_menuBars[bar];
    // Inserting before the separator keeps the commands in the order in which they were added.
    layout.menus.front()->insertAction(layout.fileCommandsEnd, action);
    // Attached to the frame as well, so that its shortcut does not depend on the menu being in the
    // bar.
    addAction(action);
}

int CMainFrame::WantedMenuBar() const
{
    // The current child is asked for, not the active one: it stays the same while another window
    // has the focus, so the bar does not jump back to the frame's.
    QMdiSubWindow* sub = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    if (!sub)
        return kFrameMenuBar;
    const QVariant bar = sub->property(kMenuBarProperty);
    return bar.isValid() ? bar.toInt() : kFrameMenuBar;
}

void CMainFrame::UpdateMenuBar()
{
    const int wanted = WantedMenuBar();
    // Runs on each state update, so the bar is only cleared and refilled when its number really
    // changes.
    if (wanted != m_shownMenuBar) {
        // Must come before ShowMenuBar, which takes the list as it stands and would show an empty
        // bar for a number not yet built.
        MenuBarMenus(wanted);
        ShowMenuBar(wanted);
    }
}

void CMainFrame::ShowMenuBar(int bar)
{
    m_shownMenuBar = bar;
    QMenuBar* menus = menuBar();
    // Only takes the menus out of the bar. They belong to the frame and are put back when their
    // bar is shown again.
    menus->clear();
    for (QMenu* m : m_menuBars[bar].menus)
        menus->addMenu(m);
}

void CMainFrame::UpdateWindowMenu()
{
    // Deleting an action also removes it from the menu, so the list is rebuilt without leftovers
    // of closed windows.
    for (QAction* a : m_windowListActions)
        delete a;
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> subs = m_mdiArea ? m_mdiArea->subWindowList() : QList<QMdiSubWindow*>();
    m_windowListSeparator->setVisible(!subs.isEmpty());
    QMdiSubWindow* current = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        ++n;
        QString title = sub->windowTitle();
        // A single & would be taken as a shortcut mark: "R&D" has to be passed as "R&&D" to show
        // as typed.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine windows get their digit as access key, such as "&3 name". From the tenth
        // on the number is plain text.
        auto* a = new QAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : QStringLiteral("%1 %2").arg(n).arg(title),
                              m_windowMenu);
        a->setCheckable(true);
        a->setChecked(sub == current);
        // The window may be gone by the time the item is triggered. The guarded pointer is then
        // null and nothing happens.
        connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(sub)] {
            if (w)
                m_mdiArea->setActiveSubWindow(w);
        });
        m_windowMenu->addAction(a);
        m_windowListActions.push_back(a);
    }
}

void CMainFrame::BuildStandardBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_wndToolBar->setObjectName(QStringLiteral("StandardBar"));
    m_wndToolBar->setWindowTitle(QStringLiteral("Standard"));
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const Slot& s : kStandardSlots) {
        if (s.id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        // For a command already in a menu this returns the menu's action, so the icon set below
        // belongs to both.
        QAction* a = MakeAction(s.id, QString::fromLatin1(s.tip), QString::fromLatin1(s.tip));
        a->setIcon(CommandIcon(s.id));
        m_wndToolBar->addAction(a);
    }
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    m_panes[0] = new QLabel(velk::ToQString(velk::LoadString(57345)), bar);
    m_panes[0]->setFrameStyle(QFrame::NoFrame);
    // The stretch of 1 gives pane 0 all the width that the four value panes at the right leave
    // over.
    bar->addWidget(m_panes[0], 1);
    for (int i = 1; i < 5; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        m_panes[i]->setMinimumWidth(45);
        m_panes[i]->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(m_panes[i]);
    }
    // the framework's prompts (menu and button tips) go to pane 0
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& m) {
        // An empty message means that the prompt has ended, so the idle text returns.
        m_panes[0]->setText(m.isEmpty() ? velk::ToQString(velk::LoadString(57345)) : m);
    });
}

void CMainFrame::UpdateRecentFileMenu()
{
    const std::vector<std::string> files =
        theApp.m_pDocManager ? theApp.m_pDocManager->RecentFiles().Files() : std::vector<std::string>();
    // With two files in the list the first two items are shown as "&1 name" and "&2 name" and the
    // other two are hidden. Without a document manager the list is empty and all four are hidden.
    for (int i = 0; i < 4; ++i) {
        const bool has = i < static_cast<int>(files.size());
        m_recentActions[i]->setVisible(has);
        if (has)
            m_recentActions[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QFileInfo(QFile::decodeName(files[i].c_str())).fileName()));
    }
    for (QAction* separator : m_recentSeparators)
        separator->setVisible(!files.empty());
}

// Derives the states from what is on the screen now rather than tracking changes. The menu bar
// comes first, then the frame's own commands, then the application's. The callbacks in
// m_stateUpdates run last and so have the final say on an action they touch.
void CMainFrame::UpdateCommandStates()
{
    UpdateMenuBar();
    if (QAction* a = Action(ID_VIEW_TOOLBAR))
        a->setChecked(m_wndToolBar->isVisible());
    if (QAction* a = Action(ID_VIEW_LAYOUT_TOOLBAR))
        a->setChecked(m_wndLayoutBar->isVisible());
    if (QAction* a = Action(ID_VIEW_STATUS_BAR))
        a->setChecked(statusBar()->isVisible());
    if (QAction* a = Action(ID_FILE_CLOSE))
        a->setEnabled(m_mdiArea && m_mdiArea->currentSubWindow());
    UpdateApplicationCommandStates(*this);
    for (const std::function<void()>& update : m_stateUpdates)
        update();
}

void CMainFrame::UpdateTitle()
{
    // The caption is the application title; while a child is maximised the
    // MDI area adds " - [name]" itself.
    for (QMdiSubWindow* sub : m_mdiArea ? m_mdiArea->subWindowList() : QList<QMdiSubWindow*>())
        if (sub->isMaximized())
            return;
    const QString title = QString::fromStdString(AppTitle());
    if (windowTitle() != title)
        setWindowTitle(title);
}

// Turns the combo's index into the thickness: index 3 gives 4. The result is 0 when nothing is
// selected or the toolbar does not exist yet.
int CMainFrame::GetLineThickness() const
{
    const int i = m_wndLayoutBar ? m_wndLayoutBar->m_thicknessCombo->currentIndex() : -1;
    return i < 0 ? 0 : i + 1;
}

void CMainFrame::ShowPositionInStatusBar(int originX, int originY, int x, int y, int width, int height,
                                         float dotsPerMmX, float dotsPerMmY, int yCorrection)
{
    // Converts dots to millimetres for panes 1 to 4: x, y, width and height. With originX 20, x
    // 180 and 8 dots per mm, pane 1 shows (180 - 20) / 8 = 20.00. Width and height are lengths, so
    // no origin is taken off. Both resolutions must be non-zero.
    const float values[4] = {
        static_cast<float>(x - originX) / dotsPerMmX,
        static_cast<float>(y - originY + yCorrection) / dotsPerMmY,
        static_cast<float>(width) / dotsPerMmX,
        static_cast<float>(height) / dotsPerMmY,
    };
    for (int i = 0; i < 4; ++i)
        SetStatusText(i + 1, velk::FormatC("%.2f", static_cast<double>(values[i])), true);
}

void CMainFrame::SetStatusText(int pane, const std::string& text, bool repaint)
{
    // Also covers calls made before BuildStatusBar has created the panes.
    if (pane < 0 || pane > 4 || !m_panes[pane])
        return;
    m_panes[pane]->setText(QString::fromStdString(text));
    // Draws at once instead of waiting for the next paint event, so the values keep up with a
    // movement in progress.
    if (repaint)
        m_panes[pane]->repaint();
}

std::string CMainFrame::StatusText(int pane) const
{
    if (pane < 0 || pane > 4 || !m_panes[pane])
        return "";
    return m_panes[pane]->text().toStdString();
}

WindowPlacement CMainFrame::GetWindowPlacement() const
{
    WindowPlacement wp;
    // Kept apart from showCmd, because a window minimised from the maximised state has both states
    // in Qt. showCmd then says minimised and this flag remembers the other.
    wp.flags = isMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
    wp.showCmd = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The normal geometry is the rectangle the window returns to, also while it is maximised or
    // minimised.
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    wp.left = r.left();
    wp.top = r.top();
    // Right and bottom lie one past the last pixel, unlike QRect::right(). Left 100 and width 800
    // give 900, and RestoreWindowPlacement gets 900 - 100 = 800 back. With QRect::right() the
    // window would lose a pixel at each start.
    wp.right = r.left() + r.width();
    wp.bottom = r.top() + r.height();
    return wp;
}

void CMainFrame::SaveWindowPlacement()
{
    velk::SettingsStore::Instance().WriteString("Settings", "WindowPos",
                                                FormatWindowPlacement(GetWindowPlacement()));
}

void CMainFrame::RestoreWindowPlacement(int showCommand)
{
    const std::string text = velk::SettingsStore::Instance().GetString("Settings", "WindowPos", "");
    WindowPlacement wp;
    unsigned show = static_cast<unsigned>(showCommand);
    // With no stored text, or one that cannot be parsed, the window keeps its present size and
    // only showCommand counts.
    if (!text.empty() && ParseWindowPlacement(text, wp)) {
        // A show command other than the normal one was asked for explicitly and takes precedence
        // over the stored state.
        if (showCommand != SW_SHOWNORMAL)
            wp.showCmd = static_cast<unsigned>(showCommand);
        show = wp.showCmd;
        QRect r(wp.left, wp.top, wp.right - wp.left, wp.bottom - wp.top);
        // An empty or inverted rectangle is ignored and the size set earlier stays.
        if (r.width() > 0 && r.height() > 0) {
            // a rectangle on no screen is brought onto the primary one
            bool onScreen = false;
            // Any overlap with a screen is enough, so a window partly over the edge stays where it
            // was.
            for (QScreen* s : QGuiApplication::screens())
                onScreen = onScreen || s->availableGeometry().intersects(r);
            if (!onScreen)
                if (QScreen* s = QGuiApplication::primaryScreen())
                    r.moveTopLeft(s->availableGeometry().topLeft());
            // Set before the window is maximised or minimised, so that this is the rectangle it
            // later returns to.
            setGeometry(r);
        }
        // showMinimized adds to the state set here, so the window comes back maximised when it is
        // restored from the task bar.
        if (IsMinimizedShow(show) && (wp.flags & WPF_RESTORETOMAXIMIZED))
            setWindowState(Qt::WindowMaximized);
    }
    if (IsMinimizedShow(show))
        showMinimized();
    else if (IsMaximizedShow(show))
        showMaximized();
    else
        showNormal();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // the placement is stored first, even when the close is then cancelled
    SaveWindowPlacement();
    CDocManager* docs = theApp.m_pDocManager;
    // All questions are asked before any document is closed, so a cancel leaves every window open.
    // CloseAllDocuments asks nothing and may therefore only follow a positive answer.
    if (docs && !docs->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (docs)
        docs->CloseAllDocuments();
    event->accept();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without URLs is not accepted, so no drop follows for it.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (!theApp.m_pDocManager)
        return;
    // Several files can be dropped at once and are opened one after the other. URLs that do not
    // point to a local file are skipped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            theApp.m_pDocManager->OpenDocumentFile(m_mdiArea, QFile::encodeName(url.toLocalFile()).toStdString());
    event->acceptProposedAction();
}

void CMainFrame::OnTile(Qt::Orientation orientation)
{
    // each child gets a full-width row (horizontal) or full-height column
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* s : subs)
        if (!s->isMinimized() && s->isVisible())
            shown.append(s);
    // Also ensures that n below is not 0, as the sizes are divided by it.
    if (shown.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = shown[i];
        // A maximised child has to return to its normal state first, or the geometry would not
        // place it as a tile.
        s->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            // The last window takes the rest of the division, so no strip stays uncovered: a
            // height of 700 for three windows gives 233, 233 and 234.
            s->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            s->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

void CMainFrame::OnZoomComboChange()
{
    QMdiSubWindow* sub = m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
    // Child windows with other content do not implement the interface; the cast then gives null
    // and the zoom choice has no effect on them.
    auto* child = sub ? dynamic_cast<ILabelChildWindow*>(sub->widget()) : nullptr;
    if (!child)
        return;
    // The hint only says that the choice has changed; no zoom value is passed along.
    if (velk::View* view = child->ActiveLabelView())
        view->OnDocumentHint(HINT_ZOOM_COMBO, nullptr);
}

void CMainFrame::OnLanguageCommand(unsigned id)
{
    // Passing false for applyNow stores the choice for the next start and leaves the running
    // program in its present language.
    if (theApp.m_language && id >= kLanguageCommandFirst && id <= kLanguageCommandLast)
        theApp.m_language->OnLanguageCommand(id, false);
}

// Forwards a field drag to the window under the mouse. While dragging, in phase 0, the target only
// learns the position and cursor; the data file and field number are handed over on release, in
// phase 1.
void CMainFrame::DropDatabaseField(QWidget* source, int phase, int screenX, int screenY, unsigned cursorId,
                                   const std::string& dataFile, int field)
{
    QWidget* w = QApplication::widgetAt(QPoint(screenX, screenY));
    // widgetAt gives null when the point is over none of the program's widgets. That case and the
    // bare frame end here in both phases, so a release there drops nothing.
    if (!w || w == this) {
        theApp.SetToolCursor(113);
        return;
    }
    IFieldDropTarget* target = nullptr;
    // The widget under the mouse may be a child of the one that takes fields, so the search climbs
    // through the parents and stops at the first that implements the interface.
    for (QWidget* p = w; p && !target; p = p->parentWidget())
        target = dynamic_cast<IFieldDropTarget*>(p);
    if (phase == 0) {
        if (target)
            target->TrackFieldDrop(source, 0, screenX, screenY, cursorId, "", 0);
        else
            theApp.SetToolCursor(113);
    } else if (phase == 1) {
        if (target)
            target->TrackFieldDrop(source, 1, screenX, screenY, cursorId, dataFile, field);
    }
}
