/*
 * Reads a design file and maps it to a skin design, then either prepares a new project from it or
 * plans an update of an existing skin; both paths build the warning from that same mapped design.
 */
#include "design_project.h"

#include "base/messages.h"
#include "design_reader.h"
#include "document/skin.h"
#include "document/skin_project.h"

std::string PrepareProjectFromDesign(CSkinProject& project, const std::string& location, const std::string& name,
                                     const std::string& designFile, bool saveProjectFile)
{
    CDesignSkin design;
    try {
        // Read and checked whole before anything is written.
        design = MapDesign(ReadDesign(designFile), designFile);
    } catch (const CMyException& e) {
        ThrowMessage(IDS_UNABLE_TO_CREATE_PROJECT, e.Text());
    }
    // Outside the try block, so errors raised here are not framed again by the handler above.
    project.PrepareNewFromDesign(location, name, design, designFile, saveProjectFile);
    return DesignSkippedWarning(design, designFile);
}

CDesignUpdate PlanUpdateFromDesign(const CSkin& skin, std::string& warning)
{
    const std::string& file = skin.DesignFile();
    const CDesignSkin design = MapDesign(ReadDesign(file), file);
    warning = DesignSkippedWarning(design, file);
    return PlanDesignUpdate(skin, design);
}
