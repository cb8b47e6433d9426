#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "controls/image_flattening.h"
#include "document/skin_mode.h"
#include "io/skin_bitmap.h"

// A layered design (an SVG drawing, an OpenRaster file) as its reader hands it
// over: a tree of labelled layers, each with where it draws and, down to the
// image states, its own rendering. Nothing here knows the file format.
struct CDesignLayer {
    std::string label;
    bool isGroup = false;
    // Where the layer draws, in design pixels (right and bottom exclusive); empty
    // when it draws nothing.
    CRect box;
    // The rendering of this layer alone, whatever its visibility, `box` sized.
    // Readers fill it for the layers of a mode and their children.
    CArgbPixels image;
    std::vector<CDesignLayer> children; // the first is on top
};

struct CDesign {
    std::vector<CDesignLayer> layers; // top-level layers, the first on top
};

// The most pixels a design's readers render, all images counted: the same
// budget as the import of a skin file.
inline constexpr std::uint64_t kMaxDesignPixels = 64ull * 1000 * 1000;

// One image of a control, flattened into the project's 24-bit form.
struct CDesignImage {
    std::string state;
    CBitmapPixels pixels;
};

struct CDesignControl {
    std::string id;
    CRect rect; // on the body
    std::optional<CSize> thumb; // sliders: the size of the thumb images
    std::vector<CDesignImage> images;
};

struct CDesignMode {
    std::string id;
    CBitmapPixels body;
    std::vector<CDesignControl> controls; // in the design's order, the top one first
};

// What a design says of a skin: its modes, bodies, placed controls and their
// images, ready to be written as a project's bitmaps.
struct CDesignSkin {
    std::vector<CDesignMode> modes;
    // "Full/notes (...)": everything of the design that was left out, and why.
    std::vector<std::string> skipped;
};

// Reads the skin out of a design: each top-level layer holding a layer labelled
// "body" is a mode named by its label; each other layer of a mode labelled with a
// control id of the host is that control, at its box relative to the body's, a
// group holding one layer per image state, a single layer being the control's
// first state (normal for buttons). Images are cut to the control's rectangle
// (a slider's thumbs to the thumbs' box) and flattened as loaded images are:
// soft edges onto the body under them. Labels that are none of these, and
// controls not inside the body, are left out and listed in `skipped`. Raises
// CMyException when the design holds no mode, for mode ids that cannot name a
// folder and for modes that would share one.
CDesignSkin MapDesign(const CDesign& design, const std::string& designPath);

// The one warning listing what MapDesign left out, or an empty text.
std::string DesignSkippedWarning(const CDesignSkin& skin, const std::string& designPath);

// Places the design's control in `mode` at its rectangle (a slider with its thumb
// size) and writes its images into the control's image folder, replacing the
// files there. Raises CMyException.
void ApplyDesignControl(CSkinMode& mode, const CDesignControl& control);

class CSkin;
class CSkinControl;

// What reading the design again changes in an open project, as a plan the designer
// applies as one undo step:
// - the controls to place, move or resize (with a slider's thumb size), and those to
//   take off because the design dropped them: only controls the design placed
//   (CDesignOrigin), never one the user placed by hand;
// - the image files whose bytes differ from the design's (new modes' files included);
// - the modes the design gained, built here and not yet in the skin, and the modes it
//   dropped: removed when they hold nothing but what came from the design, otherwise
//   kept (they stop following the design);
// - what each mode now takes from the design.
// A design mode follows the project mode made from its layer, else the one whose
// folder its id names.
struct CDesignUpdate {
    struct Control {
        CSkinMode* mode;
        CSkinControl* control;
        CRect rect;
        std::optional<CSize> thumb;
        bool place = false;
        bool remove = false; // dropped by the design: taken off the body
    };
    struct File {
        std::string path;
        std::vector<std::uint8_t> bytes;
    };
    struct Origin {
        CSkinMode* mode;
        std::optional<CDesignOrigin> origin;
    };
    std::vector<Control> controls;
    std::vector<File> files;
    std::vector<std::unique_ptr<CSkinMode>> addedModes;
    std::vector<CSkinMode*> removedModes;
    std::vector<std::string> keptModes;
    // Design modes that cannot be added: another mode of the project uses their folder.
    std::vector<std::string> newModes;
    std::vector<Origin> origins;

    CDesignUpdate();
    CDesignUpdate(CDesignUpdate&&) noexcept;
    CDesignUpdate& operator=(CDesignUpdate&&) noexcept;
    ~CDesignUpdate();

    bool IsEmpty() const noexcept
    {
        return controls.empty() && files.empty() && addedModes.empty() && removedModes.empty() && origins.empty();
    }
};
// Raises CMyException when a new mode cannot be built.
CDesignUpdate PlanDesignUpdate(const CSkin& skin, const CDesignSkin& design);

// What an applied update changed, for the status bar: counts, then the modes and
// controls added, removed and kept.
std::string DescribeDesignUpdate(const CDesignUpdate& update);
