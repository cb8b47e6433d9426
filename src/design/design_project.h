#pragma once

#include <string>

#include "document/skin_design.h"

class CSkin;
class CSkinProject;

// Reads `designFile` and prepares project `name` in `location` from it, as
// CSkinProject::PrepareNew does from a skin file. Returns the warning that lists
// what the design holds but the skin cannot take, or an empty text. Raises
// CMyException framed as "Unable to create new project." with the reason; nothing
// is left on disk then.
std::string PrepareProjectFromDesign(CSkinProject& project, const std::string& location, const std::string& name,
                                     const std::string& designFile, bool saveProjectFile = false);

// Reads the design the skin was made from again and plans what it changes (see
// PlanDesignUpdate); `warning` receives the list of what was left out. Raises
// CMyException with the reader's message.
CDesignUpdate PlanUpdateFromDesign(const CSkin& skin, std::string& warning);
