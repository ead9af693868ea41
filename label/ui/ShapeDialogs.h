// The property dialogs of the box, line, fill area and ellipse, with
// positions and sizes in millimetres. Each dialog shows the ShapeDialogData
// that the object gives (CBox::DialogData...) and, after OK, hands it back
// for the object to take (ApplyDialogData).
//
// OK exchanges the controls in a fixed order (CExchangeDialog), checking
// each value as it is read; the first failed check shows its message
// ("Please enter a number between %1 and %2.", bounds with six significant
// digits, or "Please enter a number." for a text that is no number), puts
// the focus on that field and keeps the dialog open. The ellipse's dialog checks nothing but numbers.
//
// Controls carry their numbers in their object names ("combo106", "edit117",
// "radio120", "check166"...).
#pragma once

#include "label/Box.h"
#include "label/ui/ExchangeDialog.h"

#include <QDialog>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPixmap;
class QString;

class CShapeDialog : public CExchangeDialog {
    Q_OBJECT
public:
    ShapeDialogData m_data;

protected:
    explicit CShapeDialog(QWidget* parent);

    QComboBox* AddThicknessCombo(int items);
    QLineEdit* AddEdit(int id, const char* caption);
    QCheckBox* AddCheck(int id, const char* caption);
    void AddButtons();
    // The X, Y, Width and Height edits of a rectangular shape, in that order.
    struct FrameEdits {
        QLineEdit* x;
        QLineEdit* y;
        QLineEdit* width;
        QLineEdit* height;
    };
    FrameEdits AddFrameEdits();
    // A group box across the grid with count radio buttons ("radio120"...,
    // ids 0..count - 1), each showing picture(i) and, when toolTip is given,
    // its tip.
    QButtonGroup* AddPictureRadios(const QString& title, int count, const std::function<QPixmap(int)>& picture,
                                   const std::function<QString(int)>& toolTip = {});

    // The checked position and size of m_data: X from 0 to LW, Y from OF to
    // LL, the width from the smallest size to LW + 0.1 - X and the height to
    // LL + 0.1 - Y (X and Y as read before).
    void ExchangeX(QLineEdit* edit);
    void ExchangeY(QLineEdit* edit);
    void ExchangeWidth(QLineEdit* edit);
    void ExchangeHeight(QLineEdit* edit);

    class QGridLayout* m_grid = nullptr;
    int m_row = 0;
};

// "Box" (template 106).
class CBoxDlg : public CShapeDialog {
    Q_OBJECT
public:
    explicit CBoxDlg(QWidget* parent = nullptr);
};

// "Line" (template 105).
class CLineDlg : public CShapeDialog {
    Q_OBJECT
public:
    explicit CLineDlg(QWidget* parent = nullptr);
};

// "Fill area" (template 110).
class CFillAreaDlg : public CShapeDialog {
    Q_OBJECT
public:
    explicit CFillAreaDlg(QWidget* parent = nullptr);
};

// "Ellipse/RoundRect" (template 11115).
class CEllipseDlg : public CShapeDialog {
    Q_OBJECT
public:
    explicit CEllipseDlg(QWidget* parent = nullptr);
};

// The smallest width, height or length in millimetres.
constexpr float kSmallestShapeMm = 0.16666667f;

// Registers the four dialogs with RegisterVelPropertyDialog, so that the
// objects' EditProperties run them. The program calls it once at start.
void RegisterShapePropertyDialogs();
