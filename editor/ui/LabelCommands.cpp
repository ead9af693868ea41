/*
 * Turns one table of commands into the frame's menu items and shortcuts, and sends each to the
 * label window that is current when it runs. InstallLabelWindowCommands walks the table once per
 * frame: it finds or makes the action of each id, lists it in a menu, sets its keys and gives it a
 * handler. UpdateStates reads the same table to enable and check the actions; it runs when a menu
 * from FrameMenu opens, after a command, when another child window is activated and from the
 * frame's own state update. The zoom steps have their own installation and update beside the
 * table.
 */
#include "editor/ui/LabelCommands.h"

#include "app/PrinterModels.h"
#include "app/ui/DocTemplate.h"
#include "editor/ui/ClipboardCommands.h"
#include "editor/ui/LabelDocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {

// The label view's commands: run, state and check mark of one id.
template <unsigned Id>
void RunInView(CVelkMDIChildWnd& w)
{
    w.View()->RunCommand(Id);
}
template <unsigned Id>
bool EnabledInView(CVelkMDIChildWnd& w)
{
    return w.View()->IsCommandEnabled(Id);
}
template <unsigned Id>
bool CheckedInView(CVelkMDIChildWnd& w)
{
    return w.View()->IsCommandChecked(Id);
}
// The id is a template argument, so every command gets functions of its own whose addresses fit
// the table's plain function pointers. A lambda that captured the id would not convert to one.
template <unsigned Id>
LabelWindowCommand ViewCommand(const char* menu, const char* text, std::vector<std::string> keys,
                               bool checkable = false)
{
    // Without checkable the checked pointer stays null, and that keeps both the installation and
    // UpdateStates from touching the action's check mark.
    return LabelWindowCommand{Id, menu, text, &RunInView<Id>, {}, &EnabledInView<Id>,
                              checkable ? &CheckedInView<Id> : nullptr, std::move(keys)};
}

