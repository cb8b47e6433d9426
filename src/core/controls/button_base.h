#pragma once

#include "controls/skin_control.h"

// The controls the host draws entirely from bitmaps, one per state: buttons,
// check buttons and radio buttons. A project file stores their rectangle; a
// skin file only their position, the size being that of their images.
class CButtonBase : public CSkinControl
{
public:
    CButtonBase(CControlMode& mode, std::string id);

    void LoadFromProject(const CXmlNode& element) override;
    void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const override;
    CXmlNode& SaveElement(CXmlNode& parent) const override;
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const override;
    void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) override;
    void DrawImage(CDrawingSurface& surface) const override;
    StateList GetDisplayStates() const override { return GetImageStates(); }

    // `button`, `checkbtn` or `radiobtn`.
    virtual std::string_view GetElementName() const = 0;
    // The image files, in the order they are written, compiled and listed.
    virtual StateList GetImageStates() const = 0;
};
