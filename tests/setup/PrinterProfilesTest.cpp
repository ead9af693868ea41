// The numbered printer profiles of the setup sheet's Model page, the Printer
// Setup command's exchange with the active set, and the rules of the pages
// that need no window. What the settings file holds is read back with
// QSettings and from the file's own lines.
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "output/PrintLabelDlg.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "setup/PrinterProfiles.h"
#include "setup/PrinterSetupCommand.h"
#include "setup/SetupRules.h"
#include "tests/support/TestKit.h"

#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>

using namespace velk;
using namespace velk::setup;

namespace {

// One store serves the whole process, so what a test writes here is what a ProfileTree,
// PrinterProfileCount or the Print dialog's tree reads next. That is why the fixture has to start
// from a new settings file.
SettingsStore& Store() { return SettingsStore::Instance(); }

// The keys of a profile section in the order the page writes them.
const std::vector<std::string> kProfileOrder = {
    "Label", "lParam", "Model", "PrinterSX", "NomeStampante", "ModelLISTA", "Var_Mode", "Port", "OffsetAdj",
    "CaratteriSpec", "FiltroCodici", "LoopInf", "PartenzaAut", "Pick", "StartPr", "StartApp", "Charset",
    "Applicatore", "Startprliv", "Startprmode", "Startprtime", "Pickliv", "Outauxliv", "IndRs485", "Rs485On",
    "IPaddress", "IPport", "CfgAbicarta", "CfgAbicontrasto", "CfgAbivelocita", "CfgEcotrimmer", "CfgTrimmer",
    "CfgTipocarta", "CfgVelocita", "CfgCustomcommandA", "CfgCustomcommandB", "RTC_Mode", "PortSpeed",
    "PortParity", "PortDatabits", "PortStopbits", "PortXonXoff", "PortFlussoHardware", "UsaStampanteinetichetta",
    "OldAddonFonts", "Codepage",
};

// Gives a test its own settings file and a recorder for message boxes. The store writes the file,
// and the helpers below read it back by path, so an expectation does not depend on the store's own
// reading unless it calls Store() directly.
class Profiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is kept because Ini, IniHas and FileKeys open the file themselves. A test that
        // moves the store to another file must set it again, or these helpers look at the wrong
        // one.
        m_path = test::FreshSettings();
        SetMessageHandler(&messages);
    }
    // The handler is a pointer to a member of this fixture, which dies after the test, so it has
    // to be taken out here or the next message would go to a destroyed object.
    void TearDown() override { SetMessageHandler(nullptr); }

    // The file as another INI reader sees it.
    QString Ini(const std::string& section, const std::string& key) const
    {
        QSettings ini(QString::fromStdString(m_path), QSettings::IniFormat);
        // QSettings separates group and key with a slash, so "Printer_01" and "Port" become
        // "Printer_01/Port".
        const QVariant v = ini.value(QString::fromStdString(section + "/" + key));
        // QSettings reads a text with commas as a list.
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList().join(QStringLiteral(", "));
        // A missing key gives an invalid QVariant and so an empty string here. Ini therefore
        // cannot tell a missing key from an empty value; use IniHas to show that a section is
        // gone.
        return v.toString();
    }
    bool IniHas(const std::string& section) const
    {
        QSettings ini(QString::fromStdString(m_path), QSettings::IniFormat);
        // childGroups names the groups that hold keys, so a section left as a bare header counts
        // as absent.
        return ini.childGroups().contains(QString::fromStdString(section));
    }
    // The key names of a section in the file's own order.
    std::vector<std::string> FileKeys(const std::string& section) const
    {
        // Reads the raw text because QSettings hands out keys sorted by name, which would hide the
        // order the store wrote them in.
        std::istringstream in(test::ReadFile(m_path));
        std::vector<std::string> keys;
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                // The whole line has to match, so "Printer_0" does not also pick up "Printer_01".
                // The next header line turns the flag off again.
                inside = line == "[" + section + "]";
                continue;
            }
            // Takes the first equals sign, so one inside a value does no harm: "Label=a=b" yields
            // the key "Label".
            const size_t eq = line.find('=');
            if (inside && eq != std::string::npos)
                keys.push_back(line.substr(0, eq));
        }
        return keys;
    }
    // Returns a section as a name-to-text map. Two sections compare equal when they hold the same
    // keys with the same texts, whatever their order in the file, and keys the program does not
    // know are compared too.
    std::map<std::string, std::string> Section(const std::string& section) const
    {
        std::map<std::string, std::string> out;
        for (const std::string& key : Store().Keys(section))
            out[key] = Store().GetString(section, key, "");
        return out;
    }

    std::string m_path;
    RecordingMessageHandler messages;
};

