// The readers of layered designs, with files written by Inkscape and MyPaint
// (tests/data/design/README.md), and with hostile ones made here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <zip.h>

#include "base/messages.h"
#include "design_reader.h"
#include "document/skin_design.h"
#include "io/file_system.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Fixtures are read where they lie; what the tests write goes below the fixture class's own
// folder.
std::string Data(const std::string& name)
{
    return std::string(AURALIS_TEST_DATA) + "/design/" + name;
}

// GoogleTest makes a new object of this class for each test, so no two tests share a folder.
// TearDown also runs after a failed ASSERT, which keeps failing tests from leaving files behind.
class DesignTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_root = fs::temp_directory_path() / ("auralis-design-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        // Errors are swallowed, so a file that cannot be removed does not turn a passed test into
        // a failed one.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // An empty rel is allowed and gives the root itself, with a separator at its end.
    std::string Path(const std::string& rel) const { return (m_root / rel).string(); }
    // Everything below the root, as relative paths.
    std::vector<std::string> Tree() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(m_root))
            out.push_back(fs::relative(e.path(), m_root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path m_root;
};

// Exit code and both output streams of a finished program; the streams stay apart because the
// tests look for warnings and errors in err alone.
struct ProcessResult {
    int code;
    std::string out;
    std::string err;
};

// Runs the program without a shell, so arguments with blanks or quotes arrive unchanged, and waits
// up to two minutes. A crash is mapped to -1, which differs from both codes the tests expect, 0
// for success and 1 for a refusal.
ProcessResult RunProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

ProcessResult Cli(const QStringList& args)
{
    return RunProgram(AURALIS_CLI_EXE, args);
}

// Ids are compared exactly, case included. The pointer leads into mode.controls, so it is valid
// only as long as the mode lives and its list is unchanged; an unknown id gives null, which
// callers check first.
const CDesignControl* Find(const CDesignMode& mode, const std::string& id)
{
    for (const CDesignControl& c : mode.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Writes a zip with libzip, the entries in the order given.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The function returns nothing because ASSERT macros need a void function: they leave it with
    // a plain return, and the calling test carries on.
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the buffer with the caller. libzip does not copy it and reads it only
        // in zip_close, so the entries have to outlive that call.
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Gives the bytes of one entry, or an empty string when the archive or the entry cannot be opened.
// The caller notices that later, when the decoded picture has the wrong size.
std::string ReadZipEntry(const std::string& path, const std::string& name)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    std::string data;
    if (zip_file_t* f = zip_fopen(zip, name.c_str(), 0)) {
        char chunk[4096];
        // zip_fread returns the number of bytes read, 0 at the end and -1 on an error; both of the
        // latter end the loop.
        for (zip_int64_t n; (n = zip_fread(f, chunk, sizeof chunk)) > 0;)
            data.append(chunk, std::size_t(n));
        zip_fclose(f);
    }
    // Closes the archive without writing anything, which is all that reading needs.
    zip_discard(zip);
    return data;
}

// A PNG of a header and an empty picture that claims width x height pixels.
std::string ClaimingPng(std::uint32_t width, std::uint32_t height)
{
    // The CRC-32 that PNG prescribes, one bit at a time. 0u - (c & 1u) is all ones when the lowest
    // bit is set and zero otherwise, so the constant is mixed in only for a set bit. A wrong
    // checksum could get the file refused for that alone, before its size matters.
    const auto crc = [](const std::string& bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // PNG stores numbers with the highest byte first: 60000 is 0xEA60 and becomes 00 00 EA 60.
    const auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The length counts the body alone, while the checksum covers type and body.
    const auto chunk = [&](const std::string& type, const std::string& body) {
        return be32(std::uint32_t(body.size())) + type + body + be32(crc(type + body));
    };
    // The explicit lengths are needed because some of these literals contain zero bytes, where a
    // string built from a plain pointer would end.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5)) +
           chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

// Rows lie one after another from the top, so the index is y * width + x, computed in size_t to
// keep large pictures from overflowing int. The top byte is masked off so that colours compare
// without it. x and y must lie inside the picture.
std::uint32_t Rgb(const CBitmapPixels& p, int x, int y)
{
    return p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] & 0xFFFFFFu;
}

} // namespace

// What the fixtures hold, seen through each reader: the same skin drawn twice.
TEST_F(DesignTest, InkscapeAndMyPaintFilesGiveTheirModesControlsAndStates)
{
    // Rectangles are relative to the body of their mode, not to the canvas. The skipped list is
    // compared in order, with the reason that stands beside each layer.
    struct Expected {
        std::string file;
        CRect fullBody, fullPlay, fullMenu, fullExit, compactPlay;
        std::vector<std::string> skipped;
    } cases[] = {
        {"skin-inkscape.svg", {0, 0, 200, 120}, {10, 10, 50, 34}, {60, 10, 111, 36}, {170, 10, 190, 30}, {15, 15, 45, 45},
         {"Full/stop (outside the body)", "Full/notes (not a control of the host)"}},
        {"skin-mypaint.ora", {0, 0, 160, 100}, {10, 10, 50, 34}, {60, 10, 110, 36}, {100, 60, 120, 80}, {50, 10, 70, 30},
         {"Full/notes (not a control of the host)", "background (no layer labelled \"body\" in it)"}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.file);
        const CDesignSkin skin = MapDesign(ReadDesign(Data(c.file)), c.file);
        // Has to be an ASSERT: the next lines index both modes and would read past the end of a
        // shorter list.
        ASSERT_EQ(skin.modes.size(), 2u);
        const CDesignMode& full = skin.modes[0];
        const CDesignMode& compact = skin.modes[1];
        EXPECT_EQ(full.id, "Full");
        EXPECT_EQ(compact.id, "Compact");
        EXPECT_EQ(full.body.width, c.fullBody.Width());
        EXPECT_EQ(full.body.height, c.fullBody.Height());
        // The controls start at 10, 10 or further in, so this pixel shows the body's own colour.
        EXPECT_EQ(Rgb(full.body, 5, 5), 0x336699u);
        const CDesignControl* play = Find(full, "play");
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->rect, c.fullPlay);
        std::vector<std::string> states;
        for (const CDesignImage& i : play->images)
            states.push_back(i.state);
        // The order matters as well as the names, since the check after it takes images[1] for the
        // hover state.
        EXPECT_THAT(states, ElementsAre("normal", "hover", "pressed"));
        // The hidden hover state is drawn all the same.
        EXPECT_EQ(Rgb(play->images[1].pixels, 20, 12), 0x00FF00u);
        ASSERT_NE(Find(full, "main_menu"), nullptr);
        EXPECT_EQ(Find(full, "main_menu")->rect, c.fullMenu);
        // A rounded shape leaves its corners to the transparent colour.
        EXPECT_EQ(Rgb(Find(full, "main_menu")->images[0].pixels, 0, 0), 0xFF00FFu);
        ASSERT_NE(Find(full, "exit"), nullptr);
        EXPECT_EQ(Find(full, "exit")->rect, c.fullExit);
        ASSERT_NE(Find(compact, "play"), nullptr);
        EXPECT_EQ(Find(compact, "play")->rect, c.compactPlay); // the layer's offset left out
        EXPECT_EQ(skin.skipped, c.skipped);
    }
}

// The design's own rendering of each mode (Inkscape's export, MyPaint's merged
// image) against what the skin viewer draws from the compiled skin: the same
// pixels, apart from those the flattening blended (partly transparent ones).
TEST_F(DesignTest, CompiledImportDrawsEachModeAsTheDesignDoes)
{
    // Inkscape's references are one picture per mode, so their areas start at 0, 0. The merged
    // image of the OpenRaster file shows the whole canvas with both modes, Compact beginning 120
    // pixels down.
    struct Case {
        std::string design;
        std::string mode;
        std::string reference; // a PNG of the design's own rendering
        QRect area;            // the mode's body in it
    } cases[] = {
        {"skin-inkscape.svg", "Full", "skin-inkscape-Full.png", {0, 0, 200, 120}},
        {"skin-inkscape.svg", "Compact", "skin-inkscape-Compact.png", {0, 0, 120, 60}},
        {"skin-mypaint.ora", "Full", "mergedimage.png", {0, 0, 160, 100}},
        {"skin-mypaint.ora", "Compact", "mergedimage.png", {0, 120, 80, 40}},
    };
    // Maps a design to its compiled skin, so that import and compilation run once per design
    // although two modes of it are rendered.
    std::map<std::string, std::string> skins;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design + " " + c.mode);
        if (!skins.count(c.design)) {
            // The map still lacks this design here, so the projects are called P0 and P1 and do
            // not collide in the shared folder.
            const std::string name = "P" + std::to_string(skins.size());
            const ProcessResult import = Cli({"import-design", QString::fromStdString(Data(c.design)),
                                    QString::fromStdString(Path("")), QString::fromStdString(name)});
            ASSERT_EQ(import.code, 0) << import.err;
            // The import succeeds and still warns: both fixtures contain layers that cannot become
            // controls.
            EXPECT_THAT(import.err, HasSubstr("warning: Left out of the design"));
            const ProcessResult compile = Cli({"compile", QString::fromStdString(Path(name + "/" + name + ".ausp"))});
            ASSERT_EQ(compile.code, 0) << compile.err;
            skins[c.design] = Path(name + "/" + name + ".dll");
        }
        // Both designs have modes of the same names; the map's size tells them apart, as in
        // Full-1.png and Full-2.png.
        const std::string out = Path(c.mode + "-" + std::to_string(skins.size()) + ".png");
        const ProcessResult render = RunProgram(AURALIS_DESIGNER_EXE, {"--render", QString::fromStdString(skins[c.design]),
                                                              QString::fromStdString(c.mode), QString::fromStdString(out)});
        ASSERT_EQ(render.code, 0) << render.err;
        const QImage drawn = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
        // An OpenRaster file carries its writer's rendering of the whole canvas.
        QImage whole;
        if (c.design.ends_with(".ora"))
            whole.loadFromData(QByteArray::fromStdString(ReadZipEntry(Data(c.design), c.reference)), "png");
        else
            whole.load(QString::fromStdString(Data(c.reference)));
        const QImage reference = whole.copy(c.area).convertToFormat(QImage::Format_ARGB32);
        // The comparison walks both pictures with the same coordinates, so their sizes must agree
        // first.
        ASSERT_EQ(drawn.size(), reference.size());

        // The pixels that the design's controls cover partly, in the reader's rendering.
        const CDesign design = ReadDesign(Data(c.design));
        // A mask the size of the mode: 0 where pixels must match exactly, 255 where a tolerance
        // applies.
        QImage partial(drawn.size(), QImage::Format_Grayscale8);
        partial.fill(0);
        for (const CDesignLayer& mode : design.layers) {
            if (mode.label != c.mode)
                continue;
            // The boxes of the layers are in canvas coordinates. The body's box is looked up
            // before anything is marked, because its corner is the origin of the mask.
            CRect body;
            for (const CDesignLayer& l : mode.children)
                if (l.label == "body")
                    body = l.box;
            // Marks the partly transparent pixels of one layer. A layer without a picture of its
            // own has no rows, and nothing happens.
            const auto mark = [&](const CDesignLayer& l) {
                for (int y = 0; y < l.image.height; ++y)
                    for (int x = 0; x < l.image.width; ++x) {
                        // The top byte is the alpha: 0 leaves the body visible, 255 covers it, and
                        // any value between blends the two.
                        const std::uint32_t a = l.image.pixels[std::size_t(y) * std::size_t(l.image.width) + x] >> 24;
                        // From layer to canvas to body: with the body's top at 120, a pixel on
                        // canvas row 130 lands on row 10 of the mask.
                        const QPoint p(l.box.left + x - body.left, l.box.top + y - body.top);
                        // with the pixels beside it, where another renderer's edge may fall
                        if (a != 0 && a != 255)
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    if (partial.rect().contains(p + QPoint(dx, dy)))
                                        partial.setPixel(p + QPoint(dx, dy), 255);
                    }
            };
            for (const CDesignLayer& l : mode.children)
                if (l.label != "body") {
                    // A control may have a picture itself or one child per state. Of the states
                    // only "normal" is marked, as it is the one expected in the rendering; marking
                    // others would loosen the check where it should be exact.
                    mark(l);
                    for (const CDesignLayer& s : l.children)
                        if (s.label == "normal")
                            mark(s);
                }
        }
        int exact = 0, blended = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = reference.pixel(x, y);
                // The largest difference among red, green and blue, so a shift in a single channel
                // is not averaged away.
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (qGray(partial.pixel(x, y)) == 0) {
                    EXPECT_EQ(d, 0) << "at " << x << ", " << y;
                    ++exact;
                } else {
                    // Renderers differ in their edges, MyPaint blends in linear light.
                    EXPECT_LE(d, 48) << "at " << x << ", " << y;
                    ++blended;
                }
                // Stops at the first differing pixel; a shifted picture would otherwise report
                // thousands of them.
                if (::testing::Test::HasFailure())
                    return;
            }
        // Keeps the tolerance from covering most of the picture: of 200 x 120 = 24000 pixels more
        // than 12000 must have matched exactly. Two empty pictures fail here too, since 0 is not
        // greater than 0.
        EXPECT_GT(exact, drawn.width() * drawn.height() / 2);
    }
}

