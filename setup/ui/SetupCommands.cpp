#include "setup/ui/SetupCommands.h"

#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/LabelCommands.h"
#include "setup/ui/CommTerminalDlg.h"
#include "setup/ui/TransferCommands.h"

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
    // The raw transfers of the Tools menu.
    AddLabelWindowCommand({32869, "&Tools", "Firmware Upgrade",
                           [](CVelkMDIChildWnd& window) { velk::setup::OnFirmwareUpgrade(&window); }});
    AddLabelWindowCommand({32872, "&Tools", "Transmit File ",
                           [](CVelkMDIChildWnd& window) { velk::setup::OnTransmitFile(&window); }});
    AddLabelWindowCommand({32892, "&Tools", "Read applicator programming",
                           [](CVelkMDIChildWnd& window) { velk::setup::OnReadApplicatorProgramming(&window); }});
}
