// What a node runs is what the document holds, and what the document holds after a read
// is what the node runs: Send Config and Get Config against a nodesim process in a test
// host, each with a Travex of its own, over real sockets.
//
// The node's side is read from its own store as bytes (the property's variant wire form,
// as the node answers "value CLASS INSTANCE NAME", or as the test writes its state file);
// the document's side from the saved file, read with pugixml. Every expected byte and text
// is written out here by hand from the value forms: little-endian numbers, a text as its
// u32 byte count with the NUL and its UTF-8 bytes, an IPv4 address as the u32 of its
// host-order value; on the document's side decimal numbers, "1"/"0" for booleans, the
// three-digit dotted form for addresses, "-1" for the U32 value 4294967295, the channel
// patch joined by ",".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/document/Bootp.h"
#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/NodeStatus2.h"
#include "editor/document/TessalyDoc.h"
#include "editor/document/tests/EditorOverTravex.h"
#include "editor/document/tests/RecordingFrame.h"
#include "editor/document/tests/WireForms.h"
#include "platform/Logger.h"
#include "platform/NetAdapter.h"
#include "platform/VavConfig.h"
#include "testsupport/NetHosts.h"
#include "testsupport/SimulatedNode.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/CXPort.h"

namespace {

namespace fs = std::filesystem;
using ixo::testsupport::NetHosts;
using ixo::testsupport::SimulatedNode;
using ixo::testsupport::TravexTestEnv;
using namespace wireforms;

// ---- Where a property is --------------------------------------------------------------

// One property of a node: its element below the node (port 0: in the node's own groups,
// else in the port-th "DMX_Port_Properties") and the node's object and property name.
struct Property {
    int port;
    std::vector<std::string> path;
    std::string cls;
    std::string name;
};

std::string Where(const Property& p) {
    std::string text = "port " + std::to_string(p.port);
    for (const std::string& s : p.path) text += "." + s;
    return text;
}

// The document's element of the property.
xmldom::Node DocElement(xmldom::Node node, const Property& p) {
    if (p.port > 0) {
        int seen = 0;
        xmldom::Node c = node.FirstChildElement();
        for (; c; c = c.NextSiblingElement())
            if (c.Name() == "DMX_Port_Properties" && ++seen == p.port)
                break;
        node = c;
    }
    for (const std::string& s : p.path) node = node ? node.ChildElement(s) : node;
    return node;
}

// The element's text in a saved file, read with pugixml: the file's first node.
std::string SavedText(const fs::path& file, const Property& p, bool* found) {
    pugi::xml_document saved;
    *found = false;
    // As XML reads it: a text of blanks is a text.
    if (!saved.load_file(file.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
        return "";
    pugi::xml_node node = saved.child("Network").child("Nodes").find_child(
        [](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (p.port > 0) {
        int seen = 0;
        pugi::xml_node c = node.first_child();
        for (; c; c = c.next_sibling())
            if (std::string_view(c.name()) == "DMX_Port_Properties" && ++seen == p.port)
                break;
        node = c;
    }
    for (const std::string& s : p.path) node = node.child(s.c_str());
    *found = static_cast<bool>(node);
    return node.text().get();
}

const Property kName{0, {"Node_Properties", "Name"}, "Node", "nodeName"};
const Property kLocation{0, {"Node_Properties", "Location"}, "Node", "location"};
const Property kInterval{0, {"Node_Properties", "Status_Interval"}, "Node", "statusInterval"};
const Property kPanelLock{0, {"Node_Properties", "Panel_Lock"}, "Node", "isPanelLocked"};
const Property kIp{0, {"Node_Properties", "IP_Address"}, "Node", "ipAddress"};
const Property kMask{0, {"Node_Properties", "Subnet_Mask"}, "Node", "subnetMask"};
const Property kGateway{0, {"Node_Properties", "Gateway_IP"}, "Node", "gatewayAddress"};
const Property kPortName1{1, {"Port_Name"}, "DMXPort", "portName"};
const Property kPortName2{2, {"Port_Name"}, "DMXPort", "portName"};
const Property kEnabled2{2, {"Enabled"}, "DMXPort", "isPortEnabled"};
const Property kOutput1{1, {"Input_Output"}, "DMXPort", "isOutput"};
const Property kDmxStart1{
    1, {"DMX_Input_Port_Properties", "DMX_Start"}, "DMXInputPort", "dmxStart"};
const Property kInStart1{
    1, {"DMX_Input_Port_Properties", "EDMX_Start"}, "DMXInputPort", "edmxStart"};
const Property kInChannels1{
    1, {"DMX_Input_Port_Properties", "EDMX_Channels"}, "DMXInputPort", "channelCount"};
const Property kDdStart1{
    1, {"DMX_Input_Port_Properties", "DD_EDMX_Start"}, "DMXInputPort", "ddEdmxStart"};
const Property kHoldTime1{
    1, {"DMX_Input_Port_Properties", "HLL_Time"}, "DMXInputPort", "holdLastLookTime"};
const Property kHoldTime2{
    2, {"DMX_Input_Port_Properties", "HLL_Time"}, "DMXInputPort", "holdLastLookTime"};
const Property kPriority1{
    1, {"DMX_Input_Port_Properties", "Port_Priority"}, "DMXInputPort", "priority"};
const Property kPatch1{
    1, {"DMX_Input_Port_Properties", "AIP_Patch"}, "DMXInputPort", "channelPatch"};
const Property kPatch2{
    2, {"DMX_Input_Port_Properties", "AIP_Patch"}, "DMXInputPort", "channelPatch"};
const Property kOutStart2{
    2, {"DMX_Output_Port_Properties", "EDMX_Start"}, "DMXOutputPort", "edmxStart"};
const Property kOutEnd2{2, {"DMX_Output_Port_Properties", "EDMX_End"}, "", ""};
const Property kRefresh2{
    2, {"DMX_Output_Port_Properties", "Refresh_Rate"}, "DMXOutputPort", "refreshRate"};
// The last property of the node's tree.
const Property kLoss2{
    2, {"DMX_Output_Port_Properties", "Signal_Loss"}, "DMXOutputPort", "lossMode"};

// Texts that XML, UTF-8 and a byte count can each get wrong: markup characters, a
// two-byte and a three-byte character, a four-byte emoji, a character just below and one
// just above the three-byte range.
const std::string kMarkupText = "Q&A <b>\"x\" 'y' ]]> <!-- -->";
const std::string kWideText = "Bühne – 😀 \u07FF\u0800 \U00010000";

class NetOpsValues : public EditorAndOneNodeTest {
protected:
    void SetUp() override { StartEditor("netvalues", "[Network]\nRCCTimeout=10\n"); }

    // Starts the node in host 0, with `state` as what it saved before (lines of class,
    // instance, name and the value's wire form in hexadecimal), and waits until node
    // status reports it on line.
    void StartNode(const std::string& state = "") {
        fs::path stateFile = dir_ / "node.state";
        if (!state.empty())
            std::ofstream(stateFile) << state;
        mac_ = VavMacAddress(hosts_->Mac(0).c_str());
        ip_ = 0xC6120002u;  // 198.18.0.2
        node_ = std::make_unique<SimulatedNode>(
            *hosts_, 0, "valnode",
            std::vector<std::string>{"--name", "Node 0", "--interval", "500", "--state",
                                     stateFile.string()});
        ASSERT_TRUE(node_->Ready());
        ASSERT_TRUE(CKoltInterface::GetInstance()->Connect());
        ASSERT_TRUE(
            frame_.Await([&] { return CKoltInterface::GetInstance()->IsNodeOnline(mac_); }, 8000));
    }

    // A document node of two ports bound to the node.
    xmldom::Node Bind() {
        xmldom::Node added;
        EXPECT_TRUE(doc_->AddNode("Kolt_2_Port_Node", &added));
        EXPECT_TRUE(doc_->SetNodeAddress(added, mac_, ip_));
        return added;
    }

    void SetText(xmldom::Node node, const Property& p, std::string_view text) {
        xmldom::Node element = DocElement(node, p);
        ASSERT_TRUE(element) << Where(p);
        ASSERT_TRUE(doc_->SetNodeText(element, text)) << Where(p);
    }

    // The node's value of the property now, as its wire form in hexadecimal.
    std::string NodeValue(const Property& p) {
        return node_->Value(p.cls, p.port > 0 ? p.port : 1, p.name);
    }

    VavMacAddress mac_;
    uint32_t ip_ = 0;
    CXPort& port_ = editor_.port;
    RecordingFrame& frame_ = editor_.frame;
    ScriptedSink& sink_ = editor_.sink;
    std::unique_ptr<CTessalyDoc>& doc_ = editor_.doc;
};

TEST_F(NetOpsValues, SendConfigDeliversEachValueInItsWireForm) {
    StartNode();
    xmldom::Node node = Bind();
    // Addresses go in network-address mode only; they must agree on the subnet.
    doc_->SetNetworkAddressMode(true);
    struct Case {
        Property property;
        std::string text;  // in the document
        std::string wire;  // in the node's store afterwards
    };
    const std::vector<Case> cases = {
        {kName, kMarkupText, Str(kMarkupText)},
        {kLocation, kWideText, Str(kWideText)},
        {kInterval, "4294967295", U32(0xFFFFFFFF)},
        {kPanelLock, "1", Bool(true)},
        {kIp, "198.018.000.002", Ip(198, 18, 0, 2)},
        {kMask, "255.255.255.000", Ip(255, 255, 255, 0)},
        {kGateway, "198.018.000.001", Ip(198, 18, 0, 1)},
        {kPortName1, "", Str("")},
        {kPortName2, "\xC3\xA9", Str("\xC3\xA9")},
        {kEnabled2, "0", Bool(false)},
        {kOutput1, "0", Bool(false)},
        {kDmxStart1, "65535", U16(0xFFFF)},
        {kInStart1, "4660", U16(0x1234)},
        {kInChannels1, "0", U16(0)},
        {kDdStart1, "32513", U16(0x7F01)},
        {kHoldTime1, "305419896", U32(0x12345678)},
        {kHoldTime2, "0", U32(0)},
        {kPriority1, "255", U8(0xFF)},
        {kPatch1, "1,2,,65535", Patch({1, 2, 0, 65535})},
        {kOutStart2, "43981", U16(0xABCD)},
        {kRefresh2, "0", U8(0)},
        {kLoss2, "201", U8(0xC9)},
    };
    for (const Case& c : cases) SetText(node, c.property, c.text);
    ASSERT_TRUE(doc_->SendConfig(node));
    EXPECT_TRUE(sink_.Questions().empty());
    for (const Case& c : cases)
        EXPECT_EQ(NodeValue(c.property), c.wire) << Where(c.property) << " \"" << c.text << "\"";
    // A patch with channels is no longer empty on the node.
    EXPECT_EQ(NodeValue({1, {}, "DMXInputPort", "aipPatchIsEmpty"}), Bool(false));
}

// A node's values read into the document and saved; the saved file opened again and sent
// back unchanged: the file holds each value's text form, and the node ends with the bytes
// it started with. The node's U32 4294967295 shows as "-1"; sending that text back must give the
// node 4294967295 again, not a value it refuses (a ui4 element cannot hold "-1" as a number).
// Addresses are not sent outside network-address mode: the node keeps them anyway.
TEST_F(NetOpsValues, GetConfigStoresWhatTheNodeHoldsAndSendsItBackUnchanged) {
    struct Case {
        Property property;
        std::string wire;  // in the node's store before the read, and after the send
        std::string text;  // in the saved file after the read
    };
    std::string patchText = "65535";
    for (int i = 2; i < 8192; ++i) patchText += ",0";
    patchText += ",7";
    const std::vector<Case> cases = {
        {kName, Str(kWideText), kWideText},
        {kLocation, Str(kMarkupText), kMarkupText},
        {kInterval, U32(0xFFFFFFFF), "-1"},
        {kHoldTime1, U32(0x80000000), "2147483648"},
        {kHoldTime2, U32(0xFFFFFFFE), "4294967294"},
        {kPanelLock, Bool(true), "1"},
        {kMask, Ip(255, 255, 255, 0), "255.255.255.000"},
        {kGateway, Ip(10, 0, 0, 1), "010.000.000.001"},
        {kPortName1, Str(" "), " "},
        {kPortName2, Str("Truss \xE2\x9C\x93\tA\nB"), "Truss \xE2\x9C\x93\tA\nB"},
        {kOutput1, Bool(false), "0"},
        {kEnabled2, Bool(false), "0"},
        {kPriority1, U8(0), "0"},
        {kInStart1, U16(0x1234), "4660"},
        {kPatch1, Patch({65535}, 7), patchText},
        {kPatch2, Patch({}), ""},
        {kOutStart2, U16(0xFFFF), "65535"},
        {kRefresh2, U8(0xFF), "255"},
        {kLoss2, U8(0x80), "128"},
    };
    std::string state;
    for (const Case& c : cases) {
        int instance = c.property.port > 0 ? c.property.port : 1;
        state += c.property.cls + " " + std::to_string(instance) + " " + c.property.name + " " +
                 c.wire + "\n";
    }
    state += "DMXInputPort 1 aipPatchIsEmpty " + Bool(false) + "\n";
    StartNode(state);
    xmldom::Node node = Bind();
    doc_->SetModifiedFlag(false);

    ASSERT_TRUE(doc_->GetConfig(node));
    EXPECT_TRUE(doc_->IsModified());
    const fs::path saved = dir_ / "read.wov";
    ASSERT_TRUE(doc_->OnSaveDocument(saved));
    for (const Case& c : cases) {
        bool found = false;
        std::string text = SavedText(saved, c.property, &found);
        EXPECT_TRUE(found) << Where(c.property);
        EXPECT_EQ(text, c.text) << Where(c.property);
    }
    // The port's end follows from its start and its 512 channels, kept to 16 bits.
    bool found = false;
    EXPECT_EQ(SavedText(saved, kOutEnd2, &found), "510");

    // The saved file opened again and sent, unchanged: the node keeps every value it had.
    ASSERT_TRUE(doc_->OnOpenDocument(saved));
    xmldom::Node opened;
    ASSERT_TRUE(doc_->GetNextNode(opened));
    ASSERT_TRUE(doc_->SendConfig(opened))
        << (sink_.Questions().empty() ? "" : sink_.Questions()[0]);
    for (const Case& c : cases) EXPECT_EQ(NodeValue(c.property), c.wire) << Where(c.property);
}

}  // namespace
