/*
 * Supplies the control builders and value bindings that the barcode dialogs have in common. The
 * builders create a named control, place it in the caller's grid and return it; the bindings add
 * load and save actions to m_steps. The kept bindings hold the member by reference, so it must
 * live as long as the dialog uses its steps.
 */
#include "barcode/ui/BarcodeDialogParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// The 0.1 is a margin on top of the remaining space: bound 50 and value 10 give 40.1.
float HeightUpperBound(float bound, float value)
{
    return static_cast<float>(static_cast<double>(bound) + 0.1 - static_cast<double>(value));
}

CBarcodeDialogBase::CBarcodeDialogBase(QWidget* parent) : CExchangeDialog(parent) {}

// An index outside the list loads as no choice. Saving then finds -1 and keeps the member: 12 in a
// list of 9 rows is still 12 afterwards.
void CBarcodeDialogBase::ExchangeKeptCombo(QComboBox* combo, int& member)
{
    m_steps.push_back({[combo, &member] { combo->setCurrentIndex(member >= 0 && member < combo->count() ? member : -1); },
                       [combo, &member] {
                           if (combo->currentIndex() >= 0)
                               member = combo->currentIndex();
                           return true;
                       }});
}

void CBarcodeDialogBase::ExchangeKeptRadio(QButtonGroup* group, int& member)
{
    ExchangeRadio(group, member);
    // Relies on ExchangeRadio having just appended its step: loading stays as it is and only the
    // save half is replaced, so nothing may be added in between.
    Step& step = m_steps.back();
    step.save = [group, &member] {
        if (group->checkedId() >= 0)
            member = group->checkedId();
        return true;
    };
}

QButtonGroup* CBarcodeDialogBase::AddOrientationGroup(QGridLayout* grid, int row)
{
    auto* box = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* line = new QHBoxLayout(box);
    auto* group = new QButtonGroup(this);
    const int icons[4] = {127, 128, 130, 129};
    // The button id is the orientation value, so ids 0 to 3 stand for 0, 90, 180 and 270 degrees.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QStringLiteral("%1\u00b0").arg(i * 90), box);
        radio->setObjectName(QStringLiteral("radio%1").arg(120 + i));
        radio->setToolTip(QStringLiteral("icon %1").arg(icons[i]));
        group->addButton(radio, i);
        line->addWidget(radio);
    }
    grid->addWidget(box, row, 0, 1, 4);
    return group;
}

QCheckBox* CBarcodeDialogBase::AddCheckBox(QGridLayout* grid, int row, int column, int id, const QString& caption)
{
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(QStringLiteral("check%1").arg(id));
    grid->addWidget(check, row, column, 1, 2);
    return check;
}

QLineEdit* CBarcodeDialogBase::AddEditAt(QGridLayout* grid, int row, int column, int id, const QString& caption)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    grid->addWidget(new QLabel(caption, this), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

QComboBox* CBarcodeDialogBase::AddComboAt(QGridLayout* grid, int row, int column, int id, const QString& caption,
                                          const QStringList& items)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->addItems(items);
    grid->addWidget(new QLabel(caption, this), row, column);
    grid->addWidget(combo, row, column + 1);
    return combo;
}

