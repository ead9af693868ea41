// The pieces that the barcode and GS1 property dialogs share: the
// orientation group (radio120..radio123), labelled
// controls placed at a grid cell, and the exchange of a list whose member
// keeps its value while nothing is chosen.
#pragma once

#include "label/ui/ExchangeDialog.h"

#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

// bound + 0.1 - value in double precision, handed over in single precision.
float HeightUpperBound(float bound, float value);

class CBarcodeDialogBase : public CExchangeDialog {
    Q_OBJECT
protected:
    explicit CBarcodeDialogBase(QWidget* parent);
    // A list or radio group with nothing chosen leaves the member as it was.
    void ExchangeKeptCombo(QComboBox* combo, int& member);
    void ExchangeKeptRadio(QButtonGroup* group, int& member);
    QButtonGroup* AddOrientationGroup(QGridLayout* grid, int row);
    QCheckBox* AddCheckBox(QGridLayout* grid, int row, int column, int id, const QString& caption);
    QLineEdit* AddEditAt(QGridLayout* grid, int row, int column, int id, const QString& caption);
    QComboBox* AddComboAt(QGridLayout* grid, int row, int column, int id, const QString& caption,
                          const QStringList& items);
};
