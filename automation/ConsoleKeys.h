// The printing console's key assignments in section "Buttons": for key
// number n (1 to 400; key k of page p is (p - 1) x 20 + k) the caption
// "Button<n>" ("None": unassigned) and the record "File<n>",
// "file,port,port type,RS485 ID,store flag".
#pragma once

#include <string>

constexpr int kConsoleKeysPerPage = 20;
constexpr int kConsolePages = 20;
constexpr int kConsoleKeyCount = kConsoleKeysPerPage * kConsolePages;

struct ConsoleKeyRecord {
    std::string file;
    std::string port;
    int portType = 0;    // 0 RS 232, 1 RS 485
    int rs485Id = 0;     // 0 to 14
    int storeFlag = 0;   // store variable data
    friend bool operator==(const ConsoleKeyRecord&, const ConsoleKeyRecord&) = default;
};

inline int ConsoleKeyNumber(int page, int key) { return (page - 1) * kConsoleKeysPerPage + key; }

// A "File" record read back: fields separated by commas, a run of commas
// counting as one separator; the fifth field is the rest after the fourth
// separator. A missing port is "COM1:", missing numbers are 0.
ConsoleKeyRecord ParseConsoleKeyRecord(const std::string& record);
std::string FormatConsoleKeyRecord(const ConsoleKeyRecord& record);

// Section "Buttons".
std::string ReadConsoleKeyCaption(int number);           // default "None"
ConsoleKeyRecord ReadConsoleKeyRecord(int number);       // default "none,Default,0,0,0"
void WriteConsoleKey(int number, const std::string& caption, const ConsoleKeyRecord& record);
