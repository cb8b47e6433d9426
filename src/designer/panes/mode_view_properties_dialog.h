#pragma once

#include <QDialog>

#include "base/geometry.h"

class CColorSwatch;
class CSkinMode;
class QPushButton;
class QSpinBox;

// The current mode's label colours, as the body editor draws control labels,
// and the size of the editor's grid (a designer setting, kept for all projects).
// OK hands the chosen values back; the command applies them.
class CModeViewPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // Starts from the colours of `mode` (none: the defaults).
    explicit CModeViewPropertiesDialog(const CSkinMode* mode, QWidget* parent = nullptr);

    CColorSwatch* LabelSwatch() const { return m_label; }
    CColorSwatch* SelectedLabelSwatch() const { return m_selectedLabel; }
    QSpinBox* GridSizeBox() const { return m_gridSize; }

    ColorRef LabelColour() const;
    ColorRef SelectedLabelColour() const;
    int GridSize() const;

private:
    CColorSwatch* m_label;
    CColorSwatch* m_selectedLabel;
    QSpinBox* m_gridSize;

    void Choose(CColorSwatch* swatch);
};
