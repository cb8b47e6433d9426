#include "io/xml_node.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include <pugixml.hpp>

#include "base/messages.h"
#include "base/text.h"
#include "io/file_system.h"

namespace {

constexpr const char* kStringSource = "(xml string)";
constexpr const char* kNewLineComment = "New line";

std::string NameOrNull(std::string_view name)
{
    return name.empty() ? std::string("null") : std::string(name);
}

// Element and attribute names the written file can hold; anything else would make it
// unreadable, so PackNode refuses it.
bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool inner = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!start && !(i > 0 && inner))
            return false;
    }
    return true;
}

// What a load may take; past it the reason says which limit was hit.
struct ParseBudget {
    std::size_t elements = 0;
    std::string reason;
};

bool ParseNode(const pugi::xml_node& element, CXmlNode& node, int depth, ParseBudget& budget)
{
    if (depth > CXmlNode::kMaxDepth)
        return false;
    if (++budget.elements > CXmlNode::kMaxElements) {
        budget.reason = FormatMessage(IDS_XML_TOO_MANY_ELEMENTS, CXmlNode::kMaxElements);
        return false;
    }
    std::size_t attributes = 0;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        if (++attributes > CXmlNode::kMaxAttributes) {
            budget.reason = FormatMessage(IDS_XML_TOO_MANY_ATTRIBUTES, element.name(), CXmlNode::kMaxAttributes);
            return false;
        }
        node.SetAttribute(attribute.name(), attribute.value());
    }
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            auto sub = std::make_unique<CXmlNode>();
            if (!ParseNode(child, *sub, depth + 1, budget))
                return false;
            node.AddChild(std::move(sub));
        } else if (child.type() == pugi::node_pcdata) {
            // White-space-only pieces never reach here: the parser drops them.
            if (!text.empty())
                text += '\n';
            text += child.value();
        }
        // Comments, CDATA sections and processing instructions carry nothing.
    }
    node.SetName(element.name());
    node.SetText(text);
    return true;
}

bool PackNode(pugi::xml_node& element, const CXmlNode& node, int depth)
{
    if (depth > CXmlNode::kMaxDepth)
        return false;
    const std::string text = Trim(node.Text(), " \n");
    if (!text.empty()) {
        size_t start = 0;
        for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
            if (lf > start && !element.append_child(pugi::node_pcdata).set_value(text.substr(start, lf - start).c_str()))
                return false;
            if (!element.append_child(pugi::node_comment).set_value(kNewLineComment))
                return false;
            start = lf + 1;
        }
        if (!element.append_child(pugi::node_pcdata).set_value(text.substr(start).c_str()))
            return false;
    }
    for (const auto& [name, value] : node.Attributes()) {
        if (!IsXmlName(name))
            return false;
        pugi::xml_attribute attribute = element.append_attribute(name.c_str());
        if (!attribute || !attribute.set_value(value.c_str()))
            return false;
    }
    for (const auto& child : node.Children()) {
        if (!IsXmlName(child->Name()))
            return false;
        pugi::xml_node sub = element.append_child(child->Name().c_str());
        if (!sub || !PackNode(sub, *child, depth + 1))
            return false;
    }
    return true;
}

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// The serialiser leaves '>' in attribute values and carriage returns in text as they
// are. Escaping them here means that "><" only ever stands between two tags, where a
// line feed goes, and that a lone CR is not read back as a line feed.
std::string OneTagPerLine(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size() + raw.size() / 8);
    bool inTag = false;
    char quote = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (!inTag) {
            if (c == '<')
                inTag = true;
            if (c == '>')
                out += "&gt;";
            else if (c == '\r')
                out += "&#13;";
            else
                out += c;
        } else if (quote != 0) {
            if (c == quote)
                quote = 0;
            out += c == '>' ? std::string("&gt;") : std::string(1, c);
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            out += c;
            if (c == '>') {
                inTag = false;
                if (i + 1 < raw.size() && raw[i + 1] == '<')
                    out += '\n';
            }
        }
    }
    return out;
}