std::vector<LabelWindowCommand>& Commands()
{
    // Built on the first call, so AddLabelWindowCommand finds the table filled however early it is
    // called. The order of the lines is the order in which items are appended to their menus, so
    // moving a line moves its item.
    static std::vector<LabelWindowCommand> commands = {
        {ID_FILE_SAVE, "&File", "&Save\tCtrl+S", &OnLabelFileSave},
        {ID_FILE_SAVE_AS, "&File", "Save &As...", &OnLabelFileSaveAs},
        {32778, "&File", "&Print...\tF12", [](CVelkMDIChildWnd& w) { if (CVelkDoc* d = w.Document()) d->OnPrintLabel(); }},
        {118, "&File", "Push Button Emulation",
         [](CVelkMDIChildWnd& w) { if (CVelkDoc* d = w.Document()) d->OnPushButtonEmulation(); }},
        {32880, "&File", "Download (store into printer)\tALT+F11",
         [](CVelkMDIChildWnd& w) { if (CVelkDoc* d = w.Document()) d->OnDownload(); }},
        // Edit
        ViewCommand<57643>("&Edit", "&Undo", {"Ctrl+Z", "Alt+Backspace"}),
        ViewCommand<57644>("&Edit", "&Redo", {"Ctrl+Y"}),
        ViewCommand<32808>("&Edit", "&Delete", {"Del"}),
        ViewCommand<57642>("&Edit", "Select &All", {"Ctrl+A"}),
        {ID_EDIT_CUT, "&Edit", "Cu&t\tCtrl+X", [](CVelkMDIChildWnd& w) { OnEditCut(*w.View()); }, "",
         [](CVelkMDIChildWnd& w) { return CanCopyObjects(*w.View()); }, nullptr, {"Ctrl+X", "Shift+Del"}},
        {ID_EDIT_COPY, "&Edit", "&Copy\tCtrl+C", [](CVelkMDIChildWnd& w) { OnEditCopy(*w.View()); }, "",
         [](CVelkMDIChildWnd& w) { return CanCopyObjects(*w.View()); }, nullptr, {"Ctrl+C", "Ctrl+Ins"}},
        {ID_EDIT_PASTE, "&Edit", "&Paste\tCtrl+V", [](CVelkMDIChildWnd& w) { OnEditPaste(*w.View()); }, "",
         [](CVelkMDIChildWnd&) { return CanPasteObjects(); }, nullptr, {"Ctrl+V", "Shift+Ins"}},
        // Objects: the tools, the selection tool, index tags, z-order
        ViewCommand<32773>("&Objects", "&Text (Printer)", {"Ctrl+1"}, true),
        ViewCommand<32785>("&Objects", "T&ext (Graphic)", {"Ctrl+2"}, true),
        ViewCommand<32771>("&Objects", "&Barcode", {"Ctrl+3"}, true),
        ViewCommand<32781>("&Objects", "&Line", {"Ctrl+4"}, true),
        ViewCommand<32784>("&Objects", "B&ox", {"Ctrl+5"}, true),
        ViewCommand<32787>("&Objects", "&Fill Area", {"Ctrl+6"}, true),
        ViewCommand<32910>("&Objects", "&Ellipse/RoundRect.", {"Ctrl+7"}, true),
        ViewCommand<32879>("&Objects", "&Image", {"Ctrl+0"}, true),
        ViewCommand<32881>("&Objects", "UCC/EAN128", {"Ctrl+8"}, true),
        ViewCommand<32882>("&Objects", "GS1 Databar", {"Ctrl+9"}, true),
        ViewCommand<32783>("&Objects", "&Selection", {"Ctrl+Space"}, true),
        ViewCommand<32861>("&Objects", "S&how Indexes", {"Ctrl+D"}, true),
        ViewCommand<32791>("&Objects", "Fo&reground", {"Ctrl+PgUp"}),
        ViewCommand<32792>("&Objects", "Bac&kground", {"Ctrl+PgDown"}),
        // tools without a menu item (the last seven have no object class)
        ViewCommand<32782>("", "Image", {}, true),
        ViewCommand<32818>("", "Tool 32818", {"Alt+1"}, true),
        ViewCommand<32819>("", "Tool 32819", {"Alt+2"}, true),
        ViewCommand<32820>("", "Tool 32820", {"Alt+3"}, true),
        ViewCommand<32821>("", "Tool 32821", {"Alt+4"}, true),
        ViewCommand<32822>("", "Tool 32822", {"Alt+5"}, true),
        ViewCommand<32789>("", "Tool 32789", {}, true),
        ViewCommand<32817>("", "Tool 32817", {}, true),
        // Layout
        ViewCommand<32794>("&Layout>&Align Objects", "&Left", {"Ctrl+Left"}),
        ViewCommand<32795>("&Layout>&Align Objects", "&Right", {"Ctrl+Right"}),
        ViewCommand<32796>("&Layout>&Align Objects", "&Top", {"Ctrl+Up"}),
        ViewCommand<32800>("&Layout>&Align Objects", "&Bottom", {"Ctrl+Down"}),
        ViewCommand<32798>("&Layout>&Align Objects", "&Vert. Centre", {"F9"}),
        ViewCommand<32799>("&Layout>&Align Objects", "&Horiz. Centre", {"Shift+F9"}),
        ViewCommand<32801>("&Layout>&Space Evenly", "&Across", {"Alt+Right", "Alt+Left"}),
        ViewCommand<32802>("&Layout>&Space Evenly", "&Down", {"Alt+Down", "Alt+Up"}),
        ViewCommand<32803>("&Layout>&Centre in Label", "&Vertical", {"Ctrl+F9"}),
        ViewCommand<32804>("&Layout>&Centre in Label", "&Horizontal", {"Ctrl+Shift+F9"}),
        ViewCommand<32805>("&Layout>&Make Same Size", "&Width", {"F8"}),
        ViewCommand<32806>("&Layout>&Make Same Size", "&Height", {"Ctrl+F8"}),
        ViewCommand<32807>("&Layout>&Make Same Size", "&Both", {"Ctrl+Shift+F8"}),
        // Tab and Shift+Tab reach the view itself, not the frame's keys
        ViewCommand<32813>("", "Next object", {}),
        ViewCommand<32814>("", "Previous object", {}),
        ViewCommand<32904>("", "P&roperties...", {}),
        ViewCommand<32775>("", "&Label setting...", {"F11"}),
    };
    return commands;
}

