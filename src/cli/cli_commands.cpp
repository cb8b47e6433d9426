#include "cli_commands.h"

const std::vector<CliCommand>& CliCommands()
{
    static const std::vector<CliCommand> commands = {
        {"catalog", "catalog", "Print the host's skinnable controls, one per line, tab-separated.", RunCatalogCommand},
    };
    return commands;
}
