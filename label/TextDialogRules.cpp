/*
 * Supplies the choices, conversions and checks behind the settings dialog of a text, without
 * keeping state between calls. TextDialogValuesOf turns a text into millimetres and list indexes,
 * and ApplyTextDialogValues turns the edited values back and measures the text again. Font names,
 * preview faces and cell heights depend on the model code and the table of additional fonts that
 * the caller passes in. The checks report a problem as a message id or a refusal for the caller to
 * show.
 */
#include "label/TextDialogRules.h"

#include "app/PrinterModels.h"
#include "label/SoftwareCounter.h"
#include "label/Text.h"
#include "label/Units.h"
#include "platform/Canvas.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The dialog's groups of model codes for the preview faces.
enum FaceGroup { FaceA, FaceB, FaceC, FaceD, FaceNone };

// The result is used directly as a row of kPreviewFaces, so every code must yield a valid group.
// Known codes not listed get FaceD, and codes outside the model range get FaceNone, which has a
// row of its own.
FaceGroup FaceGroupOf(int code)
{
    switch (code) {
    case 1: case 3:
        return FaceA;
    case 2: case 4: case 8: case 9: case 19: case 21:
        return FaceB;
    case 5: case 6: case 7: case 10: case 11: case 15: case 16: case 17:
        return FaceC;
    default:
        return code >= velk::kMinModelCode && code <= velk::kMaxModelCode ? FaceD : FaceNone;
    }
}

// Rows follow the order of FaceGroup and columns the resident font number. Reordering the enum
// without the rows would silently show wrong faces.
const char* const kPreviewFaces[5][kResidentFontCount] = {
    {"Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk SWII", "Velk NWT260", "Velk ARIAL",
     "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"},
    {"Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk MOTOR", "Velk NEWCP", "Velk ARIAL",
     "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"},
    {"Velk STANDARD", "Velk MICRO", "Velk ARIAL", "Velk DRAFT", "Velk OLAF", "Velk NEWCP", "Velk TITLE",
     "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"},
    {"Velk STANDARD", "Velk MICRO", "Velk ARIAL", "Velk DRAFT", "Velk MOTOR", "Velk NEWCP", "Velk TITLE",
     "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"},
    {"Velk STANDARD", "Velk MICRO", "Velk OCR", "Velk DRAFT", "Velk OLAF", "Velk NEWC", "Velk TITLE",
     "Velk COMPACT", "Velk CENTURY", "Velk ARIALR", "Velk BOOK"},
};

// The dialog's groups of model codes for the cell heights.
enum HeightGroup { Heights13, Heights2489, Heights1921, HeightsTitle, HeightsNone };

// Groups the models differently from FaceGroupOf: 19 and 21 stand apart here, and every model
// outside the listed codes that IsTitleModel does not accept falls to HeightsNone.
HeightGroup HeightGroupOf(int code)
{
    switch (code) {
    case 1: case 3:
        return Heights13;
    case 2: case 4: case 8: case 9:
        return Heights2489;
    case 19: case 21:
        return Heights1921;
    default:
        return IsTitleModel(code) ? HeightsTitle : HeightsNone;
    }
}

// Rows follow HeightGroup and columns the resident font number. Font 4 is 24 high on model 1, for
// example, and 48 on model 2.
const int kCellHeights[5][kResidentFontCount] = {
    {8, 6, 24, 13, 24, 24, 32, 19, 31, 49, 63},
    {8, 6, 24, 13, 48, 45, 32, 19, 31, 49, 63},
    {8, 6, 24, 13, 48, 45, 32, 19, 31, 49, 63},
    {8, 6, 32, 13, 48, 45, 44, 19, 31, 49, 63},
    {8, 6, 24, 13, 48, 48, 44, 19, 31, 49, 63},
};

// A negative index means that nothing is chosen in the list, so the stored value stays.
int ListIndexOrKept(int index, int kept) { return index >= 0 ? index : kept; }

} // namespace

// ---------------------------------------------------------------- fonts

