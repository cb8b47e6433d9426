/*
 * Prepares shared state, builds the main frame from the joined command line and blocks in the
 * event loop; a std::exception or a null frame from the factory leads to the error box and exit
 * code 1.
 */
#include "shell/startup.h"

#include <QApplication>
#include <QMessageBox>

#include "base/messages.h"
#include "panes/color_swatch.h"
#include "shell/main_frame.h"
#include "model/message_box.h"

QString CommandLineOf(const QStringList& arguments)
{
    return arguments.join(u' ');
}

int ReportMainWindowFailure()
{
    QMessageBox box(QMessageBox::Critical, Messages::ProgramTitle(), Messages::Text(IDS_MAIN_WINDOW_CREATION_FAILED),
                    QMessageBox::Ok);
    Messages::FitCaption(box);
    box.exec();
    return 1;
}

int RunDesigner(const QStringList& arguments, const FrameFactory& createFrame)
{
    InitSharedCustomColors();
    QApplication::setWindowIcon(QIcon()); // the frame sets the program icon
    // Declared outside the try so that it outlives the event loop and is destroyed before the
    // function returns.
    std::unique_ptr<CMainFrame> frame;
    try {
        const QString commandLine = CommandLineOf(arguments);
        frame = createFrame ? createFrame(commandLine) : std::make_unique<CMainFrame>(commandLine);
    } catch (const std::exception&) {
        frame.reset();
    }
    if (!frame)
        return ReportMainWindowFailure();
    frame->show();
    QApplication::exec();
    return 0;
}
