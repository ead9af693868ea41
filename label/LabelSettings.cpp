/*
 * Carries label settings from the document to a dialog's data and back, with the checks, warnings
 * and control states that go with them. LoadLabelSettings turns dots into millimetres and
 * remembers the original dots, the range functions check what was entered, and StoreLabelSettings
 * turns it back and updates the objects and derived sizes. ChangeResolution may come in between
 * and alters only the limits and densities. The Weblane values travel as a block of their own,
 * which can also be saved to and loaded from the settings store as defaults. Fields are identified
 * throughout by the dialog's control ids, with 0 meaning that nothing is invalid.
 */
#include "label/LabelSettings.h"

#include "app/VelkApp.h"
#include "label/BarcodeServices.h"
#include "label/LabelGeometry.h"
#include "label/VelkDoc.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A WORD of the label file holds 0 to 65535.
constexpr int kWordMax = 65535;

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one is found at every
// position.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Real bounds get at most six significant digits without trailing zeros, so 47.5 shows as 47.5 and
// 4000 as 4000.
std::string BoundText(double value, bool integer)
{
    if (integer)
        return velk::IntToString(static_cast<long long>(value));
    return velk::FormatC("%.6g", value);
}

} // namespace

// ---------------------------------------------------------------- millimetres

// ---------------------------------------------------------------- checks

ValueRange IntRange(int minimum, int maximum) { return ValueRange{double(minimum), double(maximum), true}; }

ValueRange MmRange(float minimum, float maximum) { return ValueRange{double(minimum), double(maximum), false}; }

int RangeMessageId(const ValueRange& range) { return range.integer ? IDS_PARSE_INT_RANGE : IDS_PARSE_REAL_RANGE; }

// Fills the placeholders one after the other. The bounds are plain numbers without a percent sign,
// so the first replacement can't create a new %2.
std::string RangeMessageText(const ValueRange& range)
{
    std::string text = velk::LoadString(RangeMessageId(range));
    text = ReplaceAll(text, "%1", BoundText(range.minimum, range.integer));
    return ReplaceAll(text, "%2", BoundText(range.maximum, range.integer));
}

void ShowRangeMessage(const ValueRange& range)
{
    velk::MessageBoxText(RangeMessageText(range), velk::MB_ICONWARNING, RangeMessageId(range));
}

void ShowParseMessage(bool integer) { velk::MessageBoxId(integer ? IDS_PARSE_INT : IDS_PARSE_REAL, velk::MB_ICONWARNING); }

bool ParseIntField(const std::string& text, int& value) { return velk::ParseInt32(text, value); }

// Writes the output only on success. The text is parsed as a double and compared with the float
// limit first, because converting a value that float can't hold is undefined: 1e39 is refused
// here.
bool ParseRealField(const std::string& text, float& value)
{
    double d = 0;
    if (!velk::ParseDoubleC(text, d) || !std::isfinite(d))
        return false;
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(d);
    return true;
}

// Keyed by the position in the model list, not by the model code. LabelSettingsRange uses the
// result as the upper bound of the speed.
int SpeedLimit(int index)
{
    // Everything past the listed positions shares one limit, so 46 gives 175, while a gap inside
    // the list such as 4, or a negative index, falls to the default of 170.
    if (index > 45)
        return 175;
    switch (index) {
    case 0: case 1: case 2: case 3: case 12:
        return 120;
    case 13:
        return 100;
    case 10: case 11: case 19: case 20: case 24: case 30: case 31: case 35:
        return 200;
    case 18: case 41: case 42: case 43: case 44: case 45:
        return 250;
    case 38: case 39: case 40:
        return 350;
    case 23: case 29: case 34: case 37:
        return 400;
    default:
        return 170;
    }
}

// ---------------------------------------------------------------- Weblane

