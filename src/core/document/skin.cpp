#include "document/skin.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

#include "base/few_threads.h"
#include "base/messages.h"
#include "base/text.h"
#include "io/file_system.h"
#include "io/xml_node.h"

CSkin::CSkin() = default;
CSkin::~CSkin() = default;

std::unique_ptr<CSkin> CSkin::LoadProject(const std::string& projectFolder, const std::string& fileName,
                                          bool bodiesOnDemand)
{
    auto skin = std::make_unique<CSkin>();
    skin->ReadProjectFile(projectFolder, fileName, bodiesOnDemand);
    skin->SetProjectFolder(projectFolder);
    return skin;
}

std::unique_ptr<CSkin> CSkin::ImportSkinFile(const std::string& projectFolder, const std::string& skinFilePath,
                                             const CSkinFile::Progress& progress, bool bodiesOnDemand)
{
    auto skin = std::make_unique<CSkin>();
    skin->ReadSkinFile(projectFolder, skinFilePath, progress, bodiesOnDemand);
    skin->SetProjectFolder(projectFolder);
    return skin;
}

// Passes the bitmaps folder on to the modes held now; a mode that joins later gets it from
// PutMode.
void CSkin::SetProjectFolder(const std::string& folder)
{
    m_projectFolder = folder;
    const std::string bitmaps = BitmapsFolder();
    for (auto& [id, mode] : m_modes)
        mode->SetBitmapsFolder(bitmaps);
}

std::string CSkin::BitmapsFolder() const
{
    return JoinPath(m_projectFolder, "bitmaps");
}

CSkinMode* CSkin::FindMode(const std::string& id) const
{
    const auto it = m_modes.find(id);
    return it == m_modes.end() ? nullptr : it->second.get();
}

// Compares folder keys, not ids, because two ids can differ as map keys and still name one folder.
// A mode being renamed passes itself as `except`, so a new spelling that keeps its folder is not
// taken for a clash.
const CSkinMode* CSkin::FindSameFolder(const std::string& id, const CSkinMode* except) const
{
    const std::string key = ModeFolderKey(id);
    for (const auto& [modeId, mode] : m_modes)
        if (mode.get() != except && ModeFolderKey(modeId) == key)
            return mode.get();
    return nullptr;
}

// --- Project file

void CSkin::ReadProjectFile(const std::string& projectFolder, const std::string& fileName, bool bodiesOnDemand)
{
    const std::string path = JoinPath(projectFolder, fileName);
    if (!FileExists(path))
        ThrowMessage(IDS_FILE_NOT_FOUND, path);

    CXmlNode root;
    root.Load(path, false);
    m_id = root.GetAttribute("id");
    const CXmlNode* description = root.FindChild("description");
    if (!description)
        ThrowMessage(IDS_DESCRIPTION_NOT_FOUND);
    m_description = description->Text();
    const CXmlNode* copyright = root.FindChild("copyright");
    if (!copyright)
        ThrowMessage(IDS_COPYRIGHT_NOT_FOUND);
    m_copyright = copyright->Text();

    ModeMap modes = ReadProjectModes(root, JoinPath(projectFolder, "bitmaps"), bodiesOnDemand);

    if (const CXmlNode* container = root.FindChild("container"))
        if (const CXmlNode* version = container->FindChild("version"))
            m_version = version->Text();
    if (const CXmlNode* design = root.FindChild("design"); design && !design->Text().empty())
        m_designFile = Utf8FromPath((PathFromUtf8(projectFolder) / PathFromUtf8(design->Text())).lexically_normal());
    // What each mode took from the design; ids only ever look modes and controls up.
    if (const CXmlNode* origins = root.FindChild("design_modes"); origins && !m_designFile.empty()) {
        for (const auto& element : origins->Children()) {
            const auto it = EqualsNoCase(element->Name(), "mode") ? modes.find(element->GetAttribute("id")) : modes.end();
            if (it == modes.end())
                continue;
            CDesignOrigin origin;
            origin.layer = element->GetAttribute("layer", it->first);
            for (const auto& control : element->Children())
                if (EqualsNoCase(control->Name(), "control"))
                    origin.controls.push_back(control->GetAttribute("id"));
            std::sort(origin.controls.begin(), origin.controls.end());
            origin.controls.erase(std::unique(origin.controls.begin(), origin.controls.end()), origin.controls.end());
            it->second->SetDesignOrigin(std::move(origin));
        }
    }
    m_modes = std::move(modes);
}

