// The TCP stream of a network printer channel. The printer port writes
// through it; whatever the printer sends back is collected, when the port
// pumps its messages (after each write, and in the waits of callers that
// expect an answer), into a received text that the callers read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    // Sends each block at once (the port gathers its own 4096-byte blocks).
    bool SetNoDelay();

    // Sends every byte, waiting for room while the printer reads slowly, with
    // the messages pumped. False when the connection is closed or broken (no
    // SIGPIPE is raised); LastError() tells why. With a stall limit, a
    // printer that takes no byte for that long (ms of the program's clock)
    // fails the send with ETIMEDOUT and the connection is dropped at once.
    bool SendAll(const void* data, size_t size);
    void SetStallLimit(uint32_t ms) { m_stallLimit = ms; }

    // The receive notification: takes what has arrived (up to 4096 bytes at a
    // time, until nothing more waits). Each NUL byte becomes 0x01; the bytes
    // are appended to the received text and counted. When the printer has
    // closed the connection the socket is closed and nothing is appended. A
    // receive failure shows "Error number is %d" and closes the socket.
    virtual void OnReceive();

    // Shuts both directions down and closes; nothing when already closed.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // True once the printer has closed the connection or it broke.
    bool PeerClosed() const { return m_peerClosed; }
    int LastError() const { return m_lastError; }
    int Descriptor() const { return m_fd; }

    int ReceivedCount() const { return m_nReceived; }
    const std::string& ReceivedText() const { return m_strReceived; }
    // What callers do before they send a request whose answer they await.
    void ClearReceived()
    {
        m_strReceived.clear();
        m_nReceived = 0;
    }

    int m_nOwner;
    int m_nReceived = 0;
    std::string m_strReceived;

private:
    int m_fd = -1;
    int m_lastError = 0;
    bool m_peerClosed = false;
    uint32_t m_stallLimit = 0;
};