WeblaneParams WeblaneParams::FromDocument(const CLabelFields& f)
{
    WeblaneParams p;
    p.m_nRisencoder = f.m_nRisencoder;
    p.m_nDiamencoder = f.m_nDiamencoder;
    p.m_nPeriodoscrittura = f.m_nPeriodoscrittura;
    p.m_nRecnastroinit = f.m_nRecnastroinit;
    p.m_nRecnastroend = f.m_nRecnastroend;
    p.m_nDelaytestinagiu = f.m_nDelaytestinagiu;
    p.m_nDelayfoto = f.m_nDelayfoto;
    p.m_nAnticipoalzotestina = f.m_nAnticipoalzotestina;
    p.m_nAnticipofreno = f.m_nAnticipofreno;
    p.m_nRilasciofrenoinit = f.m_nRilasciofrenoinit;
    p.m_nAttesarecnastro = f.m_nAttesarecnastro;
    p.m_nAvanzamentoprimadistampa = f.m_nAvanzamentoprimadistampa;
    p.m_nDelaytestinagiutwi = f.m_nDelaytestinagiutwi;
    p.m_nTimeoutNastro = f.m_nTimeoutNastro;
    p.m_fDiametroNastro = f.m_fDiametroNastro;
    p.m_bRibbondavanti = f.m_bRibbondavanti;
    p.m_bVelocitacostante = f.m_bVelocitacostante;
    p.m_bCopieMax = f.m_bCopieMax;
    p.m_bRecuperoDinamico = f.m_bRecuperoDinamico;
    return p;
}

// Writes all fields without checking them, so FirstInvalidWeblaneField has to run beforehand if
// the values come from the user.
void WeblaneParams::ToDocument(CLabelFields& f) const
{
    f.m_nRisencoder = m_nRisencoder;
    f.m_nDiamencoder = m_nDiamencoder;
    f.m_nPeriodoscrittura = m_nPeriodoscrittura;
    f.m_nRecnastroinit = m_nRecnastroinit;
    f.m_nRecnastroend = m_nRecnastroend;
    f.m_nDelaytestinagiu = m_nDelaytestinagiu;
    f.m_nDelayfoto = m_nDelayfoto;
    f.m_nAnticipoalzotestina = m_nAnticipoalzotestina;
    f.m_nAnticipofreno = m_nAnticipofreno;
    f.m_nRilasciofrenoinit = m_nRilasciofrenoinit;
    f.m_nAttesarecnastro = m_nAttesarecnastro;
    f.m_nAvanzamentoprimadistampa = m_nAvanzamentoprimadistampa;
    f.m_nDelaytestinagiutwi = m_nDelaytestinagiutwi;
    f.m_nTimeoutNastro = m_nTimeoutNastro;
    f.m_fDiametroNastro = m_fDiametroNastro;
    f.m_bRibbondavanti = m_bRibbondavanti;
    f.m_bVelocitacostante = m_bVelocitacostante;
    f.m_bCopieMax = m_bCopieMax;
    f.m_bRecuperoDinamico = m_bRecuperoDinamico;
}

