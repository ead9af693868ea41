// One job at a time.
#include "port/PrintJob.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

using namespace velk;

namespace {

TEST(PrintJobGuard, ASecondJobIsRefusedWhileOneRuns)
{
    ScopedMessageRecorder messages;
    // The running state is asked of the class, not of a guard, so a job left held by earlier code
    // would already fail here.
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    {
        PrintJobGuard first;
        ASSERT_TRUE(first.Acquire());
        EXPECT_TRUE(PrintJobGuard::JobRunning());
        EXPECT_TRUE(first.Acquire());   // holding it already
        {
            PrintJobGuard second;
            EXPECT_FALSE(second.Acquire());
            EXPECT_FALSE(second.Held());
            EXPECT_FALSE(second.Acquire(true));   // quiet: no message
            EXPECT_FALSE(PrintJobGuard::RefuseWhileRunning());
        }
        // The refused guard going away leaves the running job's flag alone.
        EXPECT_TRUE(PrintJobGuard::JobRunning());
        // The two messages come from the plain second.Acquire() and from RefuseWhileRunning(). The
        // quiet attempt and the repeated first.Acquire() add none.
        ASSERT_EQ(messages.shown.size(), 2u);
        for (const Message& m : messages.shown) {
            EXPECT_EQ(m.textId, 123);
            EXPECT_EQ(m.text, "Process running.\nRetry !");
            EXPECT_EQ(m.flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
        }
    }
    EXPECT_FALSE(PrintJobGuard::JobRunning());
    // True means the caller may go on. With first still holding the job, the same call returned
    // false and showed a message.
    EXPECT_TRUE(PrintJobGuard::RefuseWhileRunning());
    PrintJobGuard next;
    EXPECT_TRUE(next.Acquire());
    // Release() ends the job at once, while the guard itself is still in scope.
    next.Release();
    EXPECT_FALSE(PrintJobGuard::JobRunning());
}

} // namespace
