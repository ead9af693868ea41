// The printer commands and description lines of the box, line and fill area.
// Expected lines are written out by hand from the command formats with the
// test label's geometry (ShapeTestSupport.h):
//   rotation 180: X = left - 25 (head right) or left - 41 (head left),
//                 Y = top - 51;
//   rotation 0:   X = 816 - right + 41 (head right) or 799 - right + 42
//                 (head left), Y = 589 - bottom + 42;
//   model codes 11, 12, 13, 18: X and the extent along x times 0.94,
//   truncated.
#include "label/Box.h"
#include "label/FillArea.h"
#include "label/Line.h"
#include "tests/label/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using shapetest::Capture;
using velk::Rect;

class ShapeCommands : public shapetest::AppValues {};

struct CommandCase {
    int model;
    int rotation;
    int headOnLeft;
    bool download;
    const char* expected;
};

void ExpectCommands(const std::function<std::unique_ptr<CVel>()>& make, const std::vector<CommandCase>& cases)
{
    for (const CommandCase& c : cases) {
        theApp.m_printer.Model = c.model;
        theApp.m_bDownloadMode = c.download ? 1 : 0;
        std::unique_ptr<CVel> object = make();
        object->m_cFieldLetter = 'B';
        int field = 7;
        Capture out;
        EXPECT_EQ(shapetest::Write(*object, out.port, c.rotation, c.headOnLeft, field), -1);
        EXPECT_EQ(out.Text(), std::string(c.expected) + "\r\n")
            << "model " << c.model << " rotation " << c.rotation << " head left " << c.headOnLeft << " download "
            << c.download;
        EXPECT_EQ(field, c.download ? 8 : 7) << "only a stored format counts fields";
        EXPECT_EQ(object->m_nOutputCount, 1);
    }
}

TEST_F(ShapeCommands, BoxGivesHeightBeforeWidth)
{
    // Box (141, 91)-(341, 191): width 200, height 100, thickness 3.
    auto make = [] {
        auto box = std::make_unique<CBox>(1, 3);
        box->SetBounds(141, 91, 341, 191);
        return std::unique_ptr<CVel>(std::move(box));
    };
    ExpectCommands(make, {
        {14, 180, 0, false, "?46&116,40,100,200,3"},
        {14, 180, 1, false, "?46&100,40,100,200,3"},
        {14, 0, 0, false, "?46&516,440,100,200,3"},
        {14, 0, 1, false, "?46&500,440,100,200,3"},
        {12, 180, 0, false, "?46&109,40,100,188,3"},
        {12, 180, 1, false, "?46&94,40,100,188,3"},
        {12, 0, 0, false, "?46&485,440,100,188,3"},
        {12, 0, 1, false, "?46&470,440,100,188,3"},
        {14, 180, 0, true, "?35&B,7,116,40,100,200,3"},
        {14, 0, 1, true, "?35&B,7,500,440,100,200,3"},
        {12, 180, 1, true, "?35&B,7,94,40,100,188,3"},
        {12, 0, 1, true, "?35&B,7,470,440,100,188,3"},
        // Every model code that scales x, and some that do not.
        {11, 180, 0, false, "?46&109,40,100,188,3"},
        {13, 180, 0, false, "?46&109,40,100,188,3"},
        {18, 180, 0, false, "?46&109,40,100,188,3"},
        {1, 180, 0, false, "?46&116,40,100,200,3"},
        {17, 180, 0, false, "?46&116,40,100,200,3"},
        {19, 180, 0, false, "?46&116,40,100,200,3"},
        {31, 180, 0, false, "?46&116,40,100,200,3"},
    });
}

