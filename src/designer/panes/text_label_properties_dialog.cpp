/*
 * Edits copies of a label's font, colour and alignment and reports whether they differ from the
 * label. ChooseFont opens Qt's font chooser on the font from InitialFont and passes the answer to
 * TakeFont, which updates the face, size and weight and the line that describes them. The colour
 * button changes m_colour in the same way, while the alignment is read straight from the combo
 * box. These values change before OK is pressed, so a caller should use them only after the dialog
 * was accepted.
 */
#include "panes/text_label_properties_dialog.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/messages.h"
#include "controls/text_label_control.h"
#include "panes/color_swatch.h"
#include "panes/dialog_placement.h"

namespace {

// Adding the widgets to the row makes the group their parent in place of the dialog. The button
// may be null, as for the alignment.
QGroupBox* MakeGroup(const QString& title, QWidget* parent, QWidget* content, QPushButton* button)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(content, 1);
    if (button)
        row->addWidget(button);
    return group;
}

QPushButton* MakeChooser(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(32);
    return button;
}

// The chooser offers neither effects nor a writing system here.
void HideEffectsAndScripts(QFontDialog& dialog)
{
    // The sample shares a row with the effects; without them it would shrink to
    // a sliver too low to show any text.
    int effectsHeight = 0;
    // A separate pass, because the height of the effects box must be known before the sample box
    // is adjusted, whichever comes first among the children.
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        if (box->title().contains(QStringLiteral("Effects"))) {
            effectsHeight = box->sizeHint().height();
            box->hide();
        }
    }
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
        if (box->title().contains(QStringLiteral("Sample")))
            box->setMinimumHeight(std::max(box->minimumHeight(), effectsHeight));
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // text() returns a copy, so removing the "&" for the comparison leaves the label itself
        // alone. The buddy is the list that belongs to the label.
        if (label->text().remove(QLatin1Char('&')).contains(QStringLiteral("Writing System"))) {
            label->hide();
            if (label->buddy())
                label->buddy()->hide();
        }
    }
}

} // namespace

// The label is kept by reference for the comparison in accept(), so it must outlive the dialog.
CTextLabelPropertiesDialog::CTextLabelPropertiesDialog(CTextLabelControl& label, QWidget* parent)
    : QDialog(parent), m_label(label), m_face(label.GetFontFace()), m_size(label.GetFontSize()), m_bold(label.IsBold()),
      m_colour(label.GetTextColour())
{
    setObjectName(QStringLiteral("TextLabelProperties"));
    setWindowTitle(QString::fromStdString(FormatMessage(IDS_PROPERTIES_TITLE, label.GetId())));
    WidenForTitle(this);

    m_fontLine = new QLabel(this);
    m_fontLine->setObjectName(QStringLiteral("FontLine"));
    auto* chooseFont = MakeChooser("ChooseFont", this);
    m_swatch = new CColorSwatch(this);
    m_swatch->setObjectName(QStringLiteral("ColourSwatch"));
    m_swatch->setMinimumSize(48, 20);
    m_swatch->SetColor(m_colour);
    auto* chooseColour = MakeChooser("ChooseColour", this);
    m_fontLine->setAccessibleName(QStringLiteral("Font"));
    chooseFont->setAccessibleName(QStringLiteral("Choose font"));
    m_swatch->setAccessibleName(QStringLiteral("Text color"));
    chooseColour->setAccessibleName(QStringLiteral("Choose text color"));
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("Align"));
    m_align->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    // The index is the enum value here and in Align(), so the items must stay in the order of
    // TextAlign.
    m_align->setCurrentIndex(static_cast<int>(label.GetAlign()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup(QStringLiteral(" Font "), this, m_fontLine, chooseFont));
    layout->addWidget(MakeGroup(QStringLiteral(" Color "), this, m_swatch, chooseColour));
    layout->addWidget(MakeGroup(QStringLiteral(" Align "), this, m_align, nullptr));
    layout->addWidget(buttons);
    ShowFontLine();

    connect(chooseFont, &QPushButton::clicked, this, &CTextLabelPropertiesDialog::ChooseFont);
    connect(chooseColour, &QPushButton::clicked, this, [this] {
        if (ChooseColor(this, m_colour))
            m_swatch->SetColor(m_colour);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CTextLabelPropertiesDialog::ShowFontLine()
{
    m_fontLine->setText(QString::fromStdString(
        FormatMessage(IDS_FONT_DESCRIPTION, m_face, m_size, std::string(m_bold ? "bold" : "normal"))));
}

QFont CTextLabelPropertiesDialog::InitialFont(const std::string& face, int size, bool bold)
{
    QFont font(QString::fromStdString(face));
    // Qt refuses point sizes of 0 or less, so a stored 0 is offered as 1. TakeFont still keeps the
    // 0 unless the user picks another size.
    font.setPointSize(std::max(1, size));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QString CTextLabelPropertiesDialog::PlainFamily(const QString& family)
{
    QString plain = family.trimmed();
    if (plain.endsWith(QLatin1Char(']'))) {
        const qsizetype open = plain.lastIndexOf(QLatin1Char('['));
        // A name that starts with its only bracket, such as "[urw]", stays whole, as cutting it
        // would leave nothing.
        if (open > 0)
            plain = plain.left(open).trimmed();
    }
    return plain;
}

void CTextLabelPropertiesDialog::TakeFont(const QFont& chosen, const QFont* offered)
{
    // Whole points, truncated from tenths as the chooser reports them.
    const auto points = [](const QFont& font) { return static_cast<int>(std::lround(font.pointSizeF() * 10)) / 10; };
    const auto bold = [](const QFont& font) { return font.weight() == QFont::Bold; };
    // Each of the three parts is compared with what was offered, not with the stored value. If a
    // missing face was shown as a substitute and only the size was changed, the stored face
    // remains.
    if (!offered || chosen.family() != offered->family()) {
        const std::string family = PlainFamily(chosen.family()).toStdString();
        m_face = family.empty() ? std::string("Tahoma") : family;
    }
    if (!offered || points(chosen) != points(*offered))
        m_size = points(chosen);
    // Weights other than 700 count as not bold, so going from normal to semi-bold changes nothing.
    if (!offered || bold(chosen) != bold(*offered))
        m_bold = bold(chosen);
    ShowFontLine();
}

void CTextLabelPropertiesDialog::ChooseFont()
{
    QFontDialog dialog(InitialFont(m_face, m_size, m_bold), this);
    dialog.setObjectName(QStringLiteral("FontChooser"));
    // HideEffectsAndScripts searches the dialog's child widgets, which only Qt's own chooser has;
    // this option must therefore come first.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    HideEffectsAndScripts(dialog);
    // What the lists show for the stored font (a substitute when it is not installed).
    const QFont offered = dialog.currentFont();
    if (dialog.exec() == QDialog::Accepted)
        TakeFont(dialog.selectedFont(), &offered);
}

void CTextLabelPropertiesDialog::accept()
{
    const TextAlign align = Align();
    // Compared by value with the label, so a change that was taken back counts as none.
    m_changed = align != m_label.GetAlign() || m_face != m_label.GetFontFace() || m_size != m_label.GetFontSize() ||
                m_bold != m_label.IsBold() || m_colour != m_label.GetTextColour();
    QDialog::accept();
}

TextAlign CTextLabelPropertiesDialog::Align() const
{
    // A combo box without a selection reports -1, which becomes the first entry.
    return static_cast<TextAlign>(std::max(0, m_align->currentIndex()));
}
