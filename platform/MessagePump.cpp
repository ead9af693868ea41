/*
 * Keeps one global pump pointer that is never null, so PumpMessages can call through it unchecked.
 */
#include "platform/MessagePump.h"

namespace velk {
namespace {
class NullPump : public MessagePump {
public:
    void Pump() override {}
};
NullPump g_nullPump;
MessagePump* g_pump = &g_nullPump;
} // namespace

MessagePump& GetMessagePump() { return *g_pump; }
void SetMessagePump(MessagePump* pump) { g_pump = pump ? pump : &g_nullPump; }

} // namespace velk
