/*
 * Decides what the barcode and GS1 dialogs allow, show and accept, working on plain values instead
 * of controls. The free functions turn a symbology row, model or format into a refusal text, an
 * enabled state or a preview. AiElementList keeps the GS1 elements in four parallel vectors joined
 * by index, with the selected entry as the target of Update and Erase. Editing runs from Add or
 * Select through Update to OkRefusal, which checks the whole list, and DataKind then sums up the
 * element kinds.
 */
#include "barcode/BarcodeDialogRules.h"

#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "label/Text.h"
#include "label/TimeText.h"
#include "label/TextDialogRules.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"

#include <algorithm>

int SymbologyChoiceRefusal(int row, int modelCode)
{
    // This also refuses a row beyond the model's list, such as row 42 (CODE 93) on a model that
    // does not offer it.
    return IsSymbologyOnModel(row, modelCode) ? 0 : IDS_BARCODE_NOT_ON_MODEL;
}

bool BarcodeCounterRangeEditable(int modelCode)
{
    switch (modelCode) {
    case 1: case 2: case 3: case 4: case 8: case 9: case 19: case 21: return false;
    default: return true;
    }
}

SwCounterLayout SwCounterLayoutOfRow(int row)
{
    SwCounterLayout l;
    auto fixed = [&l](int digits) {
        l.combination = 0;
        // The list index is one below the digit count: 13 digits select index 12. Both lists stay
        // disabled.
        l.digitsIndex = digits - 1;
    };
    switch (row) {
    case 2: case 3: fixed(13); break;
    case 4: case 5: fixed(8); break;
    case 12: case 13: fixed(12); break;
    case 17: fixed(6); break;
    case 6: case 11: case 14: case 15: case 30: case 31: case 42:
        l.combinationEnabled = l.digitsEnabled = true;
        break;
    default:
        if (row >= 32 && row <= 41) {
            l.keep = true;
        } else {
            l.combination = 0;
            l.digitsEnabled = true;
        }
        break;
    }
    return l;
}

std::string BarcodeCounterPreview(const PrinterCounterFields& counter) { return counter.ShownText(); }

std::string BarcodeSwCounterPreview(const BarcodeCounterDialogFields& f)
{
    return f.swCombination == 1 ? SoftwareCounterText(1, std::string(), -1, f.swLetters)
                                : SoftwareCounterText(f.swCombination, f.swStart, f.swDigits, f.swLetters);
}

std::string BarcodePrinterClockPreview(int format, int rtcMode)
{
    if (format == 4 && rtcMode == 0)
        return velk::FormatTimeC("%H:%M", velk::GetClock().LocalTime());
    return CBarCode::PrinterClockText(format);
}

bool HasCharacterAbove160(const std::string& text)
{
    // The cast matters where char is signed: byte 233 would compare as -23 and go unnoticed. Code
    // 160 itself is accepted.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 160; });
}

// ---------------------------------------------------------------- element list

std::string AiCodeText(int row)
{
    const std::string text = AiListText(row);
    const size_t end = text.find(' ');
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string AiElementEntryText(const AiElement& e, const std::string& value)
{
    if (IsDecimalsAi(e.nAI))
        return velk::FormatC("%04i ", e.nAI + e.nDecimals) + value;
    return velk::FormatC("%4s ", AiCodeText(e.nListIndex).c_str()) + value;
}

std::vector<std::string> AiElementList::EntryTexts() const
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < elements.size(); ++i)
        texts.push_back(AiElementEntryText(elements[i], values[i]));
    return texts;
}

bool AiElementList::Add(int row, int databarType, AiElementFields& f)
{
    // The fields are reset before the checks, so a refused row also clears the caller's kind,
    // value and name.
    f.kind = AI_KIND_FIXED;
    f.value.clear();
    f.name.clear();
    const int ai = AiNumberOfRow(row);
    if (ai < 0)
        return false;
    if (databarType >= 0 && !CheckTypeAiLimit(databarType, ai, static_cast<int>(elements.size())))
        return false;
    if (!CheckAiCompatibility(ai, elements))
        return false;
    if (ai == 0)
        f.kind = AI_KIND_VARIABLE;
    AiElement e;
    e.nAI = ai;
    e.nListIndex = row;
    e.nKind = f.kind;
    e.nDecimals = IsDecimalsAi(ai) ? std::clamp(f.decimals, 0, 9) : 0;
    e.nSource = f.source;
    e.nFieldNo = f.fieldNo;
    elements.push_back(e);
    // The four vectors must grow together, since one index serves them all. The empty value makes
    // OkRefusal reject the list until Update fills it.
    values.emplace_back();
    specs.push_back(f.spec);
    names.push_back(f.name);
    selected = static_cast<int>(elements.size()) - 1;
    return true;
}

