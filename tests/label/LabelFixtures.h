// Label files of every version, written field by field from the layout
// tables of the label file (FieldList checks each stated offset), with the
// test object records of TestObjects.h. The values are the constants below;
// SetUpLikeFixture gives a document the same values, so that what the
// writer produces can be compared with the fixture byte for byte.
#pragma once

#include "tests/label/FieldList.h"

#include <string>

class CVelkDoc;

namespace labeltest {
namespace fx {
// Label header.
constexpr int kSerialPort = 2, kSerialBaud = 4, kSerialParity = 1, kRecordLength = 12;
constexpr int kContrast = 45, kContrastEnabled = 1, kBackfeed = 7, kLayoutLetter = 'C';
constexpr int kCopiesBeforeCut = 3, kPushButtonMode = 2, kResolution = 2;
constexpr int kWidth = 600, kLength = 320, kOffset = 16, kSpeed = 100;
// Label flags: cutter 1, continuous 0, label taken 1, reduced energy 1,
// text alignment 0, rotation 1, preprinted 0, black mark 1.
constexpr int kLabelFlags = 0x01 | 0x04 | 0x08 | 0x20 | 0x80;
constexpr int kCounterCount = 1, kClockCount = 2, kVariableCount = 1, kFeed = 5, kPrintEndSignal = 1;
constexpr int kModel = 12;
constexpr int kDataBits = 0, kStopBits = 1;
constexpr int kAnticipoalzotestina = 4, kAnticipofreno = 2, kDelayfoto = 9, kDelaytestinagiu = 16;
constexpr int kDiamencoder = 71, kPeriodoscrittura = 3, kRecnastroend = 0, kRecnastroinit = 2;
constexpr int kRibbondavanti = 1, kRilasciofrenoinit = 5, kRisencoder = 20001, kVelocitacostante = 1;
// Print options: after last variable 0, no copies 1, spare 1 1, spare 2 0.
constexpr int kPrintOptions = 0x02 | 0x04;
constexpr int kAvanzamento = 8, kDelaytestinagiutwi = 71, kAttesarecnastro = 101, kTimeoutNastro = 3;
constexpr int kCopieMax = 1;
constexpr float kDiametroNastro = 40.5f;
constexpr int kRecuperoDinamico = 1, kMediaType = 3;
// Printer configuration.
constexpr int kCfgModel = 12, kPrinterSX = 1, kModelLISTA = 16;
inline const char* kNome = "P1";
constexpr int kVarMode = 1;
inline const char* kPort = "COM1:";
constexpr int kOffsetAdj = -90;
constexpr int kCaratteriSpec = 1, kFiltroCodici = 0, kLoopInf = 1, kPartenzaAut = 0, kPick = 1, kStartPr = 0;
constexpr int kCharset = 3, kApplicatore = 1, kStartprliv = 0, kStartprmode = 2, kStartprtime = 6;
constexpr int kPickliv = 0, kOutauxliv = 0, kIndRs485 = 7, kRs485On = 1;
inline const char* kIPaddress = "10.0.0.5";
constexpr int kIPport = 9100, kRTC_Mode = 0, kPortSpeed = 4, kPortParity = 2, kPortDatabits = 0;
constexpr int kPortStopbits = 1, kPortXonXoff = 1, kPortFlussoHardware = 0;
constexpr int kOldAddonFonts = 1, kStartApp = 1;
// Configuration flags: Abicarta 1, Abicontrasto 0, Abivelocita 1, Ecotrimmer 0.
constexpr int kCfgFlags = 0x01 | 0x04;
constexpr int kCfgTrimmer = 55, kCfgVelocita = 90, kCfgTipocarta = 2;
inline const char* kCustomA = "XY";
inline const char* kCustomB = "";
constexpr int kCodepage = 1250;
// The first text object of every fixture.
constexpr int kTextLeft = 50, kTextTop = 60, kTextRight = 150, kTextBottom = 90;
inline const char* kTextName = "TEXT001";
constexpr int kTextExtra = 7;
// The one object of the fixtures before 400 is a keyboard variable (the
// header's variable count 1); in 400 and 410 the second text is.
constexpr int kOneTextKind = 2;
} // namespace fx

// junk: the words a reader skips hold 0xBEEF, and the model-list index at
// offset 74 holds 40, instead of what the writer puts there.
std::string Fixture410(int version = 410, bool junk = false);   // 400 or 410; objects text, text, box
std::string Fixture370(bool junk = false);
std::string Fixture360(bool junk = false);
std::string Fixture350();
std::string Fixture340();
std::string Fixture330(int version);   // 330, 310 or 300
std::string FixtureOld(int oldModel = 3);
std::string FixtureVersionless(int firstWord = 2, int oldModel = 16);

// Gives the document the fixture values and objects of a written version
// (410, 400, 370, 360).
void SetUpLikeFixture(CVelkDoc& doc, int version);

} // namespace labeltest
