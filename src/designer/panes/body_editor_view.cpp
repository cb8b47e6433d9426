/*
 * Shows a skin mode's body bitmap with its controls on a scrolling, zooming canvas and turns mouse
 * and key input into selections, drags, zooms and commands. The view state is m_scale plus the
 * values of the two scroll bars; painting, hit testing and dragging convert between body and view
 * pixels through Mapping(), which reads both. A left press starts at most one gesture (zoom
 * rectangle, selection band or drag), which lives in members, advances with mouse moves and ends
 * on release. During a drag only the previewed m_dragRect changes, and EndDrag applies the result.
 * After a change of scale, body size or viewport the scroll ranges must be updated before a scroll
 * position is set.
 */
#include "panes/body_editor_view.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>

#include "controls/skin_control.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/body_editor_accessible.h"
#include "panes/control_menu.h"
#include "shell/control_menu_command.h"
#include "panes/image_drop.h"
#include "panes/qt_drawing_surface.h"
#include "panes/skin_tree_view.h"
#include "shell/edit_commands.h"
#include "model/project_document.h"
#include "model/settings.h"

using namespace BodyGeometry;

namespace {

QColor ToColor(ColorRef c) { return QColor(int(ColorRed(c)), int(ColorGreen(c)), int(ColorBlue(c))); }

// White beside a dark colour, black beside a light one.
QColor ContrastTo(ColorRef c)
{
    // Weighted brightness in whole numbers; the weights add up to 1000, so the result stays within
    // 0..255. Pure red gives 299 * 255 / 1000 = 76 and gets white beside it, pure green gives 149
    // and gets black.
    const int luma = (299 * int(ColorRed(c)) + 587 * int(ColorGreen(c)) + 114 * int(ColorBlue(c))) / 1000;
    return luma < 128 ? Qt::white : Qt::black;
}

QPen CosmeticPen(const QColor& colour)
{
    // Width 0 and the cosmetic flag keep the line one device pixel wide whatever transform the
    // painter has.
    QPen pen(colour, 0, Qt::SolidLine);
    pen.setCosmetic(true);
    return pen;
}

constexpr const char* kLabelFace = "Tahoma";

} // namespace

CBodyEditorView::CBodyEditorView(CProjectDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document)
{
    // Init connects to m_document, so it can run only once the initialiser list has bound the
    // reference.
    Init();
}

CBodyEditorView::~CBodyEditorView() { ReleaseAccessibleChildren(); }

