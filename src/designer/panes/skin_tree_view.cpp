/*
 * Shows the open skin as a tree and keeps two directions in step: the item the user chooses sets
 * the project's current mode and control, and changes in the project come back to select or update
 * items. Items are found again by a key, the address of the object they stand for, so lookups
 * survive a rebuild. Renames and placement go out as commands, and their effect reaches the tree
 * through FollowChange. Four flags (m_building, m_syncing, m_follow, m_choosing) stop one
 * direction from setting off the other. Rebuild has to run before the tree can follow changes or
 * selections.
 */
#include "panes/skin_tree_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>
#include <QScrollBar>
#include <QWheelEvent>

#include "base/text.h"
#include "catalog/host_catalog.h"
#include "controls/control_factory.h"
#include "document/skin_project.h"
#include "panes/control_menu.h"
#include "shell/control_menu_command.h"
#include "panes/mode_menu.h"
#include "panes/state_icons.h"
#include "shell/edit_commands.h"
#include "model/project_document.h"
#include "model/settings.h"

// --- Items

CSkinTreeItem::CSkinTreeItem(QTreeWidgetItem* parent, Kind kind, const QString& label)
    : QTreeWidgetItem(parent, QStringList{label}), m_kind(kind)
{
    // The edit triggers set in Init apply to the whole view, so this flag is what limits in-place
    // editing to mode labels.
    setFlags(kind == Mode ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable);
}

CSkinTreeItem::CSkinTreeItem(QTreeWidget* parent, Kind kind, const QString& label)
    : QTreeWidgetItem(parent, QStringList{label}), m_kind(kind)
{
    setFlags(flags() & ~Qt::ItemIsEditable);
}

// The key is passed apart from the objects because a group's key is a map entry, not its mode. An
// item with a null key cannot be found by ItemOf.
void CSkinTreeItem::SetObjects(CSkinMode* mode, CSkinControl* control, const void* key)
{
    m_mode = mode;
    m_control = control;
    m_key = key;
}

void CSkinTreeItem::SetStateIcon(int index)
{
    m_stateIcon = index;
    setIcon(0, StateIcons::Icon(index));
    // The check box is an image: say what it shows.
    if (index == StateIcons::Placed || index == StateIcons::NotPlaced)
        setData(0, Qt::AccessibleDescriptionRole,
                index == StateIcons::Placed ? QStringLiteral("placed") : QStringLiteral("not placed"));
}

// --- The delegate: where the icon and label are, and the end of a rename.

class CSkinTreeDelegate : public QStyledItemDelegate
{
public:
    // The tree is the delegate's parent and deletes it; setItemDelegate takes no ownership.
    explicit CSkinTreeDelegate(CSkinTreeView& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    // Builds the same kind of style option the view paints with and asks the style for one part of
    // the row, so hit tests on the icon and label agree with what is drawn in any style.
    QRect SubRect(QStyle::SubElement element, const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(&m_tree);
        option.rect = m_tree.visualRect(index);
        option.decorationSize = m_tree.iconSize().isValid() ? m_tree.iconSize() : QSize(16, 16);
        option.showDecorationSelected = m_tree.style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, &m_tree);
        // Adds the item's own text and icon to the option. It comes after the decoration size is
        // set, since that size is the upper bound for the icon, and before the style measures the
        // parts.
        initStyleOption(&option, index);
        const QStyle* style = option.widget ? option.widget->style() : m_tree.style();
        return style->subElementRect(element, &option, option.widget);
    }

    // Remembers the label as editing starts; FinishRename takes it as the old id.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_tree.m_editedLabel = index.data(Qt::DisplayRole).toString().toStdString();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Does not write to the model. The text goes to the rename command, and the label changes once
    // the project announces ModeRenamed, so a refused name leaves the item as it was.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        m_tree.FinishRename(m_tree.itemFromIndex(index), line->text());
    }

private:
    CSkinTreeView& m_tree;
};

// --- The tree

CSkinTreeView::CSkinTreeView(CProjectDocument& document, QWidget* parent) : QTreeWidget(parent), m_document(document)
{
    Init();
}

CSkinTreeView::~CSkinTreeView() = default;

