// The job composers: the full composer of the old models (and of the new
// ones with "StileStampa"), and the indexed-field composer of the new
// models. They compose nothing yet; the print frame (DocPrint.cpp) already
// calls them as it will.
#include "label/VelkDoc.h"
#include "output/PrinterPort.h"

int CVelkDoc::ComposeJob(CPrinterPort*, unsigned, bool, const char*) { return 0; }

void CVelkDoc::ComposeIndexedJob(CPrinterPort*, int, bool, const char*) {}
