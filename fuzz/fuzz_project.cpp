// Project files from anywhere: loading one never fails other than with a message,
// every mode it yields lives in its own folder directly inside bitmaps/, and checking
// it (pixel budget and links included) writes nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/my_exception.h"
#include "io/skin_bitmap.h"
#include "io/file_system.h"
#include "document/skin.h"
#include "document/skin_check.h"

namespace fs = std::filesystem;

namespace {

// Counts files and folders at all depths. A failed step ends the walk with the count so far
// instead of throwing.
std::size_t EntriesBelow(const fs::path& folder)
{
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        ++n;
    return n;
}

const fs::path& Project()
{
    // Built on the first call and kept for the whole process, so inputs differ only in P.ausp; the
    // process id keeps parallel fuzzers out of each other's folder.
    static const fs::path folder = [] {
        const fs::path p = fs::temp_directory_path() / ("auralis-fuzz-project-" + std::to_string(::getpid())) / "P";
        for (const char* id : {"A", "B", "Full", "Compact", "normal"}) {
            fs::create_directories(p / "bitmaps" / id);
            CSkinBitmap body;
            body.CreateFilled(64, 48, MakeColor(1, 2, 3));
            body.SaveFile((p / "bitmaps" / id / "body.bmp").string());
        }
        return p;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& project = Project();
    {
        // The block closes the stream before LoadProject reads the file, and trunc drops the rest
        // of a longer earlier input.
        std::ofstream out(project / "P.ausp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const auto skin = CSkin::LoadProject(project.string(), "P.ausp");
        const fs::path bitmaps = project / "bitmaps";
        for (const auto& [id, mode] : skin->Modes()) {
            // Normalising resolves the dots without touching the disk: an id of ".." leaves
            // bitmaps, and "A/B" has bitmaps/A as its parent, so both abort below.
            const fs::path folder = fs::path(JoinPath(bitmaps.string(), id)).lexically_normal();
            if (folder.parent_path() != bitmaps.lexically_normal() || !IsSafeFolderName(id))
                std::abort();
        }
        (void)skin->CountPixels();
        // Counted after P.ausp is written and loaded, so a difference points to CheckProject.
        const std::size_t before = EntriesBelow(project);
        (void)CheckProject((project / "P.ausp").string());
        if (EntriesBelow(project) != before)
            std::abort(); // a check wrote something
    } catch (const CMyException&) {
    }
    return 0;
}
