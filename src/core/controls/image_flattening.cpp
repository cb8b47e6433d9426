#include "controls/image_flattening.h"

#include "base/messages.h"
#include "controls/control_mode.h"
#include "controls/control_values.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"

CPoint ImageOriginOnBody(const CSkinControl& control, std::string_view state, CSize size)
{
    CRect where = control.GetRect();
    if (const auto* slider = dynamic_cast<const CSliderControl*>(&control);
        slider && state.substr(0, ImageState::Thumb.size()) == ImageState::Thumb) {
        // Narrows the rectangle to the thumb: a slider from (10, 20) to (110, 40) with a thumb 8
        // wide and 10 high gives (10, 25) to (18, 35).
        const int th = slider->GetThumbHeight();
        where.top = controls_detail::CentreOffset(where.top, where.bottom, th);
        where.bottom = controls_detail::ClampToInt(std::int64_t{where.top} + th);
        where.right = controls_detail::ClampToInt(std::int64_t{where.left} + slider->GetThumbWidth());
    }
    return {controls_detail::CentreOffset(where.left, where.right, size.cx),
            controls_detail::CentreOffset(where.top, where.bottom, size.cy)};
}

CBackdrop BackdropOf(const CSkinControl& control, std::string_view state)
{
    const CControlMode& mode = control.GetMode();
    return {nullptr, [&control, state = std::string(state)](CSize size) { return ImageOriginOnBody(control, state, size); },
            [&mode] { return &mode.GetBodyBitmap(); }};
}