void CSkinTreeView::Init()
{
    setObjectName(QStringLiteral("SkinTree"));
    setAccessibleName(QStringLiteral("Skin tree"));
    setHeaderHidden(true);
    setColumnCount(1);
    // Long captions are shown whole, with a horizontal scroll bar, never cut to "...".
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Queued: the scroll bars are shown or hidden by a queued step after a range change.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, &CSkinTreeView::KeepSelectionInView, Qt::QueuedConnection);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(true);
    setIconSize(QSize(StateIcons::kSize, StateIcons::kSize));
    // Double click is left out of the triggers because it already expands an item or toggles a
    // control.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    setFocusPolicy(Qt::StrongFocus);
    // Keeps right presses coming to mousePressEvent, which opens the menus itself; keyPressEvent
    // does so for the keyboard.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_delegate = new CSkinTreeDelegate(*this);
    setItemDelegate(m_delegate);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CSkinTreeView::OnSelectionChanged);
    connect(&m_document, &CProjectDocument::Changed, this, &CSkinTreeView::FollowChange);
    // A selection made elsewhere (the editor, a command) is shown here.
    connect(&m_document, &CProjectDocument::SelectionChanged, this, [this](CSkinMode* mode) {
        if (!m_choosing && !m_building && m_root && mode == m_document.Project().CurrentMode())
            FollowEditorSelection();
    });
}

// The width at which every row fits, collapsed ones included, since the iterator visits those too.
// Room for the vertical scroll bar is counted even while it is hidden.
int CSkinTreeView::ContentWidth() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<CSkinTreeView*>(this)); *it; ++it) {
        // A decorated root has one indent of its own, and each ancestor adds one. A control under
        // Skin, Modes, a mode and one group has four ancestors, so its row starts after 1 + 4 = 5
        // indents.
        int depth = rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        const int w = depth * indentation() + itemDelegate()->sizeHint(option, indexFromItem(*it)).width();
        widest = std::max(widest, w);
    }
    return widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

// Deletes every item, so pointers to items taken earlier, the root included, are no longer valid
// afterwards. Without an open skin the three fixed items are still made.
void CSkinTreeView::Rebuild()
{
    // Clearing and filling can move the current item; the flag keeps both selection handlers from
    // acting on a half-built tree.
    m_building = true;
    clear();
    m_root = new CSkinTreeItem(this, CSkinTreeItem::SkinRoot, QStringLiteral("Skin"));
    m_root->SetStateIcon(StateIcons::SkinRoot);
    m_properties = new CSkinTreeItem(m_root, CSkinTreeItem::Properties, QStringLiteral("Properties"));
    m_properties->SetStateIcon(StateIcons::Properties);
    m_modes = new CSkinTreeItem(m_root, CSkinTreeItem::Modes, QStringLiteral("Modes"));
    m_modes->SetStateIcon(StateIcons::Modes);

    // Read once per rebuild, so a change of this setting shows after the next Rebuild.
    const bool byType = CSettings::Instance().GroupsByType();
    if (CSkin* skin = m_document.Project().Skin()) {
        for (const auto& [id, mode] : skin->Modes()) {
            auto* item = new CSkinTreeItem(m_modes, CSkinTreeItem::Mode, QString::fromStdString(mode->Id()));
            // The item holds a plain pointer to the mode, which stays the skin's. When a mode
            // goes, its item has to go too; FollowChange does this on ModeRemoved.
            item->SetObjects(mode.get(), nullptr, mode.get());
            item->SetStateIcon(StateIcons::Mode);
            if (byType)
                FillByType(*item, *mode);
            else
                FillByInterface(*item, *mode);
        }
    }

    m_follow = true;
    m_modes->setExpanded(true);
    m_root->setExpanded(true);
    // Cleared before the root is chosen, so that this choice takes the normal path:
    // OnCurrentItemChanged deselects the mode and emits BlankChosen.
    m_building = false;
    setCurrentItem(m_root);
}

