#pragma once

// Shared fixtures of the control tests: a real folder on disk per test, a mode
// with a patterned body bitmap, and small helpers around files and XML.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "container/skin_file.h"
#include "controls/control_factory.h"
#include "controls/control_mode.h"
#include "controls/control_ui.h"
#include "io/skin_bitmap.h"
#include "controls/skin_control.h"
#include "io/file_system.h"
#include "io/xml_node.h"

namespace controls_test {

namespace fs = std::filesystem;

class TempDir
{
public:
    TempDir()
    {
        static int count = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::temp_directory_path() / ("auralis_controls_" + std::to_string(::getpid()) + "_" +
                                              info->test_suite_name() + "_" + info->name() + "_" +
                                              std::to_string(++count));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// A body pixel that tells where it came from; never the transparent colour.
inline ColorRef BodyColour(int x, int y)
{
    return MakeColor(static_cast<unsigned>(x) & 0xFF, static_cast<unsigned>(y) & 0xFF, 0x80);
}

inline CSkinBitmap PatternBitmap(int width, int height)
{
    CSkinBitmap bitmap;
    bitmap.CreateFilled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, BodyColour(x, y));
    return bitmap;
}

inline CSkinBitmap FilledBitmap(int width, int height, ColorRef colour)
{
    CSkinBitmap bitmap;
    bitmap.CreateFilled(width, height, colour);
    return bitmap;
}

// The mode as the controls see it, with its image folder under a temp folder.
class CTestMode : public CControlMode
{
public:
    CTestMode(std::string id, std::string folder, int bodyWidth = 200, int bodyHeight = 100)
        : m_id(std::move(id)), m_folder(std::move(folder)), m_body(PatternBitmap(bodyWidth, bodyHeight))
    {
        BuildControlSet(*this);
    }
    const std::string& GetId() const override { return m_id; }
    const CSkinBitmap& GetBodyBitmap() const override { return m_body; }
    std::string GetModeImageFolder() const override { return m_folder; }
    void SetBody(CSkinBitmap body) { m_body = std::move(body); }

    CSkinControl& Control(const std::string& id)
    {
        CSkinControl* control = FindControl(*this, id);
        if (!control)
            throw std::runtime_error("no control " + id);
        return *control;
    }

private:
    std::string m_id;
    std::string m_folder;
    CSkinBitmap m_body;
};

// A project folder with bitmaps/{mode} created, and a mode over it.
struct ModeFixture {
    TempDir dir;
    std::string modeFolder;
    std::unique_ptr<CTestMode> mode;

    explicit ModeFixture(int bodyWidth = 200, int bodyHeight = 100, std::string modeId = "Normal")
    {
        fs::create_directories(fs::path(dir.Path()) / "bitmaps" / modeId);
        modeFolder = (fs::path(dir.Path()) / "bitmaps" / modeId).string();
        mode = std::make_unique<CTestMode>(modeId, modeFolder, bodyWidth, bodyHeight);
    }
    std::string ImageFile(const std::string& controlId, const std::string& state) const
    {
        return (fs::path(modeFolder) / controlId / (state + ".bmp")).string();
    }
    void WriteImage(const std::string& controlId, const std::string& state, const CSkinBitmap& bitmap) const
    {
        fs::create_directories(fs::path(modeFolder) / controlId);
        bitmap.SaveFile(ImageFile(controlId, state));
    }
};

inline std::unique_ptr<CXmlNode> ParseXml(const std::string& text)
{
    auto node = std::make_unique<CXmlNode>();
    node->Load(text, true);
    return node;
}

inline std::string ToXml(const CXmlNode& node)
{
    return node.SaveToText();
}

inline std::vector<std::string> AttributeNames(const CXmlNode& node)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : node.Attributes())
        names.push_back(name);
    return names;
}

inline CSkinBitmap LoadBitmap(const std::string& path)
{
    CSkinBitmap bitmap;
    bitmap.LoadFile(path);
    return bitmap;
}

// Moves a file's last-write time by `seconds` so that a refresh sees a change
// even when the test rewrote the file within the clock's resolution.
inline void TouchFile(const std::string& path, int seconds)
{
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

// Writes a skin file holding `bitmaps` under their names, opens it for reading.
inline void MakeSkinFile(CSkinFile& skinFile, const std::string& path,
                         const std::vector<std::pair<std::string, CSkinBitmap>>& bitmaps)
{
    CSkinFile writer;
    writer.OpenForWriting(path);
    writer.SetString(0, "<skin id=\"test\"/>");
    for (const auto& [name, bitmap] : bitmaps)
        writer.AddBitmap(name, bitmap);
    writer.Close();
    skinFile.OpenForReading(path);
}

// Records what the controls ask of the user interface.
class CRecordingUi : public CControlUi
{
public:
    void ShowInformation(const std::string& caption, const std::string& text) override
    {
        messages.push_back(caption + "|" + text);
    }
    bool EditPanelProperties(CPanelControl&) override { return Record("panel"); }
    bool EditTextLabelProperties(CTextLabelControl&) override { return Record("text"); }
    bool EditSliderProperties(CSliderControl&) override { return Record("slider"); }
    void ExploreFolder(const std::string& path) override { explored.push_back(path); }

    std::vector<std::string> messages;
    std::vector<std::string> dialogs;
    std::vector<std::string> explored;
    bool answer = true;

private:
    bool Record(const char* name)
    {
        dialogs.push_back(name);
        return answer;
    }
};

// The compilation warnings text is program-wide; each compiling test starts it empty.
struct WarningsGuard {
    WarningsGuard() { CSkinFile::CompilationWarnings().clear(); }
    ~WarningsGuard() { CSkinFile::CompilationWarnings().clear(); }
};

} // namespace controls_test
