#include "panes/select_control_dialog.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "panes/dialog_placement.h"

namespace {

QPen ZonePen(const QColor& colour, Qt::PenStyle style)
{
    QPen pen(colour, 2, style, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    return pen;
}

void Outline(QPainter& p, const CRect& r)
{
    const QPointF pts[] = {{double(r.left), double(r.top)}, {double(r.right), double(r.top)},
                           {double(r.right), double(r.bottom)}, {double(r.left), double(r.bottom)},
                           {double(r.left), double(r.top)}};
    p.drawPolyline(pts, 5);
}

} // namespace

CZonePicture::CZonePicture(const QImage& picture, std::vector<SelectZone> zones, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_zones(std::move(zones)),
      m_controlPen(ZonePen(QColor(0, 0, 160), Qt::SolidLine)), m_groupPen(ZonePen(QColor(0, 0, 160), Qt::DashLine)),
      m_hoverControlPen(ZonePen(QColor(255, 255, 0), Qt::SolidLine)),
      m_hoverGroupPen(ZonePen(QColor(255, 255, 0), Qt::DashLine))
{
    setFixedSize(m_picture.size());
    setMouseTracking(true);
    setObjectName(QStringLiteral("zonePicture"));
    setAccessibleName(QStringLiteral("Auralis main window"));
    setAccessibleDescription(QStringLiteral("Click a control of the picture to select it"));
    // Everything is painted from the off-screen image; no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CZonePicture::SetScale(double scale)
{
    m_scale = scale;
    setFixedSize((QSizeF(m_picture.size()) * scale).toSize());
}

QPoint CZonePicture::PicturePoint(const QPointF& position) const
{
    return {int(std::floor(position.x() / m_scale)), int(std::floor(position.y() / m_scale))};
}

QImage CZonePicture::Render() const
{
    QImage image(m_picture.size(), QImage::Format_RGB32);
    QPainter p(&image);
    p.drawImage(0, 0, m_picture);
    for (int i = 0; i < static_cast<int>(m_zones.size()); ++i) {
        if (i == m_hovered)
            continue;
        p.setPen(m_zones[i].IsGroup() ? m_groupPen : m_controlPen);
        Outline(p, m_zones[i].rect);
    }
    // The hovered zone last, so its outline is never covered by a neighbour's.
    if (m_hovered >= 0 && m_hovered < static_cast<int>(m_zones.size())) {
        p.setPen(m_zones[m_hovered].IsGroup() ? m_hoverGroupPen : m_hoverControlPen);
        Outline(p, m_zones[m_hovered].rect);
    }
    return image;
}

void CZonePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), Render());
}

void CZonePicture::SetHovered(int index)
{
    m_hovered = index;
    update();
}

void CZonePicture::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = PicturePoint(event->position());
    SetHovered(HitTestZones(m_zones, pos.x(), pos.y()));
}

void CZonePicture::leaveEvent(QEvent*)
{
    SetHovered(-1);
}

void CZonePicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press itself reports where the mouse is, also when no move came first.
    const QPoint pos = PicturePoint(event->position());
    SetHovered(HitTestZones(m_zones, pos.x(), pos.y()));
    if (m_hovered >= 0)
        emit zoneClicked(m_hovered);
}

CSelectControlDialog::CSelectControlDialog(const CHostCatalog& catalog, int groupControlsBy, QWidget* parent,
                                           const QImage& picture)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select control"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_picture = new CZonePicture(picture, BuildSelectZones(catalog, groupControlsBy), this);
    m_picture->move(7, 7);
    // On a screen too small for the picture at full size it shrinks, so that the
    // whole dialog stays on the screen.
    const QSize full(m_picture->width() + 14, m_picture->height() + 14);
    m_picture->SetScale(FittingScale(full, picture.size(), ClientRoomOnScreen(this, parent)));
    setFixedSize(m_picture->width() + 14, m_picture->height() + 14);
    connect(m_picture, &CZonePicture::zoneClicked, this, [this](int index) {
        m_choice = m_picture->Zones()[static_cast<std::size_t>(index)];
        accept();
    });
}
