/*
 * Lets the user type a thumb size and accepts it only when it fits inside the slider. The
 * constructor fills two digit fields from the slider and shows the slider's own size beside them.
 * OK runs accept(), which parses the fields, tests them against the slider's rectangle and stores
 * the result for the caller to read. A refused size leaves the dialog open and the stored result
 * untouched.
 */
#include "panes/slider_properties_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/messages.h"
#include "controls/slider_control.h"
#include "panes/dialog_placement.h"
#include "model/message_box.h"

// The slider is kept by reference and read again in accept(), so it must outlive the dialog.
CSliderPropertiesDialog::CSliderPropertiesDialog(CSliderControl& slider, QWidget* parent)
    : QDialog(parent), m_slider(slider)
{
    setObjectName(QStringLiteral("SliderProperties"));
    setWindowTitle(QString::fromStdString(FormatMessage(IDS_PROPERTIES_TITLE, slider.GetId())));
    WidenForTitle(this);

    // Both fields share this validator. It lets through an empty field and numbers of any length,
    // so ParseField and accept() still have to deal with those.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto makeField = [&](const char* name, int value) {
        auto* field = new QLineEdit(QString::number(value), this);
        field->setObjectName(QString::fromLatin1(name));
        field->setValidator(digits);
        return field;
    };
    m_thumbWidth = makeField("ThumbWidth", slider.GetThumbWidth());
    m_thumbHeight = makeField("ThumbHeight", slider.GetThumbHeight());
    const CRect& r = slider.GetRect();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Thumb width"), m_thumbWidth);
    form->addRow(QStringLiteral("Thumb height"), m_thumbHeight);
    form->addRow(QStringLiteral("Slider width"), new QLabel(QString::number(r.right - r.left), this));
    form->addRow(QStringLiteral("Slider height"), new QLabel(QString::number(r.bottom - r.top), this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // accept() is virtual, so this connection reaches the override below and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<int> CSliderPropertiesDialog::ParseField(const QString& text)
{
    bool ok = false;
    // The fixed base 10 keeps leading zeros harmless: "010" gives 10. "3000000000" exceeds an int
    // and fails.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void CSliderPropertiesDialog::accept()
{
    int width = m_slider.GetThumbWidth();
    int height = m_slider.GetThumbHeight();
    // A field that is not a number counts as 0 after a beep; the height is then not read.
    if (const auto w = ParseField(m_thumbWidth->text())) {
        width = *w;
        if (const auto h = ParseField(m_thumbHeight->text())) {
            height = *h;
        } else {
            QApplication::beep();
            m_thumbHeight->setFocus();
            height = 0;
        }
    } else {
        QApplication::beep();
        m_thumbWidth->setFocus();
        width = 0;
    }

    const CRect& r = m_slider.GetRect();
    // Widened before the subtraction, so that far apart edges cannot overflow an int.
    const long long sliderWidth = static_cast<long long>(r.right) - r.left;
    const long long sliderHeight = static_cast<long long>(r.bottom) - r.top;
    // For a slider of 200 x 20, a thumb of 200 x 20 passes and 201 x 20 does not. The 0 set above
    // for an unreadable field always fails here.
    if (width < 1 || width > sliderWidth || height < 1 || height > sliderHeight) {
        Messages::ShowFailure(FormatMessage(IDS_THUMB_SIZE_RANGE, sliderWidth, sliderHeight), this);
        return;
    }
    m_changed = width != m_slider.GetThumbWidth() || height != m_slider.GetThumbHeight();
    m_width = width;
    m_height = height;
    QDialog::accept();
}
