// The body editor's layout tools: several selected controls, the selection
// band, group drags with snapping, the grid and the guide lines.
#include <algorithm>

#include <QPainter>

#include "controls/skin_control.h"
#include "document/skin_mode.h"
#include "panes/body_editor_view.h"
#include "panes/layout_geometry.h"
#include "model/undo_steps.h"
#include "shell/layout_commands.h"
#include "model/settings.h"

using namespace BodyGeometry;

namespace {

// A band smaller than this (both sides, view pixels) is a click on the body.
constexpr int kMinBand = 3;
// Grid lines closer than this on screen are not drawn.
constexpr int kMinGridSpacing = 4;

int GridSize()
{
    CSettings& settings = CSettings::Instance();
    if (!settings.ShowsGrid())
        return 0;
    return std::clamp<int>(settings.GridSize(), LayoutGeometry::kMinGrid, LayoutGeometry::kMaxGrid);
}

bool SnapsToGuides() { return CSettings::Instance().SnapsToGuides(); }

} // namespace

void CBodyEditorView::PressOnControl(CSkinControl* control, Qt::KeyboardModifiers mods)
{
    m_collapseOnRelease = false;
    if (mods & Qt::ShiftModifier) {
        ToggleInSelection(control);
        return;
    }
    // Pressing one of several selected controls keeps them all, to drag them together.
    if (m_mode->IsSelected(control) && m_mode->Selection().size() > 1)
        m_collapseOnRelease = true;
    else
        SelectControl(control);
    StartDrag(control);
}

void CBodyEditorView::SelectForMenu(CSkinControl* control)
{
    // The control menu acts on the control under the mouse; a selection it belongs to stays.
    if (m_mode->IsSelected(control))
        m_mode->SetSelection(m_mode->Selection(), control);
    else
        SelectControl(control);
}

void CBodyEditorView::ToggleInSelection(CSkinControl* control)
{
    std::vector<CSkinControl*> selection = m_mode->Selection();
    const auto at = std::find(selection.begin(), selection.end(), control);
    if (at != selection.end())
        selection.erase(at);
    else
        selection.push_back(control);
    m_mode->SetSelection(selection, m_mode->SelectedControl());
    viewport()->update();
    FollowSelection();
}

void CBodyEditorView::StartDrag(CSkinControl* control)
{
    m_dragged = control;
    m_dragRect = m_startRect = control->GetRect();
    m_dragGroup.clear();
    m_guideX.reset();
    m_guideY.reset();
    m_dragGroup.push_back({control, m_startRect});
    // A move takes the other unlocked selected controls along; a resize only the grabbed one.
    if (m_grab == GrabMove && m_mode->IsSelected(control))
        for (CSkinControl* c : MovableSelection())
            if (c != control)
                m_dragGroup.push_back({c, c->GetRect()});
}

CRect CBodyEditorView::GroupRect(const SDragItem& item) const
{
    if (item.control == m_dragged)
        return m_dragRect;
    const int dx = m_dragRect.left - m_startRect.left;
    const int dy = m_dragRect.top - m_startRect.top;
    return {item.start.left + dx, item.start.top + dy, item.start.right + dx, item.start.bottom + dy};
}

CRect CBodyEditorView::DragBounds() const
{
    std::vector<CRect> rects;
    for (const SDragItem& item : m_dragGroup)
        rects.push_back(GroupRect(item));
    return rects.empty() ? m_dragRect : LayoutGeometry::BoundingRect(rects);
}

