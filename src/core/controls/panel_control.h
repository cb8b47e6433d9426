/*
 * Declares the panel control, which adds one colour to the common control data and carries it
 * through project files, skin files, state snapshots and the properties dialog.
 */
#pragma once

#include "controls/skin_control.h"

// The host's status panel; the skin gives it the colour behind its icons.
class CPanelControl : public CSkinControl
{
public:
    CPanelControl(CControlMode& mode, std::string id);

    void LoadFromProject(const CXmlNode& element) override;
    void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const override;
    CXmlNode& SaveElement(CXmlNode& parent) const override;
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const override;
    // `sizeOf` is ignored, since the rectangle comes from the element itself.
    void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) override;
    bool ShowProperties(CControlUi& ui) override;
    CControlState CaptureState() const override;
    void RestoreState(const CControlState& state) override;

    ColorRef GetIconsBackgroundColour() const noexcept { return m_iconsBackgroundColour; }
    void SetIconsBackgroundColour(ColorRef colour) noexcept { m_iconsBackgroundColour = colour; }

private:
    // White holds only for a panel not yet read from a file; reading replaces it.
    ColorRef m_iconsBackgroundColour = MakeColor(255, 255, 255);
};
