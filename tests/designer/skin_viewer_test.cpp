// The skin viewer: the sample skin compiled, drawn by --render and checked against a
// picture composed independently from the project; the live window's mouse handling;
// what the side panel lists for a skin file with dead and missing bitmaps.
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include "base/my_exception.h"
#include "container/skin_file.h"
#include "document/skin.h"
#include "document/skin_project.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "document/skin_file_model.h"
#include "viewer/skin_renderer.h"
#include "shell/skin_viewer_command.h"
#include "viewer/skin_viewer_canvas.h"
#include "viewer/skin_viewer_window.h"
#include "viewer/viewer_command_line.h"
#include "native_paths.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// The sample project copied to a temporary folder and compiled there, once for all tests.
class SampleSkin
{
public:
    // Built on the first call and kept until the program ends, so the copy and the compile run
    // once however many tests ask. If the constructor throws, the static counts as not built and
    // the next call tries again.
    static const SampleSkin& Get()
    {
        static SampleSkin sample;
        return sample;
    }
    std::string project;
    std::string dll;

private:
    // Owns the folder that both paths point into: it exists before the constructor body runs, and
    // removing it at program end takes the project and the skin file with it. Tests share this
    // copy, so they should only read from it.
    QTemporaryDir m_dir;
    SampleSkin()
    {
        // The subfolder does not exist yet; the recursive copy creates it and fills it with the
        // contents of the example folder.
        const fs::path folder = fs::path(NativeString(m_dir.path())) / "Sample";
        fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", folder, fs::copy_options::recursive);
        project = (folder / "Sample.ausp").string();
        CSkin::LoadProject(folder.string(), "Sample.ausp")->Compile(folder.string(), "Sample.dll");
        dll = (folder / "Sample.dll").string();
    }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// True when every pixel of the image that is not the transparent colour is in the
// picture at the control's place (images are the control's size in a compiled skin).
bool Shows(const QImage& picture, const CViewerControl& control, std::string_view state, int dx = 0, int dy = 0)
{
    const CViewerImage* image = control.Image(state);
    // A look the control lacks, or one whose bitmap is missing, counts as not shown. A misspelt
    // state name therefore fails an EXPECT_TRUE instead of passing with nothing compared.
    if (!image || !image->bitmap)
        return false;
    const CSkinBitmap& b = *image->bitmap;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            // Only opaque pixels are compared, so the body may show through the rest. The check
            // runs one way: it proves that this image is visible, not that nothing else was drawn
            // in its transparent parts.
            const ColorRef c = b.GetPixel(x, y);
            if (c == kTransparentColor)
                continue;
            // Bitmap pixel (0,0) of a control at 52,284 is looked up at 52,284 of the picture. The
            // offsets dx and dy serve parts that move inside the control, such as a slider thumb,
            // and must keep the bitmap within the picture.
            const QRgb p = picture.pixel(control.rect.left + dx + x, control.rect.top + dy + y);
            if (MakeColor(qRed(p), qGreen(p), qBlue(p)) != c)
                return false;
        }
    return true;
}

} // namespace

TEST(SkinViewerRender, SampleInEveryStateMatchesThePictureComposedFromTheProject)
{
    const SampleSkin& sample = SampleSkin::Get();
    QTemporaryDir out;
    // The real program, without a display: --render must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The test program's main sets this variable for its own process and a child would inherit it.
    // Without removing it the run would not show that --render finds a platform by itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const char* mode : {"Compact", "Full"})
        for (const char* state : {"normal", "hover", "pressed", "checked", "disabled"}) {
            QProcess render;
            render.setProcessEnvironment(env);
            // The comparison below is handed only the folder, so the file name has to carry mode
            // and state, as in Compact-hover.png.
            const QString png = out.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(mode), QLatin1String(state)));
            render.start(QStringLiteral(AURALIS_DESIGNER_EXE),
                         {QStringLiteral("--render"), Q(sample.dll), QLatin1String(mode), png, QStringLiteral("--state"),
                          QLatin1String(state)});
            // Also false when the program could not be started. The exit code means nothing before
            // the process has finished, hence the ASSERT ahead of it.
            ASSERT_TRUE(render.waitForFinished(60000));
            EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        }
#ifdef Q_OS_WIN
    // Python and its imaging library live on the build machine: there the Windows
    // program's pictures are composed and compared (windows.designer_render_matches_project).
    return;