namespace {

// Saving and loading share this section name; changing it would make every earlier saved default
// fall back to its built-in value.
constexpr const char* kSection = "TX";

// The order in which "Save as default" writes the values: every integer,
// then the diameter as text, then the dynamic ribbon saver.
struct SavedInt {
    // The name is the key in the settings store, and the member pointer lets the one table serve
    // both SaveDefaults and LoadDefaults.
    const char* name;
    int WeblaneParams::*member;
};
// Holds 17 of the 19 values. The diameter is a float and m_bRecuperoDinamico must follow it, so
// both are handled by hand in the save and load functions.
const SavedInt kSavedBeforeDiameter[] = {
    {"m_nAnticipoalzotestina", &WeblaneParams::m_nAnticipoalzotestina},
    {"m_nAnticipofreno", &WeblaneParams::m_nAnticipofreno},
    {"m_nDelayfoto", &WeblaneParams::m_nDelayfoto},
    {"m_nDelaytestinagiu", &WeblaneParams::m_nDelaytestinagiu},
    {"m_nDiamencoder", &WeblaneParams::m_nDiamencoder},
    {"m_nPeriodoscrittura", &WeblaneParams::m_nPeriodoscrittura},
    {"m_nRecnastroend", &WeblaneParams::m_nRecnastroend},
    {"m_nRecnastroinit", &WeblaneParams::m_nRecnastroinit},
    {"m_bRibbondavanti", &WeblaneParams::m_bRibbondavanti},
    {"m_nRilasciofrenoinit", &WeblaneParams::m_nRilasciofrenoinit},
    {"m_nRisencoder", &WeblaneParams::m_nRisencoder},
    {"m_nAttesarecnastro", &WeblaneParams::m_nAttesarecnastro},
    {"m_nDelaytestinagiutwi", &WeblaneParams::m_nDelaytestinagiutwi},
    {"m_nAvanzamentoprimadistampa", &WeblaneParams::m_nAvanzamentoprimadistampa},
    {"m_bVelocitacostante", &WeblaneParams::m_bVelocitacostante},
    {"m_nTimeoutNastro", &WeblaneParams::m_nTimeoutNastro},
    {"m_bCopieMax", &WeblaneParams::m_bCopieMax},
};

} // namespace

// The inner braces end the batch before LastError is read, so the result also covers what happens
// when the batch closes.
bool WeblaneParams::SaveDefaults(velk::SettingsStore& store) const
{
    {
        // One write of the file for the 19 values.
        velk::SettingsStore::Batch batch(store);
        for (const SavedInt& v : kSavedBeforeDiameter)
            store.WriteInt(kSection, v.name, this->*v.member);
        // Keeps two decimals, so a diameter of 32.456 is stored as 32.46 and comes back as that.
        store.WriteString(kSection, "m_fDiametroNastro", velk::FormatC("%.2f", double(m_fDiametroNastro)));
        store.WriteInt(kSection, "m_bRecuperoDinamico", m_bRecuperoDinamico);
    }
    return store.LastError().empty();
}

// A default-constructed object supplies the fallback for each missing integer key. Values found in
// the store are taken as they are, with no range check.
WeblaneParams WeblaneParams::LoadDefaults(const velk::SettingsStore& store)
{
    const WeblaneParams factory;
    WeblaneParams p;
    for (const SavedInt& v : kSavedBeforeDiameter)
        p.*v.member = store.GetInt(kSection, v.name, factory.*v.member);
    // The fallback here is the literal text and not the factory object's diameter, so a new
    // built-in diameter has to be entered in both places.
    p.m_fDiametroNastro =
        static_cast<float>(velk::AtofC(store.GetString(kSection, "m_fDiametroNastro", "32.0").c_str()));
    p.m_bRecuperoDinamico = store.GetInt(kSection, "m_bRecuperoDinamico", factory.m_bRecuperoDinamico);
    return p;
}

