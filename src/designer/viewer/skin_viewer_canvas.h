#pragma once

#include <QWidget>

#include "viewer/skin_renderer.h"

// One mode of a skin file, live: hover, press, check and radio clicks, thumb drags.
// One widget pixel is one body pixel.
class CSkinViewerCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit CSkinViewerCanvas(QWidget* parent = nullptr);

    // Shows `mode` (not owned; null shows nothing). Check marks and thumb positions are
    // kept by control id, so switching modes keeps the host's settings.
    void SetMode(const CViewerMode* mode);
    const CViewerMode* Mode() const { return m_mode; }
    // Forgets every check mark, thumb position and image made (before a new skin file).
    void ResetState();

    void SetDisabled(bool disabled);
    bool IsDisabled() const { return m_state.disabled; }

    const CViewerState& State() const { return m_state; }
    // The picture as it is shown now.
    QImage Picture();

    QSize sizeHint() const override;

signals:
    void StateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const CViewerMode* m_mode = nullptr;
    CSkinRenderer m_renderer;
    CViewerState m_state;
    int m_hover = -1;   // index into the mode's controls
    int m_pressed = -1;
    bool m_dragging = false;
    int m_grab = 0;     // where the thumb was taken, from its left edge

    int HitTest(const QPoint& at) const;
    void DragThumb(int x);
    void Click(int index);
    void UpdateFlags();
};
