#include "shell/image_watcher.h"

#include "model/project_document.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <QApplication>
#include <QEvent>

#include "base/text.h"
#include "io/file_system.h"
#include "shell/command.h"
#include "shell/edit_commands.h"

namespace fs = std::filesystem;

namespace {

CImageWatcher* g_watcher = nullptr;

// Paint programs save in several steps; the reload waits until they are done.
constexpr int kSettleMs = 250;
// A file still unreadable this long after its last change is broken, not half-written.
constexpr int kRetryMs = 1500;

bool IsBmp(std::string_view name)
{
    return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".bmp");
}

// The bitmaps folder of the open project, or empty.
std::string OpenBitmapsFolder(const CSkinProject& project)
{
    return project.IsOpen() && project.Skin() ? project.Skin()->BitmapsFolder() : std::string();
}

// Size and last-write time of a file with one look at it; false when it is gone
// (its absence is then the state).
bool StampOf(const std::string& file, CImageWatcher::Stamp& stamp)
{
#ifdef _WIN32
    std::error_code ec;
    const fs::path path = PathFromUtf8(file);
    stamp.size = fs::file_size(path, ec);
    if (ec)
        return false;
    stamp.time = fs::last_write_time(path, ec).time_since_epoch().count();
    return !ec;
#else
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.node = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
#endif
}

// The file or folder a name leads to now; unknown when it is gone, or on Windows.
CImageWatcher::Node NodeOf(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    return {};
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
#endif
}

// The system's time now, in the steps and from the origin of StampOf's times, less a
// margin for file systems whose clock runs a little behind (and, on Windows, for the
// library's last-write times, which are whole seconds there).
std::int64_t StampTimeNowLessMargin()
{
#ifdef _WIN32
    using Clock = fs::file_time_type::clock;
    return (Clock::now() - std::chrono::seconds(2)).time_since_epoch().count();
#else
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec - 100000000;
#endif
}

CImageWatcher::Snapshot StampAll(const std::vector<std::string>& files)
{
    CImageWatcher::Snapshot snapshot;
    for (const std::string& file : files) {
        CImageWatcher::Stamp stamp;
        if (StampOf(file, stamp))
            snapshot.emplace_hint(snapshot.end(), file, stamp);
    }
    return snapshot;
}

// One walk over what the skin reads: bitmaps/{mode}/body.bmp and
// bitmaps/{mode}/{control}/{state}.bmp, with the folders that hold them (when
// `folders` is given). It runs around every save and reload, so it builds paths as
// plain strings and, on POSIX, looks at an entry only when the folder listing does not
// tell its type.
#ifdef _WIN32
void Walk(const std::string& bitmaps, std::vector<std::string>* folders, std::vector<std::string>& files)
{
    std::error_code ec;
    const auto visit = [&](const fs::path& folder, int depth, auto& self) -> void {
        if (folders)
            folders->push_back(Utf8FromPath(folder));
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryError;
            if (it->is_directory(entryError)) {
                if (depth < 2)
                    self(it->path(), depth + 1, self);
            } else if (depth > 0 && IsBmp(Utf8FromPath(it->path().filename()))) {
                files.push_back(Utf8FromPath(it->path()));
            }
        }
        ec.clear();
    };
    if (fs::is_directory(PathFromUtf8(bitmaps), ec))
        visit(PathFromUtf8(bitmaps), 0, visit);
}
#else
void Visit(const std::string& folder, int depth, std::vector<std::string>* folders, std::vector<std::string>& files)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    if (folders)
        folders->push_back(folder);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        std::string path = folder;
        path += '/';
        path += name;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Links are followed, as the skin's own reading does.
            struct stat st;
            if (::stat(path.c_str(), &st) != 0)
                continue;
            isFolder = S_ISDIR(st.st_mode);
        } else if (!isFolder && entry->d_type != DT_REG) {
            continue;
        }
        if (isFolder) {
            if (depth < 2)
                Visit(path, depth + 1, folders, files);
        } else if (depth > 0 && IsBmp(name)) {
            files.push_back(std::move(path));
        }
    }
    ::closedir(dir);
}

