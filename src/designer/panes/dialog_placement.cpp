#include "panes/dialog_placement.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A generous title bar and borders, until the window manager has framed a window.
const QSize kFrameAllowance(16, 40);

} // namespace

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
    QSize size = dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
    // Not framed yet: the position is taken for the window's own area, so the room for
    // the title bar and borders is left around it, and the title bar stays on the screen.
    const bool unframed = dialog->frameGeometry().size() == dialog->size();
    if (unframed)
        size += kFrameAllowance;
    QPoint topLeft = target.center() - QPoint(size.width() / 2, size.height() / 2);
    if (area.isValid()) {
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    if (unframed)
        topLeft += QPoint(kFrameAllowance.width() / 2, kFrameAllowance.height() - kFrameAllowance.width() / 2);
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

QSize ClientRoomOnScreen(const QWidget* dialog, const QWidget* owner)
{
    const QWidget* over = owner ? owner->window() : nullptr;
    QScreen* screen = over ? over->screen() : dialog ? dialog->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QSize frame = kFrameAllowance;
    if (dialog && dialog->isVisible() && dialog->frameGeometry().size() != dialog->size())
        frame = dialog->frameGeometry().size() - dialog->size();
    return screen->availableGeometry().size() - frame;
}

double FittingScale(const QSize& dialogHint, const QSize& pictureSize, const QSize& room)
{
    if (pictureSize.isEmpty() || !room.isValid())
        return 1.0;
    double scale = 1.0;
    const int tooWide = dialogHint.width() - room.width();
    const int tooHigh = dialogHint.height() - room.height();
    if (tooWide > 0)
        scale = std::min(scale, double(pictureSize.width() - tooWide) / pictureSize.width());
    if (tooHigh > 0)
        scale = std::min(scale, double(pictureSize.height() - tooHigh) / pictureSize.height());
    return std::max(scale, 0.25);
}
