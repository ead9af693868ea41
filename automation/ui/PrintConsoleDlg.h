// Dialog 221 "Velk printing console", the main window of the "-M" start:
// 20 label keys on 20 pages (400 keys), each printing its label through
// the ordinary print frame; with "Prog." checked a key opens the key
// assignment dialog instead. The assignments live in section "Buttons"
// (automation/ConsoleKeys.h) and are saved when a key is assigned, when the
// page changes and when the window closes.
#pragma once

#include "controls/ButtonFace.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class CKeyAssignDlg;
namespace velk {
class CSkinButton;
}

class CPrintConsoleDlg : public QDialog {
    Q_OBJECT
public:
    CPrintConsoleDlg();
    ~CPrintConsoleDlg() override;

    bool m_bProgMode = false;
    int m_nPage = 1;
    velk::CButtonFace m_faces[4];
    // index n - 1 of key number n; sized by the application
    std::vector<std::string> m_files;
    std::vector<std::string> m_ports;
    std::vector<int> m_portTypes;
    std::vector<int> m_rs485Ids;
    std::vector<int> m_storeFlags;

    void OnInitDialog();
    void UpdateData(bool save);
    void OnKey(int k);
    void OnProgMode();
    void OnPage(int p);
    void ShowPage(int p);
    void LoadPage(int p);
    void SavePage(int p);

    velk::CSkinButton* Key(int k) const { return m_keys[k - 1]; }
    velk::CSkinButton* PageButton(int p) const { return m_pageButtons[p - 1]; }
    velk::CSkinButton* OkButton() const { return m_ok; }
    QCheckBox* ProgCheck() const { return m_prog; }

    // Runs the key dialog modally (tests answer it); true for OK.
    using KeyDialogRunner = std::function<bool(CKeyAssignDlg& dialog)>;
    static void SetKeyDialogRunner(KeyDialogRunner runner);

    // The page buttons' ids, pages 1 to 20.
    static const int kPageButtonIds[20];

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    velk::CSkinButton* m_keys[20] = {};
    velk::CSkinButton* m_pageButtons[20] = {};
    velk::CSkinButton* m_ok = nullptr;
    velk::CSkinButton* m_spare[2] = {};
    QCheckBox* m_prog = nullptr;
};