// Outside input: whatever a design holds, the import ends with a clear message,
// within bounded memory, and leaves nothing behind.
TEST_F(DesignTest, HostileDesignsFailClearlyAndWriteNothing)
{
    const std::string layer = "<layer name=\"normal\" src=\"%s\"/>";
    // The smallest layer list that reaches the image: a mode "Full" with a body whose source is
    // the part under test.
    const auto stack = [](const std::string& src) {
        return "<image w=\"100\" h=\"100\"><stack><stack name=\"Full\"><layer name=\"body\" src=\"" + src +
               "\"/></stack></stack></image>";
    };
    // A valid picture for the "escape.ora" case, so that only the path in its layer list can cause
    // the failure.
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    QByteArray png;
    {
        // The inner block ends the buffer's life, and with it the writing, before png is used in
        // the cases.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "png");
    }
    const std::string svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" ";
    // A case with zip entries is written as an archive, one without them as plain text. The
    // message is only a part of what the program prints to its error stream.
    struct Case {
        std::string file;
        std::vector<std::pair<std::string, std::string>> zip; // or the file's text
        std::string text;
        std::string message;
    } cases[] = {
        {"text.ora", {}, "not a zip", "It is not an OpenRaster file"},
        {"nostack.ora", {{"mimetype", "image/openraster"}}, "", "It has no \"stack.xml\"."},
        // 9 MB of blanks, a few kilobytes compressed
        {"bomb.ora", {{"stack.xml", std::string(9u << 20, ' ')}}, "", "Its part \"stack.xml\" is too large."},
        {"escape.ora", {{"stack.xml", stack("../../outside.png")}, {"data/a.png", png.toStdString()}}, "",
         "It has no \"../../outside.png\"."},
        {"huge.ora", {{"stack.xml", stack("data/a.png")}, {"data/a.png", ClaimingPng(60000, 60000)}}, "",
         "The design needs more than"},
        {"notpng.ora", {{"stack.xml", stack("data/a.png")}, {"data/a.png", "GIF89a"}}, "",
         "Its image \"data/a.png\" cannot be read."},
        {"outside.svg", {}, svgHead + "width=\"10\" height=\"10\"><g id=\"Full\"><image id=\"body\" "
                                      "xlink:href=\"/etc/hostname\" width=\"10\" height=\"10\"/></g></svg>",
         "The design refers to \"/etc/hostname\" outside itself"},
        {"canvas.svg", {}, svgHead + "width=\"100000\" height=\"10\"><g id=\"Full\"/></svg>",
         "Its canvas of 100000 x 10 pixels is too large."},
        {"element.svg", {}, svgHead + "width=\"10\" height=\"10\"><g id=\"Full\"><rect id=\"body\" width=\"60000\" "
                                      "height=\"60000\"/></g></svg>",
         "The design needs more than"},
        {"broken.svg", {}, "<svg", "Unable to load XML"},
        {"plain.txt", {}, "hello", "is no layered design"},
    };
    // Input and output are kept apart, so that an empty "out" proves the import left nothing
    // there.
    fs::create_directories(m_root / "in");
    fs::create_directories(m_root / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = Path("in/" + c.file);
        if (!c.zip.empty()) {
            WriteZip(file, c.zip);
        } else {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the program opens it.
            std::ofstream(file, std::ios::binary) << c.text;
        }
        // Runs in a process of its own: should a hostile file crash the reader, the code is -1
        // instead of 1 and the remaining cases still run.
        const ProcessResult run = Cli({"import-design", QString::fromStdString(file), QString::fromStdString(Path("out")), "Skin"});
        EXPECT_EQ(run.code, 1);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_TRUE(fs::is_empty(m_root / "out"));
    }
    // Two levels up from "in" or "out" is the parent of the test's root, where a followed
    // "../../outside.png" would end up.
    EXPECT_FALSE(fs::exists(m_root.parent_path() / "outside.png"));

    // The project name and folder rules of import.
    const ProcessResult name = Cli({"import-design", QString::fromStdString(Data("skin-inkscape.svg")),
                          QString::fromStdString(Path("out")), "../Skin"});
    EXPECT_EQ(name.code, 1);
    EXPECT_THAT(name.err, HasSubstr("cannot be used as a folder name"));
    // Even an empty folder of that name is enough for a refusal, and it has to stay empty.
    fs::create_directories(m_root / "out" / "Taken");
    const ProcessResult taken = Cli({"import-design", QString::fromStdString(Data("skin-inkscape.svg")),
                           QString::fromStdString(Path("out")), "Taken"});
    EXPECT_EQ(taken.code, 1);
    EXPECT_THAT(taken.err, HasSubstr("already exists"));
    EXPECT_TRUE(fs::is_empty(m_root / "out" / "Taken"));
}

// The tests need a main of their own because Qt wants an application object before its GUI classes
// are used.
int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    // Also while CTest lists the tests, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed after the platform is chosen, since Qt reads the variable at this point; child
    // processes inherit the setting as well.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