#endif
    QProcess check;
    // The script gets the project, not the compiled skin file, so a fault in compiling shows up as
    // a difference just as one in drawing does.
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(AURALIS_SOURCE_DIR "/tests/designer/compose_sample_render.py"), Q(sample.project),
                 out.path()});
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

TEST(SkinViewerRender, CommandLineRefusesWhatItCannotDraw)
{
    const SampleSkin& sample = SampleSkin::Get();
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(RunViewerCommandLine({"--render", Q(sample.dll), "Wide", png}), 1);
    EXPECT_EQ(RunViewerCommandLine({"--render", Q(sample.dll), "Full", png, "--state", "glowing"}), 1);
    // The picture path is left out here. An incomplete command line returns 2, while a complete
    // one that names something that cannot be drawn returns 1.
    EXPECT_EQ(RunViewerCommandLine({"--render", Q(sample.dll), "Full"}), 2);
    EXPECT_EQ(RunViewerCommandLine({"--render", Q(sample.project), "Full", png}), 1); // no skin file
    // Has to stand before the successful run below, which writes to this same path. It covers all
    // four refusals above: none may leave a picture behind.
    EXPECT_FALSE(QFile::exists(png));
    // Mode ids are found ignoring case, as the host's own setting is.
    EXPECT_EQ(RunViewerCommandLine({"--render", Q(sample.dll), "full", png}), 0);
    EXPECT_EQ(QImage(png).size(), QSize(560, 326));
    EXPECT_FALSE(IsViewerCommandLine({"Sample.ausp"}));
}

TEST(SkinViewerModel, ListsDeadAndMissingBitmapsAndSkipsWhatTheHostSkips)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("odd.dll")).toStdString();
    CSkinBitmap body, image;
    body.CreateFilled(40, 30, MakeColor(10, 20, 30));
    image.CreateFilled(8, 6, MakeColor(200, 0, 0));
    image.SetPixel(0, 0, kTransparentColor);
    CSkinFile file;
    file.OpenForWriting(path);
    // One description holds every case: play has a normal image in the file and a hover image that
    // is not, then come a repeated id, an unknown element, an unknown id, and a checkbtn carrying
    // the id of a plain button.
    file.SetString(0, "<skin id=\"odd\"><skinmode id=\"M\" body=\"m_body\">"
                      "<button id=\"play\" pos=\"4,5\"><image id=\"normal\" file=\"m_play_normal\"/>"
                      "<image id=\"hover\" file=\"m_play_hover\"/></button>"
                      "<button id=\"play\" pos=\"9,9\"/><widget id=\"stop\"/><button id=\"no_such\"/>"
                      "<checkbtn id=\"stop\" pos=\"20,2\"><image id=\"normal\" file=\"m_play_normal\"/></checkbtn>"
                      "</skinmode></skin>");
    file.AddBitmap("m_body", body);
    file.AddBitmap("m_play_normal", image);
    // No element of the description names this bitmap, which is what puts it on the unused list.
    file.AddBitmap("left_over", image);
    file.Close();

    const CSkinFileModel model = CSkinFileModel::Load(path);
    // Unused names come from the file's own bitmap list and are in capitals, although the bitmap
    // was added as left_over. Missing names keep the spelling of the description, as the next
    // check shows.
    EXPECT_THAT(model.UnusedBitmaps(), ElementsAre("LEFT_OVER"));
    EXPECT_THAT(model.MissingBitmaps(), ElementsAre("m_play_hover"));
    ASSERT_EQ(model.Modes().size(), 1u);
    const CViewerMode& mode = model.Modes()[0];
    EXPECT_EQ(mode.skipped.size(), 3u); // the repeat of play, <widget>, the unknown id
    ASSERT_EQ(mode.controls.size(), 2u);
    const CViewerControl& play = mode.controls[0];
    // The element gives only a position, so the size comes from the 8 x 6 normal image: 4 + 8 = 12
    // and 5 + 6 = 11. Right and bottom lie one past the last pixel.
    EXPECT_EQ(play.rect, (CRect{4, 5, 12, 11}));
    // The id decides the class: "stop" is a button of the host, whatever the element says.
    EXPECT_EQ(mode.controls[1].kind, ViewerKind::Button);

    // The hover image is named but missing: the host shows nothing there.
    CSkinRenderer renderer;
    CViewerState state;
    state.controls["play"].hover = true;
    const QImage picture = renderer.Render(mode, state);
    // Picture pixel 6,7 is pixel 2,2 of the button's image, well inside it. The body colour there
    // shows that a missing hover bitmap does not fall back to the normal one.
    EXPECT_EQ(picture.pixel(6, 7), qRgb(10, 20, 30));
    state.controls["play"].hover = false;
    const QImage normal = renderer.Render(mode, state);
    EXPECT_EQ(normal.pixel(6, 7), qRgb(200, 0, 0));
    EXPECT_EQ(normal.pixel(4, 5), qRgb(10, 20, 30)); // the transparent corner leaves the body

    // A file that is no skin file says so.
    EXPECT_THROW(CSkinFileModel::Load(dir.filePath(QStringLiteral("none.dll")).toStdString()), CMyException);
}

class SkinViewerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh window with a model of its own, so check marks and slider
        // positions do not carry over from one test to the next. Only the skin file on disk is
        // shared.
        window = std::make_unique<CSkinViewerWindow>(CSkinFileModel::Load(SampleSkin::Get().dll), "Full");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        canvas = window->Canvas();
        mode = canvas->Mode();
        // A fatal failure in SetUp keeps the test body from running, which matters because Control
        // dereferences this pointer without a check.
        ASSERT_NE(mode, nullptr);
    }
    // Looks in the mode that was shown at SetUp, which is Full, even after a test has switched the
    // list to Compact. The id must exist there, since the result is dereferenced unchecked.
    const CViewerControl& Control(const char* id) const { return *mode->FindControl(id); }
    QPoint Centre(const char* id) const
    {
        // Canvas and picture share one coordinate system, so the rectangle needs no conversion.
        // For play at 52,284 with 36 x 30 this gives (52 + 88) / 2 = 70 and (284 + 314) / 2 = 299.
        const CRect& r = Control(id).rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(const char* id)
    {
        // The move comes first so the canvas knows what lies under the pointer. The pointer stays
        // there after the click, so the control keeps its hover look until Leave is called or the
        // mouse moves elsewhere.
        QTest::mouseMove(canvas, Centre(id));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, Centre(id));
    }
    void Leave()
    {
        // Stands in for the pointer leaving the canvas. sendEvent delivers before it returns and
        // does not take ownership, so the event may live on the stack and the picture can be
        // checked right away.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(canvas, &leave);
    }

    // The window is the only object the fixture owns. The two pointers below are borrowed from it
    // and are good only while it lives.
    std::unique_ptr<CSkinViewerWindow> window;
    CSkinViewerCanvas* canvas = nullptr;
    const CViewerMode* mode = nullptr;
};

TEST_F(SkinViewerWindowTest, ModeListHasTheChosenModeFirstAndSwitchesTheShownMode)
{
    ASSERT_EQ(window->ModeList()->count(), 2);
    EXPECT_EQ(window->ModeList()->itemText(0), "Full");
    EXPECT_EQ(window->ModeList()->itemText(1), "Compact");
    EXPECT_EQ(canvas->size(), QSize(560, 326));
    window->ModeList()->setCurrentIndex(1);
    EXPECT_EQ(canvas->Mode()->id, "Compact");
    EXPECT_EQ(canvas->size(), QSize(420, 60));
    // Only the mode shown holds its pixels; the one before let go of them, and drawing
    // it again decodes it again.
    EXPECT_NE(canvas->Mode()->body, nullptr);
    // Pixels are held by the mode objects in the window's model, so a null body tells that this
    // mode's bitmaps were released, not that the skin has none.
    EXPECT_EQ(window->Model().FindMode("Full")->body, nullptr);
    EXPECT_FALSE(canvas->Picture().isNull());
    window->ModeList()->setCurrentIndex(0);
    EXPECT_NE(canvas->Mode()->body, nullptr);
    EXPECT_EQ(window->Model().FindMode("Compact")->body, nullptr);
    EXPECT_TRUE(Shows(canvas->Picture(), *canvas->Mode()->FindControl("play"), "normal"));
    EXPECT_EQ(window->windowIcon().availableSizes().size(), 8); // the program's icon
}

