/*
 * Stores a combo box as a position and a width, for project and skin alike. Both load paths go
 * through ReadRect and all save paths through WriteElement, whose flag adds the locked state for
 * project files only.
 */
#include "controls/combo_box_control.h"

#include "controls/control_values.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

CComboBoxControl::CComboBoxControl(CControlMode& mode, std::string id) : CSkinControl(mode, std::move(id))
{
    // PasteControls compares the height of a fixed-height control with the body before loading its
    // element, so the rectangle must be valid from construction on.
    m_rect = {0, 0, DefaultWidth, Height};
    m_fixedHeight = true;
}

CRect CComboBoxControl::ReadRect(const CXmlNode& element)
{
    const CPoint pos = ParsePoint(element.GetAttribute("pos"));
    int width = DefaultWidth;
    ParseDecimal(element.GetAttribute("width", std::to_string(DefaultWidth)), width);
    // Position (10, 20) without a width attribute gives {10, 20, 69, 41}. The sums are made in 64
    // bits so that a position near the int limit is clamped instead of overflowing.
    return {pos.x, pos.y, ClampToInt(std::int64_t{pos.x} + width), ClampToInt(std::int64_t{pos.y} + Height)};
}

void CComboBoxControl::ReadPosAndWidth(const CXmlNode& element)
{
    m_rect = ReadRect(element);
}

CXmlNode& CComboBoxControl::WriteElement(CXmlNode& parent, bool withLocked) const
{
    CXmlNode& element = AddControlElement(parent, "combobox", m_id);
    element.SetAttribute("pos", FormatPoint({m_rect.left, m_rect.top}));
    element.SetAttribute("width", std::to_string(SafeWidth(m_rect)));
    if (withLocked)
        SaveLocked(element);
    return element;
}

void CComboBoxControl::LoadFromProject(const CXmlNode& element)
{
    ReadPosAndWidth(element);
    LoadLocked(element);
}

void CComboBoxControl::SaveToProject(CXmlNode& parent, const std::string&) const
{
    WriteElement(parent, true);
}

CXmlNode& CComboBoxControl::SaveElement(CXmlNode& parent) const
{
    return WriteElement(parent, true);
}

void CComboBoxControl::WriteToSkin(CSkinFile&, CXmlNode& parent, const std::string&) const
{
    WriteElement(parent, false);
}

void CComboBoxControl::ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf&)
{
    ReadPosAndWidth(element);
}
