#include <ostream>

#include "base/messages.h"
#include "cli_commands.h"
#include "container/skin_file.h"
#include "container/version_info.h"

// auralis-skin info SKIN.dll: what a skin file (or any PE file with resources) holds.
int RunInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "usage: auralis-skin info SKIN.dll\n";
        return 2;
    }
    const std::string& path = args[0];
    CSkinFile skin;
    skin.OpenForReading(path); // the loader's message when it is no PE file

    CVersionInfo version;
    version.Read(path);
    if (version.HasResource()) {
        out << "File version: " << version.FileVersionText() << "\n";
        for (const CVersionInfo::StringTable& table : version.Tables()) {
            for (const CVersionInfo::StringEntry& s : table.strings)
                out << "Version string " << table.key << " " << s.key << ": " << s.value << "\n";
        }
    } else {
        out << "File version: none\n";
    }
    for (const std::string& name : skin.BitmapNames()) {
        // The header's size: decoding every bitmap only to print its size would take
        // seconds on a file whose few bytes claim gigapixels.
        if (const std::optional<CSize> size = skin.GetBitmapSize(name))
            out << "Bitmap " << name << " " << size->cx << "x" << size->cy << "\n";
        else
            out << "Bitmap " << name << " unreadable\n";
    }
    // The description is XML text of many lines, so it comes last.
    out << "Description:\n" << skin.GetString(0) << "\n";
    return 0;
}
