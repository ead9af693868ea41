// Pumping the pending window messages from inside a long operation (a print
// job, a transfer), as the user-interface thread does after every command it
// writes. The program installs a pump that runs Qt's event processing; the
// core default does nothing, and tests count the calls.
#pragma once

namespace velk {

class MessagePump {
public:
    virtual ~MessagePump() = default;
    virtual void Pump() = 0;
};

// The pump in force; Pump() on the default one does nothing.
MessagePump& GetMessagePump();
// Installs a pump; nullptr restores the default. Not owned.
void SetMessagePump(MessagePump* pump);

inline void PumpMessages() { GetMessagePump().Pump(); }

} // namespace velk
