/*
 * Handles an area that is stored as a plain rectangle, plus one disabled image for two particular
 * ids. The constructor derives from the id whether that image exists, and saving, compiling and
 * listing states then follow this one flag. Project and skin elements carry the same rectangle, so
 * reading a skin needs no image sizes.
 */
#include "controls/bitmap_control.h"

#include <array>

#include "base/text.h"
#include "controls/control_mode.h"
#include "controls/control_values.h"
#include "io/file_system.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

namespace {

constexpr std::array<std::string_view, 1> kDisabledOnly = {ImageState::Disabled};

} // namespace

bool CBitmapControl::HasDisabledLook(std::string_view id)
{
    return EqualsNoCase(id, "sound_image_1") || EqualsNoCase(id, "sound_image_2");
}

// The id test uses m_id because the base class is initialised first and the parameter has been
// moved from by then.
CBitmapControl::CBitmapControl(CControlMode& mode, std::string id)
    : CSkinControl(mode, std::move(id)), m_hasDisabledImage(HasDisabledLook(m_id))
{
    m_hasImages = m_hasDisabledImage;
}

StateList CBitmapControl::GetDisplayStates() const
{
    return m_hasDisabledImage ? StateList(kDisabledOnly) : StateList();
}

void CBitmapControl::LoadFromProject(const CXmlNode& element)
{
    m_rect = ParseRect(element.GetAttribute("rect"));
    LoadLocked(element);
}

CXmlNode& CBitmapControl::SaveElement(CXmlNode& parent) const
{
    CXmlNode& element = AddControlElement(parent, "bitmap", m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    SaveLocked(element);
    return element;
}

void CBitmapControl::SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const
{
    SaveElement(parent);
    if (!m_hasDisabledImage)
        return;
    const std::string folder = GetImageFolder(modeImageFolder);
    EnsureDirectory(folder);
    // Testing first spares cropping the body on saves where the image is already there.
    if (AnyImageMissing(kDisabledOnly, folder))
        SaveImageIfMissing(ImageState::Disabled, m_mode.GetBodyBitmap().Crop(m_rect), folder);
}

void CBitmapControl::WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const
{
    // Builds the element directly instead of through SaveElement, which would also put the locked
    // state into the skin file.
    CXmlNode& element = AddControlElement(parent, "bitmap", m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    if (m_hasDisabledImage)
        WriteCompiledImage(ImageState::Disabled, context, element, modeImageFolder);
}

void CBitmapControl::ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf&)
{
    // The disabled look of the sound images does not change where the area is.
    m_rect = ParseRect(element.GetAttribute("rect"));
}

void CBitmapControl::DrawImage(CDrawingSurface& surface) const
{
    DrawCurrentImageCentred(surface, false);
}
