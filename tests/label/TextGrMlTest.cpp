// The Windows-font text: its record against fixtures written from the record
// table, the line rules, measuring, drawing, rescaling, the dialog's values,
// and its printer graphic; and the download numbers of a label whose
// graphics are stored and placed. Fonts come from Qt's database (a GUI
// test), so sizes are compared with what the same font measures, never with
// fixed pixel counts.
#include "label/Ellipse.h"
#include "label/EnImage.h"
#include "label/Image.h"
#include "label/TextGrMl.h"
#include "platform/CFormat.h"
#include "tests/label/PictureTestSupport.h"
#include "tests/label/ShapeTestSupport.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace picturetest;
using shapetest::Capture;
using velk::Rect;

// Pads a face name with zero bytes to the 32 bytes it takes in the record. The name may not be
// longer than 32, since the unsigned subtraction would wrap to a huge count.
std::string Face(const std::string& name) { return name + std::string(32 - name.size(), '\0'); }

// "AB", orientation 1, Arial -40, escapement -900, weight 700, italic,
// TrueType precision 4, clipping 1, quality 2; rectangle 141, 91, 150, 99.
std::string Record(int orientation, const std::string& face, bool notPrintableWord, int notPrintable = 0)
{
    // Numbers are 16-bit words, negatives in two's complement: FFD8 is -40 and FC7C is -900. After
    // the length byte, two characters and the orientation come 13 font words, or 26 bytes, then
    // the face and four rectangle words. The tests below use these sizes as offsets.
    std::string r = S("AB") + W(orientation) + W(0xFFD8) + W(0) + W(0xFC7C) + W(0) + W(700) + W(1) + W(0) + W(0) +
                    W(0) + W(4) + W(1) + W(2) + W(0) + face + W(141) + W(91) + W(150) + W(99);
    // The closing word exists in some record versions and not in others, so the caller says
    // whether to add it.
    if (notPrintableWord)
        r += W(notPrintable);
    return r;
}

// Holds what the text tests share: printer code 14, record version 410 and usable fonts. Extent()
// measures with the same function and font as the code under test, which keeps expected sizes
// right on any system, and Make() builds a measured text at a fixed corner.
class TextGr : public shapetest::AppValues {
protected:
    void SetUp() override
    {
        theApp.m_printer.Model = 14;
        theApp.m_nLoadVersion = 410;
        // A fatal failure in SetUp keeps the test body from running, so missing fonts give one
        // clear failure instead of many wrong sizes.
        ASSERT_TRUE(TrueTypeFontsAvailable());
    }
    static velk::Size Extent(const LogFont& f, const std::string& text)
    {
        velk::Size s;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(MeasureTrueTypeText(f, text, s));
        return s;
    }
    std::unique_ptr<CTextGrMl> Make(const std::string& text, int orientation)
    {
        auto t = std::make_unique<CTextGrMl>(1);
        t->m_rect = Rect(141, 91, 141, 91);
        t->m_strText = text;
        t->m_nOrientation = orientation;
        t->m_logFont.lfHeight = -24;
        // The escapement follows from the orientation, -900 per step. It has to be set before
        // MeasureFrame(), which replaces the empty rectangle by the real extent.
        NormaliseTextGrMlFont(t->m_logFont, orientation);
        t->MeasureFrame();
        return t;
    }
};

