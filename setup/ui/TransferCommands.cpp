/*
 * Puts a Qt front end on the raw transfer commands. Each command taking a parent widget builds a
 * QtTransferUi on the stack and passes it with theApp to the overload that takes a TransferUi,
 * which can call back for file names, the printer choice and the wait cursor. All file questions
 * go through AskFileName, where an empty string stands for no choice.
 */
#include "setup/ui/TransferCommands.h"

#include "app/VelkApp.h"
#include "app/ui/PrinterPickDlg.h"
#include "platform/ui/QtText.h"
#include "setup/RawTransfers.h"

#include <QApplication>
#include <QFileDialog>

namespace velk::setup {

namespace {

class QtTransferUi : public TransferUi {
public:
    explicit QtTransferUi(QWidget* parent) : m_parent(parent) {}

    std::string AskFirmwareFile(const std::string& folder) override
    {
        return Ask(folder, QStringLiteral("Firmware (*.bin) & Fonts (*.shf) files (*.bin *.shf)"), "BIN", false);
    }
    std::string AskTransmitFile() override
    {
        return Ask({}, QStringLiteral("TEXT files (*.txt);;ASCII files (*.out)"), "", false);
    }
    std::string AskReadBackFile(const std::string& folder) override
    {
        return Ask(folder, QStringLiteral("TEXT files (*.txt);;ASCII files (*.out)"), "txt", true);
    }
    bool PickPrinter(const std::string& info) override
    {
        CPrinterPickDlg dlg(m_parent);
        dlg.m_strPrinterInfo = info;
        return dlg.exec() == QDialog::Accepted;
    }
    // Qt keeps override cursors on a stack, so each BeginWait needs one matching EndWait or the
    // wait cursor stays on.
    void BeginWait() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWait() override { QApplication::restoreOverrideCursor(); }

private:
    std::string Ask(const std::string& folder, const QString& filter, const char* suffix, bool save)
    {
        return AskFileName(m_parent, folder, filter, suffix, save);
    }

    QWidget* m_parent;
};

} // namespace

std::string AskFileName(QWidget* parent, const std::string& folder, const QString& filter, const char* suffix,
                        bool save)
{
    QFileDialog dialog(parent, QString(), ToQString(folder), filter);
    // The suffix is added only to a name typed without one; an empty suffix adds nothing.
    dialog.setDefaultSuffix(QString::fromLatin1(suffix));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly);
    }
    // exec() runs first, so the selection is read only after acceptance, and the isEmpty test
    // protects front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return FromQString(dialog.selectedFiles().front());
}

void OnFirmwareUpgrade(QWidget* parent)
{
    QtTransferUi ui(parent);
    // The two arguments select the overload for an application and a TransferUi, so this does not
    // call itself.
    OnFirmwareUpgrade(theApp, ui);
}

void OnTransmitFile(QWidget* parent)
{
    QtTransferUi ui(parent);
    OnTransmitFile(theApp, ui);
}

void OnReadApplicatorProgramming(QWidget* parent)
{
    QtTransferUi ui(parent);
    OnReadApplicatorProgramming(theApp, ui);
}

void DownloadAdditionalFonts(QWidget* parent)
{
    QtTransferUi ui(parent);
    DownloadAdditionalFonts(theApp, ui);
}

void DownloadAdditionalFontsOld(QWidget* parent)
{
    QtTransferUi ui(parent);
    DownloadAdditionalFontsOld(theApp, ui);
}

} // namespace velk::setup
