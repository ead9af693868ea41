// CVel: the base class of every object on a label (printer-font text,
// Windows-font text, box, line, fill area, ellipse, pictures, the barcode
// objects and the legacy counter and clock objects read from old files).
//
// It carries the fields that the document, the editor, the job composers and
// the automation commands use on every object, and the virtual interface
// through which they draw, edit, scale, name and print objects without
// knowing their class. Most operations have an empty or neutral base
// behaviour; each object class overrides what concerns it.
//
// Coordinates. Object rectangles are in view coordinates measured in printer
// dots: the label's first dot lies at (41, 41) (the editor draws the label
// frame from (40, 40)); the document's scrollable extent is the label size
// plus 80 dots on each axis. Scaling keeps the label corner fixed: a
// coordinate v becomes (v - 41) * factor + 41 and a length length * factor,
// truncated toward zero (ScaleCoordinate, ScaleLength). Objects convert to
// printer dots only when they write their commands, from the arguments of
// WritePrintCommands (see there).
//
// Drawing goes through velk::Canvas; what an object needs of the main frame
// (the line thickness) is passed to its constructor, never fetched.
#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/KeptLayerPicture.h"

#include <cstdint>
#include <string>

namespace velk {
class Archive;
}

// The channel object of one print request (opened, written and closed by
// the print output); objects only write their command lines into it.
class CPrinterPort;
struct VelClassInfo;

// What the data of a text or barcode object is.
enum DataKind : int {
    DATA_FIXED = 0,          // "FX"
    DATA_SPECIAL = 1,        // special date and time formats, "SPEC"
    DATA_VARIABLE = 2,       // asked for at print time, "VAR"
    DATA_PRINTER_COUNTER = 3,   // "CT"
    DATA_SOFTWARE_COUNTER = 4,  // "CTSW"
    DATA_PC_TIME = 5,        // "PC-T"
    DATA_PRINTER_CLOCK = 6,  // "RTC"
    DATA_EXPIRY_DATE = 7,    // printer-font text only
    DATA_CURRENCY = 8,       // printer-font text only
};

// Where a variable object (data kind 2) takes its data from.
enum DataSource : int {
    SOURCE_KEYBOARD = 0,     // "KBD"
    SOURCE_DATABASE = 1,     // "FILE"
    SOURCE_COMBINED = 2,     // "COMBI": object names in square brackets
    SOURCE_SERIAL = 3,       // "SER": substring of a record from the serial port
};

// A variable object (data kind 2) whose data comes from the wanted source.
inline bool IsVariableFrom(int dataKind, int source, int wanted)
{
    return dataKind == DATA_VARIABLE && source == wanted;
}

// The tags of the data kinds 0..6 and of the sources 0..3 ("" outside).
const char* DataKindTag(int kind);
const char* DataSourceTag(int source);

// Insert command ids, which are also what CVel::GetType returns.
enum VelType : int {
    TYPE_BARCODE = 32771,        // CBarCode
    TYPE_TEXT = 32773,           // CText
    TYPE_LINE = 32781,           // CLine
    TYPE_IMAGE = 32782,          // CImage
    TYPE_BOX = 32784,            // CBox
    TYPE_TEXT_GR = 32785,        // CTextGrMl (Windows-font text)
    TYPE_FILL_AREA = 32787,      // CFillArea
    TYPE_EN_IMAGE = 32879,       // CEnImage (processed picture)
    TYPE_UCC_EAN128 = 32881,     // CUccEan128
    TYPE_GS1_DATABAR = 32882,    // CGs1Databar
    TYPE_ELLIPSE = 32910,        // CEllipse
    // Legacy classes, read from old files only.
    TYPE_TX_COUNTER = 32788,     // CTxCounter
    TYPE_TX_COUNTER16 = 32820,   // CTxCounter16
    TYPE_TX_COUNTER_SW = 32818,  // CTxCounterSW
    TYPE_RTC = 32822,            // CRtc
    TYPE_UPD_TIME = 32817,       // CUpdTime
    TYPE_BC_COUNTER = 32789,     // CBcCounter
    TYPE_BC_COUNTER16 = 32821,   // CBcCounter16
    TYPE_BC_COUNTER_SW = 32819,  // CBcCounterSW
};

