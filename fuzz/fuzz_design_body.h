// Hostile layered designs: reading one (and mapping it to a skin) never fails other
// than with a message, within the readers' memory budget. The bytes go through a
// file, as the readers take a path; the extension picks the reader.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QGuiApplication>

#include <unistd.h>

#include "base/my_exception.h"
#include "design_reader.h"
#include "document/skin_design.h"

// Fontconfig's caches, made once when a drawing first asks for a font, live until the
// process ends (the tests suppress them the same way: tests/lsan.supp).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\n";
}

namespace fuzz_design {

inline void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Text in SVG drawings needs a QGuiApplication; warnings about broken drawings are
// only noise here.
inline void Start()
{
    static int argc = 1;
    static char name[] = "fuzz_design";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet);
    static QGuiApplication app(argc, argv);
}

inline void Read(const std::uint8_t* data, std::size_t size, const char* extension)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("auralis-fuzz-design-" + std::to_string(::getpid()) + extension);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        const CDesign design = ReadDesign(file.string());
        const CDesignSkin skin = MapDesign(design, file.string());
        (void)DesignSkippedWarning(skin, file.string());
    } catch (const CMyException&) {
        // Refused with a message: what a broken design must give.
    }
}

} // namespace fuzz_design