// Builds the values of one printer. The model code is looked up from the list row so that the two
// agree, for example row 19 with code 14. Fields not set here keep the defaults of SetupValues.
SetupValues Printer(int row, const std::string& name, const std::string& port)
{
    SetupValues v;
    v.model.ModelLISTA = row;
    v.model.Model = ModelCodeForListIndex(row);
    v.model.NomeStampante = name;
    // This value and the Charset below differ from what Load puts in for missing keys, which is 1
    // and 0, so a load that skipped these fields would be noticed.
    v.model.RTC_Mode = 0;
    v.model.Charset = 2;
    v.com.Port = port;
    return v;
}

// One long scenario: each step starts from the file and tree the previous one left, so a step
// moved or dropped changes the numbers expected further down.
TEST_F(Profiles, AddUpdateRenameAndRemoveTheSecondOfThree)
{
    ProfileTree tree;
    tree.Fill();
    EXPECT_EQ(tree.Count(), 0);

    SetupValues first = Printer(19, "Line A", "COM3:");
    // A negative number and a text with a line break, two values that a careless writer of the
    // file could spoil.
    first.model.OffsetAdj = -135;
    first.config.CfgCustomcommandA = "?01&\r\n?02&";
    ASSERT_TRUE(tree.Add(first));
    EXPECT_EQ(Ini("Config", "TreeNodes"), "1");
    // "PrinterAttiva" counts from 1, and 0 means none. A newly added profile becomes the active
    // one, so the number is 1 here and 3 after the third Add.
    EXPECT_EQ(Ini("Config", "PrinterAttiva"), "1");
    // The label is made of the model's list name, the printer's name and the port, joined with a
    // comma and a blank.
    EXPECT_EQ(Ini("Printer_01", "Label"), "Lumex 8, Line A, COM3:");
    EXPECT_EQ(Ini("Printer_01", "Model"), "14");   // row 19
    EXPECT_EQ(Ini("Printer_01", "ModelLISTA"), "19");
    EXPECT_EQ(Ini("Printer_01", "OffsetAdj"), "-135");
    EXPECT_EQ(Ini("Printer_01", "Charset"), "2");
    // Read through the store instead of Ini, so the check is that the text with its line break
    // survives the round trip, not how the file encodes it.
    EXPECT_EQ(Store().GetString("Printer_01", "CfgCustomcommandA", ""), "?01&\r\n?02&");
    // Compares the full list, so a missing, additional or misplaced key fails.
    EXPECT_EQ(FileKeys("Printer_01"), kProfileOrder);
    // The tree shows the new label at once.
    EXPECT_EQ(tree.Items()[0].text, "Lumex 8, Line A, COM3:");

    ASSERT_TRUE(tree.Add(Printer(0, "Line B", "TCP/IP")));
    // The third profile gets distinctive values in several groups of settings, so that it can be
    // recognised after it has moved to the second place.
    SetupValues third = Printer(38, "Line C", "COM2:");
    third.model.PrinterSX = 1;
    third.model.UsaStampanteinetichetta = 1;
    third.extSignals.StartApp = 1;
    third.fonts.OldAddonFonts = 1;
    third.fonts.Codepage = 4;
    third.com.IPaddress = "10.0.0.7";
    ASSERT_TRUE(tree.Add(third));
    // A key of another version of the program, kept with its profile.
    Store().WriteString("Printer_03", "Extra", "kept");
    EXPECT_EQ(Ini("Config", "TreeNodes"), "3");
    EXPECT_EQ(Ini("Config", "PrinterAttiva"), "3");

    // Update the second: it becomes the active one.
    tree.Select(1);
    // Tree positions count from 0 and sections from 1, so the selected position 1 is "Printer_02",
    // and Update makes 2 the active number.
    SetupValues second = Printer(0, "Line B2", "TCP/IP");
    ASSERT_TRUE(tree.Update(second));
    EXPECT_EQ(Ini("Printer_02", "Label"), "Norda 1, Line B2, TCP/IP");
    EXPECT_EQ(Ini("Config", "PrinterAttiva"), "2");

    // Rename the first.
    ASSERT_TRUE(tree.Rename(0, "Office printer"));
    EXPECT_EQ(Ini("Printer_01", "Label"), "Office printer");
    // Rename changes the label alone; the printer's own name stays, so label and name may differ
    // from then on.
    EXPECT_EQ(Ini("Printer_01", "NomeStampante"), "Line A");

    // Make the third active, then remove the second.
    Store().WriteInt("Config", "PrinterAttiva", 3);
    // The copy must be taken before Remove, because afterwards the section "Printer_03" no longer
    // exists.
    const auto oldThird = Section("Printer_03");
    tree.Select(1);
    // Removing position 1 moves "Printer_03" down into "Printer_02", lowers the count from 3 to 2
    // and takes the active number from 3 to 2, so that it still names the same printer.
    ASSERT_TRUE(tree.Remove());
    EXPECT_EQ(Section("Printer_02"), oldThird);   // every key, "PrinterSX" .. "Codepage" and "Extra"
    EXPECT_EQ(Ini("Printer_02", "PrinterSX"), "1");
    EXPECT_EQ(Ini("Printer_02", "NomeStampante"), "Line C");
    EXPECT_EQ(Ini("Printer_02", "StartApp"), "1");
    EXPECT_EQ(Ini("Printer_02", "UsaStampanteinetichetta"), "1");
    EXPECT_EQ(Ini("Printer_02", "OldAddonFonts"), "1");
    EXPECT_EQ(Ini("Printer_02", "Codepage"), "4");
    EXPECT_EQ(Ini("Printer_02", "IPaddress"), "10.0.0.7");
    EXPECT_FALSE(IniHas("Printer_03"));
    EXPECT_EQ(Ini("Config", "TreeNodes"), "2");
    EXPECT_EQ(Ini("Config", "PrinterAttiva"), "2");   // still the printer "Line C"
    EXPECT_EQ(tree.Count(), 2);
    // Nothing is selected after a removal, so the next Remove needs a Select first.
    EXPECT_EQ(tree.Selected(), -1);
    EXPECT_EQ(tree.Items()[1].text, "TX 1, Line C, COM2:");

    // Removing the active printer leaves none active.
    tree.Select(1);
    ASSERT_TRUE(tree.Remove());
    EXPECT_EQ(Ini("Config", "PrinterAttiva"), "0");
    EXPECT_EQ(Ini("Config", "TreeNodes"), "1");
    EXPECT_FALSE(IniHas("Printer_02"));
    // An active printer before the one removed keeps its number.
    ASSERT_TRUE(tree.Add(Printer(0, "Line D", "COM1:")));
    Store().WriteInt("Config", "PrinterAttiva", 1);
    tree.Select(1);
    ASSERT_TRUE(tree.Remove());
    // The three cases of the active number: above the removed one it drops by one, equal to it it
    // becomes 0, and below it, as here with 1 against 2, it stays.
    EXPECT_EQ(Ini("Config", "PrinterAttiva"), "1");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Profiles, AnEmptyNameIsRefusedAndTheLabelKeepsBothSeparators)
{
    ProfileTree tree;
    tree.Fill();
    EXPECT_FALSE(tree.Add(Printer(0, "", "COM3:")));
    EXPECT_EQ(messages.Ids(), std::vector<int>{97});
    EXPECT_EQ(tree.Count(), 0);
    // The refusal comes before any writing, so not even the count was stored.
    EXPECT_FALSE(IniHas("Config"));
    ASSERT_TRUE(tree.Add(Printer(0, "A", "COM3:")));
    // Empties the recorder, so the 97 expected next can only come from Update.
    messages.Clear();
    EXPECT_FALSE(tree.Update(Printer(0, "", "COM3:")));
    EXPECT_EQ(messages.Ids(), std::vector<int>{97});
    EXPECT_EQ(Ini("Printer_01", "NomeStampante"), "A");
    // An empty name leaves its place between the separators, which gives two commas with a blank
    // between them and a blank after the second.
    EXPECT_EQ(ProfileLabel(Printer(0, "", "COM3:")), "Norda 1, , COM3:");
}

