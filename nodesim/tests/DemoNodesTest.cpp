// The demonstration network's simulated nodes start as data/Demo.wov describes them, so that
// the first Get Config of the demo changes nothing in the configuration the user sees.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "nodesim/NodeModel.h"

namespace nodesim {
namespace {

// A node property's value as the configuration file writes it: flags as 1 and 0, numbers in
// decimal, texts as they are. Other kinds (addresses, versions) are the node's own.
bool AsFileText(const CRccValue& value, std::string& text) {
    switch (value.getType()) {
        case RCC_BOOL:
            text = value.getScalar<RCC_BOOL>() ? "1" : "0";
            return true;
        case RCC_U8:
            text = std::to_string(value.getScalar<RCC_U8>());
            return true;
        case RCC_U16:
            text = std::to_string(value.getScalar<RCC_U16>());
            return true;
        case RCC_U32:
            text = std::to_string(value.getScalar<RCC_U32>());
            return true;
        case RCC_STR:
            text = *value.getString();
            return true;
        default:
            return false;
    }
}

// Every property of an object element (and of the port objects inside a port) that has a
// value in the file and a flag, number or text on the node.
void CompareObject(const NodeModel& node, const pugi::xml_node& object, unsigned instance,
                   int& compared) {
    const std::string cls = object.attribute("class").value();
    for (const pugi::xml_node& e : object.children()) {
        if (e.attribute("class")) {
            CompareObject(node, e, instance, compared);
            continue;
        }
        const std::string rcc = e.attribute("rcc").value();
        const std::string inFile = e.text().get();
        CRccValue value;
        std::string onNode;
        if (rcc.empty() || inFile.empty() ||
            node.Get(cls, CRccValue::ofU32(instance), rcc, value) != SIM_OK ||
            !AsFileText(value, onNode))
            continue;
        EXPECT_EQ(onNode, inFile) << cls << " " << instance << " " << rcc << " (" << e.name()
                                  << ")";
        ++compared;
    }
}

TEST(DemoNodes, StartWithTheValuesOfTheDemonstrationConfiguration) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(IXO_DATA_DIR "/Demo.wov"));
    int nodes = 0, compared = 0;
    for (const pugi::xml_node& element : doc.child("Network").child("Nodes").children()) {
        const pugi::xml_node props = element.child("Node_Properties");
        // The node as scripts/demo-network starts it: its address, type and name.
        NodeIdentity id;
        id.mac = VavMacAddress(props.child("MAC_Address").text().get());
        id.type = static_cast<uint16_t>(props.child("Type").text().as_uint());
        id.name = props.child("Name").text().get();
        const NodeModel node(id, {});
        for (const pugi::xml_node& object : element.children()) {
            if (object.attribute("class"))
                CompareObject(node, object, object.attribute("instance").as_uint(1), compared);
        }
        ++nodes;
    }
    EXPECT_EQ(nodes, 3);
    EXPECT_GT(compared, 3 * 20) << "the file's properties were not found on the nodes";
}

}  // namespace
}  // namespace nodesim
