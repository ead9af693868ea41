/*
 * Serves named topics to other processes over a Unix-domain socket, and holds the client call for
 * the same protocol. The descriptor watcher drives the server: the listening socket yields
 * connections, a connection is read up to one whole request, Dispatch hands that to a topic, and
 * the answer is sent before the next request is read. One timer serves both the connections'
 * deadlines and the rest of a paused listener, and is armed again when a new deadline or rest is
 * set. Transact blocks its caller and uses none of the server's state.
 */
#include "automation/DdeKit.h"

#include "automation/FdWatcher.h"
#include "platform/Sockets.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// One server per process: Create refuses while this is set, and Shutdown clears it only for the
// server that holds it.
CDDEServer* g_registered = nullptr;
constexpr size_t kMaxServiceName = 64;
constexpr size_t kMaxConnections = 256;
constexpr size_t kMinConnections = 4;
// how long the listening socket rests when no descriptor is left
constexpr auto kListenerRest = std::chrono::milliseconds(1000);
// A connection this long without a byte waiting (since it came or since its
// last answer) is idle: it may make room for a new client. A client that
// has just connected is about to send.
constexpr auto kIdleGrace = std::chrono::milliseconds(250);

using Clock = std::chrono::steady_clock;

// The connection limit for this process: a quarter of its descriptors.
size_t DefaultConnectionLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxConnections;
    // 1024 descriptors give 256 connections and 400 give 100; a limit of 8 still gives the minimum
    // of 4.
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 4), kMinConnections, kMaxConnections);
}

// The longest backlog the system takes (net.core.somaxconn).
int ListenBacklog()
{
    int backlog = SOMAXCONN;
    if (FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "re")) {
        int value = 0;
        // The file can only raise the value; if it is unreadable or holds a smaller number,
        // SOMAXCONN stays.
        if (std::fscanf(f, "%d", &value) == 1 && value > backlog)
            backlog = value;
        std::fclose(f);
    }
    return backlog;
}

