#pragma once

#include <string>

#include <QTreeWidget>

class CMainFrame;
class CSkinMode;

// The open skin as a tree, the main window's left pane. Selecting an item picks
// what the right pane shows.
class CSkinTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CSkinTreeView(CMainFrame& frame, QWidget* parent = nullptr);

    // Rebuilds from the open skin and selects the root.
    void Rebuild();
    void SelectItemOf(CSkinMode* mode, bool expand);
    void SelectPropertiesItem();
    // Selects the current mode's selected control without acting back on the editor.
    void FollowEditorSelection();
    void SelectGroupPath(const std::string& path);
    bool SelectedItemIsMode() const;
    // Removes the selected mode item, returns its label, selects the Modes item.
    std::string TakeSelectedModeItem();
    void EditSelectedLabel();
    // Sets the selected control item's placed or not-placed icon.
    void MarkSelectedItem();

private:
    CMainFrame& m_frame;
    QTreeWidgetItem* m_root = nullptr;
    QTreeWidgetItem* m_properties = nullptr;
    QTreeWidgetItem* m_modes = nullptr;

    void OnSelectionChanged();
};
