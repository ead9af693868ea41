// Copy, Cut and Paste of label objects through the system clipboard, under
// the MIME type kLabelObjectClipboardFormat carrying the object list's bytes
// (editor/LabelClipboard.h). The objects travel between label windows of
// one program and between running programs; another program's clipboard
// keeps the data while that program runs.
#pragma once

class CVelkView;

// Copy and Cut: one object selected (MODE_SELECT), or a multi-selection.
bool CanCopyObjects(const CVelkView& view);
// Paste: the idle check found label objects or a picture on the clipboard.
bool CanPasteObjects();

// Copy (57634, Ctrl+C, Ctrl+Insert): the selected objects onto the clipboard.
void OnEditCopy(CVelkView& view);
// Cut (57635, Ctrl+X, Shift+Delete): Copy, then the objects deleted in one
// undo step. Refused (message 123) while a job prints the label.
void OnEditCut(CVelkView& view);
// Paste (57637, Ctrl+V, Shift+Insert): the clipboard's objects added 20 dots
// right and down of where they were copied, pulled back onto the label,
// without names, selected (the first dominant), in one undo step. Data that
// is not a complete object list pastes nothing. Refused (message 123) while
// a job prints the label.
void OnEditPaste(CVelkView& view);
