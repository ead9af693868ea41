/*
 * Turns a label document into the command text its printer understands. Composer::Run is the one
 * path for both the full and the indexed composer: it checks the whole label before the first
 * command, writes the printer settings, then the layout, the remaining fixed objects and the
 * quantity, and hands labels with variable fields to the variable-data phase. The objects write
 * themselves through WriteJobObject and share one JobGeometry and one JobCounters, so their order
 * decides their field numbers. An output count in each object, together with m_writtenFixed, keeps
 * fixed objects from being written again as immediate content.
 */
#include "output/JobComposer.h"
#include "output/VariableData.h"
#include "output/VariableDataDlg.h"
#include "barcode/UccEan128.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "label/BarcodeServices.h"
#include "label/LabelGeometry.h"
#include "label/Vel.h"
#include "label/VelkDoc.h"
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Created at first use, so services can be set from any point of the program's start. An empty
// slot is allowed: Run and Refuses then use the built-in function, and the ribbon diameter is
// taken without asking.
ComposerServices& Services()
{
    static ComposerServices services;
    return services;
}

using velk::HasBackfeed;
using velk::HasMediaCommands;
using velk::NeedsEndMarkByModel;
// Used both for the separate signal command and for the one inside the start-print settings, so
// the two agree on the models.
bool HasPrintEndSignal(int code) { return !velk::IsOldCommandSetModel(code); }
bool HasNoCountersOrClock(int code) { return velk::IsOldPairModel(code); }

bool IsTextOrBarcode(int type) { return type == TYPE_TEXT || type == TYPE_BARCODE; }
// These types are sent ahead of the layout in a download and then marked with m_bGraphicStored.
bool IsStoredGraphicType(int type)
{
    return type == TYPE_IMAGE || type == TYPE_EN_IMAGE || type == TYPE_TEXT_GR || type == TYPE_ELLIPSE;
}
// The wider set that WriteFixedLayout puts into a downloaded layout; lines, boxes and filled areas
// are not sent ahead as graphics.
bool IsShapeOrGraphicType(int type)
{
    return IsStoredGraphicType(type) || type == TYPE_LINE || type == TYPE_BOX || type == TYPE_FILL_AREA;
}

void Write(CPrinterPort& port, const std::string& line) { port.WriteString(line); }

// A setting that is sent as one command line of its own: CR and LF inside it
// would start another command, so they are removed; nothing is written when
// nothing is left.
void WriteCustomCommand(CPrinterPort& port, const std::string& command)
{
    // "AB\r\nCD" goes out as the single line "ABCD"; a setting of line breaks only sends nothing.
    std::string line = velk::StripLineBreaks(command);
    if (line.empty())
        return;
    line += "\r\n";
    Write(port, line);
}

// Composes one job and is then thrown away: the flags and counts are only ever raised, so a second
// Run would start from the values of the first. It keeps references to the document, the port and
// the active printer profile, which must all outlive it.
class Composer {
public:
    Composer(CVelkDoc& doc, CPrinterPort& port, unsigned copies, bool pushButton, const char* keypadData,
             bool indexed)
        : m_indexed(indexed), m_doc(doc), m_port(port), m_copies(copies), m_pushButton(pushButton), m_keypad(keypadData != nullptr),
          m_printer(theApp.m_printer), m_model(theApp.m_printer.Model), m_download(theApp.m_bDownloadMode != 0),
          m_newModel(velk::IsNewProtocolModel(m_model))
    {
        // The list is taken once, because m_writtenFixed refers to objects by their index in it.
        // No object may be added or removed during Run.
        for (auto pos = doc.GetFirstObjectPosition(); pos;)
            m_objects.push_back(doc.GetNextObject(pos));
    }

    ComposeOutcome Run();

private:
    bool Refuses();
    void LinkCombinedFields();
    void WriteWeblaneEncoderParameters();
    void WriteRibbonSaverParameters();
    void WriteShortStartPrintBlock();
    void WriteStartPrintBlock();
    void WriteStartPrintSettings(bool withEndSignal);
    void WriteMedia();
    void WriteJobSettings();
    void WriteOffset();
    void WriteSignalsAndResets();
    void WriteLayoutDefinition();
    void WriteFixedLayout();
    void WriteImmediateObjects();
    void SendQuantity(unsigned copies);

    void WriteObject(CVel& object) { WriteJobObject(object, m_port, m_counters, m_geometry); }
    // Has a meaning only after Run has looked through the objects and set the flags.
    bool LayoutNeeded() const { return m_hasVariable || m_download || m_hasExpiry; }

    // Values of the label settings as the printer profile may override them.
    unsigned Speed() const
    {
        return static_cast<unsigned>(m_printer.CfgAbivelocita ? m_printer.CfgVelocita : m_doc.m_nSpeed);
    }
    int ContrastValue() const { return m_printer.CfgAbicontrasto ? m_printer.CfgTrimmer : m_doc.m_nContrast; }
    int ReducedEnergy() const
    {
        return m_printer.CfgAbicontrasto ? m_printer.CfgEcotrimmer : m_doc.m_bReducedHeadEnergy;
    }
    // The profile's adjustment is any 32-bit value of the label file: the sum
    // is taken in 64 bits.
    long long OffsetValue() const
    {
        // Resolution 1 doubles the label's offset but not the profile's adjustment: an adjustment
        // of -30 and an offset of 10 give -10 there, and -20 at another resolution.
        const long long k = m_doc.m_nResolution == 1 ? 2 : 1;
        return static_cast<long long>(m_printer.OffsetAdj) + k * m_doc.m_nOffset;
    }
    std::string OffsetText() const
    {
        const long long v = OffsetValue();
        // A sign is written in every case: 25 becomes "+25" and 0 becomes "+0", while a negative
        // number brings its own.
        return v < 0 ? velk::FormatC("%lld", v) : velk::FormatC("+%lld", v);
    }

