/*
 * Holds two replaceable callables in function-local statics, so a setter works even during static
 * initialisation; a getter returns a reference to the live slot, which is empty until set.
 */
#include "app/AutomationServices.h"

namespace {
AutomationServerMaker& ServerMaker()
{
    static AutomationServerMaker maker;
    return maker;
}
PrintConsoleRunner& ConsoleRunner()
{
    static PrintConsoleRunner runner;
    return runner;
}
} // namespace

void SetAutomationServerMaker(AutomationServerMaker maker) { ServerMaker() = std::move(maker); }
const AutomationServerMaker& GetAutomationServerMaker() { return ServerMaker(); }
void SetPrintConsoleRunner(PrintConsoleRunner runner) { ConsoleRunner() = std::move(runner); }
const PrintConsoleRunner& GetPrintConsoleRunner() { return ConsoleRunner(); }
