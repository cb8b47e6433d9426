#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/my_exception.h"
#include "controls/drawing_surface.h"
#include "io/skin_bitmap.h"

class CControlMode;
class CControlUi;
class CDrawingSurface;
class CSkinFile;
class CXmlNode;

// The image states: base names of image files and ids of `image` elements.
namespace ImageState {
inline constexpr std::string_view Normal = "normal";
inline constexpr std::string_view Pressed = "pressed";
inline constexpr std::string_view Hover = "hover";
inline constexpr std::string_view Checked = "checked";
inline constexpr std::string_view Disabled = "disabled";
inline constexpr std::string_view HoverChecked = "hover_checked";
inline constexpr std::string_view DisabledChecked = "disabled_checked";
inline constexpr std::string_view Selection = "selection";
inline constexpr std::string_view Thumb = "thumb";
inline constexpr std::string_view ThumbHover = "thumb_hover";
inline constexpr std::string_view ThumbDisabled = "thumb_disabled";
inline constexpr std::string_view Background = "background";
} // namespace ImageState

// The size of the bitmap that an `image` element of a skin file names, or nothing
// when the skin file lacks it.
using SkinImageSizeOf = std::function<std::optional<CSize>(const CXmlNode& image)>;

// A list of state names, always backed by static storage.
using StateList = std::span<const std::string_view>;

// True when an image id read from a skin file can be the name of its .bmp file
// inside the image folder: a portable name (io/portable_name.h).
bool IsPlainImageName(std::string_view id);

// Everything of a control that a project file stores, as a value: an undo step
// keeps one from before and one from after an edit. Each class captures and
// restores its own fields; those of other classes keep their defaults.
struct CControlState {
    CRect rect;
    bool locked = false;
    ColorRef colour = 0; // panel: icons background; text label: text colour
    TextAlign align = TextAlign::Left;
    std::string fontFace;
    int fontSize = 0;
    bool bold = false;
    int thumbWidth = 0;
    int thumbHeight = 0;

    bool operator==(const CControlState&) const = default;
};

// One of the host's skinnable controls in one skin mode. Every mode holds one
// object per catalog entry (its control set); the placed ones are in the mode's
// placed list. An unplaced control keeps its rectangle, lock state and images,
// so removing it and adding it again restores it.
//
// Images live in the control's image folder {mode image folder}/{id}, one
// {state}.bmp per state, and are loaded into `images` by RefreshImages, which
// reads only files whose last-write time changed.
class CSkinControl
{
public:
    // Keyed by exact state name; std::less<> so that lookups take a string_view.
    using ImageMap = std::map<std::string, std::unique_ptr<CSkinBitmap>, std::less<>>;

    CSkinControl(CControlMode& mode, std::string id);
    CSkinControl(const CSkinControl&) = delete;
    CSkinControl& operator=(const CSkinControl&) = delete;

