// CVelkDoc: the document of one label. It owns the label's objects in
// z-order (which is also the order they are written to the printer: head =
// bottom = written first), the editor's multi-selection, the label header
// (size, offset, media, speed and the other print settings), the Weblane
// parameters, its own copy of the printer parameter set and the undo and
// redo snapshots (CUndoStore).
//
// Every change of the label goes through SetModifiedFlag(true), which takes
// one snapshot, so every change is one undo step.
#pragma once

#include "app/VelkApp.h"
#include "label/PtrList.h"
#include "label/SelectionTracker.h"
#include "label/UndoStore.h"
#include "label/Vel.h"
#include "platform/Archive.h"
#include "platform/DocView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// View hints.
enum DocumentHint : int {
    HINT_RELAYOUT = 114,               // recompute the label rectangle, scroll sizes and zoom; repaint
    HINT_OBJECT_DELETING = 119,        // the object given is about to be deleted
    HINT_CLEAR_MULTISELECTION = 121,
    // 127, the zoom combo changed, is the main frame's (app/ui/MainFrame.h)
    HINT_GRID_CHANGED = 130,
};

// Label-file versions.
enum LabelFileVersion : int {
    LABEL_VERSION_300 = 300,
    LABEL_VERSION_310 = 310,
    LABEL_VERSION_330 = 330,
    LABEL_VERSION_340 = 340,
    LABEL_VERSION_350 = 350,
    LABEL_VERSION_360 = 360,
    LABEL_VERSION_370 = 370,
    LABEL_VERSION_400 = 400,
    LABEL_VERSION_410 = 410,
    LABEL_VERSION_OLD = 0xFFFF,        // the generation before version numbers
    LABEL_VERSION_NONE = 0,            // the oldest generation, without a version word
    LABEL_VERSION_CURRENT = 410,
};

// The largest label file that is opened or saved. A label file is a 32-bit
// archive whose largest records are its pictures, and each of them counts
// its bytes in a DWORD: a processed picture's file bytes (n), a plain
// bitmap's 14-byte file header and DIB (s = 14 + DIB bytes). So no picture
// in a label passes 2^32 - 1 bytes, and the whole file is bounded by the
// same 32-bit range: 2^32 bytes = 4 GiB. That holds one picture of nearly
// the full DWORD count (less the header, 122 bytes and the configuration
// strings, and the record's own ~80 bytes), or fifteen of the largest
// pictures this program takes in (kMaxPictureFileBytes, 257 MiB each:
// 15 x 257 MiB = 3855 MiB). The open and the save refuse a label above it
// alike, so that every label saved opens again.
constexpr uint64_t kMaxLabelFileBytes = uint64_t(1) << 32;

// The label header and the document's other plain fields; a document is
// one of these, so the whole header can be kept and put back as one value.
struct CLabelFields {
    int m_nResolution = 2;             // 1 half, 2 full resolution
    int m_nDocSaveVersion = 410;       // version of the next save: 410, 400, 370 or 360
    // The label's copy of the printer parameter set, the application's own
    // type: 43 of its 44 values (all but "UsaStampanteinetichetta", which
    // the label never holds and leaves 0).
    PrinterSettings m_printerConfig;

    // Weblane parameters (the value names of profile section "TX").
    float m_fDiametroNastro = 32.0f;
    int m_bRecuperoDinamico = 0;
    int m_nAttesarecnastro = 100;
    int m_nDelaytestinagiutwi = 70;
    int m_nAvanzamentoprimadistampa = 0;
    int m_nAnticipoalzotestina = 3;
    int m_nAnticipofreno = 1;
    int m_nDelayfoto = 0;
    int m_nDelaytestinagiu = 15;
    int m_nDiamencoder = 70;
    int m_nPeriodoscrittura = 0;
    int m_nRecnastroend = 1;
    int m_nRecnastroinit = 1;
    int m_bRibbondavanti = 0;
    int m_nRilasciofrenoinit = 4;
    int m_nRisencoder = 20000;
    int m_bVelocitacostante = 0;
    int m_nTimeoutNastro = 2;
    int m_bCopieMax = 0;

