/*
 * Builds the splash window in two steps: the constructor makes a bare frameless dialog, and Create
 * gives it a parent, fills its grid and places it. Create does not show the window, and m_icon is
 * null until it has run.
 */
#include "app/ui/SplashDlg.h"

#include "controls/ui/IconButton.h"
#include "platform/StringTable.h"
#include "platform/ui/QtText.h"

#include <QGridLayout>
#include <QLabel>

CSplashDlg::CSplashDlg() : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
}

bool CSplashDlg::Create(QWidget* parent)
{
    // The flags are passed again because setParent without them would turn the dialog into a child
    // widget embedded in the parent.
    setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* grid = new QGridLayout(this);
    m_icon = new velk::CIconButton(this);
    m_icon->setObjectName(QStringLiteral("1008"));
    grid->addWidget(m_icon, 0, 0, 3, 1, Qt::AlignTop);
    auto* title = new QLabel(QStringLiteral("VELK - 32 bit -meant for Corvane printers"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    grid->addWidget(title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rel"), this), 1, 1);
    // the release text without its leading blank
    auto* release = new QLabel(velk::ToQString(velk::LoadString(6)).trimmed(), this);
    release->setObjectName(QStringLiteral("142"));
    grid->addWidget(release, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Warning: this program is protected by copyright law.\n"
                                              "Unauthorised copying or distribution is prohibited."),
                               this),
                    2, 1, 1, 2);
    setStyleSheet(QStringLiteral("CSplashDlg { border: 2px solid black; background: rgb(192,192,192); }"));
    m_icon->SizeToIcon();
    // The final size must be known before centring. With a parent 800 wide at x 100 and a splash
    // 300 wide, the centres are 499 and 149, so x becomes 350.
    adjustSize();
    if (parent) {
        const QRect pr = parent->geometry();
        move(pr.center() - rect().center());
    }
    return true;
}