TEST_F(TextGr, RecordByHandInEveryVersion)
{
    struct Case { int version; bool np; };
    // Versions 0 and FFFF read a record without the closing word, 360 and 410 one with it.
    for (Case c : {Case{0, false}, Case{0xFFFF, false}, Case{360, true}, Case{410, true}}) {
        theApp.m_nLoadVersion = c.version;
        const std::string record = Record(1, Face("Arial"), c.np, 1);
        CTextGrMl t;
        // The four bytes of "next" must remain unread. A reader that took the closing word in an
        // old record would eat two of them, and one that skipped it in a new record would leave
        // six.
        EXPECT_EQ(Load(t, record + "next"), 4u) << c.version;
        EXPECT_EQ(t.m_strText, "AB");
        EXPECT_EQ(t.m_nOrientation, 1);
        EXPECT_EQ(t.m_logFont.lfHeight, -40);
        EXPECT_EQ(t.m_logFont.lfEscapement, -900);
        EXPECT_EQ(t.m_logFont.lfWeight, 700);
        EXPECT_EQ(t.m_logFont.lfItalic, 1);
        EXPECT_EQ(t.m_logFont.lfOutPrecision, 4);
        EXPECT_EQ(t.m_logFont.lfQuality, 2);
        EXPECT_EQ(t.m_logFont.faceName, "Arial");
        EXPECT_EQ(t.m_bNotPrintable, c.np ? 1 : 0);
        EXPECT_EQ(t.m_nHandleMask, 0);
        // Measured again: left and top stay, the frame is the text's turned
        // extent in the font this system has.
        const velk::Size e = Extent(t.m_logFont, "AB");
        // Orientation 1 is a quarter turn, so the text's height becomes the frame's width. The
        // right and bottom edges in the record, 150 and 99, are not kept.
        EXPECT_EQ(t.m_rect, Rect(141, 91, 141 + e.cy, 91 + e.cx));
        // Written back: the same bytes with the measured frame and the WORD.
        std::string expected = Record(1, Face("Arial"), true, c.np ? 1 : 0);
        // Skips the text, the orientation, the font words, the face and the left and top words,
        // then replaces the four bytes of right and bottom.
        expected.replace(1 + 2 + 2 + 26 + 32 + 4, 4, W(141 + e.cy) + W(91 + e.cx));
        EXPECT_EQ(Store(t), expected);
    }
}

TEST_F(TextGr, OrientationOutsideItsRangeAndAFaceWithoutTerminator)
{
    CTextGrMl bad;
    // Orientations run from 0 to 3, and the first value beyond is refused with an exception
    // instead of being wrapped.
    EXPECT_THROW(Load(bad, Record(4, Face("Arial"), true)), velk::ArchiveException);
    // Fills the whole field, leaving no room for a zero byte. Reading must stop at 32 characters,
    // and storing must write all of them back.
    const std::string full(32, 'F');
    CTextGrMl t;
    Load(t, Record(0, full, true));
    EXPECT_EQ(t.m_logFont.faceName, full);
    EXPECT_EQ(Store(t).substr(1 + 2 + 2 + 26, 32), full);
}

TEST(TextGrLines, LinesAsDrawnAndAsMeasured)
{
    struct Case { const char* text; std::vector<std::string> drawn, measured; };
    // The two functions split differently. An empty text is drawn as one empty line but measured
    // as none, and a lone line feed ends a line when measuring but stays in the text when drawing.
    const Case cases[] = {
        {"", {""}, {}},
        {"A", {"A"}, {"A"}},
        {"A\r\n", {"A"}, {"A"}},                 // no empty last line
        {"A\r\nBC", {"A", "BC"}, {"A", "BC"}},
        {"A\r\nB\r\n", {"A", "B"}, {"A", "B"}},
        {"\nA\r", {"\nA"}, {"", "A"}},           // never past the end
        {"A\r", {"A"}, {"A"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawnTextLines(c.text), c.drawn) << c.text;
        EXPECT_EQ(SplitTextLines(c.text), c.measured) << c.text;
    }
}

TEST_F(TextGr, FramesOfTurnedTexts)
{
    const LogFont f = Make("A", 0)->m_logFont;
    const int line = Extent(f, "A").cy;
    const int longer = Extent(f, "AAAA").cx;
    ASSERT_GT(line, 0);
    // Makes sure the longer line really is wider, or the frame checks could not tell which line
    // set the width.
    ASSERT_GT(longer, Extent(f, "A").cx);
    for (int orientation : {0, 1, 2, 3}) {
        auto t = Make("AAAA\r\nA", orientation);
        // Odd orientations are quarter turns and swap the two sides: the two line heights then
        // make up the width.
        const bool turned = orientation % 2 == 1;
        EXPECT_EQ(t->m_rect.Width(), turned ? 2 * line : longer) << orientation;
        EXPECT_EQ(t->m_rect.Height(), turned ? longer : 2 * line) << orientation;
    }
    // A trailing CR LF measures as one line.
    EXPECT_EQ(Make("A\r\n", 0)->m_rect.Height(), line);
}

TEST_F(TextGr, DrawingLinesByOrientation)
{
    struct Case { int orientation; std::vector<std::string> text; };
    for (int orientation : {0, 1, 2, 3}) {
        auto t = Make("AB\r\nC", orientation);
        // Replaces the measured frame by one of 100 x 100 dots, so that the corners from which the
        // lines start are fixed numbers.
        t->m_rect = Rect(141, 91, 241, 191);
        velk::RecordingCanvas dc;
        t->Draw(dc, 100);
        std::vector<std::string> outs;
        for (const std::string& call : dc.calls)
            if (call.rfind("TextOut", 0) == 0 || call.rfind("FillRect", 0) == 0 || call.rfind("SetTextColor", 0) == 0)
                outs.push_back(call);
        // The recording canvas's text is |height| = 24 high: the pitch.
        const std::vector<std::vector<std::string>> expected = {
            {"TextOut 141,91 AB", "TextOut 141,115 C"},
            {"TextOut 241,91 AB", "TextOut 217,91 C"},
            {"TextOut 241,191 AB", "TextOut 241,167 C"},
            {"TextOut 141,191 AB", "TextOut 165,191 C"},
        };
        // Guards the index accesses below: one colour, one fill and two lines of text are needed.
        ASSERT_GE(outs.size(), 4u) << orientation;
        EXPECT_EQ(outs[0], "SetTextColor 000000");
        // Compares just the start of the call, as the fill colour follows the rectangle.
        EXPECT_EQ(outs[1].rfind("FillRect 141,91,241,191", 0), 0u) << outs[1];
        EXPECT_EQ(std::vector<std::string>(outs.begin() + 2, outs.end()), expected[size_t(orientation)]);
    }
    auto grey = Make("A", 0);
    grey->m_bNotPrintable = 1;
    velk::RecordingCanvas dc;
    grey->Draw(dc, 100);
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "SetTextColor C0C0C0"), dc.calls.end());
}