namespace {

// When the mode has no control for the entry, the item still appears, as not placed, with a null
// key. An empty caption falls back to the id.
CSkinTreeItem* AddControlItem(CSkinTreeItem& parent, CSkinMode& mode, const HostControlEntry& entry, bool useCaption)
{
    CSkinControl* control = FindControl(mode, entry.id);
    const std::string& label = useCaption && !entry.caption.empty() ? entry.caption : entry.id;
    auto* item = new CSkinTreeItem(&parent, CSkinTreeItem::Control, QString::fromStdString(label));
    item->SetObjects(&mode, control, control);
    item->SetStateIcon(control && control->IsPlaced() ? StateIcons::Placed : StateIcons::NotPlaced);
    return item;
}

} // namespace

// Nests each catalog entry under groups made from its '|'-separated path, creating a group when it
// is first met. Groups thus stand in the order the catalog first names them.
void CSkinTreeView::FillByInterface(CSkinTreeItem& modeItem, CSkinMode& mode)
{
    auto& treeState = mode.TreeState();
    for (const HostControlEntry& entry : CHostCatalog::Instance().Entries()) {
        // The added '|' ends the last segment like the others. "A|B" becomes "A|B|": at i = 1 the
        // segment is "A" with key path "A", at i = 3 it is "B" with key path "A|B".
        const std::string path = entry.groupPath + "|";
        CSkinTreeItem* current = &modeItem;
        std::string segment;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i] != '|') {
                segment += path[i];
                continue;
            }
            const QString label = QString::fromStdString(segment);
            CSkinTreeItem* found = nullptr;
            // Looks for an existing group on this level, so entries of one group need not be
            // adjacent in the catalog. The kind is compared too, so a control with the same label
            // is not taken for a group.
            for (int c = 0; c < current->childCount() && !found; ++c) {
                auto* child = static_cast<CSkinTreeItem*>(current->child(c));
                if (child->ItemKind() == CSkinTreeItem::Group && child->text(0) == label)
                    found = child;
            }
            if (!found) {
                found = new CSkinTreeItem(current, CSkinTreeItem::Group, label);
                // The group-path entry is the group's identity (std::map nodes never move).
                const auto entryIt = treeState.try_emplace(path.substr(0, i), false).first;
                // try_emplace leaves an entry that exists untouched, so a rebuild gets the same
                // address and SelectGroupPath, looking up the same path, arrives at this key.
                found->SetObjects(&mode, nullptr, &*entryIt);
            }
            current = found;
            segment.clear();
        }
        AddControlItem(*current, mode, entry, true);
    }
}

// Puts the controls into a fixed row of groups, one per type, labelled by id and sorted. A group
// is made even when no control falls into it.
void CSkinTreeView::FillByType(CSkinTreeItem& modeItem, CSkinMode& mode)
{
    static constexpr std::array<HostControlType, 8> kOrder = {
        HostControlType::Button,    HostControlType::CheckButton, HostControlType::RadioButton,
        HostControlType::TextLabel, HostControlType::Panel,       HostControlType::Slider,
        HostControlType::Bitmap,    HostControlType::ComboBox,
    };
    std::array<CSkinTreeItem*, kOrder.size()> groups{};
    for (std::size_t g = 0; g < kOrder.size(); ++g) {
        const std::string_view name = HostControlTypeRoot(kOrder[g]);
        groups[g] = new CSkinTreeItem(&modeItem, CSkinTreeItem::Group,
                                      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // No path belongs to these groups, so their key is null and SelectGroupPath selects
        // nothing while the tree is grouped by type.
        groups[g]->SetObjects(&mode, nullptr, nullptr);
    }
    for (const HostControlEntry& entry : CHostCatalog::Instance().Entries()) {
        const std::string_view root = HostControlTypeRoot(entry.type);
        std::size_t g = 0;
        // Types are matched by their root name, so types that share one share a group. The loop
        // stops at the last index, which keeps g in range: a type that matches none of the first
        // seven lands in the ComboBox group.
        while (g + 1 < kOrder.size() && HostControlTypeRoot(kOrder[g]) != root)
            ++g;
        AddControlItem(*groups[g], mode, entry, false);
    }
    for (CSkinTreeItem* group : groups) {
        // Taken children belong to nobody until addChildren hands them back. The stable sort keeps
        // catalog order for ids that differ just in letter case.
        QList<QTreeWidgetItem*> children = group->takeChildren();
        std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return CompareNoCase(a->text(0).toStdString(), b->text(0).toStdString()) < 0;
        });
        group->addChildren(children);
    }
}

