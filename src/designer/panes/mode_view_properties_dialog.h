#pragma once

#include <QDialog>

#include "base/geometry.h"

class CColorSwatch;
class QPushButton;

// The current mode's label colours, as the body editor draws control labels.
class CModeViewPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CModeViewPropertiesDialog(QWidget* parent = nullptr);

    CColorSwatch* LabelSwatch() const { return m_label; }
    CColorSwatch* SelectedLabelSwatch() const { return m_selectedLabel; }

    void accept() override;

private:
    CColorSwatch* m_label;
    CColorSwatch* m_selectedLabel;

    void Choose(CColorSwatch* swatch);
};