void CBodyEditorView::Init()
{
    setObjectName(QStringLiteral("BodyEditor"));
    CBodyEditorAccessible::Install();
    setAccessibleName(QStringLiteral("Body editor"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and UpdateCursor would not run
    // when the mouse merely hovers.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill the canvas around
    // the body itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    // No mode is shown yet, so this makes the pens from the default black and red; ShowMode makes
    // them again from the mode's colours.
    MakePens();
    connect(&m_document, &CProjectDocument::Changed, this, &CBodyEditorView::FollowChange);
    connect(&m_document, &CProjectDocument::SelectionChanged, this, [this](CSkinMode* mode) {
        if (mode == m_mode)
            viewport()->update();
    });
    new CImageDropHandler(*this); // image files dropped on controls and the body
}

// --- Notifications

void CBodyEditorView::FollowChange(const CProjectChange& change)
{
    // A change without a mode concerns every view; one that names a mode matters only while that
    // mode is shown.
    if (change.mode && change.mode != m_mode)
        return;
    switch (change.kind) {
    case CProjectChange::ModeRemoved:
        // The view lets go of the mode here, before TellAccessibility below runs.
        ShowMode(nullptr);
        break;
    case CProjectChange::ModeView:
        ModeViewChanged();
        break;
    case CProjectChange::ImagesRefreshed:
        // A body bitmap edited outside may have another size: lay the editor out for it again.
        if (isVisible())
            ModeChanged();
        break;
    default:
        viewport()->update();
        break;
    }
    TellAccessibility();
}

void CBodyEditorView::ModeChanged()
{
    // Also used to lay out the same mode again: ShowMode reads the body size afresh and clears a
    // running gesture even when the mode stays the same.
    ShowMode(m_document.Project().CurrentMode());
}

// Switches the view to a mode, or to none with null. The drag, band and Ctrl+click state is
// dropped because it can hold pointers to controls of the previous mode.
void CBodyEditorView::ShowMode(CSkinMode* mode)
{
    if (mode != m_mode)
        ReleaseAccessibleChildren();
    m_mode = mode;
    m_dragged = nullptr;
    m_dragGroup.clear();
    m_collapseOnRelease = false;
    m_ctrlPressed = nullptr;
    m_zoomTracking = false;
    m_banding = false;
    // Without a mode or bitmap the body counts as 1 x 1, so the mapping and scroll arithmetic
    // never work with an empty size.
    m_bodySize = {1, 1};
    if (mode && !mode->BodyBitmap().IsEmpty())
        m_bodySize = {mode->BodyBitmap().Width(), mode->BodyBitmap().Height()};
    // Comes after m_bodySize is set, because both the kept scroll position and the scroll ranges
    // are worked out from it.
    ApplyZoomFactor();
    MakePens();
    viewport()->update();
}

void CBodyEditorView::ZoomChanged() { ApplyZoomFactor(); }

void CBodyEditorView::ModeViewChanged()
{
    MakePens();
    viewport()->update();
}

void CBodyEditorView::MakePens()
{
    const ColorRef label = m_mode ? m_mode->LabelColor() : MakeColor(0, 0, 0);
    const ColorRef selected = m_mode ? m_mode->SelLabelColor() : MakeColor(255, 0, 0);
    // Frames are painted, never inverted: inverted frames cancel where two
    // coincide and fade on mid-grey bodies. Dashes of the label colour on its
    // contrast show on any body and over any other frame; the selected frame
    // is solid, with a contrasting line inside it.
    m_framePen = CosmeticPen(ToColor(label));
    m_framePen.setStyle(Qt::CustomDashLine);
    // Two pixels on, two off; the gaps show m_frameBasePen, which drawFrame paints first along the
    // same lines.
    m_framePen.setDashPattern({2, 2});
    m_frameBasePen = CosmeticPen(ContrastTo(label));
    m_selectedPen = CosmeticPen(ToColor(selected));
    m_selectedInnerPen = CosmeticPen(ContrastTo(selected));
}

// --- Geometry

CViewMapping CBodyEditorView::Mapping() const
{
    // A snapshot: a mapping taken before m_scale or a scroll bar changes is out of date afterwards
    // and must be fetched again.
    return {m_scale, horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint CBodyEditorView::ViewPoint(int bodyX, int bodyY) const
{
    const CViewMapping map = Mapping();
    return {map.ToViewX(bodyX), map.ToViewY(bodyY)};
}

QRect CBodyEditorView::DocumentArea() const
{
    const CViewMapping map = Mapping();
    const CRect v = map.ToView({0, 0, m_bodySize.cx, m_bodySize.cy});
    // Built from a width and height, so QRect's right() and bottom() are the last pixels inside. A
    // body 100 wide at scale 2, scrolled by 10, spans -10 to 190 and right() is 189; clamping to
    // it keeps a point within the body.
    return QRect(v.left, v.top, v.right - v.left, v.bottom - v.top);
}

QRect CBodyEditorView::ViewRect(const CRect& body) const
{
    const CRect v = Mapping().ToView(body);
    return QRect(v.left, v.top, v.right - v.left, v.bottom - v.top);
}

QRect CBodyEditorView::PaintedArea(const CRect& body) const
{
    // The frame runs on column `right` and row `bottom`, one past the control; the
    // resize handles stand half their size outside it.
    const CRect v = Mapping().ToView(body);
    // The extra pixel is slack beyond half a handle. paintEvent skips controls by this area and
    // DragFrameTo repaints by it, so an area too small would leave traces of old frames behind.
    const int h = ResizeHandles::kHandleSize / 2 + 1;
    // The two-corner QRect includes both corners, which takes in the frame's column `right` and
    // row `bottom`; min and max also accept a rectangle with swapped sides.
    return QRect(QPoint(std::min(v.left, v.right), std::min(v.top, v.bottom)),
                 QPoint(std::max(v.left, v.right), std::max(v.top, v.bottom)))
        .adjusted(-h, -h, h, h);
}

// Depends on m_scale, m_bodySize and the viewport size, so it has to run after a change to one of
// them. Narrowing a range also pulls the bar's current value back inside it.
void CBodyEditorView::UpdateScrollBars()
{
    const QSize client = viewport()->size();
    const CPoint limit = MaxScroll(m_scale, {client.width(), client.height()}, m_bodySize);
    horizontalScrollBar()->setRange(0, limit.x);
    verticalScrollBar()->setRange(0, limit.y);
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
}

// The bars limit values to their present range, so UpdateScrollBars must come first when the range
// is about to grow.
void CBodyEditorView::SetScroll(CPoint scroll)
{
    horizontalScrollBar()->setValue(scroll.x);
    verticalScrollBar()->setValue(scroll.y);
}

void CBodyEditorView::ApplyZoomFactor()
{
    // Zoom factors below 1 are raised to 1, and without a mode the view is unscaled.
    const double factor = m_mode ? std::max(1.0, static_cast<double>(m_mode->Zoom())) : 1.0;
    const QSize client = viewport()->size();
    // Worked out before m_scale and the ranges change: it needs the old scale together with the
    // old scroll values, and UpdateScrollBars may already alter those.
    const CPoint scroll = ScrollForZoom({horizontalScrollBar()->value(), verticalScrollBar()->value()}, m_scale, factor,
                                        {client.width(), client.height()}, m_bodySize);
    m_scale = factor;
    UpdateScrollBars();
    SetScroll(scroll);
    viewport()->update();
}

void CBodyEditorView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Everything is placed from the scroll bar values at paint time, so scrolling needs no moving of
// pixels, just a full repaint.
void CBodyEditorView::scrollContentsBy(int, int) { viewport()->update(); }

// --- Painting

void CBodyEditorView::PaintFrame(QPainter& painter, const CRect& body, const QPen& pen, int inset) const
{
    // Four lines that never share a pixel, so that a dash pattern runs evenly.
    const CRect v = Mapping().ToView(body);
    const int l = std::min(v.left, v.right) + inset, r = std::max(v.left, v.right) - inset;
    const int t = std::min(v.top, v.bottom) + inset, b = std::max(v.top, v.bottom) - inset;
    // An inset can use up a small frame: sides at 10 and 11 with inset 1 give l = 11 and r = 10,
    // and nothing is drawn.
    if (r < l || b < t)
        return;
    painter.setPen(pen);
    // The horizontal lines own the corners. For l = 0, t = 0, r = 4, b = 3 they cover rows 0 and
    // 3, and the sides take only rows 1 and 2.
    painter.drawLine(l, t, r, t);
    if (b != t)
        painter.drawLine(l, b, r, b);
    // With a height difference of 0 or 1 there are no rows between top and bottom, hence no sides;
    // a frame of a single column gets just one side.
    if (b - t > 1) {
        painter.drawLine(l, t + 1, l, b - 1);
        if (r != l)
            painter.drawLine(r, t + 1, r, b - 1);
    }
}

void CBodyEditorView::PaintIdLabel(QPainter& painter, const CSkinControl& control, const QRect& exposed,
                                   ColorRef colour) const
{
    const QRect r = ViewRect(control.GetRect());
    // Only the clip depends on the exposed part. The text is elided and placed by the control's
    // whole rectangle, so a partial repaint matches what is already on screen.
    const QRect clip = r.intersected(exposed);
    if (clip.isEmpty())
        return;
    const QFont& font = CellHeightFont(kLabelFace, LabelFontHeight(m_scale), 700);
    const QString id = QString::fromStdString(control.GetId());
    const QFontMetrics metrics(font);
    const QString text = metrics.elidedText(id, Qt::ElideRight, r.width());
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter.setFont(font);
    painter.setClipRect(clip);
    // A backing of the contrasting colour keeps the label readable on any body,
    // also where the body has the label's own colour; a little of the body shows through.
    QColor backing = ContrastTo(colour);
    // 200 of 255, roughly 78 % opaque.
    backing.setAlpha(200);
    const QRect textRect = metrics.boundingRect(r, kFlags, text);
    painter.fillRect(textRect.adjusted(0, 0, 2, 0), backing);
    painter.setPen(ToColor(colour));
    painter.drawText(r, kFlags, text);
    // The clip was for this label alone; left on, it would cut off whatever is painted next.
    painter.setClipping(false);
}

void CBodyEditorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const QRect document = DocumentArea();
    // Fills just the canvas outside the body; the body's own area is covered by the bitmap or the
    // white fill below, which avoids painting it twice.
    for (const QRect& r : QRegion(exposed).subtracted(QRegion(document)))
        painter.fillRect(r, palette().color(QPalette::Window));
    if (!m_mode)
        return;

    const CViewMapping map = Mapping();
    CQtDrawingSurface surface(painter, map, exposed.intersected(document));
    if (m_mode->BodyBitmap().IsEmpty())
        painter.fillRect(exposed.intersected(document), Qt::white); // a 1 x 1 document without pixels
    else
        surface.DrawBitmap(m_mode->BodyBitmap(), 0, 0);
    PaintGrid(painter, exposed);

    using Display = CSettings::ControlDisplay;
    const Display display = CSettings::Instance().Display();
    const ColorRef labelColour = m_mode->LabelColor();
    const ColorRef selectedColour = m_mode->SelLabelColor();

    auto drawImage = [&](const CSkinControl& c) {
        // The clip keeps an image from spilling over its control's rectangle, and is taken off
        // again before the next frame or label.
        surface.SetClip(ViewRect(c.GetRect()));
        c.DrawImage(surface);
        surface.ResetClip();
    };
    auto drawFrame = [&](const CRect& r) {
        PaintFrame(painter, r, m_frameBasePen);
        PaintFrame(painter, r, m_framePen);
    };
    // The selected and dragged frames come last, over every other frame.
    std::vector<CRect> selectedFrames;
    auto drawLabel = [&](const CSkinControl& c, ColorRef colour) {
        if (c.DrawsOwnLabel())
            c.DrawOwnLabel(surface, colour);
        else
            PaintIdLabel(painter, c, exposed, colour);
    };

    for (CSkinControl* c : m_mode->GetPlacedControls()) {
        const auto dragItem = std::find_if(m_dragGroup.begin(), m_dragGroup.end(),
                                           [c](const SDragItem& item) { return item.control == c; });
        // The group is filled only while a drag runs. Its members are drawn at GroupRect, the
        // preview, because their GetRect still gives the position from before the drag.
        const bool dragged = m_dragged && dragItem != m_dragGroup.end();
        const CRect r = dragged ? GroupRect(*dragItem) : c->GetRect();
        if (!PaintedArea(r).intersects(exposed))
            continue;
        if (dragged) {
            // A dragged control is reduced to its frame: no image and no label until the drag
            // ends.
            selectedFrames.push_back(r);
        } else if (m_mode->IsSelected(c)) {
            // A selected control shows frame and label in every display mode, but its image only
            // where images are on.
            if (display == Display::Images)
                drawImage(*c);
            selectedFrames.push_back(r);
            drawLabel(*c, selectedColour);
        } else if (display == Display::Images) {
            // In the image display a control without images stays invisible unless it is selected
            // or dragged.
            if (!c->HasImages())
                continue;
            if (c->GetCurrentImage()) {
                drawImage(*c);
            } else {
                // It has images but none for the moment, so the frame and label mark its place.
                drawFrame(r);
                drawLabel(*c, labelColour);
            }
        } else if (display == Display::Frames) {
            // With SelectedOnly, an unselected control reaches neither branch and is not drawn.
            drawFrame(r);
            drawLabel(*c, labelColour);
        }
    }
    for (const CRect& r : selectedFrames) {
        PaintFrame(painter, r, m_selectedPen);
        // One pixel further in, so the contrasting line runs beside the selected frame rather than
        // over it.
        PaintFrame(painter, r, m_selectedInnerPen, 1);
    }
    // Locked controls carry a padlock wherever their frame or image shows.
    if (display != Display::SelectedOnly) {
        // Three quarters of the font height, but at least 10 pixels: a height of 16 gives 12,
        // while 12 would give 9 and is raised to 10.
        const int lockSize = std::max(10, fontMetrics().height() * 3 / 4);
        // A second pass, so that no image or frame drawn for a later control covers a padlock.
        for (const CSkinControl* c : m_mode->GetPlacedControls())
            if (c->IsLocked() && (display == Display::Frames || c->HasImages() || m_mode->IsSelected(c)))
                ResizeHandles::DrawLockMark(painter, map.ToView(c->GetRect()), lockSize);
    }
    ResizeHandles::Draw(painter, Handles());

    if (hasFocus()) {
        // Where the keys go: a frame along the view's edge, in the selection colour.
        QPen pen(palette().color(QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Moved in by half the width of the 2-pixel pen, so the whole line falls inside the
        // viewport.
        painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    }

    if (m_zoomTracking) {
        QPen pen(Qt::black, 0);
        pen.setCosmetic(true);
        const QRect zoom = QRect(m_zoomStart, m_zoomEnd).normalized();
        // With a black pen this operation inverts what lies beneath. The normal mode has to be
        // restored afterwards, because PaintGuides uses the same painter.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        PaintFrame(painter, CRect{zoom.left(), zoom.top(), zoom.right(), zoom.bottom()} , pen);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    PaintGuides(painter);
}

// --- Hit testing and the mouse

std::vector<ResizeHandles::CHandle> CBodyEditorView::Handles() const
{
    // Handles exist only for a single selected control that is placed and unlocked. Painting and
    // hit testing both ask here, so what can be grabbed matches what is drawn.
    if (!m_mode || m_mode->Selection().size() != 1)
        return {};
    const CSkinControl* c = m_mode->SelectedControl();
    if (!c || !c->IsPlaced() || c->IsLocked())
        return {};
    // While the control is dragged its handles follow the preview.
    const CRect r = m_dragged == c ? m_dragRect : c->GetRect();
    return ResizeHandles::Handles(Mapping().ToView(r), c->IsFixedWidth(), c->IsFixedHeight());
}

// Finds the control and grab kind at a view point. On a miss or without a mode *control is null
// and the index -1; otherwise the index counts in the order of GetPlacedControls().
CHit CBodyEditorView::HitTestAt(const QPoint& p, CSkinControl** control) const
{
    *control = nullptr;
    if (!m_mode)
        return {};
    const auto& placed = m_mode->GetPlacedControls();
    // A handle of the selected control wins, also where it reaches over a neighbour.
    if (const unsigned grab = ResizeHandles::HandleAt(Handles(), p.x(), p.y()); grab != GrabNone) {
        CSkinControl* selected = m_mode->SelectedControl();
        const auto it = std::find(placed.begin(), placed.end(), selected);
        if (it != placed.end()) {
            *control = selected;
            return {int(it - placed.begin()), grab};
        }
    }
    // One box for each placed control in the same order, so that the index from HitTest leads
    // straight back to the control.
    std::vector<CHitBox> boxes;
    boxes.reserve(placed.size());
    for (const CSkinControl* c : placed)
        boxes.push_back({c->GetRect(), c->IsFixedWidth(), c->IsFixedHeight()});
    const CHit hit = HitTest(boxes, p.x(), p.y(), Mapping());
    if (hit.index >= 0)
        *control = placed[static_cast<std::size_t>(hit.index)];
    return hit;
}

void CBodyEditorView::UpdateCursor(const QPoint& p)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    CSkinControl* control = nullptr;
    // Off the body the cursor is a plain arrow without a hit test; a locked control also leaves it
    // an arrow, as it cannot be dragged.
    const CHit hit = DocumentArea().contains(p) ? HitTestAt(p, &control) : CHit{};
    if (control && !control->IsLocked())
        shape = ResizeHandles::CursorFor(hit.grab);
    viewport()->setCursor(shape);
}

void CBodyEditorView::FollowSelection()
{
    if (m_mode)
        m_document.Project().AnnounceSelection(*m_mode);
}

void CBodyEditorView::ShowRectInStatus(const CRect& rect) { emit RectShown(rect); }

// Needs a mode. It only changes the selection: callers go on to FollowSelection to announce it,
// and ask for the repaint themselves.
void CBodyEditorView::SelectControl(CSkinControl* control)
{
    m_mode->SetSelectedControl(control);
    TellAccessibility();
}

void CBodyEditorView::SelectNothing()
{
    // Nothing selected means nothing to announce or repaint.
    if (!m_mode || m_mode->Selection().empty())
        return;
    SelectControl(nullptr);
    FollowSelection();
    viewport()->update();
}

void CBodyEditorView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        // Normal zoom whatever the enabling rule says.
        RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::ZoomNormal));
        ApplyZoomFactor();
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    setFocus(Qt::MouseFocusReason);
    if (!m_mode)
        return;

    // Ctrl+press may become a zoom rectangle or a click that toggles a control. Both start here,
    // and EndZoomTracking decides by the size of the rectangle.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        HitTestAt(p, &m_ctrlPressed);
        m_zoomTracking = true;
        const QRect document = DocumentArea();
        // A press on the surrounding canvas starts at the nearest body pixel, so the rectangle
        // begins within the body.
        const QPoint start(std::clamp(p.x(), document.left(), document.right()),
                           std::clamp(p.y(), document.top(), document.bottom()));
        m_zoomStart = m_zoomEnd = start;
        viewport()->setCursor(Qt::CrossCursor);
        viewport()->update();
        return;
    }

    CSkinControl* control = nullptr;
    const CHit hit = HitTestAt(p, &control);
    if (!control) {
        if (event->button() == Qt::LeftButton && DocumentArea().contains(p))
            StartBand(p, event->modifiers() & Qt::ShiftModifier);
        else if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier))
            SelectNothing(); // the canvas around the body
        return;
    }

    if (event->button() == Qt::RightButton) {
        SelectForMenu(control);
        // repaint() draws at once, where update() would wait for the event loop; the new selection
        // is on screen before the menu command runs.
        viewport()->repaint();
        FollowSelection();
        viewport()->setCursor(Qt::ArrowCursor);
        RunCommand(std::make_unique<CControlMenuCommand>(event->globalPosition().toPoint()));
        viewport()->update();
        return;
    }

    const CViewMapping map = Mapping();
    // The distance in body pixels from the control's top left corner to the mouse. Pressed at body
    // x 10 on a control whose left is 7 it is 3, which lets a move keep the same point under the
    // mouse.
    m_grabOffset = {map.ToBodyX(p.x()) - control->GetRect().left, map.ToBodyY(p.y()) - control->GetRect().top};
    // Set before PressOnControl, since StartDrag reads m_grab to decide whether the other selected
    // controls come along.
    m_grab = hit.grab;
    // Remembered so that pressing or releasing a snap key can repeat the last move without mouse
    // movement.
    m_dragPoint = p;
    PressOnControl(control, event->modifiers());
    viewport()->repaint();
    FollowSelection();
}

