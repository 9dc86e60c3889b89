// The simulated node's model: what it refuses, its 1-based patch, and what survives
// reboot, clear and a restart.
#include "nodesim/NodeModel.h"

#include <gtest/gtest.h>

#include "testsupport/TempDir.h"

namespace nodesim {
namespace {

// Instance 1 as a U32 value, the form the model takes for single objects such as Node.
const CRccValue kOne = CRccValue::ofU32(1);

// Node type 8582 has DMX ports at instances 1 and 2 and none at 3, and no VideoPort; the cases
// below rely on this.
NodeIdentity TwoPortNode() {
    NodeIdentity id;
    id.type = 8582;
    id.name = "n";
    id.mac = VavMacAddress("02:18:00:00:00:02");
    id.ip = 0xC6120002;
    return id;
}

// Each write is checked in order: object (class and U32 instance), then property, then writability
// and value type. A U16 instance is refused as no object, even with the valid number 2.
TEST(NodeModelTest, WritesMustMatchTheNodesObjects) {
    NodeModel model(TwoPortNode(), {});
    struct Case {
        const char* cls;
        CRccValue instance;
        const char* name;
        CRccValue value;
        uint32_t status;
    } cases[] = {
        {"Node", kOne, "nodeName", CRccValue::ofString("x"), SIM_OK},
        {"Node", kOne, "nodeName", CRccValue::ofU8(1), SIM_E_TYPE},
        {"Node", kOne, "nodeType", CRccValue::ofU16(1), SIM_E_READ_ONLY},
        {"Node", kOne, "noSuch", CRccValue::ofU8(1), SIM_E_NO_PROPERTY},
        {"DMXPort", CRccValue::ofU32(3), "portName", CRccValue::ofString("x"), SIM_E_NO_OBJECT},
        {"DMXPort", CRccValue::ofU16(2), "portName", CRccValue::ofString("x"), SIM_E_NO_OBJECT},
        {"VideoPort", kOne, "isLocked", CRccValue::ofBool(true), SIM_E_NO_OBJECT},
        {"DMXInputPort", CRccValue::ofU32(2), "channelPatch",
         CRccValue::of<RCC_ARRAY | RCC_U16>({1, 2}), SIM_E_RANGE},
        {"DMXOutputPort", CRccValue::ofU32(2), "refreshRate", CRccValue::ofU8(30), SIM_OK},
    };
    // The cases run in turn on one model, so the refresh-rate write is the only one the readback
    // below depends on.
    for (const Case& c : cases)
        EXPECT_EQ(model.Set(c.cls, c.instance, c.name, c.value), c.status)
            << c.cls << "." << c.name;
    CRccValue read;
    ASSERT_EQ(model.Get("DMXOutputPort", CRccValue::ofU32(2), "refreshRate", read), SIM_OK);
    EXPECT_EQ(read, CRccValue::ofU8(30));
}

TEST(NodeModelTest, PatchIsIndexedFromOneAndFlagsEmptiness) {
    NodeModel model(TwoPortNode(), {});
    const CRccValue port = CRccValue::ofU32(1);
    CRccValue flag;
    // The patch is 1-based, so a start of 8192 with count 2 reaches index 8193, which is past the
    // end.
    EXPECT_EQ(model.SetArray("DMXInputPort", port, "channelPatch", 8192, 2,
                             CRccValue::of<RCC_ARRAY | RCC_U16>({5, 6})),
              SIM_E_RANGE);
    // Index 1 is the first channel; writing any channel clears the emptiness flag read next.
    EXPECT_EQ(model.SetArray("DMXInputPort", port, "channelPatch", 1, 3,
                             CRccValue::of<RCC_ARRAY | RCC_U16>({7, 8, 9})),
              SIM_OK);
    model.Get("DMXInputPort", port, "aipPatchIsEmpty", flag);
    EXPECT_EQ(flag, CRccValue::ofBool(false));
    CRccValue slice;
    // Reading three from index 2 returns 8 and 9 and then a channel never written, which reads 0.
    ASSERT_EQ(model.GetArray("DMXInputPort", port, "channelPatch", 2, 3, slice), SIM_OK);
    EXPECT_EQ(slice, (CRccValue::of<RCC_ARRAY | RCC_U16>({8, 9, 0})));
    // 8001 + 193 - 1 = 8193, again one past the last index.
    EXPECT_EQ(model.GetArray("DMXInputPort", port, "channelPatch", 8001, 193, slice), SIM_E_RANGE);

    // Setting the emptiness flag to true zeroes the patch itself, as the read of index 1 shows.
    ASSERT_EQ(model.Set("DMXInputPort", port, "aipPatchIsEmpty", CRccValue::ofBool(true)), SIM_OK);
    model.GetArray("DMXInputPort", port, "channelPatch", 1, 1, slice);
    EXPECT_EQ(slice, (CRccValue::of<RCC_ARRAY | RCC_U16>({0})));
}

TEST(NodeModelTest, SavedConfigurationSurvivesRebootAndRestartUntilCleared) {
    ixo::testsupport::TempDir dir;
    const auto state = dir / "node.state";
    auto name = [](const NodeModel& m) {
        CRccValue v;
        m.Get("Node", kOne, "nodeName", v);
        return *v.getString();
    };
    {
        NodeModel model(TwoPortNode(), state);
        model.Set("Node", kOne, "nodeName", CRccValue::ofString("saved"));
        // Only saving writes the state file; the later name change stays in memory.
        ASSERT_EQ(model.Invoke("Node", kOne, "saveConfiguration", {}), SIM_OK);
        model.Set("Node", kOne, "nodeName", CRccValue::ofString("unsaved"));
        // Reboot drops unsaved changes; with argument 1 it also counts one update.
        ASSERT_EQ(model.Invoke("Node", kOne, "reboot", {CRccValue::ofU32(1)}), SIM_OK);
        EXPECT_EQ(name(model), "saved");
        EXPECT_EQ(model.GetCounters().updates, 1);
    }
    // A new model on the same file starts from the saved configuration.
    NodeModel restarted(TwoPortNode(), state);
    EXPECT_EQ(name(restarted), "saved");
    // Clearing returns to the identity's name and deletes the state file, so a reboot after it
    // keeps the default.
    ASSERT_EQ(restarted.Invoke("Node", kOne, "clearConfiguration", {}), SIM_OK);
    EXPECT_EQ(name(restarted), "n");
    restarted.Invoke("Node", kOne, "reboot", {});
    EXPECT_EQ(name(restarted), "n");
    EXPECT_FALSE(std::filesystem::exists(state));
    // Unknown methods answer SIM_E_NO_METHOD.
    EXPECT_EQ(restarted.Invoke("Node", kOne, "selfDestruct", {}), SIM_E_NO_METHOD);
}

}  // namespace
}  // namespace nodesim
