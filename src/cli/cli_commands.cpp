/*
 * Holds the one table of subcommands that main works from: it prints the usage and help of each
 * row, and runs the row whose name equals the first argument, passing on the arguments after it. A
 * command without a row here is unknown to the program, even when its function exists.
 */
#include "cli_commands.h"

const std::vector<CliCommand>& CliCommands()
{
    // Built on the first call and never changed, so the returned reference stays valid until exit.
    static const std::vector<CliCommand> commands = {
        {"compile", "compile PROJECT.ausp",
         "Save the project (writing missing default images), then compile it into {project folder}/{name}.dll.",
         RunCompileCommand},
        {"import", "import SKIN.dll LOCATION NAME",
         "Create the project NAME in the folder LOCATION from a skin file and save its project file.", RunImportCommand},
        {"import-design", "import-design DESIGN LOCATION NAME",
         "Create the project NAME in the folder LOCATION from a layered design (SVG or OpenRaster): a mode per "
         "top-level layer, its body and controls from the layers labelled body and with control ids.",
         RunImportDesignCommand},
        {"check", "check PROJECT.ausp",
         "Report, without writing into the project, what compiling it would fail on or warn about.", RunCheckCommand},
        {"catalog", "catalog", "Print the host's skinnable controls, one per line, tab-separated.", RunCatalogCommand},
        {"info", "info SKIN.dll",
            "Print what a skin file holds: version information, one line per bitmap with its size, and the skin description.",
            RunInfoCommand},
    };
    return commands;
}