CSkin::ModeMap CSkin::ReadModes(const CXmlNode& root, void (*checkId)(const std::string&),
                               const std::function<std::unique_ptr<CSkinMode>(const CXmlNode&)>& make)
{
    ModeMap modes;
    std::set<std::string> keys;
    for (const auto& child : root.Children()) {
        if (!EqualsNoCase(child->Name(), "skinmode"))
            continue;
        const std::string id = child->GetAttribute("id");
        if (checkId)
            checkId(id);
        // Ids that name the same folder are the same id; found before the
        // second one reads anything.
        const std::string key = ModeFolderKey(id);
        if (!key.empty() && !keys.insert(key).second)
            ThrowMessage(IDS_MODES_WITH_SAME_ID);
        modes.emplace(id, make(*child));
    }
    return modes;
}

CSkin::ModeMap CSkin::ReadProjectModes(const CXmlNode& root, const std::string& bitmapsFolder, bool bodiesOnDemand)
{
    // The modes up to the first id that names a folder taken before (the one
    // ReadModes would refuse before reading it).
    std::vector<const CXmlNode*> elements;
    std::set<std::string> keys;
    bool duplicate = false;
    for (const auto& child : root.Children()) {
        if (!EqualsNoCase(child->Name(), "skinmode"))
            continue;
        const std::string key = ModeFolderKey(child->GetAttribute("id"));
        if (!key.empty() && !keys.insert(key).second) {
            duplicate = true;
            break;
        }
        elements.push_back(child.get());
    }
    // A mode read from a project file touches nothing but its own element and body.bmp,
    // so the bodies are read and decoded on a few threads at once; the result, and the
    // failure raised (that of the first mode in document order), are those of reading
    // them one after the other.
    std::vector<std::unique_ptr<CSkinMode>> read(elements.size());
    std::vector<std::exception_ptr> errors(elements.size());
    ForEachOnFewThreads(elements.size(), FewThreads(), [&](std::size_t i) {
        try {
            read[i] = std::make_unique<CSkinMode>(*elements[i], bitmapsFolder, bodiesOnDemand);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    });
    ModeMap modes;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (errors[i])
            std::rethrow_exception(errors[i]);
        const std::string id = read[i]->Id();
        modes.emplace(id, std::move(read[i]));
    }
    if (duplicate)
        ThrowMessage(IDS_MODES_WITH_SAME_ID);
    return modes;
}

