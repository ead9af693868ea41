// The conversion of the legacy counter and clock objects of the two oldest
// label-file generations into text and barcode objects. The legacy classes
// are not registered yet, so a file that holds such an object is refused
// when it is read (its class is unknown: the read error is shown and no
// document opens); the files of those generations that reach this step hold
// none, and nothing is converted.
#include "label/VelkDoc.h"

void CVelkDoc::ConvertLegacyObjects() {}
