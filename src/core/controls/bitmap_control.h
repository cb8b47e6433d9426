#pragma once

#include "controls/skin_control.h"

// An area of the host window that the host paints itself (level meters, sound
// images). Only sound_image_1 and sound_image_2 carry an image: their disabled look.
class CBitmapControl : public CSkinControl
{
public:
    CBitmapControl(CControlMode& mode, std::string id);

    void LoadFromProject(const CXmlNode& element) override;
    void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const override;
    CXmlNode& SaveElement(CXmlNode& parent) const override;
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const override;
    void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) override;
    void DrawImage(CDrawingSurface& surface) const override;
    StateList GetDisplayStates() const override;

    bool HasDisabledImage() const noexcept { return m_hasDisabledImage; }
    // The sound images are the only bitmap areas the host greys out from a file.
    static bool HasDisabledLook(std::string_view id);

private:
    bool m_hasDisabledImage;
};
