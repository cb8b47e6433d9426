/*
 * Checks CSkinBitmap on small images whose results can be worked out by hand: saving and loading,
 * cropping, clipped drawing and direct pixel access. Saved files are also read as raw bytes, so an
 * error made alike in SaveFile and LoadFile cannot cancel itself out. Crop and draw tests use
 * Numbered, where a pixel's colour tells which source position it came from. Out-of-range input
 * has two outcomes here: positions and parts outside an image are clipped or ignored, while sizes
 * beyond the limits throw CMyException.
 */
#include "io/skin_bitmap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/my_exception.h"
#include "io/file_system.h"

namespace fs = std::filesystem;

namespace {

// Gives the bytes as they are on disk. A file that cannot be opened yields an empty vector, which
// the size checks then report.
std::vector<std::uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A folder that lives as long as the object. It must be created inside a running test, since
// current_test_info() is null elsewhere.
class TempDir
{
public:
    TempDir()
    {
        m_path = fs::temp_directory_path() /
                 ("auralis_bitmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, as the tests count the
        // files in the folder.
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
    // 54 bytes of headers and two rows of 12: three pixels take 9 bytes, and a BMP row is padded
    // to a multiple of four.
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes[0], 'B');
    // The low bytes of three header fields: where the pixels start, the size of the info header,
    // and the bits per pixel.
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

TEST(SkinBitmapSave, ReplacesTheFileAndLeavesNoTemporaryBehind)
{
    TempDir dir;
    const std::string path = dir.File("b.bmp");
    CSkinBitmap big, small;
    big.CreateFilled(40, 30, MakeColor(9, 9, 9));
    small.CreateFilled(1, 1, MakeColor(1, 1, 1));
    big.SaveFile(path);
    small.SaveFile(path);
    // 54 bytes of headers and one pixel of 3 bytes padded to 4. Remains of the 40 x 30 image would
    // make the file far larger.
    EXPECT_EQ(ReadAll(path).size(), 58u);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
}

TEST(SkinBitmapSave, FailureNamesThePathAndTheSystemError)
{
    TempDir dir;
    const std::string path = dir.File("no such folder/b.bmp");
    CSkinBitmap b;
    b.CreateFilled(1, 1, 0);
    try {
        b.SaveFile(path);
        FAIL() << "saved";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Text(), "Unable to save bitmap \"" + path + "\".\nSystem error " +
                                std::to_string(SystemError::kPathNotFound) + " in CreateFile (" +
                                SystemErrorText(SystemError::kPathNotFound) + ")");
    }
}

namespace {

// A 4 x 3 bitmap whose every pixel has its own colour: red = x, green = y.
CSkinBitmap Numbered(int w = 4, int h = 3)
{
    CSkinBitmap b;
    b.CreateFilled(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, MakeColor(x + 1, y + 1, 7));
    return b;
}

} // namespace

TEST(SkinBitmapCrop, InsideOutsideAndEmptyRectangles)
{
    const CSkinBitmap source = Numbered();
    // Right and bottom are exclusive, so 1 to 3 gives two columns. Crop pixel (0, 0) is source
    // pixel (1, 1), coloured 2, 2, 7.
    const CSkinBitmap inside = source.Crop({1, 1, 3, 3});
    ASSERT_EQ(inside.Width(), 2);
    ASSERT_EQ(inside.Height(), 2);
    EXPECT_EQ(inside.GetPixel(0, 0), MakeColor(2, 2, 7));
    EXPECT_EQ(inside.GetPixel(1, 1), MakeColor(3, 3, 7));
    EXPECT_EQ(inside.FileTime(), 0u);

    // Beyond the source the crop holds the transparent colour, so a compiled skin shows nothing there.
    const CSkinBitmap over = source.Crop({-1, 2, 5, 4});
    ASSERT_EQ(over.Width(), 6);
    ASSERT_EQ(over.Height(), 2);
    EXPECT_EQ(over.GetPixel(0, 0), kTransparentColor);
    EXPECT_EQ(over.GetPixel(1, 0), MakeColor(1, 3, 7));
    EXPECT_EQ(over.GetPixel(4, 0), MakeColor(4, 3, 7));
    EXPECT_EQ(over.GetPixel(5, 0), kTransparentColor);
    EXPECT_EQ(over.GetPixel(2, 1), kTransparentColor);
    // A rectangle wholly outside keeps its size of 2 x 1 and is not reduced to an empty bitmap.
    const CSkinBitmap far = source.Crop({100, 100, 102, 101});
    EXPECT_EQ(far.GetPixel(1, 0), kTransparentColor);

    // Rectangles read from a project file may be empty or inverted: an empty bitmap.
    for (const CRect& r : {CRect{2, 2, 2, 5}, CRect{3, 3, 1, 1}, CRect{0, 0, -5, 4}}) {
        const CSkinBitmap empty = source.Crop(r);
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.Bits(), nullptr);
    }
    // The width is 4294967294, too much for a 32-bit int. Wrapped round it would be -2 and pass
    // for an empty rectangle.
    EXPECT_THROW(source.Crop({-2147483647, 0, 2147483647, 1}), CMyException);
    EXPECT_THROW(source.Crop({0, 0, 65535, 65535}), CMyException); // past 256 mebipixels
}

TEST(SkinBitmapDraw, OpaqueAndPartialCopiesClipToBothBitmaps)
{
    const CSkinBitmap source = Numbered();
    CSkinBitmap target;
    target.CreateFilled(3, 3, MakeColor(0, 0, 0));
    source.Draw(target, -2, 1); // only columns 2..3, rows 0..1 of the source land
    EXPECT_EQ(target.GetPixel(0, 1), MakeColor(3, 1, 7));
    EXPECT_EQ(target.GetPixel(1, 2), MakeColor(4, 2, 7));
    EXPECT_EQ(target.GetPixel(2, 1), MakeColor(0, 0, 0));
    EXPECT_EQ(target.GetPixel(0, 0), MakeColor(0, 0, 0));

    target.CreateFilled(3, 3, MakeColor(0, 0, 0));
    // The part begins at source pixel (3, 2), the last one of the 4 x 3 image, so the rest of the
    // 5 x 5 part has no source.
    source.DrawPart(target, 1, 0, 3, 2, 5, 5); // the part is cut to what the source has: one pixel
    EXPECT_EQ(target.GetPixel(1, 0), MakeColor(4, 3, 7));
    EXPECT_EQ(target.GetPixel(2, 0), MakeColor(0, 0, 0));
    EXPECT_EQ(target.GetPixel(1, 1), MakeColor(0, 0, 0));
    source.DrawPart(target, 0, 0, -1, -1, 2, 2); // the part starts outside the source
    EXPECT_EQ(target.GetPixel(0, 0), MakeColor(0, 0, 0));
    // Cutting the part at the source's edge must shift the destination as well: source (0, 0) is
    // the second pixel of the part and lands at (1, 1), not at (0, 0).
    EXPECT_EQ(target.GetPixel(1, 1), MakeColor(1, 1, 7));

    // Drawing onto or from an empty bitmap does nothing.
    CSkinBitmap empty;
    source.Draw(empty, 0, 0);
    empty.Draw(target, 0, 0);
    source.DrawPart(target, 0, 0, 0, 0, -3, 2);
    EXPECT_TRUE(empty.IsEmpty());
}

// The host's rule, not the image's corner: RGB 255, 0, 255 is left out wherever it is,
// and a corner of another colour (white here) is drawn like any pixel.
TEST(SkinBitmapDraw, TransparentDrawSkipsTheTransparentColourOnly)
{
    const ColorRef white = MakeColor(255, 255, 255);
    const ColorRef magenta = MakeColor(255, 0, 255);
    const ColorRef under = MakeColor(50, 60, 70);
    CSkinBitmap image;
    image.CreateFilled(3, 2, white);
    image.SetPixel(1, 0, magenta);
    // One step away from magenta in red. It must be drawn, so the comparison is exact and has no
    // tolerance.
    image.SetPixel(2, 1, MakeColor(254, 0, 255));
    CSkinBitmap target;
    target.CreateFilled(4, 3, under);
    image.DrawTransparent(target, 1, 1);
    EXPECT_EQ(target.GetPixel(1, 1), white);
    EXPECT_EQ(target.GetPixel(2, 1), under);
    EXPECT_EQ(target.GetPixel(3, 1), white);
    EXPECT_EQ(target.GetPixel(3, 2), MakeColor(254, 0, 255));
    EXPECT_EQ(target.GetPixel(0, 0), under);
    // an image of one colour other than magenta is all drawn
    CSkinBitmap one;
    one.CreateFilled(2, 1, MakeColor(9, 9, 9));
    one.DrawTransparent(target, 0, 0);
    EXPECT_EQ(target.GetPixel(0, 0), MakeColor(9, 9, 9));
    EXPECT_EQ(target.GetPixel(1, 0), MakeColor(9, 9, 9));
}

TEST(SkinBitmapPixels, SetInvertAttachAndLimits)
{
    CSkinBitmap b = Numbered();
    b.SetPixel(-1, 0, 0); // outside: nothing
    // Column 4 is one past the end. Unchecked, it would write the first pixel of row 1, whose
    // colour is tested below.
    b.SetPixel(4, 0, 0);
    b.InvertRun(-1, 1, 3); // columns 0 and 1 of row 1
    // Each channel becomes 255 minus its value: 1, 2, 7 turns into 254, 253, 248.
    EXPECT_EQ(b.GetPixel(0, 1), MakeColor(254, 253, 248));
    EXPECT_EQ(b.GetPixel(1, 1), MakeColor(253, 253, 248));
    EXPECT_EQ(b.GetPixel(2, 1), MakeColor(3, 2, 7));
    // Start plus length exceeds the int range, so the run has to be cut to the row without forming
    // that sum. One pixel, column 3, is left.
    b.InvertRun(3, 2, 2147483647);
    EXPECT_EQ(b.GetPixel(3, 2), MakeColor(251, 252, 248));
    b.InvertRun(0, 3, 4); // row outside: nothing
    EXPECT_EQ(b.Bits()[0], 0xFF010107u) << "pixels are 0xFFRRGGBB";
    // In bytes: four pixels of four bytes, with no gap between rows.
    EXPECT_EQ(b.Stride(), 16u);

    // Detach hands the pixels over and leaves the bitmap empty; Attach takes them without a file
    // time, as they come from no file.
    CBitmapPixels px = b.Detach();
    EXPECT_TRUE(b.IsEmpty());
    CSkinBitmap attached;
    attached.Attach(std::move(px));
    EXPECT_EQ(attached.Width(), 4);
    EXPECT_EQ(attached.GetPixel(2, 0), MakeColor(3, 1, 7));
    EXPECT_EQ(attached.FileTime(), 0u);
    // A 5 x 5 image needs 25 pixels and gets two. Accepting it would let later reads run past the
    // data.
    attached.Attach(CBitmapPixels{5, 5, {1, 2}}); // inconsistent data is not taken
    EXPECT_TRUE(attached.IsEmpty());

    attached.CreateFilled(0, 5, 0);
    EXPECT_TRUE(attached.IsEmpty());
    // 65536 pixels are few, so this limit is on the length of a side and not on the area.
    EXPECT_THROW(attached.CreateFilled(65536, 1, 0), CMyException);
}
