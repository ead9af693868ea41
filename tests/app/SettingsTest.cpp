// The application's settings: the printer parameter set, "General",
// "Directory", numbered profiles, the additional-font table.
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestKit.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using velk::SettingsStore;

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// Each test gets a fresh settings file and a theApp put back to its constructor values, since both
// are global and would carry values from one test to the next. m_path keeps the file's path so
// that a second INI reader can open the same file.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = velk::test::FreshSettings();
        theApp.ResetToConstructorValues();
    }
    std::string m_path;
};

// The printer parameter set as the settings file names it.
using Value = std::variant<int, std::string>;
// One key and the value it should have. Comparing variants compares the held type too, so an int 0
// never equals an empty string.
struct KeyValue {
    const char* key;
    Value value;
};

// Reads a member of the set by its key in the settings file. V expands to a comparison of the key
// with the member's own name, so the two must be spelled alike, and a key absent from the V list
// is reported as a test failure.
Value Get(const PrinterSettings& p, const std::string& key)
{
#define V(k) if (key == #k) return Value(p.k);
    V(Model) V(ModelLISTA) V(PrinterSX) V(NomeStampante) V(Var_Mode) V(CaratteriSpec) V(FiltroCodici)
    V(LoopInf) V(PartenzaAut) V(Pick) V(StartPr) V(StartApp) V(Charset) V(Applicatore) V(Startprliv)
    V(Startprmode) V(Startprtime) V(Pickliv) V(Outauxliv) V(IndRs485) V(Rs485On) V(IPaddress) V(IPport)
    V(CfgAbicarta) V(CfgAbicontrasto) V(CfgAbivelocita) V(CfgEcotrimmer) V(CfgTrimmer) V(CfgTipocarta)
    V(CfgVelocita) V(CfgCustomcommandA) V(CfgCustomcommandB) V(PortSpeed) V(PortParity) V(PortDatabits)
    V(PortStopbits) V(PortXonXoff) V(PortFlussoHardware) V(RTC_Mode) V(Port) V(UsaStampanteinetichetta)
    V(OldAddonFonts) V(Codepage) V(OffsetAdj)
#undef V
    ADD_FAILURE() << "unknown key " << key;
    return Value(0);
}

// Defaults of a missing key in the active profile (the table of the
// printer parameter set; "IPaddress" is the program's own choice).
const std::vector<KeyValue> kActiveDefaults = {
    {"Model", 12}, {"ModelLISTA", 16}, {"PrinterSX", 0}, {"NomeStampante", std::string("")},
    {"Var_Mode", 0}, {"CaratteriSpec", 0}, {"FiltroCodici", 0}, {"LoopInf", 0}, {"PartenzaAut", 0},
    {"Pick", 0}, {"StartPr", 0}, {"StartApp", 0}, {"Charset", 0}, {"Applicatore", 0},
    {"Startprliv", 1}, {"Startprmode", 0}, {"Startprtime", 5}, {"Pickliv", 1}, {"Outauxliv", 1},
    {"IndRs485", 0}, {"Rs485On", 0}, {"IPport", 4001}, {"CfgAbicarta", 0},
    {"CfgAbicontrasto", 0}, {"CfgAbivelocita", 0}, {"CfgEcotrimmer", 1}, {"CfgTrimmer", 50},
    {"CfgTipocarta", 0}, {"CfgVelocita", 80}, {"CfgCustomcommandA", std::string("")},
    {"CfgCustomcommandB", std::string("")}, {"PortSpeed", 2}, {"PortParity", 0}, {"PortDatabits", 1},
    {"PortStopbits", 0}, {"PortXonXoff", 0}, {"PortFlussoHardware", 1}, {"RTC_Mode", 1},
    {"Port", std::string("COM1:")}, {"UsaStampanteinetichetta", 0}, {"OldAddonFonts", 0},
    {"Codepage", 0}, {"OffsetAdj", -90},   // model 12
};

