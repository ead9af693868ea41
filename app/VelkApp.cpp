/*
 * Moves the program's settings between the members of CVelkApp and the settings store, and passes
 * notifications to the open label documents. Tables tie key names to struct members, so the load
 * and save methods are loops over a table that go through ReadKey, WriteKey or a member pointer.
 * The active profile and the numbered ones fill the same m_printer but use different defaults for
 * missing keys. Constructing the object only sets start values; nothing comes from the store until
 * a Load method is called.
 */
#include "app/VelkApp.h"

#include "app/PrinterModels.h"
#include "platform/CFormat.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using velk::SettingsStore;

CVelkApp theApp;

namespace {

// The address a new profile proposes for a printer reached over TCP/IP.
const char* const kDefaultIpAddress = "192.168.1.100";

SettingsStore& Store() { return SettingsStore::Instance(); }

// One key of the printer parameter set: its name, where it lives in the set,
// and its default in the active profile.
struct PrinterKey {
    const char* name;
    // Exactly one of intMember and stringMember is set in each entry; ReadKey and WriteKey test
    // intMember to choose the type.
    int PrinterSettings::*intMember;
    std::string PrinterSettings::*stringMember;
    int intDefault;
    const char* stringDefault;
};

// The key text comes from the member's own name, so the two cannot differ: PK_INT(Model, 12) gives
// {"Model", &PrinterSettings::Model, nullptr, 12, nullptr}.
#define PK_INT(key, def) PrinterKey{#key, &PrinterSettings::key, nullptr, def, nullptr}
#define PK_STR(key, def) PrinterKey{#key, nullptr, &PrinterSettings::key, 0, def}

// In the order the active profile is read; "OffsetAdj" (read last, only for
// model codes 1..31) is handled apart.
const PrinterKey kLoadOrder[] = {
    PK_INT(Model, 12),
    PK_INT(ModelLISTA, 16),
    PK_INT(PrinterSX, 0),
    PK_STR(NomeStampante, ""),
    PK_INT(Var_Mode, 0),
    PK_INT(CaratteriSpec, 0),
    PK_INT(FiltroCodici, 0),
    PK_INT(LoopInf, 0),
    PK_INT(PartenzaAut, 0),
    PK_INT(Pick, 0),
    PK_INT(StartPr, 0),
    PK_INT(StartApp, 0),
    PK_INT(Charset, 0),
    PK_INT(Applicatore, 0),
    PK_INT(Startprliv, 1),
    PK_INT(Startprmode, 0),
    PK_INT(Startprtime, 5),
    PK_INT(Pickliv, 1),
    PK_INT(Outauxliv, 1),
    PK_INT(IndRs485, 0),
    PK_INT(Rs485On, 0),
    PK_STR(IPaddress, kDefaultIpAddress),
    PK_INT(IPport, 4001),
    PK_INT(CfgAbicarta, 0),
    PK_INT(CfgAbicontrasto, 0),
    PK_INT(CfgAbivelocita, 0),
    PK_INT(CfgEcotrimmer, 1),
    PK_INT(CfgTrimmer, 50),
    PK_INT(CfgTipocarta, 0),
    PK_INT(CfgVelocita, 80),
    PK_STR(CfgCustomcommandA, ""),
    PK_STR(CfgCustomcommandB, ""),
    PK_INT(PortSpeed, 2),
    PK_INT(PortParity, 0),
    PK_INT(PortDatabits, 1),
    PK_INT(PortStopbits, 0),
    PK_INT(PortXonXoff, 0),
    PK_INT(PortFlussoHardware, 1),
    PK_INT(RTC_Mode, 1),
    PK_STR(Port, "COM1:"),
    PK_INT(UsaStampanteinetichetta, 0),
    PK_INT(OldAddonFonts, 0),
    PK_INT(Codepage, 0),
};

// The 0 here is not used as a default: LoadPrinterSettings asks for the model's own value and
// LoadNumberedPrinter passes -90. The entry serves to give KeyNamed a name and a member.
const PrinterKey kOffsetAdj = PK_INT(OffsetAdj, 0);

// The order in which the set is written.
const char* const kSaveOrder[] = {
    "Model", "PrinterSX", "ModelLISTA", "NomeStampante", "Var_Mode", "Port", "OffsetAdj",
    "CaratteriSpec", "FiltroCodici", "LoopInf", "PartenzaAut", "Pick", "StartPr", "StartApp",
    "Charset", "Applicatore", "Startprliv", "Startprmode", "Startprtime", "Pickliv", "Outauxliv",
    "IndRs485", "Rs485On", "IPaddress", "IPport", "CfgAbicarta", "CfgAbicontrasto",
    "CfgAbivelocita", "CfgEcotrimmer", "CfgTrimmer", "CfgTipocarta", "CfgVelocita",
    "CfgCustomcommandA", "CfgCustomcommandB", "RTC_Mode", "PortSpeed", "PortParity",
    "PortDatabits", "PortStopbits", "PortXonXoff", "PortFlussoHardware",
    "UsaStampanteinetichetta", "OldAddonFonts", "Codepage",
};

// The order in which a numbered profile is read (all 44 keys, "OffsetAdj"
// included and always read).
const char* const kNumberedLoadOrder[] = {
    "Model", "ModelLISTA", "PrinterSX", "NomeStampante", "Port", "OffsetAdj", "CaratteriSpec",
    "FiltroCodici", "LoopInf", "PartenzaAut", "Pick", "StartPr", "StartApp", "Charset",
    "Applicatore", "Startprliv", "Startprmode", "Startprtime", "Pickliv", "Outauxliv",
    "IndRs485", "Rs485On", "IPaddress", "IPport", "CfgAbicarta", "CfgAbicontrasto",
    "CfgAbivelocita", "CfgEcotrimmer", "CfgTrimmer", "CfgTipocarta", "CfgVelocita",
    "CfgCustomcommandA", "CfgCustomcommandB", "RTC_Mode", "Var_Mode", "PortSpeed", "PortParity",
    "PortDatabits", "PortStopbits", "PortXonXoff", "PortFlussoHardware",
    "UsaStampanteinetichetta", "OldAddonFonts", "Codepage",
};

// Turns a name from the order tables into its entry. A name added to kSaveOrder or
// kNumberedLoadOrder also needs an entry in kLoadOrder, or the program aborts when that table is
// used.
const PrinterKey& KeyNamed(const char* name)
{
    if (std::strcmp(name, "OffsetAdj") == 0)
        return kOffsetAdj;
    for (const PrinterKey& k : kLoadOrder)
        if (std::strcmp(k.name, name) == 0)
            return k;
    std::abort();   // the tables above name only keys of the set
}

// The defaults are arguments rather than taken from the entry, because the numbered profiles
// replace some of them.
void ReadKey(PrinterSettings& set, const std::string& section, const PrinterKey& k, int intDefault,
             const char* stringDefault)
{
    if (k.intMember)
        set.*k.intMember = Store().GetInt(section, k.name, intDefault);
    else
        set.*k.stringMember = Store().GetString(section, k.name, stringDefault);
}

void WriteKey(const PrinterSettings& set, const std::string& section, const PrinterKey& k)
{
    if (k.intMember)
        Store().WriteInt(section, k.name, set.*k.intMember);
    else
        Store().WriteString(section, k.name, set.*k.stringMember);
}

// A list index outside the model list is taken as the default index, so that
// nothing indexes the model tables out of range.
void KeepListIndexInRange(PrinterSettings& set)
{
    // Run this after ModelLISTA is read from a section; a stored -1, or a value equal to the list
    // size, becomes the default index.
    if (set.ModelLISTA < 0 || set.ModelLISTA >= velk::kModelListSize)
        set.ModelLISTA = velk::kDefaultModelListIndex;
}

struct GeneralKey {
    const char* name;
    int GeneralSettings::*member;
    // Used when the key is absent from the store, and may differ from the member's initial value:
    // NumberOfUndo starts at 6 but loads as 4 without a stored key.
    int profileDefault;
};

const GeneralKey kGeneralKeys[] = {
    {"Number of Undo", &GeneralSettings::NumberOfUndo, 4},
    {"Griglia Attiva", &GeneralSettings::GrigliaAttiva, 0},
    {"Griglia Passo", &GeneralSettings::GrigliaPasso, 1},
    {"OutputCommenti", &GeneralSettings::OutputCommenti, 0},
    {"CopieInKeypad", &GeneralSettings::CopieInKeypad, 0},
    {"DocumentoSingolo", &GeneralSettings::DocumentoSingolo, 0},
    {"StileStampa", &GeneralSettings::StileStampa, 0},
};

struct DirectoryKey {
    const char* name;
    std::string DefaultDirectories::*member;
};

const DirectoryKey kDirectoryKeys[] = {
    {"DirEtichette", &DefaultDirectories::DirEtichette},
    {"DirLogo", &DefaultDirectories::DirLogo},
    {"DirOutput", &DefaultDirectories::DirOutput},
    {"DirDatabase", &DefaultDirectories::DirDatabase},
    {"DirKeypad", &DefaultDirectories::DirKeypad},
    {"DirConfig", &DefaultDirectories::DirConfig},
};

std::string FixedText(const std::array<char, 32>& field)
{
    // The length is bounded by the array as well as by the NUL, since a name that fills all 32
    // bytes has no terminator.
    size_t n = 0;
    while (n < field.size() && field[n] != '\0')
        ++n;
    return std::string(field.data(), n);
}

} // namespace