    bool m_indexed;   // the indexed-field composer of the new models
    CVelkDoc& m_doc;
    CPrinterPort& m_port;
    unsigned m_copies;
    bool m_pushButton;
    bool m_keypad;
    const PrinterSettings& m_printer;
    // Must stay declared before m_newModel, which is computed from it: members are initialised in
    // the order of declaration.
    int m_model;
    bool m_download;
    bool m_newModel;
    std::vector<CVel*> m_objects;

    JobGeometry m_geometry;
    JobCounters m_counters;
    char m_layoutLetter = 'A';
    int m_printerCounters = 0;
    int m_printerClocks = 0;
    bool m_hasExpiry = false;
    bool m_hasVariable = false;
    bool m_pcTime = false;
    bool m_serialVariable = false;
    bool m_combinedVariable = false;
    // Objects the composer has written among the fixed ones (an object that
    // does not count its own output is still written only once).
    std::vector<char> m_writtenFixed;
};

ComposeOutcome Composer::Run()
{
    // A keypad job needs its file before anything else; when it cannot be opened, no check is made
    // and no command written.
    if (m_keypad && !m_port.OpenKeypadFile())
        return ComposeOutcome::NoPort;
    // In a download the caller has set this counter, and it must run on across the labels of a
    // batch.
    if (!m_download)
        theApp.m_nDownloadObjectCounter = 0;
    // Combined templates and automation address the objects by name.
    if (m_indexed)
        m_doc.AssignDefaultNames();

    if (Refuses())
        return ComposeOutcome::Refused;

    // Works by object name, so it has to follow AssignDefaultNames. It comes after the checks, so
    // a refused job leaves the existing links alone.
    LinkCombinedFields();

    // Goes ahead of every command, so that the addressed printer takes the rest of the job.
    if (m_newModel && m_printer.Rs485On)
        m_port.SendRs485Address(m_printer.IndRs485);
    WriteCustomCommand(m_port, m_printer.CfgCustomcommandA);
    if (velk::IsWeblaneEncoderModel(m_model))
        WriteWeblaneEncoderParameters();
    if (velk::IsWeblaneRibbonSaverModel(m_model))
        WriteRibbonSaverParameters();
    if (m_newModel) {
        Write(m_port, velk::FormatC("?A2&1,%i\r\n", m_printer.Charset));
        Write(m_port, velk::FormatC("?A2&2,%i\r\n", m_doc.m_bPrintAfterLastVariable));
        WriteShortStartPrintBlock();
    }
    // Push Button Emulation skips the media commands and with them their two seconds of waiting.
    if (HasMediaCommands(m_model) && !m_pushButton)
        WriteMedia();
    WriteJobSettings();
    WriteOffset();
    WriteSignalsAndResets();

    // Push Button Emulation ends here: it sends settings and quantity, but no geometry, layout or
    // object.
    if (m_pushButton) {
        if (m_newModel && m_printer.Startprmode)
            WriteStartPrintBlock();
        SendQuantity(m_copies);
        return ComposeOutcome::PushButton;
    }

    // Resolution and geometry.
    Write(m_port, velk::FormatC("?12&%i\r\n", m_doc.m_nResolution == 1 ? 2 : 1));
    // Uses the printer model as well as the label, and must be ready before the first WriteObject.
    m_geometry = ComputeJobGeometry(m_doc);
    // One letter of A to Z names the layout; any other value is taken as A.
    const int letter = m_doc.m_nLayoutLetter;
    m_layoutLetter = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter) : 'A';
    m_writtenFixed.assign(m_objects.size(), 0);
    // Counts the clocks and counters that the layout's parameter lines report later, and clears
    // each object's output count. A count left from an earlier job would make the writing loops
    // skip the object.
    for (CVel* object : m_objects) {
        int type = object->GetType();
        if (IsTextOrBarcode(type)) {
            if (object->m_nDataKind == DATA_PRINTER_CLOCK)
                ++m_printerClocks;
            if (object->m_nDataKind == DATA_PRINTER_COUNTER)
                ++m_printerCounters;
            if (object->m_nDataKind == DATA_EXPIRY_DATE)
                m_hasExpiry = true;
        }
        if (object->IsVariable())
            m_hasVariable = true;
        else
            object->m_cFieldLetter = m_layoutLetter;
        object->m_nOutputCount = 0;
    }

    // A printed label without variable fields or expiry dates needs no layout; all its objects are
    // written by WriteImmediateObjects.
    if (LayoutNeeded()) {
        WriteLayoutDefinition();
        WriteFixedLayout();
    }
    // A download has its end mark inside the layout instead, as the "?45" line of
    // WriteLayoutDefinition.
    if (!m_download)
        WriteLabelEndMark(m_doc, m_port);
    // Besides writing, this sets m_pcTime, m_serialVariable and m_combinedVariable, so the PC time
    // test below and the start values of the variable phase depend on it having run.
    WriteImmediateObjects();

    // PC time: the printer answers every printed label with a character.
    // (The refusal on file and parallel channels was made with the checks.)
    char endOfLabel = 0;
    if (m_pcTime) {
        Write(m_port, "?50&1\r\n");
        // The character the variable-data phase is told to expect after each label, 18 on new
        // models and 12 on the others; 0 stands for no answer.
        endOfLabel = m_newModel ? 18 : 12;
    } else {
        Write(m_port, "?50&0\r\n");
    }
    if (m_newModel && m_printer.Startprmode)
        WriteStartPrintBlock();
    WriteCustomCommand(m_port, m_printer.CfgCustomcommandB);

    // A keypad job sends the quantity here or not at all, since the branch below leaves it out for
    // keypad jobs.
    if (m_keypad && theApp.m_general.CopieInKeypad)
        SendQuantity(m_copies);
    // Zero means that nothing written so far took a field number, so there are no values to fill
    // in and the quantity can follow at once. In a download the layout's parameter lines have
    // raised the number, so it ends as Stored, without a quantity.
    if (m_counters.fieldNumber == 0) {
        if (!m_keypad)
            SendQuantity(m_copies);
        return ComposeOutcome::Quantity;
    }
    if (m_download)
        return ComposeOutcome::Stored;

    // The variable-data phase starts here.
    VariablePhaseStart start;
    start.copies = m_copies;
    start.endOfLabel = endOfLabel;
    start.pcTime = m_pcTime;
    start.serialVariable = m_serialVariable;
    start.combinedVariable = m_combinedVariable;
    start.keypad = m_keypad;
    // Geometry and counters are copied only now, after the last object was written, so the phase
    // goes on from the final field numbers.
    start.geometry = m_geometry;
    start.counters = m_counters;
    // The indexed composer has its own phase and does not look at the installed service; the full
    // composer prefers the installed one to the built-in.
    if (m_indexed)
        RunIndexedVariableData(m_doc, m_port, m_copies, start);
    else if (const auto& phase = Services().variableDataPhase)
        phase(m_doc, m_port, start);
    else
        RunVariableDataPhase(m_doc, m_port, start);
    return ComposeOutcome::VariablePhase;
}