// The order in which the set is written.
const std::vector<std::string> kSaveOrder = {
    "Model", "PrinterSX", "ModelLISTA", "NomeStampante", "Var_Mode", "Port", "OffsetAdj",
    "CaratteriSpec", "FiltroCodici", "LoopInf", "PartenzaAut", "Pick", "StartPr", "StartApp",
    "Charset", "Applicatore", "Startprliv", "Startprmode", "Startprtime", "Pickliv", "Outauxliv",
    "IndRs485", "Rs485On", "IPaddress", "IPport", "CfgAbicarta", "CfgAbicontrasto",
    "CfgAbivelocita", "CfgEcotrimmer", "CfgTrimmer", "CfgTipocarta", "CfgVelocita",
    "CfgCustomcommandA", "CfgCustomcommandB", "RTC_Mode", "PortSpeed", "PortParity",
    "PortDatabits", "PortStopbits", "PortXonXoff", "PortFlussoHardware",
    "UsaStampanteinetichetta", "OldAddonFonts", "Codepage",
};

// Values other than the defaults for every key (model 5 has OffsetAdj
// default -10, so -33 is not a default either).
PrinterSettings NonDefaultSet()
{
    PrinterSettings p;
    // The space after \xE8 ends the hex escape; a digit placed directly behind it would become
    // part of the escape. The byte takes the round trip beyond ASCII.
    p.Model = 5; p.ModelLISTA = 4; p.PrinterSX = 1; p.NomeStampante = "Linea \xE8 2";
    p.Var_Mode = 1; p.CaratteriSpec = 1; p.FiltroCodici = 1; p.LoopInf = 1; p.PartenzaAut = 1;
    p.Pick = 1; p.StartPr = 1; p.StartApp = 1; p.Charset = 5; p.Applicatore = 1; p.Startprliv = 0;
    p.Startprmode = 1; p.Startprtime = 9; p.Pickliv = 0; p.Outauxliv = 0; p.IndRs485 = 254;
    p.Rs485On = 1; p.IPaddress = "127.0.0.9"; p.IPport = 9100; p.CfgAbicarta = 1;
    p.CfgAbicontrasto = 1; p.CfgAbivelocita = 1; p.CfgEcotrimmer = 0; p.CfgTrimmer = 77;
    p.CfgTipocarta = 3; p.CfgVelocita = 150; p.CfgCustomcommandA = "?01&1";
    p.CfgCustomcommandB = " ?02&2 "; p.PortSpeed = 5; p.PortParity = 2; p.PortDatabits = 0;
    p.PortStopbits = 1; p.PortXonXoff = 1; p.PortFlussoHardware = 0; p.RTC_Mode = 0;
    p.Port = "TCP/IP"; p.UsaStampanteinetichetta = 1; p.OldAddonFonts = 1; p.Codepage = 4;
    p.OffsetAdj = -33;
    return p;
}

} // namespace

TEST_F(Settings, EmptyStoreGivesTheDefaultOfEveryKey)
{
    theApp.LoadPrinterSettings("Printer");
    // Guards the table itself: kSaveOrder names 44 keys, and leaving out "IPaddress" gives 43. A
    // new key has to be added to both lists, to Get and to NonDefaultSet.
    ASSERT_EQ(kActiveDefaults.size(), 43u);   // every key but "IPaddress"
    for (const KeyValue& kv : kActiveDefaults)
        EXPECT_EQ(Get(theApp.m_printer, kv.key), kv.value) << kv.key;
    EXPECT_FALSE(theApp.m_printer.IPaddress.empty());

    theApp.LoadGeneralSettings();
    EXPECT_EQ(theApp.m_general.NumberOfUndo, 4);   // not the constructor's 6
    EXPECT_EQ(theApp.m_general.GrigliaAttiva, 0);
    EXPECT_EQ(theApp.m_general.GrigliaPasso, 1);
    EXPECT_EQ(theApp.m_general.OutputCommenti, 0);
    EXPECT_EQ(theApp.m_general.CopieInKeypad, 0);
    EXPECT_EQ(theApp.m_general.DocumentoSingolo, 0);
    EXPECT_EQ(theApp.m_general.StileStampa, 0);
    const std::string home = velk::HomeFolder();
    ASSERT_NE(home.back(), '/');
    for (const std::string* d : {&theApp.m_dirs.DirEtichette, &theApp.m_dirs.DirLogo, &theApp.m_dirs.DirOutput,
                                 &theApp.m_dirs.DirDatabase, &theApp.m_dirs.DirKeypad, &theApp.m_dirs.DirConfig})
        EXPECT_EQ(*d, home);
}

