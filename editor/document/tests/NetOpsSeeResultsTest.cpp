// Send Config: an answer that says "see the per-property codes" is success only where
// those codes are there to say so. A one-property write or a patch slice has no such codes,
// and a multi-property write whose codes are missing has confirmed nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/document/ErrorSink.h"
#include "editor/document/tests/NetOpsFixture.h"
#include "editor/document/tests/SendSequence.h"

namespace {

using Calls = std::vector<std::string>;

constexpr uint32_t kSeeResults = 0x812C000B;

TEST(NetOpsSeeResultsSequence, CallNumbersPointAtTheWritesNamed) {
    const Calls expected = ExpectedSendSequence();
    EXPECT_EQ(expected[2],
              "setPropMulti Node 1 nodeName,location,statusInterval,isPanelLocked "
              "continue=1");
    EXPECT_EQ(expected[10],
              "setPropArray DMXInputPort 1 channelPatch start=501 count=500 "
              "continue=0");
    EXPECT_EQ(expected[13], "setProp DMXInputPort 1 channelCount=U16: 512");
}

class NetOpsSeeResultsTest : public NetOpsTest {};

TEST_F(NetOpsSeeResultsTest, AnAnswerWithoutCodesToSeeIsAFailedSend) {
    struct Case {
        const char* what;
        uint32_t call;  // the call (1: the first of the send) answered with reason 11
    } cases[] = {
        {"a multi-property write, its per-property codes missing", 3},
        {"the middle slice of a patch", 11},
        {"a one-property write", 14},
    };
    int n = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimNode& node = AddNode(n++);
        xmldom::Node element = AddDocNode(node);
        SetText(element, ".DMX_Port_Properties.DMX_Input_Port_Properties.AIP_Patch",
                CountingPatch(1200));
        node.stub.FailCall(c.call, kSeeResults);
        sink_.Clear();
        sink_.QueueAnswer(ANSWER_ABORT);
        EXPECT_FALSE(doc_->SendConfig(element));
        EXPECT_EQ(sink_.Questions().size(), 1u);
        const Calls calls = node.stub.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "invokeMethod Node 1 saveConfiguration"),
                  0);
        // Nothing of the pass after the failed write: the outputs are given back at once.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "setProp DMXPort 1 isPortEnabled=bool: true");
        EXPECT_EQ(calls.back(), "setProp DMXPort 2 isPortEnabled=bool: true");
        EXPECT_EQ(calls.size(), c.call + 2u);
    }
}

}  // namespace
