#include "model/project_document.h"

#include <memory>

#include <QScopedValueRollback>
#include <QTimer>
#include <QUndoCommand>

namespace {

CProjectDocument* g_document = nullptr;

} // namespace

CProjectDocument::CProjectDocument(CSkinProject& project, QObject* parent) : QObject(parent), m_project(project)
{
    g_document = this;
    m_project.AddObserver(this);
    connect(&m_stack, &QUndoStack::indexChanged, this, &CProjectDocument::SyncModified);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &CProjectDocument::SyncModified);
}

CProjectDocument::~CProjectDocument()
{
    m_project.RemoveObserver(this);
    if (g_document == this)
        g_document = nullptr;
}

CProjectDocument* CProjectDocument::Instance() { return g_document; }

void CProjectDocument::SyncModified()
{
    if (m_project.IsOpen())
        m_project.SetModified(!m_stack.isClean());
}

void CProjectDocument::ClearHistory() { ClearHistory(m_project.IsModified()); }

void CProjectDocument::ClearHistory(bool modified)
{
    m_stack.clear();
    // A new project, or one with changes the history no longer holds, has no
    // state that undoing could bring back to "saved". Otherwise the empty stack is
    // the saved state: clear() leaves an empty stack's clean index as it was, so
    // a reset of an earlier project would mark every later one modified.
    if (modified)
        m_stack.resetClean();
    else
        m_stack.setClean();
    SyncModified();
}

void CProjectDocument::OnProjectOpened() { ClearHistory(); }

void CProjectDocument::OnProjectClosed() { ClearHistory(); }

void CProjectDocument::OnProjectChanged(const CProjectChange& change)
{
    const QScopedValueRollback<bool> announcing(m_announcing, true);
    emit Changed(change);
}

void CProjectDocument::OnProjectSaved() { m_stack.setClean(); }

void CProjectDocument::EndHistory(const QString& reason)
{
    // The stack cannot be cleared from inside one of its steps.
    if (m_endPending)
        return;
    m_endPending = true;
    // The step did nothing, so the project is as modified as before it, not as
    // the stack's index after it would say.
    const bool modified = m_project.IsModified();
    QTimer::singleShot(0, this, [this, reason, modified] {
        m_endPending = false;
        ClearHistory(modified);
        emit HistoryEnded(reason);
    });
}

CStepGroup::CStepGroup(const QString& name)
{
    if (CProjectDocument* document = CProjectDocument::Instance(); document && !document->IsAnnouncing()) {
        m_stack = &document->UndoStack();
        m_stack->beginMacro(name);
    }
}

CStepGroup::~CStepGroup()
{
    if (m_stack)
        m_stack->endMacro();
}

void CProjectDocument::Push(QUndoCommand* step)
{
    // Views never edit while they follow a step, so a push from inside a
    // running step is a fault. The step is dropped rather than nested into the
    // running one or made outside the history, where undo and the modified
    // mark would not know of it.
    Q_ASSERT(!m_announcing);
    if (m_announcing) {
        delete step;
        return;
    }
    m_stack.push(step);
}

void PushStep(QUndoCommand* step)
{
    if (CProjectDocument* document = CProjectDocument::Instance()) {
        document->Push(step);
        return;
    }
    const std::unique_ptr<QUndoCommand> owned(step);
    owned->redo();
}
