#pragma once

#include "controls/drawing_surface.h"
#include "controls/skin_control.h"

// What a text element says about the look of its text. Reading it from an element
// changes only what the element gives.
struct CTextLabelLook {
    TextAlign align = TextAlign::Left;
    std::string face = "Tahoma";
    int size = 10;
    bool bold = false;
    ColorRef colour = MakeColor(0, 0, 0);

    CFontSpec Font() const { return CFontSpec{face, size, bold ? 700 : 400}; }
};

// A text the host shows in its window; the skin gives its font, colour and
// alignment. In the editor it draws its id in that font in place of the id label.
class CTextLabelControl : public CSkinControl
{
public:
    CTextLabelControl(CControlMode& mode, std::string id);
    ~CTextLabelControl() override;

    void LoadFromProject(const CXmlNode& element) override;
    void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const override;
    CXmlNode& SaveElement(CXmlNode& parent) const override;
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const override;
    void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) override;
    bool ShowProperties(CControlUi& ui) override;
    CControlState CaptureState() const override;
    void RestoreState(const CControlState& state) override;
    // Draws the id in the label's font and colour; `colour` is not used.
    void DrawOwnLabel(CDrawingSurface& surface, ColorRef colour) const override;

    TextAlign GetAlign() const noexcept { return m_align; }
    const std::string& GetFontFace() const noexcept { return m_fontFace; }
    int GetFontSize() const noexcept { return m_fontSize; }
    bool IsBold() const noexcept { return m_bold; }
    ColorRef GetTextColour() const noexcept { return m_textColour; }
    // The font made from face, size and weight; remade by every setter.
    const CFontSpec& GetFont() const noexcept { return m_font; }

    void SetAlign(TextAlign align) noexcept { m_align = align; }
    void SetTextColour(ColorRef colour) noexcept { m_textColour = colour; }
    void SetFont(std::string face, int size, bool bold);

    // The alignment, and the font child with the host's defaults for what it omits;
    // without a font child the font stays as it is.
    static void ReadLook(const CXmlNode& element, CTextLabelLook& look);

private:
    void ReadElement(const CXmlNode& element);
    CXmlNode& WriteElement(CXmlNode& parent, bool withLocked) const;
    void RemakeFont();

    TextAlign m_align = TextAlign::Left;
    std::string m_fontFace = "Tahoma";
    int m_fontSize = 10;
    bool m_bold = false;
    ColorRef m_textColour = MakeColor(0, 0, 0);
    CFontSpec m_font;
};
