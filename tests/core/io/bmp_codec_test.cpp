// The BMP reader against files written and decoded by ImageMagick, plus files this
// test writes byte by byte for the variants ImageMagick does not produce.
#include "io/skin_bitmap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "base/messages.h"
#include "base/my_exception.h"
#include "io/file_system.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One folder per test process, removed when the process ends.
fs::path TempFolder()
{
    static const struct Folder {
        fs::path path = fs::temp_directory_path() / ("auralis_bmp_" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

Bytes ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const Bytes& bytes)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Quote(const fs::path& p) { return std::string("'").append(p.string()).append("'"); }

// ImageMagick makes the fixtures and decodes them on the build machine. A Windows build
// runs where it is not there, so the build machine's run of these tests keeps what
// ImageMagick gave in the folder AURALIS_IMAGEMAGICK_FIXTURES names (each fixture by its
// name, each decoding by a hash of the file decoded), and the Windows run reads it back
// from there: the same fixtures and the same expected pixels on both.
#ifdef _WIN32
constexpr bool kHaveImageMagick = false;
#else
constexpr bool kHaveImageMagick = true;
#endif

fs::path FixtureStore()
{
    const char* folder = std::getenv("AURALIS_IMAGEMAGICK_FIXTURES");
    if (folder && *folder)
        return fs::path(folder);
#ifdef AURALIS_IMAGEMAGICK_FIXTURES
    return fs::path(AURALIS_IMAGEMAGICK_FIXTURES); // where the cross build's own run keeps them
#else
    return {};
#endif
}

#define SKIP_WITHOUT_IMAGEMAGICK()                                                                            \
    do {                                                                                                       \
        if (!kHaveImageMagick && FixtureStore().empty())                                                       \
            GTEST_SKIP() << "ImageMagick makes these fixtures on the build machine; "                          \
                            "AURALIS_IMAGEMAGICK_FIXTURES names no folder of them";                            \
    } while (0)

// Runs a command and returns its standard output.
Bytes Run(const std::string& command)
{
    Bytes out;
#ifdef _WIN32
    (void)command;
    return out;
#else
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::uint8_t buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.insert(out.end(), buf, buf + n);
    ::pclose(pipe);
    return out;
#endif
}

// The one source picture every ImageMagick fixture is made from: odd sizes, so that
// every depth needs row padding, and half-transparent alpha for the formats that
// store it (loading flattens it; the stored colours are ImageMagick's).
const char* const kSource = "rose: -resize 37x23! \\( +clone -fill 'gray(50%)' -colorize 100 \\) "
                            "-compose CopyOpacity -composite";

// Writes the source picture with ImageMagick; `format` is BMP2, BMP3 or BMP.
fs::path MakeFixture(const std::string& name, const std::string& options, const std::string& format)
{
    const fs::path file = TempFolder() / (name + ".bmp");
    const fs::path kept = FixtureStore().empty() ? fs::path() : FixtureStore() / file.filename();
    if (!kHaveImageMagick) {
        if (!kept.empty() && fs::exists(kept))
            WriteAll(file, ReadAll(kept));
        return file;
    }
    Run("convert " + std::string(kSource) + " " + options + " " + format + ":" + Quote(file) + " 2>&1");
    if (!kept.empty()) {
        std::error_code ignored;
        fs::create_directories(kept.parent_path(), ignored);
        WriteAll(kept, ReadAll(file));
    }
    return file;
}

// FNV-1a of a file's bytes: the name under which its decoding is kept.
std::string HashName(const Bytes& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.rgb", static_cast<unsigned long long>(h));
    return name;
}

// ImageMagick's own decoding: 8-bit RGB triples, top row first.
// What `convert FILE ARGS` writes, kept under the file's hash and `suffix` for runs
// without ImageMagick.
Bytes ImageMagickOutput(const fs::path& file, const std::string& args, const std::string& suffix)
{
    const std::string name = HashName(ReadAll(file));
    const fs::path kept =
        FixtureStore().empty() ? fs::path() : FixtureStore() / (name.substr(0, name.size() - 4) + suffix);
    if (!kHaveImageMagick)
        return kept.empty() ? Bytes() : ReadAll(kept);
    Bytes out = Run("convert " + Quote(file) + " " + args + " 2>/dev/null");
    if (!kept.empty()) {
        std::error_code ignored;
        fs::create_directories(kept.parent_path(), ignored);
        WriteAll(kept, out);
    }
    return out;
}

Bytes DecodeWithImageMagick(const fs::path& file) { return ImageMagickOutput(file, "-depth 8 rgb:-", ".rgb"); }
// and its alpha channel, one byte per pixel
Bytes AlphaWithImageMagick(const fs::path& file)
{
    return ImageMagickOutput(file, "-alpha extract -depth 8 gray:-", ".alpha");
}

Bytes ToRgb(const CBitmapPixels& image)
{
    Bytes rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (BitmapPixel p : image.pixels) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    return rgb;
}

std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A BMP file with a 40-byte header, the given palette (BGRX), colours-used field and raw pixel bytes.
Bytes MakeInfoFile(int width, int height, int bits, std::uint32_t compression, const std::vector<std::uint32_t>& palette,
                   std::uint32_t colorsUsed, const Bytes& pixels)
{
    Bytes b(54 + palette.size() * 4);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, static_cast<std::uint32_t>(b.size()));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    Put32(b, 22, static_cast<std::uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint16_t>(bits));
    Put32(b, 30, compression);
    Put32(b, 46, colorsUsed);
    for (std::size_t i = 0; i < palette.size(); ++i)
        Put32(b, 54 + 4 * i, palette[i]);
    b.insert(b.end(), pixels.begin(), pixels.end());
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

struct ImageMagickCase {
    const char* name;
    const char* format; // BMP2 (core header), BMP3 (info header) or BMP (V5 header)
    const char* options;
    std::uint32_t headerSize;
    unsigned bits;
    std::uint32_t compression;
    bool alpha = false; // the file has an alpha channel
};

// Every variant ImageMagick writes.
const ImageMagickCase kImageMagickCases[] = {
    {"Info24", "BMP3", "", 40, 24, 0},
    {"Core24", "BMP2", "", 12, 24, 0},
    {"V5_24", "BMP", "-alpha off", 124, 24, 0},
    {"Info32Rgb", "BMP3", "-define bmp3:alpha=true", 40, 32, 0},
    {"V5_32Bitfields", "BMP", "", 124, 32, 3, true},
    {"V5_16Rgb565", "BMP", "-alpha off -define bmp:subtype=RGB565", 124, 16, 3},
    {"V5_16Rgb555", "BMP", "-alpha off -define bmp:subtype=RGB555", 124, 16, 3},
    // half opacity leaves every 1-bit alpha 0: an empty alpha channel, taken as opaque
    {"V5_16Argb1555", "BMP", "-define bmp:subtype=ARGB1555", 124, 16, 3, false},
    {"V5_16Argb4444", "BMP", "-define bmp:subtype=ARGB4444", 124, 16, 3, true},
    {"Info8Palette", "BMP3", "-alpha off -colors 200 -type palette -compress None", 40, 8, 0},
    {"Info4Palette", "BMP3", "-alpha off -colors 16 -type palette -compress None", 40, 4, 0},
    {"Info1Palette", "BMP3", "-alpha off -colors 2 -type palette -compress None", 40, 1, 0},
    {"V5_8Palette", "BMP", "-alpha off -colors 200 -type palette -compress None", 124, 8, 0},
    {"Core8Palette", "BMP2", "-alpha off -colors 200 -type palette", 12, 8, 0},
    {"Core4Palette", "BMP2", "-alpha off -colors 16 -type palette", 12, 4, 0},
    {"Core1Palette", "BMP2", "-alpha off -colors 2 -type palette", 12, 1, 0},
    {"Info8Rle", "BMP3", "-alpha off -colors 200 -type palette -compress RLE", 40, 8, 1},
    {"V5_8Rle", "BMP", "-alpha off -colors 200 -type palette -compress RLE", 124, 8, 1},
};

// Test names and listings show the case's name, not its bytes.
void PrintTo(const ImageMagickCase& c, std::ostream* os) { *os << c.name; }

class ImageMagickFixture : public ::testing::TestWithParam<ImageMagickCase>
{
};

// How many bits each channel of a file's pixels has, red, green, blue and alpha: the
// masks of a 16- or 32-bit file with bit fields, 5 for plain 16 bits, 8 otherwise.
std::array<int, 4> ChannelBits(const Bytes& file)
{
    const std::uint32_t header = U32(file, 14);
    const int bits = header == 12 ? U16(file, 24) : U16(file, 28);
    const std::uint32_t compression = header == 12 ? 0 : U32(file, 30);
    if (compression == 3) {
        const bool alphaMask = header >= 56;
        return {std::popcount(U32(file, 54)), std::popcount(U32(file, 58)), std::popcount(U32(file, 62)),
                alphaMask ? std::popcount(U32(file, 66)) : 0};
    }
    if (bits == 16)
        return {5, 5, 5, 0};
    return {8, 8, 8, 0};
}

// ImageMagick widens narrow channels by repeating or shifting their bits; we round
// (v * 255 + max / 2) / max as the BMP suite's references do. The value it read is
// still in the top bits of what it gives.
std::uint8_t Rounded(std::uint8_t imageMagick, int bits)
{
    if (bits == 0 || bits >= 8)
        return imageMagick;
    const unsigned v = imageMagick >> (8 - bits);
    const unsigned max = (1u << bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// Compares the file's decoding with ImageMagick's: the stored colours, the alpha
// channel when it has one, and LoadFile's flattening of that alpha.
void ExpectDecodedLikeImageMagick(const fs::path& file, bool alpha)
{
    const Bytes bytes = ReadAll(file);
    const std::array<int, 4> bits = ChannelBits(bytes);
    Bytes expected = DecodeWithImageMagick(file);
    ASSERT_EQ(expected.size(), 37u * 23 * 3);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = Rounded(expected[i], bits[i % 3]);
    const std::optional<CBitmapPixels> stored = DecodeBmpFile(bytes);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(ToRgb(*stored) == expected);

    bool hasAlpha = false;
    const std::optional<CArgbPixels> argb = DecodeBmpFileWithAlpha(bytes, hasAlpha);
    ASSERT_TRUE(argb.has_value());
    ASSERT_EQ(hasAlpha, alpha);
    if (alpha) {
        Bytes alphas = AlphaWithImageMagick(file);
        ASSERT_EQ(alphas.size(), argb->pixels.size());
        for (std::size_t i = 0; i < alphas.size(); ++i)
            ASSERT_EQ(argb->pixels[i] >> 24, Rounded(alphas[i], bits[3])) << i;
    }
    CSkinBitmap bitmap;
    bitmap.LoadFile(file.string());
    ASSERT_EQ(bitmap.Width(), 37);
    ASSERT_EQ(bitmap.Height(), 23);
    EXPECT_TRUE(bitmap.Pixels().pixels == (alpha ? FlattenImage(*argb, nullptr, {0, 0}).pixels : stored->pixels));
    for (BitmapPixel p : bitmap.Pixels().pixels)
        ASSERT_EQ(p >> 24, 0xFFu) << "the image is opaque";
}

} // namespace

TEST_P(ImageMagickFixture, DecodesPixelForPixelLikeImageMagick)
{
    SKIP_WITHOUT_IMAGEMAGICK();
    const ImageMagickCase& c = GetParam();
    const fs::path file = MakeFixture(c.name, c.options, c.format);
    const Bytes bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 26u) << "ImageMagick (convert) must be installed";
    // The fixture really is the variant it stands for.
    ASSERT_EQ(U32(bytes, 14), c.headerSize);
    ASSERT_EQ(c.headerSize == 12 ? U16(bytes, 24) : U16(bytes, 28), c.bits);
    if (c.headerSize > 12) {
        ASSERT_EQ(U32(bytes, 30), c.compression);
    }

    ExpectDecodedLikeImageMagick(file, c.alpha);
    const std::optional<CBitmapPixels> stored = DecodeBmpFile(bytes);
    ASSERT_TRUE(stored.has_value());

    // The same bytes as a packed DIB (a bitmap resource), where the pixels follow the tables:
    // colours as stored, as the host draws them.
    const std::size_t tables = U32(bytes, 10);
    Bytes packed(bytes.begin() + 14, bytes.end());
    const std::size_t infoEnd = 14 + c.headerSize + ((c.headerSize == 40 && c.compression == 3) ? 12 : 0);
    const std::size_t palette = c.bits <= 8 ? (c.headerSize == 12 ? 3u : 4u) << c.bits : 0;
    if (tables == infoEnd + palette) { // no gap between the tables and the pixels
        const auto dib = DecodePackedDib(packed);
        ASSERT_TRUE(dib.has_value());
        EXPECT_TRUE(dib->pixels == stored->pixels);
    }
}

// A file goes into a skin file undecoded only when the result is byte for byte what
// decoding and encoding would give; anything else is left untouched for the decoder.
TEST_P(ImageMagickFixture, TakenAsItIsOnlyWhenThatIsWhatTheEncoderWrites)
{
    SKIP_WITHOUT_IMAGEMAGICK();
    const ImageMagickCase& c = GetParam();
    const Bytes original = ReadAll(MakeFixture(c.name, c.options, c.format));
    ASSERT_GT(original.size(), 54u);
    const std::optional<CBitmapPixels> decoded = DecodeBmpFile(original);
    ASSERT_TRUE(decoded.has_value());
    Bytes bytes = original;
    const std::optional<CCanonicalDib> dib = MakeCanonicalBmpFile(bytes);
    // ImageMagick's 24-bit BMP3 carries resolutions and an image size: the common case.
    ASSERT_EQ(dib.has_value(), std::string(c.name) == "Info24");
    if (!dib) {
        EXPECT_TRUE(bytes == original);
        return;
    }
    EXPECT_EQ(dib->width, 37);
    EXPECT_EQ(dib->height, 23);
    const Bytes encoded = EncodePackedDib(*decoded);
    EXPECT_TRUE(Bytes(bytes.begin() + 14, bytes.begin() + 14 + static_cast<std::ptrdiff_t>(dib->size)) == encoded);
    EXPECT_FALSE(ExactCanonicalDib(Bytes(original.begin() + 14, original.end())).has_value());
    EXPECT_TRUE(ExactCanonicalDib(encoded).has_value());
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, ImageMagickFixture, ::testing::ValuesIn(kImageMagickCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Rows of the pixel data of a file: where they start and how long each is.
struct CLayout {
    std::size_t pixels;
    std::size_t rowSize;
    int height;
};

CLayout LayoutOf(const Bytes& file)
{
    const int bits = U16(file, 28);
    const int width = static_cast<int>(U32(file, 18));
    return {U32(file, 10), ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4,
            static_cast<int>(U32(file, 22))};
}

// The same picture with rows stored from the top down (negative height).
Bytes MakeTopDown(const Bytes& file)
{
    Bytes out = file;
    const CLayout l = LayoutOf(file);
    for (int row = 0; row < l.height; ++row)
        std::copy_n(file.begin() + l.pixels + l.rowSize * (l.height - 1 - row), l.rowSize,
                    out.begin() + l.pixels + l.rowSize * row);
    Put32(out, 22, static_cast<std::uint32_t>(-l.height));
    return out;
}

// A V5-header file rewritten with a shorter info header of `size` bytes; a 40-byte
// header with bit fields gets its three masks after it, as the format wants.
Bytes WithHeaderSize(const Bytes& v5, std::uint32_t size, std::optional<std::uint32_t> compression = std::nullopt)
{
    const std::uint32_t c = compression.value_or(U32(v5, 30));
    Bytes out(v5.begin(), v5.begin() + 14 + size);
    Put32(out, 14, size);
    Put32(out, 30, c);
    if (size == 40 && c == 3)
        out.insert(out.end(), v5.begin() + 54, v5.begin() + 66);
    out.insert(out.end(), v5.begin() + 14 + 124, v5.end());
    Put32(out, 10, static_cast<std::uint32_t>(U32(v5, 10) - 124 + (out.size() - (v5.size() - 124))));
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

struct RewrittenCase {
    const char* name;
    const char* format;
    const char* options;
    Bytes (*rewrite)(const Bytes&);
    bool alpha = false;
};

const RewrittenCase kRewrittenCases[] = {
    {"TopDown24", "BMP3", "", MakeTopDown},
    {"TopDown32", "BMP3", "-define bmp3:alpha=true", MakeTopDown},
    {"TopDown8", "BMP3", "-alpha off -colors 200 -type palette -compress None", MakeTopDown},
    {"TopDown4", "BMP3", "-alpha off -colors 16 -type palette -compress None", MakeTopDown},
    {"TopDown1", "BMP3", "-alpha off -colors 2 -type palette -compress None", MakeTopDown},
    {"TopDown565", "BMP", "-alpha off -define bmp:subtype=RGB565", MakeTopDown},
    {"Info16Rgb565Bitfields", "BMP", "-alpha off -define bmp:subtype=RGB565", [](const Bytes& b) { return WithHeaderSize(b, 40); }},
    {"Info16Rgb555Bitfields", "BMP", "-alpha off -define bmp:subtype=RGB555", [](const Bytes& b) { return WithHeaderSize(b, 40); }},
    {"Info16Rgb555Plain", "BMP", "-alpha off -define bmp:subtype=RGB555", [](const Bytes& b) { return WithHeaderSize(b, 40, 0u); }},
    {"Info32Bitfields", "BMP", "", [](const Bytes& b) { return WithHeaderSize(b, 40); }},
    {"Header52Rgb565", "BMP", "-alpha off -define bmp:subtype=RGB565", [](const Bytes& b) { return WithHeaderSize(b, 52); }},
    {"Header56Rgb565", "BMP", "-alpha off -define bmp:subtype=RGB565", [](const Bytes& b) { return WithHeaderSize(b, 56); }},
    {"Header56Argb32", "BMP", "", [](const Bytes& b) { return WithHeaderSize(b, 56); }, true},
    {"V4Rgb565", "BMP", "-alpha off -define bmp:subtype=RGB565", [](const Bytes& b) { return WithHeaderSize(b, 108); }},
    {"V4Palette8", "BMP", "-alpha off -colors 200 -type palette -compress None", [](const Bytes& b) { return WithHeaderSize(b, 108); }},
    {"V4Rle8", "BMP", "-alpha off -colors 200 -type palette -compress RLE", [](const Bytes& b) { return WithHeaderSize(b, 108); }},
    {"V4_24", "BMP", "-alpha off", [](const Bytes& b) { return WithHeaderSize(b, 108); }},
};

void PrintTo(const RewrittenCase& c, std::ostream* os) { *os << c.name; }

class RewrittenFixture : public ::testing::TestWithParam<RewrittenCase>
{
};

} // namespace

// Variants ImageMagick reads but does not write: made from its files by moving bytes.
TEST_P(RewrittenFixture, DecodesPixelForPixelLikeImageMagick)
{
    SKIP_WITHOUT_IMAGEMAGICK();
    const RewrittenCase& c = GetParam();
    const Bytes source = ReadAll(MakeFixture(std::string(c.name) + "_source", c.options, c.format));
    ASSERT_GT(source.size(), 54u) << "ImageMagick (convert) must be installed";
    const fs::path file = TempFolder() / (std::string(c.name) + ".bmp");
    WriteAll(file, c.rewrite(source));

    ExpectDecodedLikeImageMagick(file, c.alpha);
    // and the rewrite changed nothing ImageMagick sees
    EXPECT_TRUE(DecodeWithImageMagick(TempFolder() / (std::string(c.name) + "_source.bmp")) == DecodeWithImageMagick(file));
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, RewrittenFixture, ::testing::ValuesIn(kRewrittenCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

constexpr std::uint32_t kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF, kGrey = 0x00808080;

std::vector<BitmapPixel> Opaque(std::initializer_list<std::uint32_t> colours)
{
    std::vector<BitmapPixel> out;
    for (auto c : colours)
        out.push_back(0xFF000000u | c);
    return out;
}

} // namespace

// Palettes shorter than the depth allows, as colours-used says; ImageMagick agrees.
TEST(BmpPalette, ShortPalettesOfEveryDepth)
{
    struct Case {
        int bits;
        std::vector<std::uint32_t> palette;
        Bytes rows; // 3 x 2 pixels, bottom row first, each row padded to 4 bytes
        std::vector<BitmapPixel> expected;
    };
    const Case cases[] = {
        {8, {kRed, kGreen, kBlue}, {2, 1, 0, 0, 0, 1, 2, 0}, Opaque({kRed, kGreen, kBlue, kBlue, kGreen, kRed})},
        {4, {kRed, kGreen, kBlue, kGrey, 0}, {0x34, 0x10, 0, 0, 0x01, 0x20, 0, 0},
         Opaque({kRed, kGreen, kBlue, kGrey, 0, kGreen})},
        {1, {kGrey}, {0, 0, 0, 0, 0, 0, 0, 0}, Opaque({kGrey, kGrey, kGrey, kGrey, kGrey, kGrey})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const Bytes file = MakeInfoFile(3, 2, c.bits, 0, c.palette, static_cast<std::uint32_t>(c.palette.size()), c.rows);
        const auto image = DecodeBmpFile(file);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixels, c.expected);
        const fs::path path = TempFolder() / ("palette" + std::to_string(c.bits) + ".bmp");
        WriteAll(path, file);
        if (kHaveImageMagick || !FixtureStore().empty()) {
            EXPECT_TRUE(DecodeWithImageMagick(path) == ToRgb(*image));
        }
    }
}

// RLE streams with every escape. Pixels a stream skips are black, not palette entry 0.
TEST(BmpRle, EveryEscapeOfRle8AndRle4)
{
    const std::vector<std::uint32_t> palette = {kGrey, kRed, kGreen, kBlue};
    const BitmapPixel k = 0xFF000000u, g = 0xFF000000u | kGrey, r = 0xFF000000u | kRed, n = 0xFF000000u | kGreen,
                      b = 0xFF000000u | kBlue;
    // 5 x 4 pixels; rows listed from the top.
    const std::vector<BitmapPixel> expected = {
        k, k, k, k, k, // top row: never reached (end of bitmap)
        r, k, k, k, b, // delta skipped 3 pixels
        g, n, b, n, k, // absolute run of 3 (odd: padded), then end of line
        r, r, r, r, r, // bottom row: encoded run clipped at the right edge
    };
    const Bytes rle8 = {
        6, 1,            // 6 x red (the 6th falls off the row)
        0, 0,            // end of line
        1, 0,            // 1 x grey
        0, 3, 2, 3, 2, 0, // absolute: green blue green, padded
        0, 0,             // end of line
        1, 1,             // 1 x red
        0, 2, 3, 0,       // delta right 3
        1, 3,             // 1 x blue
        0, 1,             // end of bitmap
        7, 7,             // never read
    };
    const Bytes rle4 = {
        6, 0x11,          // 6 x red
        0, 0,             // end of line
        1, 0x00,          // 1 x grey
        0, 3, 0x23, 0x20, // absolute: green blue green (2 bytes, already even)
        0, 0,
        1, 0x11,
        0, 2, 3, 0,
        1, 0x33,
        0, 1,
    };
    for (const auto& [bits, stream] : {std::pair{8, rle8}, std::pair{4, rle4}}) {
        SCOPED_TRACE(bits);
        Bytes file = MakeInfoFile(5, 4, bits, bits == 8 ? 1 : 2, palette, 4, stream);
        const auto image = DecodeBmpFile(file);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixels, expected);
    }
    // An encoded run of alternating RLE4 nibbles and an odd absolute run that needs padding.
    const Bytes alternating = {5, 0x12, 0, 0, 0, 5, 0x32, 0x10, 0x30, 0, 0, 1};
    const auto image = DecodeBmpFile(MakeInfoFile(5, 2, 4, 2, palette, 4, alternating));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<BitmapPixel>{b, n, r, g, b, r, n, r, n, r}));
}

// Whatever we cannot read is refused, never read past the data and never allocated,
// with the reason: the header kind, depth or compression, or where the data ends.
TEST(BmpRefused, BrokenUnsupportedAndOversizedFilesSayWhy)
{
    const Bytes good = MakeInfoFile(3, 2, 8, 0, {kRed, kGreen}, 2, {0, 1, 0, 0, 1, 0, 1, 0});
    ASSERT_TRUE(DecodeBmpFile(good).has_value());
    ASSERT_EQ(good.size(), 70u);
    const auto patched = [&](std::size_t at, std::uint32_t value, int width = 4) {
        Bytes b = good;
        if (width == 4)
            Put32(b, at, value);
        else
            Put16(b, at, static_cast<std::uint16_t>(value));
        return b;
    };
    const std::string sizes = " pixels is not supported: each side must be 1 to 65535 pixels, and at most 268435456 pixels in all.";
    const struct {
        const char* what;
        Bytes file;
        std::string reason;          // for the file; a packed DIB's numbers count from its header
        bool fileHeaderOnly = false; // a fault in the file header, which a packed DIB lacks
    } cases[] = {
        {"not BM", patched(0, 0x4142, 2), "The file is not a BMP file: it does not begin with \"BM\".", true},
        {"empty", Bytes(), "The file is not a BMP file: it does not begin with \"BM\".", true},
        {"cut in the file header", Bytes{'B', 'M', 1, 2, 3},
         "The file is cut short in its file header: 14 bytes are needed from byte 0 on, but the data ends at byte 5.", true},
        {"header size 64", patched(14, 64), "OS/2 2.x header (64 bytes) is not supported."},
        {"header size 16", patched(14, 16), "OS/2 2.x header (16 bytes) is not supported."},
        {"header size 200", patched(14, 200), "An info header of 200 bytes is not a BMP header kind."},
        {"JPEG inside", patched(30, 4), "JPEG compression is not supported."},
        {"PNG inside", patched(30, 5), "PNG compression is not supported."},
        {"CMYK", patched(30, 11), "CMYK compression is not supported."},
        {"unknown compression", patched(30, 9), "Compression 9 is not supported."},
        {"RLE8 at 4 bits", [&] { Bytes b = patched(28, 4, 2); Put32(b, 30, 1); return b; }(),
         "RLE8 compression needs 8 bits per pixel, but the file has 4."},
        {"RLE4 at 8 bits", patched(30, 2), "RLE4 compression needs 4 bits per pixel, but the file has 8."},
        {"bit fields at 8 bits", patched(30, 3), "Bit-field compression needs 16 or 32 bits per pixel, but the file has 8."},
        {"bits 0", patched(28, 0, 2), "0 bits per pixel are not supported."},
        {"bits 2", patched(28, 2, 2), "2 bits per pixel are not supported."},
        {"bits 64", patched(28, 64, 2), "64 bits per pixel are not supported."},
        {"width 0", patched(18, 0), "A size of 0 x 2" + sizes},
        {"height 0", patched(22, 0), "A size of 3 x 0" + sizes},
        {"negative width", patched(18, 0xFFFFFFFF), "A size of -1 x 2" + sizes},
        {"side over 65535", patched(18, 65536), "A size of 65536 x 2" + sizes},
        {"over 256 mebipixels", [&] { Bytes b = patched(18, 65535); Put32(b, 22, 4097); return b; }(),
         "A size of 65535 x 4097" + sizes},
        {"most negative height", patched(22, 0x80000000), "A size of 3 x 2147483648" + sizes},
        {"index past the palette", patched(58 + 4, 0x02), "A pixel uses colour number 2, but the colour table ends at number 1."},
        {"pixels past the end", patched(10, 0x7FFFFFF0),
         "The file is cut short in its pixel data: 7 bytes are needed from byte 2147483632 on, but the data ends at byte 70.", true},
        {"palette past the end", patched(46, 0), // 256 entries
         "The file is cut short in its colour table: 1024 bytes are needed from byte 54 on, but the data ends at byte 70."},
        {"short pixel data", Bytes(good.begin(), good.end() - 5),
         "The file is cut short in its pixel data: 7 bytes are needed from byte 62 on, but the data ends at byte 65."},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 30),
         "The file is cut short in its info header: 40 bytes are needed from byte 14 on, but the data ends at byte 30."},
    };
    // Up to the byte counts, which a packed DIB counts from its own start.
    const auto head = [](const std::string& reason) { return reason.substr(0, reason.find(": ")); };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodeBmpFile(c.file, kMaxBitmapPixels, &why).has_value()) << c.what;
        EXPECT_EQ(why, c.reason) << c.what;
        if (!c.fileHeaderOnly) {
            std::string packedWhy;
            EXPECT_FALSE(DecodePackedDib(std::span(c.file).subspan(14), kMaxBitmapPixels, &packedWhy).has_value()) << c.what;
            EXPECT_EQ(head(packedWhy), head(c.reason)) << c.what;
        }
    }
    // RLE with an index past the palette, in a run and in an absolute run, and an
    // absolute run longer than the data
    const struct {
        Bytes stream;
        std::string reason;
    } rle[] = {
        {{2, 1, 0, 1}, "A pixel uses colour number 1, but the colour table ends at number 0."},
        {{0, 3, 0, 0, 5, 0, 0, 1}, "A pixel uses colour number 5, but the colour table ends at number 0."},
        {{0, 200, 0, 0},
         "The file is cut short in its RLE pixel data: 200 bytes are needed from byte 60 on, but the data ends at byte 62."},
    };
    for (const auto& c : rle) {
        std::string why;
        EXPECT_FALSE(DecodeBmpFile(MakeInfoFile(3, 1, 8, 1, {kRed}, 1, c.stream), kMaxBitmapPixels, &why).has_value());
        EXPECT_EQ(why, c.reason);
    }
}

