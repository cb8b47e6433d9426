/*
 * Fills a column of input fields from the selected controls and writes what the user enters back
 * to them. SetControls stores the selection and calls Reload, which works out common values and
 * decides which groups show and which fields are enabled. Input goes the other way: a field's
 * signal reaches a lambda or an Apply method, which builds an edit for one control, and ApplyEdit
 * passes it with the targets to the applier and reloads. The edits cast to the group's class
 * unchecked, relying on a group being shown only when the whole selection is of that class.
 */
#include "panes/property_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/messages.h"
#include "controls/panel_control.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "document/pixel_budget.h"
#include "document/skin.h"
#include "panes/color_swatch.h"

namespace {

// The widest range of the position, size and thumb fields. The Apply methods then narrow a value
// to the body or the slider.
constexpr int kMaxCoordinate = 65535;
constexpr int kMaxFontSize = 500;

// The value all of `items` share, or none.
template <typename T, typename Item, typename Get>
std::optional<T> Common(const std::vector<Item*>& items, Get get)
{
    // An empty list gives none, just as differing values do. A caller that must tell the two apart
    // also looks at the count, as Reload does for the lock.
    if (items.empty())
        return std::nullopt;
    const T first = get(*items.front());
    for (const Item* item : items)
        if (!(get(*item) == first))
            return std::nullopt;
    return first;
}

// Without a colour the brush stays unset, so the icon is a black outline with a transparent
// middle, which stands for colours that differ.
QIcon SwatchIcon(std::optional<ColorRef> colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    if (colour)
        painter.setBrush(ToQColor(*colour));
    // With a one-pixel pen drawRect covers one pixel more than the size it is given: for a side of
    // 16 it gets 15 and the outline ends on pixel 15, the last one.
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(pixmap);
}

QString Message(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// --- The spin box that can be blank

CPropertySpinBox::CPropertySpinBox(QWidget* parent) : QSpinBox(parent)
{
    // With tracking on, valueChanged comes at each keystroke, so IsEdited is already true while
    // the user is still typing and Reload can leave the field alone.
    setKeyboardTracking(true);
    setAccelerated(true);
    // Show holds m_showing while it sets the range and value, so its own changes do not count as
    // an edit by the user.
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (!m_showing)
            m_edited = true;
    });
}

// Field() searches by this accessible name, so Build passes it untranslated and puts the
// translated text in the form label.
void CPropertySpinBox::SetName(const QString& name)
{
    setObjectName(name);
    setAccessibleName(name);
    lineEdit()->setAccessibleName(name);
}

// Changing the range can itself move the value and emit valueChanged, so the whole update runs
// under m_showing, and the edited flag is cleared last.
void CPropertySpinBox::Show(std::optional<int> value, int low, int high)
{
    m_showing = true;
    m_mixed = !value;
    if (value) {
        // A special text left from a blank state must go first, or the lowest real value, such as
        // 0 for X, would show as blank.
        setSpecialValueText(QString());
        setRange(low, high);
        setValue(*value);
    } else {
        // One below the range stands for "no common value" and shows blank.
        setRange(low - 1, high);
        // QSpinBox shows this text in place of the number at the minimum, but an empty string
        // turns that off, hence the space. For X, with a range from 0, the minimum becomes -1 and
        // stands for blank.
        setSpecialValueText(QStringLiteral(" "));
        setValue(low - 1);
    }
    m_showing = false;
    m_edited = false;
}

std::optional<int> CPropertySpinBox::Value() const
{
    // m_mixed stays set after the user enters something, so the value must also be at the minimum
    // to count as blank. For a mixed Width the blank is 0: one step up gives 1, which is returned
    // as a real value.
    if (m_mixed && value() == minimum())
        return std::nullopt;
    return value();
}

// --- The panel

CPropertyPanel::CPropertyPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    setAccessibleName(tr("Control properties"));
    // Reload uses the widgets that Build creates, so the order matters. With no controls yet it
    // hides the class groups and disables the geometry fields and the lock.
    Build();
    Reload();
}

CPropertyPanel::~CPropertyPanel()
{
    // The fields lose the focus as they go, which would apply them to a panel half gone.
    for (QWidget* field : findChildren<QWidget*>())
        field->disconnect(this);
}

