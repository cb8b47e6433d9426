#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// One subcommand of auralis-skin. `run` returns the exit code; failures of the
// core arrive as CMyException and are printed by main.
struct CliCommand {
    const char* name;
    const char* usage;
    const char* help;
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)> run;
};

// Every subcommand, in the order the usage text lists them.
const std::vector<CliCommand>& CliCommands();

// Each subcommand lives in its own file and registers here.
int RunCatalogCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImportDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The absolute LOCATION of a project NAME about to be made there, after refusing a name
// that is not one folder and a project folder that exists already.
std::string NewProjectLocation(const std::string& location, const std::string& name);