// The checks, all before the first command. The first failure shows its
// message and refuses the job.
bool Composer::Refuses()
{
    int clocks = 0;
    int counters = 0;
    // A local flag, because m_pcTime is not set until WriteImmediateObjects, long after the
    // checks.
    bool pcTime = false;
    bool databarWarned = false;
    for (CVel* object : m_objects) {
        int type = object->GetType();
        // Variable GS1 objects are filled by the Variable data window of the
        // indexed printing only.
        if ((type == TYPE_UCC_EAN128 || type == TYPE_GS1_DATABAR) && object->IsVariable() && !m_indexed) {
            velk::MessageBoxId(IDS_COMPOSER_NO_GS1_VARIABLE, velk::MB_OK);
            return true;
        }
        // A DataBar the model or download mode cannot print: one warning,
        // and the job goes on without it.
        if (type == TYPE_GS1_DATABAR && !databarWarned) {
            // Without barcode services there is no warning and the check is passed over.
            CBarcodeServices* barcode = GetBarcodeServices();
            if (barcode && barcode->DatabarLacksSymbol(*object, m_model, m_download)) {
                velk::MessageBoxId(IDS_COMPOSER_DATABAR_NOT_PRINTED, velk::MB_OK | velk::MB_ICONWARNING);
                databarWarned = true;
            }
        }
        if (!IsDataObjectType(type))
            continue;
        int kind = object->m_nDataKind;
        if (kind == DATA_PRINTER_COUNTER)
            ++counters;
        if (kind == DATA_PRINTER_CLOCK)
            ++clocks;
        if (kind == DATA_PC_TIME && IsTextOrBarcode(type))
            pcTime = true;
        // Applies to fixed data in a download only: 50 characters pass, 51 refuse the job.
        if (m_download && !object->IsVariable() && object->GetDataLength() > 50) {
            velk::MessageBoxId(IDS_COMPOSER_TEXT_TOO_LONG, velk::MB_OK);
            return true;
        }
        // Tested while counting: two printer clocks pass and the third refuses the job at once.
        // Counters work the same way, with four allowed.
        if (clocks > 2) {
            velk::MessageBoxId(IDS_COMPOSER_MAX_2_CLOCKS, velk::MB_OK);
            return true;
        }
        if (counters > 4) {
            velk::MessageBoxId(IDS_COMPOSER_MAX_4_COUNTERS, velk::MB_OK);
            return true;
        }
        // On these models a single counter, clock or expiry date is enough to refuse, whatever the
        // totals.
        if (HasNoCountersOrClock(m_model)) {
            if (kind == DATA_PRINTER_COUNTER) {
                velk::MessageBoxId(IDS_COMPOSER_NO_COUNTER_ON_MODEL, velk::MB_OK);
                return true;
            }
            if (kind == DATA_PRINTER_CLOCK || kind == DATA_EXPIRY_DATE) {
                velk::MessageBoxId(IDS_COMPOSER_NO_CLOCK_ON_MODEL, velk::MB_OK);
                return true;
            }
        }
    }
    if (m_pushButton)
        return false;   // only the settings and the quantity are sent
    // The printer's answer after every label cannot be read back from a file
    // or a parallel port.
    if (pcTime && (m_port.Kind() == PORT_FILE || m_port.Kind() == PORT_LPT)) {
        velk::MessageBoxId(IDS_COMPOSER_NO_PC_TIME_ON_DEVICE, velk::MB_OK);
        return true;
    }
    // An installed check replaces the built-in one rather than adding to it; false from either
    // refuses the job.
    const auto& check = Services().checkVariableSources;
    if (!(check ? check(m_doc) : CheckVariableSources(m_doc)))
        return true;
    // The limit belongs to the rows of the indexed printing's variable data, which a download does
    // not ask for, so downloads are let through.
    if (m_indexed && !m_download && CountVariableRows(m_doc) > kVariableDataRows) {
        velk::MessageBoxText(kTooManyVariableFields, velk::MB_OK | velk::MB_ICONERROR);
        return true;
    }
    return false;
}

