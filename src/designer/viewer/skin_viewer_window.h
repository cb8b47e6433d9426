#pragma once

#include <string>

#include <QMainWindow>

#include "document/skin_file_model.h"

class QCheckBox;
class QComboBox;
class QTreeWidget;
class CSkinViewerCanvas;

// A compiled skin file seen as the host shows it: a mode list, the "Disabled" switch,
// the live mode and a side panel listing what the file holds. It reads only the skin
// file, never a project.
class CSkinViewerWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `firstMode` (when the file has it) heads the mode list and is shown first.
    explicit CSkinViewerWindow(CSkinFileModel model, const std::string& firstMode = {}, QWidget* parent = nullptr);
    ~CSkinViewerWindow() override;

    // Reads the skin file; raises CMyException when it cannot be read.
    static CSkinViewerWindow* Open(const std::string& path, const std::string& firstMode = {},
                                   QWidget* parent = nullptr);
    // Shows another (or the recompiled) skin file in this window.
    void SetModel(CSkinFileModel model, const std::string& firstMode = {});

    // Shows the mode of that id; false when the file has none.
    bool ShowMode(const std::string& id);

    const CSkinFileModel& Model() const { return m_model; }
    QComboBox* ModeList() const { return m_modes; }
    QCheckBox* DisabledSwitch() const { return m_disabled; }
    CSkinViewerCanvas* Canvas() const { return m_canvas; }
    QTreeWidget* Contents() const { return m_contents; }

private:
    CSkinFileModel m_model;
    QComboBox* m_modes = nullptr;
    QCheckBox* m_disabled = nullptr;
    CSkinViewerCanvas* m_canvas = nullptr;
    QTreeWidget* m_contents = nullptr;

    void FillModeList(const std::string& firstMode);
    void FillContents();
    void OnModeChosen(int index);
};
