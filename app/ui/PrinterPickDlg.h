// "Data transmission": picks one of the numbered printer profiles. Selecting
// an entry of the tree makes that profile the active one at once (written to
// "Config"/"PrinterAttiva" and saved as "Printer"); OK keeps the last one
// selected. Callers save the active profile as "Printer_tmp" before and load
// it back when the dialog is cancelled.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CPrinterPickDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPrinterPickDlg(QWidget* parent = nullptr);

    // Shown under the tree: "NomeStampante" CR LF "Port" of the active
    // profile; the caller sets it before running the dialog.
    std::string m_strPrinterInfo;

    // Loads numbered profile n into the active printer parameter set.
    static void LoadNumberedPrinter(int n);

    QTreeWidget* Tree() const { return m_tree; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnSelectionChanged();
    void ShowPrinterInfo();

    QTreeWidget* m_tree = nullptr;   // control 324
    QLabel* m_info = nullptr;        // control 352
    bool m_filled = false;
};
