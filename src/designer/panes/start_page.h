#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QAction;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// What the main window shows while no project is open: the recent projects,
// each with its first mode's body as a picture, and the ways to begin (New
// project, Open, the tutorial). The pictures are read after the page is shown,
// one per turn of the event loop, so the page costs nothing at start-up.
class CStartPage : public QWidget
{
    Q_OBJECT

public:
    explicit CStartPage(QWidget* parent = nullptr);

    // The buttons run these actions (the program's own commands); an action without an
    // icon shows `tutorialIcon`, or the style's help icon when that is null.
    void SetActions(QAction* newProject, QAction* openProject, QAction* tutorial, const QIcon& tutorialIcon = {});
    // The recent project files, the last opened first.
    void SetRecentProjects(const QStringList& paths);

    QListWidget* RecentList() const noexcept { return m_recent; }
    // True while pictures remain to be read.
    bool LoadingThumbnails() const noexcept { return m_nextThumbnail >= 0; }

    // The body bitmap of the project's first mode (in mode order), as a picture
    // at most `side` pixels wide and high; null when there is none or it cannot
    // be read. Mode ids that are no plain folder names, and bodies too large to
    // read quickly, give none.
    static QImage FirstModeThumbnail(const QString& projectFile, int side);

signals:
    void RecentChosen(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QListWidget* m_recent;
    QToolButton* m_new;
    QToolButton* m_open;
    QToolButton* m_tutorial;
    QTimer m_thumbnailTimer;
    int m_nextThumbnail = -1;
    bool m_thumbnailsAfterPaint = false;

    void LoadNextThumbnail();
    int ThumbnailSide() const;
};
