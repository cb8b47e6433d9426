/*
 * Surrounds the body editor with two rulers and a transparent overlay that draws the guides.
 * Signals from the rulers change the guide lists through Edit, which brings the rulers and overlay
 * up to date and then reports the new guides; SetGuides does the same without reporting. Sync
 * passes the editor's scale, scroll position and body size to the rulers, and an event filter on
 * the viewport calls it whenever the editor is resized or painted. Guides are kept in body
 * coordinates and turned into view coordinates only when drawn.
 */
#include "panes/editor_rulers.h"

#include <algorithm>
#include <functional>

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

#include "document/skin_mode.h"
#include "panes/body_editor_view.h"
#include "panes/ruler.h"

// Draws the guides over the editor's viewport; the mouse goes through it.
class CEditorRulers::COverlay : public QWidget
{
public:
    // The overlay is a child of the viewport, so its coordinates are those the editor's mapping
    // yields. It must not take mouse events or focus, or the editor beneath would stop responding.
    COverlay(CEditorRulers& owner, QWidget* viewport) : QWidget(viewport), m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        CBodyEditorView& editor = m_owner.m_editor;
        if (!editor.Mode())
            return;
        const BodyGeometry::CViewMapping map = editor.Mapping();
        QPainter painter(this);
        // A pen of width 0 is cosmetic: it stays one pixel wide under any painter transformation.
        QPen pen(QColor(0, 160, 220), 0, Qt::DashLine);
        painter.setPen(pen);
        for (int x : m_owner.m_guides.xs)
            painter.drawLine(map.ToViewX(x), 0, map.ToViewX(x), height());
        for (int y : m_owner.m_guides.ys)
            painter.drawLine(0, map.ToViewY(y), width(), map.ToViewY(y));
        // The guide being dragged is drawn last and in orange, so it stands out from the kept
        // guides even where it crosses them.
        if (m_owner.m_dragged) {
            painter.setPen(QPen(QColor(255, 120, 0), 0, Qt::DashLine));
            const auto [vertical, at] = *m_owner.m_dragged;
            if (vertical)
                painter.drawLine(map.ToViewX(at), 0, map.ToViewX(at), height());
            else
                painter.drawLine(0, map.ToViewY(at), width(), map.ToViewY(at));
        }
    }

private:
    CEditorRulers& m_owner;
};

CEditorRulers::CEditorRulers(CBodyEditorView& editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    m_top = new CRuler(Qt::Horizontal, this);
    m_left = new CRuler(Qt::Vertical, this);
    m_corner = new QWidget(this);
    m_corner->setAutoFillBackground(true);
    m_corner->setBackgroundRole(QPalette::Button);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_corner, 0, 0);
    grid->addWidget(m_top, 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(&editor, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // The corner takes its size from both rulers, so they meet without a gap or an overlap.
    m_corner->setFixedSize(m_left->Thickness(), m_top->Thickness());

    m_overlay = new COverlay(*this, editor.viewport());
    editor.viewport()->installEventFilter(this);

    for (CRuler* ruler : {m_top, m_left}) {
        // Dragging out of the top ruler makes a vertical line, which is an x position; the left
        // ruler makes horizontal lines at y positions.
        const bool vertical = ruler == m_top;
        connect(ruler, &CRuler::GuideDragged, this, [this, vertical](int at, bool kept) {
            // A drag that would not be kept hides the preview line, though the drag itself goes on
            // until GuideDragEnded.
            m_dragged = kept ? std::optional(std::pair{vertical, at}) : std::nullopt;
            m_overlay->update();
        });
        connect(ruler, &CRuler::GuideDragEnded, this, [this] {
            m_dragged.reset();
            m_overlay->update();
        });
        connect(ruler, &CRuler::GuideAdded, this, [this, vertical](int at) {
            Edit(vertical, [at](std::vector<int>& lines) {
                // A second guide at the same position is not added, nor is one beyond the limit of
                // kMaxGuides, which counts vertical and horizontal guides separately.
                if (std::find(lines.begin(), lines.end(), at) == lines.end() &&
                    int(lines.size()) < CModeGuides::kMaxGuides)
                    lines.push_back(at);
            });
        });
        connect(ruler, &CRuler::GuideMoved, this, [this, vertical](int index, int at) {
            Edit(vertical, [index, at](std::vector<int>& lines) {
                // The index comes from the ruler's own copy of the list, so it is checked against
                // this one before use.
                if (index >= 0 && index < int(lines.size()))
                    lines[std::size_t(index)] = at;
            });
        });
        connect(ruler, &CRuler::GuideRemoved, this, [this, vertical](int index) {
            Edit(vertical, [index](std::vector<int>& lines) {
                if (index >= 0 && index < int(lines.size()))
                    lines.erase(lines.begin() + index);
            });
        });
    }
    Sync();
}

void CEditorRulers::SetRulersVisible(bool visible)
{
    m_top->setVisible(visible);
    m_left->setVisible(visible);
    m_corner->setVisible(visible);
}

bool CEditorRulers::RulersVisible() const
{
    // isVisible would be false as long as a parent window is not shown; isHidden tells only
    // whether the ruler itself was hidden.
    return !m_top->isHidden();
}

void CEditorRulers::SetGuides(const CModeGuides& guides)
{
    m_guides = guides;
    Sync();
    m_overlay->update();
}

// The one route for the user's changes. The rulers are synchronised before the signal goes out, so
// a receiver that calls SetGuides in answer finds a consistent state, and SetGuides emits nothing
// that could start a loop.
void CEditorRulers::Edit(bool vertical, const std::function<void(std::vector<int>&)>& change)
{
    change(vertical ? m_guides.xs : m_guides.ys);
    Sync();
    m_overlay->update();
    emit GuidesEdited(m_guides);
}

bool CEditorRulers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor.viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            // No layout manages the overlay, so it is fitted to the viewport by hand and raised
            // above any sibling.
            m_overlay->setGeometry(m_editor.viewport()->rect());
            m_overlay->raise();
            Sync();
            break;
        case QEvent::Paint:
            Sync(); // zoom and scroll show in the next paint
            break;
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            const BodyGeometry::CViewMapping map = m_editor.Mapping();
            m_top->SetMarker(map.ToBodyX(p.x()));
            m_left->SetMarker(map.ToBodyY(p.y()));
            break;
        }
        case QEvent::Leave:
            m_top->SetMarker(std::nullopt);
            m_left->SetMarker(std::nullopt);
            break;
        default:
            break;
        }
    }
    // The filter only watches; the event still reaches the viewport unless the base class stops
    // it.
    return QWidget::eventFilter(watched, event);
}

void CEditorRulers::Sync()
{
    const CSkinMode* mode = m_editor.Mode();
    const BodyGeometry::CViewMapping map = m_editor.Mapping();
    const QPoint viewport = m_editor.viewport()->mapTo(this, QPoint(0, 0));
    const int width = mode ? mode->BodyBitmap().Width() : 0;
    const int height = mode ? mode->BodyBitmap().Height() : 0;
    // The second argument is where body position 0 falls in the ruler's own coordinates. With the
    // viewport at x 21, the ruler at x 20 and a scroll of 40 it is 21 - 20 - 40 = -39, so the
    // start of the body lies 39 pixels before the ruler's edge. Without a mode the length is 0.
    m_top->SetView(map.scale, viewport.x() - m_top->x() - map.scrollX, width);
    m_left->SetView(map.scale, viewport.y() - m_left->y() - map.scrollY, height);
    m_top->SetGuides(m_guides.xs);
    m_left->SetGuides(m_guides.ys);
}