TEST_F(Settings, ConstructorValues)
{
    // A separate object shows the bare constructor, with no load behind it. Its values are not the
    // load defaults: Port is empty here but "COM1:" after loading from an empty store, and
    // NumberOfUndo is 6 here but 4 there.
    CVelkApp app;
    EXPECT_EQ(app.m_general.NumberOfUndo, 6);
    EXPECT_EQ(app.m_general.GrigliaAttiva, 0);
    EXPECT_EQ(app.m_general.GrigliaPasso, 1);
    EXPECT_EQ(app.m_printer.CfgEcotrimmer, 1);
    EXPECT_EQ(app.m_printer.CfgTrimmer, 50);
    EXPECT_EQ(app.m_printer.CfgVelocita, 80);
    EXPECT_EQ(app.m_printer.CfgTipocarta, 0);
    EXPECT_EQ(app.m_printer.CfgCustomcommandA, "");
    EXPECT_EQ(app.m_printer.Port, "");
    EXPECT_EQ(app.m_bUnattendedOutput, 0);
    EXPECT_EQ(app.m_bClipboardHasData, 0);
    EXPECT_EQ(app.m_nSaveVersion, 410);
}

TEST_F(Settings, AllKeysRoundTripInSaveOrder)
{
    const PrinterSettings set = NonDefaultSet();
    // Precondition of the round trip: a value equal to its default would come back right even if
    // its key were never saved.
    for (const KeyValue& kv : kActiveDefaults)
        EXPECT_NE(Get(set, kv.key), kv.value) << kv.key << " must differ from its default";
    theApp.m_printer = set;
    theApp.SavePrinterSettings("Printer_07");
    // Compares the key list in order, so a missing, extra or moved key fails, not just a wrong
    // value.
    EXPECT_EQ(Store().Keys("Printer_07"), kSaveOrder);

    // Wipes the set in memory; otherwise a load that did nothing would still compare equal.
    theApp.ResetToConstructorValues();
    theApp.LoadPrinterSettings("Printer_07");
    EXPECT_EQ(theApp.m_printer, set);

    // Another INI reader sees the same sections, keys and values.
    QSettings ini(QString::fromStdString(m_path), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Printer_07/Model").toInt(), 5);
    EXPECT_EQ(ini.value("Printer_07/OffsetAdj").toInt(), -33);
    EXPECT_EQ(ini.value("Printer_07/Port").toString(), QStringLiteral("TCP/IP"));
    // The single byte E8 in memory must reach the other reader as U+00E8, written here as its
    // UTF-8 bytes C3 A8.
    EXPECT_EQ(ini.value("Printer_07/NomeStampante").toString(), QString::fromUtf8("Linea \xC3\xA8 2"));
    EXPECT_EQ(ini.value("Printer_07/CfgCustomcommandB").toString(), QStringLiteral(" ?02&2 "));
}

TEST_F(Settings, GeneralAndDirectoriesRoundTrip)
{
    theApp.m_general = GeneralSettings{1000, 1, 99, 1, 1, 1, 1};
    theApp.m_dirs = DefaultDirectories{"/l", "/g", "/o", "/d", "/k", "/c"};
    theApp.SaveGeneralSettings();
    // SaveGeneralSettings writes two sections, and the key order is part of the check. The first
    // three key names contain spaces, unlike the member names.
    EXPECT_EQ(Store().Keys("General"), (std::vector<std::string>{"Number of Undo", "Griglia Attiva", "Griglia Passo",
                                                                 "OutputCommenti", "CopieInKeypad",
                                                                 "DocumentoSingolo", "StileStampa"}));
    EXPECT_EQ(Store().Keys("Directory"), (std::vector<std::string>{"DirEtichette", "DirLogo", "DirOutput",
                                                                   "DirDatabase", "DirKeypad", "DirConfig"}));
    theApp.ResetToConstructorValues();
    theApp.LoadGeneralSettings();
    EXPECT_EQ(theApp.m_general, (GeneralSettings{1000, 1, 99, 1, 1, 1, 1}));
    EXPECT_EQ(theApp.m_dirs, (DefaultDirectories{"/l", "/g", "/o", "/d", "/k", "/c"}));
    QSettings ini(QString::fromStdString(m_path), QSettings::IniFormat);
    // QSettings maps the section [General] to its top level.
    EXPECT_EQ(ini.value("Griglia Passo").toInt(), 99);
    EXPECT_EQ(ini.value("Directory/DirOutput").toString(), QStringLiteral("/o"));
}

TEST_F(Settings, OffsetAdjDefaultByModelCode)
{
    // The default of "OffsetAdj" for each model code 1..31.
    const int expected[32] = {
        0,
        -10, -13, -10, -13, -10, -13, -20, -72, -96, -72,   // 1..10
        -90, -90, -90, -135, -13, -13, -90, -13, -13, -20,  // 11..20
        -90, -13, -13, 0, 0, 0, 0, 0, 0, -90,               // 21..30
        -90,                                                // 31
    };
    for (int code = 1; code <= 31; ++code) {
        // No "OffsetAdj" is stored while this loop runs, so each load has to take the default of
        // the code just written.
        Store().WriteInt("Printer", "Model", code);
        // The marker tells a default that was set from one that was skipped: models 24 to 29
        // expect 0, which must be assigned and not left over from an earlier load.
        theApp.m_printer.OffsetAdj = 12345;
        theApp.LoadPrinterSettings("Printer");
        EXPECT_EQ(theApp.m_printer.OffsetAdj, expected[code]) << "model " << code;
    }
    // A stored value wins over the default.
    Store().WriteInt("Printer", "Model", 14);
    // Model 14 defaults to -135, so 7 can only come from the store.
    Store().WriteInt("Printer", "OffsetAdj", 7);
    theApp.LoadPrinterSettings("Printer");
    EXPECT_EQ(theApp.m_printer.OffsetAdj, 7);
    // Codes outside 1..31: not read at all, the previous value stays.
    for (int code : {0, 32, -1, 1000}) {
        Store().WriteInt("Printer", "Model", code);
        // The 7 stored above is still in the section, yet 555 has to survive: for a code outside 1
        // to 31 the load passes over the key even though it is present.
        theApp.m_printer.OffsetAdj = 555;
        theApp.LoadPrinterSettings("Printer");
        EXPECT_EQ(theApp.m_printer.OffsetAdj, 555) << "model " << code;
    }
}

TEST_F(Settings, ModelListIndexOutsideTheListIsTheDefault)
{
    // 46 is the first index past the list. Loading replaces a stored index out of range by 16, and
    // the lookup itself falls back to code 12, which is also what index 16 gives, so the two
    // fallbacks agree.
    for (int index : {-1, 46, 1000}) {
        Store().WriteInt("Printer", "ModelLISTA", index);
        theApp.LoadPrinterSettings("Printer");
        EXPECT_EQ(theApp.m_printer.ModelLISTA, 16) << index;
        EXPECT_EQ(velk::ModelCodeForListIndex(index), 12);
    }
    // The model list: a few entries of each family, and the groups.
    const std::pair<int, int> list[] = {{0, 1}, {7, 23}, {11, 20}, {16, 12}, {20, 31}, {31, 30},
                                        {36, 15}, {37, 22}, {38, 24}, {43, 29}, {44, 16}, {45, 17}};
    for (auto [index, code] : list)
        EXPECT_EQ(velk::ModelCodeForListIndex(index), code) << index;
    int newProtocol = 0;
    for (int code = 1; code <= 31; ++code) {
        // Two bools that differ mean that exactly one protocol claims the code, with no gap and no
        // overlap.
        EXPECT_NE(velk::IsNewProtocolModel(code), velk::IsOldProtocolModel(code)) << code;
        // A bool adds as 0 or 1; codes 12 to 14 give 3 and 18 to 31 give 14, hence the 17 below.
        newProtocol += velk::IsNewProtocolModel(code);
    }
    EXPECT_EQ(newProtocol, 17);   // 12..14 and 18..31
}

TEST_F(Settings, NumberedProfileHasItsOwnDefaults)
{
    // An empty numbered profile: three defaults differ from the active one.
    theApp.LoadNumberedPrinter(3);
    EXPECT_EQ(theApp.m_printer.NomeStampante, "Default");
    // This check alone does not show the separate default, since the active default of model 12 is
    // -90 too; model 2 below does.
    EXPECT_EQ(theApp.m_printer.OffsetAdj, -90);
    EXPECT_EQ(theApp.m_printer.PortXonXoff, 1);
    EXPECT_EQ(theApp.m_printer.Model, 12);
    EXPECT_EQ(theApp.m_printer.Port, "COM1:");

    // A model whose active default is -13 still gets -90, and OffsetAdj is
    // read whatever the model code.
    Store().WriteInt("Printer_04", "Model", 2);
    theApp.LoadNumberedPrinter(4);
    EXPECT_EQ(theApp.m_printer.OffsetAdj, -90);
    // Code 40 would make LoadPrinterSettings skip the key; the numbered load must still take the
    // stored -5.
    Store().WriteInt("Printer_04", "Model", 40);
    Store().WriteInt("Printer_04", "OffsetAdj", -5);
    theApp.LoadNumberedPrinter(4);
    EXPECT_EQ(theApp.m_printer.OffsetAdj, -5);

    // A saved profile loads back whole.
    const PrinterSettings set = NonDefaultSet();
    theApp.m_printer = set;
    theApp.SavePrinterSettings(NumberedPrinterSection(12));
    theApp.ResetToConstructorValues();
    theApp.LoadNumberedPrinter(12);
    EXPECT_EQ(theApp.m_printer, set);
    // The number is padded to two digits, and a longer one runs on without being cut.
    EXPECT_EQ(NumberedPrinterSection(1), "Printer_01");
    EXPECT_EQ(NumberedPrinterSection(123), "Printer_123");
}

namespace {

// A document that puts itself on the application's list when built and takes itself off when
// destroyed, so the list keeps no pointer to a dead test object. It writes to a log it does not
// own; the log must outlive it, which the test gets by declaring the log first.
struct CountingDoc : velk::Document {
    std::vector<int>* log;
    int id;
    bool answer = true;
    CountingDoc(std::vector<int>* l, int i) : log(l), id(i) { theApp.m_labelDocuments.Add(this); }
    ~CountingDoc() override { theApp.m_labelDocuments.Remove(this); }
    bool OnAppNotify(int code) override
    {
        // Packs document and notification code into one number: 1115 is document 1 with code 115.
        log->push_back(id * 1000 + code);
        return answer;
    }
};

} // namespace

TEST_F(Settings, SaveActivePrinterWritesPrinterAndNotifiesDocuments)
{
    std::vector<int> log;
    CountingDoc a(&log, 1), b(&log, 2), c(&log, 3);
    b.answer = false;   // the broadcast stops at the first refusal
    theApp.m_printer = NonDefaultSet();
    theApp.SaveActivePrinter();
    // The documents are notified in the order they were built. Document 2 is logged before it
    // refuses, and document 3 hears nothing.
    EXPECT_EQ(log, (std::vector<int>{1115, 2115}));
    // The refusal stops the notifications, not the save: the full set must still load back from
    // "Printer".
    theApp.ResetToConstructorValues();
    theApp.LoadPrinterSettings("Printer");
    EXPECT_EQ(theApp.m_printer, NonDefaultSet());
}

namespace {

// Byte i is (7 * i + 3) mod 256: 3, 10, 17 and so on. As 7 is odd, no value repeats within 256
// bytes, so a read at a slightly shifted offset gives a wrong value and not a lucky match.
std::string FontFile(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

} // namespace

TEST_F(Settings, AdditionalFontsReadAtTheirOffsets)
{
    std::string folder = velk::test::NewTempFolder("fonts");
    // A full file of 400 bytes, with names that fill their 32 bytes (no
    // terminator) and a known value at every offset the table names.
    std::string bytes = FontFile(400);
    // The layout under test: widths from 0, spacing at 254, code page at 255, six style bytes from
    // 256, then 32-byte fields at 262, 294 and 326, the last ending at 357.
    bytes[254] = '\x05';   // spacing
    bytes[255] = '\xFA';   // code page 250, read as 250 (not negative)
    const char styles[6] = {10, 20, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        bytes[256 + i] = styles[i];
    bytes.replace(262, 32, std::string(32, 'X'));                       // overwritten by the face name
    bytes.replace(294, 32, "FACE-NAME-THAT-FILLS-32-BYTES-AA");
    bytes.replace(326, 32, "FONT-NAME-THAT-FILLS-32-BYTES-BB");
    velk::test::WriteFile(folder + "/full.she", bytes);
    // Keys count from 1 and the table from 0: Font001 fills entry 0 and Font112 fills entry 111,
    // the last one.
    Store().WriteString("FontsAggiuntivi", "Font001", folder + "/full.she");
    Store().WriteString("FontsAggiuntivi", "Font112", folder + "/full.she");
    Store().WriteString("FontsAggiuntivi", "Font002", folder + "/missing.she");
    Store().WriteString("FontsAggiuntivi", "Font113", folder + "/full.she");   // beyond the table

    theApp.LoadAddonFonts();
    const AddonFontEntry& e = theApp.m_addonFonts[0];
    for (int i = 0; i < 224; ++i)
        ASSERT_EQ(e.widths[i], static_cast<unsigned char>(bytes[i])) << i;
    EXPECT_EQ(e.spacing, 5);
    EXPECT_EQ(e.codePage, 250);
    EXPECT_EQ(e.cellWidth, 10);
    EXPECT_EQ(e.cellHeight, 20);
    EXPECT_EQ(e.regular, 1);
    EXPECT_EQ(e.bold, 0);
    EXPECT_EQ(e.italic, 1);
    EXPECT_EQ(e.underline, 0);
    // All 32 characters come back from a field with no terminator, so the length has to be bounded
    // by the field and not by a search for a NUL.
    EXPECT_EQ(e.FaceName(), "FACE-NAME-THAT-FILLS-32-BYTES-AA");
    EXPECT_EQ(e.FontName(), "FONT-NAME-THAT-FILLS-32-BYTES-BB");
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_EQ(theApp.m_addonFonts[111].FontName(), "FONT-NAME-THAT-FILLS-32-BYTES-BB");   // key 112 is read
    EXPECT_TRUE(theApp.m_addonFonts[1].IsEmpty());    // file missing
    EXPECT_TRUE(theApp.m_addonFonts[2].IsEmpty());    // key missing
    EXPECT_EQ(theApp.m_addonFonts[2].FontName(), "***");
}

TEST_F(Settings, ShortFontFileIsNotReadPastItsEnd)
{
    std::string folder = velk::test::NewTempFolder("fonts");
    // 258 bytes: the first 256 and two of the six style bytes.
    std::string bytes = FontFile(258);
    velk::test::WriteFile(folder + "/short.she", bytes);
    // 100 bytes: widths in part, the rest of the first block reads as 255.
    velk::test::WriteFile(folder + "/tiny.she", FontFile(100));
    Store().WriteString("FontsAggiuntivi", "Font001", folder + "/short.she");
    Store().WriteString("FontsAggiuntivi", "Font002", folder + "/tiny.she");
    theApp.LoadAddonFonts();

    const AddonFontEntry& s = theApp.m_addonFonts[0];
    EXPECT_EQ(s.spacing, static_cast<unsigned char>(bytes[254]));
    EXPECT_EQ(s.codePage, static_cast<unsigned char>(bytes[255]));
    EXPECT_EQ(s.cellWidth, static_cast<unsigned char>(bytes[256]));
    EXPECT_EQ(s.cellHeight, static_cast<unsigned char>(bytes[257]));
    // A style byte missing from the file reads as -1, while a missing byte of the first 256 reads
    // as 255, as the tiny file shows below.
    EXPECT_EQ(s.regular, -1);
    EXPECT_EQ(s.underline, -1);
    EXPECT_EQ(s.FontName(), "***");   // the name keeps what it held

    const AddonFontEntry& t = theApp.m_addonFonts[1];
    // Byte 99 is the last one present: 99 * 7 + 3 = 696, which leaves 184. Entry 100 is the first
    // that gets the filler.
    EXPECT_EQ(t.widths[99], static_cast<unsigned char>(FontFile(100)[99]));
    EXPECT_EQ(t.widths[100], 255);
    EXPECT_EQ(t.widths[223], 255);
    EXPECT_EQ(t.spacing, 255);
    EXPECT_EQ(t.codePage, 255);
    EXPECT_EQ(t.cellWidth, -1);
    EXPECT_EQ(t.FontName(), "***");
}
