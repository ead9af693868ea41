/*
 * Lets the user choose speed, data bits, parity and stop bits as list indices and keeps the choice
 * within what the printer model allows. The caller sets the public members before the dialog is
 * shown, because the first show copies them into the lists and applies the model's locks. A change
 * of parity or speed travels from the lists into the members, through the rule functions, and back
 * to the lists. An index of -1 stands for no choice.
 */
#include "setup/ui/PrinterSerialDlg.h"

#include "app/PrinterModels.h"
#include "setup/SetupRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

using velk::setup::SerialChoice;

CPrinterSerialDlg::CPrinterSerialDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Printer serial port setup"));
    auto* grid = new QGridLayout(this);
    auto add = [this, grid](int id, const char* label, QStringList items, int row) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("c%1").arg(id));
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(combo, row, 1);
        return combo;
    };
    m_speed = add(215, "Baud:", {"2400", "4800", "9600", "19200", "38400"}, 0);
    m_data = add(152, "Data:", {"7", "8"}, 1);
    m_parity = add(151, "Parity:", {"None", "Even", "Odd"}, 2);
    m_stop = add(153, "Stop:", {"1", "2"}, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        TakeValues();
        accept();
    });
    // Cancel does not put the members back: a change of parity or speed has already written to
    // them, so they count only after Accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_parity, qOverload<int>(&QComboBox::activated), this, [this] { UpdateControls(); });
    connect(m_speed, qOverload<int>(&QComboBox::activated), this, [this] { OnBaudChange(); });
}

QComboBox* CPrinterSerialDlg::Combo(int id) const
{
    switch (id) {
    case 215: return m_speed;
    case 152: return m_data;
    case 151: return m_parity;
    case 153: return m_stop;
    default: return nullptr;
    }
}

void CPrinterSerialDlg::showEvent(QShowEvent* event)
{
    // The model is not known during construction, so the setup waits for the first show. The flag
    // keeps a second show from adding 57600 again.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CPrinterSerialDlg::OnInitDialog()
{
    if (velk::IsNewProtocolModel(m_nModel))
        m_speed->addItem(QStringLiteral("57600"));
    ShowValues();
    UpdateControls();
}

void CPrinterSerialDlg::ShowValues()
{
    auto set = [](QComboBox* combo, int index) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    };
    set(m_speed, m_nSpeed);
    set(m_data, m_nData);
    set(m_parity, m_nParity);
    set(m_stop, m_nStop);
}

void CPrinterSerialDlg::TakeValues()
{
    m_nSpeed = m_speed->currentIndex();
    m_nData = m_data->currentIndex();
    m_nParity = m_parity->currentIndex();
    m_nStop = m_stop->currentIndex();
}

void CPrinterSerialDlg::UpdateControls()
{
    TakeValues();
    SerialChoice choice{m_nSpeed, m_nData, m_nParity, m_nStop};
    // The rule works on a copy, from which only the data and stop bits are taken back; speed and
    // parity stay as picked.
    const bool open = velk::setup::ApplySerialLocks(m_nModel, choice);
    m_data->setEnabled(open);
    m_stop->setEnabled(open);
    m_nData = choice.dataBits;
    m_nStop = choice.stopBits;
    ShowValues();
}

void CPrinterSerialDlg::OnBaudChange()
{
    TakeValues();
    SerialChoice choice{m_nSpeed, m_nData, m_nParity, m_nStop};
    velk::setup::ApplySerialSpeedRule(m_nModel, choice);
    m_nSpeed = choice.speed;
    ShowValues();
}
