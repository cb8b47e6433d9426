/*
 * Compiles the open project, loads the resulting skin file and shows it in a single reusable
 * window. The steps depend on each other: a failed compile or load ends the command before the
 * window is touched, so an open viewer keeps what it showed.
 */
#include "shell/skin_viewer_command.h"

#include <QPointer>

#include "base/my_exception.h"
#include "io/file_system.h"
#include "document/skin_project.h"
#include "shell/command_state.h"
#include "shell/compile_commands.h"
#include "shell/main_frame.h"
#include "model/message_box.h"
#include "viewer/skin_viewer_window.h"

namespace {

// The pointer turns null by itself when the window is destroyed, so a closed viewer is never
// reused. It is returned by reference so that Execute can store a new window in it.
QPointer<CSkinViewerWindow>& TheWindow()
{
    static QPointer<CSkinViewerWindow> window;
    return window;
}

} // namespace

CSkinViewerWindow* CSkinViewerCommand::Window()
{
    return TheWindow().data();
}

bool CSkinViewerCommand::IsEnabled()
{
    return CommandState::IsOpen();
}

bool CSkinViewerCommand::Execute()
{
    // The compile reports its own failure.
    if (!RunCommand(std::make_unique<CCompileCommand>(true)))
        return false;

    const CSkinProject& project = CSkinProject::Instance();
    const CSkin* skin = project.Skin();
    // Stays empty when there is no skin or it has no modes.
    std::string firstMode;
    if (skin && skin->CurrentMode())
        firstMode = skin->CurrentMode()->Id();
    else if (skin && !skin->Modes().empty())
        firstMode = skin->Modes().begin()->first;

    CSkinFileModel model;
    try {
        model = CSkinFileModel::Load(JoinPath(project.Folder(), project.Name() + ".dll"));
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text());
        return false;
    }
    QPointer<CSkinViewerWindow>& window = TheWindow();
    if (window) {
        window->SetModel(std::move(model), firstMode);
    } else {
        // A window of its own that closes with the main window.
        window = new CSkinViewerWindow(std::move(model), firstMode, CMainFrame::Instance());
        window->setWindowFlag(Qt::Window);
        // Closing destroys the window, which clears the shared pointer and makes the next run
        // create a new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    // A reused window may lie behind others, where show alone would not bring it forward.
    window->raise();
    window->activateWindow();
    return true;
}
