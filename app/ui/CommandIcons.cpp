#include "app/ui/CommandIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

void Page(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 12);
}

void Letter(QPainter& p, const char* text, int px, bool bold)
{
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QString::fromLatin1(text));
}

void Arrow(QPainter& p, int x1, int y1, int x2, int y2)
{
    p.drawLine(x1, y1, x2, y2);
    if (x1 == x2) {
        int d = y2 > y1 ? -2 : 2;
        p.drawLine(x2, y2, x2 - 2, y2 + d);
        p.drawLine(x2, y2, x2 + 2, y2 + d);
    } else {
        int d = x2 > x1 ? -2 : 2;
        p.drawLine(x2, y2, x2 + d, y2 - 2);
        p.drawLine(x2, y2, x2 + d, y2 + 2);
    }
}

// Two overlapping pages: one behind at the lower right, one in front.
void Pages(QPainter& p, const QBrush& back, const QBrush& front)
{
    p.setBrush(back);
    p.drawRect(5, 5, 9, 8);
    p.setBrush(front);
    p.drawRect(1, 1, 9, 8);
}

void Draw(QPainter& p, unsigned id)
{
    const QColor grey(128, 128, 128);
    switch (id) {
    case 57600: Page(p); break;                                  // New
    case 57601:                                                  // Open
        p.setBrush(QColor(255, 220, 120));
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 4, 5, 2);
        break;
    case 57603:                                                  // Save
        p.setBrush(QColor(60, 60, 160));
        p.drawRect(2, 1, 12, 12);
        p.fillRect(5, 2, 6, 4, Qt::white);
        break;
    case 57635:                                                  // Cut
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
        p.drawLine(5, 9, 10, 1);
        p.drawLine(10, 9, 5, 1);
        break;
    case 57634:                                                  // Copy
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 8, 9);
        p.drawRect(6, 4, 8, 9);
        break;
    case 57637:                                                  // Paste
        p.setBrush(QColor(200, 160, 90));
        p.drawRect(2, 2, 10, 11);
        p.setBrush(Qt::white);
        p.drawRect(6, 5, 8, 9);
        break;
    case 32783:                                                  // Selection
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(4, 12), QPoint(7, 9), QPoint(10, 13),
                                QPoint(11, 12), QPoint(9, 8), QPoint(12, 8)}));
        break;
    case 32861: Letter(p, "1-", 10, true); break;                 // Show indexes
    case 32773: Letter(p, "T", 13, true); break;                  // Text (printer)
    case 32785: Letter(p, "A", 13, false); break;                 // Text (graphic)
    case 32771:                                                  // Barcode
        for (int x : {2, 4, 5, 8, 10, 11, 13})
            p.drawLine(x, 2, x, 12);
        break;
    case 32881: Letter(p, "128", 7, true); break;
    case 32882: Letter(p, "GS1", 7, true); break;
    case 32781: p.drawLine(2, 12, 13, 2); break;                  // Line
    case 32784: p.drawRect(2, 3, 11, 8); break;                   // Box
    case 32787: p.fillRect(2, 3, 12, 9, Qt::black); break;        // Fill area
    case 32910: p.drawEllipse(1, 3, 13, 8); break;                // Ellipse
    case 32879:                                                  // Image
        p.drawRect(1, 2, 13, 10);
        p.drawLine(2, 11, 6, 6);
        p.drawLine(6, 6, 9, 9);
        p.drawLine(9, 9, 13, 5);
        break;
    case 32778:                                                  // Print
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(grey);
        p.drawRect(1, 6, 13, 5);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4);
        break;
    case 118:                                                    // Push button emulation
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(3, 2, 10, 10);
        break;
    case 32885: Letter(p, ">_", 10, true); break;                 // Communication terminal
    case 57664: Letter(p, "?", 13, true); break;                  // About
    case 57669:                                                  // Context help
        Letter(p, "?", 11, true);
        p.drawLine(1, 1, 1, 7);
        p.drawLine(1, 1, 5, 5);
        break;
    // the Layout toolbar
    case 32794: p.drawLine(2, 1, 2, 13); p.drawRect(3, 3, 9, 3); p.drawRect(3, 8, 5, 3); break;
    case 32795: p.drawLine(13, 1, 13, 13); p.drawRect(3, 3, 9, 3); p.drawRect(7, 8, 5, 3); break;
    case 32796: p.drawLine(1, 2, 14, 2); p.drawRect(3, 3, 3, 9); p.drawRect(8, 3, 3, 5); break;
    case 32800: p.drawLine(1, 12, 14, 12); p.drawRect(3, 2, 3, 9); p.drawRect(8, 6, 3, 5); break;
    case 32799: p.drawLine(1, 7, 14, 7); p.drawRect(3, 2, 3, 10); p.drawRect(8, 4, 3, 6); break;
    case 32798: p.drawLine(7, 1, 7, 13); p.drawRect(2, 3, 10, 3); p.drawRect(4, 8, 6, 3); break;
    case 32804: p.drawRect(0, 1, 15, 12); p.drawRect(5, 5, 5, 4); Arrow(p, 1, 7, 4, 7); break;
    case 32803: p.drawRect(0, 1, 15, 12); p.drawRect(5, 5, 5, 4); Arrow(p, 7, 2, 7, 4); break;
    case 32801: for (int x : {1, 6, 11}) p.drawRect(x, 4, 3, 6); break;
    case 32802: for (int y : {1, 6, 11}) p.drawRect(4, y, 6, 2); break;
    case 32805: p.drawRect(2, 2, 11, 3); p.drawRect(2, 9, 11, 3); break;
    case 32806: p.drawRect(2, 2, 3, 11); p.drawRect(9, 2, 3, 11); break;
    case 32807: p.drawRect(2, 2, 5, 5); p.drawRect(8, 8, 5, 5); break;
    case 32792: Pages(p, grey, Qt::white); break;                 // background
    case 32791: Pages(p, Qt::white, grey); break;                 // foreground
    default: Letter(p, "?", 10, false); break;
    }
}

} // namespace

QIcon CommandIcon(unsigned commandId)
{
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    Draw(p, commandId);
    p.end();
    return QIcon(pm);
}
