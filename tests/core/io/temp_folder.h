/*
 * Gives a test its own randomly named directory under the system's temporary one, made on
 * construction and deleted on destruction; paths go in and out as UTF-8 strings, and files are
 * written and read whole as raw bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "io/file_system.h"

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("auralis-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        // With an error_code a failed removal is ignored; the throwing overload would end the test
        // program from inside the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return Utf8FromPath(m_path); }
    // A path below the folder, written with '/', in the system's own form.
    std::string operator/(const std::string& name) const
    {
        return Utf8FromPath((m_path / PathFromUtf8(name)).make_preferred());
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(PathFromUtf8(path), std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(PathFromUtf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_path;
};
