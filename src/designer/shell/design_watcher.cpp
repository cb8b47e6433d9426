/*
 * Reports a followed file as changed once its size and modification time differ from the last
 * known stamp and a short wait has passed. Watcher signals only start the timer; OnSettled
 * compares again before it emits.
 */
#include "shell/design_watcher.h"

#include <QDateTime>
#include <QFileInfo>

CDesignWatcher::CDesignWatcher(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CDesignWatcher::OnChange);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CDesignWatcher::OnChange);
    connect(&m_settle, &QTimer::timeout, this, &CDesignWatcher::OnSettled);
}

void CDesignWatcher::Follow(const QString& path)
{
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_settle.stop();
    m_path = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (m_path.isEmpty())
        return;
    // Taken before watching starts, so the file's present state does not count as a change.
    m_known = Current();
    // The folder is watched too, so a file that is missing now is noticed when it appears.
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    if (QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

CDesignWatcher::Stamp CDesignWatcher::Current() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void CDesignWatcher::OnChange()
{
    // A file replaced by a rename is a new file to watch.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
    // Starting a running timer restarts it: a save written in several bursts gives one signal, 300
    // ms after the last.
    if (Current() != m_known)
        m_settle.start();
}

void CDesignWatcher::OnSettled()
{
    const Stamp now = Current();
    if (now == m_known || now.size < 0)
        return; // nothing new, or the file is gone for the moment: its next save tells
    m_known = now;
    emit DesignChanged();
}
