/*
 * Moves values between a dialog's members and its Qt controls through a list of load and save
 * steps. Each Exchange method appends one pair to m_steps, and the order of those calls is the
 * order in which values are checked. The first show runs all load steps; OK runs the save steps
 * until one fails, then Validate. The steps hold pointers to controls and references to members,
 * so both must outlive them. The free functions at the end build the grid, the named controls and
 * the button row.
 */
#include "label/ui/ExchangeDialog.h"

#include "label/FieldChecks.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shows at most six significant digits: 12.50 appears as 12.5. A value with more digits is read
// back in this shortened form.
QString Number(float value) { return velk::ToQString(velk::FormatC("%.6g", static_cast<double>(value))); }

void ShowNumberRangeMessage(float minimum, float maximum)
{
    std::string text = "Please enter a number between %1 and %2.";
    text.replace(text.find("%1"), 2, velk::FormatC("%.6g", static_cast<double>(minimum)));
    text.replace(text.find("%2"), 2, velk::FormatC("%.6g", static_cast<double>(maximum)));
    velk::MessageBoxText(text, velk::MB_OK | velk::MB_ICONWARNING);
}

} // namespace

CExchangeDialog::CExchangeDialog(QWidget* parent) : QDialog(parent) {}

void CExchangeDialog::FocusEdit(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}

// The result is always false, so a save step can return it directly. The edit may be null; then
// just the message is shown.
bool CExchangeDialog::Refuse(QLineEdit* edit, const velk::Refusal& refusal)
{
    velk::ShowRefusal(refusal);
    if (edit)
        FocusEdit(edit);
    return false;
}

void CExchangeDialog::ExchangeCombo(QComboBox* combo, int& member)
{
    // A member outside the list shows no selection, for example 7 in a list of five items. If the
    // user picks nothing, saving then stores -1.
    m_steps.push_back({[combo, &member] { combo->setCurrentIndex(member >= 0 && member < combo->count() ? member : -1); },
                       [combo, &member] {
                           member = combo->currentIndex();
                           return true;
                       }});
}

void CExchangeDialog::ExchangeCheck(QCheckBox* check, int& member)
{
    // Any value other than 0 shows as checked, but saving brings it back as 1.
    m_steps.push_back({[check, &member] { check->setChecked(member != 0); },
                       [check, &member] {
                           member = check->isChecked() ? 1 : 0;
                           return true;
                       }});
}

void CExchangeDialog::ExchangeRadio(QButtonGroup* group, int& member)
{
    // An exclusive group does not let its checked button be unchecked. Exclusivity is lifted for
    // the loop, so a member that matches no id leaves all buttons off.
    m_steps.push_back({[group, &member] {
                           group->setExclusive(false);
                           for (QAbstractButton* b : group->buttons())
                               b->setChecked(group->id(b) == member);
                           group->setExclusive(true);
                       },
                       [group, &member] {
                           member = group->checkedId();   // -1 when none
                           return true;
                       }});
}

void CExchangeDialog::ExchangeNumber(QLineEdit* edit, float& member, std::function<float()> minimum,
                                     std::function<float()> maximum)
{
    m_steps.push_back({[edit, &member] { edit->setText(Number(member)); },
                       [edit, &member, minimum, maximum] {
                           double value = 0;
                           if (!velk::ParseDoubleC(velk::FromQString(edit->text()), value)) {
                               velk::MessageBoxText("Please enter a number.", velk::MB_OK | velk::MB_ICONWARNING);
                               FocusEdit(edit);
                               return false;
                           }
                           // The member takes the number before the range check, so a refused
                           // number stays in it until the next successful save.
                           member = static_cast<float>(value);
                           // The range counts only when both bounds are given; a single one is
                           // ignored.
                           if (minimum && maximum) {
                               const float lo = minimum(), hi = maximum();
                               if (member < lo || member > hi) {
                                   ShowNumberRangeMessage(lo, hi);
                                   FocusEdit(edit);
                                   return false;
                               }
                           }
                           return true;
                       }});
}

void CExchangeDialog::ExchangeInt(QLineEdit* edit, int& member, IntCheck check)
{
    m_steps.push_back({[edit, &member] { edit->setText(QString::number(member)); },
                       [edit, &member, check] {
                           int value = 0;
                           // Unlike ExchangeNumber, this assigns the member after the check has
                           // passed. The check is called without a test, so it must not be empty.
                           if (auto refusal = check(velk::FromQString(edit->text()), value))
                               return Refuse(edit, *refusal);
                           member = value;
                           return true;
                       }});
}

void CExchangeDialog::ExchangeText(QLineEdit* edit, std::string& member, int maxChars)
{
    // A maxChars of 0 means no limit, both for typing and in the save step.
    if (maxChars > 0)
        edit->setMaxLength(maxChars);
    m_steps.push_back({[edit, &member] { edit->setText(velk::ToQString(member)); },
                       [edit, &member, maxChars] {
                           const std::string text = velk::FromQString(edit->text());
                           if (maxChars > 0)
                               if (auto refusal = velk::CheckMaxChars(text, maxChars))
                                   return Refuse(edit, *refusal);
                           member = text;
                           return true;
                       }});
}

void CExchangeDialog::LoadControls()
{
    for (const Step& step : m_steps)
        step.load();
    m_loaded = true;
}

// Members read before the failing step keep their new values; nothing is rolled back.
bool CExchangeDialog::SaveControls()
{
    for (const Step& step : m_steps)
        if (!step.save())
            return false;
    return true;
}

void CExchangeDialog::showEvent(QShowEvent* event)
{
    // A show event can come again when the dialog is hidden and shown; loading once keeps what the
    // user has typed.
    if (!m_loaded) {
        LoadControls();
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CExchangeDialog::accept()
{
    // Validate can rely on members that have passed their checks, since it runs after SaveControls
    // succeeded. Otherwise the dialog stays open.
    if (SaveControls() && Validate())
        QDialog::accept();
}

QLineEdit* AddGridEdit(QWidget* owner, QGridLayout* grid, int row, int id, const QString& caption)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    grid->addWidget(new QLabel(caption, owner), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QComboBox* AddGridCombo(QWidget* owner, QGridLayout* grid, int row, int id, const QString& caption,
                        const QStringList& items)
{
    auto* combo = new QComboBox(owner);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->addItems(items);
    // An empty caption leaves the first column of the row free.
    if (!caption.isEmpty())
        grid->addWidget(new QLabel(caption, owner), row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

QGridLayout* AddGridAndButtons(CExchangeDialog* dialog)
{
    auto* layout = new QVBoxLayout(dialog);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    // accept is virtual, so the OK button reaches CExchangeDialog::accept and its checks.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return grid;
}

// Both ends are included: 1 and 3 give three items. A first above last gives an empty list.
QStringList NumberItems(int first, int last)
{
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}
