// The automation server kit: a service, its topics and their string items,
// served on a Unix-domain socket "<service>.dde" in $XDG_RUNTIME_DIR.
//
// The folder must be the user's own with mode 0700; the socket gets mode
// 0600 and a connection from a process of another user (SO_PEERCRED) is
// closed unanswered. The server never blocks: the listening socket and the
// connections are watched on the event loop (velk::GetFdWatcher()), each
// connection is read one frame at a time (automation/DdeFrames.h), and a
// malformed, oversize or truncated frame, or a client gone, ends that
// connection. While a topic handles an execute transaction (which may pump
// the event loop), its connection is not read; others are served.
//
// Peers are bounded: the server holds at most ConnectionLimit() connections
// (by default a quarter of the process's descriptor limit, at most 256); a
// new client beyond that closes the oldest idle connection (nothing sent for
// a quarter of a second, no answer pending), or waits in the backlog until
// one is idle or closes. A connection that sends no whole frame within
// IdleTimeLimitMs() of its start or of its last answer is closed. When no
// descriptor is left for a new connection, the listening socket rests until
// a connection closes or a second has passed, so the server never spins.
//
// When another process already answers on the socket, Create succeeds but
// serves nothing (clients reach that one); a socket file nobody answers is
// replaced.
#pragma once

#include "automation/DdeFrames.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDDEStringItem {
public:
    CDDEStringItem() = default;
    virtual ~CDDEStringItem() = default;
    void Create(const std::string& name) { m_name = name; }
    const std::string& GetItemName() const { return m_name; }
    void SetData(const std::string& text) { m_text = text; }
    const std::string& GetData() const { return m_text; }

private:
    std::string m_name;
    std::string m_text;
};

class CDDETopic {
public:
    CDDETopic() = default;
    virtual ~CDDETopic() = default;
    CDDETopic(const CDDETopic&) = delete;
    CDDETopic& operator=(const CDDETopic&) = delete;

    void Create(const std::string& name) { m_name = name; }
    const std::string& GetTopicName() const { return m_name; }
    // Adds an item (not owned).
    void AddItem(CDDEStringItem* item) { m_items.push_back(item); }
    const std::vector<CDDEStringItem*>& Items() const { return m_items; }

    // An execute transaction: TRUE or FALSE for the client. None by default.
    virtual bool Exec(const std::string& command);
    // A request for an item: its text; false for an item the topic has not.
    virtual bool Request(const std::string& item, std::string& text);

private:
    std::string m_name;
    std::vector<CDDEStringItem*> m_items;
};

class CDDEServer {
public:
    CDDEServer();
    virtual ~CDDEServer();
    CDDEServer(const CDDEServer&) = delete;
    CDDEServer& operator=(const CDDEServer&) = delete;

    // Registers the service: false when another server of this process is
    // registered, the service name is not a plain file name, the runtime
    // folder is missing or not the user's 0700 folder, no event-loop
    // watcher is installed, or the socket cannot be made (GetLastError
    // then gives the errno). Otherwise builds the "System" topic, runs
    // OnCreate and returns its result.
    bool Create(const std::string& serviceName, unsigned flags = 0, const char* reserved = nullptr);
    // The errno of the last failed creation (0 when none).
    int GetLastError() const { return m_lastError; }
    // Closes every connection and the socket and unregisters the service.
    void Shutdown();

    const std::string& ServiceName() const { return m_serviceName; }
    bool IsRegistered() const { return m_registered; }
    // True while this process listens on the socket (false when another
    // process already answers there).
    bool IsServing() const { return m_listenFd >= 0; }
    const std::string& SocketPath() const { return m_socketPath; }

    // The most connections held at once (0: derived from the descriptor
    // limit when the service is created) and the time a connection may take
    // for a whole frame. Set before Create.
    void SetConnectionLimit(size_t limit) { m_connectionLimit = limit; }
    size_t ConnectionLimit() const { return m_connectionLimit; }
    void SetIdleTimeLimitMs(int ms) { m_idleLimitMs = ms > 0 ? ms : kDefaultIdleTimeLimitMs; }
    int IdleTimeLimitMs() const { return m_idleLimitMs; }
    size_t ConnectionCount() const { return m_connections.size(); }
    static constexpr int kDefaultIdleTimeLimitMs = 10000;

    // Adds a topic (not owned); "System" is the kit's own.
    void AddTopic(CDDETopic* topic) { m_topics.push_back(topic); }
    CDDETopic* FindTopic(const std::string& name) const;
    std::vector<std::string> TopicNames() const;

    // The answer to one request message, as the connections give it.
    bool Dispatch(const velk::dde::RequestMessage& message, std::string& text);

protected:
    // Called by Create once the service is registered.
    virtual bool OnCreate() { return true; }

private:
    struct Connection;
    class SystemTopic;
    bool Listen();
    void OnAccept();
    void OnReadable(const std::shared_ptr<Connection>& connection);
    void OnWritable(const std::shared_ptr<Connection>& connection);
    void WatchConnection(const std::shared_ptr<Connection>& connection);
    void CloseConnection(const std::shared_ptr<Connection>& connection);
    bool CloseOldestIdleConnection();
    void PauseListener(std::chrono::milliseconds rest);
    void ResumeListener();
    void OnTimer();
    void ArmTimer();

    std::string m_serviceName;
    std::string m_socketPath;
    bool m_registered = false;
    int m_lastError = 0;
    int m_listenFd = -1;
    unsigned long m_socketInode = 0;
    std::unique_ptr<SystemTopic> m_system;
    std::vector<CDDETopic*> m_topics;
    int m_timerFd = -1;
    size_t m_connectionLimit = 0;
    int m_idleLimitMs = kDefaultIdleTimeLimitMs;
    bool m_listenerPaused = false;
    std::chrono::steady_clock::time_point m_resumeAt{};
    unsigned long long m_nextSerial = 0;
    std::map<int, std::shared_ptr<Connection>> m_connections;
};

namespace velk::dde {

// The socket of a service: "<runtime folder>/<service>.dde"; empty when the
// name is not a plain file name (empty, "." or "..", a "/" or a NUL, over 64
// bytes).
std::string SocketPathFor(const std::string& runtimeFolder, const std::string& serviceName);

// $XDG_RUNTIME_DIR when it is an absolute path of a folder of this user
// with mode 0700; else empty with error set to the errno that says why
// (ENOENT none, ENOTDIR, EACCES not the user's or open to others).
std::string CheckedRuntimeFolder(int& error);

// One transaction with a server: connects, sends the message, waits for
// the answer (timeoutMs -1 without limit). 0 with the answer; 2 with a
// message in error when no server answered. A server whose backlog is full
// is tried again until the time limit. A message too long for a frame is
// one no server can take: when a server answers on the socket, the result
// is FALSE (0, result false) without sending it.
int Transact(const std::string& serviceName, const RequestMessage& message, int timeoutMs, bool& result,
             std::string& text, std::string& error);

} // namespace velk::dde