CRect CBodyEditorView::DragTo(const QPoint& p, Qt::KeyboardModifiers mods)
{
    const CViewMapping map = Mapping();
    CRect next = BodyGeometry::DragRect(m_dragRect, m_grab, map.ToBodyX(p.x()), map.ToBodyY(p.y()), m_grabOffset,
                                        m_bodySize.cx, m_bodySize.cy);
    m_guideX.reset();
    m_guideY.reset();
    // Ctrl held during the drag, or snapping turned off, lets the control go anywhere;
    // the grid is then only drawn. (Alt does the same where the desktop leaves it to
    // programs; most take Alt+drag to move windows.) A press with Ctrl zooms instead,
    // so the key counts from the press on.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && SnapsToGuides()) {
        std::vector<CRect> others;
        for (const CSkinControl* c : m_mode->GetPlacedControls())
            if (std::none_of(m_dragGroup.begin(), m_dragGroup.end(), [c](const SDragItem& i) { return i.control == c; }))
                others.push_back(c->GetRect());
        LayoutGeometry::CSnapTargets targets = LayoutGeometry::SnapTargets(others, m_bodySize);
        targets.xs.insert(targets.xs.end(), m_guides.xs.begin(), m_guides.xs.end());
        targets.ys.insert(targets.ys.end(), m_guides.ys.begin(), m_guides.ys.end());
        const LayoutGeometry::CSnapResult snapped =
            LayoutGeometry::Snap(next, m_grab, targets, m_scale, GridSize(), m_bodySize);
        next = snapped.rect;
        m_guideX = snapped.guideX;
        m_guideY = snapped.guideY;
    }
    if (m_grab != GrabMove || m_dragGroup.size() < 2)
        return next;
    // The group moves as far as its bounding rectangle may.
    std::vector<CRect> starts;
    for (const SDragItem& item : m_dragGroup)
        starts.push_back(item.start);
    const int dx = next.left - m_startRect.left;
    const int dy = next.top - m_startRect.top;
    const CPoint d = LayoutGeometry::ClampGroupMove(starts, dx, dy, m_bodySize);
    if (d.x != dx)
        m_guideX.reset();
    if (d.y != dy)
        m_guideY.reset();
    return {m_startRect.left + d.x, m_startRect.top + d.y, m_startRect.right + d.x, m_startRect.bottom + d.y};
}

void CBodyEditorView::EndDrag()
{
    CSkinControl* control = m_dragged;
    std::vector<SRectChange> changes;
    for (const SDragItem& item : m_dragGroup)
        changes.push_back({item.control, item.start, GroupRect(item)});
    const bool moved = m_dragRect != m_startRect;
    m_dragged = nullptr;
    m_dragGroup.clear();
    m_guideX.reset();
    m_guideY.reset();
    if (!moved && m_collapseOnRelease) {
        SelectControl(control);
        FollowSelection();
    }
    m_collapseOnRelease = false;
    // One control's step is named after its change.
    const std::string name =
        changes.size() > 1 ? (m_grab == GrabMove ? "Move " : "Resize ") + std::to_string(changes.size()) + " controls" : "";
    ApplyRectChanges(name, std::move(changes));
    viewport()->update();
}

void CBodyEditorView::OnArrow(Arrow arrow, bool shift)
{
    if (!m_mode)
        return;
    const std::vector<CSkinControl*> controls = MovableSelection();
    if (controls.empty())
        return;
    std::vector<CRect> rects;
    for (const CSkinControl* c : controls)
        rects.push_back(c->GetRect());
    std::vector<SRectChange> changes;
    if (shift) {
        // Each control grows or shrinks on its own, each stopping at the border.
        for (std::size_t i = 0; i < controls.size(); ++i)
            changes.push_back({controls[i], rects[i], ArrowRect(rects[i], arrow, true, m_bodySize.cx, m_bodySize.cy)});
    } else {
        // The group moves by one pixel while its bounding rectangle stays inside.
        const CRect box = LayoutGeometry::BoundingRect(rects);
        const CRect moved = ArrowRect(box, arrow, false, m_bodySize.cx, m_bodySize.cy);
        const int dx = moved.left - box.left, dy = moved.top - box.top;
        for (std::size_t i = 0; i < controls.size(); ++i)
            changes.push_back({controls[i], rects[i],
                               {rects[i].left + dx, rects[i].top + dy, rects[i].right + dx, rects[i].bottom + dy}});
    }
    const std::string name =
        controls.size() > 1 ? (shift ? "Resize " : "Move ") + std::to_string(controls.size()) + " controls" : "";
    // Moves and resizes are steps of their own, each merging only with its kind.
    ApplyRectChanges(name, std::move(changes), shift ? kNudgeResizeStep : kNudgeStep);
    viewport()->update();
    if (controls.size() == 1)
        ShowRectInStatus(controls[0]->GetRect());
}

