#include "controls/control_factory.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include "base/few_threads.h"
#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "controls/bitmap_control.h"
#include "controls/button_control.h"
#include "controls/check_button_control.h"
#include "controls/combo_box_control.h"
#include "controls/control_mode.h"
#include "controls/control_values.h"
#include "controls/panel_control.h"
#include "controls/radio_button_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "io/xml_node.h"

std::unique_ptr<CSkinControl> CreateControl(CControlMode& mode, HostControlType type, std::string id)
{
    switch (type) {
    case HostControlType::MainMenuButton:
    case HostControlType::MinimizeButton:
    case HostControlType::Button:
        return std::make_unique<CButtonControl>(mode, std::move(id));
    case HostControlType::CheckButton:
        return std::make_unique<CCheckButtonControl>(mode, std::move(id));
    case HostControlType::RadioButton:
        return std::make_unique<CRadioButtonControl>(mode, std::move(id));
    case HostControlType::TextLabel:
        return std::make_unique<CTextLabelControl>(mode, std::move(id));
    case HostControlType::Panel:
        return std::make_unique<CPanelControl>(mode, std::move(id));
    case HostControlType::Slider:
        return std::make_unique<CSliderControl>(mode, std::move(id));
    case HostControlType::Bitmap:
        return std::make_unique<CBitmapControl>(mode, std::move(id));
    case HostControlType::ComboBox:
        return std::make_unique<CComboBoxControl>(mode, std::move(id));
    }
    // A type value outside the cases above still yields a control, a plain button, so callers need
    // not handle a null pointer.
    return std::make_unique<CButtonControl>(mode, std::move(id));
}

void BuildControlSet(CControlMode& mode)
{
    BuildControlSet(mode, CHostCatalog::Instance().Entries());
}

void BuildControlSet(CControlMode& mode, std::span<const HostControlEntry> entries)
{
    auto& set = mode.GetControlSet();
    for (const HostControlEntry& entry : entries) {
        // Looking first avoids constructing a control for a repeated id: entries a, b, a create
        // two controls and the second a is passed over.
        if (set.find(entry.id) == set.end())
            set.emplace(entry.id, CreateControl(mode, entry.type, entry.id));
    }
}

CSkinControl* FindControl(const CControlMode& mode, std::string_view id)
{
    const auto& set = mode.GetControlSet();
    // The map's default comparator takes only std::string keys, hence the temporary. The set keeps
    // ownership of the control returned, so callers must not delete it; even a const mode hands
    // out a mutable control.
    const auto it = set.find(std::string(id));
    return it == set.end() ? nullptr : it->second.get();
}

namespace {

constexpr std::array<std::string_view, 8> kControlElements = {"bitmap", "button", "checkbtn", "combobox",
                                                              "panel",  "slider", "text",     "radiobtn"};

} // namespace

bool IsControlElement(std::string_view name)
{
    return std::find(kControlElements.begin(), kControlElements.end(), name) != kControlElements.end();
}

namespace {

// The control an element of a mode element places, or nullptr when the element
// is skipped: an unknown name, no id, an id not in the set, or a control that
// an earlier element placed already.
CSkinControl* ControlToPlace(CControlMode& mode, const CXmlNode& element)
{
    if (!IsControlElement(element.Name()))
        return nullptr;
    const std::string id = element.GetAttribute("id");
    if (id.empty())
        return nullptr;
    CSkinControl* control = FindControl(mode, id);
    // The placed test lets the first of several elements with one id win. It also passes over
    // controls that were placed before this element list was started.
    if (!control || control->IsPlaced())
        return nullptr;
    return control;
}

// Appends without looking for the control in the list, so call it only for one that is not placed;
// a second call would list it twice.
void Place(CControlMode& mode, CSkinControl& control)
{
    control.SetPlaced(true);
    control.SetHasPosition(true);
    mode.GetPlacedControls().push_back(&control);
}

} // namespace

void LoadPlacedControls(CControlMode& mode, const CXmlNode& modeElement)
{
    for (const auto& child : modeElement.Children()) {
        if (CSkinControl* control = ControlToPlace(mode, *child)) {
            Place(mode, *control);
            control->LoadFromProject(*child);
        }
    }
}

void ImportPlacedControls(CControlMode& mode, const CXmlNode& modeElement, CSkinFile& skinFile,
                          const std::string& modeImageFolder, std::vector<std::string>* skipped)
{
    for (const auto& child : modeElement.Children()) {
        CSkinControl* control = ControlToPlace(mode, *child);
        if (!control) {
            if (skipped) {
                const std::string id = child->GetAttribute("id");
                // ControlToPlace gives no reason for a refusal, so it is worked out again: a wrong
                // element name comes first, then a control that is found counts as repeated, and
                // an empty or unknown id is what remains.
                const int reason = !IsControlElement(child->Name()) ? IDS_VIEWER_SKIP_ELEMENT
                                   : FindControl(mode, id)          ? IDS_VIEWER_SKIP_REPEATED
                                                                    : IDS_VIEWER_SKIP_UNKNOWN_ID;
                skipped->push_back(FormatMessage(IDS_IMPORT_SKIPPED_ELEMENT, mode.GetId(), child->Name(), id,
                                                 FormatMessage(reason)));
            }
            continue;
        }
        Place(mode, *control);
        // The skin file fixed size and position; keep them until the user unlocks.
        control->SetLocked(true);
        control->ImportFromSkin(skinFile, *child, modeImageFolder);
        if (!skipped || !control->HasImages())
            continue;
        // An image counts as lacking when the skin file gives no size for the name in its "file"
        // attribute. The control stays placed all the same.
        for (const auto& image : child->Children())
            if (EqualsNoCase(image->Name(), "image") && !skinFile.GetBitmapSize(image->GetAttribute("file")))
                skipped->push_back(FormatMessage(IDS_IMPORT_SKIPPED_IMAGE, mode.GetId(), image->GetAttribute("id"),
                                                 control->GetId(), image->GetAttribute("file")));
    }
}

