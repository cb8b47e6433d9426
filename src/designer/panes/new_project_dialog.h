#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// Names and places a project: a new one (optionally created from a skin file or a
// layered design),
// or the current one under a new name ("Save project as").
class CNewProjectDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode { NewProject = 0, SaveAs = 1 };
    enum Source { EmptyProject = 0, FromSkin = 1, FromDesign = 2 };

    explicit CNewProjectDialog(Mode mode, QWidget* parent = nullptr);

    // After OK: the trimmed name, the location as typed, and the absolute folder
    // the checks tested (where the project is to be created).
    std::string ProjectName() const { return m_name; }
    std::string Location() const { return m_location; }
    std::string FullLocation() const { return m_fullLocation; }
    std::string SkinFile() const { return m_skinFile; }
    std::string DesignFile() const { return m_designFile; }
    Source SourceChoice() const { return m_source; }
    Mode DialogMode() const { return m_mode; }

    QLineEdit* NameField() const { return m_nameEdit; }
    QLineEdit* LocationField() const { return m_locationEdit; }
    QLineEdit* SkinFileField() const { return m_skinEdit; }
    QRadioButton* EmptyChoice() const { return m_emptyRadio; }
    QRadioButton* FromSkinChoice() const { return m_fromSkinRadio; }
    QRadioButton* FromDesignChoice() const { return m_fromDesignRadio; }
    QLineEdit* DesignFileField() const { return m_designEdit; }
    QPushButton* OkButton() const { return m_ok; }

    // The command's work with the dialog's answer, run by OK once the dialog's own
    // checks passed. When it raises CMyException the message is shown and the dialog
    // stays open on the field to correct (the location; the skin file when creating
    // from one); only an answer it accepted is remembered as the next location.
    void SetCommit(std::function<void()> commit) { m_commit = std::move(commit); }

    void accept() override;

private:
    std::function<void()> m_commit;
    Mode m_mode;
    std::string m_name;
    std::string m_location;
    std::string m_fullLocation;
    std::string m_skinFile;
    std::string m_designFile;
    Source m_source = EmptyProject;

    QLineEdit* m_nameEdit;
    QLineEdit* m_locationEdit;
    QPushButton* m_browseLocation;
    QRadioButton* m_emptyRadio;
    QRadioButton* m_fromSkinRadio;
    QLineEdit* m_skinEdit;
    QPushButton* m_browseSkin;
    QRadioButton* m_fromDesignRadio;
    QLineEdit* m_designEdit;
    QPushButton* m_browseDesign;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    void OnSourceChanged();
    void OnBrowseLocation();
    void OnBrowseSkin();
    void OnBrowseDesign();
    // Shows a refusal and puts the focus where it belongs.
    void Refuse(const std::string& text, QLineEdit* focus);
};
