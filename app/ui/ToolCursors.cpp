#include "app/ui/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace {

std::map<int, QCursor>& Cursors()
{
    // Freed by FreeToolCursors while the application object exists (pixmaps
    // must not outlive it).
    static auto* cursors = new std::map<int, QCursor>;
    return *cursors;
}

// A 32 x 32 cursor with a thin cross whose centre is the hot spot, and a
// small picture of the tool beside it.
QPixmap CrossPixmap()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(8, 0, 8, 16);
    p.drawLine(0, 8, 16, 8);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(8, 0, 8, 16);
    p.drawLine(0, 8, 16, 8);
    return pm;
}

void Outline(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
}

QCursor ToolCursor(void (*draw)(QPainter&))
{
    QPixmap pm = CrossPixmap();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // a white patch behind the picture keeps it readable on any background
    p.fillRect(14, 14, 17, 17, Qt::white);
    Outline(p);
    draw(p);
    p.end();
    return QCursor(pm, 8, 8);
}

QCursor TextCursor(const char* text, int pixelSize, bool bold)
{
    QPixmap pm = CrossPixmap();
    QPainter p(&pm);
    p.fillRect(14, 14, 17, 17, Qt::white);
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(14, 14, 17, 17), Qt::AlignCenter, QString::fromLatin1(text));
    p.end();
    return QCursor(pm, 8, 8);
}

// An arrow with a badge at its lower right (hot spot at the arrow's tip).
QCursor ArrowCursor(void (*badge)(QPainter&))
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.setRenderHint(QPainter::Antialiasing, false);
    badge(p);
    p.end();
    return QCursor(pm, 1, 1);
}

void DrawBarcode(QPainter& p)
{
    const int bars[] = {16, 18, 19, 22, 24, 25, 27, 29};
    for (int x : bars)
        p.drawLine(x, 16, x, 28);
}

void DrawLine(QPainter& p) { p.drawLine(16, 28, 28, 16); }
void DrawBox(QPainter& p) { p.drawRect(16, 17, 12, 10); }
void DrawEllipse(QPainter& p) { p.drawEllipse(16, 17, 12, 10); }
void DrawFill(QPainter& p) { p.fillRect(16, 17, 13, 11, Qt::black); }

void DrawPicture(QPainter& p)
{
    p.drawRect(15, 16, 14, 12);
    p.drawLine(16, 27, 20, 21);
    p.drawLine(20, 21, 23, 25);
    p.drawLine(23, 25, 25, 23);
    p.drawLine(25, 23, 28, 27);
    p.drawEllipse(24, 18, 2, 2);
}

// A white card with a black border: w x h pixels at x, y.
void Card(QPainter& p, int x, int y, int w, int h)
{
    p.fillRect(x, y, w, h, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(x, y, w - 1, h - 1);
}

void BadgeField(QPainter& p)
{
    Card(p, 15, 18, 14, 12);
    p.drawLine(17, 21, 26, 21);
    p.drawLine(17, 24, 26, 24);
    p.drawLine(17, 27, 23, 27);
}

void BadgeNoDrop(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(22, 23), 7, 7);
    p.drawLine(QPointF(17, 18), QPointF(27, 28));
}

void BadgeObjectDrop(QPainter& p)
{
    Card(p, 15, 18, 14, 12);
    p.fillRect(18, 21, 8, 6, Qt::black);
}

} // namespace

int ToolCursorResource(unsigned id)
{
    switch (id) {
    case 105: return 0;
    case 111: return 124;
    case 113: return 943;
    case 944: case 8012: case 8025: case 8026: case 8027: case 8028: return static_cast<int>(id);
    case 32771: return 116;
    case 32773: return 119;
    case 32781: return 117;
    case 32782: case 32879: return 121;
    case 32784: return 115;
    case 32785: return 114;
    case 32787: return 120;
    case 32881: return 8032;
    case 32882: return 8033;
    case 32910: return 8034;
    default: return -1;
    }
}

void LoadToolCursors()
{
    std::map<int, QCursor>& c = Cursors();
    if (!c.empty())
        return;
    c[0] = QCursor(Qt::ArrowCursor);
    c[124] = ArrowCursor(BadgeField);
    c[943] = ArrowCursor(BadgeNoDrop);
    c[944] = ArrowCursor(BadgeObjectDrop);
    // the sizing cursors of the selection handles and the ruler guides
    c[8012] = QCursor(Qt::SizeAllCursor);
    c[8025] = QCursor(Qt::SizeFDiagCursor);   // handles 1 and 3
    c[8026] = QCursor(Qt::SizeBDiagCursor);   // handles 2 and 4
    c[8027] = QCursor(Qt::SizeHorCursor);     // handles 6 and 8, horizontal-ruler guides
    c[8028] = QCursor(Qt::SizeVerCursor);     // handles 5 and 7, vertical-ruler guides
    c[116] = ToolCursor(DrawBarcode);
    c[119] = TextCursor("T", 14, true);
    c[117] = ToolCursor(DrawLine);
    c[121] = ToolCursor(DrawPicture);
    c[115] = ToolCursor(DrawBox);
    c[114] = TextCursor("A", 14, false);
    c[120] = ToolCursor(DrawFill);
    c[8032] = TextCursor("128", 8, true);
    c[8033] = TextCursor("GS1", 8, true);
    c[8034] = ToolCursor(DrawEllipse);
}

bool ToolCursorFor(unsigned id, QCursor& cursor)
{
    int resource = ToolCursorResource(id);
    if (resource < 0)
        return false;
    LoadToolCursors();
    auto it = Cursors().find(resource);
    if (it == Cursors().end())
        return false;
    cursor = it->second;
    return true;
}

void FreeToolCursors() { Cursors().clear(); }
