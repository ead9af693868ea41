// The splash window (dialog 513) shown over the main frame at start-up and
// closed by the application's idle processing: the application icon, the
// title line, a warning against unauthorised copying and the release text.
#pragma once

#include <QDialog>

namespace velk {
class CIconButton;
}

class CSplashDlg : public QDialog {
public:
    CSplashDlg();
    // Creates the modeless window over parent, centred.
    bool Create(QWidget* parent);
    velk::CIconButton* m_icon = nullptr;   // control 1008
};
