#pragma once

#include <string>
#include <vector>

#include <QTreeWidget>

class CProjectDocument;
class CSkinControl;
struct CProjectChange;
class CSkinMode;
class CSkinTreeDelegate;

// One tree item and what it stands for. The record lives and dies with its item.
class CSkinTreeItem : public QTreeWidgetItem
{
public:
    enum Kind : int { SkinRoot = 1, Properties = 2, Modes = 3, Mode = 4, Group = 5, Control = 6 };

    CSkinTreeItem(QTreeWidgetItem* parent, Kind kind, const QString& label);
    CSkinTreeItem(QTreeWidget* parent, Kind kind, const QString& label);

    Kind ItemKind() const noexcept { return m_kind; }
    // The mode of mode, group and control items.
    CSkinMode* ItemMode() const noexcept { return m_mode; }
    // The control of control items.
    CSkinControl* ItemControl() const noexcept { return m_control; }
    // What finds the item again: the mode, the control or a group-path entry.
    const void* Key() const noexcept { return m_key; }
    int StateIcon() const noexcept { return m_stateIcon; }

    void SetObjects(CSkinMode* mode, CSkinControl* control, const void* key);
    void SetStateIcon(int index);

private:
    Kind m_kind;
    CSkinMode* m_mode = nullptr;
    CSkinControl* m_control = nullptr;
    const void* m_key = nullptr;
    int m_stateIcon = 0;
};

// The open skin as a tree: the skin, its properties, its modes and, under every
// mode, all host controls with a check box telling whether each is placed.
// Selecting an item chooses the right pane and the current mode and control;
// the check box places and removes; a mode's label renames the mode.
class CSkinTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CSkinTreeView(CProjectDocument& document, QWidget* parent = nullptr);
    ~CSkinTreeView() override;

    // Clears and rebuilds every item from the open skin; the skin root ends selected.
    void Rebuild();
    // Selects (and optionally expands) the first item, depth first, whose key is `key`.
    bool SelectItemOf(const void* key, bool expand);
    void SelectPropertiesItem();
    // Selects the current mode's selected controls without acting back on the
    // editor; the selected control becomes the current item.
    void FollowEditorSelection();
    // Selects and expands the current mode's group item of exactly this path, if any.
    void SelectGroupPath(const std::string& path);
    bool SelectedItemIsMode() const;
    // Focus and in-place editing of the selected item's label (modes only).
    void EditSelectedLabel();
    // Brings the items up to date with a change of the project, and selects
    // what an undone or redone step changed.
    void FollowChange(const CProjectChange& change);

    CSkinTreeItem* RootItem() const { return m_root; }
    CSkinTreeItem* PropertiesItem() const { return m_properties; }
    CSkinTreeItem* ModesItem() const { return m_modes; }
    CSkinTreeItem* SelectedItem() const;
    // The control item of `control` under its mode, or nullptr.
    CSkinTreeItem* ItemOf(const void* key) const;
    // Where the state icon and the label of an item are drawn, in viewport coordinates.
    QRect IconRect(QTreeWidgetItem* item) const;
    QRect LabelRect(QTreeWidgetItem* item) const;

signals:
    // The chosen item asks for a right pane: none (the skin or its modes), the
    // skin's properties, or the current mode's body (`modeChanged`: another mode).
    void BlankChosen();
    void PropertiesChosen();
    void ModeChosen(bool modeChanged);
    // Ctrl+Tab: the focus goes over to the other pane.
    void OtherPaneWanted(bool backward);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class CSkinTreeDelegate;

    CProjectDocument& m_document;
    CSkinTreeDelegate* m_delegate = nullptr;
    CSkinTreeItem* m_root = nullptr;
    CSkinTreeItem* m_properties = nullptr;
    CSkinTreeItem* m_modes = nullptr;
    bool m_follow = true;
    bool m_building = false;
    bool m_syncing = false;
    // While the tree itself chooses the current mode and selection.
    bool m_choosing = false;
    // The mode's selection before a click made another item current.
    std::vector<CSkinControl*> m_lastSelection;
    std::string m_editedLabel;
    // The item SelectItemOf brought into view, kept there until the user scrolls or clicks.
    const void* m_keepInView = nullptr;

    void Init();
    void KeepSelectionInView();
    void FillByInterface(CSkinTreeItem& modeItem, CSkinMode& mode);
    void FillByType(CSkinTreeItem& modeItem, CSkinMode& mode);
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    // Several control items selected with Ctrl or Shift become the mode's selection.
    void OnSelectionChanged();
    CSkinTreeItem* ControlItemAt(const QPoint& pos) const;
    void ToggleItem(CSkinTreeItem& item);
    // Selects the item of `key` unless it is selected already.
    void Reveal(const void* key);
    // The end of an in-place edit: true when the new label is taken.
    bool FinishRename(QTreeWidgetItem* item, const QString& text);
};
