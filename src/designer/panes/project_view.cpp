/*
 * Puts the skin tree beside a stack of panes and switches the stack as the tree's signals ask.
 * Panes are created when first shown and then reused, and SetRightPane is the common way to bring
 * one to the front and announce it. The body editor sits inside a ruler frame, and both get the
 * same guides, read from the settings for the editor's mode and written back when the user edits
 * them. The tree's width follows its content until the user drags the splitter; from then on the
 * stored width counts.
 */
#include "panes/project_view.h"

#include <algorithm>

#include <QPalette>
#include <QStackedWidget>

#include "document/skin_mode.h"
#include "panes/body_editor_view.h"
#include "panes/editor_rulers.h"
#include "panes/mode_guides.h"
#include "panes/skin_properties_page.h"
#include "panes/skin_tree_view.h"
#include "model/project_document.h"
#include "model/settings.h"

CProjectView::CProjectView(CProjectDocument& document, int width, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_document(document)
{
    setObjectName(QStringLiteral("Splitter"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setChildrenCollapsible(false);
    m_tree = new CSkinTreeView(m_document, this);
    m_tree->setMinimumWidth(60);
    m_rightStack = new QStackedWidget(this);
    m_rightStack->setMinimumWidth(60);
    addWidget(m_tree);
    addWidget(m_rightStack);
    setStretchFactor(0, 0);
    // With stretch on the right pane only, resizing the window leaves the tree's width alone.
    setStretchFactor(1, 1);
    // The tree pane keeps the width the user gave it, also from one start to the next.
    const int total = std::max(width, 1);
    m_width = total;
    const int stored = CSettings::Instance().TreePaneWidth();
    // Both panes keep at least 60 pixels: in a view 800 wide a stored 900 becomes 740. The inner
    // max keeps the upper limit from falling below the lower one, which std::clamp does not allow;
    // a width of 100 gives 60 and 60.
    const int tree = std::clamp(stored, 60, std::max(60, total - 60));
    setSizes({tree, std::max(total - tree, 60)});
    // The signal comes from moving the handle, not from setSizes, so a width set by the code is
    // not stored as the user's choice.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (!sizes().isEmpty())
            CSettings::Instance().SetTreePaneWidth(sizes().constFirst());
    });
    // A new mode brings its controls: the tree keeps fitting them until the
    // user sets its width. After the tree's own connection, so it has the items.
    connect(&m_document, &CProjectDocument::Changed, this, [this](const CProjectChange& change) {
        if (change.kind == CProjectChange::ModeAdded || change.kind == CProjectChange::ModeRenamed)
            FitTreeToContent();
    });
    connect(m_tree, &CSkinTreeView::BlankChosen, this, &CProjectView::ShowBlankPane);
    connect(m_tree, &CSkinTreeView::PropertiesChosen, this, &CProjectView::ShowSkinPropertiesPage);
    connect(m_tree, &CSkinTreeView::ModeChosen, this, &CProjectView::ShowBodyEditor);
    connect(m_tree, &CSkinTreeView::OtherPaneWanted, this, &CProjectView::FocusRightPane);
}

void CProjectView::FitTreeToContent()
{
    // A stored width is the user's own and ends the automatic fitting.
    if (CSettings::Instance().HasTreePaneWidth())
        return;
    // Before the first layout the splitter has no width of its own yet.
    const QList<int> now = sizes();
    // A hidden view, or one without two sizes, falls back on the width given to the constructor.
    const int total = isVisible() && now.size() == 2 ? now[0] + now[1] : m_width;
    // A skin without modes yet keeps the usual width for the controls to come.
    const int content = std::max(m_tree->ContentWidth(), CSettings::Instance().TreePaneWidth());
    // Half the view is the limit: with a total of 800, content 500 wide gets 400. In a view under
    // 120 the minimum of 60 wins over the half.
    const int tree = std::clamp(content, 60, std::max(60, total / 2));
    setSizes({tree, std::max(total - tree, 60)});
}

QWidget* CProjectView::MakeWorkspace(QWidget* parent)
{
    auto* view = new QWidget(parent);
    // A plain QWidget does not fill its background by itself; without this the dark brush set
    // below would not show.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Window, palette.brush(QPalette::Dark));
    view->setPalette(palette);
    view->setFocusPolicy(Qt::StrongFocus);
    return view;
}

void CProjectView::SetRightPane(QWidget* pane, QWidget* shown)
{
    // The stack holds the outer widget, while m_rightPane remembers the inner one, so that focus
    // and the RightPane getter reach the editor and not its ruler frame.
    QWidget* holder = shown ? shown : pane;
    if (m_rightStack->indexOf(holder) < 0)
        m_rightStack->addWidget(holder);
    m_rightStack->setCurrentWidget(holder);
    // Set before the signal, so a receiver that asks for RightPane gets the new pane.
    m_rightPane = pane;
    pane->show();
    emit RightPaneShown();
}

void CProjectView::ShowBlankPane()
{
    if (!m_blankPane) {
        m_blankPane = MakeWorkspace(m_rightStack);
        m_blankPane->setObjectName(QStringLiteral("BlankPane"));
        // It takes the focus, so a screen reader names it.
        m_blankPane->setAccessibleName(QStringLiteral("Nothing to edit"));
        m_blankPane->setAccessibleDescription(
            QStringLiteral("Choose the skin properties or a skin mode in the skin tree"));
    }
    SetRightPane(m_blankPane);
}

void CProjectView::ShowSkinPropertiesPage()
{
    if (!m_propertiesPage)
        m_propertiesPage = new CSkinPropertiesPage(m_document, m_rightStack);
    SetRightPane(m_propertiesPage);
    // Runs on every showing, not just the first, so a reused page is filled again.
    m_propertiesPage->Load();
}

void CProjectView::ShowBodyEditor(bool modeChanged)
{
    // The editor is already in front with the same mode, so a repaint will do and its guides are
    // not reloaded. The signal is still sent, because the pane was asked for again.
    if (m_bodyEditor && m_rightPane == m_bodyEditor && !modeChanged) {
        m_bodyEditor->viewport()->update();
        emit RightPaneShown();
        return;
    }
    // The connections belong to this block: made on every call, they would pile up and handle each
    // signal several times.
    if (!m_bodyEditor) {
        m_bodyEditor = new CBodyEditorView(m_document, m_rightStack);
        connect(m_bodyEditor, &CBodyEditorView::RectShown, this,
                [this](const CRect& r) { emit RectShown(r.left, r.top, r.right, r.bottom); });
        connect(m_bodyEditor, &CBodyEditorView::OtherPaneWanted, this,
                [this](bool backward) { m_tree->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason); });
        connect(m_bodyEditor, &CBodyEditorView::ControlDoubleClicked, this, &CProjectView::ControlDoubleClicked);
        m_rulers = new CEditorRulers(*m_bodyEditor, m_rightStack);
        m_rulers->SetRulersVisible(CSettings::Instance().ShowsRulers());
        connect(m_rulers, &CEditorRulers::GuidesEdited, this, [this](const CModeGuides& guides) {
            m_bodyEditor->SetGuides(guides);
            // Without a mode there is no key to store under, so the guides then go only to the
            // editor.
            if (const CSkinMode* mode = m_bodyEditor->Mode())
                CSettings::Instance().SetModeGuides(
                    ModeGuidesKey(QString::fromStdString(m_document.Project().ProjectFilePath()),
                                  QString::fromStdString(mode->Id()))
                        .toStdString(),
                    guides.ToText().toStdString());
        });
    }
    SetRightPane(m_bodyEditor, m_rulers);
    // The editor has to take up its mode before LoadGuides asks for it, or the guides could be
    // those of the mode shown before.
    m_bodyEditor->ModeChanged();
    LoadGuides();
}

// Needs the editor and the rulers, which ShowBodyEditor creates together before calling this.
// Without a mode both receive an empty set, which clears the lines of the previous one.
void CProjectView::LoadGuides()
{
    const CSkinMode* mode = m_bodyEditor ? m_bodyEditor->Mode() : nullptr;
    CModeGuides guides;
    if (mode)
        guides = CModeGuides::FromText(QString::fromStdString(CSettings::Instance().ModeGuides(
            ModeGuidesKey(QString::fromStdString(m_document.Project().ProjectFilePath()),
                          QString::fromStdString(mode->Id()))
                .toStdString())));
    m_rulers->SetGuides(guides);
    m_bodyEditor->SetGuides(guides);
}

void CProjectView::ShowRulers(bool visible)
{
    // Rulers created later take their visibility from the settings instead.
    if (m_rulers)
        m_rulers->SetRulersVisible(visible);
}

void CProjectView::FocusRightPane(bool backward)
{
    // The reason tells the pane from which side the focus arrives, so it can start at its first or
    // last item.
    if (m_rightPane && m_rightPane->focusPolicy() != Qt::NoFocus)
        m_rightPane->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}
