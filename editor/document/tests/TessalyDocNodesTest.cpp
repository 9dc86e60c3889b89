/*
 * Tests how nodes are built from the template and how their properties are read and written.
 * AddNode (by element name) and AddNodeOfType (by type number) copy a node type's groups from the
 * template, fill in placeholder values and defaults, and number the ports. GetProperty paths end
 * on text nodes, and each reader either steps up to the element or reads exactly the node it is
 * given. UpdateNodeDerived recomputes end channels and vPort links from the start channels.
 * kSmallTemplate, loaded through DataDirWith, keeps the template rules apart from the real data
 * folder, which checks the node types that ship.
 */
#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>

#include "editor/document/EditorStrings.h"
#include "editor/document/tests/DocTestSupport.h"

using xmldom::Node;

namespace {

using NodesTest = DocTest;

// Collects the node's DMX_Port_Properties children in document order and skips every other
// element, so index i is port i+1 in the tests.
std::vector<Node> Ports(Node node) {
    std::vector<Node> ports;
    for (Node child = node.FirstChildElement(); child; child = child.NextSiblingElement()) {
        if (child.Name() == "DMX_Port_Properties")
            ports.push_back(child);
    }
    return ports;
}

TEST_F(NodesTest, ANodeOfEveryTypeComesFromTheTemplateWithItsValuesAndDefaults) {
    auto doc = NewDocument();
    struct Expect {
        uint32_t type;
        const char* element;
        const char* name;
        size_t ports;
    };
    // Type number, element name, default display name and port count for each node type; the video
    // node has two ports.
    const Expect types[] = {{8581, "Kolt_1_Port_Node", "1 Port Node", 1},
                            {8582, "Kolt_2_Port_Node", "2 Port Node", 2},
                            {8583, "Kolt_4_Port_Node", "4 Port Node", 4},
                            {8584, "Kolt_8_Port_Node", "8 Port Node", 8},
                            {8258, "Kolt_Video_Node", "Video Node", 2}};
    for (const Expect& e : types) {
        SCOPED_TRACE(e.element);
        Node node;
        ASSERT_TRUE(doc->AddNodeOfType(e.type, &node));
        EXPECT_EQ(node.Name(), e.element);
        int32_t type = 0;
        EXPECT_TRUE(doc->GetNodeType(node, type));
        EXPECT_EQ(type, static_cast<int32_t>(e.type));
        // The placeholder's value wins over the property's default.
        EXPECT_EQ(TextAt(*doc, node, ".Node_Properties.Name"), e.name);
        EXPECT_EQ(TextAt(*doc, node, ".Node_Properties.Status_Interval"), "1500");
        EXPECT_EQ(TextAt(*doc, node, ".Node_Properties.MAC_Address"), "00:00:00:00:00:00");
        EXPECT_EQ(TextAt(*doc, node, ".Online_IP"), "000.000.000.000");
        EXPECT_EQ(TextAt(*doc, node, ".Node_Properties.Location"), "");  // no default
        EXPECT_EQ(node.ChildElement("Node_Properties").Attribute("class"), "Node");

        std::vector<Node> ports = Ports(node);
        ASSERT_EQ(ports.size(), e.ports);
        for (size_t i = 0; i < ports.size(); ++i) {
            std::string number = std::to_string(i + 1);
            EXPECT_EQ(ports[i].Attribute("instance"), number);
            EXPECT_EQ(TextAt(*doc, ports[i], ".Port"), number);
            // Both EDMX_Start elements of the port follow factory vPort n.
            std::string start = std::to_string(i * 512 + 1);
            EXPECT_EQ(TextAt(*doc, ports[i], ".DMX_Input_Port_Properties.EDMX_Start"), start);
            EXPECT_EQ(TextAt(*doc, ports[i], ".DMX_Output_Port_Properties.EDMX_Start"), start);
            EXPECT_EQ(TextAt(*doc, ports[i], ".DMX_Input_Port_Properties.vPort"), number);
            EXPECT_EQ(TextAt(*doc, ports[i], ".DMX_Input_Port_Properties.EDMX_Channels"), "512");
            EXPECT_EQ(TextAt(*doc, ports[i], ".DMX_Input_Port_Properties.AIP_Patch"), "");
        }
    }
    EXPECT_EQ(doc->GetNodeCount(), 5);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(sink_.Errors().empty());
    // Kolt_3_Port_Node is not a node type and 1234 is not a type number. Each failure reports
    // IDS_NODE_NOT_CREATED once and adds no node.
    EXPECT_FALSE(doc->AddNode("Kolt_3_Port_Node"));
    EXPECT_FALSE(doc->AddNodeOfType(1234));
    EXPECT_EQ(sink_.Errors(), std::vector<std::string>(2, LoadEditorString(IDS_NODE_NOT_CREATED)));
    EXPECT_EQ(doc->GetNodeCount(), 5);
}

// In this template, Test_Node's Node_Properties placeholder carries Type, an unknown Nobody and
// instance. Its two Port_Properties differ only in edit. Broken_Node names a group that Properties
// lacks, and NodeTypes gives Test_Node the number 74117.
constexpr const char* kSmallTemplate = R"(<Template xmlns:dt="urn:schemas-microsoft-com:datatypes">
  <Nodes>
    <Test_Node>
      <Node_Properties Type="8581" Nobody="x" instance="3"/>
      <Port_Properties instance="1"><Level edit="N"/></Port_Properties>
      <Port_Properties instance="2"><Level edit="Y"/></Port_Properties>
    </Test_Node>
    <Broken_Node><Node_Properties/><No_Such_Group/></Broken_Node>
  </Nodes>
  <Properties>
    <Node_Properties class="Node" instance="1">
      <Type dt:dt="ui2" default="1"/>
      <Name dt:dt="string" default="Fresh">Kept</Name>
      <Empty dt:dt="string" default="Filled"/>
      <Inner><Type dt:dt="ui2"/><Note/></Inner>
    </Node_Properties>
    <Port_Properties class="Port" instance="1"><Level dt:dt="ui1"/></Port_Properties>
  </Properties>
  <Enumerations>
    <NodeTypes><Test_Node name="Test Node" dt:dt="ui4">74117</Test_Node></NodeTypes>
  </Enumerations>
</Template>)";

