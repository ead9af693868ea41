// The program's message boxes and message pump on Qt.
#pragma once

#include "platform/MessagePump.h"
#include "platform/MessageService.h"

class QWidget;

namespace velk {

// Shows messages in a QMessageBox titled with the program's title.
class QtMessageHandler : public MessageHandler {
public:
    int Show(const Message& message) override;
    // The window the boxes are centred on (none: the active window).
    void SetParent(QWidget* parent) { m_parent = parent; }
private:
    QWidget* m_parent = nullptr;
};

// Runs QCoreApplication::processEvents.
class QtMessagePump : public MessagePump {
public:
    void Pump() override;
};

// Installs both for the process (QApplication must exist).
void InstallQtServices();

} // namespace velk
