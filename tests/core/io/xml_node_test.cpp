/*
 * Exercises CXmlNode as a tree of names, attributes, text and owned children, and as a reader and
 * writer of XML. Tests build a node or load one from a string or a file, then compare its contents
 * or the exact saved text. Failures are compared as whole messages, which the helpers LoadError
 * and SaveError catch from CMyException. Limits on depth, attributes and elements are driven past
 * their bounds, since such input has to end in an error and not in a crash.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/my_exception.h"
#include "io/xml_node.h"
#include "temp_folder.h"
#include "core/system_error_line.h"

namespace {

// Turns the outcome of a load into a string, so that success and failure go through the same
// comparison. The node comes by reference because callers inspect what a failed load left in it.
// Exceptions of another type pass through and fail the test.
std::string LoadError(const std::string& source, bool fromText, CXmlNode& node)
{
    try {
        node.Load(source, fromText);
    } catch (const CMyException& e) {
        return e.Text();
    }
    return "(no error)";
}

// The counterpart of LoadError for saving; a save that unexpectedly succeeds shows up as "(no
// error)" in the comparison.
std::string SaveError(const CXmlNode& node, std::string target, bool toText)
{
    try {
        node.Save(target, toText);
    } catch (const CMyException& e) {
        return e.Text();
    }
    return "(no error)";
}

// Saves a node holding the text and loads the result into a second node, so what returns has
// passed both the writer's and the reader's rules.
std::string RoundTripText(const std::string& text)
{
    CXmlNode node("n", text);
    CXmlNode back;
    back.Load(node.SaveToText(), true);
    return back.Text();
}

} // namespace

TEST(XmlNode, NameAndTextRules)
{
    // Only the pair "\r\n" turns into "\n"; the lone "\r" after b stays. An empty name is replaced
    // by "null", in the constructor as in SetName.
    CXmlNode node("", "a\r\nb\rc\n");
    EXPECT_EQ(node.Name(), "null");
    EXPECT_EQ(node.Text(), "a\nb\rc\n");
    node.SetName("");
    EXPECT_EQ(node.Name(), "null");
    node.SetText("x\r\n\r\ny");
    EXPECT_EQ(node.Text(), "x\n\ny");
}

TEST(XmlNode, AttributesKeepPlaceAndIgnoreCase)
{
    CXmlNode node("button");
    node.SetAttribute("id", "exit");
    node.SetAttribute("rect", "1,2,3,4");
    // Matches "id", so the value changes in place: neither the first spelling nor the position
    // moves, and no second entry appears.
    node.SetAttribute("ID", "play");
    node.SetAttribute("", "v");
    EXPECT_EQ(node.Attributes(), (std::vector<CXmlNode::Attribute>{{"id", "play"}, {"rect", "1,2,3,4"}, {"null", "v"}}));
    EXPECT_EQ(node.GetAttribute("Id"), "play");
    EXPECT_EQ(node.GetAttribute("missing"), "");
    EXPECT_EQ(node.GetAttribute("missing", "0,0,0"), "0,0,0");
    // The lookup replaces an empty name by "null" just as SetAttribute does, otherwise the value
    // stored under "" could not be found again.
    EXPECT_EQ(node.GetAttribute(""), "v");
    EXPECT_EQ(node.SaveToText(), "<button id=\"play\" rect=\"1,2,3,4\" null=\"v\"/>");

    // Two names differing only in case become one attribute: first name, last value.
    CXmlNode read;
    read.Load("<a Id='1' x='2' ID='3'/>", true);
    EXPECT_EQ(read.Attributes(), (std::vector<CXmlNode::Attribute>{{"Id", "3"}, {"x", "2"}}));
}

TEST(XmlNode, ChildrenAreOwnedAndFoundIgnoringCase)
{
    CXmlNode root("skin");
    root.AddChild("skinmode", "first").SetAttribute("id", "Normal");
    auto own = std::make_unique<CXmlNode>("SkinMode");
    // Noted before the move empties own, to show that AddChild keeps this very object and returns
    // a reference to it, not to a copy.
    CXmlNode* raw = own.get();
    EXPECT_EQ(&root.AddChild(std::move(own)), raw);
    ASSERT_EQ(root.Children().size(), 2u);
    // Both children match when case is ignored. The first one wins: the second has no id and would
    // give an empty string.
    EXPECT_EQ(root.FindChild("SKINMODE")->GetAttribute("id"), "Normal");
    EXPECT_EQ(root.FindChild("none"), nullptr);
    root.SetAttribute("a", "b");
    // Clear drops attributes and children but keeps the name.
    root.Clear();
    EXPECT_TRUE(root.Children().empty());
    EXPECT_TRUE(root.Attributes().empty());
    EXPECT_EQ(root.Name(), "skin");
}

TEST(XmlNode, SavedTextHasOneTagPerLineAndNoDeclaration)
{
    CXmlNode root("skin", "line 1\nline 2");
    root.SetAttribute("id", "s");
    CXmlNode& mode = root.AddChild("skinmode");
    mode.AddChild("button").SetAttribute("id", "exit");
    mode.AddChild("description", "  Hello \n");
    root.AddChild("empty", " \n \n");
    // The node's text comes before its children, with a comment standing for its line feed,
    // because a real one would break the rule of one tag per line. Text of blanks and line feeds
    // alone counts as none, so "empty" closes itself.
    EXPECT_EQ(root.SaveToText(),
              "<skin id=\"s\">line 1<!--New line-->line 2<skinmode>\n"
              "<button id=\"exit\"/>\n"
              "<description>Hello</description>\n"
              "</skinmode>\n"
              "<empty/>\n"
              "</skin>");
}

TEST(XmlNode, TextSurvivesTheRoundTrip)
{
    struct Case { const char* text; const char* back; };
    const Case cases[] = {
        {"line 1\nline 2", "line 1\nline 2"},
        {"  Hello \n", "Hello"},
        {" \n \n ", ""},
        {"a\n\nb", "a\nb"},                 // empty lines vanish
        {"a\n   \nb", "a\nb"},
        {"a  \n  b", "a  \n  b"},           // inner blanks of each line stay
        {"\ta\t", "\ta\t"},                 // only blanks and line feeds are trimmed
        {"x><y", "x><y"},
        {"<tag> & \"q\" 'a'", "<tag> & \"q\" 'a'"},
        {"cr\rinside", "cr\rinside"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTripText(c.text), c.back) << c.text;
}

TEST(XmlNode, MarkupInValuesNeverBreaksTheLines)
{
    // Both values imitate the end of one tag and the start of the next around a line feed, the
    // pattern that separates lines in the saved text.
    CXmlNode root("a", "t>\n<u");
    root.SetAttribute("v", "x><y\n\"z\"\t&");
    root.AddChild("b").SetAttribute("w", "<>");
    // The text starts with '<', so lf - 1 stays in range, and reading one past the last character
    // of a std::string gives a null character.
    const std::string text = root.SaveToText();
    // Every line break stands between two tags.
    for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1))
        EXPECT_TRUE(text[lf - 1] == '>' && text[lf + 1] == '<') << text;
    CXmlNode back;
    back.Load(text, true);
    EXPECT_EQ(back.Text(), "t>\n<u");
    EXPECT_EQ(back.GetAttribute("v"), "x><y\n\"z\"\t&");
    EXPECT_EQ(back.FindChild("b")->GetAttribute("w"), "<>");
}

TEST(XmlNode, ReadingJoinsTextPiecesAndIgnoresOtherNodes)
{
    struct Case { const char* xml; const char* text; };
    // Pieces of text parted by a child or a comment become separate lines, which is also how the
    // written "New line" comment turns back into a line feed. CDATA is left out, while character
    // references are decoded: &#65; gives A.
    const Case cases[] = {
        {"<a>a<child/>c</a>", "a\nc"},
        {"<a><![CDATA[data]]></a>", ""},
        {"<a>x<!--comment-->y<?pi z?></a>", "x\ny"},
        {"<a>\n  <b/>\n</a>", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE a>\n<a>&lt;&#65;&gt;</a>\n", "<A>"},
        {"\xEF\xBB\xBF<a>bom</a>", "bom"},
    };
    for (const Case& c : cases) {
        CXmlNode node;
        node.Load(c.xml, true);
        EXPECT_EQ(node.Name(), "a");
        EXPECT_EQ(node.Text(), c.text) << c.xml;
    }

    // Text split around a child is written before the child, as two lines.
    CXmlNode node;
    node.Load("<a>a<child/>c</a>", true);
    EXPECT_EQ(node.SaveToText(), "<a>a<!--New line-->c<child/>\n</a>");
}

TEST(XmlNode, LoadFailuresNameTheSourceAndClearTheNode)
{
    TempFolder folder;
    const std::string bad = folder / "bad.ausp";
    TempFolder::Write(bad, "<skin><skinmode></skin>");
    const std::string missing = folder / "missing.ausp";

    struct Case { std::string source; bool fromText; std::string message; };
    // All failures of a string share this message, without a position; only a file that was read
    // but is malformed gets a line and column.
    const std::string loadXml = "Unable to load XML file \"(xml string)\".\nIXMLDOMDocument::loadXML failed.";
    // In bad.ausp "<skin>" takes columns 1 to 6 and "<skinmode>" 7 to 16, so "</skin>" starts at
    // 17 and its name, where the mismatch is reported, at 19.
    const Case cases[] = {
        {"", true, loadXml},
        {"   ", true, loadXml},
        {"<a><b></a>", true, loadXml},
        {"<a/><b/>", true, loadXml},
        {"text<a/>", true, loadXml},
        {"<a/>text", true, loadXml},
        {missing, false, "Unable to load XML file \"" + missing + "\".\nIXMLDOMDocument::load failed (XML file is invalid)."},
        {bad, false, "Unable to load XML file \"" + bad + "\".\nIXMLDOMDocument::load failed (XML file is invalid).\n"
                     "Line 1, column 19: Start-end tags mismatch."},
        {folder.Path(), false, "Unable to load XML file \"" + folder.Path() + "\".\nIXMLDOMDocument::load failed (XML file is invalid)."},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that the checks below prove a failed load discards the old
        // attributes and children instead of leaving a mixture.
        CXmlNode node("keep", "text");
        node.SetAttribute("old", "1");
        node.AddChild("old");
        EXPECT_EQ(LoadError(c.source, c.fromText, node), c.message) << c.source;
        EXPECT_TRUE(node.Attributes().empty());
        EXPECT_TRUE(node.Children().empty());
    }
}

// A file that is not well-formed says where and what: the line and the column (in
// characters, after a byte-order mark) and the parser's description.
TEST(XmlNode, MalformedFileNamesLineColumnAndWhat)
{
    TempFolder folder;
    const std::string file = folder / "bad.ausp";
    // In the second case two characters of two and three bytes precede the tag: the unquoted 1 is
    // at column 8 counted in characters, but would be at 11 in bytes. The case with "\r\n" shows
    // that the pair ends one line, not two.
    const struct {
        std::string text;
        std::string place;
    } cases[] = {
        {"<skin>\n  <skinmode id=\"\xC3\x9C\">\n  </skin>", "Line 3, column 5: Start-end tags mismatch."},
        {"\xEF\xBB\xBF<skin>\n\xC3\xA4\xE6\x97\xA5<a b=1/></skin>", "Line 2, column 8: Error parsing element attribute."},
        {"<skin>\n<a>\n", "Line 2, column 4: Start-end tags mismatch."},
        {"<a/>\n<b/>", "Line 2, column 1: A second document element."},
        {"<a/>\r\n xyz", "Line 2, column 2: Text outside the document element."},
        {"", "Line 1, column 1: No document element found."},
    };
    for (const auto& c : cases) {
        TempFolder::Write(file, c.text);
        CXmlNode node;
        EXPECT_EQ(LoadError(file, false, node), "Unable to load XML file \"" + file +
                                                    "\".\nIXMLDOMDocument::load failed (XML file is invalid).\n" + c.place)
            << c.text;
    }
}

TEST(XmlNode, HostileDepthFailsCleanly)
{
    // The text is well-formed, so only its depth of 100000 can make the load fail. Recursion
    // without a bound would exhaust the stack at such a depth.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    CXmlNode node;
    EXPECT_EQ(LoadError(deep, true, node), "Unable to load XML file \"(xml string)\".\nParseNode failed.");
    EXPECT_TRUE(node.Children().empty());

    CXmlNode root("a");
    // Each new child becomes the parent of the next, which gives a tree as deep as the text above
    // without going through the reader. Its destruction at the end of the test has to cope with
    // the same depth.
    CXmlNode* tip = &root;
    for (int i = 0; i < 100000; ++i)
        tip = &tip->AddChild("a");
    EXPECT_EQ(SaveError(root, "", true), "Unable to save \"(xml string)\".\nPackNode failed.");
}

TEST(XmlNode, NamesTheFileCannotHoldFailThePack)
{
    // A digit or a hyphen cannot start an XML name, and a blank or '<' cannot occur in one. The
    // node accepts such names in memory; only packing refuses them, whether they belong to the
    // root, a child or an attribute.
    for (const char* name : {"1abc", "a b", "a<b", "-x"}) {
        CXmlNode element(name);
        EXPECT_EQ(SaveError(element, "", true), "Unable to save \"(xml string)\".\nPackNode failed.") << name;
        CXmlNode child("root");
        child.AddChild(name);
        EXPECT_EQ(SaveError(child, "", true), "Unable to save \"(xml string)\".\nPackNode failed.") << name;
        CXmlNode attribute("root");
        attribute.SetAttribute(name, "v");
        EXPECT_EQ(SaveError(attribute, "", true), "Unable to save \"(xml string)\".\nPackNode failed.") << name;
    }
}

TEST(XmlNode, SaveToFileWritesTheTextAsItIs)
{
    TempFolder folder;
    const std::string path = folder / "Sample.ausp";
    CXmlNode root("skin", "caf\xC3\xA9\nline");
    root.AddChild("skinmode").SetAttribute("id", "Normal");
    root.SaveToFile(path);
    const std::string written = TempFolder::Read(path);
    // Equal bytes also mean that line feeds are not widened to "\r\n" on the way to the disk.
    EXPECT_EQ(written, root.SaveToText());
    EXPECT_EQ(written.find("<?xml"), std::string::npos);

    CXmlNode back;
    back.Load(path, false);
    EXPECT_EQ(back.Text(), "caf\xC3\xA9\nline");
    EXPECT_EQ(back.FindChild("skinmode")->GetAttribute("id"), "Normal");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary file left
}

TEST(XmlNode, SaveFailureNamesTheTargetAndTheSystemError)
{
    TempFolder folder;
    // The folder "missing" is not created, so the failure comes from the system and the message
    // carries its code after the two lines naming the target.
    const std::string path = folder / "missing/Sample.ausp";
    CXmlNode root("skin");
    EXPECT_EQ(SaveError(root, path, false),
              "Unable to save \"" + path + "\".\nUnable to write file \"" + path +
                  "\".\n" + SystemErrorLine(SystemError::kPathNotFound, "CreateFile"));

    // A save that fails leaves the previous file as it was.
    const std::string existing = folder / "Sample.ausp";
    TempFolder::Write(existing, "<skin>old</skin>");
    // This name fails in the packing, so the existing file may not be opened for writing or
    // truncated before the whole text is ready.
    root.AddChild("bad name");
    EXPECT_EQ(SaveError(root, existing, false), "Unable to save \"" + existing + "\".\nPackNode failed.");
    EXPECT_EQ(TempFolder::Read(existing), "<skin>old</skin>");
}

TEST(XmlNode, ManyAttributesAndElementsAreReadOrRefusedWithTheirLimit)
{
    // Builds one element with attributes a0="0", a1="1" and so on, up to count - 1.
    const auto attributes = [](std::size_t count) {
        std::string xml = "<skinmode";
        for (std::size_t i = 0; i < count; ++i)
            xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return xml + "/>";
    };
    // At the limit: read in full, names still compared ignoring case.
    CXmlNode node;
    // Replaces the nine characters of "<skinmode" to put A5 in front. The source then has 1 + 999
    // = 1000 attributes, exactly the limit, and a5 merges into A5, which leaves 999.
    node.Load(attributes(CXmlNode::kMaxAttributes - 1).replace(0, 9, "<skinmode A5=\"x\""), true);
    EXPECT_EQ(node.Attributes().size(), CXmlNode::kMaxAttributes - 1);
    EXPECT_EQ(node.Attributes().front().first, "A5");
    EXPECT_EQ(node.GetAttribute("a5"), "5");  // first name, last value
    EXPECT_EQ(node.GetAttribute("A998"), "998");
    EXPECT_EQ(node.GetAttribute("missing", "d"), "d");
    // Brings the node to 1000 attributes; the next call only changes the value of this one, as the
    // names differ in case alone.
    node.SetAttribute("NEW", "1");
    node.SetAttribute("new", "2");
    EXPECT_EQ(node.Attributes().back(), (CXmlNode::Attribute{"NEW", "2"}));
    node.Clear();
    // After Clear, a name that was found before must give the default again, not a remembered
    // value.
    EXPECT_EQ(node.GetAttribute("a5"), "");

    struct Case {
        std::string xml;
        std::string reason;
    };
    // The root counts as well: 200000 children and "<skin>" make 200001 elements, one more than
    // allowed.
    std::string many = "<skin>";
    for (std::size_t i = 0; i < CXmlNode::kMaxElements; ++i)
        many += "<a/>";
    many += "</skin>";
    const Case cases[] = {
        {attributes(CXmlNode::kMaxAttributes + 1), "Element <skinmode> has more than 1000 attributes."},
        {"<skin>" + attributes(200000) + "</skin>", "Element <skinmode> has more than 1000 attributes."},
        {many, "The document has more than 200000 elements."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadError(c.xml, true, node), "Unable to load XML file \"(xml string)\".\n" + c.reason);
        EXPECT_TRUE(node.Attributes().empty());
        EXPECT_TRUE(node.Children().empty());
    }
}