// What keeps a parsed fragment from being a document, which holds exactly one
// element at its top and no text beside it: a description and the offset of the
// node at fault (-1 when there is none to point at). Nothing when it is whole.
struct NotWhole {
    const char* description;
    std::ptrdiff_t offset;
    bool element;
};
std::optional<NotWhole> WhyNotWholeDocument(const pugi::xml_document& document)
{
    int elements = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && ++elements > 1)
            return NotWhole{"A second document element", child.offset_debug(), true};
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return NotWhole{"Text outside the document element", child.offset_debug(), false};
    }
    if (elements == 0)
        return NotWhole{"No document element found", -1, false};
    return std::nullopt;
}

// Where a node the parser kept is seen: an element at its "<" (the parser points at
// its name), a text at its first character that is not white space.
std::ptrdiff_t SeenAt(std::span<const std::uint8_t> bytes, const NotWhole& fault)
{
    std::ptrdiff_t at = fault.offset;
    if (at < 0 || static_cast<std::size_t>(at) > bytes.size())
        return at;
    if (fault.element)
        return at > 0 && bytes[static_cast<std::size_t>(at) - 1] == '<' ? at - 1 : at;
    while (static_cast<std::size_t>(at) < bytes.size() && std::string_view(" \t\r\n").find(static_cast<char>(bytes[at])) != std::string_view::npos)
        ++at;
    return at;
}

// "Line L, column C: description." for a byte offset into the file: lines counted by
// line feeds, columns in characters (UTF-8 sequences), both from 1.
std::string ErrorPlace(std::span<const std::uint8_t> bytes, std::ptrdiff_t offset, const char* description)
{
    const std::size_t end = offset < 0 ? bytes.size() : std::min(bytes.size(), static_cast<std::size_t>(offset));
    const bool bom = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    long long line = 1;
    long long column = 1;
    for (std::size_t i = bom ? 3 : 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else if ((bytes[i] & 0xC0) != 0x80) {
            ++column;
        }
    }
    return FormatMessage(IDS_XML_ERROR_PLACE, line, column, description);
}

std::string OutOfMemoryReason()
{
    return FormatMessage(IDS_XML_CREATE_FAILED, SystemError::kNotEnoughMemory, SystemErrorText(SystemError::kNotEnoughMemory));
}

} // namespace

CXmlNode::CXmlNode(std::string_view name, std::string_view text)
{
    SetName(name);
    SetText(text);
}

