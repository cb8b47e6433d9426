#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// One XML element as the model code sees it: a name, a text, attributes in order with
// case-insensitive names, and owned children. All XML the designer reads or writes goes
// through Load and Save; nothing else in the program touches an XML library.
//
// Multi-line text is written as text pieces separated by the comment "New line", and
// text pieces are joined with line feeds on reading, so a text survives a round trip
// (up to the blanks and line feeds at its two ends, which Save trims, and empty lines,
// which Save drops). Text pieces that are only white space are not content.
class CXmlNode
{
public:
    using Attribute = std::pair<std::string, std::string>;
    using ChildList = std::vector<std::unique_ptr<CXmlNode>>;

    // An empty name is stored as "null"; a CR-LF pair in the text as a single LF.
    explicit CXmlNode(std::string_view name = {}, std::string_view text = {});
    ~CXmlNode();
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    // Removes all children and attributes; name and text stay.
    void Clear();

    // Appends a new last child and returns it.
    CXmlNode& AddChild(std::string_view name, std::string_view text = {});
    // Appends an existing node as the last child, taking ownership; returns it.
    CXmlNode& AddChild(std::unique_ptr<CXmlNode> child);

    // The first child whose name equals `name` ignoring case, or null.
    CXmlNode* FindChild(std::string_view name);
    const CXmlNode* FindChild(std::string_view name) const;

    // Replaces the value of an attribute of that name (ignoring case), which keeps its
    // place and its first-written name; otherwise appends it. An empty name is "null".
    void SetAttribute(std::string_view name, std::string_view value);
    // The value of the attribute of that name (ignoring case), or `defaultValue`.
    std::string GetAttribute(std::string_view name, std::string_view defaultValue = {}) const;

    const std::string& Name() const noexcept { return m_name; }
    const std::string& Text() const noexcept { return m_text; }
    void SetName(std::string_view name);
    void SetText(std::string_view text);

    const std::vector<Attribute>& Attributes() const noexcept { return m_attributes; }
    // In document order; walk them directly (for (const auto& child : node.Children())).
    const ChildList& Children() const noexcept { return m_children; }

    // fromText false: `source` is the path of an XML file; true: it is the XML text.
    // The node receives the document element (name, text, attributes, children).
    // Fails with "Unable to load XML file \"<path or (xml string)>\".\n<reason>" and
    // leaves the node without attributes and children.
    void Load(const std::string& source, bool fromText);

    // toText false: writes the node as the document element of the XML file at the path
    // `target` (UTF-8, no declaration, one tag per line), replacing the file atomically.
    // toText true: `target` receives the XML text. Fails with
    // "Unable to save \"<path or (xml string)>\".\n<reason>"; a failed write leaves the old
    // file whole.
    void Save(std::string& target, bool toText) const;

    // Shorthands for the two forms of Save.
    std::string SaveToText() const;
    void SaveToFile(const std::string& path) const;

    // Deeper trees than this are refused by Load ("ParseNode failed.") and by Save
    // ("PackNode failed."); the designer's own files are a few levels deep.
    static constexpr int kMaxDepth = 256;
    // More attributes in one element, or elements in one document, are refused by Load
    // with a message saying so. A skin file's description, the biggest, has a few
    // thousand elements of a few attributes each.
    static constexpr std::size_t kMaxAttributes = 1000;
    static constexpr std::size_t kMaxElements = 200000;

private:
    std::string m_name;
    std::string m_text;
    std::vector<Attribute> m_attributes;
    // Folded name -> position in m_attributes, kept once an element has many.
    mutable std::unordered_map<std::string, std::size_t> m_index;
    ChildList m_children;

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The position of the attribute of that name (ignoring case), or kNone.
    std::size_t FindAttribute(const std::string& name) const;
};