TEST_F(SkinViewerWindowTest, EscapeAndCtrlWCloseTheWindowWhereverTheFocusIs)
{
    // The lambdas spell out QWidget* as their return type because a captureless lambda converts to
    // this function pointer only when the types match exactly, and the accessors return more
    // derived widgets.
    struct Case { Qt::Key key; Qt::KeyboardModifiers modifiers; QWidget* (*focus)(CSkinViewerWindow&); };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, [](CSkinViewerWindow& w) -> QWidget* { return w.ModeList(); }},
        {Qt::Key_W, Qt::ControlModifier, [](CSkinViewerWindow& w) -> QWidget* { return w.Contents(); }},
        {Qt::Key_Escape, Qt::NoModifier, [](CSkinViewerWindow& w) -> QWidget* { return w.DisabledSwitch(); }},
    };
    for (const Case& c : cases) {
        // The case before closed the window. Closing only hides it, as the fixture still owns the
        // object, so it can be shown again. It must be active before setFocus can give the widget
        // real keyboard focus.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = c.focus(*window);
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_FALSE(window->isVisible()) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

// Also run on a 1600 x 1000 screen at 200 %, where the program sees 800 x 500.
TEST_F(SkinViewerWindowTest, WindowFitsTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window->width(), area.width());
    EXPECT_LE(window->height(), area.height());
}

TEST_F(SkinViewerWindowTest, HoverAndPressFollowTheMouse)
{
    QTest::mouseMove(canvas, Centre("play"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("play"), "hover"));
    QTest::mousePress(canvas, Qt::LeftButton, {}, Centre("play"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("play"), "pressed"));
    // Held but moved off: it pops up; released there, it was no click.
    QTest::mouseMove(canvas, Centre("stop"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("play"), "normal"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("stop"), "normal")); // nothing else lights up meanwhile
    // The release ends play's hold on the mouse, and stop, which lies under the pointer, lights up
    // without a further move.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, Centre("stop"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("stop"), "hover"));
    Leave();
    EXPECT_TRUE(Shows(canvas->Picture(), Control("stop"), "normal"));
}

TEST_F(SkinViewerWindowTest, CheckButtonTogglesAndOneRadioButtonIsCheckedAtATime)
{
    Click("always_on_top");
    // The pointer is still over the button after the click, so the combined look is expected. The
    // plain checked look appears only after Leave.
    EXPECT_TRUE(Shows(canvas->Picture(), Control("always_on_top"), "hover_checked"));
    Leave();
    EXPECT_TRUE(Shows(canvas->Picture(), Control("always_on_top"), "checked"));
    Click("always_on_top");
    Leave();
    EXPECT_TRUE(Shows(canvas->Picture(), Control("always_on_top"), "normal"));

    Click("append_recording_mode");
    Click("insert_recording_mode");
    Leave();
    EXPECT_TRUE(Shows(canvas->Picture(), Control("insert_recording_mode"), "checked"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("append_recording_mode"), "normal"));
    Click("insert_recording_mode"); // a checked radio button stays checked
    Leave();
    // Reads the state itself besides the picture, so a mark that was kept but not drawn can be
    // told from one that was lost.
    EXPECT_TRUE(canvas->State().Of("insert_recording_mode").checked);
    EXPECT_FALSE(canvas->State().Of("append_recording_mode").checked);

    // The check marks stay with the skin when the mode changes and comes back.
    window->ModeList()->setCurrentIndex(1);
    window->ModeList()->setCurrentIndex(0);
    EXPECT_TRUE(Shows(window->Canvas()->Picture(), Control("insert_recording_mode"), "checked"));
}

