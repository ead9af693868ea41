// The label window's "&Keypad" menu: "&Setup..." and the popups "&Add",
// "&List / Erase", "&PLU", "&Transmit", "Transmit - P&LU" and "&Receive",
// with their status-bar prompts. Add > Extended Memory and Ram Card are
// enabled only while the label's m_bReady is 1.
#pragma once

#include <vector>

// Command ids of the menu.
enum KeypadCommandId : unsigned {
    ID_KEYPAD_SETUP = 32830,
    ID_KEYPAD_ADD_BASE = 32842,
    ID_KEYPAD_ADD_EXTENDED = 32843,
    ID_KEYPAD_ADD_RAMCARD = 32844,
    ID_KEYPAD_LIST_BASE = 32841,
    ID_KEYPAD_LIST_EXTENDED = 32839,
    ID_KEYPAD_LIST_RAMCARD = 32840,
    ID_KEYPAD_PLU_MACRO = 32859,
    ID_KEYPAD_PLU_INGREDIENTS = 32866,
    ID_KEYPAD_PLU_TABLE = 32860,
    ID_KEYPAD_SEND_BASE = 32838,
    ID_KEYPAD_SEND_EXTENDED = 32845,
    ID_KEYPAD_SEND_RAMCARD = 32846,
    ID_KEYPAD_SEND_DATABASE = 32867,
    ID_KEYPAD_SEND_MACRO = 32863,
    ID_KEYPAD_SEND_INGREDIENTS = 32864,
    ID_KEYPAD_SEND_PLU = 32865,
    ID_KEYPAD_RECEIVE_EXTENDED = 32890,
    ID_KEYPAD_RECEIVE_RAMCARD = 32891,
};

// Adds the menu's commands to the label window commands; call before the
// first label window opens.
void RegisterKeypadCommands();
// The ids in menu order.
std::vector<unsigned> KeypadCommandIds();
