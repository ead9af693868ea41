// The automation server kit on its Unix-domain socket: the frame reader
// against hostile input, the runtime folder and socket checks, the peer
// check, and transactions with the kit's client.
#include "automation/DdeFrames.h"
#include "automation/DdeKit.h"
#include "automation/FdWatcher.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace velk::dde;

namespace {

// Writes n as four bytes, lowest first, which is the length prefix of a frame: Header(5) gives 05
// 00 00 00. It takes any value, so a test can claim a length that EncodeRequest() would refuse to
// write.
std::string Header(uint32_t n)
{
    std::string h;
    for (int i = 0; i < 4; ++i)
        h.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return h;
}

// ---- frames ----

TEST(DdeFrames, RequestAndAnswerBytes)
{
    // length 11, 'E', "Velk", NUL, "[X]"
    const std::string frame = EncodeRequest({MessageKind::Execute, "Velk", "[X]"});
    // The length counts what follows it: 1 byte of kind, 4 of topic, 1 NUL and 3 of body make 9,
    // or 13 with the prefix. The size is passed because the first NUL would otherwise end the
    // string, and the literal is split before EVelk because E would be read as one more hex digit
    // of the escape.
    EXPECT_EQ(frame, std::string("\x09\x00\x00\x00" "EVelk\0[X]", 13));
    // An answer is a result byte and then the text, so "S1" has length 3 and takes 7 bytes in all.
    EXPECT_EQ(EncodeAnswer(true, "S1"), std::string("\x03\x00\x00\x00\x01S1", 7));
    EXPECT_EQ(EncodeAnswer(false, ""), std::string("\x01\x00\x00\x00\x00", 5));
    // a payload over the limit is not encoded
    EXPECT_TRUE(EncodeRequest({MessageKind::Execute, "Velk", std::string(kMaxFramePayload, 'a')}).empty());

    RequestMessage m;
    // DecodeRequest() gets the payload without its prefix: 1 + 6 + 1 + 6 = 14 bytes, with the NUL
    // dividing topic and body.
    ASSERT_TRUE(DecodeRequest(std::string("RSystem\0Topics", 14), m));
    EXPECT_EQ(m.kind, MessageKind::Request);
    EXPECT_EQ(m.topic, "System");
    EXPECT_EQ(m.body, "Topics");
    // Refused are an empty payload, a kind that is neither E nor R, and a topic that no NUL ends.
    for (const std::string& bad : {std::string(""), std::string("XVelk\0a", 7), std::string("EVelk")})
        EXPECT_FALSE(DecodeRequest(bad, m)) << bad;
    bool result = true;
    std::string text;
    // The result byte is 0 or 1; a 2 is refused, not taken for true.
    EXPECT_FALSE(DecodeAnswer(std::string("\x02", 1), result, text));
}

// The cycle of a caller is to ask Want(), pass bytes to Feed(), take Payload() once the state is
// Frame, and then call Reset(). The test goes through it twice, first with single bytes and then
// with all the rest on offer, to show that no byte of the second frame is lost to the first.
TEST(DdeFrames, ReaderTakesOneFrameByteByByteAndNeverReadsPastIt)
{
    const std::string two = EncodeRequest({MessageKind::Execute, "Velk", "[A]"}) +
                            EncodeRequest({MessageKind::Request, "Velk", "String1"});
    FrameReader reader;
    size_t at = 0;
    FrameReader::State state = FrameReader::State::NeedMore;
    while (state == FrameReader::State::NeedMore) {
        // A reader that needs more but wants 0 bytes would leave its caller reading nothing for
        // ever.
        ASSERT_GT(reader.Want(), 0u);
        state = reader.Feed(two.data() + at, 1);
        ++at;
    }
    ASSERT_EQ(state, FrameReader::State::Frame);
    EXPECT_EQ(at, 13u);   // exactly the first frame
    // A whole frame wants nothing further; the reader has to be reset before it asks for the next
    // header.
    EXPECT_EQ(reader.Want(), 0u);
    EXPECT_EQ(reader.Payload(), std::string("EVelk\0[A]", 9));
    reader.Reset();
    // the rest as a caller reads it, Want() bytes at a time
    state = FrameReader::State::NeedMore;
    int reads = 0;
    while (state == FrameReader::State::NeedMore) {
        // Want() is taken before Feed(), which changes it. It is 4 for the header and then 13 for
        // the payload, so at goes from 13 to 17 to 30, the end of both frames.
        const size_t want = reader.Want();
        state = reader.Feed(two.data() + at, two.size() - at);   // takes no more than want
        at += want;
        ++reads;
    }
    EXPECT_EQ(state, FrameReader::State::Frame);
    EXPECT_EQ(reads, 2);   // header, payload
    EXPECT_EQ(at, two.size());
    EXPECT_EQ(reader.Payload(), std::string("RVelk\0String1", 13));
}

// Only the four header bytes are fed, so the verdict has to come from the length alone. The valid
// range runs from 1 to kMaxFramePayload, both included, and the cases stand on either side of each
// end. 0xFFFFFFFF would be -1 if it were compared as a signed number.
TEST(DdeFrames, HostileLengthsAreRefusedBeforeAnythingIsKept)
{
    struct Case {
        uint32_t length;
        bool bad;
    };
    const Case cases[] = {{0, true}, {1, false}, {kMaxFramePayload, false}, {kMaxFramePayload + 1, true},
                          {0x7FFFFFFF, true}, {0xFFFFFFFF, true}};
    for (const Case& c : cases) {
        FrameReader reader;
        const std::string h = Header(c.length);
        const auto state = reader.Feed(h.data(), h.size());
        EXPECT_EQ(state == FrameReader::State::Bad, c.bad) << c.length;
        if (c.bad) {
            EXPECT_EQ(reader.Want(), 0u);
            // The bound is 64 and not 0 because an empty string may have some capacity of its own
            // without an allocation.
            EXPECT_LE(reader.Payload().capacity(), 64u);   // nothing reserved for it
            reader.Reset();
            // After a length that cannot be believed, nothing tells where the next frame starts,
            // so Reset() must not bring the reader back to use.
            EXPECT_EQ(reader.Want(), 0u) << "a bad reader stays bad";
        } else {
            EXPECT_EQ(reader.Want(), c.length);
            // The header alone puts the reader inside a frame, before any payload byte has come.
            EXPECT_TRUE(reader.InFrame());
        }
    }
}

// ---- the server ----

// A runtime folder of the user's own (0700) as XDG_RUNTIME_DIR, and a poll
// watcher, while it lives.
class RuntimeFolder {
public:
    // Declare it before the server in a test. Locals are destroyed in reverse order, so the server
    // is then gone before the watcher is unset and the folder is deleted.
    RuntimeFolder()
    {
        // The value is copied because a later setenv may invalidate what getenv points to.
        m_old = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        // mkdtemp writes the final name over the Xs, so this has to be a writable array and not a
        // pointer to a literal.
        char buf[] = "/tmp/velk-rt-XXXXXX";
        path = ::mkdtemp(buf);
        ::chmod(path.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        // Create() fails with ENOSYS when no watcher is set, so this comes before any server is
        // made.
        velk::SetFdWatcher(&watcher);
    }
    ~RuntimeFolder()
    {
        // The global pointer is cleared first, as the watcher it points to is a member and dies
        // with this object.
        velk::SetFdWatcher(nullptr);
        ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        std::string cmd = "rm -rf '" + path + "'";
        (void)std::system(cmd.c_str());
    }
    std::string path;
    velk::PollFdWatcher watcher;

private:
    std::string m_old;
};

// Answers true to [YES] and [PUMP] and false to the rest. With calls a test can tell a command
// that was refused by the handler from one that never reached it.
class EchoTopic : public CDDETopic {
public:
    bool Exec(const std::string& command) override
    {
        last = command;
        ++calls;
        // This runs inside Exec(), so the transaction that brought [PUMP] is still unanswered
        // meanwhile.
        if (command == "[PUMP]" && whilePumping)
            whilePumping();   // a handler that turns the event loop, as a print does
        return command == "[YES]" || command == "[PUMP]";
    }
    std::string last;
    int calls = 0;
    std::function<void()> whilePumping;
};

class TestServer : public CDDEServer {
public:
    EchoTopic topic;
    CDDEStringItem item;

protected:
    // Builds what the tests ask for: the topic Velk with one item, String1, whose text is S1. The
    // System topic is not added here, yet clients can query it, so it comes from the base class.
    bool OnCreate() override
    {
        topic.Create("Velk");
        item.Create("String1");
        item.SetData("S1");
        topic.AddItem(&item);
        AddTopic(&topic);
        return true;
    }
};

// Runs the client on a thread while the server's watcher turns here.
struct ClientResult {
    // The return value of Transact(): in these tests 0 when the transaction went through, whether
    // the result is true or false, and 2 when there was no answer. It is -1 until the call has
    // returned.
    int rc = -1;
    bool result = false;
    std::string text, error;
};
// Server and client share this process. Transact() blocks until it has its answer, and the server
// works only inside RunOnce(), so the two need separate threads.
ClientResult Call(velk::PollFdWatcher& watcher, const RequestMessage& m, const std::string& service = "Velk")
{
    ClientResult r;
    std::atomic<bool> done{false};
    std::thread client([&] {
        // The limit of 5000 ms also ends the loop below when the server never answers.
        r.rc = Transact(service, m, 5000, r.result, r.text, r.error);
        done = true;
    });
    // Short turns let the loop notice soon that the client is done. The thread's results are read
    // only after join().
    while (!done)
        watcher.RunOnce(20);
    client.join();
    return r;
}

// The path has to fit into sun_path, since a longer one is cut. At most one byte less than the
// array holds is copied into a zeroed structure, so the path stays terminated.
sockaddr_un UnixAddress(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    return addr;
}

// Connects without the kit's client, so that a test can send whatever bytes it likes. The
// connection succeeds once the listener's queue has room, before the server accepts it, so the
// watcher need not turn here. The caller closes the descriptor.
int RawConnect(const std::string& path)
{
    const sockaddr_un addr = UnixAddress(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket bound to the path (and listening when asked); -1 on failure.
int BoundSocket(const std::string& path, bool listening)
{
    const sockaddr_un addr = UnixAddress(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file, and closing the descriptor does not remove it. The tests use
    // this to leave behind a file that nobody answers.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 ||
        (listening && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the server closes or time runs out, turning the watcher.
std::string ReadUntilClosed(velk::PollFdWatcher& watcher, int fd, bool& closed)
{
    std::string got;
    closed = false;
    // The 200 turns are the time limit: with nothing to do they last up to 10 ms each, about 2
    // seconds in all, well over the idle limit of 200 ms that one test sets.
    for (int i = 0; i < 200 && !closed; ++i) {
        watcher.RunOnce(10);
        char buf[256];
        // A blocking read would stop this thread, and with it the server that is to answer. When
        // nothing has come yet, n is negative with another errno and the loop goes on.
        const long n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno == ECONNRESET))   // closed, with or without unread bytes
            closed = true;
        else if (n > 0)
            got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

TEST(DdeServer, ServesExecuteAndItemsOnASocketOfMode0600)
{
    RuntimeFolder rt;
    TestServer server;
    ASSERT_TRUE(server.Create("Velk", 0, nullptr)) << server.GetLastError();
    EXPECT_TRUE(server.IsServing());
    EXPECT_EQ(server.SocketPath(), rt.path + "/Velk.dde");
    struct stat st {};
    ASSERT_EQ(::stat(server.SocketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask drops the file type bits. The socket itself is closed to other users, in addition
    // to the 0700 folder around it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ClientResult r = Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"});
    EXPECT_EQ(r.rc, 0) << r.error;
    EXPECT_TRUE(r.result);
    r = Call(rt.watcher, {MessageKind::Execute, "Velk", "[NO]"});
    // A refusal by the handler is still a completed transaction, so rc is 0 and only the result is
    // false.
    EXPECT_EQ(r.rc, 0);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(server.topic.calls, 2);

    struct Item {
        const char* topic;
        const char* item;
        bool ok;
        const char* text;
    };
    // An unknown item and an unknown topic look alike to the client: rc 0, result false and no
    // text. Lists are divided by tabs, and System is itself among the topics.
    const Item items[] = {
        {"Velk", "String1", true, "S1"},
        {"Velk", "String2", false, ""},
        {"System", "Topics", true, "System\tVelk"},
        {"System", "SysItems", true, "Topics\tSysItems\tTopicItemList\tFormats"},
        {"System", "Formats", true, "TEXT"},
        {"Nope", "Topics", false, ""},
    };
    for (const Item& i : items) {
        r = Call(rt.watcher, {MessageKind::Request, i.topic, i.item});
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.result, i.ok) << i.topic << " " << i.item;
        EXPECT_EQ(r.text, i.text);
    }
    // execute on the System topic: not handled
    EXPECT_FALSE(Call(rt.watcher, {MessageKind::Execute, "System", "[YES]"}).result);

    server.Shutdown();
    EXPECT_NE(::access((rt.path + "/Velk.dde").c_str(), F_OK), 0) << "the socket is removed";
    r = Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.error.find("no server answers"), std::string::npos) << r.error;
}

// The outer client sends [PUMP], whose handler starts a second client and turns the same watcher.
// The server has to accept, read and answer that second connection while it is still inside Exec()
// for the first, and then finish the first.
TEST(DdeServer, OtherClientsAreServedWhileAHandlerTurnsTheLoop)
{
    RuntimeFolder rt;
    TestServer server;
    ASSERT_TRUE(server.Create("Velk"));
    ClientResult inner;
    bool once = false;
    server.topic.whilePumping = [&] {
        if (!once) {
            once = true;
            inner = Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"});
        }
    };
    const ClientResult outer = Call(rt.watcher, {MessageKind::Execute, "Velk", "[PUMP]"});
    EXPECT_EQ(inner.rc, 0) << inner.error;
    EXPECT_TRUE(inner.result);
    EXPECT_EQ(outer.rc, 0) << outer.error;
    EXPECT_TRUE(outer.result);
    // One call for [PUMP] and one for the [YES] nested in it.
    EXPECT_EQ(server.topic.calls, 2);
}

TEST(DdeServer, OneRegistrationPerProcessAndANewOneOnceTheFirstIsGone)
{
    RuntimeFolder rt;
    {
        TestServer first, second;
        ASSERT_TRUE(first.Create("Velk", 0, nullptr));
        EXPECT_EQ(first.GetLastError(), 0);
        // A second server in the same process is an error with a nonzero code, unlike a socket
        // that another instance answers, where Create() returns true and the code is 0.
        EXPECT_FALSE(second.Create("Velk", 0, nullptr));
        EXPECT_NE(second.GetLastError(), 0);
        ASSERT_NE(first.FindTopic("Velk"), nullptr);
        ASSERT_NE(first.FindTopic("System"), nullptr);
    }
    // No Shutdown() was called above, so the destructors alone have to give up the registration
    // and the socket.
    TestServer next;
    EXPECT_TRUE(next.Create("Velk", 0, nullptr));
    EXPECT_TRUE(next.IsServing());
}

// Each block breaks one condition of Create(), checks the errno value that GetLastError() reports,
// and puts things back for the next block.
TEST(DdeServer, RuntimeFolderAndSocketFileChecks)
{
    RuntimeFolder rt;
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        TestServer s;
        EXPECT_FALSE(s.Create("Velk"));
        EXPECT_EQ(s.GetLastError(), ENOENT);
        ::setenv("XDG_RUNTIME_DIR", rt.path.c_str(), 1);
    }
    {
        ::chmod(rt.path.c_str(), 0755);
        // With mode 0755 other users could enter and list the folder, and the server accepts only
        // a private one.
        TestServer s;
        EXPECT_FALSE(s.Create("Velk"));
        EXPECT_EQ(s.GetLastError(), EACCES);
        ::chmod(rt.path.c_str(), 0700);
    }
    // The service name becomes a file name in the runtime folder, as in Velk.dde, so a name that
    // is empty or could lead elsewhere is refused.
    for (const char* bad : {"", "..", "a/b"}) {
        TestServer s;
        EXPECT_FALSE(s.Create(bad));
        EXPECT_EQ(s.GetLastError(), EINVAL) << bad;
    }
    {
        // a file that is not a socket is never removed
        velk::test::WriteFile(rt.path + "/Velk.dde", "mine");
        TestServer s;
        EXPECT_FALSE(s.Create("Velk"));
        EXPECT_EQ(s.GetLastError(), EEXIST);
        EXPECT_EQ(velk::test::ReadFile(rt.path + "/Velk.dde"), "mine");
        ::unlink((rt.path + "/Velk.dde").c_str());
    }
    {
        // a socket file nobody answers is replaced
        const int fd = BoundSocket(rt.path + "/Velk.dde", false);
        ASSERT_GE(fd, 0);
        ::close(fd);   // bound, never listening: nobody answers
        TestServer s;
        ASSERT_TRUE(s.Create("Velk"));
        EXPECT_TRUE(s.IsServing());
        EXPECT_TRUE(Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"}).result);
    }
    {
        // Without a watcher nothing would tell the server of a client, so Create() has to fail and
        // not leave a socket that never answers.
        velk::SetFdWatcher(nullptr);
        TestServer s;
        EXPECT_FALSE(s.Create("Velk")) << "no watcher";
        EXPECT_EQ(s.GetLastError(), ENOSYS);
        velk::SetFdWatcher(&rt.watcher);
    }
}

TEST(DdeServer, ASocketAnotherInstanceAnswersIsLeftToIt)
{
    RuntimeFolder rt;
    // "another instance": a socket listening there
    const std::string path = rt.path + "/Velk.dde";
    const int fd = BoundSocket(path, true);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ::stat(path.c_str(), &before);
    {
        TestServer s;
        // True does not mean that this server is serving; a caller who needs to know has to ask
        // IsServing().
        EXPECT_TRUE(s.Create("Velk")) << "no failure message for the user";
        EXPECT_EQ(s.GetLastError(), 0);
        EXPECT_FALSE(s.IsServing());
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0) << "the other instance's socket stays";
    // A socket that was removed and bound anew would normally have another inode, so this shows
    // more than that some file is there.
    EXPECT_EQ(before.st_ino, after.st_ino);
    ::close(fd);
}

TEST(DdeServer, TheClientsTimeLimit)
{
    RuntimeFolder rt;
    // a socket that takes connections and never answers
    const std::string path = rt.path + "/Mute.dde";
    // Connections wait in the queue of this socket, which nobody accepts from. The client
    // therefore connects and can fail only in its wait for the answer, after 200 ms.
    const int fd = BoundSocket(path, true);
    ASSERT_GE(fd, 0);
    bool result = true;
    std::string text, error;
    EXPECT_EQ(Transact("Mute", {MessageKind::Execute, "Velk", "[X]"}, 200, result, text, error), 2);
    EXPECT_EQ(error, "no answer in time");
    ::close(fd);
    // The file is still there but nobody listens on it any more. The return value is the same 2,
    // and only the error text tells the two cases apart.
    EXPECT_EQ(Transact("Mute", {MessageKind::Execute, "Velk", "[X]"}, 200, result, text, error), 2);
    EXPECT_NE(error.find("no server answers"), std::string::npos) << error;
}

TEST(DdeServer, HostileFramesEndTheirConnectionAndTheServerGoesOn)
{
    // The test's own sends pass MSG_NOSIGNAL, so with the default action restored only a send by
    // the server could raise the signal.
    std::signal(SIGPIPE, SIG_DFL);   // a send into a closed socket would kill the test
    RuntimeFolder rt;
    TestServer server;
    ASSERT_TRUE(server.Create("Velk"));
    const std::string frame = EncodeRequest({MessageKind::Execute, "Velk", "[YES]"});
    // The first three fail by their length alone and the next two only when the whole payload is
    // decoded. The last is the 15-byte frame cut to 13: its header promises 11 bytes of payload
    // and 9 come.
    const std::string hostile[] = {
        Header(kMaxFramePayload + 1) + std::string(64, 'x'),          // oversize
        Header(0xFFFFFFFF),                                            // huge
        Header(0),                                                     // empty
        Header(5) + "QVelk",                                           // unknown kind
        Header(5) + "EVelk",                                           // no NUL after the topic
        frame.substr(0, frame.size() - 2),                             // truncated, then the client goes
    };
    for (const std::string& bytes : hostile) {
        const int fd = RawConnect(server.SocketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        // The other cases are wrong as they stand, but a cut frame looks like a slow client until
        // its data ends. Only the sending side is shut, so the test can still see the server
        // close. Comparing addresses works because the loop variable is a reference into the
        // array.
        if (&bytes == &hostile[5])
            ::shutdown(fd, SHUT_WR);
        bool closed = false;
        EXPECT_EQ(ReadUntilClosed(rt.watcher, fd, closed), "") << "no answer";
        EXPECT_TRUE(closed);
        ::close(fd);
    }
    EXPECT_EQ(server.topic.calls, 0);

    // a client that goes before its answer: the server does not die of it
    {
        const int fd = RawConnect(server.SocketPath());
        // The frame is whole and already queued when the client closes, so the trouble can come
        // only with the sending of the answer.
        ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
        ::close(fd);
        for (int i = 0; i < 20; ++i)
            rt.watcher.RunOnce(5);
    }
    // two frames back to back on one connection: two answers
    {
        const int fd = RawConnect(server.SocketPath());
        const std::string two = frame + EncodeRequest({MessageKind::Execute, "Velk", "[NO]"});
        ::send(fd, two.data(), two.size(), MSG_NOSIGNAL);
        std::string got;
        // An answer without text is 5 bytes, so 10 bytes mean that both have come. The answers
        // must keep the order of the frames.
        for (int i = 0; i < 200 && got.size() < 10; ++i) {
            rt.watcher.RunOnce(10);
            char buf[64];
            const long n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
        }
        EXPECT_EQ(got, EncodeAnswer(true, "") + EncodeAnswer(false, ""));
        ::close(fd);
    }
    EXPECT_TRUE(Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"}).result);
}

TEST(DdeServer, APeerOfAnotherUserGetsNoAnswer)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to start a child of another user";
    RuntimeFolder rt;
    TestServer server;
    ASSERT_TRUE(server.Create("Velk"));
    // Let the other user reach the socket file, so that only the peer check
    // stands in its way.
    ::chmod(rt.path.c_str(), 0755);
    ::chmod(server.SocketPath().c_str(), 0666);
    const std::string frame = EncodeRequest({MessageKind::Execute, "Velk", "[YES]"});
    // The child is the other user and the parent stays the server. The child has to leave through
    // _exit, because a normal return would run its copies of the destructors and remove the folder
    // the parent still uses. Its exit codes name the step that failed: 10 for the change of user,
    // 11 for the connection, 12 for anything but a close without data.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(5);
        // The group goes first, since the process may no longer change it once it has given up
        // root.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = RawConnect(server.SocketPath());
        if (fd < 0)
            ::_exit(11);
        ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char buf[16];
        // the server closes without a byte (a reset when it closed before
        // it read what was sent)
        const long n = ::recv(fd, buf, sizeof buf, 0);
        ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 12);
    }
    // The value -1 does not count as a normal exit, so a child that was never reaped fails at
    // WIFEXITED.
    int status = -1;
    // The child can be refused only while the watcher turns here, so waitpid must not block.
    for (int i = 0; i < 500; ++i) {
        rt.watcher.RunOnce(10);
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(server.topic.calls, 0);
    ::chmod(rt.path.c_str(), 0700);
    EXPECT_TRUE(Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"}).result) << "the user is served";
}

// ---- bursts, idle peers and the descriptor limit ----

TEST(DdeServer, ABurstOfClientsWhileTheServerIsBusyIsServedWhole)
{
    RuntimeFolder rt;
    TestServer server;
    ASSERT_TRUE(server.Create("Velk"));
    constexpr int kClients = 200;   // under the connection limit of a 1024-descriptor process
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    // The vector has its full size before the threads start, and each thread writes only its own
    // element, so no lock is needed.
    std::vector<ClientResult> results(kClients);
    std::vector<std::thread> clients;
    // The index is captured by copy, because the loop changes it while the threads already run.
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            ClientResult& r = results[static_cast<size_t>(i)];
            // The 20 seconds have to cover the pause below and the wait while the other clients
            // are served.
            r.rc = Transact("Velk", {MessageKind::Execute, "Velk", "[YES]"}, 20000, r.result, r.text, r.error);
            ++done;
        });
    // all connect while the server does something else for a moment
    go = true;
    // Nobody turns the watcher during these 300 ms, so the connections have to wait in the
    // listening queue without being lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each thread counts itself only after Transact() has returned, so done reaches 200 when no
    // client needs the server any more. The bound on i keeps a failure from hanging the test.
    for (int i = 0; i < 100000 && done < kClients; ++i)
        rt.watcher.RunOnce(20);
    for (std::thread& t : clients)
        t.join();
    int answered = 0;
    std::string firstError;
    for (const ClientResult& r : results) {
        if (r.rc == 0 && r.result)
            ++answered;
        else if (firstError.empty())
            firstError = r.error;
    }
    EXPECT_EQ(answered, kClients) << firstError;
    EXPECT_EQ(server.topic.calls, kClients);
}

TEST(DdeServer, AMessageLongerThanAFrameIsRefused)
{
    RuntimeFolder rt;
    // The command alone is kMaxFramePayload + 2 bytes long, before kind, topic and NUL are added.
    const RequestMessage longCommand{MessageKind::Execute, "Velk", "[" + std::string(kMaxFramePayload, 'A') + "]"};
    bool result = true;
    std::string text, error;
    // no server: that is what the client says
    EXPECT_EQ(Transact("Velk", longCommand, 2000, result, text, error), 2);
    EXPECT_NE(error.find("no server answers"), std::string::npos) << error;

    TestServer server;
    ASSERT_TRUE(server.Create("Velk"));
    const ClientResult r = Call(rt.watcher, longCommand);
    // With a server present the same message ends like a refusal by a handler, rc 0 and result
    // false, though no handler sees it: calls stays 0 below.
    EXPECT_EQ(r.rc, 0) << r.error;
    EXPECT_FALSE(r.result);
    // Here the body just fills the limit, and the 6 bytes of kind, topic and NUL take the payload
    // over it.
    const ClientResult item = Call(rt.watcher, {MessageKind::Request, "Velk", std::string(kMaxFramePayload, 'i')});
    EXPECT_EQ(item.rc, 0) << item.error;
    EXPECT_FALSE(item.result);
    EXPECT_EQ(server.topic.calls, 0);
    EXPECT_TRUE(Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"}).result);
}

TEST(DdeServer, AConnectionWithoutAWholeFrameInTimeIsClosed)
{
    std::signal(SIGPIPE, SIG_DFL);
    RuntimeFolder rt;
    TestServer server;
    server.SetIdleTimeLimitMs(200);
    ASSERT_TRUE(server.Create("Velk"));
    const std::string frame = EncodeRequest({MessageKind::Execute, "Velk", "[YES]"});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The frame has 15 bytes: 2 are half of the header, and 7 are the header with 3 of its 11
    // payload bytes. The last case shows that a client already served is closed as well once it
    // stays silent.
    const Case cases[] = {
        {"nothing sent", ""},
        {"half a header", frame.substr(0, 2)},
        {"half a frame", frame.substr(0, frame.size() / 2)},
        {"a frame, then silence", frame},
    };
    for (const Case& c : cases) {
        const int fd = RawConnect(server.SocketPath());
        ASSERT_GE(fd, 0);
        if (!c.bytes.empty()) {
            ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        }
        bool closed = false;
        const std::string got = ReadUntilClosed(rt.watcher, fd, closed);
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(got, &c == &cases[3] ? EncodeAnswer(true, "") : "") << c.what;
        ::close(fd);
    }
    // The server has let go of its own ends too, so silent clients do not add up.
    EXPECT_EQ(server.ConnectionCount(), 0u);
    EXPECT_TRUE(Call(rt.watcher, {MessageKind::Execute, "Velk", "[YES]"}).result);
}

// CPU time of a process, in seconds (user and system, from /proc).
double ProcessCpuSeconds(pid_t pid)
{
    const std::string stat = velk::test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in brackets and may itself hold spaces or brackets, so the fields
    // are counted from the last closing one.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    std::string field;
    // Starts after the bracket and the space behind it, and runs one step past the end so that the
    // last field is stored as well.
    for (size_t i = close + 2; i <= stat.size(); ++i) {
        if (i == stat.size() || stat[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += stat[i];
        }
    }
    // fields from the state on: utime and stime are the 12th and 13th
    if (fields.size() < 13)
        return -1;
    // The times are in clock ticks: 150 and 50 ticks at 100 a second give 2.0 seconds.
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A connection that may fail (the backlog of a stuck server is full).
int TryConnect(const std::string& path)
{
    const sockaddr_un addr = UnixAddress(path);
    // A blocking connect would wait for room in a full queue, and the test would hang with the
    // server.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(DdeServer, IdleClientsPastTheDescriptorLimitMakeRoomAndTheServerRests)
{
    RuntimeFolder rt;
    constexpr rlim_t kLimit = 64;
    // The server gets a process of its own, so that the low descriptor limit does not bind the
    // test and its CPU time can be measured alone. The child never leaves its loop; SIGKILL ends
    // it below, or the alarm if the test itself is stuck.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // the server, with few descriptors
        ::alarm(60);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(10);
        TestServer server;
        if (!server.Create("Velk"))
            ::_exit(11);
        for (;;)
            rt.watcher.RunOnce(1000);
    }
    const std::string path = rt.path + "/Velk.dde";
    // The socket file is the sign that the child has come as far as binding; the wait is at most
    // 500 times 10 ms.
    for (int i = 0; i < 500 && ::access(path.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // more idle clients than the server has descriptors
    std::vector<int> idle;
    // There are 74 attempts against a limit of 64. Some may fail on a full queue, and only the
    // connections made are kept.
    for (rlim_t i = 0; i < kLimit + 10; ++i) {
        if (const int fd = TryConnect(path); fd >= 0)
            idle.push_back(fd);
    }
    bool result = false;
    std::string text, error;
    // The idle clients are still connected, so this one gets an answer only if the server gives up
    // some of them.
    EXPECT_EQ(Transact("Velk", {MessageKind::Execute, "Velk", "[YES]"}, 5000, result, text, error), 0) << error;
    EXPECT_TRUE(result);
    // the idle clients held, the server waits without working
    const double cpuBefore = ProcessCpuSeconds(child);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const double cpu = ProcessCpuSeconds(child) - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    // A server that kept waking for a connection it cannot accept would use nearly the whole
    // second, while a waiting one uses next to none. Half leaves room for a busy machine.
    EXPECT_LT(cpu, wall / 2) << "the server spins";
    EXPECT_EQ(Transact("Velk", {MessageKind::Execute, "Velk", "[YES]"}, 5000, result, text, error), 0) << error;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal means that the child was still running its loop; 10 or 11 here would mean
    // that it failed while starting.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the server ended early: " << WEXITSTATUS(status);
    for (const int fd : idle)
        ::close(fd);
}

} // namespace