// Each row joins a control id and a member with its lowest and highest allowed value, both of
// which are themselves allowed. The row order decides which bad field FirstInvalidWeblaneField
// reports first. The list is built on the first call, and the reference stays valid afterwards.
const std::vector<WeblaneIntField>& WeblaneIntFields()
{
    // The encoder resolution is stored in a WORD of the label file, so its
    // upper bound is 65535 (a larger value would not come back from the file).
    static const std::vector<WeblaneIntField> fields = {
        {102, "m_nRisencoder", &WeblaneParams::m_nRisencoder, 5000, kWordMax, 20000},
        {103, "m_nDiamencoder", &WeblaneParams::m_nDiamencoder, 30, 300, 70},
        {104, "m_nPeriodoscrittura", &WeblaneParams::m_nPeriodoscrittura, 0, 30000, 0},
        {105, "m_nRecnastroinit", &WeblaneParams::m_nRecnastroinit, 0, 50, 1},
        {106, "m_nRecnastroend", &WeblaneParams::m_nRecnastroend, 0, 50, 1},
        {107, "m_nDelaytestinagiu", &WeblaneParams::m_nDelaytestinagiu, 0, 1000, 15},
        {108, "m_nDelayfoto", &WeblaneParams::m_nDelayfoto, 0, 1000, 0},
        {109, "m_nAnticipoalzotestina", &WeblaneParams::m_nAnticipoalzotestina, 0, 50, 3},
        {110, "m_nAnticipofreno", &WeblaneParams::m_nAnticipofreno, 0, 50, 1},
        {111, "m_nRilasciofrenoinit", &WeblaneParams::m_nRilasciofrenoinit, 0, 50, 4},
        {112, "m_nAttesarecnastro", &WeblaneParams::m_nAttesarecnastro, 0, 10000, 100},
        {113, "m_nAvanzamentoprimadistampa", &WeblaneParams::m_nAvanzamentoprimadistampa, 0, 100, 0},
        {114, "m_nDelaytestinagiutwi", &WeblaneParams::m_nDelaytestinagiutwi, 0, 1000, 70},
        {115, "m_nTimeoutNastro", &WeblaneParams::m_nTimeoutNastro, 0, 20, 2},
    };
    return fields;
}

ValueRange WeblaneDiameterRange() { return MmRange(30.0f, 100.0f); }

// These fields carry no bounds and are not looked at by FirstInvalidWeblaneField.
const std::vector<WeblaneCheckField>& WeblaneCheckFields()
{
    static const std::vector<WeblaneCheckField> fields = {
        {246, "m_bRibbondavanti", &WeblaneParams::m_bRibbondavanti},
        {247, "m_bVelocitacostante", &WeblaneParams::m_bVelocitacostante},
        {248, "m_bCopieMax", &WeblaneParams::m_bCopieMax},
        {258, "m_bRecuperoDinamico", &WeblaneParams::m_bRecuperoDinamico},
    };
    return fields;
}

// Returns the control id of the first value out of range, so that the caller can point at that
// field. A m_nRecnastroinit of 50 passes, while 51 returns 105. The diameter is tested last, after
// all the integers.
int FirstInvalidWeblaneField(const WeblaneParams& p)
{
    for (const WeblaneIntField& f : WeblaneIntFields()) {
        const int v = p.*f.member;
        if (v < f.minimum || v > f.maximum)
            return f.controlId;
    }
    if (!WeblaneDiameterRange().Contains(p.m_fDiametroNastro))
        return kWeblaneDiameterControl;
    return 0;
}

// ---------------------------------------------------------------- Label Settings

