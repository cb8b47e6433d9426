#include "shell/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "panes/body_editor_geometry.h"
#include "panes/body_editor_view.h"
#include "panes/project_view.h"
#include "panes/skin_properties_page.h"
#include "panes/skin_tree_view.h"
#include "shell/about_dialog.h"
#include "shell/command.h"
#include "shell/command_ids.h"
#include "shell/command_state.h"
#include "shell/command_table.h"
#include "shell/image_watcher.h"
#include "shell/layout_commands.h"
#include "model/message_box.h"
#include "shell/project_commands.h"
#include "model/project_document.h"
#include "shell/recent_project_list.h"
#include "model/settings.h"
#include "shell/toolbar_icons.h"

namespace {

CMainFrame* g_instance = nullptr;

// The empty view and the blank pane: nothing but the workspace colour.
struct ToolbarButton {
    int id; // 0: a separator
};

constexpr int kToolbar[] = {
    ID_FILE_NEW_PROJECT, ID_FILE_OPEN_PROJECT, ID_FILE_SAVE_PROJECT, 0,
    ID_EDIT_UNDO, ID_EDIT_REDO, 0,
    ID_EDIT_ADD_MODE, ID_EDIT_REMOVE_MODE, ID_EDIT_RENAME_MODE, 0,
    ID_EDIT_CONTROL_INFO, ID_EDIT_ADD_CONTROL, ID_EDIT_REMOVE_CONTROL, ID_EDIT_LOCK_CONTROL,
    ID_EDIT_CONTROL_PROPERTIES, ID_EDIT_OPEN_CONTROL_DIRECTORY, ID_EDIT_SELECT_CONTROL, 0,
    ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_NORMAL, 0,
    ID_VIEW_REFRESH, 0,
    ID_VIEW_SHOW_FRAMES, ID_VIEW_SHOW_IMAGES, 0,
    ID_APP_ABOUT,
};

} // namespace

CMainFrame* CMainFrame::Instance()
{
    return g_instance;
}

CMainFrame::CMainFrame(const QString& commandLine, QWidget* parent) : QMainWindow(parent)
{
    g_instance = this;
    m_programTitle = Messages::ProgramTitle();
    m_lockIconPixmap = Icons::LockIcon();
    setWindowTitle(m_programTitle);
    setWindowIcon(Icons::ProgramIcon());
    setObjectName(QStringLiteral("MainFrame"));

    m_document = new CProjectDocument(CSkinProject::Instance(), this);
    connect(m_document, &CProjectDocument::Changed, this, [this] { RequestIdleUpdate(); });
    connect(m_document, &CProjectDocument::HistoryEnded, this, &CMainFrame::ShowNotice);
    connect(m_document, &CProjectDocument::Notice, this, &CMainFrame::ShowNotice);
    connect(&m_document->UndoStack(), &QUndoStack::indexChanged, this, [this] { RequestIdleUpdate(); });
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(15000);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        RequestIdleUpdate();
    });

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    m_recent->ReadFromSettings();

    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::RunIdleUpdate);
    qApp->installEventFilter(this);

    CreateEmptyView();
    CSkinProject::Instance().AddObserver(this);
    new CImageWatcher(this); // live reload of the images

    // The platform's default size, centred in the work area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(area.width() * 3 / 4, 1100), std::min(area.height() * 3 / 4, 760));
        move(area.center() - rect().center());
    } else {
        resize(1000, 700);
    }
    RunIdleUpdate();

    if (!commandLine.isEmpty())
        RunCommand(std::make_unique<COpenProjectCommand>(commandLine.toStdString()));
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    CSkinProject::Instance().RemoveObserver(this);
    if (g_instance == this)
        g_instance = nullptr;
}

// --- Building

