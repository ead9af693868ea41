// "I/O Test" (dialog 176): the 16 output check boxes (265 to 280), the 16
// input lamps (radio buttons 120 to 135), "All OFF" (142), "Read inputs"
// (282), "Load configuration" (323) and OK. Each exchange goes over the
// active printer profile's channel.
#pragma once

#include "setup/IoTest.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QAbstractButton;

class CIOTestDlg : public QDialog {
    Q_OBJECT
public:
    explicit CIOTestDlg(QWidget* parent = nullptr);

    QAbstractButton* Button(int id) const;

    // Applies the captions of an I/O configuration file.
    void LoadChannelNames(const std::string& path);
    // 0 reads the inputs, 1 writes all outputs.
    void Exchange(int mode);

    void OnAllOff();
    void OnLoadConfiguration();

    // Asks for a ".iod" file; "" for Cancel (test seam; none: the file
    // dialog, starting in "DirConfig").
    std::function<std::string()> m_pickFile;

private:
    QAbstractButton* Add(int id, QAbstractButton* button);

    std::map<int, QAbstractButton*> m_buttons;
};