LabelSettingsData LoadLabelSettings(const CVelkDoc& doc)
{
    // Lengths are converted with the document's own dots per millimetre, the width with the X
    // value and the other four with the Y value.
    LabelSettingsData d;
    const float dx = doc.m_fDotsPerMmX;
    const float dy = doc.m_fDotsPerMmY;
    d.m_fWidth = DotsToMm(doc.m_nWidth, dx);
    d.m_fLength = DotsToMm(doc.m_nLength, dy);
    d.m_fOffset = DotsToMm(doc.m_nOffset, dy);
    d.m_fFeed = DotsToMm(doc.m_nFeed, dy);
    d.m_fBackfeed = DotsToMm(doc.m_nBackfeed, dy);
    d.m_nSpeed = doc.m_nSpeed;
    d.m_nContrast = doc.m_nContrast;
    d.m_nCopiesBeforeCut = doc.m_nCopiesBeforeCut;
    d.m_nRecordLength = doc.m_nRecordLength;
    d.m_nPrintEndSignal = doc.m_nPrintEndSignal;
    // The layout is stored as a character code with 65, the letter A, as index 0, so C (67)
    // becomes 2. StoreLabelSettings adds the 65 again.
    d.m_nLayoutIndex = doc.m_nLayoutLetter - 65;
    d.m_nPushButtonMode = doc.m_nPushButtonMode;
    d.m_nTextAlignment = doc.m_nTextAlignment;
    d.m_nSerialPort = doc.m_nSerialPort;
    d.m_nSerialBaud = doc.m_nSerialBaud;
    d.m_nSerialDataBits = doc.m_nSerialDataBits;
    d.m_nSerialParity = doc.m_nSerialParity;
    d.m_nSerialStopBits = doc.m_nSerialStopBits;
    d.m_nMediaType = doc.m_nMediaType;
    // Resolution 1 or 2 becomes combo index 0 or 1.
    d.m_nResolutionIndex = doc.m_nResolution - 1;
    d.m_bRotate180 = doc.m_bRotate180;
    d.m_bReducedHeadEnergy = doc.m_bReducedHeadEnergy;
    d.m_bContrastEnabled = doc.m_bContrastEnabled;
    d.m_bCutter = doc.m_bCutter;
    d.m_bPreprinted = doc.m_bPreprinted;
    d.m_bLabelTakenSensor = doc.m_bLabelTakenSensor;
    d.m_bPrintAfterLastVariable = doc.m_bPrintAfterLastVariable;
    d.m_bNoCopiesRequest = doc.m_bNoCopiesRequest;
    d.m_nModelListIndex = doc.m_printerConfig.ModelLISTA;
    // The limits follow the application's current model, whereas the resolution is the document's.
    d.m_maxSize = GetModelLabelLimits(doc.m_nResolution);
    d.m_fDotsPerMmX = dx;
    d.m_fDotsPerMmY = dy;
    d.m_weblane = WeblaneParams::FromDocument(doc);
    // The dots are kept beside the millimetres because a conversion there and back may round to
    // another number. StoreLabelSettings uses them to leave untouched fields exactly as they were.
    d.m_original.resolution = doc.m_nResolution;
    d.m_original.dotsPerMmX = dx;
    d.m_original.dotsPerMmY = dy;
    d.m_original.width = doc.m_nWidth;
    d.m_original.length = doc.m_nLength;
    d.m_original.offset = doc.m_nOffset;
    d.m_original.feed = doc.m_nFeed;
    d.m_original.backfeed = doc.m_nBackfeed;
    return d;
}

// The entered millimetres stay as they are; only the size limits and densities are renewed. The
// original block is left alone too, which is how StoreLabelSettings notices the change. The index
// has to be 0 or 1, as it is raised by one without a test.
void ChangeResolution(LabelSettingsData& d, int resolutionIndex)
{
    d.m_nResolutionIndex = resolutionIndex;
    const int resolution = resolutionIndex + 1;
    d.m_maxSize = GetModelLabelLimits(resolution);
    ModelDotsPerMm(theApp.m_printer.Model, resolution, d.m_fDotsPerMmX, d.m_fDotsPerMmY);
}

// This order also settles which field is reported when several are wrong at once.
const std::vector<int>& LabelSettingsCheckedControls()
{
    // Width, length, offset, speed, feed, backfeed, contrast, copies before
    // cut, record length: the order of the dialog's exchange.
    static const std::vector<int> controls = {101, 102, 103, 124, 127, 130, 132, 135, 104};
    return controls;
}

