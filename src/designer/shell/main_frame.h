#pragma once

#include <initializer_list>
#include <string>

#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

#include "base/geometry.h"
#include "document/skin_project.h"

class QAction;
class QFrame;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class CBodyEditorView;
class CHelpWindow;
class CPropertyPanel;
class QDockWidget;
class QUndoView;
class CCommandActions;
class CProjectView;
class CProjectDocument;
class CRecentProjectList;
class CDesignWatcher;
class CSkinMode;
class CSkinPropertiesPage;
class CSkinTreeView;

// The designer's one main window: menus, toolbar, status bar, and the client
// view (the empty view, or the splitter with the skin tree and the right pane
// while a project is open). The other parts change what it shows through the
// services below; all run on the interface thread.
class CMainFrame : public QMainWindow, public CSkinProjectObserver
{
    Q_OBJECT

public:
    // `commandLine`, when not empty, is opened as a project file once the window is built.
    explicit CMainFrame(const QString& commandLine = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The one main window, or nullptr before it is made and after it is gone.
    static CMainFrame* Instance();

    // --- Services
    // A new or loaded project became the open project: build the splitter and the tree.
    void OnProjectOpened() override;
    // The project was closed: back to the empty view.
    void OnProjectClosed() override;
    void ShowBlankPane();
    void ShowSkinPropertiesPage();
    void ShowBodyEditor(bool modeChanged);
    void SelectTreeItemOf(CSkinMode* mode, bool expand);
    void SelectPropertiesItem();
    void FollowEditorSelection();
    void SelectGroupPath(const std::string& path);
    bool SelectedTreeItemIsMode() const;
    // The mode of the tree's selected item when that is a mode item.
    CSkinMode* SelectedTreeMode() const;
    void EditSelectedItemLabel();
    void InvalidateEditor();
    void EditorZoomChanged();
    // Writes a rectangle's position and size into the status bar at once (while dragging).
    void UpdateStatusPositionAndSize(const CRect& rect);

    CRecentProjectList& RecentProjects() { return *m_recent; }
    CProjectDocument& Document() const { return *m_document; }
    // A message that stays in the status bar's message pane for a while.
    void ShowNotice(const QString& text);

    // Brings menus, toolbar, title and status bar up to date. Runs whenever the
    // document, its undo stack or the current selection changes, and when a menu opens.
    void UpdateState();

    // Routes a menu, toolbar or accelerator id.
    void OnCommand(int id);

    // --- What the window holds (views and tests look at these)
    QAction* Action(int id) const;
    QMenu* FileMenu() const { return m_fileMenu; }
    QMenu* EditMenu() const { return m_editMenu; }
    QMenu* ViewMenu() const { return m_viewMenu; }
    QMenu* HelpMenu() const { return m_helpMenu; }
    // The View menu's sub-menus, whatever their place in it.
    QMenu* UseImagesMenu() const { return m_useImagesMenu; }
    QMenu* GroupMenu() const { return m_groupMenu; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QLabel* MessagePane() const { return m_messagePane; }
    QLabel* PositionPane() const { return m_positionPane; }
    QLabel* SizePane() const { return m_sizePane; }
    QLabel* ZoomPane() const { return m_zoomPane; }
    QLabel* LockPane() const { return m_lockText; }
    QLabel* LockIconPane() const { return m_lockIcon; }
    QWidget* EmptyView() const { return m_emptyView; }
    QSplitter* Splitter() const;
    CProjectView* ProjectView() const { return m_view; }
    CSkinTreeView* SkinTree() const;
    QWidget* RightPane() const;
    QWidget* BlankPane() const;
    CSkinPropertiesPage* PropertiesPage() const;
    CBodyEditorView* BodyEditor() const;
    const QPixmap& LockIcon() const { return m_lockIconPixmap; }

    // The folders that may hold Tutorial/Tutorial.html, in the order they are tried, for a
    // program in `programFolder` (by default this program's own folder).
    static QStringList TutorialFolders(const QString& programFolder = QString());
    // The folder of the program that an uninstall entry's UninstallString starts: the text
    // before the last separator of the program's path, which may stand in quotes and be
    // followed by arguments. Empty when it names no folder.
    static QString FolderOfUninstallString(const QString& uninstall);
    // The first Tutorial/Tutorial.html in `folders`, or empty.
    static QString FindTutorialIn(const QStringList& folders);
    // Opens the page in the designer's help window; an empty page shows "Unable to find tutorial.".
    void OpenTutorial(const QString& page);
    CHelpWindow* HelpWindow() const { return m_helpWindow; }
    CPropertyPanel* PropertyPanel() const { return m_propertyPanel; }
    QDockWidget* PropertyDock() const { return m_propertyDock; }
    QDockWidget* HistoryDock() const { return m_historyDock; }
    QUndoView* HistoryView() const { return m_historyView; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString m_programTitle;
    QPixmap m_lockIconPixmap;
    CCommandActions* m_commands = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_useImagesMenu = nullptr;
    QMenu* m_groupMenu = nullptr;
    QActionGroup* m_groupByGroup = nullptr;
    QActionGroup* m_displayGroup = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_positionPane = nullptr;
    QLabel* m_sizePane = nullptr;
    QLabel* m_zoomPane = nullptr;
    QString m_notice;
    QTimer m_noticeTimer;
    CProjectDocument* m_document = nullptr;
    QFrame* m_lockPane = nullptr;
    QLabel* m_lockIcon = nullptr;
    QLabel* m_lockText = nullptr;
    bool m_promptShown = false;
    bool m_updateQueued = false;
    // UpdateState once the changes of this pass are all announced: a step over many
    // controls announces each of them, and the stack's index change that ends every
    // step brings the state up to date at once anyway.
    void QueueUpdateState();
    CRecentProjectList* m_recent = nullptr;
    CDesignWatcher* m_designWatcher = nullptr;
    // Points the design watcher at the open project's design while following it.
    void FollowDesign();
    void OnDesignChanged();

    QWidget* m_emptyView = nullptr;
    CProjectView* m_view = nullptr;
    CHelpWindow* m_helpWindow = nullptr;
    CPropertyPanel* m_propertyPanel = nullptr;
    QDockWidget* m_propertyDock = nullptr;
    QDockWidget* m_historyDock = nullptr;
    QUndoView* m_historyView = nullptr;
    // What the user asked for in the View menu; the docks show while a project is open.
    bool m_propertyWanted = true;
    bool m_historyWanted = false;

    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildDocks();
    void ShowDocks();
    // The property panel shows the current mode's selected placed controls.
    void FollowSelectionInPanel();
    void OnControlDoubleClicked();
    void FitStatusPanes();
    void CreateEmptyView();
    // Adds the commands' actions to `menu`; 0 stands for a separator.
    void AddItems(QMenu* menu, std::initializer_list<int> ids);
    void ShowPrompt(const QString& prompt);
    void HidePrompt();
    void ShowAbout();
    void ShowTutorial();
    void SetGrouping(int value);
    void SetDisplay(int value);
    void UseImages(int id);
    void OnRecentChosen(int id);
};
