#pragma once

#include <QDialog>

#include "base/geometry.h"

class CColorSwatch;
class QPushButton;

// The current mode's label colours, as the body editor draws control labels.
// OK hands the chosen colours back; the command applies them.
class CModeViewPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CModeViewPropertiesDialog(QWidget* parent = nullptr);

    CColorSwatch* LabelSwatch() const { return m_label; }
    CColorSwatch* SelectedLabelSwatch() const { return m_selectedLabel; }

    ColorRef LabelColour() const;
    ColorRef SelectedLabelColour() const;

private:
    CColorSwatch* m_label;
    CColorSwatch* m_selectedLabel;

    void Choose(CColorSwatch* swatch);
};
