// The application's batch commands on every open label document, on one
// printer port for the whole batch: Print All (Sequential or Alternate) and
// Download all (all formats, or texts and logos only). The job framing
// (printer settings saved, dialog, port opened, job ended) runs once, on the
// first label document. Every document of the batch belongs to the job
// while it runs, so none of them can be closed meanwhile; a batch stops at
// the first document whose sending failed (the channel closed), and ending
// the job says so once.
#pragma once

enum PrintAllOrder : int { PRINT_ALL_SEQUENTIAL = 0, PRINT_ALL_ALTERNATE = 1 };
enum DownloadAllWhat : int { DOWNLOAD_ALL_FORMATS = 0, DOWNLOAD_TEXT_AND_LOGOS = 1 };

// The milliseconds Download all waits after each document (no messages are
// pumped meanwhile).
constexpr int kDownloadAllPauseMs = 2000;

void PrintAllDocuments(int order);
void DownloadAllDocuments(int what);

// Fills the application's hooks for Print All, Download all and the
// one-job-at-a-time refusal.
void InstallBatchPrintCommands();
