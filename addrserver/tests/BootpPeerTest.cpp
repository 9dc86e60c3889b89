// The BOOTP server on real sockets, asked by requests that scapy builds on another host,
// and by ISC dhclient.
#include <sys/socket.h>
#include <unistd.h>

#include "ServerFixture.h"

namespace addrserver::test {
namespace {

class BootpPeerTest : public ServerFixture {
protected:
    // The answer line of bootp_client.py run on host 1.
    // `claimed`, when given, is the client address the request carries.
    std::string Ask(const std::string& mac, const std::string& file,
                    const std::string& claimed = "") {
        const auto exec = hosts->Exec(1);
        std::string command;
        for (const auto& part : exec) command += part + " ";
        command += std::string("/usr/bin/python3 ") + BOOTP_CLIENT + " " +
                   ixo::testsupport::NetHosts::kInterface + " " + mac + " " + file + " " + claimed +
                   " 2>&1";
        std::string out = Capture(command);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // What ISC dhclient on host 1 prints in one try of at most 5 s (it configures nothing:
    // its script is /bin/true).
    std::string Dhclient() {
        WriteFile(dir + "/dhclient.conf", "timeout 5;\ninitial-interval 1;\n");
        std::string command = "timeout 10 ";
        for (const auto& part : hosts->Exec(1)) command += part + " ";
        command += "dhclient -1 -d -sf /bin/true -cf " + dir + "/dhclient.conf -lf " + dir +
                   "/leases -pf " + dir + "/dhclient.pid " +
                   ixo::testsupport::NetHosts::kInterface + " 2>&1";
        return Capture(command);
    }
};

TEST_F(BootpPeerTest, RequestGetsItsAddressFromBootptab) {
    Image(1000, "ionode.bin");
    WriteFile(tftpDir + "/bootptab", "node1: ha=02.49.58.00.00.21:ip=198.18.0.77\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:21", "ionode.bin"),
              "yiaddr=198.18.0.77 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
    // Without bootpmac.cfg the default file is written and only the built-in OUIs apply.
    EXPECT_EQ(ReadFile(dir + "/bootpmac.cfg"), DefaultBootpMacCfg());
}

TEST_F(BootpPeerTest, OptionFilesAreHonoured) {
    Image(1000, "dmxnode.bin");
    WriteFile(dir + "/bootp.cfg", "firstnodeip=10.0.0.50\nassigncount=5\n");
    WriteFile(dir + "/bootpmac.cfg", "# site nodes\n00:D0:11 00:0A:00 00:E0:00\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("00:d0:11:00:0b:00", "dmxnode.bin"),
              "yiaddr=198.18.0.50 siaddr=198.18.0.2 file=\\dmxnode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
    EXPECT_EQ(Ask("00:d0:11:00:e0:01", "dmxnode.bin"), "none");
    ASSERT_TRUE(host.notice.Await([&] {
        return host.Has(kMsgRequestIgnored, "Bootp: ignoring request from 00:D0:11:00:E0:01\n");
    }));
    // The new entry is kept in bootptab when the server stops.
    server.Stop();
    EXPECT_NE(ReadFile(tftpDir + "/bootptab").find("ha=00.D0.11.00.0B.00:ip=198.18.0.50\n"),
              std::string::npos);
}

// A node addressed beside the ones read from bootptab keeps its address across a restart
// of the server: another node that asks then is given a different one.
TEST_F(BootpPeerTest, NewAddressOutlivesARestartBesideTheReadOnes) {
    Image(1000, "ionode.bin");
    WriteFile(tftpDir + "/bootptab", "node1: ha=02.49.58.00.00.21:ip=198.18.0.77\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:31", "ionode.bin"),
              "yiaddr=198.18.0.101 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
    server.Stop();
    const std::string saved = ReadFile(tftpDir + "/bootptab");
    EXPECT_NE(saved.find("ha=02.49.58.00.00.21:ip=198.18.0.77\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ha=02.49.58.00.00.31:ip=198.18.0.101\n"), std::string::npos) << saved;

    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:32", "ionode.bin"),
              "yiaddr=198.18.0.102 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
    EXPECT_EQ(Ask("02:49:58:00:00:31", "ionode.bin"),
              "yiaddr=198.18.0.101 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
}

// A node known from bootptab that claims another free address of its network is given it,
// and the table keeps it: stopped and started again, the server answers that address, not
// the one it read first (which it could otherwise give to a second node as well).
TEST_F(BootpPeerTest, ClaimedAddressOfAKnownNodeOutlivesARestart) {
    Image(1000, "ionode.bin");
    WriteFile(tftpDir + "/bootptab", "node1: ha=02.49.58.00.00.21:ip=198.18.0.77\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:21", "ionode.bin", "198.18.0.90"),
              "yiaddr=198.18.0.90 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
    server.Stop();
    const std::string saved = ReadFile(tftpDir + "/bootptab");
    EXPECT_NE(saved.find("ha=02.49.58.00.00.21:ip=198.18.0.90\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("198.18.0.77"), std::string::npos) << saved;

    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:21", "ionode.bin"),
              "yiaddr=198.18.0.90 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
}

// dhclient asks without a boot file: a node known with its image is answered by BOOTP,
// an unknown one is not, and is given no address it never receives.
TEST_F(BootpPeerTest, DhclientIsAnsweredOnlyWhenABootFileIsKnown) {
    Image(1000, "ionode.bin");
    WriteFile(dir + "/bootpmac.cfg", "02:18:00\n");  // the test hosts' hardware addresses
    ASSERT_EQ(StartServer(1), 0u);
    std::string out = Dhclient();
    EXPECT_EQ(out.find("BOOTREPLY"), std::string::npos) << out;
    server.Stop();
    EXPECT_EQ(ReadFile(tftpDir + "/bootptab").find("02.18.00.00.00.03"), std::string::npos)
        << ReadFile(tftpDir + "/bootptab");

    WriteFile(tftpDir + "/bootptab", "node1: ha=02.18.00.00.00.03:ip=198.18.0.77:bf=ionode.bin\n");
    ASSERT_EQ(StartServer(1), 0u);
    out = Dhclient();
    EXPECT_NE(out.find("BOOTREPLY of 198.18.0.77 from 198.18.0.2"), std::string::npos) << out;
    EXPECT_NE(out.find("bound to 198.18.0.77"), std::string::npos) << out;
}

// A server that wants to be primary and hears another server answer its probe does not
// start, and keeps no socket: its TFTP port is free again as well as its BOOTP ports.
TEST_F(BootpPeerTest, StartRefusedByAnotherServerKeepsNoSocket) {
    ASSERT_EQ(StartServer(1), 0u);  // answers every probe
    const std::string lateDir = dir + "/late";
    std::filesystem::create_directory(lateDir);
    AddressServerSettings lateSettings;  // mode 3 (primary), TFTP on
    lateSettings.tftpDirectory = lateDir;
    ServerEnvironment env;
    env.ownAddress = HostOrder(hosts->Address(1));
    env.subnetMask = 0xFFFFFF00;
    env.gateway = HostOrder(ixo::testsupport::NetHosts::SelfAddress());
    env.bootpCfgPath = lateDir + "/bootp.cfg";
    env.bootpMacCfgPath = lateDir + "/bootpmac.cfg";
    RecordingHost lateHost;
    Server late;
    late.SetHost(&lateHost);
    uint32_t result = 0;
    ASSERT_TRUE(hosts->RunIn(1, [&] { result = late.Start(lateSettings, env); }));
    EXPECT_EQ(result, ADDRSRV_E_OTHER_SERVER);
    ASSERT_TRUE(hosts->RunIn(1, [&] {
        for (uint16_t port : {67, 68, 69}) {
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0)
                << "port " << port << " is still held";
            close(s);
        }
    }));
    late.Stop();
}

}  // namespace
}  // namespace addrserver::test
