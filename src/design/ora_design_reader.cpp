// OpenRaster files (Krita, GIMP, MyPaint): a zip holding stack.xml and one PNG per
// layer. Entries are read into memory by name, never written anywhere, and no
// entry is decoded past the size the budget allows.
#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <zip.h>

#include "base/messages.h"
#include "base/text.h"
#include "design_pixels.h"
#include "design_reader.h"
#include "io/file_system.h"
#include "controls/control_values.h"
#include "io/xml_node.h"

namespace {

constexpr std::uint64_t kMaxOraBytes = 256ull << 20;
constexpr std::uint64_t kMaxStackBytes = 8ull << 20;
// A PNG entry: the whole file budget at most; the pixels are limited by CPixelBudget.
constexpr std::uint64_t kMaxEntryBytes = 128ull << 20;

// Read-only view of a zip held in memory. It keeps no copy of the bytes, so the vector given to
// the constructor must outlive the archive.
class CZipArchive
{
public:
    explicit CZipArchive(const std::vector<std::uint8_t>& bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer, which stays the vector's.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip) {
            // Copied into a string first, because zip_error_fini releases the text it comes from.
            // The source is freed here too: an archive takes ownership of it only when opening
            // succeeds.
            const std::string reason = zip_error_strerror(&error);
            if (source)
                zip_source_free(source);
            zip_error_fini(&error);
            ThrowMessage(IDS_DESIGN_NOT_ORA, reason);
        }
        zip_error_fini(&error);
    }
    ~CZipArchive() { zip_discard(m_zip); }
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // The entry of exactly this name, of at most maxBytes once inflated. The sizes
    // in the zip are not trusted: reading stops at maxBytes + 1.
    std::vector<std::uint8_t> Read(const std::string& name, std::uint64_t maxBytes) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            ThrowMessage(IDS_DESIGN_NO_ENTRY, name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
            ThrowMessage(IDS_DESIGN_NOT_ORA, zip_strerror(m_zip));
        // An early refusal that saves inflating the entry when the zip states its size; the loop
        // below enforces the limit on the bytes that really arrive.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxBytes)
            ThrowMessage(IDS_DESIGN_ENTRY_TOO_LARGE, name);
        // The unique_ptr closes the entry on the throwing paths as well.
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(m_zip, zip_uint64_t(index), 0),
                                                               &zip_fclose);
        if (!file)
            ThrowMessage(IDS_DESIGN_NOT_ORA, zip_strerror(m_zip));
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0)
                ThrowMessage(IDS_DESIGN_NOT_ORA, zip_file_strerror(file.get()));
            if (n == 0)
                break;
            // Tested before the insert, so the vector does not grow past maxBytes; an entry of
            // exactly maxBytes is accepted.
            if (bytes.size() + std::uint64_t(n) > maxBytes)
                ThrowMessage(IDS_DESIGN_ENTRY_TOO_LARGE, name);
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

int IntAttribute(const CXmlNode& node, std::string_view name)
{
    int value = 0;
    controls_detail::ParseDecimal(node.GetAttribute(name, "0"), value);
    // Bounds what one nesting level can add to the offsets that Node sums up.
    return std::clamp(value, -kMaxBitmapSide, kMaxBitmapSide);
}

double OpacityOf(const CXmlNode& node)
{
    const std::string text = Trim(node.GetAttribute("opacity", "1"));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Text that does not start with a number counts as opaque. Numbers are clamped: "1.7" gives 1
    // and "-0.5" gives 0.
    return end == text.c_str() ? 1.0 : std::clamp(v, 0.0, 1.0);
}

// The box of the pixels that are not fully transparent.
QRect OpaqueBox(const QImage& image)
{
    // The edges start inverted, so the first visible pixel sets all four; right stays -1 when
    // there is none, which yields a null box. The corners are inclusive: visible pixels at (2,3)
    // and (5,4) give a box at 2,3 that is 4 wide and 2 high.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A layer's or a whole stack's opacity, applied once to its pixels.
QImage Faded(QImage image, double opacity)
{
    if (opacity >= 1.0 || image.isNull())
        return image;
    // Drawing over transparent pixels scales color and alpha together, which is what the
    // premultiplied format needs.
    QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, image);
    painter.end();
    return faded;
}

// What Node hands to its caller: the layer that goes into the design, and the working pixels a
// parent stack needs to compose itself. Layers deeper than 2 have pixels but no layer.image.
struct CRenderedLayer {
    CDesignLayer layer;
    QImage pixels; // premultiplied, layer.box sized; kept for the stack above to draw
};

// Turns stack.xml into a design by recursion: Node finishes the children of a stack first, then
// derives the stack's box and pixels from theirs. One pixel budget covers the whole file, decoded
// entries and composed stacks alike. The archive is held by reference and must outlive the reader.
class COraReader
{
public:
    explicit COraReader(const CZipArchive& zip) : m_zip(zip) {}

    CDesign Read()
    {
        const std::vector<std::uint8_t> bytes = m_zip.Read("stack.xml", kMaxStackBytes);
        CXmlNode image;
        image.Load(std::string(bytes.begin(), bytes.end()), true);
        const CXmlNode* root = image.FindChild("stack");
        if (!EqualsNoCase(image.Name(), "image") || !root)
            ThrowMessage(IDS_DESIGN_NOT_ORA, "stack.xml");
        CDesign design;
        for (const auto& child : root->Children())
            if (child->Name() == "stack" || child->Name() == "layer")
                design.layers.push_back(std::move(Node(*child, 0, 0, 0).layer));
        return design;
    }

private:
    const CZipArchive& m_zip;
    CPixelBudget m_budget;

