// The adapter document on a fake interface table and a temporary system directory: the
// card a file names, the file a save writes, and what the outside services are handed.
#include "adapterpicker/HandOver.h"
#include "adapterpicker/VarodaDoc.h"
#include "adapterpicker/tests/FakeSystem.h"
#include "framework/dialogs/MessageBox.h"
#include "os/IniFile.h"
#include "os/KeyStore.h"
#include "platform/VavConfig.h"

#include <gtest/gtest.h>

namespace varoda {
namespace {

class VarodaDocTest : public test::FakeSystem {
protected:
    // Opens a file with the given text as the framework does.
    void Open(const std::string& text) {
        test::WriteFile(File("in.cfg"), text);
        ASSERT_TRUE(doc.OnOpenDocument(File("in.cfg").string()));
    }
    std::string LocalIps() {
        std::string value = "(none)";
        os::KeyStore(os::KeyRoot::Machine).GetString(kTimeServiceKey, kLocalIpsValue, value);
        return value;
    }

    CVarodaDoc doc;
};

TEST_F(VarodaDocTest, ListsUsableInterfacesAndResolvesTheCardByMacTextOrIndex) {
    Open("networkcard=00-1a-2b-3c-4d-6f\r\n");
    EXPECT_EQ(doc.GetSelectedInterface(), 3);
    EXPECT_FALSE(doc.IsModified());
    // Loopback left out; positions 1..3 walked backwards.
    std::vector<uint32_t> listed;
    const VavIfRow* row = nullptr;
    for (bool more = doc.GetFirstAdapter(row); more; more = doc.GetNextAdapter(row))
        listed.push_back(row->index);
    EXPECT_EQ(listed, (std::vector<uint32_t>{5, 3, 2}));
    EXPECT_FALSE(doc.GetNextAdapter(row));
    EXPECT_EQ(row, nullptr);

    doc.DeleteContents();
    Open("networkcard=5\r\n");
    EXPECT_EQ(doc.GetSelectedInterface(), 5);
    doc.DeleteContents();
    Open("networkcard=1\r\n");  // the loopback is not listed, so it cannot be picked
    EXPECT_EQ(doc.GetSelectedInterface(), kNoSelection);
}

TEST_F(VarodaDocTest, SavedFileReadsBackThroughThePlatformLibrary) {
    Open("# stage left\r\nnetworkcard=2\r\n");
    doc.SetSelectedInterface(3);
    doc.SetGateway("192.168.1.1");
    doc.SetSubnetMask("255.255.255.0");
    EXPECT_TRUE(doc.IsModified());
    const std::string out = File("ixokolt.cfg").string();
    ASSERT_TRUE(doc.OnSaveDocument(out));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(test::ReadFile(out),
              "# stage left\r\nnetworkcard=00-1A-2B-3C-4D-6F\r\ngateway=192.168.1.1\r\n"
              "subnetmask=255.255.255.0\r\n");

    ResetConfigForTest();
    ASSERT_EQ(ReadConfigFile(out.c_str()), 0);
    uint32_t gateway = 0, mask = 0;
    VavNetworkCard card;
    ASSERT_EQ(GetConfigGateway(gateway), 0);
    ASSERT_EQ(GetConfigSubnetMask(mask), 0);
    ASSERT_EQ(GetConfigNetworkCard(card), 0);
    EXPECT_EQ(gateway, 0xC0A80101u);
    EXPECT_EQ(mask, 0xFFFFFF00u);
    EXPECT_EQ(ChooseInterface(card, net.interfaces), 3u);
    ResetConfigForTest();
}

// A VLAN or a bridge carries the hardware address of its port, and interfaces without one
// read as zeros like the loopback. The programs take the first interface, by index, whose
// address text the file names: such a card is written by its index, so that the card the
// user ticked is the one they use; a card of its own address keeps the address text.
TEST_F(VarodaDocTest, ACardWhoseAddressAnotherSharesIsWrittenByItsIndex) {
    net.interfaces.push_back(test::Interface(6, IF_TYPE_ETHERNET_CSMACD,
                                             {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "eth0.100"));
    VavIfRow tunnel = test::Interface(7, IF_TYPE_TUNNEL, {}, "tun0");
    tunnel.physAddrLength = 0;
    net.interfaces.push_back(tunnel);
    struct Case {
        int32_t picked;
        const char* card;
    } cases[] = {{6, "6"}, {7, "7"}, {2, "00-1A-2B-3C-4D-5E"}, {3, "00-1A-2B-3C-4D-6F"}};
    for (const Case& c : cases) {
        doc.DeleteContents();
        Open("gateway=10.0.0.1\r\n");
        doc.SetSelectedInterface(c.picked);
        const std::string out = File("ixokolt.cfg").string();
        ASSERT_TRUE(doc.OnSaveDocument(out));
        EXPECT_EQ(test::ReadFile(out), std::string("gateway=10.0.0.1\r\nsubnetmask=255.255.255.0"
                                                   "\r\nnetworkcard=") +
                                           c.card + "\r\n")
            << c.picked;

        ResetConfigForTest();
        ASSERT_EQ(ReadConfigFile(out.c_str()), 0);
        VavNetworkCard card;
        ASSERT_EQ(GetConfigNetworkCard(card), 0);
        EXPECT_EQ(ChooseInterface(card, net.interfaces), static_cast<uint32_t>(c.picked));
        ResetConfigForTest();
        // Varoda itself ticks the same card again.
        doc.DeleteContents();
        ASSERT_TRUE(doc.OnOpenDocument(out));
        EXPECT_EQ(doc.GetSelectedInterface(), c.picked);
    }
    // A file that names the shared address ticks the card the programs take: eth0, not the
    // VLAN listed before it.
    doc.DeleteContents();
    Open("networkcard=00-1a-2b-3c-4d-5e\r\n");
    EXPECT_EQ(doc.GetSelectedInterface(), 2);
}

TEST_F(VarodaDocTest, HandsTheAddressToTheServicesWhoseFilesExist) {
    test::WriteFile(SystemDir() / "ixotftp.ini",
                    "[IXOTFTPSERVICE]\r\nROOT=/srv/tftp\r\nLOCAL_IP=1.1.1.1\r\n");
    Open("networkcard=2\r\n");
    ASSERT_TRUE(doc.OnSaveDocument(File("a.cfg").string()));
    // eth0's lowest address; its own mask is shown beside it, not the mask of another record.
    const std::string tftp = test::ReadFile(SystemDir() / "ixotftp.ini");
    EXPECT_EQ(tftp, "[IXOTFTPSERVICE]\r\nROOT=/srv/tftp\r\nLOCAL_IP=10.0.0.2\r\n");
    EXPECT_FALSE(std::filesystem::exists(SystemDir() / "dhcpd32.ini"));
    EXPECT_EQ(LocalIps(), "10.0.0.2");

    test::WriteFile(SystemDir() / "dhcpd32.ini", "[DHCP]\nLEASE=3600\n");
    doc.SetSelectedInterface(kTickRemoved);
    ASSERT_TRUE(doc.OnSaveDocument(File("a.cfg").string()));
    EXPECT_EQ(test::ReadFile(File("a.cfg")), "gateway=0.0.0.1\r\nsubnetmask=255.255.255.0\r\n");
    EXPECT_EQ(os::IniFile(SystemDir() / "dhcpd32.ini").Find("DHCP", "LOCAL_IP"), "");
    EXPECT_EQ(os::IniFile(SystemDir() / "dhcpd32.ini").GetString("DHCP", "LEASE"), "3600");
    EXPECT_EQ(os::IniFile(SystemDir() / "ixotftp.ini").Find("IXOTFTPSERVICE", "LOCAL_IP"), "");
    EXPECT_EQ(LocalIps(), "");
}

// A save replaces the file a link names and keeps the link, and the file keeps its mode: an
// administrator's link to a managed file, or a file kept from other users, stays so.
TEST_F(VarodaDocTest, ASaveKeepsTheLinkToTheFileAndTheFilesMode) {
    namespace fs = std::filesystem;
    fs::create_directory(File("managed"));
    test::WriteFile(File("managed/ixokolt.cfg"), "networkcard=2\r\n");
    fs::permissions(File("managed/ixokolt.cfg"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("managed/ixokolt.cfg", File("ixokolt.cfg"));
    Open("networkcard=3\r\n");
    doc.SetGateway("192.168.1.1");
    ASSERT_TRUE(doc.OnSaveDocument(File("ixokolt.cfg").string()));
    EXPECT_TRUE(fs::is_symlink(File("ixokolt.cfg")));
    EXPECT_NE(test::ReadFile(File("managed/ixokolt.cfg")).find("gateway=192.168.1.1\r\n"),
              std::string::npos);
    EXPECT_EQ(fs::status(File("managed/ixokolt.cfg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(VarodaDocTest, AFailedSaveHandsNothingOver) {
    test::WriteFile(SystemDir() / "ixotftp.ini", "[IXOTFTPSERVICE]\r\nLOCAL_IP=1.1.1.1\r\n");
    Open("networkcard=3\r\n");
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    EXPECT_FALSE(doc.OnSaveDocument(File("no-such-folder/ixokolt.cfg").string()));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].text.find("Failed to save document."), std::string::npos);
    EXPECT_EQ(test::ReadFile(SystemDir() / "ixotftp.ini"),
              "[IXOTFTPSERVICE]\r\nLOCAL_IP=1.1.1.1\r\n");
    EXPECT_EQ(LocalIps(), "(none)");
}

TEST_F(VarodaDocTest, WithoutAnInterfaceTable) {
    net.fail = true;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_TRUE(doc.GetLines().empty());
    // A file still opens; its card cannot be resolved.
    Open("gateway=10.0.0.1\r\nnetworkcard=00-1A-2B-3C-4D-5E\r\n");
    EXPECT_EQ(doc.GetGateway(), "10.0.0.1");
    EXPECT_EQ(doc.GetSelectedInterface(), kNoSelection);
    const VavIfRow* row = nullptr;
    EXPECT_FALSE(doc.GetFirstAdapter(row));
}

TEST_F(VarodaDocTest, NewDocumentAndChangesMarkIt) {
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetGateway(), "0.0.0.1");
    EXPECT_EQ(doc.GetSubnetMask(), "255.255.255.0");
    EXPECT_EQ(doc.GetSelectedInterface(), kNoSelection);
    EXPECT_FALSE(doc.IsModified());
    doc.SetGateway("0.0.0.1");
    EXPECT_FALSE(doc.IsModified());
    doc.SetSubnetMask("255.0.0.0");
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
}  // namespace varoda
