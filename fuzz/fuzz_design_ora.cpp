// OpenRaster files (zip, stack.xml, PNG layers) from anywhere, read and mapped to a skin.
// An input that is no zip is taken as the stack.xml of a file that holds the layers of
// the MyPaint fixture: a zip's checksums hide its stack.xml from most mutations.
#include "fuzz_design_body.h"

#include <map>
#include <vector>

#include <zip.h>

namespace {

std::map<std::string, std::vector<char>>& FixtureLayers()
{
    static std::map<std::string, std::vector<char>> layers;
    return layers;
}

void LoadFixtureLayers()
{
    int error = 0;
    zip_t* zip = zip_open(AURALIS_FUZZ_ORA_FIXTURE, ZIP_RDONLY, &error);
    if (!zip)
        std::abort();
    for (zip_int64_t i = 0, n = zip_get_num_entries(zip, 0); i < n; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || std::string(stat.name) == "stack.xml")
            continue;
        std::vector<char> bytes(stat.size);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file || zip_fread(file, bytes.data(), bytes.size()) != zip_int64_t(bytes.size()))
            std::abort();
        zip_fclose(file);
        FixtureLayers()[stat.name] = std::move(bytes);
    }
    zip_discard(zip);
}

// A zip of `stack` and the fixture's layers, as the bytes of a file.
std::vector<std::uint8_t> PackStack(const std::uint8_t* stack, std::size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("auralis-fuzz-stack-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        std::abort();
    const auto add = [&](const std::string& name, const void* data, std::size_t bytes) {
        zip_source_t* source = zip_source_buffer(zip, data, bytes, 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0)
            std::abort();
    };
    static const char mimetype[] = "image/openraster";
    add("mimetype", mimetype, sizeof mimetype - 1);
    add("stack.xml", stack, size);
    for (const auto& [name, bytes] : FixtureLayers())
        add(name, bytes.data(), bytes.size());
    if (zip_close(zip) != 0)
        std::abort();
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_design::Start();
    LoadFixtureLayers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        fuzz_design::Read(data, size, ".ora");
        return 0;
    }
    const std::vector<std::uint8_t> packed = PackStack(data, size);
    fuzz_design::Read(packed.data(), packed.size(), ".ora");
    return 0;
}
