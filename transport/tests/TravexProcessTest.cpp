// Client programs and Travex as real processes, started by activation, inside network
// namespaces: sharing a group across hosts, TCP between hosts framed by the header, the
// release of a killed client, the server's lifetime, and the registration.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "multiplexer/TravexInterface.h"
#include "multiplexer/TravexRegistration.h"
#include "os/KeyStore.h"
#include "os/Paths.h"
#include "os/UniqueFd.h"
#include "platform/XPortHeader.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/NetHosts.h"
#include "testsupport/PrivateMounts.h"
#include "testsupport/SocketAddress.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/TravexConnection.h"

namespace {

using ixo::testsupport::ChildProcess;
using ixo::testsupport::Ipv4Address;
using ixo::testsupport::NetHosts;
using ixo::testsupport::TravexTestEnv;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The probe, in host `host` (-1: this namespace), with the environment of `env`.
std::vector<std::string> Probe(const NetHosts* hosts, int host, const TravexTestEnv& env,
                               std::vector<std::string> args) {
    std::vector<std::string> argv;
    if (hosts != nullptr && host >= 0)
        argv = hosts->Exec(host);
    argv.push_back("env");
    for (const auto& v : env.Vars()) argv.push_back(v);
    argv.push_back((os::ProgramDir() / "xport_probe").string());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// How many messages a tcp-server saw on the connection from host 1; each must be of `size`.
int MessagesSeen(ChildProcess& server, std::size_t size) {
    // The application id the peer's own Travex gave it does not matter here.
    EXPECT_EQ(server.Expect("from ").substr(0, 15), "198.18.0.3 app ");
    const std::string expected = "msg " + std::to_string(size) + " ";
    int seen = 0;
    for (std::string l = server.ReadLine(500); !l.empty(); l = server.ReadLine(500)) {
        if (l.rfind("msg ", 0) != 0)
            continue;
        EXPECT_EQ(l.substr(0, expected.size()), expected);
        ++seen;
    }
    return seen;
}

TEST(TravexProcess, TwoClientsShareAGroupWithAnotherHost) {
    IXO_REQUIRE_NETNS();
    std::string error;
    auto hosts = NetHosts::Create(2, &error);
    ASSERT_TRUE(hosts) << error;
    TravexTestEnv env("mc", 300, false);
    const std::vector<std::string> peer{"mc-peer", "236.1.0.2", "46107"};
    ChildProcess a(Probe(hosts.get(), 0, env, peer));
    ASSERT_EQ(a.Expect("id "), "128");
    ASSERT_EQ(a.Expect("ready"), "");
    ChildProcess b(Probe(hosts.get(), 0, env, peer));
    ASSERT_EQ(b.Expect("id "), "129");
    ASSERT_EQ(b.Expect("ready"), "");

    // Host 1 sends one datagram to the group and listens on it.
    os::UniqueFd tx, rx;
    ASSERT_TRUE(hosts->RunIn(1, [&] {
        tx.reset(socket(AF_INET, SOCK_DGRAM, 0));
        in_addr ifa{};
        inet_pton(AF_INET, hosts->Address(1).c_str(), &ifa);
        setsockopt(tx.get(), IPPROTO_IP, IP_MULTICAST_IF, &ifa, sizeof ifa);
        rx.reset(socket(AF_INET, SOCK_DGRAM, 0));
        int one = 1;
        setsockopt(rx.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in any = Ipv4Address("0.0.0.0", 46107);
        bind(rx.get(), reinterpret_cast<sockaddr*>(&any), sizeof any);
        ip_mreq m{};
        inet_pton(AF_INET, "236.1.0.2", &m.imr_multiaddr);
        m.imr_interface = ifa;
        setsockopt(rx.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m);
    }));
    std::vector<std::uint8_t> d(XPORT_HEADER_LENGTH);
    XPortHeader h;
    h.protocol = 8;
    h.length = XPORT_HEADER_LENGTH + 5;
    h.Write(d.data());
    d.insert(d.end(), {'h', 'e', 'l', 'l', 'o'});
    sockaddr_in group = Ipv4Address("236.1.0.2", 46107);
    ASSERT_EQ(
        sendto(tx.get(), d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group),
        static_cast<ssize_t>(d.size()));
    EXPECT_EQ(a.Expect("got "), "198.18.0.3 hello");
    EXPECT_EQ(b.Expect("got "), "198.18.0.3 hello");

    // 128 sends through Travex: host 1 hears it, 129 gets it inside the PC, and so does
    // 128 itself; the copy that comes back from the network is dropped.
    a.WriteLine("send from128");
    // Its own copy may be printed before or after the send's result.
    std::set<std::string> said;
    for (int i = 0; i < 2; ++i) said.insert(a.ReadLine());
    EXPECT_EQ(said, (std::set<std::string>{"sent " + std::to_string(mux::MUX_S_OK),
                                           "got 198.18.0.2 from128"}));
    std::string heard;  // host 1 also hears its own "hello" come back first
    for (int i = 0; i < 2 && heard != "from128"; ++i) {
        pollfd p{rx.get(), POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 3000), 1);
        char buf[64];
        ssize_t n = recv(rx.get(), buf, sizeof buf, 0);
        ASSERT_GE(n, 12);
        heard.assign(buf + 12, static_cast<std::size_t>(n - 12));
    }
    EXPECT_EQ(heard, "from128");
    EXPECT_EQ(b.Expect("got "), "198.18.0.2 from128");
    EXPECT_EQ(a.ReadLine(200), "");
}

TEST(TravexProcess, TcpBetweenHostsReachesTheNamedClient) {
    IXO_REQUIRE_NETNS();
    std::string error;
    auto hosts = NetHosts::Create(2, &error);
    ASSERT_TRUE(hosts) << error;
    TravexTestEnv env0("tcp0", 300, false), env1("tcp1", 300, false);
    ChildProcess s128(Probe(hosts.get(), 0, env0, {"tcp-server", "36507"}));
    ASSERT_EQ(s128.Expect("id "), "128");
    ASSERT_EQ(s128.Expect("ready "), "36507");
    ChildProcess s129(Probe(hosts.get(), 0, env0, {"tcp-server", "36508"}));
    ASSERT_EQ(s129.Expect("id "), "129");
    ASSERT_EQ(s129.Expect("ready "), "36508");

    // Many small messages (coalesced by TCP) to 128; a few large ones (split) to 129.
    ChildProcess small(
        Probe(hosts.get(), 1, env1, {"tcp-client", "198.18.0.2", "36507", "128", "200", "40"}));
    ChildProcess large(
        Probe(hosts.get(), 1, env1, {"tcp-client", "198.18.0.2", "36508", "129", "3", "70000"}));
    EXPECT_EQ(small.Expect("connected"), "");
    EXPECT_EQ(large.Expect("connected"), "");
    EXPECT_EQ(small.Expect("echoed ", 10000), "200");
    EXPECT_EQ(large.Expect("echoed ", 10000), "3");
    EXPECT_EQ(small.Wait(5000), 0);
    EXPECT_EQ(large.Wait(5000), 0);

    EXPECT_EQ(MessagesSeen(s128, 40), 200);
    EXPECT_EQ(MessagesSeen(s129, 70000), 3);
}

TEST(TravexProcess, ConnectionsOneAfterAnotherToAServerOfTheSameTravexAllWork) {
    IXO_REQUIRE_NETNS();
    // A host of its own, whose one card is the PC's address: the test's own namespace may
    // still have another test's bridge up, whose address Travex would take for the PC's.
    std::string error;
    auto hosts = NetHosts::Create(1, &error);
    ASSERT_TRUE(hosts) << error;
    TravexTestEnv env("row", 300, false);
    ChildProcess server(Probe(hosts.get(), 0, env, {"tcp-server", "36507"}));
    ASSERT_EQ(server.Expect("id "), "128");
    ASSERT_EQ(server.Expect("ready "), "36507");
    // Each client connects inside the PC, is echoed and closes before the next comes.
    for (int i = 0; i < 10; ++i) {
        ChildProcess client(Probe(hosts.get(), 0, env,
                                  {"tcp-client", hosts->Address(0), "36507", "128", "3", "40"}));
        EXPECT_EQ(client.Expect("echoed ", 5000), "3") << i;
        EXPECT_EQ(client.Wait(5000), 0) << i;
    }
}

// An mc-peer sends `text` to its group and gets its own copy back through Travex.
bool SendsAndGetsBack(ChildProcess& peer, const std::string& text) {
    peer.WriteLine("send " + text);
    bool sent = false, got = false;
    for (int i = 0; i < 2; ++i) {
        const std::string line = peer.ReadLine();
        sent = sent || line == "sent " + std::to_string(mux::MUX_S_OK);
        got = got || (line.starts_with("got ") && line.ends_with(" " + text));
    }
    return sent && got;
}

// Takes every page of /dev/shm with the file /dev/shm/filler; false when it stopped short.
bool FillSharedFolder() {
    os::UniqueFd filler(open("/dev/shm/filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const std::vector<char> page(4096, 'x');
    while (write(filler.get(), page.data(), page.size()) > 0) {
    }
    return errno == ENOSPC;
}

// The named objects of the test's Travex and its clients whose names hold `part`.
int SharedFiles(const TravexTestEnv& env, const std::string& part) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(env.ObjectsDir()))
        n += e.path().filename().string().find(part) != std::string::npos;
    return n;
}

TEST(TravexProcess, AFullSharedMemoryFolderFailsTheCallAndTravexGoesOn) {
    IXO_REQUIRE_NETNS();
    ixo::testsupport::PrivateMounts mounts;
    IXO_REQUIRE_MOUNT(mounts, mounts.Tmpfs("/dev/shm", "size=4m,mode=1777"));
    TravexTestEnv env("full", 300, false);
    const std::vector<std::string> peer{"mc-peer", "236.1.0.2", "46107"};
    ChildProcess a(Probe(nullptr, -1, env, peer));
    ASSERT_EQ(a.Expect("id "), "128");
    ASSERT_EQ(a.Expect("ready"), "");
    EXPECT_TRUE(SendsAndGetsBack(a, "before"));  // its send mapping is made
    const pid_t server = env.ServerPid();
    ASSERT_TRUE(FillSharedFolder());
    // No room for a new client's queues: its startup fails, and nothing of it is left.
    ChildProcess b(Probe(nullptr, -1, env, peer));
    EXPECT_EQ(b.Expect("failed "), "83E80056");  // MUX_E_CLIENT_SETUP
    EXPECT_EQ(b.Wait(5000), 1);
    EXPECT_EQ(env.ServerPid(), server);
    EXPECT_EQ(SharedFiles(env, "TravexTCPQueue"), 1);
    EXPECT_EQ(SharedFiles(env, "TravexMCQueue"), 1);
    EXPECT_TRUE(SendsAndGetsBack(a, "full"));
    // Room again: the next client is served.
    std::filesystem::remove("/dev/shm/filler");
    ChildProcess c(Probe(nullptr, -1, env, peer));
    EXPECT_NE(c.Expect("id "), "");
    EXPECT_EQ(c.Expect("ready"), "");
}

// A TCP send whose bytes find no room in shared memory fails alone: the connection stays at
// both ends, and the next send, once there is room again, is echoed.
TEST(TravexProcess, ASendWithNoRoomInSharedMemoryFailsAndTheConnectionStays) {
    IXO_REQUIRE_NETNS();
    ixo::testsupport::PrivateMounts mounts;
    IXO_REQUIRE_MOUNT(mounts, mounts.Tmpfs("/dev/shm", "size=4m,mode=1777"));
    TravexTestEnv env("talk", 300, false);
    ChildProcess server(Probe(nullptr, -1, env, {"tcp-server", "36509"}));
    ASSERT_EQ(server.Expect("id "), "128");
    ASSERT_EQ(server.Expect("ready "), "36509");
    ChildProcess client(Probe(nullptr, -1, env, {"tcp-talk", "127.0.0.1", "36509", "128"}));
    ASSERT_EQ(client.Expect("id "), "129");
    ASSERT_EQ(client.Expect("connected"), "");
    client.WriteLine("send 100");
    EXPECT_EQ(client.ReadLine(), "sent 03E80000");
    EXPECT_EQ(client.ReadLine(), "echoed 100");
    // A send larger than the client's mapping finds no page.
    ASSERT_TRUE(FillSharedFolder());
    client.WriteLine("send 8000");
    EXPECT_EQ(client.ReadLine(), "sent 8007000E");  // E_OUTOFMEMORY
    std::filesystem::remove("/dev/shm/filler");
    client.WriteLine("send 8000");
    EXPECT_EQ(client.ReadLine(), "sent 03E80000");
    EXPECT_EQ(client.ReadLine(), "echoed 8000");
    EXPECT_FALSE(server.Expect("msg 8000 ").empty());
    EXPECT_EQ(server.Output().find("closed"), std::string::npos) << server.Output();
    client.CloseInput();
    EXPECT_EQ(client.Wait(5000), 0);
}

// The names in the objects folder that belong to the clients `ids`: their events, queues
// and receive or multicast send mappings (all three-digit ids, so no name is another's).
std::vector<std::string> ObjectsOf(const TravexTestEnv& env, const std::vector<std::string>& ids) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(env.ObjectsDir(), ec)) {
        const std::string name = e.path().filename().string();
        for (const std::string& id : ids)
            for (const char* object : {"TCPPacketArrived", "MCPacketArrived", "TravexTCPQueue",
                                       "TravexMCQueue", "TCPGet", "MCGet", "MCSend"})
                if (name.find("." + std::string(object) + id) != std::string::npos)
                    found.push_back(name);
    }
    return found;
}

