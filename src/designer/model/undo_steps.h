#pragma once

// The undo steps: every edit of the project is one of these on the document's
// undo stack (model/project_document.h). A step's redo makes its change and
// announces it through CSkinProject::Announce; its undo puts back what was
// there and announces that; the views follow the announcements. A new kind of
// edit derives from QUndoCommand the same way and is run with PushStep, or,
// when it changes one control, is simply EditControl around the change.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QUndoCommand>

#include "base/geometry.h"
#include "controls/drawing_surface.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"

class CSkinControl;
class CSkinMode;

// Ids of steps that merge with the step before them.
enum StepMergeId : int {
    kNudgeStep = 1,       // arrow-key moves of the same controls
    kNudgeResizeStep = 2, // Shift+arrow resizes of the same controls: a step of their own
    kSkinPropertyStep = 10, // typing in one field of the skin properties page (+ field)
};

// What a project file stores of a control (captured by the control's class) and
// its place in the placed list: enough to put the control back exactly as it was.
struct CControlSnapshot {
    CControlState stored;
    bool placed = false;
    bool hasPosition = false; // undoing a first placement leaves the control new again
    int placedIndex = -1;

    static CControlSnapshot Of(const CSkinControl& control);
    void ApplyTo(CSkinControl& control) const;
    bool operator==(const CControlSnapshot&) const = default;
};

// Runs `edit` on `control` and records what it changed as one undo step,
// named `name` or, when that is empty, after the change ("Move play"). Nothing
// is recorded when nothing changed; true when something did. A CMyException
// from `edit` puts the control back as it was and goes on to the caller.
bool EditControl(CSkinControl& control, const std::function<void()>& edit, int mergeId = -1,
                 const QString& name = {});
// The same for several controls as one step named `name`; the controls that
// `edit` left as they were are not part of it.
bool EditControls(const std::vector<CSkinControl*>& controls, const std::function<void()>& edit, int mergeId,
                  const QString& name);

// Controls from one value to another, as one step: a move of one control, the
// arrangement of several. Steps of the same merge id over the same controls
// merge when the second starts where the first ended.
class CControlsStep : public QUndoCommand
{
public:
    struct SChange {
        CSkinControl* control;
        CControlSnapshot before;
        CControlSnapshot after;
    };
    CControlsStep(std::vector<SChange> changes, int mergeId, const QString& name);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override;

    // "Move play", "Place play", ...: what a change of one control from `before` to `after` is called.
    static QString NameOf(const CSkinControl& control, const CControlSnapshot& before, const CControlSnapshot& after);

private:
    std::vector<SChange> m_changes;
    int m_mergeId;
};

// A new mode into the skin (made by the Add mode dialog).
class CAddModeStep : public QUndoCommand
{
public:
    explicit CAddModeStep(std::unique_ptr<CSkinMode> mode);
    ~CAddModeStep() override;
    void redo() override;
    void undo() override;
    CSkinMode* Mode() const noexcept { return m_mode; }

private:
    std::unique_ptr<CSkinMode> m_owned; // while the mode is out of the skin
    CSkinMode* m_mode;
};

// A mode out of the skin. The mode lives on in the step and its image folder
// stays on disk, so undoing brings it back whole; when the folder is gone by
// then, the history ends instead.
class CRemoveModeStep : public QUndoCommand
{
public:
    explicit CRemoveModeStep(CSkinMode& mode);
    ~CRemoveModeStep() override;
    void redo() override;
    void undo() override;

private:
    std::unique_ptr<CSkinMode> m_owned;
    CSkinMode* m_mode;
    bool m_hadFolder = false;
};

class CRenameModeStep : public QUndoCommand
{
public:
    CRenameModeStep(CSkinMode& mode, std::string newId);
    void redo() override;
    void undo() override;

private:
    CSkinMode& m_mode;
    std::string m_oldId;
    std::string m_newId;

    void Rename(const std::string& id);
};

// What a mode takes from its layered design (CDesignOrigin), as an update from the
// design changes it: undone with the rest of the update.
class CDesignOriginStep : public QUndoCommand
{
public:
    CDesignOriginStep(CSkinMode& mode, std::optional<CDesignOrigin> origin);
    void redo() override;
    void undo() override;

private:
    CSkinMode& m_mode;
    std::optional<CDesignOrigin> m_old;
    std::optional<CDesignOrigin> m_new;
};

// The label colours of a mode's view.
class CModeViewStep : public QUndoCommand
{
public:
    CModeViewStep(CSkinMode& mode, ColorRef label, ColorRef selectedLabel);
    void redo() override;
    void undo() override;

private:
    CSkinMode& m_mode;
    ColorRef m_old[2];
    ColorRef m_new[2];

    void Apply(const ColorRef (&colours)[2]);
};

// One field of the skin properties page; typing in one field is one step.
class CSkinPropertyStep : public QUndoCommand
{
public:
    enum Field : int { Id, Copyright, Description, Version };
    CSkinPropertyStep(Field field, std::string value);
    void redo() override;
    void undo() override;
    int id() const override { return int(kSkinPropertyStep) + int(m_field); }
    bool mergeWith(const QUndoCommand* other) override;

    static std::string Get(Field field);

private:
    Field m_field;
    std::string m_old;
    std::string m_new;

    void Apply(const std::string& value);
};