TEST_F(Profiles, AClickLoadsAProfileWithTheDefaultsOfMissingKeys)
{
    // The count alone decides how many profiles there are. "Printer_01" has no section here and
    // the second profile still loads.
    Store().WriteInt("Config", "TreeNodes", 2);
    Store().WriteString("Printer_02", "Label", "Bare");
    Store().WriteInt("Printer_02", "CfgTrimmer", 77);
    ProfileTree tree;
    tree.Fill();
    // Filled with values that differ from the defaults, so a field that Load left untouched would
    // show the old printer's setting.
    SetupValues v = Printer(5, "Old", "LPT1:");
    v.com.PortXonXoff = 0;
    tree.Load(1, v);
    EXPECT_EQ(v.config.CfgTrimmer, 77);
    // The defaults of code and row belong together: list row 16 is the model with code 12.
    EXPECT_EQ(v.model.Model, 12);
    EXPECT_EQ(v.model.ModelLISTA, 16);
    EXPECT_EQ(v.model.NomeStampante, "");
    EXPECT_EQ(v.model.OffsetAdj, -90);
    EXPECT_EQ(v.model.RTC_Mode, 1);
    EXPECT_EQ(v.model.Charset, 0);
    EXPECT_EQ(v.com.Port, "COM1:");
    EXPECT_EQ(v.com.IPaddress, DefaultPrinterIpAddress());
    EXPECT_EQ(v.com.IPport, 4001);
    EXPECT_EQ(v.com.PortSpeed, 2);
    EXPECT_EQ(v.com.PortDatabits, 1);
    EXPECT_EQ(v.com.PortXonXoff, 1);
    EXPECT_EQ(v.com.PortFlussoHardware, 1);
    EXPECT_EQ(v.extSignals.Startprliv, 1);
    EXPECT_EQ(v.extSignals.Startprtime, 5);
    EXPECT_EQ(v.extSignals.Outauxliv, 1);
    EXPECT_EQ(v.config.CfgEcotrimmer, 1);
    EXPECT_EQ(v.config.CfgVelocita, 80);
}

