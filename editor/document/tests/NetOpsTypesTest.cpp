// The XML types that the shipped template does not use (i1, i2, i4, r4, r8, and ui4 at
// its ends), through Send Config and Get Config, against a simulated node that has a
// property of each type. The node's store is read as bytes; expected bytes and texts
// are written out by hand (WireForms.h; decimal text, a float as "%f" of the integer it
// travelled as).
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "editor/document/tests/NetOpsFixture.h"
#include "editor/document/tests/WireForms.h"

namespace {

using namespace wireforms;

// The shipped template with one node property of each further type.
constexpr const char* kExtraProperties =
    "<Test_S8 dt:dt=\"i1\" rcc=\"testS8\"/>"
    "<Test_S16 dt:dt=\"i2\" rcc=\"testS16\"/>"
    "<Test_S32 dt:dt=\"i4\" rcc=\"testS32\"/>"
    "<Test_U32 dt:dt=\"ui4\" rcc=\"testU32\"/>"
    "<Test_F4 dt:dt=\"r4\" rcc=\"testF4\"/>"
    "<Test_F8 dt:dt=\"r8\" rcc=\"testF8\"/>";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NetOpsTypes : public NetOpsTest {
protected:
    NetOpsTypes() {
        std::string tmpl = ReadFile(std::filesystem::path(IXO_DATA_DIR) / "template.cfg");
        const std::string anchor = "</Node_Properties>";
        size_t at = tmpl.find(anchor);
        EXPECT_NE(at, std::string::npos);
        tmpl.insert(at, kExtraProperties);
        std::filesystem::path data = dir_.Path() / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "template.cfg") << tmpl;
        std::filesystem::copy_file(std::filesystem::path(IXO_DATA_DIR) / "Config.cfg",
                                   data / "Config.cfg");
        doc_ = std::make_unique<CTessalyDoc>(data);
        EXPECT_TRUE(doc_->OnNewDocument());
    }

    // The element path of the test property `rcc` ("testS8": ".Node_Properties.Test_S8").
    static std::string Element(std::string_view rcc) {
        return ".Node_Properties.Test_" + std::string(rcc.substr(4));
    }

    SimNode& TypedNode() {
        SimNode& node = AddNode(2);
        node.model.AddProperty("Node", 1, "testS8", CRccValue::ofS8(0));
        node.model.AddProperty("Node", 1, "testS16", CRccValue::ofS16(0));
        node.model.AddProperty("Node", 1, "testS32", CRccValue::ofS32(0));
        node.model.AddProperty("Node", 1, "testU32", CRccValue::ofU32(0));
        node.model.AddProperty("Node", 1, "testF4", CRccValue::ofFloat(0));
        node.model.AddProperty("Node", 1, "testF8", CRccValue::ofFloat(0));
        return node;
    }
};

TEST_F(NetOpsTypes, SendConfigSendsEachTypeAtItsEnds) {
    struct Case {
        const char* rcc;
        const char* text;
        std::string wire;
    };
    // i1, i2 and r8 have no conversion of their own: they go as the nearest remote-call
    // types (S8, S16, float) rather than as an empty value the node would refuse. A float
    // travels as the integer it truncates to.
    const std::vector<Case> lows = {
        {"testS8", "-128", S8(-128)},
        {"testS16", "-32768", S16(-32768)},
        {"testS32", "-2147483648", S32(INT32_MIN)},
        {"testU32", "4294967295", U32(0xFFFFFFFF)},
        {"testF4", "2.9", FloatAsInteger(2)},
        {"testF8", "-0.5", FloatAsInteger(0)},
    };
    const std::vector<Case> highs = {
        {"testS8", "127", S8(127)},
        {"testS16", "32767", S16(32767)},
        {"testS32", "2147483647", S32(INT32_MAX)},
        {"testU32", "0", U32(0)},
        {"testF4", "16777216", FloatAsInteger(16777216)},
        {"testF8", "65536.9", FloatAsInteger(65536)},
    };
    SimNode& sim = TypedNode();
    xmldom::Node node = AddDocNode(sim);
    for (const auto& table : {lows, highs}) {
        for (const Case& c : table) SetText(node, Element(c.rcc), c.text);
        ASSERT_TRUE(doc_->SendConfig(node)) << table[0].text;
        for (const Case& c : table)
            EXPECT_EQ(sim.model.WireValue("Node", 1, c.rcc).value_or("none"), c.wire)
                << c.rcc << " \"" << c.text << "\"";
    }
}

TEST_F(NetOpsTypes, GetConfigWritesEachTypeAsItsText) {
    struct Case {
        const char* rcc;
        CRccValue value;
        const char* text;
    };
    const Case cases[] = {
        {"testS8", CRccValue::ofS8(-128), "-128"},
        {"testS16", CRccValue::ofS16(-1), "-1"},
        {"testS32", CRccValue::ofS32(INT32_MIN), "-2147483648"},
        {"testU32", CRccValue::ofU32(0x80000000), "2147483648"},
        {"testF4", CRccValue::ofFloat(2.5f), "2.000000"},
        {"testF8", CRccValue::ofFloat(65536.75f), "65536.000000"},
    };
    SimNode& sim = TypedNode();
    for (const Case& c : cases)
        ASSERT_EQ(sim.model.Set("Node", CRccValue::ofU32(1), c.rcc, c.value), nodesim::SIM_OK);
    xmldom::Node node = AddDocNode(sim);
    doc_->SetModifiedFlag(false);
    ASSERT_TRUE(doc_->GetConfig(node));
    EXPECT_TRUE(doc_->IsModified());
    for (const Case& c : cases) EXPECT_EQ(Text(node, Element(c.rcc)), c.text) << c.rcc;
}

}  // namespace
