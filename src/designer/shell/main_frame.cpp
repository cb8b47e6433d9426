#include "shell/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QCoreApplication>
#include <QDockWidget>
#include <QScrollArea>
#include <QUndoView>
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

#include <algorithm>
#include <utility>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "panes/body_editor_geometry.h"
#include "panes/body_editor_view.h"
#include "panes/help_window.h"
#include "panes/property_panel.h"
#include "panes/start_page.h"
#include "panes/project_view.h"
#include "panes/skin_properties_page.h"
#include "panes/skin_tree_view.h"
#include "shell/about_dialog.h"
#include "shell/command.h"
#include "shell/command_actions.h"
#include "shell/command_ids.h"
#include "shell/command_state.h"
#include "shell/command_table.h"
#include "shell/design_commands.h"
#include "shell/design_watcher.h"
#include "shell/bench_report.h"
#include "shell/image_watcher.h"
#include "shell/layout_commands.h"
#include "model/message_box.h"
#include "shell/project_commands.h"
#include "model/project_document.h"
#include "shell/recent_project_list.h"
#include "model/settings.h"
#include "model/undo_steps.h"
#include "shell/toolbar_icons.h"

namespace {

// Set by the constructor and cleared by the destructor of the same frame, so Instance() gives
// nullptr before and after the window's life and callers have to test it.
CMainFrame* g_instance = nullptr;

// The toolbar's buttons, in order; 0 stands for a separator.
constexpr int kToolbar[] = {
    ID_FILE_NEW_PROJECT, ID_FILE_OPEN_PROJECT, ID_FILE_SAVE_PROJECT, 0,
    ID_FILE_COMPILE_PROJECT, ID_FILE_PREVIEW, 0,
    ID_EDIT_UNDO, ID_EDIT_REDO, 0,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_EDIT_ADD_MODE, ID_EDIT_REMOVE_MODE, ID_EDIT_RENAME_MODE, 0,
    ID_EDIT_CONTROL_INFO, ID_EDIT_ADD_CONTROL, ID_EDIT_REMOVE_CONTROL, ID_EDIT_LOCK_CONTROL,
    ID_EDIT_CONTROL_PROPERTIES, ID_EDIT_OPEN_CONTROL_DIRECTORY, ID_EDIT_SELECT_CONTROL, 0,
    ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_NORMAL, 0,
    ID_VIEW_REFRESH, 0,
    ID_VIEW_SHOW_FRAMES, ID_VIEW_SHOW_IMAGES, 0,
    ID_APP_ABOUT,
};

// The "Use images" items and the state each gives the mode, in menu order.
constexpr std::pair<int, std::string_view> kUseImageStates[] = {
    {ID_VIEW_USE_CHECKED, ImageState::Checked},
    {ID_VIEW_USE_DISABLED, ImageState::Disabled},
    {ID_VIEW_USE_DISABLED_CHECKED, ImageState::DisabledChecked},
    {ID_VIEW_USE_HOVER, ImageState::Hover},
    {ID_VIEW_USE_HOVER_CHECKED, ImageState::HoverChecked},
    {ID_VIEW_USE_NORMAL, ImageState::Normal},
    {ID_VIEW_USE_PRESSED, ImageState::Pressed},
    {ID_VIEW_USE_SELECTION, ImageState::Selection},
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
    CSkinProject::Instance().AddObserver(this);
    auto* watcher = new CImageWatcher(*m_document, this); // live reload of the images
    if (!commandLine.isEmpty()) {
        // The project of the command line is read while the window is being built, and
        // its files are watched once the window has been painted: the watches take a few
        // milliseconds the first look at the project need not wait for.
        watcher->FollowAfterFirstPaint(*this);
        CSkinProject::Instance().StartPrepareOpen(commandLine.toStdString());
    }
    m_commands = new CCommandActions(m_document->UndoStack(), [this](int id) { OnCommand(id); }, this);
    // The commands, the title and the status panes follow the document.
    connect(m_document, &CProjectDocument::Changed, this, &CMainFrame::QueueUpdateState);
    connect(m_document, &CProjectDocument::HistoryEnded, this, &CMainFrame::ShowNotice);
    connect(m_document, &CProjectDocument::Notice, this, &CMainFrame::ShowNotice);
    // Shown once the tree's choice of the mode is done, not from inside it.
    connect(m_document, &CProjectDocument::ImagesUnreadable, this, [](const QStringList& messages) {
        for (const QString& message : messages)
            Messages::ShowFailure(message.toStdString());
    }, Qt::QueuedConnection);
    connect(m_document, &CProjectDocument::CurrentModeChanged, this, &CMainFrame::UpdateState);
    // The status panes first: their new size changes the tree's before it scrolls.
    connect(m_document, &CProjectDocument::SelectionChanged, this, &CMainFrame::UpdateState);
    connect(&m_document->UndoStack(), &QUndoStack::indexChanged, this, &CMainFrame::UpdateState);
    connect(&m_document->UndoStack(), &QUndoStack::cleanChanged, this, &CMainFrame::UpdateState);
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(15000);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        m_messagePane->setToolTip({});
        UpdateState();
    });

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildDocks();
    m_recent->ReadFromSettings();
    // Paste follows what the clipboard holds.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateState);

    statusBar()->installEventFilter(this);

    // "Follow the design": the project's design file is watched while the setting is on.
    m_designWatcher = new CDesignWatcher(this);
    connect(m_designWatcher, &CDesignWatcher::DesignChanged, this, &CMainFrame::OnDesignChanged);

    // The platform's default size, centred in the work area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(area.width() * 3 / 4, 1100), std::min(area.height() * 3 / 4, 760));
        move(area.center() - rect().center());
    } else {
        resize(1000, 700);
    }
    UpdateState();

    if (!commandLine.isEmpty())
        RunCommand(std::make_unique<COpenProjectCommand>(commandLine.toStdString()));
    // The start page is made only when it is to be seen.
    if (!m_view && !m_emptyView)
        CreateEmptyView();
}