void Walk(const std::string& bitmaps, std::vector<std::string>* folders, std::vector<std::string>& files)
{
    Visit(bitmaps, 0, folders, files);
}
#endif

} // namespace

CImageWatcher::CImageWatcher(CProjectDocument& document, QObject* parent)
    : QObject(parent), m_project(document.Project()), m_document(&document), m_watcher(new QFileSystemWatcher(this))
{
    g_watcher = this;
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CImageWatcher::OnChange);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CImageWatcher::OnChange);
    connect(&m_settle, &QTimer::timeout, this, &CImageWatcher::OnSettled);
    connect(&m_retry, &QTimer::timeout, this, &CImageWatcher::OnRetry);
    m_heldLimit.setSingleShot(true);
    m_heldLimit.setInterval(1000);
    connect(&m_heldLimit, &QTimer::timeout, this, &CImageWatcher::FollowHeld);
    m_project.AddObserver(this);
    if (m_project.IsOpen())
        Follow();
}

CImageWatcher::~CImageWatcher()
{
    m_project.RemoveObserver(this);
    if (g_watcher == this)
        g_watcher = nullptr;
}

CImageWatcher* CImageWatcher::Instance() { return g_watcher; }

void CImageWatcher::FollowAfterFirstPaint(QWidget& window)
{
    m_held = true;
    m_heldFor = &window;
    m_heldSince = StampTimeNowLessMargin();
    qApp->installEventFilter(this);
    m_heldLimit.start();
}

bool CImageWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (m_held && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == m_heldFor) {
        // Once the whole paint pass is done.
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &CImageWatcher::FollowHeld, Qt::QueuedConnection);
    }
    return false;
}

void CImageWatcher::FollowHeld()
{
    if (!m_held)
        return;
    m_held = false;
    m_heldLimit.stop();
    qApp->removeEventFilter(this);
    Follow();
    // The images were read before the watches were there: what changed since the open
    // began is unknown, so that the next settle reloads it.
    bool changed = false;
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->second.time >= m_heldSince) {
            it = m_known.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        m_settle.start();
}

void CImageWatcher::OnProjectOpened()
{
    if (!m_held)
        Follow();
}

void CImageWatcher::OnProjectClosed() { Stop(); }

QStringList CImageWatcher::WatchedPaths() const
{
    return m_watcher->directories() + m_watcher->files();
}

void CImageWatcher::Stop()
{
    m_settle.stop();
    m_retry.stop();
    m_folder.clear();
    m_known.clear();
    m_watchedNodes.clear();
    const QStringList watched = WatchedPaths();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
}

// Watches the open project's bitmaps folder as it is now; what is there is known.
void CImageWatcher::Follow()
{
    const std::string folder = OpenBitmapsFolder(m_project);
    if (folder != m_folder) {
        Stop();
        m_folder = folder;
    }
    if (m_folder.empty())
        return;
    m_known = UpdateWatchList();
}

CImageWatcher::Snapshot CImageWatcher::TakeSnapshot() const
{
    if (m_folder.empty())
        return {};
    std::vector<std::string> files;
    Walk(m_folder, nullptr, files);
    return StampAll(files);
}

CImageWatcher::Snapshot CImageWatcher::UpdateWatchList()
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    // The project folder tells when the bitmaps folder itself appears.
    folders.push_back(Utf8FromPath(PathFromUtf8(m_folder).parent_path()));
    Walk(m_folder, &folders, files);
    // One name of each file or folder is watched. The system keeps one watch a file,
    // which a second name (a hard link, or a folder reached through a link as well)
    // shares: replacing one name would leave the other unwatched, and taking one
    // name's watch away would end the other's.
    std::map<QString, Node> wanted;
    std::set<Node> nodes;
    for (const std::vector<std::string>* list : {&folders, &files}) {
        for (const std::string& path : *list) {
            const Node node = NodeOf(path);
            if (!node.Known() || nodes.insert(node).second)
                wanted.emplace(QString::fromStdString(path), node);
        }
    }
    const QStringList watched = WatchedPaths();
    const QSet<QString> have(watched.begin(), watched.end());
    // A name that leads to another file than when it was added is watched afresh.
    const auto same = [&](const QString& path, const Node& node) {
        const auto it = m_watchedNodes.find(path);
        return it != m_watchedNodes.end() && it->second == node;
    };
    QStringList gone;
    for (const QString& path : watched) {
        const auto it = wanted.find(path);
        if (it == wanted.end() || !same(path, it->second))
            gone << path;
    }
    for (const QString& path : gone)
        m_watchedNodes.erase(path);
    for (auto it = m_watchedNodes.begin(); it != m_watchedNodes.end();)
        it = wanted.count(it->first) ? std::next(it) : m_watchedNodes.erase(it);
    QStringList added;
    for (const auto& [path, node] : wanted) {
        if (!have.contains(path) || !same(path, node)) {
            added << path;
            m_watchedNodes[path] = node;
        }
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    if (!added.isEmpty())
        m_watcher->addPaths(added);
    // What is there is read once the watches are in place: a change made while they
    // were being added is then either in the snapshot or announced by a watch.
    std::sort(files.begin(), files.end());
    return StampAll(files);
}

