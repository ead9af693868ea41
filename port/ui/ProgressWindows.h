// The progress windows of printing and transfers, and the Save dialog of a
// file channel, on Qt Widgets. InstallQtOutputUi puts them behind the
// output interface (port/OutputUi.h) for the whole program.
#pragma once

#include "port/OutputUi.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
namespace velk {
class CIconButton;
}

// Shared look of the three windows: modeless, Tahoma 8, sized in dialog
// units, centred on their parent.
class CProgressDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDialogBase(QWidget* parent, int widthDlu, int heightDlu, bool caption);
    void CentreOnParent();
protected:
    velk::CIconButton* MakeIconButton();
    // A label placed in dialog units.
    QLabel* MakeLabel(const QString& text, const char* name, int x, int y, int w, int h);
    static int DluX(int dlu);
    static int DluY(int dlu);
};

// A window with a STOP button: STOP and Escape set the stop flag and hide
// it.
class CStoppableProgressDlg : public CProgressDialogBase {
    Q_OBJECT
public:
    using CProgressDialogBase::CProgressDialogBase;
    bool m_bStop = false;
protected:
    void reject() override;
    // The STOP button (control 2) at x, y in dialog units.
    QPushButton* MakeStopButton(int x, int y);
};

// Dialog 136: the application icon, the count line 138 ("Printing 1
// Label...") and the document name 139. No stop button.
class CPrintProgressDlg : public CProgressDialogBase {
    Q_OBJECT
public:
    explicit CPrintProgressDlg(QWidget* parent = nullptr);
    void SetItemText(int control, const QString& text);
    QString ItemText(int control) const;
    QLabel* Count() const { return m_count; }
    QLabel* Title() const { return m_title; }
protected:
    void reject() override {}   // Escape does not close it: the caller does
private:
    QLabel* m_count;
    QLabel* m_title;
};

// Dialog 540: icon, message 139, progress bar 244, status line 138 and STOP.
class CTransferProgressDlg : public CStoppableProgressDlg {
    Q_OBJECT
public:
    explicit CTransferProgressDlg(QWidget* parent = nullptr);
    void SetItemText(int control, const QString& text);
    QString ItemText(int control) const;
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* StopButton() const { return m_stop; }
private:
    QLabel* m_message;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_stop;
};

// Dialog 532 "Data receive": "Waiting data from serial port..." and STOP.
class CDataReceiveDlg : public CStoppableProgressDlg {
    Q_OBJECT
public:
    explicit CDataReceiveDlg(QWidget* parent = nullptr);
    QPushButton* StopButton() const { return m_stop; }
    QLabel* Text() const { return m_text; }
private:
    QLabel* m_text;
    QPushButton* m_stop;
};

// The Qt side of the output interface; the windows are created on the main
// window. The Save dialog is a QFileDialog.
class QtOutputUi : public OutputUi {
public:
    explicit QtOutputUi(QWidget* mainWindow = nullptr) : m_main(mainWindow) {}
    void SetMainWindow(QWidget* mainWindow) { m_main = mainWindow; }
    bool AskOutputFile(const std::string& folder, const std::string& fileName, std::string& path) override;
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override;
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override;
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override;
private:
    QWidget* m_main;
};

// Installs a QtOutputUi for the process. (The Qt print dialogs of the
// print commands are installed with InstallQtPrintCommandUi,
// output/ui/PrintDialogs.h.)
void InstallQtOutputUi(QWidget* mainWindow);
