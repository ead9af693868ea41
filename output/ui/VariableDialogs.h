// The windows of variable-data printing: the print-time prompts "Variable
// data" (CVariableValueDialog) and "Dati variabili" (CAiValueDialog), the
// "Rewound ribbon diameter" dialog, and the "Variable data" window of
// indexed-field printing (CVariableDataDialog, over CVariableDataDlg).
// InstallVariableDataUi makes the phase, the indexed composer and the
// composer's ribbon question use them.
#pragma once

#include "output/VariableData.h"
#include "output/VariableDataDlg.h"

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Template 142 "Variable data" (symbology -1 for a text) or template 554
// "Dati variabili" (an AI element); 185 x 118 dialog units.
class CVariableValueDialog : public QDialog {
    Q_OBJECT
public:
    CVariableValueDialog(VariablePrompt& prompt, bool aiElement, QWidget* parent = nullptr);
    QLineEdit* Entry() const { return m_entry; }
    // OK: the entry rules of the symbology (the value prompt); the AI
    // prompt takes the entry as it stands.
    void accept() override;

private:
    VariablePrompt& m_prompt;
    bool m_ai;
    QLineEdit* m_entry = nullptr;
};
using CAiValueDialog = CVariableValueDialog;

// Template 219 "Rewound ribbon diameter": edit 393, a number from 30 to 100.
class CRibbonDiameterDialog : public QDialog {
    Q_OBJECT
public:
    explicit CRibbonDiameterDialog(float diameter, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return m_edit; }
    float Diameter() const { return m_diameter; }
    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
    float m_diameter;
};

// Template 11114 "Variable data", 530 x 450 dialog units.
class CVariableDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit CVariableDataDialog(CVariableDataDlg& data, QWidget* parent = nullptr);
    QLineEdit* ValueEdit(int row) const { return m_values[static_cast<size_t>(row)]; }
    QLineEdit* ObjectEdit(int row) const { return m_objects[static_cast<size_t>(row)]; }
    QLineEdit* DefaultEdit(int row) const { return m_defaults[static_cast<size_t>(row)]; }
    QPlainTextEdit* HelpEdit() const { return m_help; }
    QLineEdit* CopiesEdit() const { return m_copies; }
    QLineEdit* LabelNumberEdit() const { return m_labelNumber; }
    QPushButton* PrintButton() const { return m_print; }

    void OnPrint();
    // OK (Enter) does nothing; Cancel clears the values and closes.
    void accept() override {}
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The copies, the label number and the rows' values; with the values
    // handed in to a run, only the rows the run changed.
    void ShowRows(const std::vector<std::string>* handedIn);

    CVariableDataDlg& m_data;
    std::vector<QLineEdit*> m_objects, m_defaults, m_values;
    QPlainTextEdit* m_help = nullptr;
    QLineEdit* m_copies = nullptr;
    QLineEdit* m_labelNumber = nullptr;
    QPushButton* m_print = nullptr;
};

// The prompts, the Variable data window and the ribbon diameter question
// for the process (the composer's other services stay).
void InstallVariableDataUi(QWidget* parent);
