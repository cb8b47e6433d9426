/*
 * Presents the body editor to assistive technology as a canvas with one child per placed control,
 * and carries selections made there back into the project. A child is made when its control is
 * first asked for, registered with Qt and kept in the view's map until ReleaseAccessibleChildren
 * deletes it. Child indexes are positions in the mode's placed list, looked up afresh at each
 * call, so they shift when that list changes. Selection changes run through
 * SelectFromAccessibility, which updates the project, repaints and then announces.
 */
#include "panes/body_editor_accessible.h"

#include <algorithm>

#include <QAccessible>
#include <QPointer>

#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "model/project_document.h"
#include "panes/body_editor_view.h"

namespace {

// One placed control of the editor's mode. Made and registered by the editor,
// which deletes it with itself.
class CControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CControlAccessible(CBodyEditorView* view, CSkinControl* control) : m_view(view), m_control(control) {}

    CSkinControl* Control() const { return m_control; }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast is needed: the action base has its own address inside the object, and the
        // receiver turns the void pointer straight back into a QAccessibleActionInterface.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // "select": the control alone becomes the selection, as a click on it makes it.
    QStringList actionNames() const override { return {QString::fromLatin1(kSelectAction)}; }
    QString localizedActionName(const QString& name) const override
    {
        return name == QLatin1String(kSelectAction) ? QStringLiteral("Select") : QString();
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return name == QLatin1String(kSelectAction) ? QStringLiteral("Select this control alone") : QString();
    }
    void doAction(const QString& name) override
    {
        // A request can arrive for a control that has left the placed list; it is then ignored.
        if (name == QLatin1String(kSelectAction) && isValid())
            m_view->SelectFromAccessibility({m_control}, m_control);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Index compares pointers and never reads through m_control, so this can be asked before
    // anything touches the control. The methods below that read its id or rectangle ask it first.
    bool isValid() const override { return m_view && Index() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return QString::fromStdString(m_control->GetId());
        case QAccessible::Description:
            return CBodyEditorAccessible::Describe(*m_control);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The two corners are mapped to the viewport and then to the screen, which is what Qt
        // expects here. A QRect built from two points counts the second as inside: screen columns
        // 10 and 40 give a width of 31, so the column of `right` belongs to the child.
        const CRect& r = m_control->GetRect();
        const QPoint topLeft = m_view->ViewPoint(r.left, r.top);
        const QPoint bottomRight = m_view->ViewPoint(r.right, r.bottom);
        return QRect(m_view->viewport()->mapToGlobal(topLeft), m_view->viewport()->mapToGlobal(bottomRight))
            .normalized();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        // Returns before the mode is asked for anything, since the view or its mode may be null
        // here.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Every control of a selection of several is selected; the one commands act on has the focus.
        s.selected = m_view->Mode()->IsSelected(m_control);
        s.focused = m_view->Mode()->SelectedControl() == m_control && m_view->hasFocus();
        return s;
    }

    // Position in the placed list, found by a linear search; -1 when the view is gone, shows no
    // mode or the control is not placed. isValid and the editor's indexOfChild both rest on it.
    int Index() const
    {
        if (!m_view || !m_view->Mode())
            return -1;
        const auto& placed = m_view->Mode()->GetPlacedControls();
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (placed[i] == m_control)
                return static_cast<int>(i);
        return -1;
    }

private:
    // Turns null when the view is destroyed, which a registered child may outlive as far as its
    // callers know.
    QPointer<CBodyEditorView> m_view;
    // Not owned; the same pointer is the key of the view's map of accessible ids.
    CSkinControl* m_control;
};

// Qt calls this with the name of the object's class and then of its base classes until a factory
// answers; null passes the object on.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CBodyEditorView"))
        if (auto* view = qobject_cast<CBodyEditorView*>(object))
            return new CBodyEditorAccessible(view);
    return nullptr;
}

} // namespace

CBodyEditorAccessible::CBodyEditorAccessible(CBodyEditorView* view) : QAccessibleWidget(view, QAccessible::Canvas)
{
}

