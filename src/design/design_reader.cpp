/*
 * Chooses the reader for a design file: a name ending in .ora or a zip signature selects
 * OpenRaster, and .svg is tried after that, so a zip named .svg is still read as OpenRaster.
 */
#include "design_reader.h"

#include <fstream>

#include "base/messages.h"
#include "base/text.h"
#include "io/file_system.h"

namespace {

// An OpenRaster file is a zip, which starts with a local file header.
bool StartsLikeZip(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    char head[4] = {};
    // A file shorter than four bytes fails the read and counts as no zip.
    return in.read(head, 4) && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

} // namespace

CDesign ReadDesign(const std::string& path)
{
    if (!FileExists(path))
        ThrowMessage(IDS_FILE_NOT_FOUND, path);
    const std::string lower = ToLowerAscii(path);
    const auto endsWith = [&](std::string_view s) { return lower.size() >= s.size() && lower.ends_with(s); };
    if (endsWith(".ora") || StartsLikeZip(path))
        return ReadOpenRasterDesign(path);
    if (endsWith(".svg"))
        return ReadSvgDesign(path);
    ThrowMessage(IDS_DESIGN_UNKNOWN_FORMAT, path);
}
