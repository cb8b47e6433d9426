#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include "document/skin_project.h"

class QUndoCommand;

// The open project as the designer's views see it: the project's announcements
// as Qt signals, and the one undo stack every edit goes through. The undo
// stack's clean state is the project's saved state.
class CProjectDocument : public QObject, public CSkinProjectObserver
{
    Q_OBJECT

public:
    explicit CProjectDocument(CSkinProject& project, QObject* parent = nullptr);
    ~CProjectDocument() override;

    // The main window's document, or nullptr when there is none (views in tests).
    static CProjectDocument* Instance();

    QUndoStack& UndoStack() noexcept { return m_stack; }
    CSkinProject& Project() noexcept { return m_project; }

    // Ends the undo history after the step running now: a step that would need
    // what is gone says so in `reason`, and nothing before it can be undone.
    void EndHistory(const QString& reason);

    // True while the views follow an announcement (inside a running step).
    bool IsAnnouncing() const noexcept { return m_announcing; }

    // Runs `step` (its redo) and puts it on the undo stack. Every edit a view
    // makes comes through here.
    void Push(QUndoCommand* step);

    // A message for the status bar that stays there a while (empty: none).
    void ShowNotice(const QString& text) { emit Notice(text); }

signals:
    void Changed(const CProjectChange& change);
    // The history ended; the text says why (for the status bar).
    void HistoryEnded(const QString& reason);
    // Another mode, or none, became the current one.
    void CurrentModeChanged(CSkinMode* mode);
    // The selected controls of `mode` changed.
    void SelectionChanged(CSkinMode* mode);
    void Notice(const QString& text);

private:
    CSkinProject& m_project;
    QUndoStack m_stack;
    bool m_endPending = false;
    bool m_announcing = false;

    void OnProjectOpened() override;
    void OnProjectClosed() override;
    void OnProjectChanged(const CProjectChange& change) override;
    void OnProjectSaved() override;
    void OnCurrentModeChanged(CSkinMode* mode) override { emit CurrentModeChanged(mode); }
    void OnSelectionChanged(CSkinMode& mode) override { emit SelectionChanged(&mode); }
    void SyncModified();
    // Empties the stack; the project stays modified when it was.
    void ClearHistory();
    void ClearHistory(bool modified);
};

// Pushes `step` on the main window's document; without a document it is only run.
void PushStep(QUndoCommand* step);

// While it lives, the steps pushed make one step named `name` (an edit of
// several controls at once).
class CStepGroup
{
public:
    explicit CStepGroup(const QString& name);
    ~CStepGroup();
    CStepGroup(const CStepGroup&) = delete;
    CStepGroup& operator=(const CStepGroup&) = delete;

private:
    QUndoStack* m_stack = nullptr;
};
