// The Tools menu commands of the raw transfers and the two additional-font
// downloads, on the application's active printer profile, with the file
// dialogs, the printer picker and the wait cursor.
#pragma once

#include <string>

class QString;
class QWidget;

namespace velk::setup {

// The file dialog of the setup commands: an existing file to read (the
// read-only box set) or a file to save (overwrite prompt), starting in
// folder; "" for Cancel.
std::string AskFileName(QWidget* parent, const std::string& folder, const QString& filter, const char* suffix,
                        bool save);

// 32869 "Firmware Upgrade".
void OnFirmwareUpgrade(QWidget* parent);
// 32872 "Transmit File ".
void OnTransmitFile(QWidget* parent);
// 32892 "Read applicator programming".
void OnReadApplicatorProgramming(QWidget* parent);
// The additional-font pack "VELK.SHC" ("?Z:&" and "?Z;&"), and the old
// pack "VELK.SHF" ("?Z:&").
void DownloadAdditionalFonts(QWidget* parent);
void DownloadAdditionalFontsOld(QWidget* parent);
// 32874 "I/O signals test": runs dialog 176 modally.
void OnIoTest(QWidget* parent);

} // namespace velk::setup