// Clients of one Travex talk to a server of the same Travex, which pushes its answers
// straight into their queues, and are killed while their connections are open. The server
// is never to send to them again (its keep-alive waits a minute), yet what it mapped of
// them goes as soon as Travex has let them go, while it runs on and serves the next one.
TEST(TravexProcess, KilledClientsOfALocalServerLeaveNoObjectsWhileTheServerRuns) {
    IXO_REQUIRE_NETNS();
    TravexTestEnv env("dead", 300, false);
    ChildProcess server(Probe(nullptr, -1, env, {"tcp-server", "36510", "60000"}));
    ASSERT_EQ(server.Expect("id "), "128");
    ASSERT_EQ(server.Expect("ready "), "36510");
    constexpr int kKilled = 30;
    const std::vector<std::string> talk{"tcp-talk", "127.0.0.1", "36510", "128"};
    std::vector<std::unique_ptr<ChildProcess>> clients;
    std::vector<std::string> ids;
    for (int i = 0; i < kKilled; ++i) {
        clients.push_back(std::make_unique<ChildProcess>(Probe(nullptr, -1, env, talk)));
        ids.push_back(clients.back()->Expect("id "));
        ASSERT_EQ(ids.back().size(), 3u) << clients.back()->Output();
        ASSERT_EQ(clients.back()->Expect("connected"), "");
        clients.back()->WriteLine("send 100");
        ASSERT_EQ(clients.back()->ReadLine(), "sent 03E80000");
        ASSERT_EQ(clients.back()->ReadLine(), "echoed 100");
    }
    ASSERT_GE(ObjectsOf(env, ids).size(), 4u * kKilled);

    // Every removal is told, so the wait below wakes on the clean-up.
    os::UniqueFd removals(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_GE(removals.get(), 0);
    ASSERT_GE(inotify_add_watch(removals.get(), env.ObjectsDir().c_str(), IN_DELETE), 0);
    for (auto& client : clients) client->Kill(SIGKILL);
    for (auto& client : clients) EXPECT_EQ(client->Wait(5000), 128 + SIGKILL);
    const auto until = Clock::now() + 10s;
    std::vector<std::string> left;
    while (!(left = ObjectsOf(env, ids)).empty()) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        pollfd p{removals.get(), POLLIN, 0};
        if (wait.count() <= 0 || poll(&p, 1, static_cast<int>(wait.count())) != 1)
            break;
        char events[4096];
        while (read(removals.get(), events, sizeof events) > 0) {
        }
    }
    EXPECT_TRUE(left.empty()) << left.size() << " left, the first " << left.front();
    EXPECT_TRUE(server.Running());

    ChildProcess next(Probe(nullptr, -1, env, talk));
    ASSERT_EQ(next.Expect("connected"), "") << next.Output();
    next.WriteLine("send 100");
    EXPECT_EQ(next.ReadLine(), "sent 03E80000");
    EXPECT_EQ(next.ReadLine(), "echoed 100");
}

