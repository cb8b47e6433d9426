#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "container/version_info.h"
#include "controls/drawing_surface.h"
#include "io/skin_bitmap.h"

class CSkinFile;

// What the host draws for a control, decided by the host's own type of the id.
enum class ViewerKind { Button, CheckButton, RadioButton, Slider, TextLabel, Panel, ComboBox, Bitmap };

// One `image` child of a control element: its state, the bitmap name it gives, the size
// its header claims, and that bitmap once its mode is decoded (CSkinFileModel::DecodeMode);
// null when the skin file lacks it (the host draws nothing then).
struct CViewerImage {
    std::string state;
    std::string resource;
    bool present = false; // the file holds a bitmap of that name
    CSize size;
    const CSkinBitmap* bitmap = nullptr;
};

// One control of a mode as the skin file describes it.
struct CViewerControl {
    ViewerKind kind = ViewerKind::Button;
    std::string id;
    std::string element; // the element name as written
    CRect rect;          // where the host puts it: position from the element, size from the images
    std::vector<CViewerImage> images;

    // text labels
    TextAlign align = TextAlign::Left;
    CFontSpec font;
    ColorRef textColor = 0;
    // panel
    ColorRef iconsBackground = 0;
    // slider: the size of its thumb image
    int thumbWidth = 0;
    int thumbHeight = 0;

    // The image of that state (state names compared ignoring case), or null when the
    // element names none. An image named but missing from the file is returned with a
    // null bitmap.
    const CViewerImage* Image(std::string_view state) const;
    bool IsButtonFamily() const
    {
        return kind == ViewerKind::Button || kind == ViewerKind::CheckButton || kind == ViewerKind::RadioButton;
    }
};

// One skin mode: its body bitmap and its controls, in drawing order.
struct CViewerMode {
    std::string id;
    std::string bodyName;
    bool hasBody = false; // the file holds it
    CSize bodySize;
    const CSkinBitmap* body = nullptr; // once decoded; null when the file lacks it
    std::vector<CViewerControl> controls;
    // Elements the host skips, each as "element id: reason".
    std::vector<std::string> skipped;

    // The window size: the body bitmap's, or 0 x 0 without one (known before decoding).
    CSize Size() const;
    const CViewerControl* FindControl(std::string_view id) const;
};

// A bitmap resource of the skin file, for the contents listing.
struct CViewerResource {
    std::string name;   // as the file lists it (upper case, "#n" for integer ids)
    int width = 0;      // 0 x 0 when the data is no bitmap
    int height = 0;
    std::uint32_t bytes = 0;
};

// Everything a skin file holds, read the way the host reads it: the skin description
// from string 0, the bitmaps it names by name, the version resource. Nothing of a
// project is used. Sizes come from the bitmaps' headers; pixels are decoded for one
// mode at a time (the first when loaded), so that a skin of many big modes never
// holds them all.
class CSkinFileModel
{
public:
    // Raises CMyException: the loader's message for a file that is no PE image, and
    // "... is not a valid Auralis skin file." without a readable skin description, and,
    // before a pixel is decoded, the import's message for bitmaps that claim more
    // pixels than any skin holds.
    static CSkinFileModel Load(const std::string& path);

    CSkinFileModel();
    ~CSkinFileModel();
    CSkinFileModel(CSkinFileModel&&) noexcept;
    CSkinFileModel& operator=(CSkinFileModel&&) noexcept;
    CSkinFileModel(const CSkinFileModel&) = delete;
    CSkinFileModel& operator=(const CSkinFileModel&) = delete;

    const std::string& Path() const noexcept { return m_path; }
    const std::string& SkinId() const noexcept { return m_skinId; }
    const std::string& Description() const noexcept { return m_description; }
    const std::string& Copyright() const noexcept { return m_copyright; }
    const CVersionInfo& Version() const noexcept { return m_version; }

    // In the order of the skin description.
    const std::vector<CViewerMode>& Modes() const noexcept { return m_modes; }
    // The mode of exactly this id, else the first one equal ignoring case, else null.
    const CViewerMode* FindMode(std::string_view id) const;
    // Decodes the bitmaps of mode `index` (nothing when it is decoded already) and lets
    // go of every other mode's: their bitmap pointers become null. Returns the mode.
    const CViewerMode& DecodeMode(std::size_t index);
    // The mode whose bitmaps are decoded now.
    std::size_t DecodedMode() const noexcept { return m_decoded; }

    // Every bitmap resource of the file, in directory order.
    const std::vector<CViewerResource>& Resources() const noexcept { return m_resources; }
    // Resources the description never names: dead weight.
    const std::vector<std::string>& UnusedBitmaps() const noexcept { return m_unused; }
    // Names the description uses that the file lacks (or holds as no bitmap), as written.
    const std::vector<std::string>& MissingBitmaps() const noexcept { return m_missing; }

private:
    std::string m_path;
    std::string m_skinId;
    std::string m_description;
    std::string m_copyright;
    CVersionInfo m_version;
    std::vector<CViewerMode> m_modes;
    std::vector<CViewerResource> m_resources;
    std::vector<std::string> m_unused;
    std::vector<std::string> m_missing;
    // Bitmaps of the decoded mode, by the loader's form of their name; that mode points
    // into it (map nodes stay put when the model moves).
    std::map<std::string, CSkinBitmap> m_bitmaps;
    std::size_t m_decoded = static_cast<std::size_t>(-1);
    // The file, open for reading, for decoding modes later.
    std::unique_ptr<CSkinFile> m_file;
};

// The loader's form of a bitmap name: "#n" for integer ids, otherwise upper case.
std::string ResourceKey(std::string_view name);
