/*
 * Keeps one process-wide pointer to the screen interface of the print commands; it starts at a
 * static default object and returns to it on null, so the getter has an object to hand out.
 */
#include "output/PrintCommandUi.h"

namespace {

class ConfirmingUi : public PrintCommandUi {
public:
    bool RunPrintDialog(CPrintLabelDlg&) override { return true; }
    bool RunPrinterPick(const std::string&) override { return true; }
    void SetWaitCursor(bool) override {}
    void RedrawMainWindow() override {}
    void UpdateMainWindow() override {}
};

ConfirmingUi g_default;
PrintCommandUi* g_ui = &g_default;

} // namespace

PrintCommandUi& GetPrintCommandUi() { return *g_ui; }
void SetPrintCommandUi(PrintCommandUi* ui) { g_ui = ui ? ui : &g_default; }
