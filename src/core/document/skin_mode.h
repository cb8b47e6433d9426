#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "io/skin_bitmap.h"
#include "controls/control_mode.h"
#include "controls/skin_control.h"

class CXmlNode;
class CSkinFile;

// Checks a mode id, which names a folder: without the blanks at its ends it must be
// a portable name (io/portable_name.h). Raises CMyException; an empty id passes
// (each caller has its own message).
void CheckModeIdCharacters(const std::string& id);

// Checks the id of a mode read from a project or skin file: not empty as a
// folder name, then its characters. Raises CMyException.
void CheckStoredModeId(const std::string& id);

// The key under which two ids are the same mode: the id as the folder name
// will be (blanks trimmed at both ends, on Windows also trailing dots),
// upper-cased as skin-file resource names are (Unicode simple upper case), so
// that ids whose folders or bitmap names would coincide have the same key.
std::string ModeFolderKey(const std::string& id);

// What a mode made or last updated from a layered design took from it: the
// design's layer it follows and the controls the design placed (sorted), so that
// the next update knows what the design has dropped since. Controls the user
// placed by hand are not in it.
struct CDesignOrigin {
    std::string layer;
    std::vector<std::string> controls;
    bool operator==(const CDesignOrigin&) const = default;
};

// One complete look of the host's main window: a body bitmap and the controls
// placed on it.
class CSkinMode : public CControlMode
{
public:
    // A new mode from a body bitmap file (AddMode).
    CSkinMode(const std::string& id, const std::string& bitmapPath);
    // A new mode with its body in memory.
    CSkinMode(const std::string& id, CSkinBitmap body);
    // A mode read from a project file's `skinmode` element.
    // `bodyOnDemand`: a body.bmp already in the skin file's form is only read and checked,
    // and read again and decoded when the body's pixels are first asked for (a compile
    // asks only to flatten an image with alpha; a failure of that read is raised there);
    // meant for a project only compiled, on one thread.
    CSkinMode(const CXmlNode& element, const std::string& bitmapsFolder, bool bodyOnDemand = false);
    // A mode imported from a skin file's `skinmode` element; writes its bitmaps
    // into its folder under `bitmapsFolder`. `skipped` gets a line for each element
    // and image left out. `bodyOnDemand`: a body in the form the compiler writes (which
    // always decodes) is only written, and read back from body.bmp when its pixels are
    // first asked for, which must be after the skin file's Close; for a project only
    // imported.
    CSkinMode(const CXmlNode& element, CSkinFile& skinFile, const std::string& bitmapsFolder,
              std::vector<std::string>* skipped = nullptr, bool bodyOnDemand = false);
    ~CSkinMode() override;
    CSkinMode(const CSkinMode&) = delete;
    CSkinMode& operator=(const CSkinMode&) = delete;

