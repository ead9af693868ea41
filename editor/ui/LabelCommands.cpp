#include "editor/ui/LabelCommands.h"

#include "app/ui/DocTemplate.h"
#include "editor/ui/VelkMDIChildWnd.h"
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

CDocTemplate* TemplateOf(CVelkDoc* doc)
{
    return doc && theApp.m_pDocManager ? theApp.m_pDocManager->TemplateOf(doc) : nullptr;
}

} // namespace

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
        if (!frame.Action(c.id) && !c.menu.empty()) {
            // SetCommandHandler makes the frame's action; the menu lists it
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
            if (tab != std::string::npos)
                a->setShortcut(QKeySequence::fromString(QString::fromStdString(c.text.substr(tab + 1))));
        }
        auto run = c.run;
        CMainFrame* f = &frame;
        frame.SetCommandHandler(c.id, [f, run] {
            if (CVelkMDIChildWnd* w = ActiveLabelWindow(*f))
                run(*w);
        });
    }
    if (QMdiArea* area = frame.MdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, &frame, [f = &frame] { UpdateStates(*f); });
    UpdateStates(frame);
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