void CPropertyPanel::Build()
{
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAccessibleName(tr("Selected controls"));
    layout->addWidget(m_title);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto spin = [this](const QString& name) {
        auto* box = new CPropertySpinBox(this);
        box->SetName(name);
        return box;
    };
    m_x = spin(QStringLiteral("X"));
    m_y = spin(QStringLiteral("Y"));
    m_width = spin(QStringLiteral("Width"));
    m_height = spin(QStringLiteral("Height"));
    form->addRow(tr("&X:"), m_x);
    form->addRow(tr("&Y:"), m_y);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    m_locked = new QCheckBox(tr("&Locked"), this);
    m_locked->setAccessibleName(QStringLiteral("Locked"));
    m_locked->setToolTip(tr("A locked control keeps its place and size in the body editor"));
    form->addRow(QString(), m_locked);
    layout->addLayout(form);
    // editingFinished comes on Enter and again when the focus leaves. The second time the edited
    // flag is already cleared, so ApplyGeometry returns without another undo step.
    connect(m_x, &QSpinBox::editingFinished, this, [this] { ApplyGeometry(Geometry::X, m_x); });
    connect(m_y, &QSpinBox::editingFinished, this, [this] { ApplyGeometry(Geometry::Y, m_y); });
    connect(m_width, &QSpinBox::editingFinished, this, [this] { ApplyGeometry(Geometry::Width, m_width); });
    connect(m_height, &QSpinBox::editingFinished, this, [this] { ApplyGeometry(Geometry::Height, m_height); });
    // setCheckState does not emit clicked, so Reload can set the box without starting an edit.
    connect(m_locked, &QCheckBox::clicked, this, [this] {
        // A click on a partially checked box moves it on to checked, so a mixed selection is first
        // locked as a whole and unlocked by the next click.
        const bool lock = m_locked->checkState() != Qt::Unchecked;
        ApplyEdit(lock ? tr("Lock") : tr("Unlock"), m_controls, [lock](CSkinControl& c) { c.SetLocked(lock); });
    });

    // Slider
    m_sliderGroup = new QGroupBox(tr("Slider"), this);
    auto* sliderForm = new QFormLayout(m_sliderGroup);
    m_thumbWidth = spin(QStringLiteral("Thumb width"));
    m_thumbHeight = spin(QStringLiteral("Thumb height"));
    sliderForm->addRow(tr("Thumb wi&dth:"), m_thumbWidth);
    sliderForm->addRow(tr("Thumb hei&ght:"), m_thumbHeight);
    layout->addWidget(m_sliderGroup);
    connect(m_thumbWidth, &QSpinBox::editingFinished, this, &CPropertyPanel::ApplyThumb);
    connect(m_thumbHeight, &QSpinBox::editingFinished, this, &CPropertyPanel::ApplyThumb);

    // Panel
    m_panelGroup = new QGroupBox(tr("Panel"), this);
    auto* panelForm = new QFormLayout(m_panelGroup);
    m_iconsBackground = new QToolButton(m_panelGroup);
    m_iconsBackground->setText(QStringLiteral("..."));
    m_iconsBackground->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_iconsBackground->setAccessibleName(QStringLiteral("Status icon background color"));
    panelForm->addRow(tr("&Icons background:"), m_iconsBackground);
    layout->addWidget(m_panelGroup);
    connect(m_iconsBackground, &QToolButton::clicked, this, [this] { ChooseColour(false); });

    // Text label
    m_textGroup = new QGroupBox(tr("Text label"), this);
    auto* textForm = new QFormLayout(m_textGroup);
    // EnsureFontField finds the form by this name when it adds the font row later.
    textForm->setObjectName(QStringLiteral("TextForm"));
    m_fontSize = spin(QStringLiteral("Font size"));
    m_bold = new QCheckBox(tr("&Bold"), m_textGroup);
    m_bold->setAccessibleName(QStringLiteral("Bold"));
    m_textColour = new QToolButton(m_textGroup);
    m_textColour->setText(QStringLiteral("..."));
    m_textColour->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_textColour->setAccessibleName(QStringLiteral("Text color"));
    m_align = new QComboBox(m_textGroup);
    // The order must match the values of TextAlign: the index is cast to it on activation, and
    // Reload casts the value back to an index.
    m_align->addItems({tr("Left"), tr("Center"), tr("Right")});
    m_align->setAccessibleName(QStringLiteral("Align"));
    textForm->addRow(tr("Si&ze:"), m_fontSize);
    textForm->addRow(QString(), m_bold);
    textForm->addRow(tr("&Color:"), m_textColour);
    textForm->addRow(tr("&Align:"), m_align);
    layout->addWidget(m_textGroup);
    connect(m_fontSize, &QSpinBox::editingFinished, this, [this] {
        const std::optional<int> size = m_fontSize->Value();
        if (!m_fontSize->IsEdited() || !size)
            return;
        const int s = std::clamp(*size, 1, kMaxFontSize);
        ApplyEdit(tr("font size"), m_controls, [s](CSkinControl& c) {
            auto& label = static_cast<CTextLabelControl&>(c);
            // SetFont takes face, size and boldness together, so the parts that do not change are
            // read from each label. Labels with different faces keep them when only the size is
            // set.
            label.SetFont(label.GetFontFace(), s, label.IsBold());
        });
        // The flag must be cleared before this Reload. An edited field that has the focus is
        // skipped, so after Enter it would not show the size the labels really have.
        m_fontSize->ClearEdited();
        Reload();
    });
    connect(m_bold, &QCheckBox::clicked, this, [this] {
        const bool bold = m_bold->checkState() != Qt::Unchecked;
        ApplyEdit(tr("bold"), m_controls, [bold](CSkinControl& c) {
            auto& label = static_cast<CTextLabelControl&>(c);
            label.SetFont(label.GetFontFace(), label.GetFontSize(), bold);
        });
    });
    connect(m_textColour, &QToolButton::clicked, this, [this] { ChooseColour(true); });
    connect(m_align, &QComboBox::activated, this, [this](int index) {
        const auto align = static_cast<TextAlign>(index);
        ApplyEdit(tr("alignment"), m_controls,
                  [align](CSkinControl& c) { static_cast<CTextLabelControl&>(c).SetAlign(align); });
    });

    layout->addStretch(1);
}

