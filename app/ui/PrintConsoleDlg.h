// The printing console that the "-M" start runs as the main window. A
// stand-in until the console itself is built: the modal window with its two
// key tables (captions and label files, 20 pages of 20 keys), closed by the
// user.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class CPrintConsoleDlg : public QDialog {
public:
    CPrintConsoleDlg();
    ~CPrintConsoleDlg() override;

    std::vector<std::string> m_keyCaptions;
    std::vector<std::string> m_keyFiles;
};
