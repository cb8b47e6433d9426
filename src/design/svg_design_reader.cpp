// SVG drawings (as Inkscape saves them): the layers and labels come from the
// document's XML, read through the core's XML layer; the pixels from Qt Svg, one
// element at a time.
#include <cmath>
#include <memory>
#include <set>

#include <QByteArray>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include "base/messages.h"
#include "base/text.h"
#include "design_pixels.h"
#include "design_reader.h"
#include "io/file_system.h"
#include "io/xml_node.h"

namespace {

constexpr std::string_view kInkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";
// A drawing of a skin is a few megabytes at most, embedded images included.
constexpr std::uint64_t kMaxSvgBytes = 64ull << 20;

// Elements that draw nothing themselves, and so are no layer.
bool IsGraphic(const std::string& name)
{
    static const std::set<std::string> notDrawn = {"defs", "title", "desc", "metadata", "style", "script",
                                                   "clipPath", "mask", "marker", "pattern", "linearGradient",
                                                   "radialGradient", "filter", "symbol", "font", "font-face"};
    // Names with a prefix, such as an editor's own settings elements, are left out as well. The
    // comparison is case-sensitive.
    return name.find(':') == std::string::npos && !notDrawn.contains(name);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string LocalName(const std::string& name)
{
    // "svg:svg" gives "svg"; a name without a colon comes back whole.
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Qt Svg loads images an SVG names by path or address; a design is outside input,
// so it may refer to nothing but itself and embedded data.
void RefuseOutsideReferences(const CXmlNode& node)
{
    for (const auto& [name, value] : node.Attributes()) {
        // Compared without the prefix, so "href" and "xlink:href" are both checked, whatever
        // prefix the drawing declares. "#shape1", "data:..." and an empty value pass; any other
        // value ends the reading.
        if (!EqualsNoCase(LocalName(name), "href"))
            continue;
        const std::string v = Trim(value);
        if (!v.empty() && v[0] != '#' && !StartsWithNoCase(v, "data:"))
            ThrowMessage(IDS_DESIGN_EXTERNAL_REFERENCE, v);
    }
    for (const auto& child : node.Children())
        RefuseOutsideReferences(*child);
}

bool IsHidden(const CXmlNode& node)
{
    if (Trim(node.GetAttribute("display")) == "none")
        return true;
    // Blanks are removed and semicolons put around the style so that one search matches the
    // declaration at the start, middle or end: "fill:red; display: none" becomes
    // ";fill:red;display:none;". Only the element itself is looked at, not its parents.
    const std::string style = ReplaceAll(node.GetAttribute("style"), " ", "");
    return (";" + style + ";").find(";display:none;") != std::string::npos;
}

// The drawing with the elements of `ids` shown: Qt Svg draws nothing of an element
// that is hidden itself, and authors hide the states they are not looking at.
QByteArray ShowElements(const QByteArray& svg, const std::set<std::string>& ids)
{
    // Takes the semicolon before the declaration and leaves the one after it:
    // "fill:red;display:none;stroke:blue" becomes "fill:red;stroke:blue".
    static const QRegularExpression displayNone(QStringLiteral("(^|;)\\s*display\\s*:\\s*none\\s*(?=;|$)"));
    QByteArray out;
    QXmlStreamReader reader(svg);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        // Only the start tags of the listed elements are written anew, without what hides them;
        // the other tokens are copied through.
        if (reader.isStartElement() && ids.contains(reader.attributes().value(QStringLiteral("id")).toString().toStdString())) {
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            for (const QXmlStreamNamespaceDeclaration& d : reader.namespaceDeclarations())
                writer.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                if (a.namespaceUri().isEmpty() && a.name() == QStringLiteral("display"))
                    continue;
                if (a.namespaceUri().isEmpty() && a.name() == QStringLiteral("style"))
                    writer.writeAttribute(a.qualifiedName().toString(), a.value().toString().remove(displayNone));
                else
                    writer.writeAttribute(a);
            }
        } else if (!reader.hasError()) {
            writer.writeCurrentToken(reader);
        }
    }
    // If the stream reader rejects the drawing, the unchanged text is returned and the hidden
    // elements stay hidden.
    return reader.hasError() ? svg : out;
}

// Combines two views of one drawing, matched by element id: the XML tree supplies labels, nesting
// and visibility, and the Qt renderer supplies bounds and pixels. Root, renderer and text are held
// by reference and must outlive the reader.
class CSvgReader
{
public:
    CSvgReader(const CXmlNode& root, QSvgRenderer& renderer, const QByteArray& svg)
        : m_root(root), m_renderer(renderer), m_svg(svg)
    {
        for (const auto& [name, value] : root.Attributes())
            if (StartsWithNoCase(name, "xmlns:") && value == kInkscapeNamespace)
                m_labelAttribute = name.substr(6) + ":label";
        const QRectF viewBox = renderer.viewBoxF();
        const QSize size = renderer.defaultSize();
        if (viewBox.width() > 0 && viewBox.height() > 0)
            m_toPixels = QTransform()
                             .scale(size.width() / viewBox.width(), size.height() / viewBox.height())
                             .translate(-viewBox.x(), -viewBox.y());
    }