void CPropertyPanel::EnsureFontField()
{
    if (m_fontFace)
        return;
    m_fontFace = new QFontComboBox(m_textGroup);
    m_fontFace->setAccessibleName(QStringLiteral("Font"));
    m_fontFace->lineEdit()->setAccessibleName(QStringLiteral("Font"));
    m_fontFace->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
    m_fontFace->setEditable(true);
    m_fontFace->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontFace->setMinimumContentsLength(8);
    auto* form = m_textGroup->findChild<QFormLayout*>(QStringLiteral("TextForm"));
    form->insertRow(0, tr("&Font:"), m_fontFace);
    const auto apply = [this] {
        // While Reload fills the fields, nothing they signal may be taken for a choice of the
        // user.
        if (m_loading)
            return;
        const std::string face = m_fontFace->currentText().trimmed().toStdString();
        // Labels with different faces show an empty text, so an empty name leaves their fonts as
        // they are.
        if (face.empty())
            return;
        ApplyEdit(tr("font"), m_controls, [face](CSkinControl& c) {
            auto& label = static_cast<CTextLabelControl&>(c);
            label.SetFont(face, label.GetFontSize(), label.IsBold());
        });
    };
    connect(m_fontFace, &QComboBox::activated, this, apply);
    connect(m_fontFace->lineEdit(), &QLineEdit::editingFinished, this, [this, apply] {
        // Typing sets the modified flag and setText resets it, so leaving a field that Reload
        // merely filled applies nothing. It is cleared before applying so that the next loss of
        // focus does not apply the same text again.
        if (m_fontFace->lineEdit()->isModified()) {
            m_fontFace->lineEdit()->setModified(false);
            apply();
        }
    });
}

// All or nothing: the controls cast to T, or an empty list as soon as one is of another class. Two
// sliders and a panel give no sliders, so neither class group is shown for them.
template <typename T>
std::vector<T*> CPropertyPanel::All() const
{
    std::vector<T*> items;
    for (CSkinControl* control : m_controls) {
        auto* item = dynamic_cast<T*>(control);
        if (!item)
            return {};
        items.push_back(item);
    }
    return items;
}