void CBodyEditorView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_zoomTracking) {
        const QRect document = DocumentArea();
        // Outside the body the zoom rectangle keeps its last corner, whereas the band below
        // follows the mouse along the border.
        if (document.contains(p)) {
            m_zoomEnd = p;
            viewport()->update();
        }
        return;
    }
    if (m_banding) {
        const QRect document = DocumentArea();
        m_bandEnd = {std::clamp(p.x(), document.left(), document.right()),
                     std::clamp(p.y(), document.top(), document.bottom())};
        viewport()->update();
        return;
    }
    if (!m_dragged) {
        UpdateCursor(p);
        return;
    }
    // The release went elsewhere (the mouse grab was lost): the drag ends as on a release.
    if (!(event->buttons() & Qt::LeftButton)) {
        EndDrag();
        UpdateCursor(p);
        return;
    }
    // A locked control keeps its drag state but never moves, so the release still runs EndDrag and
    // can reduce a group selection to it. Off the body, the frame waits at its last position.
    if (m_dragged->IsLocked() || !DocumentArea().contains(p))
        return;
    m_dragPoint = p;
    DragFrameTo(p, event->modifiers());
}

void CBodyEditorView::DragFrameTo(const QPoint& p, Qt::KeyboardModifiers mods)
{
    // DragTo overwrites both guides, so the old ones are kept to tell whether a line appeared,
    // moved or vanished.
    const std::optional<int> guideX = m_guideX, guideY = m_guideY;
    const CRect next = DragTo(p, mods);
    // An equal rectangle is not enough to stop here: a guide may change while the frame stays put.
    if (next == m_dragRect && guideX == m_guideX && guideY == m_guideY)
        return;
    // Guides run across the whole body and a group can be spread over it, so the whole view is
    // redrawn. The old guides count too, or a line that has just vanished would stay on screen.
    if (m_dragGroup.size() > 1 || m_guideX || m_guideY || guideX || guideY) {
        viewport()->update();
    } else {
        // Only the old and the new frame need drawing again.
        viewport()->update(PaintedArea(m_dragRect).adjusted(0, 0, 1, 1));
        viewport()->update(PaintedArea(next).adjusted(0, 0, 1, 1));
    }
    // Set only after the old area has been marked for repaint and before DragBounds, which derives
    // the position of the whole group from it.
    m_dragRect = next;
    ShowRectInStatus(DragBounds());
}