const char* const kInstalledProperty = "velkLabelCommands";

void UpdateStates(CMainFrame& frame)
{
    CVelkMDIChildWnd* window = ActiveLabelWindow(frame);
    for (const LabelWindowCommand& c : Commands())
        if (QAction* a = frame.Action(c.id)) {
            // Without a label window the command is disabled and its own test is not called, since
            // there is no window to pass to it. A command without a test is enabled in any label
            // window.
            a->setEnabled(window && (!c.enabled || c.enabled(*window)));
            if (c.checked)
                a->setChecked(window && c.checked(*window));
        }
}

// The menu bar of the label windows.
constexpr int kLabelMenuBar = kLabelDocResource;
// Marks a menu that brings the command states up to date when it opens.
const char* const kUpdatesStatesProperty = "velkUpdatesStates";

// Where a new menu of the label windows' bar goes.
QString MenuBefore(const QString& title)
{
    // Titles are compared with their ampersands, as the table writes them. A title not named here
    // gets a null string, which asks for no particular neighbour.
    if (title == QStringLiteral("&Edit"))
        return QStringLiteral("&View");
    if (title == QStringLiteral("&Objects") || title == QStringLiteral("&Layout"))
        return QStringLiteral("&Options");
    return QString();
}

// The menu of a path "Title>Popup>..." of the label windows' menu bar, made
// where missing (a new popup at the end of its menu). Every menu on the way
// brings the command states up to date when it opens.
QMenu* FrameMenu(CMainFrame& frame, const std::string& path)
{
    QMenu* menu = nullptr;
    size_t start = 0;
    // Each pass takes one title. For "&Layout>&Space Evenly" the first ends at 7 and gives
    // "&Layout"; the second starts at 8, finds no further '>' and ends at 21, the length; start
    // becomes 22 and the loop stops. The <= lets the body run at least once, even for an empty
    // path.
    while (start <= path.size()) {
        size_t end = path.find('>', start);
        if (end == std::string::npos)
            end = path.size();
        const QString wanted = QString::fromStdString(path.substr(start, end - start));
        QMenu* found = nullptr;
        if (!menu) {
            found = frame.Menu(kLabelMenuBar, wanted, MenuBefore(wanted));
            // Many commands ask for the same top menu, and the frame may have made it already. The
            // property marks it as connected, so UpdateStates runs once per opening and not once
            // per command listed.
            if (found->property(kUpdatesStatesProperty).isNull()) {
                found->setProperty(kUpdatesStatesProperty, true);
                QObject::connect(found, &QMenu::aboutToShow, &frame, [f = &frame] { UpdateStates(*f); });
            }
        } else {
            // The text has to match with its ampersand: "&Align Objects" and "Align Objects" would
            // become two popups.
            for (QAction* a : menu->actions())
                if (a->menu() && a->text() == wanted)
                    found = a->menu();
            if (!found) {
                // A popup is connected only here, where it is made, so it needs no mark. The frame
                // is the context object of the connection, which therefore ends with the frame
                // that the lambda points to.
                found = menu->addMenu(wanted);
                QObject::connect(found, &QMenu::aboutToShow, &frame, [f = &frame] { UpdateStates(*f); });
            }
        }
        menu = found;
        start = end + 1;
    }
    return menu;
}

// Lists a command's action in its menu: the label File menu's file commands
// or a menu path.
void AddToMenu(CMainFrame& frame, const std::string& path, QAction* a)
{
    // Only the exact path "&File" goes through the frame's file commands; a popup path below it
    // would be built by FrameMenu.
    if (path == "&File")
        frame.AddFileCommand(kLabelMenuBar, a);
    else
        FrameMenu(frame, path)->addAction(a);
}

