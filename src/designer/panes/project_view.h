#pragma once

#include <QSplitter>

class CBodyEditorView;
class CEditorRulers;
class CProjectDocument;
class CSkinPropertiesPage;
class CSkinTreeView;
class QStackedWidget;

// The open project's client area: the skin tree on the left and, on the right,
// the pane its chosen item asks for (blank, the skin properties page or the
// body editor). The panes are made on first use and live as long as the view.
class CProjectView : public QSplitter
{
    Q_OBJECT

public:
    // `width` is the whole view's width, for the tree's share of it.
    CProjectView(CProjectDocument& document, int width, QWidget* parent = nullptr);

    // Gives the tree the width of its content while the user never chose one,
    // at most half the view.
    void FitTreeToContent();

    void ShowBlankPane();
    void ShowSkinPropertiesPage();
    void ShowBodyEditor(bool modeChanged);

    CSkinTreeView* Tree() const { return m_tree; }
    QWidget* RightPane() const { return m_rightPane; }
    QWidget* BlankPane() const { return m_blankPane; }
    CSkinPropertiesPage* PropertiesPage() const { return m_propertiesPage; }
    CBodyEditorView* BodyEditor() const { return m_bodyEditor; }
    CEditorRulers* Rulers() const { return m_rulers; }
    void ShowRulers(bool visible);

    // A dark, focusable area with nothing on it (no project, or no pane chosen).
    static QWidget* MakeWorkspace(QWidget* parent);

signals:
    // The right pane was shown again or another one took its place.
    void RightPaneShown();
    // The body editor's rectangle for the status bar.
    void RectShown(int left, int top, int right, int bottom);
    // A control was double-clicked in the body editor: its properties are wanted.
    void ControlDoubleClicked();

private:
    CProjectDocument& m_document;
    int m_width = 1; // as given, until the view is shown
    CSkinTreeView* m_tree = nullptr;
    QStackedWidget* m_rightStack = nullptr;
    QWidget* m_rightPane = nullptr;
    QWidget* m_blankPane = nullptr;
    CSkinPropertiesPage* m_propertiesPage = nullptr;
    CBodyEditorView* m_bodyEditor = nullptr;
    CEditorRulers* m_rulers = nullptr;

    // The guides of the mode the editor shows, from the settings.
    void LoadGuides();

    // `pane` is what the view reports as shown; `shown`, when given, holds it.
    void SetRightPane(QWidget* pane, QWidget* shown = nullptr);
    void FocusRightPane(bool backward);
};
