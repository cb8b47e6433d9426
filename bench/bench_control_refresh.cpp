// RefreshAllImages over a mode with every catalog control placed and every image
// file present: when nothing changed it should cost about what reading the
// last-write times of those files costs; when one file changed only that file is read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "controls/control_factory.h"
#include "controls/control_mode.h"
#include "io/skin_bitmap.h"
#include "controls/skin_control.h"
#include "io/file_system.h"
#include "io/xml_node.h"

namespace fs = std::filesystem;

namespace {

// The smallest mode the controls can be built on: a fixed id, a folder chosen by the caller and a
// body of one colour. It answers the CControlMode queries from its own members.
class CBenchMode : public CControlMode
{
public:
    explicit CBenchMode(std::string folder) : m_folder(std::move(folder))
    {
        m_body.CreateFilled(400, 300, MakeColor(10, 20, 30));
        // Must stay in the constructor body, after the fill: by then the members are set and
        // virtual calls made through *this reach the overrides below.
        BuildControlSet(*this);
    }
    const std::string& GetId() const override { return m_id; }
    const CSkinBitmap& GetBodyBitmap() const override { return m_body; }
    std::string GetModeImageFolder() const override { return m_folder; }

private:
    std::string m_id = "Normal";
    std::string m_folder;
    CSkinBitmap m_body;
};

// One project on disk for the whole run: all 113 controls placed, default images written.
struct Project {
    fs::path root;
    std::unique_ptr<CBenchMode> mode;
    std::vector<std::string> files;

    Project()
    {
        // The process id keeps two runs at the same time in separate folders. Whatever a former
        // process with the same id left there is removed next.
        root = fs::temp_directory_path() / ("auralis_bench_refresh_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bitmaps" / "Normal");
        mode = std::make_unique<CBenchMode>((root / "bitmaps" / "Normal").string());
        for (const auto& [id, control] : mode->GetControlSet())
            TogglePlacement(*mode, id);
        // Only a target for SaveToProject to write into; it is dropped afterwards. What the
        // benchmarks need is the image files that the saving leaves on disk.
        CXmlNode element("skinmode");
        for (const CSkinControl* control : mode->GetPlacedControls())
            control->SaveToProject(element, mode->GetModeImageFolder());
        // Listed after the save, so the paths exist. This list is the workload of the
        // last-write-time loops.
        for (const auto& entry : fs::recursive_directory_iterator(root / "bitmaps" / "Normal"))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        // The first refresh after the files appeared is done here, untimed, so that the unchanged
        // case starts from images already in step with the disk.
        RefreshAllImages(*mode);
    }
    ~Project() { fs::remove_all(root); }
};

Project& TheProject()
{
    // Built on the first call and shared by every benchmark here, so each must leave the images
    // refreshed, as the one that changes a file does.
    static Project project;
    return project;
}

void BM_RefreshAllImagesUnchanged(benchmark::State& state)
{
    Project& p = TheProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(RefreshAllImages(*p.mode));
    state.counters["files"] = static_cast<double>(p.files.size());
}
BENCHMARK(BM_RefreshAllImagesUnchanged)->Unit(benchmark::kMicrosecond);

void BM_LastWriteTimeOfEveryImageFile(benchmark::State& state)
{
    Project& p = TheProject();
    for (auto _ : state)
        for (const std::string& file : p.files)
            benchmark::DoNotOptimize(GetLastWriteTime(file));
    state.counters["files"] = static_cast<double>(p.files.size());
}
BENCHMARK(BM_LastWriteTimeOfEveryImageFile)->Unit(benchmark::kMicrosecond);

// Both in one run, interleaved, so that the ratio is not skewed by the machine's mood.
void BM_RefreshToLastWriteTimeRatio(benchmark::State& state)
{
    Project& p = TheProject();
    using Clock = std::chrono::steady_clock;
    // The braces start both totals at zero.
    Clock::duration refresh{}, stat{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RefreshAllImages(*p.mode));
        // Ends the refresh and starts the last-write-time pass, so the two spans touch and nothing
        // between them goes uncounted.
        const auto t1 = Clock::now();
        for (const std::string& file : p.files)
            benchmark::DoNotOptimize(GetLastWriteTime(file));
        const auto t2 = Clock::now();
        refresh += t1 - t0;
        stat += t2 - t1;
    }
    // A ratio of sums, not a mean of ratios: 6 ms of refreshing against 4 ms of reading times
    // gives 1.5.
    state.counters["ratio"] = std::chrono::duration<double>(refresh).count() / std::chrono::duration<double>(stat).count();
}
BENCHMARK(BM_RefreshToLastWriteTimeRatio)->Unit(benchmark::kMicrosecond);

void BM_RefreshAllImagesOneFileChanged(benchmark::State& state)
{
    Project& p = TheProject();
    CSkinControl* play = FindControl(*p.mode, "play");
    const std::string file = (fs::path(play->GetImageFolder()) / "hover.bmp").string();
    std::int64_t reread = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Keyed by control and image name together, because a name such as "hover" need not be
        // unique among controls.
        std::map<std::pair<const CSkinControl*, std::string>, std::uint64_t> before;
        for (const CSkinControl* c : p.mode->GetPlacedControls())
            for (const auto& [name, image] : c->GetImages())
                before[{c, name}] = image->FileTime();
        // Counts from the file's present time, not from the clock, so every iteration gives a new
        // time. The file's content is untouched.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
        state.ResumeTiming();

        benchmark::DoNotOptimize(RefreshAllImages(*p.mode));

        state.PauseTiming();
        std::int64_t changed = 0;
        // Each comparison adds 0 or 1. An image absent from the snapshot is compared with 0, the
        // value the map creates for it.
        for (const CSkinControl* c : p.mode->GetPlacedControls())
            for (const auto& [name, image] : c->GetImages())
                changed += before[{c, name}] != image->FileTime();
        reread = changed;
        // Zero is an error as well: it would mean that the changed file was not noticed.
        if (changed != 1)
            state.SkipWithError("more than the changed file was read");
        // Each pause needs its resume before the iteration ends, because the loop stops the timer
        // itself when it finishes.
        state.ResumeTiming();
    }
    state.counters["images_reread"] = static_cast<double>(reread);
}
BENCHMARK(BM_RefreshAllImagesOneFileChanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
