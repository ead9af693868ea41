// The checks a dialog makes of the values typed into its edit fields, with
// the messages the dialog framework gives: "Please enter an integer.",
// "Please enter a positive integer.", "Please enter an integer between %1
// and %2." and "Please enter no more than %1 characters.". Used by the
// property dialogs of the label objects and the printer setup pages.
#pragma once

#include <optional>
#include <string>

namespace velk {

enum FieldCheckText : int {
    IDS_CHECK_MAX_CHARS = 61716,        // "Please enter no more than %1 characters."
    IDS_CHECK_UINT = 61719,             // "Please enter a positive integer."
};

// What a refused value tells the user.
struct Refusal {
    int textId = 0;
    std::string text;
};

// The checks; nothing when the text is taken (out then holds the value).
// Blanks around the digits are allowed.
std::optional<Refusal> CheckInt(const std::string& text, int& out);
std::optional<Refusal> CheckIntRange(const std::string& text, int minimum, int maximum, int& out);
std::optional<Refusal> CheckUnsigned(const std::string& text, int& out);
std::optional<Refusal> CheckUnsignedRange(const std::string& text, int minimum, int maximum, int& out);
std::optional<Refusal> CheckMaxChars(const std::string& text, int maxChars);
// Shows the refusal (exclamation icon).
void ShowRefusal(const Refusal& refusal);

} // namespace velk
