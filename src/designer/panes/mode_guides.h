#pragma once

#include <string>
#include <vector>

#include <QString>

// The guides of one skin mode: lines the user dragged out of the body editor's
// rulers, in body pixels. They belong to the user's view of the project, not to
// the project file, and are kept in the settings per project and mode.
struct CModeGuides {
    std::vector<int> xs; // vertical lines, from the top ruler
    std::vector<int> ys; // horizontal lines, from the left ruler

    // "x:10,40;y:25" (either part may be missing); FromText reads it back
    // leniently: numbers outside 0..65535, repeats and anything else are dropped,
    // and at most kMaxGuides a direction are kept.
    QString ToText() const;
    static CModeGuides FromText(const QString& text);

    bool operator==(const CModeGuides&) const = default;

    static constexpr int kMaxGuides = 64;
};

// The settings key of the guides of mode `modeId` of the project file `projectFile`:
// "Guides/<project>/<mode>", each part percent-encoded, so that no path or id can
// change the shape of the key.
QString ModeGuidesKey(const QString& projectFile, const QString& modeId);