TEST_F(Profiles, TheProfileCountIsHeldWithinItsRange)
{
    struct Case {
        int treeNodes;
        int count;
    };
    // A negative count is read as 0 and a huge one as 999, while a number within the range is
    // taken as it is.
    for (Case c : {Case{0, 0}, Case{-5, 0}, Case{INT_MAX, 999}, Case{3, 3}}) {
        Store().WriteInt("Config", "TreeNodes", c.treeNodes);
        // 1000 lies above the greatest count of 999, so it names no profile in any of the cases.
        Store().WriteInt("Config", "PrinterAttiva", 1000);
        ProfileTree tree;
        tree.Fill();
        EXPECT_EQ(tree.Count(), c.count) << c.treeNodes;
        EXPECT_EQ(PrinterProfileCount(), c.count);
        EXPECT_EQ(ReadPrinterTree().size(), static_cast<size_t>(c.count));   // the Print dialog's tree
        EXPECT_EQ(tree.Selected(), -1);   // "PrinterAttiva" names no profile
        if (c.count > 0) {
            EXPECT_EQ(tree.Items().back().text, ".....");   // no "Label"
        }
    }
    // The last case left the count at 3, so 2 is now a valid number and selects position 1.
    Store().WriteInt("Config", "PrinterAttiva", 2);
    ProfileTree tree;
    tree.Fill();
    EXPECT_EQ(tree.Selected(), 1);
}

TEST_F(Profiles, AnUnwritableSettingsFileIsReported)
{
    // /dev/null is a device and not a folder, so no file can be created below it, whatever rights
    // the test runs with.
    Store().SetFile("/dev/null/velk/VELK.ini");
    ProfileTree tree;
    tree.Fill();
    EXPECT_FALSE(tree.Add(Printer(0, "A", "COM1:")));
    ASSERT_EQ(messages.Ids(), std::vector<int>{IDS_PROFILES_NOT_SAVED});
    EXPECT_NE(messages.shown[0].text.find("could not be saved"), std::string::npos);
    // The store outlives the test, so it is put back on a file that can be written.
    m_path = test::FreshSettings();
}

