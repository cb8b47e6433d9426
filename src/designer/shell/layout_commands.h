#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "shell/command.h"

class CSkinControl;
class CSkinMode;

// The layout tools: several controls moved, resized, aligned, distributed or
// sized alike as one change, selecting them all, and finding a visible spot
// for a control placed for the first time.

// One control's rectangle before and after.
struct SRectChange {
    CSkinControl* control = nullptr;
    CRect from;
    CRect to;
};

// The one place where the layout tools change the project: applies every
// change as one undo step named `name` (empty: named after the change, for
// one control). Entries that change nothing are dropped; false when none is
// left. Steps of a merge id (kNudgeStep, kNudgeResizeStep) merge with the step of
// the same id and controls before them; -1 merges with nothing.
bool ApplyRectChanges(const std::string& name, std::vector<SRectChange> changes, int mergeId = -1);

// The current mode's selected, placed controls, the first selected first.
std::vector<CSkinControl*> SelectedPlacedControls();
// The same without locked controls: what a layout tool may move.
std::vector<CSkinControl*> MovableSelection();

// Removes every selected placed control as one step; false when none is selected.
bool RemoveSelectedControls();

// Gives a control that has no position of its own yet a spot where it can be
// seen, before it is placed: the first free spot in reading order, otherwise
// right and down of the last placed control. Others keep their rectangle.
void PrepareFirstPlacement(CSkinMode& mode, CSkinControl& control);

// Align, distribute and same size on the current selection (Edit > Arrange).
class CArrangeCommand : public CCommand
{
public:
    enum Kind {
        AlignLeft,
        AlignRight,
        AlignTop,
        AlignBottom,
        AlignHCentre,
        AlignVCentre,
        DistributeHorizontally,
        DistributeVertically,
        SameWidth,
        SameHeight,
        SameSize,
    };
    explicit CArrangeCommand(Kind kind) : m_kind(kind) {}
    bool Execute() override;
    bool IsEnabled() override;
    // The step's name, as undo shows it.
    static std::string Name(Kind kind);

private:
    Kind m_kind;
};

// The Arrange menu's items, in menu order (a 0 id stands for a separator).
struct SArrangeItem {
    int id;
    CArrangeCommand::Kind kind;
};
std::span<const SArrangeItem> ArrangeItems();

// Tells in the status bar that a command for one control, run while several
// are selected, acted on `control` alone.
void NoteSingleControlCommand(const std::string& command, const CSkinControl& control);

// Selects every unlocked placed control of the current mode.
class CSelectAllControlsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};
