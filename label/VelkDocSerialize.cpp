// The label file: the version word, the label header, the label's printer
// configuration and reserved words in the layout of the version, then the
// object list. Versions 300 to 410, the generation that begins with 0xFFFF
// and the versionless generation are read; 360, 370, 400 and 410 are
// written.
#include "label/VelkDoc.h"

#include "app/PrinterModels.h"
#include "label/LabelGeometry.h"
#include "label/ObjectArchive.h"
#include "platform/CFormat.h"
#include "platform/FileIo.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdlib>

using velk::Archive;
using velk::ArchiveException;

namespace {

// Old model number of the two oldest generations -> model code (0: none).
const int kOldModelMap[17] = {0, 10, 5, 11, 6, 10, 5, 11, 6, 3, 3, 1, 8, 9, 4, 11, 2};

// A value that is missing here, such as 320, is not reported as an unknown version:
// ReadHeaderAndObjects then takes it for the versionless generation and refuses it because it is
// neither 1 nor 2.
bool IsReadVersion(int v)
{
    switch (v) {
    case 300: case 310: case 330: case 340: case 350: case 360: case 370: case 400: case 410:
        return true;
    default:
        return false;
    }
}

// A label read from an older layout such as 350 cannot be written back in it: a version other than
// 360, 370 or 400 becomes the current one.
int WritableVersion(int v)
{
    return (v == 360 || v == 370 || v == 400) ? v : LABEL_VERSION_CURRENT;
}

// The order of the four entries is fixed by DoSave, which turns the chosen entry's number, counted
// from 1, into the version to write.
const char* const kSaveFilter =
    "Files VELK (*.vlk) | *.vlk | Files VELK ver 4.0x (*.vlk) | *.vlk | Files VELK ver 3.7x (*.vlk) | *.vlk | "
    "Files VELK ver 3.60 (*.vlk) | *.vlk ||";

// A framework text with the path in place of %1.
int ReportWithPath(int textId, const std::string& path)
{
    std::string text = velk::LoadString(textId);
    for (size_t at; (at = text.find("%1")) != std::string::npos;)
        text.replace(at, 2, path);
    return velk::MessageBoxText(text, velk::MB_ICONWARNING, textId);
}

// Ends the read with a cause other than Refused, so OnOpenDocument shows the file format message
// for it. The text in what is not shown there.
[[noreturn]] void BadFormat(const char* what) { throw ArchiveException(ArchiveException::BadFormat, what); }

} // namespace

// The archive alone decides the direction. m_nDocSaveVersion matters just for storing; a read
// finds its version in the first word of the file.
void CVelkDoc::Serialize(Archive& archive)
{
    if (archive.IsStoring())
        WriteLabel(archive, m_nDocSaveVersion);
    else
        ReadLabel(archive);
}

// Gives the label as bytes in memory, in the version asked for, without touching
// m_nDocSaveVersion. It goes through WriteLabel, so theApp.m_nSaveVersion and the object numbering
// are still updated.
std::string CVelkDoc::LabelBytes(int version)
{
    Archive archive;
    archive.SetGrowBytes(static_cast<size_t>(m_nGrowBytes));
    WriteLabel(archive, version);
    return archive.TakeBytes();
}

// ---------------------------------------------------------------- writing

