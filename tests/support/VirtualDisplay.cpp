/*
 * Gives tests a private X server and the means to look at it and act on it. VirtualDisplay forks
 * Xvfb and learns its display number through a pipe; ReadScreenshot decodes an XWD picture, such
 * as the frame buffer file Xvfb keeps with -fbdir, into RGB pixels that FindColour searches.
 * XDriver connects to a display by name, sends input through XTEST and lists top-level windows.
 * Xlib is loaded at run time, and a failed connection leaves m_display null with the reason in
 * m_problem; the input calls need a live connection.
 */
#include "tests/support/VirtualDisplay.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velk::test {

// ---------------------------------------------------------------- display

VirtualDisplay::VirtualDisplay(int width, int height, bool frameBufferFile)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        return;
    if (frameBufferFile) {
        char folder[] = "/tmp/velk-xvfb-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
    }
    // Xvfb chooses a free display number and writes it to this pipe with a line feed once it takes
    // connections, so reading it also waits for the start.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_pid = fork();
    // The death signal below follows the thread that forked, so that thread must live as long as
    // the display is needed.
    if (m_pid == 0) {
        // the display ends with the test, also when the test is killed
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        if (m_folder.empty())
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
        else
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", "-fbdir", m_folder.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. exit would run the static destructors inherited from the
        // test, and the one in TestKit deletes the temporary folder.
        _exit(127);
    }
    // While the parent holds a write end, the loop would never see end of file if Xvfb died
    // without reporting a number.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
    if (!m_folder.empty())
        m_frameBuffer = m_folder + "/Xvfb_screen0";
}

VirtualDisplay::~VirtualDisplay()
{
    // After a failed fork m_pid is -1, and kill would then signal every process it may.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Waits until Xvfb is gone, so that its file can go next and then the emptied folder,
        // which rmdir demands.
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_frameBuffer.empty())
        unlink(m_frameBuffer.c_str());
    if (!m_folder.empty())
        rmdir(m_folder.c_str());
}

// ---------------------------------------------------------------- screenshot

namespace {

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

} // namespace

Screenshot ReadScreenshot(const std::string& xwdFile)
{
    Screenshot shot;
    std::ifstream in(xwdFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 25 fields of 4 bytes, so each header read below stays inside the buffer.
    if (bytes.size() < 100)
        return shot;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // the header: 25 32-bit fields, in big-endian order (else little)
    auto field = [&](int i) {
        const uint32_t be = Be32(b + 4 * i);
        // Field 1 is the format version, 7. A little-endian header stores 07 00 00 00, which Be32
        // reads as 0x07000000, so the other order is taken for every field.
        return Be32(b + 4) == 7 ? be : Le32(b + 4 * i);
    };
    if (field(1) != 7 || field(2) != 2 || field(11) != 32)
        return shot;
    const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    const uint32_t bytesPerLine = field(12), colours = field(19);
    const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
    // The header size includes the window name, and colour entries of 12 bytes follow: 160 and 256
    // entries put the pixels at 3232.
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (width == 0 || height == 0 || bytes.size() < data + size_t(bytesPerLine) * height)
        return shot;
    // Shifts value and mask down together until the mask starts at bit 0: 0x123456 under 0xFF0000
    // gives 0x12. A zero mask must leave first, or the loop would not end.
    auto channel = [](uint32_t v, uint32_t mask) {
        if (!mask)
            return 0u;
        while (!(mask & 1)) {
            mask >>= 1;
            v >>= 1;
        }
        return v & mask & 0xFF;
    };
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = b + data + size_t(y) * bytesPerLine + 4 * x;
            const uint32_t v = byteOrder == 0 ? Le32(p) : Be32(p);
            shot.pixels[size_t(y) * width + x] =
                channel(v, redMask) << 16 | channel(v, greenMask) << 8 | channel(v, blueMask);
        }
    return shot;
}

Box FindColour(const Screenshot& shot, uint32_t rgb)
{
    // Starts inside out, so the first match sets all four edges; without a match right stays -1,
    // less than left. Edges are inclusive: matches at (3,4) and (7,5) give 3,4,7,5.
    Box box{shot.width, shot.height, -1, -1};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == rgb) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// ---------------------------------------------------------------- driver

