// A virtual X display (Xvfb) for the life of the object, and a driver that
// acts on it from outside as a user would: key presses and mouse buttons
// through the XTEST extension, the screen's pixels from the frame buffer
// file that Xvfb keeps, and the list of top-level windows with their titles.
// The X libraries are loaded at run time, so the tests build without their
// development packages and skip when they are missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velk::test {

class VirtualDisplay {
public:
    // A screen of width x height x 24; with a frame buffer file when asked
    // (Screenshot then reads it).
    explicit VirtualDisplay(int width = 800, int height = 600, bool frameBufferFile = false);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", empty when Xvfb is missing or did not start.
    const std::string& Name() const { return m_display; }
    // The frame buffer file ("" without one).
    const std::string& FrameBufferFile() const { return m_frameBuffer; }

private:
    int m_pid = -1;
    std::string m_display;
    std::string m_folder;
    std::string m_frameBuffer;
};

// The screen's pixels, 0x00RRGGBB, row by row from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Empty() const { return pixels.empty(); }
};
// Reads an XWD frame buffer file of Xvfb (32 bits per pixel, TrueColor);
// empty when it is not one.
Screenshot ReadScreenshot(const std::string& xwdFile);

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;   // inclusive; empty when right < left
    bool Empty() const { return right < left || bottom < top; }
};
// The bounding box of the pixels of one colour.
Box FindColour(const Screenshot& shot, uint32_t rgb);

struct TopLevelWindow {
    unsigned long id = 0;
    std::string title;
    bool mapped = false;
};

// Input and window list of a display through XTEST.
class XDriver {
public:
    explicit XDriver(const std::string& display);
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    // False when the X libraries or the XTEST extension are missing.
    bool Ready() const { return m_display != nullptr; }
    // Why not ready.
    const std::string& Problem() const { return m_problem; }

    void MoveTo(int x, int y);
    void Press(int button);
    void Release(int button);
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // A drag with the left button, in steps.
    void Drag(int x0, int y0, int x1, int y1);
    // A key by its keysym name ("Return", "F12", "a"), with modifiers held:
    // any of "Control_L", "Shift_L", "Alt_L".
    void Key(const std::string& keysym, const std::vector<std::string>& modifiers = {});
    // Types text: letters, digits and the common punctuation of paths.
    void Type(const std::string& text);

    // Gives a top-level window the keyboard focus, as a window manager
    // does when the user clicks it.
    void Focus(unsigned long window);

    // The children of the root window (Qt's top-level windows).
    std::vector<TopLevelWindow> TopLevels();

private:
    void Sync();
    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
    std::string m_problem;
};

} // namespace velk::test
