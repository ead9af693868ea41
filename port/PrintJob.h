// One job at a time. Printing, downloads and transfers run on the
// user-interface thread and pump messages while they run, so the user can
// reach other commands meanwhile; a second job, or closing the document of
// the running one, must then be refused, never run nested.
//
//     PrintJobGuard job;
//     if (!job.Acquire())   // shows "Process running.\nRetry !" when busy
//         return;
//     ... the job; the flag is released when job goes out of scope
//
// A print job's guard lives in its printer port (CPrinterPort::Job()), so
// that the job ends at the latest when its port is deleted.
#pragma once

#include <functional>
#include <vector>

class PrintJobGuard {
public:
    PrintJobGuard() = default;
    ~PrintJobGuard() { Release(); }
    PrintJobGuard(const PrintJobGuard&) = delete;
    PrintJobGuard& operator=(const PrintJobGuard&) = delete;

    // Takes the process-wide job flag. When another job holds it: false,
    // after string 123 "Process running.\nRetry !" (warning icon) unless quiet.
    bool Acquire(bool quiet = false);
    // Runs the actions given to AtRelease (newest first), forgets the job's
    // documents and gives the flag back; nothing when not held.
    void Release();
    bool Held() const { return m_held; }

    // While held: a document the job prints (closing it is refused until
    // the job ends), and an action to run when the job ends.
    void AddDocument(const void* document);
    void AtRelease(std::function<void()> action);

    // True while any job runs.
    static bool JobRunning();
    // True while the running job prints the document.
    static bool IsJobDocument(const void* document);
    // For the commands that must not run during a job (closing the job's
    // document, an automation command): false after the message when a job
    // runs.
    static bool RefuseWhileRunning(bool quiet = false);

private:
    bool m_held = false;
    std::vector<std::function<void()>> m_atRelease;
};