namespace {

// The few Xlib and XTEST entry points the driver uses, with their public
// signatures (Display is opaque; Window, KeySym and Time are unsigned long).
using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using SyncFn = int (*)(void*, int);
using StringToKeysymFn = unsigned long (*)(const char*);
using KeysymToKeycodeFn = unsigned char (*)(void*, unsigned long);
using DefaultRootFn = unsigned long (*)(void*);
using QueryTreeFn = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
using FetchNameFn = int (*)(void*, unsigned long, char**);
using FreeFn = int (*)(void*);
using QueryExtensionFn = int (*)(void*, int*, int*, int*, int*);
using FakeKeyFn = int (*)(void*, unsigned, int, unsigned long);
using FakeButtonFn = int (*)(void*, unsigned, int, unsigned long);
using FakeMotionFn = int (*)(void*, int, int, int, unsigned long);
using SetInputFocusFn = int (*)(void*, unsigned long, int, unsigned long);
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);

// A window that goes away between listing and asking its name is no error
// of the test (Xlib's own handler would end the process).
int IgnoreXError(void*, void*) { return 0; }

// XWindowAttributes as Xlib lays it out.
struct WindowAttributes {
    // XGetWindowAttributes fills the whole structure, so unread fields must stay, with order and
    // types unchanged, or map_state is read from the wrong place.
    int x, y, width, height, border_width, depth;
    void* visual;
    unsigned long root;
    int c_class, bit_gravity, win_gravity, backing_store;
    unsigned long backing_planes, backing_pixel;
    int save_under;
    unsigned long colormap;
    int map_installed, map_state;
    long all_event_masks, your_event_mask, do_not_propagate_mask;
    int override_redirect;
    void* screen;
};
using GetWindowAttributesFn = int (*)(void*, unsigned long, WindowAttributes*);

template <class F>
F Sym(void* lib, const char* name)
{
    // Null when the symbol is missing. The cast checks nothing, so F must match the C signature
    // exactly.
    return reinterpret_cast<F>(dlsym(lib, name));
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

XDriver::XDriver(const std::string& display)
{
    m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!m_x11 || !m_xtst) {
        m_problem = "no libX11.so.6 or libXtst.so.6 (packages libx11-6, libxtst6)";
        return;
    }
    auto open = Sym<OpenDisplayFn>(m_x11, "XOpenDisplay");
    auto query = Sym<QueryExtensionFn>(m_xtst, "XTestQueryExtension");
    if (!open || !query) {
        m_problem = "the X libraries lack XOpenDisplay or XTestQueryExtension";
        return;
    }
    // The handler holds for the whole process and outlasts this object; failed requests then pass
    // in silence.
    if (auto handler = Sym<SetErrorHandlerFn>(m_x11, "XSetErrorHandler"))
        handler(&IgnoreXError);
    m_display = open(display.c_str());
    int a, b, c, d;
    if (!m_display || !query(m_display, &a, &b, &c, &d)) {
        m_problem = "no display " + display + " with the XTEST extension";
        if (m_display)
            Sym<CloseDisplayFn>(m_x11, "XCloseDisplay")(m_display);
        m_display = nullptr;
    }
}

XDriver::~XDriver()
{
    if (m_display)
        Sym<CloseDisplayFn>(m_x11, "XCloseDisplay")(m_display);
    if (m_xtst)
        dlclose(m_xtst);
    if (m_x11)
        dlclose(m_x11);
}

void XDriver::Sync()
{
    // XSync returns once the server has handled the requests (0 keeps queued events); the pause
    // gives the program under test time to react to them.
    Sym<SyncFn>(m_x11, "XSync")(m_display, 0);
    Pause(30);
}

void XDriver::MoveTo(int x, int y)
{
    Sym<FakeMotionFn>(m_xtst, "XTestFakeMotionEvent")(m_display, -1, x, y, 0);
    Sync();
}

void XDriver::Press(int button)
{
    Sym<FakeButtonFn>(m_xtst, "XTestFakeButtonEvent")(m_display, static_cast<unsigned>(button), 1, 0);
    Sync();
}

void XDriver::Release(int button)
{
    Sym<FakeButtonFn>(m_xtst, "XTestFakeButtonEvent")(m_display, static_cast<unsigned>(button), 0, 0);
    Sync();
}

