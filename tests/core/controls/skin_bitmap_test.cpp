/*
 * Saves a small bitmap, checks bytes of the file against the 24-bit BMP layout, and loads it back
 * to compare size and pixels. TempDir holds the file between the two steps and removes it at the
 * end.
 */
#include "controls/skin_bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/my_exception.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class TempDir
{
public:
    TempDir()
    {
        // current_test_info() is null outside a running test, so a TempDir can only be made inside
        // one.
        m_path = fs::temp_directory_path() /
                 ("auralis_bitmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

} // namespace

TEST(SkinBitmapSave, ThreeByTwoWritesTheExactLayoutAndReadsBack)
{
    TempDir dir;
    CSkinBitmap b;
    b.CreateFilled(3, 2, MakeColor(1, 2, 3));
    b.SetPixel(0, 0, MakeColor(10, 20, 30));
    b.SaveFile(dir.File("a.bmp"));
    const auto bytes = ReadAll(dir.File("a.bmp"));
    // Rows are padded to four bytes: 3 x 3 = 9 becomes 12, two rows make 24, and 54 header bytes
    // bring it to 78.
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes[0], 'B');
    // Pixels start after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[14], 40);
    EXPECT_EQ(bytes[28], 24);
    // top-left pixel is the first pixel of the last stored row, blue first
    EXPECT_EQ(bytes[54 + 12], 30);
    EXPECT_EQ(bytes[54 + 13], 20);
    EXPECT_EQ(bytes[54 + 14], 10);

    CSkinBitmap back;
    back.LoadFile(dir.File("a.bmp"));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixel(0, 0), MakeColor(10, 20, 30));
    EXPECT_EQ(back.GetPixel(2, 1), MakeColor(1, 2, 3));
    EXPECT_NE(back.FileTime(), 0u);
}
