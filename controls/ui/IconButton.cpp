#include "controls/ui/IconButton.h"

#include "platform/ui/QPainterCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace velk {
namespace {

constexpr ColorRef kShadow = MakeRgb(64, 64, 64);

// Draws the program's picture into a square of the given side.
QPixmap DrawBuiltInIcon(int side)
{
    QPixmap pix(side, side);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(side / 32.0, side / 32.0);
    // The label: a white tag with a dark outline.
    QPainterPath tag;
    tag.addRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
    p.fillPath(tag, QColor(255, 255, 255));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawPath(tag);
    // A "V" in the upper half.
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(16, 16), QPointF(22, 8)}));
    // Barcode bars in the lower half.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int bars[][2] = {{6, 2}, {9, 1}, {11, 2}, {14, 1}, {16, 3}, {20, 1}, {22, 2}, {25, 1}};
    for (const auto& b : bars)
        p.fillRect(QRect(b[0], 18, b[1], 7), QColor(0, 0, 0));
    return pix;
}

} // namespace

CIconButton::CIconButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QSize CIconButton::SystemIconSize() const
{
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    return QSize(side > 0 ? side : 32, side > 0 ? side : 32);
}

QSize CIconButton::sizeHint() const
{
    const QSize icon = SystemIconSize();
    return QSize(2 * icon.width() + 8, 2 * icon.height() + 8);
}

void CIconButton::SizeToIcon()
{
    // fixed, so that a layout that holds the control keeps the size
    setFixedSize(sizeHint());
}

QIcon CIconButton::BuiltInIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(DrawBuiltInIcon(side));
    return icon;
}

QIcon CIconButton::ApplicationIcon()
{
    const QIcon own = QApplication::windowIcon();
    if (!own.isNull())
        return own;
    static const QIcon builtIn = BuiltInIcon();
    return builtIn;
}

void CIconButton::paintEvent(QPaintEvent*)
{
    const QIcon icon = ApplicationIcon();
    if (icon.isNull())
        return;
    const int W = width();
    const int H = height();
    const QSize iconSize = SystemIconSize();

    // The icon at its own size over what lies behind the control (the
    // background is never erased, so that is the parent's background).
    QImage small(iconSize, QImage::Format_ARGB32_Premultiplied);
    small.fill(palette().color(backgroundRole()));
    {
        QPainter ip(&small);
        icon.paint(&ip, QRect(QPoint(0, 0), iconSize));
    }

    QPainter painter(this);
    QPainterCanvas canvas(painter);
    canvas.SetPen(MakeRgb(0, 0, 0), 1, PS_SOLID);
    canvas.SetBrush(MakeRgb(255, 255, 255));
    canvas.Rectangle(Rect(0, 0, W - 4, H - 4));
    canvas.FillRect(Rect(W - 4, 4, W, H), kShadow);
    canvas.FillRect(Rect(4, H - 4, W, H), kShadow);
    if (W > 8 && H > 8) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(2, 2, W - 8, H - 8), small);
    }
}

} // namespace velk
