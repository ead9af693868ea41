/*
 * Moves one set of counter, clock and data-source settings between an object's members, its
 * archived record and the dialog fields, and runs the software counter from them.
 * ResetSoftwareCounter derives the run state from the settings, and StepSoftwareCounter then
 * advances that state alone, so a run has to begin with the reset. Start, increment and letters
 * changed during a run take effect at the next reset, while the repeats and directions are read
 * afresh at every step.
 */
#include "barcode/BarcodeCounterSettings.h"

#include "barcode/BarcodeShared.h"
#include "label/SoftwareCounter.h"
#include "platform/Archive.h"

void BarcodeCounterSettings::ResetCounterSettings() { *this = BarcodeCounterSettings(); }

void BarcodeCounterSettings::SerializeCounterSettings(velk::Archive& ar)
{
    // These calls are the record layout, so their order must stay: the PC clock format comes
    // before the RTC format here, unlike in the class. The run state is not archived and has to be
    // rebuilt after reading.
    ar.String(m_counter.start);
    ar.String(m_counter.minimum);
    ar.String(m_counter.maximum);
    ar.String(m_counter.increment);
    ar.Word(m_counter.repeat);
    ar.Word(m_counter.direction);
    ar.Word(m_counter.digits);
    ar.Word(m_counter.format);
    ar.String(m_counter.fixedText);
    ar.Word(m_nSwCombination);
    ar.String(m_strSwStart);
    ar.String(m_strSwIncrement);
    ar.Word(m_nSwRepeat);
    ar.Word(m_nSwDirection);
    ar.Word(m_nSwDigits);
    ar.String(m_strSwLetters);
    ar.Word(m_nSwLetterRepeat);
    ar.Word(m_nSwLetterDirection);
    ar.Word(m_nPcClockFormat);
    ar.Word(m_nRtcFormat);
    ar.Word(m_nSource);
    ar.Word(m_nSpecialFormat);
}

void BarcodeCounterSettings::ResetSoftwareCounter()
{
    m_nSwRepeatLeft = m_nSwRepeat;
    m_nSwLetterRepeatLeft = m_nSwLetterRepeat;
    // Two halves let the number outgrow an int: a start of "12345678901" becomes high 123 and low
    // 45678901.
    velk::SplitCounterHalves(m_strSwStart, m_nSwHigh, m_nSwLow, SoftwareCounterHalfValue);
    velk::SplitCounterHalves(m_strSwIncrement, m_nSwIncHigh, m_nSwIncLow, SoftwareCounterHalfValue);
    m_strSwLettersNow = m_strSwLetters;
}

void BarcodeCounterSettings::StepSoftwareCounter()
{
    // A step is due when the labels left run out; a "Mod." of 0 or less
    // steps on every label. The letters step only in direction 0 (up) and
    // 1 (down).
    if (velk::CounterStepDue(m_nSwLetterRepeatLeft, m_nSwLetterRepeat)) {
        // The direction is tested after the repeat has been counted, so stopped letters still use
        // up their labels.
        if (m_nSwLetterDirection == 0 || m_nSwLetterDirection == 1)
            velk::StepCounterLetters(m_strSwLettersNow, m_nSwLetterDirection == 0);
    }
    if (velk::CounterStepDue(m_nSwRepeatLeft, m_nSwRepeat))
        velk::StepCounterValue(m_nSwHigh, m_nSwLow, m_nSwIncHigh, m_nSwIncLow, m_nSwDirection);
}

void BarcodeCounterSettings::GetCounterDialogFields(BarcodeCounterDialogFields& v) const
{
    v.counter = m_counter;
    v.swCombination = m_nSwCombination;
    v.swStart = m_strSwStart;
    v.swIncrement = m_strSwIncrement;
    v.swLetters = m_strSwLetters;
    v.swRepeat = m_nSwRepeat;
    v.swDirection = m_nSwDirection;
    v.swDigits = m_nSwDigits;
    v.swLetterRepeat = m_nSwLetterRepeat;
    v.swLetterDirection = m_nSwLetterDirection;
    v.rtcFormat = m_nRtcFormat;
    v.pcClockFormat = m_nPcClockFormat;
    v.specialFormat = m_nSpecialFormat;
    v.source = m_nSource;
}

void BarcodeCounterSettings::TakeCounterDialogFields(const BarcodeCounterDialogFields& v)
{
    m_counter = v.counter;
    m_nSwCombination = v.swCombination;
    m_strSwStart = v.swStart;
    m_strSwIncrement = v.swIncrement;
    m_strSwLetters = v.swLetters;
    m_nSwRepeat = v.swRepeat;
    m_nSwDirection = v.swDirection;
    m_nSwDigits = v.swDigits;
    m_nSwLetterRepeat = v.swLetterRepeat;
    m_nSwLetterDirection = v.swLetterDirection;
    m_nRtcFormat = v.rtcFormat;
    m_nPcClockFormat = v.pcClockFormat;
    m_nSpecialFormat = v.specialFormat;
    m_nSource = v.source;
}
