#include "controls/button_base.h"

#include <optional>

#include "base/text.h"
#include "controls/control_mode.h"
#include "controls/control_values.h"
#include "io/file_system.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

CButtonBase::CButtonBase(CControlMode& mode, std::string id) : CSkinControl(mode, std::move(id))
{
    m_hasImages = true;
}

void CButtonBase::LoadFromProject(const CXmlNode& element)
{
    m_rect = ParseRect(element.GetAttribute("rect"));
    LoadLocked(element);
}

CXmlNode& CButtonBase::SaveElement(CXmlNode& parent) const
{
    CXmlNode& element = AddControlElement(parent, GetElementName(), m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    SaveLocked(element);
    return element;
}

void CButtonBase::SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const
{
    SaveElement(parent);

    const std::string folder = GetImageFolder(modeImageFolder);
    EnsureDirectory(folder);
    const StateList states = GetImageStates();
    if (!AnyImageMissing(states, folder))
        return;
    // The body under the control, its corners marked transparent so that the
    // host shows a rounded-off button until the skin author draws a real one.
    CSkinBitmap image = m_mode.GetBodyBitmap().Crop(m_rect);
    const int w = image.Width();
    const int h = image.Height();
    if (!image.IsEmpty()) {
        image.SetPixel(0, 0, kTransparentColor);
        image.SetPixel(w - 1, 0, kTransparentColor);
        image.SetPixel(w - 1, h - 1, kTransparentColor);
        image.SetPixel(0, h - 1, kTransparentColor);
    }
    for (const std::string_view state : states)
        SaveImageIfMissing(state, image, folder);
}

void CButtonBase::WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const
{
    CXmlNode& element = AddControlElement(parent, GetElementName(), m_id);
    element.SetAttribute("pos", FormatPoint({m_rect.left, m_rect.top}));
    for (const std::string_view state : GetImageStates())
        WriteCompiledImage(state, context, element, modeImageFolder);
}

void CButtonBase::ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf)
{
    const CPoint pos = ParsePoint(element.GetAttribute("pos"));
    // The size of the last image the skin file holds.
    CSize size;
    for (const auto& child : element.Children())
        if (EqualsNoCase(child->Name(), "image"))
            if (const auto s = sizeOf(*child))
                size = *s;
    // Images the skin file names but lacks are skipped and the next save writes
    // defaults for them: when none could be read, the button keeps its size so
    // that those defaults are not empty. Without any image element it is empty.
    if (size == CSize{} && element.FindChild("image"))
        size = {SafeWidth(m_rect), SafeHeight(m_rect)};
    m_rect = {pos.x, pos.y, ClampToInt(std::int64_t{pos.x} + size.cx), ClampToInt(std::int64_t{pos.y} + size.cy)};
}

void CButtonBase::DrawImage(CDrawingSurface& surface) const
{
    DrawCurrentImageCentred(surface, true);
}
