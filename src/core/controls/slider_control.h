#pragma once

#include "controls/skin_control.h"

// A track with a movable thumb, built by the host from five files (three
// thumbs, the track background and the selection background). In preview it
// shows one of four composites of a background and a thumb.
class CSliderControl : public CSkinControl
{
public:
    CSliderControl(CControlMode& mode, std::string id);
    ~CSliderControl() override;

    // Stores the rectangle, then limits the thumb to it.
    void SetRect(const CRect& rect) override;
    void LoadFromProject(const CXmlNode& element) override;
    void SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const override;
    CXmlNode& SaveElement(CXmlNode& parent) const override;
    void WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const override;
    void ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf) override;
    bool ShowProperties(CControlUi& ui) override;
    CControlState CaptureState() const override;
    // The thumb is restored after the rectangle, which would limit it.
    void RestoreState(const CControlState& state) override;
    void DrawImage(CDrawingSurface& surface) const override;
    // Rebuilds the composites from the five files; files whose time did not
    // change are not read again.
    void RefreshImages() override;
    // normal, disabled, hover, selection
    StateList GetDisplayStates() const override;

    // thumb, thumb_hover, thumb_disabled, background, selection
    StateList GetImageFileStates() const override { return GetImageFiles(); }
    std::uint64_t CompiledImagePixels(const CRect& rect) const override;
    static StateList GetImageFiles();

    int GetThumbWidth() const noexcept { return m_thumbWidth; }
    int GetThumbHeight() const noexcept { return m_thumbHeight; }
    // Stores the thumb size as given (the properties dialog has checked it).
    void SetThumbSize(int width, int height) noexcept
    {
        m_thumbWidth = width;
        m_thumbHeight = height;
    }

private:
    int m_thumbWidth = 3;
    int m_thumbHeight = 3;
    // The five files as last read, by file name, so that a refresh reads only
    // what changed; the composites in `images` are made from them.
    ImageMap m_sources;
};
