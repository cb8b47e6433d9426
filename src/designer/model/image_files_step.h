#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QUndoCommand>

// Image files of the project replaced by loaded images, as one undo step: undo
// puts back what each file held before (or removes a file that was not there),
// redo writes the loaded images again. The files are written before the step is
// pushed, so its first redo only shows them.
class CImageFilesStep : public QUndoCommand
{
public:
    struct File {
        std::string path;
        std::vector<std::uint8_t> after;
        std::optional<std::vector<std::uint8_t>> before; // none: the file did not exist
    };

    // `folders`: the folders made for the files, outermost first; undo removes them
    // again when they are empty, redo makes them before writing.
    CImageFilesStep(const QString& name, std::vector<File> files, std::vector<std::string> folders = {});
    void redo() override;
    void undo() override;

    // Writes `files` (their `after`), noting what each held before; on a failure
    // the files written so far are put back and the CMyException goes on.
    static std::vector<File> WriteFiles(std::vector<File> files);
    // Refuses, before any folder is made or file written, files whose folder lies
    // behind a link leading out of `projectFolder`, as a save refuses them.
    static void CheckTargets(const std::string& projectFolder, const std::vector<File>& files);

private:
    std::vector<File> m_files;
    std::vector<std::string> m_folders;
    bool m_written = true;

    void Restore(bool after);
};
