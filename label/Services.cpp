/*
 * Holds one barcode and one text services pointer, both null until set; the setters only store the
 * pointer and delete nothing.
 */
#include "label/BarcodeServices.h"
#include "label/TextServices.h"

namespace {
CBarcodeServices* g_barcodeServices = nullptr;
CTextServices* g_textServices = nullptr;
} // namespace

CBarcodeServices* GetBarcodeServices() { return g_barcodeServices; }
void SetBarcodeServices(CBarcodeServices* services) { g_barcodeServices = services; }
CTextServices* GetTextServices() { return g_textServices; }
void SetTextServices(CTextServices* services) { g_textServices = services; }
