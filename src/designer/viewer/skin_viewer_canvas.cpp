#include "viewer/skin_viewer_canvas.h"

#include <QMouseEvent>
#include <QPainter>

CSkinViewerCanvas::CSkinViewerCanvas(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CSkinViewerCanvas::SetMode(const CViewerMode* mode)
{
    // The images made are those of the bitmaps of the mode shown before, which may be
    // gone by now (the model decodes one mode at a time).
    if (mode != m_mode)
        m_renderer.ForgetImages();
    m_mode = mode;
    m_hover = m_pressed = -1;
    m_dragging = false;
    UpdateFlags();
    const CSize size = mode ? CSkinRenderer::PictureSize(*mode) : CSize{};
    setFixedSize(std::max(1, size.cx), std::max(1, size.cy));
    update();
}

void CSkinViewerCanvas::ResetState()
{
    const bool disabled = m_state.disabled;
    m_renderer = CSkinRenderer{}; // its images belong to the old file's bitmaps
    m_state = {};
    m_state.disabled = disabled;
    m_hover = m_pressed = -1;
    m_dragging = false;
    UpdateFlags();
    update();
}

void CSkinViewerCanvas::SetDisabled(bool disabled)
{
    m_state.disabled = disabled;
    // A disabled window takes no input: let go of whatever was held.
    if (disabled) {
        m_pressed = -1;
        m_dragging = false;
    }
    UpdateFlags();
    update();
    emit StateChanged();
}

QImage CSkinViewerCanvas::Picture()
{
    return m_mode ? m_renderer.Render(*m_mode, m_state) : QImage();
}

QSize CSkinViewerCanvas::sizeHint() const
{
    const CSize size = m_mode ? CSkinRenderer::PictureSize(*m_mode) : CSize{};
    return {std::max(1, size.cx), std::max(1, size.cy)};
}

void CSkinViewerCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Where the body leaves the transparent colour, the desktop would show: a neutral grey here.
    p.fillRect(rect(), QColor(96, 96, 96));
    if (m_mode)
        m_renderer.Paint(p, *m_mode, m_state);
}

int CSkinViewerCanvas::HitTest(const QPoint& at) const
{
    if (!m_mode)
        return -1;
    // The control drawn last is on top.
    for (int i = int(m_mode->controls.size()) - 1; i >= 0; --i) {
        const CViewerControl& c = m_mode->controls[std::size_t(i)];
        if ((c.IsButtonFamily() || c.kind == ViewerKind::Slider) && c.rect.Contains(at.x(), at.y()))
            return i;
    }
    return -1;
}

void CSkinViewerCanvas::UpdateFlags()
{
    if (!m_mode)
        return;
    for (int i = 0; i < int(m_mode->controls.size()); ++i) {
        const CViewerControl& c = m_mode->controls[std::size_t(i)];
        CViewerControlState& s = m_state.controls[c.id];
        const bool disabled = m_state.disabled;
        // While a control is held, no other one lights up under the mouse.
        s.hover = !disabled && i == m_hover && (m_pressed < 0 || m_pressed == i);
        // A button looks pressed while held with the mouse over it; a thumb while dragged.
        s.pressed = !disabled && i == m_pressed && (c.kind == ViewerKind::Slider ? m_dragging : m_hover == i);
    }
}

void CSkinViewerCanvas::DragThumb(int x)
{
    const CViewerControl& c = m_mode->controls[std::size_t(m_pressed)];
    const std::int64_t offset = std::int64_t{x} - c.rect.left - m_grab;
    m_state.controls[c.id].thumbOffset =
        int(std::clamp<std::int64_t>(offset, 0, CSkinRenderer::MaxThumbOffset(c)));
}

void CSkinViewerCanvas::Click(int index)
{
    const CViewerControl& c = m_mode->controls[std::size_t(index)];
    if (c.kind == ViewerKind::CheckButton) {
        m_state.controls[c.id].checked = !m_state.controls[c.id].checked;
    } else if (c.kind == ViewerKind::RadioButton) {
        // The host's radio buttons are one group: checking one clears the others.
        for (const CViewerControl& other : m_mode->controls)
            if (other.kind == ViewerKind::RadioButton)
                m_state.controls[other.id].checked = false;
        m_state.controls[c.id].checked = true;
    }
}

void CSkinViewerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragging && m_pressed >= 0)
        DragThumb(at.x());
    m_hover = HitTest(at);
    UpdateFlags();
    update();
    emit StateChanged();
}

void CSkinViewerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_state.disabled || !m_mode)
        return;
    const QPoint at = event->position().toPoint();
    m_hover = m_pressed = HitTest(at);
    if (m_pressed >= 0) {
        const CViewerControl& c = m_mode->controls[std::size_t(m_pressed)];
        if (c.kind == ViewerKind::Slider) {
            const CRect thumb = CSkinRenderer::ThumbRect(c, m_state.Of(c.id));
            // On the thumb it is taken where it was hit; on the track it jumps there, centred.
            m_grab = thumb.Contains(at.x(), at.y()) ? at.x() - thumb.left : c.thumbWidth / 2;
            m_dragging = true;
            DragThumb(at.x());
        }
    }
    UpdateFlags();
    update();
    emit StateChanged();
}

void CSkinViewerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    m_hover = HitTest(at);
    if (m_pressed >= 0 && !m_dragging && m_hover == m_pressed && !m_state.disabled)
        Click(m_pressed);
    m_pressed = -1;
    m_dragging = false;
    UpdateFlags();
    update();
    emit StateChanged();
}

void CSkinViewerCanvas::leaveEvent(QEvent*)
{
    m_hover = -1;
    UpdateFlags();
    update();
    emit StateChanged();
}
