// The print commands of a label document and the frame every print or
// download runs in. The frame is a set of CVelkDoc members (label/VelkDoc.h)
// implemented here:
//
//     CPrinterPort port;
//     int copies = 1;
//     auto window = doc.BeginPrintJob(&port, &copies, true, false);
//     if (!window)
//         return;                 // refused, cancelled or port not opened
//     doc.SendLabel(&port, copies, false, nullptr);
//     port.WaitAllSent();
//     doc.EndPrintJob(&port);
//     window->Destroy();
//
// BeginPrintJob saves the active printer profile as "Printer_tmp" and
// EndPrintJob (or any refusal after that) loads it back and saves it as
// "Printer", so a job never changes the active printer for later jobs
// (only "Config"/"PrinterAttiva" keeps a printer picked in the dialog).
//
// One job at a time: the job holds the port's job flag (CPrinterPort::Job())
// from BeginPrintJob (or from the first SendLabel of a caller that opens its
// port itself) until EndPrintJob or the port's deletion. Meanwhile another
// print or download is refused with string 123, and the documents the job
// prints refuse to close (their m_bReady is 0 and IsDocumentPrinting says so).
//
// A job that would need a composer part not built yet is refused by
// BeginPrintJob with a message, after the Print dialog (which may change the
// printer) and before the port opens, so nothing reaches the printer: a
// label printed on a new-protocol model without "StileStampa" (indexed-field
// printing), and a print of a label with fields the variable-data phase
// fills while that phase is not installed (ComposerServices).
//
// A job whose channel fails part-way (the printer closed the connection, a
// write failed, the printer took no data for kPrintJobStallLimitMs) writes
// nothing more; EndPrintJob tells the user why and ends it as usual.
#pragma once

#include <cstdint>
#include <string>

class CPrinterPort;
class CVelkDoc;

// Command ids of the label document's print commands.
enum PrintCommandId : unsigned {
    ID_PRINT_LABEL = 32778,            // "&Print...\tF12"
    ID_PUSH_BUTTON_EMULATION = 118,    // toolbar button
    ID_DOWNLOAD = 32880,               // "Download (store into printer)\tALT+F11"
};

// Texts of the print commands.
enum PrintCommandText : int {
    IDS_PRINTING_LABELS = 26,          // "Printing %lu labels ..."
    IDS_OUT_OF_MARGINS = 44,           // "One or more objects out of label margins !..."
    IDS_MORE_THAN_50_CHARS = 81,       // "More than 50 char. in text line, download not allowed."
    IDS_JOB_ENDED = 24101,             // after a channel failure
    IDS_UNKNOWN_PORT = 24102,          // the profile names no port the program knows
};

// How long a job's printer may take no data before the job fails.
constexpr uint32_t kPrintJobStallLimitMs = 60000;

// Which composer SendLabel runs for a model code.
enum class JobComposerKind { None, Full, Indexed };
JobComposerKind JobComposerFor(int modelCode, bool stileStampa);

// The messages of the refused jobs.
extern const char* const kIndexedPrintingNotBuilt;
extern const char* const kVariablePhaseNotBuilt;
// True when printing the label (not a download, not Push Button Emulation)
// reaches the variable-data phase on the model: a printable variable text
// or barcode, or a printable expiry date outside models 1 and 2.
bool LabelNeedsVariablePhase(CVelkDoc& doc, int modelCode);

// String 26 "Printing %lu labels ..." with the count put in its place (at
// most 80 characters).
std::string PrintingLabelsText(int copies);
// A job whose composer part is not built yet on the active model: its
// message, and true. withoutPhase: the job never reaches the variable-data
// phase (a Push Button Emulation, or a keypad capture, whose values the
// keypad asks for).
bool RefusesUnbuiltJob(CVelkDoc& doc, bool withoutPhase);
// Opens the port with the active profile and the label's path and title;
// false after the port's message (or the unknown-port message).
bool OpenJobPort(CPrinterPort& port, const CVelkDoc& doc);
// Print (the Print dialog, the progress window showing caption, the job)
// and Push Button Emulation; refused with string 123 while a job runs.
void PrintWithDialog(CVelkDoc& doc, bool pushButton, const std::string& caption);

// True while a running job prints the document. The label window asks
// before it closes the document.
bool IsDocumentPrinting(const CVelkDoc& doc);
// For the close of a label window: false after string 123 "Process
// running.\nRetry !" while the document is printing, else true.
bool CanCloseDocument(const CVelkDoc& doc);