// The panel keeps plain pointers and does not own the controls. The caller has to pass a new list
// before any of them is deleted, since Reload and the edits read through them.
void CPropertyPanel::SetControls(std::vector<CSkinControl*> controls, CSize body)
{
    m_controls = std::move(controls);
    m_body = body;
    Reload();
}

CPropertySpinBox* CPropertyPanel::Field(const QString& accessibleName) const
{
    for (CPropertySpinBox* box : findChildren<CPropertySpinBox*>())
        if (box->accessibleName() == accessibleName)
            return box;
    return nullptr;
}

void CPropertyPanel::FocusFirstField()
{
    // When all the selected controls are locked, X is disabled and cannot take the focus, so it
    // goes to the lock box, where the user can unlock them.
    QWidget* first = m_x->isEnabled() ? static_cast<QWidget*>(m_x) : static_cast<QWidget*>(m_locked);
    first->setFocus(Qt::OtherFocusReason);
    m_x->selectAll();
}

void CPropertyPanel::Reload()
{
    m_loading = true;
    const auto& cs = m_controls;
    const int n = int(cs.size());
    m_title->setText(n == 0 ? tr("No control selected")
                            : n == 1 ? QString::fromStdString(cs.front()->GetId()) : tr("%1 controls").arg(n));

    // Typing in progress is kept only while the field is both edited and focused. An edited field
    // without the focus is overwritten, and Show clears its edited flag.
    const auto show = [](CPropertySpinBox* box, std::optional<int> value, int low, int high) {
        if (!box->IsEdited() || !box->hasFocus())
            box->Show(value, low, high);
    };
    const auto rect = [](const CSkinControl& c) { return c.GetRect(); };
    show(m_x, Common<int>(cs, [&](const CSkinControl& c) { return rect(c).left; }), 0, kMaxCoordinate);
    show(m_y, Common<int>(cs, [&](const CSkinControl& c) { return rect(c).top; }), 0, kMaxCoordinate);
    show(m_width, Common<int>(cs, [&](const CSkinControl& c) { return rect(c).Width(); }), 1, kMaxCoordinate);
    show(m_height, Common<int>(cs, [&](const CSkinControl& c) { return rect(c).Height(); }), 1, kMaxCoordinate);
    // One unlocked control is enough to enable a field, because ApplyGeometry leaves out the
    // locked ones. Width and height also need a control whose side is not fixed.
    const bool anyFree = std::any_of(cs.begin(), cs.end(), [](const CSkinControl* c) { return !c->IsLocked(); });
    m_x->setEnabled(anyFree);
    m_y->setEnabled(anyFree);
    m_width->setEnabled(std::any_of(cs.begin(), cs.end(),
                                    [](const CSkinControl* c) { return !c->IsLocked() && !c->IsFixedWidth(); }));
    m_height->setEnabled(std::any_of(cs.begin(), cs.end(),
                                     [](const CSkinControl* c) { return !c->IsLocked() && !c->IsFixedHeight(); }));
    const std::optional<bool> locked = Common<bool>(cs, [](const CSkinControl& c) { return c.IsLocked(); });
    m_locked->setEnabled(n > 0);
    // The third state is allowed only while the locks differ. Otherwise a click would pass through
    // partially checked instead of switching between on and off.
    m_locked->setTristate(!locked.has_value() && n > 0);
    m_locked->setCheckState(!locked ? (n > 0 ? Qt::PartiallyChecked : Qt::Unchecked)
                                    : *locked ? Qt::Checked : Qt::Unchecked);
    const int iconSide = fontMetrics().height();

    const std::vector<CSliderControl*> sliders = All<CSliderControl>();
    m_sliderGroup->setVisible(!sliders.empty());
    if (!sliders.empty()) {
        show(m_thumbWidth, Common<int>(sliders, [](const CSliderControl& s) { return s.GetThumbWidth(); }), 1,
             kMaxCoordinate);
        show(m_thumbHeight, Common<int>(sliders, [](const CSliderControl& s) { return s.GetThumbHeight(); }), 1,
             kMaxCoordinate);
    }

    const std::vector<CPanelControl*> panels = All<CPanelControl>();
    m_panelGroup->setVisible(!panels.empty());
    if (!panels.empty())
        m_iconsBackground->setIcon(SwatchIcon(
            Common<ColorRef>(panels, [](const CPanelControl& p) { return p.GetIconsBackgroundColour(); }), iconSide));

    const std::vector<CTextLabelControl*> labels = All<CTextLabelControl>();
    m_textGroup->setVisible(!labels.empty());
    if (!labels.empty()) {
        // The font box is made on first need, so this has to come before the lines that use
        // m_fontFace.
        EnsureFontField();
        const auto face = Common<std::string>(labels, [](const CTextLabelControl& l) { return l.GetFontFace(); });
        if (!m_fontFace->hasFocus()) {
            if (face)
                m_fontFace->setCurrentFont(QFont(QString::fromStdString(*face)));
            // The text is set apart from the font so that the field shows the stored face name
            // itself, or nothing when the faces differ.
            m_fontFace->setEditText(face ? QString::fromStdString(*face) : QString());
        }
        show(m_fontSize, Common<int>(labels, [](const CTextLabelControl& l) { return l.GetFontSize(); }), 1,
             kMaxFontSize);
        const auto bold = Common<bool>(labels, [](const CTextLabelControl& l) { return l.IsBold(); });
        m_bold->setTristate(!bold.has_value());
        m_bold->setCheckState(!bold ? Qt::PartiallyChecked : *bold ? Qt::Checked : Qt::Unchecked);
        m_textColour->setIcon(SwatchIcon(
            Common<ColorRef>(labels, [](const CTextLabelControl& l) { return l.GetTextColour(); }), iconSide));
        const auto align = Common<TextAlign>(labels, [](const CTextLabelControl& l) { return l.GetAlign(); });
        // An index of -1 leaves the box without a selection, the sign for alignments that differ.
        m_align->setCurrentIndex(align ? int(*align) : -1);
    }
    m_loading = false;
}

