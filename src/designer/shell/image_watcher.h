#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "document/skin_project.h"

// Live reload: watches the open project's bitmaps folder (the folders of its
// modes and controls and every BMP file in them) and reloads the images, as
// View > Refresh does, once a burst of changes has settled. The system tells of
// changes (no polling). What the designer writes itself is acknowledged with a
// COwnImageWrites around the writing, so that it never causes a reload; a file
// that cannot be read is tried again when its writer is done, and only a file
// that stays unreadable is reported, in the status bar.
class CProjectDocument;

class CImageWatcher : public QObject, public CSkinProjectObserver
{
    Q_OBJECT

public:
    // Follows the images of `document`'s project and reports in its notices.
    explicit CImageWatcher(CProjectDocument& document, QObject* parent = nullptr);
    ~CImageWatcher() override;

    // The main window's watcher, or nullptr.
    static CImageWatcher* Instance();

    // The project opened next is watched only once `window` has been painted (or a
    // second has passed): the start-up open shows its window first. A file changed
    // since the open began is reloaded then.
    void FollowAfterFirstPaint(QWidget& window);

    void OnProjectOpened() override;
    void OnProjectClosed() override;

    // Quiet time after the last change before the reload, and the time a file
    // that failed to load is given to be written completely (milliseconds).
    void SetSettleTime(int ms) { m_settle.setInterval(ms); }
    void SetRetryTime(int ms) { m_retry.setInterval(ms); }
    // Reloads carried out since the watcher was made.
    int ReloadCount() const noexcept { return m_reloads; }
    // The folders and files being watched (for tests).
    QStringList WatchedPaths() const;

    // Which file a name leads to (device and file number; zero where the system does
    // not say): two names of one file share the system's watch.
    struct Node {
        std::uint64_t device = 0;
        std::uint64_t number = 0;
        bool Known() const noexcept { return device != 0 || number != 0; }
        bool operator==(const Node&) const = default;
        bool operator<(const Node& other) const noexcept
        {
            return device != other.device ? device < other.device : number < other.number;
        }
    };
    // Size, last-write time and file of each BMP file under the bitmaps folder.
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t time = 0;
        Node node;
        bool operator==(const Stamp&) const = default;
    };
    using Snapshot = std::map<std::string, Stamp>;

signals:
    // The images were reloaded because files changed on disk.
    void Reloaded();

private:
    // The project outlives the window's document, which may go first at the end.
    CSkinProject& m_project;
    QPointer<CProjectDocument> m_document;
    friend class COwnImageWrites;

    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_settle;
    QTimer m_retry;
    std::string m_folder; // the project folder being watched; empty: none
    // While the start-up open waits for its window: the window, and the system time
    // (in the steps of file times) before the open read anything.
    QPointer<QWidget> m_heldFor;
    bool m_held = false;
    std::int64_t m_heldSince = 0;
    QTimer m_heldLimit;
    Snapshot m_known;
    // The names being watched, each with the file it led to when its watch was added.
    std::map<QString, Node> m_watchedNodes;
    int m_reloads = 0;

    void Follow();
    void FollowHeld();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Stop();
    void OnChange();
    void OnSettled();
    void OnRetry();
    // Reloads as F5 does; true when every image could be read. `report` shows
    // what could not be read in the status bar.
    bool Reload(bool report);
    Snapshot TakeSnapshot() const;
    // Watches the folders and files there are now; returns their snapshot.
    Snapshot UpdateWatchList();
};

// Marks what the designer writes into the bitmaps folder while it lives as its
// own: changes found when it ends are known and cause no reload. Changes made
// by other programs before it began still do.
class COwnImageWrites
{
public:
    COwnImageWrites();
    ~COwnImageWrites();
    COwnImageWrites(const COwnImageWrites&) = delete;
    COwnImageWrites& operator=(const COwnImageWrites&) = delete;

    // Lets go of every watch before the designer removes folders: on Windows a
    // folder stays, pending, while a watch on it or next to it is open. The
    // watches are set up afresh when this ends.
    void ReleaseWatches();

private:
    std::string m_folder;
    // Files other programs had changed, with the stamps known before them.
    std::map<std::string, std::optional<CImageWatcher::Stamp>> m_foreign;
};