    // Depth 0 is a mode; the pixels of deeper layers are kept only while the stack
    // holding them is drawn.
    CRenderedLayer Node(const CXmlNode& node, int depth, int dx, int dy, bool wanted = true)
    {
        CRenderedLayer out;
        out.layer.label = Trim(node.GetAttribute("name"));
        out.layer.isGroup = node.Name() == "stack";
        // Offsets are relative to the enclosing stack, so they add up on the way down to canvas
        // positions.
        const int x = dx + IntAttribute(node, "x"), y = dy + IntAttribute(node, "y");
        const double opacity = OpacityOf(node);
        // Below a mode, only what can become a body or control image is decoded.
        if (depth == 1)
            wanted = IsWantedLayer(out.layer.label, {}, 1);
        if (out.layer.isGroup) {
            std::vector<CRenderedLayer> children;
            for (const auto& child : node.Children())
                if (child->Name() == "stack" || child->Name() == "layer")
                    children.push_back(Node(*child, depth + 1, x, y, wanted));
            QRect box;
            // Empty boxes are left out, as children without visible or decoded pixels have no
            // position to contribute.
            for (const CRenderedLayer& c : children)
                if (!c.layer.box.IsEmpty())
                    box |= QRect(c.layer.box.left, c.layer.box.top, c.layer.box.Width(), c.layer.box.Height());
            // QRect's right() and bottom() are inclusive, while this box ends one past the last
            // pixel, hence left plus width. With no visible child the result is 0,0,0,0.
            out.layer.box = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
            // A mode gets a box but no picture of its own. For a stack inside it, the composed
            // image is charged to the budget in addition to the children's decoded pixels.
            if (depth >= 1 && wanted && !box.isEmpty()) {
                m_budget.Take(out.layer.label, box.width(), box.height());
                out.pixels = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
                out.pixels.fill(Qt::transparent);
                QPainter painter(&out.pixels);
                // The first child is on top: draw from the last one up.
                for (auto it = children.rbegin(); it != children.rend(); ++it)
                    if (!it->pixels.isNull())
                        painter.drawImage(it->layer.box.left - box.left(), it->layer.box.top - box.top(), it->pixels);
                painter.end();
                // Applied to the finished composition rather than to each child, so overlapping
                // children do not show through one another.
                out.pixels = Faded(out.pixels, opacity);
            }
            // Moved out only after drawing, which still reads the children's boxes.
            for (CRenderedLayer& c : children)
                out.layer.children.push_back(std::move(c.layer));
        } else {
            const std::string src = node.GetAttribute("src");
            // An undecoded layer keeps its label but has an empty box. A layer with opacity 0 also
            // ends up with an empty box, since fading leaves no visible pixel.
            const QImage decoded = wanted && depth >= 1 ? Faded(Decode(src, out.layer.label), opacity) : QImage();
            // Writers pad layers (to tiles, to the canvas): the box is what is drawn.
            const QRect opaque = decoded.isNull() ? QRect() : OpaqueBox(decoded);
            if (!opaque.isEmpty()) {
                out.pixels = decoded.copy(opaque);
                // For example, a stack at x 10 holding a layer at x 5 whose first visible column
                // is 3 gives a left edge of 18.
                out.layer.box = {x + opaque.left(), y + opaque.top(), x + opaque.left() + opaque.width(),
                                 y + opaque.top() + opaque.height()};
            }
        }
        // Deeper layers reach the design only as part of the stack composed from them.
        if (depth >= 1 && depth <= 2 && !out.pixels.isNull())
            out.layer.image = ToArgbPixels(out.pixels);
        if (depth == 0)
            out.pixels = QImage();
        return out;
    }

    QImage Decode(const std::string& src, const std::string& label)
    {
        if (src.empty())
            return {};
        const std::vector<std::uint8_t> bytes = m_zip.Read(src, kMaxEntryBytes);
        // fromRawData does not copy, so `bytes` has to stay alive and unchanged while the buffer
        // and the reader use it.
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize size = reader.size();
        if (!size.isValid())
            ThrowMessage(IDS_DESIGN_BAD_IMAGE, src);
        // Counted before a pixel is decoded.
        m_budget.Take(label, size.width(), size.height());
        QImage image;
        // The budget was charged for the size announced in the header, so an image that decodes to
        // another size is refused.
        if (!reader.read(&image) || image.size() != size)
            ThrowMessage(IDS_DESIGN_BAD_IMAGE, src);
        // The later steps rely on this format: OpaqueBox reads rows as 32-bit pixels, and the
        // stacks are composed premultiplied.
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

} // namespace

CDesign ReadOpenRasterDesign(const std::string& path)
{
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kMaxOraBytes);
        // Declared after `bytes`, so the archive is closed before the memory it reads from is
        // released.
        const CZipArchive zip(bytes);
        return COraReader(zip).Read();
    } catch (const CMyException& e) {
        ThrowMessage(IDS_DESIGN_READ_FAILED, path, e.Text());
    }
}