TEST_F(NodesTest, PlaceholderValuesReachEveryLikeNamedElementAndDefaultsOnlyEmptyLeaves) {
    auto doc = NewDocument(DataDirWith(kSmallTemplate));
    Node node;
    // 74117 is 0x12185: node types compare in 16 bits, so 8581 finds it.
    ASSERT_TRUE(doc->AddNodeOfType(8581, &node));
    Node group = node.ChildElement("Node_Properties");
    // The placeholder's Type="8581" reaches both Type elements: the group's own and the one inside
    // Inner.
    EXPECT_EQ(group.ChildElement("Type").Text(), "8581");
    EXPECT_EQ(group.ChildElement("Inner").ChildElement("Type").Text(), "8581");
    // The template's dt:dt="ui2" makes the value typed, so it reads as the integer 8581.
    EXPECT_EQ(group.ChildElement("Type").GetTypedValue().value.integer, 8581);
    EXPECT_EQ(group.ChildElement("Name").Text(), "Kept");     // had text: no default
    EXPECT_EQ(group.ChildElement("Empty").Text(), "Filled");  // empty leaf: default
    // Note has neither text nor default, so it stays empty.
    EXPECT_EQ(group.ChildElement("Inner").ChildElement("Note").Text(), "");
    // The group's own attribute takes the value; an unknown name changes nothing.
    EXPECT_EQ(group.Attribute("instance"), "3");
    // Nobody is not an attribute of the group in the template, so it is not added.
    EXPECT_FALSE(group.Attribute("Nobody"));
    EXPECT_EQ(group.Attribute("class"), "Node");

    // A node type naming a group the template lacks leaves no half-made node behind.
    EXPECT_FALSE(doc->AddNode("Broken_Node"));
    // Only the Test_Node remains.
    EXPECT_EQ(doc->GetNodeCount(), 1);
    Node only;
    ASSERT_TRUE(doc->GetNextNode(only));
    // GetNextNode from the only node ends the walk.
    EXPECT_FALSE(doc->GetNextNode(only));
}

