#pragma once

#include <string>

#include <QDialog>

#include "controls/skin_control.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// Chooses one of a control's image states, shown with its current picture, and,
// for loading, the image file to put there. Returns the values; the caller
// does the work.
class CImageStateDialog : public QDialog
{
    Q_OBJECT

public:
    enum Purpose { LoadImage, EditImage };

    // `imageFolder` holds the state files shown beside the names; `current` is chosen first.
    CImageStateDialog(Purpose purpose, const QString& controlId, StateList states, const std::string& current,
                      const QString& imageFolder, QWidget* parent = nullptr);

    std::string State() const;
    QString File() const;
    // Fills the file field; a file named after a state chooses that state.
    void SetFile(const QString& file);

    QListWidget* States() const { return m_states; }
    QLineEdit* FileField() const { return m_file; }
    QPushButton* OkButton() const { return m_ok; }

private:
    Purpose m_purpose;
    QListWidget* m_states;
    QLineEdit* m_file = nullptr;
    QPushButton* m_ok;

    void OnBrowse();
    void UpdateOk();
};