QAction* CMainFrame::AddItem(QMenu* menu, int id, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setData(id);
    const qsizetype tab = caption.indexOf(u'\t');
    if (tab >= 0) {
        action->setShortcut(QKeySequence(caption.mid(tab + 1)));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (const CommandEntry* entry = FindCommandEntry(id)) {
        if (entry->prompt)
            action->setStatusTip(QString::fromUtf8(entry->prompt));
        if (entry->tooltip)
            action->setToolTip(QString::fromUtf8(entry->tooltip));
    }
    const QIcon icon = Icons::ToolbarIcon(id);
    if (!icon.isNull())
        action->setIcon(icon);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    menu->addAction(action);
    m_actions[id] = action;
    return action;
}

void CMainFrame::BuildMenus()
{
    QMenuBar* bar = menuBar();

    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    AddItem(m_fileMenu, ID_FILE_NEW_PROJECT, QStringLiteral("&New project...\tCtrl+N"));
    AddItem(m_fileMenu, ID_FILE_OPEN_PROJECT, QStringLiteral("&Open project...\tCtrl+O"));
    AddItem(m_fileMenu, ID_FILE_SAVE_PROJECT, QStringLiteral("&Save project\tCtrl+S"));
    AddItem(m_fileMenu, ID_FILE_SAVE_PROJECT_AS, QStringLiteral("Save project &As..."));
    AddItem(m_fileMenu, ID_FILE_CLOSE_PROJECT, QStringLiteral("&Close project"));
    m_fileMenu->addSeparator();
    AddItem(m_fileMenu, ID_FILE_COMPILE_PROJECT, QStringLiteral("&Compile project"));
    AddItem(m_fileMenu, ID_FILE_PREVIEW, QStringLiteral("&Preview"));
    m_fileMenu->addSeparator();
    auto* placeholder = m_fileMenu->addAction(QStringLiteral("(Recent projects)"));
    m_fileMenu->addSeparator();
    AddItem(m_fileMenu, ID_APP_EXIT, QStringLiteral("E&xit"));
    m_recent = new CRecentProjectList(m_fileMenu, placeholder, this);
    connect(m_recent, &CRecentProjectList::Chosen, this, &CMainFrame::OnRecentChosen);

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    AddItem(m_editMenu, ID_EDIT_UNDO, QStringLiteral("&Undo\tCtrl+Z"));
    AddItem(m_editMenu, ID_EDIT_REDO, QStringLiteral("&Redo\tCtrl+Shift+Z"))
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    m_editMenu->addSeparator();
    AddItem(m_editMenu, ID_EDIT_SKIN_PROPERTIES, QStringLiteral("Skin properties"));
    m_editMenu->addSeparator();
    AddItem(m_editMenu, ID_EDIT_ADD_MODE, QStringLiteral("Add skin mode..."));
    AddItem(m_editMenu, ID_EDIT_REMOVE_MODE, QStringLiteral("Remove skin mode"));
    AddItem(m_editMenu, ID_EDIT_RENAME_MODE, QStringLiteral("Rename skin mode"));
    m_editMenu->addSeparator();
    AddItem(m_editMenu, ID_EDIT_CONTROL_INFO, QStringLiteral("Control &info..."));
    AddItem(m_editMenu, ID_EDIT_ADD_CONTROL, QStringLiteral("Add control"));
    AddItem(m_editMenu, ID_EDIT_REMOVE_CONTROL, QStringLiteral("Remove control"));
    AddItem(m_editMenu, ID_EDIT_LOCK_CONTROL, QStringLiteral("Lock control"))->setCheckable(true);
    AddItem(m_editMenu, ID_EDIT_CONTROL_PROPERTIES, QStringLiteral("Control properties..."));
    AddItem(m_editMenu, ID_EDIT_OPEN_CONTROL_DIRECTORY, QStringLiteral("Open control directory"));
    m_editMenu->addSeparator();
    AddItem(m_editMenu, ID_EDIT_SELECT_CONTROL, QStringLiteral("Select control..."));
    AddItem(m_editMenu, ID_EDIT_SELECT_ALL_CONTROLS, QStringLiteral("Select all controls\tCtrl+A"));
    QMenu* arrange = m_editMenu->addMenu(QStringLiteral("&Arrange"));
    arrange->setObjectName(QStringLiteral("ArrangeMenu"));
    for (const SArrangeItem& item : ArrangeItems()) {
        if (item.id)
            AddItem(arrange, item.id, QString::fromUtf8(item.caption));
        else
            arrange->addSeparator();
    }
    m_editMenu->addSeparator();
    AddItem(m_editMenu, ID_EDIT_OPTIONS, QStringLiteral("Op&tions..."));

    m_viewMenu = bar->addMenu(QStringLiteral("&View"));
    // Ctrl+= is Ctrl++ without Shift on most keyboards.
    AddItem(m_viewMenu, ID_VIEW_ZOOM_IN, QStringLiteral("Zoom &In\tCtrl++"))
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    AddItem(m_viewMenu, ID_VIEW_ZOOM_OUT, QStringLiteral("Zoom &Out\tCtrl+-"));
    AddItem(m_viewMenu, ID_VIEW_ZOOM_NORMAL, QStringLiteral("Zoom to &Normal\tCtrl+0"));
    m_viewMenu->addSeparator();
    AddItem(m_viewMenu, ID_VIEW_REFRESH, QStringLiteral("&Refresh\tF5"));
    m_viewMenu->addSeparator();
    m_displayGroup = new QActionGroup(this);
    m_displayGroup->addAction(AddItem(m_viewMenu, ID_VIEW_SHOW_FRAMES, QStringLiteral("Show controls as &frames (layout)")));
    m_displayGroup->addAction(AddItem(m_viewMenu, ID_VIEW_SHOW_IMAGES, QStringLiteral("Show control &images (preview)")));
    for (QAction* a : m_displayGroup->actions())
        a->setCheckable(true);
    m_useImagesMenu = m_viewMenu->addMenu(QStringLiteral("&Use images"));
    QMenu* useImages = m_useImagesMenu;
    AddItem(useImages, ID_VIEW_USE_CHECKED, QStringLiteral("&Checked"));
    AddItem(useImages, ID_VIEW_USE_DISABLED, QStringLiteral("&Disabled"));
    AddItem(useImages, ID_VIEW_USE_DISABLED_CHECKED, QStringLiteral("D&isabled_checked"));
    AddItem(useImages, ID_VIEW_USE_HOVER, QStringLiteral("&Hover"));
    AddItem(useImages, ID_VIEW_USE_HOVER_CHECKED, QStringLiteral("H&over_checked"));
    AddItem(useImages, ID_VIEW_USE_NORMAL, QStringLiteral("&Normal"));
    AddItem(useImages, ID_VIEW_USE_PRESSED, QStringLiteral("&Pressed"));
    AddItem(useImages, ID_VIEW_USE_SELECTION, QStringLiteral("&Selection"));
    m_viewMenu->addSeparator();
    AddItem(m_viewMenu, ID_VIEW_MODE_VIEW_PROPERTIES, QStringLiteral("Mode view properties..."));
    AddItem(m_viewMenu, ID_VIEW_SNAP_TO_GUIDES, QStringLiteral("S&nap to guides"))->setCheckable(true);
    AddItem(m_viewMenu, ID_VIEW_SHOW_GRID, QStringLiteral("Show &grid"))->setCheckable(true);
    m_viewMenu->addSeparator();
    m_groupMenu = m_viewMenu->addMenu(QStringLiteral("Group controls"));
    QMenu* group = m_groupMenu;
    m_groupByGroup = new QActionGroup(this);
    m_groupByGroup->addAction(AddItem(group, ID_VIEW_GROUP_BY_INTERFACE, QStringLiteral("&according to Auralis interface")));
    m_groupByGroup->addAction(AddItem(group, ID_VIEW_GROUP_BY_TYPE, QStringLiteral("&by type")));
    for (QAction* a : m_groupByGroup->actions())
        a->setCheckable(true);
    m_viewMenu->addSeparator();
    AddItem(m_viewMenu, ID_VIEW_SKIN_VIEWER, QStringLiteral("Preview in skin &viewer"));
    m_viewMenu->addSeparator();
    AddItem(m_viewMenu, ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"))->setCheckable(true);
    AddItem(m_viewMenu, ID_VIEW_STATUS_BAR, QStringLiteral("&Status Bar"))->setCheckable(true);
    Action(ID_VIEW_TOOLBAR)->setChecked(true);
    Action(ID_VIEW_STATUS_BAR)->setChecked(true);

    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));
    AddItem(m_helpMenu, ID_HELP_TUTORIAL, QStringLiteral("&Tutorial\tF1"));
    m_helpMenu->addSeparator();
    AddItem(m_helpMenu, ID_APP_ABOUT, QStringLiteral("&About Auralis Skin Design Tool..."));
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(Icons::kToolbarWidth, Icons::kToolbarHeight));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The bars are switched from the View menu only, so its check marks stay true.
    m_toolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    for (int id : kToolbar) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        m_toolBar->addAction(action);
        // A button is named by its command, without the menu's "&" and key.
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setAccessibleName(action->text().section(u'\t', 0, 0).remove(u'&'));
    }
    if (auto* more = m_toolBar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More toolbar buttons"));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    const QFontMetrics metrics(bar->font());
    const int margin = 12;
    m_messagePane = new QLabel(QStringLiteral("Ready"), bar);
    m_messagePane->setObjectName(QStringLiteral("MessagePane"));
    m_messagePane->setMinimumWidth(1);
    m_positionPane = new QLabel(bar);
    m_positionPane->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("X,Y: 0000,0000")) + margin);
    m_sizePane = new QLabel(bar);
    m_sizePane->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("W,H: 0000,0000")) + margin);
    m_zoomPane = new QLabel(bar);
    m_zoomPane->setObjectName(QStringLiteral("ZoomPane"));
    m_zoomPane->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("Zoom: 32x")) + margin);
    m_lockPane = new QFrame(bar);
    auto* lockLayout = new QHBoxLayout(m_lockPane);
    lockLayout->setContentsMargins(2, 0, 2, 0);
    lockLayout->setSpacing(3);
    m_lockIcon = new QLabel(m_lockPane);
    m_lockIcon->setFixedSize(16, 16);
    m_lockText = new QLabel(m_lockPane);
    lockLayout->addWidget(m_lockIcon);
    lockLayout->addWidget(m_lockText, 1);
    m_lockPane->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("@@@Unlocked")) + margin);
    for (QLabel* pane : {m_messagePane, m_positionPane, m_sizePane, m_zoomPane})
        pane->setContentsMargins(3, 0, 3, 0);
    // Sunken panes, as status bars of desktop programs have them.
    for (QFrame* pane : std::initializer_list<QFrame*>{m_positionPane, m_sizePane, m_zoomPane})
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lockPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(m_messagePane, 1);
    bar->addWidget(m_positionPane);
    bar->addWidget(m_sizePane);
    bar->addWidget(m_lockPane);
    bar->addWidget(m_zoomPane);
}

