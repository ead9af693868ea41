// The application icon, doubled in size, in a black frame with a dark grey
// shadow: the picture of the About box, the splash window and the progress
// windows.
#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace velk {

class CIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CIconButton(QWidget* parent = nullptr);

    // Resizes the control, where it is, to twice the system icon size plus
    // the frame and shadow: (2 w + 8) x (2 h + 8).
    void SizeToIcon();

    // The size SizeToIcon gives.
    QSize sizeHint() const override;
    // The system icon size (the size of the icon before doubling).
    QSize SystemIconSize() const;

    // The application icon: the one the application set for its windows,
    // else the program's own picture.
    static QIcon ApplicationIcon();
    // The program's own picture: a label with a barcode and a "V".
    static QIcon BuiltInIcon();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velk
