// The program as a user meets it: started on a virtual X display with its
// settings in a temporary home, the Tip of the Day closed, a text and a box
// made with the keyboard and the mouse, the label saved, closed, opened
// again, printed into a FILE channel, and the program left by File > Exit.
// Every step is a key press or a mouse click sent through the display; the
// test reads the screen's pixels to find the label and the X window list to
// follow the windows.
#include "tests/support/TestKit.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using velk::test::Box;
using velk::test::TopLevelWindow;

namespace {

// The colours the label view paints (0x00RRGGBB): the paper's outline.
constexpr uint32_t kPaperOutline = 0xFFFF00;

using Clock = std::chrono::steady_clock;

// Waits up to seconds for a condition, looking every 50 ms.
bool WaitFor(const std::function<bool()>& ready, double seconds = 40)
{
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    bool done = false;
    while (!done && Clock::now() < end) {
        done = ready();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    done = done || ready();
    // a slow step shows in the log
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    if (waited > 5)
        std::printf("waited %.1f s (%s)\n", waited, done ? "ready" : "not ready");
    return done;
}

// The program as a child process with its own environment.
class Program {
public:
    Program(const std::string& folder, const std::vector<std::string>& environment)
    {
        m_pid = fork();
        if (m_pid == 0) {
            // the program ends with the test, also when the test is killed
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            std::vector<char*> env;
            for (const std::string& e : environment)
                env.push_back(const_cast<char*>(e.c_str()));
            env.push_back(nullptr);
            const std::string log = folder + "/velk.log";
            if (FILE* f = std::freopen(log.c_str(), "w", stderr))
                (void)f;
            char* argv[] = {const_cast<char*>(VELK_PROGRAM), nullptr};
            execve(VELK_PROGRAM, argv, env.data());
            _exit(127);
        }
    }
    ~Program()
    {
        if (Running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running()
    {
        if (m_pid <= 0 || m_done)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_done = true;
            m_status = status;
            return false;
        }
        return true;
    }
    // The exit code, -1 while running or after a signal.
    int ExitCode()
    {
        Running();
        return m_done && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    int m_status = 0;
};

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_display = std::make_unique<velk::test::VirtualDisplay>(1024, 768, true);
        if (m_display->Name().empty())
            GTEST_SKIP() << "no Xvfb (package xvfb)";
        m_x = std::make_unique<velk::test::XDriver>(m_display->Name());
        if (!m_x->Ready())
            GTEST_SKIP() << m_x->Problem();
        m_home = velk::test::NewTempFolder("home");
        m_labels = m_home + "/labels";
        m_out = m_home + "/out";
        fs::create_directories(m_labels);
        fs::create_directories(m_out);
        fs::create_directories(m_home + "/config/Kestrion");
        fs::create_directories(m_home + "/run");
        fs::permissions(m_home + "/run", fs::perms::owner_all, fs::perm_options::replace);
        // a FILE printer, the folders, the tip shown at the start, the frame
        // over the screen
        velk::test::WriteFile(m_home + "/config/Kestrion/VELK.ini",
                              "[Printer]\nPort=FILE:\n"
                              "[Directory]\nDirEtichette=" + m_labels + "\nDirOutput=" + m_out + "\n"
                              "[Tip]\nStartUp=0\n"
                              "[Settings]\nWindowPos=0,1,-1,-1,-1,-1,0,0,1024,740\n");
        velk::test::WriteFile(m_home + "/tips.txt", "Labels are made of objects.\n");
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env = {
            "DISPLAY=" + m_display->Name(),
            "QT_QPA_PLATFORM=xcb",
            "HOME=" + m_home,
            "XDG_CONFIG_HOME=" + m_home + "/config",
            "XDG_RUNTIME_DIR=" + m_home + "/run",
            "PATH=/usr/bin:/bin",
            "LANG=C.UTF-8",
        };
        // the X libraries' own leaks are not this program's
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        if (const char* ubsan = std::getenv("UBSAN_OPTIONS"))
            env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
        return env;
    }

    std::vector<TopLevelWindow> Mapped()
    {
        std::vector<TopLevelWindow> shown;
        for (const TopLevelWindow& w : m_x->TopLevels())
            if (w.mapped)
                shown.push_back(w);
        return shown;
    }
    bool Shows(const std::string& title)
    {
        for (const TopLevelWindow& w : Mapped())
            if (w.title == title)
                return true;
        return false;
    }
    // Mapped windows other than the frame (dialogs).
    int Dialogs()
    {
        int n = 0;
        for (const TopLevelWindow& w : Mapped())
            if (w.title.rfind("Velk", 0) != 0)
                ++n;
        return n;
    }
    // The keyboard to the frame (no window manager does it here).
    void FocusFrame()
    {
        for (const TopLevelWindow& w : Mapped())
            if (w.title.rfind("Velk", 0) == 0)
                m_x->Focus(w.id);
    }
    std::string FrameTitle()
    {
        for (const TopLevelWindow& w : Mapped())
            if (w.title.rfind("Velk", 0) == 0)
                return w.title;
        return "";
    }
    Box Paper() { return velk::test::FindColour(velk::test::ReadScreenshot(m_display->FrameBufferFile()), kPaperOutline); }
    // The paper once its window is painted whole: the same box twice.
    bool PaperShown(Box& paper)
    {
        const Box first = Paper();
        if (first.Empty())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        paper = Paper();
        return paper.left == first.left && paper.top == first.top && paper.right == first.right &&
               paper.bottom == first.bottom;
    }
    // The screen point of a label dot (the view at 100%: one dot a pixel,
    // the paper drawn from dot 40).
    int X(const Box& paper, int dot) const { return paper.left - 40 + dot; }
    int Y(const Box& paper, int dot) const { return paper.top - 40 + dot; }

    // Waits for a dialog to open (and take the keys), or to close.
    ::testing::AssertionResult DialogOpens(const char* what)
    {
        if (WaitFor([&] { return Shows(what); })) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << what << " did not open; windows: " << Listing() << "; screen "
                                             << SaveScreen("not-opened");
    }
    ::testing::AssertionResult DialogsClose(const char* what)
    {
        if (WaitFor([&] { return Dialogs() == 0; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " did not close; windows: " << Listing() << "; screen "
                                             << SaveScreen("not-closed");
    }
    std::string Listing()
    {
        std::string s;
        for (const TopLevelWindow& w : Mapped())
            s += "[" + w.title + "] ";
        return s;
    }
    // Opens a menu of the menu bar with Alt and its letter, then moves
    // right across the bar; waits for each popup.
    ::testing::AssertionResult OpenMenu(const char* letter, int right = 0)
    {
        FocusFrame();
        m_x->Key(letter, {"Alt_L"});
        if (!WaitFor([&] { return Dialogs() > 0; }, 10))
            return ::testing::AssertionFailure() << "no menu for Alt+" << letter << "; " << SaveScreen("no-menu");
        for (int i = 0; i < right; ++i) {
            m_x->Key("Right");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return ::testing::AssertionSuccess();
    }
    // Chooses an item of the open menu by its letter.
    ::testing::AssertionResult Choose(const char* letter)
    {
        m_x->Key(letter);
        if (!WaitFor([&] { return Dialogs() == 0; }, 10))
            return ::testing::AssertionFailure() << "the menu stayed open; " << SaveScreen("menu-open");
        return ::testing::AssertionSuccess();
    }
    std::string Log() const { return velk::test::ReadFile(m_home + "/velk.log"); }
    // The screen as a PPM picture in the output folder, for review.
    std::string SaveScreen(const std::string& name)
    {
        const velk::test::Screenshot shot = velk::test::ReadScreenshot(m_display->FrameBufferFile());
        std::string ppm = "P6\n" + std::to_string(shot.width) + " " + std::to_string(shot.height) + "\n255\n";
        for (uint32_t p : shot.pixels) {
            ppm += static_cast<char>(p >> 16);
            ppm += static_cast<char>(p >> 8);
            ppm += static_cast<char>(p);
        }
        const std::string path = velk::test::OutputFolder() + "/" + name + ".ppm";
        velk::test::WriteFile(path, ppm);
        return path;
    }

    std::unique_ptr<velk::test::VirtualDisplay> m_display;
    std::unique_ptr<velk::test::XDriver> m_x;
    std::string m_home, m_labels, m_out;
};

TEST_F(RealProgram, MakesALabelSavesOpensPrintsAndExitsThroughMenusAndMouse)
{
    Program velk(m_home, Environment());
    // the frame and the Tip of the Day
    ASSERT_TRUE(WaitFor([&] { return Shows("Tip of the Day"); }, 90)) << Listing() << Log();
    ASSERT_EQ(FrameTitle(), "Velk") << Listing();
    m_x->Key("Return");
    ASSERT_TRUE(DialogsClose("the tip"));

    // the new label of the start-up
    Box paper;
    ASSERT_TRUE(WaitFor([&] { return PaperShown(paper); })) << Listing();

    // a printer text: the text tool is the first tool; a click in the label
    // opens its properties, whose Data field is the sixth after the type
    m_x->Click(X(paper, 120), Y(paper, 80));
    ASSERT_TRUE(DialogOpens("Text"));
    for (int i = 0; i < 6; ++i)
        m_x->Key("Tab");
    m_x->Type("HELLO");
    m_x->Key("Return");
    ASSERT_TRUE(DialogsClose("Text"));

    // a box, dragged out with the box tool (Objects > Box: the fourth menu)
    ASSERT_TRUE(OpenMenu("f", 3));
    ASSERT_TRUE(Choose("o"));
    m_x->Drag(X(paper, 100), Y(paper, 150), X(paper, 300), Y(paper, 250));

    // File > Save: the Save As dialog takes the path
    const std::string label = m_labels + "/Shop.vlk";
    ASSERT_TRUE(OpenMenu("f"));
    m_x->Key("s");
    ASSERT_TRUE(DialogOpens("Save As"));
    m_x->Key("a", {"Control_L"});
    m_x->Type(label);
    m_x->Key("Return");
    ASSERT_TRUE(DialogsClose("Save As"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(label) && fs::file_size(label) > 0; })) << Listing();
    const std::string saved = velk::test::ReadFile(label);
    EXPECT_NE(saved.find("HELLO"), std::string::npos);
    EXPECT_NE(saved.find("CBox"), std::string::npos);

    // File > Close, then File > Open of the saved label
    ASSERT_TRUE(OpenMenu("f"));
    ASSERT_TRUE(Choose("c"));
    ASSERT_TRUE(WaitFor([&] { return Paper().Empty(); })) << "the label window stayed; " << Listing();
    ASSERT_TRUE(OpenMenu("f"));
    m_x->Key("o");
    ASSERT_TRUE(DialogOpens("Open"));
    m_x->Type(label);
    m_x->Key("Return");
    ASSERT_TRUE(DialogsClose("Open"));
    ASSERT_TRUE(WaitFor([&] { return PaperShown(paper); })) << Listing();

    // the window list: the frame alone, and with the label window maximised
    // (a double click on its title bar) the caption names it once
    EXPECT_EQ(Listing(), "[Velk] ");
    // (the title bar: above the ruler, 30 pixels over the view's top)
    m_x->DoubleClick(X(paper, 200), Y(paper, 0) - 30 - 14);
    EXPECT_TRUE(WaitFor([&] { return FrameTitle() == "Velk - [Shop.vlk]"; }, 10)) << FrameTitle() << SaveScreen("maximised");

    // File > Print into the FILE channel: the Print dialog, then the output
    // file
    const std::string printed = m_out + "/Shop.out";
    ASSERT_TRUE(OpenMenu("f"));
    m_x->Key("p");
    ASSERT_TRUE(DialogOpens("Print"));
    m_x->Key("Return");
    ASSERT_TRUE(DialogOpens("Save As"));
    m_x->Key("a", {"Control_L"});
    m_x->Type(printed);
    m_x->Key("Return");
    ASSERT_TRUE(WaitFor([&] {
        return fs::exists(printed) && velk::test::ReadFile(printed).find("?14&") != std::string::npos;
    })) << Listing() << Log();
    ASSERT_TRUE(DialogsClose("printing"));
    const std::string job = velk::test::ReadFile(printed);
    velk::test::WriteFile(velk::test::OutputFolder() + "/Shop.out", job);
    // the text, the box dragged from dot (100, 150) to (300, 250) with the
    // default thickness 4 (x scaled by 0.94 on this model), one label
    EXPECT_NE(job.find(";HELLO\r\n"), std::string::npos) << job;
    EXPECT_NE(job.find("?46&55,109,100,188,4\r\n"), std::string::npos) << job;
    EXPECT_NE(job.find("?14&1\r\n\r\n\r\n"), std::string::npos) << job;

    // File > Exit: the program ends by itself
    ASSERT_TRUE(OpenMenu("f"));
    m_x->Key("x");
    ASSERT_TRUE(WaitFor([&] { return !velk.Running(); }, 60)) << Listing();
    EXPECT_EQ(velk.ExitCode(), 0) << Log();
    EXPECT_EQ(Listing(), "");
}

} // namespace
