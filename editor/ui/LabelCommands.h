// The commands of the label windows. Each runs on the active label window;
// while no label window is active they are disabled.
//
// A command is one line of the table in LabelCommands.cpp (or is added with
// AddLabelWindowCommand before the first label window opens): its id, the
// frame menu that lists it when the frame has no item for it yet, its menu
// text and its handler.
#pragma once

#include <string>
#include <vector>

class CVelkMDIChildWnd;
class CMainFrame;

struct LabelWindowCommand {
    unsigned id;
    std::string menu;    // title of the frame's menu ("&File"); created before "&Window" when missing;
                         // "&Keypad>&Add" names the popup "&Add" of that menu
    std::string text;    // menu text, "\t" before a shortcut
    void (*run)(CVelkMDIChildWnd& window);
    std::string prompt = {};   // status-bar prompt ("" none)
    // The command's state while a label window is active (none: enabled);
    // asked whenever a menu that lists it opens.
    bool (*enabled)(CVelkMDIChildWnd& window) = nullptr;
    // The check mark (none: not checkable).
    bool (*checked)(CVelkMDIChildWnd& window) = nullptr;
    // The keys (QKeySequence strings); none: the key the text names after
    // its tab. With keys the menu shows the first of them.
    std::vector<std::string> keys = {};
};

// The commands in menu order.
const std::vector<LabelWindowCommand>& LabelWindowCommands();
void AddLabelWindowCommand(const LabelWindowCommand& command);

// The label window the frame's commands go to (none when the active child
// is not a label window).
CVelkMDIChildWnd* ActiveLabelWindow(const CMainFrame& frame);

// Connects the frame's items of the commands to the active label window
// (once per frame) and enables them while a label window is active.
void InstallLabelWindowCommands(CMainFrame& frame);
// Checks the View menu's "Zoom" item of the active label view's step (all
// unchecked and grayed without a label window).
void UpdateZoomMenu(CMainFrame& frame);

// Brings the enabled states and check marks of the commands up to date.
void UpdateLabelWindowCommandStates(CMainFrame& frame);

// File Save and File Save As of the label in the window.
void OnLabelFileSave(CVelkMDIChildWnd& window);
void OnLabelFileSaveAs(CVelkMDIChildWnd& window);
