#include "panes/body_editor_view.h"

#include <QPainter>

#include "shell/main_frame.h"

CBodyEditorView::CBodyEditorView(CMainFrame& frame, QWidget* parent) : QAbstractScrollArea(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("BodyEditor"));
}

void CBodyEditorView::ModeChanged()
{
    viewport()->update();
}

void CBodyEditorView::ZoomChanged()
{
    viewport()->update();
}

void CBodyEditorView::ModeViewChanged()
{
    viewport()->update();
}

void CBodyEditorView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().brush(QPalette::Dark));
}