TEST(BmpLoadFile, FailuresNameThePathAndWhy)
{
    const std::string missing = (TempFolder() / "missing.bmp").string();
    const std::string invalid = (TempFolder() / "invalid.bmp").string();
    Bytes jpeg = MakeInfoFile(1, 1, 24, 0, {}, 0, {1, 2, 3, 0});
    Put32(jpeg, 30, 4);
    WriteAll(invalid, jpeg);
    const auto message = [](const std::string& path) {
        CSkinBitmap b;
        b.CreateFilled(2, 2, 0);
        try {
            b.LoadFile(path);
        } catch (const CMyException& e) {
            EXPECT_EQ(b.Width(), 2) << "a failed load keeps the bitmap";
            return e.Text();
        }
        return std::string("loaded");
    };
    const auto sys = [](int code) {
        return "System error " + std::to_string(code) + " in LoadImage (" + SystemErrorText(code) + ")";
    };
    // A system call that failed keeps the system error; a file that cannot be read says why.
    EXPECT_EQ(message(missing), "Unable to load bitmap \"" + missing + "\".\n" + sys(SystemError::kFileNotFound));
    EXPECT_EQ(message(invalid), "Unable to load bitmap \"" + invalid + "\".\nJPEG compression is not supported.");
#ifndef _WIN32 // permission bits are POSIX's
    if (::geteuid() != 0) { // root reads any file
        const std::string locked = (TempFolder() / "locked.bmp").string();
        WriteAll(locked, MakeInfoFile(1, 1, 24, 0, {}, 0, {1, 2, 3, 0}));
        fs::permissions(locked, fs::perms::none);
        EXPECT_THAT(message(locked), ::testing::HasSubstr("System error " + std::to_string(EACCES) + " in LoadImage"));
    }
#endif
}

