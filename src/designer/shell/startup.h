#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class CMainFrame;

// The command line as one path: the program's arguments joined by single spaces,
// as the platform hands them over (the shell has already removed its quotes).
QString CommandLineOf(const QStringList& arguments);

using FrameFactory = std::function<std::unique_ptr<CMainFrame>(const QString& commandLine)>;

// Start-up, message loop and shut-down of the designer; the QApplication must
// exist. Returns the process exit code: 0 after a normal close, 1 when the main
// window could not be made.
int RunDesigner(const QStringList& arguments, const FrameFactory& createFrame = {});

// Shows "Main window creation failed." and gives the exit code for it.
int ReportMainWindowFailure();
