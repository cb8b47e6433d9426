// Compiling and importing a project as big as a skin file can hold: two modes
// "A" and "B", each with every catalog control placed and every image present
// (128 x 80, slider thumbs 16 x 24), bodies of 1920 x 1080. Each is measured
// against a floor measured in the same run: reading every BMP file of the
// project and writing the same number of bytes in one file (compile), and
// reading the skin file and writing the bytes of the extracted files (import).
// peak_MB is the peak memory of a fresh process that loads and compiles the project,
// or imports the skin file, once.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "container/skin_file.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"
#include "document/skin.h"

namespace {

namespace fs = std::filesystem;

struct Stress {
    fs::path root;
    std::string project;
    std::string dll;
    std::unique_ptr<CSkin> skin;
    std::vector<std::string> bmpFiles;
    std::uint64_t bmpBytes = 0;

    Stress()
    {
        root = fs::temp_directory_path() / ("auralis-bench-" + std::to_string(std::random_device()()));
        project = (root / "Stress").string();
        fs::create_directories(project);
        const std::string bodyPath = (root / "body.bmp").string();
        CSkinBitmap body;
        body.CreateFilled(1920, 1080, MakeColor(40, 60, 80));
        body.SaveFile(bodyPath);
        skin = std::make_unique<CSkin>();
        skin->SetId("Stress");
        skin->SetProjectFolder(project);
        for (const char* id : {"A", "B"}) {
            CSkinMode& mode = skin->AddMode(id, bodyPath);
            int slot = 0;
            for (const auto& [controlId, control] : mode.GetControlSet()) {
                const int x = (slot % 15) * 128;
                const int y = (slot / 15) * 80;
                ++slot;
                control->SetRect(CRect{x, y, x + 128, y + (control->IsFixedHeight() ? 21 : 80)});
                if (auto* slider = dynamic_cast<CSliderControl*>(control.get()))
                    slider->SetThumbSize(16, 24);
                TogglePlacement(mode, controlId);
            }
        }
        skin->Save(project, "Stress.ausp"); // writes every image
        for (const auto& e : fs::recursive_directory_iterator(project))
            if (e.is_regular_file() && e.path().extension() == ".bmp") {
                bmpFiles.push_back(e.path().string());
                bmpBytes += e.file_size();
            }
        dll = project + "/Stress.dll";
        skin->Compile(project, "Stress.dll");
    }
    ~Stress()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Stress& TheStress()
{
    static Stress stress;
    return stress;
}

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, std::uint64_t bytes)
{
    std::vector<char> block(bytes, 'x');
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// Peak resident memory, in MB, of a fresh process of this program that does one run of
// `what` ("compile" or "import", see RunOnce) and nothing else: what a terminal user's
// compile or import takes. 0 when the run failed.
double PeakMB(const char* what, const std::string& project, const std::string& dll, const std::string& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        ::execl("/proc/self/exe", "bench_compile", "--run-once", what, project.c_str(), dll.c_str(), folder.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return usage.ru_maxrss / 1024.0;
}

// The child's side of PeakMB: "compile" loads the project and compiles it, "import"
// imports the skin file into an empty folder.
int RunOnce(std::string_view what, const std::string& project, const std::string& dll, const std::string& folder)
{
    try {
        if (what == "compile") {
            CSkin::LoadProject(project, "Stress.ausp")->Compile(project, "Stress.dll");
        } else if (what == "import") {
            fs::remove_all(folder);
            fs::create_directories(folder);
            CSkin::ImportSkinFile(folder, dll);
        } else {
            return 2;
        }
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

void BM_Compile(benchmark::State& state)
{
    Stress& s = TheStress();
    for (auto _ : state)
        s.skin->Compile(s.project, "Stress.dll");
    state.counters["images"] = static_cast<double>(s.bmpFiles.size());
    {
        CSkinFile file;
        file.OpenForReading(s.dll);
        state.counters["description_units"] = static_cast<double>(Utf8ToUtf16(file.GetString(0)).size());
    }
    state.counters["dll_MB"] = static_cast<double>(fs::file_size(s.dll)) / 1e6;
    state.counters["peak_MB"] = PeakMB("compile", s.project, s.dll, "");
}

void BM_CompileFloor(benchmark::State& state)
{
    Stress& s = TheStress();
    const std::string out = (s.root / "floor.bin").string();
    for (auto _ : state) {
        std::uint64_t total = 0;
        for (const std::string& f : s.bmpFiles)
            total += ReadAll(f).size();
        WriteBytes(out, total);
    }
}

void BM_Import(benchmark::State& state)
{
    Stress& s = TheStress();
    const std::string folder = (s.root / "Imported").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        CSkin::ImportSkinFile(folder, s.dll);
    }
    state.counters["peak_MB"] = PeakMB("import", s.project, s.dll, folder);
}

void BM_ImportFloor(benchmark::State& state)
{
    Stress& s = TheStress();
    const std::string out = (s.root / "floor.bin").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAll(s.dll).size());
        WriteBytes(out, s.bmpBytes);
    }
}

BENCHMARK(BM_CompileFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string_view(argv[1]) == "--run-once")
        return RunOnce(argv[2], argv[3], argv[4], argv[5]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
