// The rules of GS1 application identifiers (AIs) that the UCC/EAN-128 and
// GS1 DataBar objects, their element editors and the print-time prompts
// share: the list of 132 AIs the user chooses from, the element record, the
// digits each AI is written with, the AIs followed by FNC1, the longest
// values, the check-digit AIs, the pairs that may not stand in one symbol,
// the element string and readable text, and the SSCC advance.
//
// These are the program's own tables (labels and printers rely on them);
// where they differ from the GS1 rules of today, the tables hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kAiRowCount = 132;
constexpr int kAiListTextBase = 10000;   // text of row r: 10000 + r

// Row 12, AI 23 ("23   BATCH/LOT"): written as "23", at most 19
// characters, FNC1 after it unless last, refused beside 10 and 22.
constexpr int kAiRowBatch23 = 12;

enum AiElementKind : int32_t { AI_KIND_FIXED = 0, AI_KIND_SPECIAL = 1, AI_KIND_VARIABLE = 2 };

// One element as label files store it: six signed 32-bit integers.
struct AiElement {
    int32_t nAI = 0;         // the AI of the row, without a decimals digit
    int32_t nListIndex = 0;  // row of the AI list 0..131
    int32_t nKind = 0;       // AiElementKind
    int32_t nDecimals = 0;   // 0..9, counted for AIs 3100..3939
    int32_t nSource = 0;     // 0 KBD, 1 FILE, 2 COMBI, 3 SER (kind 2)
    int32_t nFieldNo = 0;    // database field or prompt of a variable value
    friend bool operator==(const AiElement&, const AiElement&) = default;
};

// The AI number of a list row; -1 outside 0..131.
int AiNumberOfRow(int row);
// The list text of a row (text 10000 + row); "" outside.
std::string AiListText(int row);
// Whether an element may stand in a record: row, kind, decimals and source
// in range and nAI the row's own.
bool IsValidAiElement(const AiElement& element);

// Digits the AI is written with (2, 3 or 4; 0 for a number of no row).
int GetAiCodeLength(int ai);
// TRUE when FNC1 follows the value whenever another element follows.
bool IsVariableLengthAi(int ai);
// The longest value the user may enter (without a check digit).
int GetAiMaxLength(int ai);
// 00, 01, 02, 402, 410..415, 8018.
bool HasAiCheckDigit(int ai);
// GS1 modulo 10: weights 3, 1, 3... from the rightmost character, each
// counting as its code minus '0'; the result is always 0..9.
int CalcGs1CheckDigit(const std::string& digits);
char Gs1CheckChar(const std::string& digits);

// Tests the length of the text against the AI of the row and completes a
// check-digit AI: zeros in front up to the maximum length, then the check
// digit. FALSE (text unchanged) when the text is too long.
bool NormalizeAiData(int row, std::string& text);

// Whether an element of AI newAi may not stand beside one of AI oldAi.
bool AreAisIncompatible(int newAi, int oldAi);
// Before an element is added: refuses with text 108 "Incompatible AI" an
// AI that may not stand beside one already in the list, and 00 after any
// element.
bool CheckAiCompatibility(int newAi, const std::vector<AiElement>& elements);
// The DataBar types 0..4 hold one GTIN: any AI but 01 is refused with text
// 108, a second element with text 124 "AI already present.".
bool CheckTypeAiLimit(int databarType, int newAi, int listCount);

// The AI as the element string writes it ("%02i", "%03i", "%04i"; the
// decimals digit added for 3100..3939).
std::string AiPrefix(const AiElement& element);

// The element string and the readable text of the elements with their
// values, index for index; fnc1 follows a variable-length AI's value (byte
// 134 in UCC/EAN-128, '#' in GS1 DataBar), and a final fnc1 is removed from
// the element string. With fnc1InReadable the readable text gets the marks
// too (and loses a final one).
void BuildAiStrings(const std::vector<AiElement>& elements, const std::vector<std::string>& values, char fnc1,
                    std::string& elementString, std::string& readable, bool fnc1InReadable = false);

// Adds one to the characters first..end - 1 of the text as one decimal
// number: from the last, each is increased by one; a digit ends the step, a
// character past '9' becomes '0' and one below '0' becomes '9', and the
// carry moves left (a carry out of first is dropped).
void IncrementDigitRun(std::string& text, size_t first, size_t end);

// Adds one to the serial digits 2 to 17 of an SSCC value (the extension
// digit and the check digit stay; a carry out of position 2 is dropped). A
// value shorter than 18 characters is first filled with zeros at its end.
void IncrementSsccSerial(std::string& value);
// The value with the check digit of its first 17 characters as its 18th
// (filled with zeros at its end to 18 characters first).
std::string AddSsccCheckDigit(const std::string& value);

enum Gs1Text : int {
    IDS_AI_INCOMPATIBLE = 108,     // "Incompatible AI"
    IDS_AI_ALREADY_PRESENT = 124,  // "AI already present."
};
