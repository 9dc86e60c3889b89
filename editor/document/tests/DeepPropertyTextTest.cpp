// A property of an opened file may hold elements instead of text, nested as deep as the file
// likes: its text is that of everything inside it, read without running out of stack.
#include <gtest/gtest.h>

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

}  // namespace