CMainFrame::~CMainFrame()
{
    // Done first, so that the project does not call an object being torn down. The document,
    // watchers and widgets are children of the frame and are deleted by the base classes after
    // this body.
    CSkinProject::Instance().RemoveObserver(this);
    if (g_instance == this)
        g_instance = nullptr;
}

// --- Building

void CMainFrame::AddItems(QMenu* menu, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (id)
            menu->addAction(Action(id));
        else
            menu->addSeparator();
    }
}

void CMainFrame::BuildMenus()
{
    QMenuBar* bar = menuBar();

    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    AddItems(m_fileMenu, {ID_FILE_NEW_PROJECT, ID_FILE_OPEN_PROJECT, ID_FILE_SAVE_PROJECT, ID_FILE_SAVE_PROJECT_AS,
                          ID_FILE_CLOSE_PROJECT, 0, ID_FILE_COMPILE_PROJECT, ID_FILE_PREVIEW, 0});
    // The disabled or replaced state of this entry is the list's business; here it marks the place
    // for the recent projects, between the separator that ends the first batch and the one that
    // starts the next.
    auto* placeholder = m_fileMenu->addAction(QStringLiteral("(Recent projects)"));
    AddItems(m_fileMenu, {0, ID_APP_EXIT});
    m_recent = new CRecentProjectList(m_fileMenu, placeholder, this);
    connect(m_recent, &CRecentProjectList::Chosen, this, &CMainFrame::OnRecentChosen);

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    AddItems(m_editMenu, {ID_EDIT_UNDO, ID_EDIT_REDO, 0});
    // Whole controls, with their properties and images; the Edit menu's own letters
    // are all taken by the commands of one control.
    QMenu* whole = m_editMenu->addMenu(QStringLiteral("&Whole controls"));
    whole->setObjectName(QStringLiteral("WholeControlsMenu"));
    AddItems(whole, {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DUPLICATE, ID_EDIT_COPY_LAYOUT, 0,
                     ID_EDIT_LOCK_ALL, ID_EDIT_UNLOCK_ALL});
    AddItems(m_editMenu, {0, ID_EDIT_SKIN_PROPERTIES, 0, ID_EDIT_ADD_MODE,
                          ID_EDIT_REMOVE_MODE, ID_EDIT_RENAME_MODE, 0, ID_EDIT_CONTROL_INFO, ID_EDIT_ADD_CONTROL,
                          ID_EDIT_REMOVE_CONTROL, ID_EDIT_LOCK_CONTROL,
                          ID_EDIT_CONTROL_PROPERTIES, ID_EDIT_OPEN_CONTROL_DIRECTORY, ID_EDIT_LOAD_IMAGE,
                          ID_EDIT_EDIT_IMAGE, ID_EDIT_LOAD_BODY_BITMAP, 0, ID_EDIT_SELECT_CONTROL,
                          ID_EDIT_SELECT_ALL_CONTROLS});
    QMenu* arrange = m_editMenu->addMenu(QStringLiteral("&Arrange"));
    arrange->setObjectName(QStringLiteral("ArrangeMenu"));
    // Each id goes through AddItems as a list of one, so that the 0 ids in the table come out as
    // separators.
    for (const SArrangeItem& item : ArrangeItems())
        AddItems(arrange, {item.id});
    AddItems(m_editMenu, {0, ID_EDIT_UPDATE_FROM_DESIGN, ID_EDIT_FOLLOW_DESIGN, 0, ID_EDIT_OPTIONS});

    m_viewMenu = bar->addMenu(QStringLiteral("&View"));
    AddItems(m_viewMenu, {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_NORMAL, 0, ID_VIEW_REFRESH, 0,
                          ID_VIEW_SHOW_FRAMES, ID_VIEW_SHOW_IMAGES});
    // An action group is exclusive by default: checking one item unchecks the other. UpdateState
    // relies on this and checks just the item that applies; the grouping items below work the same
    // way.
    m_displayGroup = new QActionGroup(this);
    m_displayGroup->addAction(Action(ID_VIEW_SHOW_FRAMES));
    m_displayGroup->addAction(Action(ID_VIEW_SHOW_IMAGES));
    m_useImagesMenu = m_viewMenu->addMenu(QStringLiteral("&Use images"));
    // Radio items: the mark is on the state the mode shows, none while its controls differ.
    auto* useImagesGroup = new QActionGroup(this);
    useImagesGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto& [id, state] : kUseImageStates) {
        AddItems(m_useImagesMenu, {id});
        // The commands behind these ids are handled in OnCommand's default branch, and the mark is
        // set again in UpdateState from what the mode really shows, so a click alone does not
        // decide it.
        Action(id)->setCheckable(true);
        useImagesGroup->addAction(Action(id));
    }
    AddItems(m_viewMenu, {0, ID_VIEW_MODE_VIEW_PROPERTIES, ID_VIEW_SNAP_TO_GUIDES, ID_VIEW_SHOW_GRID, 0});
    m_groupMenu = m_viewMenu->addMenu(QStringLiteral("Group &controls"));
    AddItems(m_groupMenu, {ID_VIEW_GROUP_BY_INTERFACE, ID_VIEW_GROUP_BY_TYPE});
    m_groupByGroup = new QActionGroup(this);
    m_groupByGroup->addAction(Action(ID_VIEW_GROUP_BY_INTERFACE));
    m_groupByGroup->addAction(Action(ID_VIEW_GROUP_BY_TYPE));
    AddItems(m_viewMenu, {0, ID_VIEW_SKIN_VIEWER, 0, ID_VIEW_PROPERTY_PANEL, ID_VIEW_UNDO_HISTORY, ID_VIEW_RULERS, 0,
                          ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
    // Both bars start visible, so their marks start set. UpdateState leaves these two alone;
    // OnCommand changes them together with the bar.
    Action(ID_VIEW_TOOLBAR)->setChecked(true);
    Action(ID_VIEW_STATUS_BAR)->setChecked(true);

    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));
    AddItems(m_helpMenu, {ID_HELP_TUTORIAL, 0, ID_APP_ABOUT});

    // A menu shows its commands as they are when it opens; its prompt goes when it closes.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        // findChildren also reaches submenus, so this loop has to come after all the menus are
        // built. A menu added later would not refresh its commands on opening.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateState);
        // Deferred, because a menu about to hide can still be the active popup, and moving along
        // the menu bar opens the next menu right away. By the time the queued call runs, it is
        // known whether a menu is still open, and the prompt stays if one is.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QMetaObject::invokeMethod(this, [this] {
                if (m_promptShown && !qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    HidePrompt();
            }, Qt::QueuedConnection);
        });
    }
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(Icons::kToolbarSize, Icons::kToolbarSize));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The bars are switched from the View menu only, so its check marks stay true.
    m_toolBar->toggleViewAction()->setEnabled(false);
    // QMainWindow's built-in context menu would let the user hide the toolbar and docks behind the
    // back of the View menu's marks.
    setContextMenuPolicy(Qt::NoContextMenu);
    for (int id : kToolbar) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // The button exists once its action has been added, so it is looked up afterwards. The
        // table entry is dereferenced without a test: an id put into kToolbar must also have an
        // entry in the command table.
        QAction* action = Action(id);
        m_toolBar->addAction(action);
        // A button is named by its command, without the menu's "&".
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setAccessibleName(QString::fromUtf8(FindCommandEntry(id)->caption).remove(u'&'));
    }
    // This is the name Qt gives the button that appears when the toolbar does not fit. If it is
    // not found, the button just goes without the readable name.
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
    // With an explicit minimum of one pixel, a long message is clipped instead of forcing the
    // whole window to be wider.
    m_messagePane->setMinimumWidth(1);
    m_positionPane = new QLabel(bar);
    // Widths are measured from a sample text in the bar's font, here with four digits for each
    // number, so the panes do not jump as values change. setFixedWidth also sets the minimum
    // width, which FitStatusPanes adds up.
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
    m_lockIcon->setAccessibleName(QStringLiteral("Lock warning"));
    m_lockText = new QLabel(m_lockPane);
    lockLayout->addWidget(m_lockIcon);
    lockLayout->addWidget(m_lockText, 1);
    // The sample is longer than the word "Unlocked" because the icon shares this pane with the
    // text.
    m_lockPane->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("@@@Unlocked")) + margin);
    for (QLabel* pane : {m_messagePane, m_positionPane, m_sizePane, m_zoomPane})
        pane->setContentsMargins(3, 0, 3, 0);
    // Sunken panes, as status bars of desktop programs have them.
    for (QFrame* pane : std::initializer_list<QFrame*>{m_positionPane, m_sizePane, m_zoomPane})
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lockPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The stretch factor gives the message all the room the others leave. The panes are added in
    // the order in which FitStatusPanes measures them, so the ones it hides first are those at the
    // right.
    bar->addWidget(m_messagePane, 1);
    bar->addWidget(m_positionPane);
    bar->addWidget(m_sizePane);
    bar->addWidget(m_lockPane);
    bar->addWidget(m_zoomPane);
}

