#pragma once

#include <functional>
#include <map>

#include <QObject>

class QAction;
class QUndoStack;

// The one QAction of each command in the command table. Menus, the toolbar and
// context menus all show these, so a command looks and is enabled the same
// everywhere. Undo and Redo come from the undo stack, which keeps their captions
// and enabled state.
class CCommandActions : public QObject
{
    Q_OBJECT

public:
    // `run` carries out a chosen id; it is asked to also for the commands with a factory,
    // so that it can check the enabling rule once more.
    CCommandActions(QUndoStack& stack, std::function<void(int)> run, QObject* parent);

    // The action of a command id, or nullptr for ids not in the table.
    QAction* Action(int id) const;

    // Enables each command with a factory as its rule says now; Undo and Redo follow
    // the stack by themselves.
    void UpdateEnabled();

private:
    std::map<int, QAction*> m_actions;
};
