// A modal dialog that moves its members into its controls and back in a
// fixed order, checking each value as it is read (the property dialogs of
// the label objects and their small kind dialogs).
//
// LoadControls shows the members (run when the dialog is first shown);
// SaveControls reads them back in exchange order and stops at the first
// failed check, whose message it shows with the focus on that field. OK
// closes the dialog only when SaveControls and Validate succeed.
//
// Controls carry their numbers in their object names ("combo106",
// "edit117", "radio120", "check166"...).
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velk {
struct Refusal;
}

class CExchangeDialog : public QDialog {
    Q_OBJECT
public:
    // Puts the members into the controls.
    void LoadControls();
    // Takes the controls into the members in exchange order with the
    // checks; false at the first failure (message shown, focus on the field).
    bool SaveControls();

    void accept() override;

protected:
    explicit CExchangeDialog(QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Runs once before the dialog is first shown, after LoadControls (the
    // framework's dialog start); nothing by default.
    virtual void OnInitDialog() {}
    // The checks of OK after SaveControls succeeded; true to close.
    virtual bool Validate() { return true; }

    // One step of the exchange: load puts the member into the control, save
    // reads it back (false stops the exchange).
    struct Step {
        std::function<void()> load;
        std::function<bool()> save;
    };
    std::vector<Step> m_steps;
    void ExchangeCombo(QComboBox* combo, int& member);
    void ExchangeCheck(QCheckBox* check, int& member);
    void ExchangeRadio(QButtonGroup* group, int& member);
    // A number, then (when bounds are given) its range check; the bounds are
    // computed when the check runs, from the values read before it.
    void ExchangeNumber(QLineEdit* edit, float& member, std::function<float()> minimum = {},
                        std::function<float()> maximum = {});
    // An integer read by check (CheckInt, CheckUnsignedRange...).
    using IntCheck = std::function<std::optional<velk::Refusal>(const std::string& text, int& value)>;
    void ExchangeInt(QLineEdit* edit, int& member, IntCheck check);
    // A Windows-1252 text, at most maxChars bytes when maxChars > 0 (the
    // edit takes no more, and a longer member is refused).
    void ExchangeText(QLineEdit* edit, std::string& member, int maxChars = 0);
    // Puts the focus on the edit with its text selected.
    static void FocusEdit(QLineEdit* edit);
    // Shows a refusal and focuses the edit; false.
    static bool Refuse(QLineEdit* edit, const velk::Refusal& refusal);

    bool m_loaded = false;
};

// Adds a labelled line to a grid layout and names the control.
class QGridLayout;
QLineEdit* AddGridEdit(QWidget* owner, QGridLayout* grid, int row, int id, const QString& caption);
QComboBox* AddGridCombo(QWidget* owner, QGridLayout* grid, int row, int id, const QString& caption,
                        const QStringList& items);
// The grid of a small dialog, with OK and Cancel below it.
QGridLayout* AddGridAndButtons(CExchangeDialog* dialog);
// The list items "first" to "last".
QStringList NumberItems(int first, int last);
