#include "panes/skin_tree_view.h"

#include "shell/main_frame.h"

// A first tree: the skin, its properties and its modes. The full tree (groups,
// controls, placement check boxes, in-place rename) builds on this.

namespace {
enum ItemKind { KindSkin = 1, KindProperties, KindModes, KindMode };
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
} // namespace

CSkinTreeView::CSkinTreeView(CMainFrame& frame, QWidget* parent) : QTreeWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("SkinTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CSkinTreeView::OnSelectionChanged);
}

void CSkinTreeView::Rebuild()
{
    clear();
    m_root = new QTreeWidgetItem(this, {QStringLiteral("Skin")});
    m_root->setData(0, kKindRole, KindSkin);
    m_properties = new QTreeWidgetItem(m_root, {QStringLiteral("Properties")});
    m_properties->setData(0, kKindRole, KindProperties);
    m_modes = new QTreeWidgetItem(m_root, {QStringLiteral("Modes")});
    m_modes->setData(0, kKindRole, KindModes);
    m_root->setExpanded(true);
    setCurrentItem(m_root);
}

void CSkinTreeView::SelectItemOf(CSkinMode* mode, bool expand)
{
    for (int i = 0; m_modes && i < m_modes->childCount(); ++i) {
        QTreeWidgetItem* item = m_modes->child(i);
        if (item->data(0, kObjectRole).value<void*>() == mode) {
            m_modes->setExpanded(true);
            setCurrentItem(item);
            item->setExpanded(expand);
            return;
        }
    }
}

void CSkinTreeView::SelectPropertiesItem()
{
    if (m_properties)
        setCurrentItem(m_properties);
}

void CSkinTreeView::FollowEditorSelection() {}

void CSkinTreeView::SelectGroupPath(const std::string&) {}

bool CSkinTreeView::SelectedItemIsMode() const
{
    const QTreeWidgetItem* item = currentItem();
    return item && item->data(0, kKindRole).toInt() == KindMode;
}

std::string CSkinTreeView::TakeSelectedModeItem()
{
    QTreeWidgetItem* item = currentItem();
    if (!item || item->data(0, kKindRole).toInt() != KindMode)
        return {};
    const std::string label = item->text(0).toStdString();
    delete item;
    setCurrentItem(m_modes);
    m_modes->setExpanded(true);
    return label;
}

void CSkinTreeView::EditSelectedLabel()
{
    if (QTreeWidgetItem* item = currentItem())
        editItem(item, 0);
}

void CSkinTreeView::MarkSelectedItem() {}

void CSkinTreeView::OnSelectionChanged()
{
    const QTreeWidgetItem* item = currentItem();
    const int kind = item ? item->data(0, kKindRole).toInt() : 0;
    switch (kind) {
    case KindProperties:
        m_frame.ShowSkinPropertiesPage();
        break;
    case KindMode:
        m_frame.ShowBodyEditor(true);
        break;
    default:
        m_frame.ShowBlankPane();
        break;
    }
}
