// The values the pages of the printer setup sheet hold, one per key of the
// printer parameter set, named after their keys, with the values a page
// starts with. The Printer Setup command fills them from the active set and
// takes them back on OK; the profile operations of the Model page read and
// write them into the numbered profiles.
#pragma once

#include <string>

struct PrinterSettings;

// Tab 0, "Printer model".
struct ModelPageValues {
    int ModelLISTA = -1;                 // combo 154
    int Var_Mode = 0;                    // 183 "Resend all"
    int OffsetAdj = 0;                   // 103, printer dots
    int LoopInf = 0;                     // 185
    int PartenzaAut = 0;                 // 184
    int CaratteriSpec = 0;               // 187
    int FiltroCodici = 0;                // 186
    int RTC_Mode = -1;                   // radios 182 (0) and 181 (1)
    int Charset = -1;                    // combo 216
    int PrinterSX = 0;                   // 350
    std::string NomeStampante;           // 110, at most 30 characters
    int UsaStampanteinetichetta = 0;     // 351
    int Model = 12;                      // the model code; no control
};

// Tab 1, "Communication port".
struct ComPageValues {
    int PortDatabits = 0;                // 152: 0 "7", 1 "8"
    std::string IPaddress;               // 288
    int PortParity = 0;                  // 151: 0 None, 1 Even, 2 Odd
    int IndRs485 = 0;                    // 155: "000".."254"
    int Rs485On = 0;                     // 257
    int PortStopbits = 0;                // 153: 0 "1", 1 "2"
    int PortSpeed = 2;                   // 215: 2400 .. 57600
    std::string Port;                    // 344
    int IPport = 0;                      // 290
    int PortXonXoff = 1;                 // 258
    int PortFlussoHardware = 1;          // 259
};

// Tab 2, "External signals".
struct SignalsPageValues {
    int Applicatore = 0;                 // 191
    int Outauxliv = -1;                  // 220
    int Pick = 0;                        // 189
    int Pickliv = -1;                    // 219
    int StartPr = 0;                     // 188
    int Startprliv = -1;                 // 218
    int Startprmode = -1;                // 217
    int Startprtime = 0;                 // 108, unsigned
    int StartApp = 0;                    // 190
};

// Tab 3, "Basic settings configuration".
struct ConfigPageValues {
    int CfgAbicarta = 0;                 // 367
    int CfgAbicontrasto = 0;             // 366
    int CfgAbivelocita = 0;              // 365
    int CfgEcotrimmer = 1;               // 370
    int CfgTrimmer = 50;                 // 369, 0..100 per cent
    int CfgVelocita = 80;                // 368, 0..400 mm/s
    int CfgTipocarta = 0;                // 372
    std::string CfgCustomcommandA;       // 102
    std::string CfgCustomcommandB;       // 103
};

// Tab 5, "Additional fonts selection" (the values it keeps here).
struct FontsPageValues {
    int Codepage = 0;
    int OldAddonFonts = 0;
};

// The values of all pages together.
struct SetupValues {
    ModelPageValues model;
    ComPageValues com;
    SignalsPageValues extSignals;
    ConfigPageValues config;
    FontsPageValues fonts;
};

namespace velk::setup {

// Every value from a parameter set, and back (the model code included).
void ValuesFromSettings(const PrinterSettings& set, SetupValues& values);
void SettingsFromValues(const SetupValues& values, PrinterSettings& set);

} // namespace velk::setup
