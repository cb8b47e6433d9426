#pragma once

#include <QAccessibleWidget>

class CBodyEditorView;
class CSkinControl;

// What assistive technology sees of the body editor: a canvas named "Body
// editor" whose description is the selected control's id, position and size,
// with one child per placed control carrying the same values.
class CBodyEditorAccessible : public QAccessibleWidget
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

private:
    CBodyEditorView* View() const;
};
