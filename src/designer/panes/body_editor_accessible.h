#pragma once

#include <QAccessibleWidget>
#include <QList>

class CBodyEditorView;
class CSkinControl;

// The name of the action that selects a placed control alone.
inline constexpr const char* kSelectAction = "select";

// What assistive technology sees of the body editor: a canvas named "Body
// editor" whose description is the selected control's id, position and size,
// with one child per placed control carrying the same values; each child has
// the action "select". The selection functions are those of Qt's selection
// interface (Qt 6.5 on), which the editor offers through interface_cast where
// Qt has it; with an older Qt callers reach them through Selection().
class CBodyEditorAccessible : public QAccessibleWidget
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    , public QAccessibleSelectionInterface
#endif
{
public:
    explicit CBodyEditorAccessible(CBodyEditorView* view);

    // The factory Qt asks for the editor's interface; installed once.
    static void Install();
    // "play, X,Y: 10,10, W,H: 30,20"
    static QString Describe(const CSkinControl& control);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // The editor's selection interface, whichever Qt provides it.
    static CBodyEditorAccessible* Selection(QAccessibleInterface* editor);
    int selectedItemCount() const;
    QList<QAccessibleInterface*> selectedItems() const;
    QAccessibleInterface* selectedItem(int selectionIndex) const;
    bool isSelected(QAccessibleInterface* childItem) const;
    // Adds the child to the selection (it becomes the control commands act on).
    bool select(QAccessibleInterface* childItem);
    bool unselect(QAccessibleInterface* childItem);
    bool selectAll();
    bool clear();

private:
    CBodyEditorView* View() const;
    CSkinControl* ControlOf(const QAccessibleInterface* child) const;
};
