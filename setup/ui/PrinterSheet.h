// "Printer setup": the modal sheet of six pages through which the user edits
// the active printer parameter set: model, communication port, external
// signals, basic settings, printer status and additional fonts. Its OK and
// Cancel take their texts from the string table (99, 98); it has no Apply
// and no Help button. A page is left, and OK closes the sheet, only when the
// page's values pass their checks.
#pragma once

#include "setup/SetupValues.h"

#include <QDialog>

#include <string>

class CPrSetupCom;
class CPrSetupConfigbase;
class CPrSetupFontEstesi;
class CPrSetupModel;
class CPrSetupSegnali;
class CPrSetupStatus;
class CSetupPage;
class QPushButton;
class QTabWidget;

class CPrinter_sheet : public QDialog {
    Q_OBJECT
public:
    explicit CPrinter_sheet(const std::string& caption = "", QWidget* parent = nullptr, int firstPage = 0);
    ~CPrinter_sheet() override;

    CPrSetupModel& ModelPage() const { return *m_model; }
    CPrSetupCom& ComPage() const { return *m_com; }
    CPrSetupSegnali& SignalsPage() const { return *m_signals; }
    CPrSetupConfigbase& ConfigPage() const { return *m_config; }
    CPrSetupStatus& StatusPage() const { return *m_status; }
    CPrSetupFontEstesi& FontsPage() const { return *m_fonts; }
    CSetupPage* Page(int index) const;
    static constexpr int kPageCount = 6;

    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Every page's values together, and the other way.
    SetupValues Values() const;
    void SetValues(const SetupValues& values);

    // The model code of the Model page, which every page's enabling reads.
    int ModelCode() const;

    // Activates a page as a click on its tab does: refused while the
    // current page's values fail their checks.
    bool SetActivePage(int index);
    int ActivePage() const;

    // OK: the current page's values are taken; the sheet closes only when
    // they pass.
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddSetupPages();
    void OnInitDialog();
    void OnTabChanged(int index);

    CPrSetupModel* m_model = nullptr;
    CPrSetupCom* m_com = nullptr;
    CPrSetupSegnali* m_signals = nullptr;
    CPrSetupConfigbase* m_config = nullptr;
    CPrSetupStatus* m_status = nullptr;
    CPrSetupFontEstesi* m_fonts = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_current = 0;
    int m_firstPage = 0;
    bool m_initialised = false;
    bool m_switching = false;
};

namespace velk::setup {

// Shows the sheet modally with the values; true for OK (values then hold
// what the pages hold).
bool ShowPrinterSheet(SetupValues& values, QWidget* parent = nullptr);

// The Printer Setup command on the application's active printer.
bool OnPrinterSetup(QWidget* parent = nullptr);

} // namespace velk::setup
