#pragma once

#include <optional>

#include <QDialog>

class QLineEdit;
class CSliderControl;

// The slider's thumb size, checked against the slider's own size. OK hands the
// size back; the dialog never changes the slider.
class CSliderPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    CSliderPropertiesDialog(CSliderControl& slider, QWidget* parent = nullptr);

    void accept() override;
    // After OK: whether the size differs from the slider's, and the size.
    bool Changed() const { return m_changed; }
    int ThumbWidth() const { return m_width; }
    int ThumbHeight() const { return m_height; }

    // A digits-only field as a number; nothing when it is empty or does not fit 32 bits.
    static std::optional<int> ParseField(const QString& text);

private:
    CSliderControl& m_slider;
    QLineEdit* m_thumbWidth = nullptr;
    QLineEdit* m_thumbHeight = nullptr;
    bool m_changed = false;
    int m_width = 0;
    int m_height = 0;
};
