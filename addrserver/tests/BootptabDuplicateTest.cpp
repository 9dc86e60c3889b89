// A bootptab written by hand that gives two nodes one address: each node that asks is
// answered with an address no other node holds.
#include "ServerFixture.h"

namespace addrserver::test {
namespace {

class BootptabDuplicateTest : public ServerFixture {
protected:
    // The answer line of bootp_client.py run on host 1.
    std::string Ask(const std::string& mac, const std::string& claimed = "") {
        std::string command;
        for (const auto& part : hosts->Exec(1)) command += part + " ";
        command += std::string("/usr/bin/python3 ") + BOOTP_CLIENT + " " +
                   ixo::testsupport::NetHosts::kInterface + " " + mac + " ionode.bin " + claimed +
                   " 2>&1";
        std::string out = ShellOutput(command);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    static std::string Answer(const std::string& address) {
        return "yiaddr=" + address +
               " siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 router=198.18.0.1";
    }
};

// The first node to ask while the other still holds the address moves to a new one; the
// other keeps it. Asked again, and claiming what they were given, neither moves.
TEST_F(BootptabDuplicateTest, TwoNodesOfOneAddressAreGivenTwoAddresses) {
    Image(1000, "ionode.bin");
    WriteFile(tftpDir + "/bootptab",
              "node1: ha=02.49.58.00.00.21:ip=198.18.0.77\n"
              "node2: ha=02.49.58.00.00.22:ip=198.18.0.77\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:21"), Answer("198.18.0.101"));
    EXPECT_EQ(Ask("02:49:58:00:00:22"), Answer("198.18.0.77"));
    EXPECT_EQ(Ask("02:49:58:00:00:21", "198.18.0.101"), Answer("198.18.0.101"));
    EXPECT_EQ(Ask("02:49:58:00:00:22", "198.18.0.77"), Answer("198.18.0.77"));
    server.Stop();
    const std::string saved = ReadFile(tftpDir + "/bootptab");
    EXPECT_NE(saved.find("ha=02.49.58.00.00.21:ip=198.18.0.101\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ha=02.49.58.00.00.22:ip=198.18.0.77\n"), std::string::npos) << saved;
}

// A node that claims the address it shares in the file is moved as well.
TEST_F(BootptabDuplicateTest, ClaimOfASharedAddressIsNotGranted) {
    Image(1000, "ionode.bin");
    WriteFile(tftpDir + "/bootptab",
              "node1: ha=02.49.58.00.00.21:ip=198.18.0.77\n"
              "node2: ha=02.49.58.00.00.22:ip=198.18.0.77\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:22", "198.18.0.77"), Answer("198.18.0.101"));
    EXPECT_EQ(Ask("02:49:58:00:00:21", "198.18.0.77"), Answer("198.18.0.77"));
}

}  // namespace
}  // namespace addrserver::test
