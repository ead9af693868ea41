/*
 * Reads channel captions and runs one I/O exchange with a printer, either sending all outputs or
 * asking for the inputs. IoExchange acquires the port job, opens the port, sends the RS-485
 * address if one is needed, and then the commands; EndExchange closes the port and chooses the
 * result. A serial answer is read by byte count, whereas a socket answer is gathered until enough
 * characters have come or the wait ends.
 */
#include "setup/IoTest.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "port/PortProfile.h"
#include "port/PortSocket.h"
#include "port/PrinterPort.h"
#include "setup/PrinterActions.h"
#include "setup/TextLines.h"

#include <charconv>

namespace velk::setup {

namespace {

constexpr int kTcpPauseMs = 200;

// Sets all 16 inputs: channels past the end of a short answer go off, so "01" leaves only index 1
// on.
void ApplyAnswer(const std::string& answer, std::array<bool, kIoChannels>& inputs)
{
    for (size_t k = 0; k < static_cast<size_t>(kIoChannels); ++k)
        inputs[k] = k < answer.size() && answer[k] != '0';
}

} // namespace

bool ParseIoCaption(const std::string& line, IoCaption& out)
{
    std::string upper = line;
    // Only ASCII letters change; other bytes of the caption pass through as they are.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const size_t first = upper.find(',');
    if (first == std::string::npos)
        return false;
    const size_t second = upper.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string kind = upper.substr(0, first);
    if (kind != "IN" && kind != "OUT")
        return false;
    // A decimal number with leading blanks, as far as it goes.
    const char* p = upper.data() + first + 1;
    const char* end = upper.data() + second;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    // from_chars does not accept a plus sign, so it is skipped by hand; a negative number parses
    // but fails the range test.
    if (p < end && *p == '+')
        ++p;
    int number = 0;
    const auto [ptr, ec] = std::from_chars(p, end, number);
    if (ec != std::errc() || ptr == p || number < 1 || number > kIoChannels)
        return false;
    // Written only after every check, so a rejected line leaves out unchanged.
    out.input = kind == "IN";
    out.channel = number;
    out.caption = upper.substr(second + 1);
    return true;
}

bool ReadIoConfiguration(const std::string& path, std::vector<IoCaption>& captions)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return false;
    captions.clear();
    for (const std::string& line : lines) {
        IoCaption c;
        if (ParseIoCaption(line, c))
            captions.push_back(std::move(c));
    }
    return true;
}

// Channels count from 0 here but from 1 in IoCaption.
std::string OutputCommand(int channel, bool on) { return FormatC("?B1&%i,%i\r\n", channel, on ? 1 : 0); }

ActionResult IoExchange(IoExchangeMode mode, const PrinterSettings& profile, const std::array<bool, kIoChannels>& outputs,
                    std::array<bool, kIoChannels>& inputs)
{
    if (profile.Port == "FILE") {
        MessageBoxId(IDS_NOT_ON_FILE_OR_LPT, MB_OK);
        return ActionResult::Refused;
    }
    CPrinterPort port;
    if (!port.Job().Acquire())
        return ActionResult::Refused;
    PortOpenParams params = PortParamsFromProfile(profile);
    params.eventMask = 1;
    params.bufferSize = 512;
    if (!port.Open(params))
        return ActionResult::NotOpened;
    port.SetStallLimit(kActionStallLimitMs);
    // The address is sent only when the model speaks the new protocol and the profile has RS-485
    // on.
    const bool rs485 = IsNewProtocolModel(profile.Model) && profile.Rs485On != 0;
    if (rs485)
        port.SendRs485Address(profile.IndRs485);

    bool answered = true;
    if (mode == IoExchangeMode::WriteOutputs) {
        for (int k = 0; k < kIoChannels; ++k)
            port.WriteString(OutputCommand(k, outputs[static_cast<size_t>(k)]));
    } else if (port.Kind() == PORT_COM) {
        // Drops earlier input, which would otherwise be taken for the answer.
        PurgeReceived(port);
        port.WriteString("?B2&\r\n");
        if (rs485)
            port.Rs485Receive();
        answered = port.ReadBytes(kIoChannels) && port.GetByteCount() > 0;
        if (answered) {
            // The line goes back to transmitting only after an answer; after silence the exchange
            // just ends.
            if (rs485)
                port.Rs485Transmit();
            ApplyAnswer(port.GetReceivedText(), inputs);
        }
    } else if (port.Kind() == PORT_TCPIP) {
        port.GetSocket()->ClearReceived();
        port.WriteString("?B2&\r\n");
        WaitMilliseconds(kTcpPauseMs);
        port.FlushSocket();
        answered = WaitForSocketAnswer(port, kIoChannels);
        if (answered) {
            MessageBoxId(IDS_STATUS_RECEIVED, MB_OK);
            // Takes in what came while the message box was open, before the text is decoded.
            if (port.GetSocket()->IsOpen())
                port.GetSocket()->OnReceive();
            ApplyAnswer(port.GetSocket()->ReceivedText(), inputs);
        }
    }

    // Writing expects no answer, so answered is still true there and only a port failure can spoil
    // the result.
    return EndExchange(port, answered);
}

} // namespace velk::setup
