// Dialog 11112 "Communication Terminal": talks to a serial port directly.
// What is typed into the Tx pane goes out as it is typed, the query button
// sends a few printer queries, every received byte is shown in the Rx pane
// in one of three display modes, and four lamps show CTS, DSR, RING and
// RLSD. Its settings live in section "Terminale".
#pragma once

#include "setup/SerialWnd.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace velk {
class CLedButton;
}

inline constexpr const char* kTerminalSection = "Terminale";

class CCommTerminalDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCommTerminalDlg(QWidget* parent = nullptr);
    ~CCommTerminalDlg() override;

    // The rates of the baud combo, index by index.
    static const std::array<uint32_t, 15> kBaudRates;
    // The display names of the control characters 0 to 31.
    static const std::array<const char*, 32> kControlNames;

    // Exchanges the members with the controls: true moves the controls into
    // the members, false shows the members (the Rx pane gets only what it
    // does not show yet).
    void UpdateData(bool saveAndValidate);

    void OnConnect();
    void OnDisconnect();
    void OnClearRx();
    void OnClearTx();
    void OnTxChange();
    void OnSendQuery();
    void OnPortChange();
    void OnSerialEvent(const CSerialWndEvent& event);
    void OnOK();
    bool OpenPort();
    void UpdateLamps();

    CSerialWnd& Port() { return m_serial; }

    // Members exchanged with the controls (Windows-1252 text).
    std::string m_strTxData;     // 102
    std::string m_strRxData;     // 103
    int m_nCommand = -1;         // 388
    int m_nRxDataMode = 2;       // 385
    int m_nPort = 0;             // 344
    int m_bXonXoff = 0;          // 258
    int m_bHardwareFlow = 1;     // 259
    int m_nBaud = 6;             // 215
    int m_nParity = 0;           // 151
    int m_nDataBits = 3;         // 152
    int m_nStopBits = 0;         // 153
    size_t m_nTxSent = 0;
    bool m_bTyping = false;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnInitDialog();
    void WriteText(const std::string& text);
    void ShowRx();

    CSerialWnd m_serial;
    QPlainTextEdit* m_tx = nullptr;
    QPlainTextEdit* m_rx = nullptr;
    QComboBox* m_command = nullptr;
    QComboBox* m_displayMode = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_stopBits = nullptr;
    QCheckBox* m_xonXoff = nullptr;
    QCheckBox* m_hardware = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    std::array<velk::CLedButton*, 4> m_lamps{};
    size_t m_nRxShown = 0;      // bytes of m_strRxData the Rx pane shows
    bool m_bUpdating = false;   // the Tx pane is being set by the dialog
};
