#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include "panes/mode_guides.h"

class CBodyEditorView;
class CRuler;
class QAbstractScrollArea;

// The body editor with rulers along its top and left edges and the guides of
// the shown mode drawn over it. The rulers follow the editor's zoom and scroll;
// guides dragged from them are reported for whoever keeps them (per mode, in the
// settings) and handed back with SetGuides.
class CEditorRulers : public QWidget
{
    Q_OBJECT

public:
    // Takes `editor` into its own layout.
    explicit CEditorRulers(CBodyEditorView& editor, QWidget* parent = nullptr);

    CBodyEditorView& Editor() const noexcept { return m_editor; }
    CRuler* TopRuler() const noexcept { return m_top; }
    CRuler* LeftRuler() const noexcept { return m_left; }

    void SetRulersVisible(bool visible);
    bool RulersVisible() const;

    void SetGuides(const CModeGuides& guides);
    const CModeGuides& Guides() const noexcept { return m_guides; }

signals:
    // The user made, moved or removed a guide of the mode shown.
    void GuidesEdited(const CModeGuides& guides);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class COverlay;

    CBodyEditorView& m_editor;
    CRuler* m_top;
    CRuler* m_left;
    QWidget* m_corner;
    COverlay* m_overlay;
    CModeGuides m_guides;
    // The guide being dragged out of a ruler: vertical (from the top ruler) or not, and where.
    std::optional<std::pair<bool, int>> m_dragged;

    void Sync();
    void Edit(bool vertical, const std::function<void(std::vector<int>&)>& change);
    friend class COverlay;
};