bool InSomeMenu(const QAction& a)
{
    // An action is also associated with toolbars and with the frame that holds its shortcut, so
    // only menus count here.
    for (QObject* o : a.associatedObjects())
        if (qobject_cast<QMenu*>(o))
            return true;
    return false;
}

CDocTemplate* TemplateOf(CVelkDoc* doc)
{
    // Null without a document or a document manager, in which case Save and Save As do nothing.
    return doc && theApp.m_pDocManager ? theApp.m_pDocManager->TemplateOf(doc) : nullptr;
}

// The View menu's "Zoom" popup: the zoom steps, the current one checked.
void InstallZoomMenu(CMainFrame& frame)
{
    // In the order of the ids: id - ID_ZOOM_REAL is the index, so ID_ZOOM_REAL takes the first
    // text. A step added to the ids needs its text at the same place.
    static const char* const kZoomTexts[] = {"&Real", "&25%", "&50%", "&75%", "&100%", "150%", "200%"};
    QMenu* zoom = FrameMenu(frame, "&View")->addMenu(QStringLiteral("Zoom"));
    zoom->setObjectName(QStringLiteral("ZoomMenu"));
    for (unsigned id = ID_ZOOM_REAL; id <= ID_ZOOM_200; ++id) {
        CMainFrame* f = &frame;
        // The id is captured by value because the loop goes on changing it; the window is looked
        // up when the step is chosen, not now.
        frame.SetCommandHandler(id, [f, id] {
            if (CVelkMDIChildWnd* w = ActiveLabelWindow(*f))
                w->View()->SetZoom(id);
        });
        // SetCommandHandler has made the action, so it is not null here.
        QAction* a = frame.Action(id);
        a->setText(QString::fromLatin1(kZoomTexts[id - ID_ZOOM_REAL]));
        a->setCheckable(true);
        zoom->addAction(a);
    }
    // UpdateStates covers only ids in the table, so the popup refreshes its steps through
    // UpdateZoomMenu.
    QObject::connect(zoom, &QMenu::aboutToShow, &frame, [f = &frame] { UpdateZoomMenu(*f); });
}

} // namespace

void UpdateZoomMenu(CMainFrame& frame)
{
    CVelkMDIChildWnd* w = ActiveLabelWindow(frame);
    for (unsigned id = ID_ZOOM_REAL; id <= ID_ZOOM_200; ++id)
        if (QAction* a = frame.Action(id)) {
            a->setEnabled(w != nullptr);
            a->setChecked(w && w->View()->IsZoomChecked(id));
        }
}

const std::vector<LabelWindowCommand>& LabelWindowCommands() { return Commands(); }

void UpdateLabelWindowCommandStates(CMainFrame& frame) { UpdateStates(frame); }

void AddLabelWindowCommand(const LabelWindowCommand& command)
{
    // A known id is replaced in place, which keeps ids unique and the menu order unchanged; a new
    // one goes to the end. The installation copies texts, keys and handlers out of the table, so a
    // command changed afterwards does not reach a frame already installed. Adding can move the
    // elements, so no reference to one may be kept across this call.
    for (LabelWindowCommand& c : Commands())
        if (c.id == command.id) {
            c = command;
            return;
        }
    Commands().push_back(command);
}

CVelkMDIChildWnd* ActiveLabelWindow(const CMainFrame& frame)
{
    QMdiArea* area = frame.MdiArea();
    // the current child stays current while the frame itself is not active
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    return sub ? dynamic_cast<CVelkMDIChildWnd*>(sub->widget()) : nullptr;
}