    velk::Size m_sizeDoc;              // scrollable extent: label size + 80 on each axis
    int m_nOffset = 0;                 // label offset in dots along the feed
    int m_nSpeed = 80;                 // mm/s
    int m_nWidth = 0;                  // label width in dots (X)
    int m_nLength = 0;                 // label length in dots (Y)
    int m_nMaxX = 0;                   // last usable dot column from the label corner
    int m_nMaxY = 0;                   // last usable dot row from the label corner
    int m_bCutter = 0;
    int m_nMediaType = 0;              // 0 label, 1 continuous, 2 black mark, 3 ticket
    int m_bContinuousPaper = 0;        // media flag of files older than 370
    int m_bLabelTakenSensor = 0;
    int m_bBlackMark = 0;              // media flag of files older than 370
    int m_bPrintAfterLastVariable = 1;
    int m_bNoCopiesRequest = 0;
    int m_nFeed = 0;
    int m_nPrintEndSignal = 0;         // 0 normal, 1 long
    int m_nBackfeed = 0;
    int m_bReducedHeadEnergy = 0;
    int m_nContrast = 10;              // percent
    int m_bContrastEnabled = 1;
    int m_nLayoutLetter = 65;          // letter of the stored format, 'A' + layout
    int m_nCopiesBeforeCut = 1;        // 1..999
    int m_nPushButtonMode = 1;         // 0 off, 1 standard, 2 no clear, 3 white label
    int m_nTextAlignment = 0;          // 0 standard, 1 home position
    int m_nSerialPort = 0;             // serial variable data: COM1..COM8 as 0..7
    int m_nSerialBaud = 3;             // 1200, 2400, 4800, 9600, 19200, 38400 as 0..5
    int m_nSerialParity = 0;           // 0 none, 1 even, 2 odd
    int m_nRecordLength = 1;           // 1..255
    int m_bRotate180 = 1;              // print turned by half a turn
    int m_bPreprinted = 0;
    int m_nSerialDataBits = 1;         // 0 = 7, 1 = 8 data bits
    int m_nSerialStopBits = 0;         // 0 = 1, 1 = 2 stop bits
    int m_bSpareFlag1 = 1;             // kept in the label file only
    int m_bSpareFlag2 = 1;
    unsigned char m_bCheckpointsOn = 1;   // SetModifiedFlag takes snapshots only while set
    float m_fDotsPerMmX = 8.0f;
    float m_fDotsPerMmY = 7.52f;
    int m_nCounterCount = 0;           // printer-counter objects (data kind 3)
    int m_nVariableCount = 0;          // variable objects
    int m_nClockCount = 0;             // printer-clock objects (data kind 6)
    unsigned char m_bReady = 1;        // 0 while a keypad transfer of the label runs
};

// The save-file dialog of Save As, supplied by the user interface.
struct SaveFileRequest {
    std::string defaultExtension;      // "vlk"
    std::string proposedName;
    std::string filter;                // entries separated by '|'
    std::string initialFolder;
};
struct SaveFileAnswer {
    bool accepted = false;
    std::string path;
    int filterIndex = 1;               // 1-based entry of the filter
};
using SaveFileDialogFn = std::function<SaveFileAnswer(const SaveFileRequest&)>;
void SetSaveFileDialog(SaveFileDialogFn dialog);
const SaveFileDialogFn& GetSaveFileDialog();

class PrintProgressWindow;

class CVelkDoc : public velk::Document, public CUndoStore, public CLabelFields {
public:
    using ObjectList = PtrList<CVel>;
    using TrackerList = PtrList<CSelectionTracker>;
    using POSITION = ObjectList::Position;
    using TRACKER_POSITION = TrackerList::Position;

    CVelkDoc();
    ~CVelkDoc() override;

    // ---- document framework ----
    // Writes the label in m_nDocSaveVersion when the archive stores, reads
    // it when the archive loads. Throws velk::ArchiveException for a file
    // that cannot be read (the document is then as it was before).
    void Serialize(velk::Archive& archive);
    // Sets the modified flag; when modified and m_bCheckpointsOn, a snapshot.
    void SetModifiedFlag(bool modified = true) override;
    int DeleteContents();
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // False (and message 123) while m_bReady is 0; otherwise empties the
    // document and returns true (the owner then destroys it).
    bool OnCloseDocument();
    // Offers to save a modified document: false for Cancel or a failed save.
    bool SaveModified();
    // Save (a path given) and Save As (empty path: asks for a file and an
    // older version).
    bool DoSave(const std::string& pathName, bool replace = true);
    bool OnAppNotify(int code) override;

    // Writes and reads the label bytes (what Serialize does, with the
    // version chosen by the caller when writing).
    void WriteLabel(velk::Archive& archive, int version);
    void ReadLabel(velk::Archive& archive);
    // The whole label in one version, as bytes.
    std::string LabelBytes(int version);

