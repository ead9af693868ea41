#include "setup/SetupActions.h"

#include "app/VelkApp.h"
#include "port/Ping.h"
#include "port/PortProfile.h"
#include "port/PortSocket.h"
#include "port/PrinterPort.h"
#include "setup/PrinterActions.h"
#include "platform/MessageService.h"

namespace velk::setup {

namespace {

constexpr int kTestTimeoutMs = 5000;

} // namespace

bool TestTcpConnection(const std::string& address, int port)
{
    PingReply reply;
    reply.Clear();
    if (PingPrinter(address, &reply))
        return true;
    if (LastPingStatus() != PingStatus::NoIcmpSocket)
        return false;
    CPortSocket socket(0);
    return socket.Create() && socket.Connect(address, port, kTestTimeoutMs);
}

SerialSetupResult ReprogramPrinterSerial(ComPageValues& page, int modelCode, SerialSetupUi& ui)
{
    SerialChoice choice{page.PortSpeed, page.PortDatabits, page.PortParity, page.PortStopbits};
    if (!ui.Ask(choice))
        return SerialSetupResult::Cancelled;
    // A list left without a choice would send a command the printer
    // cannot take.
    if (!IsCompleteSerialChoice(modelCode, choice)) {
        MessageBoxId(IDS_SERIAL_CHOICE_INCOMPLETE, MB_OK | MB_ICONWARNING);
        return SerialSetupResult::NotOpened;
    }

    // The port opens with what the printer uses now.
    PortOpenParams params = PortParamsFromComPage(page);

    CPrinterPort port;
    if (!port.Open(params))
        return SerialSetupResult::NotOpened;
    port.SetStallLimit(kSerialSetupStallLimitMs);
    ui.BeginWait();
    port.WriteString(SerialSetupCommand(modelCode, choice).c_str());
    port.WaitOutputQueueEmpty();
    const bool failed = port.Failed();
    const std::string failure = port.FailureText();
    port.Close();
    ui.EndWait();
    if (failed) {
        MessageBoxText(failure, MB_OK | MB_ICONERROR);
        return SerialSetupResult::Failed;
    }
    page.PortSpeed = choice.speed;
    page.PortDatabits = choice.dataBits;
    page.PortParity = choice.parity;
    page.PortStopbits = choice.stopBits;
    MessageBoxId(IDS_WAIT_AUTORESTART, MB_OK);
    return SerialSetupResult::Done;
}

} // namespace velk::setup
