// The printer-counter, software-counter, clock and special-format settings
// that the linear barcode and the UCC/EAN-128 object both keep, archive and
// edit (the UCC/EAN-128 object never prints them), with the run state of
// the software counter; and the same settings as the properties dialogs
// show them.
#pragma once

#include "label/CounterFields.h"

#include <string>

namespace velk {
class Archive;
}

struct BarcodeCounterDialogFields {
    PrinterCounterFields counter;
    int swCombination = 0;
    std::string swStart, swIncrement, swLetters;
    int swRepeat = 1, swDirection = 0, swDigits = 2, swLetterRepeat = 1, swLetterDirection = 0;
    int rtcFormat = 0, pcClockFormat = 0, specialFormat = 0, source = 0;
};

class BarcodeCounterSettings {
public:
    // The defaults of a new object.
    void ResetCounterSettings();
    // The record fields from the printer counter's start to the special
    // format, in the file's order.
    void SerializeCounterSettings(velk::Archive& archive);
    // Starts and steps the software counter's run.
    void ResetSoftwareCounter();
    void StepSoftwareCounter();
    void GetCounterDialogFields(BarcodeCounterDialogFields& v) const;
    void TakeCounterDialogFields(const BarcodeCounterDialogFields& v);

    PrinterCounterFields m_counter;   // the printer counter (kind 3)
    int m_nSwCombination = 0;    // 0 N, 1 A, 2 N+A, 3 A+N
    std::string m_strSwStart = "1";
    std::string m_strSwIncrement = "1";
    int m_nSwRepeat = 1;
    int m_nSwDirection = 0;      // 0 Up, 1 Down, 2 Stopped
    int m_nSwDigits = 2;         // digits - 1
    std::string m_strSwLetters = "A";
    int m_nSwLetterRepeat = 1;
    int m_nSwLetterDirection = 0;
    int m_nRtcFormat = 0;
    int m_nPcClockFormat = 0;
    int m_nSource = 0;           // DataSource of a variable object
    int m_nSpecialFormat = 0;
    // Run state of the software counter (ResetSoftwareCounter to the end of
    // a run).
    int m_nSwRepeatLeft = 0;
    int m_nSwLetterRepeatLeft = 0;
    int m_nSwHigh = 0;           // digits above the last eight
    int m_nSwLow = 0;            // the last eight digits
    int m_nSwIncHigh = 0;
    int m_nSwIncLow = 0;
    std::string m_strSwLettersNow;
};
