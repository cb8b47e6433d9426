#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "shell/command.h"

class CSkinControl;

// Commands of the Edit and View menus that act on modes and controls. Their
// enabling rules are here; the work is done by the skin tree and body editor
// code (edit_commands.cpp).

class CSkinPropertiesCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CAddModeCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CRemoveModeCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CEditModeNameCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CRenameModeCommand : public CCommand
{
public:
    CRenameModeCommand(std::string oldId, std::string newId) : m_oldId(std::move(oldId)), m_newId(std::move(newId)) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    std::string m_oldId;
    std::string m_newId;
};

// Places the selected control when it is not placed, removes it when it is.
class CTogglePlacementCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CAddControlCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CRemoveControlCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CLockControlCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CControlPropertiesCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class COpenControlDirectoryCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CZoomCommand : public CCommand
{
public:
    enum Kind { ZoomIn, ZoomOut, ZoomNormal, SetFactor };
    explicit CZoomCommand(Kind kind, double factor = 1.0) : m_kind(kind), m_factor(factor) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    Kind m_kind;
    double m_factor;
};

// Reloads the images changed on disk. Failures are shown, or, when `failures`
// is given, handed back there instead (live reload reports them itself).
class CRefreshCommand : public CCommand
{
public:
    explicit CRefreshCommand(std::vector<std::string>* failures = nullptr) : m_failures(failures) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    std::vector<std::string>* m_failures;
};

class CModeViewPropertiesCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

// Edit > Undo and Redo: the document's undo stack, one step back or forward.
class CUndoCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CRedoCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};
