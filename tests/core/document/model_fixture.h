#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/my_exception.h"
#include "io/file_system.h"
#include "io/skin_bitmap.h"

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder for each test.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_root = fs::temp_directory_path() / ("auralis-model-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    std::string Root() const { return Utf8FromPath(m_root); }
    // A path below the root, written with '/', in the system's own form.
    std::string Path(const std::string& rel) const { return Utf8FromPath((m_root / PathFromUtf8(rel)).make_preferred()); }

    static void WriteText(const std::string& path, const std::string& text)
    {
        fs::create_directories(PathFromUtf8(path).parent_path());
        std::ofstream out(PathFromUtf8(path), std::ios::binary);
        out << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(PathFromUtf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A one-colour 24-bit BMP file.
    static void WriteBmp(const std::string& path, int w, int h, ColorRef colour = MakeColor(10, 20, 30))
    {
        fs::create_directories(PathFromUtf8(path).parent_path());
        CSkinBitmap b;
        b.CreateFilled(w, h, colour);
        b.SaveFile(path);
    }
    // A packed RLE8 DIB of a few bytes that claims width x height pixels: one palette
    // entry and the end-of-bitmap escape, so every pixel is the first colour.
    static std::vector<std::uint8_t> ClaimingRle8Dib(int width, int height)
    {
        std::vector<std::uint8_t> dib(40 + 4 + 2, 0);
        const auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put32(0, 40);
        put32(4, static_cast<std::uint32_t>(width));
        put32(8, static_cast<std::uint32_t>(height));
        dib[12] = 1;  // planes
        dib[14] = 8;  // bits per pixel
        dib[16] = 1;  // BI_RLE8
        put32(20, 2); // size of the pixel data
        put32(32, 1); // colours used
        dib[45] = 1;  // 00 01: end of bitmap
        return dib;
    }

    // The message a callable raises, or "" when it raises none.
    template <typename F>
    static std::string MessageOf(F&& f)
    {
        try {
            f();
        } catch (const CMyException& e) {
            return e.Text();
        }
        return "";
    }

    fs::path m_root;
};
