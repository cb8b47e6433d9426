#pragma once

#include <QFrame>

#include "base/geometry.h"

// A plain area painted in one colour.
class CColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit CColorSwatch(QWidget* parent = nullptr);

    ColorRef Color() const { return m_color; }
    void SetColor(ColorRef color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRef m_color = 0;
};

// Conversions between the model's colour values and Qt's.
QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);

// The 16 custom colours every colour chooser of the program shares; all start white.
void InitSharedCustomColors();
// Runs the colour chooser with the shared custom colours; false when cancelled.
// Black is not preselected (the chooser starts at its own default then).
bool ChooseColor(QWidget* owner, ColorRef& color);
