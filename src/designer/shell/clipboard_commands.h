#pragma once

#include <string>
#include <vector>

#include <QString>

#include "controls/control_clipboard.h"
#include "shell/command.h"

class CSkinMode;

// Copy, Cut, Paste, Duplicate and "Copy layout to mode..." of the current mode's
// selected (or all) controls, with their properties and image files; and locking
// or freeing every control of the mode at once.

class CCopyControlsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CCutControlsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CPasteControlsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

// Each host control exists once in a mode, so a duplicate goes into another mode
// the user picks.
class CDuplicateControlsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CCopyLayoutToModeCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CLockAllCommand : public CCommand
{
public:
    explicit CLockAllCommand(bool lock) : m_lock(lock) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    bool m_lock;
};

// Pastes `copied` into `mode` as one undo step named `name`: the controls, and
// the image files they carry. Shows the refusals in one message; selects what
// was pasted. False when nothing was pasted.
bool PasteIntoMode(CSkinMode& mode, const CCopiedControls& copied, bool samePlaces, const QString& name);

// Asks which other mode of the skin to use, in a list; null when cancelled.
CSkinMode* AskOtherMode(const CSkinMode& current, const QString& title);