void CMainFrame::CreateEmptyView()
{
    m_emptyView = CProjectView::MakeWorkspace(this);
    m_emptyView->setObjectName(QStringLiteral("EmptyView"));
    setCentralWidget(m_emptyView);
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// --- Project views

void CMainFrame::OnProjectOpened()
{
    if (m_view)
        OnProjectClosed();
    m_view = new CProjectView(*m_document, width(), this);
    connect(m_view, &CProjectView::RectShown, this, [this](int left, int top, int right, int bottom) {
        UpdateStatusPositionAndSize(CRect{left, top, right, bottom});
    });
    setCentralWidget(m_view); // deletes the empty view
    m_emptyView = nullptr;
    m_view->Tree()->Rebuild();
    RequestIdleUpdate();
}

void CMainFrame::OnProjectClosed()
{
    if (m_view) {
        // The views hold references into the skin that is going away: they go at
        // once, without telling anybody about their last selection. Projects open
        // and close from menus, the toolbar and the command line only, never from
        // inside a handler of these views.
        m_view->Tree()->blockSignals(true);
        m_view = nullptr;
        delete takeCentralWidget(); // the splitter, with the tree and every right pane
    }
    if (!m_emptyView)
        CreateEmptyView();
    RequestIdleUpdate();
}

void CMainFrame::ShowBlankPane()
{
    if (m_view)
        m_view->ShowBlankPane();
}

void CMainFrame::ShowSkinPropertiesPage()
{
    if (m_view)
        m_view->ShowSkinPropertiesPage();
}

void CMainFrame::ShowBodyEditor(bool modeChanged)
{
    if (m_view)
        m_view->ShowBodyEditor(modeChanged);
}

QSplitter* CMainFrame::Splitter() const { return m_view; }
CSkinTreeView* CMainFrame::SkinTree() const { return m_view ? m_view->Tree() : nullptr; }
QWidget* CMainFrame::RightPane() const { return m_view ? m_view->RightPane() : nullptr; }
QWidget* CMainFrame::BlankPane() const { return m_view ? m_view->BlankPane() : nullptr; }
CSkinPropertiesPage* CMainFrame::PropertiesPage() const { return m_view ? m_view->PropertiesPage() : nullptr; }
CBodyEditorView* CMainFrame::BodyEditor() const { return m_view ? m_view->BodyEditor() : nullptr; }

void CMainFrame::SelectTreeItemOf(CSkinMode* mode, bool expand)
{
    if (SkinTree()) {
        SkinTree()->Rebuild();
        SkinTree()->SelectItemOf(mode, expand);
    }
}

void CMainFrame::SelectPropertiesItem()
{
    if (SkinTree())
        SkinTree()->SelectPropertiesItem();
}

void CMainFrame::FollowEditorSelection()
{
    if (SkinTree())
        SkinTree()->FollowEditorSelection();
}

void CMainFrame::SelectGroupPath(const std::string& path)
{
    if (SkinTree())
        SkinTree()->SelectGroupPath(path);
}

bool CMainFrame::SelectedTreeItemIsMode() const
{
    return SkinTree() && SkinTree()->SelectedItemIsMode();
}

CSkinMode* CMainFrame::SelectedTreeMode() const
{
    const CSkinTreeItem* item = SkinTree() ? SkinTree()->SelectedItem() : nullptr;
    return item && item->ItemKind() == CSkinTreeItem::Mode ? item->ItemMode() : nullptr;
}

void CMainFrame::EditSelectedItemLabel()
{
    if (SkinTree()) {
        SkinTree()->setFocus();
        SkinTree()->EditSelectedLabel();
    }
}

void CMainFrame::InvalidateEditor()
{
    if (BodyEditor() && BodyEditor()->isVisible())
        BodyEditor()->viewport()->update();
}

void CMainFrame::EditorZoomChanged()
{
    if (BodyEditor() && BodyEditor()->isVisible())
        BodyEditor()->ZoomChanged();
}

void CMainFrame::UpdateStatusPositionAndSize(const CRect& rect)
{
    m_positionPane->setText(QStringLiteral("X,Y: %1,%2").arg(rect.left).arg(rect.top));
    m_sizePane->setText(QStringLiteral("W,H: %1,%2").arg(rect.right - rect.left).arg(rect.bottom - rect.top));
}

// --- Commands

void CMainFrame::OnCommand(int id)
{
    if (std::unique_ptr<CCommand> command = CreateCommand(id)) {
        // Commands for one control act on the selected one; with several selected, say so.
        const bool single = id == ID_EDIT_CONTROL_INFO || id == ID_EDIT_LOCK_CONTROL ||
                            id == ID_EDIT_CONTROL_PROPERTIES || id == ID_EDIT_OPEN_CONTROL_DIRECTORY;
        const CSkinMode* mode = CSkinProject::Instance().CurrentMode();
        const CSkinControl* target = single && mode ? mode->SelectedControl() : nullptr;
        if (RunCommandIfEnabled(std::move(command)) && target)
            NoteSingleControlCommand(Action(id)->iconText().toStdString(), *target);
        RequestIdleUpdate();
        return;
    }
    switch (id) {
    case ID_APP_EXIT:
        // A close request, as the window's close box makes.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    case ID_VIEW_GROUP_BY_INTERFACE:
        SetGrouping(0);
        break;
    case ID_VIEW_GROUP_BY_TYPE:
        SetGrouping(1);
        break;
    case ID_VIEW_SHOW_FRAMES:
        if (CommandState::IsOpen())
            SetDisplay(0);
        break;
    case ID_VIEW_SHOW_IMAGES:
        if (CommandState::IsOpen())
            SetDisplay(1);
        break;
    case ID_VIEW_SNAP_TO_GUIDES:
        CSettings::Instance().SetSnapToGuides(!CSettings::Instance().SnapsToGuides());
        InvalidateEditor();
        break;
    case ID_VIEW_SHOW_GRID:
        CSettings::Instance().SetShowGrid(!CSettings::Instance().ShowsGrid());
        InvalidateEditor();
        break;
    case ID_VIEW_TOOLBAR:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        Action(ID_VIEW_TOOLBAR)->setChecked(m_toolBar->isVisible());
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        Action(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
        break;
    case ID_HELP_TUTORIAL:
        ShowTutorial();
        break;
    case ID_APP_ABOUT:
        ShowAbout();
        break;
    default:
        if (id >= ID_VIEW_USE_CHECKED && id <= ID_VIEW_USE_SELECTION)
            UseImages(id);
        break;
    }
    RequestIdleUpdate();
}

void CMainFrame::SetGrouping(int value)
{
    CSettings::Instance().SetGroupsByType(value != 0);
    if (SkinTree())
        SkinTree()->Rebuild();
}

void CMainFrame::SetDisplay(int value)
{
    CSettings::Instance().SetDisplay(value == 1 ? CSettings::ControlDisplay::Images : CSettings::ControlDisplay::Frames);
    InvalidateEditor();
}

void CMainFrame::UseImages(int id)
{
    if (!CommandState::HasMode() || !CommandState::ShowsImages())
        return;
    QAction* item = Action(id);
    CSkinMode* mode = CSkinProject::Instance().Skin()->CurrentMode();
    ApplyStateToMode(*mode, StateFromMenuText(item->text().toStdString()));
    CSkinProject::Instance().Announce({CProjectChange::ControlImage, mode});
}

void CMainFrame::OnRecentChosen(int id)
{
    const QString path = m_recent->PathOf(id);
    if (!path.isEmpty())
        RunCommand(std::make_unique<COpenProjectCommand>(path.toStdString(), true, id));
    RequestIdleUpdate();
}

void CMainFrame::ShowAbout()
{
    CAboutDialog dialog(Messages::ActiveOwner());
    dialog.exec();
}

QStringList CMainFrame::TutorialFolders(const QString& programFolder)
{
    // Only paths relative to the program: an installed tree works from any prefix and
    // after it is moved.
    const QString program = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QStringList folders;
#ifdef Q_OS_WIN
    // The installer's entry in the list of installed programs names the program's folder.
    const QSettings entry(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                                         "Uninstall\\Auralis Skin Design Tool"),
                          QSettings::NativeFormat);
    const QString uninstall = entry.value(QStringLiteral("UninstallString")).toString();
    const qsizetype slash = uninstall.lastIndexOf(u'\\');
    if (slash >= 0)
        folders << uninstall.left(slash);
#else
    // Installed: <prefix>/bin/auralis-skin-designer and <prefix>/share/auralis-skin-designer.
    folders << QDir::cleanPath(program + QStringLiteral("/../share/auralis-skin-designer"));
#endif
    // Beside the program: the Windows layout, and the copy the build puts next to a built program.
    folders << program;
    return folders;
}

QString CMainFrame::FindTutorialIn(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo page(QDir(folder).filePath(QStringLiteral("Tutorial/Tutorial.html")));
        if (page.isFile())
            return page.absoluteFilePath();
    }
    return {};
}

