/*
 * Brings changes from the project's layered design into the open project, on request or when
 * following is switched on. The update command first plans, then checks the modes, then applies
 * the plan as steps in one group, and finally shows a notice. Following is a stored setting;
 * turning it on runs the same update in its quiet form.
 */
#include "shell/design_commands.h"

#include <filesystem>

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

// The steps of one update, in one group: the controls first, then the files.
void Apply(const CDesignUpdate& update)
{
    CStepGroup group(QString::fromStdString(std::string(MessageText(IDS_DESIGN_STEP))));
    for (const CDesignUpdate::Control& c : update.controls) {
        // Rectangle, thumb size and placement change inside one EditControl call, so they form a
        // single edit. The thumb size is set only if the control is a slider and the plan holds
        // one.
        EditControl(*c.control, [&] {
            c.control->SetRect(c.rect);
            if (auto* slider = dynamic_cast<CSliderControl*>(c.control); slider && c.thumb)
                slider->SetThumbSize(c.thumb->cx, c.thumb->cy);
            if (c.place)
                TogglePlacement(*c.mode, c.control->GetId());
        });
    }
    // A plan that changes controls alone pushes no file step.
    if (update.files.empty())
        return;
    std::vector<CImageFilesStep::File> files;
    {
        COwnImageWrites own;
        EnsureDirectory(CSkinProject::Instance().Folder());
        for (const CDesignUpdate::File& f : update.files) {
            // Folders are made from the outside in: for a/b/c.png, a is ensured first and then
            // a/b.
            const std::string folder = Utf8FromPath(PathFromUtf8(f.path).parent_path());
            EnsureDirectory(Utf8FromPath(PathFromUtf8(folder).parent_path()));
            EnsureDirectory(folder);
            files.push_back({f.path, f.bytes, {}});
        }
    }
    PushStep(new CImageFilesStep(QString::fromStdString(std::string(MessageText(IDS_DESIGN_STEP))),
                                 CImageFilesStep::WriteFiles(std::move(files))));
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
    // Needs an open project with a skin, which IsEnabled tests through HasDesign.
    CSkin& skin = *CSkinProject::Instance().Skin();
    std::string warning;
    CDesignUpdate update;
    try {
        CWaitCursor wait;
        // The mode check stands between planning and Apply, so one mode in that state stops the
        // whole update before any control or file is changed.
        update = PlanUpdateFromDesign(skin, warning);
        // A mode renamed since the save still has its folder under the old name.
        for (const auto& [id, mode] : skin.Modes())
            if (mode->SavedId() != mode->Id() && FileExists(JoinPath(mode->BitmapsFolderPath(), mode->SavedId())))
                ThrowMessage(IDS_IMAGE_MODE_NOT_SAVED, mode->Id());
        if (!update.IsEmpty())
            Apply(update);
    } catch (const CMyException& e) {
        const std::string text = FormatMessage(IDS_DESIGN_UPDATE_FAILED, e.Text());
        // Without a main window there is nowhere to show a notice, so even a quiet failure uses
        // the message box.
        if (m_quiet && CMainFrame::Instance())
            CMainFrame::Instance()->Document().ShowNotice(QString::fromStdString(text));
        else
            Messages::ShowFailure(text);
        return false;
    }
    std::string notice = update.IsEmpty() ? FormatMessage(IDS_DESIGN_UP_TO_DATE)
                                          : FormatMessage(IDS_DESIGN_UPDATED, update.files.size(), update.controls.size());
    if (!update.newModes.empty()) {
        std::string ids;
        // Appended piece by piece: GCC 12 at -O3 warns wrongly about the sum of a literal and a string.
        for (const std::string& id : update.newModes) {
            // The separator goes before each id except the first: A and B give "A, B".
            if (!ids.empty())
                ids += ", ";
            ids += id;
        }
        notice += ' ';
        notice += FormatMessage(IDS_DESIGN_NEW_MODES, ids);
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
