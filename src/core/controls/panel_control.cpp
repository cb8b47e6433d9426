/*
 * Reads and writes a panel's rectangle and icon background colour. Project files carry the lock as
 * well, through SaveElement, while skin files do not. Both snapshot methods extend the base
 * versions with the colour.
 */
#include "controls/panel_control.h"

#include "controls/control_ui.h"
#include "controls/control_values.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

CPanelControl::CPanelControl(CControlMode& mode, std::string id) : CSkinControl(mode, std::move(id))
{
    // Goes with the ShowProperties override below, which opens a real dialog where the base class
    // only shows a message.
    m_hasProperties = true;
}

void CPanelControl::LoadFromProject(const CXmlNode& element)
{
    m_rect = ParseRect(element.GetAttribute("rect"));
    // No default of its own: a missing colour reads as black.
    m_iconsBackgroundColour = ParseColor(element.GetAttribute("icons_bkcolor"));
    LoadLocked(element);
}

CXmlNode& CPanelControl::SaveElement(CXmlNode& parent) const
{
    CXmlNode& element = AddControlElement(parent, "panel", m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    element.SetAttribute("icons_bkcolor", FormatColor(m_iconsBackgroundColour));
    SaveLocked(element);
    return element;
}

void CPanelControl::SaveToProject(CXmlNode& parent, const std::string&) const
{
    // A panel has no image files to save, so the element is all there is and the folder goes
    // unused.
    SaveElement(parent);
}

void CPanelControl::WriteToSkin(CSkinFile&, CXmlNode& parent, const std::string&) const
{
    // Built separately from SaveElement because the "locked" attribute belongs to the project file
    // only.
    CXmlNode& element = AddControlElement(parent, "panel", m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    element.SetAttribute("icons_bkcolor", FormatColor(m_iconsBackgroundColour));
}

void CPanelControl::ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf&)
{
    m_rect = ParseRect(element.GetAttribute("rect"));
    m_iconsBackgroundColour = ParseColor(element.GetAttribute("icons_bkcolor"));
}

CControlState CPanelControl::CaptureState() const
{
    CControlState state = CSkinControl::CaptureState();
    state.colour = m_iconsBackgroundColour;
    return state;
}

void CPanelControl::RestoreState(const CControlState& state)
{
    // The base call restores rectangle and lock; the colour must be added here and in CaptureState
    // alike, or a restore would lose it.
    CSkinControl::RestoreState(state);
    m_iconsBackgroundColour = state.colour;
}

bool CPanelControl::ShowProperties(CControlUi& ui)
{
    return ui.EditPanelProperties(*this);
}