// Runs `body` as another user ("nobody") in a process of its own; its exit code.
int AsAnotherUser(const std::function<int()>& body) {
    const pid_t other = fork();
    if (other == 0)
        _exit(setgid(65534) == 0 && setuid(65534) == 0 ? body() : 100);
    int status = 0;
    if (waitpid(other, &status, 0) != other || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Another user's file fills the folder every user's shared objects are in: a new client
// cannot be set up, and its message says which folder is full and whose file fills it, as
// the folder and the file tell it to anyone who looks.
TEST(TravexProcess, ANewClientNamesTheFullFolderAndTheOtherUsersFile) {
    IXO_REQUIRE_NETNS();
    ASSERT_EQ(geteuid(), 0u) << "the second user is made by setuid";
    ixo::testsupport::PrivateMounts mounts;
    IXO_REQUIRE_MOUNT(mounts, mounts.Tmpfs("/dev/shm", "size=4m,mode=1777"));
    TravexTestEnv env("fill", 300, false);
    const std::vector<std::string> peer{"mc-peer", "236.1.0.2", "46107"};
    ChildProcess a(Probe(nullptr, -1, env, peer));
    ASSERT_EQ(a.Expect("id "), "128");
    ASSERT_EQ(a.Expect("ready"), "");
    ASSERT_EQ(AsAnotherUser([] { return FillSharedFolder() ? 0 : 1; }), 0);
    struct statvfs room {};
    struct stat filler {};
    ASSERT_EQ(statvfs("/dev/shm", &room), 0);
    ASSERT_EQ(stat("/dev/shm/filler", &filler), 0);
    const std::string expected = "Travex could not make this client's queues: /dev/shm is full (" +
                                 std::to_string(room.f_bavail * room.f_frsize) +
                                 " of 4194304 bytes free); its largest " +
                                 "file is /dev/shm/filler (" +
                                 std::to_string(filler.st_blocks * 512) + " bytes), of user nobody";

    std::vector<std::string> argv{"sh", "-c", "exec \"$@\" 2>&1", "sh"};
    for (const std::string& arg : Probe(nullptr, -1, env, peer)) argv.push_back(arg);
    ChildProcess b(argv);
    EXPECT_EQ(b.Expect("transport: "), expected) << b.Output();
    EXPECT_EQ(b.Expect("failed "), "83E80056");
    EXPECT_EQ(b.Wait(5000), 1);
    std::filesystem::remove("/dev/shm/filler");
    EXPECT_TRUE(SendsAndGetsBack(a, "still"));
}

// The names of the named objects that a test's clients 128 and 129 have or will have.
std::vector<std::string> ClientObjectNames(const TravexTestEnv& env) {
    const std::string scope = env.Dir().filename().string().substr(4);  // after "ixo-"
    std::vector<std::string> names;
    for (const char* event :
         {"TravexTCPPacketProcessed", "TravexMCPacketProcessed", "TCPPacketArrived128",
          "MCPacketArrived128", "TCPPacketArrived129", "MCPacketArrived129"})
        names.push_back("event-" + scope + "." + event);
    for (const char* mapping : {"TravexTCPQueue129", "TravexMCQueue129", "MCSend1291", "MCGet1291",
                                "TCPSend1291", "TCPGet1291"})
        names.push_back("shm-" + scope + "." + mapping);
    return names;
}

// Another user lists every folder it can see and makes every name it has seen or can work
// out from them, inside the user's folders and beside them: it learns nothing it could use,
// and the user's clients, the running one and the next, work on.
TEST(TravexProcess, AnotherUserCanNeitherListNorMakeTheUsersObjects) {
    IXO_REQUIRE_NETNS();
    ASSERT_EQ(geteuid(), 0u) << "the second user is made by setuid";
    ixo::testsupport::PrivateMounts mounts;
    IXO_REQUIRE_MOUNT(mounts, mounts.Tmpfs("/dev/shm", "mode=1777"));
    TravexTestEnv env("other", 300, false);
    const std::vector<std::string> peer{"mc-peer", "236.1.0.2", "46107"};
    ChildProcess a(Probe(nullptr, -1, env, peer));
    ASSERT_EQ(a.Expect("id "), "128");
    ASSERT_EQ(a.Expect("ready"), "");
    ASSERT_FALSE(env.ObjectsDir().empty());
    const std::vector<std::string> objects = ClientObjectNames(env);
    const std::string runtime = (env.Dir() / "run" / "ixo").string();

    // Its exit code: 1 a name listed in a folder of the user's, 2 a name made in one, 4 the
    // key read, 8 nothing seen in /dev/shm at all (the test would prove nothing).
    const int got = AsAnotherUser([&] {
        int result = 8;
        std::vector<std::string> seen;
        if (DIR* shm = opendir("/dev/shm")) {
            while (const dirent* e = readdir(shm))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    seen.emplace_back(e->d_name);
            closedir(shm);
        }
        for (const std::string& name : seen) {
            result &= ~8;
            const std::string path = "/dev/shm/" + name;
            for (const std::string& folder : {path, runtime}) {
                if (DIR* d = opendir(folder.c_str())) {
                    while (const dirent* e = readdir(d))
                        result |=
                            std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0
                                ? 1
                                : 0;
                    closedir(d);
                }
            }
            for (const std::string& object : objects) {
                if (open((path + "/" + object).c_str(), O_RDWR | O_CREAT | O_EXCL, 0666) >= 0)
                    result |= 2;
                // Beside it, under every prefix of its name that ends a word ("ixo-0-...-").
                for (size_t dash = name.find('-'); dash != std::string::npos;
                     dash = name.find('-', dash + 1))
                    (void)open(("/dev/shm/" + name.substr(0, dash + 1) + object).c_str(),
                               O_RDWR | O_CREAT | O_EXCL, 0666);
            }
        }
        if (open((runtime + "/objects.key").c_str(), O_RDONLY) >= 0)
            result |= 4;
        return result;
    });
    EXPECT_EQ(got, 0);

    EXPECT_TRUE(SendsAndGetsBack(a, "first"));
    ChildProcess b(Probe(nullptr, -1, env, peer));
    EXPECT_EQ(b.Expect("id "), "129") << b.Output();
    EXPECT_EQ(b.Expect("ready"), "");
    EXPECT_TRUE(SendsAndGetsBack(b, "second"));
}

// Names another user made first, while the user's folders were not there: the objects
// folder (its name seen before a restart) and the runtime folder in /tmp. The user moves to
// a folder of its own and works as before; nothing of the user's lands in the other's.
TEST(TravexProcess, FoldersThatAnotherUserMadeFirstDoNotLockTheUserOut) {
    IXO_REQUIRE_NETNS();
    ASSERT_EQ(geteuid(), 0u) << "the second user is made by setuid";
    ixo::testsupport::PrivateMounts mounts;
    IXO_REQUIRE_MOUNT(mounts,
                      mounts.Tmpfs("/dev/shm", "mode=1777") && mounts.Tmpfs("/tmp", "mode=1777"));
    const std::vector<std::string> peer{"mc-peer", "236.1.0.2", "46107"};
    {
        TravexTestEnv env("other", 300, false);
        std::filesystem::path taken;
        {
            ChildProcess a(Probe(nullptr, -1, env, peer));
            ASSERT_EQ(a.Expect("id "), "128");
            ASSERT_EQ(a.Expect("ready"), "");
            taken = env.ObjectsDir();
            a.CloseInput();
            EXPECT_EQ(a.Wait(5000), 0);
            env.Stop();
        }
        std::filesystem::remove_all(taken);  // as a restart empties /dev/shm
        ASSERT_EQ(AsAnotherUser([&] {
                      return mkdir(taken.c_str(), 0777) == 0 && chmod(taken.c_str(), 0777) == 0 ? 0
                                                                                                : 1;
                  }),
                  0);
        ChildProcess a(Probe(nullptr, -1, env, peer));
        EXPECT_EQ(a.Expect("id "), "128") << a.Output();
        EXPECT_EQ(a.Expect("ready"), "");
        EXPECT_TRUE(SendsAndGetsBack(a, "moved"));
        EXPECT_NE(env.ObjectsDir(), taken);
        EXPECT_TRUE(std::filesystem::is_empty(taken));
    }
    {
        // No XDG_RUNTIME_DIR: /tmp/ixo-0, which "nobody" has made, open to all.
        TravexTestEnv env("other", 300, false);
        ASSERT_EQ(AsAnotherUser([] {
                      return mkdir("/tmp/ixo-0", 0777) == 0 && chmod("/tmp/ixo-0", 0777) == 0 ? 0
                                                                                              : 1;
                  }),
                  0);
        std::vector<std::string> argv{"env", "-u", "XDG_RUNTIME_DIR", "HOME=" + env.Dir().string()};
        for (const std::string& v : env.Vars())
            if (!v.starts_with("XDG_RUN"))
                argv.push_back(v);
        argv.insert(argv.end(),
                    {(os::ProgramDir() / "xport_probe").string(), "mc-peer", "236.1.0.2", "46107"});
        ChildProcess a(argv);
        EXPECT_EQ(a.Expect("id "), "128") << a.Output();
        EXPECT_EQ(a.Expect("ready"), "");
        EXPECT_TRUE(SendsAndGetsBack(a, "mine"));
        a.CloseInput();
        EXPECT_EQ(a.Wait(5000), 0);
        EXPECT_TRUE(std::filesystem::is_empty("/tmp/ixo-0"));
    }
}

// A service account: no XDG_RUNTIME_DIR and no home. Another user made /tmp/ixo-0 first,
// and beside it a folder and a link under the name the user's own folder will have, but for
// its last part. The user's server and clients meet in a folder of their own all the same;
// nothing lands in the other's folders or behind the link. A user who cannot make any
// folder is told what to set.
TEST(TravexProcess, WithoutAHomeAnotherUsersTmpFolderDoesNotLockTheUserOut) {
    IXO_REQUIRE_NETNS();
    ASSERT_EQ(geteuid(), 0u) << "the second user is made by setuid";
    ixo::testsupport::PrivateMounts mounts;
    IXO_REQUIRE_MOUNT(mounts,
                      mounts.Tmpfs("/dev/shm", "mode=1777") && mounts.Tmpfs("/tmp", "mode=1777"));
    TravexTestEnv env("nohome", 300, false);
    ASSERT_EQ(mkdir("/tmp/rootonly", 0700), 0);
    ASSERT_EQ(AsAnotherUser([] {
                  return mkdir("/tmp/ixo-0", 0700) == 0 && mkdir("/tmp/ixo-0-aaaaaa", 0700) == 0 &&
                                 symlink("/tmp/rootonly", "/tmp/ixo-0-000000") == 0
                             ? 0
                             : 1;
              }),
              0);
    std::vector<std::string> argv{
        "env", "-u", "XDG_RUNTIME_DIR", "-u", "XDG_CACHE_HOME", "HOME=/nonexistent"};
    for (const std::string& v : env.Vars())
        if (!v.starts_with("XDG_RUN"))
            argv.push_back(v);
    argv.insert(argv.end(),
                {(os::ProgramDir() / "xport_probe").string(), "mc-peer", "236.1.0.2", "46107"});
    ChildProcess a(argv);
    ASSERT_EQ(a.Expect("id "), "128") << a.Output();
    ASSERT_EQ(a.Expect("ready"), "");
    ChildProcess b(argv);
    EXPECT_EQ(b.Expect("id "), "129") << "the same Travex serves both";
    EXPECT_EQ(b.Expect("ready"), "");
    EXPECT_TRUE(SendsAndGetsBack(b, "mine"));
    std::vector<std::string> own;
    for (const auto& e : std::filesystem::directory_iterator("/tmp")) {
        struct stat info {};
        const std::string name = e.path().filename().string();
        if (name.starts_with("ixo-0-") && lstat(e.path().c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode) && info.st_uid == 0) {
            EXPECT_EQ(info.st_mode & 0777, 0700u) << name;
            EXPECT_TRUE(std::filesystem::exists(e.path() / "travex.sock")) << name;
            own.push_back(name);
        }
    }
    EXPECT_EQ(own.size(), 1u);
    for (const char* others : {"/tmp/ixo-0", "/tmp/ixo-0-aaaaaa", "/tmp/rootonly"})
        EXPECT_TRUE(std::filesystem::is_empty(others)) << others;
    for (ChildProcess* p : {&a, &b}) {
        p->CloseInput();
        EXPECT_EQ(p->Wait(5000), 0);
    }

    // No folder can be made in /tmp either: the message names the variable to set.
    ASSERT_EQ(chmod("/tmp", 0755), 0);
    EXPECT_EQ(AsAnotherUser([] {
                  unsetenv("XDG_RUNTIME_DIR");
                  unsetenv("XDG_CACHE_HOME");
                  setenv("HOME", "/nonexistent", 1);
                  std::string error;
                  return !xport::TravexConnection::Connect({}, error) &&
                                 error.find("set XDG_RUNTIME_DIR") != std::string::npos
                             ? 0
                             : 1;
              }),
              0);
    chmod("/tmp", 01777);
}

TEST(TravexProcess, KilledClientIsReleasedAndTravexEndsFiveSecondsAfterTheLast) {
    IXO_REQUIRE_NETNS();
    std::string error;
    auto hosts = NetHosts::Create(1, &error);
    ASSERT_TRUE(hosts) << error;
    TravexTestEnv env("kill", -1, false);  // the real lifetime
    auto holder = std::make_unique<ChildProcess>(Probe(hosts.get(), 0, env, {"hold", "9"}));
    ASSERT_EQ(holder->Expect("id "), "9");
    ASSERT_EQ(holder->Expect("ready"), "");
    {
        ChildProcess same(Probe(hosts.get(), 0, env, {"hold", "9"}));
        EXPECT_EQ(same.Expect("failed "), "83E80072");  // the id is in use
        ChildProcess other(Probe(hosts.get(), 0, env, {"hold", "10"}));
        EXPECT_EQ(other.Expect("id "), "10");
        EXPECT_EQ(other.Wait(5000), 2);  // its TCP point's port is taken
    }
    holder->Kill(SIGKILL);
    EXPECT_EQ(holder->Wait(2000), 128 + SIGKILL);
    // Its id, its group and its TCP point are free again.
    ChildProcess again(Probe(hosts.get(), 0, env, {"hold", "10"}));
    EXPECT_EQ(again.Expect("id "), "10");
    EXPECT_EQ(again.Expect("ready"), "");
    ChildProcess nine(Probe(hosts.get(), 0, env, {"hold", "9"}));
    EXPECT_EQ(nine.Expect("id "), "9");
    pid_t server = env.ServerPid();
    ASSERT_NE(server, 0);
    again.Kill(SIGKILL);
    nine.Kill(SIGKILL);
    again.Wait(2000);
    nine.Wait(2000);
    auto gone = Clock::now();
    ASSERT_TRUE(env.WaitServerGone(9000));
    auto lived = Clock::now() - gone;
    EXPECT_GE(lived, 4500ms);
    EXPECT_LE(lived, 6500ms);
}

TEST(TravexProcess, ClientBackWithinTheLingerKeepsTheServer) {
    IXO_REQUIRE_NETNS();
    // The linger is long beside the time a loaded sanitizer build takes to start the next
    // client: the test is whether Travex stays, not how fast a process starts.
    TravexTestEnv env("back", 4000, false);
    pid_t first;
    {
        ChildProcess a(Probe(nullptr, -1, env, {"mc-peer", "236.1.0.2", "46107"}));
        ASSERT_EQ(a.Expect("id "), "128");
        first = env.ServerPid();
        ASSERT_NE(first, 0);
        // It quits and has ended: its registration was given up by a call Travex
        // answered, and the end of the process closed its connection, which Travex's
        // reader of that connection waits on. Its last client gone, Travex lingers.
        a.CloseInput();
        ASSERT_EQ(a.Wait(5000), 0);
    }
    ChildProcess b(Probe(nullptr, -1, env, {"mc-peer", "236.1.0.2", "46107"}));
    ASSERT_EQ(b.Expect("id "), "129");  // the same engine counts on
    EXPECT_EQ(env.ServerPid(), first);
    b.CloseInput();
    EXPECT_EQ(b.Wait(3000), 0);
    EXPECT_TRUE(env.WaitServerGone(7000));
}

TEST(TravexProcess, RegServerInAnyCaseRecordsTheProgramThatClientsStart) {
    IXO_REQUIRE_NETNS();
    TravexTestEnv env("reg", 200, true);
    std::filesystem::path copy = env.Dir() / "registered-travex";
    std::filesystem::copy_file(os::ProgramDir() / "travex", copy);
    for (const char* form : {"REGSERVER", "-regserver", "/RegServer"}) {
        ChildProcess r({copy.string(), form});
        EXPECT_EQ(r.Wait(5000), 0) << form;
        EXPECT_EQ(mux::RegisteredTravex(), copy) << form;
        ChildProcess u({copy.string(), "/unregserver"});
        EXPECT_EQ(u.Wait(5000), 0);
        EXPECT_TRUE(mux::RegisteredTravex().empty());
    }
    ChildProcess r({copy.string(), "-RegServer"});
    ASSERT_EQ(r.Wait(5000), 0);
    ChildProcess client(Probe(nullptr, -1, env, {"mc-peer", "236.1.0.2", "46107"}));
    ASSERT_EQ(client.Expect("id "), "128");
    pid_t server = env.ServerPid();
    ASSERT_NE(server, 0);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(server) + "/exe"), copy);
}

}  // namespace
