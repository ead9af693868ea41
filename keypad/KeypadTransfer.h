// The keypad channel of one transfer: the port opened with the settings of
// section "Keypad", the transfer window with its STOP button, the paced
// writes and the end of the transfer. The transfers themselves are label
// document commands (CVelkDoc::TransmitKeypadFile, OnKeypadTransmitDatabase,
// ReceiveKeypadFile, TransmitPluFile).
//
// Every wait of a transfer pumps the messages, so that STOP is seen, and
// ends when the keypad has taken nothing for kKeypadStallLimitMs (a keypad
// holding XOFF or its handshake): the user is told and the transfer ends as
// after STOP.
#pragma once

#include "port/OutputUi.h"
#include "port/PrinterPort.h"

#include <cstdint>
#include <memory>
#include <string>

class CVelkDoc;

// Texts of the transfers (string table).
enum KeypadTransferText : int {
    IDS_KEYPAD_SENDING = 25,              // "Sending Data to Keypad."
    IDS_KEYPAD_RECEIVING = 119,           // "Receiving data from device."
    IDS_KEYPAD_OVERWRITE = 120,           // "File %1 will be overwritten. Continue ?"
    IDS_KEYPAD_STALLED = 31004,           // the keypad takes no more data
    IDS_KEYPAD_PLU_DAMAGED = 31005,       // a PLU record that cannot be sent
    IDS_KEYPAD_TRANSFER_ENDED = 31007,    // after a channel failure
};

// How long the keypad may take nothing before a transfer is given up.
inline constexpr uint32_t kKeypadStallLimitMs = 30000;

// The channel settings of section "Keypad" (the label's path and title for
// a file channel, which the keypad does not use).
PortOpenParams KeypadChannelParams(const CVelkDoc* document);

class KeypadChannel {
public:
    KeypadChannel() = default;
    ~KeypadChannel();
    KeypadChannel(const KeypadChannel&) = delete;
    KeypadChannel& operator=(const KeypadChannel&) = delete;

    // Takes the job flag and opens the channel; false after the message
    // (string 123, or the port's own).
    bool Open(const CVelkDoc* document);
    // The wait cursor and the transfer window with its texts and range.
    void ShowWindow(int statusText, const std::string& message, int rangeHigh);
    void SetPos(int position);

    bool IsUsb() const { return m_port.Kind() == PORT_USB; }
    // "Keypad"/"Lx": 0 LX1, anything else LX2.
    bool IsLx1() const { return m_lx == 0; }

    // STOP was pressed in the window.
    bool Stopped() const;
    void ClearStop();
    // The keypad stopped taking data or the channel failed (the user has
    // been told); nothing more is sent.
    bool Broken() const { return m_broken; }
    // STOP or Broken.
    bool Ended() const { return Stopped() || m_broken; }

    // Polls, pumping the messages each round, until at most `limit` bytes
    // wait in the output queue (and a USB keypad does not hold XOFF). False
    // on STOP (unless stopEnds is false) or when the keypad takes nothing
    // for the stall limit.
    bool WaitQueue(int limit, bool stopEnds = true);
    // Writes the bytes; a channel failure is told once and breaks the
    // channel.
    void Write(const std::string& bytes);
    // Discards what waits to go (and what came in). After a STOP purged
    // here, what is written afterwards (a line end, the end mark) is let
    // out at the end instead of being purged again.
    void Purge();

    CPrinterPort& Port() { return m_port; }

    // Purges on a STOP not yet purged (or a broken channel), else waits
    // until everything has left; closes the port, the window and the wait cursor, and gives the
    // job flag back.
    void End();

    // A failed read or write: the port's failure told, the channel broken.
    void TellFailure();

private:
    CPrinterPort m_port;
    std::unique_ptr<TransferProgressWindow> m_window;
    int m_lx = 0;
    bool m_open = false;
    bool m_cursor = false;
    bool m_broken = false;
    bool m_stopPurged = false;
};

// One line of a keypad text file by the rule of the channel and model (the
// line without its line end; CR LF is written after it). False when the
// transfer is to end (STOP or a broken channel).
//   eachCharacter: every character after an empty queue (LX1, and the
//   database whatever the model); a STOP inside the line purges and still
//   ends the line. Otherwise the line in one write after an empty queue.
bool SendKeypadLine(KeypadChannel& channel, const std::string& line, bool eachCharacter);