std::string AddonFontEntry::FaceName() const { return FixedText(faceName); }
std::string AddonFontEntry::FontName() const { return FixedText(fontName); }

void AddonFontEntry::SetFontName(const std::string& name)
{
    // Clearing first removes the tail of a longer earlier name; otherwise "***" written over
    // "Courier" would read back as "***rier" and IsEmpty would fail. A name longer than 32 bytes
    // is cut.
    fontName.fill('\0');
    std::memcpy(fontName.data(), name.data(), std::min(name.size(), fontName.size()));
}

// Two digits are a minimum, not a limit: 7 gives "Printer_07" and 100 gives "Printer_100".
std::string NumberedPrinterSection(int n) { return velk::FormatC("Printer_%02i", n); }

std::string DefaultPrinterIpAddress() { return kDefaultIpAddress; }

int PrinterProfileCount()
{
    // A stored -3 counts as 0 profiles and 5000 as 999.
    return std::clamp(Store().GetInt("Config", "TreeNodes", 0), 0, kMaxPrinterProfiles);
}

CVelkApp::CVelkApp() { ResetToConstructorValues(); }

CVelkApp::~CVelkApp() = default;

// Covers the settings and the run-time values in memory; the stored settings, the additional-font
// table and the document list are not touched.
void CVelkApp::ResetToConstructorValues()
{
    m_printer = PrinterSettings();
    m_printer.IPaddress.clear();
    m_printer.Port.clear();
    m_general = GeneralSettings();
    m_dirs = DefaultDirectories();
    m_bUnattendedOutput = 0;
    m_bClipboardHasData = 0;
    m_bDownloadMode = 0;
    m_nDownloadNumber = 0;
    m_nNextDownloadNumber = 0;
    m_nDownloadObjectCounter = 0;
    m_nLoadVersion = 0;
    m_nSaveVersion = 410;
}

