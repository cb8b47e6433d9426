#pragma once

#include "controls/skin_control.h"

// A combo box the host draws itself: always 21 pixels high, so only its
// position and width are stored.
class CComboBoxControl : public CSkinControl
{
public:
    static constexpr int Height = 21;
    static constexpr int DefaultWidth = 59;

    CComboBoxControl(CControlMode& mode, std::string id);

    void LoadFromProject(const CXmlNode& element) override;
    void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const override;
    CXmlNode& SaveElement(CXmlNode& parent) const override;
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const override;
    void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) override;

    // Where the element puts the combo box: its position, its width or the default one,
    // and the fixed height.
    static CRect ReadRect(const CXmlNode& element);

private:
    void ReadPosAndWidth(const CXmlNode& element);
    CXmlNode& WriteElement(CXmlNode& parent, bool withLocked) const;
};
