// The TCP stream of a network printer channel. The printer port writes
// through it; whatever the printer sends back is collected, when the port
// pumps its messages (after each write, and in the waits of callers that
// expect an answer), into a received text that the callers read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPortSocket {
public:
    explicit CPortSocket(int owner);
    virtual ~CPortSocket();
    CPortSocket(const CPortSocket&) = delete;
    CPortSocket& operator=(const CPortSocket&) = delete;

    // A stream socket (IPv4, non-blocking, closed on exec). False with
    // LastError() (an errno value) on failure.
    bool Create();
    // Connects to host:port within timeoutMs, without pumping. False with
    // LastError() (ETIMEDOUT when the time ran out, EHOSTUNREACH for a host
    // that cannot be resolved).
    bool Connect(const std::string& host, int port, int timeoutMs);
    // Socket options of a printer channel.
    bool SetLinger(int seconds);
    bool SetSendBuffer(int bytes);
    // Holds what is sent until a full segment is there or Push() is called,
    // so that a job of many small flushes goes out in few segments; what is
    // pushed leaves at once.
    bool SetCorked();
    // Sends what the cork holds now (before the program waits for an answer
    // and at the end of a job); the socket stays corked.
    void Push();

    // Sends every byte, waiting for room while the printer reads slowly, with
    // the messages pumped. False when the connection is closed or broken (no
    // SIGPIPE is raised); LastError() tells why. With a stall limit, a
    // printer that takes no byte for that long (ms of the program's clock)
    // fails the send with ETIMEDOUT and the connection is dropped at once.
    bool SendAll(const void* data, size_t size);
    void SetStallLimit(uint32_t ms) { m_stallLimit = ms; }

    // The receive notification: takes one step of what has arrived, at most
    // kReceiveStep bytes, and returns, so that a printer that keeps talking
    // never holds the caller (a job goes back to its writes and its stall
    // limit after each step). Each NUL byte becomes 0x01; the bytes are
    // counted and appended to the received text, which keeps only the
    // newest kPeerInputLimit bytes (PeerInput.h). When the printer has closed the
    // connection the socket is closed and nothing is appended. A receive
    // failure shows "Error number is %d" and closes the socket.
    virtual void OnReceive();
    static constexpr size_t kReceiveStep = 65536;

    // Ends the connection. It shuts the sending direction down (the printer
    // sees the end of the stream after the last byte sent), then reads and
    // discards what the printer still says until it closes its end, so that
    // no answer makes the system reset the connection and throw away what is
    // still queued for the printer. The wait pumps the messages; it lasts
    // while the queue keeps draining (it gives up once nothing more has left
    // for the stall limit, or for kCloseWaitMs without one), and at most
    // kCloseGraceMs more for the printer's close once everything has been
    // taken. True when every byte sent reached the printer (also when already
    // closed, unless the connection had ended with bytes still queued);
    // otherwise false with LastError(): ETIMEDOUT when the printer took
    // nothing more for that long, or why the connection ended. Bytes still
    // queued are then dropped at once.
    bool Close();
    static constexpr uint32_t kCloseWaitMs = 10000;
    static constexpr uint32_t kCloseGraceMs = 1000;
    // How long Close waits for the queue to move (ms of the program's clock).
    uint32_t CloseWaitLimit() const { return m_stallLimit != 0 ? m_stallLimit : kCloseWaitMs; }
    bool IsOpen() const { return m_fd >= 0; }
    // True once the printer has closed the connection or it broke.
    bool PeerClosed() const { return m_peerClosed; }
    int LastError() const { return m_lastError; }
    int Descriptor() const { return m_fd; }

    // The bytes received since the last ClearReceived (all of them, also
    // those the received text no longer keeps).
    int64_t ReceivedCount() const { return m_nReceived; }
    const std::string& ReceivedText() const { return m_strReceived; }
    // What callers do before they send a request whose answer they await.
    void ClearReceived()
    {
        m_strReceived.clear();
        m_nReceived = 0;
    }

    int m_nOwner;
    int64_t m_nReceived = 0;
    std::string m_strReceived;

private:
    // Notes what the connection leaves undelivered as it ends (what is
    // still queued is then dropped at once, not lingered over) and closes it.
    void Ended();
    // Closes the descriptor, nothing more.
    void Drop();
    // The bytes of the job among those not acknowledged (0 when unknown).
    long Unsent(long unacknowledged) const;

    int m_fd = -1;
    int m_lastError = 0;
    bool m_peerClosed = false;
    uint32_t m_stallLimit = 0;
    bool m_sendingShut = false;
    long m_unsent = 0;   // what had not reached the printer when the connection ended
    std::vector<char> m_step;
};
