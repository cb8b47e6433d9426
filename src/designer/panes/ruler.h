#pragma once

#include <optional>
#include <vector>

#include <QWidget>

// A ruler along one edge of the body editor, marked in body pixels at any zoom.
// Dragging from it into the editor makes a guide; dragging a guide's mark moves
// it, and dragging it back onto the ruler removes it. The ruler only reports:
// whoever holds the guides changes them.
class CRuler : public QWidget
{
    Q_OBJECT

public:
    // Horizontal: the ruler above the editor, whose guides are vertical lines (x).
    explicit CRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation Orientation() const noexcept { return m_orientation; }
    // `scale` screen pixels per body pixel; body pixel 0 is at `origin` of the
    // ruler's own coordinates; the body is `length` pixels long.
    void SetView(double scale, int origin, int length);
    void SetGuides(std::vector<int> guides);
    const std::vector<int>& Guides() const noexcept { return m_guides; }
    // The mouse's place over the editor, marked on the ruler (none: not over it).
    void SetMarker(std::optional<int> bodyPos);

    // The body pixel under ruler coordinate `pos` along the ruler, and back.
    int BodyAt(int pos) const noexcept;
    int RulerAt(int bodyPos) const noexcept;

    // The size across the ruler.
    int Thickness() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // While a guide is dragged: where it is, and whether it would be kept there.
    void GuideDragged(int bodyPos, bool kept);
    void GuideDragEnded();
    void GuideAdded(int bodyPos);
    void GuideMoved(int index, int bodyPos);
    void GuideRemoved(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation m_orientation;
    double m_scale = 1.0;
    int m_origin = 0;
    int m_length = 0;
    std::vector<int> m_guides;
    std::optional<int> m_marker;
    // The drag under way: the guide's index (-1 for a new one) and place.
    std::optional<int> m_dragIndex;
    int m_dragPos = 0;

    int Along(const QPoint& p) const noexcept;
    // True when `p` lies past the ruler's inner edge, over the editor.
    bool OverEditor(const QPoint& p) const noexcept;
    int ClampedBody(int pos) const noexcept;
};
