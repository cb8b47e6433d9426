/*
 * Handles the command lines that bypass the main window. The platform is prepared from raw argv
 * first; later the argument list, without the program name, is checked and run. Rendering turns
 * state text into a look, then loads the model, decodes one mode and writes a PNG, while viewing
 * opens a window and enters the event loop. Failures travel as exceptions up to
 * RunViewerCommandLine, which turns them into exit codes.
 */
#include "viewer/viewer_command_line.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <QApplication>
#include <QDir>
#include <QImageWriter>

#include "base/messages.h"
#include "model/message_box.h"
#include "document/skin_file_model.h"
#include "viewer/skin_renderer.h"
#include "viewer/skin_viewer_window.h"

namespace {

void PrintError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

void PrepareViewerPlatform(int argc, char** argv)
{
    // Only argv[1] counts, matching arguments[0] in IsViewerCommandLine, where the program name is
    // already gone.
    if (argc >= 2 && std::strcmp(argv[1], "--render") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        UseSystemFontsOffscreen();
    }
}

void UseSystemFontsOffscreen()
{
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("WINDIR");
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !windows.isEmpty())
        qputenv("QT_QPA_FONTDIR", QDir(windows).filePath(QStringLiteral("Fonts")).toLocal8Bit());
#endif
}

bool IsViewerCommandLine(const QStringList& arguments)
{
    return !arguments.isEmpty() && (arguments[0] == u"--view" || arguments[0] == u"--render");
}

void RenderSkinFile(const QString& skinFile, const QString& mode, const QString& outFile, const QString& state)
{
    // The state is checked before the file is read, so a bad state is reported even when the skin
    // file is missing.
    const std::optional<ViewerLook> look = ParseViewerLook(state.toStdString());
    if (!look)
        ThrowMessage(IDS_VIEWER_BAD_STATE, state.toStdString());
    CSkinFileModel model = CSkinFileModel::Load(skinFile.toStdString());
    // This pointer must point into the array behind model.Modes(): subtracting data() from it
    // gives the index to decode, 2 for the third mode.
    const CViewerMode* found = model.FindMode(mode.toStdString());
    if (!found)
        ThrowMessage(IDS_VIEWER_NO_SUCH_MODE, mode.toStdString(), skinFile.toStdString());
    // Only this mode's pixels are decoded.
    const CViewerMode* shown = &model.DecodeMode(static_cast<std::size_t>(found - model.Modes().data()));
    CSkinRenderer renderer;
    const QImage picture = renderer.Render(*shown, CViewerState::ForLook(*shown, *look));
    QImageWriter writer(outFile, "png");
    if (!writer.write(picture))
        ThrowMessage(IDS_VIEWER_WRITE_IMAGE_FAILED, outFile.toStdString());
}

int RunViewerCommandLine(const QStringList& arguments)
{
    const auto usage = [] {
        PrintError(FormatMessage(IDS_VIEWER_USAGE));
        return 2;
    };
    if (arguments.value(0) == u"--render") {
        QString state = QStringLiteral("normal");
        QStringList rest = arguments.mid(1);
        // The option may stand anywhere after --render. With `a.dll --state hover main out.png`,
        // at is 1, and removing two items leaves the three positional ones. A second --state stays
        // in the list and fails the size check.
        const qsizetype at = rest.indexOf(QStringLiteral("--state"));
        if (at >= 0) {
            if (at + 1 >= rest.size())
                return usage();
            state = rest[at + 1];
            rest.remove(at, 2);
        }
        if (rest.size() != 3)
            return usage();
        try {
            RenderSkinFile(rest[0], rest[1], rest[2], state);
        } catch (const CMyException& e) {
            PrintError(e.Text());
            return 1;
        } catch (const std::bad_alloc&) {
            PrintError(FormatMessage(IDS_OUT_OF_MEMORY));
            return 1;
        }
        return 0;
    }
    // The counts include the switch itself; without a MODE, value(2) yields an empty string.
    if (arguments.size() != 2 && arguments.size() != 3)
        return usage();
    CSkinViewerWindow* window = nullptr;
    try {
        window = CSkinViewerWindow::Open(arguments[1].toStdString(), arguments.value(2).toStdString());
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text());
        return 1;
    } catch (const std::bad_alloc&) {
        Messages::ShowFailure(FormatMessage(IDS_OUT_OF_MEMORY));
        return 1;
    }
    // The window has no parent, so closing it is what frees it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return QApplication::exec();
}