TEST_F(SkinViewerWindowTest, SliderThumbIsDraggedAlongTheTrackAndStopsAtItsEnds)
{
    const CViewerControl& volume = Control("volume");
    const int most = CSkinRenderer::MaxThumbOffset(volume); // 200 - 10
    ASSERT_EQ(most, 190);
    const CRect thumb = CSkinRenderer::ThumbRect(volume, canvas->State().Of("volume"));
    // Half of the 190 pixels of travel.
    EXPECT_EQ(thumb.left - volume.rect.left, 95); // in the middle at first
    const QPoint grip(thumb.left + 3, (thumb.top + thumb.bottom) / 2);
    QTest::mouseMove(canvas, grip);
    QTest::mousePress(canvas, Qt::LeftButton, {}, grip);
    // The thumb keeps the spot where it was gripped: 95 + 40 = 135. Centring the 10 pixel wide
    // thumb on the pointer would give 95 + 3 + 40 - 5 = 133 instead.
    QTest::mouseMove(canvas, grip + QPoint(40, 0));
    EXPECT_EQ(CSkinRenderer::ThumbOffset(volume, canvas->State().Of("volume")), 135);
    EXPECT_TRUE(canvas->State().Of("volume").pressed);
    // 95 + 400 would be 495, so the offset is held at 190. The 9 pixels downwards have no effect
    // on it.
    QTest::mouseMove(canvas, grip + QPoint(400, 9));
    EXPECT_EQ(CSkinRenderer::ThumbOffset(volume, canvas->State().Of("volume")), most);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grip + QPoint(400, 9));
    EXPECT_TRUE(Shows(canvas->Picture(), volume, "thumb", most, thumb.top - volume.rect.top));
    // A press on the track brings the thumb's centre there.
    const QPoint track(volume.rect.left + 20, (volume.rect.top + volume.rect.bottom) / 2);
    QTest::mouseMove(canvas, track);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, track);
    // The press is 20 pixels into the track and half the thumb is 5, so its left edge lands at 15.
    EXPECT_EQ(CSkinRenderer::ThumbOffset(volume, canvas->State().Of("volume")), 15);
}

TEST_F(SkinViewerWindowTest, DisabledSwitchShowsDisabledLooksAndTakesNoInput)
{
    window->DisabledSwitch()->setChecked(true);
    EXPECT_TRUE(Shows(canvas->Picture(), Control("play"), "disabled"));
    EXPECT_TRUE(Shows(canvas->Picture(), Control("exit"), "normal")); // exit has no disabled look
    Click("always_on_top");
    EXPECT_FALSE(canvas->State().Of("always_on_top").checked);
    EXPECT_TRUE(Shows(canvas->Picture(), Control("always_on_top"), "disabled"));
    window->DisabledSwitch()->setChecked(false);
    // The pointer has not moved since the click that was ignored. Hover must return as soon as the
    // switch goes off, without waiting for another mouse event.
    EXPECT_TRUE(Shows(canvas->Picture(), Control("always_on_top"), "hover"));
}

TEST_F(SkinViewerWindowTest, SidePanelListsVersionModesControlsAndImages)
{
    QStringList lines;
    // A std::function, since the lambda has to call itself by name. It collects the first column's
    // text depth first, each parent ahead of its children, so the checks below need not know the
    // nesting.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        lines << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < window->Contents()->topLevelItemCount(); ++i)
        walk(window->Contents()->topLevelItem(i));
    // The skin file's path with the system's separators, as the program shows every path.
    EXPECT_TRUE(lines.contains(QString::fromStdString(SampleSkin::Get().dll))) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("FileDescription = Auralis skin"));
    EXPECT_TRUE(lines.contains("Comments = Sample"));
    EXPECT_TRUE(lines.contains("Full: body full_body (560 x 326)"));
    EXPECT_TRUE(lines.contains("play (button) at 52,284, 36 x 30"));
    EXPECT_TRUE(lines.contains("hover: full_play_hover (36 x 30)"));
    EXPECT_TRUE(lines.contains("Never named by the description (0)"));
    EXPECT_TRUE(lines.contains("Named but missing from the file (0)"));
}

TEST(SkinViewerCommand, CompilesTheOpenProjectAndShowsTheSkinFileWithTheCurrentModeFirst)
{
    // Uses a copy of its own because the command compiles into the project's folder and would
    // otherwise overwrite the skin file the other tests read.
    QTemporaryDir temp;
    const fs::path folder = fs::path(NativeString(temp.path())) / "Sample";
    fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", folder, fs::copy_options::recursive);
    CMainFrame frame;
    frame.UpdateState();
    EXPECT_FALSE(frame.Action(ID_VIEW_SKIN_VIEWER)->isEnabled());

    CSkinProject& project = CSkinProject::Instance();
    project.PrepareOpen((folder / "Sample.ausp").string());
    project.CommitOpen(true);
    // The current mode of the open project decides which mode the viewer lists first. The action
    // was disabled while no project was open, so UpdateState has to run again before it is
    // expected to be enabled.
    project.Skin()->SetCurrentMode(project.Skin()->FindMode("Compact"));
    frame.UpdateState();
    ASSERT_TRUE(frame.Action(ID_VIEW_SKIN_VIEWER)->isEnabled());
    frame.OnCommand(ID_VIEW_SKIN_VIEWER);

    CSkinViewerWindow* window = CSkinViewerCommand::Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fs::exists(folder / "Sample.dll"));
    EXPECT_EQ(window->Model().Path(), (folder / "Sample.dll").string());
    EXPECT_EQ(window->ModeList()->itemText(0), "Compact");
    EXPECT_EQ(window->Canvas()->Mode()->id, "Compact");

    // A second run reuses the window, now with the other mode first.
    project.Skin()->SetCurrentMode(project.Skin()->FindMode("Full"));
    frame.OnCommand(ID_VIEW_SKIN_VIEWER);
    // The same pointer proves reuse, so what the checks read afterwards is the old window with new
    // contents.
    EXPECT_EQ(CSkinViewerCommand::Window(), window);
    EXPECT_EQ(window->ModeList()->itemText(0), "Full");
    // The project is a single instance for the whole process. Left open, it would still be there
    // for the tests that run after this one.
    project.Close();
}