std::vector<std::string> TextDialogFontNames(int code, const AddonFontTable& addons)
{
    // The position in this list is the font number, so the order is fixed and nothing may be left
    // out in the middle. A code that belongs to no group below gets just these four names.
    std::vector<std::string> names = {"STANDARD", "MICRO", "BIG", "DRAFT"};
    const bool title = IsTitleModel(code);
    if (code == 1 || code == 3)
        names.insert(names.end(), {"SWITZ", "NEWCENT", "ARIAL", "COMPACT"});
    else if (code == 2 || code == 4 || code == 8 || code == 9 || code == 19 || code == 21)
        names.insert(names.end(), {"MOTOR", "NEWCENT", "ARIAL", "COMPACT"});
    else if (title)
        names.insert(names.end(), {"MOTOR", "NEWCENT", "TITLE", "COMPACT"});
    // At this point eight names are present for these models, so CENTURY lands on 8 and the
    // additional fonts begin at 11, in table order.
    if (code == 19 || code == 21 || title) {
        names.insert(names.end(), {"CENTURY", "ARIAL R", "BOOKMAN"});
        for (const AddonFontEntry& entry : addons)
            names.push_back(entry.FontName());
    }
    return names;
}

std::string TextDialogPreviewFace(int code, const AddonFontTable& addons, int font)
{
    // Additional fonts are looked up first. A number that is neither additional nor resident must
    // leave before the table access, since it would index past the row.
    if (const AddonFontEntry* entry = AddonFontOf(addons, font))
        return entry->FaceName();
    if (!IsResidentFont(font))
        return std::string();
    return kPreviewFaces[FaceGroupOf(code)][font];
}

int TextDialogCellHeight(int code, const AddonFontTable& addons, int font)
{
    if (const AddonFontEntry* entry = AddonFontOf(addons, font))
        return entry->cellHeight;
    // As with the preview face, unknown fonts stop here; the height is then 0.
    if (!IsResidentFont(font))
        return 0;
    return kCellHeights[HeightGroupOf(code)][font];
}

int TextDialogDataCharSet(const AddonFontTable& addons, int font, int currentCharSet)
{
    const AddonFontEntry* entry = AddonFontOf(addons, font);
    // Resident fonts and code page numbers outside 0..8 leave the character set as it was.
    if (!entry || entry->codePage < 0 || entry->codePage > 8)
        return currentCharSet;
    return AddonPreviewCharSet(entry->codePage);
}

// ---------------------------------------------------------------- values

TextKindSettings KindSettingsOf(const CText& t)
{
    // This copy and ApplyKindSettings must list the same members. A setting missing from either
    // one would be lost or left unchanged when the dialog values are applied.
    TextKindSettings k;
    k.counter = t.m_counter;
    k.swCombination = t.m_nSwCombination;
    k.swStart = t.m_strSwStart;
    k.swIncrement = t.m_strSwIncrement;
    k.swRepeat = t.m_nSwRepeat;
    k.swDirection = t.m_nSwDirection;
    k.swDigits = t.m_nSwDigits;
    k.swLetters = t.m_strSwLetters;
    k.swLetterRepeat = t.m_nSwLetterRepeat;
    k.swLetterDirection = t.m_nSwLetterDirection;
    k.printerClockFormat = t.m_nPrinterClockFormat;
    k.pcClockFormat = t.m_nPcClockFormat;
    k.dataSource = t.m_nDataSource;
    k.specialFormat = t.m_nSpecialFormat;
    k.expiryDays = t.m_nExpiryDays;
    k.euroDirection = t.m_nEuroDirection;
    return k;
}

void ApplyKindSettings(CText& t, const TextKindSettings& k)
{
    t.m_counter = k.counter;
    t.m_nSwCombination = k.swCombination;
    t.m_strSwStart = k.swStart;
    t.m_strSwIncrement = k.swIncrement;
    t.m_nSwRepeat = k.swRepeat;
    t.m_nSwDirection = k.swDirection;
    t.m_nSwDigits = k.swDigits;
    t.m_strSwLetters = k.swLetters;
    t.m_nSwLetterRepeat = k.swLetterRepeat;
    t.m_nSwLetterDirection = k.swLetterDirection;
    t.m_nPrinterClockFormat = k.printerClockFormat;
    t.m_nPcClockFormat = k.pcClockFormat;
    t.m_nDataSource = k.dataSource;
    t.m_nSpecialFormat = k.specialFormat;
    t.m_nExpiryDays = k.expiryDays;
    t.m_nEuroDirection = k.euroDirection;
}

