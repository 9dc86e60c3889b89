// The BOOTP server on real sockets, asked by requests that scapy builds on another host,
// and by ISC dhclient.
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ServerFixture.h"
#include "nodestatus/CNS2.h"
#include "nodestatus/NS2Packet.h"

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
        std::string out = ShellOutput(command);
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
        return ShellOutput(command);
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

// A bootptab entry that holds the server's own address (the PC was given a node's old
// address) is not handed to its node: two hosts would answer one address. The node is
// given a new one, which the table keeps.
TEST_F(BootpPeerTest, EntryHoldingTheServersAddressGetsANewOne) {
    Image(1000, "ionode.bin");
    WriteFile(tftpDir + "/bootptab", "node1: ha=02.49.58.00.00.21:ip=198.18.0.2\n");
    ASSERT_EQ(StartServer(1), 0u);
    EXPECT_EQ(Ask("02:49:58:00:00:21", "ionode.bin"),
              "yiaddr=198.18.0.101 siaddr=198.18.0.2 file=\\ionode.bin mask=255.255.255.0 "
              "router=198.18.0.1");
    server.Stop();
    EXPECT_NE(ReadFile(tftpDir + "/bootptab").find("ha=02.49.58.00.00.21:ip=198.18.0.101\n"),
              std::string::npos)
        << ReadFile(tftpDir + "/bootptab");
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

// Every running server answers every probe, and its answer is broadcast: a server that
// starts while another one starts hears the answers meant for that one. Only an answer to
// its own probe (its own address as client and as assigned address) stops its start.
TEST_F(BootpPeerTest, OnlyAnAnswerToItsOwnProbeStopsTheStart) {
    struct Case {
        const char* answeredFor;  // the probing server's address the answer carries
        uint32_t start;
    } cases[] = {
        {"198.18.0.3", 0},                       // another server's probe
        {"198.18.0.2", ADDRSRV_E_OTHER_SERVER},  // ours
    };
    for (const Case& c : cases) {
        std::atomic<bool> starting{true};
        std::thread answerer([&] {
            ASSERT_TRUE(hosts->Enter(1));
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            const int one = 1;
            setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
            setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, ixo::testsupport::NetHosts::kInterface,
                       static_cast<socklen_t>(strlen(ixo::testsupport::NetHosts::kInterface)));
            std::array<uint8_t, 300> reply{};
            reply[0] = 2;  // reply
            reply[1] = 1;
            reply[2] = 6;
            const uint32_t probing = htonl(HostOrder(c.answeredFor));
            const uint32_t answering = htonl(HostOrder(hosts->Address(1)));
            std::memcpy(&reply[12], &probing, 4);    // client address
            std::memcpy(&reply[16], &probing, 4);    // assigned address
            std::memcpy(&reply[20], &answering, 4);  // server address
            std::copy(kProbeMac.begin(), kProbeMac.end(), reply.begin() + 28);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(68);
            to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
            // Answers keep coming while the server's start-up window is open (it probes
            // every 100 ms for a second).
            while (starting) {
                sendto(s, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&to),
                       sizeof to);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            close(s);
        });
        const uint32_t result = StartServer(3);
        starting = false;
        answerer.join();
        EXPECT_EQ(result, c.start) << "answer to the probe of " << c.answeredFor;
        server.Stop();
    }
}

// The server's role travels in its node-status record: primary once nobody answered its
// probe in the start-up window, and stopped again when it stops, so that a backup server
// elsewhere sees it go and takes over.
TEST_F(BootpPeerTest, RoleInTheNodeStatusRecordFollowsTheServer) {
    class Engine : public CNS2 {
    public:
        Engine() : CNS2(0, NS2_PORT, NS2_GROUP, 0x3041, 1, "t", true, 0, 50) {}
        void OnNodeOnline(CNS2Node&) override {}
        void OnNodeOffline(CNS2Node&) override {}
        // The status word as the next packet carries it, bytes 32 to 35.
        std::vector<uint8_t> StatusBytes() {
            std::array<uint8_t, NS2_MAX_PACKET> b{};
            NS2BuildPacket(CopyOwnNode(), NS2Form::Regular, 3, 1, b);
            return std::vector<uint8_t>(b.begin() + 32, b.begin() + 36);
        }
    } engine;
    engine.SetStatusByte1(0x5A);
    auto reaches = [&](const std::vector<uint8_t>& bytes) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(10)))
            if (engine.StatusBytes() == bytes)
                return true;
        return false;
    };
    ASSERT_EQ(StartServer(3), 0u);
    server.SetNodeStatus(&engine);
    EXPECT_TRUE(reaches({0x00, 0x5A, 0x02, 0x00})) << "role 1, primary";
    server.Stop();
    EXPECT_TRUE(reaches({0x00, 0x5A, 0x00, 0x00})) << "role 0, stopped";
    server.SetNodeStatus(nullptr);
}

}  // namespace
}  // namespace addrserver::test
