// A configuration stored in Latin-1 that comes to hold characters Latin-1 lacks, read back with
// pugixml: in a value they are character references and the file stays Latin-1; where no
// reference can stand (a node type whose template carries an element name or a comment beyond
// Latin-1) the file is written in UTF-8 and says so, so nothing reads back as "?".
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "editor/document/tests/DocTestSupport.h"

using xmldom::Node;

namespace {

constexpr const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Template xmlns:dt="urn:schemas-microsoft-com:datatypes">
  <Nodes>
    <Plain_Node><Node_Properties Type="1"/></Plain_Node>
    <Marked_Node><Node_Properties Type="2"/><Zone_Ω/></Marked_Node>
    <Labelled_Node><Node_Properties Type="3"/><Fixture/></Labelled_Node>
  </Nodes>
  <Properties>
    <Node_Properties class="Node">
      <Name dt:dt="string" default="New"/>
      <Type dt:dt="ui2"/>
    </Node_Properties>
    <Zone_Ω><!-- ≠ the stage --><Level dt:dt="ui1" default="3"/></Zone_Ω>
    <Fixture label="Łódź ≥ 2"><Level dt:dt="ui1" default="3"/></Fixture>
  </Properties>
  <Enumerations><NodeTypes><Plain_Node dt:dt="ui2">1</Plain_Node></NodeTypes></Enumerations>
</Template>
)";

// "Bühne" in Latin-1, in a value and in an attribute.
constexpr const char* kLatin1File =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<Network xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" venue=\"B\xFChne\">\n"
    "  <Nodes>\n"
    "    <Plain_Node><Node_Properties class=\"Node\"><Name dt:dt=\"string\">B\xFChne</Name>"
    "<Type dt:dt=\"ui2\">1</Type></Node_Properties></Plain_Node>\n"
    "  </Nodes>\n"
    "  <vPorts/>\n"
    "</Network>\n";

using LatinConfiguration = DocTest;

TEST_F(LatinConfiguration, CharactersLatin1LacksReadBackAsTheyWereEntered) {
    const std::string euro = "\xE2\x82\xAC 5 \xF0\x9F\x98\x80";  // "€ 5 😀"
    const struct {
        const char* what;
        const char* type;
        bool staysLatin1;
    } cases[] = {
        {"a value", "Plain_Node", true},
        {"a node type with an element name and a comment beyond Latin-1", "Marked_Node", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir_.Write("show.wov", kLatin1File);
        auto doc = NewDocument(DataDirWith(kTemplate));
        ASSERT_TRUE(doc->OnOpenDocument(path));
        Node first;
        ASSERT_TRUE(doc->GetNextNode(first));
        ASSERT_TRUE(doc->SetNodeText(
            doc->SkipTextNode(doc->GetProperty(first, ".Node_Properties.Name")), euro));
        Node added;
        ASSERT_TRUE(doc->AddNode(c.type, &added));
        ASSERT_TRUE(doc->OnSaveDocument(path));
        EXPECT_TRUE(sink_.Errors().empty());

        const std::string bytes = dir_.Read("show.wov");
        pugi::xml_document saved;
        ASSERT_TRUE(saved.load_buffer(bytes.data(), bytes.size(),
                                      pugi::parse_default | pugi::parse_comments));
        const pugi::xml_node network = saved.child("Network");
        EXPECT_STREQ(network.attribute("venue").value(), "B\xC3\xBChne");
        const pugi::xml_node nodes = network.child("Nodes");
        EXPECT_EQ(nodes.first_child().child("Node_Properties").child("Name").text().get(), euro);
        const pugi::xml_node last = nodes.last_child();
        EXPECT_STREQ(last.name(), c.type);
        EXPECT_STREQ(last.child("Node_Properties").child("Name").text().get(), "New");
        if (!c.staysLatin1) {
            const pugi::xml_node zone = last.child("Zone_\xCE\xA9");
            ASSERT_TRUE(zone);
            EXPECT_STREQ(zone.first_child().value(), " \xE2\x89\xA0 the stage ");
            EXPECT_STREQ(zone.child("Level").text().get(), "3");
        }
        // A Latin-1 file keeps its bytes for the letters Latin-1 has.
        EXPECT_EQ(bytes.find("venue=\"B\xFChne\"") != std::string::npos, c.staysLatin1) << bytes;
    }
}

// A node whose template gives an attribute a value beyond Latin-1 (and nothing else beyond it):
// the value is written as references, and the file stays Latin-1.
TEST_F(LatinConfiguration, AnAttributeValueLatin1LacksReadsBackAsItWas) {
    const auto path = dir_.Write("show.wov", kLatin1File);
    auto doc = NewDocument(DataDirWith(kTemplate));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    Node added;
    ASSERT_TRUE(doc->AddNode("Labelled_Node", &added));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_TRUE(sink_.Errors().empty());

    const std::string bytes = dir_.Read("show.wov");
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node fixture =
        saved.child("Network").child("Nodes").last_child().child("Fixture");
    EXPECT_STREQ(fixture.attribute("label").value(),
                 "\xC5\x81\xC3\xB3"
                 "d\xC5\xBA \xE2\x89\xA5 2");
    EXPECT_STREQ(fixture.child("Level").text().get(), "3");
    EXPECT_NE(bytes.find("venue=\"B\xFChne\""), std::string::npos) << bytes;
}

}  // namespace