TEST_F(TextGr, ScaleMovesAboutTheLabelCornerAndScalesTheHeightByX)
{
    auto t = Make("AB", 0);
    t->m_rect = Rect(141, 91, 141, 91);
    // Distances are scaled from the corner at 41: (141 - 41) * 1.5 + 41 = 191 and (91 - 41) * 2 +
    // 41 = 141. The font height takes the X factor, -24 * 1.5 = -36, and the frame is then
    // measured afresh instead of being multiplied.
    t->Scale(1.5, 2.0);
    EXPECT_EQ(t->m_rect.left, 191);
    EXPECT_EQ(t->m_rect.top, 141);
    EXPECT_EQ(t->m_logFont.lfHeight, -36);
    EXPECT_EQ(t->m_rect.Height(), Extent(t->m_logFont, "AB").cy);
}

TEST_F(TextGr, DialogValuesTrailingSpaceAndEmptyText)
{
    auto t = Make("AB", 0);
    const Rect label(41, 41, 841, 641);
    // X is (141 - 41) / 8 = 12.5 and Y (91 - 41) / 8 = 6.25. The offset of 16 dots sets the Y
    // range: 16 / 8 = 2 up to (600 + 16) / 8 = 77.
    TextGrMlDialogData d = t->DialogData(label, 16, 8.0f, 8.0f);
    EXPECT_FLOAT_EQ(d.x, 12.5f);
    EXPECT_FLOAT_EQ(d.y, 6.25f);
    EXPECT_FLOAT_EQ(d.xMaximum, 100.0f);
    EXPECT_FLOAT_EQ(d.yMinimum, 2.0f);
    EXPECT_FLOAT_EQ(d.yMaximum, 77.0f);
    EXPECT_EQ(d.sample, "Arial");

    // Empty text: refused, nothing changes.
    TextGrMlDialogData empty = d;
    empty.text.clear();
    // A second change beside the empty text, to show that a refusal applies none of the values.
    empty.x = 50;
    EXPECT_FALSE(t->ApplyDialogData(empty, label, 8.0f, 8.0f));
    EXPECT_EQ(t->m_rect.left, 141);

    struct Case { int weight; int italic; const char* text; const char* kept; };
    // A weight above 400 or italic gets one space at the end, so 401 has it and an upright 400 has
    // not. A text that already ends in a space does not get another.
    const Case cases[] = {
        {700, 0, "AB", "AB "}, {400, 1, "AB", "AB "}, {700, 1, "AB", "AB "},
        {700, 0, "AB ", "AB "}, {400, 0, "AB", "AB"}, {401, 0, "A", "A "},
    };
    for (const Case& c : cases) {
        // Each case starts from the first dialog values but is applied to the same text object, so
        // the position has to survive all these confirmations.
        TextGrMlDialogData e = d;
        e.text = c.text;
        e.font.lfWeight = c.weight;
        e.font.lfItalic = static_cast<uint8_t>(c.italic);
        e.orientation = 3;
        ASSERT_TRUE(t->ApplyDialogData(e, label, 8.0f, 8.0f));
        EXPECT_EQ(t->m_strText, c.kept);
        EXPECT_EQ(t->m_logFont.lfEscapement, -2700);
        // Confirming again adds no second space.
        e.text = t->m_strText;
        ASSERT_TRUE(t->ApplyDialogData(e, label, 8.0f, 8.0f));
        EXPECT_EQ(t->m_strText, c.kept);
    }
    // OK without changes moves nothing.
    EXPECT_EQ(t->m_rect.left, 141);
    EXPECT_EQ(t->m_rect.top, 91);
}