    // --- Virtual operations, in slot order
    virtual ~CSkinControl();
    virtual void SetRect(const CRect& rect);
    // Reads the control's element of a project file.
    virtual void LoadFromProject(const CXmlNode& element) = 0;
    // Appends the control's project element to the mode element and writes the
    // missing default images into the image folder (existing files are kept).
    virtual void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const = 0;
    // Appends the same element alone, reading and writing no file (what copying
    // controls to the clipboard carries); returns it.
    virtual CXmlNode& SaveElement(CXmlNode& parent) const = 0;
    // Appends the control's element of the skin description and hands its
    // images to the compile context: a skin file in the writing state, whose
    // Warnings() get a line per wrongly sized image
    // (such images are fitted, never refused). Runs on the compile thread and
    // changes nothing in the control.
    virtual void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const = 0;
    // Reads the control's element of a skin file as the host makes it out, from the
    // element and the sizes of the bitmaps its `image` children name. Writes nothing;
    // the importer and the skin viewer both read skin files through it.
    virtual void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) = 0;
    // Shows the control's properties; returns true when the user changed a
    // value. The base shows the "No properties" message box.
    virtual bool ShowProperties(CControlUi& ui);
    // Draws the current image (the base draws nothing).
    virtual void DrawImage(CDrawingSurface& surface) const;
    // Draws the control's own caption in place of the id label (the base draws nothing).
    virtual void DrawOwnLabel(CDrawingSurface& surface, ColorRef colour) const;
    // Reloads the images from the image folder by file time: a file whose time
    // did not change is not read again. Every state is tried; when a file cannot
    // be read, that state has no image and, after the others were done, the
    // first load message is raised as CMyException. The current image never
    // points at a discarded bitmap.
    virtual void RefreshImages();
    // The states among which the user picks the image shown in preview.
    virtual StateList GetDisplayStates() const;
    // What the project file stores of the control (the base: rectangle and lock),
    // and putting exactly that back.
    virtual CControlState CaptureState() const;
    virtual void RestoreState(const CControlState& state);

    // The image files the class writes, compiles and imports; the display
    // states except for the slider, whose display states are composites.
    virtual StateList GetImageFileStates() const { return GetDisplayStates(); }
    // The pixels of the images a compile hands over for this control were `rect` its
    // rectangle: each image file at the size the compile fits it to (and the size of the
    // default image a save writes). 0 for a control without images.
    virtual std::uint64_t CompiledImagePixels(const CRect& rect) const;

    // Extracts the images of a skin file's control element into the image folder
    // (for a class with images), then reads the element with the sizes written.
    void ImportFromSkin(CSkinFile& skinFile, const CXmlNode& element, const std::string& modeImageFolder);

    // --- Image operations shared by the classes
    // Saves `bitmap` as {imageFolder}/{state}.bmp unless that file exists or the
    // bitmap is empty.
    static void SaveImageIfMissing(std::string_view state, const CSkinBitmap& bitmap, const std::string& imageFolder);
    // Appends an `image` element for `state` and hands {mode image folder}/{id}/{state}.bmp
    // to the context, fitted to `required` (the control's rectangle when none).
    void WriteCompiledImage(std::string_view state, CSkinFile& context, CXmlNode& controlElement,
                            const std::string& modeImageFolder, const CRect* required = nullptr) const;
    // Writes every `image` child's bitmap to {imageFolder}/{image id}.bmp; returns
    // the size of the last one written, or 0 x 0. Refuses ids that are not plain
    // file names; skips bitmaps the skin file lacks.
    CSize ExtractImages(CSkinFile& skinFile, const CXmlNode& element, const std::string& imageFolder) const;
    // Extracts one `image` element; the size written, or nothing when the skin
    // file lacks the bitmap.
    std::optional<CSize> ExtractImage(CSkinFile& skinFile, const CXmlNode& image, const std::string& imageFolder) const;
    // Opens the image folder in the file explorer when it exists.
    void OpenImageFolder(CControlUi& ui) const;

    // --- Current state
    // The chosen display state; when none was chosen, the first display state.
    const std::string& GetCurrentState();
    // Chooses `name` when it is a display state; otherwise nothing changes.
    void SetCurrentState(std::string_view name);
    const CSkinBitmap* GetCurrentImage() const noexcept { return m_currentImage; }

    // --- Fields
    const std::string& GetId() const noexcept { return m_id; }
    const CRect& GetRect() const noexcept { return m_rect; }
    bool IsFixedWidth() const noexcept { return m_fixedWidth; }
    bool IsFixedHeight() const noexcept { return m_fixedHeight; }
    bool HasImages() const noexcept { return m_hasImages; }
    bool HasProperties() const noexcept { return m_hasProperties; }
    bool IsLocked() const noexcept { return m_locked; }
    void SetLocked(bool locked) noexcept { m_locked = locked; }
    bool IsPlaced() const noexcept { return m_placed; }
    void SetPlaced(bool placed) noexcept { m_placed = placed; }
    // The rectangle is the control's own: read from a file, or placed since. A
    // control without one still has the class's default rectangle at 0,0.
    bool HasPosition() const noexcept { return m_hasPosition; }
    void SetHasPosition(bool has) noexcept { m_hasPosition = has; }
    bool DrawsOwnLabel() const noexcept { return m_drawsOwnLabel; }
    CControlMode& GetMode() const noexcept { return m_mode; }
    const ImageMap& GetImages() const noexcept { return m_images; }
    const CSkinBitmap* GetImage(std::string_view state) const;
    // {mode image folder}/{id}
    std::string GetImageFolder() const;
    std::string GetImageFolder(const std::string& modeImageFolder) const;

protected:
    // Reads the `locked` attribute: exactly "true" locks.
    void LoadLocked(const CXmlNode& element);
    // Appends the `locked` attribute.
    void SaveLocked(CXmlNode& element) const;
    // Draws the current image, if there is one, centred on the rectangle;
    // transparent leaves the pixels of its corner colour unchanged.
    void DrawCurrentImageCentred(CDrawingSurface& surface, bool transparent) const;
    // Sets currentImage to the image of GetCurrentState, or none.
    void LookUpCurrentImage();
    // Brings images[name] up to date with {folder}/{name}.bmp by file time; true
    // when it changed. A file that cannot be read leaves no image under the name
    // and its message in `firstError` (unless one is there already). A file with
    // alpha is flattened onto the body where the image lies.
    bool SyncImage(ImageMap& images, const std::string& folder, std::string_view name,
                   std::optional<CMyException>& firstError) const;
    // Runs sync (which brings the images up to date, keeping the first load error)
    // with the current image let go, then looks it up again and raises that error.
    void SyncImages(const std::function<void(std::optional<CMyException>&)>& sync);
    // True when one of {imageFolder}/{state}.bmp does not exist.
    static bool AnyImageMissing(StateList states, const std::string& imageFolder);
    // Width and height of the rectangle, computed without overflow and limited to int.
    static int SafeWidth(const CRect& r) noexcept;
    static int SafeHeight(const CRect& r) noexcept;

    std::string m_id;
    CRect m_rect{0, 0, 64, 40};
    bool m_fixedWidth = false;
    bool m_fixedHeight = false;
    bool m_hasImages = false;
    bool m_hasProperties = false;
    bool m_locked = false;
    bool m_placed = false;
    bool m_hasPosition = false;
    bool m_drawsOwnLabel = false;
    CControlMode& m_mode;
    ImageMap m_images;
    const CSkinBitmap* m_currentImage = nullptr;
    std::string m_currentState;
};
