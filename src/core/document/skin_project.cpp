#include "document/skin_project.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "base/messages.h"
#include "io/file_system.h"
#include "io/portable_name.h"

CSkinProject& CSkinProject::Instance()
{
    static CSkinProject project;
    return project;
}

CSkinProject::CSkinProject() = default;
CSkinProject::~CSkinProject() = default;

std::string CSkinProject::ProjectFilePath() const
{
    return JoinPath(m_folder, m_fileName);
}

// Null and repeats are ignored, so an observer hears an event once, in order of registration.
void CSkinProject::AddObserver(CSkinProjectObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

ProjectNameFault CheckProjectName(std::string_view name)
{
    // The longest of the files named after the project is {name}.ausp.
    switch (CheckPortableName(name, kProjectFileExtension)) {
    case PortableNameFault::none:
        return ProjectNameFault::none;
    case PortableNameFault::empty:
        return ProjectNameFault::empty;
    case PortableNameFault::reservedCharacter:
        return ProjectNameFault::reservedCharacter;
    case PortableNameFault::tooLong:
        return ProjectNameFault::tooLong;
    // Takes the remaining faults, dotName among them, which project names do not tell apart.
    default:
        return ProjectNameFault::notAFolderName;
    }
}

void CSkinProject::RemoveObserver(CSkinProjectObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CSkinProject::Announce(const CProjectChange& change)
{
    // Walks a copy, because an observer may add or remove observers while it is called, which
    // would invalidate the iterators of m_observers. One removed during the round is still called
    // in it, so it must live until the round ends.
    for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
        observer->OnProjectChanged(change);
}

void CSkinProject::SelectMode(CSkinMode* mode)
{
    if (!m_skin || m_skin->CurrentMode() == mode)
        return;
    std::vector<std::string> failures;
    if (mode && !mode->ImagesLoaded())
        failures = mode->RefreshAllImages();
    else if (mode)
        failures = mode->TakeImageFailuresReadAhead();
    m_skin->SetCurrentMode(mode);
    for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
        observer->OnCurrentModeChanged(mode);
    if (!failures.empty())
        for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
            observer->OnImagesUnreadable(*mode, failures);
}

void CSkinProject::AnnounceSelection(CSkinMode& mode)
{
    for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
        observer->OnSelectionChanged(mode);
}

void CSkinProject::SelectControls(CSkinMode& mode, std::vector<CSkinControl*> controls, CSkinControl* current)
{
    // A copy, not a reference: SetSelection rewrites the vector that Selection() returns.
    const std::vector<CSkinControl*> before = mode.Selection();
    const CSkinControl* beforeCurrent = mode.SelectedControl();
    mode.SetSelection(std::move(controls), current);
    // Both are compared, as either can change alone: with {a, b} selected, making b current
    // instead of a leaves the list equal. Order counts too, so {b, a} after {a, b} is announced.
    if (mode.Selection() != before || mode.SelectedControl() != beforeCurrent)
        AnnounceSelection(mode);
}

void CSkinProject::SelectControl(CSkinMode& mode, CSkinControl* control)
{
    const std::vector<CSkinControl*> before = mode.Selection();
    const CSkinControl* beforeCurrent = mode.SelectedControl();
    mode.SetSelectedControl(control);
    if (mode.Selection() != before || mode.SelectedControl() != beforeCurrent)
        AnnounceSelection(mode);
}

void CSkinProject::PrepareNew(const std::string& location, const std::string& name, const std::string& skinFilePath,
                              const CSkinFile::Progress& progress, bool saveProjectFile, bool bodiesOnDemand)
{
    if (skinFilePath.empty()) {
        DiscardPending();
        m_pendingName = name;
        m_pendingFolder = JoinPath(location, name);
        m_pendingFileName = name + ".ausp";
        m_pendingSkin = std::make_unique<CSkin>();
        m_pendingSkin->SetProjectFolder(m_pendingFolder);
        return;
    }
    PrepareNewWith(location, name, saveProjectFile, [&](const std::string& folder) {
        return CSkin::ImportSkinFile(folder, skinFilePath, progress, bodiesOnDemand);
    });
}

void CSkinProject::PrepareNewFromDesign(const std::string& location, const std::string& name,
                                        const CDesignSkin& design, const std::string& designFile, bool saveProjectFile)
{
    PrepareNewWith(location, name, saveProjectFile, [&](const std::string& folder) {
        std::unique_ptr<CSkin> skin = CSkin::CreateFromDesign(folder, design, designFile);
        // A design names no skin; the project's name is a start that compiles.
        skin->SetId(name);
        return skin;
    });
}

void CSkinProject::PrepareNewWith(const std::string& location, const std::string& name, bool saveProjectFile,
                                  const std::function<std::unique_ptr<CSkin>(const std::string& folder)>& make)
{
    DiscardPending();
    m_pendingName = name;
    m_pendingFolder = JoinPath(location, name);
    m_pendingFileName = name + ".ausp";
    // The project is built in a hidden folder beside its place and renamed into place
    // when it is complete: a killed import leaves nothing under the project's name,
    // and its hidden folder is removed by the next import here. Into a folder that
    // is there already (the dialogs never ask for one) it is imported in place.
    SweepLeftovers(location);
    const bool existed = FileExists(m_pendingFolder);
    const std::string building = existed ? m_pendingFolder : ImportFolderFor(location, name);
    bool made = false;
    const auto undo = [&] {
        m_pendingSkin.reset();
        if (made)
            RemoveCreatedFolder(building);
    };
    try {
        if (!existed) {
            EnsureDirectory(building);
            made = true;
            HideFolder(building);
        }
        m_pendingSkin = make(building);
        m_pendingSkin->SetProjectFolder(building);
        if (saveProjectFile)
            m_pendingSkin->Save(building, m_pendingFileName);
        if (!existed) {
            MoveOrRename(building, m_pendingFolder);
            made = false;
            m_pendingFolderCreated = true;
            ShowFolder(m_pendingFolder);
            m_pendingSkin->SetProjectFolder(m_pendingFolder);
        }
    } catch (const CMyException& e) {
        undo();
        ThrowMessage(IDS_UNABLE_TO_CREATE_PROJECT, e.Text());
    } catch (const std::bad_alloc&) {
        undo();
        ThrowMessage(IDS_UNABLE_TO_CREATE_PROJECT, FormatMessage(IDS_OUT_OF_MEMORY));
    }
}

// The pending names stay as they are; the next prepare overwrites them.
void CSkinProject::DiscardPending() noexcept
{
    m_pendingSkin.reset();
    // An imported project that never became the open one leaves nothing behind.
    if (m_pendingFolderCreated)
        RemoveCreatedFolder(m_pendingFolder);
    m_pendingFolderCreated = false;
}

void CSkinProject::StartPrepareOpen(const std::string& path)
{
    try {
        const FullPath full = GetFullPath(path);
        std::string folder = MakePath(full.path.substr(0, full.path.size() - full.fileName.size()));
        std::string fileName = full.fileName;
        m_ahead = std::async(std::launch::async, [folder, fileName] {
            std::unique_ptr<CSkin> skin = CSkin::LoadProject(folder, fileName);
            skin->SetProjectFolder(folder);
            if (!skin->Modes().empty())
                skin->Modes().begin()->second->ReadImagesAhead();
            return skin;
        });
        m_aheadFolder = std::move(folder);
        m_aheadFileName = std::move(fileName);
    } catch (...) {
        // No thread, or no full path: PrepareOpen reads it, and reports.
        m_ahead = {};
    }
}

void CSkinProject::PrepareOpen(const std::string& path, bool bodiesOnDemand)
{
    DiscardPending();
    const FullPath full = GetFullPath(path);
    m_pendingFileName = full.fileName;
    m_pendingFolder = MakePath(full.path.substr(0, full.path.size() - full.fileName.size()));
    const size_t dot = full.fileName.rfind('.');
    m_pendingName = dot == std::string::npos ? full.fileName : full.fileName.substr(0, dot);
    std::future<std::unique_ptr<CSkin>> ahead = std::move(m_ahead);
    const bool readAhead =
        ahead.valid() && m_aheadFolder == m_pendingFolder && m_aheadFileName == m_pendingFileName;
    if (ahead.valid() && !readAhead) {
        try {
            ahead.get(); // another file's: waited for, and dropped
        } catch (...) {
        }
    }
    try {
        m_pendingSkin = readAhead ? ahead.get() : CSkin::LoadProject(m_pendingFolder, m_pendingFileName, bodiesOnDemand);
        m_pendingSkin->SetProjectFolder(m_pendingFolder);
    } catch (const CMyException& e) {
        m_pendingSkin.reset();
        ThrowMessage(IDS_UNABLE_TO_LOAD_PROJECT, full.path, e.Text());
    }
}

std::vector<std::string> CSkinProject::CommitNew(bool ok, bool loadImages)
{
    return Commit(ok, true, loadImages);
}

std::vector<std::string> CSkinProject::CommitOpen(bool ok, bool loadImages)
{
    return Commit(ok, false, loadImages);
}

std::vector<std::string> CSkinProject::Commit(bool ok, bool modified, bool loadImages)
{
    if (!ok || !m_pendingSkin) {
        DiscardPending();
        return {};
    }
    std::unique_ptr<CSkin> pending = std::move(m_pendingSkin);
    // Cleared on taking over, or the next prepare would delete the folder of the project now open.
    m_pendingFolderCreated = false;
    m_folder = m_pendingFolder;
    m_fileName = m_pendingFileName;
    m_name = m_pendingName;
    // Destroys the skin that was open before; observers get no OnProjectClosed for it, only the
    // OnProjectOpened below.
    m_skin = std::move(pending);
    m_open = true;
    m_modified = modified;
    // An image that cannot be read must not leave the program half-open: the
    // project is in place first, the failures are reported afterwards.
    std::vector<std::string> failures;
    if (loadImages)
        failures = m_skin->RefreshAllImages();
    for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
        observer->OnProjectOpened();
    return failures;
}

void CSkinProject::SaveUnframed()
{
    if (!FileExists(m_folder))
        EnsureDirectory(m_folder);
    m_skin->Save(m_folder, m_fileName);
}

void CSkinProject::Save()
{
    if (!m_skin)
        return;
    // A save that fails leaves the project file as it was: the project differs from
    // it exactly as much as before.
    try {
        SaveUnframed();
    } catch (const CMyException& e) {
        ThrowMessage(IDS_UNABLE_TO_SAVE_PROJECT, e.Text());
    }
    m_modified = false;
    for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
        observer->OnProjectSaved();
}

namespace {

// True when `inner` is `outer` or lies somewhere below it (links resolved).
bool IsSameOrInside(const std::string& inner, const std::string& outer)
{
    namespace fs = std::filesystem;
    std::error_code ec1, ec2;
    // weakly_canonical accepts a path whose last parts do not exist yet, as is usual for the
    // target of a copy.
    const fs::path a = fs::weakly_canonical(fs::absolute(PathFromUtf8(inner), ec1), ec1);
    const fs::path b = fs::weakly_canonical(fs::absolute(PathFromUtf8(outer), ec2), ec2);
    if (ec1 || ec2)
        return false;
    // Compares whole path components, not text. Against outer /p/demo, /p/demo/x gives "x" and
    // /p/demo itself gives ".", both inside; /p/demo2 gives "../demo2", outside. The result is
    // empty when no relative path exists, as between two Windows drives.
    const fs::path rel = a.lexically_relative(b);
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

void CSkinProject::SaveAs(const std::string& location, const std::string& name)
{
    if (!m_skin)
        return;
    const std::string newFolder = JoinPath(location, name);
    const std::string newFileName = name + ".ausp";
    if (FileExists(m_folder)) {
        // Copying a folder into itself would never end.
        if (IsSameOrInside(newFolder, m_folder))
            ThrowMessage(IDS_SAVE_AS_INSIDE_PROJECT, newFolder, m_folder);
        CopyFolder(m_folder, newFolder);
        const std::string copied = JoinPath(newFolder, m_fileName);
        // The copy brought the project file along under its old name: saving a.ausp as b turns the
        // copied a.ausp into b.ausp.
        if (newFileName != m_fileName && FileExists(copied))
            MoveOrRename(copied, JoinPath(newFolder, newFileName));
    }
    // Reached only once copy and rename have succeeded; a failure before this leaves the project
    // at its old place and name.
    m_name = name;
    m_fileName = newFileName;
    m_folder = newFolder;
    m_skin->SetProjectFolder(m_folder);
    // The copy holds the last saved state, so unsaved edits are written to the new folder only and
    // the old project keeps its files.
    if (m_modified)
        Save();
}

void CSkinProject::Close()
{
    // The skin goes first, so CurrentMode() is already null when observers hear of the closing. A
    // prepared project is not affected.
    m_skin.reset();
    m_folder.clear();
    m_fileName.clear();
    m_name.clear();
    m_modified = false;
    m_open = false;
    for (CSkinProjectObserver* observer : std::vector<CSkinProjectObserver*>(m_observers))
        observer->OnProjectClosed();
}

std::string CSkinProject::Compile(const CSkinFile::Progress& progress)
{
    if (!m_skin)
        return {};
    // Emptied before the attempt, so a compile that fails leaves no warnings from an earlier one.
    m_lastCompileWarnings.clear();
    try {
        m_lastCompileWarnings = m_skin->Compile(m_folder, m_name + ".dll", progress);
        return m_lastCompileWarnings;
    } catch (const CMyException& e) {
        ThrowMessage(IDS_UNABLE_TO_COMPILE, e.Text());
    }
}

std::string CSkinProject::SaveAndCompile(const CSkinFile::Progress& progress)
{
    // A failed save raises its own message and the compile does not start.
    Save(); // always, modified or not: the skin file is built from what is on disk
    return Compile(progress);
}
