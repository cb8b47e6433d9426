#include "shell/clipboard_commands.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QStringList>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"
#include "io/file_system.h"
#include "shell/controls_mime.h"
#include "shell/main_frame.h"
#include "model/image_files_step.h"
#include "shell/image_watcher.h"
#include "model/message_box.h"
#include "model/project_document.h"
#include "model/undo_steps.h"

namespace {

// Null both without an open project and without a current mode, so callers need a single test.
CSkinMode* CurrentMode()
{
    CSkinProject& project = CSkinProject::Instance();
    return project.IsOpen() ? project.CurrentMode() : nullptr;
}

// The selected controls that are placed, in selection order.
std::vector<CSkinControl*> PlacedSelection(const CSkinMode& mode)
{
    std::vector<CSkinControl*> controls;
    for (CSkinControl* c : mode.Selection())
        if (c->IsPlaced())
            controls.push_back(c);
    return controls;
}

// Names an undo step: one control with the id Play gives "Cut Play", three controls give "Cut 3
// controls".
QString CountName(const QString& verb, const std::vector<CSkinControl*>& controls)
{
    if (controls.size() == 1)
        return verb + QLatin1Char(' ') + QString::fromStdString(controls.front()->GetId());
    return QStringLiteral("%1 %2 controls").arg(verb).arg(controls.size());
}

bool HasOtherMode()
{
    const CSkin* skin = CSkinProject::Instance().Skin();
    return skin && skin->Modes().size() > 1;
}

void Notice(const QString& text)
{
    if (CMainFrame* frame = CMainFrame::Instance())
        frame->Document().ShowNotice(text);
}

} // namespace

bool PasteIntoMode(CSkinMode& mode, const CCopiedControls& copied, bool samePlaces, const QString& name)
{
    // Folders named after the mode's new id do not exist before the next save.
    if (mode.SavedId() != mode.Id() && FileExists(JoinPath(mode.BitmapsFolderPath(), mode.SavedId()))) {
        bool images = false;
        for (const CCopiedControl& c : copied.controls)
            images |= !c.images.empty();
        if (images) {
            Messages::ShowFailure(FormatMessage(IDS_IMAGE_MODE_NOT_SAVED, mode.Id()));
            return false;
        }
    }

    std::vector<CSkinControl*> candidates;
    for (const CCopiedControl& c : copied.controls)
        if (CSkinControl* control = FindControl(mode, c.id))
            candidates.push_back(control);
    std::vector<CControlSnapshot> before;
    for (CSkinControl* c : candidates)
        before.push_back(CControlSnapshot::Of(*c));
    const auto putBack = [&] {
        // Backwards, so that places in the placed list come back in order.
        for (std::size_t i = candidates.size(); i-- > 0;)
            before[i].ApplyTo(*candidates[i]);
    };

    const CPasteResult result = PasteControls(mode, copied, samePlaces);
    std::vector<CImageFilesStep::File> files;
    for (const CPasteResult::File& f : result.files)
        files.push_back({f.path, *f.bytes, std::nullopt});
    std::vector<CImageFilesStep::File> written;
    try {
        if (!files.empty()) {
            CImageFilesStep::CheckTargets(CSkinProject::Instance().Folder(), files);
            COwnImageWrites own;
            EnsureDirectory(CSkinProject::Instance().Folder());
            EnsureDirectory(mode.BitmapsFolderPath());
            EnsureDirectory(mode.ImageFolder());
            for (CSkinControl* c : result.placed)
                EnsureDirectory(c->GetImageFolder());
        }
        written = CImageFilesStep::WriteFiles(std::move(files));
    } catch (const CMyException& e) {
        putBack();
        Messages::ShowFailure(e.Text());
        return false;
    }

    std::vector<CControlsStep::SChange> changes;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        CControlSnapshot after = CControlSnapshot::Of(*candidates[i]);
        if (after != before[i])
            changes.push_back({candidates[i], before[i], std::move(after)});
    }
    if (!changes.empty()) {
        // The steps' first redo makes the change again, from where it started.
        putBack();
        CStepGroup group(name);
        PushStep(new CControlsStep(std::move(changes), -1, name));
        if (!written.empty())
            PushStep(new CImageFilesStep(name, std::move(written)));
        mode.SetSelection(result.placed);
    }
    if (!result.messages.empty()) {
        std::string text;
        for (const std::string& m : result.messages)
            text += (text.empty() ? "" : "\n") + m;
        Messages::ShowFailure(text);
    }
    return !result.placed.empty();
}

// Gives null without a skin, without another mode to offer, or when the user cancels, so callers
// treat all three as "do nothing".
CSkinMode* AskOtherMode(const CSkinMode& current, const QString& title)
{
    const CSkin* skin = CSkinProject::Instance().Skin();
    if (!skin)
        return nullptr;
    QStringList ids;
    // The current mode is left out by comparing addresses, not ids.
    for (const auto& [id, mode] : skin->Modes())
        if (mode.get() != &current)
            ids << QString::fromStdString(id);
    if (ids.isEmpty())
        return nullptr;
    bool ok = false;
    // The list is not editable, so the answer is one of the ids offered.
    const QString id = QInputDialog::getItem(Messages::ActiveOwner(), title, QObject::tr("Skin &mode:"), ids, 0,
                                             false, &ok);
    return ok ? skin->FindMode(id.toStdString()) : nullptr;
}