void CBodyEditorView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ||
        !m_mode) {
        // Qt sends a double-click in place of the second press. Passing it on makes quick Ctrl or
        // Shift clicks, or clicks beside the controls, each count as a press.
        mousePressEvent(event);
        return;
    }
    CSkinControl* control = nullptr;
    HitTestAt(event->position().toPoint(), &control);
    if (!control) {
        mousePressEvent(event);
        return;
    }
    // The first click of the pair has selected it; the second asks for its properties.
    if (!m_mode->IsSelected(control) || m_mode->Selection().size() != 1) {
        // Cuts a multiple selection down to this control, so that the signal below concerns just
        // one.
        SelectControl(control);
        FollowSelection();
        viewport()->update();
    }
    emit ControlDoubleClicked();
}

void CBodyEditorView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_zoomTracking)
        EndZoomTracking();
    else if (m_banding)
        EndBand();
    else if (m_dragged)
        EndDrag();
}

void CBodyEditorView::EndZoomTracking()
{
    m_zoomTracking = false;
    viewport()->setCursor(Qt::ArrowCursor);
    const QRect r = QRect(m_zoomStart, m_zoomEnd).normalized();
    // Taken out and cleared in one step, so no control pointer outlives the gesture.
    CSkinControl* pressed = std::exchange(m_ctrlPressed, nullptr);
    // A Ctrl+click on a control adds it to the selection or takes it out instead of zooming.
    if (pressed && (r.width() < kMinZoomRect || r.height() < kMinZoomRect)) {
        // Either side under 12 pixels is enough to count as a click; a press without a move gives
        // 1 x 1. A rectangle begun where no control was hit goes on to the zoom whatever its size.
        viewport()->update();
        ToggleInSelection(pressed);
        return;
    }
    const QSize client = viewport()->size();
    const CZoomRectResult result = ZoomToRect({r.left(), r.top(), r.right(), r.bottom()}, Mapping(),
                                              {client.width(), client.height()}, m_bodySize);
    // The kit's fractional zoom first; the command then makes it whole around the same centre.
    m_scale = result.scale;
    // The ranges have to fit the new scale first, or SetScroll would be cut to the old ones.
    UpdateScrollBars();
    SetScroll(result.scroll);
    RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::SetFactor, result.scale));
    // Reads the mode's zoom after the command and takes the fractional m_scale as the old scale,
    // which carries the rectangle's centre over.
    ApplyZoomFactor();
}