// Example: A becomes X and B becomes A. The map is walked by new id, so B's folder goes to
// .rename-0 and A's to .rename-1; then .rename-0 becomes A and .rename-1 becomes X. Moved
// directly, B would meet the old A still in place.
void CSkin::RenamePendingFolders(const std::string& bitmapsFolder)
{
    // Every pending rename first goes to a temporary name, so that chains and
    // swaps (A->X then B->A) never collide with themselves, and only then does
    // any mode create or write a folder.
    struct Pending {
        CSkinMode* mode;
        std::string savedId;
        std::string temp; // a folder name in the bitmaps folder
    };
    std::vector<Pending> pending;
    // Counts the finished moves of the second pass. It is declared outside the try because the
    // handler starts from it: entries before it have their final names, entries from it on still
    // sit under temporary ones.
    size_t done = 0;
    try {
        for (auto& [id, mode] : m_modes) {
            if (mode->SavedId() == id)
                continue;
            if (FolderNameOf(mode->SavedId()) == FolderNameOf(id)) {
                mode->SetSavedId(id); // the same folder on disk
                continue;
            }
            const std::string from = JoinPath(bitmapsFolder, mode->SavedId());
            // The key is tested before the disk: an empty saved id joined to the bitmaps folder
            // would name that folder itself, which exists and must not be moved.
            if (ModeFolderKey(mode->SavedId()).empty() || !FileExists(from)) {
                // Nothing on disk under the old id (a mode never saved).
                mode->SetSavedId(id);
                continue;
            }
            std::string temp;
            // Takes the first free number. Folders parked earlier in this loop are already on disk
            // under their temporary names, so no two pending modes get the same one.
            for (int n = 0;; ++n) {
                temp = ".rename-" + std::to_string(n);
                if (!FileExists(JoinPath(bitmapsFolder, temp)))
                    break;
            }
            MoveOrRename(from, JoinPath(bitmapsFolder, temp));
            // Until it has its new name, the folder is found under the temporary one.
            pending.push_back({mode.get(), mode->SavedId(), temp});
            mode->SetSavedId(temp);
        }
        for (; done < pending.size(); ++done) {
            CSkinMode* mode = pending[done].mode;
            MoveOrRename(JoinPath(bitmapsFolder, pending[done].temp), JoinPath(bitmapsFolder, mode->Id()));
            mode->SetSavedId(mode->Id());
        }
    } catch (const CMyException&) {
        // Put back what was not renamed, so the next save tries again. A folder
        // whose old name is taken by now keeps its temporary name as saved id.
        for (size_t j = done; j < pending.size(); ++j) {
            // Each folder is put back on its own: a failure here is swallowed so that the
            // remaining ones are still tried, and the caller receives the error that stopped the
            // renaming.
            try {
                MoveOrRename(JoinPath(bitmapsFolder, pending[j].temp), JoinPath(bitmapsFolder, pending[j].savedId));
                pending[j].mode->SetSavedId(pending[j].savedId);
            } catch (const CMyException&) {
            }
        }
        throw;
    }
}

void CSkin::CheckWriteTarget(const std::string& projectFolder, const std::string& folder)
{
    if (const std::optional<LinkOutside> link = FindLinkLeadingOutside(projectFolder, folder))
        ThrowMessage(IDS_LINK_LEADS_OUTSIDE, link->link, link->target, projectFolder);
}

void CSkin::CheckWriteTargets(const std::string& projectFolder) const
{
    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    const auto check = [&](const std::string& folder) { CheckWriteTarget(projectFolder, folder); };
    check(bitmaps);
    for (const auto& [id, mode] : m_modes) {
        const std::string folder = JoinPath(bitmaps, id);
        check(folder);
        for (const CSkinControl* control : mode->GetPlacedControls())
            if (control->HasImages())
                check(control->GetImageFolder(folder));
    }
}

void CSkin::Save(const std::string& projectFolder, const std::string& fileName)
{
    // Refused before anything is written: a skin too big for a skin file, and folders
    // that are links into someone else's files.
    CheckPixelBudget();
    CheckWriteTargets(projectFolder);
    // Temporary files of saves and compiles that were killed.
    SweepLeftovers(projectFolder);

    CXmlNode root("skin");
    root.SetAttribute("id", m_id);
    root.AddChild("description", m_description);
    root.AddChild("copyright", m_copyright);

    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    EnsureDirectory(bitmaps);
    RenamePendingFolders(bitmaps);
    for (auto& [id, mode] : m_modes) {
        mode->SetBitmapsFolder(bitmaps);
        mode->SaveToProject(root, bitmaps);
    }
    root.AddChild("container").AddChild("version", m_version);
    // Older designers skip an element they do not know. Inside the project folder or
    // beside it the path is relative, so that the two can move together.
    if (!m_designFile.empty()) {
        const std::filesystem::path design = PathFromUtf8(m_designFile);
        const std::filesystem::path relative = design.lexically_relative(PathFromUtf8(projectFolder));
        auto part = relative.begin();
        const bool near = !relative.empty() && (part == relative.end() || *part != ".." || ++part == relative.end() ||
                                                *part != "..");
        std::string text = Utf8FromPath(near ? relative : design);
#ifdef _WIN32
        if (near)
            text = ReplaceAll(text, "\\", "/"); // the same project file on every system
#endif
        root.AddChild("design", text);
        // Also skipped by older designers: an update then only adds and changes.
        CXmlNode* origins = nullptr;
        for (const auto& [id, mode] : m_modes) {
            if (!mode->DesignOrigin())
                continue;
            if (!origins)
                origins = &root.AddChild("design_modes");
            CXmlNode& element = origins->AddChild("mode");
            element.SetAttribute("id", id);
            element.SetAttribute("layer", mode->DesignOrigin()->layer);
            for (const std::string& control : mode->DesignOrigin()->controls)
                element.AddChild("control").SetAttribute("id", control);
        }
    }

    // The XML layer replaces the file atomically: the previous project file
    // stays whole until the new one is complete.
    root.SaveToFile(JoinPath(projectFolder, fileName));
}

