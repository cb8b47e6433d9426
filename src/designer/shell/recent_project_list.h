#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QMenu;

// The recently used project files shown in the File menu, kept in the settings
// sub-key "Recent Document List" between runs.
class CRecentProjectList : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultMaximum = 4;
    static constexpr int kMinMaximum = 2;
    static constexpr int kMaxMaximum = 16;
    static constexpr int kMaxPathLength = 259;
    static constexpr int kMaxItemLength = 32;

    // The entries stand in `menu` where `placeholder` stands; its text is what
    // the menu shows while the list is empty.
    CRecentProjectList(QMenu* menu, QAction* placeholder, QObject* parent = nullptr);

    void ReadFromSettings();
    void WriteToSettings() const;
    void AddToTop(const QString& path);
    void RemoveItem(int commandId);
    // The path shown under a command id; empty when there is none.
    QString PathOf(int commandId) const;

    // Newest first.
    QStringList Entries() const;
    int Maximum() const { return m_maximum; }
    QString PlaceholderText() const { return m_placeholderText; }
    // The menu items, newest first (the placeholder alone when the list is empty).
    const std::vector<QAction*>& Items() const { return m_items; }

    // The menu text of a path: the path itself, or a shortened form of at most
    // `limit` - 1 characters.
    static QString ShownPath(const QString& path, int limit = kMaxItemLength);

signals:
    // A recent item was chosen.
    void Chosen(int commandId);

private:
    QMenu* m_menu;
    QAction* m_anchor; // an invisible separator marking where the items go
    QString m_placeholderText;
    QStringList m_entries; // oldest first
    int m_maximum = kDefaultMaximum;
    std::vector<QAction*> m_items;

    void RebuildMenu();
};
