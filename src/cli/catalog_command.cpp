#include "cli_commands.h"

int RunCatalogCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    err << "catalog: not available yet\n";
    return 1;
}
