// A configuration file written by hand with blanks around "=" ("gateway = 10.0.0.254"),
// which the programs that read it accept: Varoda ticks the card those programs use, and
// saving it after ticking another card keeps the gateway and mask they had.
#include "adapterpicker/VarodaDoc.h"
#include "adapterpicker/tests/FakeSystem.h"
#include "platform/VavConfig.h"

#include <gtest/gtest.h>

namespace varoda {
namespace {

class KeyLineSpacingTest : public test::FakeSystem {
protected:
    // What the programs read from a file, through the platform library.
    struct Read {
        uint32_t gateway = 0, mask = 0, card = 0;
    };
    Read ReadBack(const std::string& path) {
        Read r;
        ResetConfigForTest();
        EXPECT_EQ(ReadConfigFile(path.c_str()), 0);
        VavNetworkCard card;
        EXPECT_EQ(GetConfigGateway(r.gateway), 0);
        EXPECT_EQ(GetConfigSubnetMask(r.mask), 0);
        EXPECT_EQ(GetConfigNetworkCard(card), 0);
        r.card = ChooseInterface(card, net.interfaces);
        ResetConfigForTest();
        return r;
    }
};

struct SpacedFile {
    const char* text;
    const char* gateway;  // the document's texts: what the file has after "="
    const char* mask;
    const char* saved;  // after ticking eth1 (interface 3)
};

TEST_F(KeyLineSpacingTest, BlanksAroundTheEqualsSignStillNameTheKeyAndTheCard) {
    const SpacedFile kFiles[] = {
        {"gateway = 10.0.0.254\r\nsubnetmask = 255.0.0.0\r\nnetworkcard = 00-1A-2B-3C-4D-5E\r\n",
         " 10.0.0.254", " 255.0.0.0",
         "gateway= 10.0.0.254\r\nsubnetmask= 255.0.0.0\r\nnetworkcard=00-1A-2B-3C-4D-6F\r\n"},
        {"gateway\t=10.0.0.254\nsubnetmask  =255.0.0.0\nnetworkcard =00-1A-2B-3C-4D-5E\n",
         "10.0.0.254", "255.0.0.0",
         "gateway=10.0.0.254\r\nsubnetmask=255.0.0.0\r\nnetworkcard=00-1A-2B-3C-4D-6F\r\n"},
        {"gateway=10.0.0.254\nsubnetmask=255.0.0.0\nnetworkcard= 00-1A-2B-3C-4D-5E\n", "10.0.0.254",
         "255.0.0.0",
         "gateway=10.0.0.254\r\nsubnetmask=255.0.0.0\r\nnetworkcard=00-1A-2B-3C-4D-6F\r\n"},
    };
    for (const SpacedFile& f : kFiles) {
        SCOPED_TRACE(f.text);
        const std::string in = File("in.cfg").string();
        test::WriteFile(in, f.text);
        // The programs use eth0 (interface 2), gateway 10.0.0.254 and mask 255.0.0.0.
        const Read before = ReadBack(in);
        EXPECT_EQ(before.gateway, 0x0A0000FEu);
        EXPECT_EQ(before.mask, 0xFF000000u);
        EXPECT_EQ(before.card, 2u);

        CVarodaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(in));
        EXPECT_EQ(doc.GetSelectedInterface(), 2);  // the card they use is the one ticked
        EXPECT_EQ(doc.GetGateway(), f.gateway);
        EXPECT_EQ(doc.GetSubnetMask(), f.mask);

        doc.SetSelectedInterface(3);
        const std::string out = File("ixokolt.cfg").string();
        ASSERT_TRUE(doc.OnSaveDocument(out));
        EXPECT_EQ(test::ReadFile(out), f.saved);
        const Read after = ReadBack(out);
        EXPECT_EQ(after.gateway, 0x0A0000FEu);
        EXPECT_EQ(after.mask, 0xFF000000u);
        EXPECT_EQ(after.card, 3u);
    }
}

}  // namespace
}  // namespace varoda
