#include "shell/image_watcher.h"

#include "model/project_document.h"

#include <filesystem>
#include <set>

#include <QApplication>

#include "base/text.h"
#include "shell/command.h"
#include "shell/edit_commands.h"

namespace fs = std::filesystem;

namespace {

CImageWatcher* g_watcher = nullptr;

// Paint programs save in several steps; the reload waits until they are done.
constexpr int kSettleMs = 250;
// A file still unreadable this long after its last change is broken, not half-written.
constexpr int kRetryMs = 1500;

// Paths go through UTF-16, which std::filesystem converts to the platform's form.
fs::path ToPath(const std::string& utf8)
{
    return fs::path(QString::fromStdString(utf8).toStdU16String());
}

QString ToQString(const fs::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

bool IsBmp(const fs::path& path)
{
    return EqualsNoCase(path.extension().string(), ".bmp");
}

// The bitmaps folder of the open project, or empty.
std::string OpenBitmapsFolder(const CSkinProject& project)
{
    return project.IsOpen() && project.Skin() ? project.Skin()->BitmapsFolder() : std::string();
}

// The folders and BMP files the skin reads: bitmaps/{mode}/body.bmp and
// bitmaps/{mode}/{control}/{state}.bmp, with the folders that hold them.
void Walk(const fs::path& bitmaps, std::vector<fs::path>* folders, std::vector<fs::path>* files)
{
    std::error_code ec;
    const auto visit = [&](const fs::path& folder, int depth, auto& self) -> void {
        if (folders)
            folders->push_back(folder);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryError;
            if (it->is_directory(entryError)) {
                if (depth < 2)
                    self(it->path(), depth + 1, self);
            } else if (depth > 0 && IsBmp(it->path())) {
                files->push_back(it->path());
            }
        }
        ec.clear();
    };
    if (fs::is_directory(bitmaps, ec))
        visit(bitmaps, 0, visit);
}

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

void CImageWatcher::OnProjectOpened() { Follow(); }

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
    UpdateWatchList();
    m_known = TakeSnapshot();
}

CImageWatcher::Snapshot CImageWatcher::TakeSnapshot() const
{
    Snapshot snapshot;
    if (m_folder.empty())
        return snapshot;
    std::vector<fs::path> files;
    Walk(ToPath(m_folder), nullptr, &files);
    for (const fs::path& file : files) {
        std::error_code ec;
        Stamp stamp;
        stamp.size = fs::file_size(file, ec);
        if (ec)
            continue; // gone while we looked: its absence is the state
        stamp.time = fs::last_write_time(file, ec).time_since_epoch().count();
        snapshot[ToQString(file).toStdString()] = stamp;
    }
    return snapshot;
}

void CImageWatcher::UpdateWatchList()
{
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    const fs::path bitmaps = ToPath(m_folder);
    // The project folder tells when the bitmaps folder itself appears.
    folders.push_back(bitmaps.parent_path());
    Walk(bitmaps, &folders, &files);
    QStringList wanted;
    for (const auto* list : {&folders, &files})
        for (const fs::path& path : *list)
            wanted << ToQString(path);
    const QStringList watched = WatchedPaths();
    const QSet<QString> want(wanted.begin(), wanted.end());
    const QSet<QString> have(watched.begin(), watched.end());
    QStringList gone;
    for (const QString& path : watched)
        if (!want.contains(path))
            gone << path;
    QStringList added;
    for (const QString& path : wanted)
        if (!have.contains(path))
            added << path;
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    if (!added.isEmpty())
        m_watcher->addPaths(added);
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
    UpdateWatchList();
    Snapshot now = TakeSnapshot();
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
