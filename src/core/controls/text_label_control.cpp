/*
 * Holds the rectangle, alignment, font and colour of a text label and moves them between project
 * elements, skin elements and undo states. ReadElement and WriteElement serve both file formats,
 * which differ only in the lock attribute. The label has no images, so the folder and image size
 * arguments go unused. m_font is derived from face, size and weight, so code that changes one of
 * these must call RemakeFont afterwards.
 */
#include "controls/text_label_control.h"

#include "base/text.h"
#include "controls/control_ui.h"
#include "controls/control_values.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

namespace {

std::string_view AlignName(TextAlign align)
{
    switch (align) {
    case TextAlign::Center:
        return "center";
    case TextAlign::Right:
        return "right";
    default:
        return "left";
    }
}

// Reads back the names AlignName writes, ignoring case; an empty or unknown text becomes left.
TextAlign ParseAlign(std::string_view text)
{
    if (EqualsNoCase(text, "right"))
        return TextAlign::Right;
    if (EqualsNoCase(text, "center"))
        return TextAlign::Center;
    return TextAlign::Left;
}

} // namespace

CTextLabelControl::CTextLabelControl(CControlMode& mode, std::string id) : CSkinControl(mode, std::move(id))
{
    m_hasProperties = true;
    m_drawsOwnLabel = true;
    // The member defaults do not fill m_font, so it is made here for a label that is drawn before
    // anything is loaded.
    RemakeFont();
}

CTextLabelControl::~CTextLabelControl() = default;

void CTextLabelControl::RemakeFont()
{
    // Going through CTextLabelLook keeps the step from bold to a weight of 700, or 400 otherwise,
    // in one place.
    m_font = CTextLabelLook{m_align, m_fontFace, m_fontSize, m_bold, m_textColour}.Font();
}

void CTextLabelControl::ReadLook(const CXmlNode& element, CTextLabelLook& look)
{
    look.align = ParseAlign(element.GetAttribute("align"));
    // Defaults apply per attribute once the child exists: a font giving only size 14 turns a bold
    // red Arial label into Tahoma 14, normal and black.
    if (const CXmlNode* font = element.FindChild("font")) {
        look.face = font->GetAttribute("face", "Tahoma");
        ParseDecimal(font->GetAttribute("size", "10"), look.size);
        look.bold = EqualsNoCase(font->GetAttribute("weight", "normal"), "bold");
        look.colour = ParseColor(font->GetAttribute("color", "0,0,0"));
    }
}

void CTextLabelControl::SetFont(std::string face, int size, bool bold)
{
    m_fontFace = std::move(face);
    m_fontSize = size;
    m_bold = bold;
    RemakeFont();
}

void CTextLabelControl::ReadElement(const CXmlNode& element)
{
    m_rect = ParseRect(element.GetAttribute("rect"));
    // Starts from the present values, so that an element without a font child hands them back
    // unchanged.
    CTextLabelLook look{m_align, m_fontFace, m_fontSize, m_bold, m_textColour};
    ReadLook(element, look);
    m_align = look.align;
    m_fontFace = std::move(look.face);
    m_fontSize = look.size;
    m_bold = look.bold;
    m_textColour = look.colour;
    RemakeFont();
}

CXmlNode& CTextLabelControl::WriteElement(CXmlNode& parent, bool withLocked) const
{
    CXmlNode& element = AddControlElement(parent, "text", m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    element.SetAttribute("align", AlignName(m_align));
    // Lock state belongs to the project; the skin element is written without it.
    if (withLocked)
        SaveLocked(element);
    CXmlNode& font = element.AddChild("font");
    font.SetAttribute("face", m_fontFace);
    font.SetAttribute("size", std::to_string(m_fontSize));
    font.SetAttribute("weight", m_bold ? "bold" : "normal");
    font.SetAttribute("color", FormatColor(m_textColour));
    return element;
}

void CTextLabelControl::LoadFromProject(const CXmlNode& element)
{
    ReadElement(element);
    LoadLocked(element);
}

void CTextLabelControl::SaveToProject(CXmlNode& parent, const std::string&) const
{
    WriteElement(parent, true);
}

CXmlNode& CTextLabelControl::SaveElement(CXmlNode& parent) const
{
    return WriteElement(parent, true);
}

void CTextLabelControl::WriteToSkin(CSkinFile&, CXmlNode& parent, const std::string&) const
{
    WriteElement(parent, false);
}

void CTextLabelControl::ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf&)
{
    // The lock is not read here, so it keeps its present value.
    ReadElement(element);
}

CControlState CTextLabelControl::CaptureState() const
{
    CControlState state = CSkinControl::CaptureState();
    state.colour = m_textColour;
    state.align = m_align;
    state.fontFace = m_fontFace;
    state.fontSize = m_fontSize;
    state.bold = m_bold;
    return state;
}

void CTextLabelControl::RestoreState(const CControlState& state)
{
    // Colour and alignment are plain fields outside m_font; SetFont then remakes the font from the
    // restored face, size and weight.
    CSkinControl::RestoreState(state);
    m_textColour = state.colour;
    m_align = state.align;
    SetFont(state.fontFace, state.fontSize, state.bold);
}

bool CTextLabelControl::ShowProperties(CControlUi& ui)
{
    return ui.EditTextLabelProperties(*this);
}

void CTextLabelControl::DrawOwnLabel(CDrawingSurface& surface, ColorRef) const
{
    // The host shows its own text here at run time; the editor shows the id.
    surface.DrawText(m_id, m_rect, m_font, m_textColour, m_align);
}