// Returns false and leaves the range alone for a control that has no bounds. Several bounds depend
// on the densities in d, so they must be asked for again after ChangeResolution.
bool LabelSettingsRange(const LabelSettingsData& d, int controlId, ValueRange& range)
{
    switch (controlId) {
    case 101:
        range = MmRange(1.0f, DotsToMm(d.m_maxSize.cx, d.m_fDotsPerMmX));
        return true;
    case 102:
        // The upper bound is a fixed 4000 mm, not the model's limit, so a label may be longer than
        // the printable area; StoreLabelSettings cuts m_nMaxY to the model's limit.
        range = MmRange(1.0f, 4000.0f);
        return true;
    case 103:
    case 127:
        // Offset and feed share a ceiling of 999 dots, so the largest value in millimetres shrinks
        // as the density rises.
        range = MmRange(0.0f, DotsToMm(999, d.m_fDotsPerMmY));
        return true;
    case 130:
        // The backfeed is kept in a WORD of the label file.
        range = MmRange(0.0f, DotsToMm(kWordMax, d.m_fDotsPerMmY));
        return true;
    case 124:
        range = IntRange(1, SpeedLimit(d.m_nModelListIndex));
        return true;
    case 132:
        range = IntRange(0, 100);
        return true;
    case 135:
        range = IntRange(1, 999);
        return true;
    case 104:
        range = IntRange(1, 255);
        return true;
    default:
        return false;
    }
}

// Widens integers and floats to double so that one range test fits both. A control given a range
// above needs a case here as well, or 0 would be tested in its place.
double LabelSettingsValue(const LabelSettingsData& d, int controlId)
{
    switch (controlId) {
    case 101: return d.m_fWidth;
    case 102: return d.m_fLength;
    case 103: return d.m_fOffset;
    case 124: return d.m_nSpeed;
    case 127: return d.m_fFeed;
    case 130: return d.m_fBackfeed;
    case 132: return d.m_nContrast;
    case 135: return d.m_nCopiesBeforeCut;
    case 104: return d.m_nRecordLength;
    default: return 0;
    }
}

// Walks the controls in their listed order and stops at the first bad one.
int FirstInvalidLabelSetting(const LabelSettingsData& d)
{
    for (int id : LabelSettingsCheckedControls()) {
        ValueRange range;
        if (LabelSettingsRange(d, id, range) && !range.Contains(LabelSettingsValue(d, id)))
            return id;
    }
    return 0;
}

// Compares in dots, as the document will hold them, and refuses equality: a length and offset of
// 100 dots each would make m_nMaxY come out at -1.
bool OffsetFitsLength(const LabelSettingsData& d)
{
    return MmToDots(d.m_fOffset, d.m_fDotsPerMmY) < MmToDots(d.m_fLength, d.m_fDotsPerMmY);
}

std::vector<int> LabelSettingsWarnings(const LabelSettingsData& d, int modelCode)
{
    std::vector<int> warnings;
    // True for codes up to 11, for 15 and for those above 31; codes 12 to 14 and 16 to 31 get an
    // empty list.
    const bool warns = modelCode < 12 || modelCode > 31 || modelCode == 15;
    if (!warns)
        return warnings;
    if (d.m_nSpeed > 150)
        warnings.push_back(IDS_SPEED_SPECIAL_PRINTERS);
    // The limits themselves are still accepted: contrast 41 at speed 61 warns, contrast 40 or
    // speed 60 does not. Code 7 and reduced head energy are exempt. Above speed 150 both warnings
    // can appear together.
    if (modelCode != 7 && !d.m_bReducedHeadEnergy && d.m_nContrast > 40 && d.m_nSpeed > 60)
        warnings.push_back(IDS_CONTRAST_TOO_HIGH);
    return warnings;
}

// The lists hold control ids of the dialog. All codes from 1 to 31 have a case, and any other code
// gets a default-constructed result. Codes 24 to 26 differ from 27 to 29 only in also disabling
// 124, the speed.
LabelSettingsEnabling EnablingForModel(int code)
{
    LabelSettingsEnabling e;
    switch (code) {
    case 1: case 2:
        e.removeTicketAndBlackMark = true;
        e.disabled = {133, 130, 131, 134};
        e.layoutLetters = 0;
        break;
    case 3: case 4: case 8: case 9:
        e.removeTicketAndBlackMark = true;
        e.disabled = {133, 130};
        e.layoutLetters = 5;
        break;
    case 5: case 6: case 7: case 10: case 11: case 15: case 16: case 17:
        e.disabled = {138, 129, 143};
        e.layoutLetters = 26;
        break;
    case 12: case 13: case 14: case 18: case 19: case 20: case 21: case 22: case 23: case 30: case 31:
        e.enabledAgain = {145};
        e.layoutLetters = 26;
        break;
    case 24: case 25: case 26:
        e.disabled = {103, 124, 127, 130, 126, 135, 138, 129, 143};
        e.enabledAgain = {145, 248};
        e.layoutLetters = 26;
        break;
    case 27: case 28: case 29:
        e.disabled = {103, 127, 130, 126, 135, 138, 129, 143};
        e.enabledAgain = {145, 248};
        e.layoutLetters = 26;
        break;
    default:
        break;
    }
    return e;
}

