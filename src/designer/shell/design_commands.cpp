#include "shell/design_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "controls/slider_control.h"
#ifdef AURALIS_HAVE_DESIGN
#include "design_project.h"
#endif
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "io/file_system.h"
#include "model/image_files_step.h"
#include "model/message_box.h"
#include "model/project_document.h"
#include "model/settings.h"
#include "model/undo_steps.h"
#include "shell/command_state.h"
#include "shell/image_watcher.h"
#include "shell/main_frame.h"

namespace {

// A build without the design readers (a Windows build without Qt Svg) offers none
// of this.
bool HasDesign()
{
#ifdef AURALIS_HAVE_DESIGN
    const CSkinProject& project = CSkinProject::Instance();
    return project.IsOpen() && project.Skin() && !project.Skin()->DesignFile().empty();
#else
    return false;
#endif
}

#ifdef AURALIS_HAVE_DESIGN

// The folders to make for `files` (those missing, outermost first), up to the
// project folder.
std::vector<std::string> MissingFolders(const std::vector<CDesignUpdate::File>& files)
{
    const std::filesystem::path project = PathFromUtf8(CSkinProject::Instance().Folder());
    std::vector<std::string> folders;
    for (const CDesignUpdate::File& f : files) {
        std::vector<std::string> chain;
        for (std::filesystem::path p = PathFromUtf8(f.path).parent_path(); !p.empty() && p != project;
             p = p.parent_path()) {
            const std::string folder = Utf8FromPath(p);
            if (FileExists(folder) || std::find(folders.begin(), folders.end(), folder) != folders.end())
                break;
            chain.push_back(folder);
            if (p == p.parent_path())
                break;
        }
        folders.insert(folders.end(), chain.rbegin(), chain.rend());
    }
    if (!FileExists(Utf8FromPath(project)))
        folders.insert(folders.begin(), Utf8FromPath(project));
    return folders;
}

// The steps of one update, in one group. The files are written first, so that a
// failure there leaves the project as it was; their step comes last, so that its
// refresh reads the images of the modes added before it.
void Apply(CDesignUpdate& update)
{
    const QString name = QString::fromStdString(std::string(MessageText(IDS_DESIGN_STEP)));
    std::vector<CImageFilesStep::File> written;
    const std::vector<std::string> folders = MissingFolders(update.files);
    if (!update.files.empty()) {
        std::vector<CImageFilesStep::File> files;
        for (const CDesignUpdate::File& f : update.files)
            files.push_back({f.path, f.bytes, {}});
        CImageFilesStep::CheckTargets(CSkinProject::Instance().Folder(), files);
        COwnImageWrites own;
        try {
            for (const std::string& folder : folders)
                EnsureDirectory(folder);
            written = CImageFilesStep::WriteFiles(std::move(files));
        } catch (const CMyException&) {
            for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
                std::error_code ignored;
                std::filesystem::remove(PathFromUtf8(*it), ignored);
            }
            throw;
        }
    }

    CStepGroup group(name);
    for (const CDesignUpdate::Origin& o : update.origins)
        PushStep(new CDesignOriginStep(*o.mode, o.origin));
    for (const CDesignUpdate::Control& c : update.controls) {
        EditControl(*c.control, [&] {
            if (c.remove) {
                TogglePlacement(*c.mode, c.control->GetId());
                return;
            }
            c.control->SetRect(c.rect);
            if (auto* slider = dynamic_cast<CSliderControl*>(c.control); slider && c.thumb)
                slider->SetThumbSize(c.thumb->cx, c.thumb->cy);
            if (c.place)
                TogglePlacement(*c.mode, c.control->GetId());
        });
    }
    for (CSkinMode* mode : update.removedModes)
        PushStep(new CRemoveModeStep(*mode));
    for (std::unique_ptr<CSkinMode>& mode : update.addedModes)
        PushStep(new CAddModeStep(std::move(mode)));
    if (!written.empty())
        PushStep(new CImageFilesStep(name, std::move(written), folders));
}

#endif

} // namespace

bool CUpdateFromDesignCommand::IsEnabled()
{
    return HasDesign();
}

bool CUpdateFromDesignCommand::Execute()
{
#ifndef AURALIS_HAVE_DESIGN
    return false;
#else
    CSkin& skin = *CSkinProject::Instance().Skin();
    std::string warning;
    CDesignUpdate update;
    std::string notice;
    try {
        CWaitCursor wait;
        update = PlanUpdateFromDesign(skin, warning);
        // A mode renamed since the save still has its folder under the old name.
        for (const auto& [id, mode] : skin.Modes())
            if (mode->SavedId() != mode->Id() && FileExists(JoinPath(mode->BitmapsFolderPath(), mode->SavedId())))
                ThrowMessage(IDS_IMAGE_MODE_NOT_SAVED, mode->Id());
        // Said before Apply hands the new modes over to their steps.
        notice = DescribeDesignUpdate(update);
        if (!update.IsEmpty())
            Apply(update);
    } catch (const CMyException& e) {
        const std::string text = FormatMessage(IDS_DESIGN_UPDATE_FAILED, e.Text());
        if (m_quiet && CMainFrame::Instance())
            CMainFrame::Instance()->Document().ShowNotice(QString::fromStdString(text));
        else
            Messages::ShowFailure(text);
        return false;
    }
    if (!warning.empty()) {
        notice += ' ';
        notice += warning;
    }
    if (CMainFrame* frame = CMainFrame::Instance())
        frame->Document().ShowNotice(QString::fromStdString(notice));
    return true;
#endif
}

bool CFollowDesignCommand::IsEnabled()
{
    return HasDesign();
}

bool CFollowDesignCommand::Execute()
{
    // Flips the setting, which is then read back: only a change from off to on starts an update.
    // Its result is not used, so Execute returns true even if that update fails.
    CSettings::Instance().SetFollowDesign(!CSettings::Instance().FollowsDesign());
    // Switched on: what was saved meanwhile arrives at once.
    if (CSettings::Instance().FollowsDesign())
        RunCommand(std::make_unique<CUpdateFromDesignCommand>(true));
    return true;
}