// The one way from the fields to the controls. It does nothing during a reload, without an applier
// or without targets, and afterwards refreshes the fields from what the controls really hold.
void CPropertyPanel::ApplyEdit(const QString& what, const std::vector<CSkinControl*>& controls,
                               const std::function<void(CSkinControl&)>& edit)
{
    if (m_loading || !m_apply || controls.empty())
        return;
    // One control: the step is named after what changed ("Move play").
    const QString name = controls.size() == 1 ? QString() : tr("Change %1 of %2 controls").arg(what).arg(controls.size());
    m_apply(name, controls, edit);
    Reload();
}

// Takes one typed number for all the targets but limits it for each control by itself, so the same
// input can end in different values.
void CPropertyPanel::ApplyGeometry(Geometry which, CPropertySpinBox* field)
{
    const std::optional<int> typed = field->Value();
    // A field that was only visited, or is still blank, must not push its value onto the controls.
    if (!field->IsEdited() || !typed)
        return;
    const int v = *typed;
    std::vector<CSkinControl*> targets;
    for (CSkinControl* c : m_controls) {
        if (c->IsLocked())
            continue; // a locked control never moves
        if ((which == Geometry::Width && c->IsFixedWidth()) || (which == Geometry::Height && c->IsFixedHeight()))
            continue;
        targets.push_back(c);
    }
    const int W = m_body.cx;
    const int H = m_body.cy;
    bool keptInBody = false;
    bool keptInBudget = false;
    const CSkin* skin = m_skin;
    // The lambda captures locals by reference and its flags are read below, so the applier must
    // run it before returning and must not keep it.
    const auto edit = [&](CSkinControl& c) {
        CRect r = c.GetRect();
        const int w = r.Width();
        const int h = r.Height();
        int value = v;
        switch (which) {
        case Geometry::X:
            // In a body 400 wide, a control 100 wide with 350 typed goes to 300. If it is wider
            // than the body the upper end would be negative, which std::clamp does not allow, so
            // max makes it 0.
            value = std::clamp(v, 0, std::max(0, W - w));
            r = {value, r.top, value + w, r.bottom};
            break;
        case Geometry::Y:
            value = std::clamp(v, 0, std::max(0, H - h));
            r = {r.left, value, r.right, value + h};
            break;
        case Geometry::Width:
            // The left edge stays, so the room is what lies to its right: with left at 320 in a
            // body of 400, a typed 100 becomes 80. The lower end of 1 keeps the control from
            // becoming empty.
            value = std::clamp(v, 1, std::max(1, W - r.left));
            if (skin) {
                // The pixel limit is applied after the body limit, with the height that stays and
                // the width now wanted. A smaller result means the limit cut it, which decides the
                // note sent below.
                const int room = SideWithinBudget(*skin, c, h, value, false);
                keptInBudget |= room < value;
                value = room;
            }
            r.right = r.left + value;
            break;
        case Geometry::Height:
            value = std::clamp(v, 1, std::max(1, H - r.top));
            if (skin) {
                const int room = SideWithinBudget(*skin, c, w, value, true);
                keptInBudget |= room < value;
                value = room;
            }
            r.bottom = r.top + value;
            break;
        }
        keptInBody |= value != v && !keptInBudget;
        c.SetRect(r);
    };
    // Indexed by the enum value, so the order must follow that of Geometry.
    static const char* const kNames[] = {"X", "Y", "width", "height"};
    ApplyEdit(tr(kNames[int(which)]), targets, edit);
    // ApplyEdit's own reload skips this field while it is edited and focused. Clearing the flag
    // and reloading again replaces the typed number with the limited one, or with the old one if
    // there were no targets.
    field->ClearEdited();
    Reload();
    // Only one note is sent, and the pixel limit comes before the body.
    if (keptInBudget)
        emit StatusMessage(Message(FormatMessage(IDS_KEPT_INSIDE_BUDGET, CSkin::kMaxImportPixels)));
    else if (keptInBody)
        emit StatusMessage(Message(FormatMessage(IDS_KEPT_INSIDE_BODY, W, H)));
}

