/*
 * Makes one QAction for each entry of the command table and files it by id, so that menus and
 * toolbars can share it. Choosing an action calls `run` with its id; the command itself is not
 * executed here. Undo and Redo take their enabled state and step name from the undo stack's
 * signals, while the other commands with a factory change state only when UpdateEnabled is called.
 */
#include "shell/command_actions.h"

#include <QAction>
#include <QUndoStack>

#include "shell/command.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/toolbar_icons.h"

namespace {

// The menu text: the caption and, after a tab, the first shortcut.
QString MenuText(const QString& caption, const char* shortcuts)
{
    // Shortcuts are separated by "|" and only the first is shown: "Open" with "Ctrl+O|F3" becomes
    // "Open", a tab and "Ctrl+O".
    return shortcuts ? caption + u'\t' + QString::fromUtf8(shortcuts).section(u'|', 0, 0) : caption;
}

// Undo and Redo name the step; a step name is shown as it is (an "&" in it is no mnemonic).
void FollowStepName(QAction* action, const CommandEntry& entry, QUndoStack& stack, bool undo)
{
    const QString caption = QString::fromUtf8(entry.caption);
    const char* shortcuts = entry.shortcuts;
    const auto show = [action, caption, shortcuts](const QString& step) {
        // A step named "Cut A&B" gives "Undo Cut A&&B", which a menu draws with a single "&".
        // Without a step the bare caption is shown.
        action->setText(MenuText(
            step.isEmpty() ? caption : caption + u' ' + QString(step).replace(u'&', QStringLiteral("&&")), shortcuts));
    };
    if (undo)
        QObject::connect(&stack, &QUndoStack::undoTextChanged, action, show);
    else
        QObject::connect(&stack, &QUndoStack::redoTextChanged, action, show);
    // The signals report changes only, so the first text has to be set by hand.
    show(undo ? stack.undoText() : stack.redoText());
}

} // namespace

CCommandActions::CCommandActions(QUndoStack& stack, std::function<void(int)> run, QObject* parent) : QObject(parent)
{
    for (const CommandEntry& entry : CommandTable()) {
        const QString caption = QString::fromUtf8(entry.caption);
        QAction* action = nullptr;
        if (entry.id == ID_EDIT_UNDO || entry.id == ID_EDIT_REDO) {
            const bool undo = entry.id == ID_EDIT_UNDO;
            action = undo ? stack.createUndoAction(this, caption) : stack.createRedoAction(this, caption);
            // Chosen, they run as every other command does (guarded, and only when enabled).
            if (undo)
                disconnect(action, &QAction::triggered, &stack, &QUndoStack::undo);
            else
                disconnect(action, &QAction::triggered, &stack, &QUndoStack::redo);
            // Must come after the action is created: the stack connects its own text update there,
            // and the one connected later runs last and decides the text.
            FollowStepName(action, entry, stack, undo);
        } else {
            action = new QAction(MenuText(caption, entry.shortcuts), this);
        }
        action->setData(entry.id);
        if (entry.shortcuts) {
            QList<QKeySequence> keys;
            // Every shortcut in the list works, not just the one in the menu text.
            for (const QString& key : QString::fromUtf8(entry.shortcuts).split(u'|'))
                keys << QKeySequence(key);
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (entry.prompt)
            action->setStatusTip(QString::fromUtf8(entry.prompt));
        if (entry.tooltip)
            action->setToolTip(QString::fromUtf8(entry.tooltip));
        if (entry.icon)
            action->setIcon(Icons::ToolbarIcon(QString::fromUtf8(entry.icon)));
        action->setCheckable(entry.checkable);
        // The lambda outlives this loop, so it holds its own copy of the id and of `run`.
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [run, id] { run(id); });
        m_actions[id] = action;
    }
}

QAction* CCommandActions::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CCommandActions::UpdateEnabled()
{
    for (const CommandEntry& entry : CommandTable()) {
        if (!entry.create || entry.id == ID_EDIT_UNDO || entry.id == ID_EDIT_REDO)
            continue;
        // A command object is made just to ask its rule and is destroyed at once. The lookup
        // cannot give null, as the constructor made an action for every entry of this same table.
        Action(entry.id)->setEnabled(entry.create()->IsEnabled());
    }
}
