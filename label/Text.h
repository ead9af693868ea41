// CText: text printed in one of the printer's own fonts (resident fonts
// 0..10, additional fonts 11..122). Besides fixed text it carries dates and
// times in 28 formats, variable data asked for at print time, printer
// counters, software counters, the PC's clock, the printer's clock, an
// expiry date and a currency conversion (DataKind 0..8).
//
// The object's rectangle is always measured from its font, magnifications,
// orientation and text (CVel::CalcPrinterTextExtent), keeping its top-left
// corner; a text offers no resize handles. m_strData holds the fixed text,
// the EURO amount, or the text that represents the kind on screen
// (ComputeDisplayText).
//
// Texts go to the printer in its own character coding: the Windows euro
// sign becomes 199, the text is converted to code page 850 and five codes
// are moved (MapEuroSign, ConvertToOem, MapSpecialChars, in that order);
// additional fonts whose code page is below 128 keep their Windows bytes.
#pragma once

#include "label/CounterFields.h"
#include "label/LinkedPlaces.h"
#include "label/Vel.h"

#include <array>
#include <ctime>
#include <string>

// Runtime-class name and schema of the record.
constexpr const char* kTextClassName = "CText";

// TITLE models: the model codes 5..7, 10..18, 20 and 22..31, whose printer
// font 6 is the upper-case "TITLE" font. There a text in font 6 may hold
// only A-Z, 0-9, space, "*", "-" and "/", its magnifications are stored
// doubled (2..18), and clock texts use "*" or "-" in place of ":".
bool IsTitleModel(int modelCode);
constexpr int kTitleFont = 6;
inline bool IsTitleFont(int modelCode, int font) { return font == kTitleFont && IsTitleModel(modelCode); }
// Every character is one the TITLE font can print.
bool IsTitleFontText(const std::string& text);
// The magnification as the user sees it (1..9) from the stored one, and
// back: on the TITLE font the stored value is doubled.
int ShownMagnification(int stored, bool titleFont);
int StoredMagnification(int shown, bool titleFont);

// The fixed EURO rates (units of the national currency per euro) of BEF,
// DEM, ESP, FRF, IEP, ITL, LUF, NLG, ATS, PTE, FIM, indices 0..10.
extern const float EuroRateTable[11];
constexpr int kEuroDirectionCount = 22;   // 0..10 to EUR, 11..21 from EUR
constexpr int kSpecialFormatCount = 28;
constexpr int kPrinterClockFormatCount = 9;
constexpr int kPcClockFormatCount = 4;

// The texts the kinds show at the time "now": what the object shows and
// what its kind dialogs give as samples. titleFont: the TITLE font on a
// TITLE model ("*" or "-" in place of ":"); a format outside its table
// gives "". The expiry date counts whole days on the calendar.
std::string PcClockText(int format, bool titleFont, const std::tm& now);
std::string PrinterClockText(int format, bool titleFont, int rtcMode, const std::tm& now);
std::string ExpiryDateText(int days, const std::tm& now);
// The software counter's number (the start fitted to digitsIndex + 1
// digits) and letters by the combination.
std::string SoftwareCounterText(int combination, const std::string& start, int digitsIndex,
                                const std::string& letters);

// Texts of the printer-font text (string table).
enum TextObjectText : int {
    IDS_DAY_NAME_FIRST = 200,    // "Sunday" .. "Saturday" (200..206)
    IDS_MONTH_NAME_FIRST = 207,  // "January" .. "December" (207..218)
};

class CText : public CVel {
public:
    // For loading: empty strings, every other own field at its default.
    CText();
    // A new text with the given index and every default.
    explicit CText(int index);

