// A printer that the tests start themselves: a pseudo-terminal pair standing
// in for a serial line (and the keypad's USB serial device), a TCP listener
// on 127.0.0.1 on a free port, or a plain file standing in for a parallel
// printer or a file output. It records every byte that arrives and answers
// by rules: a status answer or the end-of-label character when a text
// arrives, XOFF and XON, silence (it stops reading), a closed connection.
//
// Serial and TCP printers run a thread of their own, so the code under test
// can block on the user-interface thread exactly as it does with a real
// printer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velk::test {

class FakePrinter {
public:
    enum class Kind { Serial, Tcp, File };

    // A pseudo-terminal pair; DevicePath() is the terminal the port opens.
    static std::unique_ptr<FakePrinter> Serial();
    // A listener on 127.0.0.1; Port() is its TCP port. It accepts one
    // connection after the other.
    static std::unique_ptr<FakePrinter> Tcp();
    // An empty file at path (created); DevicePath() is path.
    static std::unique_ptr<FakePrinter> File(const std::string& path);

    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    Kind GetKind() const { return m_kind; }
    const std::string& DevicePath() const { return m_path; }
    int Port() const { return m_port; }
    std::string Host() const { return "127.0.0.1"; }

    // Rules, checked after every arrival against what has arrived since the
    // rule last fired.
    // Sends answer every time trigger has arrived (once: only the first time).
    void AnswerOn(const std::string& trigger, const std::string& answer, bool once = false);
    // Closes the connection (hangs up the terminal) when trigger has arrived.
    void CloseOn(const std::string& trigger);
    // Closes the connection once this many bytes have arrived.
    void CloseAfterBytes(size_t bytes);
    // Sends XOFF once this many bytes have arrived.
    void XoffAfterBytes(size_t bytes);

    // Acting at once, from the test's thread.
    void Send(const std::string& bytes);
    void SendXoff() { Send(std::string(1, '\x13')); }
    void SendXon() { Send(std::string(1, '\x11')); }
    void Disconnect();
    // Silence: the printer stops (or resumes) reading, so what is sent to
    // it piles up in the system's buffers.
    void SetReading(bool reading);
    // Keeps only the count of arrived bytes, not the bytes (for long jobs).
    void SetRecording(bool recording);

    // What has arrived so far (for a file: its content).
    std::string Received() const;
    size_t ReceivedCount() const;
    // The arrived bytes cut into lines at CR LF (the line endings removed;
    // a last line without CR LF is included).
    std::vector<std::string> Lines() const;
    void ClearReceived();

    // Wait (real time) until enough has arrived; false on time-out.
    bool WaitForBytes(size_t count, int timeoutMs = 5000) const;
    bool WaitForText(const std::string& text, int timeoutMs = 5000) const;
    // Number of connections accepted so far (TCP).
    int Connections() const;
    // True once the port closed its end (TCP: end of stream).
    bool WaitPeerClosed(int timeoutMs = 5000) const;

private:
    struct Rule {
        enum Action { Answer, Close, Xoff } action = Answer;
        std::string trigger;
        size_t afterBytes = 0;
        std::string answer;
        bool once = false;
        bool fired = false;
        size_t scanFrom = 0;
    };

    explicit FakePrinter(Kind kind);
    void Start();
    void Run();
    void Arrived(const char* data, size_t size, std::unique_lock<std::mutex>& lock);
    void SendLocked(const std::string& bytes);
    void CloseConnectionLocked();

    Kind m_kind;
    std::string m_path;
    int m_port = 0;
    int m_master = -1;     // pty master
    int m_slaveHold = -1;  // keeps the terminal pair alive between openings
    int m_listen = -1;
    int m_conn = -1;
    int m_wake[2] = {-1, -1};
    bool m_stop = false;
    bool m_reading = true;
    bool m_recording = true;
    bool m_peerClosed = false;
    int m_connections = 0;
    std::string m_received;
    size_t m_count = 0;
    std::vector<Rule> m_rules;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::thread m_thread;
};

} // namespace velk::test
