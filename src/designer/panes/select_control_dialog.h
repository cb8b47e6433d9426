#pragma once

#include <optional>
#include <vector>

#include <QAccessible>
#include <QDialog>
#include <QImage>
#include <QPen>

#include "catalog/host_catalog.h"
#include "catalog/select_zones.h"
#include "panes/host_window_picture.h"

// The host window picture with every zone outlined; follows the mouse and
// reports a click on a zone.
class CZonePicture : public QWidget
{
    Q_OBJECT

public:
    CZonePicture(const QImage& picture, std::vector<SelectZone> zones, QWidget* parent = nullptr);
    ~CZonePicture() override;

    const std::vector<SelectZone>& Zones() const { return m_zones; }
    int HoveredZone() const { return m_hovered; }
    // The whole picture drawn off-screen at its own size; painting copies it to the
    // screen in one step, at Scale().
    QImage Render() const;
    // Below 1 on a screen too small for the picture at full size; the zones keep
    // their picture coordinates.
    void SetScale(double scale);
    double Scale() const { return m_scale; }
    // A position in the control as a picture coordinate.
    QPoint PicturePoint(const QPointF& position) const;
    // A zone's rectangle in the control's coordinates.
    QRect ZoneRect(int index) const;
    // What a screen reader reads for a zone: the control id, or "File menu".
    QString ZoneName(int index) const;
    // Chooses a zone as a click on it does.
    void ChooseZone(int index);
    // The accessible interface of a zone, one child of the picture's, made on first use.
    QAccessible::Id AccessibleIdOfZone(int index);

signals:
    void zoneClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_picture;
    std::vector<SelectZone> m_zones;
    int m_hovered = -1;
    double m_scale = 1.0;
    std::vector<QAccessible::Id> m_accessibleIds;
    QPen m_controlPen, m_groupPen, m_hoverControlPen, m_hoverGroupPen;

    void SetHovered(int index);
};

// "Select control": a click on a control's rectangle chooses that control, a
// click on a menu title that menu's group; the dialog then closes (accepted).
// Escape or the close box closes it without a choice.
class CSelectControlDialog : public QDialog
{
    Q_OBJECT

public:
    // `groupControlsBy` is the tree's grouping setting (0 by the host's
    // interface, 1 by type); by type there are no menu groups to choose.
    CSelectControlDialog(const CHostCatalog& catalog, int groupControlsBy, QWidget* parent = nullptr,
                         const QImage& picture = HostWindowPicture());

    const std::vector<SelectZone>& Zones() const { return m_picture->Zones(); }
    CZonePicture* Picture() const { return m_picture; }

    // The chosen zone: a control id, or (for a menu title) a group path such as "Menu|File".
    const std::optional<SelectZone>& Choice() const { return m_choice; }

private:
    CZonePicture* m_picture = nullptr;
    std::optional<SelectZone> m_choice;
};
