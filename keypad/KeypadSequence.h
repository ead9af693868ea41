// The sequence builder: the keypad commands Add > Base Memory, Extended
// Memory and Ram Card of a label (CVelkDoc::OnKeypadAddBase,
// OnKeypadAddExtended, OnKeypadAddRamCard and AddKeypadSequence, declared
// with the document) append one record for the label to a sequence file.
//
// Base memory:   "%c,%s" format letter and name, logo lines, prompt lines.
// Extended, RAM card: the name, the label's command stream captured through
// the job composer into "__keypad.out" and filtered, the converted graphic
// lines (logo mode 3), the logo lines (mode 1), the prompt lines.
//
// Lines:  "l,%i,%i,%s" logo x, y, name     "p,%i" prompt head with tracks
//         "n,%s" "a,%s" "N,%s,%s" "A,%s,%s" "d,%s,%s" "D,%s,%05i,%s"
// Every line ends with CR LF; CR and LF never go inside a line.
#pragma once

#include <string>
#include <vector>

class CVel;
class CVelkDoc;

namespace keypad {

// How the logos of a sequence are handled (chosen at its first logo).
enum LogoMode : int {
    LOGO_NOT_CHOSEN = 0,
    LOGO_VARIABLE = 1,         // logo lines; the logos' commands cut out of the capture
    LOGO_FIXED = 2,            // no logo lines; the capture keeps the logos' commands
    LOGO_FIXED_IN_MEMORY = 3,  // no logo lines; captured in download mode, graphics converted
};

// Picture objects (types 32782 and 32879).
bool IsLogoObject(CVel& object);

// The printer position of a logo's rectangle on the document's label, as
// the logo line gives it (x scaled on the models that print with other dots
// along x).
struct LogoPosition {
    int x = 0, y = 0;
};
LogoPosition KeypadLogoPosition(const CVelkDoc& doc, CVel& object);

// The logo pass: appends the logo lines to out; returns the mode chosen
// (LOGO_NOT_CHOSEN when the label has no logo).
int RunLogoPass(CVelkDoc& doc, std::string& out);

// The prompt pass: appends the prompt lines to out. False when a prompt
// dialog was cancelled (the pass then ends).
bool RunPromptPass(CVelkDoc& doc, bool baseMemory, std::string& out);

// The lines of one prompt and the number of following keyboard fields it
// covers.
struct PromptLines {
    std::string lines;
    int skip = 0;
};
PromptLines KeypadPromptLines(bool baseMemory, int type, int tracks, const std::string& description,
                              const std::string& defaultData);

// The captured stream filtered for the mode: what goes into the sequence
// and what into the converted graphics (each line with CR LF).
struct FilteredCapture {
    std::string sequence;
    std::string graphics;
};
FilteredCapture FilterKeypadCapture(const std::string& captured, int mode);

// The temporary capture file of the composer (current folder).
constexpr const char* kCaptureFile = "__keypad.out";

} // namespace keypad