void CBodyEditorAccessible::Install()
{
    // The initialiser of a function's static runs once, so repeated calls of Install register the
    // factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

QString CBodyEditorAccessible::Describe(const CSkinControl& control)
{
    // Width and height are differences of the edges: left 10, top 10, right 40, bottom 30 reads
    // "X,Y: 10,10, W,H: 30,20".
    const CRect& r = control.GetRect();
    return QStringLiteral("%1, X,Y: %2,%3, W,H: %4,%5")
        .arg(QString::fromStdString(control.GetId()))
        .arg(r.left)
        .arg(r.top)
        .arg(r.right - r.left)
        .arg(r.bottom - r.top);
}

// The constructor accepts nothing but a CBodyEditorView, so the unchecked cast of the widget
// holds.
CBodyEditorView* CBodyEditorAccessible::View() const { return static_cast<CBodyEditorView*>(widget()); }

int CBodyEditorAccessible::childCount() const
{
    const CSkinMode* mode = View()->Mode();
    return mode ? static_cast<int>(mode->GetPlacedControls().size()) : 0;
}

QAccessibleInterface* CBodyEditorAccessible::child(int index) const
{
    const CSkinMode* mode = View()->Mode();
    // childCount reads the size of the same list, so this test guards the subscript below.
    if (!mode || index < 0 || index >= childCount())
        return nullptr;
    CSkinControl* control = mode->GetPlacedControls()[static_cast<std::size_t>(index)];
    return QAccessible::accessibleInterface(View()->AccessibleIdOf(control));
}

int CBodyEditorAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A null pointer or an interface of another class fails the cast and gives -1.
    const auto* item = dynamic_cast<const CControlAccessible*>(child);
    return item ? item->Index() : -1;
}

QAccessibleInterface* CBodyEditorAccessible::childAt(int x, int y) const
{
    // Runs from the last placed control to the first, so where controls overlap the later one in
    // the list is found. The point is in screen coordinates, like each child's rect().
    for (int i = childCount() - 1; i >= 0; --i)
        if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
            return c;
    return nullptr;
}

QAccessibleInterface* CBodyEditorAccessible::focusChild() const
{
    const CSkinMode* mode = View()->Mode();
    // A selected control need not be placed, and only placed ones are children.
    if (!mode || !mode->SelectedControl() || !mode->SelectedControl()->IsPlaced())
        return nullptr;
    return QAccessible::accessibleInterface(View()->AccessibleIdOf(mode->SelectedControl()));
}

QAccessible::State CBodyEditorAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    return s;
}

void* CBodyEditorAccessible::interface_cast(QAccessible::InterfaceType t)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (t == QAccessible::SelectionInterface)
        return static_cast<QAccessibleSelectionInterface*>(this);
#endif
    return QAccessibleWidget::interface_cast(t);
}

CBodyEditorAccessible* CBodyEditorAccessible::Selection(QAccessibleInterface* editor)
{
    return dynamic_cast<CBodyEditorAccessible*>(editor);
}

CSkinControl* CBodyEditorAccessible::ControlOf(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const CControlAccessible*>(child);
    // Accepts only a child of this very editor whose control is still placed. Comparing parent()
    // with this works because Qt keeps one interface per object and hands out the same one for the
    // view each time. A non-null result also means that the view shows a mode.
    return item && item->isValid() && item->parent() == this ? item->Control() : nullptr;
}

int CBodyEditorAccessible::selectedItemCount() const
{
    return static_cast<int>(selectedItems().size());
}

QList<QAccessibleInterface*> CBodyEditorAccessible::selectedItems() const
{
    // Unplaced controls of the mode's selection are left out, so the count and the indexes of
    // selectedItem, both taken from this list, cover children only.
    QList<QAccessibleInterface*> items;
    if (const CSkinMode* mode = View()->Mode())
        for (CSkinControl* control : mode->Selection())
            if (control->IsPlaced())
                items << QAccessible::accessibleInterface(View()->AccessibleIdOf(control));
    return items;
}

QAccessibleInterface* CBodyEditorAccessible::selectedItem(int selectionIndex) const
{
    const QList<QAccessibleInterface*> items = selectedItems();
    return selectionIndex >= 0 && selectionIndex < items.size() ? items[selectionIndex] : nullptr;
}

