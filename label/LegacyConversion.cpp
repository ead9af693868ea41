// The conversion of the legacy counter and clock objects of the two oldest
// label-file generations into text and barcode objects. Until those classes
// are in place the objects are kept as they were read.
#include "label/VelkDoc.h"

void CVelkDoc::ConvertLegacyObjects() {}
