// Files named from outside are read only when they are regular files within
// their bound; whole writes leave no temporaries of writers that are gone.
#include "platform/FileIo.h"
#include "tests/support/TestKit.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using velk::test::NewTempFolder;
using velk::test::ReadFile;
using velk::test::WriteFile;

// A pid that no process has: a child that has ended and been reaped.
pid_t DeadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(ReadRegularFile, APipeWithoutAWriterIsRefusedAtOnce)
{
    const std::string fifo = velk::test::MakeFifo(NewTempFolder("fifo"));
    bool read = true, streamed = true, checked = true;
    int error = 0;
    std::string bytes;
    EXPECT_TRUE(velk::test::ReturnsWithin(fifo, 5, [&] {
        read = velk::ReadRegularFile(fifo, 1000, bytes, error);
        std::FILE* f = velk::OpenRegularFileStream(fifo);
        streamed = f != nullptr;
        if (f)
            std::fclose(f);
        checked = velk::IsReadableRegularFile(fifo);
    }));
    EXPECT_FALSE(read);
    EXPECT_EQ(error, EINVAL);
    EXPECT_FALSE(streamed);
    EXPECT_FALSE(checked);
}

TEST(ReadRegularFile, OnlyRegularFilesWithinTheBound)
{
    const std::string folder = NewTempFolder("kinds");
    WriteFile(folder + "/ten", "0123456789");
    ASSERT_EQ(::symlink((folder + "/ten").c_str(), (folder + "/link").c_str()), 0);
    // A sparse file: large by its size, nothing on disk.
    const int fd = ::open((folder + "/sparse").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 34), 0);   // 16 GiB
    ::close(fd);
    WriteFile(folder + "/empty", "");

    struct Case {
        std::string path;
        uint64_t bound;
        bool ok;
        int error;
        std::string bytes;
    };
    const Case cases[] = {
        {folder + "/ten", 10, true, 0, "0123456789"},        // exactly the bound
        {folder + "/ten", 9, false, EFBIG, ""},              // one byte above
        {folder + "/link", 10, true, 0, "0123456789"},       // a link is followed
        {folder + "/empty", 0, true, 0, ""},
        {folder + "/sparse", uint64_t(1) << 32, false, EFBIG, ""},
        {folder, 1000, false, EISDIR, ""},
        {"/dev/zero", 1000, false, EINVAL, ""},
        {"/dev/null", 1000, false, EINVAL, ""},
        {folder + "/missing", 1000, false, ENOENT, ""},
    };
    for (const Case& c : cases) {
        std::string bytes = "old";
        int error = 0;
        EXPECT_EQ(velk::ReadRegularFile(c.path, c.bound, bytes, error), c.ok) << c.path << " " << c.bound;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
        std::vector<uint8_t> raw;
        EXPECT_EQ(velk::ReadRegularFile(c.path, c.bound, raw, error), c.ok) << c.path;
        EXPECT_EQ(std::string(raw.begin(), raw.end()), c.bytes) << c.path;
        EXPECT_EQ(velk::IsReadableRegularFile(c.path, c.bound), c.ok) << c.path;
    }
    // A file whose size says nothing (as in /proc) is read to its end.
    std::string status;
    EXPECT_TRUE(velk::ReadRegularFile("/proc/self/status", 1 << 20, status));
    EXPECT_NE(status.find("Pid:"), std::string::npos);
    // The stream of a checked file reads as any other.
    std::FILE* f = velk::OpenRegularFileStream(folder + "/link");
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 10u);
    std::fclose(f);
}

TEST(WriteFileAtomically, ASaveRemovesOnlyTheTemporariesOfWritersThatAreGone)
{
    const std::string folder = NewTempFolder("atomic");
    const std::string target = folder + "/shelf.vlk";
    WriteFile(target, "PREVIOUS");
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string prefix = velk::AtomicTemporaryPrefix("shelf.vlk");
    // The temporary names the target, the host and the writer.
    if (std::string(host).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") ==
            std::string::npos &&
        std::string(host).size() <= 32)
        EXPECT_EQ(prefix, std::string(".shelf.vlk.") + host + ".");

    const std::string dead = prefix + std::to_string(DeadPid()) + ".Ab3xYz.tmp";
    const std::string mine = prefix + std::to_string(::getpid()) + ".Qw9rTy.tmp";
    const std::string running = prefix + "1.Zx8cVb.tmp";   // init runs as long as the system
    const std::string otherTarget = velk::AtomicTemporaryPrefix("other.vlk") + std::to_string(DeadPid()) + ".Ab3xYz.tmp";
    const std::string otherHost = ".shelf.vlk.elsewhere-box." + std::to_string(DeadPid()) + ".Ab3xYz.tmp";
    const std::string unnamed = ".shelf.vlk.Ab3xYz";   // no writer named: never ours to remove
    for (const std::string& name : {dead, mine, running, otherTarget, otherHost, unnamed})
        WriteFile(folder + "/" + name, "partial");

    ASSERT_TRUE(velk::WriteFileAtomically(target, "NEW LABEL"));
    EXPECT_EQ(ReadFile(target), "NEW LABEL");
    const std::set<std::string> left = velk::test::FolderEntries(folder);
    EXPECT_EQ(left, (std::set<std::string>{"shelf.vlk", mine, running, otherTarget, otherHost, unnamed}));

    // A second save finds nothing more to remove and leaves no temporary.
    ASSERT_TRUE(velk::WriteFileAtomically(target, "NEWER"));
    EXPECT_EQ(velk::test::FolderEntries(folder), left);
    EXPECT_EQ(ReadFile(target), "NEWER");
}

TEST(WriteFileAtomically, AWriterKilledPartWayLeavesATemporaryTheNextSaveRemoves)
{
    const std::string folder = NewTempFolder("killed");
    const std::string target = folder + "/big.vlk";
    WriteFile(target, "PREVIOUS");
    // The child is a save cut off before its rename: it has written part of
    // its temporary and waits there until it is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const std::string tmp = folder + "/" + velk::AtomicTemporaryPrefix("big.vlk") +
                                std::to_string(::getpid()) + ".a1B2c3.tmp";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        (void)!::write(fd, "half a label", 12);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // While its writer runs, a save keeps the temporary.
    ASSERT_TRUE(velk::WriteFileAtomically(target, "ONE"));
    EXPECT_EQ(velk::test::FolderEntries(folder).size(), 2u);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(velk::WriteFileAtomically(target, "TWO"));
    EXPECT_EQ(velk::test::FolderEntries(folder), std::set<std::string>{"big.vlk"});
    EXPECT_EQ(ReadFile(target), "TWO");
}

} // namespace