// Serves both thumb fields, since the signal does not say which one sent it: the edited flag picks
// the field, width first.
void CPropertyPanel::ApplyThumb()
{
    CPropertySpinBox* field = m_thumbWidth->IsEdited() ? m_thumbWidth : m_thumbHeight;
    const std::optional<int> typed = field->Value();
    if (!field->IsEdited() || !typed)
        return;
    const bool width = field == m_thumbWidth;
    const int v = *typed;
    bool kept = false;
    CSize slider;
    ApplyEdit(width ? tr("thumb width") : tr("thumb height"), m_controls, [&](CSkinControl& c) {
        auto& s = static_cast<CSliderControl&>(c);
        const CRect& r = s.GetRect();
        slider = {r.Width(), r.Height()};
        // A thumb may be as large as its slider but no larger: on a slider 120 wide, a typed 200
        // becomes 120. The max keeps the range valid for a slider with no extent.
        const int limit = std::max(1, width ? r.Width() : r.Height());
        const int value = std::clamp(v, 1, limit);
        kept |= value != v;
        if (width)
            s.SetThumbSize(value, s.GetThumbHeight());
        else
            s.SetThumbSize(s.GetThumbWidth(), value);
    });
    field->ClearEdited();
    Reload();
    if (kept)
        emit StatusMessage(Message(FormatMessage(IDS_KEPT_INSIDE_SLIDER, slider.cx, slider.cy)));
}

// The dialog starts from the first control's colour, even if the others differ, and the chosen one
// goes to the whole selection. If it is not accepted, nothing is applied and no undo step arises.
void CPropertyPanel::ChooseColour(bool text)
{
    ColorRef colour = 0;
    if (text) {
        const auto labels = All<CTextLabelControl>();
        if (labels.empty())
            return;
        colour = labels.front()->GetTextColour();
    } else {
        const auto panels = All<CPanelControl>();
        if (panels.empty())
            return;
        colour = panels.front()->GetIconsBackgroundColour();
    }
    if (!ChooseColor(window(), colour))
        return;
    if (text)
        ApplyEdit(tr("text color"), m_controls,
                  [colour](CSkinControl& c) { static_cast<CTextLabelControl&>(c).SetTextColour(colour); });
    else
        ApplyEdit(tr("icons background"), m_controls,
                  [colour](CSkinControl& c) { static_cast<CPanelControl&>(c).SetIconsBackgroundColour(colour); });
}
