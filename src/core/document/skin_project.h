#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/skin.h"

// What is wrong with a project name, which becomes the project folder inside the
// location and the names of {name}.ausp and {name}.dll in it.
enum class ProjectNameFault {
    none,
    empty,
    reservedCharacter, // one of \ / * ? " < > |
    notAFolderName,    // ':' (a drive or a stream on Windows), a control character, "." or
                       // "..", blanks at the ends or a dot at the end, a device name such
                       // as CON
    tooLong,           // {name}.ausp longer than a file name can be
};
// The extension of the longest file named after the project, which the length limit counts.
inline constexpr std::string_view kProjectFileExtension = ".ausp";
// The one rule for project names, of the New project dialog and the command line.
ProjectNameFault CheckProjectName(std::string_view name);

class CSkinControl;

// What changed in the open project, as the edit that changed it announces it.
// `mode` is the mode concerned (none for the skin's own properties); `control`
// the control of the control changes.
struct CProjectChange {
    enum Kind {
        ModeAdded,
        ModeRemoved, // the mode is out of the skin (but still alive)
        ModeRenamed,
        ModeView, // label colours
        ControlPlaced,
        ControlRemoved,
        ControlRect, // moved or resized
        ControlLocked, // locked or unlocked
        ControlProperties,
        ControlImage, // the image shown (current state or image files)
        SkinProperties,
        ImagesRefreshed, // every image read again from disk
    };
    Kind kind;
    CSkinMode* mode = nullptr;
    CSkinControl* control = nullptr;
};

// Told when the open project changes, so that views can rebuild (the designer's
// main window) or clear themselves. Observers are not owned.
class CSkinProjectObserver
{
public:
    virtual ~CSkinProjectObserver() = default;
    // A project was committed (new or opened); the skin is in place.
    virtual void OnProjectOpened() = 0;
    // The project was closed; no skin any more.
    virtual void OnProjectClosed() = 0;
    // Something in the open project changed; the change is made.
    virtual void OnProjectChanged(const CProjectChange&) {}
    // The project was written to its files (also by Save As).
    virtual void OnProjectSaved() {}
    // Another mode (or none) became the current one.
    virtual void OnCurrentModeChanged(CSkinMode*) {}
    // The selected controls of `mode` changed.
    virtual void OnSelectionChanged(CSkinMode&) {}
    // Images of `mode` could not be read when it was first shown (its load messages);
    // the mode is shown all the same, those controls without an image.
    virtual void OnImagesUnreadable(CSkinMode&, const std::vector<std::string>&) {}
};

// The one open skin project: where it lives, under which name, whether it has
// unsaved changes, and the skin being edited. New and open work in two phases:
// prepare builds the skin beside the open project, commit puts it in place.
class CSkinProject
{
public:
    // The program's single instance. Tests may construct their own.
    static CSkinProject& Instance();

    CSkinProject();
    ~CSkinProject();
    CSkinProject(const CSkinProject&) = delete;
    CSkinProject& operator=(const CSkinProject&) = delete;

    // Prepares project `name` in `location`; with a skin file it is imported
    // into the new project folder at once: built in a hidden folder in `location`
    // that is renamed to the project folder when complete (with `saveProjectFile`,
    // after the project file is written there too), so that a killed import leaves
    // nothing visible. Such leftovers of earlier runs are removed first. Raises
    // CMyException (framed); a failed import leaves nothing behind, and a folder of
    // the project's name that exists meanwhile is never touched. Running out of
    // memory is such a failure. `progress` hears of every bitmap the import takes
    // from the skin file.
    // `bodiesOnDemand` (see CSkinMode's import) for a project only imported.
    void PrepareNew(const std::string& location, const std::string& name, const std::string& skinFilePath,
                    const CSkinFile::Progress& progress = {}, bool saveProjectFile = false,
                    bool bodiesOnDemand = false);
    // Ok: the prepared project becomes the open one, marked modified. Not ok:
    // it is discarded, with the folder its import made. Returns the load messages of images that could not be
    // read; the project is open all the same and those controls show no image.
    // Without loadImages the control images are not read: for a project opened only to
    // be saved or compiled, which never draws them (the compile reads each file itself),
    // and for the designer, which reads those of a mode when it is first shown (SelectMode).
    std::vector<std::string> CommitNew(bool ok, bool loadImages = true);
    // Prepares project `name` in `location` from what a layered design says (MapDesign),
    // its images written into the new project folder; as PrepareNew with a skin file.
    void PrepareNewFromDesign(const std::string& location, const std::string& name, const CDesignSkin& design,
                              const std::string& designFile, bool saveProjectFile = false);
    // Prepares the project read from a project file. Raises CMyException (framed).
    // `bodiesOnDemand` (see CSkinMode) for a project opened only to be compiled.
    void PrepareOpen(const std::string& path, bool bodiesOnDemand = false);
    // Starts reading the project file `path` on a worker thread, with the control images
    // of its first mode in id order (the one the designer shows first); the next
    // PrepareOpen of the same file takes what was read, or raises its failure as it
    // would have. For the start-up open, whose window is built meanwhile.
    void StartPrepareOpen(const std::string& path);
    // As CommitNew, but the opened project is not marked modified.
    std::vector<std::string> CommitOpen(bool ok, bool loadImages = true);