TEST_F(ShapeCommands, LineTakesDirectionAndExtentsFromItsRectangle)
{
    // Horizontal (141, 91)-(341, 95): length 200, thickness 4, direction 2.
    auto horizontal = [] {
        auto line = std::make_unique<CLine>(1, 4);
        line->SetBounds(141, 91, 341, 95);
        return std::unique_ptr<CVel>(std::move(line));
    };
    ExpectCommands(horizontal, {
        {14, 180, 0, false, "?15&116,40,200,2,4"},
        {14, 180, 1, false, "?15&100,40,200,2,4"},
        {14, 0, 0, false, "?15&516,536,200,2,4"},
        {14, 0, 1, false, "?15&500,536,200,2,4"},
        {12, 180, 0, false, "?15&109,40,188,2,4"},
        {12, 180, 1, false, "?15&94,40,188,2,4"},
        {12, 0, 0, false, "?15&485,536,188,2,4"},
        {12, 0, 1, false, "?15&470,536,188,2,4"},
        {14, 180, 0, true, "?34&B,7,116,40,200,2,4"},
        {12, 0, 0, true, "?34&B,7,485,536,188,2,4"},
    });
    // Vertical (141, 91)-(144, 291): length 200 along y, never scaled.
    auto vertical = [] {
        auto line = std::make_unique<CLine>(1, 3);
        line->SetBounds(141, 91, 144, 291);
        return std::unique_ptr<CVel>(std::move(line));
    };
    ExpectCommands(vertical, {
        {14, 180, 0, false, "?15&116,40,200,0,3"},
        {14, 180, 1, false, "?15&100,40,200,0,3"},
        {14, 0, 0, false, "?15&713,340,200,0,3"},
        {14, 0, 1, false, "?15&697,340,200,0,3"},
        {12, 180, 0, false, "?15&109,40,200,0,3"},
        {12, 180, 1, false, "?15&94,40,200,0,3"},
        {12, 0, 0, false, "?15&670,340,200,0,3"},
        {12, 0, 1, false, "?15&655,340,200,0,3"},
        {12, 0, 1, true, "?34&B,7,655,340,200,0,3"},
    });
}

TEST_F(ShapeCommands, LineEdgeCases)
{
    // Model 12: 100 dots at X = 100 become X 94 and, along x only, length 94.
    auto line = [](Rect r, int lengthField, int horizontalField) {
        return [r, lengthField, horizontalField] {
            auto l = std::make_unique<CLine>(1, 2);
            l->m_rect = r;
            l->m_nLength = lengthField;
            l->m_bHorizontal = horizontalField;
            return std::unique_ptr<CVel>(std::move(l));
        };
    };
    ExpectCommands(line(Rect(141, 91, 241, 93), 100, 1), {{12, 180, 1, false, "?15&94,40,94,2,2"}});
    ExpectCommands(line(Rect(141, 91, 143, 191), 100, 0), {{12, 180, 1, false, "?15&94,40,100,0,2"}});
    // A square prints as vertical: direction 0, length H, thickness W.
    ExpectCommands(line(Rect(141, 91, 151, 101), 10, 1), {{14, 180, 0, false, "?15&116,40,10,0,10"}});
    // The fields do not decide: a rectangle wider than high is horizontal
    // whatever the stored orientation and length say.
    ExpectCommands(line(Rect(141, 91, 171, 95), 999, 0), {{14, 180, 0, false, "?15&116,40,30,2,4"}});
}

TEST_F(ShapeCommands, FillAreaGivesWidthBeforeHeight)
{
    auto make = [] {
        auto area = std::make_unique<CFillArea>(1);
        area->SetBounds(141, 91, 341, 191);
        area->m_nPattern = 3;
        return std::unique_ptr<CVel>(std::move(area));
    };
    ExpectCommands(make, {
        {14, 180, 0, false, "?22&116,40,200,100,3"},
        {14, 180, 1, false, "?22&100,40,200,100,3"},
        {14, 0, 0, false, "?22&516,440,200,100,3"},
        {14, 0, 1, false, "?22&500,440,200,100,3"},
        {12, 180, 0, false, "?22&109,40,188,100,3"},
        {12, 180, 1, false, "?22&94,40,188,100,3"},
        {12, 0, 0, false, "?22&485,440,188,100,3"},
        {12, 0, 1, false, "?22&470,440,188,100,3"},
        {14, 180, 0, true, "?45&B,7,116,40,200,100,3"},
        {12, 0, 0, true, "?45&B,7,485,440,188,100,3"},
    });
    // A pattern number outside 0..4 (only a label file can hold one) goes
    // into the command unchanged.
    auto odd = [] {
        auto area = std::make_unique<CFillArea>(1);
        area->SetBounds(141, 91, 341, 191);
        area->m_nPattern = 9;
        return std::unique_ptr<CVel>(std::move(area));
    };
    ExpectCommands(odd, {{14, 180, 0, false, "?22&116,40,200,100,9"}});
}

TEST_F(ShapeCommands, RightEdgeOnTheHeadsLastDotPrintsAtZero)
{
    // Head right, rotation 0: X = 816 - 857 + 41.
    auto make = [] {
        auto box = std::make_unique<CBox>(1, 3);
        box->SetBounds(757, 91, 857, 191);
        return std::unique_ptr<CVel>(std::move(box));
    };
    ExpectCommands(make, {{14, 0, 0, false, "?46&0,440,100,100,3"}});
}

