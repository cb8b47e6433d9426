#pragma once

#include <QIcon>
#include <QPixmap>

// The skin tree's state icons: one strip of seven 16 x 16 images drawn by the
// program itself (index 0 is empty: "no icon").
namespace StateIcons {

enum Index : int {
    None = 0,
    SkinRoot = 1,
    Properties = 2,
    Modes = 3,
    Mode = 4,
    NotPlaced = 5,
    Placed = 6,
    Count = 7,
};

inline constexpr int kSize = 16;

// The 112 x 16 strip, transparent where nothing is drawn.
const QPixmap& Strip();
// One image of the strip as an icon; a null icon for index 0 or out of range.
QIcon Icon(int index);

} // namespace StateIcons