    // ---- the CVel interface ----
    const VelClassInfo* GetRuntimeClass() const override;
    ~CText() override;
    // The record in the label file (m_nLoadVersion chooses the layout when
    // reading); afterwards m_strData = ComputeDisplayText(). A value out of
    // its range refuses the file (velk::ArchiveException, BadFormat).
    void Serialize(velk::Archive& archive) override;
    bool NotesAlteredValues() const override { return true; }
    std::string GetVariableSpec() override;
    void ExportDataLine(std::string& file) override;
    void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                               int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow, int rotation,
                               float dotsPerMmX, float dotsPerMmY, int headOnLeft) override;
    int GetDataLength() override;
    void AdaptFontToModel(int oldModelIndex, int newModelIndex) override;
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    bool IsSizedByDragging() override;
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    bool SetVariableSpec(const std::string& spec, int fieldNumber) override;
    bool IsVariable() override;
    bool GetVariableInfo(std::string& spec, int& fieldId, std::string& data) override;
    int GetType() override;
    void MapSpecialChars(std::string& text) override;
    void MapEuroSign(std::string& text) override;
    void ConvertToOem(std::string& text) override;
    bool IsKeyboardVariable() override;
    bool IsFileVariable() override;
    bool IsCombinedVariable() override;
    bool IsSerialVariable() override;
    int GetVariableSource() override;
    void SetLinkedObject(int place, CVel* object) override;
    CVel* GetLinkedObject(int place) override;
    std::string GetFieldValue(int element) override;
    void SetFieldValue(int element, const std::string& value) override;
    int AssignDefaultName(int next) override;
    int GetNameNumber() override;

    // ---- own operations ----
    // CalcPrinterTextExtent with the font, orientation, magnifications and
    // m_strData.
    virtual void RecalcExtent();
    virtual void SetDataText(const std::string& text);
    // The text that represents the kind now; for kinds 1 and 3..7 the
    // extent is measured from it as well.
    virtual std::string ComputeDisplayText();
    // The EURO amount converted in m_nEuroDirection, "%.2f".
    virtual std::string GetEuroText();

    // Legacy set-up (the counters and clocks of old files): the rectangle,
    // orientation, font, inverse flag, magnifications, the kind's values;
    // each ends with m_strData = ComputeDisplayText(). A value that the
    // text's record would refuse throws velk::ArchiveException (BadFormat)
    // before the text is measured.
    virtual void InitFromTxCounter(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                                   int baseExp, int heightExp, int start, int minimum, int maximum, int increment,
                                   int repeat, int direction, int digits);
    virtual void InitFromTxCounter16(int left, int top, int right, int bottom, int orientation, int font,
                                     int inverse, int baseExp, int heightExp, const std::string& start,
                                     const std::string& minimum, const std::string& maximum,
                                     const std::string& increment, int repeat, int direction, int digits);
    virtual void InitFromTxCounterSW(int left, int top, int right, int bottom, int orientation, int font,
                                     int inverse, int baseExp, int heightExp, int combination,
                                     const std::string& start, const std::string& increment, int repeat,
                                     int direction, int digits, const std::string& letters, int letterRepeat,
                                     int letterDirection);
    virtual void InitFromRtc(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                             int baseExp, int heightExp, int format);
    virtual void InitFromUpdTime(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                                 int baseExp, int heightExp, int format);

    // The text of the data as the printer's font expects it: MapEuroSign,
    // ConvertToOem, MapSpecialChars on a copy.
    std::string MapForPrinter(const std::string& text);

    // ==== printer output and the software counter (label/TextCommands.cpp) ====
    // The commands of the text by data kind and model code, in the stored
    // form while the application's download mode is on; -1.
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    // Starts the software counter for a job, and advances it after a label.
    void ResetCounter() override;
    void StepCounter() override;
    // The value of a software counter or of the PC clock into
    // m_strFieldValue (other kinds: nothing); -1.
    int RefreshGeneratedValue() override;
    // That value as the data of one label (?25&) or of one indexed field
    // (?A5&); other kinds write nothing; -1.
    int WriteVariableData(CPrinterPort& port, int unused) override;
    int WriteStoredFieldData(CPrinterPort& port, int unused, int fieldNumber) override;
    // The text into printer memory (?73&, numbered by the download object
    // counter).
    void WriteDownloadData(CPrinterPort& port) override;
    // The software counter's current value by its combination (number,
    // letters or both), and the PC clock's current time in its format.
    std::string SoftwareCounterValue() const;
    std::string PcClockValue() const;

    // ---- fields ----
    int m_nOrientation = 0;            // 0..3 quarter turns
    int m_nFont = 2;                   // printer font 0..122
    std::string m_strData;             // fixed text, EURO amount or the kind's display text
    int m_nBaseExp = 1;                // width magnification 1..9 (doubled on the TITLE font)
    int m_nHeightExp = 1;              // height magnification
    int m_bVariable = 0;               // a variable specification is attached
    int m_nFieldNumber = 0;            // record field of a file variable
    int m_bInverse = 0;                // white on black

    // printer counter (kind 3)
    PrinterCounterFields m_counter;

    // software counter (kind 4)
    int m_nSwCombination = 0;          // 0 N, 1 A, 2 N+A, 3 A+N
    std::string m_strSwStart = "1";
    std::string m_strSwIncrement = "1";
    int m_nSwRepeat = 1;
    int m_nSwDirection = 0;            // 0 up, 1 down, 2 stopped
    int m_nSwDigits = 2;               // digits - 1
    std::string m_strSwLetters = "A";
    int m_nSwLetterRepeat = 1;
    int m_nSwLetterDirection = 0;

    int m_nPrinterClockFormat = 0;     // kind 6: 0..8
    int m_nPcClockFormat = 0;          // kind 5: 0..3
    int m_nDataSource = 0;             // kind 2: DataSource
    int m_nSpecialFormat = 0;          // kind 1: 0..27
    int m_nExpiryDays = 0;             // kind 7: 0..9999
    int m_nEuroDirection = 5;          // kind 8: 0..21

    // software counter run state (set when a job starts)
    int m_nSwCountdown = 0;
    int m_nSwLetterCountdown = 0;
    int m_nSwValueHigh = 0;
    int m_nSwValueLow = 0;
    int m_nSwIncrementHigh = 0;
    int m_nSwIncrementLow = 0;
    std::string m_strSwCurrentLetters;

    std::string m_strSource;           // variable specification
    LinkedPlaces m_linkedObjects;      // places of a combination, at print time
    std::string m_strFieldValue;       // the value last generated or given at print time

private:
    void SetDefaults();
    void SetLegacyCommon(int left, int top, int right, int bottom, int orientation, int font, int inverse,
                         int baseExp, int heightExp);
    // True when the font is an additional font whose code page is below 128
    // (its text keeps its Windows bytes).
    bool KeepsWindowsBytes() const;
    void CheckLoadedRanges() const;
};

// Registers "CText" with the class registry and installs the text services
// of the document.
class VelClassRegistry;
void RegisterTextClass(VelClassRegistry& registry);
