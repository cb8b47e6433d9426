#pragma once

#include <QStringList>

// The viewer's own command lines:
//   --view SKIN.dll [MODE]              the viewer window alone (MODE shown first), no project,
//                                       no main window
//   --render SKIN.dll MODE OUT.png [--state normal|hover|pressed|checked|disabled]
//                                       the same picture into a PNG file, no display needed

// Call before the QApplication exists: --render always draws on the offscreen platform
// (unless QT_QPA_PLATFORM says otherwise), so it needs no display and gives the same
// pixels everywhere.
void PrepareViewerPlatform(int argc, char** argv);

// The offscreen platform reads font files from one folder, not the system's font list:
// on Windows that is the Windows folder's Fonts (unless QT_QPA_FONTDIR names another).
// Elsewhere the system's font configuration serves it, and nothing changes.
void UseSystemFontsOffscreen();

// True when the arguments (without the program name) are one of the viewer's.
bool IsViewerCommandLine(const QStringList& arguments);

// Runs it; returns the exit code: 0 done, 1 failed (message on stderr, or a message box
// for --view), 2 wrong arguments.
int RunViewerCommandLine(const QStringList& arguments);

// --render's work, for callers that have the arguments apart. Raises CMyException.
void RenderSkinFile(const QString& skinFile, const QString& mode, const QString& outFile,
                    const QString& state = QStringLiteral("normal"));