    // Writes the project; clears modified. Raises CMyException (framed); a failed save
    // leaves modified as it was, since the project file is unchanged.
    void Save();
    // Copies the project to location/name under the new name and continues there.
    void SaveAs(const std::string& location, const std::string& name);
    // Closes without saving.
    void Close();
    // Builds {folder}/{name}.dll from what is on disk and returns the compilation
    // warnings text; `progress` hears of every image. Raises CMyException (framed).
    std::string Compile(const CSkinFile::Progress& progress = {});
    // The whole compile of a project: saved first even when nothing changed (the skin
    // file is built from what is on disk, and the save writes missing default images),
    // then compiled. The designer runs the save as its own command, then Compile.
    std::string SaveAndCompile(const CSkinFile::Progress& progress = {});
    // The warnings text of the last compile that succeeded; it stays until the next one.
    const std::string& LastCompileWarnings() const noexcept { return m_lastCompileWarnings; }

    bool IsOpen() const noexcept { return m_open; }
    bool IsModified() const noexcept { return m_modified; }
    void SetModified(bool modified = true) noexcept { m_modified = modified; }
    const std::string& Folder() const noexcept { return m_folder; }
    const std::string& FileName() const noexcept { return m_fileName; }
    const std::string& Name() const noexcept { return m_name; }
    std::string ProjectFilePath() const;
    CSkin* Skin() const noexcept { return m_skin.get(); }
    // The skin's current mode; none while no project is open.
    CSkinMode* CurrentMode() const noexcept { return m_skin ? m_skin->CurrentMode() : nullptr; }

    // Pending values, between a successful prepare and its commit.
    const std::string& PendingFolder() const noexcept { return m_pendingFolder; }
    const std::string& PendingFileName() const noexcept { return m_pendingFileName; }
    const std::string& PendingName() const noexcept { return m_pendingName; }
    CSkin* PendingSkin() const noexcept { return m_pendingSkin.get(); }

    // Tells every observer about a change an edit has just made.
    void Announce(const CProjectChange& change);
    // Makes `mode` (or none) the current mode; the observers hear of it when it changed.
    // A mode whose images were not read yet (a project committed without them) reads
    // them first; what cannot be read is told to the observers after the change.
    void SelectMode(CSkinMode* mode);
    // Replaces the selection of `mode` as CSkinMode::SetSelection does; the
    // observers hear of it when it changed.
    void SelectControls(CSkinMode& mode, std::vector<CSkinControl*> controls, CSkinControl* current = nullptr);
    // Chooses `control` alone (none: nothing selected), as CSkinMode::SetSelectedControl does.
    void SelectControl(CSkinMode& mode, CSkinControl* control);
    // Tells the observers that the selection of `mode` changed (by a view that
    // builds it up step by step, such as a rubber band, once it is done).
    void AnnounceSelection(CSkinMode& mode);

    void AddObserver(CSkinProjectObserver* observer);
    void RemoveObserver(CSkinProjectObserver* observer);

private:
    void DiscardPending() noexcept;
    // The skin `make` builds in the folder given, a hidden one that becomes the project
    // folder when it is complete, as PrepareNew with a skin file does it.
    void PrepareNewWith(const std::string& location, const std::string& name, bool saveProjectFile,
                        const std::function<std::unique_ptr<CSkin>(const std::string& folder)>& make);
    bool m_open = false;
    bool m_modified = false;
    std::string m_folder;
    std::string m_fileName;
    std::string m_name;
    std::unique_ptr<CSkin> m_skin;
    std::string m_pendingFolder;
    std::string m_pendingFileName;
    std::string m_pendingName;
    std::unique_ptr<CSkin> m_pendingSkin;
    bool m_pendingFolderCreated = false; // by the import of PrepareNew
    // The read of StartPrepareOpen: the project folder and file name, and the skin.
    std::string m_aheadFolder;
    std::string m_aheadFileName;
    std::future<std::unique_ptr<CSkin>> m_ahead;
    std::vector<CSkinProjectObserver*> m_observers;
    std::string m_lastCompileWarnings;

    std::vector<std::string> Commit(bool ok, bool modified, bool loadImages);
    void SaveUnframed();
};
