#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "io/skin_bitmap.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class CColorSwatch;
class CSkinMode;

class CSkinProject;

// Makes a skin mode from an id and a body: an image file or a blank body of a
// chosen size and colour. OK checks both as the skin would and hands the new
// mode back; the command puts it into the skin.
class CAddModeDialog : public QDialog
{
    Q_OBJECT

public:
    // Reads an image file as a body; throws CMyException naming the file.
    using BodyReader = std::function<CSkinBitmap(const QString& file)>;

    // `project` is the open project whose skin the mode is checked against.
    explicit CAddModeDialog(CSkinProject& project, QWidget* parent = nullptr);
    ~CAddModeDialog() override;

    // Lets the body be an image of any format `reader` reads, offered with
    // `filters` by Browse; without one the body is a BMP file the skin reads.
    void SetBodyReader(BodyReader reader, QString filters);

    // The mode made on OK, not yet in the skin.
    CSkinMode* NewMode() const { return m_newMode.get(); }
    std::unique_ptr<CSkinMode> TakeNewMode();
    QComboBox* ModeIdBox() const { return m_idBox; }
    QLineEdit* ModeIdField() const;
    QLineEdit* BitmapField() const { return m_bitmapEdit; }
    QRadioButton* BlankChoice() const { return m_blank; }
    QSpinBox* BlankWidthField() const { return m_width; }
    QSpinBox* BlankHeightField() const { return m_height; }
    CColorSwatch* BlankColorSwatch() const { return m_swatch; }

    void accept() override;

private:
    CSkinProject& m_project;
    QComboBox* m_idBox;
    QRadioButton* m_fromFile;
    QLineEdit* m_bitmapEdit;
    QPushButton* m_browse;
    QRadioButton* m_blank;
    QSpinBox* m_width;
    QSpinBox* m_height;
    CColorSwatch* m_swatch;
    QPushButton* m_chooseColor;
    BodyReader m_readBody;
    QString m_filters;
    std::unique_ptr<CSkinMode> m_newMode;

    void OnBrowse();
    void EnableChoice();
};
