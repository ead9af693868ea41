/*
 * Drives a CHyperLink with synthetic mouse, key and focus events and checks what it opens, what it
 * notifies, its flag bits and its colours. A recorder replaces the class-wide URL opener and
 * stores each URL, while a small dialog hosts the link, logs its notifications and answers the
 * question asked before a launch. Where a test uses both, the recorder is declared first: the
 * dialog is then destroyed while the recording opener is still installed, and only afterwards does
 * the previous opener return.
 */
#include "controls/ui/HyperLink.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace velk;
using namespace controlstest;

namespace {

// Records what the links would open; no browser ever starts.
struct OpenerRecorder {
    std::vector<QUrl> opened;
    // What the opener reports to the link; false plays a target that could not be opened.
    bool answer = true;
    CHyperLink::UrlOpener previous;
    OpenerRecorder()
    {
        // The installed function keeps a pointer to this recorder, so the recorder must stay where
        // it is until its destructor puts the previous opener back.
        previous = CHyperLink::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return answer;
        });
    }
    ~OpenerRecorder() { CHyperLink::SetUrlOpener(previous); }
};

// A dialog holding one link, recording the notifications it receives and
// answering the one before a launch.
struct LinkDialog {
    // The records outlive the window: closing it still tells the link it
    // lost the focus.
    std::vector<int> codes;
    std::vector<HyperLinkNotify> records;
    // Nonzero lets the launch go on, 0 cancels it.
    int launchAnswer = 1;
    QWidget parent;
    // Owned by the parent widget, which deletes it as its child.
    CHyperLink* link = new CHyperLink(&parent);

    LinkDialog()
    {
        link->setGeometry(0, 0, 200, 24);
        link->SetControlId(1021);
        // The slot runs directly inside the link's emit, so the answer written into the record is
        // there when the link reads it.
        QObject::connect(link, &CHyperLink::Notify, [this](HyperLinkNotify* r) {
            codes.push_back(r->code);
            if (r->code == HLN_BEFORELAUNCH)
                r->value = launchAnswer;
            // Copied after the answer is written, so a stored HLN_BEFORELAUNCH record holds
            // launchAnswer in its value.
            records.push_back(*r);
        });
        parent.resize(220, 40);
        parent.show();
    }
    void Press(Qt::MouseButton b, QPoint p = QPoint(10, 10)) { SendMouse(*link, QEvent::MouseButtonPress, p, b, b); }
    // On a release the button is already up, so it is named as the cause but is missing from the
    // held buttons.
    void Release(Qt::MouseButton b, QPoint p = QPoint(10, 10)) { SendMouse(*link, QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
    void DoubleClick(Qt::MouseButton b) { SendMouse(*link, QEvent::MouseButtonDblClick, QPoint(10, 10), b, b); }
    void Click(Qt::MouseButton b, QPoint p = QPoint(10, 10)) { Press(b, p); Release(b, p); }
};

} // namespace

TEST(HyperLink, Defaults)
{
    CHyperLink link;
    EXPECT_EQ(link.Flags(), 0x13u);
    EXPECT_EQ(link.m_crLinkBackground, MakeRgb(192, 192, 192));
    EXPECT_EQ(link.m_crLink, MakeRgb(0, 0, 255));
    EXPECT_EQ(link.m_crDisabled, MakeRgb(0, 0, 0));
    EXPECT_EQ(link.m_crVisited, MakeRgb(255, 0, 0));
    EXPECT_EQ(link.m_crHover, MakeRgb(255, 255, 0));
    EXPECT_EQ(link.LastError(), 0);
    // Null is accepted and reads back as empty text. Setting the target is enough to turn on
    // HLF_OWNRECORD, as the next test shows.
    link.SetUrl(nullptr);
    link.SetLinkText(nullptr);
    EXPECT_EQ(link.Url(), "");
    EXPECT_EQ(link.LinkText(), "");
    EXPECT_EQ(link.Flags(), 0x13u | HLF_OWNRECORD);
}

TEST(HyperLink, ModifyFlagsTouchesOnlyTheLow24Bits)
{
    CHyperLink link;
    // The first argument names bits to remove, the second bits to add, and the result is the flags
    // as they were before. Here 0x13 gains only the visited bit 0x04 and becomes 0x17; the other
    // two bits lie above the low 24 and are dropped.
    EXPECT_EQ(link.ModifyFlags(0, HLF_VISITED | HLF_OWNRECORD | HLF_BUTTONDOWN), 0x13u);
    EXPECT_EQ(link.Flags(), 0x17u);
    EXPECT_EQ(link.ModifyFlags(HLF_HOVERHIGHLIGHT | 0xFF000000u, 0), 0x17u);
    EXPECT_EQ(link.Flags(), 0x16u);
    link.SetUrl("http://www.example.com/");
    // Even a request to clear everything leaves HLF_OWNRECORD, which SetUrl has just set outside
    // the changeable range.
    link.ModifyFlags(0xFFFFFFFFu, 0);
    EXPECT_EQ(link.Flags(), static_cast<uint32_t>(HLF_OWNRECORD));
}

TEST(HyperLink, ClickOpensTheTargetAndMarksTheLinkVisited)
{
    struct Case { const char* what; const char* url; const char* text; QUrl expected; };
    const Case cases[] = {
        {"address", "http://www.example.com/velk", "Example", QUrl("http://www.example.com/velk")},
        {"empty target opens the text", "", "www.example.org", QUrl("http://www.example.org")},
        {"mail address", "mailto:labels@example.com", "Write to us", QUrl("mailto:labels@example.com")},
    };
    // A fresh recorder and dialog for each case, so no visited bit or record carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenerRecorder opener;
        LinkDialog dlg;
        dlg.link->SetUrl(c.url);
        dlg.link->SetLinkText(c.text);
        dlg.Click(Qt::LeftButton);
        // Must stop the test on failure, because the next line reads element 0.
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened[0], c.expected);
        EXPECT_EQ(dlg.link->LastError(), 0);
        EXPECT_TRUE(dlg.link->Flags() & HLF_VISITED);
        ASSERT_FALSE(dlg.records.empty());
        const HyperLinkNotify& r = dlg.records.front();
        EXPECT_EQ(r.code, HLN_BEFORELAUNCH);
        EXPECT_EQ(r.value, 1);
        EXPECT_EQ(r.sender, dlg.link);
        EXPECT_EQ(r.id, 1021);
        // The bits of the press are cleared after the release.
        EXPECT_EQ(dlg.link->Flags() & 0xE0000000u, 0u);
    }
}

