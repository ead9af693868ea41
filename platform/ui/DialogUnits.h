// Dialog units of the program's dialogs (Tahoma 8: a base of 6 x 13 pixels
// at 96 dots per inch) in pixels, for windows laid out as their templates.
#pragma once

namespace velk {

inline int DluX(int dlu) { return dlu * 6 / 4; }
inline int DluY(int dlu) { return dlu * 13 / 8; }

} // namespace velk
