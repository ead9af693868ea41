// Helpers of the control tests: pictures of widgets, pixels, synthetic mouse
// events.
#pragma once

#include "tests/support/TestKit.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <string>

namespace controlstest {

// Uses grab(), so the widget need not be on screen. RGB32 pixels read back with full alpha and
// compare directly with qRgb values.
inline QImage Picture(QWidget& w, const std::string& saveAs = "")
{
    QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!saveAs.empty())
        img.save(QString::fromStdString(velk::test::OutputFolder() + "/" + saveAs));
    return img;
}


// Counts exact matches with the alpha byte masked off. A null area stands for the whole image;
// another area must lie inside the image, since pixel() has no valid result outside it.
inline int CountColour(const QImage& img, QRgb c, QRect area = QRect())
{
    if (area.isNull())
        area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

// sendEvent delivers at once, so the widget's handlers have run when this returns.
inline void SendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent ev(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

inline void SendLeave(QWidget& w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(&w, &ev);
}

} // namespace controlstest