void CBodyEditorView::wheelEvent(QWheelEvent* event)
{
    // Vertically, or horizontally when the whole height fits.
    if (verticalScrollBar()->maximum() == 0 && horizontalScrollBar()->maximum() > 0) {
        const int steps = event->angleDelta().y() / 120;
        // One notch is an angle of 120 and scrolls three single steps of 16, so 48 pixels; turning
        // the wheel down gives a negative step count and scrolls right.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps * horizontalScrollBar()->singleStep() * 3);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// --- Keyboard

bool CBodyEditorView::event(QEvent* event)
{
    // Tab walks the controls instead of moving the focus away; Ctrl+Tab leaves
    // the editor, as in Qt's text editors.
    if (event->type() == QEvent::KeyPress) {
        // Caught here because QWidget's own event() uses Tab for moving the focus before
        // keyPressEvent could see it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab can arrive as Backtab or as Tab with Shift, depending on the platform.
            const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (!(key->modifiers() & Qt::ControlModifier))
                OnTab(backward);
            else if (isSignalConnected(QMetaMethod::fromSignal(&CBodyEditorView::OtherPaneWanted)))
                emit OtherPaneWanted(backward);
            else
                focusNextPrevChild(!backward);
            return true;
        }
    }
    // The focus frame in paintEvent has to appear or go; the event itself still reaches the base
    // class.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        viewport()->update();
    return QAbstractScrollArea::event(event);
}

void CBodyEditorView::OnTab(bool backward)
{
    if (!m_mode)
        return;
    const auto& placed = m_mode->GetPlacedControls();
    std::vector<CRect> rects;
    rects.reserve(placed.size());
    // Stays -1 when nothing is selected or the selected control is not placed; the walk then
    // starts at the first control in reading order.
    int selected = -1;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        rects.push_back(placed[i]->GetRect());
        if (placed[i] == m_mode->SelectedControl())
            selected = static_cast<int>(i);
    }
    const int next = NextInReadingOrder(rects, selected, backward, m_bodySize.cx);
    if (next < 0)
        return;
    SelectControl(placed[static_cast<std::size_t>(next)]);
    FollowSelection();
    viewport()->update();
}