void CMainFrame::CreateEmptyView()
{
    if (BenchWithoutStartPage()) {
        m_emptyView = new QWidget(this);
        m_emptyView->setObjectName(QStringLiteral("EmptyView"));
        setCentralWidget(m_emptyView);
        return;
    }
    auto* page = new CStartPage(this);
    page->setObjectName(QStringLiteral("EmptyView"));
    // The tutorial's button shows the question mark of the toolbar's About.
    page->SetActions(Action(ID_FILE_NEW_PROJECT), Action(ID_FILE_OPEN_PROJECT), Action(ID_HELP_TUTORIAL),
                     Icons::ToolbarIcon(QStringLiteral(":/icons/toolbar/app_about.svg")));
    QStringList recent;
    for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
        if (const QString path = m_recent->PathOf(id); !path.isEmpty())
            recent << path;
    page->SetRecentProjects(recent);
    connect(page, &CStartPage::RecentChosen, this, [this](const QString& path) {
        for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
            if (m_recent->PathOf(id) == path) {
                OnRecentChosen(id);
                return;
            }
    });
    // It takes the focus, so a screen reader names it.
    page->setFocusPolicy(Qt::StrongFocus);
    page->setAccessibleName(QStringLiteral("No project open"));
    page->setAccessibleDescription(
        QStringLiteral("Create or open a project from the File menu, or choose a recent one below"));
    m_emptyView = page;
    setCentralWidget(m_emptyView);
}