// Binds the [name] places of every combined template to the objects named;
// the places of a UCC/EAN-128 or GS1 DataBar object are numbered across its
// COMBI elements.
void Composer::LinkCombinedFields()
{
    for (CVel* object : m_objects) {
        if (!IsDataObjectType(object->GetType()) || object->m_nDataKind != DATA_VARIABLE ||
            !object->IsCombinedVariable())
            continue;
        std::vector<std::string> templates;
        // Such an object can hold several combined elements, each with a template of its own; any
        // other object has exactly one.
        if (CUccEan128* ucc = AsGs1ElementObject(object)) {
            for (size_t i = 0; i < ucc->m_elements.size(); ++i)
                if (ucc->m_elements[i].nKind == AI_KIND_VARIABLE && ucc->m_elements[i].nSource == SOURCE_COMBINED) {
                    std::string spec;
                    ucc->GetElementSpec(static_cast<int>(i), spec);
                    templates.push_back(spec);
                }
        } else {
            std::string spec, data;
            int fieldId = 0;
            object->GetVariableInfo(spec, fieldId, data);
            templates.push_back(spec);
        }
        // All 50 places are emptied first, so links from an earlier job cannot outlive a changed
        // template or a deleted object.
        for (int place = 0; place < 50; ++place)
            object->SetLinkedObject(place, nullptr);
        int place = 0;
        for (std::string spec : templates) {
            for (;;) {
                // For "A[N1]-[N2]" open is 1 and close is 4, so the name is the two characters
                // "N1". The brackets then become stars, "A*N1*-[N2]", and the next turn finds N2.
                // Only a copy of the template is changed.
                size_t open = spec.find('[');
                size_t close = spec.find(']');
                if (open == std::string::npos || close == std::string::npos)
                    break;
                // A closing bracket ahead of the opening one gives an empty name and no link, but
                // both are still replaced, so the loop always comes to an end.
                std::string name = close > open ? spec.substr(open + 1, close - open - 1) : std::string();
                if (!name.empty()) {
                    for (CVel* other : m_objects) {
                        if (place >= 50)
                            break;
                        if (other != object && other->m_strName == name)
                            object->SetLinkedObject(place++, other);
                    }
                }
                spec[open] = '*';
                spec[close] = '*';
            }
        }
    }
}

void Composer::WriteWeblaneEncoderParameters()
{
    const CVelkDoc& d = m_doc;
    // Pairs of parameter number and value, each sent as one "?X1" command. The numbers 4 and 7 are
    // not among them.
    const std::pair<int, int> values[] = {
        {0, d.m_nRisencoder},          {1, d.m_nDiamencoder},      {2, d.m_bVelocitacostante},
        {3, d.m_nPeriodoscrittura},    {5, d.m_nRecnastroinit},    {6, d.m_nRecnastroend},
        {8, d.m_nDelaytestinagiu},     {9, d.m_nDelayfoto},        {10, d.m_nAnticipoalzotestina},
        {11, d.m_nAnticipofreno},      {12, d.m_bCopieMax},        {13, d.m_nRilasciofrenoinit},
        {14, d.m_bRibbondavanti},      {15, d.m_nTimeoutNastro},
    };
    for (const auto& v : values)
        Write(m_port, velk::FormatC("?X1&%i,%i\r\n", v.first, v.second));
}

