#include "panes/color_swatch.h"

#include <QColorDialog>
#include <QPainter>

CColorSwatch::CColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(40, 22);
}

void CColorSwatch::SetColor(ColorRef color)
{
    m_color = color;
    // The colour is only painted: screen readers get it as text.
    setAccessibleDescription(QStringLiteral("Red %1, green %2, blue %3")
                                 .arg(ColorRed(color))
                                 .arg(ColorGreen(color))
                                 .arg(ColorBlue(color)));
    update();
}

void CColorSwatch::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_color));
    QFrame::paintEvent(event);
}

QColor ToQColor(ColorRef color)
{
    return QColor(int(ColorRed(color)), int(ColorGreen(color)), int(ColorBlue(color)));
}

ColorRef FromQColor(const QColor& color)
{
    return MakeColor(unsigned(color.red()), unsigned(color.green()), unsigned(color.blue()));
}

void InitSharedCustomColors()
{
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
}

bool ChooseColor(QWidget* owner, ColorRef& color)
{
    // Qt keeps the custom colours for the whole process, shared by every chooser.
    // Black is passed too: Qt's chooser would otherwise start on white, and OK
    // without choosing would turn a black colour white.
    QColorDialog dialog(ToQColor(color), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = FromQColor(dialog.selectedColor());
    return true;
}