bool CBodyEditorAccessible::isSelected(QAccessibleInterface* childItem) const
{
    const CSkinControl* control = ControlOf(childItem);
    // Mode() needs no null check once ControlOf has given a control; select and unselect rely on
    // the same.
    return control && View()->Mode()->IsSelected(control);
}

bool CBodyEditorAccessible::select(QAccessibleInterface* childItem)
{
    CSkinControl* control = ControlOf(childItem);
    if (!control)
        return false;
    // Works on a copy: the complete new list is handed over, and the mode's own list is not edited
    // here.
    std::vector<CSkinControl*> selection = View()->Mode()->Selection();
    selection.push_back(control); // a repeat is dropped
    View()->SelectFromAccessibility(std::move(selection), control);
    return true;
}

bool CBodyEditorAccessible::unselect(QAccessibleInterface* childItem)
{
    CSkinControl* control = ControlOf(childItem);
    if (!control || !View()->Mode()->IsSelected(control))
        return false;
    std::vector<CSkinControl*> selection = View()->Mode()->Selection();
    selection.erase(std::remove(selection.begin(), selection.end(), control), selection.end());
    CSkinControl* current = View()->Mode()->SelectedControl();
    // The control commands act on stays unless it is the one removed. With a, b, c selected and b
    // current, removing c keeps b; removing b leaves a and c with no current control passed on.
    View()->SelectFromAccessibility(std::move(selection), current == control ? nullptr : current);
    return true;
}

bool CBodyEditorAccessible::selectAll()
{
    const CSkinMode* mode = View()->Mode();
    if (!mode)
        return false;
    // Takes the placed controls only and passes the current control on unchanged, which may be
    // null.
    View()->SelectFromAccessibility(mode->GetPlacedControls(), mode->SelectedControl());
    return true;
}

bool CBodyEditorAccessible::clear()
{
    if (!View()->Mode())
        return false;
    View()->SelectFromAccessibility({}, nullptr);
    return true;
}

QString CBodyEditorAccessible::text(QAccessible::Text t) const
{
    // The description follows the selection, which is why TellAccessibility announces a changed
    // description; other texts come from the widget.
    if (t == QAccessible::Description) {
        const CSkinMode* mode = View()->Mode();
        const CSkinControl* selected = mode ? mode->SelectedControl() : nullptr;
        return selected && selected->IsPlaced() ? Describe(*selected) : QStringLiteral("No control selected");
    }
    return QAccessibleWidget::text(t);
}

// Gives each control one id for as long as the map holds it. An entry stays when its control
// leaves the placed list; the child is then merely invalid, and works again under the same id once
// the control is back.
QAccessible::Id CBodyEditorView::AccessibleIdOf(CSkinControl* control)
{
    const auto it = m_accessibleIds.find(control);
    if (it != m_accessibleIds.end())
        return it->second;
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new CControlAccessible(this, control));
    m_accessibleIds.emplace(control, id);
    return id;
}

void CBodyEditorView::ReleaseAccessibleChildren()
{
    // Deleting by id also destroys the child object, so interface pointers handed out earlier are
    // dead after this. The map is emptied with them, or AccessibleIdOf would return ids that lead
    // nowhere.
    for (const auto& [control, id] : m_accessibleIds)
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleIds.clear();
}

void CBodyEditorView::SelectFromAccessibility(std::vector<CSkinControl*> controls, CSkinControl* current)
{
    if (!m_mode)
        return;
    // The project takes the new selection first, because the repaint and the announcement after it
    // read the mode's state.
    m_document.Project().SelectControls(*m_mode, std::move(controls), current);
    viewport()->update();
    TellAccessibility();
}

void CBodyEditorView::TellAccessibility()
{
    // Spares building events while no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    // Focus is announced only while the view has the keyboard focus, and only for a placed
    // control. The index must count as child() does, since Qt finds the focused child by calling
    // child() with it.
    if (m_mode && m_mode->SelectedControl() && m_mode->SelectedControl()->IsPlaced() && hasFocus()) {
        const int index = PlacedIndex(*m_mode, *m_mode->SelectedControl());
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}
