#pragma once

#include <string>
#include <vector>

#include <QString>

#include "controls/image_flattening.h"
#include "shell/command.h"

class CSkinControl;
class CSkinMode;

// Images brought into the project from files of any format, and taken out to
// the user's own image editor.

// Reads a file of any image format Qt reads (the first frame of an animation),
// and every BMP the project itself reads, as pixels with straight alpha.
// Throws CMyException naming the file and the reason.
CArgbPixels ReadImageFile(const QString& path);
// True when the file's name or contents make it an image Qt or the project can read.
bool IsReadableImageFile(const QString& path);
// The file dialog filters: every readable image format, then all files.
QString ImageFileFilters();

// One file to load into one image state of a control.
struct SImageLoad {
    std::string state;
    QString file;
};

// Loads images into a control's image states, written as the project's 24-bit
// BMP files (see FlattenImage); the control shows them at once. Without loads
// given it asks for the state and the file, for the selected control.
class CLoadImageCommand : public CCommand
{
public:
    CLoadImageCommand() = default;
    CLoadImageCommand(CSkinControl& control, std::vector<SImageLoad> loads)
        : m_control(&control), m_loads(std::move(loads))
    {
    }
    bool Execute() override;
    bool IsEnabled() override;

private:
    CSkinControl* m_control = nullptr;
    std::vector<SImageLoad> m_loads;
};

// Replaces a mode's body.bmp by an image file. Without a mode it works on the
// current one; without a file it asks for one; `confirm` asks before replacing.
class CLoadBodyBitmapCommand : public CCommand
{
public:
    explicit CLoadBodyBitmapCommand(CSkinMode* mode = nullptr, QString file = {}, bool confirm = false)
        : m_mode(mode), m_file(std::move(file)), m_confirm(confirm)
    {
    }
    bool Execute() override;
    bool IsEnabled() override;

private:
    CSkinMode* m_mode;
    QString m_file;
    bool m_confirm;
};

// Opens the selected control's current image file in the image editor of the
// Options (or the desktop's program for BMP files when none is set).
class CEditImageCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

// The designer's Options dialog; its values go to the settings.
class COptionsCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override { return true; }
};

// The image file state a control's current display state shows, or empty when
// the display state is a composite of several files (a slider's).
std::string CurrentFileState(CSkinControl& control);
