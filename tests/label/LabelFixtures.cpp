/*
 * Builds label documents byte by byte, one function per stored layout, and fills a document object
 * with the same values so that tests can compare the two. A builder starts an empty FieldList,
 * appends fields in rising offset order through shared helpers, puts the object list last and
 * returns the bytes. Newer layouts reuse the helpers of older ones and add blocks between header
 * and objects, so changing a helper moves several fixtures at once. SetUpLikeFixture draws on the
 * same k constants as the versioned builders; values it writes as literals must be kept in step by
 * hand.
 */
#include "tests/label/LabelFixtures.h"

#include "label/VelkDoc.h"
#include "tests/label/TestObjects.h"

#include <gtest/gtest.h>

namespace labeltest {

using namespace fx;
// Passed instead of an offset where the position depends on the length of a string written before
// it.
constexpr long A = FieldList::kAny;

namespace {

// Filler for words that carry no document value. With junk set they hold a conspicuous pattern
// instead of zero, so a test can build the same layout with either content.
uint16_t Skipped(bool junk) { return junk ? 0xBEEF : 0; }

// Offsets 0 to 44: version to the model code (every versioned layout).
void Header0To44(FieldList& f, int version)
{
    // Twenty-three two-byte words fill offsets 0 to 45, so whatever follows starts at 46. Only the
    // version word differs between callers.
    f.W(0, version, "version")
     .W(2, kSerialPort, "m_nSerialPort")
     .W(4, kSerialBaud, "m_nSerialBaud")
     .W(6, kSerialParity, "m_nSerialParity")
     .W(8, kRecordLength, "m_nRecordLength")
     .W(10, kContrast, "m_nContrast")
     .W(12, kContrastEnabled, "m_bContrastEnabled")
     .W(14, kBackfeed, "m_nBackfeed")
     .W(16, kLayoutLetter, "m_nLayoutLetter")
     .W(18, kCopiesBeforeCut, "m_nCopiesBeforeCut")
     .W(20, kPushButtonMode, "m_nPushButtonMode")
     .W(22, kResolution, "m_nResolution")
     .W(24, kWidth, "m_nWidth")
     .W(26, kLength, "m_nLength")
     .W(28, kOffset, "m_nOffset")
     .W(30, kSpeed, "m_nSpeed")
     .W(32, kLabelFlags, "label flags")
     .W(34, kCounterCount, "m_nCounterCount")
     .W(36, kClockCount, "m_nClockCount")
     .W(38, kVariableCount, "m_nVariableCount")
     .W(40, kFeed, "m_nFeed")
     .W(42, kPrintEndSignal, "m_nPrintEndSignal")
     .W(44, kModel, "printer model code");
}

// Offsets 46 to 86: data bits to m_bCopieMax (350 and later).
void Header46To86(FieldList& f, bool junk)
{
    // Twenty-one words take the layout from 46 to 87, which is why the callers continue at 88.
    // Junk also changes the word at 74, while the ModelLISTA that ConfigToFlusso writes keeps its
    // constant.
    f.W(46, kDataBits, "m_nSerialDataBits")
     .W(48, kStopBits, "m_nSerialStopBits")
     .W(50, kAnticipoalzotestina, "m_nAnticipoalzotestina")
     .W(52, kAnticipofreno, "m_nAnticipofreno")
     .W(54, kDelayfoto, "m_nDelayfoto")
     .W(56, kDelaytestinagiu, "m_nDelaytestinagiu")
     .W(58, kDiamencoder, "m_nDiamencoder")
     .W(60, kPeriodoscrittura, "m_nPeriodoscrittura")
     .W(62, kRecnastroend, "m_nRecnastroend")
     .W(64, kRecnastroinit, "m_nRecnastroinit")
     .W(66, kRibbondavanti, "m_bRibbondavanti")
     .W(68, kRilasciofrenoinit, "m_nRilasciofrenoinit")
     .W(70, kRisencoder, "m_nRisencoder")
     .W(72, kVelocitacostante, "m_bVelocitacostante")
     .W(74, junk ? 40 : kModelLISTA, "ModelLISTA (not read)")
     .W(76, kPrintOptions, "print options")
     .W(78, kAvanzamento, "m_nAvanzamentoprimadistampa")
     .W(80, kDelaytestinagiutwi, "m_nDelaytestinagiutwi")
     .W(82, kAttesarecnastro, "m_nAttesarecnastro")
     .W(84, kTimeoutNastro, "m_nTimeoutNastro")
     .W(86, kCopieMax, "m_bCopieMax");
}

// The printer configuration from Model to PortFlussoHardware; the offsets
// after the first string are those of the strings P1, COM1: and 10.0.0.5.
void ConfigToFlusso(FieldList& f, long at)
{
    // A string takes one byte more than its characters: P1 fills at + 6 to at + 8, so Var_Mode
    // sits at at + 9. The block is 76 bytes long, ending before 192 when it starts at 116 and
    // before 170 when it starts at 94. A string constant of another length would shift the later
    // offsets here and the fixed ones in the callers.
    f.W(at, kCfgModel, "Model")
     .W(at + 2, kPrinterSX, "PrinterSX")
     .W(at + 4, kModelLISTA, "ModelLISTA")
     .S(at + 6, kNome, "NomeStampante")
     .W(at + 9, kVarMode, "Var_Mode")
     .S(at + 11, kPort, "Port")
     .Dw(at + 17, static_cast<uint32_t>(kOffsetAdj), "OffsetAdj")
     .W(at + 21, kCaratteriSpec, "CaratteriSpec")
     .W(at + 23, kFiltroCodici, "FiltroCodici")
     .W(at + 25, kLoopInf, "LoopInf")
     .W(at + 27, kPartenzaAut, "PartenzaAut")
     .W(at + 29, kPick, "Pick")
     .W(at + 31, kStartPr, "StartPr")
     .W(at + 33, kCharset, "Charset")
     .W(at + 35, kApplicatore, "Applicatore")
     .W(at + 37, kStartprliv, "Startprliv")
     .W(at + 39, kStartprmode, "Startprmode")
     .W(at + 41, kStartprtime, "Startprtime")
     .W(at + 43, kPickliv, "Pickliv")
     .W(at + 45, kOutauxliv, "Outauxliv")
     .W(at + 47, kIndRs485, "IndRs485")
     .W(at + 49, kRs485On, "Rs485On")
     .S(at + 51, kIPaddress, "IPaddress")
     .W(at + 60, kIPport, "IPport")
     .W(at + 62, kRTC_Mode, "RTC_Mode")
     .W(at + 64, kPortSpeed, "PortSpeed")
     .W(at + 66, kPortParity, "PortParity")
     .W(at + 68, kPortDatabits, "PortDatabits")
     .W(at + 70, kPortStopbits, "PortStopbits")
     .W(at + 72, kPortXonXoff, "PortXonXoff")
     .W(at + 74, kPortFlussoHardware, "PortFlussoHardware");
}

// From OldAddonFonts to CfgTipocarta (370 and later), at 192 for a
// configuration that begins at 116.
void ConfigOldAddonToTipocarta(FieldList& f)
{
    // These offsets are absolute, unlike those of ConfigToFlusso, so the block fits only after a
    // configuration of 76 bytes that starts at 116.
    f.W(192, kOldAddonFonts, "OldAddonFonts")
     .W(194, kStartApp, "StartApp")
     .W(196, kCfgFlags, "configuration flags")
     .W(198, kCfgTrimmer, "CfgTrimmer")
     .W(200, kCfgVelocita, "CfgVelocita")
     .W(202, kCfgTipocarta, "CfgTipocarta");
}

// A text record: rect, kind, source, name, not-printable, extra (400+).
void TextRecord(FieldList& f, long at, int left, int top, int right, int bottom, int kind, int source,
                const std::string& name, bool notPrintableWord, bool extraWord, int extra = kTextExtra)
{
    f.W(at, left, "left")
     .W(at + 2, top, "top")
     .W(at + 4, right, "right")
     .W(at + 6, bottom, "bottom")
     .W(at + 8, kind, "data kind")
     .W(at + 10, source, "data source")
     .S(at + 12, name, "name");
    // The two trailing words depend on the layout: the oldest files have neither, 330 to 370 have
    // the first, and 400 and later have both.
    if (notPrintableWord)
        f.W(A, 0, "not printable");
    if (extraWord)
        f.W(A, extra, "extra");
}

// One text object at the given offset of the object list.
void OneText(FieldList& f, long at, bool notPrintableWord)
{
    f.W(at, 1, "object count")
     .NewClass(at + 2, "CText");
    // The class entry takes 11 bytes for a five-letter name, hence at + 13 after the two-byte
    // count. CBox, one letter shorter, takes 10, as from 281 to 291 in Fixture410.
    TextRecord(f, at + 13, kTextLeft, kTextTop, kTextRight, kTextBottom, kOneTextKind, 0, kTextName,
               notPrintableWord, false);
}

} // namespace

// Layout of version 400 and later. The version argument changes only the word at offset 0, not the
// fields that follow, so an older number would not give an older layout.
std::string Fixture410(int version, bool junk)
{
    FieldList f;
    Header0To44(f, version);
    Header46To86(f, junk);
    f.F(88, kDiametroNastro, "m_fDiametroNastro")
     .W(92, kRecuperoDinamico, "m_bRecuperoDinamico")
     .W(94, kMediaType, "m_nMediaType")
     .Words(96, 10, Skipped(junk), "reserved");
    ConfigToFlusso(f, 116);
    ConfigOldAddonToTipocarta(f);
    // The first string has three bytes, 204 to 206, so kCustomA must stay two characters long for
    // the next field to begin at 207.
    f.S(204, kCustomA, "CfgCustomcommandA")
     .S(207, kCustomB, "CfgCustomcommandB")
     .W(208, kCodepage, "Codepage")
     .Words(210, 4, Skipped(junk), "reserved");
    // Objects: text, text, box (class CText index 1, texts 2 and 3, class
    // CBox 4, box 5).
    f.W(218, 3, "object count")
     .NewClass(220, "CText");
    TextRecord(f, 231, kTextLeft, kTextTop, kTextRight, kTextBottom, 0, 0, kTextName, true, true);
    // A second object of a known class gets a two-byte tag, the high bit plus class index 1,
    // instead of the class name. The record therefore starts at 257, only two bytes after the tag.
    f.W(255, 0x8001, "class tag CText");
    TextRecord(f, 257, 50, 100, 150, 130, 2, 1, "TEXT002", true, true, 8);
    f.NewClass(281, "CBox");
    TextRecord(f, 291, 45, 60, 300, 200, 0, 0, "", true, true, 9);
    // The last record starts at 291 and takes 12 bytes of words, one byte for the name and two
    // trailing words: 291 + 12 + 1 + 4 = 308. EXPECT_EQ is used because the ASSERT macros cannot
    // be used in a function that returns a value.
    EXPECT_EQ(f.Size(), 308u);
    return f.Bytes();
}

// Matches Fixture410 up to CfgTipocarta. Five reserved words then fill 204 to 213 in place of the
// custom commands, code page and four reserved words, so the objects start at 214.
std::string Fixture370(bool junk)
{
    FieldList f;
    Header0To44(f, 370);
    Header46To86(f, junk);
    f.F(88, kDiametroNastro, "m_fDiametroNastro")
     .W(92, kRecuperoDinamico, "m_bRecuperoDinamico")
     .W(94, kMediaType, "m_nMediaType")
     .Words(96, 10, Skipped(junk), "reserved");
    ConfigToFlusso(f, 116);
    ConfigOldAddonToTipocarta(f);
    f.Words(204, 5, Skipped(junk), "reserved");
    OneText(f, 214, true);
    EXPECT_EQ(f.Size(), 249u);
    return f.Bytes();
}

// Has no media type and no reserved words before the configuration, which therefore starts at 94
// instead of 116. The configuration ends with PortFlussoHardware, and ten reserved words lead to
// the objects at 190.
std::string Fixture360(bool junk)
{
    FieldList f;
    Header0To44(f, 360);
    Header46To86(f, junk);
    f.F(88, kDiametroNastro, "m_fDiametroNastro")
     .W(92, kRecuperoDinamico, "m_bRecuperoDinamico");
    ConfigToFlusso(f, 94);
    f.Words(170, 10, Skipped(junk), "reserved");
    OneText(f, 190, true);
    EXPECT_EQ(f.Size(), 225u);
    return f.Bytes();
}

// No printer configuration is stored: five filler words, 88 to 97, separate the header from the
// objects. They hold the pattern on every call.
std::string Fixture350()
{
    FieldList f;
    Header0To44(f, 350);
    Header46To86(f, false);
    f.Words(88, 5, 0xBEEF, "skipped");
    OneText(f, 98, true);
    return f.Bytes();
}

// Of the block from 46 on, only data bits and stop bits are present; ten filler words then cover
// 50 to 69.
std::string Fixture340()
{
    FieldList f;
    Header0To44(f, 340);
    f.W(46, kDataBits, "m_nSerialDataBits")
     .W(48, kStopBits, "m_nSerialStopBits")
     .Words(50, 10, 0xBEEF, "skipped");
    OneText(f, 70, true);
    return f.Bytes();
}

// The object list follows directly after the common header, at 46. The version argument changes
// only the first word.
std::string Fixture330(int version)
{
    FieldList f;
    Header0To44(f, version);
    OneText(f, 46, true);
    return f.Bytes();
}

// A file with 0xFFFF where later layouts keep the version. From 42 on it has the same eleven
// words, in the same order, as FixtureVersionless has from 0, so the old model number is at 42 +
// 20 = 62. The values are literals, not the constants used by SetUpLikeFixture.
std::string FixtureOld(int oldModel)
{
    FieldList f;
    // The packed counts come to 0xFF06: the lowest two bits give 2 counters, the next bit gives 1
    // clock, and the set high byte belongs to neither count.
    f.W(0, 0xFFFF, "old-file mark")
     .W(2, 30, "m_nContrast")
     .W(4, 6, "m_nBackfeed")
     .W(6, 'B', "m_nLayoutLetter")
     .Words(8, 17, 0xBEEF, "skipped")
     .W(42, 1, "m_nResolution")
     .W(44, 150, "m_nWidth")
     .W(46, 700, "m_nLength")
     .W(48, 10, "m_nOffset")
     .W(50, 75, "m_nSpeed")
     .W(52, 0x01 | 0x02 | 0x80, "label flags (bit 5 clear)")
     .W(54, 0xFF00 | 2 | (1 << 2), "packed counts: 2 counters, 1 clock")
     .W(56, 0, "m_nVariableCount")
     .W(58, 3, "m_nFeed")
     .W(60, 1, "m_nPrintEndSignal")
     .W(62, oldModel, "old model number");
    OneText(f, 64, false);
    return f.Bytes();
}

// Starts straight with the resolution, in the place where other layouts have a version or mark, so
// the caller chooses that word. The packed counts are 3 + 4 = 7, and the objects begin at 22.
std::string FixtureVersionless(int firstWord, int oldModel)
{
    FieldList f;
    f.W(0, firstWord, "m_nResolution")
     .W(2, 300, "m_nWidth")
     .W(4, 400, "m_nLength")
     .W(6, 0, "m_nOffset")
     .W(8, 50, "m_nSpeed")
     .W(10, 0x04, "label flags (bit 5 clear)")
     .W(12, 3 | (1 << 2), "packed counts: 3 counters, 1 clock")
     .W(14, 0, "m_nVariableCount")
     .W(16, 3, "m_nFeed")
     .W(18, 0, "m_nPrintEndSignal")
     .W(20, oldModel, "old model number");
    OneText(f, 22, false);
    return f.Bytes();
}

// Sets the header and configuration members for every version, even those an older layout does not
// store. Only the objects, the variable count and the save version depend on the argument. Objects
// are appended without clearing the list, so the document must come in with an empty one to match
// a fixture.
void SetUpLikeFixture(CVelkDoc& doc, int version)
{
    doc.m_nSerialPort = kSerialPort;
    doc.m_nSerialBaud = kSerialBaud;
    doc.m_nSerialParity = kSerialParity;
    doc.m_nRecordLength = kRecordLength;
    doc.m_nContrast = kContrast;
    doc.m_bContrastEnabled = kContrastEnabled;
    doc.m_nBackfeed = kBackfeed;
    doc.m_nLayoutLetter = kLayoutLetter;
    doc.m_nCopiesBeforeCut = kCopiesBeforeCut;
    doc.m_nPushButtonMode = kPushButtonMode;
    doc.m_nResolution = kResolution;
    doc.m_nWidth = kWidth;
    doc.m_nLength = kLength;
    doc.m_nOffset = kOffset;
    doc.m_nSpeed = kSpeed;
    // These eight members have no fields of their own in the layout; they share the label flags
    // word. A change to kLabelFlags must be repeated here.
    doc.m_bCutter = 1;
    doc.m_bContinuousPaper = 0;
    doc.m_bLabelTakenSensor = 1;
    doc.m_bReducedHeadEnergy = 1;
    doc.m_nTextAlignment = 0;
    doc.m_bRotate180 = 1;
    doc.m_bPreprinted = 0;
    doc.m_bBlackMark = 1;
    doc.m_nCounterCount = kCounterCount;
    doc.m_nClockCount = kClockCount;
    doc.m_nFeed = kFeed;
    doc.m_nPrintEndSignal = kPrintEndSignal;
    doc.m_nSerialDataBits = kDataBits;
    doc.m_nSerialStopBits = kStopBits;
    doc.m_nAnticipoalzotestina = kAnticipoalzotestina;
    doc.m_nAnticipofreno = kAnticipofreno;
    doc.m_nDelayfoto = kDelayfoto;
    doc.m_nDelaytestinagiu = kDelaytestinagiu;
    doc.m_nDiamencoder = kDiamencoder;
    doc.m_nPeriodoscrittura = kPeriodoscrittura;
    doc.m_nRecnastroend = kRecnastroend;
    doc.m_nRecnastroinit = kRecnastroinit;
    doc.m_bRibbondavanti = kRibbondavanti;
    doc.m_nRilasciofrenoinit = kRilasciofrenoinit;
    doc.m_nRisencoder = kRisencoder;
    doc.m_bVelocitacostante = kVelocitacostante;
    // These four stand for the single print options word at offset 76 and must agree with
    // kPrintOptions.
    doc.m_bPrintAfterLastVariable = 0;
    doc.m_bNoCopiesRequest = 1;
    doc.m_bSpareFlag1 = 1;
    doc.m_bSpareFlag2 = 0;
    doc.m_nAvanzamentoprimadistampa = kAvanzamento;
    doc.m_nDelaytestinagiutwi = kDelaytestinagiutwi;
    doc.m_nAttesarecnastro = kAttesarecnastro;
    doc.m_nTimeoutNastro = kTimeoutNastro;
    doc.m_bCopieMax = kCopieMax;
    doc.m_fDiametroNastro = kDiametroNastro;
    doc.m_bRecuperoDinamico = kRecuperoDinamico;
    doc.m_nMediaType = kMediaType;
    PrinterSettings& pc = doc.m_printerConfig;
    pc.Model = kCfgModel;
    pc.PrinterSX = kPrinterSX;
    pc.ModelLISTA = kModelLISTA;
    pc.NomeStampante = kNome;
    pc.Var_Mode = kVarMode;
    pc.Port = kPort;
    pc.OffsetAdj = kOffsetAdj;
    pc.CaratteriSpec = kCaratteriSpec;
    pc.FiltroCodici = kFiltroCodici;
    pc.LoopInf = kLoopInf;
    pc.PartenzaAut = kPartenzaAut;
    pc.Pick = kPick;
    pc.StartPr = kStartPr;
    pc.Charset = kCharset;
    pc.Applicatore = kApplicatore;
    pc.Startprliv = kStartprliv;
    pc.Startprmode = kStartprmode;
    pc.Startprtime = kStartprtime;
    pc.Pickliv = kPickliv;
    pc.Outauxliv = kOutauxliv;
    pc.IndRs485 = kIndRs485;
    pc.Rs485On = kRs485On;
    pc.IPaddress = kIPaddress;
    pc.IPport = kIPport;
    pc.RTC_Mode = kRTC_Mode;
    pc.PortSpeed = kPortSpeed;
    pc.PortParity = kPortParity;
    pc.PortDatabits = kPortDatabits;
    pc.PortStopbits = kPortStopbits;
    pc.PortXonXoff = kPortXonXoff;
    pc.PortFlussoHardware = kPortFlussoHardware;
    pc.OldAddonFonts = kOldAddonFonts;
    pc.StartApp = kStartApp;
    // The four Cfg switches are likewise packed into one word, at 196, and must agree with
    // kCfgFlags.
    pc.CfgAbicarta = 1;
    pc.CfgAbicontrasto = 0;
    pc.CfgAbivelocita = 1;
    pc.CfgEcotrimmer = 0;
    pc.CfgTrimmer = kCfgTrimmer;
    pc.CfgVelocita = kCfgVelocita;
    pc.CfgTipocarta = kCfgTipocarta;
    pc.CfgCustomcommandA = kCustomA;
    pc.CfgCustomcommandB = kCustomB;
    pc.Codepage = kCodepage;

    // Objects are appended in list order as they stand in the fixture.
    auto add = [&](CTestObject* o, int extra) {
        o->m_nExtra = extra;
        doc.m_objects.AddTail(o);
    };
    // The first text has kind 0 from 400 on and kOneTextKind before, as in the builders. Its extra
    // value is set for every version, although OneText writes no such word.
    add(NewObject("CText", velk::Rect(kTextLeft, kTextTop, kTextRight, kTextBottom),
                  version >= 400 ? 0 : kOneTextKind, 0, kTextName),
        kTextExtra);
    // The second text and the box exist only in the Fixture410 layout; their extras, 8 and 9,
    // repeat the last words of those records.
    if (version >= 400) {
        add(NewObject("CText", velk::Rect(50, 100, 150, 130), 2, 1, "TEXT002"), 8);
        add(NewObject("CBox", velk::Rect(45, 60, 300, 200)), 9);
        doc.m_nVariableCount = 1;
    } else {
        doc.m_nVariableCount = kVariableCount;
    }
    doc.m_nDocSaveVersion = version;
}

} // namespace labeltest