TEST(HeadLimits, TheTableOfTheModelCodes)
{
    struct Case {
        int code, width, length;
    };
    // Codes 0 and 32 lie just outside the range of models and give 0 for both width and length,
    // the answer for an unknown code.
    const Case cases[] = {
        {1, 320, 3000}, {3, 320, 3000}, {2, 440, 2140}, {5, 320, 4094}, {9, 832, 2284}, {12, 816, 8979},
        {13, 816, 8979}, {14, 1280, 5829}, {18, 408, 16669}, {23, 384, 19449}, {27, 448, 786},
        {29, 896, 786}, {30, 1344, 5549}, {31, 1344, 5549}, {0, 0, 0}, {32, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadLimits(c.code), std::make_pair(c.width, c.length)) << c.code;
}

TEST(SetupChecks, RefusedValuesAndTheirTexts)
{
    int v = 7;
    // A check returns a refusal, or nothing when the text is accepted. The number is handed back
    // through the second argument.
    auto r = CheckInt("abc", v);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->textId, 61712);
    EXPECT_EQ(r->text, "Please enter an integer.");
    // Blanks around the number are accepted, and the accepted value replaces the old one in v.
    EXPECT_FALSE(CheckInt(" -12 ", v));
    EXPECT_EQ(v, -12);

    r = CheckUnsignedRange("101", 0, 100, v);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->textId, 61714);
    EXPECT_EQ(r->text, "Please enter an integer between 0 and 100.");
    r = CheckUnsignedRange("401", 0, 400, v);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "Please enter an integer between 0 and 400.");
    // The upper limit itself is allowed: 400 passes and 401 is refused. The limits given to the
    // call also appear in the text of the refusal.
    EXPECT_FALSE(CheckUnsignedRange("400", 0, 400, v));
    EXPECT_EQ(v, 400);
    // The last text is made of digits but is too large for a 32-bit integer, and it is refused
    // like a text that is no number.
    for (const char* bad : {"-1", "x", "", "99999999999"}) {
        r = CheckUnsigned(bad, v);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->text, "Please enter a positive integer.");
    }

    EXPECT_FALSE(CheckMaxChars(std::string(30, 'n'), 30));
    r = CheckMaxChars(std::string(31, 'n'), 30);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "Please enter no more than 30 characters.");
}

TEST(SerialSetup, CommandsAndTheLocksOfTheOldModels)
{
    // The members are speed, data bits, parity and stop bits, as positions in their lists. The
    // short command carries speed and parity plus one, so parity 0 is sent as 1 and 2 as 3. In the
    // long one parity 1 is sent as 2 and 2 as 1.
    EXPECT_EQ(SerialSetupCommand(9, SerialChoice{1, 1, 0, 0}), "?85&1,1\r\n");
    EXPECT_EQ(SerialSetupCommand(3, SerialChoice{4, 0, 2, 0}), "?85&4,3\r\n");
    EXPECT_EQ(SerialSetupCommand(12, SerialChoice{5, 0, 1, 0}), "?A7&5,2,0,0\r\n");
    EXPECT_EQ(SerialSetupCommand(15, SerialChoice{2, 1, 2, 1}), "?A7&2,1,1,1\r\n");

    for (int code : {3, 4, 8, 9}) {
        // Starts with 7 data bits and the second stop bit choice, which these models do not allow
        // together with no parity, so the locks have something to correct.
        SerialChoice c{0, 0, 0, 1};
        // False means that data and stop bits are not free to choose: they are derived from the
        // parity, and the choice is changed in place. For code 12 below the result is true and the
        // choice stays as it was.
        EXPECT_FALSE(ApplySerialLocks(code, c));
        EXPECT_EQ(c.dataBits, 1);   // None: 8 bits
        EXPECT_EQ(c.stopBits, 0);
        c.parity = 1;
        ApplySerialLocks(code, c);
        EXPECT_EQ(c.dataBits, 0);   // Even: 7 bits
        ApplySerialSpeedRule(code, c);
        EXPECT_EQ(c.speed, 1);      // 2400 becomes 4800
    }
    SerialChoice c{0, 0, 0, 1};
    EXPECT_TRUE(ApplySerialLocks(12, c));
    ApplySerialSpeedRule(12, c);
    EXPECT_EQ(c.speed, 0);
    EXPECT_EQ(c.stopBits, 1);
    EXPECT_FALSE(IsCompleteSerialChoice(9, SerialChoice{5, 1, 0, 0}));   // no 57600 there
    EXPECT_TRUE(IsCompleteSerialChoice(12, SerialChoice{5, 1, 0, 0}));
    // A position of -1 is a list with nothing chosen, so the choice is not complete.
    EXPECT_FALSE(IsCompleteSerialChoice(12, SerialChoice{-1, 1, 0, 0}));
}