void CVelkDoc::WriteLabel(Archive& ar, int requestedVersion)
{
    // Narrowed before the first write, so that the version word and the layout chosen further down
    // cannot disagree.
    const int version = WritableVersion(requestedVersion);
    theApp.m_nSaveVersion = version;
    ar.m_pContext = this;
    const PrinterSettings& pc = m_printerConfig;

    // The numbers at the right are byte offsets: a word takes two bytes and the float at 88 takes
    // four, which puts the next word at 92. ReadHeaderAndObjects must read the fields in this same
    // order.
    ar.WriteWordOf(version);                       // 0
    ar.WriteWordOf(m_nSerialPort);                 // 2
    ar.WriteWordOf(m_nSerialBaud);                 // 4
    ar.WriteWordOf(m_nSerialParity);               // 6
    ar.WriteWordOf(m_nRecordLength);               // 8
    ar.WriteWordOf(m_nContrast);                   // 10
    ar.WriteWordOf(m_bContrastEnabled);            // 12
    ar.WriteWordOf(m_nBackfeed);                   // 14
    ar.WriteWordOf(m_nLayoutLetter);               // 16
    ar.WriteWordOf(m_nCopiesBeforeCut);            // 18
    ar.WriteWordOf(m_nPushButtonMode);             // 20
    ar.WriteWordOf(m_nResolution);                 // 22
    ar.WriteWordOf(m_nWidth);                      // 24
    ar.WriteWordOf(m_nLength);                     // 26
    ar.WriteWordOf(m_nOffset);                     // 28
    ar.WriteWordOf(m_nSpeed);                      // 30
    // Eight flags share one word, so the next field is at 34. The place in the list decides which
    // flag is which, and the ReadFlags call in ReadHeaderAndObjects must keep the same places.
    ar.WriteFlags({m_bCutter, m_bContinuousPaper, m_bLabelTakenSensor, m_bReducedHeadEnergy, m_nTextAlignment,
                   m_bRotate180, m_bPreprinted, m_bBlackMark});   // 32
    ar.WriteWordOf(m_nCounterCount);               // 34
    ar.WriteWordOf(m_nClockCount);                 // 36
    ar.WriteWordOf(m_nVariableCount);              // 38
    ar.WriteWordOf(m_nFeed);                       // 40
    ar.WriteWordOf(m_nPrintEndSignal);             // 42
    // It comes back as fileModel, which decides on rescaling and takes part in the
    // m_bReadAsSnapshot test of ReadLabel.
    ar.WriteWordOf(theApp.m_printer.Model);        // 44: the current model, not the label's copy
    ar.WriteWordOf(m_nSerialDataBits);             // 46
    ar.WriteWordOf(m_nSerialStopBits);             // 48
    ar.WriteWordOf(m_nAnticipoalzotestina);        // 50
    ar.WriteWordOf(m_nAnticipofreno);
    ar.WriteWordOf(m_nDelayfoto);
    ar.WriteWordOf(m_nDelaytestinagiu);
    ar.WriteWordOf(m_nDiamencoder);
    ar.WriteWordOf(m_nPeriodoscrittura);
    ar.WriteWordOf(m_nRecnastroend);
    ar.WriteWordOf(m_nRecnastroinit);
    ar.WriteWordOf(m_bRibbondavanti);
    ar.WriteWordOf(m_nRilasciofrenoinit);
    ar.WriteWordOf(m_nRisencoder);
    ar.WriteWordOf(m_bVelocitacostante);           // 72
    // The same index is written again with the printer configuration below. The reader compares
    // the two and notes a difference in the archive.
    ar.WriteWordOf(pc.ModelLISTA);                 // 74
    ar.WriteFlags({m_bPrintAfterLastVariable, m_bNoCopiesRequest, m_bSpareFlag1, m_bSpareFlag2});   // 76
    ar.WriteWordOf(m_nAvanzamentoprimadistampa);   // 78
    ar.WriteWordOf(m_nDelaytestinagiutwi);         // 80
    ar.WriteWordOf(m_nAttesarecnastro);            // 82
    ar.WriteWordOf(m_nTimeoutNastro);              // 84
    ar.WriteWordOf(m_bCopieMax);                   // 86
    ar.WriteFloat(m_fDiametroNastro);              // 88
    ar.WriteWordOf(m_bRecuperoDinamico);           // 92
    // The media type and ten reserved words make 11 words or 22 bytes, which moves the printer
    // configuration from offset 94 to 116.
    if (version >= 370) {
        ar.WriteWordOf(m_nMediaType);              // 94
        ar.WriteZeroWords(10);                     // 96..114
    }
    // The label's printer configuration (116 from 370 on, 94 in 360).
    ar.WriteWordOf(pc.Model);
    ar.WriteWordOf(pc.PrinterSX);
    ar.WriteWordOf(pc.ModelLISTA);
    ar.WriteString(pc.NomeStampante);
    ar.WriteWordOf(pc.Var_Mode);
    ar.WriteString(pc.Port);
    ar.WriteInt32(pc.OffsetAdj);
    ar.WriteWordOf(pc.CaratteriSpec);
    ar.WriteWordOf(pc.FiltroCodici);
    ar.WriteWordOf(pc.LoopInf);
    ar.WriteWordOf(pc.PartenzaAut);
    ar.WriteWordOf(pc.Pick);
    ar.WriteWordOf(pc.StartPr);
    ar.WriteWordOf(pc.Charset);
    ar.WriteWordOf(pc.Applicatore);
    ar.WriteWordOf(pc.Startprliv);
    ar.WriteWordOf(pc.Startprmode);
    ar.WriteWordOf(pc.Startprtime);
    ar.WriteWordOf(pc.Pickliv);
    ar.WriteWordOf(pc.Outauxliv);
    ar.WriteWordOf(pc.IndRs485);
    ar.WriteWordOf(pc.Rs485On);
    ar.WriteString(pc.IPaddress);
    ar.WriteWordOf(pc.IPport);
    ar.WriteWordOf(pc.RTC_Mode);
    ar.WriteWordOf(pc.PortSpeed);
    ar.WriteWordOf(pc.PortParity);
    ar.WriteWordOf(pc.PortDatabits);
    ar.WriteWordOf(pc.PortStopbits);
    ar.WriteWordOf(pc.PortXonXoff);
    ar.WriteWordOf(pc.PortFlussoHardware);
    // The versions differ again at the end of the configuration. 360 has just reserved words here;
    // 400 and 410 put two strings and the code page where 370 has the first of its five reserved
    // words, so four remain.
    if (version == 360) {
        ar.WriteZeroWords(10);
    } else {
        ar.WriteWordOf(pc.OldAddonFonts);
        ar.WriteWordOf(pc.StartApp);
        ar.WriteFlags({pc.CfgAbicarta, pc.CfgAbicontrasto, pc.CfgAbivelocita, pc.CfgEcotrimmer});
        ar.WriteWordOf(pc.CfgTrimmer);
        ar.WriteWordOf(pc.CfgVelocita);
        ar.WriteWordOf(pc.CfgTipocarta);
        if (version == 370) {
            ar.WriteZeroWords(5);
        } else {
            ar.WriteString(pc.CfgCustomcommandA);
            ar.WriteString(pc.CfgCustomcommandB);
            ar.WriteWordOf(pc.Codepage);
            ar.WriteZeroWords(4);
        }
    }

    // The vector copies the pointers, not the objects; m_objects goes on holding them.
    std::vector<CVel*> objects(m_objects.begin(), m_objects.end());
    WriteVelObjectList(ar, objects);

    // With reading and rescale false this renumbers the objects and recounts the variables but
    // scales nothing. The result is not needed after a store.
    StepsAfterObjectList(false, false, 0, 0);
}