AiElementFields AiElementList::Select(int index)
{
    AiElementFields f;
    if (index < 0 || index >= static_cast<int>(elements.size()))
        return f;
    selected = index;
    const AiElement& e = elements[index];
    f.kind = e.nKind;
    f.decimals = e.nDecimals;
    f.source = e.nSource;
    f.fieldNo = e.nFieldNo;
    f.spec = specs[index];
    f.name = names[index];
    f.value = values[index];
    // Just the returned copy is cut; the stored value keeps its last character.
    if (HasAiCheckDigit(e.nAI) && !f.value.empty())
        f.value.pop_back();
    return f;
}

bool AiElementList::Update(AiElementFields& f)
{
    if (selected < 0 || selected >= static_cast<int>(elements.size()))
        return false;
    AiElement& e = elements[selected];
    std::string value = f.value;
    bool shortened = false;
    // The check works on a copy, so a refusal can fall back to the text as typed. That text loses
    // one character and is stored without being normalized again: a refused "12345" is kept as
    // "1234".
    if (!NormalizeAiData(e.nListIndex, value)) {
        if (!f.value.empty())
            f.value.pop_back();
        value = f.value;
        shortened = true;
    }
    e.nKind = f.kind;
    e.nDecimals = IsDecimalsAi(e.nAI) ? std::clamp(f.decimals, 0, 9) : 0;
    e.nSource = f.source;
    e.nFieldNo = f.fieldNo;
    specs[selected] = f.spec;
    names[selected] = f.name;
    values[selected] = value;
    // The message does not undo the update; the value is already stored, and OkRefusal is what
    // holds it back.
    if (HasCharacterAbove160(value))
        velk::MessageBoxId(IDS_BARCODE_BAD_CHARACTER, velk::MB_OK);
    return shortened;
}

void AiElementList::Erase()
{
    if (selected < 0 || selected >= static_cast<int>(elements.size()))
        return;
    elements.erase(elements.begin() + selected);
    values.erase(values.begin() + selected);
    specs.erase(specs.begin() + selected);
    names.erase(names.begin() + selected);
    // After an erase in the middle the index already names the next element. Erasing the last of
    // three moves it from 2 to 1, and erasing a sole element gives -1, meaning no selection.
    if (selected >= static_cast<int>(elements.size()))
        selected = static_cast<int>(elements.size()) - 1;
}

void AiElementList::Clear()
{
    elements.clear();
    values.clear();
    specs.clear();
    names.clear();
    selected = -1;
}

bool AiElementList::TypeChange(int oldType, int newType)
{
    // An old type of -1 counts as free-length too, so -1 to 2 clears the list, while 2 to 3 and 2
    // to 5 keep it.
    const bool fixedLength = oldType >= 0 && oldType <= 4;
    if (fixedLength || newType < 0 || newType > 4)
        return false;
    Clear();
    return true;
}

int AiElementList::OkRefusal(int databarType) const
{
    if (elements.empty())
        return IDS_INSERT_DATA;
    for (const std::string& v : values)
        if (v.empty())
            return IDS_INSERT_DATA;
    // This reads the first character, so the loop that rejects empty values has to come before it.
    if (databarType == 4)
        for (const std::string& v : values)
            if (v[0] > '1')
                return IDS_INVALID_DATA;
    for (const std::string& v : values)
        if (HasCharacterAbove160(v))
            return IDS_BARCODE_BAD_CHARACTER;
    return 0;
}

int AiElementList::DataKind() const
{
    return std::any_of(elements.begin(), elements.end(), [](const AiElement& e) { return e.nKind == AI_KIND_VARIABLE; })
               ? AI_KIND_VARIABLE
               : 0;
}
