/*
 * Carries out one printer action for the setup pages: it acquires the port job, opens the port
 * with the page's values, sends the commands and finishes in EndExchange, which closes the port
 * and chooses the result. Only the status action waits for an answer. StatusRequest asks one
 * question at a time on a serial line, but over TCP it sends all questions and decodes the joined
 * answers by position. The decoded texts land in StatusFields under ids from 102 to 118. The I/O
 * test shares the purge, the socket wait and the ending.
 */
#include "setup/PrinterActions.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "port/PortProfile.h"
#include "port/PortSocket.h"
#include "port/PrinterPort.h"
#include "setup/PrinterProfiles.h"

#include <termios.h>

#include <algorithm>
#include <cmath>

namespace velk::setup {

namespace {

constexpr int kStatusPauseMs = 200;
constexpr size_t kMaxSensorText = 101;
constexpr size_t kReleaseChars = 11;
constexpr size_t kIdentityChars = 16;
// Fewest characters that count as a TCP answer, for older and for new-protocol models; with fewer,
// the status request reports silence.
constexpr int kTcpOldMinimum = 9;
constexpr int kTcpNewMinimum = 40;

const char kCrLf[] = "\r\n";

std::string Line(const char* text) { return std::string(text) + kCrLf; }

bool Begins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Gives 0 past the end, so a missing byte and a real zero look alike. The cast keeps bytes above
// 127 positive where char is signed.
uint8_t ByteAt(const std::string& text, size_t i)
{
    return i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

std::string Unsigned(uint8_t b) { return FormatC("%u", static_cast<unsigned>(b)); }

// The text from pos on (empty past the end).
std::string From(const std::string& text, size_t pos) { return pos < text.size() ? text.substr(pos) : std::string(); }

// Field := text before the first CR; the text moves past the CR and `skip`
// more characters. Without a CR: the field is `whole ? text : ""` and the
// text is left `whole ? "" : text`.
std::string TakeUpToCr(std::string& text, size_t skip, bool whole)
{
    // With skip 1, "AB\r\nCD" gives "AB" and leaves "CD"; with skip 0 the line feed stays at the
    // front of the rest.
    const size_t cr = text.find('\r');
    if (cr == std::string::npos) {
        std::string field = whole ? text : std::string();
        if (whole)
            text.clear();
        return field;
    }
    std::string field = text.substr(0, cr);
    text = From(text, cr + 1 + skip);
    return field;
}

// Holds references to the port, input and fields of RunPrinterAction, so it must not outlive that
// call. The ui pointer may be null.
class StatusRequest {
public:
    StatusRequest(CPrinterPort& port, const PrinterActionInput& in, StatusFields& fields, PrinterActionUi* ui,
                  bool rs485)
        : m_port(port), m_in(in), m_fields(fields), m_ui(ui), m_rs485(rs485)
    {
    }

    // False when the printer stopped answering.
    bool Serial();
    bool Tcp();

private:
    // Writes the request and reads count bytes; false on silence.
    bool Ask(const char* request, int count);
    bool AskByte(const char* request, int field);

    CPrinterPort& m_port;
    const PrinterActionInput& m_in;
    StatusFields& m_fields;
    PrinterActionUi* m_ui;
    bool m_rs485;
};

// One question and its answer. On RS-485 the line is turned to receive after the request and back
// to transmit only when something came, ready for the next question. The wait display is restored
// in either case.
bool StatusRequest::Ask(const char* request, int count)
{
    m_port.WriteString(Line(request));
    if (m_rs485)
        m_port.Rs485Receive();
    const bool got = m_port.ReadBytesPumping(count) && m_port.GetByteCount() > 0;
    if (got && m_rs485)
        m_port.Rs485Transmit();
    if (m_ui)
        m_ui->RestoreWait();
    return got;
}

bool StatusRequest::AskByte(const char* request, int field)
{
    if (!Ask(request, 1))
        return false;
    // A byte 0 is an answer: the received text is then empty.
    const uint8_t b = ByteAt(m_port.GetReceivedText(), 0);
    // Temperature and contrast are converted to display units; other bytes are shown as plain
    // numbers.
    if (field == 102)
        m_fields[field] = TemperatureText(b);
    else if (field == 104)
        m_fields[field] = ContrastText(b);
    else
        m_fields[field] = Unsigned(b);
    return true;
}

bool StatusRequest::Serial()
{
    // Old input must go before the first question, or every later answer would be matched to the
    // wrong request.
    PurgeReceived(m_port);
    WaitMilliseconds(kStatusPauseMs);
    static const std::pair<const char*, int> kFirst[] = {{"?54&0", 102}, {"?54&1", 104}, {"?54&2", 105}, {"?54&3", 106}};
    for (size_t i = 0; i < std::size(kFirst); ++i) {
        if (!AskByte(kFirst[i].first, kFirst[i].second))
            return false;
        // No pause after the last question, because the code that follows starts with its own.
        if (i + 1 < std::size(kFirst))
            WaitMilliseconds(kStatusPauseMs);
    }
    // The extra byte questions depend on the page's model code, the identity and sensor texts
    // further down on the stored one.
    if (IsNewProtocolModel(m_in.pageModelCode)) {
        static const std::pair<const char*, int> kMore[] = {{"?54&6", 109}, {"?54&7", 116}, {"?54&8", 117}, {"?54&9", 118}};
        for (const auto& [request, field] : kMore) {
            WaitMilliseconds(kStatusPauseMs);
            if (!AskByte(request, field))
                return false;
        }
    }
    WaitMilliseconds(kStatusPauseMs);
    if (!Ask("?54&4", 20))
        return false;
    // Up to 20 bytes are requested, but only the part before the CR, at most 11 characters, is
    // shown.
    m_fields[107] = TextBeforeCr(m_port.GetReceivedText(), kReleaseChars);
    if (!IsNewProtocolModel(m_in.storedModelCode))
        return true;
    static const std::pair<const char*, int> kTexts[] = {{"?54&10", 110}, {"?54&11", 111}, {"?54&12", 112}};
    for (const auto& [request, field] : kTexts) {
        if (!Ask(request, 20))
            return false;
        m_fields[field] = TextBeforeCr(m_port.GetReceivedText(), kIdentityChars);
    }
    if (!Ask("?54&13", 80))
        return false;
    DecodeSensorTexts(m_port.GetReceivedText(), m_fields);
    return true;
}

// Sends the whole list of questions before reading, so the answers arrive as one run of characters
// without labels.
bool StatusRequest::Tcp()
{
    CPortSocket* socket = m_port.GetSocket();
    if (!socket)
        return false;
    socket->ClearReceived();
    const bool newProtocol = IsNewProtocolModel(m_in.storedModelCode);
    static const char* const kOld[] = {"?54&0", "?54&1", "?54&2", "?54&3", "?54&4"};
    static const char* const kNew[] = {"?54&0", "?54&1", "?54&2", "?54&3", "?54&4", "?54&6", "?54&7",
                                       "?54&8", "?54&9", "?54&10", "?54&11", "?54&12", "?54&13"};
    // The order of these lists is the order in which DecodeTcpStatus takes the answers apart;
    // change both together.
    const auto requests = newProtocol ? std::vector<const char*>(std::begin(kNew), std::end(kNew))
                                      : std::vector<const char*>(std::begin(kOld), std::end(kOld));
    for (const char* request : requests) {
        m_port.WriteString(Line(request));
        WaitMilliseconds(kStatusPauseMs);
    }
    m_port.FlushSocket();
    if (!WaitForSocketAnswer(m_port, newProtocol ? kTcpNewMinimum : kTcpOldMinimum))
        return false;
    MessageBoxId(IDS_STATUS_RECEIVED, MB_OK);
    // What arrived while the box was open.
    if (socket->IsOpen())
        socket->OnReceive();
    DecodeTcpStatus(socket->ReceivedText(), newProtocol, m_fields);
    return true;
}

} // namespace

// Discards unread input on serial and parallel ports so it cannot pass for the next answer. A
// socket is not touched here; its callers use ClearReceived.
void PurgeReceived(CPrinterPort& port)
{
    // What waits to go stays.
    if (port.Kind() == PORT_COM || port.Kind() == PORT_LPT)
        ::tcflush(port.GetHandle(), TCIFLUSH);
}

// Polls the socket until the minimum is reached, the socket closes or time runs out. Enough
// characters still count as an answer if the socket has closed meanwhile.
bool WaitForSocketAnswer(CPrinterPort& port, int64_t minimum)
{
    CPortSocket* socket = port.GetSocket();
    if (!socket)
        return false;
    Clock& clock = GetClock();
    const uint32_t start = clock.TickCount();
    // Whole seconds are compared, so the wait lasts until 4000 ms: 3999 / 1000 is still 3. The
    // unsigned difference stays right when the tick counter wraps.
    while (socket->ReceivedCount() < minimum && (clock.TickCount() - start) / 1000 <= 3 && socket->IsOpen()) {
        socket->OnReceive();
        if (socket->ReceivedCount() < minimum)
            clock.SleepMs(1);
    }
    return socket->ReceivedCount() >= minimum;
}

// Fills a temporary profile from the page so that its values go through the same conversion as a
// stored profile.
PortOpenParams PortParamsFromComPage(const ComPageValues& page)
{
    PrinterSettings present;
    present.Port = page.Port;
    // A speed index outside 0 to 5 falls back to 2.
    present.PortSpeed = page.PortSpeed >= 0 && page.PortSpeed <= 5 ? page.PortSpeed : 2;
    present.PortParity = page.PortParity;
    present.PortDatabits = page.PortDatabits;
    present.PortStopbits = page.PortStopbits;
    present.PortXonXoff = page.PortXonXoff;
    present.PortFlussoHardware = page.PortFlussoHardware;
    present.IPaddress = page.IPaddress;
    present.IPport = page.IPport;
    PortOpenParams params = PortParamsFromProfile(present);
    params.eventMask = 1;
    params.bufferSize = 512;
    return params;
}

std::vector<std::string> TestPrintCommands(int headWidth, int yOffset)
{
    std::vector<std::string> lines = {Line("?07&60"), FormatC("?13&%u\r\n", 4u), Line("?12&1")};
    // The plus sign is written out for zero and above: 5 gives "?06&+5", -5 gives "?06&-5".
    lines.push_back(yOffset < 0 ? FormatC("?06&%i\r\n", yOffset) : FormatC("?06&+%i\r\n", yOffset));
    const int t = static_cast<int>(headWidth * 0.95);
    lines.push_back(FormatC("?15&%i,0,%i,2,2\r\n", 0, t));
    static const std::pair<double, int> kSteps[] = {{0.8, 4}, {0.6, 6}, {0.4, 8}};
    // Each narrower line is centred on the first one. For a head width of 800, t is 760; the
    // factor 0.8 gives n = 640 and x = (760 - 640) / 2 = 60, and 0.4 gives 320 and 220.
    for (const auto& [factor, thickness] : kSteps) {
        const int n = static_cast<int>(headWidth * factor);
        const int x = (t - n) / 2;
        lines.push_back(FormatC("?15&%i,0,%i,2,%i\r\n", x, n, thickness));
    }
    lines.push_back(Line("?01&"));
    return lines;
}

// The weekday counts from Sunday as 0, and the flag before the time is 1 from noon on. The time
// itself stays in 24-hour form: a Thursday at 14:05:09 sends weekday 4, flag 1 and 140509.
std::string ClockCommand(const std::tm& now, int clockFormat)
{
    char date[16] = {};
    char time[16] = {};
    std::strftime(date, sizeof date, "%y%m%d", &now);
    std::strftime(time, sizeof time, "%H%M%S", &now);
    return FormatC("?47&%s,%i,%i,%i,%s\r\n", date, now.tm_wday, clockFormat, now.tm_hour >= 12 ? 1 : 0, time);
}

// Codes 1 and 2 skip the twelve-command block. A new-protocol model with another code gets 1 + 12
// + 4 = 17 lines; an older one up to code 17 gets 1 + 12 + 2 = 15. Codes outside both groups end
// after the block.
std::vector<std::string> ResetTailCommands(int code)
{
    std::vector<std::string> lines = {Line("?76&00000000")};
    if (code != 1 && code != 2) {
        for (const char* c : {"?83&0,0,0", "?83&0,1,0", "?83&0,2,0", "?83&0,3,0", "?83&1,0,0", "?83&1,1,0",
                              "?83&1,2,0", "?83&1,3,0", "?83&1,4,0", "?83&1,5,0", "?20&2,0", "?20&3,0"})
            lines.push_back(Line(c));
    }
    if (IsNewProtocolModel(code)) {
        for (const char* c : {"?51&1", "?A4&1", "?A2&13,0", "?A8&0"})
            lines.push_back(Line(c));
    } else if (code >= 1 && code <= 17) {
        for (const char* c : {"?51&0", "?80&0"})
            lines.push_back(Line(c));
    }
    return lines;
}

// Run before each status request, so fields that the printer does not answer, or that its model is
// not asked for, show blanks instead of earlier values.
void BlankStatusFields(StatusFields& fields)
{
    fields[102] = " ";
    for (int id : {104, 105, 106, 107, 109, 116, 117, 118})
        fields[id] = "    ";
    for (int id = 110; id <= 115; ++id)
        fields[id] = "         ";
}

// The temperature falls as the byte rises, and the cast cuts the fraction: 0 gives 94, 100 gives
// 50 (from 50.43), 255 gives -17.
std::string TemperatureText(uint8_t b)
{
    return FormatC("%i", static_cast<int>(94 - b * 0.4357142857142857));
}

// The factor is 1/255, so the inverted byte becomes a percentage with the fraction cut: 0 gives
// 100, 128 gives 49, 255 gives 0.
std::string ContrastText(uint8_t b)
{
    return FormatC("%i", static_cast<int>((255 - b) * 100 * 0.00392156862745098));
}

std::string TextBeforeCr(const std::string& text, size_t maxChars)
{
    // Without a CR, find returns npos and the minimum is maxChars.
    return text.substr(0, std::min(text.find('\r'), maxChars));
}

// The second text goes to field 115 and the third to 114: "A\r\nB\r\nC" sets 113 to A, 115 to B
// and 114 to C. A text that is missing leaves its field as it was.
void DecodeSensorTexts(const std::string& answer, StatusFields& fields)
{
    // Texts separated by CR and one more character (the LF).
    size_t cr = answer.find('\r');
    fields[113] = TextBeforeCr(answer, kMaxSensorText);
    if (cr == std::string::npos)
        return;
    std::string rest = From(answer, cr + 2);
    fields[115] = TextBeforeCr(rest, kMaxSensorText);
    cr = rest.find('\r');
    if (cr == std::string::npos)
        return;
    if (cr + 2 < rest.size() && rest[cr + 2] != '\r')
        fields[114] = TextBeforeCr(From(rest, cr + 2), kMaxSensorText);
}

// Splits the joined answers in the order of the requests in Tcp. One-byte answers have no
// separator and are taken by position, while texts end at a CR; a wrong cut at one text therefore
// shifts every field after it.
void DecodeTcpStatus(const std::string& received, bool newProtocol, StatusFields& fields)
{
    fields[102] = TemperatureText(ByteAt(received, 0));
    fields[104] = ContrastText(ByteAt(received, 1));
    fields[105] = Unsigned(ByteAt(received, 2));
    fields[106] = Unsigned(ByteAt(received, 3));
    // From position 4, without the last character.
    std::string text = received.size() > 4 ? received.substr(4, received.size() - 5) : std::string();
    if (!newProtocol) {
        fields[107] = text;
        return;
    }
    // Without a CR the field is empty and the text stays whole, so the four bytes below are then
    // read from its start.
    fields[107] = TakeUpToCr(text, 0, false);
    fields[109] = Unsigned(ByteAt(text, 0));
    fields[116] = Unsigned(ByteAt(text, 1));
    fields[117] = Unsigned(ByteAt(text, 2));
    fields[118] = Unsigned(ByteAt(text, 3));
    text = From(text, 4);
    fields[110] = TakeUpToCr(text, 0, false);
    // From here on a text without a CR is taken as the last one: it fills its field and leaves the
    // later ones empty.
    fields[111] = TakeUpToCr(text, 0, true);
    fields[112] = TakeUpToCr(text, 0, true);
    fields[113] = TakeUpToCr(text, 1, true);
    fields[115] = TakeUpToCr(text, 1, true);
    fields[114] = TakeUpToCr(text, 0, true);
}

ActionResult RunPrinterAction(unsigned action, const PrinterActionInput& in, StatusFields& fields, PrinterActionUi* ui)
{
    const std::string& portName = in.com.Port;
    // Files can take no action at all; parallel ports are refused only for the status, which needs
    // an answer.
    if (portName == "FILE" || (Begins(portName, "LPT") && action == ACTION_STATUS)) {
        MessageBoxId(IDS_NOT_ON_FILE_OR_LPT, MB_OK);
        return ActionResult::Refused;
    }
    CPrinterPort port;
    // The job is acquired before the port is opened, so a refusal here leaves the device alone.
    if (!port.Job().Acquire())
        return ActionResult::Refused;
    if (!port.Open(PortParamsFromComPage(in.com)))
        return ActionResult::NotOpened;
    port.SetStallLimit(kActionStallLimitMs);
    // Starts only after the early returns, so each BeginWait meets its EndWait below.
    if (ui)
        ui->BeginWait();

    const bool rs485 = IsNewProtocolModel(in.storedModelCode) && in.com.Rs485On != 0;
    if (rs485)
        port.SendRs485Address(in.com.IndRs485);

    bool answered = true;
    switch (action) {
    case ACTION_TEST_PRINT:
        for (const std::string& line : TestPrintCommands(HeadLimits(in.pageModelCode).first, in.yOffset))
            port.WriteString(line);
        break;
    case ACTION_SET_CLOCK:
        port.WriteString(ClockCommand(GetClock().LocalTime(), in.clockFormat));
        break;
    case ACTION_STATUS: {
        BlankStatusFields(fields);
        StatusRequest request(port, in, fields, ui, rs485);
        if (port.Kind() == PORT_COM)
            answered = request.Serial();
        else if (port.Kind() == PORT_TCPIP)
            answered = request.Tcp();
        break;
    }
    case ACTION_RESET:
        // Reset runs in a fixed order: drop old input, send "!$", wait 2 s, send "!2", wait 3 s,
        // then the settings for the page's model.
        PurgeReceived(port);
        port.WriteString(Line("!$"));
        WaitMilliseconds(2000);
        port.WriteString(Line("!2"));
        WaitMilliseconds(3000);
        for (const std::string& line : ResetTailCommands(in.pageModelCode))
            port.WriteString(line);
        break;
    case ACTION_RESTART:
        // Unlike the other fixed commands, this one goes out without CR LF.
        port.WriteString("!1");
        break;
    case ACTION_FIRMWARE_SETUP:
        port.WriteString(Line("?Y8&0,9"));
        break;
    case ACTION_SEND_COMMAND: {
        // At most 99 characters; a line end or NUL would start another command.
        std::string command = in.command.substr(0, std::min(in.command.find('\0'), size_t{99}));
        // Line ends are removed after the cut, so they count towards the 99 characters.
        command.erase(std::remove_if(command.begin(), command.end(), [](char c) { return c == '\r' || c == '\n'; }),
                      command.end());
        port.WriteString(command);
        port.WriteString(kCrLf);
        break;
    }
    default:
        break;
    }

    // The wait display ends before EndExchange, which may open a message box.
    if (ui)
        ui->EndWait();
    return EndExchange(port, answered);
}

// Silence is reported as NoAnswer only while the port itself has not failed; a failed port takes
// the path below and shows its own text, even if no answer came.
ActionResult EndExchange(CPrinterPort& port, bool answered)
{
    if (!answered && !port.Failed()) {
        // The request stops at the silence; nothing more goes.
        port.Purge();
        // Closed before the box opens, so the port is not held until the user confirms.
        port.Close();
        MessageBoxId(IDS_PRINTER_NO_ANSWER, MB_OK | MB_ICONWARNING);
        return ActionResult::NoAnswer;
    }
    // Lets queued output go before closing, so the commands are not cut off and a failure while
    // sending is still seen.
    port.WaitOutputQueueEmpty();
    const bool failed = port.Failed();
    // The failure state and its text are copied before Close, and the box is shown after it.
    const std::string failure = port.FailureText();
    port.Close();
    if (failed) {
        MessageBoxText(failure, MB_OK | MB_ICONERROR);
        return ActionResult::Failed;
    }
    return ActionResult::Done;
}

} // namespace velk::setup