void CImageWatcher::OnChange()
{
    if (!m_folder.empty())
        m_settle.start(); // again from the start: one reload per burst
}

void CImageWatcher::OnSettled()
{
    if (m_folder.empty())
        return;
    // A reload lays the editor out again: not under a drag in progress.
    if (QApplication::mouseButtons() != Qt::NoButton) {
        m_settle.start();
        return;
    }
    Snapshot now = UpdateWatchList();
    if (now == m_known)
        return; // only the designer's own writes, or a write that changed nothing
    m_known = std::move(now);
    ++m_reloads;
    if (Reload(false))
        m_retry.stop();
    else
        m_retry.start(); // perhaps caught half-written: its writer's next change settles again
    emit Reloaded();
}

void CImageWatcher::OnRetry()
{
    if (m_folder.empty())
        return;
    // Files that failed were not kept, so the refresh reads them again.
    Reload(true);
    emit Reloaded();
}

bool CImageWatcher::Reload(bool report)
{
    std::vector<std::string> failures;
    RunCommand(std::make_unique<CRefreshCommand>(&failures));
    if (failures.empty())
        return true;
    if (report && m_document) {
        QString text;
        for (const std::string& failure : failures)
            text += (text.isEmpty() ? QString() : QStringLiteral("  ")) + QString::fromStdString(failure);
        m_document->ShowNotice(text.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    return false;
}

// --- The designer's own writes

COwnImageWrites::COwnImageWrites()
{
    CImageWatcher* watcher = CImageWatcher::Instance();
    if (watcher && watcher->m_held)
        watcher->FollowHeld(); // what others changed before is then told from these writes
    if (!watcher || watcher->m_folder.empty())
        return;
    m_folder = watcher->m_folder;
    const CImageWatcher::Snapshot now = watcher->TakeSnapshot();
    const CImageWatcher::Snapshot& known = watcher->m_known;
    for (const auto& [path, stamp] : now) {
        const auto it = known.find(path);
        if (it == known.end())
            m_foreign[path] = std::nullopt;
        else if (!(it->second == stamp))
            m_foreign[path] = it->second;
    }
    for (const auto& [path, stamp] : known)
        if (!now.count(path))
            m_foreign[path] = stamp;
}

void COwnImageWrites::ReleaseWatches()
{
    CImageWatcher* watcher = CImageWatcher::Instance();
    if (!watcher)
        return;
    const QStringList watched = watcher->WatchedPaths();
    if (!watched.isEmpty())
        watcher->m_watcher->removePaths(watched);
    watcher->m_watchedNodes.clear();
}

COwnImageWrites::~COwnImageWrites()
{
    CImageWatcher* watcher = CImageWatcher::Instance();
    if (!watcher)
        return;
    const bool moved = watcher->m_folder != m_folder;
    watcher->Follow(); // also after Save As moved the project
    if (moved)
        return;
    // What others changed before stays unknown, so that it is still reloaded.
    for (const auto& [path, stamp] : m_foreign) {
        if (stamp)
            watcher->m_known[path] = *stamp;
        else
            watcher->m_known.erase(path);
    }
    if (!m_foreign.empty())
        watcher->m_settle.start();
}
