#pragma once

#include <map>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPen>
#include <QPoint>
#include <QRect>

#include "base/geometry.h"
#include "panes/body_editor_geometry.h"

class CMainFrame;
class CSkinControl;
class CSkinMode;
struct CProjectChange;

// The current mode's body bitmap at a whole-number zoom with its placed
// controls, as frames with their ids (layout) or as their images (preview).
// Controls are selected, dragged, resized and nudged here; every change goes
// through a command.
class CBodyEditorView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CBodyEditorView(CMainFrame& frame, QWidget* parent = nullptr);
    // An editor that is not part of a main window (benchmarks, previews).
    explicit CBodyEditorView(QWidget* parent = nullptr);
    ~CBodyEditorView() override;

    // The skin's current mode changed: lay out for its body and zoom, and repaint.
    void ModeChanged();
    // The same for a given mode (nullptr: nothing to show).
    void ShowMode(CSkinMode* mode);
    // The mode's zoom factor changed: apply it around the view's centre.
    void ZoomChanged();
    // The mode's label colours changed.
    void ModeViewChanged();
    // Repaints or lays out again for a change of the project.
    void FollowChange(const CProjectChange& change);

    CSkinMode* Mode() const noexcept { return m_mode; }
    double ZoomScale() const noexcept { return m_scale; }
    BodyGeometry::CViewMapping Mapping() const;
    // The view point of a body point, for callers that place the mouse.
    QPoint ViewPoint(int bodyX, int bodyY) const;
    CSkinControl* DraggedControl() const noexcept { return m_dragged; }
    // The accessible interface of a placed control, made on first use.
    QAccessible::Id AccessibleIdOf(CSkinControl* control);
    const CRect& DragRect() const noexcept { return m_dragRect; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CMainFrame* m_frame = nullptr;
    CSkinMode* m_mode = nullptr;
    CSize m_document{1, 1};
    double m_scale = 1.0;
    QPen m_framePen;
    QPen m_frameBasePen;
    QPen m_selectedPen;
    QPen m_selectedInnerPen;

    CSkinControl* m_dragged = nullptr;
    CRect m_dragRect;
    CRect m_startRect;
    CPoint m_grabOffset;
    unsigned m_grab = BodyGeometry::GrabNone;

    std::map<CSkinControl*, QAccessible::Id> m_accessibleIds;

    bool m_zoomTracking = false;
    QPoint m_zoomStart;
    QPoint m_zoomEnd;

    void Init();
    void ReleaseAccessibleChildren();
    // Tells assistive technology that the selection or its place changed.
    void TellAccessibility();
    void MakePens();
    void UpdateScrollBars();
    void ApplyZoomFactor();
    void SetScroll(CPoint scroll);
    QRect DocumentArea() const;
    QRect ViewRect(const CRect& body) const;
    // The view rectangle a frame and label of `body` can touch.
    QRect PaintedArea(const CRect& body) const;
    BodyGeometry::CHit HitTestAt(const QPoint& p, CSkinControl** control) const;
    void UpdateCursor(const QPoint& p);
    void FollowSelection();
    void ShowRectInStatus(const CRect& rect);
    void SelectControl(CSkinControl* control);
    void EndDrag();
    void EndZoomTracking();
    void OnTab(bool backward);
    void OnArrow(BodyGeometry::Arrow arrow, bool shift);

    // The frame of a body rectangle, `inset` view pixels inside its edge.
    void PaintFrame(QPainter& painter, const CRect& body, const QPen& pen, int inset = 0) const;
    void PaintIdLabel(QPainter& painter, const CSkinControl& control, const QRect& exposed, ColorRef colour) const;
};
