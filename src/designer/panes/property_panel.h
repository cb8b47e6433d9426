#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QSpinBox>
#include <QString>
#include <QWidget>

#include "base/geometry.h"

class CSkin;
class CSkinControl;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

// A spin box that can also show no value: the field of several controls whose
// values differ. It shows blank until the user types or steps a value.
class CPropertySpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit CPropertySpinBox(QWidget* parent = nullptr);
    // Shows `value` within [low, high], or blank when there is none.
    void Show(std::optional<int> value, int low, int high);
    // The value shown, none while blank.
    std::optional<int> Value() const;
    // True when the user changed the value since it was last shown.
    bool IsEdited() const noexcept { return m_edited; }
    void ClearEdited() noexcept { m_edited = false; }
    // The name screen readers say, for the box and the field inside it.
    void SetName(const QString& name);

private:
    bool m_mixed = false;
    bool m_edited = false;
    bool m_showing = false;
};

// The properties of the selected controls, to be typed instead of dragged or set
// in a dialog: position and size, the lock, and the properties of the control's
// class (a slider's thumb size, a panel's icons background, a text label's font,
// colour and alignment). A value applies on Enter or when the field loses the
// focus, to every selected control, as one undo step. With several controls a
// field shows their common value or stays blank. Values are kept inside the body
// and within the image pixel limit of a skin; the panel says so when it has to.
class CPropertyPanel : public QWidget
{
    Q_OBJECT

public:
    // Runs `edit` on each of `controls` as one undo step named `name` (empty:
    // named after the change, for one control).
    using Applier = std::function<void(const QString& name, const std::vector<CSkinControl*>& controls,
                                       const std::function<void(CSkinControl&)>& edit)>;

    explicit CPropertyPanel(QWidget* parent = nullptr);
    ~CPropertyPanel() override;

    void SetApplier(Applier applier) { m_apply = std::move(applier); }
    // The skin whose pixel limit sizes are held to; none: only the body limits.
    void SetSkin(const CSkin* skin) { m_skin = skin; }
    // Shows these controls (of one mode, whose body is `body` pixels large).
    void SetControls(std::vector<CSkinControl*> controls, CSize body);
    const std::vector<CSkinControl*>& Controls() const noexcept { return m_controls; }
    // Shows the controls' values again (after an edit, an undo, ...), unless the
    // user is typing in a field.
    void Reload();
    // Puts the keyboard into the first field (double-click on a control).
    void FocusFirstField();

    CPropertySpinBox* Field(const QString& accessibleName) const;

signals:
    // A note for the status bar (a value that was kept within its limits).
    void StatusMessage(const QString& text);

private:
    enum class Geometry { X, Y, Width, Height };

    std::vector<CSkinControl*> m_controls;
    CSize m_body;
    const CSkin* m_skin = nullptr;
    Applier m_apply;

    QLabel* m_title;
    CPropertySpinBox* m_x;
    CPropertySpinBox* m_y;
    CPropertySpinBox* m_width;
    CPropertySpinBox* m_height;
    QCheckBox* m_locked;
    QGroupBox* m_sliderGroup;
    CPropertySpinBox* m_thumbWidth;
    CPropertySpinBox* m_thumbHeight;
    QGroupBox* m_panelGroup;
    QToolButton* m_iconsBackground;
    QGroupBox* m_textGroup;
    QFontComboBox* m_fontFace = nullptr; // made when a text label is first shown: it reads the font list
    CPropertySpinBox* m_fontSize;
    QCheckBox* m_bold;
    QToolButton* m_textColour;
    QComboBox* m_align;
    bool m_loading = false;

    void Build();
    void ApplyGeometry(Geometry which, CPropertySpinBox* field);
    void ApplyThumb();
    void ApplyEdit(const QString& what, const std::vector<CSkinControl*>& controls,
                   const std::function<void(CSkinControl&)>& edit);
    void ChooseColour(bool text);
    void EnsureFontField();
    template <typename T>
    std::vector<T*> All() const;
};