namespace {

// The modifier a snap key sets while it is held.
Qt::KeyboardModifier SnapKeyModifier(int key) { return key == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier; }

} // namespace

void CBodyEditorView::keyReleaseEvent(QKeyEvent* event)
{
    // Letting the snap key go during a drag snaps again at once. (The event's own key
    // is taken from its modifiers: platforms differ in whether they count it.)
    if (m_dragged && !m_dragged->IsLocked() && (event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt)) {
        // Only the released key is masked out, so with Ctrl and Alt both held, letting one go
        // leaves the frame free.
        DragFrameTo(m_dragPoint, event->modifiers() & ~SnapKeyModifier(event->key()));
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CBodyEditorView::keyPressEvent(QKeyEvent* event)
{
    // The snap key, pressed during a drag, frees the frame at once, without a move.
    if (m_dragged && !m_dragged->IsLocked() && (event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt)) {
        // The pressed key is added by hand, as the event's modifiers may not include it yet.
        DragFrameTo(m_dragPoint, event->modifiers() | SnapKeyModifier(event->key()));
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        OnArrow(Arrow::Left, shift);
        return;
    case Qt::Key_Up:
        OnArrow(Arrow::Up, shift);
        return;
    case Qt::Key_Right:
        OnArrow(Arrow::Right, shift);
        return;
    case Qt::Key_Down:
        OnArrow(Arrow::Down, shift);
        return;
    case Qt::Key_Escape:
        SelectNothing();
        return;
    case Qt::Key_F10:
        // Only Shift+F10 exactly opens the menu; other combinations go on to the base class.
        if (event->modifiers() != Qt::ShiftModifier)
            break;
        [[fallthrough]];
    case Qt::Key_Menu:
        // The control menu from the keyboard, at the selected control.
        if (m_mode && m_mode->SelectedControl() && m_mode->SelectedControl()->IsPlaced()) {
            // The centre is in viewport pixels, while the command takes a screen position, as in
            // the right-click path.
            const QPoint at = PaintedArea(m_mode->SelectedControl()->GetRect()).center();
            RunCommand(std::make_unique<CControlMenuCommand>(viewport()->mapToGlobal(at)));
            viewport()->update();
        }
        // The key counts as handled even without a placed control to open the menu for.
        return;
    case Qt::Key_Delete:
        if (m_mode && m_mode->SelectedControl() && m_mode->SelectedControl()->IsPlaced()) {
            RunCommand(std::make_unique<CRemoveControlCommand>());
            viewport()->update();
        }
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
