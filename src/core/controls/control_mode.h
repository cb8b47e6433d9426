#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CSkinBitmap;
class CSkinControl;

// What a control needs of the skin mode that owns it, and the two containers
// that the factory operations (control_factory.h) fill.
//
// `CSkinMode` derives from this class and provides the three accessors; the
// controls, the factory and their tests only ever see this narrow view, so the
// control model can be built and tested without the rest of the document.
//
// The containers:
//   - the control set holds one owned control per host catalog entry, keyed by
//     the exact control id and ordered by byte-wise comparison of the ids (the
//     order of std::less<std::string>). `BuildControlSet` fills it once, right
//     after the mode is created; afterwards nothing adds or removes entries.
//   - the placed list holds non-owning pointers into the control set, in
//     drawing, saving and compiling order. Only `LoadPlacedControls`,
//     `ImportPlacedControls` and `TogglePlacement` change it.
// Controls hold a reference back to their mode, so a mode must outlive its
// controls; it does, because it owns them. The containers are declared first so
// that they are destroyed last, after anything a derived mode holds.
class CControlMode
{
public:
    using ControlSet = std::map<std::string, std::unique_ptr<CSkinControl>>;
    using PlacedList = std::vector<CSkinControl*>;

    CControlMode();
    CControlMode(const CControlMode&) = delete;
    CControlMode& operator=(const CControlMode&) = delete;
    virtual ~CControlMode();

    // The mode id (also the name of the mode image folder).
    virtual const std::string& GetId() const = 0;
    // The body bitmap; its size bounds where controls may be placed and it is
    // the source of the default images.
    virtual const CSkinBitmap& GetBodyBitmap() const = 0;
    // {project folder}/bitmaps/{mode id}: the folder holding body.bmp and one
    // image folder per control. The control's own image folder is this joined
    // with the control id.
    virtual std::string GetModeImageFolder() const = 0;

    ControlSet& GetControlSet() noexcept { return m_controlSet; }
    const ControlSet& GetControlSet() const noexcept { return m_controlSet; }
    PlacedList& GetPlacedControls() noexcept { return m_placedControls; }
    const PlacedList& GetPlacedControls() const noexcept { return m_placedControls; }

private:
    ControlSet m_controlSet;
    PlacedList m_placedControls;
};
