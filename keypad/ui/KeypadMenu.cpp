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

struct Item {
    unsigned id;
    const char* menu;
    const char* text;
    Run run;
    bool (*enabled)(CVelkMDIChildWnd&);
};

// The transfers and the macro and ingredient editors come with the next
// pieces of work; until then their items say so.
void NotYet(CVelkMDIChildWnd&) { velk::MessageBoxId(IDS_KEYPAD_NOT_AVAILABLE, velk::MB_OK | velk::MB_ICONINFORMATION); }

template <void (CVelkDoc::*member)()>
void OnDocument(CVelkMDIChildWnd& w)
{
    if (CVelkDoc* d = w.Document())
        (d->*member)();
}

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
    {ID_KEYPAD_PLU_MACRO, "&Keypad>&PLU", "&Macro", &NotYet, nullptr},
    {ID_KEYPAD_PLU_INGREDIENTS, "&Keypad>&PLU", "&Ingredients", &NotYet, nullptr},
    {ID_KEYPAD_PLU_TABLE, "&Keypad>&PLU", "&PLU Table", &OnDocument<&CVelkDoc::OnPluTable>, nullptr},
    {ID_KEYPAD_SEND_BASE, "&Keypad>&Transmit", "&Base Memory", &NotYet, nullptr},
    {ID_KEYPAD_SEND_EXTENDED, "&Keypad>&Transmit", "&Extended Memory", &NotYet, nullptr},
    {ID_KEYPAD_SEND_RAMCARD, "&Keypad>&Transmit", "&Ram Card", &NotYet, nullptr},
    {ID_KEYPAD_SEND_DATABASE, "&Keypad>&Transmit", "&Database", &NotYet, nullptr},
    {ID_KEYPAD_SEND_MACRO, "&Keypad>Transmit - P&LU", "&Macro", &NotYet, nullptr},
    {ID_KEYPAD_SEND_INGREDIENTS, "&Keypad>Transmit - P&LU", "&Ingredients", &NotYet, nullptr},
    {ID_KEYPAD_SEND_PLU, "&Keypad>Transmit - P&LU", "&PLU Table", &NotYet, nullptr},
    {ID_KEYPAD_RECEIVE_EXTENDED, "&Keypad>&Receive", "&Extended Memory", &NotYet, nullptr},
    {ID_KEYPAD_RECEIVE_RAMCARD, "&Keypad>&Receive", "&Ram Card", &NotYet, nullptr},
};

} // namespace

void RegisterKeypadCommands()
{
    for (const Item& item : kItems) {
        // The prompts are the string-table texts of the command ids.
        const std::string prompt = velk::StringTable::Instance().Has(static_cast<int>(item.id))
                                       ? velk::LoadString(static_cast<int>(item.id))
                                       : std::string();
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