TEST_F(NodesTest, TemplateAttributesFollowTheNodeTypeAndThePortInstance) {
    auto doc = NewDocument(DataDirWith(kSmallTemplate));
    Node node;
    ASSERT_TRUE(doc->AddNode("Test_Node", &node));
    // The second Port_Properties (instance 2), whose template Level has edit="Y".
    Node port2 = node.ChildElement("Port_Properties").NextSiblingElement();
    Node level = doc->GetProperty(port2, ".Level");
    // The template path adds ":instance" to the port group, so two ports of the same node type
    // find different template elements. Steps are separated by backslashes.
    EXPECT_EQ(doc->GetTemplatePath(level), "Network\\Nodes\\Test_Node\\Port_Properties:2\\Level");
    std::string value;
    EXPECT_TRUE(doc->GetTemplateAttribute(level, "edit", value));
    EXPECT_EQ(value, "Y");
    EXPECT_TRUE(
        doc->GetTemplateAttribute(doc->GetProperty(node, ".Port_Properties.Level"), "edit", value));
    EXPECT_EQ(value, "N");
    // The template's Name has no edit attribute, so the lookup fails.
    EXPECT_FALSE(
        doc->GetTemplateAttribute(doc->GetProperty(node, ".Node_Properties.Name"), "edit", value));

    auto real = NewDocument();
    Node video;
    ASSERT_TRUE(real->AddNode("Kolt_Video_Node", &video));
    // Port 2 of the video node; in the template its DD has edit="N".
    Node dd = real->GetProperty(Ports(video)[1], ".DMX_Output_Port_Properties.DD");
    EXPECT_EQ(
        real->GetTemplatePath(dd),
        "Network\\Nodes\\Kolt_Video_Node\\DMX_Port_Properties:2\\DMX_Output_Port_Properties\\DD");
    EXPECT_TRUE(real->GetTemplateAttribute(dd, "edit", value));
    EXPECT_EQ(value, "N");
    Node four;
    ASSERT_TRUE(real->AddNode("Kolt_4_Port_Node", &four));
    // Port 3 of a 4-port node has no edit attribute on DD, so the lookup fails.
    EXPECT_FALSE(real->GetTemplateAttribute(
        real->GetProperty(Ports(four)[2], ".DMX_Output_Port_Properties.DD"), "edit", value));
}

