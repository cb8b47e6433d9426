#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPen>
#include <QPoint>
#include <QRect>

#include "base/geometry.h"
#include "panes/body_editor_geometry.h"
#include "panes/mode_guides.h"
#include "panes/resize_handles.h"

class CProjectDocument;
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
    explicit CBodyEditorView(CProjectDocument& document, QWidget* parent = nullptr);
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
    // A screen reader chose these controls: they become the selection, `current`
    // the one commands act on.
    void SelectFromAccessibility(std::vector<CSkinControl*> controls, CSkinControl* current);
    const CRect& DragRect() const noexcept { return m_dragRect; }
    // The guide lines of the snap that holds during a drag, in body pixels.
    std::optional<int> GuideX() const noexcept { return m_guideX; }
    std::optional<int> GuideY() const noexcept { return m_guideY; }
    CProjectDocument& Document() const noexcept { return m_document; }
    // The guides of the mode shown, which dragged controls snap to as well.
    void SetGuides(const CModeGuides& guides) { m_guides = guides; }
    // The resize handles of the selected control, in view pixels (none unless one
    // unlocked control is selected).
    std::vector<ResizeHandles::CHandle> Handles() const;

signals:
    // The rectangle being dragged or nudged, for the status bar's position and size.
    void RectShown(const CRect& rect);
    // Ctrl+Tab: the focus goes over to the other pane.
    void OtherPaneWanted(bool backward);
    // A double-click on a control (now the selected one) asks for its properties.
    void ControlDoubleClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CProjectDocument& m_document;
    CSkinMode* m_mode = nullptr;
    CSize m_bodySize{1, 1};
    double m_scale = 1.0;
    QPen m_framePen;
    QPen m_frameBasePen;
    QPen m_selectedPen;
    QPen m_selectedInnerPen;

    CSkinControl* m_dragged = nullptr;
    CRect m_dragRect;
    QPoint m_dragPoint; // the mouse's last place in a drag, for a snap key pressed without a move
    CRect m_startRect;
    CPoint m_grabOffset;
    unsigned m_grab = BodyGeometry::GrabNone;

    std::map<CSkinControl*, QAccessible::Id> m_accessibleIds;

    bool m_zoomTracking = false;
    QPoint m_zoomStart;
    QPoint m_zoomEnd;

    // The layout tools (body_editor_layout.cpp).
    struct SDragItem {
        CSkinControl* control = nullptr;
        CRect start;
    };
    // Every control a drag moves, the grabbed one included.
    std::vector<SDragItem> m_dragGroup;
    CModeGuides m_guides;
    std::optional<int> m_guideX;
    std::optional<int> m_guideY;
    // A press on one control of several selected: without a move it selects that one alone.
    bool m_collapseOnRelease = false;
    // The control under a Ctrl+press: a Ctrl+click on it adds it to the selection or takes it out.
    CSkinControl* m_ctrlPressed = nullptr;
    bool m_banding = false;
    bool m_bandAdds = false;
    QPoint m_bandStart;
    QPoint m_bandEnd;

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
    // Empties the selection (Escape, a click on empty body or canvas) and announces it.
    void SelectNothing();
    void EndDrag();
    void EndZoomTracking();
    void OnTab(bool backward);
    void OnArrow(BodyGeometry::Arrow arrow, bool shift);

    // Selection and group dragging (body_editor_layout.cpp).
    void PressOnControl(CSkinControl* control, Qt::KeyboardModifiers mods);
    void SelectForMenu(CSkinControl* control);
    void ToggleInSelection(CSkinControl* control);
    void StartDrag(CSkinControl* control);
    // The drag rectangle of the grabbed control for the mouse at view point p.
    CRect DragTo(const QPoint& p, Qt::KeyboardModifiers mods);
    // Moves the dragged frame to where the mouse at `p` puts it, snapped unless `mods`
    // say otherwise, and repaints what changed.
    void DragFrameTo(const QPoint& p, Qt::KeyboardModifiers mods);
    CRect GroupRect(const SDragItem& item) const;
    // What the status bar shows during a drag: the rectangle holding every dragged control.
    CRect DragBounds() const;
    void StartBand(const QPoint& p, bool adds);
    void EndBand();
    void PaintGrid(QPainter& painter, const QRect& exposed) const;
    void PaintGuides(QPainter& painter) const;

    // The frame of a body rectangle, `inset` view pixels inside its edge.
    void PaintFrame(QPainter& painter, const CRect& body, const QPen& pen, int inset = 0) const;
    void PaintIdLabel(QPainter& painter, const CSkinControl& control, const QRect& exposed, ColorRef colour) const;
};
