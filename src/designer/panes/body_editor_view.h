#pragma once

#include <QAbstractScrollArea>

class CMainFrame;

// The current mode's body bitmap with its controls, zoomable; the right pane
// while a mode, group or control item is selected in the tree.
class CBodyEditorView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CBodyEditorView(CMainFrame& frame, QWidget* parent = nullptr);

    // The current mode changed: lay out for its body and zoom, and repaint.
    void ModeChanged();
    void ZoomChanged();
    // The mode's label colours changed.
    void ModeViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMainFrame& m_frame;
};
