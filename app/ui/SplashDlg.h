// The splash window shown over the main frame at start-up and closed by the
// application's idle processing. A plain stand-in until the About and splash
// windows are built: the title line and the release text.
#pragma once

#include <QDialog>

class CSplashDlg : public QDialog {
public:
    CSplashDlg();
    // Creates the modeless window over parent, centred.
    bool Create(QWidget* parent);
};