void Composer::WriteRibbonSaverParameters()
{
    CVelkDoc& d = m_doc;
    // The distance is turned into dots and the fraction dropped: 3 at 11.8 dots per unit is 35.4
    // and goes out as 35.
    const int advance =
        velk::TruncateToInt(static_cast<float>(d.m_nAvanzamentoprimadistampa) * d.m_fDotsPerMmY);
    Write(m_port, velk::FormatC("?X2&0,%i\r\n", advance));
    Write(m_port, velk::FormatC("?X2&1,%i\r\n", d.m_nDelaytestinagiutwi));
    Write(m_port, velk::FormatC("?X2&2,%i\r\n", d.m_nAttesarecnastro));
    Write(m_port, velk::FormatC("?X2&3,%i\r\n", d.m_bRibbondavanti));
    // Without dynamic recovery the function is switched off and no question about the ribbon is
    // asked.
    if (!d.m_bRecuperoDinamico) {
        Write(m_port, "?X2&5,0\r\n");
        return;
    }
    // The port is already open and the job under way while this question is shown. Any answer but
    // Yes sends no diameter, only the final "?X2&5" command.
    int answer = velk::MessageBoxId(IDS_COMPOSER_ASK_RIBBON_DIAMETER, velk::MB_YESNO | velk::MB_ICONQUESTION);
    if (answer == velk::IDYES) {
        // Ask the printer for the diameter it measured: the characters of
        // its answer before the first carriage return, at most 16.
        std::string reply;
        bool replied = false;
        // On an RS-485 line the port must switch to receiving before the answer can be read. It is
        // switched back to sending even when the read fails, since the rest of the job still has
        // to go out.
        if (m_port.Kind() == PORT_COM) {
            bool rs485 = m_newModel && m_printer.Rs485On;
            if (rs485)
                m_port.Rs485Transmit();
            Write(m_port, "?X2&6,0\r\n");
            if (rs485)
                m_port.Rs485Receive();
            replied = m_port.ReadBytes(20);
            if (replied)
                reply = m_port.GetReceivedText();
            if (rs485)
                m_port.Rs485Transmit();
        } else if (m_port.Kind() == PORT_TCPIP && m_port.GetSocket()) {
            CPortSocket* socket = m_port.GetSocket();
            // Drops what arrived earlier, so that old characters are not read as the diameter.
            socket->ClearReceived();
            Write(m_port, "?X2&6,0\r\n");
            WaitMilliseconds(200);
            m_port.FlushSocket();
            velk::Clock& clock = velk::GetClock();
            // The wait ends at 10 characters, at a closed socket or after 4000 ms. A shorter
            // answer is still used, because one character is enough to count as a reply.
            uint32_t begin = clock.TickCount();
            // Takes what the printer sends while waiting, without pumping
            // the windows' messages.
            while (socket->IsOpen() && socket->ReceivedCount() < 10 && clock.TickCount() - begin < 4000) {
                socket->OnReceive();
                if (socket->ReceivedCount() < 10)
                    clock.SleepMs(10);
            }
            replied = socket->ReceivedCount() > 0;
            reply = socket->ReceivedText();
        }
        float diameter = d.m_fDiametroNastro;
        if (replied) {
            // "76.5\r\n" is cut to "76.5" and taken as 76.5. Text that is no number reads as 0,
            // falls below 32 and leaves the label's own diameter in use.
            size_t cr = reply.find('\r');
            if (cr != std::string::npos)
                reply.resize(cr);
            if (reply.size() > 16)
                reply.resize(16);
            double measured = velk::AtofC(reply.c_str());
            if (measured >= 32)
                diameter = static_cast<float>(measured);
        }
        // The user is offered the measured diameter, or the label's own when there was no usable
        // reply. The result is kept in the document, so the next job starts from it.
        if (const auto& ask = Services().askRibbonDiameter)
            diameter = ask(diameter);
        d.m_fDiametroNastro = diameter;
        Write(m_port, velk::FormatC("?X2&4,%.2f\r\n", static_cast<double>(d.m_fDiametroNastro)));
    }
    Write(m_port, velk::FormatC("?X2&5,%i\r\n", d.m_bRecuperoDinamico));
}

void Composer::WriteShortStartPrintBlock()
{
    // With a start mode set, the two start signals are written as 0 for now, and Run sends their
    // real values through WriteStartPrintBlock once the label has been written. Without a start
    // mode that later call is skipped, so the full settings go out here.
    if (m_printer.Startprmode) {
        Write(m_port, "?A2&4,0\r\n");
        Write(m_port, "?A2&17,0\r\n");
        Write(m_port, velk::FormatC("?A2&8,%i\r\n", m_printer.Startprmode));
        Write(m_port, velk::FormatC("?A2&9,%i\r\n", m_printer.Startprliv));
        Write(m_port, velk::FormatC("?A2&12,%i\r\n", m_printer.Startprtime));
        return;
    }
    WriteStartPrintSettings(false);
}

// The start-print block written after the label when "Startprmode" is on.
void Composer::WriteStartPrintBlock() { WriteStartPrintSettings(true); }

// The start-print settings; the print-end signal goes between them when
// `withEndSignal` and the model has one.
void Composer::WriteStartPrintSettings(bool withEndSignal)
{
    // The switches are brought to 0 or 1, whatever non-zero value the profile holds.
    Write(m_port, velk::FormatC("?A2&4,%i\r\n", m_printer.StartPr ? 1 : 0));
    Write(m_port, velk::FormatC("?A2&17,%i\r\n", m_printer.StartApp ? 1 : 0));
    Write(m_port, velk::FormatC("?A2&5,%i\r\n", m_printer.Pick ? 1 : 0));
    // Left out in the early call, since WriteSignalsAndResets sends the same signal a little
    // later.
    if (withEndSignal && HasPrintEndSignal(m_model))
        Write(m_port, velk::FormatC("?66&%i\r\n", m_doc.m_nPrintEndSignal));
    Write(m_port, velk::FormatC("?A2&7,%i\r\n", m_printer.Applicatore));
    Write(m_port, velk::FormatC("?A2&8,%i\r\n", m_printer.Startprmode));
    Write(m_port, velk::FormatC("?A2&9,%i\r\n", m_printer.Startprliv));
    Write(m_port, velk::FormatC("?A2&10,%i\r\n", m_printer.Pickliv));
    Write(m_port, velk::FormatC("?A2&11,%i\r\n", m_printer.Outauxliv));
    Write(m_port, velk::FormatC("?A2&12,%i\r\n", m_printer.Startprtime));
}