void CVelkApp::LoadPrinterSettings(const std::string& section)
{
    // This loop has to come before the "OffsetAdj" step, because the Model it reads decides both
    // whether that key is read and which default it gets.
    for (const PrinterKey& k : kLoadOrder)
        ReadKey(m_printer, section, k, k.intDefault, k.stringDefault);
    KeepListIndexInRange(m_printer);
    // "OffsetAdj" has a default of its own for each model; for a model code
    // outside the tables the value held before stays.
    if (m_printer.Model >= velk::kMinModelCode && m_printer.Model <= velk::kMaxModelCode)
        m_printer.OffsetAdj = Store().GetInt(section, "OffsetAdj", velk::DefaultOffsetAdj(m_printer.Model));
}

void CVelkApp::SavePrinterSettings(const std::string& section)
{
    SettingsStore::Batch batch;
    // Going through KeyNamed keeps the writing order independent of the reading order while both
    // share one set of entries.
    for (const char* name : kSaveOrder)
        WriteKey(m_printer, section, KeyNamed(name));
}

void CVelkApp::SaveActivePrinter()
{
    {
        // The inner block ends this batch before the documents are notified.
        SettingsStore::Batch batch;
        Store().WriteInt("Printer", "Var_Mode", m_printer.Var_Mode);
        Store().WriteInt("Printer", "Model", m_printer.Model);
        Store().WriteInt("Printer", "ModelLISTA", m_printer.ModelLISTA);
        Store().WriteString("Printer", "Port", m_printer.Port);
        Store().WriteInt("Printer", "RTC_Mode", m_printer.RTC_Mode);
        SavePrinterSettings("Printer");
    }
    // The profile is already written at this point, so a document that returns false ends the
    // round of notifications but does not undo the save.
    NotifyDocuments(NOTIFY_PRINTER_CHANGED);
}

