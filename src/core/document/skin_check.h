#pragma once

#include <string>
#include <vector>

// What compiling a project would refuse (errors) or fit and report (warnings).
struct CSkinCheckReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Loads the project file and reports, without writing anything,
// what the compile command (save, then compile) would fail on or warn about:
// missing images (which the save writes as defaults), images of the wrong size,
// modes without main_menu, an empty skin id, a skin description too long for
// the skin file, a skin over the pixel budget, folders that are links leading
// outside the project. Nothing is written anywhere and nothing is copied: the
// compile's walk reads the project's own files. A project that cannot be loaded
// raises CMyException with the load message.
CSkinCheckReport CheckProject(const std::string& projectFilePath);