TEST_F(ShapeCommands, NotPrintableShapesWriteNothingAndCountNothing)
{
    for (bool download : {false, true}) {
        theApp.m_bDownloadMode = download;
        std::vector<std::unique_ptr<CVel>> objects;
        objects.push_back(std::make_unique<CBox>(1, 3));
        objects.push_back(std::make_unique<CLine>(2, 3));
        objects.push_back(std::make_unique<CFillArea>(3));
        for (auto& object : objects) {
            object->SetBounds(141, 91, 341, 191);
            object->m_bNotPrintable = 1;
            int field = 7;
            Capture out;
            shapetest::Write(*object, out.port, 180, 0, field);
            EXPECT_EQ(out.Text(), "") << object->GetType();
            EXPECT_EQ(field, 7);
            EXPECT_EQ(object->m_nOutputCount, 0);
        }
    }
}

TEST_F(ShapeCommands, EachCommandIsOneWriteAndCountsOnce)
{
    // Two shapes of a stored format take consecutive field numbers.
    theApp.m_bDownloadMode = 1;
    theApp.m_printer.Model = 14;
    CBox box(1, 1);
    box.SetBounds(141, 91, 151, 101);
    box.m_cFieldLetter = 'C';
    CFillArea area(2);
    area.SetBounds(141, 91, 151, 101);
    area.m_cFieldLetter = 'C';
    int field = 0;
    Capture out;
    shapetest::Write(box, out.port, 180, 0, field);
    shapetest::Write(area, out.port, 180, 0, field);
    shapetest::Write(box, out.port, 180, 0, field);
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{"?35&C,0,116,40,10,10,1", "?45&C,1,116,40,10,10,2",
                                                     "?35&C,2,116,40,10,10,1"}));
    EXPECT_EQ(field, 3);
    EXPECT_EQ(box.m_nOutputCount, 2);
    EXPECT_EQ(area.m_nOutputCount, 1);
}

// ---------------------------------------------------------------- description lines
//
// Millimetres at 8 dots/mm along x and 7.52 along y: ceil(v * 100 / d) / 100.
// Box at rotation 180, head right: X 116 -> 14.50, Y 40 -> 5.32, X + W 316
// -> 39.50, Y + H 140 -> 18.62 (1861.7 rounded up), H 100 -> 13.30,
// W 200 -> 25.00, thickness 3 -> 0.38 (37.5 rounded up).

TEST_F(ShapeCommands, DescriptionLines)
{
    CBox box(1, 3);
    box.SetBounds(141, 91, 341, 191);
    CFillArea area(1);
    area.SetBounds(141, 91, 341, 191);
    area.m_nPattern = 3;
    CLine horizontal(1, 4);
    horizontal.SetBounds(141, 91, 341, 95);
    CLine vertical(1, 3);
    vertical.SetBounds(141, 91, 144, 291);
    CBox leftOfTheHead(1, 3);
    leftOfTheHead.SetBounds(36, 91, 136, 191);

    struct Case {
        CVel* object;
        int rotation, headOnLeft;
        const char* expected;
    } cases[] = {
        {&box, 180, 0, "7,14.50,5.32,39.50,18.62,13.30,25.00,0.38;\r\n"},
        // Rotation 0, head left: X 500 -> 62.50, Y 440 -> 58.52 (5851.06),
        // X + W 700 -> 87.50, Y + H 540 -> 71.81 (7180.85).
        {&box, 0, 1, "7,62.50,58.52,87.50,71.81,13.30,25.00,0.38;\r\n"},
        {&area, 180, 0, "9,14.50,5.32,39.50,18.62,13.30,25.00,3;\r\n"},
        // Y + H 44 -> 5.86 (585.1); length 200 along x -> 25.00; thickness
        // 4 across, along y -> 0.54 (53.2).
        {&horizontal, 180, 0, "6,14.50,5.32,39.50,5.86,25.00,0.54,2;\r\n"},
        // X + W 119 -> 14.88 (1487.5); Y + H 240 -> 31.92 (3191.5); length
        // 200 along y -> 26.60 (2659.6); thickness 3 along x -> 0.38.
        {&vertical, 180, 0, "6,14.50,5.32,14.88,31.92,26.60,0.38,0;\r\n"},
        // X = 36 - 41 = -5 keeps its sign: -62.5 rounded up is -62.
        {&leftOfTheHead, 180, 1, "7,-0.62,5.32,11.88,18.62,13.30,12.50,0.38;\r\n"},
    };
    // Model 12 scales the printer's x, never the description.
    theApp.m_printer.Model = 12;
    for (const Case& c : cases)
        EXPECT_EQ(shapetest::Describe(*c.object, c.rotation, c.headOnLeft, 8.0f, 7.52f), c.expected) << c.expected;

    // A not-printable object is described like any other.
    box.m_bNotPrintable = 1;
    EXPECT_EQ(shapetest::Describe(box, 180, 0, 8.0f, 7.52f), cases[0].expected);
}

} // namespace
