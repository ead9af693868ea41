// The barcode's properties dialog "Barcode" (104) and its data-source
// dialogs: the barcode counter (520), the software counter (519) and the
// printer clock (538). The special field (528), variable field (529) and PC
// clock (517) dialogs are the text's own (label/ui/TextKindDialogs.h),
// which show the same lists. The counter, software counter and variable
// field dialogs also serve the GS1 dialogs (Gs1Dialogs.h).
//
// The dialog works on a copy of the object's values (m_values, with the
// position and height as the single-precision numbers it shows), which the
// registered runner hands back to CBarCode::TakeDialogValues on OK.
#pragma once

#include "barcode/BarCode.h"
#include "barcode/ui/BarcodeDialogParts.h"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Barcode COUNTER - 16 Digit" (520).
class CBarCounterDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CBarCounterDlg(QWidget* parent = nullptr);
    PrinterCounterFields m_fields;

protected:
    void OnInitDialog() override;
    bool Validate() override;

private:
    QLineEdit* m_start;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QLineEdit* m_increment;
};

// "SOFTWARE Barcode COUNTER" (519), adapted to the symbology row.
class CBarSwCounterDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CBarSwCounterDlg(QWidget* parent = nullptr);
    BarcodeCounterDialogFields m_fields;
    int m_nSymbology = 0;

protected:
    void OnInitDialog() override;

private:
    QComboBox* m_combination;
    QComboBox* m_digits;
};

// "Printer Clock" (538), printer-clock formats 0..12.
class CBarPrinterClockDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CBarPrinterClockDlg(QWidget* parent = nullptr);
    int m_nFormat = -1;
};

// The runs of the data-source dialogs that the barcode and GS1 dialogs
// share: each runs its dialog modally on the fields, takes them back on OK
// and returns the preview ("" on Cancel).
std::string RunBarCounterDialog(QWidget* parent, PrinterCounterFields& counter);
std::string RunBarSwCounterDialog(QWidget* parent, BarcodeCounterDialogFields& fields, int symbology);
std::string RunBarPcClockDialog(QWidget* parent, int& format);
// source, data source text (spec) and field number (from 1) of a variable
// value; returns the source's description.
std::string RunBarVariableFieldDialog(QWidget* parent, int& source, std::string& spec, int& fieldNo);

// "Barcode" (104).
class CBarCodeDlg : public CBarcodeDialogBase {
    Q_OBJECT
public:
    explicit CBarCodeDlg(QWidget* parent = nullptr);

    BarCodeDialogValues m_values;
    float m_x = 0, m_y = 0, m_height = 0;   // millimetres as shown

    // Takes the object's values (positions as the dialog shows them).
    void SetValues(const BarCodeDialogValues& values);

    void OnCodeChange();
    void OnDataEditChange();
    void OnSetting();
    bool CheckDataLength();
    bool CheckDataChars();

    virtual std::string EditCounter();
    virtual std::string EditSwCounter();
    virtual std::string EditPcClock();
    virtual std::string EditPrinterClock();
    virtual std::string EditSpecialField();
    virtual std::string EditVariableField();

protected:
    void OnInitDialog() override;
    bool Validate() override;

private:
    void SetDataWritable(bool writable);
    QComboBox* m_code;
    QLineEdit* m_data;
    QComboBox* m_kind;
    int m_previousRow = 0;
};

// Registers the barcode's dialog for CBarCode (type 32771).
void RegisterBarCodeDialog();