TEST(BmpPackedDib, EncodesTheResourceLayoutAndReadsItBack)
{
    CBitmapPixels image{3, 1, Opaque({kRed, kGreen, kBlue})};
    const Bytes dib = EncodePackedDib(image);
    ASSERT_EQ(dib.size(), 52u); // 40 + one row of 9 bytes padded to 12
    const Bytes header = {40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), dib.begin()));
    EXPECT_TRUE(std::all_of(dib.begin() + 16, dib.begin() + 40, [](std::uint8_t v) { return v == 0; }));
    const Bytes row = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(row.begin(), row.end(), dib.begin() + 40));
    const auto back = DecodePackedDib(dib);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, image.pixels);
    // the file form is the same bytes behind a file header
    const Bytes file = EncodeBmpFile(image);
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
}

TEST(BmpPackedDib, TopDownAndTornFilesAreNotTakenAsTheyAre)
{
    const CBitmapPixels image{3, 2, Opaque({kRed, kGreen, kBlue, kBlue, kGreen, kRed})};
    Bytes file = EncodeBmpFile(image);
    // Padding that is not zero is cleared, so the bytes still match the encoder's.
    Bytes dirty = file;
    dirty[54 + 9] = 0xAB;
    ASSERT_TRUE(MakeCanonicalBmpFile(dirty).has_value());
    EXPECT_TRUE(dirty == file);

    Bytes topDown = file;
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    Bytes cut(file.begin(), file.end() - 1);
    Bytes withTable = file;
    Put32(withTable, 46, 1);
    for (Bytes* refused : {&topDown, &cut, &withTable}) {
        const Bytes before = *refused;
        EXPECT_FALSE(MakeCanonicalBmpFile(*refused).has_value());
        EXPECT_TRUE(*refused == before);
    }
}