    CDesign Read(const CXmlNode& root)
    {
        CDesign design;
        // Only groups directly under the root become modes; loose shapes there are ignored.
        for (const auto& child : root.Children())
            if (child->Name() == "g")
                design.layers.push_back(Layer(*child, 0));
        return design;
    }

private:
    const CXmlNode& m_root;
    QSvgRenderer& m_renderer;
    const QByteArray& m_svg;
    // The same drawing with the hidden layers shown, made when the first is met.
    std::unique_ptr<QSvgRenderer> m_shown;
    std::set<std::string> m_hidden;
    std::string m_labelAttribute;
    QTransform m_toPixels;
    CPixelBudget m_budget;

    std::string Label(const CXmlNode& node) const
    {
        std::string label = m_labelAttribute.empty() ? std::string() : Trim(node.GetAttribute(m_labelAttribute));
        return label.empty() ? Trim(node.GetAttribute("id")) : label;
    }

    // Depth 0 is a mode; its layers (1) and their children (2) are rendered.
    CDesignLayer Layer(const CXmlNode& node, int depth, const std::string& parent = {})
    {
        CDesignLayer layer;
        layer.label = Label(node);
        layer.isGroup = node.Name() == "g";
        const std::string id = node.GetAttribute("id");
        const QString qid = QString::fromStdString(id);
        // An element without an id cannot be addressed in the renderer. It is still listed, with
        // its children, but gets no bounds or image of its own here.
        if (!id.empty() && m_renderer.elementExists(qid)) {
            // Bounds without the parents' transforms; those, and the view box, map
            // them to the canvas.
            const QRectF where = m_toPixels.mapRect(
                m_renderer.transformForElement(qid).mapRect(m_renderer.boundsOnElement(qid)));
            if (where.isValid() && !where.isEmpty()) {
                // Rounded outward so that partly covered pixels stay inside: edges at 3.4 and 7.2
                // give 3 and 8. The clamp comes before the cast because converting a double
                // outside the integer's range is undefined.
                const auto lo = [](double v) { return ClampToInt(std::int64_t(std::floor(std::clamp(v, -1e9, 1e9)))); };
                const auto hi = [](double v) { return ClampToInt(std::int64_t(std::ceil(std::clamp(v, -1e9, 1e9)))); };
                layer.box = {lo(where.left()), lo(where.top()), hi(where.right()), hi(where.bottom())};
            }
            if (depth >= 1 && !layer.box.IsEmpty() && IsWantedLayer(layer.label, parent, depth))
                layer.image = Render(IsHidden(node) ? Shown(id) : m_renderer, qid, layer.label, where, layer.box);
        }
        // Recursion ends at depth 2, where a group is rendered as one picture with all it
        // contains.
        if (layer.isGroup && depth < 2)
            for (const auto& child : node.Children())
                if (IsGraphic(child->Name()))
                    layer.children.push_back(Layer(*child, depth + 1, layer.label));
        if (depth == 0) // a mode's box is its layers'
            for (const CDesignLayer& c : layer.children)
                if (!c.box.IsEmpty())
                    layer.box = layer.box.IsEmpty() ? c.box
                                                    : CRect{std::min(layer.box.left, c.box.left), std::min(layer.box.top, c.box.top),
                                                            std::max(layer.box.right, c.box.right),
                                                            std::max(layer.box.bottom, c.box.bottom)};
        return layer;
    }

