// Shows the designer's windows one after another and photographs each with
// ImageMagick's `import`, for the tutorial and for looking at the program.
// Run it through tools/take_screenshots.sh (an X server with a window manager).
#include <filesystem>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "controls/skin_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/add_mode_dialog.h"
#include "panes/color_swatch.h"
#include "panes/mode_view_properties_dialog.h"
#include "panes/new_project_dialog.h"
#include "shell/about_dialog.h"
#include "shell/command.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "model/message_box.h"
#include "shell/project_commands.h"

namespace fs = std::filesystem;

namespace {

// Set once in main before the first step runs; Shoot reads it to place each picture.
QString g_outDir;

// Photographs the screen area of the given windows (frames included), with a margin.
void Shoot(const QString& name, const QList<QWidget*>& windows)
{
    // A null rectangle united with another gives the other, so the first window sets the area and
    // later ones stretch it. Null pointers in the list are skipped, which lets callers pass a
    // findChild result directly.
    QRect area;
    for (QWidget* w : windows)
        if (w)
            area |= w->frameGeometry();
    // A frame at 30,30 sized 1000x700 becomes 24,24 sized 1012x712.
    area.adjust(-6, -6, 6, 6);
    // Clipping to the screen keeps the offsets in the crop text below from turning negative, as
    // the margin would make them for a window at the screen's edge.
    area &= QGuiApplication::primaryScreen()->geometry();
    const QString file = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
    // The crop is cut from the root window, so the picture holds whatever is visible in that area,
    // including popups lying over a listed window. The call blocks until import ends, so the next
    // step cannot change the screen meanwhile.
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                       QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                       QStringLiteral("+repage"), file});
}

struct Step {
    std::function<void()> act;
    // Counted from when act returns. The event loop runs during this time, which is what lets a
    // newly shown window be laid out and painted before it is photographed.
    int waitMs; // before the next step
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    // Together with setPath below, this sends user settings to a temporary folder. setPath only
    // affects QSettings objects created after it, so it must stay ahead of them.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    g_outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_outDir);
    InitSharedCustomColors();

    // A copy of the sample in a "Skins" folder, so that nothing of the sources changes.
    QTemporaryDir work;
    const fs::path skins = fs::path(work.path().toStdString()) / "Skins";
    fs::create_directories(skins);
    fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", skins / "Sample", fs::copy_options::recursive);
    const std::string sample = (skins / "Sample" / "Sample.ausp").string();
    QSettings(QStringLiteral("Brightfold"), QStringLiteral("AuralisSkinDesignTool"))
        .setValue(QStringLiteral("RecentProjectLocation"), QString::fromStdString(skins.string()));

    CMainFrame frame;
    frame.resize(1000, 700);
    frame.move(30, 30);
    frame.show();
    CSkinProject& project = CSkinProject::Instance();

    // The window currently on show, shared by the steps: one step sets it, later ones photograph
    // it and close it.
    QWidget* dialog = nullptr;
    // Uses show, not exec: run starts the next timer only after a step returns, so a modal exec
    // would halt the tour.
    auto showDialog = [&](QWidget* d) {
        dialog = d;
        d->show();
        d->raise();
        d->activateWindow();
    };
    // Does nothing when no dialog is open. Message boxes owned by the dialog are closed first, and
    // deleteLater leaves the actual deletion to the event loop.
    auto closeDialog = [&] {
        if (dialog) {
            for (QMessageBox* box : dialog->findChildren<QMessageBox*>())
                box->close();
            dialog->close();
            dialog->deleteLater();
            dialog = nullptr;
        }
    };
    // Also non-blocking. The box deletes itself when closed, so a caller may ignore the returned
    // pointer.
    auto message = [&](QWidget* owner, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons b) {
        auto* box = new QMessageBox(icon, Messages::ProgramTitle(), text, b, owner);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return box;
    };
    // Looks the mode up afresh on each call, so it must only be used after the step that opens the
    // sample.
    auto modeOf = [&](const char* id) { return project.Skin()->FindMode(id); };