void Composer::WriteMedia()
{
    // The profile's media type replaces the label's only when its own switch is on. Each of the
    // two commands is followed by a pause of one second.
    int media = m_printer.CfgAbicarta ? m_printer.CfgTipocarta : m_doc.m_nMediaType;
    Write(m_port, velk::FormatC("?67&%i\r\n", media));
    WaitMilliseconds(1000);
    Write(m_port, m_doc.m_bPreprinted ? "?69&1\r\n" : "?69&0\r\n");
    WaitMilliseconds(1000);
}

void Composer::WriteJobSettings()
{
    const CVelkDoc& d = m_doc;
    Write(m_port, velk::FormatC("?07&%u\r\n", Speed()));
    if (!HasNoCountersOrClock(m_model))
        Write(m_port, velk::FormatC("?51&%u\r\n", static_cast<unsigned>(ReducedEnergy())));
    // The profile's contrast wins even when the label has its own switched off. With neither
    // switched on, no contrast command is sent.
    if (m_printer.CfgAbicontrasto)
        Write(m_port, velk::FormatC("?77&%u\r\n", static_cast<unsigned>(m_printer.CfgTrimmer)));
    else if (d.m_bContrastEnabled)
        Write(m_port, velk::FormatC("?77&%u\r\n", static_cast<unsigned>(d.m_nContrast)));
    if (!HasNoCountersOrClock(m_model))
        Write(m_port, "?27&\r\n");
    Write(m_port, velk::FormatC("?81&%i\r\n", d.m_nTextAlignment));
    Write(m_port, velk::FormatC("?08&%u\r\n", static_cast<unsigned>(d.m_nFeed)));
    if (HasBackfeed(m_model))
        Write(m_port, velk::FormatC("?63&%u\r\n", static_cast<unsigned>(d.m_nBackfeed)));
    Write(m_port, velk::FormatC("?43&%u\r\n", static_cast<unsigned>(d.m_bCutter)));
    Write(m_port, velk::FormatC("?44&%u\r\n", static_cast<unsigned>(d.m_nCopiesBeforeCut)));
    Write(m_port, velk::FormatC("?60&%i\r\n", d.m_nPushButtonMode));
    // The four settings are joined without separators, so each must be a single digit to keep its
    // position: 1, 0, 0, 1 gives "?76&00001001".
    Write(m_port, velk::FormatC("?76&0000%i%i%i%i\r\n", m_printer.CaratteriSpec, m_printer.FiltroCodici,
                                m_printer.LoopInf, m_printer.PartenzaAut));
    if (HasMediaCommands(m_model))
        Write(m_port, d.m_bLabelTakenSensor ? "?68&1\r\n" : "?68&0\r\n");
}

void Composer::WriteOffset()
{
    if (velk::IsWeblaneModel(m_model))
        return;
    // Joined as text because the sign is part of the value, as in "?06&+25".
    Write(m_port, "?06&" + OffsetText() + "\r\n");
}

void Composer::WriteSignalsAndResets()
{
    if (HasPrintEndSignal(m_model))
        Write(m_port, velk::FormatC("?66&%i\r\n", m_doc.m_nPrintEndSignal));
    if (HasNoCountersOrClock(m_model))
        return;
    // These lines do not depend on the label; models without counters or clock returned just above
    // and get none of them.
    static const char* const resets[] = {
        "?83&0,0,0\r\n", "?83&0,1,0\r\n", "?83&0,2,0\r\n", "?83&0,3,0\r\n", "?83&1,0,0\r\n", "?83&1,1,0\r\n",
        "?83&1,2,0\r\n", "?83&1,3,0\r\n", "?83&1,4,0\r\n", "?83&1,5,0\r\n", "?20&2,0\r\n",   "?20&3,0\r\n",
    };
    for (const char* line : resets)
        Write(m_port, line);
}

