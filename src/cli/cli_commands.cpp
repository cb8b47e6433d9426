#include "cli_commands.h"

const std::vector<CliCommand>& CliCommands()
{
    static const std::vector<CliCommand> commands = {
        {"catalog", "catalog", "Print the host's skinnable controls, one per line, tab-separated.", RunCatalogCommand},
        {"info", "info SKIN.dll",
            "Print what a skin file holds: version information, one line per bitmap with its size, and the skin description.",
            RunInfoCommand},
    };
    return commands;
}
