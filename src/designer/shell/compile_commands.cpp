#include "shell/compile_commands.h"

#include <QProcess>

#include "base/messages.h"
#include "io/file_system.h"
#include "document/skin_project.h"
#include "panes/compile_warnings_dialog.h"
#include "panes/wait_dialog.h"
#include "shell/command_state.h"
#include "shell/host_settings.h"
#include "model/message_box.h"
#include "shell/project_commands.h"
#include "shell/skin_viewer_command.h"

bool CCompileCommand::IsEnabled() { return CommandState::IsOpen(); }
bool CPreviewCommand::IsEnabled() { return CommandState::IsOpen(); }

bool CCompileCommand::Execute()
{
    CSkinProject& project = CSkinProject::Instance();
    if (!project.IsOpen())
        return false;
    // The skin file is always built from what is on disk, so save even when
    // nothing changed.
    if (!RunCommand(std::make_unique<CSaveProjectCommand>(true)))
        return false;

    CCompileWaitDialog wait(CSkinProject::Instance());
    wait.Show(Messages::ActiveOwner());
    const bool success = wait.Success();
    if (success && m_silent)
        return true;

    // The worker has ended: its warnings text is safe to read now.
    const std::string& warnings = wait.Warnings();
    if (success && !warnings.empty()) {
        CCompileWarningsDialog dialog(warnings, Messages::ActiveOwner());
        dialog.Show();
    }
    if (success)
        Messages::ShowInformation(wait.ResultMessage());
    else
        Messages::ShowFailure(wait.ResultMessage());
    return success;
}

namespace {

// The mode the host is to show: the current one, else the first by id.
const CSkinMode* ModeToShow(const CSkin& skin)
{
    if (const CSkinMode* current = skin.CurrentMode())
        return current;
    if (skin.Modes().empty())
        return nullptr;
    return skin.Modes().begin()->second.get();
}

} // namespace

bool CPreviewCommand::Execute()
{
    CHostSettings host;
    if (!host.Open()) {
        // Without the host the skin viewer is the nearest thing to a preview.
        if (Messages::Offer(std::string(MessageText(IDS_HOST_NOT_INSTALLED)),
                            std::string(MessageText(IDS_HOST_OFFER_VIEWER)), Messages::Text(IDS_HOST_OFFER_VIEWER_BUTTON)))
            return RunCommand(std::make_unique<CSkinViewerCommand>());
        return false;
    }
    const std::string oldSkin = host.Read(CHostSettings::kSkin);
    const std::string oldMode = host.Read(CHostSettings::kSkinMode);

    if (!RunCommand(std::make_unique<CCompileCommand>(true)))
        return false;

    const CSkinProject& project = CSkinProject::Instance();
    const CSkinMode* mode = project.Skin() ? ModeToShow(*project.Skin()) : nullptr;
    host.Write(CHostSettings::kSkin, GetFullPath(JoinPath(project.Folder(), project.Name() + ".dll")).path);
    host.Write(CHostSettings::kSkinMode, mode ? mode->Id() : std::string());

    auto restore = [&] {
        host.Write(CHostSettings::kSkin, oldSkin);
        host.Write(CHostSettings::kSkinMode, oldMode);
    };

    // Started by its absolute path with an argument list: no shell, and no
    // current folder that could answer a bare name.
    const QString program = FindHostProgram();
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        restore();
        Messages::ShowFailure(std::string(MessageText(IDS_HOST_START_FAILED)));
        return false;
    }
    // The host reads the values while it starts, that is while this box is open.
    Messages::ShowInformation(std::string(MessageText(IDS_HOST_STARTED)));
    restore();
    return true;
}
