#include "shell/project_commands.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/messages.h"
#include "base/my_exception.h"
#include "io/file_system.h"
#ifdef AURALIS_HAVE_DESIGN
#include "design_project.h"
#endif
#include "document/skin.h"
#include "document/skin_project.h"
#include "panes/new_project_dialog.h"
#include "panes/wait_dialog.h"
#include "shell/command_state.h"
#include "shell/image_watcher.h"
#include "shell/main_frame.h"
#include "model/message_box.h"
#include "shell/recent_project_list.h"

namespace {

CSkinProject& Project()
{
    return CSkinProject::Instance();
}

// The project's path at the top of the recent list, stored at once.
void RememberProject()
{
    CMainFrame* frame = CMainFrame::Instance();
    if (!frame)
        return;
    const CSkinProject& project = Project();
    frame->RecentProjects().AddToTop(QString::fromStdString(JoinPath(project.Folder(), project.FileName())));
    frame->RecentProjects().WriteToSettings();
}

// Runs one step on the project under the wait cursor; its failure is shown and
// answered with false.
template <typename Step>
bool RunProjectStep(Step step)
{
    try {
        CWaitCursor wait;
        step();
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text());
        return false;
    }
    return true;
}

// Images that could not be read while a project opened: it is open all the same.
// Body bitmaps that are missing are listed once; their modes show placeholders.
void ShowImageFailures(const std::vector<std::string>& failures)
{
    for (const std::string& text : failures)
        Messages::ShowFailure(text);
    if (!Project().Skin())
        return;
    const std::vector<std::string> missing = Project().Skin()->MissingBodyFiles();
    if (missing.empty())
        return;
    std::string list;
    for (const std::string& file : missing)
        list += "\n" + file;
    Messages::ShowFailure(FormatMessage(IDS_BODY_BITMAPS_MISSING, list));
}

// True when `path` names the file of the open project.
bool IsOpenProjectFile(const std::string& path)
{
    const CSkinProject& project = Project();
    if (!project.IsOpen())
        return false;
    const QFileInfo chosen(QString::fromStdString(path));
    const QFileInfo own(QString::fromStdString(project.ProjectFilePath()));
    if (chosen.exists() && own.exists())
        return chosen.canonicalFilePath() == own.canonicalFilePath();
    return GetFullPath(path).path == GetFullPath(project.ProjectFilePath()).path;
}

} // namespace

