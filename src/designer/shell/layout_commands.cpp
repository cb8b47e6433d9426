/*
 * Turns layout tools on the current mode's selection into changes of the project. Align,
 * distribute and same size let LayoutGeometry compute new rectangles for the selected placed
 * controls, leave out the locked ones and hand the rest to ApplyRectChanges, which checks the
 * skin's pixel budget and sets the rectangles in one EditControls call. Removal, first placement
 * and select all go other ways: they toggle placement, set one rectangle directly, or replace the
 * mode's selection.
 */
#include "shell/layout_commands.h"

#include <algorithm>
#include <memory>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/layout_geometry.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "model/message_box.h"
#include "model/project_document.h"
#include "model/undo_steps.h"

using namespace LayoutGeometry;

namespace {

CSize BodySize(const CSkinMode& mode)
{
    const CSkinBitmap& body = mode.BodyBitmap();
    // A mode without a body image counts as 1 by 1, so the geometry functions do not get a zero
    // size.
    return body.IsEmpty() ? CSize{1, 1} : CSize{body.Width(), body.Height()};
}

// The refusal of rectangles that would take the skin past the pixel budget (a skin
// file our own import refuses), naming the first control that grows; empty otherwise.
std::string PixelBudgetRefusal(const std::vector<SRectChange>& changes)
{
    const CSkin* skin = CSkinProject::Instance().Skin();
    if (!skin)
        return {};
    std::uint64_t total = skin->CountPixels();
    const SRectChange* grown = nullptr;
    for (const SRectChange& c : changes) {
        if (!c.control->IsPlaced())
            continue;
        const std::uint64_t before = c.control->CompiledImagePixels(c.from);
        const std::uint64_t after = c.control->CompiledImagePixels(c.to);
        // Swaps the control's old share of the total for its new one: 1000 pixels with a control
        // going from 200 to 500 gives 1300. The total is unsigned, and std::min keeps the
        // subtraction from wrapping below zero.
        total = total - std::min(total, before) + after;
        if (after > before && !grown)
            grown = &c;
    }
    // A skin already past the budget can still be edited as long as no control grows; otherwise it
    // could not be shrunk step by step.
    if (total <= CSkin::kMaxImportPixels || !grown)
        return {};
    // The sides are widened to 64 bits before they are subtracted, so the width and height in the
    // message cannot overflow.
    return FormatMessage(IDS_SKIN_TOO_MANY_PIXELS_CONTROL, grown->control->GetId(), grown->control->GetMode().GetId(),
                         std::int64_t{grown->to.right} - grown->to.left, std::int64_t{grown->to.bottom} - grown->to.top,
                         CSkin::kMaxImportPixels);
}

std::vector<CRect> RectsOf(const std::vector<CSkinControl*>& controls)
{
    std::vector<CRect> rects;
    rects.reserve(controls.size());
    for (const CSkinControl* c : controls)
        rects.push_back(c->GetRect());
    return rects;
}

} // namespace

bool ApplyRectChanges(const std::string& name, std::vector<SRectChange> changes, int mergeId)
{
    // This comes first because the budget check below dereferences each control, and because an
    // edit that moves nothing must not leave an undo step.
    std::erase_if(changes, [](const SRectChange& c) { return !c.control || c.from == c.to; });
    if (changes.empty())
        return false;
    if (const std::string refusal = PixelBudgetRefusal(changes); !refusal.empty()) {
        Messages::ShowFailure(refusal);
        return false;
    }
    std::vector<CSkinControl*> controls;
    for (const SRectChange& c : changes)
        controls.push_back(c.control);
    // The edit captures `changes` by reference, so it has to run before this function returns. The
    // separate control list tells EditControls which controls the step covers.
    return EditControls(
        controls,
        [&] {
            for (const SRectChange& c : changes)
                c.control->SetRect(c.to);
        },
        mergeId, QString::fromStdString(name));
}

std::vector<CSkinControl*> SelectedPlacedControls()
{
    std::vector<CSkinControl*> controls;
    if (const CSkinMode* mode = CSkinProject::Instance().CurrentMode())
        for (CSkinControl* c : mode->Selection())
            if (c->IsPlaced())
                controls.push_back(c);
    return controls;
}

