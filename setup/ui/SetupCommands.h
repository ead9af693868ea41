// The label window commands of the printer setup: 32885 "Communication
// Terminal" (Ctrl+T), which runs the communication terminal modally, and the
// Tools menu's raw transfers 32869 "Firmware Upgrade", 32872 "Transmit
// File " and 32892 "Read applicator programming" (setup/ui/TransferCommands.h).
#pragma once

class QWidget;

// Runs dialog 11112 over parent and destroys it.
void OnCommunicationTerminal(QWidget* parent);

// Adds the commands to the label window's command table; called once before
// the first label window opens.
void RegisterSetupCommands();
