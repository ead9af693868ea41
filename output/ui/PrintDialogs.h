// The Print dialog (template 126) on Qt Widgets, and the Qt side of the
// print-command interface (output/PrintCommandUi.h): the Print dialog, the
// printer chooser "Data transmission" (app/ui/PrinterPickDlg.h), the wait
// cursor and the main window's repaint. InstallQtPrintCommandUi installs it.
#pragma once

#include "output/PrintCommandUi.h"
#include "output/PrintLabelDlg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;

// "Print", 335 x 151 dialog units, Tahoma 8: "Available printers:" with the
// tree 324, "Output printer:" with text 352, "Copies:" with edit 102, OK and
// Cancel. It shows and changes the CPrintLabelDlg it is given.
class CPrintLabelDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPrintLabelDialog(CPrintLabelDlg& data, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    QLineEdit* Copies() const { return m_copies; }
    QLabel* OutputPrinter() const { return m_output; }

    // OK: the copies must be an integer from 1 to 999999 (else the
    // framework's message and the dialog stays open).
    void accept() override;

private:
    void OnPrinterSelChanged();
    void ShowData();

    CPrintLabelDlg& m_data;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_output = nullptr;
    QLineEdit* m_copies = nullptr;
};

class QtPrintCommandUi : public PrintCommandUi {
public:
    explicit QtPrintCommandUi(QWidget* mainWindow = nullptr) : m_main(mainWindow) {}
    void SetMainWindow(QWidget* mainWindow) { m_main = mainWindow; }
    bool RunPrintDialog(CPrintLabelDlg& dialog) override;
    bool RunPrinterPick(const std::string& printerText) override;
    void SetWaitCursor(bool on) override;
    void RedrawMainWindow() override;
    void UpdateMainWindow() override;
private:
    QWidget* m_main;
};

// Installs a QtPrintCommandUi for the process.
void InstallQtPrintCommandUi(QWidget* mainWindow);