namespace {

// A millimetre field back in dots: the dots it was opened with while it
// still shows what they gave at the same dots per millimetre, else the
// conversion of what it shows.
int FieldDots(float mm, float dotsPerMm, int originalDots, float originalDotsPerMm, bool sameResolution)
{
    // The old dots count only at the density they were measured with. A label of 800 dots at 8 per
    // millimetre is 100 mm long; at 4 per millimetre it must become 400 dots, and keeping 800
    // would double it.
    if (sameResolution && dotsPerMm == originalDotsPerMm)
        return ShownMmToDots(mm, originalDots, dotsPerMm);
    return MmToDots(mm, dotsPerMm);
}

// A combo without a selection keeps what the document held.
int ComboValue(int index, int held) { return index >= 0 ? index : held; }

} // namespace

// The order of the steps matters: densities come before the conversions, the objects are shifted
// before the rotation flag changes, and the derived sizes and the printable area are worked out
// from the new values. No range is checked here, so the caller must have done so.
void StoreLabelSettings(CVelkDoc& doc, const LabelSettingsData& d)
{
    const LabelSettingsData::Original& o = d.m_original;
    // Taken before step 5 overwrites the flag, because the shift in step 4 has to follow the
    // rotation under which the objects were placed.
    const bool rotatedBefore = doc.m_bRotate180 != 0;

    // 1. Resolution and the dots per millimetre that go with it.
    if (d.m_nResolutionIndex >= 0)
        doc.m_nResolution = d.m_nResolutionIndex + 1;
    // Must follow the new resolution and precede the two reads below, which would otherwise
    // deliver the old densities.
    doc.UpdateDotsPerMm();
    const bool same = doc.m_nResolution == o.resolution;
    const float dx = doc.m_fDotsPerMmX;
    const float dy = doc.m_fDotsPerMmY;

    // 2. Millimetres to dots.
    doc.m_nFeed = FieldDots(d.m_fFeed, dy, o.feed, o.dotsPerMmY, same);
    doc.m_nBackfeed = FieldDots(d.m_fBackfeed, dy, o.backfeed, o.dotsPerMmY, same);
    doc.m_nLength = FieldDots(d.m_fLength, dy, o.length, o.dotsPerMmY, same);
    doc.m_nWidth = FieldDots(d.m_fWidth, dx, o.width, o.dotsPerMmX, same);
    // Held back in a local, since step 4 needs both the old and the new offset to find the
    // distance.
    const int newOffset = FieldDots(d.m_fOffset, dy, o.offset, o.dotsPerMmY, same);

    // 3. Combo, check and integer values.
    doc.m_nPrintEndSignal = ComboValue(d.m_nPrintEndSignal, doc.m_nPrintEndSignal);
    doc.m_bReducedHeadEnergy = d.m_bReducedHeadEnergy;
    doc.m_nContrast = d.m_nContrast;
    doc.m_bContrastEnabled = d.m_bContrastEnabled;
    // An index of -1 would otherwise be stored as 64, which is no letter; the document's letter
    // stays instead.
    if (d.m_nLayoutIndex >= 0)
        doc.m_nLayoutLetter = d.m_nLayoutIndex + 65;
    doc.m_nCopiesBeforeCut = d.m_nCopiesBeforeCut;
    doc.m_nPushButtonMode = ComboValue(d.m_nPushButtonMode, doc.m_nPushButtonMode);
    doc.m_nTextAlignment = ComboValue(d.m_nTextAlignment, doc.m_nTextAlignment);
    doc.m_nSerialPort = ComboValue(d.m_nSerialPort, doc.m_nSerialPort);
    doc.m_nSerialBaud = ComboValue(d.m_nSerialBaud, doc.m_nSerialBaud);
    doc.m_nSerialParity = ComboValue(d.m_nSerialParity, doc.m_nSerialParity);
    doc.m_nSerialDataBits = ComboValue(d.m_nSerialDataBits, doc.m_nSerialDataBits);
    doc.m_nSerialStopBits = ComboValue(d.m_nSerialStopBits, doc.m_nSerialStopBits);
    doc.m_nRecordLength = d.m_nRecordLength;

    // 4. A new offset moves the objects with the label's edge.
    if (newOffset != doc.m_nOffset) {
        const int oldOffset = doc.m_nOffset;
        // The sign turns with the rotation: from an offset of 10 to one of 30, objects move by -20
        // on an upright label and by 20 on a rotated one.
        doc.ShiftObjects(rotatedBefore ? newOffset - oldOffset : oldOffset - newOffset);
        doc.m_nOffset = newOffset;
    }

    // 5. The rest, and the Weblane values.
    doc.m_nSpeed = d.m_nSpeed;
    doc.m_bCutter = d.m_bCutter;
    doc.m_nMediaType = ComboValue(d.m_nMediaType, doc.m_nMediaType);
    doc.m_bLabelTakenSensor = d.m_bLabelTakenSensor;
    doc.m_bRotate180 = d.m_bRotate180;
    doc.m_bPrintAfterLastVariable = d.m_bPrintAfterLastVariable;
    doc.m_bNoCopiesRequest = d.m_bNoCopiesRequest;
    doc.m_bPreprinted = d.m_bPreprinted;
    d.m_weblane.ToDocument(doc);

    // 6. Derived sizes.
    const velk::Size limits = GetModelLabelLimits(doc.m_nResolution);
    // These are the last usable coordinates, hence the minus one. With a width and a limit of 384
    // the result is 383. The length first loses the offset: 6000 less 20 gives 5979, which a limit
    // of 3412 cuts to 3411.
    doc.m_nMaxX = std::min(doc.m_nWidth - 1, limits.cx - 1);
    doc.m_nMaxY = std::min(doc.m_nLength - doc.m_nOffset - 1, limits.cy - 1);
    doc.m_sizeDoc = velk::Size{doc.m_nWidth + 80, doc.m_nLength + 80};

    // 7. Objects outside the printable area are not printable; every GS1
    // DataBar symbol is encoded again.
    const velk::Rect area = doc.PrintableArea();
    // Can be null, in which case the symbols are left as they are while the printable test still
    // runs for every object.
    CBarcodeServices* barcode = GetBarcodeServices();
    for (CVel* object : doc.m_objects) {
        // Only sets the flag and never clears it, so an object already marked stays marked even if
        // it now lies inside the area.
        if (!object->IsInRect(area, true))
            object->m_bNotPrintable = 1;
        if (barcode && object->GetType() == TYPE_GS1_DATABAR) {
            // The data is copied into a local string first, so the pointer passed on stays valid
            // while the object is being encoded. Rendering follows because it needs the new
            // encoding.
            const std::string data = barcode->CopyData(*object);
            barcode->EncodeSymbolFile(*object, data.c_str());
            barcode->RenderSymbol(*object);
        }
    }

    // 8. One undo step, and the views lay the label out again.
    doc.SetModifiedFlag(true);
    // Sent last, when sizes, flags and symbols are final, so that no view lays out a half-updated
    // label.
    doc.BroadcastHint(HINT_RELAYOUT);
}
