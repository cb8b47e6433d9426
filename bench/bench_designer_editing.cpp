// Editing the biggest project a skin file can hold (two modes with every control
// placed and every image, 1920 x 1080 bodies) in the designer's main window, as the
// user does it: a drag of 50 selected controls (one mouse move and its repaint per
// frame) at zoom 1 and 8, Undo of an arrangement of all 113 controls, and the save
// of one nudged control against a save that writes every image. After the runs each
// figure is printed beside its goal; the exit status is 1 when one is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"
#include "document/skin.h"
#include "document/skin_project.h"
#include "model/project_document.h"
#include "model/settings.h"
#include "panes/body_editor_view.h"
#include "panes/skin_tree_view.h"
#include "shell/command.h"
#include "shell/layout_commands.h"
#include "shell/main_frame.h"
#include "shell/project_commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Milliseconds of every timed iteration, by figure.
std::map<std::string, std::vector<double>>& Samples()
{
    // The keys are the very texts ReportGoals looks up; a text changed in one place only makes
    // that figure vanish from the report.
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

// Takes a copy, so sorting leaves the stored samples in their order. An even count averages the
// middle two: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v)
{
    // Without this, an empty list would index before its start.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The project of bench_compile --make-stress, written here.
void MakeStressProject(const std::string& root)
{
    const std::string project = root + "/Stress";
    fs::create_directories(project);
    const std::string bodyPath = root + "/body.bmp";
    CSkinBitmap body;
    body.CreateFilled(1920, 1080, MakeColor(40, 60, 80));
    body.SaveFile(bodyPath);
    CSkin skin;
    skin.SetId("Stress");
    skin.SetProjectFolder(project);
    for (const char* id : {"A", "B"}) {
        CSkinMode& mode = skin.AddMode(id, bodyPath);
        int slot = 0;
        for (const auto& [controlId, control] : mode.GetControlSet()) {
            // Fifteen columns of 128 fill the width of 1920. Slot 16 lands at x = 128, y = 80;
            // with 113 controls the last, slot 112, is at x = 896, y = 560, so the grid ends above
            // the body's bottom edge.
            const int x = (slot % 15) * 128;
            const int y = (slot / 15) * 80;
            ++slot;
            control->SetRect(CRect{x, y, x + 128, y + (control->IsFixedHeight() ? 21 : 80)});
            // The cast gives null for controls that are not sliders, and those are passed over.
            if (auto* slider = dynamic_cast<CSliderControl*>(control.get()))
                slider->SetThumbSize(16, 24);
            TogglePlacement(mode, controlId);
        }
    }
    // The skin object ends with this function; only the files stay, and the main window opens them
    // by path.
    skin.Save(project, "Stress.ausp");
}

// The main window with the stress project open, shared by all benchmarks. Members are destroyed in
// reverse order, so the window goes before the temporary folder. The mode pointer does not own: it
// points into the open project's skin.
struct Fixture {
    QTemporaryDir folder;
    std::string ausp;
    std::unique_ptr<CMainFrame> frame;
    CSkinMode* mode = nullptr;

    Fixture()
    {
        const std::string root = folder.path().toStdString();
        MakeStressProject(root);
        ausp = root + "/Stress/Stress.ausp";
        // Set before the window is made, so the first paint already uses it.
        CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
        frame = std::make_unique<CMainFrame>(QString::fromStdString(ausp));
        frame->resize(1400, 900);
        frame->show();
        QApplication::processEvents();
        // Looked up only after the frame was given the project file, because the skin searched is
        // the one now open, not the one MakeStressProject built.
        mode = CSkinProject::Instance().Skin()->FindMode("A");
        frame->SkinTree()->SelectItemOf(mode, false);
        QApplication::processEvents();
    }
    CBodyEditorView& Editor() const { return *frame->BodyEditor(); }
    std::vector<CSkinControl*> Placed() const
    {
        // A copy of the pointers, so callers keep a stable list whatever later happens to the
        // mode's own.
        return {mode->GetPlacedControls().begin(), mode->GetPlacedControls().end()};
    }
};

std::unique_ptr<Fixture>& SharedSlot()
{
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

// Builds the window at the first benchmark that needs it, so a filtered run that needs none never
// pays for it. Later calls get the same window, which is why the benchmarks undo their layout
// changes.
Fixture& Shared()
{
    std::unique_ptr<Fixture>& fixture = SharedSlot();
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    return *fixture;
}

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The first button is the one that caused the event, the second the set held down afterwards:
    // a press passes left and left, a move none and left, a release left and none.
    QMouseEvent event(type, p, target->mapToGlobal(p), button, buttons, Qt::NoModifier);
    // Delivered at once, not queued: the handler has returned when this does, so the event can
    // live on the stack and a caller can time the handling.
    QApplication::sendEvent(target, &event);
}

void Drag(benchmark::State& state, int zoom, const std::string& figure)
{
    Fixture& f = Shared();
    const std::vector<CSkinControl*> placed = f.Placed();
    // The first 50 placed controls; the one grabbed below, index 20, has to be among them for the
    // drag to move the whole selection.
    CSkinProject::Instance().SelectControls(*f.mode, {placed.begin(), placed.begin() + 50});
    f.mode->SetZoom(static_cast<float>(zoom));
    f.Editor().ZoomChanged();
    QApplication::processEvents();
    // The grabbed control in the middle of the view.
    CSkinControl* grabbed = placed[20];
    const CRect r = grabbed->GetRect();
    QWidget* viewport = f.Editor().viewport();
    const QPoint centre = f.Editor().ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Scrolls by the distance from the view's middle: with the centre at 900 in a view 1000 wide,
    // the bar moves on by 400 and the control comes to 500.
    f.Editor().horizontalScrollBar()->setValue(f.Editor().horizontalScrollBar()->value() + centre.x() -
                                               viewport->width() / 2);
    f.Editor().verticalScrollBar()->setValue(f.Editor().verticalScrollBar()->value() + centre.y() -
                                             viewport->height() / 2);
    QApplication::processEvents();
    // Asked again because the scrolling moved the control, and a bar at the end of its range may
    // have stopped short of the middle.
    const QPoint start = f.Editor().ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    // A press can miss the control or change the selection; the loop would then time moves that
    // drag something else or nothing.
    if (f.Editor().DraggedControl() != grabbed || f.mode->Selection().size() != 50) {
        state.SkipWithError("the press did not start a drag of the selection");
        return;
    }
    // Offsets are taken from the start point, so they do not add up, and are multiplied by the
    // zoom to stay whole body pixels: the first move at zoom 8 goes 8 view pixels right and 4
    // down.
    int step = 0;
    for (auto _ : state) {
        // A body pixel further each frame, back and forth.
        const int dx = ((step++ % 40) < 20 ? step % 20 : 20 - step % 20) * zoom;
        const auto t0 = Clock::now();
        SendMouse(viewport, QEvent::MouseMove, start + QPoint(dx, dx / 2), Qt::NoButton, Qt::LeftButton);
        // Paints before returning, where update() would only queue the paint and leave it out of
        // the sample.
        viewport->repaint();
        Samples()[figure].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    SendMouse(viewport, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    // Comes after the release has been handled, so no drag is in progress when the stack is used.
    f.frame->Document().UndoStack().undo();
    // The mode is shared, so the next benchmark would otherwise inherit this zoom.
    f.mode->SetZoom(1);
    f.Editor().ZoomChanged();
    QApplication::processEvents();
}

void BM_Drag50ControlsZoom1(benchmark::State& s) { Drag(s, 1, "drag of 50 controls, zoom 1, per frame"); }
void BM_Drag50ControlsZoom8(benchmark::State& s) { Drag(s, 8, "drag of 50 controls, zoom 8, per frame"); }

void BM_UndoArrangeAll(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::vector<CSkinControl*> placed = f.Placed();
    CSkinProject::Instance().SelectControls(*f.mode, placed);
    QUndoStack& stack = f.frame->Document().UndoStack();
    // Arranged once before the loop, so that the first undo has a command to take back.
    RunCommand(std::make_unique<CArrangeCommand>(CArrangeCommand::AlignLeft));
    QApplication::processEvents();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        stack.undo();
        QApplication::processEvents(); // the repaint and every view's update
        Samples()["undo of arranging 113 controls"].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // The redo puts the arrangement back for the next iteration and is kept out of the time.
        state.PauseTiming();
        stack.redo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // The loop ends on a redo, so one more undo restores the layout for the benchmarks that
    // follow.
    stack.undo();
    state.counters["controls"] = static_cast<double>(placed.size());
}

// One control nudged by the arrow key and saved, against a save that writes every
// image of the project again (the bitmaps folder emptied before it).
// Last-write times of every file of the project folder.
std::map<std::string, fs::file_time_type> FileTimes(const std::string& folder)
{
    std::map<std::string, fs::file_time_type> times;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            times[e.path().string()] = e.last_write_time();
    return times;
}

// Files a save wrote: the most over every run.
double g_nudgedFilesWritten = -1;

void BM_SaveNudged(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::string folder = CSkinProject::Instance().Folder();
    CSkinProject::Instance().SelectControl(*f.mode, f.Placed()[10]);
    f.Editor().setFocus();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Right on even runs, left on odd ones: the control is edited before each save yet does
        // not drift.
        QTest::keyClick(&f.Editor(), (i++ % 2) ? Qt::Key_Left : Qt::Key_Right);
        // Taken after the key press and just before the save, so that only files written by the
        // save differ.
        const auto before = FileTimes(folder);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        RunCommand(std::make_unique<CSaveProjectCommand>());
        Samples()["save of one nudged control"].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        state.PauseTiming();
        double written = 0;
        // Counts files that are new or have another time; a file the save deleted would not show,
        // as only the later listing is walked.
        for (const auto& [path, time] : FileTimes(folder)) {
            const auto it = before.find(path);
            written += it == before.end() || it->second != time;
        }
        // Keeps the worst run, so one save that wrote too much is not hidden by the others. The
        // start value of -1 lets even a count of 0 replace it.
        g_nudgedFilesWritten = std::max(g_nudgedFilesWritten, written);
        state.ResumeTiming();
    }
    state.counters["files_written"] = g_nudgedFilesWritten;
}

void BM_SaveEverything(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::string bitmaps = CSkinProject::Instance().Skin()->BitmapsFolder();
    for (auto _ : state) {
        state.PauseTiming();
        // With the folder gone no image on disk can be kept. The deletion falls in the pause, so
        // it costs the figure nothing.
        fs::remove_all(bitmaps);
        // Deleting files is no edit, so the project is marked as modified by hand.
        CSkinProject::Instance().SetModified();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        RunCommand(std::make_unique<CSaveProjectCommand>());
        Samples()["save of every image"].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    (void)f;
}

// Fixed counts spare the library's trial runs, which would add their own samples to the medians.
// Here that gives 200 samples.
BENCHMARK(BM_Drag50ControlsZoom1)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Drag50ControlsZoom8)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_UndoArrangeAll)->Unit(benchmark::kMillisecond)->Iterations(30);
// An even count, so every nudge to the right is matched by one to the left.
BENCHMARK(BM_SaveNudged)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveEverything)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each figure beside its goal; false when one is missed.
bool ReportGoals()
{
    auto& s = Samples();
    if (s.empty())
        return true; // a filtered run
    bool ok = true;
    // A value equal to its goal meets it, so 4.00 ms against 4 is ok. One miss keeps the result
    // false whatever follows.
    const auto line = [&](const std::string& name, double value, const char* unit, double goal) {
        const bool met = value <= goal;
        ok = ok && met;
        std::printf("  %-42s %8.2f %s  (goal %g %s: %s)\n", name.c_str(), value, unit, goal, unit, met ? "ok" : "MISSED");
    };
    std::printf("medians of every iteration, biggest project open in the main window\n");
    // The count check skips figures a filter left out; indexing first would create an empty entry,
    // whose median of 0 would pass as met.
    for (const char* name : {"drag of 50 controls, zoom 1, per frame", "drag of 50 controls, zoom 8, per frame"})
        if (s.count(name))
            line(name, Median(s[name]), "ms", 4.0);
    if (s.count("undo of arranging 113 controls"))
        line("undo of arranging 113 controls", Median(s["undo of arranging 113 controls"]), "ms", 20.0);
    // The ratio needs both figures: 12 ms against 240 ms prints 0.05 x. It is only printed; the
    // goal below is on the number of files.
    if (s.count("save of one nudged control") && s.count("save of every image")) {
        const double nudged = Median(s["save of one nudged control"]);
        const double all = Median(s["save of every image"]);
        std::printf("  save of one nudged control %.2f ms, of every image %.2f ms (%.2f x)\n", nudged, all, nudged / all);
        // Only the project file: no image is written again.
        line("files written by the save of one nudge", g_nudgedFilesWritten, "  ", 1);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the user wins. It has to be settled before QApplication is constructed,
    // which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Both formats are redirected before the first window exists, since setPath does not affect
    // QSettings objects already made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool ok = ReportGoals();
    // The slot is static and would otherwise be emptied after main returns, when the QApplication
    // its widgets need is gone. The window goes first, then the project it shows is closed.
    SharedSlot().reset();
    CSkinProject::Instance().Close();
    return ok ? 0 : 1;
}
