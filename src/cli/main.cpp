// auralis-skin: the designer's core from a terminal.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/messages.h"
#include "cli_commands.h"

namespace {

void Usage(std::ostream& out)
{
    out << "usage: auralis-skin COMMAND [ARGS]\n"
           "\n"
           "commands:\n";
    for (const CliCommand& c : CliCommands())
        out << "  " << c.usage << "\n      " << c.help << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        Usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::string name = args[0];
    args.erase(args.begin());
    for (const CliCommand& c : CliCommands()) {
        if (name != c.name)
            continue;
        try {
            return c.run(args, std::cout, std::cerr);
        } catch (const CMyException& e) {
            std::cerr << e.Text() << "\n";
            return 1;
        } catch (const std::bad_alloc&) {
            std::cerr << FormatMessage(IDS_OUT_OF_MEMORY) << "\n";
            return 1;
        }
    }
    std::cerr << "auralis-skin: unknown command \"" << name << "\"\n";
    Usage(std::cerr);
    return 2;
}