void InstallLabelWindowCommands(CMainFrame& frame)
{
    // A second pass would add another Zoom popup and connect the signals twice.
    if (frame.property(kInstalledProperty).toBool())
        return;
    frame.setProperty(kInstalledProperty, true);
    for (const LabelWindowCommand& c : Commands()) {
        // Three cases. An id the frame does not know gets a new action and its place in a menu.
        // One it knows but lists in no menu takes the table's text and is added. One already in a
        // menu keeps its text and place, and gets only keys, check mark and handler below.
        if (!frame.Action(c.id)) {
            // SetCommandHandler makes the frame's action; the menu lists it
            if (!frame.Action(c.id))
                frame.SetCommandHandler(c.id, {});
            QAction* a = frame.Action(c.id);
            a->setText(QString::fromStdString(c.text));
            if (!c.prompt.empty())
                a->setStatusTip(QString::fromStdString(c.prompt));
            // An empty menu title leaves the command reachable by its keys alone, or by other code
            // that uses its action.
            if (!c.menu.empty())
                AddToMenu(frame, c.menu, a);
        } else if (!c.menu.empty() && !InSomeMenu(*frame.Action(c.id))) {
            // a toolbar button's action: the menu lists it under the menu text
            QAction* a = frame.Action(c.id);
            if (a->toolTip().isEmpty())
                a->setToolTip(a->text());
            a->setText(QString::fromStdString(c.text));
            AddToMenu(frame, c.menu, a);
        }
        QAction* a = frame.Action(c.id);
        // the keys work through the frame whichever menu bar it shows
        frame.addAction(a);
        if (c.checked)
            a->setCheckable(true);
        // Keys in the table replace whatever shortcuts the action had. Without them an existing
        // shortcut stays, and only an action that has none takes the key from the menu text.
        if (!c.keys.empty()) {
            QList<QKeySequence> keys;
            for (const std::string& k : c.keys)
                keys.push_back(QKeySequence::fromString(QString::fromStdString(k)));
            a->setShortcuts(keys);
        } else if (a->shortcut().isEmpty()) {
            // The shortcut a menu text names after its tab ("\tF12").
            const size_t tab = c.text.find('\t');
            // In "&Print...\tF12" the tab is at 9, so substr(10) gives "F12". A text without a tab
            // leaves the list empty.
            QList<QKeySequence> keys;
            if (tab != std::string::npos)
                keys << QKeySequence::fromString(QString::fromStdString(c.text.substr(tab + 1)));
            a->setShortcuts(keys);
        }
        // Copied out of the table line, so the handler holds no reference to c, which would dangle
        // if the table grew later.
        auto run = c.run;
        auto enabled = c.enabled;
        CMainFrame* f = &frame;
        // a key runs a command only when its state allows it now
        frame.SetCommandHandler(c.id, [f, run, enabled] {
            if (CVelkMDIChildWnd* w = ActiveLabelWindow(*f))
                if (!enabled || enabled(*w)) {
                    run(*w);
                    // the command may have closed the window
                    if (CVelkMDIChildWnd* now = ActiveLabelWindow(*f))
                        now->View()->ShowSelectionInStatusBar();
                }
            // Outside the tests above, so the states are refreshed even when the command was
            // refused or no label window is left.
            UpdateStates(*f);
        });
    }
    InstallZoomMenu(frame);
    if (QMdiArea* area = frame.MdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, &frame, [f = &frame] {
            UpdateStates(*f);
            UpdateZoomMenu(*f);
            if (CVelkMDIChildWnd* w = ActiveLabelWindow(*f))
                w->View()->ShowSelectionInStatusBar();
        });
    // the selection and the clipboard change without a menu opening
    frame.AddCommandStateUpdate([f = &frame] { UpdateStates(*f); });
    // Sets the starting states, before any menu has opened or window changed: with no label window
    // yet, the commands begin disabled.
    UpdateStates(frame);
    UpdateZoomMenu(frame);
}

void OnLabelFileSave(CVelkMDIChildWnd& window)
{
    CVelkDoc* doc = window.Document();
    if (CDocTemplate* t = TemplateOf(doc))
        t->DoSave(*doc);
}

void OnLabelFileSaveAs(CVelkMDIChildWnd& window)
{
    CVelkDoc* doc = window.Document();
    if (CDocTemplate* t = TemplateOf(doc))
        t->DoSaveAs(*doc);
}