void XDriver::Click(int x, int y, int button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void XDriver::DoubleClick(int x, int y)
{
    MoveTo(x, y);
    auto button = Sym<FakeButtonFn>(m_xtst, "XTestFakeButtonEvent");
    // Sent without Press and Release, whose pauses would stretch the clicks apart and could exceed
    // the double-click time.
    for (int i = 0; i < 2; ++i) {
        button(m_display, 1, 1, 0);
        button(m_display, 1, 0, 0);
    }
    Sync();
}

void XDriver::Drag(int x0, int y0, int x1, int y1)
{
    MoveTo(x0, y0);
    Press(1);
    // Multiplying before dividing makes the last step land exactly on the target: 10 to 30 passes
    // 12, 15, 17 and ends at 30.
    for (int i = 1; i <= 8; ++i)
        MoveTo(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
    Release(1);
}

void XDriver::Key(const std::string& keysym, const std::vector<std::string>& modifiers)
{
    auto toSym = Sym<StringToKeysymFn>(m_x11, "XStringToKeysym");
    auto toCode = Sym<KeysymToKeycodeFn>(m_x11, "XKeysymToKeycode");
    auto key = Sym<FakeKeyFn>(m_xtst, "XTestFakeKeyEvent");
    for (const std::string& m : modifiers)
        key(m_display, toCode(m_display, toSym(m.c_str())), 1, 0);
    // A keycode names a key, not a character: "A" and "a" give the same one, so Shift must come in
    // modifiers.
    const unsigned code = toCode(m_display, toSym(keysym.c_str()));
    key(m_display, code, 1, 0);
    key(m_display, code, 0, 0);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        key(m_display, toCode(m_display, toSym(m->c_str())), 0, 0);
    Sync();
}

void XDriver::Type(const std::string& text)
{
    struct Named {
        char c;
        const char* keysym;
        bool shift;
    };
    // Letters and digits are their own keysym names; other characters need an entry here. The
    // shift flags fit a US keyboard layout.
    static const Named kNamed[] = {
        {'/', "slash", false},  {'.', "period", false}, {'-', "minus", false},  {'_', "underscore", true},
        {' ', "space", false},  {':', "colon", true},   {'~', "asciitilde", true}, {'+', "plus", true},
        {',', "comma", false},  {'=', "equal", false},
    };
    for (char c : text) {
        std::string sym(1, c);
        bool shift = c >= 'A' && c <= 'Z';
        for (const Named& n : kNamed)
            if (n.c == c) {
                sym = n.keysym;
                shift = n.shift;
            }
        if (shift)
            Key(sym, {"Shift_L"});
        else
            Key(sym);
    }
}

// A window that is not viewable draws an X error, which IgnoreXError swallows, so the focus
// silently stays put.
void XDriver::Focus(unsigned long window)
{
    // RevertToParent, CurrentTime
    Sym<SetInputFocusFn>(m_x11, "XSetInputFocus")(m_display, window, 2, 0);
    Sync();
}

std::vector<TopLevelWindow> XDriver::TopLevels()
{
    std::vector<TopLevelWindow> list;
    const unsigned long root = Sym<DefaultRootFn>(m_x11, "XDefaultRootWindow")(m_display);
    unsigned long r = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    if (!Sym<QueryTreeFn>(m_x11, "XQueryTree")(m_display, root, &r, &parent, &children, &count))
        return list;
    auto fetch = Sym<FetchNameFn>(m_x11, "XFetchName");
    auto attributes = Sym<GetWindowAttributesFn>(m_x11, "XGetWindowAttributes");
    auto xfree = Sym<FreeFn>(m_x11, "XFree");
    for (unsigned i = 0; i < count; ++i) {
        TopLevelWindow w;
        w.id = children[i];
        char* name = nullptr;
        // A window that vanished since the query fails here and below, yet stays in the list with
        // an empty title.
        if (fetch(m_display, children[i], &name) && name) {
            w.title = name;
            xfree(name);
        }
        WindowAttributes a{};
        if (attributes(m_display, children[i], &a))
            w.mapped = a.map_state == 2;   // IsViewable
        list.push_back(w);
    }
    if (children)
        xfree(children);
    return list;
}

} // namespace velk::test
