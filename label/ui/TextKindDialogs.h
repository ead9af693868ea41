// The eight small dialogs that give a printer-font text (and, for the two
// clocks, a barcode) the settings of its data kind: the PC clock (517), the
// printer clock (522), the special date and time field (528), the EURO
// conversion (539), the expiring date (530), the printer counter (521), the
// software counter (518) and the variable field (529).
//
// A caller sets the value members, runs the dialog modally (exec) and reads
// the members back when it returns QDialog::Accepted; on Cancel the
// members are not to be read. The values and checks are in
// label/TextDialogRules.h.
#pragma once

#include "label/CounterFields.h"
#include "label/ui/ExchangeDialog.h"

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// A dialog with one list "Format:" (112) and OK/Cancel.
class CSingleListDlg : public CExchangeDialog {
    Q_OBJECT
protected:
    CSingleListDlg(QWidget* parent, const QString& title, const QString& caption, const QStringList& items,
                   int& member);
};

// "PC Clock" (517): m_nFormat = "hh:mm", "hh:mm AM/PM", "hh:mm:ss",
// "hh:mm:ss AM/PM" (-1: nothing chosen).
class CPcClockDlg : public CSingleListDlg {
    Q_OBJECT
public:
    explicit CPcClockDlg(QWidget* parent = nullptr);
    int m_nFormat = -1;
};

// "Printer Clock" (522): m_nFormat 0..8, "DD/MM/YY" .. "DD/MM/YYYY hh:mm:ss".
class CPrinterClockDlg : public CSingleListDlg {
    Q_OBJECT
public:
    explicit CPrinterClockDlg(QWidget* parent = nullptr);
    int m_nFormat = -1;
};

// "Special field" (528): m_nFormat 0..27.
class CTextSpecialFieldDlg : public CSingleListDlg {
    Q_OBJECT
public:
    explicit CTextSpecialFieldDlg(QWidget* parent = nullptr);
    int m_nFormat = 0;
};

// "EURO conversion" (539): m_nDirection 0..21 ("BEF -> EUR" .. "EUR -> FIM").
class CEuroConversionDlg : public CSingleListDlg {
    Q_OBJECT
public:
    explicit CEuroConversionDlg(QWidget* parent = nullptr);
    int m_nDirection = -1;
};

// "Expiring date" (530): m_nDays, an integer 0..9999.
class CExpiringDateDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CExpiringDateDlg(QWidget* parent = nullptr);
    int m_nDays = 0;
};

// "Text COUNTER - 16 Digit" (521), the printer counter. Min. and Max. are
// disabled on the models whose counter command leaves them out; OK checks
// the "Mod.:" value, then start, increment, maximum and minimum.
class CTextCounterDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CTextCounterDlg(QWidget* parent = nullptr);
    // direction and digits (index) -1, format and repeat 0, texts empty.
    PrinterCounterFields m_fields;

    // The check of OK on a printer counter's values: start, increment,
    // maximum and minimum, the first refused shown with its edit focused
    // (the barcode counter dialog shares it).
    static bool ValidateValues(const PrinterCounterFields& fields, QLineEdit* start, QLineEdit* increment,
                               QLineEdit* maximum, QLineEdit* minimum);

protected:
    void OnInitDialog() override;
    bool Validate() override;

private:
    QLineEdit* m_start;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QLineEdit* m_increment;
};

// "SOFTWARE Text COUNTER" (518).
class CTextSwCounterDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CTextSwCounterDlg(QWidget* parent = nullptr);
    int m_nCombination = -1;
    std::string m_strStart = "1";
    std::string m_strIncrement = "1";
    int m_nRepeat = 0;
    int m_nDigits = -1;
    int m_nDirection = -1;
    std::string m_strLetters = "1";
    int m_nLetterRepeat = 0;
    int m_nLetterDirection = -1;
};

// "Variable field" (529): the data source, its data (the data file's path
// for File), and the record field of the file.
class CTextVariableFieldDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CTextVariableFieldDlg(QWidget* parent = nullptr);
    int m_nSource = 0;               // DataSource 0..3
    std::string m_strSourceData;     // a file path keeps the file system's bytes
    int m_nRecordField = 0;          // index in the field list

    // Lists the field names of the data file (string 32 when it cannot be
    // opened: false, the list kept), selects m_nRecordField and reads the
    // controls.
    bool ReadFieldNames(const std::string& path);
    void OnSourceChange();
    void OnBrowse();

protected:
    void OnInitDialog() override;
    // The open-file dialog for an existing text file, starting in folder;
    // "" when cancelled.
    virtual std::string AskDataFile(const std::string& folder);

private:
    QComboBox* m_sourceList;
    QLineEdit* m_data;
    QPushButton* m_browse;
    QComboBox* m_fields;
};