    // ---- objects ----
    // The object of the class an insert command names, with index 1; none
    // for another id. The caller owns it until it adds it.
    static CVel* CreateObjectForTool(unsigned toolId);
    CVel* CreateNewObject(unsigned toolId);
    CVel* m_pNewObject = nullptr;

    // Takes ownership; puts the object where the print order wants it (as
    // SortForPrinting would) and renumbers.
    void AddObject(CVel* object);
    void RenumberObjects();
    POSITION GetFirstObjectPosition() { return m_objects.GetHeadPosition(); }
    POSITION GetLastObjectPosition() { return m_objects.GetTailPosition(); }
    CVel* GetNextObject(POSITION& pos) { return m_objects.GetNext(pos); }
    CVel* GetPrevObject(POSITION& pos) { return m_objects.GetPrev(pos); }
    POSITION FindObject(const CVel* object) { return m_objects.Find(object); }
    bool IsEmpty() const { return m_objects.IsEmpty(); }
    size_t GetObjectCount() const { return m_objects.GetCount(); }
    void MoveObjectToBack(CVel* object);
    void MoveObjectToFront(CVel* object);
    void MoveObjectAtToBack(POSITION pos, CVel* object);
    void MoveObjectAtToFront(POSITION pos, CVel* object);
    bool DeleteObject(CVel* object);
    bool DeleteTopObject();
    void ShiftObjects(int dy);
    // The hint to every view in order; false at the first view that says false.
    bool BroadcastHint(int code, CVel* object = nullptr);

    // Print order: five stable passes moving data objects to the tail.
    void SortForPrinting();
    void MoveVariablesToEnd();
    void MoveSerialVariablesToEnd();
    void MoveGeneratedToEnd();
    void MoveCombinedToEnd();
    void MoveCountersAndClocksToEnd();
    // The key by which the passes sort: 0 for an object they leave in front.
    static int PrintOrderKey(CVel* object);

    // ---- multi-selection ----
    CSelectionTracker* AddSelectionTracker();
    TRACKER_POSITION GetFirstTrackerPosition() { return m_selection.GetHeadPosition(); }
    TRACKER_POSITION GetLastTrackerPosition() { return m_selection.GetTailPosition(); }
    CSelectionTracker* GetNextTracker(TRACKER_POSITION& pos) { return m_selection.GetNext(pos); }
    CSelectionTracker* GetPrevTracker(TRACKER_POSITION& pos) { return m_selection.GetPrev(pos); }
    TRACKER_POSITION FindTracker(const CSelectionTracker* tracker) { return m_selection.Find(tracker); }
    bool RemoveSelectionTracker(CSelectionTracker* tracker);
    void MakeTrackerDominant(CSelectionTracker* tracker);
    void ClearSelectionTrackers();
    void DetachSelectionTrackers();

    // ---- names, automation, exports ----
    void AssignDefaultNames();
    // The first object named exactly name takes the data; false when no
    // object took it.
    bool SetObjectDataByName(const std::string& name, const std::string& data);
    // The ".plv" label description and the ".thb" variable-objects export.
    void ExportDescription(std::string& file);
    void ExportVariableObjects(std::string& file);

    // ---- printer configuration and geometry ----
    // The active printer parameter set into the label's copy, and back (the
    // application's "UsaStampanteinetichetta" stays).
    void TakePrinterConfig();
    void ApplyPrinterConfig();
    void UpdateDotsPerMm();
    // The printable area: (41, 41) to (m_nMaxX + 43, m_nMaxY + 43), moved
    // down by the offset when the label prints turned.
    velk::Rect PrintableArea() const;
    // Marks every object outside the printable area not printable (and
    // re-encodes a GS1 DataBar symbol there); then lets every text
    // recompute its extent. Returns whether any object's record changed.
    bool MarkObjectsOutsidePrintableArea();
    // Notification 115: rescales the label and its objects from the model of
    // m_printerConfig to the application's model.
    void OnPrinterChanged();
    // Notification 128.
    void OnUndoLevelsChanged();
    // Replaces the legacy counter and clock objects of the two oldest file
    // generations by text and barcode objects, each at its place in the list.
    // A legacy value that the replacement could not hold throws
    // velk::ArchiveException; every object is then still in the list.
    void ConvertLegacyObjects();

    // The message of the first object the version cannot hold (111, 126,
    // 133, 134 or 138), 0 when every object can be saved in it.
    int FindSaveRefusal(int version);