// --- Enabling rules

bool CCopyControlsCommand::IsEnabled()
{
    const CSkinMode* mode = CurrentMode();
    return mode && !PlacedSelection(*mode).empty();
}

bool CCutControlsCommand::IsEnabled() { return CCopyControlsCommand().IsEnabled(); }

// Only a check of what the clipboard may hold. Execute does the actual reading and reports
// contents it cannot use.
bool CPasteControlsCommand::IsEnabled()
{
    return CurrentMode() && MayHoldControls(QApplication::clipboard()->mimeData());
}

bool CDuplicateControlsCommand::IsEnabled()
{
    const CSkinMode* mode = CurrentMode();
    return mode && HasOtherMode() && !PlacedSelection(*mode).empty();
}

bool CCopyLayoutToModeCommand::IsEnabled()
{
    const CSkinMode* mode = CurrentMode();
    return mode && HasOtherMode() && !mode->GetPlacedControls().empty();
}

// Enabled while at least one placed control would change. With two locked and one free, both Lock
// all and Unlock all are enabled; with all three locked, only Unlock all is.
bool CLockAllCommand::IsEnabled()
{
    const CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    const auto& placed = mode->GetPlacedControls();
    return std::any_of(placed.begin(), placed.end(), [this](const CSkinControl* c) { return c->IsLocked() != m_lock; });
}

// --- Execution

bool CCopyControlsCommand::Execute()
{
    CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    const std::vector<CSkinControl*> controls = PlacedSelection(*mode);
    QApplication::clipboard()->setMimeData(MakeControlsMimeData(CopyControls(*mode, controls)));
    return !controls.empty();
}

bool CCutControlsCommand::Execute()
{
    CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    const std::vector<CSkinControl*> controls = PlacedSelection(*mode);
    if (controls.empty())
        return false;
    // The copy is taken first, while the controls still have their places in the layout.
    QApplication::clipboard()->setMimeData(MakeControlsMimeData(CopyControls(*mode, controls)));
    EditControls(
        controls, [&] {
            // Cutting only takes the controls out of the layout; the objects stay in the mode,
            // which is why a later paste can find them by id.
            for (CSkinControl* c : controls)
                SetPlacedAt(*mode, *c, false, -1);
        },
        -1, CountName(QStringLiteral("Cut"), controls));
    // The cut controls are no longer placed, so they must not stay selected.
    mode->SetSelection({});
    return true;
}

bool CPasteControlsCommand::Execute()
{
    CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    const std::optional<CCopiedControls> copied = ReadControlsMimeData(QApplication::clipboard()->mimeData());
    if (!copied || copied->controls.empty()) {
        Messages::ShowFailure(std::string(MessageText(IDS_PASTE_NOTHING)));
        return false;
    }
    return PasteIntoMode(*mode, *copied, false, QStringLiteral("Paste"));
}

bool CDuplicateControlsCommand::Execute()
{
    CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    const std::vector<CSkinControl*> controls = PlacedSelection(*mode);
    CSkinMode* target = AskOtherMode(*mode, QObject::tr("Duplicate to mode"));
    if (!target)
        return false;
    // Copied only after a mode was chosen, and passed on directly, so the user's clipboard is left
    // untouched.
    const CCopiedControls copied = CopyControls(*mode, controls);
    return PasteIntoMode(*target, copied, false, CountName(QStringLiteral("Duplicate"), controls));
}

bool CCopyLayoutToModeCommand::Execute()
{
    CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    CSkinMode* target = AskOtherMode(*mode, QObject::tr("Copy layout to mode"));
    if (!target)
        return false;
    // Success is measured by the growth of the target's placed list: 5 before and 8 after reports
    // 3. Controls that were already placed there do not count.
    const int before = int(target->GetPlacedControls().size());
    const CCopiedControls copied = CopyControls(*mode, mode->GetPlacedControls());
    PasteIntoMode(*target, copied, true,
                  QStringLiteral("Copy layout to %1").arg(QString::fromStdString(target->Id())));
    const int placed = int(target->GetPlacedControls().size()) - before;
    Notice(QString::fromStdString(FormatMessage(IDS_COPY_LAYOUT_DONE, placed, target->Id())));
    return placed > 0;
}

bool CLockAllCommand::Execute()
{
    CSkinMode* mode = CurrentMode();
    if (!mode)
        return false;
    // Controls already in the wanted state are left out, so the undo step holds real changes only,
    // and none is made when nothing would change.
    std::vector<CSkinControl*> changing;
    for (CSkinControl* c : mode->GetPlacedControls())
        if (c->IsLocked() != m_lock)
            changing.push_back(c);
    if (changing.empty())
        return false;
    return EditControls(
        changing, [&] {
            for (CSkinControl* c : changing)
                c->SetLocked(m_lock);
        },
        -1, m_lock ? QStringLiteral("Lock all") : QStringLiteral("Unlock all"));
}
