#include "panes/dialog_placement.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOver(QWidget* dialog, const QWidget* owner)
{
    if (!dialog)
        return;
    const QWidget* over = owner ? owner->window() : nullptr;
    QScreen* screen = over ? over->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect target = over && over->isVisible() ? over->frameGeometry() : area;
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
    QPoint topLeft = target.center() - QPoint(size.width() / 2, size.height() / 2);
    if (area.isValid()) {
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    dialog->move(topLeft);
}

void WidenForTitle(QWidget* dialog)
{
    if (!dialog)
        return;
    // Title bars use a bolder font than the dialog; the margin also holds the icon and three buttons.
    QFont font = dialog->font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(dialog->windowTitle());
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), text + 140));
}