// ---------------------------------------------------------------- printer output

int Hex(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The rows of a print block decoded back (rotation 180: top row first,
// pixels from the left).
MonoBitmap Decode(const std::vector<std::string>& lines, int width, int height, int rotation)
{
    MonoBitmap b;
    EXPECT_TRUE(b.Create(width, height));
    for (int r = 0; r < height; ++r) {
        std::string row = lines[size_t(2 + r)];
        // The first row follows the position and a semicolon on the same line. For rows without
        // one, find() gives npos, and npos + 1 wraps to 0, so the whole line is kept.
        row = row.substr(row.find(';') + 1);
        for (size_t d = 0; d < row.size(); ++d)
            for (int k = 0; k < 4; ++k)
                if (Hex(row[d]) & (8 >> k)) {
                    // A hex digit carries four pixels with the highest bit leftmost: digit 2, bit
                    // k = 1 is pixel 9. In the other rotation the same pixel is counted from the
                    // opposite corner.
                    const int i = int(d) * 4 + k;
                    if (rotation == 180)
                        b.SetPixel(i, r, true);
                    else
                        b.SetPixel(width - 1 - i, height - 1 - r, true);
                }
    }
    return b;
}

// Compares the sizes first, since pixels at the same place mean little in bitmaps of different
// size.
bool Same(const MonoBitmap& a, const MonoBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

TEST_F(TextGr, PrintedBitmapOfTheFrameInBothRotations)
{
    for (int orientation : {0, 1, 2, 3})
        for (int rotation : {180, 0}) {
            auto t = Make("Hi\r\nA", orientation);
            const int w = t->m_rect.Width(), h = t->m_rect.Height();
            MonoBitmap expected;
            ASSERT_TRUE(expected.Create(w, h));
            // Drawn by the same renderer and font as the output, so the test checks placing,
            // rotation and encoding and not the shape of the letters.
            ASSERT_TRUE(RenderTrueTypeText(t->m_logFont, orientation, t->m_strText, expected));
            int black = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    black += expected.Pixel(x, y);
            // Without this, two blank bitmaps would compare as equal and the test would pass on
            // nothing.
            EXPECT_GT(black, 10) << "the text is drawn";
            Capture out;
            int field = 0;
            shapetest::Write(*t, out.port, rotation, 0, field);
            const std::vector<std::string> lines = out.Lines();
            // Two lines come before the rows, and the closing "?17&." and one more line after
            // them.
            ASSERT_EQ(lines.size(), size_t(h) + 4);
            // With rotation 0 the position is taken from the frame's right and bottom edges, so it
            // depends on the measured size. A width of 10 would give 816 - 151 + 41 = 706.
            const int x = rotation == 180 ? 116 : 816 - (141 + w) + 41;
            const int y = rotation == 180 ? 40 : 589 - (91 + h) + 42;
            EXPECT_EQ(lines[0], velk::FormatC("xxxTTFI%d,%d;", x, y));
            EXPECT_EQ(lines[1], velk::FormatC("?22&%d,%d,%d,%d,0", x, y, w, h));
            EXPECT_EQ(lines[2].rfind(velk::FormatC("?17&%d,%d;", x, y), 0), 0u);
            EXPECT_EQ(lines[size_t(h) + 2], "?17&.");
            EXPECT_TRUE(Same(Decode(lines, w, h, rotation), expected)) << orientation << " " << rotation;
        }
}

TEST_F(TextGr, NotPrintableOrEmptyWritesNothing)
{
    auto t = Make("A", 0);
    t->m_bNotPrintable = 1;
    Capture out;
    int field = 0;
    shapetest::Write(*t, out.port, 180, 0, field);
    // Goes to the same port as the hidden text, so one comparison at the end covers both.
    auto empty = Make("", 0);
    shapetest::Write(*empty, out.port, 180, 0, field);
    EXPECT_EQ(out.Text(), "");
}

// Two pictures, a Windows-font text and an ellipse, with a not-printable
// picture between them: stored as images 0 to 3, placed as 0 to 3.
TEST_F(TextGr, StoredAndPlacedNumbersPairUp)
{
    theApp.m_bDownloadMode = 1;
    const std::string bmp = BmpFile(MonoDib({"X.X", ".X."}));
    auto picture = std::make_unique<CEnImage>(1);
    picture->m_rect = Rect(141, 91, 144, 93);
    picture->m_bytes.assign(bmp.begin(), bmp.end());
    // The source is loaded from the object's own bytes, so those have to be filled first; the
    // effects come after the picture is there.
    picture->m_source.LoadFromBytes(picture->m_bytes.data(), picture->m_bytes.size());
    picture->ApplyEffects();
    auto hidden = std::make_unique<CImage>(1);
    hidden->m_rect = Rect(141, 91, 147, 93);
    hidden->m_hDib = std::make_unique<velk::DibBlock>(MonoDib({"X.X", ".X."}).size());
    const std::string dib = MonoDib({"X.X", ".X."});
    hidden->m_hDib->assign(dib.begin(), dib.end());
    hidden->m_bNotPrintable = 1;
    auto bitmap = std::make_unique<CImage>(1);
    bitmap->m_rect = Rect(141, 91, 147, 93);
    bitmap->m_hDib = std::make_unique<velk::DibBlock>(dib.begin(), dib.end());
    auto text = Make("A", 0);
    auto ellipse = std::make_unique<CEllipse>(1, 1);
    ellipse->SetBounds(141, 91, 149, 99);
    auto nothing = std::make_unique<CEnImage>(1);   // no picture
    // The two objects that print nothing stand between the others, so a number spent on either
    // would leave a gap in the lists below.
    std::vector<CVel*> objects = {picture.get(), hidden.get(), nothing.get(), bitmap.get(), text.get(),
                                  ellipse.get()};
    for (CVel* o : objects)
        o->m_cFieldLetter = 'C';

    // Both passes start at 0 and visit the objects in the same order; the numbers pair up through
    // nothing else.
    theApp.m_nDownloadNumber = 0;
    Capture store;
    int field = 5;
    for (CVel* o : objects) {
        // 0 makes the write a storing one. The flag is set to 1 right after, ready for the placing
        // pass.
        o->m_bGraphicStored = 0;
        shapetest::Write(*o, store.port, 180, 0, field);
        o->m_bGraphicStored = 1;
    }
    std::vector<std::string> numbers;
    for (const std::string& line : store.Lines())
        if (line.rfind("?37&", 0) == 0 && line.find(';') == std::string::npos && line != "?37&.")
            numbers.push_back(line);
    EXPECT_EQ(numbers, (std::vector<std::string>{"?37&0", "?37&1", "?37&2", "?37&3"}));
    EXPECT_EQ(theApp.m_nDownloadNumber, 4);

    // Without this reset the placing pass would go on from 4 and name images that were not stored.
    theApp.m_nDownloadNumber = 0;
    Capture place;
    for (CVel* o : objects)
        shapetest::Write(*o, place.port, 180, 0, field);
    std::vector<std::string> places;
    for (const std::string& line : place.Lines())
        if (line.rfind("?36&", 0) == 0)
            places.push_back(line);
    // The second value is the field number, running from 5 to 8, and the last is the image number.
    // The first is still 5, so the storing pass used up no field numbers.
    EXPECT_EQ(places, (std::vector<std::string>{"?36&C,5,116,40,0", "?36&C,6,116,40,1", "?36&C,7,116,40,2",
                                                "?36&C,8,116,40,3"}));
    EXPECT_EQ(theApp.m_nDownloadNumber, 4);
    // Four placed objects move the field number from 5 to 9; the two skipped ones do not count.
    EXPECT_EQ(field, 9);
}

} // namespace