std::vector<CSkinControl*> MovableSelection()
{
    std::vector<CSkinControl*> controls = SelectedPlacedControls();
    std::erase_if(controls, [](const CSkinControl* c) { return c->IsLocked(); });
    return controls;
}

bool RemoveSelectedControls()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    const std::vector<CSkinControl*> controls = SelectedPlacedControls();
    if (!mode || controls.empty())
        return false;
    // While the group lives, the single edits below gather under its name, such as "Remove 3
    // controls". The control list was copied before the loop, so unplacing one control does not
    // disturb the iteration.
    const CStepGroup group(QStringLiteral("Remove %1 controls").arg(controls.size()));
    for (CSkinControl* c : controls)
        EditControl(*c, [&] { TogglePlacement(*mode, c->GetId()); });
    return true;
}

void PrepareFirstPlacement(CSkinMode& mode, CSkinControl& control)
{
    if (control.IsPlaced() || control.HasPosition())
        return;
    const CSize body = BodySize(mode);
    const CRect& r = control.GetRect();
    // A fixed side larger than the body is refused by the placing itself; others are cut to the body.
    if ((control.IsFixedWidth() && r.Width() > body.cx) || (control.IsFixedHeight() && r.Height() > body.cy))
        return;
    // In a 200 by 100 body, a control of 300 by 40 is cut to 200 by 40. Fixed sides come through
    // uncut, since the test above left when one was too large.
    const CSize size{std::min(r.Width(), body.cx), std::min(r.Height(), body.cy)};
    const std::vector<CRect> placed = RectsOf(mode.GetPlacedControls());
    // The corner 0,0 remains when there is no free spot and no placed control to cascade from.
    CPoint at{0, 0};
    if (const auto spot = FirstFreeSpot(placed, size, body))
        at = *spot;
    else if (!placed.empty())
        at = CascadeFrom(placed.back(), size, body);
    control.SetRect({at.x, at.y, at.x + size.cx, at.y + size.cy});
}

// --- Arrange

std::string CArrangeCommand::Name(Kind kind)
{
    switch (kind) {
    case AlignLeft:
        return "Align left edges";
    case AlignRight:
        return "Align right edges";
    case AlignTop:
        return "Align top edges";
    case AlignBottom:
        return "Align bottom edges";
    case AlignHCentre:
        return "Align centres horizontally";
    case AlignVCentre:
        return "Align centres vertically";
    case DistributeHorizontally:
        return "Distribute horizontally";
    case DistributeVertically:
        return "Distribute vertically";
    case SameWidth:
        return "Make same width";
    case SameHeight:
        return "Make same height";
    case SameSize:
        return "Make same size";
    }
    return {};
}

namespace {

// Both tests compare enumerator values, so Kind must keep its order: the alignments first, the two
// distributions next, the three same-size kinds last. A new kind has to go inside its own group.
bool IsAlign(CArrangeCommand::Kind kind) { return kind <= CArrangeCommand::AlignVCentre; }
bool IsSameSize(CArrangeCommand::Kind kind) { return kind >= CArrangeCommand::SameWidth; }

} // namespace

bool CArrangeCommand::IsEnabled()
{
    const std::vector<CSkinControl*> selected = SelectedPlacedControls();
    const std::size_t movable = MovableSelection().size();
    // The first selected is what the others follow; when it is unlocked, it does not count.
    const std::size_t model = selected.size() > 1 && !selected.front()->IsLocked() ? 1 : 0;
    // Two selected with the first unlocked and the second locked give model 1 and movable 1, so
    // nothing is left to move and this is false. One unlocked control alone gives model 0 and
    // movable 1, so it can align.
    if (IsAlign(m_kind)) // one control aligns to the body
        return movable > model;
    if (IsSameSize(m_kind))
        return selected.size() >= 2 && movable > model;
    // Distribution keeps the outer controls as its limits and needs one between them, hence three.
    return selected.size() >= 3 && movable > 0;
}

