// The AI element editors: "UCC/EAN 128 Barcode " (552, CUccEan128Dlg) and
// "GS1 Databar" (11113, CGs1DatabarDlg), one implementation with the
// twins' differences (the DataBar's type and second Exp. lists, its type
// limit on Add and Limited check on OK; the UCC/EAN-128's height), and
// "Special field" (553, CAiSpecialFieldDlg). The element list's rules are
// AiElementList (barcode/BarcodeDialogRules.h).
#pragma once

#include "barcode/BarcodeDialogRules.h"
#include "barcode/Gs1Databar.h"
#include "barcode/ui/BarcodeDialogParts.h"

class QListWidget;
class QComboBox;
class QLineEdit;

// "Special field" (553): "YYMMDD" only.
class CAiSpecialFieldDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CAiSpecialFieldDlg(QWidget* parent = nullptr);
    int m_nFormat = -1;
};

class CAiElementsDlg : public CBarcodeDialogBase {
    Q_OBJECT
public:
    // The object's values (the DataBar's type and second Exp. unused in
    // 552) and the label's limits in millimetres.
    Gs1DatabarDialogValues m_values;
    float m_x = 0, m_y = 0, m_height = 0;
    float m_maxX = 0, m_offsetY = 0, m_maxY = 0;
    AiElementList m_list;
    AiElementFields m_fields;     // the selected element's controls
    int m_nSpecialFormat = -1;

    void SetValues(const Gs1DatabarDialogValues& values, float maxX, float offsetY, float maxY);
    // The values to hand back after OK.
    Gs1DatabarDialogValues Result() const;

    void OnAdd();
    void OnErase();
    void OnSelectElement(int index);
    void OnAiSelChange();
    void UpdateSelectedElement();
    void OnKindSettings();
    void OnTypeChange();
    void accept() override;

    virtual std::string EditCounter();
    virtual std::string EditSwCounter();
    virtual std::string EditPcClock();
    virtual std::string EditPrinterClock();
    virtual std::string EditSpecialField();
    virtual std::string EditVariableField();

protected:
    CAiElementsDlg(QWidget* parent, bool databar);
    void OnInitDialog() override;

private:
    void ReadElementControls();
    void LoadElementControls();
    void ListElements();
    void EnableElementControls(int ai);
    bool m_databar;
    bool m_updating = false;
    int m_previousType = 0;
    QComboBox* m_decimals;
    QLineEdit* m_data;
    QComboBox* m_kind;
    QListWidget* m_elementList;
    QListWidget* m_aiList;
    QComboBox* m_type = nullptr;
    QLineEdit* m_name;
    QLineEdit* m_spec;
    QLineEdit* m_fieldNo;
};

class CUccEan128Dlg : public CAiElementsDlg {
    Q_OBJECT
public:
    explicit CUccEan128Dlg(QWidget* parent = nullptr) : CAiElementsDlg(parent, false) {}
};

class CGs1DatabarDlg : public CAiElementsDlg {
    Q_OBJECT
public:
    explicit CGs1DatabarDlg(QWidget* parent = nullptr) : CAiElementsDlg(parent, true) {}
};

// Registers 552 for CUccEan128 (32881) and 11113 for CGs1Databar (32882).
void RegisterGs1Dialogs();
