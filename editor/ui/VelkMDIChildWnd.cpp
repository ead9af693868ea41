#include "editor/ui/VelkMDIChildWnd.h"

#include "editor/ui/LabelCommands.h"
#include "editor/ui/VelkView.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/CFormat.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int kRulerThickness = 30;

QColor FromColorRef(velk::ColorRef c) { return QColor(velk::RedOf(c), velk::GreenOf(c), velk::BlueOf(c)); }

constexpr velk::ColorRef kPaperStrip = 0x80FFFF;
constexpr velk::ColorRef kLengthText = 0x201050;

} // namespace

CRulerBar::CRulerBar(Qt::Orientation orientation, CVelkView* view, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_view(view)
{
    setObjectName(IsHorizontal() ? QStringLiteral("RulerH") : QStringLiteral("RulerV"));
    if (IsHorizontal())
        setFixedHeight(kRulerThickness);
    else
        setFixedWidth(kRulerThickness);
}

float CRulerBar::DotsPerMm() const
{
    const CVelkDoc* doc = m_view ? m_view->GetLabelDocument() : nullptr;
    if (!doc)
        return 0.0f;
    return IsHorizontal() ? doc->m_fDotsPerMmX : doc->m_fDotsPerMmY;
}

int CRulerBar::PaperStart() const
{
    const QRect paper = m_view->PaperPixels();
    const QPoint p = mapFromGlobal(m_view->mapToGlobal(paper.topLeft()));
    return IsHorizontal() ? p.x() : p.y();
}

int CRulerBar::PaperEnd() const
{
    const QRect paper = m_view->PaperPixels();
    const QPoint corner(paper.left() + paper.width(), paper.top() + paper.height());
    const QPoint p = mapFromGlobal(m_view->mapToGlobal(corner));
    return IsHorizontal() ? p.x() : p.y();
}

std::string CRulerBar::LengthText() const
{
    const float dotsPerMm = DotsPerMm();
    if (dotsPerMm <= 0.0f)
        return std::string();
    const int pixels = PaperEnd() - PaperStart();
    return velk::FormatC("%.2f", static_cast<double>(static_cast<float>(pixels) / dotsPerMm * m_view->Zoom()));
}

void CRulerBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);

    const float dotsPerMm = DotsPerMm();
    if (dotsPerMm <= 0.0f)
        return;
    const int start = PaperStart();
    const int end = PaperEnd();
    if (end <= start)
        return;
    const bool h = IsHorizontal();
    // a rectangle given along the bar (a..b) and across it (c..d)
    auto span = [h](int a, int b, int c, int d) { return h ? QRect(a, c, b - a, d - c) : QRect(c, a, d - c, b - a); };
    auto line = [&p, h](int along, int from, int to) {
        if (h)
            p.drawLine(along, from, along, to);
        else
            p.drawLine(from, along, to, along);
    };

    // the paper strip, sunken, and a groove under it
    const QRect strip = span(start - 1, end + 1, 12, 19);
    p.fillRect(strip, FromColorRef(kPaperStrip));
    p.setPen(pal.color(QPalette::Dark));
    line(start - 1, 12, 19);
    p.setPen(pal.color(QPalette::Light));
    line(end, 12, 19);
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(span(start, end, 25, 27).adjusted(0, 0, -1, -1));

    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(11);
    p.setFont(f);
    auto text = [&p, h](int along, const QString& s, const QColor& colour) {
        p.setPen(colour);
        if (h) {
            p.drawText(along + 1, 10, s);
        } else {
            // running upward beside the bar
            p.save();
            p.translate(10, along - 1);
            p.rotate(-90);
            p.drawText(0, 0, s);
            p.restore();
        }
    };
    text(start, QStringLiteral("0"), Qt::black);
    const QString length = QString::fromStdString(LengthText());
    text(end, length, FromColorRef(kLengthText));

    // ticks: Q pixels between numbered ticks, q between small ones; the
    // numbers follow the zoom, the spacing does not
    const int bigStep = static_cast<int>(dotsPerMm * 10.0f);
    const int smallStep = bigStep / 10;
    if (smallStep <= 0)
        return;
    p.setPen(Qt::black);
    const int textRoom = p.fontMetrics().horizontalAdvance(length) + 4;
    auto ticks = [&](float from) {
        for (int i = 0; i < 10; ++i) {
            const int pos = static_cast<int>(from) + i * smallStep;
            if (pos >= end)
                break;
            line(pos, i % 5 == 0 ? 11 : 15, 18);
        }
    };
    ticks(static_cast<float>(start));
    for (int k = 1; static_cast<float>(k * bigStep) < static_cast<float>(end - start); ++k) {
        const float pos = static_cast<float>(start) + static_cast<float>(k * bigStep);
        const double mm = static_cast<double>(static_cast<float>(k * bigStep) * m_view->Zoom() / dotsPerMm);
        const QString number = QString::fromStdString(velk::FormatC("%.0f", mm));
        if (static_cast<int>(pos) + p.fontMetrics().horizontalAdvance(number) < end - (h ? 0 : textRoom))
            text(static_cast<int>(pos), number, Qt::black);
        p.setPen(Qt::black);
        ticks(pos);
    }
}

CVelkMDIChildWnd::CVelkMDIChildWnd(CVelkDoc& doc)
{
    setObjectName(QStringLiteral("LabelWindow"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new QScrollArea(this);
    m_area->setBackgroundRole(QPalette::Dark);
    m_view = new CVelkView;
    doc.AddView(m_view);
    m_area->setWidget(m_view);
    m_rulerH = new CRulerBar(Qt::Horizontal, m_view, this);
    m_rulerV = new CRulerBar(Qt::Vertical, m_view, this);
    auto* corner = new QWidget(this);
    corner->setFixedSize(kRulerThickness, kRulerThickness);
    layout->addWidget(corner, 0, 0);
    layout->addWidget(m_rulerH, 0, 1);
    layout->addWidget(m_rulerV, 1, 0);
    layout->addWidget(m_area, 1, 1);
    CRulerBar* top = m_rulerH;
    CRulerBar* left = m_rulerV;
    QObject::connect(m_area->horizontalScrollBar(), &QScrollBar::valueChanged, top, [top] { top->update(); });
    QObject::connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, left, [left] { left->update(); });
    m_view->m_onLayout = [top, left] {
        top->update();
        left->update();
    };
    m_view->OnDocumentHint(HINT_RELAYOUT, nullptr);
    // the window's focus goes to the view (the zoom combo follows it)
    setFocusProxy(m_view);
    resize(900, 620);
    if (theApp.m_pMainWnd)
        InstallLabelWindowCommands(*theApp.m_pMainWnd);
}

velk::View* CVelkMDIChildWnd::ActiveLabelView() { return m_view; }

CVelkDoc* CVelkMDIChildWnd::Document() const { return m_view->GetLabelDocument(); }
