#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QFont>
#include <QImage>
#include <QString>

#include "document/skin_file_model.h"

class QPainter;

// The look the whole window is drawn in by --render (and what a test asks for).
enum class ViewerLook { Normal, Hover, Pressed, Checked, Disabled };
// "normal", "hover", "pressed", "checked", "disabled" (exact); nothing for anything else.
std::optional<ViewerLook> ParseViewerLook(std::string_view text);

// What the user is doing with one control of the shown mode.
struct CViewerControlState {
    bool hover = false;
    bool pressed = false;
    bool checked = false;
    std::optional<int> thumbOffset; // slider: thumb's left edge from the track's; none: the middle
};

// The live state of a shown mode: per control id, plus the viewer's "Disabled" switch.
struct CViewerState {
    bool disabled = false;
    std::map<std::string, CViewerControlState> controls;

    CViewerControlState Of(const std::string& id) const;
    // Every control of the mode in that look: all hovered, all pressed, every check and
    // radio button checked, or the disabled switch on.
    static CViewerState ForLook(const CViewerMode& mode, ViewerLook look);
};

// Draws a mode of a skin file the way the host shows it, one body-bitmap pixel per
// painter unit, the body's top-left corner at 0, 0:
// - the body bitmap, then every control in the order of the description;
// - every image with the transparent colour (RGB 255, 0, 255) left out; where the body
//   has it, the window shows through (transparent in a rendered picture);
// - buttons from the image of their state (state images missing from the element fall
//   back to `normal`; an image named but missing from the file draws nothing);
// - sliders: background, the selection image left of the thumb's centre, the thumb;
// - text labels: a sample text in their font; the panel in its icons background colour;
//   the combo box as a plain box; level meters and sound images as the host's areas.
class CSkinRenderer
{
public:
    void Paint(QPainter& painter, const CViewerMode& mode, const CViewerState& state);
    // The mode's picture at the body's size; raises CMyException when it cannot be made.
    QImage Render(const CViewerMode& mode, const CViewerState& state);
    // Drops the images made from bitmaps, before those bitmaps go.
    void ForgetImages() { m_images.clear(); }

    // The image a button, check or radio button shows in that state, or null.
    static const CViewerImage* ButtonImage(const CViewerControl& control, const CViewerControlState& state,
                                           bool disabled);
    // The thumb image of a slider in that state, or null.
    static const CViewerImage* ThumbImage(const CViewerControl& slider, const CViewerControlState& state,
                                          bool disabled);
    // The thumb's left edge from the track's, held within the track.
    static int ThumbOffset(const CViewerControl& slider, const CViewerControlState& state);
    static int MaxThumbOffset(const CViewerControl& slider);
    // Where the thumb is, in body pixels.
    static CRect ThumbRect(const CViewerControl& slider, const CViewerControlState& state);
    // What a text label shows in place of the host's run-time text.
    static QString SampleText(std::string_view id);
    // The label's font: the face at a cell height (ascent + descent) of the size in pixels.
    static QFont LabelFont(const CFontSpec& fontSpec);

    // The picture's size for a mode: the body's, or the controls' extent without a body.
    static CSize PictureSize(const CViewerMode& mode);

    // Colours of the host's own areas.
    static constexpr ColorRef kComboField = MakeColor(255, 255, 255);
    static constexpr ColorRef kComboFieldDisabled = MakeColor(240, 240, 240);
    static constexpr ColorRef kComboBorder = MakeColor(122, 122, 122);
    static constexpr ColorRef kComboButton = MakeColor(225, 225, 225);
    static constexpr ColorRef kComboArrow = MakeColor(0, 0, 0);
    static constexpr ColorRef kComboArrowDisabled = MakeColor(160, 160, 160);
    static constexpr ColorRef kMeterBack = MakeColor(0, 0, 0);
    static constexpr ColorRef kMeterLevel = MakeColor(0, 200, 0);

private:
    // Images with the transparent colour made transparent, made once per bitmap.
    std::unordered_map<const CSkinBitmap*, QImage> m_images;

    const QImage& ImageOf(const CSkinBitmap& bitmap);
    void DrawImage(QPainter& p, const CSkinBitmap* bitmap, int x, int y);
    void PaintButton(QPainter& p, const CViewerControl& c, const CViewerControlState& s, bool disabled);
    void PaintSlider(QPainter& p, const CViewerControl& c, const CViewerControlState& s, bool disabled);
    void PaintText(QPainter& p, const CViewerControl& c);
    void PaintCombo(QPainter& p, const CViewerControl& c, bool disabled);
    void PaintBitmapArea(QPainter& p, const CViewerControl& c, bool disabled);
};
