/*
 * Keeps a bounded list of project paths in memory, mirrors it to the settings store and shows it
 * as menu items. The entries run oldest first, while the menu, the command ids and the stored
 * numbers count from the newest, so most methods here convert between the two orders. A change to
 * the entries ends in RebuildMenu, which makes all the items anew. Changes reach the store only
 * when the caller runs WriteToSettings.
 */
#include "shell/recent_project_list.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "shell/command_ids.h"
#include "model/settings.h"

// The separator takes the placeholder's position before the placeholder is removed, since that
// position would otherwise be lost. Without a placeholder the separator goes to the end of the
// menu. It stays hidden and outlives every rebuild, which makes it the fixed point for inserting
// items.
CRecentProjectList::CRecentProjectList(QMenu* menu, QAction* placeholder, QObject* parent)
    : QObject(parent), m_menu(menu)
{
    m_placeholderText = placeholder ? placeholder->text() : QString();
    if (m_placeholderText.isEmpty())
        m_placeholderText = QStringLiteral("(empty)");
    m_anchor = new QAction(this);
    m_anchor->setSeparator(true);
    m_anchor->setVisible(false);
    m_menu->insertAction(placeholder, m_anchor);
    if (placeholder) {
        m_menu->removeAction(placeholder);
        placeholder->deleteLater();
    }
    RebuildMenu();
}

void CRecentProjectList::ReadFromSettings()
{
    const auto store = CSettings::OpenStore();
    store->beginGroup(QString::fromLatin1(CSettings::kRecentDocumentList));
    bool ok = false;
    const QVariant count = store->value(QStringLiteral("DocumentCount"));
    const int stored = count.isValid() ? count.toInt(&ok) : 0;
    // A missing or non-numeric count leaves the maximum and the entries as they were.
    if (ok) {
        // The clamp also bounds the loop below: a stored 100 becomes 16, a stored 0 becomes 2.
        m_maximum = std::clamp(stored, kMinMaximum, kMaxMaximum);
        m_entries.clear();
        // Counting down reads the oldest entry first, the order m_entries keeps. Gaps are skipped,
        // so with Document3 missing out of four the list becomes 4, 2, 1.
        for (int n = m_maximum; n >= 1; --n) {
            const QVariant value = store->value(QStringLiteral("Document%1").arg(n));
            if (!value.isValid())
                continue;
            const QString path = value.toString();
            // An entry holds at most this many characters; a longer value is not ours.
            if (!path.isEmpty() && path.size() <= kMaxPathLength)
                m_entries.append(path);
        }
    }
    RebuildMenu();
}

void CRecentProjectList::WriteToSettings() const
{
    const auto store = CSettings::OpenStore();
    store->beginGroup(QString::fromLatin1(CSettings::kRecentDocumentList));
    // The maximum is stored, not the number of entries, because reading takes it as the limit.
    store->setValue(QStringLiteral("DocumentCount"), m_maximum);
    const int count = static_cast<int>(m_entries.size());
    // Document1 is the newest: with three entries it gets m_entries[2], and Document3 gets
    // m_entries[0].
    for (int n = 1; n <= count; ++n)
        store->setValue(QStringLiteral("Document%1").arg(n), m_entries[count - n]);
    // Up to the last possible entry, so a dropped entry never comes back at the next start.
    for (int n = count + 1; n <= kMaxMaximum; ++n)
        store->remove(QStringLiteral("Document%1").arg(n));
    store->endGroup();
    store->sync();
}

// A path already listed, in whatever letter case, moves to the top with its new spelling. It is
// taken out before the size check, so reopening a listed project pushes no other entry out.
void CRecentProjectList::AddToTop(const QString& path)
{
    if (path.isEmpty() || path.size() > kMaxPathLength)
        return; // cannot be held by an entry; leave the list as it is
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].compare(path, Qt::CaseInsensitive) == 0) {
            m_entries.removeAt(i);
            break;
        }
    }
    while (m_entries.size() >= m_maximum)
        m_entries.removeFirst();
    m_entries.append(path);
    RebuildMenu();
}

