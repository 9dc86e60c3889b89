// A configuration whose file declares US-ASCII (as scripts often write it) that comes to hold
// other characters: the file stays ASCII, as readers that keep to its declaration refuse any
// byte above 127, and the characters read back as they were entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <string>

#include "editor/document/tests/DocTestSupport.h"

using xmldom::Node;

namespace {

constexpr const char* kAsciiFile =
    "<?xml version='1.0' encoding='us-ascii'?>\n"
    "<Network xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">\n"
    "  <Nodes>\n"
    "    <Kolt_1_Port_Node><Node_Properties><Name dt:dt=\"string\">Truss 1</Name>"
    "<Type dt:dt=\"ui2\">8581</Type></Node_Properties></Kolt_1_Port_Node>\n"
    "  </Nodes>\n"
    "  <vPorts/>\n"
    "</Network>\n";

using AsciiConfiguration = DocTest;

TEST_F(AsciiConfiguration, CharactersBeyondAsciiAreWrittenAsReferencesAndReadBack) {
    const std::string name = "B\xC3\xBChne \xE2\x82\xAC \xF0\x9F\x98\x80";  // "Bühne € 😀"
    const auto path = dir_.Write("show.wov", kAsciiFile);
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    Node first;
    ASSERT_TRUE(doc->GetNextNode(first));
    ASSERT_TRUE(doc->SetNodeText(
        doc->SkipTextNode(doc->GetProperty(first, ".Node_Properties.Name")), name));
    ASSERT_TRUE(doc->OnSaveDocument(path));

    const std::string bytes = dir_.Read("show.wov");
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << bytes;
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"us-ascii\"?>")) << bytes;
    EXPECT_NE(bytes.find("B&#252;hne &#8364; &#128512;"), std::string::npos) << bytes;
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_buffer(bytes.data(), bytes.size()));
    EXPECT_EQ(saved.child("Network")
                  .child("Nodes")
                  .first_child()
                  .child("Node_Properties")
                  .child("Name")
                  .text()
                  .get(),
              name);
    EXPECT_TRUE(sink_.Errors().empty());
}

}  // namespace