TEST_F(NodesTest, PathsEndOnTextNodesAndTheReadersStepUpWhereTheyShould) {
    auto doc = NewDocument();
    Node node;
    ASSERT_TRUE(doc->AddNode("Kolt_2_Port_Node", &node));

    Node ipText = doc->GetProperty(node, ".Node_Properties.IP_Address");
    std::string name;
    // GetElementName reports the text node itself as "#text".
    EXPECT_TRUE(doc->GetElementName(ipText, name));
    EXPECT_EQ(name, "#text");
    Node ip = doc->SkipTextNode(ipText);
    EXPECT_EQ(ip.Name(), "IP_Address");
    // IsLeaf holds for the text node but not for its element, which has a child.
    EXPECT_TRUE(doc->IsLeaf(ipText));
    EXPECT_FALSE(doc->IsLeaf(ip));

    // These answer alike for the text node and its element...
    EXPECT_EQ(doc->IsReadOnly(ipText), doc->IsReadOnly(ip));
    EXPECT_TRUE(doc->IsReadOnly(ipText));
    PropertyType a = PROPERTY_NONE, b = PROPERTY_NONE;
    EXPECT_TRUE(doc->GetPropertyType(ipText, a));
    EXPECT_TRUE(doc->GetPropertyType(ip, b));
    EXPECT_EQ(a, PROPERTY_IPV4);
    EXPECT_EQ(a, b);
    int32_t maxLen = 0;
    doc->GetPropertyMaxLen(ipText, maxLen);
    // 15 characters is exactly the length of a dotted address such as 000.000.000.000.
    EXPECT_EQ(maxLen, 15);
    // ...these read the node they are given.
    EXPECT_TRUE(doc->IsBootProperty(ip));
    EXPECT_FALSE(doc->IsBootProperty(ipText));
    // Type gives no enumeration name here.
    EXPECT_FALSE(doc->GetEnumName(doc->GetProperty(node, ".Node_Properties.Type"), name));

    // A property without text resolves to its element.
    Node location = doc->GetProperty(node, ".Node_Properties.Location");
    EXPECT_EQ(location.Name(), "Location");
    EXPECT_TRUE(doc->IsLeaf(location));
    std::string value;
    // Location has no text, so GetNodeValue fails on it; it succeeds on both the IP text node and
    // its element.
    EXPECT_FALSE(doc->GetNodeValue(location, value));
    EXPECT_TRUE(doc->GetNodeValue(ipText, value));
    EXPECT_EQ(value, "000.000.000.000");
    EXPECT_TRUE(doc->GetNodeValue(ip, value));
    // A path that names no property gives an empty Node.
    EXPECT_FALSE(doc->GetProperty(node, ".Node_Properties.Nothing"));

    Node first;
    ASSERT_TRUE(doc->GetFirstChild(node, first));
    EXPECT_EQ(first.Name(), "Online_IP");
    Node next;
    ASSERT_TRUE(doc->GetNextSibling(first, next));
    // FindSibling searches by name from first onward and finds port 1.
    EXPECT_EQ(doc->FindSibling(first, "DMX_Port_Properties"), Ports(node)[0]);
    // The first vPort below the node is the one inside port 1's input group.
    EXPECT_EQ(doc->FindDescendant(node, node, "vPort").Parent().Name(),
              "DMX_Input_Port_Properties");
}