// The classes that carry data (text, barcode, UCC/EAN-128, GS1 DataBar).
bool IsDataObjectType(int type);

// Cursor shapes an object asks for while the pointer hovers over it.
enum VelCursor : int {
    VEL_CURSOR_ARROW = 0,
    VEL_CURSOR_SIZE_NWSE = 1,   // the diagonal sizing cursor
};
// The editor installs the function that shows a cursor shape (none: no-op).
using VelCursorSetter = void (*)(int cursor);
void SetVelCursorSetter(VelCursorSetter setter);

// Property dialogs live with the user interface; an object class's
// EditProperties calls RunVelPropertyDialog, which runs the dialog the user
// interface registered for the object's type (-1 when none is registered).
using VelPropertyDialog = int (*)(class CVel& object, const velk::Rect& label, int offset, float dotsPerMmX,
                                  float dotsPerMmY);
void RegisterVelPropertyDialog(int type, VelPropertyDialog dialog);
int RunVelPropertyDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY);

// The width table of a printer font: 136 signed widths of codes 32..167 for
// a resident font, or 224 byte widths of codes 32..255 for an additional
// font; both null when the font has none.
struct CharWidthTable {
    const int32_t* resident = nullptr;
    const unsigned char* addon = nullptr;
    explicit operator bool() const { return resident || addon; }
};

class CVel {
public:
    // For archive loading: an empty name; the record fills the rest.
    CVel();
    // Index construction: index, not selected, no handles, graphic stored.
    explicit CVel(int index);
    CVel(const CVel&) = delete;
    CVel& operator=(const CVel&) = delete;

    // ---- slots 0 to 2 ----
    // The class record (name "CVel", schema 1 for the base).
    virtual const VelClassInfo* GetRuntimeClass() const;
    virtual ~CVel();
    // The object's record in the label file; the base writes nothing.
    virtual void Serialize(velk::Archive& archive);

    // Non-virtual: with fully set both corners of m_rect (left-top and
    // right-bottom) must lie inside r, left and top inclusive, right and
    // bottom exclusive; otherwise the rectangles must intersect.
    bool IsInRect(const velk::Rect& r, bool fully) const;