bool CArrangeCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    const std::vector<CSkinControl*> controls = SelectedPlacedControls();
    if (!mode || controls.empty())
        return false;
    const CSize body = BodySize(*mode);
    const std::vector<CRect> rects = RectsOf(controls);
    std::vector<CRect> next;
    if (IsAlign(m_kind)) {
        // The offset from the first kind of the group becomes the LayoutGeometry value: AlignRight
        // is 1, and SameHeight below is likewise 1 from SameWidth. The enumerators there must
        // follow the same order as Kind.
        next = AlignRects(rects, static_cast<Align>(m_kind - AlignLeft), body);
    } else if (IsSameSize(m_kind)) {
        std::vector<CLayoutBox> boxes;
        for (const CSkinControl* c : controls)
            boxes.push_back({c->GetRect(), c->IsFixedWidth(), c->IsFixedHeight()});
        next = SameSizeRects(boxes, static_cast<LayoutGeometry::SameSize>(m_kind - SameWidth), body);
    } else {
        std::vector<bool> locked;
        for (const CSkinControl* c : controls)
            locked.push_back(c->IsLocked());
        next = DistributeRects(rects, m_kind == DistributeHorizontally ? Distribute::Horizontal : Distribute::Vertical,
                               body, locked);
    }
    // The geometry saw the locked controls too, so that they can serve as reference. They are left
    // out here, and index i must mean the same control in `controls`, `rects` and `next`.
    std::vector<SRectChange> changes;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (!controls[i]->IsLocked())
            changes.push_back({controls[i], rects[i], next[i]});
    return ApplyRectChanges(Name(m_kind), std::move(changes));
}

std::span<const SArrangeItem> ArrangeItems()
{
    // Static, so the returned span stays valid after the call. The kind beside a 0 id is a filler
    // without meaning.
    static constexpr SArrangeItem kItems[] = {
        {ID_ARRANGE_ALIGN_LEFT, CArrangeCommand::AlignLeft},
        {ID_ARRANGE_ALIGN_RIGHT, CArrangeCommand::AlignRight},
        {ID_ARRANGE_ALIGN_TOP, CArrangeCommand::AlignTop},
        {ID_ARRANGE_ALIGN_BOTTOM, CArrangeCommand::AlignBottom},
        {ID_ARRANGE_ALIGN_HCENTRE, CArrangeCommand::AlignHCentre},
        {ID_ARRANGE_ALIGN_VCENTRE, CArrangeCommand::AlignVCentre},
        {0, CArrangeCommand::AlignLeft},
        {ID_ARRANGE_DISTRIBUTE_H, CArrangeCommand::DistributeHorizontally},
        {ID_ARRANGE_DISTRIBUTE_V, CArrangeCommand::DistributeVertically},
        {0, CArrangeCommand::AlignLeft},
        {ID_ARRANGE_SAME_WIDTH, CArrangeCommand::SameWidth},
        {ID_ARRANGE_SAME_HEIGHT, CArrangeCommand::SameHeight},
        {ID_ARRANGE_SAME_SIZE, CArrangeCommand::SameSize},
    };
    return kItems;
}

void NoteSingleControlCommand(const std::string& command, const CSkinControl& control)
{
    // The count includes the control acted on: with three selected the notice speaks of the other
    // 2, and below two there is nothing to tell.
    const std::size_t others = SelectedPlacedControls().size();
    if (others < 2)
        return;
    if (CMainFrame* frame = CMainFrame::Instance())
        frame->ShowNotice(QStringLiteral("%1: %2 only; the other %3 selected controls are unchanged.")
                            .arg(QString::fromStdString(command), QString::fromStdString(control.GetId()))
                            .arg(others - 1));
}

// --- Select all

bool CSelectAllControlsCommand::IsEnabled()
{
    const CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    return mode && std::any_of(mode->GetPlacedControls().begin(), mode->GetPlacedControls().end(),
                               [](const CSkinControl* c) { return !c->IsLocked(); });
}

bool CSelectAllControlsCommand::Execute()
{
    CSkinMode* mode = CSkinProject::Instance().CurrentMode();
    if (!mode)
        return false;
    // Collected first and set in one go, so the selection is replaced once and announced once.
    std::vector<CSkinControl*> unlocked;
    for (CSkinControl* c : mode->GetPlacedControls())
        if (!c->IsLocked())
            unlocked.push_back(c);
    mode->SetSelection(unlocked, mode->SelectedControl());
    // The tree and the editor follow the announcement.
    CSkinProject::Instance().AnnounceSelection(*mode);
    return true;
}