TEST_F(NodesTest, DerivedValuesFollowTheStartChannelsAndMatchingVPorts) {
    auto doc = NewDocument();
    Node node;
    ASSERT_TRUE(doc->AddNode("Kolt_2_Port_Node", &node));
    std::vector<Node> ports = Ports(node);
    // Each set has to succeed; the failure message names the path.
    auto set = [&](Node port, std::string_view path, std::string_view text) {
        ASSERT_TRUE(doc->SetNodeText(doc->SkipTextNode(doc->GetProperty(port, path)), text))
            << path;
    };
    // Port 1 input: vPort 2's range; its end values are stale.
    set(ports[0], ".DMX_Input_Port_Properties.EDMX_Start", "513");
    set(ports[0], ".DMX_Input_Port_Properties.DD_EDMX_Start", "769");
    set(ports[0], ".DMX_Input_Port_Properties.vPort", "0");
    // Port 1 output: start 0 keeps its end; nothing matches, the vPort stays.
    set(ports[0], ".DMX_Output_Port_Properties.EDMX_Start", "0");
    set(ports[0], ".DMX_Output_Port_Properties.EDMX_End", "77");
    // Port 2 input: the end wraps at 16 bits; an empty doubled start keeps its end.
    set(ports[1], ".DMX_Input_Port_Properties.EDMX_Start", "65000");
    set(ports[1], ".DMX_Input_Port_Properties.EDMX_Channels", "1000");
    set(ports[1], ".DMX_Input_Port_Properties.DD_EDMX_Start", "");
    // Port 2 output: vPort 3's range too, and three user vPorts of the same range: the
    // last that matches wins; one lacking a value does not match, nor one whose doubling
    // is switched on while the port's is off.
    set(ports[1], ".DMX_Output_Port_Properties.EDMX_Start", "1025");
    set(ports[1], ".DMX_Output_Port_Properties.DD_EDMX_Start", "1281");
    // Each copy of vPort 3 is appended to the vPorts element with a new ID, so vPorts 65, 66 and
    // 67 share vPort 3's range.
    for (const char* id : {"65", "66", "67"}) {
        Node copy = doc->GetVPortsElement().AppendCopy(doc->FindVPort("3"));
        doc->SetNodeText(doc->SkipTextNode(doc->GetProperty(copy, ".vPort_ID")), id);
    }
    // Without a doubled end, vPort 66 cannot match.
    doc->SetNodeText(
        doc->SkipTextNode(doc->GetProperty(doc->FindVPort("66"), ".Dimmer_Doubling.EDMX_End")), "");
    // vPort 67 has doubling on while the port's is off, so it does not match.
    doc->SetNodeText(
        doc->SkipTextNode(doc->GetProperty(doc->FindVPort("67"), ".Dimmer_Doubling.Enabled")), "1");

    // Recomputes every port's end channels and vPort links from the values set above.
    ASSERT_TRUE(doc->UpdateNodeDerived(node));
    // 513 + 512 - 1 = 1024.
    EXPECT_EQ(TextAt(*doc, ports[0], ".DMX_Input_Port_Properties.EDMX_End"), "1024");
    // The doubled end from start 769 also comes out at 1024.
    EXPECT_EQ(TextAt(*doc, ports[0], ".DMX_Input_Port_Properties.DD_EDMX_End"), "1024");
    // The input range 513 to 1024 is vPort 2's, so the vPort becomes 2.
    EXPECT_EQ(TextAt(*doc, ports[0], ".DMX_Input_Port_Properties.vPort"), "2");
    // A start of 0 leaves the stale end 77 untouched.
    EXPECT_EQ(TextAt(*doc, ports[0], ".DMX_Output_Port_Properties.EDMX_End"), "77");
    // Nothing matches, so the output keeps vPort 1.
    EXPECT_EQ(TextAt(*doc, ports[0], ".DMX_Output_Port_Properties.vPort"), "1");
    // 65000 + 1000 - 1 = 65999, which wraps at 16 bits to 65999 - 65536 = 463.
    EXPECT_EQ(TextAt(*doc, ports[1], ".DMX_Input_Port_Properties.EDMX_End"), "463");
    // The empty doubled start keeps the end of 1024.
    EXPECT_EQ(TextAt(*doc, ports[1], ".DMX_Input_Port_Properties.DD_EDMX_End"), "1024");
    // vPorts 3 and 65 both match, while 66 and 67 do not; the last match, 65, wins.
    EXPECT_EQ(TextAt(*doc, ports[1], ".DMX_Output_Port_Properties.vPort"), "65");
}

