#include "editor/ui/LabelCommands.h"

#include "app/ui/DocTemplate.h"
#include "editor/ui/ClipboardCommands.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/VelkView.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {

std::vector<LabelWindowCommand>& Commands()
{
    static std::vector<LabelWindowCommand> commands = {
        {ID_FILE_SAVE, "&File", "&Save\tCtrl+S", &OnLabelFileSave},
        {ID_FILE_SAVE_AS, "&File", "Save &As...", &OnLabelFileSaveAs},
        {32778, "&File", "&Print...\tF12", [](CVelkMDIChildWnd& w) { if (CVelkDoc* d = w.Document()) d->OnPrintLabel(); }},
        {118, "&File", "Push Button Emulation",
         [](CVelkMDIChildWnd& w) { if (CVelkDoc* d = w.Document()) d->OnPushButtonEmulation(); }},
        {32880, "&File", "Download (store into printer)\tALT+F11",
         [](CVelkMDIChildWnd& w) { if (CVelkDoc* d = w.Document()) d->OnDownload(); }},
        {ID_EDIT_CUT, "&Edit", "Cu&t\tCtrl+X", [](CVelkMDIChildWnd& w) { OnEditCut(*w.View()); }, "",
         [](CVelkMDIChildWnd& w) { return CanCopyObjects(*w.View()); }, "Shift+Del"},
        {ID_EDIT_COPY, "&Edit", "&Copy\tCtrl+C", [](CVelkMDIChildWnd& w) { OnEditCopy(*w.View()); }, "",
         [](CVelkMDIChildWnd& w) { return CanCopyObjects(*w.View()); }, "Ctrl+Ins"},
        {ID_EDIT_PASTE, "&Edit", "&Paste\tCtrl+V", [](CVelkMDIChildWnd& w) { OnEditPaste(*w.View()); }, "",
         [](CVelkMDIChildWnd&) { return CanPasteObjects(); }, "Shift+Ins"},
    };
    return commands;
}

const char* const kInstalledProperty = "velkLabelCommands";

void UpdateStates(CMainFrame& frame)
{
    CVelkMDIChildWnd* window = ActiveLabelWindow(frame);
    for (const LabelWindowCommand& c : Commands())
        if (QAction* a = frame.Action(c.id))
            a->setEnabled(window && (!c.enabled || c.enabled(*window)));
}

// A new menu of the menu bar: before "&Window" when the frame has one, else
// at the end.
QMenu* NewFrameMenu(CMainFrame& frame, const QString& title)
{
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Window")) {
            auto* menu = new QMenu(title, frame.menuBar());
            frame.menuBar()->insertMenu(a, menu);
            return menu;
        }
    return frame.menuBar()->addMenu(title);
}

// The menu of a path "Title>Popup>...", made where missing (a new menu at
// the menu bar before "&Window", a new popup at the end of its menu). Every menu
// on the way brings the command states up to date when it opens.
QMenu* FrameMenu(CMainFrame& frame, const std::string& path)
{
    QMenu* menu = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('>', start);
        if (end == std::string::npos)
            end = path.size();
        const QString wanted = QString::fromStdString(path.substr(start, end - start));
        const QList<QAction*> actions = menu ? menu->actions() : frame.menuBar()->actions();
        QMenu* found = nullptr;
        for (QAction* a : actions)
            if (a->menu() && a->text() == wanted)
                found = a->menu();
        if (!found) {
            found = menu ? menu->addMenu(wanted) : NewFrameMenu(frame, wanted);
            QObject::connect(found, &QMenu::aboutToShow, &frame, [f = &frame] { UpdateStates(*f); });
        }
        menu = found;
        start = end + 1;
    }
    return menu;
}

bool InFrameMenu(QAction* a)
{
    if (!a)
        return false;
    for (QObject* o : a->associatedObjects())
        if (qobject_cast<QMenu*>(o))
            return true;
    return false;
}

CDocTemplate* TemplateOf(CVelkDoc* doc)
{
    return doc && theApp.m_pDocManager ? theApp.m_pDocManager->TemplateOf(doc) : nullptr;
}

// The View menu's "Zoom" popup: the zoom steps, the current one checked.
void InstallZoomMenu(CMainFrame& frame)
{
    static const char* const kZoomTexts[] = {"&Real", "&25%", "&50%", "&75%", "&100%", "150%", "200%"};
    QMenu* zoom = FrameMenu(frame, "&View")->addMenu(QStringLiteral("Zoom"));
    zoom->setObjectName(QStringLiteral("ZoomMenu"));
    for (unsigned id = ID_ZOOM_REAL; id <= ID_ZOOM_200; ++id) {
        CMainFrame* f = &frame;
        frame.SetCommandHandler(id, [f, id] {
            if (CVelkMDIChildWnd* w = ActiveLabelWindow(*f))
                w->View()->SetZoom(id);
        });
        QAction* a = frame.Action(id);
        a->setText(QString::fromLatin1(kZoomTexts[id - ID_ZOOM_REAL]));
        a->setCheckable(true);
        zoom->addAction(a);
    }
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

void AddLabelWindowCommand(const LabelWindowCommand& command)
{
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
    if (frame.property(kInstalledProperty).toBool())
        return;
    frame.setProperty(kInstalledProperty, true);
    for (const LabelWindowCommand& c : Commands()) {
        // a command the frame has no menu item for (none, or a toolbar
        // button only) gets one in its menu
        if (!c.menu.empty() && !InFrameMenu(frame.Action(c.id))) {
            // SetCommandHandler makes the frame's action; the menu lists it
            if (!frame.Action(c.id))
                frame.SetCommandHandler(c.id, {});
            QAction* a = frame.Action(c.id);
            a->setText(QString::fromStdString(c.text));
            if (!c.prompt.empty())
                a->setStatusTip(QString::fromStdString(c.prompt));
            FrameMenu(frame, c.menu)->addAction(a);
        }
        // The shortcut a menu text names after its tab ("\tF12").
        if (QAction* a = frame.Action(c.id); a && a->shortcut().isEmpty()) {
            const size_t tab = c.text.find('\t');
            QList<QKeySequence> keys;
            if (tab != std::string::npos)
                keys << QKeySequence::fromString(QString::fromStdString(c.text.substr(tab + 1)));
            if (!c.otherKey.empty())
                keys << QKeySequence::fromString(QString::fromStdString(c.otherKey));
            a->setShortcuts(keys);
        }
        auto run = c.run;
        CMainFrame* f = &frame;
        frame.SetCommandHandler(c.id, [f, run] {
            if (CVelkMDIChildWnd* w = ActiveLabelWindow(*f))
                run(*w);
        });
    }
    InstallZoomMenu(frame);
    if (QMdiArea* area = frame.MdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, &frame, [f = &frame] {
            UpdateStates(*f);
            UpdateZoomMenu(*f);
        });
    // the selection and the clipboard change without a menu opening
    frame.AddCommandStateUpdate([f = &frame] { UpdateStates(*f); });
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
