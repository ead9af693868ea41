/*
 * Builds the label window's keypad commands from one constant table and hands them to the label
 * window's command list. A row ties a command id to its menu place, its text, a plain function
 * that runs it and, for some, a condition. Most of these functions look up the window's document
 * when the command runs and forward to it; the list rows open a keypad file's list without using
 * the window. Registration and the id query walk the same table, so both follow its row order.
 */
#include "keypad/ui/KeypadMenu.h"

#include "editor/ui/VelkMDIChildWnd.h"
#include "editor/ui/LabelCommands.h"
#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadSetup.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

namespace {

using Run = void (*)(CVelkMDIChildWnd&);

// Both callbacks are bare function pointers, so a row can hold a template instance or a lambda
// without captures, and anything that differs between rows must be a template argument or stand in
// the lambda's body.
struct Item {
    unsigned id;
    const char* menu;
    const char* text;
    Run run;
    bool (*enabled)(CVelkMDIChildWnd&);
};

// The member pointer is a template argument, which gives each instance the plain signature of Run.
// A window without a document makes the command do nothing.
template <void (CVelkDoc::*member)()>
void OnDocument(CVelkMDIChildWnd& w)
{
    if (CVelkDoc* d = w.Document())
        (d->*member)();
}

// The arguments are addresses of the key and file pointers, because a string literal cannot be a
// template argument; the strings are read through them when the command runs.
template <const char* const* key, const char* const* file>
void Transmit(CVelkMDIChildWnd& w)
{
    if (CVelkDoc* d = w.Document())
        d->TransmitKeypadFile(*key, *file);
}
template <const char* const* key, const char* const* file>
void Receive(CVelkMDIChildWnd& w)
{
    if (CVelkDoc* d = w.Document())
        d->ReceiveKeypadFile(*key, *file);
}
// Both PLU transmissions use the same key and default file and differ only in mode: 0 in the
// ingredients row, 1 in the PLU table row.
template <int mode>
void TransmitPlu(CVelkMDIChildWnd& w)
{
    if (CVelkDoc* d = w.Document())
        d->TransmitPluFile(keypad::kKeyFilePLU, keypad::kDefaultPluFile, mode);
}

// Only the value 1 counts, so another nonzero m_bReady still gives false, as does a missing
// document.
bool Ready(CVelkMDIChildWnd& w)
{
    CVelkDoc* d = w.Document();
    return d && d->m_bReady == 1;
}

const Item kItems[] = {
    {ID_KEYPAD_SETUP, "&Keypad", "&Setup...", &OnDocument<&CVelkDoc::OnKeypadSetup>, nullptr},
    {ID_KEYPAD_ADD_BASE, "&Keypad>&Add", "&Base Memory", &OnDocument<&CVelkDoc::OnKeypadAddBase>, nullptr},
    {ID_KEYPAD_ADD_EXTENDED, "&Keypad>&Add", "&Extended Memory", &OnDocument<&CVelkDoc::OnKeypadAddExtended>, &Ready},
    {ID_KEYPAD_ADD_RAMCARD, "&Keypad>&Add", "&Ram Card", &OnDocument<&CVelkDoc::OnKeypadAddRamCard>, &Ready},
    {ID_KEYPAD_LIST_BASE, "&Keypad>&List / Erase", "&Base Memory",
     [](CVelkMDIChildWnd&) { ShowKeypadSequenceList(keypad::kKeyFileMBase, keypad::kDefaultBaseFile); }, nullptr},
    {ID_KEYPAD_LIST_EXTENDED, "&Keypad>&List / Erase", "&Extended Memory",
     [](CVelkMDIChildWnd&) { ShowKeypadSequenceList(keypad::kKeyFileMInterna, keypad::kDefaultExtendedFile); },
     nullptr},
    {ID_KEYPAD_LIST_RAMCARD, "&Keypad>&List / Erase", "&Ram Card",
     [](CVelkMDIChildWnd&) { ShowKeypadSequenceList(keypad::kKeyFileRamcard, keypad::kDefaultRamCardFile); },
     nullptr},
    {ID_KEYPAD_PLU_MACRO, "&Keypad>&PLU", "&Macro", &OnDocument<&CVelkDoc::OnPluMacro>, nullptr},
    {ID_KEYPAD_PLU_INGREDIENTS, "&Keypad>&PLU", "&Ingredients", &OnDocument<&CVelkDoc::OnPluIngredients>, nullptr},
    {ID_KEYPAD_PLU_TABLE, "&Keypad>&PLU", "&PLU Table", &OnDocument<&CVelkDoc::OnPluTable>, nullptr},
    {ID_KEYPAD_SEND_BASE, "&Keypad>&Transmit", "&Base Memory",
     &Transmit<&keypad::kKeyFileMBase, &keypad::kDefaultBaseFile>, nullptr},
    {ID_KEYPAD_SEND_EXTENDED, "&Keypad>&Transmit", "&Extended Memory",
     &Transmit<&keypad::kKeyFileMInterna, &keypad::kDefaultExtendedFile>, nullptr},
    {ID_KEYPAD_SEND_RAMCARD, "&Keypad>&Transmit", "&Ram Card",
     &Transmit<&keypad::kKeyFileRamcard, &keypad::kDefaultRamCardFile>, nullptr},
    {ID_KEYPAD_SEND_DATABASE, "&Keypad>&Transmit", "&Database", &OnDocument<&CVelkDoc::OnKeypadTransmitDatabase>,
     nullptr},
    {ID_KEYPAD_SEND_MACRO, "&Keypad>Transmit - P&LU", "&Macro",
     &Transmit<&keypad::kKeyFileMacro, &keypad::kDefaultMacroFile>, nullptr},
    {ID_KEYPAD_SEND_INGREDIENTS, "&Keypad>Transmit - P&LU", "&Ingredients", &TransmitPlu<0>, nullptr},
    {ID_KEYPAD_SEND_PLU, "&Keypad>Transmit - P&LU", "&PLU Table", &TransmitPlu<1>, nullptr},
    {ID_KEYPAD_RECEIVE_EXTENDED, "&Keypad>&Receive", "&Extended Memory",
     &Receive<&keypad::kKeyFileMInterna, &keypad::kDefaultExtendedFile>, nullptr},
    {ID_KEYPAD_RECEIVE_RAMCARD, "&Keypad>&Receive", "&Ram Card",
     &Receive<&keypad::kKeyFileRamcard, &keypad::kDefaultRamCardFile>, nullptr},
};

} // namespace

void RegisterKeypadCommands()
{
    for (const Item& item : kItems) {
        // The prompts are the string-table texts of the command ids.
        const std::string prompt = velk::StringTable::Instance().Has(static_cast<int>(item.id))
                                       ? velk::LoadString(static_cast<int>(item.id))
                                       : std::string();
        // The prompt is looked up once, here, so the string table must hold its texts by now; an
        // id without a text registers an empty prompt.
        AddLabelWindowCommand({item.id, item.menu, item.text, item.run, prompt, item.enabled});
    }
}

std::vector<unsigned> KeypadCommandIds()
{
    std::vector<unsigned> ids;
    for (const Item& item : kItems)
        ids.push_back(item.id);
    return ids;
}
