#pragma once

#include <optional>

#include <QDialog>

class QLineEdit;
class CSliderControl;

// The slider's thumb size, checked against the slider's own size.
class CSliderPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    CSliderPropertiesDialog(CSliderControl& slider, QWidget* parent = nullptr);

    // Shows the dialog; true when OK stored a different thumb size.
    static bool Edit(CSliderControl& slider, QWidget* parent);

    void accept() override;
    bool Changed() const { return m_changed; }

    // A digits-only field as a number; nothing when it is empty or does not fit 32 bits.
    static std::optional<int> ParseField(const QString& text);

private:
    CSliderControl& m_slider;
    QLineEdit* m_thumbWidth = nullptr;
    QLineEdit* m_thumbHeight = nullptr;
    bool m_changed = false;
};
