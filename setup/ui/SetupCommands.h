// The label window commands of the printer setup: 32885 "Communication
// Terminal" (Ctrl+T), which runs the communication terminal modally.
#pragma once

class QWidget;

// Runs dialog 11112 over parent and destroys it.
void OnCommunicationTerminal(QWidget* parent);

// Adds the commands to the label window's command table; called once before
// the first label window opens.
void RegisterSetupCommands();