    QSvgRenderer& Shown(const std::string& id)
    {
        // Built once for all hidden elements together, because it means rewriting and parsing the
        // whole drawing again; later calls reuse it. If the rewritten drawing does not load, the
        // original renderer is used instead.
        if (!m_shown) {
            CollectHidden(m_root, 0);
            m_shown = std::make_unique<QSvgRenderer>(ShowElements(m_svg, m_hidden));
        }
        return m_shown->isValid() ? *m_shown : m_renderer;
    }

    // The hidden layers of every mode and their hidden children.
    void CollectHidden(const CXmlNode& node, int depth)
    {
        for (const auto& child : node.Children()) {
            // `depth` is the depth Layer gives to these children, so the two walks cover the same
            // levels. Modes, at depth 0, are not collected, and elements without an id are passed
            // over because ShowElements finds them by id.
            if (depth >= 1 && IsHidden(*child) && !child->GetAttribute("id").empty())
                m_hidden.insert(child->GetAttribute("id"));
            if (depth < 2 && (depth > 0 || child->Name() == "g"))
                CollectHidden(*child, depth + 1);
        }
    }

    CArgbPixels Render(QSvgRenderer& renderer, const QString& id, const std::string& label, const QRectF& where,
                       const CRect& box)
    {
        // Charged before the image is allocated, so an oversized layer is refused without taking
        // the memory.
        m_budget.Take(label, box.Width(), box.Height());
        QImage image(box.Width(), box.Height(), QImage::Format_ARGB32_Premultiplied);
        // QImage reports a failed allocation as a null image, not as an exception.
        if (image.isNull())
            ThrowMessage(IDS_DESIGN_TOO_MANY_PIXELS, kMaxDesignPixels, label, box.Width(), box.Height());
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            // Moves the box's corner to the image's origin. `where` keeps its fractions: with a
            // box starting at 3 and bounds at 3.4, drawing starts at 0.4, so the layer keeps its
            // exact place on the canvas.
            painter.translate(-box.left, -box.top);
            // Drawn alone, whatever its own visibility: authors hide the other states.
            renderer.render(&painter, id, where);
        }
        return ToArgbPixels(image);
    }
};

} // namespace

CDesign ReadSvgDesign(const std::string& path)
{
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kMaxSvgBytes);
        CXmlNode root;
        root.Load(std::string(bytes.begin(), bytes.end()), true);
        if (LocalName(root.Name()) != "svg")
            ThrowMessage(IDS_DESIGN_BAD_SVG);
        // Has to come before the renderer is built, because constructing it already loads the
        // drawing.
        RefuseOutsideReferences(root);
        // Declared before the renderer and the reader; the reader keeps a reference to it for the
        // rewritten copy that Shown may need.
        const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        QSvgRenderer renderer(data);
        if (!renderer.isValid())
            ThrowMessage(IDS_DESIGN_BAD_SVG);
        const QSize size = renderer.defaultSize();
        // Limits the canvas alone. A layer's box is not cut to the canvas, so its size is checked
        // separately by the budget in Render.
        if (size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide)
            ThrowMessage(IDS_DESIGN_TOO_LARGE, size.width(), size.height());
        return CSvgReader(root, renderer, data).Read(root);
    } catch (const CMyException& e) {
        // Errors from loading, checking and rendering all leave with the path and the original
        // reason in one message.
        ThrowMessage(IDS_DESIGN_READ_FAILED, path, e.Text());
    }
}
