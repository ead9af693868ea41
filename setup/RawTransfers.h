// Raw transfers between a file and the printer of the active profile,
// outside the label job: the firmware upgrade (a ".bin" firmware image or a
// ".shf" font pack), the two additional-font pack downloads, the
// transmission of any file to a chosen printer and the read-back of the
// applicator programming into a file. Each runs on the user-interface thread
// with the transfer window (STOP ends it), holds the job flag and a stall
// limit, and closes its file, window and channel on every way out.
//
// Download framing: a header "%s%i" + LF (prefix, byte count), then, after
// the printer had time to prepare, the raw bytes: "?Z4&" firmware, "?Z1&"
// font pack, "?Z:&" the additional-font pack or its first part, "?Z;&" its
// second part.
#pragma once

#include <cstdint>
#include <string>

class CVelkApp;
class CPrinterPort;
class TransferProgressWindow;

namespace velk::setup {

enum RawTransferText : int {
    IDS_WAIT_RESTART = 82,           // "Wait printer autorestart.\n..."
    IDS_UPGRADING = 83,              // "Upgrading printer..."
    IDS_END_OF_PROCESS = 84,         // "End of process, wait please..."
    IDS_TRANSMITTING = 86,           // "Transmitting ..."
    IDS_FONTS_STORED = 107,          // "Fonts will be stored in printer when green led turns on again."
    IDS_RECEIVING = 119,             // "Receiving data from device."
    IDS_FILE_UNREADABLE = 20515,     // a file that cannot be read whole (path follows)
    IDS_NOT_FIRMWARE_FILE = 20516,   // not a .bin/.BIN/.shf/.SHF file
    IDS_TRANSFER_STALLED = 20517,    // the printer takes no data
};

// Longest first part of the additional-font pack.
constexpr int64_t kFontPackPartLimit = 1376256;
constexpr int kBlockSize = 512;
// Bytes a serial line may hold queued before the next block.
constexpr int kBlockQueueLimit = 10;
// How long the serial queue may stay without shrinking (ms).
constexpr uint32_t kTransferStallLimitMs = 30000;

// What the commands ask of the windows.
class TransferUi {
public:
    virtual ~TransferUi() = default;
    // The file dialogs; "" for Cancel.
    virtual std::string AskFirmwareFile(const std::string& folder) = 0;
    virtual std::string AskTransmitFile() = 0;
    virtual std::string AskReadBackFile(const std::string& folder) = 0;
    // "Data transmission" with its text; false for Cancel.
    virtual bool PickPrinter(const std::string& info) = 0;
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

void OnFirmwareUpgrade(CVelkApp& app, TransferUi& ui);
void DownloadAdditionalFonts(CVelkApp& app, TransferUi& ui);
void DownloadAdditionalFontsOld(CVelkApp& app, TransferUi& ui);
void OnTransmitFile(CVelkApp& app, TransferUi& ui);
void OnReadApplicatorProgramming(CVelkApp& app, TransferUi& ui);

// The header of a download.
std::string DownloadHeader(const char* prefix, int64_t length);
// The prefix of a firmware file by its extension ("bin"/"BIN", "shf"/"SHF"),
// nullptr for any other.
const char* FirmwarePrefix(const std::string& path);

// The read-back's line: bytes 32 to 127 extend it (its last 13 kept), any
// other byte empties it; true when it names the end of the answer.
struct ReadBackLine {
    std::string text;
    bool Add(uint8_t byte);
};

} // namespace velk::setup