    // The object list (head = bottom) and the trackers (head = dominant).
    ObjectList m_objects;
    TrackerList m_selection;

protected:
    void SerializeSnapshot(velk::Archive& archive) override;
    void DeleteSnapshotContents() override;

private:
    void ReadHeaderAndObjects(velk::Archive& archive, std::vector<std::unique_ptr<CVel>>& objects, bool& rescale,
                              int& fileModel);
    // Returns whether the steps changed what a store would write.
    bool StepsAfterObjectList(bool reading, bool rescale, int fileModel, int currentModel);
    void DeleteAllObjects();

    bool m_bReadingSnapshot = false;   // an undo snapshot, not a file, is being read
    // The bytes last read are what a snapshot of the label would hold: a
    // file of the current version for the current model, each value in the
    // form this program writes, that nothing after reading changed.
    bool m_bReadAsSnapshot = false;

    // Whether the list was, when AddObject last saw it, in print order and
    // numbered 1, 2, 3 ...: the next object then goes into its place without
    // a sort. Anything else that changes the list drops it (and so does a
    // list of another length or tail).
    bool PrintOrderKnown() const;
    void KnowPrintOrder();
    void ForgetPrintOrder() { m_bPrintOrderKnown = false; }
    bool m_bPrintOrderKnown = false;
    size_t m_nKnownCount = 0;
    const CVel* m_pKnownTail = nullptr;

public:
    // ==== print output, implemented in the output library ====
    // The job frame of every print or download (output/DocPrint.cpp):
    // BeginPrintJob, SendLabel, the port's WaitAllSent, EndPrintJob.
    // pushButton: the job is a Push Button Emulation (settings and quantity).
    std::unique_ptr<PrintProgressWindow> BeginPrintJob(CPrinterPort* port, int* copies, bool askCopies, bool noOpen,
                                                       bool pushButton = false);
    void SendLabel(CPrinterPort* port, int copies, bool pushButton, const char* keypadData);
    void SendQuantity(CPrinterPort* port, unsigned copies);
    void EndPrintJob(CPrinterPort* port);
    void DownloadTextAndLogos(CPrinterPort* port);
    // The label window's commands Print, Push Button Emulation and Download.
    void OnPrintLabel();
    void OnPushButtonEmulation();
    void OnDownload();
    // The job composers (output/JobComposer.cpp).
    int ComposeJob(CPrinterPort* port, unsigned copies, bool pushButton, const char* keypadData);
    void ComposeIndexedJob(CPrinterPort* port, int copies, bool pushButton, const char* keypadData);

    // ==== keypad terminal, implemented in the keypad library ====
    // Keypad > Setup, the sequence builder (Add > Base Memory, Extended
    // Memory, Ram Card), PLU > Macro, Ingredients and PLU Table, and the
    // transfers to and from the keypad.
    void OnKeypadSetup();
    void OnKeypadAddBase();
    void OnKeypadAddExtended();
    void OnKeypadAddRamCard();
    void AddKeypadSequence(const std::string& key, const std::string& defaultFile);
    void OnPluTable();
    void OnPluMacro();
    void OnPluIngredients();
    void TransmitKeypadFile(const std::string& key, const std::string& defaultName);
    void OnKeypadTransmitDatabase();
    void ReceiveKeypadFile(const std::string& key, const std::string& defaultName);
    // mode 0: product names and ingredients; 1: the product records.
    void TransmitPluFile(const std::string& key, const std::string& defaultName, int mode);
};

// Texts of the label document (string table).
enum LabelDocumentText : int {
    IDS_LABEL_MODEL_WARNING = 34,          // "Warning\nLabel created for printer model "
    IDS_LABEL_NEWER_RELEASE = 109,         // "Cannot open file.\nPlease use release higher or equal to:"
    IDS_LABEL_NO_UCCEAN128 = 111,
    IDS_LABEL_PROCESS_RUNNING = 123,       // "Process running.\nRetry !"
    IDS_LABEL_NO_GS1_DATABAR = 126,
    IDS_LABEL_NO_SPECIAL_FORMAT = 133,
    IDS_LABEL_NO_RTC_FORMAT = 134,
    IDS_LABEL_NO_ELLIPSE = 138,
    IDS_FAILED_TO_OPEN_DOCUMENT = 61697,   // "Failed to open document %1." (the framework's)
    IDS_FAILED_TO_SAVE_DOCUMENT = 61698,   // "Failed to save document %1." (the framework's)
    IDS_ASK_TO_SAVE = 61699,               // "Save changes to %1?" (the framework's)
    IDS_UNEXPECTED_FILE_FORMAT = 61701,    // "Unexpected file format."
};