// ---------------------------------------------------------------- reading

void CVelkDoc::ReadLabel(Archive& ar)
{
    // Nothing of the document or of the active profile changes unless the
    // whole label has been read.
    m_bReadAsSnapshot = false;
    // Copies the CLabelFields part of the document, since ReadHeaderAndObjects writes straight
    // into the members and can fail at a late field.
    const CLabelFields savedFields = *this;
    // The active profile is saved too, because the read can still fail after ApplyPrinterConfig
    // has run, for instance in the object list.
    const PrinterSettings savedPrinter = theApp.m_printer;
    std::vector<std::unique_ptr<CVel>> objects;
    bool rescale = false;
    int fileModel = 0;
    // A failed read removes objects from the tail down to this count, so objects that were in the
    // list before the read stay there.
    const size_t objectsBefore = m_objects.GetCount();
    ForgetPrintOrder();
    try {
        ar.m_pContext = this;
        ReadHeaderAndObjects(ar, objects, rescale, fileModel);
        // An object is released after the list has taken it. If AddTail throws, the unique_ptr
        // still owns the object; releasing first would leak it.
        for (auto& object : objects) {
            m_objects.AddTail(object.get());
            object.release();
        }
        // The legacy objects of the old generations are replaced while the
        // read can still be refused as a whole.
        if (theApp.m_nLoadVersion == LABEL_VERSION_OLD || theApp.m_nLoadVersion == LABEL_VERSION_NONE)
            ConvertLegacyObjects();
    } catch (...) {
        // Objects already moved into the list no longer belong to the vector and are deleted here.
        // Those not yet moved are freed with the vector.
        while (m_objects.GetCount() > objectsBefore)
            delete m_objects.RemoveTail();
        static_cast<CLabelFields&>(*this) = savedFields;
        theApp.m_printer = savedPrinter;
        throw;
    }

    // The message and the steps after it come outside the try block, so a refused file never
    // announces a rescaling that was undone.
    const int currentModel = theApp.m_printer.Model;
    if (rescale)
        velk::MessageBoxText(velk::LoadString(IDS_LABEL_MODEL_WARNING) +
                                 velk::LoadString(velk::ModelNameTextId(fileModel)),
                             velk::MB_ICONINFORMATION, IDS_LABEL_MODEL_WARNING);
    // True when the label no longer matches its file: it was rescaled, its variable count differed
    // from the stored one, or marking the objects outside the printable area reported a change.
    // OnOpenDocument then writes a new checkpoint instead of reusing the bytes read.
    const bool changed = StepsAfterObjectList(true, rescale, fileModel, currentModel);
    // A store writes the current version, the model word of the active
    // profile and nothing after the object list.
    m_bReadAsSnapshot = !changed && ar.ReadExactly() && ar.AtEnd() && theApp.m_nLoadVersion == LABEL_VERSION_CURRENT &&
                        fileModel == theApp.m_printer.Model;
}