    // Steps depend on the state left by earlier ones, so their order matters. Usually one step
    // changes the screen and waits, and the next photographs it.
    std::vector<Step> tour = {
        {[] {}, 1000},
        {[&] { Shoot("main_empty", {&frame}); }, 50},
        {[&] {
             auto* d = new CNewProjectDialog(CNewProjectDialog::NewProject, &frame);
             d->NameField()->setText(QStringLiteral("Blue"));
             showDialog(d);
         },
         700},
        {[&] { Shoot("new_project", {dialog}); }, 50},
        {[&] {
             // The cast holds because the dialog shown two steps earlier is still open; a
             // closeDialog in between would break it.
             auto* d = static_cast<CNewProjectDialog*>(dialog);
             d->NameField()->clear();
             message(d, QMessageBox::Warning, QStringLiteral("Specify project name."), QMessageBox::Ok);
         },
         700},
        {[&] {
             // The box was given the dialog as its parent, so findChild reaches it. Listing both
             // covers a box that sticks out beyond the dialog.
             Shoot("new_project_refused", {dialog, dialog->findChild<QMessageBox*>()});
             closeDialog();
         },
         100},
        {[&] {
             RunCommand(std::make_unique<COpenProjectCommand>(sample));
             frame.UpdateState();
         },
         800},
        {[&] { Shoot("main_project", {&frame}); }, 50},
        {[&] {
             frame.ShowSkinPropertiesPage();
             frame.UpdateState();
         },
         600},
        {[&] { Shoot("skin_properties", {&frame}); }, 50},
        {[&] {
             project.Skin()->SetCurrentMode(modeOf("Full"));
             frame.SelectTreeItemOf(modeOf("Full"), true);
             frame.UpdateState();
         },
         600},
        {[&] {
             // A placed control selected, as a click in the editor selects it.
             CSkinMode* mode = modeOf("Full");
             for (CSkinControl* control : mode->GetPlacedControls())
                 if (control->GetId() == "play")
                     mode->SetSelectedControl(control);
             // The selection was set on the mode directly, not by a click, so the frame is told of
             // it here.
             frame.FollowEditorSelection();
             frame.InvalidateEditor();
             frame.UpdateState();
         },
         800},
        {[&] { Shoot("body_editor", {&frame}); }, 50},
        {[&] {
             frame.OnCommand(ID_VIEW_SHOW_IMAGES);
             frame.UpdateState();
         },
         800},
        {[&] {
             Shoot("preview", {&frame});
             // Leaves the image view once its picture is taken, before the menu pictures that
             // follow.
             frame.OnCommand(ID_VIEW_SHOW_FRAMES);
         },
         300},
        {[&] {
             const QRect item = frame.menuBar()->actionGeometry(frame.FileMenu()->menuAction());
             // popup returns at once, unlike QMenu::exec, and takes screen coordinates, hence
             // mapToGlobal.
             frame.FileMenu()->popup(frame.menuBar()->mapToGlobal(item.bottomLeft()));
         },
         700},
        {[&] {
             Shoot("file_menu", {&frame, frame.FileMenu()});
             frame.FileMenu()->hide();
         },
         300},
        {[&] {
             const QRect item = frame.menuBar()->actionGeometry(frame.ViewMenu()->menuAction());
             frame.ViewMenu()->popup(frame.menuBar()->mapToGlobal(item.bottomLeft()));
         },
         700},
        {[&] {
             Shoot("view_menu", {&frame, frame.ViewMenu()});
             frame.ViewMenu()->hide();
         },
         300},
        {[&] {
             auto* d = new CAddModeDialog(CSkinProject::Instance(), &frame);
             d->ModeIdField()->setText(QStringLiteral("Wide"));
             d->BitmapField()->setText(QString::fromStdString((skins / "wide_body.bmp").string()));
             showDialog(d);
         },
         700},
        {[&] {
             Shoot("add_mode", {dialog});
             closeDialog();
         },
         100},
        {[&] { showDialog(new CModeViewPropertiesDialog(CSkinProject::Instance().CurrentMode(), &frame)); }, 700},
        {[&] {
             Shoot("mode_view_properties", {dialog});
             closeDialog();
         },
         100},
        {[&] {
             auto* d = new CNewProjectDialog(CNewProjectDialog::SaveAs, &frame);
             d->NameField()->setText(QStringLiteral("Sample copy"));
             showDialog(d);
         },
         700},
        {[&] {
             Shoot("save_as", {dialog});
             closeDialog();
         },
         100},
        {[&] { showDialog(new CAboutDialog(&frame)); }, 700},
        {[&] {
             Shoot("about", {dialog});
             closeDialog();
         },
         100},
        {[&] {
             project.SetModified();
             frame.UpdateState();
             // Kept in dialog so that the next step can close it.
             dialog = message(&frame, QMessageBox::Warning, QStringLiteral("Save current project?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
         },
         700},
        {[&] {
             // Listing the frame is enough, since the prompt lies over it on the screen.
             Shoot("save_prompt", {&frame});
             // No deleteLater is needed, because this box deletes itself on closing.
             dialog->close();
             dialog = nullptr;
             project.Close();
             QApplication::quit();
         },
         0},
    };

    size_t next = 0;
    std::function<void()> run = [&] {
        if (next >= tour.size())
            return;
        // next moves on before the step acts. With the first step's wait of 1000, the second
        // starts about a second later; its wait of 50 begins only after import has finished.
        const Step& step = tour[next++];
        step.act();
        QTimer::singleShot(step.waitMs, run);
    };
    QTimer::singleShot(0, run);
    // The steps and timers refer to main's local variables, which stay alive because exec returns
    // only after quit. The temporary folders are removed when main ends.
    return QApplication::exec();
}