void CMainFrame::OpenTutorial(const QString& page)
{
    if (page.isEmpty()) {
        Messages::ShowFailure(std::string(MessageText(IDS_UNABLE_TO_FIND_TUTORIAL)), this);
        return;
    }
    Messages::OpenInDesktop(page.toStdString(), this);
}

void CMainFrame::ShowTutorial()
{
    OpenTutorial(FindTutorialIn(TutorialFolders()));
}

// --- Idle update

void CMainFrame::RequestIdleUpdate()
{
    if (!m_idleTimer.isActive())
        m_idleTimer.start();
}

void CMainFrame::RunIdleUpdate()
{
    // 1. Every command with an enabling rule; New and Open are never disabled.
    for (const CommandEntry* entry = CommandTableBegin(); entry != CommandTableEnd(); ++entry) {
        if (!entry->create)
            continue;
        QAction* action = Action(entry->id);
        if (!action)
            continue;
        const std::unique_ptr<CCommand> command = entry->create();
        action->setEnabled(command->IsEnabled());
    }
    // 2. Undo and Redo name the step they take back or make again.
    const QUndoStack& stack = m_document->UndoStack();
    const bool open = CommandState::IsOpen();
    const auto stepCaption = [](const QString& verb, const QString& step, const QString& key) {
        return (step.isEmpty() ? verb : verb + u' ' + QString(step).replace(u'&', QStringLiteral("&&"))) + u'\t' + key;
    };
    Action(ID_EDIT_UNDO)->setText(stepCaption(QStringLiteral("&Undo"), open ? stack.undoText() : QString(),
                                              QStringLiteral("Ctrl+Z")));
    Action(ID_EDIT_REDO)->setText(stepCaption(QStringLiteral("&Redo"), open ? stack.redoText() : QString(),
                                              QStringLiteral("Ctrl+Shift+Z")));

    // Lock control.
    Action(ID_EDIT_LOCK_CONTROL)->setChecked(CommandState::HasSelected() && CommandState::IsLocked());

    // 3. Title.
    QString title = m_programTitle;
    if (CommandState::IsOpen()) {
        QString name = QString::fromStdString(CommandState::ProjectName());
        name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); // Qt's modified marker
        title = name + (CommandState::IsModified() ? QStringLiteral(" *") : QString()) + QStringLiteral(" - ") +
                m_programTitle;
    }
    if (windowTitle() != title)
        setWindowTitle(title);

    // 4. Grouping.
    const bool byType = CSettings::Instance().GroupsByType();
    Action(byType ? ID_VIEW_GROUP_BY_TYPE : ID_VIEW_GROUP_BY_INTERFACE)->setChecked(true);

    // 5. Display.
    const bool images = CommandState::ShowsImages();
    Action(images ? ID_VIEW_SHOW_IMAGES : ID_VIEW_SHOW_FRAMES)->setChecked(true);
    Action(ID_VIEW_SHOW_FRAMES)->setEnabled(open);
    Action(ID_VIEW_SHOW_IMAGES)->setEnabled(open);
    m_useImagesMenu->menuAction()->setEnabled(CommandState::HasMode() && images);

    // 6. Status panes.
    m_positionPane->clear();
    m_sizePane->clear();
    m_zoomPane->setText(CommandState::HasMode()
                            ? QStringLiteral("Zoom: %1x").arg(BodyGeometry::ClampZoom(CommandState::Zoom()))
                            : QString());
    m_lockText->clear();
    m_lockIcon->clear();
    CRect rect;
    if (CommandState::SelectedPlacedRect(rect)) {
        UpdateStatusPositionAndSize(rect);
        if (CommandState::IsLocked()) {
            m_lockText->setText(QStringLiteral("Locked"));
        } else {
            m_lockText->setText(QStringLiteral("Unlocked"));
            m_lockIcon->setPixmap(m_lockIconPixmap);
        }
    }
    if (m_promptShown && !qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        HidePrompt();
    Action(ID_VIEW_SNAP_TO_GUIDES)->setChecked(CSettings::Instance().SnapsToGuides());
    Action(ID_VIEW_SHOW_GRID)->setChecked(CSettings::Instance().ShowsGrid());
    if (!m_promptShown)
        m_messagePane->setText(m_notice.isEmpty() ? QStringLiteral("Ready") : m_notice);
}