TEST_F(NodesTest, AddressesAndTheOnLineAddress) {
    auto doc = NewDocument();
    Node a, b;
    ASSERT_TRUE(doc->AddNode("Kolt_4_Port_Node", &a));
    ASSERT_TRUE(doc->AddNode("Kolt_1_Port_Node", &b));
    // The one-digit first byte of the MAC is stored padded as 00. 0x0A000007 is written as
    // zero-padded dotted decimal, 010.000.000.007.
    ASSERT_TRUE(doc->SetNodeAddress(a, VavMacAddress("0:1a:2b:3c:4d:5e"), 0x0A000007));
    EXPECT_EQ(TextAt(*doc, a, ".Node_Properties.MAC_Address"), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(TextAt(*doc, a, ".Node_Properties.IP_Address"), "010.000.000.007");

    VavMacAddress mac;
    uint32_t ip = 0;
    ASSERT_TRUE(doc->GetNodeAddress(a, mac, ip));
    EXPECT_EQ(mac, VavMacAddress("00:1a:2b:3c:4d:5e"));
    EXPECT_EQ(ip, 0x0A000007u);  // Online_IP is 0: the configured address

    // The flag is cleared so that the next call's effect on it shows.
    doc->SetModifiedFlag(false);
    // 0x63 is 99; GetNodeAddress now returns this online address in place of the configured one.
    ASSERT_TRUE(doc->SetNodeOnlineIp(a, 0x0A000063));
    EXPECT_FALSE(doc->IsModified());  // status, not configuration
    ASSERT_TRUE(doc->GetNodeAddress(a, mac, ip));
    EXPECT_EQ(ip, 0x0A000063u);

    // Unlike the online IP, the EDMX multicast address is configuration, so the document becomes
    // modified.
    ASSERT_TRUE(doc->SetNodeEdmxMulticastIp(a, "236.001.000.058"));
    EXPECT_TRUE(doc->IsModified());

    std::string name;
    uint16_t type = 0;
    Node element;
    // true starts from the first node and false continues from the last one returned. After the
    // last node the call fails and clears element.
    ASSERT_TRUE(doc->GetNextNodeInfo(true, name, type, mac, ip, element));
    EXPECT_EQ(element, a);
    EXPECT_EQ(name, "4 Port Node");
    EXPECT_EQ(type, 8583);
    ASSERT_TRUE(doc->GetNextNodeInfo(false, name, type, mac, ip, element));
    EXPECT_EQ(type, 8581);
    // b's MAC was never set and reads as a default VavMacAddress.
    EXPECT_EQ(mac, VavMacAddress());
    EXPECT_FALSE(doc->GetNextNodeInfo(false, name, type, mac, ip, element));
    EXPECT_FALSE(element);

    bool flag = true;
    int32_t number = 0;
    Node port = Ports(a)[1];
    EXPECT_TRUE(doc->GetPortNumber(port, number));
    EXPECT_EQ(number, 2);
    // Port 2 of a new node has AIP off and reads true for input/output.
    EXPECT_TRUE(doc->GetPortAipFlag(port, flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(doc->GetPortInputOutput(port, flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(doc->SetAipPatch(port, "5,0,0"));
    std::string patch;
    EXPECT_TRUE(doc->GetAipPatch(port, patch));
    EXPECT_EQ(patch, "5,0,0");
    // GetPortNumber fails on the node element itself.
    EXPECT_FALSE(doc->GetPortNumber(a, number));  // not a port

    ASSERT_TRUE(doc->DeleteNode(b));
    EXPECT_EQ(doc->GetNodeCount(), 1);
    // DeleteNode refuses a port element.
    EXPECT_FALSE(doc->DeleteNode(port));
}

TEST_F(NodesTest, TheOnLineAddressLeavesItsPropertyHoldingJustTheAddressText) {
    // Whatever the property held, it holds the address as one plain text afterwards, read
    // back through pugixml (the form the saved file takes).
    struct Case {
        const char* name;
        // Rebuilds the property's content after all of its children have been removed.
        std::function<void(pugi::xml_node)> fill;
    };
    const Case cases[] = {
        {"the same text",
         [](pugi::xml_node p) { p.append_child(pugi::node_pcdata).set_value("000.000.000.000"); }},
        {"another address",
         [](pugi::xml_node p) { p.append_child(pugi::node_pcdata).set_value("010.000.000.001"); }},
        {"the same text as CDATA",
         [](pugi::xml_node p) { p.append_child(pugi::node_cdata).set_value("000.000.000.000"); }},
        {"the same text and a comment",
         [](pugi::xml_node p) {
             p.append_child(pugi::node_pcdata).set_value("000.000.000.000");
             p.append_child(pugi::node_comment).set_value("seen");
         }},
        {"nothing", [](pugi::xml_node) {}},
        {"another address, the property the node's last child",
         [](pugi::xml_node p) {
             p.append_child(pugi::node_pcdata).set_value("010.000.000.001");
             // Moves Online_IP to the end of its node's children.
             p.parent().append_move(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDocument();
        Node node;
        ASSERT_TRUE(doc->AddNode("Kolt_1_Port_Node", &node));
        pugi::xml_node property = node.Raw().child("Online_IP");
        ASSERT_TRUE(property);
        while (property.first_child()) property.remove_child(property.first_child());
        c.fill(property);
        doc->SetModifiedFlag(false);
        // Setting 0 writes 000.000.000.000. Even where the old content differed, the flag stays
        // false, because the online IP is status.
        ASSERT_TRUE(doc->SetNodeOnlineIp(node, 0));
        EXPECT_FALSE(doc->IsModified());
        const pugi::xml_node only = property.first_child();
        ASSERT_TRUE(only);
        EXPECT_EQ(only.type(), pugi::node_pcdata);
        EXPECT_STREQ(only.value(), "000.000.000.000");
        // A single pcdata child remains, with no comment or second text after it.
        EXPECT_FALSE(only.next_sibling());
    }
}

TEST_F(NodesTest, ATextTooLongForTheDocumentIsRefusedWithAnError) {
    auto doc = NewDocument();
    Node node;
    ASSERT_TRUE(doc->AddNode("Kolt_1_Port_Node", &node));
    Node patch =
        doc->SkipTextNode(doc->GetProperty(Ports(node)[0], ".DMX_Input_Port_Properties.AIP_Patch"));
    std::string longest;
    // kMaxTextLength characters of two bytes each, so the limit counts characters and not bytes.
    for (size_t i = 0; i < CTessalyDoc::kMaxTextLength; ++i)
        longest += "\xC3\xA9";  // one character, two bytes
    ASSERT_TRUE(doc->SetNodeText(patch, longest));
    EXPECT_TRUE(sink_.Errors().empty());

    // One character more is refused with an error that gives the limit, and the earlier text
    // stays.
    EXPECT_FALSE(doc->SetNodeText(patch, longest + "x"));
    ASSERT_EQ(sink_.Errors().size(), 1u);
    EXPECT_NE(sink_.Errors()[0].find("53760 characters"), std::string::npos) << sink_.Errors()[0];
    EXPECT_EQ(patch.Text(), longest);

    // A group's text would replace its properties.
    EXPECT_FALSE(doc->SetNodeText(node.ChildElement("Node_Properties"), "x"));
    // The group's Name still holds its default.
    EXPECT_EQ(TextAt(*doc, node, ".Node_Properties.Name"), "1 Port Node");
}

TEST_F(NodesTest, VPortReaders) {
    auto doc = NewDocument();
    // vPort 64 is the last factory vPort: it starts at 63*512+1 = 32257 and ends at 32768.
    Node vPort = doc->FindVPort("64");
    ASSERT_TRUE(vPort);
    std::string text;
    EXPECT_TRUE(doc->GetVPortEdmxStart(vPort, text));
    EXPECT_EQ(text, "32257");
    doc->GetVPortEdmxChannels(vPort, text);
    EXPECT_EQ(text, "512");
    doc->GetVPortEdmxEnd(vPort, text);
    EXPECT_EQ(text, "32768");
    doc->GetVPortDimmerDoubling(vPort, text);
    EXPECT_EQ(text, "0");
    doc->GetVPortDdEdmxStart(vPort, text);
    // The doubled start 32513 is 256 past the start, and it ends on the same 32768.
    EXPECT_EQ(text, "32513");
    doc->GetVPortDdEdmxEnd(vPort, text);
    EXPECT_EQ(text, "32768");
    // There are only 64 factory vPorts, so 65 is not found.
    EXPECT_FALSE(doc->FindVPort("65"));

    // An attribute is set only where the element has it.
    Node id = doc->SkipTextNode(doc->GetProperty(vPort, ".vPort_ID"));
    // vPort_ID has an edit attribute but no hidden one; setting edit to Y makes it writable.
    EXPECT_TRUE(doc->SetAttribute(id, "edit", "Y"));
    EXPECT_FALSE(doc->SetAttribute(id, "hidden", "Y"));
    EXPECT_FALSE(doc->IsReadOnly(id));
}

}  // namespace