// Returns a connected descriptor, which the caller must close, or -1 with the reason in errno.
int ConnectUnix(const std::string& path, bool nonBlocking)
{
    sockaddr_un addr{};
    // The closing NUL has to fit too, hence >=; the memcpy below copies size() + 1 bytes on the
    // strength of this test.
    if (path.size() >= sizeof(addr.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        // close may change errno, so the connect error is carried across it; Transact decides by
        // it whether to try again.
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

} // namespace

// ---- topics ----

bool CDDETopic::Exec(const std::string&) { return false; }

// The first item with exactly this name answers; without one, text stays as it was passed in.
bool CDDETopic::Request(const std::string& item, std::string& text)
{
    for (const CDDEStringItem* i : m_items) {
        if (i->GetItemName() == item) {
            text = i->GetData();
            return true;
        }
    }
    return false;
}

// The standard topic: the topic names, its own items and the one format.
class CDDEServer::SystemTopic : public CDDETopic {
public:
    explicit SystemTopic(CDDEServer& server) : m_server(server) { Create("System"); }
    bool Request(const std::string& item, std::string& text) override
    {
        if (item == "Topics") {
            // The names are collected at each request, so the answer follows the topic list as it
            // stands then.
            text = Join(m_server.TopicNames());
        } else if (item == "SysItems" || item == "TopicItemList") {
            text = "Topics\tSysItems\tTopicItemList\tFormats";
        } else if (item == "Formats") {
            text = "TEXT";
        } else {
            return false;
        }
        return true;
    }

private:
    static std::string Join(const std::vector<std::string>& names)
    {
        std::string s;
        for (const std::string& n : names)
            s += (s.empty() ? "" : "\t") + n;
        return s;
    }
    CDDEServer& m_server;
};

// ---- server ----

struct CDDEServer::Connection {
    int fd = -1;
    unsigned long long serial = 0;   // order of acceptance
    Clock::time_point since;         // accepted, or last answered
    Clock::time_point deadline;      // for a whole frame, while not busy
    velk::dde::FrameReader reader;
    // Answer bytes not sent yet; while there are some, the connection is watched for writing and
    // not for reading.
    std::string out;
    // Set while a topic works on a request; the timer and the search for an idle connection then
    // pass this one over.
    bool busy = false;
    // A callback can still hold the object after its descriptor is gone; this tells it to stop.
    bool closed = false;
};

CDDEServer::CDDEServer() = default;

CDDEServer::~CDDEServer() { Shutdown(); }

// Nothing outside the object changes until Listen, so the checks before it can simply return. A
// failed check or a failed Listen leaves an errno value in m_lastError and the server
// unregistered.
bool CDDEServer::Create(const std::string& serviceName, unsigned, const char*)
{
    if (g_registered) {
        m_lastError = EEXIST;
        return false;
    }
    int error = 0;
    const std::string folder = velk::dde::CheckedRuntimeFolder(error);
    if (folder.empty()) {
        m_lastError = error;
        return false;
    }
    const std::string path = velk::dde::SocketPathFor(folder, serviceName);
    if (path.empty()) {
        m_lastError = EINVAL;
        return false;
    }
    if (!velk::GetFdWatcher()) {
        m_lastError = ENOSYS;
        return false;
    }
    m_serviceName = serviceName;
    m_socketPath = path;
    if (!Listen()) {
        m_socketPath.clear();
        return false;
    }
    g_registered = this;
    m_registered = true;
    m_lastError = 0;
    m_system = std::make_unique<SystemTopic>(*this);
    // In front, so that FindTopic meets it before any other topic named "System".
    m_topics.insert(m_topics.begin(), m_system.get());
    return OnCreate();
}

// Also true when another instance already answers on the path; this server then opens no socket of
// its own.
bool CDDEServer::Listen()
{
    struct stat st {};
    if (::lstat(m_socketPath.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            m_lastError = EEXIST;   // never remove a file that is not ours
            return false;
        }
        // bind fails on a path that exists, and a socket file outlives a process that ended
        // without Shutdown. A connection that succeeds shows a live server; otherwise the file is
        // unlinked to free the path.
        const int probe = ConnectUnix(m_socketPath, false);
        if (probe >= 0) {
            // another instance answers: clients reach that one
            ::close(probe);
            return true;
        }
        ::unlink(m_socketPath.c_str());
    }
    sockaddr_un addr{};
    if (m_socketPath.size() >= sizeof(addr.sun_path)) {
        m_lastError = ENAMETOOLONG;
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    // OnAccept loops until accept4 reports EAGAIN; on a blocking socket that loop would hang the
    // event loop once no client is left.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    // The folder is the user's own (0700); the socket is made 0600 before
    // it listens, so nobody else could connect in between either way.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(fd, ListenBacklog()) != 0 ||
        ::stat(m_socketPath.c_str(), &st) != 0) {
        // Taken before close and unlink, which may overwrite errno.
        m_lastError = errno;
        ::close(fd);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer < 0) {
        m_lastError = errno;
        ::close(fd);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    // st was filled again by the stat after bind, so this is the new socket's inode and not that
    // of a leftover found at the top.
    m_socketInode = st.st_ino;
    m_listenFd = fd;
    m_timerFd = timer;
    // A limit that is already set stays; 0 means derive one from the process's descriptors.
    if (m_connectionLimit == 0)
        m_connectionLimit = DefaultConnectionLimit();
    m_listenerPaused = false;
    velk::GetFdWatcher()->Watch(fd, false, [this] { OnAccept(); });
    velk::GetFdWatcher()->Watch(timer, false, [this] { OnTimer(); });
    return true;
}

// A second call finds both descriptors at -1 and passes over them.
void CDDEServer::Shutdown()
{
    if (m_timerFd >= 0) {
        if (velk::FdWatcher* w = velk::GetFdWatcher())
            w->Unwatch(m_timerFd);
        ::close(m_timerFd);
        m_timerFd = -1;
    }
    // Walks a copy, because CloseConnection erases from m_connections. The listener is closed
    // after this loop: closing a connection can set a paused listener watching again, and the
    // Unwatch below ends that.
    for (auto& [fd, c] : std::map<int, std::shared_ptr<Connection>>(m_connections))
        CloseConnection(c);
    if (m_listenFd >= 0) {
        if (velk::FdWatcher* w = velk::GetFdWatcher())
            w->Unwatch(m_listenFd);
        ::close(m_listenFd);
        m_listenFd = -1;
        // remove the socket only while it is still the one we made
        struct stat st {};
        if (::lstat(m_socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == m_socketInode)
            ::unlink(m_socketPath.c_str());
    }
    // the topics come again with the next Create
    m_topics.clear();
    // m_topics holds a plain pointer to this object, so the list is emptied first.
    m_system.reset();
    if (g_registered == this)
        g_registered = nullptr;
    m_registered = false;
}

CDDETopic* CDDEServer::FindTopic(const std::string& name) const
{
    for (CDDETopic* t : m_topics)
        if (t->GetTopicName() == name)
            return t;
    return nullptr;
}

std::vector<std::string> CDDEServer::TopicNames() const
{
    std::vector<std::string> names;
    for (const CDDETopic* t : m_topics)
        names.push_back(t->GetTopicName());
    return names;
}

// text is cleared first, so an unknown topic and an execute both answer without item text.
bool CDDEServer::Dispatch(const velk::dde::RequestMessage& message, std::string& text)
{
    text.clear();
    CDDETopic* topic = FindTopic(message.topic);
    if (!topic)
        return false;
    if (message.kind == velk::dde::MessageKind::Execute)
        return topic->Exec(message.body);
    return topic->Request(message.body, text);
}

// Takes all waiting clients in one call. Room is made before accepting, so the number of
// connections does not pass the limit: with 256 allowed and 256 open, either an idle one is closed
// or the listener pauses.
void CDDEServer::OnAccept()
{
    if (m_listenFd < 0)
        return;
    for (;;) {
        if (m_connections.size() >= m_connectionLimit && !CloseOldestIdleConnection()) {
            PauseListener(kIdleGrace);   // none idle yet: wait until one is
            return;
        }
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;   // a client that went before we took it
            // out of descriptors or memory: make room, else rest
            if (!CloseOldestIdleConnection()) {
                PauseListener(kListenerRest);
                return;
            }
            continue;
        }
        ucred cred{};
        socklen_t len = sizeof(cred);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred) ||
            cred.uid != ::getuid()) {
            ::close(fd);   // another user's process: no answer
            continue;
        }
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->serial = m_nextSerial++;
        c->since = Clock::now();
        c->deadline = c->since + std::chrono::milliseconds(m_idleLimitMs);
        m_connections[fd] = c;
        WatchConnection(c);
    }
    // One call after the loop covers the deadlines of all the connections just taken; the early
    // returns above arm the timer through PauseListener.
    ArmTimer();
}

// Closes the earliest accepted of the idle connections; false when none is idle. Age goes by
// serial, not by since: an old client answered 300 ms ago is closed before a newer one that has
// been silent for a minute.
bool CDDEServer::CloseOldestIdleConnection()
{
    const auto now = Clock::now();
    std::shared_ptr<Connection> oldest;
    for (const auto& [fd, c] : m_connections) {
        if (c->busy || !c->out.empty() || now - c->since < kIdleGrace || (oldest && c->serial > oldest->serial))
            continue;
        int unread = 0;
        if (::ioctl(c->fd, FIONREAD, &unread) == 0 && unread > 0)
            continue;   // its frame waits to be read
        oldest = c;
    }
    if (!oldest)
        return false;
    CloseConnection(oldest);
    return true;
}

// Stops watching the listening socket; clients meanwhile wait in its backlog. A further call only
// moves the resume time. The rest ends with the timer or as soon as a connection closes, whichever
// comes first.
void CDDEServer::PauseListener(std::chrono::milliseconds rest)
{
    if (!m_listenerPaused) {
        if (velk::FdWatcher* w = velk::GetFdWatcher())
            w->Unwatch(m_listenFd);
        m_listenerPaused = true;
    }
    m_resumeAt = Clock::now() + rest;
    ArmTimer();
}

void CDDEServer::ResumeListener()
{
    if (!m_listenerPaused || m_listenFd < 0)
        return;
    m_listenerPaused = false;
    if (velk::FdWatcher* w = velk::GetFdWatcher())
        w->Watch(m_listenFd, false, [this] { OnAccept(); });
}

void CDDEServer::OnTimer()
{
    if (m_timerFd < 0)
        return;
    uint64_t expirations = 0;
    // A timer descriptor stays readable until its count is read. Being non-blocking, it ends the
    // loop when nothing is left.
    while (::read(m_timerFd, &expirations, sizeof(expirations)) > 0) {
    }
    const auto now = Clock::now();
    // Collected first, since CloseConnection erases from the map this loop walks.
    std::vector<std::shared_ptr<Connection>> expired;
    for (const auto& [fd, c] : m_connections)
        if (!c->busy && c->deadline <= now)
            expired.push_back(c);
    for (const auto& c : expired)
        CloseConnection(c);   // no whole frame in time, or an answer never read
    if (m_listenerPaused && m_resumeAt <= now)
        ResumeListener();
    ArmTimer();
}

// Sets the timer to the earliest deadline or resume time. Busy connections are left out, as
// OnTimer would not close them and OnReadable gives them a new deadline when the topic is done.
void CDDEServer::ArmTimer()
{
    if (m_timerFd < 0)
        return;
    bool any = false;
    Clock::time_point next{};
    auto consider = [&](Clock::time_point t) {
        if (!any || t < next)
            next = t;
        any = true;
    };
    for (const auto& [fd, c] : m_connections)
        if (!c->busy)
            consider(c->deadline);
    if (m_listenerPaused)
        consider(m_resumeAt);
    // Left all zero, this disarms the timer, which is right when nothing is waiting.
    itimerspec when{};
    if (any) {
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()).count();
        // A moment already past gives zero or less, and zero would disarm the timer instead of
        // firing it. A wait of 1.5 s is split into 1 s and 500000000 ns.
        const long long ns = std::max<long long>(wait, 1000000);   // at least 1 ms ahead
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    ::timerfd_settime(m_timerFd, 0, &when, nullptr);
}

// Watches one direction at a time: writing while an answer is pending, reading otherwise. A client
// that does not take its answer therefore gets no further request read.
void CDDEServer::WatchConnection(const std::shared_ptr<Connection>& c)
{
    velk::FdWatcher* w = velk::GetFdWatcher();
    if (!w || c->closed)
        return;
    // The watcher's callback must not own the connection; with a weak pointer a closed connection
    // can be freed, and a late call finds nothing to do.
    std::weak_ptr<Connection> weak = c;
    if (!c->out.empty()) {
        w->Watch(c->fd, true, [this, weak] {
            if (auto c = weak.lock())
                OnWritable(c);
        });
    } else {
        w->Watch(c->fd, false, [this, weak] {
            if (auto c = weak.lock())
                OnReadable(c);
        });
    }
}

// Callers pass a pointer of their own and not the element of m_connections, which is erased here.
void CDDEServer::CloseConnection(const std::shared_ptr<Connection>& c)
{
    if (c->closed)
        return;
    // Set before anything else so that a second call returns early. The system may already have
    // given the same descriptor number to a new client, which a second close would cut off.
    c->closed = true;
    if (velk::FdWatcher* w = velk::GetFdWatcher())
        w->Unwatch(c->fd);
    ::close(c->fd);
    m_connections.erase(c->fd);
    // room again for a listener that rested
    ResumeListener();
}

// Gathers one request, runs it and starts sending the answer. When the data runs out in mid-frame
// it returns, and the reader keeps the part received for the next call.
void CDDEServer::OnReadable(const std::shared_ptr<Connection>& c)
{
    if (c->busy || c->closed)
        return;
    char buffer[1024];
    for (;;) {
        // Bytes of a following request stay in the socket, and are read once this request has been
        // answered.
        const size_t want = std::min(c->reader.Want(), sizeof(buffer));
        const long n = velk::ReceiveSome(c->fd, buffer, want);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            CloseConnection(c);   // gone, in the middle of a frame or not
            return;
        }
        const auto state = c->reader.Feed(buffer, static_cast<size_t>(n));
        if (state == velk::dde::FrameReader::State::Bad) {
            CloseConnection(c);
            return;
        }
        if (state == velk::dde::FrameReader::State::Frame)
            break;
    }
    velk::dde::RequestMessage message;
    if (!velk::dde::DecodeRequest(c->reader.Payload(), message)) {
        CloseConnection(c);
        return;
    }
    // DecodeRequest has copied the topic and body, so the payload is no longer needed.
    c->reader.Reset();
    // Not read while the topic works (it may pump the event loop).
    if (velk::FdWatcher* w = velk::GetFdWatcher())
        w->Unwatch(c->fd);
    // While Dispatch pumps events, OnTimer and OnAccept can run, and busy keeps them from closing
    // this connection. Shutdown closes it regardless, which is why closed is tested afterwards.
    c->busy = true;
    std::string text;
    const bool result = Dispatch(message, text);
    c->busy = false;
    if (c->closed)
        return;
    // the next frame has its own time from now
    c->since = Clock::now();
    // This deadline also limits how long an answer may wait to be taken by the client.
    c->deadline = c->since + std::chrono::milliseconds(m_idleLimitMs);
    ArmTimer();
    // One byte of the payload is the result, so an item text of up to 4095 bytes fits. A longer
    // one encodes to nothing, and the client gets FALSE without text instead of waiting in vain.
    std::string answer = velk::dde::EncodeAnswer(result, text);
    if (answer.empty())
        answer = velk::dde::EncodeAnswer(false, "");
    c->out += answer;
    OnWritable(c);
}

