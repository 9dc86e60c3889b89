// A node's time-out of RCCTimeout seconds that is too long for the call's millisecond
// count is the longest wait the call can make, never a short one left by a wrapped product.
#include <gtest/gtest.h>

#include "editor/document/tests/NetOpsFixture.h"

namespace netops_long_timeout {

class NetOpsLongTimeoutTest : public NetOpsTest {};

TEST_F(NetOpsLongTimeoutTest, ASettingBeyondTheMillisecondCountWaitsTheLongestTime) {
    const struct {
        int seconds;
        const char* told;
    } cases[] = {
        {4294967, "4294967000"},     // the longest that fits
        {4294968, "4294967295"},     // 4294968000 ms: one step beyond
        {2147483647, "4294967295"},  // the largest setting
    };
    SimNode& node = AddNode(2);
    xmldom::Node element = AddDocNode(node);
    for (const auto& c : cases) {
        UseSettings(c.seconds, 0);
        std::string told;
        node.stub.HoldCall(1);
        frame_.onNodeWait = [&](const std::string&, uint32_t, uint32_t timeoutMs, bool ended) {
            if (ended || !told.empty())
                return;
            told = std::to_string(timeoutMs);
            node.stub.Resume();  // the node answers once the frame has been told
        };
        ASSERT_TRUE(doc_->SendConfig(element)) << c.seconds;
        EXPECT_EQ(told, c.told) << c.seconds;
        frame_.onNodeWait = nullptr;
    }
}

}  // namespace netops_long_timeout
