/*
 * Paints a scale of body pixels along one edge and turns mouse drags on it into signals about
 * guides. SetView supplies the mapping that BodyAt and RulerAt apply, and both painting and mouse
 * handling go through those two. A press starts a drag by setting m_dragIndex, moves update
 * m_dragPos and report it, and the release clears the drag and emits the outcome. The guide list
 * itself changes only through SetGuides, so the owner has to answer the signals with a new list.
 */
#include "panes/ruler.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

namespace {

// Screen pixels around a guide's mark that grab it.
constexpr int kGrabPixels = 3;

// The body-pixel step between labelled ticks: the first of 1, 2, 5, 10, 20, 50, ...
// that leaves `minGap` screen pixels between labels.
int MajorStep(double scale, int minGap)
{
    // With a gap of 40, scale 1 gives 50 (20 is too tight), scale 0.5 gives 100 and scale 8 gives
    // 5. The upper bound ends the search when no step is wide enough.
    for (int step = 1; step < 1000000; step *= 10)
        for (int f : {1, 2, 5})
            if (step * f * scale >= minGap)
                return step * f;
    return 1000000;
}

} // namespace

CRuler::CRuler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    setAccessibleName(orientation == Qt::Horizontal ? tr("Top ruler") : tr("Left ruler"));
    setToolTip(tr("Drag from the ruler into the body to make a guide; drag a guide back here to remove it"));
    // Without tracking, move events arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void CRuler::SetView(double scale, int origin, int length)
{
    if (scale == m_scale && origin == m_origin && length == m_length)
        return;
    // BodyAt divides by the scale, so it is kept above zero.
    m_scale = std::max(scale, 1e-3);
    m_origin = origin;
    m_length = std::max(length, 0);
    update();
}

void CRuler::SetGuides(std::vector<int> guides)
{
    if (guides == m_guides)
        return;
    // The order is kept as given, because the signals name a guide by its index in this list.
    m_guides = std::move(guides);
    update();
}

void CRuler::SetMarker(std::optional<int> bodyPos)
{
    if (bodyPos == m_marker)
        return;
    m_marker = bodyPos;
    update();
}

int CRuler::BodyAt(int pos) const noexcept
{
    // Rounds down, not towards zero, so places before the origin come out negative: with origin 20
    // and scale 2, position 19 is body pixel -1, not 0.
    return int(std::floor((pos - m_origin) / m_scale));
}

int CRuler::RulerAt(int bodyPos) const noexcept
{
    // Rounds to the nearest pixel while BodyAt rounds down, so a round trip can lose one: at scale
    // 1.4 and origin 0, body pixel 1 lands on 1, which reads back as 0.
    return m_origin + int(std::lround(bodyPos * m_scale));
}

int CRuler::Thickness() const
{
    return fontMetrics().height() + 8;
}

QSize CRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, Thickness()) : QSize(Thickness(), 200);
}

QSize CRuler::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(0, Thickness()) : QSize(Thickness(), 0);
}

int CRuler::Along(const QPoint& p) const noexcept
{
    return m_orientation == Qt::Horizontal ? p.x() : p.y();
}

bool CRuler::OverEditor(const QPoint& p) const noexcept
{
    // Only the inner edge counts. Qt keeps sending moves to the pressed widget, so positions
    // outside the ruler do arrive here during a drag.
    return m_orientation == Qt::Horizontal ? p.y() >= height() : p.x() >= width();
}

int CRuler::ClampedBody(int pos) const noexcept
{
    // The end is included, so a guide can lie on the body's far edge.
    return std::clamp(BodyAt(pos), 0, std::max(m_length, 0));
}

void CRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int across = horizontal ? height() : width();
    const int along = horizontal ? width() : height();

    // The body's extent, lighter.
    const int from = std::max(0, RulerAt(0));
    const int to = std::min(along, RulerAt(m_length));
    if (to > from)
        painter.fillRect(horizontal ? QRect(from, 0, to - from, across) : QRect(0, from, across, to - from),
                         pal.color(QPalette::Base));

    painter.setPen(pal.color(QPalette::Mid));
    if (horizontal)
        painter.drawLine(0, across - 1, along, across - 1);
    else
        painter.drawLine(across - 1, 0, across - 1, along);

    // The body's length stands for the widest label, taken as at least two digits.
    const int labelWidth = fontMetrics().horizontalAdvance(QString::number(std::max(m_length, 10))) + 8;
    const int major = MajorStep(m_scale, std::max(labelWidth, 40));
    // A fifth of the major step, else half, as long as ticks stay 4 screen pixels apart: 50 is
    // split by 10 and 2 by 1, while 1 is not split.
    const int minor = major % 5 == 0 && major / 5 * m_scale >= 4 ? major / 5 : (major % 2 == 0 && major / 2 * m_scale >= 4 ? major / 2 : major);
    // Starting on a multiple of the minor step keeps the labelled ticks in phase: when the ruler
    // begins at body pixel 37 and the minor step is 10, the first tick is 30.
    const int firstBody = std::max(0, BodyAt(0) / minor * minor);
    const int lastBody = std::min(m_length, BodyAt(along) + 1);
    painter.setPen(pal.color(QPalette::ButtonText));
    QFont small = font();
    painter.setFont(small);
    for (int b = firstBody; b <= lastBody; b += minor) {
        const int at = RulerAt(b);
        const bool isMajor = b % major == 0;
        const int tick = isMajor ? across / 2 : across / 5;
        if (horizontal)
            painter.drawLine(at, across - 1 - tick, at, across - 1);
        else
            painter.drawLine(across - 1 - tick, at, across - 1, at);
        if (!isMajor)
            continue;
        const QString label = QString::number(b);
        if (horizontal) {
            painter.drawText(QRect(at + 2, 0, labelWidth, across / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter, label);
        } else {
            painter.save();
            // After the quarter turn x runs down the ruler and y runs to the left, so the negative
            // y range of the text rectangle puts the label in the outer half, clear of the ticks.
            painter.translate(0, at + 2);
            painter.rotate(90);
            painter.drawText(QRect(0, -across / 2 - 2, labelWidth, across / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter,
                             label);
            painter.restore();
        }
    }

    // Guide marks: small triangles pointing into the editor; the one dragged, bold.
    const auto mark = [&](int bodyPos, const QColor& colour) {
        const int at = RulerAt(bodyPos);
        const int s = std::max(4, across / 3);
        QPolygon triangle;
        if (horizontal)
            triangle << QPoint(at - s, across - 1 - s) << QPoint(at + s, across - 1 - s) << QPoint(at, across - 1);
        else
            triangle << QPoint(across - 1 - s, at - s) << QPoint(across - 1 - s, at + s) << QPoint(across - 1, at);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(triangle);
    };
    const QColor guideColour(0, 160, 220);
    // A dragged guide is left out at its old place and drawn at m_dragPos below. For a new guide
    // the index is -1, which matches none, so every existing mark stays.
    for (std::size_t i = 0; i < m_guides.size(); ++i)
        if (!m_dragIndex || *m_dragIndex != int(i))
            mark(m_guides[i], guideColour);
    if (m_dragIndex)
        mark(m_dragPos, QColor(255, 120, 0));
    if (m_marker) {
        painter.setPen(pal.color(QPalette::Highlight));
        const int at = RulerAt(*m_marker);
        if (horizontal)
            painter.drawLine(at, 0, at, across - 1);
        else
            painter.drawLine(0, at, across - 1, at);
    }
}

void CRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int along = Along(event->position().toPoint());
    // Taken as a new guide unless a mark lies within reach; where marks crowd together, the first
    // in the list is grabbed.
    m_dragIndex = -1;
    for (std::size_t i = 0; i < m_guides.size(); ++i) {
        if (std::abs(RulerAt(m_guides[i]) - along) <= kGrabPixels) {
            m_dragIndex = int(i);
            break;
        }
    }
    m_dragPos = ClampedBody(along);
    update();
}

void CRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragIndex)
        return;
    const QPoint p = event->position().toPoint();
    m_dragPos = ClampedBody(Along(p));
    emit GuideDragged(m_dragPos, OverEditor(p));
    update();
}

void CRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragIndex || event->button() != Qt::LeftButton)
        return;
    const int index = *m_dragIndex;
    const QPoint p = event->position().toPoint();
    const int pos = ClampedBody(Along(p));
    // The drag is over before any signal goes out, so a slot that calls SetGuides or repaints the
    // ruler no longer meets a dragged index. The index is copied above for that reason.
    m_dragIndex.reset();
    update();
    emit GuideDragEnded();
    // A new guide released on the ruler emits neither GuideAdded nor GuideRemoved, as the owner
    // never had it.
    if (OverEditor(p)) {
        if (index < 0)
            emit GuideAdded(pos);
        else
            emit GuideMoved(index, pos);
    } else if (index >= 0) {
        emit GuideRemoved(index); // dragged back onto the ruler
    }
}
