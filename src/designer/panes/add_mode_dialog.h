#pragma once

#include <memory>

#include <QDialog>

class QLineEdit;
class CSkinMode;

class CSkinProject;

// Makes a skin mode from an id and a body bitmap. OK checks both as the skin
// would and hands the new mode back; the command puts it into the skin.
class CAddModeDialog : public QDialog
{
    Q_OBJECT

public:
    // `project` is the open project whose skin the mode is checked against.
    explicit CAddModeDialog(CSkinProject& project, QWidget* parent = nullptr);
    ~CAddModeDialog() override;

    // The mode made on OK, not yet in the skin.
    CSkinMode* NewMode() const { return m_newMode.get(); }
    std::unique_ptr<CSkinMode> TakeNewMode();
    QLineEdit* ModeIdField() const { return m_idEdit; }
    QLineEdit* BitmapField() const { return m_bitmapEdit; }

    void accept() override;

private:
    CSkinProject& m_project;
    QLineEdit* m_idEdit;
    QLineEdit* m_bitmapEdit;
    std::unique_ptr<CSkinMode> m_newMode;

    void OnBrowse();
};