// Command ids follow the menu as last built. After a removal the later items move up by one id, so
// an id must not be kept across a change of the list.
void CRecentProjectList::RemoveItem(int commandId)
{
    const int position = commandId - ID_FILE_MRU_FIRST; // 0 = newest
    if (position < 0 || position >= m_entries.size())
        return;
    // Turns a menu position into an index: with four entries, position 0 is index 3.
    m_entries.removeAt(m_entries.size() - 1 - position);
    RebuildMenu();
}

QString CRecentProjectList::PathOf(int commandId) const
{
    const int position = commandId - ID_FILE_MRU_FIRST;
    if (position < 0 || position >= m_entries.size())
        return {};
    return m_entries[m_entries.size() - 1 - position];
}

QStringList CRecentProjectList::Entries() const
{
    QStringList newestFirst;
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        newestFirst.append(*it);
    return newestFirst;
}

namespace {

bool IsSlash(QChar c) { return c == u'\\' || c == u'/'; }

// Never cut between the two halves of a surrogate pair.
QString LeftWhole(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (count < text.size() && text[count - 1].isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

QString CRecentProjectList::ShownPath(const QString& path, int limit)
{
    if (path.size() < limit - 1)
        return path;
    // The file name follows the last separator that has a non-slash character after it.
    qsizetype nameStart = -1;
    // Starts one before the last character so that path[i + 1] exists. A trailing slash is thereby
    // not taken as the start of a name; it stays part of the name before it.
    for (qsizetype i = path.size() - 2; i >= 0; --i) {
        const QChar c = path[i];
        if ((IsSlash(c) || c == u':') && !IsSlash(path[i + 1])) {
            nameStart = i + 1;
            break;
        }
    }
    const qsizetype shown = limit - 1; // the shortened text has this length
    if (nameStart < 0)
        return LeftWhole(path, shown - 3) + QStringLiteral("...");
    const QString fileName = path.mid(nameStart);
    QChar separator = u'\\';
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSlash(path[i])) {
            separator = path[i];
            break;
        }
    }
    // The 4 stands for the dots and the separator. With limit 32 the text has 31 characters, so a
    // 12-character name leaves 15 for the head: 15 + 3 + 1 + 12 = 31. A name over 27 characters
    // gives a negative head.
    const qsizetype head = shown - 4 - fileName.size();
    if (head >= 0)
        return LeftWhole(path, head) + QStringLiteral("...") + separator + fileName;
    // A file name too long to show whole: keep its beginning.
    return QStringLiteral("...") + separator + LeftWhole(fileName, shown - 7) + QStringLiteral("...");
}

void CRecentProjectList::RebuildMenu()
{
    for (QAction* item : m_items) {
        m_menu->removeAction(item);
        // Deletion is deferred because a slot on Chosen may change the list while the item that
        // was clicked is still emitting its signal.
        item->deleteLater();
    }
    m_items.clear();
    const QStringList entries = Entries();
    if (entries.isEmpty()) {
        auto* item = new QAction(m_placeholderText, this);
        item->setData(int(ID_FILE_MRU_FIRST));
        item->setEnabled(false);
        m_items.push_back(item);
    }
    for (int n = 0; n < entries.size(); ++n) {
        QString shown = ShownPath(entries[n]);
        // A single & in a menu text marks the shortcut key, so those of the path are doubled. This
        // follows the shortening, which therefore cannot split a pair.
        shown.replace(u'&', QStringLiteral("&&"));
        // The path is filled in last, so a %1 inside it is not taken for a place marker.
        auto* item = new QAction(QStringLiteral("&%1 %2").arg(n + 1).arg(shown), this);
        const int id = ID_FILE_MRU_FIRST + n;
        item->setData(id);
        item->setStatusTip(QStringLiteral("Open this project"));
        connect(item, &QAction::triggered, this, [this, id] { emit Chosen(id); });
        m_items.push_back(item);
    }
    // Insert after the anchor, in order.
    const QList<QAction*> actions = m_menu->actions();
    const qsizetype anchorAt = actions.indexOf(m_anchor);
    // The old items are gone by now, so this is the first action not owned by the list, or null to
    // append. Inserting each item before it keeps them newest first.
    QAction* before = anchorAt + 1 < actions.size() ? actions[anchorAt + 1] : nullptr;
    for (QAction* item : m_items)
        m_menu->insertAction(before, item);
}