// The Printer Setup command's exchange with the active set.
TEST_F(Profiles, PrinterSetupWritesThePrinterSectionInItsOrder)
{
    // theApp is global, so the test resets it at both ends and neither takes over nor leaves
    // settings.
    theApp.ResetToConstructorValues();
    theApp.m_printer.ModelLISTA = 19;
    theApp.m_printer.Model = 14;
    theApp.m_printer.Port = "COM2:";
    SetupValues values = ValuesForSheet(theApp);
    EXPECT_EQ(values.model.NomeStampante, "Lumex 8");   // the list's name for an empty name
    values.com.PortSpeed = 4;
    values.config.CfgTrimmer = 61;

    // Cancel changes nothing.
    EXPECT_FALSE(RunPrinterSetup(theApp, [](SetupValues&) { return false; }));
    EXPECT_FALSE(IniHas("Printer"));

    ASSERT_TRUE(RunPrinterSetup(theApp, [&](SetupValues& v) {
        v = values;
        return true;
    }));
    const std::vector<std::string> order = {
        "PrinterSX", "NomeStampante", "Var_Mode", "Port", "OffsetAdj", "CaratteriSpec", "FiltroCodici",
        "LoopInf", "PartenzaAut", "Pick", "StartPr", "StartApp", "Charset", "Applicatore", "Startprliv",
        "Startprmode", "Startprtime", "Pickliv", "Outauxliv", "IndRs485", "Rs485On", "IPaddress", "IPport",
        "CfgAbicarta", "CfgAbicontrasto", "CfgAbivelocita", "CfgEcotrimmer", "CfgTrimmer", "CfgTipocarta",
        "CfgVelocita", "CfgCustomcommandA", "CfgCustomcommandB", "RTC_Mode", "PortSpeed", "PortParity",
        "PortDatabits", "PortStopbits", "PortXonXoff", "PortFlussoHardware", "UsaStampanteinetichetta",
        "OldAddonFonts", "Codepage",
    };
    // "Model" and "ModelLISTA" are not in the list because the row is still 19. They are written
    // once the row changes, as the next step shows.
    EXPECT_EQ(FileKeys("Printer"), order);
    EXPECT_EQ(Ini("Printer", "NomeStampante"), "Lumex 8");
    EXPECT_EQ(Ini("Printer", "PortSpeed"), "4");
    EXPECT_EQ(Ini("Printer", "CfgTrimmer"), "61");
    EXPECT_EQ(theApp.m_printer.Model, 14);

    // A new model row: "Model", "ModelLISTA" and "RTC_Mode" follow it.
    values.model.ModelLISTA = 38;
    values.model.Model = 99;   // the page's code is not copied
    values.model.RTC_Mode = 0;
    ASSERT_TRUE(TakeSheetValues(theApp, values));
    // The code is looked up from row 38, which gives 24, so the 99 from the page has no effect.
    EXPECT_EQ(theApp.m_printer.Model, 24);
    EXPECT_EQ(Ini("Printer", "Model"), "24");
    EXPECT_EQ(Ini("Printer", "ModelLISTA"), "38");
    EXPECT_EQ(Ini("Printer", "RTC_Mode"), "0");
    theApp.ResetToConstructorValues();
}

} // namespace
