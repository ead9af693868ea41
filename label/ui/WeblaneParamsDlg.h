// "Weblane parameters": the 19 values of a label's Weblane print module,
// with their defaults kept in settings section "TX" ("Save as default",
// "Load default") and the factory values ("Firm setup"). The model-list
// index of the label decides which values may be edited.
#pragma once

#include "label/LabelSettings.h"

#include <QDialog>
#include <map>

class QAbstractButton;
class QLineEdit;

class CWeblaneParamsDlg : public QDialog {
    Q_OBJECT
public:
    // A new dialog holds the factory values until given others.
    explicit CWeblaneParamsDlg(QWidget* parent = nullptr);
    CWeblaneParamsDlg(const WeblaneParams& params, int modelListIndex, QWidget* parent = nullptr);

    WeblaneParams m_params;
    int m_nModelListIndex = 0;

    // The control with the given id (102..116 edits, 246..258 check boxes,
    // 255..257 buttons); 1 is OK and 2 Cancel.
    QWidget* Control(int id) const;

    // Controls to values, with the checks; false (message shown, focus on
    // the control) at the first value outside its check, the values from
    // there on keeping what the dialog held.
    bool TakeValues();
    void ShowValues();
    void UpdateControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void OnInitDialog();
    void OnDelayChanged();
    void OnDynamicRibbonSaver();
    void OnSaveDefaults();
    void OnLoadDefaults();
    void OnFactorySetup();
    void OnOK();
    void AfterNewValues();

    QLineEdit* Edit(int id) const;
    QAbstractButton* Button(int id) const;
    void Enable(int id, bool enabled);
    void FailAt(int id);

    std::map<int, QWidget*> m_controls;
    bool m_initialised = false;
};