void CMainFrame::ShowNotice(const QString& text)
{
    m_notice = text;
    m_noticeTimer.start();
    if (!m_promptShown)
        m_messagePane->setText(m_notice.isEmpty() ? QStringLiteral("Ready") : m_notice);
    RequestIdleUpdate();
}

// --- Events

void CMainFrame::ShowPrompt(const QString& prompt)
{
    // A menu prompt takes the whole bar until the menu closes.
    m_promptShown = true;
    m_positionPane->hide();
    m_sizePane->hide();
    m_lockPane->hide();
    m_zoomPane->hide();
    m_messagePane->setText(prompt);
}

void CMainFrame::HidePrompt()
{
    m_promptShown = false;
    FitStatusPanes();
    m_messagePane->setText(m_notice.isEmpty() ? QStringLiteral("Ready") : m_notice);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            ShowPrompt(tip);
        else if (m_promptShown)
            HidePrompt();
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::FitStatusPanes()
{
    // In a narrow window the fixed panes would cover the message, and each other:
    // the message keeps room for a few words, and the panes that do not fit beside
    // it are hidden, the rightmost first. A menu prompt takes the whole bar.
    QStatusBar* bar = statusBar();
    const QFontMetrics metrics(bar->font());
    const int grip = bar->isSizeGripEnabled() ? bar->style()->pixelMetric(QStyle::PM_SizeGripSize) : 0;
    const int spacing = bar->layout() ? std::max(0, bar->layout()->spacing()) : 0;
    int room = bar->width() - grip - metrics.horizontalAdvance(QStringLiteral("Ready. Ready")) - 8;
    for (QWidget* pane : std::initializer_list<QWidget*>{m_positionPane, m_sizePane, m_lockPane, m_zoomPane}) {
        room -= pane->minimumWidth() + spacing + 4;
        pane->setVisible(!m_promptShown && room >= 0);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar() && event->type() == QEvent::Resize)
        FitStatusPanes();
    // The idle update follows user input and window changes; mouse moves, paints and
    // timers do not count (they would keep it running for nothing).
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::InputMethod:
        RequestIdleUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (QWidget* view = centralWidget())
        view->setFocus();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (RunCommand(std::make_unique<CExitCommand>()))
        event->accept();
    else
        event->ignore();
    RequestIdleUpdate();
}
