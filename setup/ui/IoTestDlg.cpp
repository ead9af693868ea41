/*
 * Switches a printer's digital outputs and shows its digital inputs in one modal window. The
 * buttons are kept in a map keyed by control id, and the handlers reach them through it. A click
 * on an output, "All OFF" and "Read inputs" all end in Exchange, which collects the state of both
 * groups, hands it to IoExchange with the active printer, and copies the inputs back to the lamps
 * after a successful read. The captions come from a configuration file, read once during
 * construction and again when the user picks another.
 */
#include "setup/ui/IoTestDlg.h"

#include "app/VelkApp.h"
#include "platform/StringTable.h"
#include "platform/ui/QtText.h"
#include "setup/ui/TransferCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace velk::setup;

namespace {

// Channel k, counted from 0, has its output at 265 + k and its lamp at 120 + k, so each group
// needs an unbroken run of ids.
constexpr int kFirstOutput = 265;
constexpr int kFirstInput = 120;

} // namespace

CIOTestDlg::CIOTestDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("I/O Test"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* outputs = new QGroupBox(QStringLiteral("Outputs"), this);
    auto* outputGrid = new QGridLayout(outputs);
    auto* inputs = new QGroupBox(QStringLiteral("Inputs"), this);
    auto* inputGrid = new QGridLayout(inputs);
    for (int k = 0; k < kIoChannels; ++k) {
        const QString text = QStringLiteral("CH %1").arg(k + 1);
        QAbstractButton* out = Add(kFirstOutput + k, new QCheckBox(text, outputs));
        // Eight channels fill a column: k = 9 goes to row 1, column 1.
        outputGrid->addWidget(out, k % 8, k / 8);
        // clicked comes from the user but not from setChecked, so OnAllOff can clear the boxes and
        // send one exchange instead of one per box.
        connect(out, &QAbstractButton::clicked, this, [this] { Exchange(1); });
        auto* in = new QRadioButton(text, inputs);
        // Radio buttons with the same parent exclude each other by default, but several inputs can
        // be on at once.
        in->setAutoExclusive(false);
        // The lamps show the printer's inputs; the user does not set them.
        in->setAttribute(Qt::WA_TransparentForMouseEvents);
        in->setFocusPolicy(Qt::NoFocus);
        inputGrid->addWidget(Add(kFirstInput + k, in), k % 8, k / 8);
    }
    groups->addWidget(outputs);
    groups->addWidget(inputs);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Add(142, new QPushButton(QStringLiteral("All OFF"), this)));
    buttons->addWidget(Add(282, new QPushButton(QStringLiteral("Read inputs"), this)));
    buttons->addWidget(Add(323, new QPushButton(QStringLiteral("Load configuration"), this)));
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(Add(1, ok));
    layout->addLayout(buttons);
    connect(Button(142), &QAbstractButton::clicked, this, &CIOTestDlg::OnAllOff);
    connect(Button(282), &QAbstractButton::clicked, this, [this] { Exchange(0); });
    connect(Button(323), &QAbstractButton::clicked, this, &CIOTestDlg::OnLoadConfiguration);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);

    // Must come after the loop, since captions are written onto existing buttons. If the file
    // cannot be read, the "CH n" texts stay.
    LoadChannelNames(theApp.m_dirs.DirConfig + "/activeconfig.iod");
}

QAbstractButton* CIOTestDlg::Add(int id, QAbstractButton* button)
{
    button->setObjectName(QStringLiteral("c%1").arg(id));
    // Push buttons in a dialog take over the Enter key when focused; switching that off leaves
    // Enter to OK.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setAutoDefault(false);
    m_buttons[id] = button;
    return button;
}

QAbstractButton* CIOTestDlg::Button(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CIOTestDlg::LoadChannelNames(const std::string& path)
{
    std::vector<IoCaption> captions;
    if (!ReadIoConfiguration(path, captions))
        return;
    for (const IoCaption& c : captions) {
        // Channels in the file count from 1: input channel 3 gives 120 - 1 + 3 = 122, output
        // channel 3 gives 267.
        const int id = c.input ? kFirstInput - 1 + c.channel : kFirstOutput - 1 + c.channel;
        if (QAbstractButton* b = Button(id))
            b->setText(velk::ToQString(c.caption));
    }
    update();
}

void CIOTestDlg::Exchange(int mode)
{
    std::array<bool, kIoChannels> outputs{};
    std::array<bool, kIoChannels> inputs{};
    for (int k = 0; k < kIoChannels; ++k) {
        outputs[static_cast<size_t>(k)] = Button(kFirstOutput + k)->isChecked();
        inputs[static_cast<size_t>(k)] = Button(kFirstInput + k)->isChecked();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ActionResult result = IoExchange(mode == 0 ? IoExchangeMode::ReadInputs : IoExchangeMode::WriteOutputs,
                                           theApp.m_printer, outputs, inputs);
    QApplication::restoreOverrideCursor();
    // After a failed read the lamps keep their former state; a write leaves them alone in any
    // case.
    if (mode == 0 && result == ActionResult::Done)
        for (int k = 0; k < kIoChannels; ++k)
            Button(kFirstInput + k)->setChecked(inputs[static_cast<size_t>(k)]);
}

void CIOTestDlg::OnAllOff()
{
    for (int k = 0; k < kIoChannels; ++k)
        Button(kFirstOutput + k)->setChecked(false);
    Exchange(1);
}

void CIOTestDlg::OnLoadConfiguration()
{
    std::string path;
    if (m_pickFile) {
        path = m_pickFile();
    } else {
        path = AskFileName(this, theApp.m_dirs.DirConfig, QStringLiteral("Configuration file (*.iod)"), "iod", false);
    }
    if (!path.empty())
        LoadChannelNames(path);
}

namespace velk::setup {

void OnIoTest(QWidget* parent)
{
    CIOTestDlg dlg(parent);
    dlg.exec();
}

} // namespace velk::setup