// This is Qt's current item, which can exist without being highlighted, for example after
// clearSelection. The cast holds because every item put into this tree is a CSkinTreeItem.
CSkinTreeItem* CSkinTreeView::SelectedItem() const { return static_cast<CSkinTreeItem*>(currentItem()); }

// Translates the new current item into the project's mode and control, then asks for the matching
// right pane. A group acts like its mode, with no control selected.
void CSkinTreeView::OnCurrentItemChanged(QTreeWidgetItem* current)
{

    if (m_building || !current)
        return;
    auto* item = static_cast<CSkinTreeItem*>(current);
    CSkinProject& project = m_document.Project();
    // While this is set, the project's SelectionChanged does not lead back into
    // FollowEditorSelection. The rollback restores the former value on every way out, so nested
    // calls are fine.
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    switch (item->ItemKind()) {
    case CSkinTreeItem::SkinRoot:
    case CSkinTreeItem::Modes:
        project.SelectMode(nullptr);
        emit BlankChosen();
        break;
    case CSkinTreeItem::Properties:
        project.SelectMode(nullptr);
        emit PropertiesChosen();
        break;
    case CSkinTreeItem::Mode:
    case CSkinTreeItem::Group: {
        CSkinMode* mode = item->ItemMode();
        // Compared before SelectMode, after which the two would no longer differ.
        const bool changed = project.CurrentMode() != mode;
        project.SelectMode(mode);
        project.SelectControl(*mode, nullptr);
        emit ModeChosen(changed);
        break;
    }
    case CSkinTreeItem::Control:
        // Skipped while FollowEditorSelection moves the current item, since the project already
        // holds that selection and setting one control would reduce a multiple selection.
        if (m_follow) {
            CSkinMode* mode = item->ItemMode();
            const bool changed = project.CurrentMode() != mode;
            project.SelectMode(mode);
            // Saved before SelectControl replaces it; OnSelectionChanged needs the earlier order
            // when this click extends the selection.
            m_lastSelection = mode->Selection();
            project.SelectControl(*mode, item->ItemControl());
            emit ModeChosen(changed);
        }
        break;
    }
    // Following resumes after a single change, even in the middle of FollowEditorSelection; what
    // that method selects afterwards is held back by m_syncing.
    m_follow = true;
}

// Searches the whole tree by address. A null key returns at once, because the root, Properties and
// Modes items have null keys themselves and would match.
CSkinTreeItem* CSkinTreeView::ItemOf(const void* key) const
{
    if (!key || !m_root)
        return nullptr;
    // Depth first, an item before its children.
    std::vector<QTreeWidgetItem*> stack{m_root};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (static_cast<CSkinTreeItem*>(item)->Key() == key)
            return static_cast<CSkinTreeItem*>(item);
        // Pushed last to first, so the first child is popped next and the search runs from top to
        // bottom.
        for (int c = item->childCount() - 1; c >= 0; --c)
            stack.push_back(item->child(c));
    }
    return nullptr;
}

// Returns false and leaves the selection alone when no item has the key. Otherwise the item ends
// as the single selected one, with its ancestors expanded.
bool CSkinTreeView::SelectItemOf(const void* key, bool expand)
{
    CSkinTreeItem* item = ItemOf(key);
    if (!item)
        return false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(item);
    if (expand)
        item->setExpanded(true);
    scrollToItem(item);
    // The key is kept rather than the item, because a rebuild deletes items; KeepSelectionInView
    // looks it up anew.
    m_keepInView = key;
    return true;
}