// Reads the stream strictly in file order and derives what the version does not hold. The fields
// go directly into the document, while the objects are handed back in the vector, so ReadLabel can
// undo everything when this throws.
void CVelkDoc::ReadHeaderAndObjects(Archive& ar, std::vector<std::unique_ptr<CVel>>& objects, bool& rescale,
                                    int& fileModel)
{
    const int v = ar.ReadWordAsInt();
    theApp.m_nLoadVersion = v;
    // Covers 411 to 65534. The version is shown divided by 100, so 420 appears as 4.20. The user
    // has then been told the reason, and the cause Refused keeps OnOpenDocument from showing a
    // second message.
    if (v > 410 && v < 0xFFFF) {
        velk::MessageBoxText(velk::LoadString(IDS_LABEL_NEWER_RELEASE) + velk::FormatC(" %.2f", v * 0.01),
                             velk::MB_ICONINFORMATION, IDS_LABEL_NEWER_RELEASE);
        throw ArchiveException(ArchiveException::Refused, "file of a newer release");
    }
    // The three generations exclude each other. What is neither a listed version nor 0xFFFF counts
    // as versionless and must pass the test on 1 and 2 below.
    const bool versioned = IsReadVersion(v);
    const bool old = v == 0xFFFF;
    const bool versionless = !versioned && !old;
    // A file of one of the old generations is checked for what the
    // versioned layouts hold in their own words.
    const bool legacy = old || versionless;
    if (versionless) {
        // The first word is the resolution; only half and full exist.
        if (v != 1 && v != 2)
            BadFormat("not a label file");
        // This generation has no version word: the word already taken from the stream is the
        // resolution itself, so it is stored here and not read again. The layout letter is not in
        // the file and is set to A.
        theApp.m_nLoadVersion = 0;
        m_nLayoutLetter = 'A';
        m_nResolution = v;
    }
    const int loadVersion = theApp.m_nLoadVersion;

    // These are the fields at offsets 2 to 22 in WriteLabel, in the same order.
    if (versioned) {
        ar.Word(m_nSerialPort);
        ar.Word(m_nSerialBaud);
        ar.Word(m_nSerialParity);
        ar.Word(m_nRecordLength);
        ar.Word(m_nContrast);
        ar.Word(m_bContrastEnabled);
        ar.Word(m_nBackfeed);
        ar.Word(m_nLayoutLetter);
        ar.Word(m_nCopiesBeforeCut);
        ar.Word(m_nPushButtonMode);
        ar.Word(m_nResolution);
    } else if (old) {
        // The 0xFFFF generation holds fewer settings here. The serial port, baud rate and parity
        // are not read from it, so the document keeps the values it had.
        ar.Word(m_nContrast);
        ar.Word(m_nBackfeed);
        ar.Word(m_nLayoutLetter);
        ar.SkipWords(17);
        ar.Word(m_nResolution);
    }
    // The layout letter goes into the printer's commands as one character
    // and the resolution multiplies every dot count: both hold only what the
    // label settings allow for every model.
    if (!m_bReadingSnapshot && (m_nLayoutLetter < 'A' || m_nLayoutLetter > 'Z'))
        BadFormat("layout letter outside A to Z");
    // Like the letter check above, this is left out while m_bReadingSnapshot is set.
    if (!m_bReadingSnapshot && m_nResolution != 1 && m_nResolution != 2)
        BadFormat("resolution neither half nor full");
    ar.Word(m_nWidth);
    ar.Word(m_nLength);
    ar.Word(m_nOffset);
    ar.Word(m_nSpeed);
    // Version 300 and the two older generations have no rotation flag. The nullptr keeps its place
    // in the word, so the two flags after it are still taken from their own positions.
    const bool rotationInFile = versioned && v != 300;
    ar.ReadFlags({&m_bCutter, &m_bContinuousPaper, &m_bLabelTakenSensor, &m_bReducedHeadEnergy, &m_nTextAlignment,
                  rotationInFile ? &m_bRotate180 : nullptr, &m_bPreprinted, &m_bBlackMark});
    if (!rotationInFile)
        m_bRotate180 = 1;
    if (versioned) {
        ar.Word(m_nCounterCount);
        ar.Word(m_nClockCount);
    } else {
        // The older generations pack both counts into one word, two bits each, so neither exceeds
        // 3. A word of 9, binary 1001, gives 1 counter and 2 clocks.
        const int packed = ar.ReadWordAsInt();
        m_nCounterCount = packed & 3;
        m_nClockCount = (packed >> 2) & 3;
    }
    ar.Word(m_nVariableCount);
    ar.Word(m_nFeed);
    ar.Word(m_nPrintEndSignal);
    const int modelWord = ar.ReadWordAsInt();
    if (legacy) {
        // The old numbers index kOldModelMap: 13 gives model code 9, while 9 and 10 both give 3. A
        // number of 17 or more gives 0, the same as entry 0, and is refused below unless a
        // snapshot is being read.
        fileModel = modelWord < 17 ? kOldModelMap[modelWord] : 0;
        if (fileModel == 0 && !m_bReadingSnapshot)
            BadFormat("old model number outside the table");
    } else {
        fileModel = modelWord;
        if (!IsTabledModelCode(fileModel) && !m_bReadingSnapshot)
            BadFormat("model code outside the tables");
    }

    // Model check: a label for another model, or of a version before 360,
    // is rescaled to the current model.
    const int currentModel = theApp.m_printer.Model;
    // Taken before the configuration is read, so that applying that configuration to the active
    // profile cannot change the decision halfway.
    const bool usesOwnPrinter = theApp.m_printer.UsaStampanteinetichetta != 0;
    // The version test holds even when the models agree. A versionless file has loadVersion 0 and
    // is therefore always rescaled; 0xFFFF counts as 65535 here, so for that generation the model
    // test decides.
    rescale = (!usesOwnPrinter && fileModel != currentModel) || loadVersion < 360;
    if (rescale) {
        // The tables are looked up just for codes they hold. Without them the sizes stay as read,
        // but rescale remains true and the later steps still see it.
        if (IsTabledModelCode(fileModel) && IsTabledModelCode(currentModel)) {
            // The current model's table comes first here, whereas the factor functions in
            // StepsAfterObjectList take the file's model first.
            m_nWidth = RescaleDouble(m_nWidth, WidthRescaleTable(currentModel), WidthRescaleTable(fileModel));
            m_nLength = RescaleDouble(m_nLength, LengthRescaleTable(currentModel), LengthRescaleTable(fileModel));
            m_nOffset = RescaleDouble(m_nOffset, LengthRescaleTable(currentModel), LengthRescaleTable(fileModel));
        }
        // Runs after the rescaling and also when no table applied. Length and offset are not cut
        // here; their limit enters through m_nMaxY below.
        m_nWidth = std::min(m_nWidth, GetModelLabelLimits(m_nResolution).cx);
    }

    PrinterSettings& pc = m_printerConfig;
    int modelListWord = 0;
    // Versions 300 to 330 lack these two words; their values are derived from the parity further
    // down.
    if (versioned && v >= 340) {
        ar.Word(m_nSerialDataBits);
        ar.Word(m_nSerialStopBits);
    }
    // Version 340 ends its header with ten words that are skipped. From 350 on, named settings
    // follow at this place instead.
    if (v == 340)
        ar.SkipWords(10);
    if (versioned && v >= 350) {
        ar.Word(m_nAnticipoalzotestina);
        ar.Word(m_nAnticipofreno);
        ar.Word(m_nDelayfoto);
        ar.Word(m_nDelaytestinagiu);
        ar.Word(m_nDiamencoder);
        ar.Word(m_nPeriodoscrittura);
        ar.Word(m_nRecnastroend);
        ar.Word(m_nRecnastroinit);
        ar.Word(m_bRibbondavanti);
        ar.Word(m_nRilasciofrenoinit);
        ar.Word(m_nRisencoder);
        ar.Word(m_bVelocitacostante);
        modelListWord = ar.ReadWordAsInt();   // the model-list index, taken from the configuration
        ar.ReadFlags({&m_bPrintAfterLastVariable, &m_bNoCopiesRequest, &m_bSpareFlag1, &m_bSpareFlag2});
        ar.Word(m_nAvanzamentoprimadistampa);
        ar.Word(m_nDelaytestinagiutwi);
        ar.Word(m_nAttesarecnastro);
        ar.Word(m_nTimeoutNastro);
        ar.Word(m_bCopieMax);
    }
    // Version 350 stops here after five skipped words. Later layouts go on with m_fDiametroNastro
    // and the printer configuration.
    if (v == 350)
        ar.SkipWords(5);
    if (versioned && v >= 360) {
        ar.Float(m_fDiametroNastro);
        ar.Word(m_bRecuperoDinamico);
        if (v >= 370) {
            ar.Word(m_nMediaType);
            ar.SkipWords(10);
        }
        // These reads fill the label's own configuration, not the active profile theApp.m_printer.
        ar.Word(pc.Model);
        ar.Word(pc.PrinterSX);
        ar.Word(pc.ModelLISTA);
        // Both sides are cut to the 16 bits a word has in the file, so -1 and 65535 count as
        // equal.
        if ((modelListWord & 0xFFFF) != (pc.ModelLISTA & 0xFFFF))
            ar.NoteAltered();   // a store writes the configuration's index in both places
        // The list index must lie below kModelListSize; an index equal to it is already refused.
        if (!m_bReadingSnapshot && (!IsTabledModelCode(pc.Model) || pc.ModelLISTA >= velk::kModelListSize))
            BadFormat("printer model outside the tables");
        ar.String(pc.NomeStampante);
        ar.Word(pc.Var_Mode);
        ar.String(pc.Port);
        ar.Dword(pc.OffsetAdj);
        ar.Word(pc.CaratteriSpec);
        ar.Word(pc.FiltroCodici);
        ar.Word(pc.LoopInf);
        ar.Word(pc.PartenzaAut);
        ar.Word(pc.Pick);
        ar.Word(pc.StartPr);
        ar.Word(pc.Charset);
        ar.Word(pc.Applicatore);
        ar.Word(pc.Startprliv);
        ar.Word(pc.Startprmode);
        ar.Word(pc.Startprtime);
        ar.Word(pc.Pickliv);
        ar.Word(pc.Outauxliv);
        ar.Word(pc.IndRs485);
        ar.Word(pc.Rs485On);
        ar.String(pc.IPaddress);
        ar.Word(pc.IPport);
        ar.Word(pc.RTC_Mode);
        ar.Word(pc.PortSpeed);
        ar.Word(pc.PortParity);
        ar.Word(pc.PortDatabits);
        ar.Word(pc.PortStopbits);
        ar.Word(pc.PortXonXoff);
        ar.Word(pc.PortFlussoHardware);
        if (v == 360) {
            // In each of the three layouts ApplyPrinterConfig is called after the last real field
            // and before the skipped words, so it finds all the configuration that version holds.
            // A 360 file leaves the fields from OldAddonFonts on as they were.
            if (usesOwnPrinter)
                ApplyPrinterConfig();
            ar.SkipWords(10);
        } else {
            ar.Word(pc.OldAddonFonts);
            ar.Word(pc.StartApp);
            ar.ReadFlags({&pc.CfgAbicarta, &pc.CfgAbicontrasto, &pc.CfgAbivelocita, &pc.CfgEcotrimmer});
            ar.Word(pc.CfgTrimmer);
            ar.Word(pc.CfgVelocita);
            ar.Word(pc.CfgTipocarta);
            if (v == 370) {
                if (usesOwnPrinter)
                    ApplyPrinterConfig();
                ar.SkipWords(5);
            } else {
                ar.String(pc.CfgCustomcommandA);
                ar.String(pc.CfgCustomcommandB);
                ar.Word(pc.Codepage);
                // It must not move above the two strings or Codepage, which would then be applied
                // with their earlier values.
                if (usesOwnPrinter)
                    ApplyPrinterConfig();
                ar.SkipWords(4);
            }
        }
    }

    // Values the older layouts do not hold.
    if (legacy || v < 340) {
        // Parity 0 gives the pair 1 and 0, parity 1 or 2 gives 0 and 0. Another parity value
        // leaves both fields unchanged.
        if (m_nSerialParity == 0) {
            m_nSerialDataBits = 1;
            m_nSerialStopBits = 0;
        } else if (m_nSerialParity == 1 || m_nSerialParity == 2) {
            m_nSerialDataBits = 0;
            m_nSerialStopBits = 0;
        }
    }
    // The legacy test is needed beside the version test, because v is 65535 for the 0xFFFF
    // generation and so not below 370.
    if (legacy || v < 370) {
        if (m_bContinuousPaper)
            m_nMediaType = 1;
        // Tested second, so the black mark wins when both flags are set. With neither flag set the
        // media type keeps its value.
        if (m_bBlackMark)
            m_nMediaType = 2;
    }
    const velk::Size limits = GetModelLabelLimits(m_nResolution);
    // The highest dot position, counted from 0, and therefore one less than the size. A width of
    // 600 under a limit of 832 gives 599, a width of 900 gives 831. The widths must already be
    // rescaled here.
    m_nMaxX = std::min(m_nWidth - 1, limits.cx - 1);
    // The offset shortens the usable length: length 500 and offset 20 give 479 when the limit is
    // larger.
    m_nMaxY = std::min(m_nLength - m_nOffset - 1, limits.cy - 1);
    m_sizeDoc = velk::Size{m_nWidth + 80, m_nLength + 80};
    UpdateDotsPerMm();

    // The list follows the header directly in the stream, so each skipped word above must be
    // counted right or the objects are read from the wrong place.
    objects = ReadVelObjectList(ar);
}

