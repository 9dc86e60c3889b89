// An opened file may hold elements nested as deep as the file likes, where a property's text
// stands or beside the nodes: they are read and saved without running out of stack.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "editor/document/tests/DocTestSupport.h"

namespace {

using DeepPropertyText = DocTest;

TEST_F(DeepPropertyText, ANameHoldingElementsNestedAMillionDeepReadsAsTheTextInside) {
    constexpr int kDepth = 1000000;
    std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Network><Nodes><Kolt_1_Port_Node><Node_Properties><Name>";
    file += "<Note>Truss ";
    for (int i = 1; i < kDepth; ++i) file += "<Note>";
    file += "1";
    for (int i = 1; i < kDepth; ++i) file += "</Note>";
    file +=
        " (FOH)</Note></Name></Node_Properties></Kolt_1_Port_Node></Nodes><vPorts/></Network>\n";
    dir_.Write("deep.wov", file);

    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(dir_ / "deep.wov"));
    std::string name;
    uint16_t type = 0;
    VavMacAddress mac;
    uint32_t ip = 0;
    xmldom::Node node;
    ASSERT_TRUE(doc->GetNextNodeInfo(true, name, type, mac, ip, node));
    EXPECT_EQ(name, "Truss 1 (FOH)");
}

// A show of a thousand nodes is written on several threads; a note beside its nodes that
// holds text and elements nested a million deep is saved with them.
TEST_F(DeepPropertyText, AWideShowWithANoteNestedAMillionDeepIsSavedWhole) {
    constexpr int kNodes = 1000;
    constexpr int kDepth = 1000000;
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Network>\n  <Nodes>\n";
    for (int i = 0; i < kNodes; ++i) file += "    <Kolt_1_Port_Node/>\n";
    file += "  </Nodes>\n  <vPorts/>\n  <Note>stage left";
    for (int i = 0; i < kDepth; ++i) file += "<Note>";
    file += "bottom";
    for (int i = 0; i < kDepth; ++i) file += "</Note>";
    file += "</Note>\n</Network>\n";
    const auto path = dir_.Write("wide.wov", file);

    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_TRUE(doc->OnSaveDocument(path));

    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(path.c_str()));
    const pugi::xml_node network = saved.child("Network");
    EXPECT_EQ(std::distance(network.child("Nodes").begin(), network.child("Nodes").end()), kNodes);
    pugi::xml_node note = network.child("Note");
    EXPECT_STREQ(note.first_child().value(), "stage left");
    int depth = 0;
    while (note.child("Note")) {
        note = note.child("Note");
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_STREQ(note.text().get(), "bottom");
    EXPECT_TRUE(sink_.Errors().empty());
}

}  // namespace
