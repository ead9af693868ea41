// "Printer serial port setup": the speed, data bits, parity and stop bits
// that "Set COM port" sends to the printer. For the printers of codes 3, 4,
// 8 and 9 the data and stop bits follow from the parity and 2400 baud is
// not offered.
#pragma once

#include <QDialog>

class QComboBox;

class CPrinterSerialDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPrinterSerialDlg(QWidget* parent = nullptr);

    int m_nModel = 0;      // set by the caller
    int m_nSpeed = -1;     // 215
    int m_nData = -1;      // 152
    int m_nParity = -1;    // 151
    int m_nStop = -1;      // 153

    QComboBox* Combo(int id) const;

    void UpdateControls();
    void OnBaudChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void ShowValues();
    void TakeValues();

    QComboBox* m_speed = nullptr;
    QComboBox* m_data = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stop = nullptr;
    bool m_initialised = false;
};