TEST(HyperLink, ParentCancelsTheLaunch)
{
    OpenerRecorder opener;
    LinkDialog dlg;
    // Both ways of launching below, click and Return key, must ask the parent once each and then
    // stop: nothing is opened and the visited bit stays clear.
    dlg.launchAnswer = 0;
    dlg.link->SetUrl("http://www.example.com/");
    dlg.link->SetLinkText("Example");
    dlg.Click(Qt::LeftButton);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.link, &enter);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_FALSE(dlg.link->Flags() & HLF_VISITED);
    EXPECT_EQ(dlg.codes, (std::vector<int>{HLN_BEFORELAUNCH, HLN_BEFORELAUNCH}));
    Picture(*dlg.link, "hyperlink-cancelled.png");
}

TEST(HyperLink, EnterLaunchesAndAReleaseOutsideDoesNot)
{
    OpenerRecorder opener;
    LinkDialog dlg;
    dlg.link->SetUrl("https://www.example.com/");
    dlg.Press(Qt::LeftButton);
    // The link is 200 pixels wide, so x = 300 lies past its right edge.
    dlg.Release(Qt::LeftButton, QPoint(300, 10));   // dragged off the link
    EXPECT_TRUE(opener.opened.empty());
    // The keypad's Enter has a key code of its own, different from the Key_Return used above, and
    // arrives with a modifier. The count of 1 also shows that the abandoned press opened nothing
    // later.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(dlg.link, &enter);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST(HyperLink, FailedOrRefusedLaunchesReportAnError)
{
    OpenerRecorder opener;
    LinkDialog dlg;
    opener.answer = false;
    dlg.link->SetUrl("http://www.example.com/");
    dlg.link->Launch();
    // A failed opening leaves an error code, yet the link still counts as visited.
    EXPECT_NE(dlg.link->LastError(), 0);
    EXPECT_TRUE(dlg.link->Flags() & HLF_VISITED);

    // A record given whole is used unchanged: a verb other than opening is
    // not carried out, and nothing ever runs as a command.
    opener.answer = true;
    // The failed launch was recorded too, because the opener stores the URL before it answers.
    opener.opened.clear();
    ShellExecuteRecord rec;
    rec.verb = "print";
    rec.file = "/tmp/label.vlk";
    // Handing over a whole record takes away the HLF_OWNRECORD bit that SetUrl had set.
    dlg.link->SetShellExecuteInfo(rec);
    EXPECT_FALSE(dlg.link->Flags() & HLF_OWNRECORD);
    dlg.link->Launch();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_NE(dlg.link->LastError(), 0);

    rec.verb = "open";
    rec.file = "/tmp/readme.txt";
    rec.parameters = "; rm -rf ~";
    dlg.link->SetShellExecuteInfo(rec);
    dlg.link->Launch();
    ASSERT_EQ(opener.opened.size(), 1u);
    // The parameters are left out: the opener gets the plain file URL. The successful launch also
    // resets the error left by the print verb.
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile("/tmp/readme.txt"));
    EXPECT_EQ(dlg.link->LastError(), 0);

    // Nothing to open.
    CHyperLink lone;
    // No link text is set, so falling back on the text finds nothing to open either.
    lone.SetUrl("");
    lone.Launch();
    EXPECT_NE(lone.LastError(), 0);
}

