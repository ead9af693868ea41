/*
 * Runs a serial terminal: text typed or pasted into the upper pane goes out, received bytes appear
 * in the lower one, and ready-made queries can be sent. OpenPort applies the controls' settings;
 * typing or sending a query tries to open a closed port. Received data is announced by events
 * posted to the dialog, turned into text by OnSerialEvent and appended to the pane by ShowRx. The
 * counters m_nTxSent and m_nRxShown mark how much of each text is already sent or shown, and must
 * be reset together with it.
 */
#include "setup/ui/CommTerminalDlg.h"

#include "controls/ui/LedButton.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The index in this list picks the row of kQueries in OnSendQuery, so both must keep the same
// order.
const char* const kCommands[] = {"Printer-Model",        "Printer-FW Version",  "Printer-Printed labels",
                                 "RFID-Controller Info", "RFID-Tag Inventory", "RFID-Tag System Info"};
const char* const kDisplayModes[] = {"Hex", "Ascii", "Ascii filtered"};
// The index goes to ConfigureLine as the parity value, so the order is fixed. It differs from the
// printer setup page, where 1 is Even and 2 is Odd.
const char* const kParities[] = {"None", "Odd", "Even", "Mark", "Space"};
// OpenPort adds 5 to the index to get the number of bits: index 3 gives 8.
const char* const kDataBits[] = {"5", "6", "7", "8"};
const char* const kStopBits[] = {"1", "1,5", "2"};
const char* const kLampNames[] = {"CTS", "DSR", "RING", "RLSD"};
// Names, ids and the states in UpdateLamps share one order; position 0 must stay CTS, because the
// event filter watches that lamp.
const int kLampIds[] = {392, 393, 394, 395};

// The control number becomes the object name, as for the other numbered controls of the dialog.
QComboBox* MakeCombo(QWidget* parent, int id, std::initializer_list<QString> items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::number(id));
    for (const QString& s : items)
        c->addItem(s);
    return c;
}

template <size_t N>
QComboBox* MakeCombo(QWidget* parent, int id, const char* const (&items)[N])
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::number(id));
    for (const char* s : items)
        c->addItem(QString::fromLatin1(s));
    return c;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    // Buttons in a QDialog are auto-default by default, so Return could press whichever has the
    // focus; here only OK is made the default.
    b->setAutoDefault(false);
    return b;
}

// An index out of range becomes -1, not the nearest item: Clamp(8, 8) is -1, which clears a
// combo's selection.
int Clamp(int value, int count) { return value >= 0 && value < count ? value : -1; }

} // namespace

