// The preview of printer-font texts and the index tag, on a recording canvas.
#include "label/PrinterFontMetrics.h"
#include "label/Text.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

using velk::Rect;
using Calls = std::vector<std::string>;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_printer = theApp.m_printer;
        m_addons = theApp.m_addonFonts;
        theApp.m_printer.Model = 12;
    }
    void TearDown() override
    {
        theApp.m_printer = m_printer;
        theApp.m_addonFonts = m_addons;
    }
    PrinterSettings m_printer;
    AddonFontTable m_addons{};
};

// Draws the preview of text at (100, 100) measured for the font and returns
// the calls.
Calls Preview(CText& t, int font, int orientation, int xMag, int yMag, const std::string& text, bool inverse = false,
              velk::RecordingCanvas dc = {})
{
    t.m_nFont = font;
    t.m_rect = Rect(100, 100, 100, 100);
    t.CalcPrinterTextExtent(font, orientation, xMag, yMag, static_cast<int>(text.size()), text.c_str());
    t.DrawPrinterText(dc, font, orientation, inverse, t.m_rect.left, t.m_rect.top, t.m_rect.right, t.m_rect.bottom,
                      xMag, yMag, text.c_str());
    return dc.calls;
}

TEST_F(PreviewTest, ProportionalResidentFontInEveryOrientation)
{
    // "1234" in font 7 (COMPACT 7, 10, 10, 10) on a fourth-group model:
    // 35 x 19 dots, drawn at magnifications 2 and 3.
    CText t(1);
    struct Case {
        int orientation;
        Calls calls;
    } cases[] = {
        {0,
         {"SetTextColor 000000", "CreateMonoLayer 35,19", "| SetBkTransparent 1", "| SetFont Velk COMPACT 19 0 0 400 0",
          "| TextOut 0,0 1", "| TextOut 7,0 2", "| TextOut 17,0 3", "| TextOut 27,0 4",
          "StretchMonoLayer 0,0,35,19 100,100 70,57 0"}},
        {2,
         {"SetTextColor 000000", "CreateMonoLayer 35,19", "| SetBkTransparent 1", "| SetFont Velk COMPACT 19 0 0 400 0",
          "| TextOut 0,0 1", "| TextOut 7,0 2", "| TextOut 17,0 3", "| TextOut 27,0 4",
          "StretchMonoLayer 0,0,35,19 169,156 -70,-57 0"}},
        // A quarter turn: 57 wide, 70 high; the source is 57 / 3 by 70 / 2.
        // The turned face is 17 (the cell width) high; character by
        // character at (0, p - 17), p from 35 down by each width.
        {1,
         {"SetTextColor 000000", "CreateMonoLayer 19,35", "| SetBkTransparent 1",
          "| SetFont Velk COMPACT_R 17 0 0 400 0", "| TextOut 0,18 1", "| TextOut 0,11 2", "| TextOut 0,1 3",
          "| TextOut 0,-9 4", "StretchMonoLayer 0,0,19,35 156,169 -57,-70 0"}},
        {3,
         {"SetTextColor 000000", "CreateMonoLayer 19,35", "| SetBkTransparent 1",
          "| SetFont Velk COMPACT_R 17 0 0 400 0", "| TextOut 0,18 1", "| TextOut 0,11 2", "| TextOut 0,1 3",
          "| TextOut 0,-9 4", "StretchMonoLayer 0,0,19,35 100,100 57,70 0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Preview(t, 7, c.orientation, 2, 3, "1234"), c.calls) << "orientation " << c.orientation;
}

TEST_F(PreviewTest, FixedPitchFontTurnedIsDrawnFromTheLastCharacterUp)
{
    // "ABC" in font 0 (6 x 8): a quarter turn is 8 wide and 18 high; the
    // last character at the top, each 6 further down.
    CText t(1);
    const Calls calls = Preview(t, 0, 3, 1, 1, "ABC");
    const Calls text = {"| TextOut 0,12 A", "| TextOut 0,6 B", "| TextOut 0,0 C"};
    EXPECT_EQ(Calls(calls.begin() + 4, calls.begin() + 7), text);
    EXPECT_EQ(calls[3], "| SetFont Velk STANDARD_R 6 0 0 400 0");
    EXPECT_EQ(calls.back(), "StretchMonoLayer 0,0,8,18 100,100 8,18 0");
}

TEST_F(PreviewTest, TrueTypeFacesTurnByTheEscapement)
{
    // Font 9 has no turned face: "Velk ARIALR" at the cell width (49) turned
    // by 90 degrees, the text running up from (0, H / xMag).
    CText t(1);
    const Calls calls = Preview(t, 9, 1, 1, 2, "AB");   // ARIALR 30 + 27 - 2 = 55 x 49
    EXPECT_EQ(calls[1], "CreateMonoLayer 49,55");
    // Each character is stretched to its printer width (A 30, B 27).
    EXPECT_EQ(calls[3], "| SetFont Velk ARIALR 49 30 900 400 0");
    EXPECT_EQ(calls[4], "| TextOut 0,55 A");
    EXPECT_EQ(calls[5], "| SetFont Velk ARIALR 49 27 900 400 0");
    EXPECT_EQ(calls[6], "| TextOut 0,25 B");
    EXPECT_EQ(calls.back(), "StretchMonoLayer 0,0,49,55 197,154 -98,-55 0");
}

TEST_F(PreviewTest, AdditionalFontsStretchTheirWholeText)
{
    AddonFontEntry& entry = theApp.m_addonFonts[0];
    entry = AddonFontEntry{};
    entry.cellWidth = 20;
    entry.cellHeight = 30;
    entry.widths['A' - 32] = 18;
    entry.widths['B' - 32] = 16;
    entry.bold = 1;
    entry.italic = 1;
    entry.codePage = 2;
    const std::string face = "My Face";
    std::copy(face.begin(), face.end(), entry.faceName.begin());
    CText t(1);
    // 34 x 30 at magnification 1 x 2. The recording canvas measures 8 a
    // character, so the text covers 16 x 30 (20 when turned).
    Calls calls = Preview(t, 11, 0, 1, 2, "AB");
    EXPECT_EQ(calls, (Calls{"SetTextColor 000000", "CreateMonoLayer 68,60", "| SetBkTransparent 1",
                            "| SetFont My Face 30 0 0 700 1", "| TextOut 0,0 AB",
                            "StretchMonoLayer 0,0,16,30 100,100 34,60 0"}));
    calls = Preview(t, 11, 1, 1, 2, "AB");   // 60 wide, 34 high
    EXPECT_EQ(calls, (Calls{"SetTextColor 000000", "CreateMonoLayer 60,68", "| SetBkTransparent 1",
                            "| SetFont My Face 20 0 900 700 1", "| TextOut 0,34 AB",
                            "StretchMonoLayer 0,18,20,34 159,133 -60,-34 0"}));
}

TEST_F(PreviewTest, InverseAndNotPrintableTexts)
{
    CText t(1);
    Calls calls = Preview(t, 0, 0, 1, 1, "A", true);
    EXPECT_EQ(calls.front(), "SetTextColor 000000");
    EXPECT_EQ(calls[2], "SetTextColor 000000");   // set again for the inverted copy
    EXPECT_EQ(calls.back(), "StretchMonoLayer 0,0,6,8 100,100 6,8 1");

    t.m_bNotPrintable = 1;
    calls = Preview(t, 0, 0, 1, 1, "A");
    EXPECT_EQ(calls.front(), "SetTextColor C0C0C0");
    EXPECT_EQ(calls.back(), "StretchMonoLayer 0,0,6,8 100,100 6,8 0");
    // Fonts 9 and 10 of a not-printable inverse text are merged with the brush.
    for (int font : {9, 10}) {
        calls = Preview(t, font, 0, 1, 1, "A", true);
        EXPECT_EQ(calls.back().substr(calls.back().size() - 2), " 2") << font;
    }
    calls = Preview(t, 8, 0, 1, 1, "A", true);
    EXPECT_EQ(calls.back().substr(calls.back().size() - 2), " 1");
}

TEST_F(PreviewTest, AMissingFaceFallsBackToAScalableFaceStretchedIntoEachCell)
{
    velk::RecordingCanvas dc;
    dc.missingFaces = {"Velk COMPACT", "Velk COMPACT_R"};
    CText t(1);
    Calls calls = Preview(t, 7, 0, 1, 1, "12", false, dc);
    EXPECT_EQ(calls, (Calls{"SetTextColor 000000", "CreateMonoLayer 15,19", "| SetBkTransparent 1",
                            "| SetFont DejaVu Sans Mono 19 7 0 400 0", "| TextOut 0,0 1",
                            "| SetFont DejaVu Sans Mono 19 10 0 400 0", "| TextOut 7,0 2",
                            "StretchMonoLayer 0,0,15,19 100,100 15,19 0"}));
    // Turned: the face turns by the escapement, each character running up
    // from the bottom of its place.
    calls = Preview(t, 7, 3, 1, 1, "12", false, dc);
    EXPECT_EQ(calls, (Calls{"SetTextColor 000000", "CreateMonoLayer 19,15", "| SetBkTransparent 1",
                            "| SetFont DejaVu Sans Mono 19 7 900 400 0", "| TextOut 0,15 1",
                            "| SetFont DejaVu Sans Mono 19 10 900 400 0", "| TextOut 0,8 2",
                            "StretchMonoLayer 0,0,19,15 100,100 19,15 0"}));
    // The fallback face shows the printer's own characters in Windows
    // coding: 167 is the degree sign, 155 the cent sign, 130 (850) e acute.
    calls = Preview(t, 7, 0, 1, 1, "\xA7\x9B\x82", false, dc);
    EXPECT_EQ(dc.CallsStartingWith("| TextOut").size(), 0u);
    const Calls shown = {calls[4], calls[6], calls[8]};
    EXPECT_EQ(shown, (Calls{"| TextOut 0,0 \xB0", "| TextOut 7,0 \xA2", "| TextOut 17,0 \xE9"}));
}

TEST_F(PreviewTest, DegenerateArgumentsDrawNothingOrStaySafe)
{
    velk::RecordingCanvas dc;
    CText t(1);
    t.DrawPrinterText(dc, 123, 0, false, 0, 0, 10, 10, 1, 1, "A");
    t.DrawPrinterText(dc, 0, 0, false, 10, 10, 10, 20, 1, 1, "A");
    EXPECT_TRUE(dc.calls.empty());
    // A magnification of 0 is taken as 1.
    t.DrawPrinterText(dc, 0, 1, false, 0, 0, 8, 12, 0, 0, "AB");
    EXPECT_EQ(dc.calls.back(), "StretchMonoLayer 0,0,8,12 7,11 -8,-12 0");
}

TEST_F(PreviewTest, TheTextObjectDrawsWhatThePrinterPrints)
{
    velk::RecordingCanvas dc;
    CText t(1);
    // Font 2 previews in the printer's coding: the degree sign is 167.
    t.m_nFont = 2;
    t.m_strData = "5\xB0";
    t.RecalcExtent();
    EXPECT_EQ(t.Draw(dc, 100), -1);
    EXPECT_EQ(dc.CallsStartingWith("| TextOut 0,0")[0], "| TextOut 0,0 5");
    EXPECT_EQ(dc.CallsStartingWith("| TextOut 16,0")[0], "| TextOut 16,0 \xA7");
    EXPECT_EQ(t.m_strData, "5\xB0");

    // Font 9 on model code 12 is not an OEM preview font: Windows bytes.
    dc.calls.clear();
    t.m_nFont = 9;
    t.RecalcExtent();
    t.Draw(dc, 100);
    EXPECT_EQ(dc.CallsStartingWith("| TextOut 23,0")[0], "| TextOut 23,0 \xB0");

    // A EURO text shows the converted amount.
    dc.calls.clear();
    t.m_nFont = 0;
    t.m_nDataKind = DATA_CURRENCY;
    t.m_strData = "1";
    t.m_nEuroDirection = 16;
    t.Scale(1.0, 1.0);
    t.Draw(dc, 100);
    std::string shown;
    for (const std::string& c : dc.CallsStartingWith("| TextOut "))
        shown += c.substr(c.size() - 1);
    EXPECT_EQ(shown, "1936.27");
    EXPECT_EQ(dc.calls.back(), "StretchMonoLayer 0,0,42,8 " + std::to_string(t.m_rect.left) + "," +
                                   std::to_string(t.m_rect.top) + " 42,8 0");
    EXPECT_EQ(t.m_strData, "1");
}

TEST_F(PreviewTest, IndexTags)
{
    CText t(1);
    t.m_nIndex = 3;
    t.m_strName = "TEXT003";
    struct Case {
        int kind, source;
        Calls calls;
    } cases[] = {
        {DATA_FIXED, 0,
         {"Save", "SetFont System 0 0 0 400 0", "SetBkTransparent 0", "SetTextColor FFFFFF", "SetBkColor 0000FF",
          "TextOut 50,60 3-TEXT003", "Restore", "SetTextColor 000000", "SetBkColor FFFFFF"}},
        {DATA_SOFTWARE_COUNTER, 0,
         {"Save", "SetFont System 0 0 0 400 0", "SetBkTransparent 0", "SetTextColor FFFFFF", "SetBkColor 00A000",
          "TextOut 50,60 3-TEXT003", "Restore", "SetTextColor 000000", "SetBkColor FFFFFF"}},
        {DATA_VARIABLE, SOURCE_DATABASE,
         {"Save", "SetFont System 0 0 0 400 0", "SetBkTransparent 0", "SetTextColor FFFFFF", "SetBkColor 00FF00",
          "TextOut 50,60 3-TEXT003", "SetBkColor FF0000", "TextOut 50,76 FILE:db.txt", "Restore",
          "SetTextColor 000000", "SetBkColor FFFFFF"}},
        {DATA_VARIABLE, SOURCE_SERIAL,
         {"Save", "SetFont System 0 0 0 400 0", "SetBkTransparent 0", "SetTextColor FFFFFF", "SetBkColor 00FF00",
          "TextOut 50,60 3-TEXT003", "SetBkColor FF0000", "TextOut 50,76 SER:db.txt", "Restore",
          "SetTextColor 000000", "SetBkColor FFFFFF"}},
    };
    t.m_strSource = "db.txt";
    for (const Case& c : cases) {
        t.m_nDataKind = c.kind;
        t.m_nDataSource = c.source;
        velk::RecordingCanvas dc;
        t.DrawIndexTag(dc, Rect(50, 60, 90, 90));
        EXPECT_EQ(dc.calls, c.calls) << "kind " << c.kind;
    }
}

} // namespace
