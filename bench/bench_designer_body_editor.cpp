// One full repaint of the body editor: a 1000 x 800 view of a 2000 x 1500 body
// with every host control placed, in layout and preview, at zoom 1 and 32,
// rendered offscreen into an image. Dragging repaints at this cost at most.
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "controls/control_factory.h"
#include "io/skin_bitmap.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"
#include "panes/body_editor_view.h"
#include "model/settings.h"

namespace {

struct Fixture {
    QTemporaryDir folder;
    CSkinMode* mode = nullptr;
    std::unique_ptr<CBodyEditorView> view;

    Fixture()
    {
        const std::string root = folder.path().toStdString();
        const std::string bodyPath = root + "/body.bmp";
        CSkinBitmap body;
        body.CreateFilled(2000, 1500, MakeColor(90, 120, 160));
        // Some structure so that scaling has something to do.
        for (int y = 0; y < 1500; y += 7)
            for (int x = 0; x < 2000; ++x)
                body.SetPixel(x, y, MakeColor(x % 256, y % 256, 128));
        body.SaveFile(bodyPath);

        CSkinProject& project = CSkinProject::Instance();
        project.PrepareNew(root, "Bench", "");
        project.CommitNew(true);
        CSkin* skin = project.Skin();
        mode = &skin->AddMode("Normal", bodyPath);

        // Every control, on a grid over the whole body.
        int i = 0;
        for (auto& [id, control] : mode->GetControlSet()) {
            TogglePlacement(*mode, id);
            const int col = i % 12, row = i / 12;
            const int w = control->GetRect().right - control->GetRect().left;
            const int h = control->GetRect().bottom - control->GetRect().top;
            control->SetRect({col * 166 + 10, row * 150 + 10, col * 166 + 10 + w + 60, row * 150 + 10 + h + 40});
            ++i;
        }
        // Default images on disk, then loaded, so that preview draws images.
        project.Save();
        skin->RefreshAllImages();
        skin->SetCurrentMode(mode);

        view = std::make_unique<CBodyEditorView>();
        view->resize(1000 + view->verticalScrollBar()->sizeHint().width(),
                     800 + view->horizontalScrollBar()->sizeHint().height());
        view->ShowMode(mode);
        view->show();
        QApplication::processEvents();
        // Exactly 1000 x 800 of client area, whatever the frame and bars take.
        const QSize client = view->viewport()->size();
        view->resize(view->width() + 1000 - client.width(), view->height() + 800 - client.height());
        QApplication::processEvents();
        view->ShowMode(mode);
    }
};

// Made at first use and destroyed by main() while the QApplication still exists: a
// widget must never outlive it.
std::unique_ptr<Fixture>& SharedSlot()
{
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

Fixture& Shared()
{
    std::unique_ptr<Fixture>& fixture = SharedSlot();
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    return *fixture;
}

void Repaint(benchmark::State& state, int display, int zoom)
{
    Fixture& f = Shared();
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, display);
    f.mode->SetZoom(static_cast<float>(zoom));
    f.view->ZoomChanged();
    // Somewhere in the middle of the body, where controls are.
    f.view->horizontalScrollBar()->setValue(f.view->horizontalScrollBar()->maximum() / 2);
    f.view->verticalScrollBar()->setValue(f.view->verticalScrollBar()->maximum() / 2);
    QWidget* viewport = f.view->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        viewport->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["view_w"] = viewport->width();
    state.counters["view_h"] = viewport->height();
}

void BM_RepaintLayoutZoom1(benchmark::State& s) { Repaint(s, 0, 1); }
void BM_RepaintLayoutZoom32(benchmark::State& s) { Repaint(s, 0, 32); }
void BM_RepaintPreviewZoom1(benchmark::State& s) { Repaint(s, 1, 1); }
void BM_RepaintPreviewZoom32(benchmark::State& s) { Repaint(s, 1, 32); }

BENCHMARK(BM_RepaintLayoutZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLayoutZoom32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintPreviewZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintPreviewZoom32)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings in a private folder: the benchmark must not touch the user's own.
    QTemporaryDir config;
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedSlot().reset();
    CSkinProject::Instance().Close();
    return 0;
}