void CSkinTreeView::KeepSelectionInView()
{
    // Expanding makes the rows wider than the pane only once the column has been
    // fitted to them (a later step of the view); the horizontal scroll bar that then
    // appears takes the bottom row's room. Scrolled once more, the item stays whole.
    if (!m_keepInView)
        return;
    // Once the item is gone or another one is current, the key is dropped, so later range changes
    // no longer scroll.
    CSkinTreeItem* item = ItemOf(m_keepInView);
    if (item && item == currentItem()) {
        scrollToItem(item);
        // Scrolled by whole rows, the view can leave the row's last pixels under the
        // horizontal scroll bar; one row further shows it whole.
        QScrollBar* bar = verticalScrollBar();
        if (visualItemRect(item).bottom() > viewport()->height() && bar->value() < bar->maximum())
            bar->setValue(bar->value() + 1);
    } else {
        m_keepInView = nullptr;
    }
}

void CSkinTreeView::wheelEvent(QWheelEvent* event)
{
    // Without this, the next change of a scroll bar's range would pull the view back from where
    // the user scrolled.
    m_keepInView = nullptr;
    QTreeWidget::wheelEvent(event);
}

void CSkinTreeView::SelectPropertiesItem()
{
    if (m_properties)
        setCurrentItem(m_properties);
}

// Without a current mode nothing changes. With a mode but no selected control, the highlight is
// removed while the current item stays.
void CSkinTreeView::FollowEditorSelection()
{
    CSkin* skin = m_document.Project().Skin();
    CSkinMode* mode = skin ? skin->CurrentMode() : nullptr;
    m_follow = false;
    m_syncing = true;
    if (mode && !mode->SelectedControl()) {
        clearSelection();
    } else if (mode && SelectItemOf(mode->SelectedControl(), false)) {
        // The others are added after SelectItemOf, which clears the selection first. setSelected
        // leaves the current item alone, so the selected control stays current.
        for (CSkinControl* control : mode->Selection())
            if (CSkinTreeItem* other = control != mode->SelectedControl() ? ItemOf(control) : nullptr)
                other->setSelected(true);
    }
    m_syncing = false;
    m_follow = true;
}

QItemSelectionModel::SelectionFlags CSkinTreeView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const
{
    // An item chosen by the program is selected alone, whatever keys are held just then
    // (a Ctrl+click in the editor, Ctrl+Z); only the user's own clicks and keys extend.
    if (!event)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeWidget::selectionCommand(index, event);
}

// Turns the highlighted control items of the current item's mode into the project's selection.
// Groups and controls of other modes are passed over.
void CSkinTreeView::OnSelectionChanged()
{
    if (m_building || m_syncing || !m_follow)
        return;
    // Taken and emptied, so it serves one selection change. With A selected, Ctrl+click on B first
    // makes B current, which saves {A} here; then chosen holds A and B, and order becomes {A, B}
    // with A in front.
    const std::vector<CSkinControl*> before = std::exchange(m_lastSelection, {});
    CSkinTreeItem* current = SelectedItem();

    if (!current || current->ItemKind() != CSkinTreeItem::Control)
        return;
    CSkinMode* mode = current->ItemMode();
    std::vector<CSkinControl*> chosen;
    for (QTreeWidgetItem* i : selectedItems()) {
        const auto* item = static_cast<CSkinTreeItem*>(i);
        if (item->ItemKind() == CSkinTreeItem::Control && item->ItemMode() == mode)
            chosen.push_back(item->ItemControl());
    }
    // The first selected stays first; the newly chosen follow in the tree's order.
    std::vector<CSkinControl*> order;
    for (CSkinControl* c : before.empty() ? mode->Selection() : before)
        if (std::find(chosen.begin(), chosen.end(), c) != chosen.end())
            order.push_back(c);
    for (CSkinControl* c : chosen)
        if (std::find(order.begin(), order.end(), c) == order.end())
            order.push_back(c);
    // An unchanged selection is not sent again, which spares the project a needless notification.
    if (order == mode->Selection())
        return;
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    m_document.Project().SelectControls(*mode, order, order.empty() ? nullptr : order.front());
}

// The lookup is in the current mode's own map, so the same path in another mode gives a different
// key. The path must match exactly, as in "A|B".
void CSkinTreeView::SelectGroupPath(const std::string& path)
{
    CSkin* skin = m_document.Project().Skin();
    CSkinMode* mode = skin ? skin->CurrentMode() : nullptr;
    if (!mode)
        return;
    const auto it = mode->TreeState().find(path);
    if (it != mode->TreeState().end())
        SelectItemOf(&*it, true);
}

