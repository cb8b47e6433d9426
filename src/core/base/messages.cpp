#include "base/messages.h"

#include <unordered_map>

namespace {

// Add new texts to the section of their area, with an id from that area's range.
// A list, not a map literal: a map would silently keep only one text of an id used twice,
// while the list lets the tests find such a clash.
const MessageEntry kMessages[] = {
        // --- Skin document
        {IDS_DESCRIPTION_NOT_FOUND, "<description /> element was not found."},
        {IDS_MODE_FOUND_WITH_EMPTY_ID, "Mode found with an empty identifier."},
        {IDS_MODES_WITH_SAME_ID, "Modes found with the same identifier."},
        {IDS_FILE_NOT_FOUND, "File \"%s\" was not found."},
        {IDS_MODE_ID_INVALID_CHAR, "Mode ID cannot contain \\ / * ? \" < > |"},
        {IDS_NO_MAIN_MENU, "No \"main_menu\" button found in skin mode \"%s\".\nWithout this button, you will not be able to access Auralis's main menu."},
        {IDS_NO_SKIN_MODES, "No skin modes."},
        {IDS_SKIN_ID_EMPTY, "Skin ID must not be empty."},
        {IDS_MODE_EXISTS, "A skin mode with this identifier already exists."},
        {IDS_SPECIFY_BODY_BITMAP, "Specify body bitmap."},
        {IDS_SPECIFY_MODE_ID, "Specify mode ID."},
        {IDS_COPYRIGHT_NOT_FOUND, "<copyright /> element was not found."},
        // --- Project storage frames
        {IDS_UNABLE_TO_COMPILE, "Unable to compile skin.\n\nReason:\n%s"},
        {IDS_UNABLE_TO_CREATE_PROJECT, "Unable to create new project.\n\nReason:\n%s"},
        {IDS_UNABLE_TO_LOAD_PROJECT, "Unable to load project file \"%s\".\n\nReason:\n%s"},
        {IDS_UNABLE_TO_SAVE_PROJECT, "Unable to save project.\n\nReason:\n%s"},
        // --- File system
        {IDS_CREATE_DIRECTORY_FAILED, "Unable to create directory \"%s\".\nSystem error %d in CreateDirectory (%s)"},
        {IDS_DELETE_FILE_FAILED, "Unable to delete file \"%s\".\nSystem error %d in DeleteFile (%s)"},
        {IDS_COPY_FILE_FAILED, "Unable to copy file \"%s\" to \"%s\".\nSystem error %d in CopyFile (%s)"},
        {IDS_MOVE_FILE_FAILED, "Unable to move/rename file \"%s\" to \"%s\".\nSystem error %d in MoveFile (%s)"},
        {IDS_WRITE_FILE_FAILED, "Unable to write file \"%s\".\nSystem error %d in WriteFile (%s)"},
        {IDS_READ_FILE_FAILED, "Unable to read file \"%s\".\nSystem error %d in ReadFile (%s)"},
        {IDS_WRITE_FILE_CREATE_FAILED, "Unable to write file \"%s\".\nSystem error %d in CreateFile (%s)"},
        {IDS_WRITE_FILE_REPLACE_FAILED, "Unable to write file \"%s\".\nSystem error %d in MoveFileEx (%s)"},
        {IDS_READ_FILE_OPEN_FAILED, "Unable to read file \"%s\".\nSystem error %d in CreateFile (%s)"},
        {IDS_OUT_OF_MEMORY, "Not enough memory to complete the operation."},
        {IDS_NOT_A_REGULAR_FILE, "Unable to read \"%s\".\nIt is not a regular file (it is a pipe, a device or a socket); only regular files are read."},
        {IDS_LINK_LEADS_OUTSIDE, "Unable to write into \"%s\".\nIt is a link to \"%s\", outside the project folder \"%s\". Replace the link with a folder of its own."},
        {IDS_XML_TOO_MANY_ATTRIBUTES, "Element <%s> has more than %d attributes."},
        {IDS_XML_TOO_MANY_ELEMENTS, "The document has more than %d elements."},
        // --- XML layer
        {IDS_XML_CREATE_FAILED, "System error %d in IXMLDOMDocumentPtr::CreateInstance (%s)"},
        {IDS_XML_LOADXML_FAILED, "IXMLDOMDocument::loadXML failed."},
        {IDS_XML_LOAD_FAILED, "IXMLDOMDocument::load failed (XML file is invalid)."},
        {IDS_XML_PACKNODE_FAILED, "PackNode failed."},
        {IDS_XML_PARSENODE_FAILED, "ParseNode failed."},
        {IDS_XML_UNABLE_TO_LOAD, "Unable to load XML file \"%s\"."},
        {IDS_XML_UNABLE_TO_SAVE, "Unable to save \"%s\"."},
        {IDS_XML_ERROR_PLACE, "Line %d, column %d: %s."},
        // --- Bitmaps
        {IDS_LOAD_BITMAP_FAILED, "Unable to load bitmap \"%s\".\nSystem error %d in LoadImage (%s)"},
        {IDS_SAVE_BITMAP_FAILED, "Unable to save bitmap \"%s\".\nSystem error %d in CreateFile (%s)"},
        {IDS_BITMAP_TOO_LARGE, "A bitmap of %d x %d pixels is too large."},
        {IDS_LOAD_BITMAP_UNREADABLE, "Unable to load bitmap \"%s\".\n%s"},
        {IDS_BMP_NOT_BMP, "The file is not a BMP file: it does not begin with \"BM\"."},
        {IDS_BMP_OS2_HEADER, "OS/2 2.x header (%d bytes) is not supported."},
        {IDS_BMP_UNKNOWN_HEADER, "An info header of %d bytes is not a BMP header kind."},
        {IDS_BMP_BITS, "%d bits per pixel are not supported."},
        {IDS_BMP_BITS_CORE, "%d bits per pixel are not supported with an OS/2 1.x header."},
        {IDS_BMP_COMPRESSION, "%s compression is not supported."},
        {IDS_BMP_COMPRESSION_UNKNOWN, "Compression %d is not supported."},
        {IDS_BMP_COMPRESSION_BITS, "%s compression needs %s bits per pixel, but the file has %d."},
        {IDS_BMP_SIZE, "A size of %d x %d pixels is not supported: each side must be 1 to %d pixels, and at most %d pixels in all."},
        {IDS_BMP_CUT_SHORT, "The file is cut short in its %s: %d bytes are needed from byte %d on, but the data ends at byte %d."},
        {IDS_BMP_CUT_SHORT_SOMEWHERE, "The file is cut short."},
        {IDS_BMP_BAD_INDEX, "A pixel uses colour number %d, but the colour table ends at number %d."},
        {IDS_BMP_PALETTE_TOO_LONG, "A colour table of %d entries is longer than any bitmap needs."},
        // --- Skin file, version resource, compiler, importer
        {IDS_UPDATE_RESOURCE_FAILED, "UpdateResource failed.\nSystem error %d (%s)"},
        {IDS_END_UPDATE_RESOURCE_FAILED, "EndUpdateResource failed.\nSystem error %d (%s)"},
        {IDS_BEGIN_UPDATE_RESOURCE_FAILED, "BeginUpdateResource failed.\nSystem error %d (%s)"},
        {IDS_CREATE_FILE_FAILED, "Unable to create file \"%s\".\nSystem error %d in CreateFile (%s)"},
        {IDS_LOAD_SKIN_FILE_FAILED, "Unable to load skin file \"%s\".\nSystem error %d in LoadLibrary (%s)"},
        {IDS_SKIN_DESCRIPTION_TOO_LONG, "The skin description is too long: %d characters (UTF-16 code units), but a skin file can hold at most %d."},
        {IDS_VERSION_NOT_FOUND, "The file \"%s\" has no version resource."},
        {IDS_VERSION_TOO_LARGE, "The version information is too large (a version resource holds at most 65,535 bytes)."},
        {IDS_SKIN_FILE_TOO_MANY_PIXELS, "The skin file claims more pixels than any skin holds: with bitmap \"%s\" (%d x %d pixels) its bitmaps, counted for each use, come to more than %d pixels."},
        {IDS_SKIN_TOO_MANY_PIXELS_BODY, "The body bitmap of skin mode \"%s\" is too large (%d x %d pixels): with it the skin's bitmaps, counted for each use, come to more than %d pixels, more than any skin holds."},
        {IDS_SKIN_TOO_MANY_PIXELS_CONTROL, "Control \"%s\" of skin mode \"%s\" is too large (%d x %d pixels): with its images the skin's bitmaps, counted for each use, come to more than %d pixels, more than any skin holds."},
        {IDS_SKIN_STRING_TOO_LONG, "String %d is too long: %d characters (UTF-16 code units), but a skin file can hold at most %d."},
        // --- Host catalog
        // --- Controls and control images
        {IDS_NO_PROPERTIES, "No properties"},
        {IDS_FIXED_SIZE_CONTROL, "Unable to add fixed-size control.\nIts size is greater than the size of the body bitmap."},
        {IDS_IMAGE_SIZE_WARNING, " : file is %d x %d but %d x %d is required"},
        {IDS_INVALID_IMAGE_ID, "Image \"%s\" of control \"%s\" cannot be extracted: its identifier is not a plain file name."},
        // --- Modes, skin, project
        {IDS_MODE_ID_NOT_A_FOLDER_NAME, "Mode ID \"%s\" cannot be used as a folder name.\nIt must not contain a colon or a control character, end in a dot or be a device name such as CON or COM1."},
        {IDS_MODE_ID_HASH, "Mode ID \"%s\" must not begin with \"#\".\nAuralis would read the names of its bitmaps as numbers."},
        {IDS_BODY_BITMAP_NOT_IN_SKIN_FILE, "Body bitmap \"%s\" of skin mode \"%s\" was not found in the skin file."},
        {IDS_BODY_BITMAP_UNREADABLE, "Body bitmap \"%s\" of skin mode \"%s\" is in the skin file but cannot be read.\n%s"},
        {IDS_BODY_BITMAPS_MISSING, "These body bitmaps are missing; their modes show a grey placeholder of the size their controls need, and saving the project writes it as the body bitmap:%s"},
        {IDS_VERSION_PART_TOO_LARGE, "Version \"%s\" cannot be stored in a skin file: each of its numbers must be at most %d."},
        {IDS_SAVE_AS_INSIDE_PROJECT, "Unable to save project into \"%s\".\nThe folder lies inside the current project folder \"%s\"."},
        {IDS_VERSION_WRITE_FAILED, "Unable to write the version information of \"%s\".\n%s"},
        {IDS_NOT_A_SKIN_FILE, "\"%s\" is not a valid Auralis skin file."},
        {IDS_IMPORT_SKIPPED, "Left out of the new project, as Auralis would leave it out:\n%s"},
        {IDS_IMPORT_LACKS_MAIN_MENU, "Skin mode \"%s\" has no \"main_menu\" button: the project cannot be compiled until one is placed."},
        {IDS_IMPORT_SKIPPED_ELEMENT, "skin mode \"%s\": <%s id=\"%s\">: %s"},
        {IDS_IMPORT_SKIPPED_IMAGE, "skin mode \"%s\": image \"%s\" of control \"%s\": the skin file has no bitmap \"%s\" (the first save writes a default image)"},
        {IDS_CHECK_IMAGE_MISSING, "Image \"%s\" is missing; saving the project writes its default image."},
        {IDS_REPLACE_SKIN_FILE_FAILED, "Unable to replace skin file \"%s\".\nSystem error %d in MoveFile (%s)"},
        // --- Designer shell and commands
        {IDS_PROGRAM_TITLE, "Auralis Skin Design Tool"},
        {IDS_MAIN_WINDOW_CREATION_FAILED, "Main window creation failed."},
        {IDS_SAVE_CURRENT_PROJECT, "Save current project?"},
        {IDS_REMOVE_MODE_PROMPT, "Remove mode?"},
        {IDS_UNABLE_TO_FIND_TUTORIAL, "Unable to find tutorial."},
        {IDS_FILTER_PROJECT, "Auralis Skin Project (%s)"},
        {IDS_FILTER_ALL_FILES, "All files (*.*)"},
        {IDS_ABOUT_LINE, "Auralis Skin Design Tool 6.1"},
        {IDS_OPEN_IN_DESKTOP_FAILED, "Unable to open \"%s\".\nNo program to open it with was found; open it from your file manager."},
        // --- Designer panes and dialogs
        {IDS_SPECIFY_PROJECT_NAME, "Specify project name."},
        {IDS_SPECIFY_SKIN_FILE, "Specify skin file."},
        {IDS_PROJECT_NAME_INVALID_CHAR, "Project name cannot contain \\ / * ? \" < > |"},
        {IDS_INVALID_LOCATION, "Invalid location."},
        {IDS_PROJECT_FOLDER_EXISTS, "Specify another project name.\nFolder \"%s\" already exists."},
        {IDS_FILTER_SKIN, "Auralis Skin (%s)"},
        {IDS_FILTER_BITMAPS, "Bitmaps (%s)"},
        {IDS_THUMB_SIZE_RANGE, "1 <= thumb width <= %d\n1 <= thumb height  <= %d"},
        {IDS_PROPERTIES_TITLE, "%s : properties"},
        {IDS_FONT_DESCRIPTION, "%s, %d, %s"},
        // --- Compile and preview commands, info dialogs
        {IDS_COMPILED_SUCCESSFULLY, "Compiled successfully."},
        {IDS_COMPILING, "Compiling..."},
        {IDS_WAIT_CAPTION, "Wait"},
        {IDS_PROGRESS_IMAGES, "%d of %d"},
        {IDS_IMPORTING, "Importing..."},
        {IDS_COMPILATION_WARNINGS_CAPTION, "Compilation warnings"},
        {IDS_COMPILATION_WARNINGS_ABOVE, "Invalid dimensions of the following images:"},
        {IDS_COMPILATION_WARNINGS_BELOW, "Compiled images have been truncated or filled using a transparent color."},
        {IDS_HOST_NOT_INSTALLED, "Auralis is not installed."},
        {IDS_HOST_STARTED, "Auralis has been started."},
        {IDS_HOST_START_FAILED, "Unable to start Auralis."},
        {IDS_HOST_OFFER_VIEWER, "The skin viewer draws the compiled skin as Auralis does. Preview the skin there instead?"},
        {IDS_HOST_OFFER_VIEWER_BUTTON, "Preview in skin viewer"},
        // --- Skin viewer
        {IDS_VIEWER_SKIP_ELEMENT, "not a control element"},
        {IDS_VIEWER_SKIP_UNKNOWN_ID, "the host has no control of this id"},
        {IDS_VIEWER_SKIP_REPEATED, "the mode places this control already"},
        {IDS_VIEWER_NO_SUCH_MODE, "There is no skin mode \"%s\" in \"%s\"."},
        {IDS_VIEWER_USAGE, "usage: auralis-skin-designer --view SKIN.dll [MODE]\n"
                           "       auralis-skin-designer --render SKIN.dll MODE OUT.png [--state normal|hover|pressed|checked|disabled]"},
        {IDS_VIEWER_BAD_STATE, "Unknown state \"%s\": use normal, hover, pressed, checked or disabled."},
        {IDS_VIEWER_WRITE_IMAGE_FAILED, "Unable to write image file \"%s\"."},
        {IDS_VIEWER_TOO_LARGE, "Skin mode \"%s\" is too large to draw (%d x %d pixels)."},
        {IDS_VIEWER_NO_MODES, "\"%s\" has no skin modes."},
        // --- Command-line tool
        {IDS_CLI_USAGE, "usage: auralis-skin %s"},
        {IDS_CLI_PROJECT_EXISTS, "Project folder \"%s\" already exists."},
        {IDS_PROJECT_NAME_NOT_A_FOLDER, "Project name \"%s\" cannot be used as a folder name."},
        {IDS_PROJECT_NAME_TOO_LONG, "Project name is too long.\nWith \".ausp\" it makes a file name of %d bytes; at most %d fit."},
        {IDS_CLI_COMPILED, "Compiled successfully: %s"},
        {IDS_CLI_WARNINGS_HEAD, "Invalid dimensions of the following images:"},
        {IDS_CLI_WARNINGS_FOOT, "Compiled images have been truncated or filled using a transparent color."},
        {IDS_CLI_IMPORTED, "Created project %s"},
        {IDS_CLI_CHECK_OK, "%s: no problems found."},
        {IDS_CLI_CHECK_SUMMARY, "%s: %d error(s), %d warning(s)."},
        // --- Layered designs
        {IDS_DESIGN_SKIPPED, "Left out of the design \"%s\": %s."},
        {IDS_DESIGN_SKIP_NO_BODY, "no layer labelled \"body\" in it"},
        {IDS_DESIGN_SKIP_UNKNOWN, "not a control of the host"},
        {IDS_DESIGN_SKIP_REPEATED, "the mode has this control already"},
        {IDS_DESIGN_SKIP_STATE, "not an image state of the control"},
        {IDS_DESIGN_SKIP_EMPTY, "draws nothing"},
        {IDS_DESIGN_SKIP_OUTSIDE, "outside the body"},
        {IDS_DESIGN_NO_MODES, "\"%s\" holds no skin mode: a mode is a top-level layer holding a layer labelled \"body\"."},
        {IDS_DESIGN_EMPTY_BODY, "The body of skin mode \"%s\" draws nothing."},
        {IDS_DESIGN_READ_FAILED, "Unable to read design \"%s\".\n%s"},
        {IDS_DESIGN_UNKNOWN_FORMAT, "\"%s\" is no layered design: use an SVG drawing (.svg) or an OpenRaster file (.ora)."},
        {IDS_DESIGN_TOO_MANY_PIXELS, "The design needs more than %d pixels: at layer \"%s\" (%d x %d pixels)."},
        {IDS_DESIGN_EXTERNAL_REFERENCE, "The design refers to \"%s\" outside itself; embed the image in the design instead."},
        {IDS_DESIGN_NOT_ORA, "It is not an OpenRaster file: %s"},
        {IDS_DESIGN_NO_ENTRY, "It has no \"%s\"."},
        {IDS_DESIGN_ENTRY_TOO_LARGE, "Its part \"%s\" is too large."},
        {IDS_DESIGN_BAD_IMAGE, "Its image \"%s\" cannot be read."},
        {IDS_DESIGN_BAD_SVG, "It is not a valid SVG drawing."},
        {IDS_DESIGN_TOO_LARGE, "Its canvas of %d x %d pixels is too large."},
        {IDS_DESIGN_UPDATED, "Updated from the design: %d image file(s), %d control(s)."},
        {IDS_DESIGN_UP_TO_DATE, "The project is up to date with the design."},
        {IDS_DESIGN_NEW_MODES, "Not taken from the design, since another skin mode of the project uses their folder: %s."},
        {IDS_SPECIFY_DESIGN_FILE, "Specify design file."},
        {IDS_FILTER_DESIGNS, "Layered designs (%s)"},
        {IDS_DESIGN_UPDATE_FAILED, "Unable to update from the design.\n\nReason:\n%s"},
        {IDS_DESIGN_STEP, "Update from design"},
        {IDS_DESIGN_MODES_ADDED, "Skin modes added: %s."},
        {IDS_DESIGN_DROPPED, "Removed, since the design no longer has them: %s."},
        {IDS_DESIGN_MODES_REMOVED, "Skin modes removed, since the design no longer has them: %s."},
        {IDS_DESIGN_MODES_KEPT, "Kept, though the design no longer has them, since they hold controls placed by hand (they no longer follow the design): %s."},
        {IDS_CLI_DESIGN_UNSUPPORTED, "This build of auralis-skin reads no layered designs: it was built without Qt Svg or libzip."},
        // --- Images brought into and out of the designer
        {IDS_IMAGE_READ_FAILED, "Unable to load image \"%s\".\n%s"},
        {IDS_IMAGE_MODE_NOT_SAVED, "Save the project before changing the images of skin mode \"%s\":\nits folder still has the mode's previous name."},
        {IDS_REPLACE_BODY_PROMPT, "Replace the body bitmap of skin mode \"%s\" with \"%s\"?"},
        {IDS_IMAGE_EDITOR_START_FAILED, "Unable to start the image editor \"%s\" for \"%s\".\nChoose another one in Edit > Options..."},
        {IDS_IMAGE_OPEN_FAILED, "Unable to open \"%s\" with the desktop's program for BMP files.\nChoose an image editor in Edit > Options..."},
        {IDS_IMAGE_FILE_MISSING, "Image file \"%s\" does not exist yet.\nSave the project to write the control's default images, or load an image into the state."},
        {IDS_DROP_NO_STATE_NAMES, "Name the files after the image states of \"%s\" to drop several at once: %s."},
        {IDS_DROP_ONE_BODY, "Drop a single image file to replace the body bitmap."},
        {IDS_FILTER_IMAGES, "Images (%s)"},
        {IDS_DROP_NOT_STATES, "Not loaded, because their names are no image state of \"%s\": %s"},
        // --- Editing tools
        {IDS_PASTE_ALREADY_PLACED, "\"%s\" is placed in skin mode \"%s\" already, so it was not pasted."},
        {IDS_PASTE_TOO_LARGE, "\"%s\" was not pasted: its fixed size is greater than the size of the body bitmap."},
        {IDS_PASTE_NOTHING, "The clipboard holds no controls."},
        {IDS_KEPT_INSIDE_BODY, "Kept inside the body bitmap (%d x %d)."},
        {IDS_KEPT_INSIDE_BUDGET, "Kept within the images' limit of %d pixels."},
        {IDS_IMPORTED_LOCKED, "Every control of the imported skin is locked, where the skin file put it. Edit > Whole controls > Unlock all frees them."},
        {IDS_HELP_NOT_FOUND, "\"%s\" not found."},
        {IDS_COPY_LAYOUT_DONE, "%d controls placed in skin mode \"%s\"."},
        {IDS_KEPT_INSIDE_SLIDER, "The thumb is kept inside the slider (%d x %d)."},
};

// Gives the index from id to text that MessageText searches. It holds views of the literals in
// kMessages, so building it copies no characters of the texts. Its iteration order is unspecified
// and it has one text per id, so code that needs the written order or wants to see repeated ids
// must go through AllMessages instead.
const std::unordered_map<int, std::string_view>& Table()
{
    // A static local is initialised once, when control first gets here, and the language makes
    // other threads wait until that is done. Building it on first use also means that a message
    // can be looked up while other static objects are still being constructed, whatever the order
    // of the source files. Being const, it can then be read from several threads without a lock.
    static const std::unordered_map<int, std::string_view> table = [] {
        std::unordered_map<int, std::string_view> t;
        // emplace does nothing when the key is present, so of two entries with the same id the
        // earlier one in the list wins. With {7, "a"} followed by {7, "b"}, id 7 gives "a" and no
        // error is raised. Using t[e.id] = e.text here would turn that round and let the last one
        // win.
        for (const MessageEntry& e : kMessages)
            t.emplace(e.id, e.text);
        return t;
    }();
    // The reference is to the static map itself, so a call after the first costs no copy and no
    // rebuild.
    return table;
}

} // namespace

