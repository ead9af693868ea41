#include "setup/ui/SetupCommands.h"

#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/LabelCommands.h"
#include "setup/ui/CommTerminalDlg.h"

void OnCommunicationTerminal(QWidget* parent)
{
    CCommTerminalDlg dlg(parent);
    dlg.exec();
}

void RegisterSetupCommands()
{
    // The frame's Standard toolbar has the button; the command has no menu
    // item of its own.
    AddLabelWindowCommand({32885, "", "Communication Terminal\tCtrl+T",
                           [](CVelkMDIChildWnd& window) { OnCommunicationTerminal(&window); }});
}