// --- The selection band

void CBodyEditorView::StartBand(const QPoint& p, bool adds)
{
    m_banding = true;
    m_bandAdds = adds;
    m_bandStart = m_bandEnd = p;
    viewport()->setCursor(Qt::CrossCursor);
}

void CBodyEditorView::EndBand()
{
    m_banding = false;
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->update();
    const QRect band = QRect(m_bandStart, m_bandEnd).normalized();
    // A click on empty body selects nothing, as in every editor; with Shift (adding)
    // it keeps what is selected.
    if (band.width() < kMinBand && band.height() < kMinBand) {
        if (!m_bandAdds)
            SelectNothing();
        return;
    }
    const auto& placed = m_mode->GetPlacedControls();
    std::vector<CRect> frames;
    for (const CSkinControl* c : placed) {
        const QRect r = PaintedArea(c->GetRect()); // the frame's pixels, right and bottom included
        frames.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    std::vector<CSkinControl*> selection;
    if (m_bandAdds)
        selection = m_mode->Selection();
    for (int i : LayoutGeometry::TouchedBy(frames, {band.left(), band.top(), band.right() + 1, band.bottom() + 1}))
        selection.push_back(placed[static_cast<std::size_t>(i)]);
    m_mode->SetSelection(selection, m_bandAdds ? m_mode->SelectedControl() : nullptr);
    FollowSelection();
}

// --- Painting

void CBodyEditorView::PaintGrid(QPainter& painter, const QRect& exposed) const
{
    const int grid = GridSize();
    if (grid <= 0 || grid * m_scale < kMinGridSpacing)
        return;
    const CViewMapping map = Mapping();
    const QRect area = exposed.intersected(DocumentArea());
    if (area.isEmpty())
        return;
    QPen pen(QColor(128, 128, 128, 110), 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const int firstX = std::max(0, static_cast<int>((area.left() + map.scrollX) / m_scale / grid) * grid);
    const int firstY = std::max(0, static_cast<int>((area.top() + map.scrollY) / m_scale / grid) * grid);
    for (int x = firstX; x <= m_bodySize.cx && map.ToViewX(x) <= area.right(); x += grid)
        painter.drawLine(map.ToViewX(x), area.top(), map.ToViewX(x), area.bottom());
    for (int y = firstY; y <= m_bodySize.cy && map.ToViewY(y) <= area.bottom(); y += grid)
        painter.drawLine(area.left(), map.ToViewY(y), area.right(), map.ToViewY(y));
}

void CBodyEditorView::PaintGuides(QPainter& painter) const
{
    if (m_banding) {
        QPen pen(Qt::black, 0, Qt::DashLine);
        pen.setCosmetic(true);
        const QRect band = QRect(m_bandStart, m_bandEnd).normalized();
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        PaintFrame(painter, CRect{band.left(), band.top(), band.right(), band.bottom()}, pen);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!m_dragged || (!m_guideX && !m_guideY))
        return;
    const QRect document = DocumentArea();
    QPen pen(QColor(0, 170, 255), 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const CViewMapping map = Mapping();
    if (m_guideX)
        painter.drawLine(map.ToViewX(*m_guideX), document.top(), map.ToViewX(*m_guideX), document.bottom());
    if (m_guideY)
        painter.drawLine(document.left(), map.ToViewY(*m_guideY), document.right(), map.ToViewY(*m_guideY));
}