TEST(SkinViewerModel, HostileDescriptionsAreDrawnWithoutFault)
{
    // Numbers at the edges of 32 bits, negative and empty sizes, a font far too big, a
    // thumb larger than its track: drawn (or left out), never a fault or a huge picture.
    const char* kControls[] = {
        "<button id=\"play\" pos=\"2147483647,-2147483648\"><image id=\"normal\" file=\"img\"/></button>",
        "<slider id=\"volume\" pos=\"-5,-5\"><image id=\"thumb\" file=\"img\"/><image id=\"background\" file=\"tiny\"/>"
        "<image id=\"selection\" file=\"img\"/></slider>",
        "<text id=\"position\" rect=\"0,0,-40,-3\" align=\"center\"><font size=\"2000000000\" weight=\"bold\"/></text>",
        "<text id=\"status\" rect=\"1,1,30,20\"><font face=\"\" size=\"-7\"/></text>",
        "<panel id=\"status_panel\" rect=\"-2147483648,0,2147483647,99999\" icons_bkcolor=\"1,2\"/>",
        "<combobox id=\"list_steps\" pos=\"3,3\" width=\"-80\"/>",
        "<combobox id=\"list_steps\" pos=\"3,3\" width=\"2147483647\"/>",
        "<bitmap id=\"sound_image_1\" rect=\"0,0,5,5\"><image id=\"disabled\" file=\"\"/></bitmap>",
        "<bitmap id=\"level_left\" rect=\"10,10,2147483647,1\"/>",
    };
    QTemporaryDir dir;
    CSkinBitmap body, image, tiny;
    body.CreateFilled(40, 30, MakeColor(1, 2, 3));
    image.CreateFilled(50, 50, MakeColor(9, 9, 9));
    tiny.CreateFilled(2, 2, MakeColor(7, 7, 7));
    for (const char* control : kControls) {
        // Without a body the mode names a bitmap that is not in the file, so the picture's size
        // cannot come from there. That is where a huge control rectangle could otherwise lead to a
        // huge picture.
        for (const bool withBody : {true, false}) {
            const std::string path = dir.filePath(QStringLiteral("h.dll")).toStdString();
            CSkinFile file;
            file.OpenForWriting(path);
            file.SetString(0, std::string("<skin><skinmode id=\"M\" body=\"") + (withBody ? "b" : "none") + "\">" +
                                  control + "</skinmode></skin>");
            file.AddBitmap("b", body);
            file.AddBitmap("img", image);
            file.AddBitmap("tiny", tiny);
            file.Close();
            const CSkinFileModel model = CSkinFileModel::Load(path);
            // at() throws if the model dropped the mode, which fails the test instead of reading
            // past the end of the list.
            const CViewerMode& mode = model.Modes().at(0);
            CSkinRenderer renderer;
            for (ViewerLook look : {ViewerLook::Normal, ViewerLook::Hover, ViewerLook::Disabled}) {
                const QImage picture = renderer.Render(mode, CViewerState::ForLook(mode, look));
                // The limit holds for every control in the list, including those with a width or
                // edge of 2147483647. The control's text is printed so a failure names its case.
                EXPECT_LE(picture.width(), 4096) << control;
                EXPECT_LE(picture.height(), 4096) << control;
            }
            // Builds a whole window and destroys it within the statement. The count is not
            // checked; getting through construction with these numbers is the test.
            if (withBody) // the side panel lists the same numbers
                CSkinViewerWindow(CSkinFileModel::Load(path)).Contents()->topLevelItemCount();
        }
    }
}