    // Appends the project element and brings the mode image folder up to date:
    // creates it, writes body.bmp when missing (an existing one is the master
    // copy and is never overwritten), and the controls' missing default images.
    void SaveToProject(CXmlNode& parent, const std::string& bitmapsFolder);
    // Appends the skin-description element and hands the bitmaps to the container.
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& bitmapsFolder) const;

    // Reloads body.bmp when its last-write time changed, then every placed
    // control's images. Every image is tried; failed load messages are returned.
    std::vector<std::string> RefreshAllImages();
    // Whether the control images have been read (RefreshAllImages). A mode read from
    // a project file reads them only when asked: a project opens without decoding the
    // images of modes nobody looks at.
    bool ImagesLoaded() const noexcept { return m_imagesLoaded; }
    // As RefreshAllImages, but control images that were never read stay unread (they
    // are read fresh when the mode is first shown); body.bmp is always brought up to date.
    std::vector<std::string> RefreshLoadedImages();
    // Reads the control images before the mode is first shown (RefreshAllImages) and
    // keeps the messages of those that could not be read, for TakeImageFailuresReadAhead
    // to hand to whoever shows the mode.
    void ReadImagesAhead();
    std::vector<std::string> TakeImageFailuresReadAhead() { return std::exchange(m_failuresReadAhead, {}); }

    const std::string& Id() const noexcept { return m_id; }
    // Checks the characters and sets the id; the saved id stays.
    void SetId(const std::string& id);
    // The id under which the mode image folder exists on disk.
    const std::string& SavedId() const noexcept { return m_savedId; }
    void SetSavedId(const std::string& id) { m_savedId = id; }

    // The bitmaps folder of the project this mode belongs to.
    const std::string& BitmapsFolderPath() const noexcept { return m_bitmapsFolder; }
    void SetBitmapsFolder(const std::string& folder) { m_bitmapsFolder = folder; }
    // {bitmaps folder}/{id}
    std::string ImageFolder() const;

    const CSkinBitmap& BodyBitmap() const { return Body(); }
    CSkinBitmap& BodyBitmap() { return Body(); }
    // The body's size, without decoding a body read on demand.
    CSize BodySize() const noexcept;
    // True when body.bmp was missing as the mode was read from the project file, so
    // that the project can still be opened and mended: the body is then a grey
    // placeholder, at least kPlaceholderBodySize and large enough for every placed
    // control. A save writes it as body.bmp, as it writes every missing default; a
    // body.bmp that appears is read by the next refresh.
    bool BodyMissing() const noexcept { return m_bodyMissing; }
    static constexpr CSize kPlaceholderBodySize{320, 240};
    static constexpr ColorRef kPlaceholderBodyColor = MakeColor(160, 160, 160);

    // The narrow view the controls have of their mode.
    const std::string& GetId() const override { return m_id; }
    const CSkinBitmap& GetBodyBitmap() const override { return Body(); }
    std::string GetModeImageFolder() const override { return ImageFolder(); }

    ColorRef LabelColor() const noexcept { return m_labelColor; }
    void SetLabelColor(ColorRef c) noexcept { m_labelColor = c; }
    ColorRef SelLabelColor() const noexcept { return m_selLabelColor; }
    void SetSelLabelColor(ColorRef c) noexcept { m_selLabelColor = c; }

    float Zoom() const noexcept { return m_zoom; }
    void SetZoom(float zoom) noexcept { m_zoom = zoom; }

    // The selected control: the one that commands for a single control act on.
    // Choosing it alone makes it the whole selection.
    CSkinControl* SelectedControl() const noexcept { return m_selected; }
    void SetSelectedControl(CSkinControl* control);
    // Every selected control, the first selected first (what arranging aligns
    // to). Holds the selected control whenever there is one.
    const std::vector<CSkinControl*>& Selection() const noexcept { return m_selection; }
    // Replaces the selection (repeats dropped); the selected control becomes
    // `current` when that is part of it, otherwise the first.
    void SetSelection(std::vector<CSkinControl*> controls, CSkinControl* current = nullptr);
    bool IsSelected(const CSkinControl* control) const noexcept;

    // Expanded/collapsed state of the skin tree's group items, by group path.
    std::map<std::string, bool>& TreeState() noexcept { return m_treeState; }
    const std::map<std::string, bool>& TreeState() const noexcept { return m_treeState; }

    // True when a placed control has the id main_menu (any letter case).
    bool HasMainMenu() const;

    // None for a mode that does not follow a design (made by hand, or by a designer
    // that did not keep this).
    const std::optional<CDesignOrigin>& DesignOrigin() const noexcept { return m_designOrigin; }
    void SetDesignOrigin(std::optional<CDesignOrigin> origin) { m_designOrigin = std::move(origin); }

private:
    CSkinBitmap& Body() const;

    std::string m_id;
    std::string m_savedId;
    mutable CSkinBitmap m_body;
    // body.bmp and its size while its pixels are not read yet.
    mutable std::string m_bodyFile;
    CSize m_bodyFileSize;
    ColorRef m_labelColor = MakeColor(0, 0, 0);
    ColorRef m_selLabelColor = MakeColor(255, 0, 0);
    float m_zoom = 1.0f;
    CSkinControl* m_selected = nullptr;
    std::vector<CSkinControl*> m_selection;
    std::map<std::string, bool> m_treeState;
    std::string m_bitmapsFolder;
    bool m_imagesLoaded = true;
    std::vector<std::string> m_failuresReadAhead;
    bool m_bodyMissing = false;
    std::optional<CDesignOrigin> m_designOrigin;
};