// Shared by storing and reading. It numbers the objects, counts the variables, rescales the
// objects after a read when asked, and returns whether the label now differs from what the header
// said.
bool CVelkDoc::StepsAfterObjectList(bool reading, bool rescale, int fileModel, int currentModel)
{
    // The count from the header is kept, because the recount from the real objects overwrites the
    // member and the two are compared below.
    const int variableCountHeld = m_nVariableCount;
    m_nVariableCount = 0;
    // Numbers run from 1 in list order, so they change when the order of the list does.
    int index = 1;
    for (CVel* object : m_objects) {
        object->m_nIndex = index++;
        if (object->IsVariable())
            ++m_nVariableCount;
    }

    if (reading && rescale) {
        if (IsTabledModelCode(fileModel) && IsTabledModelCode(currentModel)) {
            // ReadHeaderAndObjects has already rescaled the label's own sizes; here the objects
            // follow, with separate factors for width and length.
            const double fx = WidthRescaleFactor(fileModel, currentModel);
            const double fy = LengthRescaleFactor(fileModel, currentModel);
            for (CVel* object : m_objects) {
                // Model codes begin at 1 but this call takes them less one, so code 5 is passed as
                // 4. The font is adapted before the object is scaled.
                if (object->GetType() == TYPE_TEXT)
                    object->AdaptFontToModel(fileModel - 1, currentModel - 1);
                object->Scale(fx, fy);
            }
        }
        // Runs for a rescaled label even when a model has no table and nothing was scaled.
        TakePrinterConfig();
    }

    bool changed = rescale || m_nVariableCount != variableCountHeld;
    // The call stands on the left of the or on purpose: with changed first, a true value would
    // skip it and the objects would stay unmarked.
    changed = MarkObjectsOutsidePrintableArea() || changed;
    BroadcastHint(HINT_RELAYOUT);
    return changed;
}