// The layout: stored graphics, erase, label parameters, end mark and the
// variable fields.
void Composer::WriteLayoutDefinition()
{
    const CVelkDoc& d = m_doc;
    const char L = m_layoutLetter;
    if (m_download) {
        // Looked for first, so that new models do not get the opening and closing commands around
        // an empty list.
        bool anyGraphic = false;
        for (CVel* object : m_objects)
            if (!object->IsVariable() && IsStoredGraphicType(object->GetType()))
                anyGraphic = true;
        if (anyGraphic) {
            if (m_newModel)
                Write(m_port, "?A0&1\r\n");
            for (CVel* object : m_objects) {
                if (object->IsVariable())
                    continue;
                object->m_cFieldLetter = L;
                if (!IsStoredGraphicType(object->GetType()))
                    continue;
                // The flag is 0 while the graphic itself is sent and 1 from then on, which is what
                // any later write of the same object finds.
                object->m_bGraphicStored = 0;
                WriteObject(*object);
                object->m_bGraphicStored = 1;
            }
            if (m_newModel)
                Write(m_port, "?A1&0\r\n");
        }
    }
    // In a batch download the next number is where the previous label stopped, so this label's
    // numbers follow on.
    theApp.m_nDownloadNumber = theApp.m_nNextDownloadNumber;

    // Models without counters or clock take this command without a layout letter, and accordingly
    // get no "?05" at the end of WriteFixedLayout.
    if (HasNoCountersOrClock(m_model))
        Write(m_port, "?04&\r\n");
    else
        Write(m_port, velk::FormatC("?04&%c\r\n", L));

    if (m_download) {
        // The value is turned round: push button mode 0 is written as 1, any other mode as 0.
        int pushButtonOff = d.m_nPushButtonMode == 0 ? 1 : 0;
        int contrastEnable = m_printer.CfgAbicontrasto ? 1 : d.m_bContrastEnabled;
        Write(m_port, velk::FormatC("?79&%c,%i,0,%i,%i,%s,%i,%i%i%i%i%i%i%i%i,%i%i%i%i%i%i%i%i\r\n", L,
                                    m_counters.fieldNumber, static_cast<int>(Speed()), ContrastValue(),
                                    OffsetText().c_str(), d.m_nFeed, 0, 0, m_printerClocks >= 1 ? 1 : 0,
                                    m_printerClocks >= 2 ? 1 : 0, 0, pushButtonOff, d.m_bLabelTakenSensor,
                                    d.m_bCutter, d.m_nPrintEndSignal, 0, 0, 0, d.m_nTextAlignment,
                                    m_printer.FiltroCodici, ReducedEnergy(), contrastEnable));
        // The count becomes four flags from the highest down: 3 counters give 0, 1, 1, 1. The same
        // four are written in both halves of the line.
        int c = m_printerCounters;
        int c3 = c > 3, c2 = c > 2, c1 = c > 1, c0 = c > 0;
        Write(m_port, velk::FormatC("?79&%c,%i,2,%i%i%i%i%i%i%i%i,%i%i%i%i%i%i%i%i\r\n", L,
                                    m_counters.fieldNumber + 1, 0, 0, 0, 0, c3, c2, c1, c0, 0, 0, 0, 0, c3, c2,
                                    c1, c0));
        // The two lines above used the current number and the one after it. Starting from 0 they
        // take 0 and 1, the end mark takes 2 when it is written, and the next field gets 3.
        m_counters.fieldNumber += 2;
        if (IsContinuousMedia(d) || NeedsEndMarkByModel(m_model)) {
            Write(m_port, velk::FormatC("?45&%c,%i,%i,%i,%i,%i,%i\r\n", L, m_counters.fieldNumber, 0, d.m_nLength,
                                        1, 1, 0));
            m_counters.fieldNumber += 1;
        }
    }

    // Variable objects get the letter here too, since Run gave it only to the fixed ones, and it
    // must be set before the first of them is written.
    for (CVel* object : m_objects)
        object->m_cFieldLetter = L;
    // Written in three rounds because the order fixes the field numbers: plain variables, then
    // software counters and PC time, and combined fields after all the others.
    for (CVel* object : m_objects)
        if (IsDataObjectType(object->GetType()) && object->IsVariable() && object->m_nDataKind == DATA_VARIABLE &&
            !object->IsCombinedVariable())
            WriteObject(*object);
    for (CVel* object : m_objects)
        if (object->IsVariable() &&
            (object->m_nDataKind == DATA_SOFTWARE_COUNTER || object->m_nDataKind == DATA_PC_TIME))
            WriteObject(*object);
    for (CVel* object : m_objects)
        if (object->IsVariable() && object->IsCombinedVariable())
            WriteObject(*object);
}

// The fixed part of the layout, then its activation.
void Composer::WriteFixedLayout()
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CVel* object = m_objects[i];
        if (object->IsVariable())
            continue;
        object->m_cFieldLetter = m_layoutLetter;
        // When printing, this loop only sets the letter; the fixed objects then go out as
        // immediate content after the layout.
        if (!m_download || object->m_nOutputCount != 0)
            continue;
        int type = object->GetType();
        // Takes shapes, graphics and unchanging data. Expiry dates have the loop below, and other
        // kinds of data are left to WriteImmediateObjects.
        bool stored = IsShapeOrGraphicType(type) ||
                      (IsDataObjectType(type) &&
                       (object->m_nDataKind == DATA_FIXED || object->m_nDataKind == DATA_SPECIAL));
        if (stored) {
            WriteObject(*object);
            m_writtenFixed[i] = 1;
        }
    }
    // Unlike the loop above this one also works when printing, so an expiry date becomes part of
    // the layout either way. The mark keeps it from being written a second time.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CVel* object = m_objects[i];
        if (object->IsVariable() || !IsTextOrBarcode(object->GetType()) ||
            object->m_nDataKind != DATA_EXPIRY_DATE || object->m_nOutputCount != 0 || m_writtenFixed[i])
            continue;
        WriteObject(*object);
        m_writtenFixed[i] = 1;
    }
    // Comes after the last field of the layout, because it puts to use what was defined up to
    // here.
    if (!HasNoCountersOrClock(m_model))
        Write(m_port, velk::FormatC("?05&%c\r\n", m_layoutLetter));
}

