// Dialog 222 "Programmation de touches": a console key's caption (at most
// 16 characters) and label file (at most 255). The port, the port type, the
// RS485 ID and the store flag have hidden controls: their values pass
// through unchanged.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CKeyAssignDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKeyAssignDlg(QWidget* parent = nullptr);

    std::string m_strCaption;        // Windows-1252
    std::string m_strFile;           // file-system bytes
    int m_nPortType = -1;            // 0 RS 232, 1 RS 485
    std::string m_strPort;
    int m_nRs485Id = -1;             // index of "0".."14"
    int m_bStoreVariableData = 0;    // carried as the number it came as

    // Shows the members (save false) or takes the shown caption and file
    // back with the limit checks (save true; false after the message).
    bool DoDataExchange(bool save);
    void OnInitDialog();
    void OnBrowse();
    void OnOK();
    // The enabling of the hidden controls.
    void ApplyEnabling();

    QLineEdit* CaptionEdit() const { return m_caption; }
    QLineEdit* FileEdit() const { return m_file; }
    QPushButton* BrowseButton() const { return m_browse; }

    // The open-file dialog of Browse: the current file in, the chosen one
    // out; false when cancelled. Tests replace it.
    using OpenFileDialog = std::function<bool(const std::string& current, std::string& chosen)>;
    static void SetOpenFileDialog(OpenFileDialog dialog);

    int exec() override;

private:
    QLineEdit* m_caption;
    QLineEdit* m_file;
    QComboBox* m_portCombo;
    QRadioButton* m_rs232;
    QRadioButton* m_rs485;
    QComboBox* m_idCombo;
    QCheckBox* m_store;
    QPushButton* m_browse;
};