    // ---- slots 3 to 65 ----
    virtual std::string GetVariableSpec();                                        // 3: ""
    virtual std::string AddSsccCheckDigit(const std::string& data);               // 4: ""
    virtual void IncrementSscc();                                                  // 5
    virtual int GetSymbology();                                                    // 6: -1
    virtual std::string GetData();                                                 // 7: ""
    // 8: the object's line of the variable-objects export (".thb").
    virtual void ExportDataLine(std::string& file);
    // 9: the object's line of the label-description export (".plv"),
    // positions in millimetres.
    virtual void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                                       int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow,
                                       int rotation, float dotsPerMmX, float dotsPerMmY, int headOnLeft);
    // 10: characters of data sent to the printer (storing refuses > 50).
    virtual int GetDataLength();
    // 11: maps a printer font to the new model (model code - 1 each).
    virtual void AdaptFontToModel(int oldModelIndex, int newModelIndex);
    // 12: rescales m_rect about the label corner.
    virtual void Scale(double fx, double fy);
    // 13: the point lies inside m_rect (right and bottom exclusive).
    virtual bool HitTest(velk::Point point);
    // 14: draws the object; zoomPercent = view scale x 100, rounded up.
    // The base draws the rectangle (5, 5, 200, 200) and returns -1.
    virtual int Draw(velk::Canvas& dc, int zoomPercent);
    // 15: stores show in m_bSelected; when set, inverts a 5-unit hatched
    // frame around m_rect. Returns -1.
    virtual int DrawSelectionFrame(velk::Canvas& dc, bool show);
    // 16: corrects a resize that the tracker proposes; the base copies the
    // previous rectangle over the proposed one (no resizing).
    virtual void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous);
    // 17: raises the moving corner to the class's minimum size.
    virtual void EnforceMinSize(int anchorX, int anchorY, velk::Point& corner);
    // 18: sets m_rect; returns -1.
    virtual int SetBounds(int left, int top, int right, int bottom);
    // 19: the object is created by dragging a rectangle.
    virtual bool IsSizedByDragging();
    // 20: runs the property dialog with positions in millimetres relative to
    // the label rectangle; non-zero when the user confirmed. Base: -1.
    virtual int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY);
    // 21: the diagonal sizing cursor in the 4 x 4 square from
    // (left - 3, top - 3) to (left + 1, top + 1), else the arrow; -1.
    virtual int SetHoverCursor(velk::Point point);
    // 22: writes the object's printer commands.
    //   port            the open printer channel
    //   fieldNumber     running printer field number, incremented by each
    //                   field command an object writes
    //   counterNumber, clockNumber   running numbers of printer counters and
    //                   printer clocks
    //   horizontalBase  maximum print width - last label column - 42
    //   verticalBase    -label offset - 41
    //   textAlignment   the document's
    //   maxPrintWidth, maxLabelLength  the model limits at the document's
    //                   resolution
    //   lastColumn, lastRow   the document's m_nMaxX and m_nMaxY
    //   rotation        180 when the label prints turned by half a turn, else 0
    //   headOnLeft      the active profile's "PrinterSX"
    //   varIndex        running index a variable object takes into
    //                   m_nVarIndex and increments
    // Printer dots: with rotation 180 an object measures from the label's
    // near edges (x = horizontalBase + left, or left - 41 with the head on
    // the left; y = verticalBase + top); with rotation 0 from the far edges
    // (y = lastRow - bottom + 42; x = lastColumn - right + 42 with the head
    // on the left, else maxPrintWidth - right + 41). An object whose
    // m_bNotPrintable is set writes nothing. Base: 0, writes nothing.
    virtual int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                                   int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                                   int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                                   int& varIndex);
    // 23: module settings that must precede the objects. Base: 0.
    virtual int WriteSetupCommands(CPrinterPort& port);
    virtual velk::Rect GetRect();                                                  // 24
    virtual int GetHandleMask();                                                   // 25
    // 26: attaches a variable-data specification. Base: true.
    virtual bool SetVariableSpec(const std::string& spec, int fieldNumber);
    virtual bool IsValid();                                                        // 27: true
    // 28: the data is asked for at print time (data kinds 2, 4 and 5).
    virtual bool IsVariable();
    virtual bool GetVariableInfo(std::string& spec, int& fieldId, std::string& data);   // 29: false
    virtual void GetElementSpec(int element, std::string& spec);                  // 30
    virtual void ResetCounter();                                                   // 31
    virtual void StepCounter();                                                    // 32
    // 33: the insert command id of the class (VelType); base -1.
    virtual int GetType();
    // 34: right = left + width * xMag and bottom = top + height * yMag for
    // rotations 0 and 2; for 1 and 3 right = left + height * yMag and
    // bottom = top + width * xMag; other rotations change nothing. The sixth
    // argument is not used.
    virtual void SetExtent(int rotation, int width, int height, int xMag, int yMag, int unused);

    // ---- slots 35 to 43: printer-font metrics and preview ----
    // Measures the text in the printer font and sets the rectangle through
    // SetExtent.
    virtual void CalcPrinterTextExtent(int font, int orientation, int xMag, int yMag, int length, const char* text);
    virtual int GetFontCellHeight(int font);
    virtual bool IsProportionalFont(int font);
    virtual CharWidthTable GetCharWidthTable(int font);
    virtual int GetFontCellWidth(int font);
    virtual std::string GetPreviewFontName(int font, int orientation);
    virtual void DrawPrinterText(velk::Canvas& dc, int font, int orientation, bool inverse, int left, int top,
                                 int right, int bottom, int xMag, int yMag, const char* text);
    virtual void DrawIndexTag(velk::Canvas& dc, const velk::Rect& rect);
    virtual bool IsOemPreviewFont(int font);

    // ---- slots 44 to 65 ----
    virtual void MapSpecialChars(std::string& text);                               // 44
    virtual void MapEuroSign(std::string& text);                                   // 45
    virtual void ConvertToOem(std::string& text);                                  // 46
    // 47: the object's data for a stored format.
    virtual void WriteDownloadData(CPrinterPort& port);
    // 48: writes a picture into printer memory.
    virtual void WriteDownloadImage(CPrinterPort& port, int maxPrintWidth, int maxLabelLength, int lastColumn,
                                    int lastRow, int rotation);
    // 49: recomputes a value the program generates (software counter,
    // clocks). Base: -1.
    virtual int RefreshGeneratedValue();
    // 50: the variable data of one label. Base: -1.
    virtual int WriteVariableData(CPrinterPort& port, int unused);
    // 51: data for a field of a stored format. Base: -1.
    virtual int WriteStoredFieldData(CPrinterPort& port, int unused, int fieldNumber);
    // 52: not m_bNotPrintable.
    virtual bool IsPrintable();
    virtual bool IsKeyboardVariable();    // 53: data kind 2, source 0
    virtual bool IsFileVariable();        // 54: data kind 2, source 1
    virtual bool IsCombinedVariable();    // 55: data kind 2, source 2
    virtual bool IsSerialVariable();      // 56: data kind 2, source 3
    virtual int GetVariableSource();      // 57: DataSource; base -1
    // 58, 59: place n of a combined template bound to an object.
    virtual void SetLinkedObject(int place, CVel* object);
    virtual CVel* GetLinkedObject(int place);
    // 60: the current value of an element (0 = the whole value). Base: "".
    virtual std::string GetFieldValue(int element);
    // 61: GetFieldValue(0).
    virtual std::string GetFullValue();
    virtual void SetFieldValue(int element, const std::string& value);            // 62
    // 63: when the name is empty, names the object with the class's pattern
    // and number next and returns next + 1; otherwise returns next. Base:
    // returns next.
    virtual int AssignDefaultName(int next);
    // 64: the number the name ends in. Base: 0.
    virtual int GetNameNumber();
    // 65: empties m_strName.
    virtual void ClearNames();

    // Whether Serialize, reading, notes on the archive (NoteAltered) every
    // value it took in another form than its store would write back, so that
    // a record read without a note is written again byte for byte. Base:
    // false (the reader of the list then notes the record altered).
    virtual bool NotesAlteredValues() const { return false; }

    // ---- helpers for the object classes ----
    // (v - 41) * factor + 41 and length * factor, truncated toward zero.
    static int ScaleCoordinate(int v, double factor);
    static int ScaleLength(int length, double factor);
    // The whole decimal number at the end of a name ("TEXT1000" 1000,
    // "TEXT" 0); numbers above 999999999 count as 0, so that a number taken
    // from a name can always be incremented.
    static int NameNumberOf(const std::string& name);
    // AssignDefaultName for a class whose names follow a printf pattern with
    // one %i (for example "TEXT%03i").
    int AssignPatternName(const char* pattern, int next);

    // ---- fields ----
    int m_nVarIndex = 0;          // index of the variable field in the current job
    velk::Rect m_rect;            // extent in view coordinates
    int m_bSelected = 0;          // the selection frame is shown
    int m_nHandleMask = 0;        // bit i - 1: the tracker offers resize handle i; 255 all eight
    int m_nOutputCount = 0;       // printer commands written in the current job
    char m_cFieldLetter = 'A';    // field letter of a format stored in printer memory
    std::string m_strName;        // object name (automation key, combined templates)
    int m_nDataKind = 0;          // DataKind of a data-carrying object
    int m_bNotPrintable = 0;      // outside the printable area: drawn grey, writes nothing
    int m_nIndex = 0;             // position in the document's list, 1..n
    int m_bGraphicStored = 0;     // in store mode the raster graphic has been sent
    // The last printer-font preview drawn (DrawPrinterText), drawn again
    // while what it shows stays the same.
    velk::KeptLayerPicture m_shownPrinterText;
};
