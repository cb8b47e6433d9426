/*
 * Shows a picture with outlined zones, lets the user pick one by mouse or through a screen reader,
 * and hands the choice to a dialog that then closes. Zones stay in picture coordinates throughout:
 * PicturePoint converts mouse positions to them, and ZoneRect converts back to the widget's own.
 * Mouse presses and accessible actions both end in ChooseZone, whose zoneClicked signal makes the
 * dialog store the zone and accept. The zones are not widgets, so each gets a hand-made accessible
 * object, created on demand and released by the picture.
 */
#include "panes/select_control_dialog.h"

#include <cmath>

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>

#include "panes/dialog_placement.h"

namespace {

// The width is in picture pixels: outlines are drawn at full size and shrink together with the
// picture.
QPen ZonePen(const QColor& colour, Qt::PenStyle style)
{
    QPen pen(colour, 2, style, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    return pen;
}

void Outline(QPainter& p, const CRect& r)
{
    // A polyline does not close itself, so the first corner is repeated at the end.
    const QPointF pts[] = {{double(r.left), double(r.top)}, {double(r.right), double(r.top)},
                           {double(r.right), double(r.bottom)}, {double(r.left), double(r.bottom)},
                           {double(r.left), double(r.top)}};
    p.drawPolyline(pts, 5);
}

// One zone of the picture as a screen reader sees it: a button named after the
// control or menu it chooses, pressed to choose it.
class CZoneAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CZoneAccessible(CZonePicture* picture, int index) : m_picture(picture), m_index(index) {}

    int Index() const { return m_index; }

    // An accessibility client may hold on to this object, so the picture is watched through a
    // QPointer and the index is checked before the zone is read.
    bool isValid() const override { return m_picture && m_index < static_cast<int>(m_picture->Zones().size()); }
    // There is no QObject behind a zone, which is why it is registered by hand and known by its
    // id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_picture ? m_picture->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_picture); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_picture->ZoneName(m_index);
        if (t == QAccessible::Description)
            return m_picture->Zones()[static_cast<std::size_t>(m_index)].IsGroup()
                       ? QStringLiteral("Selects the menu's group in the skin tree")
                       : QStringLiteral("Selects the control in the skin tree");
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Screen readers expect screen coordinates; ZoneRect has already applied the scale.
        const QRect r = m_picture->ZoneRect(m_index);
        return QRect(m_picture->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            s.invalid = true;
        else
            s.hotTracked = m_picture->HoveredZone() == m_index;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two base classes the action part lies at its own address, and a
        // plain void pointer to this object would not point to it.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Takes the same route as a mouse click, so it also closes the dialog.
        if (name == pressAction() && isValid())
            m_picture->ChooseZone(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CZonePicture> m_picture;
    int m_index;
};

// The picture, whose children are its zones in list order.
class CZonePictureAccessible : public QAccessibleWidget
{
public:
    explicit CZonePictureAccessible(CZonePicture* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    int childCount() const override { return static_cast<int>(Picture()->Zones().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Goes through the id so that repeated calls return the same object for a zone.
        return QAccessible::accessibleInterface(Picture()->AccessibleIdOfZone(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* zone = dynamic_cast<const CZoneAccessible*>(child);
        // The parent check turns away zones that belong to another picture.
        return zone && zone->parent() == this ? zone->Index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // From screen to widget to picture coordinates, so the hit test agrees with the mouse
        // handlers at any scale.
        const QPoint p = Picture()->PicturePoint(QPointF(Picture()->mapFromGlobal(QPoint(x, y))));
        const int index = HitTestZones(Picture()->Zones(), p.x(), p.y());
        return index >= 0 ? child(index) : nullptr;
    }

private:
    CZonePicture* Picture() const { return static_cast<CZonePicture*>(widget()); }
};

QAccessibleInterface* ZonePictureFactory(const QString& className, QObject* object)
{
    // Qt asks its factories by class name; null leaves the object to the others.
    if (className == QLatin1String("CZonePicture"))
        if (auto* picture = qobject_cast<CZonePicture*>(object))
            return new CZonePictureAccessible(picture);
    return nullptr;
}

} // namespace

CZonePicture::~CZonePicture()
{
    // Registered interfaces belong to Qt's accessibility cache, and with no QObject behind them
    // nothing else would remove them. An id of 0 marks a zone that was never asked for.
    for (QAccessible::Id id : m_accessibleIds)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QRect CZonePicture::ZoneRect(int index) const
{
    const CRect& r = m_zones[static_cast<std::size_t>(index)].rect;
    // Grows outwards to whole pixels, so scaling never cuts a zone short: at 0.5 the span 3 to 8
    // becomes 1.5 to 4 and is returned as 1 to 4. The index must be valid, as it is not checked
    // here.
    return QRectF(QPointF(r.left, r.top) * m_scale, QPointF(r.right, r.bottom) * m_scale).toAlignedRect();
}

QString CZonePicture::ZoneName(int index) const
{
    const SelectZone& zone = m_zones[static_cast<std::size_t>(index)];
    if (!zone.IsGroup())
        return QString::fromStdString(zone.controlId);
    // "Menu|File" is the File menu.
    const QString path = QString::fromStdString(zone.groupPath);
    return path.section(u'|', -1) + QStringLiteral(" menu");
}

void CZonePicture::ChooseZone(int index)
{
    // An index outside the list is ignored, without a signal or a change of highlight.
    if (index < 0 || index >= static_cast<int>(m_zones.size()))
        return;
    SetHovered(index);
    emit zoneClicked(index);
}

QAccessible::Id CZonePicture::AccessibleIdOfZone(int index)
{
    // The zones are set once in the constructor, so this sizes the list on the first call and
    // leaves it alone afterwards. Resetting it later would lose ids that the destructor has to
    // release.
    if (m_accessibleIds.size() != m_zones.size())
        m_accessibleIds.assign(m_zones.size(), 0);
    QAccessible::Id& id = m_accessibleIds[static_cast<std::size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CZoneAccessible(this, index));
    return id;
}

CZonePicture::CZonePicture(const QImage& picture, std::vector<SelectZone> zones, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_zones(std::move(zones)),
      m_controlPen(ZonePen(QColor(0, 0, 160), Qt::SolidLine)), m_groupPen(ZonePen(QColor(0, 0, 160), Qt::DashLine)),
      m_hoverControlPen(ZonePen(QColor(255, 255, 0), Qt::SolidLine)),
      m_hoverGroupPen(ZonePen(QColor(255, 255, 0), Qt::DashLine))
{
    // A static local runs its initialiser once, so the factory is installed with the first picture
    // and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&ZonePictureFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFixedSize(m_picture.size());
    // Needed for the highlight to follow the mouse with no button pressed.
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
    // Only the widget shrinks. A picture of 800 by 600 at 0.75 takes 600 by 450 on the screen,
    // while the zones and Render keep the full size.
    setFixedSize((QSizeF(m_picture.size()) * scale).toSize());
}

QPoint CZonePicture::PicturePoint(const QPointF& position) const
{
    // Undoes the scale: at 0.75 the widget position (300, 150) is (400, 200) in the picture. The
    // scale must therefore not be zero.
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
    // Outlines are already part of the rendered image, so picture and outlines are scaled in one
    // go and stay aligned.
    p.drawImage(rect(), Render());
}

void CZonePicture::SetHovered(int index)
{
    // -1 means that no zone is highlighted, which is also what the hit test gives between zones.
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
    // Sets m_hovered from the press position, and the lines below choose by it; a press outside
    // the zones only clears the highlight.
    SetHovered(HitTestZones(m_zones, pos.x(), pos.y()));
    if (m_hovered >= 0)
        ChooseZone(m_hovered);
}

CSelectControlDialog::CSelectControlDialog(const CHostCatalog& catalog, int groupControlsBy, QWidget* parent,
                                           const QImage& picture)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select control"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Built at scale 1, so the size read below is the full one. The dialog owns the picture as its
    // parent.
    m_picture = new CZonePicture(picture, BuildSelectZones(catalog, groupControlsBy), this);
    m_picture->move(7, 7);
    // On a screen too small for the picture at full size it shrinks, so that the
    // whole dialog stays on the screen.
    const QSize full(m_picture->width() + 14, m_picture->height() + 14);
    // The 14 is the 7-pixel margin on both sides. The margins do not shrink, so the full size with
    // them and the bare picture size are passed separately, and the dialog's size is then taken
    // from the scaled picture.
    m_picture->SetScale(FittingScale(full, picture.size(), ClientRoomOnScreen(this, parent)));
    setFixedSize(m_picture->width() + 14, m_picture->height() + 14);
    CentreOver(this, parent);
    connect(m_picture, &CZonePicture::zoneClicked, this, [this](int index) {
        // Stored before accept, so that the choice is there when the dialog's result is handled.
        // Closing the dialog any other way leaves it empty.
        m_choice = m_picture->Zones()[static_cast<std::size_t>(index)];
        accept();
    });
}