bool CSkinTreeView::SelectedItemIsMode() const
{
    const CSkinTreeItem* item = SelectedItem();
    return item && item->ItemKind() == CSkinTreeItem::Mode;
}

void CSkinTreeView::EditSelectedLabel()
{
    setFocus();
    if (CSkinTreeItem* item = SelectedItem(); item && item->ItemKind() == CSkinTreeItem::Mode)
        editItem(item, 0);
}

// Used for changes that name an object, so that an undone or redone step shows what it touched. A
// null or unknown key selects nothing.
void CSkinTreeView::Reveal(const void* key)
{
    const CSkinTreeItem* selected = SelectedItem();
    // An item already among several selected is in view; choosing it would drop the others.
    if (const CSkinTreeItem* item = ItemOf(key); item && item->isSelected())
        return;
    if (!selected || selected->Key() != key)
        SelectItemOf(key, false);
}

void CSkinTreeView::FollowChange(const CProjectChange& change)
{
    if (!m_root)
        return;
    switch (change.kind) {
    case CProjectChange::ModeAdded:
        // Building everything anew puts the mode in the skin's own order. Rebuild ends on the
        // root, so the mode is selected afterwards.
        Rebuild();
        SelectItemOf(change.mode, true);
        break;
    case CProjectChange::ModeRemoved:
        if (CSkinTreeItem* item = ItemOf(change.mode)) {
            // Modes first, so that no neighbour becomes the current mode on the way.
            for (QTreeWidgetItem* p = currentItem(); p; p = p->parent()) {
                if (p == item) {
                    setCurrentItem(m_modes);
                    break;
                }
            }
            m_modes->setExpanded(true);
            // Deleting the item takes it out of the tree together with its groups and controls.
            delete item;
        }
        break;
    case CProjectChange::ModeRenamed:
        if (CSkinTreeItem* item = ItemOf(change.mode))
            item->setText(0, QString::fromStdString(change.mode->Id()));
        break;
    case CProjectChange::ModeView:
        // When the mode is current already, the chosen item beneath it is kept.
        if (change.mode && m_document.Project().CurrentMode() != change.mode)
            Reveal(change.mode);
        break;
    case CProjectChange::ControlPlaced:
    case CProjectChange::ControlRemoved:
        // The icon is read from the control's present state, so placing, removing and undoing
        // either one share this path.
        if (CSkinTreeItem* item = ItemOf(change.control))
            item->SetStateIcon(change.control->IsPlaced() ? StateIcons::Placed : StateIcons::NotPlaced);
        Reveal(change.control);
        break;
    case CProjectChange::ControlRect:
    case CProjectChange::ControlLocked:
    case CProjectChange::ControlProperties:
        Reveal(change.control);
        break;
    case CProjectChange::SkinProperties:
        if (currentItem() != m_properties)
            SelectPropertiesItem();
        break;
    case CProjectChange::ControlImage:
    case CProjectChange::ImagesRefreshed:
        break;
    }
}

// Relies on createEditor having stored the old label. Editing "Main" to " Night " runs a rename
// from "Main" to "Night", while "MAIN" ends here without a command.
bool CSkinTreeView::FinishRename(QTreeWidgetItem* item, const QString& text)
{
    if (!item)
        return false;
    const std::string oldId = m_editedLabel;
    const std::string newId = Trim(text.toStdString());
    // Blanks, or the same id in other letter case, change nothing.
    if (newId.empty() || EqualsNoCase(newId, oldId))
        return false;
    // The item shows the new id when the rename is announced.
    return RunCommand(std::make_unique<CRenameModeCommand>(oldId, newId));
}

// --- Mouse

QRect CSkinTreeView::IconRect(QTreeWidgetItem* item) const
{
    return m_delegate->SubRect(QStyle::SE_ItemViewItemDecoration, indexFromItem(item));
}

QRect CSkinTreeView::LabelRect(QTreeWidgetItem* item) const
{
    return m_delegate->SubRect(QStyle::SE_ItemViewItemText, indexFromItem(item));
}

