// Helpers of the shape tests: a file channel that captures the command lines
// an object writes, the job geometry of a test label, and the application
// values a job sets, put back after each test.
#pragma once

#include "app/VelkApp.h"
#include "label/Vel.h"
#include "port/PrinterPort.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shapetest {

// The geometry a job composer passes for the test label: model limits 816
// dots wide, a label 800 dots wide (m_nMaxX 799) and 600 long with an
// offset of 10 (m_nMaxY 589); horizontal base 816 - 799 - 42 = -25,
// vertical base -10 - 41 = -51.
struct JobGeometry {
    int maxPrintWidth = 816;
    int maxLabelLength = 8980;
    int lastColumn = 799;
    int lastRow = 589;
    int horizontalBase = 816 - 799 - 42;
    int verticalBase = -10 - 41;
};

// A file channel into a fresh folder; Lines() closes it and gives what was
// written, cut at CR LF (the whole text through Text()).
class Capture {
public:
    Capture()
    {
        const std::string folder = velk::test::NewTempFolder("cmd");
        PortOpenParams p;
        p.deviceName = "FILE";
        p.unattended = true;
        p.documentPath = folder + "/shapes.vlk";
        m_path = folder + "/shapes.out";
        EXPECT_TRUE(port.Open(p));
    }
    std::string Text()
    {
        port.Close();
        return velk::test::ReadFile(m_path);
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        const std::string text = Text();
        size_t start = 0;
        for (;;) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                break;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
        return lines;
    }
    CPrinterPort port;

private:
    std::string m_path;
};

// Writes the object's commands with the test geometry.
inline int Write(CVel& object, CPrinterPort& port, int rotation, int headOnLeft, int& fieldNumber,
                 const JobGeometry& g = JobGeometry())
{
    int counter = 0, clock = 0, var = 0;
    return object.WritePrintCommands(port, fieldNumber, counter, clock, g.horizontalBase, g.verticalBase, 0,
                                     g.maxPrintWidth, g.maxLabelLength, g.lastColumn, g.lastRow, rotation, headOnLeft,
                                     var);
}

inline std::string Describe(CVel& object, int rotation, int headOnLeft, float dotsPerMmX, float dotsPerMmY,
                            const JobGeometry& g = JobGeometry())
{
    std::string file;
    object.ExportDescriptionLine(file, g.horizontalBase, g.verticalBase, 0, g.maxPrintWidth, g.maxLabelLength,
                                 g.lastColumn, g.lastRow, rotation, dotsPerMmX, dotsPerMmY, headOnLeft);
    return file;
}

// Puts the application's job values back after a test.
class AppValues : public ::testing::Test {
protected:
    void TearDown() override
    {
        theApp.m_printer.Model = 12;
        theApp.m_bDownloadMode = 0;
        theApp.m_nDownloadNumber = 0;
        theApp.m_nLoadVersion = 0;
        theApp.m_nSaveVersion = 410;
    }
};

} // namespace shapetest