// --- Modes

CSkinMode& CSkin::AddMode(const std::string& id, const std::string& bitmapPath)
{
    return PutMode(MakeMode(id, bitmapPath));
}

// The mode is constructed only when the id, the body path and the folder have all passed. The skin
// stays unchanged, so PutMode checks the folder again: another mode may have joined in between.
std::unique_ptr<CSkinMode> CSkin::MakeMode(const std::string& id, const std::string& bitmapPath) const
{
    if (ModeFolderKey(id).empty()) {
        CheckModeIdCharacters(id); // "." and ".." have an empty folder key on Windows
        ThrowMessage(IDS_SPECIFY_MODE_ID);
    }
    if (bitmapPath.empty())
        ThrowMessage(IDS_SPECIFY_BODY_BITMAP);
    if (FindSameFolder(id, nullptr))
        ThrowMessage(IDS_MODE_EXISTS);
    return std::make_unique<CSkinMode>(id, bitmapPath);
}

std::unique_ptr<CSkinMode> CSkin::MakeMode(const std::string& id, CSkinBitmap body) const
{
    if (ModeFolderKey(id).empty()) {
        CheckModeIdCharacters(id);
        ThrowMessage(IDS_SPECIFY_MODE_ID);
    }
    if (body.IsEmpty())
        ThrowMessage(IDS_SPECIFY_BODY_BITMAP);
    if (FindSameFolder(id, nullptr))
        ThrowMessage(IDS_MODE_EXISTS);
    return std::make_unique<CSkinMode>(id, std::move(body));
}

// Matches the address as well as the id, so a mode that was already taken out, or another object
// with the same id, yields null and changes nothing.
std::unique_ptr<CSkinMode> CSkin::TakeMode(const CSkinMode& mode)
{
    const auto it = m_modes.find(mode.Id());
    if (it == m_modes.end() || it->second.get() != &mode)
        return nullptr;
    // m_currentMode does not own the mode; left set, it would dangle as soon as the caller
    // destroys what it was handed.
    if (m_currentMode == &mode)
        m_currentMode = nullptr;
    // Moved out before the erase, which would otherwise destroy the mode along with its map entry.
    std::unique_ptr<CSkinMode> taken = std::move(it->second);
    m_modes.erase(it);
    return taken;
}

// Takes an rvalue reference, not a value, so that the caller's pointer still owns the mode when
// the folder check throws: nothing has been moved by then.
CSkinMode& CSkin::PutMode(std::unique_ptr<CSkinMode>&& mode)
{
    if (FindSameFolder(mode->Id(), nullptr))
        ThrowMessage(IDS_MODE_EXISTS);
    mode->SetBitmapsFolder(BitmapsFolder());
    // Bound before the move, since `mode` is null afterwards; both the map key and the return
    // value go through this reference.
    CSkinMode& result = *mode;
    m_modes.emplace(result.Id(), std::move(mode));
    return result;
}

