#include "app/ui/SplashDlg.h"

#include "platform/ui/QtText.h"
#include "platform/StringTable.h"

#include <QLabel>
#include <QVBoxLayout>

CSplashDlg::CSplashDlg() : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
}

bool CSplashDlg::Create(QWidget* parent)
{
    setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("VELK - 32 bit -meant for Corvane printers"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    layout->addWidget(title, 0, Qt::AlignCenter);
    const QString release = velk::ToQString(velk::LoadString(6)).trimmed();
    layout->addWidget(new QLabel(QStringLiteral("Rel ") + release, this), 0, Qt::AlignCenter);
    setStyleSheet(QStringLiteral("CSplashDlg { border: 2px solid black; background: rgb(192,192,192); }"));
    adjustSize();
    if (parent) {
        const QRect pr = parent->geometry();
        move(pr.center() - rect().center());
    }
    return true;
}
