// The port settings taken from the active printer profile and the
// application.
#include "app/VelkApp.h"
#include "port/PortProfile.h"

#include <gtest/gtest.h>

namespace {

// Builds printer settings by hand or in the global application object, converts them to port
// parameters and compares the result field by field. The first test covers the profile alone; the
// second adds the document, the application's flags and the output folder.
TEST(PortProfile, ChannelValuesOfTheActiveProfile)
{
    struct Case {
        const char* port;
        int speed;        // "PortSpeed": 0 = 2400 ... 5 = 57600
        int number;       // expected port number
        int baudIndex;    // expected index into 1200 ... 57600
        int rate;
    };
    // The expected index is the profile's speed plus one, as the rate table starts at 1200: speed
    // 2 gives index 3, 9600 baud. The number comes from the digits in the name, 0 without any.
    const Case cases[] = {
        {"COM1:", 2, 1, 3, 9600},
        {"COM12:", 0, 12, 1, 2400},
        {"COM3:", 5, 3, 6, 57600},
        {"LPT2:", 2, 2, 3, 9600},
        {"TCP/IP", 2, 0, 3, 9600},
    };
    for (const Case& c : cases) {
        PrinterSettings s;
        s.Port = c.port;
        s.PortSpeed = c.speed;
        // Parity, data bits and stop bits get different values, so a mix-up between them fails a
        // check.
        s.PortParity = 2;
        s.PortDatabits = 0;
        s.PortStopbits = 1;
        s.PortXonXoff = 1;
        s.PortFlussoHardware = 0;
        s.IPaddress = "192.168.1.100";
        s.IPport = 4001;
        PortOpenParams p = PortParamsFromProfile(s);
        EXPECT_EQ(p.deviceName, c.port);
        EXPECT_EQ(p.portNumber, c.number) << c.port;
        EXPECT_EQ(p.baudIndex, c.baudIndex) << c.port;
        // Catches a reordered rate table, which the index check alone would pass.
        EXPECT_EQ(kPortBaudRates[p.baudIndex], c.rate) << c.port;
        EXPECT_EQ(p.parityIndex, 2);
        EXPECT_EQ(p.dataBitsIndex, 0);
        EXPECT_EQ(p.stopBitsIndex, 1);
        EXPECT_TRUE(p.xonXoff);
        EXPECT_FALSE(p.hardwareFlow);
        EXPECT_EQ(p.ipAddress, "192.168.1.100");
        EXPECT_EQ(p.ipPort, 4001);
    }
}

TEST(PortProfile, AJobTakesTheLabelAndTheApplicationFlags)
{
    CVelkApp& app = theApp;
    // `app` refers to the global object, so the profile is copied before its port changes.
    PrinterSettings saved = app.m_printer;
    app.m_printer.Port = "FILE";
    app.m_general.OutputCommenti = 1;
    app.m_bUnattendedOutput = 1;
    app.m_dirs.DirOutput = "/srv/labels/out";
    PortOpenParams p = PortParamsForJob(app, "/srv/labels/Pallet.vlk", "Pallet");
    EXPECT_EQ(p.deviceName, "FILE");
    EXPECT_EQ(p.documentPath, "/srv/labels/Pallet.vlk");
    EXPECT_EQ(p.documentTitle, "Pallet");
    EXPECT_TRUE(p.commentLines);
    EXPECT_TRUE(p.unattended);
    EXPECT_EQ(p.outputFolder, "/srv/labels/out");
    EXPECT_EQ(p.eventMask, 0u);
    EXPECT_EQ(p.owner, 0);
    app.m_general.OutputCommenti = 0;
    app.m_bUnattendedOutput = 0;
    // The second call must follow the cleared flags, not repeat the first result.
    p = PortParamsForJob(app, "", "Label1");
    EXPECT_FALSE(p.commentLines);
    EXPECT_FALSE(p.unattended);
    app.m_printer = saved;
}

} // namespace
