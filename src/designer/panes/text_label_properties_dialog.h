#pragma once

#include <string>

#include <QDialog>
#include <QFont>

#include "base/geometry.h"
#include "controls/drawing_surface.h"

class QComboBox;
class QLabel;
class CColorSwatch;
class CTextLabelControl;

// A text label's font, colour and alignment. OK hands them back; the dialog
// never changes the label.
class CTextLabelPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    CTextLabelPropertiesDialog(CTextLabelControl& label, QWidget* parent = nullptr);

    void accept() override;
    bool Changed() const { return m_changed; }

    // The font chooser's starting font for a face, size in points and weight.
    static QFont InitialFont(const std::string& face, int size, bool bold);
    // Takes the chooser's answer: face ("Tahoma" when empty; the family alone, without
    // the "[foundry]" the chooser adds to tell families apart), whole points, bold only
    // at weight 700. With `offered`, the font the chooser showed at first, only what the
    // user changed is taken: a stored face the system lacks is shown as a substitute,
    // and OK without a change must keep it.
    void TakeFont(const QFont& chosen, const QFont* offered = nullptr);
    // A family name as the host can find it: "Nimbus Sans [urw]" gives "Nimbus Sans".
    static QString PlainFamily(const QString& family);

    const std::string& FontFace() const { return m_face; }
    int FontSize() const { return m_size; }
    bool Bold() const { return m_bold; }
    ColorRef Colour() const { return m_colour; }
    TextAlign Align() const;

private:
    CTextLabelControl& m_label;
    std::string m_face;
    int m_size;
    bool m_bold;
    ColorRef m_colour;
    QLabel* m_fontLine = nullptr;
    CColorSwatch* m_swatch = nullptr;
    QComboBox* m_align = nullptr;
    bool m_changed = false;

    void ShowFontLine();
    void ChooseFont();
};
