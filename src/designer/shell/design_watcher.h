#pragma once

#include <cstdint>
#include <optional>

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// "Follow the design": watches one design file, and its folder (programs that save
// by writing a new file and renaming it over the old one end a watch on the file),
// and tells once a save has settled. The system tells of changes; nothing is polled.
class CDesignWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CDesignWatcher(QObject* parent = nullptr);

    // Starts watching `path`; an empty path stops.
    void Follow(const QString& path);
    const QString& Path() const noexcept { return m_path; }
    // Quiet time after the last change before DesignChanged (milliseconds).
    void SetSettleTime(int ms) { m_settle.setInterval(ms); }

signals:
    // The design file was written and has not changed since for the settle time.
    void DesignChanged();

private:
    struct Stamp {
        std::int64_t size = -1;
        std::int64_t time = 0;
        bool operator==(const Stamp&) const = default;
    };
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
    Stamp m_known;

    Stamp Current() const;
    void OnChange();
    void OnSettled();
};