void CMainFrame::BuildDocks()
{
    m_propertyPanel = new CPropertyPanel;
    // The panel does not touch the controls itself: its edits go through EditControls as one step
    // for all of them, named by the panel. The -1 keeps the step from merging with the one before.
    m_propertyPanel->SetApplier([](const QString& name, const std::vector<CSkinControl*>& controls,
                                   const std::function<void(CSkinControl&)>& edit) {
        EditControls(
            controls, [&] {
                for (CSkinControl* c : controls)
                    edit(*c);
            },
            -1, name);
    });
    connect(m_propertyPanel, &CPropertyPanel::StatusMessage, this, &CMainFrame::ShowNotice);
    auto* scroll = new QScrollArea;
    scroll->setAccessibleName(QStringLiteral("Properties"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fields take the dock's width; only a short dock scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel was made without a parent; the scroll area takes ownership of it here, and the
    // dock takes ownership of the scroll area below.
    scroll->setWidget(m_propertyPanel);
    m_propertyDock = new QDockWidget(QStringLiteral("Properties"), this);
    m_propertyDock->setObjectName(QStringLiteral("PropertyDock"));
    m_propertyDock->setWidget(scroll);

    m_historyView = new QUndoView(&m_document->UndoStack());
    m_historyView->setObjectName(QStringLiteral("UndoHistory"));
    m_historyView->setAccessibleName(QStringLiteral("Undo history"));
    m_historyView->setEmptyLabel(QStringLiteral("<opened>"));
    m_historyDock = new QDockWidget(QStringLiteral("Undo history"), this);
    m_historyDock->setObjectName(QStringLiteral("HistoryDock"));
    m_historyDock->setWidget(m_historyView);
    for (QDockWidget* dock : {m_propertyDock, m_historyDock}) {
        // Shown and hidden from the View menu only, so that its marks stay true.
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
    }
    // The panel shows values as well as the choice of controls, so it follows edits, undo and redo
    // in addition to changes of selection and mode.
    connect(m_document, &CProjectDocument::SelectionChanged, this, &CMainFrame::FollowSelectionInPanel);
    connect(m_document, &CProjectDocument::CurrentModeChanged, this, &CMainFrame::FollowSelectionInPanel);
    connect(m_document, &CProjectDocument::Changed, this, &CMainFrame::FollowSelectionInPanel);
    connect(&m_document->UndoStack(), &QUndoStack::indexChanged, this, &CMainFrame::FollowSelectionInPanel);
}

void CMainFrame::ShowDocks()
{
    // The wanted flags are kept apart from the visibility: closing a project hides the docks, and
    // the next project brings back those the user had switched on.
    const bool open = CSkinProject::Instance().IsOpen();
    m_propertyDock->setVisible(open && m_propertyWanted);
    m_historyDock->setVisible(open && m_historyWanted);
}

void CMainFrame::FollowSelectionInPanel()
{
    CSkinProject& project = CSkinProject::Instance();
    CSkinMode* mode = project.IsOpen() ? project.CurrentMode() : nullptr;
    std::vector<CSkinControl*> controls;
    CSize body;
    if (mode) {
        // Unplaced controls are left out. Without an open project or a current mode the list stays
        // empty, and without a project the skin is null too, so the panel is not handed pointers
        // into a closed skin.
        for (CSkinControl* c : mode->Selection())
            if (c->IsPlaced())
                controls.push_back(c);
        body = {mode->BodyBitmap().Width(), mode->BodyBitmap().Height()};
    }
    m_propertyPanel->SetSkin(project.IsOpen() ? project.Skin() : nullptr);
    m_propertyPanel->SetControls(std::move(controls), body);
}

void CMainFrame::OnControlDoubleClicked()
{
    // The flag is set, not just the dock shown, so that the View menu's mark agrees. The dock has
    // to be visible and the panel filled before the first field can take the focus.
    m_propertyWanted = true;
    ShowDocks();
    FollowSelectionInPanel();
    m_propertyPanel->FocusFirstField();
    UpdateState();
}

// Returns nullptr until the constructor has made m_commands. Most callers use the result directly,
// so they must run after that and pass an id the actions know.
QAction* CMainFrame::Action(int id) const
{
    return m_commands ? m_commands->Action(id) : nullptr;
}

// --- Project views

void CMainFrame::OnProjectOpened()
{
    // A project opened while the view of another is still up has that view removed first;
    // otherwise its widgets would go on referring to the earlier skin.
    if (m_view)
        OnProjectClosed();
    m_view = new CProjectView(*m_document, width(), this);
    connect(m_view, &CProjectView::RectShown, this, [this](int left, int top, int right, int bottom) {
        UpdateStatusPositionAndSize(CRect{left, top, right, bottom});
    });
    connect(m_view, &CProjectView::RightPaneShown, this, &CMainFrame::UpdateState);
    connect(m_view, &CProjectView::ControlDoubleClicked, this, &CMainFrame::OnControlDoubleClicked);
    // The page's pointer is cleared along with it, and OnProjectClosed takes the null as the sign
    // that a new page is needed.
    setCentralWidget(m_view); // deletes the empty view
    m_emptyView = nullptr;
    // The tree has to hold its items before its width can be fitted to them.
    m_view->Tree()->Rebuild();
    m_view->FitTreeToContent();
    // The first mode is shown at once, instead of an empty pane until one is picked.
    if (const CSkin* skin = CSkinProject::Instance().Skin(); skin && !skin->Modes().empty())
        SelectTreeItemOf(skin->Modes().begin()->second.get(), true);
    ShowDocks();
    FollowSelectionInPanel();
    UpdateState();
}

void CMainFrame::OnProjectClosed()
{
    if (m_view) {
        // The views hold references into the skin that is going away: they go at
        // once, without telling anybody about their last selection. Projects open
        // and close from menus, the toolbar and the command line only, never from
        // inside a handler of these views.
        m_view->Tree()->blockSignals(true);
        // Cleared before the delete, so that a call arriving while the widgets go finds no view:
        // the accessors below then return nullptr instead of a half-destroyed object.
        m_view = nullptr;
        // takeCentralWidget hands ownership to the caller, and delete acts immediately. Replacing
        // the widget with setCentralWidget would put the deletion off until later, when the skin
        // may be gone.
        delete takeCentralWidget(); // the splitter, with the tree and every right pane
    }
    // A close without a view, as when none was open, keeps the page that is already there.
    if (!m_emptyView)
        CreateEmptyView();
    ShowDocks();
    FollowSelectionInPanel();
    UpdateState();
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

// The project view is itself the splitter, and the accessors after it go through it. All give
// nullptr while no project view exists, which is why the methods below test before they act.
QSplitter* CMainFrame::Splitter() const { return m_view; }
CSkinTreeView* CMainFrame::SkinTree() const { return m_view ? m_view->Tree() : nullptr; }
QWidget* CMainFrame::RightPane() const { return m_view ? m_view->RightPane() : nullptr; }
QWidget* CMainFrame::BlankPane() const { return m_view ? m_view->BlankPane() : nullptr; }
CSkinPropertiesPage* CMainFrame::PropertiesPage() const { return m_view ? m_view->PropertiesPage() : nullptr; }
CBodyEditorView* CMainFrame::BodyEditor() const { return m_view ? m_view->BodyEditor() : nullptr; }

void CMainFrame::SelectTreeItemOf(CSkinMode* mode, bool expand)
{
    if (SkinTree()) {
        // Rebuilt first, because a mode just added or renamed has no matching item in the tree
        // until then.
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
    // The status panes first: their new size changes the tree's before it scrolls.
    UpdateState();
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
    // A selected control or group gives nullptr here, even though it sits under a mode.
    return item && item->ItemKind() == CSkinTreeItem::Mode ? item->ItemMode() : nullptr;
}

void CMainFrame::EditSelectedItemLabel()
{
    if (SkinTree()) {
        // The tree takes the focus first, so that typing goes to the label being edited, even when
        // the command came from the toolbar or a menu.
        SkinTree()->setFocus();
        SkinTree()->EditSelectedLabel();
    }
}

void CMainFrame::InvalidateEditor()
{
    // The editor is a scroll area that paints on its viewport, so updating the editor widget
    // itself would not redraw the content. A hidden editor is skipped, since it paints anyway when
    // shown.
    if (BodyEditor() && BodyEditor()->isVisible())
        BodyEditor()->viewport()->update();
}

void CMainFrame::EditorZoomChanged()
{
    if (BodyEditor() && BodyEditor()->isVisible())
        BodyEditor()->ZoomChanged();
    UpdateState();
}

void CMainFrame::UpdateStatusPositionAndSize(const CRect& rect)
{
    m_positionPane->setText(QStringLiteral("X,Y: %1,%2").arg(rect.left).arg(rect.top));
    // The right and bottom sides lie just outside the rectangle, so the plain difference is the
    // size: left 10 and right 50 show a width of 40.
    m_sizePane->setText(QStringLiteral("W,H: %1,%2").arg(rect.right - rect.left).arg(rect.bottom - rect.top));
}

// --- Commands

void CMainFrame::OnCommand(int id)
{
    // Ids that CreateCommand knows are finished inside this block; a null result means that the
    // window handles the id itself, in the switch below.
    if (std::unique_ptr<CCommand> command = CreateCommand(id)) {
        // Commands for one control act on the selected one; with several selected, say so.
        const bool single = id == ID_EDIT_CONTROL_INFO || id == ID_EDIT_LOCK_CONTROL ||
                            id == ID_EDIT_CONTROL_PROPERTIES || id == ID_EDIT_OPEN_CONTROL_DIRECTORY;
        const CSkinMode* mode = CSkinProject::Instance().CurrentMode();
        // Read before the command runs, because the command may change the selection and the
        // notice is about the control it started from.
        const CSkinControl* target = single && mode ? mode->SelectedControl() : nullptr;
        // The notice comes just after a command that was enabled and succeeded. Unless one was
        // set, iconText is the action's text without the "&" and the dots of the menu.
        if (RunCommandIfEnabled(std::move(command)) && target)
            NoteSingleControlCommand(Action(id)->iconText().toStdString(), *target);
        UpdateState();
        return;
    }
    switch (id) {
    case ID_APP_EXIT:
        // A close request, as the window's close box makes.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    case ID_VIEW_GROUP_BY_INTERFACE:
        // 0 stands for grouping by interface and 1 for grouping by type.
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
        // The setting alone is flipped here; the menu mark follows from it in UpdateState at the
        // end, as it does for the grid and the rulers.
        CSettings::Instance().SetSnapToGuides(!CSettings::Instance().SnapsToGuides());
        InvalidateEditor();
        break;
    case ID_VIEW_SHOW_GRID:
        CSettings::Instance().SetShowGrid(!CSettings::Instance().ShowsGrid());
        InvalidateEditor();
        break;
    case ID_VIEW_TOOLBAR:
        // The mark is read back from the bar after the switch, not flipped on its own, so the two
        // cannot drift apart.
        m_toolBar->setVisible(!m_toolBar->isVisible());
        Action(ID_VIEW_TOOLBAR)->setChecked(m_toolBar->isVisible());
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        Action(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
        break;
    case ID_VIEW_PROPERTY_PANEL:
        m_propertyWanted = !m_propertyWanted;
        ShowDocks();
        break;
    case ID_VIEW_UNDO_HISTORY:
        m_historyWanted = !m_historyWanted;
        ShowDocks();
        break;
    case ID_VIEW_RULERS:
        CSettings::Instance().SetShowRulers(!CSettings::Instance().ShowsRulers());
        if (m_view)
            m_view->ShowRulers(CSettings::Instance().ShowsRulers());
        break;
    case ID_HELP_TUTORIAL:
        ShowTutorial();
        break;
    case ID_APP_ABOUT:
        ShowAbout();
        break;
    default:
        // The "Use images" ids must stay one unbroken range from ID_VIEW_USE_CHECKED to
        // ID_VIEW_USE_SELECTION, or an item outside it would do nothing. Any other unknown id
        // falls through to the update below.
        if (id >= ID_VIEW_USE_CHECKED && id <= ID_VIEW_USE_SELECTION)
            UseImages(id);
        break;
    }
    UpdateState();
}

void CMainFrame::SetGrouping(int value)
{
    // The tree builds its groups from this setting, so it is rebuilt after the setting has
    // changed.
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
    // States show in image display alone. This test also guards the next line, which uses Skin()
    // without checking it.
    if (!CommandState::HasMode() || !CommandState::ShowsImages())
        return;
    CSkinMode* mode = CSkinProject::Instance().Skin()->CurrentMode();
    for (const auto& [itemId, state] : kUseImageStates)
        if (itemId == id)
            ApplyStateToMode(*mode, state);
    // Announced once, after the whole mode has its new state, so observers do not see it half
    // changed.
    CSkinProject::Instance().Announce({CProjectChange::ControlImage, mode});
}

void CMainFrame::OnRecentChosen(int id)
{
    const QString path = m_recent->PathOf(id);
    if (!path.isEmpty())
        RunCommand(std::make_unique<COpenProjectCommand>(path.toStdString(), true, id));
    UpdateState();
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
    // Listed in order of preference: FindTutorialIn takes the first folder that holds the page.
    QStringList folders;
#ifdef Q_OS_WIN
    // The installer's entry in the list of installed programs names the program's folder:
    // the machine's 64-bit view first, then the 32-bit one (WOW6432Node, where a 32-bit
    // installer writes), then a per-user install's entry.
    const QString key = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                       "Auralis Skin Design Tool");
    const std::pair<const char*, QSettings::Format> entries[] = {
        {"HKEY_LOCAL_MACHINE", QSettings::Registry64Format},
        {"HKEY_LOCAL_MACHINE", QSettings::Registry32Format},
        {"HKEY_CURRENT_USER", QSettings::NativeFormat},
    };
    for (const auto& [root, format] : entries) {
        const QSettings entry(QString::fromLatin1(root) + key, format);
        // A missing entry reads as an empty string, which gives an empty folder and is passed
        // over. Windows paths ignore case, so a folder named by two entries is listed once.
        const QString folder = FolderOfUninstallString(entry.value(QStringLiteral("UninstallString")).toString());
        if (!folder.isEmpty() && !folders.contains(folder, Qt::CaseInsensitive))
            folders << folder;
    }
#else
    // Installed: <prefix>/bin/auralis-skin-designer and <prefix>/share/auralis-skin-designer.
    folders << QDir::cleanPath(program + QStringLiteral("/../share/auralis-skin-designer"));
#endif
    // Beside the program: the Windows layout, and the copy the build puts next to a built program.
    folders << program;
    return folders;
}

QString CMainFrame::FolderOfUninstallString(const QString& uninstall)
{
    // A quoted command such as "C:\Tools\App\remove.exe" /quiet is cut to what stands between the
    // quotes, and then to C:\Tools\App. An opening quote without a closing one leaves an empty
    // text, and so an empty result.
    QString program = uninstall.trimmed();
    if (program.startsWith(u'"')) {
        const qsizetype close = program.indexOf(u'"', 1);
        program = close < 0 ? QString() : program.mid(1, close - 1);
    }
    // Both kinds of slash are accepted, and the later one ends the folder. lastIndexOf gives -1
    // for a missing one, so the test below refuses a bare file name, and also a slash at the very
    // start, which would leave an empty folder.
    const qsizetype separator = std::max(program.lastIndexOf(u'\\'), program.lastIndexOf(u'/'));
    if (separator <= 0)
        return {};
    return program.left(separator);
}

QString CMainFrame::FindTutorialIn(const QStringList& folders)
{
    for (const QString& folder : folders) {
        // A folder of the same name does not count as the page. An empty result tells OpenTutorial
        // to report that nothing was found.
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
    // The designer's own window: help works without a desktop browser, and on every platform.
    if (!m_helpWindow) {
        // Made at the first use and then kept, so a later call loads the page into the same
        // window. It is a child of the frame and goes with it.
        m_helpWindow = new CHelpWindow(this);
        m_helpWindow->setWindowIcon(windowIcon());
    }
    m_helpWindow->Open(page);
    // Showing is not enough for a window that is already open behind others; raising and
    // activating bring it forward.
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void CMainFrame::ShowTutorial()
{
    OpenTutorial(FindTutorialIn(TutorialFolders()));
}

// --- State

void CMainFrame::UpdateState()
{
    // Every command with an enabling rule; New and Open are never disabled.
    m_commands->UpdateEnabled();
    // From here on everything is derived from the present state and nothing is added up, so the
    // method can be called from any handler and as often as needed.
    const bool open = CommandState::IsOpen();
    Action(ID_EDIT_LOCK_CONTROL)->setChecked(CommandState::HasSelected() && CommandState::IsLocked());

    // Title.
    QString title = m_programTitle;
    if (CommandState::IsOpen()) {
        QString name = QString::fromStdString(CommandState::ProjectName());
        name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); // Qt's modified marker
        // A changed project "Demo" reads "Demo * - " and then the program's title. The star is put
        // in by hand; a "[*]" in the project's own name was doubled above, so Qt shows it as plain
        // text.
        title = name + (CommandState::IsModified() ? QStringLiteral(" *") : QString()) + QStringLiteral(" - ") +
                m_programTitle;
    }
    if (windowTitle() != title)
        setWindowTitle(title);

    // Grouping.
    const bool byType = CSettings::Instance().GroupsByType();
    // Checking the item that applies is enough, because its exclusive group unchecks the other.
    Action(byType ? ID_VIEW_GROUP_BY_TYPE : ID_VIEW_GROUP_BY_INTERFACE)->setChecked(true);

    // Display.
    const bool images = CommandState::ShowsImages();
    Action(images ? ID_VIEW_SHOW_IMAGES : ID_VIEW_SHOW_FRAMES)->setChecked(true);
    Action(ID_VIEW_SHOW_FRAMES)->setEnabled(open);
    Action(ID_VIEW_SHOW_IMAGES)->setEnabled(open);
    m_useImagesMenu->menuAction()->setEnabled(CommandState::HasMode() && images);
    CSkinMode* mode = CommandState::HasMode() ? CSkinProject::Instance().CurrentMode() : nullptr;
    // The mark goes to the first state, in menu order, that the mode shows. `marked` stops later
    // matches from being checked as well, and with no mode or in frame display all of them are
    // unchecked.
    bool marked = false;
    for (const auto& [id, state] : kUseImageStates) {
        const bool shown = !marked && mode && images && ModeShowsState(*mode, state);
        Action(id)->setChecked(shown);
        marked = marked || shown;
    }

    // Status panes.
    m_positionPane->clear();
    m_sizePane->clear();
    // The pane shows the zoom after clamping, so a stored value outside the range is not displayed
    // as it stands.
    m_zoomPane->setText(CommandState::HasMode()
                            ? QStringLiteral("Zoom: %1x").arg(BodyGeometry::ClampZoom(CommandState::Zoom()))
                            : QString());
    m_lockText->clear();
    m_lockIcon->clear();
    QString lockWarning;
    CRect rect;
    // `rect` is filled when this returns true. The warning icon belongs to the unlocked state,
    // because that is when a drag can alter the layout by accident.
    if (CommandState::SelectedPlacedRect(rect)) {
        UpdateStatusPositionAndSize(rect);
        if (CommandState::IsLocked()) {
            m_lockText->setText(QStringLiteral("Locked"));
        } else {
            m_lockText->setText(QStringLiteral("Unlocked"));
            m_lockIcon->setPixmap(m_lockIconPixmap);
            lockWarning = QStringLiteral("The selected control is unlocked: it can be moved and resized");
        }
    }
    // Changing the description notifies assistive programs, and this method runs often; the
    // comparison keeps a screen reader from being told the same warning again.
    if (m_lockIcon->accessibleDescription() != lockWarning)
        m_lockIcon->setAccessibleDescription(lockWarning);
    // Removes a prompt that outlived its menu. While a menu is open it stays, since opening a menu
    // calls this method too.
    if (m_promptShown && !qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        HidePrompt();
    Action(ID_VIEW_SNAP_TO_GUIDES)->setChecked(CSettings::Instance().SnapsToGuides());
    // Opening or closing a project and switching the setting all end up in UpdateState, so calling
    // it here is what starts and stops the watching.
    FollowDesign();
    Action(ID_VIEW_PROPERTY_PANEL)->setChecked(m_propertyWanted);
    Action(ID_VIEW_UNDO_HISTORY)->setChecked(m_historyWanted);
    Action(ID_VIEW_RULERS)->setChecked(CSettings::Instance().ShowsRulers());
    // Without a project these are disabled but keep their marks, which tell what will come back
    // with the next project.
    for (int id : {ID_VIEW_PROPERTY_PANEL, ID_VIEW_UNDO_HISTORY, ID_VIEW_RULERS})
        Action(id)->setEnabled(open);
    Action(ID_VIEW_SHOW_GRID)->setChecked(CSettings::Instance().ShowsGrid());
    if (!m_promptShown)
        m_messagePane->setText(m_notice.isEmpty() ? QStringLiteral("Ready") : m_notice);
}

void CMainFrame::OnDesignChanged()
{
    // Not under a modal window: a compile may be reading the project, a dialog
    // editing it. The update comes when it has closed.
    if (QApplication::activeModalWidget()) {
        // Tries again every half second until no modal window is left, so the change is put off
        // and not lost.
        QTimer::singleShot(500, this, &CMainFrame::OnDesignChanged);
        return;
    }
    // The project may have been closed, or the setting switched off, during the wait; the
    // watcher's path is then empty and there is nothing to update from.
    if (!m_designWatcher->Path().isEmpty())
        RunCommandIfEnabled(std::make_unique<CUpdateFromDesignCommand>(true));
}

void CMainFrame::FollowDesign()
{
    const CSkinProject& project = CSkinProject::Instance();
    const bool follows = CSettings::Instance().FollowsDesign();
    const std::string design = project.IsOpen() && project.Skin() ? project.Skin()->DesignFile() : std::string();
    // The mark needs both the setting and a design file, so a project without one shows it
    // unchecked although the setting stays on.
    Action(ID_EDIT_FOLLOW_DESIGN)->setChecked(follows && !design.empty());
    const QString path = follows ? QString::fromStdString(design) : QString();
    // UpdateState calls this very often, so the watcher is touched just when the path differs from
    // the one it has. An empty path, from a closed project or a setting switched off, ends the
    // watching.
    if (path != m_designWatcher->Path() && !(path.isEmpty() && m_designWatcher->Path().isEmpty()))
        m_designWatcher->Follow(path);
}

void CMainFrame::QueueUpdateState()
{
    // Many changes in one go, such as an edit of twenty controls, lead to a single update once
    // control is back in the event loop.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the update, so that a change arising during it queues another one instead
        // of being dropped.
        m_updateQueued = false;
        UpdateState();
    }, Qt::QueuedConnection);
}

void CMainFrame::ShowNotice(const QString& text)
{
    m_notice = text;
    // A long notice (an update from the design, with what it left out) is cut by the bar.
    m_messagePane->setToolTip(text);
    m_noticeTimer.start();
    if (!m_promptShown)
        m_messagePane->setText(m_notice.isEmpty() ? QStringLiteral("Ready") : m_notice);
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
    // The flag has to go first, because FitStatusPanes keeps the panes hidden while it is set.
    m_promptShown = false;
    FitStatusPanes();
    m_messagePane->setText(m_notice.isEmpty() ? QStringLiteral("Ready") : m_notice);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // The base class would show tips as temporary status bar messages. Handling them here
        // keeps the notice from being covered when the pointer passes over a toolbar button, since
        // tips are shown just while a menu is open.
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
    // What is left of the bar after the size grip, a few words of message and a small margin.
    int room = bar->width() - grip - metrics.horizontalAdvance(QStringLiteral("Ready. Ready")) - 8;
    for (QWidget* pane : std::initializer_list<QWidget*>{m_positionPane, m_sizePane, m_lockPane, m_zoomPane}) {
        // Room falls with each pane, so once one does not fit, those to its right do not either.
        // With room 300, spacing 6 and panes of 90, 90, 80 and 70, it goes to 200, 100, 10 and
        // -70, and the zoom pane is hidden.
        room -= pane->minimumWidth() + spacing + 4;
        pane->setVisible(!m_promptShown && room >= 0);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on afterwards and not consumed, so the bar still lays itself out.
    if (watched == statusBar() && event->type() == QEvent::Resize)
        FitStatusPanes();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    // The frame has nothing to type into, so the focus moves on to the start page or the project
    // view, and the keyboard works there at once.
    if (QWidget* view = centralWidget())
        view->setFocus();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The close box and the Exit item both arrive here. When the exit command returns false the
    // event is ignored, and the window stays open with its project.
    if (RunCommand(std::make_unique<CExitCommand>()))
        event->accept();
    else
        event->ignore();
    UpdateState();
}