// Positions are taken relative to the label's corner before conversion. The vertical limits are
// shifted by offset: a label 400 dots high with offset 20 gives limits of 20 and 420 dots, in
// millimetres.
TextDialogValues TextDialogValuesOf(const CText& t, const velk::Rect& label, int offset, float dX, float dY,
                                    int code)
{
    TextDialogValues v;
    v.x = DotsToMm(t.m_rect.left - label.left, dX);
    v.y = DotsToMm(t.m_rect.top - label.top, dY);
    v.maxX = DotsToMm(label.right - label.left, dX);
    v.minY = DotsToMm(offset, dY);
    v.maxY = DotsToMm(label.bottom + offset - label.top, dY);
    v.font = t.m_nFont;
    // The lists count from 0 and magnifications from 1, so a magnification of 3 selects entry 2.
    v.baseIndex = t.m_nBaseExp - 1;
    v.heightIndex = t.m_nHeightExp - 1;
    if (IsTitleFont(code, t.m_nFont)) {
        // The doubled magnification is halved first: a stored 6 gives 6 / 2 - 1 = 2. A stored 1
        // would give -1, meaning no choice, so it is raised to 0.
        v.baseIndex = std::max(0, t.m_nBaseExp / 2 - 1);
        v.heightIndex = std::max(0, t.m_nHeightExp / 2 - 1);
    }
    v.orientation = t.m_nOrientation;
    v.inverse = t.m_bInverse;
    v.kind = t.m_nDataKind;
    v.name = t.m_strName;
    v.notPrintable = t.m_bNotPrintable;
    v.data = t.m_strData;
    v.variable = t.m_bVariable;
    // For other texts both members keep the defaults of TextDialogValues, and
    // ApplyTextDialogValues writes those into the text.
    if (v.variable) {
        v.source = t.m_strSource;
        v.fieldNumber = t.m_nFieldNumber;
    }
    v.kinds = KindSettingsOf(t);
    return v;
}

// The order matters: the font is set before the magnifications, whose doubling and limit depend on
// it, and the extent is measured last, when font, orientation, magnification and data are final.
void ApplyTextDialogValues(CText& t, const TextDialogValues& v, const velk::Rect& label, float dX, float dY,
                           int code)
{
    const int top = label.top + MmToDotsSingle(v.y, dY);
    const int left = label.left + MmToDotsSingle(v.x, dX);
    // Only the position changes here; the old size is carried along until the text is measured at
    // the end.
    t.m_rect = velk::Rect(left, top, left + t.m_rect.Width(), top + t.m_rect.Height());
    t.m_nOrientation = ListIndexOrKept(v.orientation, t.m_nOrientation);
    t.m_nFont = ListIndexOrKept(v.font, t.m_nFont);
    t.m_bInverse = v.inverse;
    // A list with nothing chosen keeps the stored magnification; one chosen
    // is shown undoubled on the TITLE font.
    const bool titleFont = IsTitleFont(code, t.m_nFont);
    const int maxExp = t.m_nFont == kTitleFont ? 18 : 9;
    auto take = [&](int index, int stored) {
        // Kept values pass through the same clamp as chosen ones. A stored 12 from the TITLE font,
        // with nothing chosen in the list, becomes 9 after a change to another font.
        const int value = index >= 0 ? StoredMagnification(index + 1, titleFont) : stored;
        return std::clamp(value, 1, maxExp);
    };
    t.m_nBaseExp = take(v.baseIndex, t.m_nBaseExp);
    t.m_nHeightExp = take(v.heightIndex, t.m_nHeightExp);
    t.m_strData = v.data;
    t.m_bVariable = v.variable;
    t.m_strSource = v.source;
    t.m_nDataKind = v.kind;
    t.m_nFieldNumber = v.fieldNumber;
    t.m_strName = v.name;
    t.m_bNotPrintable = v.notPrintable;
    ApplyKindSettings(t, v.kinds);
    // A currency text is measured by its converted amount, since that is what gets printed.
    // GetEuroText is called after the new data and euro direction are in place.
    const std::string shown = t.m_nDataKind == DATA_CURRENCY ? t.GetEuroText() : t.m_strData;
    t.CalcPrinterTextExtent(t.m_nFont, t.m_nOrientation, t.m_nBaseExp, t.m_nHeightExp,
                            static_cast<int>(shown.size()), shown.c_str());
}