// ---------------------------------------------------------------- open and save

bool CVelkDoc::OnOpenDocument(const std::string& path)
{
    // A label being read is not open: no command or notification reaches
    // it until its reading succeeded (its messages may pump the loop).
    theApp.m_labelDocuments.Remove(this);
    // Stays off on each failing return below and is switched on again once the label is read and
    // has its path.
    m_bCheckpointsOn = 0;
    std::string bytes;
    // The file is read whole before DeleteContents, so a file that cannot be read leaves the
    // present contents alone.
    if (!velk::ReadRegularFile(path, kMaxLabelFileBytes, bytes)) {
        ReportWithPath(IDS_FAILED_TO_OPEN_DOCUMENT, path);
        return false;
    }

    DeleteContents();
    // A file of no bytes is not an error: it opens as an empty label, without going through
    // Serialize.
    if (!bytes.empty()) {
        Archive archive(bytes.data(), bytes.size());
        try {
            Serialize(archive);
        } catch (const ArchiveException& e) {
            DeleteContents();
            // A refusal has already shown its own message in ReadHeaderAndObjects.
            if (e.cause() != ArchiveException::Refused)
                velk::MessageBoxId(IDS_UNEXPECTED_FILE_FORMAT, velk::MB_ICONWARNING);
            return false;
        } catch (const std::exception&) {
            // A record that could not hold what the file says it holds.
            DeleteContents();
            velk::MessageBoxId(IDS_UNEXPECTED_FILE_FORMAT, velk::MB_ICONWARNING);
            return false;
        }
    }
    // A label opened from an older version is saved in the current one unless the user picks
    // another in the save dialog.
    m_nDocSaveVersion = LABEL_VERSION_CURRENT;
    velk::Document::SetModifiedFlag(false);
    SetPathName(path);
    m_bCheckpointsOn = 1;
    // The test for bytes is needed because an empty file never reaches ReadLabel, so the flag
    // could date from an earlier read. The bytes may be moved away here, as the archive that read
    // from them is gone.
    if (!bytes.empty() && m_bReadAsSnapshot) {
        // What a checkpoint would write now is what was just read.
        theApp.m_nSaveVersion = LABEL_VERSION_CURRENT;
        CheckPointFromBytes(std::move(bytes));
    } else {
        CheckPoint();
    }
    theApp.m_labelDocuments.Add(this);
    return true;
}