void TogglePlacement(CControlMode& mode, std::string_view id)
{
    CSkinControl* control = FindControl(mode, id);
    if (!control)
        return;
    auto& placed = mode.GetPlacedControls();
    if (control->IsPlaced()) {
        // Removal leaves the rectangle alone, so placing the control again starts from where it
        // was.
        const auto it = std::find(placed.begin(), placed.end(), control);
        if (it != placed.end())
            placed.erase(it);
        control->SetPlaced(false);
        return;
    }
    const CSkinBitmap& body = mode.GetBodyBitmap();
    const std::int64_t W = body.Width(), H = body.Height();
    const CRect& r = control->GetRect();
    // Subtracts in 64 bits because the edges may lie far apart: right 2147483647 with left -1
    // makes 2147483648, one more than an int holds.
    const std::int64_t w = std::int64_t{r.right} - r.left;
    const std::int64_t h = std::int64_t{r.bottom} - r.top;
    // Tested before anything changes, so the exception leaves the rectangle intact. Only a
    // dimension that is both fixed and too large counts; a fixed width that fits does not stop the
    // height from shrinking.
    if ((w > W && control->IsFixedWidth()) || (h > H && control->IsFixedHeight()))
        ThrowMessage(IDS_FIXED_SIZE_CONTROL);
    // Shrinking also moves the control to the top-left corner: on a 300 by 200 body, a 400 by 50
    // control gets {0, 0, 300, 50}.
    if (w > W || h > H)
        control->SetRect({0, 0, controls_detail::ClampToInt(std::min(w, W)), controls_detail::ClampToInt(std::min(h, H))});
    Place(mode, *control);
}

int PlacedIndex(const CControlMode& mode, const CSkinControl& control)
{
    const auto& placed = mode.GetPlacedControls();
    // Compares addresses, not ids. An index taken before a removal lets SetPlacedAt restore the
    // order: B in A, B, C is 1, and inserting at 1 into A, C gives A, B, C again.
    const auto it = std::find(placed.begin(), placed.end(), &control);
    return it == placed.end() ? -1 : static_cast<int>(it - placed.begin());
}

void SetPlacedAt(CControlMode& mode, CSkinControl& control, bool placed, int index)
{
    auto& list = mode.GetPlacedControls();
    // Taking the control out first keeps it from being listed twice, and means that `index` counts
    // positions in the list without it.
    const auto it = std::find(list.begin(), list.end(), &control);
    if (it != list.end())
        list.erase(it);
    control.SetPlaced(placed);
    if (!placed)
        return;
    // With three entries left, an index of -1 or 5 inserts at 3, the end.
    const auto at = index < 0 || static_cast<std::size_t>(index) > list.size() ? list.size() : static_cast<std::size_t>(index);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &control);
}

std::vector<std::string> RefreshAllImages(CControlMode& mode)
{
    // A control's refresh touches its own images only (and reads the body beneath), so
    // the controls are read on a few threads at once; the messages come in list order.
    const std::vector<CSkinControl*> controls(mode.GetPlacedControls().begin(), mode.GetPlacedControls().end());
    std::vector<std::optional<std::string>> messages(controls.size());
    std::vector<std::exception_ptr> errors(controls.size());
    // Below a few dozen controls a thread costs more than it saves.
    ForEachOnFewThreads(controls.size(), std::min<std::size_t>(controls.size() / 32 + 1, FewThreads()),
                        [&](std::size_t i) {
                            try {
                                controls[i]->RefreshImages();
                            } catch (const CMyException& e) {
                                messages[i] = e.Text();
                            } catch (...) {
                                errors[i] = std::current_exception();
                            }
                        });
    std::vector<std::string> failures;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (errors[i])
            std::rethrow_exception(errors[i]);
        if (messages[i])
            failures.push_back(std::move(*messages[i]));
    }
    return failures;
}

void ApplyStateToMode(CControlMode& mode, std::string_view name)
{
    // CSkinControl::SetCurrentState ignores a name that is not among the control's display states,
    // so such a control keeps the state it had.
    for (CSkinControl* control : mode.GetPlacedControls())
        control->SetCurrentState(name);
}

bool ModeShowsState(CControlMode& mode, std::string_view name)
{
    bool any = false;
    for (CSkinControl* control : mode.GetPlacedControls()) {
        // A control that cannot show the state, such as a panel with its empty list, has no say; a
        // mode with nothing else placed gives false.
        const StateList states = control->GetDisplayStates();
        if (std::find(states.begin(), states.end(), name) == states.end())
            continue;
        // GetCurrentState may settle an unset state on the control's first one, which is why the
        // mode is not const here.
        if (control->GetCurrentState() != name)
            return false;
        any = true;
    }
    return any;
}

std::string StateFromMenuText(std::string_view itemText)
{
    std::string name;
    // Each "&" is dropped, a doubled one too, so "A&&B" gives "ab".
    for (const char c : itemText)
        if (c != '&')
            name += c;
    return ToLowerAscii(name);
}
