#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "container/skin_file.h"
#include "document/skin_mode.h"

struct CDesignSkin;

// The in-memory skin: identity, version and the skin modes. It is the root of
// everything a project saves and compiles.
class CSkin
{
public:
    // Modes keyed by id, ordered by byte-wise (case-sensitive) comparison: that
    // order is the order of saving, compiling and every other walk.
    using ModeMap = std::map<std::string, std::unique_ptr<CSkinMode>>;

    // The most pixels an import decodes, all its bitmaps counted once for each use:
    // five times the biggest skin a skin file can hold (two full modes with
    // 1920 x 1080 bodies and every image placed: 12.7 million pixels).
    static constexpr std::uint64_t kMaxImportPixels = 64ull * 1000 * 1000;

    // Raises the import's message when the bitmaps the skin description `root` of
    // `file` names, counted for each use from their headers, claim more than
    // kMaxImportPixels. No pixel is decoded.
    static void CheckClaimedPixels(const CXmlNode& root, const CSkinFile& file);

    // An empty skin (a new project without a skin file).
    CSkin();
    ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    // Reads the project file `fileName` of `projectFolder`; raises CMyException.
    // `bodiesOnDemand`: see CSkinMode; for a project that is only compiled.
    static std::unique_ptr<CSkin> LoadProject(const std::string& projectFolder, const std::string& fileName,
                                              bool bodiesOnDemand = false);
    // What the import that built this skin left out of it (elements and images the
    // host would skip too) and what the project lacks to compile (a mode without
    // main_menu): one message each, for the user to read. Empty otherwise.
    const std::vector<std::string>& ImportWarnings() const noexcept { return m_importWarnings; }

    // Builds a skin from a compiled skin file, creating the project folder and
    // writing its bitmaps into its bitmaps folder; raises CMyException, before it
    // decodes or writes anything when the bitmaps claim more than kMaxImportPixels.
    // `progress` hears of every bitmap taken from the file.
    // `bodiesOnDemand`: see CSkinMode's import; for a project only imported.
    static std::unique_ptr<CSkin> ImportSkinFile(const std::string& projectFolder, const std::string& skinFilePath,
                                                 const CSkinFile::Progress& progress = {}, bool bodiesOnDemand = false);

    // Builds a skin from what a layered design says (MapDesign), creating the project
    // folder and writing the bodies and control images into its bitmaps folder;
    // `designFile` is remembered as the design the project follows. Raises CMyException.
    static std::unique_ptr<CSkin> CreateFromDesign(const std::string& projectFolder, const CDesignSkin& design,
                                                   const std::string& designFile);

    // Writes the bitmaps of all modes, then replaces the project file atomically. Refuses,
    // before it writes anything, a skin over the pixel budget and folders to be written
    // that are links leading outside the project folder.
    void Save(const std::string& projectFolder, const std::string& fileName);
    // Raises "Unable to write into ..." for the first folder a save would write into
    // (bitmaps, a mode's folder, a control's image folder) that is a link, or lies below
    // one, leading outside projectFolder.
    void CheckWriteTargets(const std::string& projectFolder) const;
    // The same refusal for one folder about to be written into.
    static void CheckWriteTarget(const std::string& projectFolder, const std::string& folder);

    // The pixels of the skin file this skin compiles into, each bitmap counted once for
    // each use as the import counts them: every body bitmap, and every image of every
    // placed control at the size the compile gives it.
    std::uint64_t CountPixels() const;
    // Raises, naming the body or control that takes the sum past kMaxImportPixels and its
    // size, when CountPixels is over it: our own import would refuse the skin file.
    void CheckPixelBudget() const;
    // Builds the skin file `fileName` in `projectFolder`, reading each image once, and
    // returns the compilation warnings text. The file is written once, at the end, and
    // replaces the target only when everything succeeded. `progress` hears of every image.
    std::string Compile(const std::string& projectFolder, const std::string& fileName,
                        const CSkinFile::Progress& progress = {}) const;
    // Hands the skin description (string 0) and every mode's images to `file`, a skin
    // file in the writing state; the images come from projectFolder's bitmaps folder.
    // A mode's failure is raised, or, with `modeErrors`, recorded there while the other
    // modes go on.
    void WriteToSkin(CSkinFile& file, const std::string& projectFolder,
                     std::vector<std::string>* modeErrors = nullptr) const;