CSkinTreeItem* CSkinTreeView::ControlItemAt(const QPoint& pos) const
{
    auto* item = static_cast<CSkinTreeItem*>(itemAt(pos));
    return item && item->ItemKind() == CSkinTreeItem::Control ? item : nullptr;
}

// The command is given no control, so the item must become current first. This also reduces a
// multiple selection to this one item.
void CSkinTreeView::ToggleItem(CSkinTreeItem& item)
{
    setCurrentItem(&item);
    RunCommand(std::make_unique<CTogglePlacementCommand>());
}

void CSkinTreeView::mousePressEvent(QMouseEvent* event)
{
    m_keepInView = nullptr;
    const QPoint pos = event->position().toPoint();
    CSkinTreeItem* item = ControlItemAt(pos);
    if (event->button() == Qt::RightButton) {
        // Only the label of a control or a mode answers a right press; elsewhere nothing happens.
        if (item && LabelRect(item).contains(pos)) {
            setCurrentItem(item);
            RunCommand(std::make_unique<CControlMenuCommand>(viewport()->mapToGlobal(pos)));
        } else if (auto* mode = static_cast<CSkinTreeItem*>(itemAt(pos));
                   mode && mode->ItemKind() == CSkinTreeItem::Mode && LabelRect(mode).contains(pos)) {
            setCurrentItem(mode);
            RunCommand(std::make_unique<CModeMenuCommand>(*mode->ItemMode(), viewport()->mapToGlobal(pos)));
        } else if (auto* modes = static_cast<CSkinTreeItem*>(itemAt(pos));
                   modes && modes->ItemKind() == CSkinTreeItem::Modes && LabelRect(modes).contains(pos)) {
            // The Modes item's menu offers what belongs under it.
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("ModesMenu"));
            QAction* add = menu.addAction(QStringLiteral("Add skin mode..."));
            // A dismissed menu returns null, which is not equal to the action, so nothing runs.
            if (menu.exec(viewport()->mapToGlobal(pos)) == add)
                RunCommandIfEnabled(std::make_unique<CAddModeCommand>());
        }
        // Right presses end here even where no menu opened, so the base class cannot change the
        // selection with them.
        return;
    }
    // The item is toggled first; the base class then still handles the press as usual.
    if (event->button() == Qt::LeftButton && item && IconRect(item).contains(pos))
        ToggleItem(*item);
    QTreeWidget::mousePressEvent(event);
}

bool CSkinTreeView::event(QEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab go over to the right pane, and come back from the editor.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            // Shift+Tab can arrive as Backtab or as Tab with Shift held, so both count as
            // backward.
            const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // With nobody connected to the signal, the focus moves along the ordinary chain
            // instead of the key being lost.
            if (isSignalConnected(QMetaMethod::fromSignal(&CSkinTreeView::OtherPaneWanted)))
                emit OtherPaneWanted(backward);
            else
                focusNextPrevChild(!backward);
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void CSkinTreeView::keyPressEvent(QKeyEvent* event)
{
    // The Menu key and Shift+F10 open the menu of the current item, as a right press does.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        auto* item = static_cast<CSkinTreeItem*>(currentItem());
        if (item && item->ItemKind() == CSkinTreeItem::Control) {
            RunCommand(std::make_unique<CControlMenuCommand>(viewport()->mapToGlobal(LabelRect(item).center())));
        } else if (item && item->ItemKind() == CSkinTreeItem::Mode) {
            RunCommand(std::make_unique<CModeMenuCommand>(*item->ItemMode(), viewport()->mapToGlobal(LabelRect(item).center())));
        }
        // The key is used up for other kinds of item as well, where no menu opens.
        return;
    }
    // Space toggles the check box of a control's item, as in every tree with check boxes.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        if (CSkinTreeItem* item = SelectedItem(); item && item->ItemKind() == CSkinTreeItem::Control) {
            ToggleItem(*item);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

// The second press of a double click arrives here instead of in mousePressEvent. On the icon the
// first press has already toggled, so just the label is handled, and either place toggles once.
void CSkinTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (CSkinTreeItem* item = ControlItemAt(pos); item && LabelRect(item).contains(pos))
            ToggleItem(*item);
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
