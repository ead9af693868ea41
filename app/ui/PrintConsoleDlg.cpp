/*
 * Builds a parentless dialog with one line of text and a Close button, whose rejected signal ends
 * it through reject(); both key tables stay empty here.
 */
#include "app/ui/PrintConsoleDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CPrintConsoleDlg::CPrintConsoleDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("PrintConsole"));
    setWindowTitle(QStringLiteral("VELK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Printing console"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CPrintConsoleDlg::~CPrintConsoleDlg() = default;