// The label's immediate content: every fixed object not yet written.
void Composer::WriteImmediateObjects()
{
    for (CVel* object : m_objects) {
        int type = object->GetType();
        if (object->IsSerialVariable())
            m_serialVariable = true;
        if (object->IsCombinedVariable())
            m_combinedVariable = true;
        if (IsTextOrBarcode(type) && object->m_nDataKind == DATA_PC_TIME)
            m_pcTime = true;
        // Done for each job before the variable-data phase, so that a counter does not go on from
        // the state an earlier job left.
        if ((IsTextOrBarcode(type) || type == TYPE_UCC_EAN128) && object->m_nDataKind == DATA_SOFTWARE_COUNTER)
            object->ResetCounter();
    }
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CVel* object = m_objects[i];
        // Both tests are needed: the output count covers objects that count their own writing, the
        // mark those that do not.
        if (object->IsVariable() || object->m_nOutputCount != 0 || m_writtenFixed[i])
            continue;
        WriteObject(*object);
    }
}

void Composer::SendQuantity(unsigned copies) { m_doc.SendQuantity(&m_port, copies); }

} // namespace

JobGeometry ComputeJobGeometry(const CVelkDoc& doc)
{
    JobGeometry g;
    // Depends on the active printer model, so the result holds only for the printer chosen when it
    // is computed.
    velk::Size limits = ModelLabelLimits(theApp.m_printer.Model, doc.m_nResolution);
    g.maxPrintWidth = limits.cx;
    g.maxLabelLength = limits.cy;
    // With a limit of 832 and a last column of 400 the base is 832 - 400 - 42 = 390. An offset of
    // 10 makes the vertical base -51.
    g.horizontalBase = limits.cx - doc.m_nMaxX - 42;
    g.verticalBase = -41 - doc.m_nOffset;
    g.textAlignment = doc.m_nTextAlignment;
    g.lastColumn = doc.m_nMaxX;
    g.lastRow = doc.m_nMaxY;
    g.rotation = doc.m_bRotate180 ? 180 : 0;
    g.headOnLeft = theApp.m_printer.PrinterSX;
    return g;
}

void WriteJobObject(CVel& object, CPrinterPort& port, JobCounters& c, const JobGeometry& g)
{
    // The counters come from a struct that is not const, because the numbers one object uses up
    // must carry on to the next; the geometry stays the same for the whole job.
    object.WritePrintCommands(port, c.fieldNumber, c.counterNumber, c.clockNumber, g.horizontalBase,
                              g.verticalBase, g.textAlignment, g.maxPrintWidth, g.maxLabelLength, g.lastColumn,
                              g.lastRow, g.rotation, g.headOnLeft, c.varIndex);
}

bool IsContinuousMedia(const CVelkDoc& doc) { return doc.m_nMediaType == 1; }

void WriteLabelEndMark(CVelkDoc& doc, CPrinterPort& port)
{
    // Other media on a model that does not ask for the mark get none. A length of 500 gives
    // "?22&0,500,1,1,0".
    if (IsContinuousMedia(doc) || NeedsEndMarkByModel(theApp.m_printer.Model))
        port.WriteString(velk::FormatC("?22&0,%i,1,1,0\r\n", doc.m_nLength));
}

// Replaces the whole set: a slot left empty in the new one also removes the function installed
// there before.
void SetComposerServices(const ComposerServices& services) { Services() = services; }
const ComposerServices& GetComposerServices() { return Services(); }

ComposeOutcome ComposeFullJob(CVelkDoc& doc, CPrinterPort& port, unsigned copies, bool pushButton,
                              const char* keypadData)
{
    // The false makes this the full composer: no default names, no limit on variable rows, and
    // variable GS1 objects refused.
    Composer composer(doc, port, copies, pushButton, keypadData, false);
    return composer.Run();
}

ComposeOutcome ComposeIndexedFieldJob(CVelkDoc& doc, CPrinterPort& port, unsigned copies, bool pushButton,
                                      const char* keypadData)
{
    // With true, variable GS1 objects are accepted and the values are filled in by
    // RunIndexedVariableData.
    Composer composer(doc, port, copies, pushButton, keypadData, true);
    return composer.Run();
}

// ---------------------------------------------------------------------------
// The job composers as members of the label document, as the print frame
// (DocPrint.cpp) calls them: the full composer of the old models (and of the
// new ones with "StileStampa"), and the indexed-field composer of the new
// models.

int CVelkDoc::ComposeJob(CPrinterPort* port, unsigned copies, bool pushButton, const char* keypadData)
{
    // The outcome is dropped and 0 returned in every case, so a caller cannot tell from the result
    // whether the job was refused.
    if (port)
        ComposeFullJob(*this, *port, copies, pushButton, keypadData);
    return 0;
}

void CVelkDoc::ComposeIndexedJob(CPrinterPort* port, int copies, bool pushButton, const char* keypadData)
{
    // A negative count is raised to 0 before the cast, which would otherwise make a huge number of
    // it.
    if (port)
        ComposeIndexedFieldJob(*this, *port, static_cast<unsigned>(std::max(copies, 0)), pushButton, keypadData);
}