// The whole label is built in memory before the file is touched, so a failure while serializing
// leaves the existing file as it was.
bool CVelkDoc::OnSaveDocument(const std::string& path)
{
    // The result is the number of the text to show, or 0 when the version can hold the label.
    // After a refusal the version goes back to the current one, so the next save does not repeat
    // the refused choice.
    if (int refusal = FindSaveRefusal(m_nDocSaveVersion)) {
        velk::MessageBoxId(refusal, velk::MB_ICONWARNING);
        m_nDocSaveVersion = LABEL_VERSION_CURRENT;
        return false;
    }
    std::string bytes;
    try {
        Archive archive;
        archive.SetGrowBytes(static_cast<size_t>(m_nGrowBytes));
        Serialize(archive);
        bytes = archive.TakeBytes();
    } catch (const std::exception&) {
        ReportWithPath(IDS_FAILED_TO_SAVE_DOCUMENT, path);
        return false;
    }
    // A label that could not be opened again is not written.
    if (bytes.size() > kMaxLabelFileBytes || !velk::WriteFileAtomically(path, bytes)) {
        ReportWithPath(IDS_FAILED_TO_SAVE_DOCUMENT, path);
        return false;
    }
    velk::Document::SetModifiedFlag(false);
    return true;
}

// An empty pathName asks the user for the name and version; a given one is saved in the version
// already set. With replace false the document keeps its path, although a successful save clears
// the modified flag either way.
bool CVelkDoc::DoSave(const std::string& pathName, bool replace)
{
    std::string path = pathName;
    if (path.empty()) {
        std::string proposed = GetPathName();
        if (proposed.empty() && replace) {
            proposed = GetTitle();
            // Cuts the title at the first of these characters: "Label 1" is proposed as
            // "Label.vlk". A title that begins with one leaves nothing, and no extension is added.
            size_t cut = proposed.find_first_of(" #%;/\\");
            if (cut != std::string::npos)
                proposed.resize(cut);
            if (!proposed.empty())
                proposed += ".vlk";
        }
        // The dialog is a function set from outside; without one, a save that needs a name gives
        // up.
        if (!GetSaveFileDialog())
            return false;
        SaveFileRequest request;
        request.defaultExtension = "vlk";
        request.proposedName = proposed;
        request.filter = kSaveFilter;
        request.initialFolder = theApp.m_dirs.DirEtichette;
        SaveFileAnswer answer = GetSaveFileDialog()(request);
        if (!answer.accepted || answer.path.empty())
            return false;
        // Entry numbers follow kSaveFilter from 1. Entry 1 and any unexpected number fall to 410.
        switch (answer.filterIndex) {
        case 2: m_nDocSaveVersion = 400; break;
        case 3: m_nDocSaveVersion = 370; break;
        case 4: m_nDocSaveVersion = 360; break;
        default: m_nDocSaveVersion = 410; break;
        }
        path = answer.path;
    }
    if (!OnSaveDocument(path))
        return false;
    if (replace)
        SetPathName(path);
    return true;
}

// True when nothing was changed, the user declined to save, or the save succeeded; false on Cancel
// and when the save fails or is itself cancelled.
bool CVelkDoc::SaveModified()
{
    if (!IsModified())
        return true;
    std::string name = GetPathName().empty() ? GetTitle() : GetPathName();
    std::string prompt = velk::LoadString(IDS_ASK_TO_SAVE);
    size_t at = prompt.find("%1");
    if (at != std::string::npos)
        prompt.replace(at, 2, name);
    switch (velk::MessageBoxText(prompt, velk::MB_YESNOCANCEL | velk::MB_ICONWARNING, IDS_ASK_TO_SAVE)) {
    case velk::IDCANCEL:
        return false;
    case velk::IDYES:
        // A label without a path passes an empty name, which makes DoSave open the save dialog.
        return DoSave(GetPathName());
    default:
        return true;
    }
}