    // Mode operations. AddMode returns the new mode; the current mode is kept.
    CSkinMode& AddMode(const std::string& id, const std::string& bitmapPath);
    // What AddMode checks and builds, without putting the mode into the skin.
    std::unique_ptr<CSkinMode> MakeMode(const std::string& id, const std::string& bitmapPath) const;
    // The same with the body already in memory (an image of another format, flattened,
    // or a blank one); the first save writes it as body.bmp. An empty body is refused.
    std::unique_ptr<CSkinMode> MakeMode(const std::string& id, CSkinBitmap body) const;
    // Takes a mode of this skin out (it stops being current) and hands it over
    // whole, controls and images in memory, so that PutMode can bring it back.
    std::unique_ptr<CSkinMode> TakeMode(const CSkinMode& mode);
    // Puts a mode made by MakeMode or taken by TakeMode into the skin, under its
    // id, in this skin's bitmaps folder. Raises CMyException when another mode
    // names the same folder; the mode then stays with the caller.
    CSkinMode& PutMode(std::unique_ptr<CSkinMode>&& mode);
    void RemoveMode(const std::string& id);
    void RenameMode(const std::string& oldId, const std::string& newId);
    CSkinMode* FindMode(const std::string& id) const; // exact id

    // Reloads changed body bitmaps and control images of every mode. Every
    // image is tried; the load messages of those that failed are returned.
    std::vector<std::string> RefreshAllImages();
    // The same for the images already read (CSkinMode::RefreshLoadedImages): what
    // View > Refresh and the live reload do, without reading modes not shown yet.
    std::vector<std::string> RefreshLoadedImages();
    // The body.bmp files that were missing when the project was read and have not
    // been written since (see CSkinMode::BodyMissing), in mode order.
    std::vector<std::string> MissingBodyFiles() const;

    // The folder the project lives in; modes derive their image folders from it.
    const std::string& ProjectFolder() const noexcept { return m_projectFolder; }
    void SetProjectFolder(const std::string& folder);
    std::string BitmapsFolder() const;

    const std::string& Id() const noexcept { return m_id; }
    void SetId(const std::string& id) { m_id = id; }
    const std::string& Description() const noexcept { return m_description; }
    void SetDescription(const std::string& text) { m_description = text; }
    const std::string& Copyright() const noexcept { return m_copyright; }
    void SetCopyright(const std::string& text) { m_copyright = text; }
    const std::string& Version() const noexcept { return m_version; }
    void SetVersion(const std::string& version) { m_version = version; }

    // The layered design the project was made from (a full path), or empty. The
    // project file keeps it relative to the project folder when it can.
    const std::string& DesignFile() const noexcept { return m_designFile; }
    void SetDesignFile(const std::string& path) { m_designFile = path; }

    const ModeMap& Modes() const noexcept { return m_modes; }
    CSkinMode* CurrentMode() const noexcept { return m_currentMode; }
    void SetCurrentMode(CSkinMode* mode) noexcept { m_currentMode = mode; }

private:
    std::string m_id;
    std::string m_description;
    std::string m_copyright;
    std::string m_version = "1.0.0.0";
    CSkinMode* m_currentMode = nullptr;
    ModeMap m_modes;
    std::string m_projectFolder;
    std::string m_designFile;
    std::vector<std::string> m_importWarnings;

    void ReadProjectFile(const std::string& projectFolder, const std::string& fileName, bool bodiesOnDemand);
    void ReadSkinFile(const std::string& projectFolder, const std::string& skinFilePath,
                      const CSkinFile::Progress& progress, bool bodiesOnDemand);
    // The `skinmode` children of root, each made by make. Ids that name the same
    // folder are one id, refused before the second mode reads or writes anything;
    // checkId, when given, checks each id before that.
    static ModeMap ReadModes(const CXmlNode& root, void (*checkId)(const std::string&),
                             const std::function<std::unique_ptr<CSkinMode>(const CXmlNode&)>& make);
    // The `skinmode` children of a project file, as ReadModes reads them, bodies
    // decoded in parallel.
    static ModeMap ReadProjectModes(const CXmlNode& root, const std::string& bitmapsFolder, bool bodiesOnDemand);
    void RenamePendingFolders(const std::string& bitmapsFolder);
    // The mode other than `except` whose id names the same folder as `id`.
    const CSkinMode* FindSameFolder(const std::string& id, const CSkinMode* except) const;
};