TEST(HyperLink, NoParentNoNotification)
{
    OpenerRecorder opener;
    CHyperLink link;
    int notified = 0;
    QObject::connect(&link, &CHyperLink::Notify, [&](HyperLinkNotify*) { ++notified; });
    link.SetUrl("http://www.example.com/");
    // Without a parent there is nobody to ask, so the launch goes ahead although a slot is
    // connected to the signal.
    link.Launch();
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST(HyperLink, MouseButtonNotifications)
{
    using Step = std::function<void(LinkDialog&)>;
    struct Case { const char* what; std::vector<Step> steps; std::vector<int> expected; };
    // The button is captured by value, since the parameter is gone by the time the step runs.
    auto press = [](Qt::MouseButton b) { return Step([b](LinkDialog& d) { d.Press(b); }); };
    auto release = [](Qt::MouseButton b) { return Step([b](LinkDialog& d) { d.Release(b); }); };
    auto dbl = [](Qt::MouseButton b) { return Step([b](LinkDialog& d) { d.DoubleClick(b); }); };
    const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
    // A double click arrives as press, release, double click, release. For the right button the
    // first release gives HLN_RCLICK, the double click HLN_RDBLCLK, and the last release nothing;
    // the third case shows that a later click counts normally again.
    const Case cases[] = {
        {"right click", {press(R), release(R)}, {HLN_RCLICK}},
        {"right double click", {press(R), release(R), dbl(R), release(R)}, {HLN_RCLICK, HLN_RDBLCLK}},
        {"right double click, then a click", {press(R), release(R), dbl(R), release(R), press(R), release(R)},
         {HLN_RCLICK, HLN_RDBLCLK, HLN_RCLICK}},
        {"middle click", {press(M), release(M)}, {HLN_MCLICK}},
        {"middle double click", {press(M), release(M), dbl(M), release(M)}, {HLN_MCLICK, HLN_MDBLCLK}},
        // The second press of a double click is no press: its release launches nothing.
        {"left double click", {press(L), release(L), dbl(L), release(L)}, {HLN_BEFORELAUNCH, HLN_DBLCLK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenerRecorder opener;
        LinkDialog dlg;
        // The refusal keeps the left button case from opening anything, while HLN_BEFORELAUNCH
        // still marks the click.
        dlg.launchAnswer = 0;
        for (const Step& s : c.steps)
            s(dlg);
        // Focus changes may interleave with the clicks; only the mouse codes count here.
        std::vector<int> mouse;
        for (int code : dlg.codes)
            if (code != HLN_SETFOCUS && code != HLN_KILLFOCUS)
                mouse.push_back(code);
        EXPECT_EQ(mouse, c.expected);
    }
}

TEST(HyperLink, PointerAndFocusNotifications)
{
    OpenerRecorder opener;
    LinkDialog dlg;
    const QPoint inside(20, 8);
    SendMouse(*dlg.link, QEvent::MouseMove, inside);
    EXPECT_TRUE(dlg.link->Flags() & HLF_TRACKING);
    SendMouse(*dlg.link, QEvent::MouseMove, inside + QPoint(1, 0));   // already tracked: nothing new
    EXPECT_EQ(dlg.codes, (std::vector<int>{HLN_MOUSEENTER}));
    // The record carries screen coordinates, not positions within the link.
    EXPECT_EQ(dlg.records[0].x, dlg.link->mapToGlobal(inside).x());
    EXPECT_EQ(dlg.records[0].y, dlg.link->mapToGlobal(inside).y());
    // The hover notice depends on time, so the event loop has to run past the hover time; the 300
    // ms are a margin.
    QTest::qWait(CHyperLink::kHoverTimeMs + 300);
    // (The window may become active while waiting and give the link the focus.)
    std::erase(dlg.codes, HLN_SETFOCUS);
    EXPECT_EQ(dlg.codes, (std::vector<int>{HLN_MOUSEENTER, HLN_MOUSEHOVER}));
    SendLeave(*dlg.link);
    EXPECT_FALSE(dlg.link->Flags() & HLF_TRACKING);
    EXPECT_EQ(dlg.codes, (std::vector<int>{HLN_MOUSEENTER, HLN_MOUSEHOVER, HLN_MOUSELEAVE}));

    dlg.codes.clear();
    SendMouse(*dlg.link, QEvent::MouseMove, inside);
    // Focus events are sent by hand, so the result does not depend on the window system activating
    // the window.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(dlg.link, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dlg.link, &out);
    // The tracking ended by the loss of focus brings no HLN_MOUSELEAVE.
    EXPECT_EQ(dlg.codes, (std::vector<int>{HLN_MOUSEENTER, HLN_SETFOCUS, HLN_KILLFOCUS}));
    // Losing the focus while tracked ends the tracking.
    EXPECT_EQ(dlg.link->Flags() & 0xE0000000u, 0u);
}

TEST(HyperLink, DisabledLinkIgnoresTheMouse)
{
    OpenerRecorder opener;
    LinkDialog dlg;
    dlg.link->SetUrl("http://www.example.com/");
    dlg.link->setEnabled(false);
    dlg.Click(Qt::LeftButton);
    dlg.Click(Qt::RightButton);
    // A move would report HLN_MOUSEENTER on an enabled link.
    SendMouse(*dlg.link, QEvent::MouseMove, QPoint(5, 5));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(dlg.codes.empty());
}

// The text colour shows the state: the underline is drawn solid in it.
TEST(HyperLink, ColoursByState)
{
    OpenerRecorder opener;
    LinkDialog dlg;
    dlg.link->SetLinkText("www.example.com");
    dlg.link->SetUrl("http://www.example.com/");
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), yellow = qRgb(255, 255, 0);

    QImage img = Picture(*dlg.link, "hyperlink-link.png");
    // A pixel near the lower right corner, clear of the text, shows the link background.
    EXPECT_EQ(img.pixel(dlg.link->width() - 2, dlg.link->height() - 2), qRgb(192, 192, 192));
    // Smoothed letter edges hold mixed colours, so only a minimum of exact pixels is asked for.
    // The zero counts of the previous state's colour show that it was replaced completely.
    EXPECT_GT(CountColour(img, blue), 20);
    EXPECT_EQ(CountColour(img, red), 0);

    SendMouse(*dlg.link, QEvent::MouseMove, QPoint(10, 8));
    img = Picture(*dlg.link, "hyperlink-hover.png");
    EXPECT_GT(CountColour(img, yellow), 20);
    EXPECT_EQ(CountColour(img, blue), 0);
    // Ends the hover, so that the next picture shows the visited colour.
    SendLeave(*dlg.link);

    dlg.link->Launch();
    img = Picture(*dlg.link, "hyperlink-visited.png");
    EXPECT_GT(CountColour(img, red), 20);
    EXPECT_EQ(CountColour(img, blue), 0);

    // The link is still visited here: the disabled colour takes precedence.
    dlg.link->setEnabled(false);
    img = Picture(*dlg.link, "hyperlink-disabled.png");
    EXPECT_GT(CountColour(img, black), 20);
    EXPECT_EQ(CountColour(img, red), 0);

    // The rectangle around the text: from (2, 2) to (text width + 4, text
    // height + 4), one pixel larger on every side.
    const QFontMetrics fm([&] { QFont f = dlg.link->font(); f.setUnderline(true); return f; }());
    // QRect::right() is the last column inside, hence the + 1. For a text 100 pixels wide the
    // inner rectangle ends before column 104, the enlarged one before 105, and right() gives 104.
    const QRect r = dlg.link->TextRect();
    EXPECT_EQ(r.left(), 1);
    EXPECT_EQ(r.top(), 1);
    EXPECT_EQ(r.right() + 1, fm.horizontalAdvance(QStringLiteral("www.example.com")) + 4 + 1);
    EXPECT_EQ(r.bottom() + 1, fm.height() + 4 + 1);
}