// ---------------------------------------------------------------- kinds

TextKindRule TextKindRuleOf(int kind)
{
    // The second value is 1 for exactly those kinds that WritePrintCommands defines as ?53 fields,
    // whose content is sent separately. Kinds not named, such as the printer counter and the
    // expiry date, share the default.
    switch (kind) {
    case DATA_FIXED: return {true, 0};
    case DATA_VARIABLE: return {true, 1};
    case DATA_SOFTWARE_COUNTER: return {false, 1};
    case DATA_PC_TIME: return {false, 1};
    case DATA_CURRENCY: return {true, 0};
    default: return {false, 0};
    }
}

// Returns the string id of the message to show, or 0 when the data is accepted. Empty data is
// reported first, so the character check sees only real text.
int TextDialogDataRefusal(const std::string& data, int code, int font)
{
    if (data.empty())
        return IDS_INSERT_DATA;
    if (IsTitleFont(code, font) && !IsTitleFontText(data))
        return IDS_TITLE_CHARACTERS;
    return 0;
}

// Built from the start number and start letters, so it does not show how far a running counter has
// stepped.
std::string SoftwareCounterDescription(const TextKindSettings& k)
{
    return SoftwareCounterText(k.swCombination, k.swStart, k.swDigits, k.swLetters);
}

// The keyboard source ignores sourceData; the other three show it and use a general text only when
// it is empty. An unknown source gives an empty string.
std::string VariableSourceDescription(int source, const std::string& sourceData)
{
    switch (source) {
    case SOURCE_KEYBOARD: return velk::LoadString(IDS_FROM_KEYBOARD);
    case SOURCE_DATABASE: return sourceData.empty() ? velk::LoadString(IDS_FROM_FILE) : sourceData;
    case SOURCE_COMBINED: return sourceData.empty() ? velk::LoadString(IDS_FROM_COMBINATION) : sourceData;
    case SOURCE_SERIAL: return sourceData.empty() ? velk::LoadString(IDS_FROM_SERIAL) : sourceData;
    default: return std::string();
    }
}

// No value means the entry is accepted. Length is checked before content, so a value that is both
// too long and not numeric gets the length message.
std::optional<velk::Refusal> CheckPrinterCounterValue(const std::string& value)
{
    if (auto refusal = velk::CheckMaxChars(value, kCounterValueMaxChars))
        return refusal;
    if (value.empty() || !velk::IsCounterDigits(value))
        return velk::Refusal{IDS_NUMERIC_VALUE, velk::LoadString(IDS_NUMERIC_VALUE)};
    return std::nullopt;
}

// The short counter definition carries no maximum or minimum, so editing them would have no effect
// on those models.
bool CounterRangeEditable(int code) { return !velk::HasShortCounterDefinition(code); }

// ---------------------------------------------------------------- text database

bool ReadDatabaseFieldNames(const std::string& path, std::vector<std::string>& names)
{
    // The smart pointer closes the file on every return path. If opening fails, names keeps its
    // earlier content.
    std::unique_ptr<FILE, int (*)(FILE*)> file(velk::OpenRegularFileStream(path), &std::fclose);
    if (!file)
        return false;
    std::string line;
    int c;
    // The size is tested before reading, so a longer line is cut at kFieldNameLineMax and its last
    // name may be incomplete. Keeping c as an int lets EOF be told apart from a byte of value 255.
    while (line.size() < kFieldNameLineMax && (c = std::fgetc(file.get())) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    names.clear();
    // An empty file or an empty first line counts as success with no names; without this exit the
    // loop below would add one empty name.
    if (line.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Empty columns are kept so that a name's position stays its column number: A, tab, tab, B
        // gives A, an empty name and B. A tab at the end adds a final empty name.
        names.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return true;
}
