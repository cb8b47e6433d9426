#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "io/xml_node.h"

class CControlMode;
class CSkinControl;

// Controls copied out of a skin mode: what the clipboard carries between modes
// and between designer windows. The text form is XML: a `skincontrols` root
// (attribute `mode`, the mode copied from) holding each control's element as
// the project file has it, and after it an `images` element (`control` = id)
// whose `image` children carry a state and the bytes of its BMP file in base64.
//
//   <skincontrols mode="Full">
//     <button id="play" rect="10,5,24,16" locked="false"/>
//     <images control="play"><image state="normal" bmp="Qk02..."/></images>
//   </skincontrols>
inline constexpr const char* kControlsMimeType = "application/x-auralis-skin-controls";

struct CCopiedImage {
    std::string state;
    std::vector<std::uint8_t> bmp; // the whole BMP file
};

struct CCopiedControl {
    std::string id;
    std::unique_ptr<CXmlNode> element; // the project file's element
    std::vector<CCopiedImage> images;
};

struct CCopiedControls {
    std::string sourceMode;
    std::vector<CCopiedControl> controls;
};

// The most a parsed clipboard text may hold: its length, and the pixels of all its
// images together (as many as an imported skin may decode).
inline constexpr std::size_t kMaxClipboardText = 256u << 20;
inline constexpr std::uint64_t kMaxClipboardPixels = 64ull * 1000 * 1000;

// The controls with their elements and the image files that exist of their states
// (files that cannot be read are left out). Reads, never writes.
CCopiedControls CopyControls(const CControlMode& mode, std::span<CSkinControl* const> controls);

// The text form above.
std::string FormatCopiedControls(const CCopiedControls& copied);

// Reads a text another program may have written. Nothing when it is not the form
// above; otherwise the controls it names by one of the eight element names with an
// id, each id once; image states that are not plain file names, bytes that are not
// base64 or not a readable BMP, and images past the pixel limit are left out.
std::optional<CCopiedControls> ParseCopiedControls(std::string_view text);

// What pasting into a mode did.
struct CPasteResult {
    struct File {
        std::string path; // {target image folder}/{state}.bmp
        const std::vector<std::uint8_t>* bytes;
    };
    std::vector<CSkinControl*> placed; // in clipboard order
    std::vector<File> files;           // the copied images to write for them
    std::vector<std::string> messages; // one per control refused
    CPoint offset;                     // how far they were moved off their places
};

// Places each copied control that the target mode has and has not placed yet:
// reads its element into the target's control (LoadFromProject), limits it to
// the body as adding a control does, and appends it to the placed list. All land
// where they were, moved together by (10, 10) steps while that spot overlaps a
// control placed before, as far as the body allows. A placed one, and a fixed-size
// one larger than the body, is refused with a message. Writes no file: the image
// files to write are listed, named by the target's own ids and image states only.
// With `samePlaces` (copying a whole layout) nothing is offset and controls the
// target has placed already are passed over without a message.
CPasteResult PasteControls(CControlMode& target, const CCopiedControls& copied, bool samePlaces = false);
