// "Label Settings": the label's size, offset, feed and backfeed in
// millimetres, resolution, speed, media, print options, layout letter and
// the serial settings of serial variable data, enabled by the printer model.
// Its "TX control parameters" button opens the Weblane parameters.
//
// OnLabelSettings runs the whole exchange for a document: the dialog gets
// the document's values, and only OK stores them back (one undo step).
#pragma once

#include "label/LabelSettings.h"

#include <QDialog>
#include <map>

class CVelkDoc;
class QAbstractButton;
class QComboBox;
class QLineEdit;

// The label document's Label Settings command (F11): true when the dialog
// ended with OK and the document took the values.
bool OnLabelSettings(CVelkDoc& doc, QWidget* parent = nullptr);

class CLabelSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLabelSettingsDlg(const LabelSettingsData& data, QWidget* parent = nullptr);

    // The values; after OK, what the controls held.
    LabelSettingsData m_data;

    // The control with the given id (101 "Width (mm):" ... 248 "TX control
    // parameters"); 1 is OK and 2 Cancel.
    QWidget* Control(int id) const;

    // Controls to values, with the checks; false (message shown, focus on
    // the control) at the first value outside its check.
    bool TakeValues();
    // Values to controls.
    void ShowValues();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();
    void OnResolution(int index);
    void OnWeblaneParams();

    QLineEdit* AddEdit(int id);
    QComboBox* AddCombo(int id, const QStringList& items);
    QAbstractButton* AddCheck(int id, const QString& text);
    QLineEdit* Edit(int id) const;
    QComboBox* Combo(int id) const;
    QAbstractButton* Button(int id) const;
    bool TakeEdit(int id);
    void FailAt(int id);

    std::map<int, QWidget*> m_controls;
    bool m_initialised = false;
};
