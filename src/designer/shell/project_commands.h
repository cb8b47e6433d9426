#pragma once

#include <QString>

#include <string>

#include "shell/command.h"

// File menu commands on the project as a whole.

class CNewProjectCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override { return true; }
};

class COpenProjectCommand : public CCommand
{
public:
    // An empty path asks for the file; `recentId` is the recent-list item's id
    // when the command comes from that list (a failed load removes the item).
    explicit COpenProjectCommand(std::string path = {}, bool fromRecent = false, int recentId = 0)
        : m_path(std::move(path)), m_fromRecent(fromRecent), m_recentId(recentId)
    {
    }
    bool Execute() override;
    bool IsEnabled() override { return true; }

    // Where the file dialog starts, with the system's separators.
    static QString StartFolder();

private:
    std::string m_path;
    bool m_fromRecent;
    int m_recentId;
};

// Saves the project when it differs from its file; `always` saves it even when it
// does not (the compile builds the skin file from what is on disk), without marking
// it modified, so that a save that fails leaves the mark as it was.
class CSaveProjectCommand : public CCommand
{
public:
    explicit CSaveProjectCommand(bool always = false) : m_always(always) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    bool m_always;
};

class CSaveProjectAsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CCloseProjectCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

// Run on the main window's close request; false keeps the window.
class CExitCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override { return true; }
};

// "Save current project?": true to go on (saved, or not wanted), false to cancel.
// A Yes whose save fails is a cancel, so unsaved work is never dropped.
bool RunSavePrompt();
