// The mouse cursors of the tools and of the database-field drag, drawn by
// the program. The ids are those SetToolCursor takes: 105 the arrow, 111 the
// field drop, 113 no drop, the cursor numbers 944, 8012 and 8025 to 8028, and
// the tool command ids (32771 barcode, 32773 printer-font text, 32781 line,
// 32782 and 32879 pictures, 32784 box, 32785 Windows-font text, 32787 fill
// area, 32881 UCC/EAN-128, 32882 GS1 DataBar, 32910 ellipse).
#pragma once

#include <QCursor>

// Draws the cursors; runs once at start-up (later calls do nothing).
void LoadToolCursors();
// Frees them (at exit, before the Qt application object goes).
void FreeToolCursors();
// The cursor of a SetToolCursor id; false when the id has none.
bool ToolCursorFor(unsigned id, QCursor& cursor);
// The cursor resource number a SetToolCursor id shows (0 the system arrow,
// -1 none).
int ToolCursorResource(unsigned id);