// Sends as much as the socket takes. A result of 0 means it is full for now: the rest stays in
// out, and WatchConnection waits for writing. Once out is empty, the same call goes back to
// reading.
void CDDEServer::OnWritable(const std::shared_ptr<Connection>& c)
{
    if (c->closed)
        return;
    while (!c->out.empty()) {
        const long n = velk::SendSome(c->fd, c->out.data(), c->out.size());
        if (n < 0) {
            CloseConnection(c);   // the client went (no SIGPIPE)
            return;
        }
        if (n == 0)
            break;
        c->out.erase(0, static_cast<size_t>(n));
    }
    WatchConnection(c);
}

// ---- names and the client side ----

namespace velk::dde {

// Server and client both build the path here, so they meet at the same file: "Velk" in
// "/run/user/1000" gives "/run/user/1000/Velk.dde". Refusing slashes and the dot names keeps the
// socket inside the folder; an empty result means the name or folder was refused.
std::string SocketPathFor(const std::string& runtimeFolder, const std::string& serviceName)
{
    if (serviceName.empty() || serviceName == "." || serviceName == ".." || serviceName.size() > kMaxServiceName ||
        serviceName.find('/') != std::string::npos || serviceName.find('\0') != std::string::npos ||
        runtimeFolder.empty())
        return {};
    return runtimeFolder + (runtimeFolder.back() == '/' ? "" : "/") + serviceName + ".dde";
}

// The folder must be an absolute path to a directory that this user owns with mode 0700 exactly;
// 0755 already gives EACCES. An empty result comes with an errno value in error.
std::string CheckedRuntimeFolder(int& error)
{
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    if (!env || env[0] != '/') {
        error = ENOENT;
        return {};
    }
    struct stat st {};
    if (::stat(env, &st) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return {};
    }
    if (st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) {
        error = EACCES;
        return {};
    }
    error = 0;
    return env;
}

namespace {

// Waits for the descriptor until the deadline (none when timeoutMs is -1);
// false on time-out.
bool WaitReady(int fd, bool forWriting, int timeoutMs, std::chrono::steady_clock::time_point deadline)
{
    int wait = -1;
    if (timeoutMs >= 0) {
        // The time left is worked out at each call, so repeated waits share one limit. Past the
        // deadline it is 0, which checks the descriptor once without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        wait = static_cast<int>(std::max<long long>(0, left.count()));
    }
    return velk::WaitFd(fd, forWriting, wait) == 1;
}

} // namespace

// Sends one message over a connection of its own and waits for the answer. 0 means result holds
// the verdict, FALSE included; 2 means there was none and error says why. A negative timeoutMs
// waits without limit.
int Transact(const std::string& serviceName, const RequestMessage& message, int timeoutMs, bool& result,
             std::string& text, std::string& error)
{
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = SocketPathFor(env && env[0] == '/' ? env : "", serviceName);
    if (path.empty()) {
        error = env && env[0] == '/' ? "invalid service name \"" + serviceName + "\""
                                     : std::string("XDG_RUNTIME_DIR is not set");
        return 2;
    }
    // One deadline covers connecting, sending and receiving together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // A server busy with a burst of clients has its backlog full: try again
    // (a little later each time) until the time limit.
    int fd = -1;
    // The pauses are 1, 2, 4, 8, 16, 32 and then 50 ms. Only EAGAIN is retried; a missing or
    // refusing socket ends the loop at once.
    for (auto pause = std::chrono::milliseconds(1);;) {
        fd = ConnectUnix(path, true);
        if (fd >= 0 || errno != EAGAIN)
            break;
        // A pause that would end after the deadline is not begun; errno is set again for the
        // message below.
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() + pause > deadline) {
            errno = EAGAIN;
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    if (fd < 0) {
        error = "no server answers on " + path + ": " + std::strerror(errno);
        return 2;
    }
    const std::string frame = EncodeRequest(message);
    if (frame.empty()) {
        // no server takes a message longer than a frame: it is refused
        ::close(fd);
        result = false;
        text.clear();
        return 0;
    }
    // The message, strerror(errno) included, is put together before this runs, so the close cannot
    // change the error it reports.
    auto fail = [&](const std::string& what) {
        ::close(fd);
        error = what;
        return 2;
    };
    size_t sent = 0;
    while (sent < frame.size()) {
        const long n = velk::SendSome(fd, frame.data() + sent, frame.size() - sent);
        if (n < 0)
            return fail(std::string("the server closed the connection: ") + std::strerror(errno));
        if (n == 0 && !WaitReady(fd, true, timeoutMs, deadline))
            return fail("no answer in time");
        // A send may take only part of the frame. After a successful wait n is 0, and the same
        // bytes are tried again.
        sent += static_cast<size_t>(n);
    }
    FrameReader reader;
    char buffer[1024];
    for (;;) {
        const size_t want = std::min(reader.Want(), sizeof(buffer));
        const long n = velk::ReceiveSome(fd, buffer, want);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(fd, false, timeoutMs, deadline))
                return fail("no answer in time");
            continue;
        }
        if (n <= 0)
            return fail("the server closed the connection without an answer");
        const auto state = reader.Feed(buffer, static_cast<size_t>(n));
        if (state == FrameReader::State::Bad)
            return fail("the server sent a malformed answer");
        if (state == FrameReader::State::Frame)
            break;
    }
    ::close(fd);
    // The descriptor is closed by now, so this error does not go through fail, which would close
    // it a second time.
    if (!DecodeAnswer(reader.Payload(), result, text)) {
        error = "the server sent a malformed answer";
        return 2;
    }
    return 0;
}

} // namespace velk::dde