// The settings store the index, not the rate, so inserting a rate in the middle would change what
// saved settings mean. The default index 6 is 9600.
const std::array<uint32_t, 15> CCommTerminalDlg::kBaudRates = {
    110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Indexed directly by the byte value, so the 32 entries must stay in code order from 0 to 31.
const std::array<const char*, 32> CCommTerminalDlg::kControlNames = {
    "*NUL*", "*SOH*", "*STX*", "*ETX*",     "*EOT*", "*ENQ*",      "*ACK*", "*BEL*",
    "*BS*",  "*HT*",  "*LF*",  "*VT*",      "*FF*",  "*CR*",       "*SO*",  "*SI*",
    "*DLE*", "*DC1-XON*", "*DC2*", "*DC3-XOFF*", "*DC4*", "*NAK*", "*SYN*", "*ETB*",
    "*CAN*", "*EM*",  "*SUB*", "*ESC*",     "*FS*",  "*GS*",       "*RS*",  "*US*"};

CCommTerminalDlg::CCommTerminalDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("11112"));
    setWindowTitle(QStringLiteral("Communication Terminal"));

    auto* top = new QVBoxLayout(this);

    // the panes
    auto* panes = new QGridLayout;
    panes->addWidget(new QLabel(QStringLiteral("Tx data"), this), 0, 0);
    auto* clearTx = MakeButton(this, 387, "Clear");
    panes->addWidget(clearTx, 0, 1, Qt::AlignRight);
    m_tx = new QPlainTextEdit(this);
    m_tx->setObjectName(QStringLiteral("102"));
    panes->addWidget(m_tx, 1, 0, 1, 2);
    panes->addWidget(new QLabel(QStringLiteral("Rx data"), this), 2, 0);
    auto* clearRx = MakeButton(this, 386, "Clear");
    panes->addWidget(clearRx, 2, 1, Qt::AlignRight);
    m_rx = new QPlainTextEdit(this);
    m_rx->setObjectName(QStringLiteral("103"));
    m_rx->setReadOnly(true);
    // Without this, each received piece inserted through a cursor would also be kept in the
    // document's undo history.
    m_rx->setUndoRedoEnabled(false);
    panes->addWidget(m_rx, 3, 0, 1, 2);
    top->addLayout(panes, 1);

    // queries and display
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Command:"), this));
    m_command = MakeCombo(this, 388, kCommands);
    row->addWidget(m_command);
    auto* send = MakeButton(this, 389, "Send");
    row->addWidget(send);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("Display mode:"), this));
    m_displayMode = MakeCombo(this, 385, kDisplayModes);
    row->addWidget(m_displayMode);
    row->addStretch(1);
    top->addLayout(row);

    // the port
    auto* portBox = new QGroupBox(this);
    auto* grid = new QGridLayout(portBox);
    m_connect = MakeButton(portBox, 382, "Connect");
    m_disconnect = MakeButton(portBox, 383, "Disconnect");
    grid->addWidget(m_connect, 0, 0);
    grid->addWidget(m_disconnect, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Port:"), portBox), 0, 1);
    // The position gives the device: OpenPort builds the name from the index plus 1, so the first
    // item is COM1.
    m_port = MakeCombo(portBox, 344, {"COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM7:", "COM8:"});
    grid->addWidget(m_port, 0, 2);
    m_xonXoff = new QCheckBox(QStringLiteral("Xon / Xoff flow control"), portBox);
    m_xonXoff->setObjectName(QStringLiteral("258"));
    m_hardware = new QCheckBox(QStringLiteral("Hardware flow control"), portBox);
    m_hardware->setObjectName(QStringLiteral("259"));
    grid->addWidget(m_xonXoff, 1, 1, 1, 2);
    grid->addWidget(m_hardware, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Baud:"), portBox), 0, 3);
    m_baud = new QComboBox(portBox);
    m_baud->setObjectName(QStringLiteral("215"));
    for (uint32_t rate : kBaudRates)
        m_baud->addItem(QString::number(rate));
    grid->addWidget(m_baud, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Parity:"), portBox), 1, 3);
    m_parity = MakeCombo(portBox, 151, kParities);
    grid->addWidget(m_parity, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Data:"), portBox), 2, 3);
    m_dataBits = MakeCombo(portBox, 152, kDataBits);
    grid->addWidget(m_dataBits, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Stop:"), portBox), 3, 3);
    m_stopBits = MakeCombo(portBox, 153, kStopBits);
    grid->addWidget(m_stopBits, 3, 4);
    auto* lamps = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_lamps[i] = new velk::CLedButton(portBox);
        m_lamps[i]->setObjectName(QString::number(kLampIds[i]));
        m_lamps[i]->setText(QString::fromLatin1(kLampNames[i]));
        lamps->addWidget(m_lamps[i]);
    }
    grid->addLayout(lamps, 3, 0, 1, 3);
    top->addWidget(portBox);

    auto* ok = MakeButton(this, 1, "OK");
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    top->addLayout(buttons);

    connect(clearTx, &QPushButton::clicked, this, [this] { OnClearTx(); });
    connect(clearRx, &QPushButton::clicked, this, [this] { OnClearRx(); });
    connect(send, &QPushButton::clicked, this, [this] { OnSendQuery(); });
    connect(m_connect, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(m_disconnect, &QPushButton::clicked, this, [this] { OnDisconnect(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_tx, &QPlainTextEdit::textChanged, this, [this] { OnTxChange(); });
    connect(m_port, &QComboBox::currentIndexChanged, this, [this](int) { OnPortChange(); });
    // the lamp notifies nobody of a click: the dialog watches the CTS lamp
    m_lamps[0]->installEventFilter(this);

    OnInitDialog();
}

CCommTerminalDlg::~CCommTerminalDlg()
{
    // the listener ends before the window it posts to
    m_serial.Close();
}

void CCommTerminalDlg::OnInitDialog()
{
    UpdateLamps();
    const velk::SettingsStore& s = velk::SettingsStore::Instance();
    // With nothing stored the terminal starts with COM1, 9600 baud, no parity, 8 data bits, 1 stop
    // bit, hardware flow control and the "Ascii filtered" display.
    m_nPort = s.GetInt(kTerminalSection, "PortNumber", 0);
    m_nBaud = s.GetInt(kTerminalSection, "PortSpeed", 6);
    m_nParity = s.GetInt(kTerminalSection, "PortParity", 0);
    m_nDataBits = s.GetInt(kTerminalSection, "PortDatabits", 3);
    m_nStopBits = s.GetInt(kTerminalSection, "PortStopbits", 0);
    m_bXonXoff = s.GetInt(kTerminalSection, "PortXonXoff", 0);
    m_bHardwareFlow = s.GetInt(kTerminalSection, "PortFlussoHardware", 1);
    m_nRxDataMode = s.GetInt(kTerminalSection, "RxDataMode", 2);
    m_nTxSent = 0;
    UpdateData(false);
    m_connect->setEnabled(true);
    m_disconnect->setEnabled(false);
}

// True reads the controls into the members, false writes the members to the controls. The received
// text goes one way only, since its pane is read-only.
void CCommTerminalDlg::UpdateData(bool save)
{
    if (save) {
        m_strTxData = velk::FromQString(m_tx->toPlainText());
        m_nCommand = m_command->currentIndex();
        m_nRxDataMode = m_displayMode->currentIndex();
        m_nPort = m_port->currentIndex();
        m_bXonXoff = m_xonXoff->isChecked() ? 1 : 0;
        m_bHardwareFlow = m_hardware->isChecked() ? 1 : 0;
        m_nBaud = m_baud->currentIndex();
        m_nParity = m_parity->currentIndex();
        m_nDataBits = m_dataBits->currentIndex();
        m_nStopBits = m_stopBits->currentIndex();
        return;
    }
    // The pane is rewritten only when its text differs, because setPlainText resets the cursor and
    // the undo history. m_bUpdating keeps the resulting textChanged signal from being taken for
    // typing and sent to the port.
    if (velk::FromQString(m_tx->toPlainText()) != m_strTxData) {
        m_bUpdating = true;
        m_tx->setPlainText(velk::ToQString(m_strTxData));
        m_tx->moveCursor(QTextCursor::End);
        m_bUpdating = false;
    }
    ShowRx();
    // A stored index outside a list selects nothing (as a combo does).
    const QSignalBlocker blockPort(m_port);
    m_command->setCurrentIndex(Clamp(m_nCommand, m_command->count()));
    m_displayMode->setCurrentIndex(Clamp(m_nRxDataMode, m_displayMode->count()));
    // If this change were signalled, OnPortChange would call UpdateData(true) in the middle of the
    // filling and overwrite the members not yet shown, such as m_nBaud, with the controls' old
    // values.
    m_port->setCurrentIndex(Clamp(m_nPort, m_port->count()));
    m_xonXoff->setChecked(m_bXonXoff != 0);
    m_hardware->setChecked(m_bHardwareFlow != 0);
    m_baud->setCurrentIndex(Clamp(m_nBaud, m_baud->count()));
    m_parity->setCurrentIndex(Clamp(m_nParity, m_parity->count()));
    m_dataBits->setCurrentIndex(Clamp(m_nDataBits, m_dataBits->count()));
    m_stopBits->setCurrentIndex(Clamp(m_nStopBits, m_stopBits->count()));
}

void CCommTerminalDlg::ShowRx()
{
    // The received text only grows (or is cleared): the pane gets what it
    // does not show yet, never the whole text again.
    // A CR LF is one line break in the pane (a CR at the end waits for what
    // follows it).
    auto paneText = [this](size_t from, size_t& to) {
        to = m_strRxData.size();
        if (to > from && m_strRxData[to - 1] == '\r')
            --to;
        std::string text;
        text.reserve(to - from);
        // A CR is left out only when an LF follows it within the range. If "A" and CR arrive
        // first, only "A" is shown and m_nRxShown is 1; once the LF arrives, the range starts at
        // the CR, which is dropped, and one line break is added.
        for (size_t i = from; i < to; ++i)
            if (m_strRxData[i] != '\r' || i + 1 >= to || m_strRxData[i + 1] != '\n')
                text += m_strRxData[i];
        return velk::ToQString(text);
    };
    size_t to = 0;
    // Fewer bytes than already shown means the text was replaced or cleared, so appending no
    // longer fits and the pane is filled anew. The count is in bytes of m_strRxData, not in
    // characters of the pane.
    if (m_strRxData.size() < m_nRxShown || (m_strRxData.empty() && !m_rx->document()->isEmpty())) {
        m_rx->setPlainText(paneText(0, to));
        m_nRxShown = to;
        return;
    }
    const QString tail = paneText(m_nRxShown, to);
    // Either nothing new has come or the only new byte is a CR held back for the next call.
    if (to == m_nRxShown)
        return;
    // A cursor on the document can insert although the pane is read-only, as that setting stops
    // only the user's edits.
    QTextCursor end(m_rx->document());
    end.movePosition(QTextCursor::End);
    end.insertText(tail);
    m_nRxShown = to;
}

void CCommTerminalDlg::UpdateLamps()
{
    const bool open = m_serial.IsOpen();
    // The open test comes first in each term, so a closed port is not asked for its lines and all
    // four lamps go off.
    const bool on[4] = {open && m_serial.IsCtsOn(), open && m_serial.IsDsrOn(), open && m_serial.IsRingOn(),
                        open && m_serial.IsRlsdOn()};
    for (int i = 0; i < 4; ++i) {
        m_lamps[i]->SetColors(velk::MakeRgb(0, 255, 0), velk::MakeRgb(255, 0, 0));
        m_lamps[i]->SetLampSize(16);
        m_lamps[i]->SetOn(on[i], true);
    }
}

bool CCommTerminalDlg::OpenPort()
{
    // Takes the controls as they stand now, so settings changed since the last attempt are used.
    UpdateData(true);
    const std::string device = velk::FormatC("COM%i", m_nPort + 1);
    // With no rate selected the index is -1; the range test keeps it from reaching the array and
    // passes 0 instead.
    const uint32_t rate = m_nBaud >= 0 && m_nBaud < static_cast<int>(kBaudRates.size()) ? kBaudRates[m_nBaud] : 0;
    const int dataBits = m_nDataBits + 5;
    // Hardware flow control wins when both boxes are ticked; the result is 1 for hardware, 2 for
    // Xon / Xoff and 0 for neither.
    const int handshaking = m_bHardwareFlow ? 1 : m_bXonXoff ? 2 : 0;
    if (m_serial.Open(device, this, 0, 0, 1024, 1024) != SERIAL_OK) {
        velk::MessageBoxText("Unable to open COM-port", velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }
    // A setting the port refuses closes it again and is named, so that
    // Connect can be tried again with other settings.
    std::string refused;
    // The settings are applied in turn and the chain stops at the first one refused, so the
    // message names exactly one.
    if (m_serial.ConfigureLine(rate, dataBits, m_nParity, m_nStopBits) != SERIAL_OK)
        refused = velk::FormatC("%u baud, %d data bits, parity %s, %s stop bits", rate, dataBits,
                                m_nParity >= 0 && m_nParity < 5 ? kParities[m_nParity] : "?",
                                m_nStopBits >= 0 && m_nStopBits < 3 ? kStopBits[m_nStopBits] : "?");
    else if (m_serial.ConfigureFlowControl(handshaking) != SERIAL_OK)
        refused = handshaking == 1 ? "hardware flow control" : handshaking == 2 ? "Xon / Xoff flow control"
                                                                                : "no flow control";
    else if (m_serial.ChangeEventMask(CSerialLine::EV_RXCHAR | CSerialLine::EV_CTS | CSerialLine::EV_DSR |
                                      CSerialLine::EV_RLSD | CSerialLine::EV_RING) != SERIAL_OK)
        refused = "the port events";
    if (!refused.empty()) {
        m_serial.Close();
        velk::MessageBoxText(velk::FormatC("%s: the port refused the setting %s.", device.c_str(), refused.c_str()),
                             velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }
    // a read returns at once with what has arrived
    m_serial.ConfigureTimeouts(0, 0xFFFFFFFFu, 0, 0, 100, 10);
    // Line events report changes only, so the state at opening has to be read once here.
    UpdateLamps();
    return true;
}

void CCommTerminalDlg::OnConnect()
{
    // The buttons switch only on success; after a failure Connect stays enabled for another try.
    // OnTxChange and OnSendQuery also come through here, so the buttons match a port opened by
    // typing.
    if (OpenPort()) {
        m_connect->setEnabled(false);
        m_disconnect->setEnabled(true);
    }
}

void CCommTerminalDlg::OnDisconnect()
{
    m_serial.Close();
    m_connect->setEnabled(true);
    m_disconnect->setEnabled(false);
}

void CCommTerminalDlg::OnClearRx()
{
    m_strRxData.clear();
    m_rx->clear();
    // A count left over would hide data: with 10 still noted, a first block giving 12 bytes of
    // text would show only its last 2.
    m_nRxShown = 0;
}

void CCommTerminalDlg::OnClearTx()
{
    m_strTxData.clear();
    m_nTxSent = 0;
    // Without the flag this clear would reach OnTxChange, which opens a closed port.
    m_bUpdating = true;
    m_tx->clear();
    m_bUpdating = false;
}

void CCommTerminalDlg::WriteText(const std::string& text)
{
    for (char c : text)
        m_serial.Write(&c, 1, nullptr, nullptr, SERIAL_INFINITE);
}

void CCommTerminalDlg::OnTxChange()
{
    // Changes made by the program itself are not typing and must not be sent.
    if (m_bUpdating)
        return;
    UpdateData(true);
    m_bTyping = true;
    if (!m_serial.IsOpen())
        OnConnect();
    if (m_strTxData.size() > m_nTxSent) {
        // every character past those sent, in order (a paste sends it all);
        // the Return key's line feed goes out as CR LF
        std::string out;
        for (size_t i = m_nTxSent; i < m_strTxData.size(); ++i) {
            if (m_strTxData[i] == '\n')
                out += "\r\n";
            else
                out += m_strTxData[i];
        }
        WriteText(out);
        // Counts the bytes of the pane's text, not those written: "a" and a line feed count as 2
        // although 3 bytes went out. Counting the written bytes would make the next typed
        // character look already sent.
        m_nTxSent = m_strTxData.size();
    } else {
        // The text did not grow, as after a Backspace, and what was sent cannot be taken back. So
        // the pane starts afresh: with "abc" sent, deleting the "c" empties it, and the next
        // character typed is sent as the first. UpdateData sets m_bUpdating while it empties the
        // pane, so this handler does not run again for it.
        m_strTxData.clear();
        m_nTxSent = 0;
        UpdateData(false);
    }
}

void CCommTerminalDlg::OnSendQuery()
{
    UpdateData(true);
    m_bTyping = false;
    m_serial.DiscardBuffers();
    if (!m_serial.IsOpen())
        OnConnect();
    // One row per item of kCommands, sent from left to right. The last three rows send two
    // commands: index 4 sends "?R1&2,1" and then "?R2&1,0". A null entry means there is no second
    // command.
    static const char* const kQueries[6][2] = {
        {"?54&10", nullptr},      {"?54&4", nullptr},       {"?54&13", nullptr},
        {"?R1&2,1", "?R0&1"},     {"?R1&2,1", "?R2&1,0"},   {"?R1&2,1", "?R2&2B,0"},
    };
    // An empty selection gives -1, which must not index the table.
    if (m_nCommand < 0 || m_nCommand > 5)
        return;
    for (const char* command : kQueries[m_nCommand])
        if (command)
            m_serial.Write((std::string(command) + "\r\n").c_str(), nullptr, nullptr, SERIAL_INFINITE);
}

// Only the members change; a port that is already open stays on its device until it is closed and
// opened again.
void CCommTerminalDlg::OnPortChange() { UpdateData(true); }

void CCommTerminalDlg::OnSerialEvent(const CSerialWndEvent& event)
{
    const uint32_t events = event.Events();
    if (events & (CSerialLine::EV_CTS | CSerialLine::EV_DSR | CSerialLine::EV_RLSD | CSerialLine::EV_RING))
        UpdateLamps();
    // A posted event can still be waiting when the port is closed, so the port is tested again
    // before reading.
    if (!(events & CSerialLine::EV_RXCHAR) || !m_serial.IsOpen())
        return;
    // The mode applies as bytes arrive; text already received keeps the form it was given, even if
    // the list is changed later.
    const int mode = m_displayMode->currentIndex();
    char block[4096];
    // One event may stand for many bytes, so reading goes on until a read brings none. This relies
    // on the timeouts set in OpenPort; with a read that waits for data, the loop would hold up the
    // window.
    for (;;) {
        uint32_t got = 0;
        m_serial.Read(block, sizeof block, &got, nullptr, SERIAL_INFINITE);
        if (got == 0)
            break;
        for (uint32_t i = 0; i < got; ++i) {
            // Unsigned, so bytes from 128 up give table indices of 8 to 15 for the high digit and
            // do not pass the test for control codes as negative values.
            const unsigned char c = static_cast<unsigned char>(block[i]);
            if (mode == 0) {
                static const char kHex[] = "0123456789ABCDEF";
                // Each byte becomes two digits and a space: 27 is added as "1B ".
                m_strRxData += kHex[c >> 4];
                m_strRxData += kHex[c & 0x0F];
                m_strRxData += ' ';
            } else if (mode == 2 && c < 32) {
                // CR and LF are replaced too, as "*CR*" and "*LF*", so in this mode the received
                // bytes cause no line breaks in the pane.
                m_strRxData += kControlNames[c];
            } else {
                m_strRxData += static_cast<char>(c);
            }
        }
    }
    // every byte received is shown, whatever ended the block
    ShowRx();
    // Keeps the newest data in view, also when the user had scrolled up.
    if (QScrollBar* bar = m_rx->verticalScrollBar())
        bar->setValue(bar->maximum());
}

void CCommTerminalDlg::OnOK()
{
    // The controls may have changed since the last read, so they are fetched before anything is
    // stored.
    UpdateData(true);
    {
        velk::SettingsStore::Batch batch;
        velk::SettingsStore& s = velk::SettingsStore::Instance();
        // Indices are stored, not values, under the keys OnInitDialog reads. A list without a
        // selection stores -1, which Clamp turns back into no selection next time.
        s.WriteInt(kTerminalSection, "PortNumber", m_nPort);
        s.WriteInt(kTerminalSection, "PortSpeed", m_nBaud);
        s.WriteInt(kTerminalSection, "PortParity", m_nParity);
        s.WriteInt(kTerminalSection, "PortDatabits", m_nDataBits);
        s.WriteInt(kTerminalSection, "PortStopbits", m_nStopBits);
        s.WriteInt(kTerminalSection, "PortXonXoff", m_bXonXoff);
        s.WriteInt(kTerminalSection, "PortFlussoHardware", m_bHardwareFlow);
        s.WriteInt(kTerminalSection, "RxDataMode", m_nRxDataMode);
    }
    if (m_serial.IsOpen())
        m_serial.Close();
    accept();
}

bool CCommTerminalDlg::event(QEvent* e)
{
    // The event type is a variable, not a constant, so it is compared at run time. The cast relies
    // on this type being used for CSerialWndEvent only.
    if (e->type() == g_nSerialWndDefaultComMsg) {
        OnSerialEvent(*static_cast<CSerialWndEvent*>(e));
        return true;
    }
    return QDialog::event(e);
}

bool CCommTerminalDlg::eventFilter(QObject* watched, QEvent* e)
{
    // a click on the CTS lamp repaints it in its state
    if (watched == m_lamps[0] && e->type() == QEvent::MouseButtonRelease)
        m_lamps[0]->update();
    // The filter only watches: the click is passed on and still reaches the lamp.
    return QDialog::eventFilter(watched, e);
}