namespace {

// A 1 x 1 file with bit fields after a 40-byte header (masks red, green, blue) and one
// pixel of 16 or 32 bits.
Bytes BitfieldPixel(int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t pixel)
{
    Bytes row(4, 0);
    for (int i = 0; i < bits / 8; ++i)
        row[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
    return MakeInfoFile(1, 1, bits, 3, {r, g, b}, 0, row);
}

// A file of 0xAARRGGBB pixels, top row first: `header` bytes of info header (40 with
// BI_ALPHABITFIELDS' four masks after it, or 52, 56, 108), the compression and the
// alpha mask the header names.
Bytes AlphaFile(std::uint32_t header, std::uint32_t compression, std::uint32_t alphaMask,
                const std::vector<std::uint32_t>& argb, int width)
{
    const std::size_t masks = header == 40 ? 16 : 0;
    Bytes b(14 + header + masks, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, static_cast<std::uint32_t>(b.size()));
    Put32(b, 14, header);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    Put32(b, 22, static_cast<std::uint32_t>(-static_cast<int>(argb.size() / width)));
    Put16(b, 26, 1);
    Put16(b, 28, 32);
    Put32(b, 30, compression);
    const std::uint32_t all[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, alphaMask};
    for (int i = 0; i < (header == 52 ? 3 : 4); ++i)
        Put32(b, 54 + 4 * i, all[i]);
    for (const std::uint32_t p : argb)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

} // namespace

// Channels of other widths than 8 bits are scaled with rounding, v * 255 / max to the
// nearest: the values where repeating or cutting bits would give another result.
TEST(BmpBitfields, ChannelsOfAnyWidthAreRounded)
{
    const struct {
        const char* what;
        Bytes file;
        std::uint32_t rgb;
    } cases[] = {
        // 5 bits: 3 is 24.7 (repeated bits give 24), 16 is 131.6, 30 is 246.8
        {"555", BitfieldPixel(16, 0x7C00, 0x03E0, 0x001F, 3u << 10 | 16u << 5 | 30u), 0x1984F7},
        // plain 16 bits are 5-5-5: full is 255
        {"plain 555", MakeInfoFile(1, 1, 16, 0, {}, 0, {0xFF, 0x7F, 0, 0}), 0xFFFFFF},
        // 6 bits of green: 1 is 4.0, 62 is 251
        {"565", BitfieldPixel(16, 0xF800, 0x07E0, 0x001F, 31u << 11 | 1u << 5 | 0u), 0xFF0400},
        {"565 high", BitfieldPixel(16, 0xF800, 0x07E0, 0x001F, 62u << 5), 0x00FB00},
        // 4 bits: 1 is 17
        {"4444", BitfieldPixel(16, 0x0F00, 0x00F0, 0x000F, 0x0F81), 0xFF8811},
        // 10 bits: 7 is 1.74 (cutting bits gives 1), 1023 is 255, 3 is 0.75
        {"10-bit", BitfieldPixel(32, 0x3FF00000, 0x000FFC00, 0x000003FF, 7u << 20 | 1023u << 10 | 3u), 0x02FF01},
        // 16 bits of red: 192 is 0.75 (cutting gives 0); 1-bit blue is 0 or 255
        {"16-bit", BitfieldPixel(32, 0xFFFF0000, 0x0000FF00, 0x00000001, 192u << 16 | 0x80u << 8 | 1u), 0x0180FF},
    };
    for (const auto& c : cases) {
        const auto image = DecodeBmpFile(c.file);
        ASSERT_TRUE(image.has_value()) << c.what;
        EXPECT_EQ(image->pixels[0], 0xFF000000u | c.rgb) << c.what << std::hex << " got " << image->pixels[0];
    }
}

// A 32-bit file with an alpha channel, in every header that can name one, is flattened
// as loaded images are: hidden pixels become the transparent colour, half-seen ones
// are blended onto black (nothing lies beneath a bitmap of its own). Files without an
// alpha channel, or with one that is empty everywhere, keep their colours.
TEST(BmpAlpha, AlphaChannelsAreFlattenedOnLoad)
{
    // hidden, opaque, half red, quarter magenta
    const std::vector<std::uint32_t> argb = {0x00123456, 0xFF102030, 0x80FF0000, 0x40FF00FF};
    const std::vector<BitmapPixel> flattened = {0xFFFF00FF, 0xFF102030, 0xFF800000, 0xFF400040};
    const std::vector<BitmapPixel> stored = {0xFF123456, 0xFF102030, 0xFFFF0000, 0xFFFF00FF};
    const struct {
        const char* what;
        Bytes file;
        bool alpha;
    } cases[] = {
        {"V4 bit fields", AlphaFile(108, 3, 0xFF000000, argb, 2), true},
        {"V5 bit fields", AlphaFile(124, 3, 0xFF000000, argb, 2), true},
        {"56-byte header", AlphaFile(56, 3, 0xFF000000, argb, 2), true},
        {"alpha bit fields after a 40-byte header", AlphaFile(40, 6, 0xFF000000, argb, 2), true},
        {"V5 uncompressed with an alpha mask", AlphaFile(124, 0, 0xFF000000, argb, 2), true},
        {"V5 without an alpha mask", AlphaFile(124, 3, 0, argb, 2), false},
        {"52-byte header: no alpha mask", AlphaFile(52, 3, 0xFF000000, argb, 2), false},
        {"40-byte header, uncompressed", [&] { Bytes b = AlphaFile(124, 0, 0xFF000000, argb, 2); return WithHeaderSize(b, 40); }(), false},
    };
    const fs::path path = TempFolder() / "alpha.bmp";
    for (const auto& c : cases) {
        WriteAll(path, c.file);
        CSkinBitmap bitmap;
        bitmap.LoadFile(path.string());
        EXPECT_EQ(bitmap.Pixels().pixels, c.alpha ? flattened : stored) << c.what;
        bool hasAlpha = true;
        const auto raw = DecodeBmpFileWithAlpha(c.file, hasAlpha);
        ASSERT_TRUE(raw.has_value()) << c.what;
        EXPECT_EQ(hasAlpha, c.alpha) << c.what;
        // as stored, for those who need the colours the host would show
        EXPECT_EQ(DecodeBmpFile(c.file)->pixels, stored) << c.what;
    }
    // An alpha channel that is 0 everywhere is a writer that left it empty: opaque.
    WriteAll(path, AlphaFile(124, 3, 0xFF000000, {0x00123456, 0x00654321}, 2));
    CSkinBitmap bitmap;
    bitmap.LoadFile(path.string());
    EXPECT_EQ(bitmap.Pixels().pixels, (std::vector<BitmapPixel>{0xFF123456, 0xFF654321}));
}
