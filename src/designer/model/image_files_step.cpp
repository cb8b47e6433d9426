#include "model/image_files_step.h"

#include <filesystem>
#include <system_error>

#include "base/my_exception.h"
#include "document/skin.h"
#include "io/file_system.h"
#include "shell/command.h"
#include "shell/edit_commands.h"
#include "shell/image_watcher.h"
#include "model/project_document.h"

namespace {

void Put(const std::string& path, const std::optional<std::vector<std::uint8_t>>& bytes)
{
    if (bytes)
        WriteFileAtomically(path, *bytes);
    else if (FileExists(path))
        DeleteOneFile(path);
}

} // namespace

CImageFilesStep::CImageFilesStep(const QString& name, std::vector<File> files, std::vector<std::string> folders)
    : m_files(std::move(files)), m_folders(std::move(folders))
{
    setText(name);
}

void CImageFilesStep::CheckTargets(const std::string& projectFolder, const std::vector<File>& files)
{
    for (const File& file : files)
        CSkin::CheckWriteTarget(projectFolder, Utf8FromPath(PathFromUtf8(file.path).parent_path()));
}

std::vector<CImageFilesStep::File> CImageFilesStep::WriteFiles(std::vector<File> files)
{
    COwnImageWrites own;
    std::size_t written = 0;
    try {
        // All old contents are read before the first write, so a failed read leaves the disk
        // untouched and a path listed twice keeps its original bytes in both entries.
        for (File& file : files)
            if (FileExists(file.path))
                file.before = ReadWholeFile(file.path);
        for (; written < files.size(); ++written)
            WriteFileAtomically(files[written].path, files[written].after);
    } catch (const CMyException&) {
        // `written` counts finished writes only: if the third file fails it is 2, and files 0 and
        // 1 are put back.
        for (std::size_t i = 0; i < written; ++i) {
            try {
                Put(files[i].path, files[i].before);
            } catch (const CMyException&) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
    return files;
}

void CImageFilesStep::Restore(bool after)
{
    try {
        COwnImageWrites own;
        if (after)
            for (const std::string& folder : m_folders)
                EnsureDirectory(folder);
        for (const File& file : m_files)
            Put(file.path, after ? std::optional<std::vector<std::uint8_t>>(file.after) : file.before);
        if (!after) {
            // Only when empty: whatever someone else put there stays.
            if (!m_folders.empty())
                own.ReleaseWatches();
            for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
                std::error_code ignored;
                std::filesystem::remove(PathFromUtf8(*it), ignored);
            }
        }
    } catch (const CMyException& e) {
        // A file that cannot be put back ends the history rather than leaving half.
        if (CProjectDocument* document = CProjectDocument::Instance())
            document->EndHistory(QString::fromStdString(e.Text()));
    }
    RunCommand(std::make_unique<CRefreshCommand>());
}

void CImageFilesStep::redo()
{
    if (m_written) {
        m_written = false; // written by the command that pushed the step
        RunCommand(std::make_unique<CRefreshCommand>());
        return;
    }
    Restore(true);
}

void CImageFilesStep::undo() { Restore(false); }