// Exposes the list itself rather than the index, so an id used twice shows up twice here, whereas
// Table() has already dropped the second text. A check for clashing ids has to use this function,
// since comparing results of MessageText could not reveal one. The span takes its length from the
// array type, so adding an entry needs no count to be updated.
std::span<const MessageEntry> AllMessages()
{
    return kMessages;
}

// Looks the id up in the index and returns the text as written, with placeholders and any doubled
// percent signs still in it; only FormatText resolves those. An id that is in the enum but has no
// entry in kMessages is treated like any unknown number: there is no assertion, the result is
// empty, and FormatMessage then gives an empty string whatever arguments it got. A new id
// therefore needs both its enum line and its list entry.
std::string_view MessageText(int id)
{
    const auto& table = Table();
    // find leaves the map alone when the id is missing. The map is const, so operator[], which
    // inserts an empty entry for an unknown key, would not even compile here.
    const auto it = table.find(id);
    // The default view for an unknown id has length 0 and a null data pointer, so callers should
    // test empty() and not treat data() as a C string. For a known id the view is copied out; it
    // points at the literal, not into the map.
    return it == table.end() ? std::string_view() : it->second;
}

// Walks the format once from left to right, copying ordinary characters and replacing each %d or
// %s by the next argument. "%d of %d" with 3 and 12 becomes "3 of 12". Arguments are matched by
// position alone, so rewording a message in a way that swaps its placeholders means changing the
// argument order at every call too. Widths, flags and precision are not understood. Too few or too
// many arguments are tolerated: a placeholder without one vanishes, and surplus ones are ignored.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string out;
    // Only saves reallocations. The 32 extra bytes are headroom for the arguments, so the 8
    // characters of "%d of %d" reserve 40 bytes; a longer result, such as one with a full path in
    // it, simply makes the string grow.
    out.reserve(format.size() + 32);
    // Points at the argument the next placeholder will take. It moves only when a placeholder uses
    // one up, so ordinary text and "%%" leave it where it is.
    auto next = args.begin();
    // The index runs over the format and not over the output, which is why a file name such as
    // "50%d.bmp" passed as an argument comes out unchanged. Going byte by byte is fine for UTF-8
    // text, because the byte of '%' does not occur inside a multi-byte character.
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The second test covers a '%' that is the last character: it has no conversion letter
        // after it, so it is copied as it is, and "50%" stays "50%". It also guarantees that
        // reading format[i + 1] below stays inside the view.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char conversion = format[i + 1];
        // "%%" writes one percent sign and takes no argument. The extra step of i passes over the
        // second '%', which would otherwise be read as the start of a new placeholder: in "%%d" it
        // would pair with the 'd' and consume an argument, while the right result is "%d" as plain
        // text.
        if (conversion == '%') {
            out += '%';
            ++i;
        } else if (conversion == 'd' || conversion == 's') {
            // Steps over the conversion letter, and has to come before the check for a missing
            // argument. If it came after, the continue would leave the letter to be copied as
            // ordinary text, and "%d of" without arguments would give "d of" instead of " of".
            ++i;
            // The end of the list must not be dereferenced, so this check precedes any use of
            // next. With "%d of %d" and the single argument 3 the result is "3 of ": the text
            // around the empty placeholder is kept.
            if (next == args.end())
                continue; // a missing argument leaves nothing
            // The type held by the argument decides how it is written, not the letter in the
            // format, so a text passed for %d is still inserted as text and a number passed for %s
            // as digits. The variant has just two alternatives, so when get_if gives null the
            // argument is a string. Numbers are plain decimal without grouping: 65535 gives
            // "65535". The header's ToFormatArg turns integral and enum values into numbers, so a
            // single char arrives as its code, not as a letter.
            if (const auto* n = std::get_if<long long>(&*next))
                out += std::to_string(*n);
            else
                out += std::get<std::string>(*next);
            // %d and %s draw from the same sequence. In the text for a failed copy, the two paths,
            // the error number and the system's description are taken one after another in exactly
            // that order.
            ++next;
        } else {
            // For any other letter just the '%' is written, and i is not moved on further, so the
            // next round handles the following character normally. "5% off" stays as it is, and
            // "%x%d" with 7 gives "%x7", the argument still going to the first real placeholder.
            out += c;
        }
    }
    return out;
}