void CSkin::RemoveMode(const std::string& id)
{
    // The pointer TakeMode returns is dropped at once, which destroys the mode. An unknown id is
    // ignored.
    if (const CSkinMode* mode = FindMode(id))
        TakeMode(*mode);
}

// The new id is trimmed before it is compared, so adding only blanks to an already trimmed id
// changes nothing. An unknown old id is ignored too.
void CSkin::RenameMode(const std::string& oldId, const std::string& newId)
{
    const std::string id = Trim(newId);
    if (id == oldId)
        return;
    const auto it = m_modes.find(oldId);
    if (it == m_modes.end())
        return;
    if (ModeFolderKey(id).empty()) {
        CheckModeIdCharacters(id); // "." and ".." have an empty folder key on Windows
        ThrowMessage(IDS_SPECIFY_MODE_ID);
    }
    if (FindSameFolder(id, it->second.get()))
        ThrowMessage(IDS_MODE_EXISTS);
    it->second->SetId(id);
    // Changing the key of the extracted node leaves the mode object where it is, so m_currentMode
    // and other pointers to it stay valid, and the insert sorts it under its new id. The insert
    // finds no equal key because FindSameFolder has ruled out every other mode with this folder.
    auto node = m_modes.extract(it);
    node.key() = id;
    m_modes.insert(std::move(node));
}

std::vector<std::string> CSkin::MissingBodyFiles() const
{
    std::vector<std::string> files;
    for (const auto& [id, mode] : m_modes)
        if (mode->BodyMissing())
            files.push_back(JoinPath(mode->ImageFolder(), "body.bmp"));
    return files;
}

std::vector<std::string> CSkin::RefreshAllImages()
{
    std::vector<std::string> failures;
    for (auto& [id, mode] : m_modes) {
        std::vector<std::string> f = mode->RefreshAllImages();
        failures.insert(failures.end(), f.begin(), f.end());
    }
    return failures;
}

std::vector<std::string> CSkin::RefreshLoadedImages()
{
    std::vector<std::string> failures;
    for (auto& [id, mode] : m_modes) {
        std::vector<std::string> f = mode->RefreshLoadedImages();
        failures.insert(failures.end(), f.begin(), f.end());
    }
    return failures;
}

// --- Pixel budget

namespace {

std::uint64_t BodyPixels(const CSkinMode& mode)
{
    const CSize body = mode.BodySize();
    return static_cast<std::uint64_t>(std::max(0, body.cx)) * static_cast<std::uint64_t>(std::max(0, body.cy));
}

} // namespace

// SideWithinBudget subtracts a placed control's share from this sum, so both must count a control
// the same way, through CompiledImagePixels of its rectangle.
std::uint64_t CSkin::CountPixels() const
{
    std::uint64_t total = 0;
    for (const auto& [id, mode] : m_modes) {
        total += BodyPixels(*mode);
        for (const CSkinControl* control : mode->GetPlacedControls())
            total += control->CompiledImagePixels(control->GetRect());
    }
    return total;
}

void CSkin::CheckPixelBudget() const
{
    // In the order of the compile, so that the one named is where the sum goes over.
    std::uint64_t total = 0;
    for (const auto& [id, mode] : m_modes) {
        total += BodyPixels(*mode);
        if (total > kMaxImportPixels)
            ThrowMessage(IDS_SKIN_TOO_MANY_PIXELS_BODY, id, mode->BodySize().cx, mode->BodySize().cy,
                         kMaxImportPixels);
        for (const CSkinControl* control : mode->GetPlacedControls()) {
            total += control->CompiledImagePixels(control->GetRect());
            if (total > kMaxImportPixels) {
                const CRect& r = control->GetRect();
                ThrowMessage(IDS_SKIN_TOO_MANY_PIXELS_CONTROL, control->GetId(), id, std::int64_t{r.right} - r.left,
                             std::int64_t{r.bottom} - r.top, kMaxImportPixels);
            }
        }
    }
}