CXmlNode::~CXmlNode()
{
    // Takes the subtree apart level by level, so that no depth of tree exhausts the stack.
    ChildList pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CXmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

void CXmlNode::Clear()
{
    m_children.clear(); // each child takes its own subtree apart without recursion
    m_attributes.clear();
    m_index.clear();
}

CXmlNode& CXmlNode::AddChild(std::string_view name, std::string_view text)
{
    return AddChild(std::make_unique<CXmlNode>(name, text));
}

CXmlNode& CXmlNode::AddChild(std::unique_ptr<CXmlNode> child)
{
    m_children.push_back(std::move(child));
    return *m_children.back();
}

CXmlNode* CXmlNode::FindChild(std::string_view name)
{
    for (auto& child : m_children)
        if (EqualsNoCase(child->m_name, name))
            return child.get();
    return nullptr;
}

const CXmlNode* CXmlNode::FindChild(std::string_view name) const
{
    return const_cast<CXmlNode*>(this)->FindChild(name);
}

std::size_t CXmlNode::FindAttribute(const std::string& name) const
{
    // A few attributes are looked through; many get an index by folded name, so that
    // reading an element of thousands of attributes takes linear time, not quadratic.
    constexpr std::size_t kIndexFrom = 16;
    if (m_attributes.size() < kIndexFrom) {
        for (std::size_t i = 0; i < m_attributes.size(); ++i)
            if (EqualsNoCase(m_attributes[i].first, name))
                return i;
        return kNone;
    }
    if (m_index.size() != m_attributes.size()) {
        m_index.clear();
        for (std::size_t i = 0; i < m_attributes.size(); ++i)
            m_index.emplace(ToLowerAscii(m_attributes[i].first), i);
    }
    const auto it = m_index.find(ToLowerAscii(name));
    return it == m_index.end() ? kNone : it->second;
}

void CXmlNode::SetAttribute(std::string_view name, std::string_view value)
{
    const std::string key = NameOrNull(name);
    if (const std::size_t i = FindAttribute(key); i != kNone) {
        m_attributes[i].second = std::string(value);
        return;
    }
    m_attributes.emplace_back(key, std::string(value));
    if (!m_index.empty())
        m_index.emplace(ToLowerAscii(key), m_attributes.size() - 1);
}

std::string CXmlNode::GetAttribute(std::string_view name, std::string_view defaultValue) const
{
    const std::size_t i = FindAttribute(NameOrNull(name));
    return i != kNone ? m_attributes[i].second : std::string(defaultValue);
}

void CXmlNode::SetName(std::string_view name)
{
    m_name = NameOrNull(name);
}

void CXmlNode::SetText(std::string_view text)
{
    m_text = ReplaceAll(text, "\r\n", "\n");
}

void CXmlNode::Load(const std::string& source, bool fromText)
{
    std::string reason;
    try {
        pugi::xml_document document;
        // Fragments are parsed so that text beside the document element can be refused;
        // white-space-only text is dropped by the parser, comments are not kept.
        const unsigned options = pugi::parse_default | pugi::parse_fragment;
        bool parsed = false;
        if (fromText) {
            parsed = document.load_buffer(source.data(), source.size(), options, pugi::encoding_utf8) &&
                     !WhyNotWholeDocument(document);
            if (!parsed)
                reason = FormatMessage(IDS_XML_LOADXML_FAILED);
        } else {
            std::vector<std::uint8_t> bytes;
            FileError error;
            if (!TryReadWholeFile(source, bytes, error)) {
                reason = error.notRegular ? FormatMessage(IDS_NOT_A_REGULAR_FILE, source)
                                          : FormatMessage(IDS_XML_LOAD_FAILED);
            } else if (const pugi::xml_parse_result result =
                           document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
                       !result) {
                // Where the parser stopped and why, so that the file can be mended.
                reason = FormatMessage(IDS_XML_LOAD_FAILED) + "\n" + ErrorPlace(bytes, result.offset, result.description());
            } else if (const std::optional<NotWhole> fault = WhyNotWholeDocument(document)) {
                reason = FormatMessage(IDS_XML_LOAD_FAILED) + "\n" + ErrorPlace(bytes, SeenAt(bytes, *fault), fault->description);
            } else {
                parsed = true;
            }
        }
        if (parsed) {
            Clear();
            ParseBudget budget;
            if (!ParseNode(document.document_element(), *this, 0, budget))
                reason = budget.reason.empty() ? FormatMessage(IDS_XML_PARSENODE_FAILED) : budget.reason;
        }
    } catch (const std::bad_alloc&) {
        reason = OutOfMemoryReason();
    }
    if (!reason.empty()) {
        Clear();
        throw CMyException(FormatMessage(IDS_XML_UNABLE_TO_LOAD, fromText ? std::string(kStringSource) : source) + "\n" +
                           reason);
    }
}

void CXmlNode::Save(std::string& target, bool toText) const
{
    const std::string where = toText ? std::string(kStringSource) : target;
    std::string reason;
    try {
        pugi::xml_document document;
        pugi::xml_node element;
        if (IsXmlName(m_name))
            element = document.append_child(m_name.c_str());
        if (!element || !PackNode(element, *this, 0)) {
            reason = FormatMessage(IDS_XML_PACKNODE_FAILED);
        } else {
            StringWriter writer;
            document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
            std::string text = OneTagPerLine(writer.text);
            if (toText)
                target = std::move(text);
            else
                WriteFileAtomically(target, text); // written as it stands: a re-parse would lose the line breaks
        }
    } catch (const std::bad_alloc&) {
        reason = OutOfMemoryReason();
    } catch (const CMyException& e) {
        reason = e.Text();
    }
    if (!reason.empty())
        throw CMyException(FormatMessage(IDS_XML_UNABLE_TO_SAVE, where) + "\n" + reason);
}

std::string CXmlNode::SaveToText() const
{
    std::string text;
    Save(text, true);
    return text;
}

void CXmlNode::SaveToFile(const std::string& path) const
{
    std::string target = path;
    Save(target, false);
}