bool RunSavePrompt()
{
    if (!Project().IsOpen() || !Project().IsModified())
        return true;
    switch (Messages::Ask(FormatMessage(IDS_SAVE_CURRENT_PROJECT),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // A save that fails (its failure is already shown) keeps the project.
        return RunCommand(std::make_unique<CSaveProjectCommand>());
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool CNewProjectCommand::Execute()
{
    CNewProjectDialog dialog(CNewProjectDialog::NewProject, Messages::ActiveOwner());
    // Where the dialog's checks looked, also for a relative location. A failed import
    // keeps the dialog open, so that another file or name can be tried at once.
    std::string designWarning;
    dialog.SetCommit([&] {
#ifdef AURALIS_HAVE_DESIGN
        if (dialog.SourceChoice() == CNewProjectDialog::FromDesign) {
            designWarning = PrepareProjectFromDesign(Project(), dialog.FullLocation(), dialog.ProjectName(),
                                                     GetFullPath(MakePath(dialog.DesignFile())).path);
            return;
        }
#endif
        const std::string skinFile = dialog.SourceChoice() == CNewProjectDialog::FromSkin ? dialog.SkinFile() : "";
        if (skinFile.empty()) {
            Project().PrepareNew(dialog.FullLocation(), dialog.ProjectName(), skinFile);
            return;
        }
        // An import writes every image of the skin file: the wait dialog shows how far it is.
        CTaskWaitDialog import(QString::fromStdString(std::string(MessageText(IDS_IMPORTING))),
                               [&](const CSkinFile::Progress& progress) {
                                   Project().PrepareNew(dialog.FullLocation(), dialog.ProjectName(), skinFile, progress);
                               });
        import.Show(&dialog);
        if (!import.Success())
            throw CMyException(import.ResultMessage());
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (Project().IsOpen() && !RunCommand(std::make_unique<CCloseProjectCommand>())) {
        Project().CommitNew(false);
        return false;
    }
    const bool imported = dialog.SourceChoice() == CNewProjectDialog::FromSkin;
    std::vector<std::string> failures;
    {
        CWaitCursor wait;
        failures = Project().CommitNew(true);
    }
    ShowImageFailures(failures);
    // What the import left out, and what the project now lacks to compile.
    if (const CSkin* skin = Project().Skin())
        for (const std::string& warning : skin->ImportWarnings())
            Messages::ShowFailure(warning);
    // What the design holds but the skin cannot take, in one message.
    if (!designWarning.empty())
        Messages::ShowInformation(designWarning);
    // An imported skin comes with every control locked where the skin file put it: say
    // so once, with the way out.
    if (imported)
        if (CMainFrame* frame = CMainFrame::Instance())
            frame->ShowNotice(QString::fromStdString(std::string(MessageText(IDS_IMPORTED_LOCKED))));
    return true;
}

QString COpenProjectCommand::StartFolder()
{
    // The folder of the project opened or saved last, while it is there; else the user's
    // documents. Never the current folder: started from the Start menu, that is the
    // program's own.
    if (CMainFrame* frame = CMainFrame::Instance()) {
        const QFileInfo newest(frame->RecentProjects().Entries().value(0));
        if (!newest.filePath().isEmpty() && newest.absoluteDir().exists())
            return QDir::toNativeSeparators(newest.absolutePath());
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::toNativeSeparators(QDir(documents).exists() ? documents : QDir::homePath());
}

bool COpenProjectCommand::Execute()
{
    std::string path = m_path;
    if (path.empty()) {
        const QString chosen =
            QFileDialog::getOpenFileName(Messages::ActiveOwner(), QStringLiteral("Open project"), StartFolder(),
                                         Messages::FileFilters(IDS_FILTER_PROJECT, "*.ausp"), nullptr,
                                         QFileDialog::HideNameFilterDetails);
        if (chosen.isEmpty())
            return false;
        // Qt names files with '/' everywhere; the program shows them the system's way.
        path = QDir::toNativeSeparators(chosen).toStdString();
    }
    // Reopening the open, modified project: ask first and read the file after, so
    // that what the user saves is what is read.
    const bool reopening = IsOpenProjectFile(path);
    if (reopening && !RunSavePrompt())
        return false;
    try {
        CWaitCursor wait;
        Project().PrepareOpen(path);
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text());
        if (m_fromRecent) {
            if (CMainFrame* frame = CMainFrame::Instance()) {
                frame->RecentProjects().RemoveItem(m_recentId);
                frame->RecentProjects().WriteToSettings();
            }
        }
        return false;
    }
    bool result = true;
    if (Project().IsOpen() && !reopening)
        result = RunCommand(std::make_unique<CCloseProjectCommand>());
    std::vector<std::string> failures;
    {
        CWaitCursor wait;
        // The images of a mode are read when it is first shown: the window comes up
        // without decoding every image of every mode first.
        failures = Project().CommitOpen(result, false);
    }
    if (!result)
        return false;
    RememberProject();
    ShowImageFailures(failures);
    return true;
}

bool CSaveProjectCommand::IsEnabled() { return CommandState::IsOpen(); }

bool CSaveProjectCommand::Execute()
{
    if (!m_always && !Project().IsModified())
        return true;
    // A save writes missing default images: the designer's own, never reloaded.
    if (!RunProjectStep([] {
            COwnImageWrites own;
            Project().Save();
        }))
        return false;
    RememberProject();
    return true;
}

bool CSaveProjectAsCommand::IsEnabled() { return CommandState::IsOpen(); }

bool CSaveProjectAsCommand::Execute()
{
    CNewProjectDialog dialog(CNewProjectDialog::SaveAs, Messages::ActiveOwner());
    dialog.SetCommit([&] {
        COwnImageWrites own;
        Project().SaveAs(dialog.FullLocation(), dialog.ProjectName());
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    RememberProject();
    return true;
}

bool CCloseProjectCommand::IsEnabled() { return CommandState::IsOpen(); }

bool CCloseProjectCommand::Execute()
{
    if (!RunSavePrompt())
        return false;
    Project().Close();
    return true;
}

bool CExitCommand::Execute()
{
    if (!Project().IsOpen())
        return true;
    return RunCommand(std::make_unique<CCloseProjectCommand>());
}