// Overwrites the active set in memory only; the "Printer" section changes when a save method is
// called for it.
void CVelkApp::LoadNumberedPrinter(int n)
{
    const std::string section = NumberedPrinterSection(n);
    for (const char* name : kNumberedLoadOrder) {
        const PrinterKey& k = KeyNamed(name);
        int intDefault = k.intDefault;
        const char* stringDefault = k.stringDefault;
        // Four defaults matter here: a missing NomeStampante becomes "Default" instead of empty,
        // OffsetAdj becomes -90 whatever the model, and PortXonXoff becomes 1 instead of 0; other
        // keys keep the table's default. Entries are recognised by member pointer, and the pointer
        // of the other type is null, so it matches nothing.
        if (k.stringMember == &PrinterSettings::NomeStampante)
            stringDefault = "Default";
        else if (k.intMember == &PrinterSettings::OffsetAdj)
            intDefault = -90;
        else if (k.intMember == &PrinterSettings::PortXonXoff)
            intDefault = 1;
        ReadKey(m_printer, section, k, intDefault, stringDefault);
    }
    KeepListIndexInRange(m_printer);
}

void CVelkApp::LoadGeneralSettings()
{
    for (const GeneralKey& k : kGeneralKeys)
        m_general.*k.member = Store().GetInt("General", k.name, k.profileDefault);
    // Fetched once and used for each directory key that has no stored value.
    const std::string def = DefaultDirectory();
    for (const DirectoryKey& k : kDirectoryKeys)
        m_dirs.*k.member = Store().GetString("Directory", k.name, def);
}

void CVelkApp::SaveGeneralSettings()
{
    SettingsStore::Batch batch;
    for (const GeneralKey& k : kGeneralKeys)
        Store().WriteInt("General", k.name, m_general.*k.member);
    for (const DirectoryKey& k : kDirectoryKeys)
        Store().WriteString("Directory", k.name, m_dirs.*k.member);
}

void CVelkApp::LoadAddonFonts()
{
    // Keys count from 1 and entries from 0: entry 0 reads "Font001" and entry 111 reads "Font112".
    for (int i = 0; i < kAddonFontCount; ++i) {
        AddonFontEntry& e = m_addonFonts[i];
        // Marks the entry as empty before anything can fail, so a missing key or a file that does
        // not open leaves it that way. A file that ends before byte 326 also keeps this name.
        e.SetFontName("***");
        std::string path = Store().GetString("FontsAggiuntivi", velk::FormatC("Font%03i", i + 1), "");
        if (path.empty())
            continue;
        FILE* f = velk::OpenRegularFileStream(path);
        if (!f)
            continue;
        // The first 256 bytes: a byte the file lacks counts as 255 (end of
        // file read as a byte).
        unsigned char head[256];
        for (int b = 0; b < 256; ++b) {
            int c = std::fgetc(f);
            head[b] = static_cast<unsigned char>(c == EOF ? 255 : c);
        }
        // Takes bytes 0..223, one for each code from 32 up, so the width of code 65 is byte 33.
        std::memcpy(e.widths.data(), head, e.widths.size());
        e.spacing = head[254];
        e.codePage = head[255];
        // The six style bytes; one the file lacks gives -1.
        int32_t* styles[] = {&e.cellWidth, &e.cellHeight, &e.regular, &e.bold, &e.italic, &e.underline};
        // The order of the pointers is the order of file bytes 256..261. A file of 258 bytes sets
        // cellWidth and cellHeight and gives -1 to the other four.
        for (int32_t* s : styles) {
            int c = std::fgetc(f);
            *s = c == EOF ? -1 : c;
        }
        // The face name is read twice, so bytes 294..325 replace 262..293;
        // the font name is 326..357. A read the file ends inside changes only
        // the bytes it got.
        (void)std::fread(e.faceName.data(), 1, e.faceName.size(), f);
        (void)std::fread(e.faceName.data(), 1, e.faceName.size(), f);
        (void)std::fread(e.fontName.data(), 1, e.fontName.size(), f);
        std::fclose(f);
    }
}

std::string CVelkApp::ProgramFolder() const { return velk::ProgramFolder() + "/"; }

std::string CVelkApp::DefaultDirectory() { return velk::HomeFolder(); }

bool CVelkApp::NotifyDocuments(int code)
{
    // The loop runs over a copy because a document may close itself or another one while it
    // handles the code, which changes the list. Contains is asked before each call so that a
    // document removed meanwhile is not used through its old pointer; one opened meanwhile is not
    // notified.
    std::vector<velk::Document*> docs = m_labelDocuments.Items();
    for (velk::Document* d : docs)
        if (m_labelDocuments.Contains(d) && !d->OnAppNotify(code))
            return false;
    return true;
}

bool CVelkApp::NotifyViews(int code)
{
    // Works on a copy with the same membership test as NotifyDocuments, since updating views may
    // also change the list.
    std::vector<velk::Document*> docs = m_labelDocuments.Items();
    for (velk::Document* d : docs)
        if (m_labelDocuments.Contains(d) && !d->UpdateAllViews(code, nullptr))
            return false;
    return true;
}
