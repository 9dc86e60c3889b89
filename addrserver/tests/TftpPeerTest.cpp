// The TFTP server on a real socket, fetched from by curl, the TFTP clients of tftp-hpa and
// atftp, and by hand-made packets.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <thread>

#include "ServerFixture.h"

namespace addrserver::test {
namespace {

using Bytes = std::vector<uint8_t>;

class TftpPeerTest : public ServerFixture {
protected:
    std::string Url(const std::string& name) const {
        return "tftp://" + hosts->Address(0) + "/" + name;
    }
    int Curl(const std::string& name, const std::string& out, const std::string& extra = "") {
        return ixo::testsupport::RunShell("curl -s --tftp-no-options --connect-timeout 5 -m 30 " +
                                          extra + " -o " + out + " '" + Url(name) + "'");
    }
};

// A UDP client bound to one of the test side's addresses.
class Client {
public:
    explicit Client(const std::string& address) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(HostOrder(address));
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    ~Client() { ::close(fd_); }
    bool Bound() const { return bound_; }
    void Send(const std::string& to, const Bytes& packet) {
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(69);
        dst.sin_addr.s_addr = htonl(HostOrder(to));
        ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&dst),
                 sizeof dst);
    }
    Bytes Receive(int ms = 2000) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return {};
        Bytes b(1500);
        ssize_t n = ::recv(fd_, b.data(), b.size(), 0);
        b.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return b;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

Bytes ReadRequest(const std::string& name) {
    Bytes b = {0, 1};
    b.insert(b.end(), name.begin(), name.end());
    for (char c : std::string("\0octet\0", 7)) b.push_back(static_cast<uint8_t>(c));
    return b;
}

Bytes Ack(uint16_t block) {
    return {0, 4, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
}

Bytes Error(uint16_t code, const std::string& text) {
    Bytes b = {0, 5, 0, static_cast<uint8_t>(code)};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return b;
}

TEST_F(TftpPeerTest, CurlFetchesImagesByteExact) {
    std::map<std::string, std::string> images;
    for (size_t size : {0, 511, 512, 513, 100000}) {
        std::string name = "img" + std::to_string(size) + ".bin";
        images[name] = Image(size, name);
    }
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    for (const auto& [name, bytes] : images) {
        const std::string out = dir + "/got-" + name;
        ASSERT_EQ(Curl(name, out), 0) << name;
        EXPECT_EQ(ReadFile(out), bytes) << name;
    }
}

// The host's message window hears of the TFTP side as it works: the thread's start, each
// session's creation and its completion, each under its own code.
TEST_F(TftpPeerTest, TheHostHearsOfTheThreadAndEachTransfer) {
    const std::string image = Image(700, "ionode.bin");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    EXPECT_TRUE(host.notice.Await([&] { return host.Has(0x2A000000, "Tftp: Server started"); }));
    ASSERT_EQ(Curl("ionode.bin", dir + "/got"), 0);
    EXPECT_EQ(ReadFile(dir + "/got"), image);
    EXPECT_TRUE(host.notice.Await(
        [&] { return host.Has(0x2E000000, "Creating Tftp Session 198.18.0.1"); }));
    EXPECT_TRUE(host.notice.Await(
        [&] { return host.Has(0x28000000, "Tftp Session 198.18.0.1 Complete"); }));
}

TEST_F(TftpPeerTest, PathEscapeGetsFileNotFound) {
    Image(100, "ionode.bin");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    // curl reports the server's "file not found" as error 68.
    EXPECT_EQ(Curl("../../etc/passwd", dir + "/escaped", "--path-as-is"), 68);
    Client client(ixo::testsupport::NetHosts::SelfAddress());
    client.Send(hosts->Address(0), ReadRequest("../../etc/passwd"));
    EXPECT_EQ(client.Receive(), Error(1, "File not found"));
    // The directory parts go; the image itself is served.
    EXPECT_EQ(Curl("nodes/../ionode.bin", dir + "/ionode", "--path-as-is"), 0);
}

// The server runs as root: a link in its folder must not hand out a file that only root may
// read, wherever the link points, and nothing but a regular file of the folder is served.
TEST_F(TftpPeerTest, LinksAndNonRegularFilesGetFileNotFound) {
    const std::string secret = dir + "/private/rootonly.txt";
    std::filesystem::create_directory(dir + "/private");
    WriteFile(secret, "root only\n");
    ::chmod((dir + "/private").c_str(), 0700);
    ::chmod(secret.c_str(), 0600);
    const std::string inside = Image(700, "real.bin");
    std::filesystem::create_symlink("../private/rootonly.txt", tftpDir + "/vidnode.bin");
    std::filesystem::create_symlink(secret, tftpDir + "/ionode.bin");
    std::filesystem::create_symlink("real.bin", tftpDir + "/dmxnode.bin");
    std::filesystem::create_directory(tftpDir + "/folder.bin");
    ASSERT_EQ(::mkfifo((tftpDir + "/deskfp.bin").c_str(), 0600), 0);
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);

    for (const char* name : {"vidnode.bin", "ionode.bin", "dmxnode.bin", "folder.bin"})
        EXPECT_EQ(Curl(name, dir + "/got", "--path-as-is"), 68) << name;
    Client client(ixo::testsupport::NetHosts::SelfAddress());
    client.Send(hosts->Address(0), ReadRequest("deskfp.bin"));
    EXPECT_EQ(client.Receive(), Error(1, "File not found"));
    // Should the server be waiting for a writer of the FIFO, this lets it go.
    ::close(::open((tftpDir + "/deskfp.bin").c_str(), O_WRONLY | O_NONBLOCK));
    client.Send(hosts->Address(0), ReadRequest("vidnode.bin"));
    EXPECT_EQ(client.Receive(), Error(1, "File not found"));

    ASSERT_EQ(Curl("real.bin", dir + "/real"), 0);
    EXPECT_EQ(ReadFile(dir + "/real"), inside);
}

TEST_F(TftpPeerTest, RepeatedAckResendsTheBlock) {
    std::string image = Image(2000, "ionode.bin");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    Client client(ixo::testsupport::NetHosts::SelfAddress());
    client.Send(hosts->Address(0), ReadRequest("ionode.bin"));
    Bytes first = client.Receive();
    ASSERT_EQ(first.size(), 516u);
    client.Send(hosts->Address(0), Ack(1));
    Bytes second = client.Receive();
    ASSERT_EQ(second.size(), 516u);
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 4), (Bytes{0, 3, 0, 2}));
    EXPECT_EQ(std::string(second.begin() + 4, second.end()), image.substr(512, 512));
    client.Send(hosts->Address(0), Ack(1));
    EXPECT_EQ(client.Receive(), second);
}

TEST_F(TftpPeerTest, ThirtyThirdSessionGetsTheServersError) {
    Image(5000, "ionode.bin");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 33; ++i) {
        const std::string address = "198.18.0." + std::to_string(100 + i);
        ASSERT_EQ(ixo::testsupport::RunShell("ip addr add " + address + "/24 dev " +
                                             ixo::testsupport::NetHosts::kSelfInterface),
                  0);
        clients.push_back(std::make_unique<Client>(address));
        ASSERT_TRUE(clients.back()->Bound());
    }
    for (int i = 0; i < 32; ++i) {
        clients[i]->Send(hosts->Address(0), ReadRequest("ionode.bin"));
        EXPECT_EQ(clients[i]->Receive().size(), 516u) << i;
    }
    clients[32]->Send(hosts->Address(0), ReadRequest("ionode.bin"));
    EXPECT_EQ(clients[32]->Receive(), Error(3, "Server max sessions open"));
}

// Ten transfers by the tftp-hpa client and ten by atftp at once, all from one host: each
// gets its own session (address and port) and its own file, byte for byte.
TEST_F(TftpPeerTest, TwentyParallelTransfersFromOneHostAreByteExact) {
    std::map<std::string, std::string> images;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "par" + std::to_string(i) + ".bin";
        images[name] = Image(40000 + 517 * i, name);
    }
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    const std::string server = hosts->Address(0);
    std::string script;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "par" + std::to_string(i) + ".bin";
        const std::string out = dir + "/got-" + name;
        script += i % 2 == 0 ? "timeout 30 tftp -m binary " + server + " -c get " + name + " " + out
                             : "timeout 30 atftp -g -r " + name + " -l " + out + " " + server;
        script += " >/dev/null 2>&1 & ";
    }
    ASSERT_EQ(ixo::testsupport::RunShell(script + "wait"), 0);
    for (const auto& [name, bytes] : images)
        EXPECT_EQ(ReadFile(dir + "/got-" + name), bytes) << name;
}

// An error packet is never answered: two servers that answer what they do not understand
// would otherwise keep each other busy for ever after one forged datagram.
TEST_F(TftpPeerTest, ErrorPacketsGetNoAnswer) {
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    Client client(ixo::testsupport::NetHosts::SelfAddress());
    for (const Bytes& e : {Error(0, "Invalid frame received"), Error(4, "x"), Bytes{0, 5}}) {
        client.Send(hosts->Address(0), e);
        EXPECT_TRUE(client.Receive(300).empty());
    }
    client.Send(hosts->Address(0), Bytes{0, 3, 0, 1});  // other unknown packets still are
    EXPECT_EQ(client.Receive(), Error(0, "Invalid frame received"));
}

// Block numbers are 16 bits: a larger image is refused with a text that says so.
TEST_F(TftpPeerTest, TooLargeAFileIsRefusedByName) {
    const std::string path = tftpDir + "/huge.bin";
    Image(0, "huge.bin");
    std::filesystem::resize_file(path, 65535 * 512);
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    const std::string out = ShellOutput("timeout 10 tftp -m binary " + hosts->Address(0) +
                                        " -c get huge.bin " + dir + "/huge 2>&1");
    EXPECT_NE(out.find("file too large for TFTP"), std::string::npos) << out;
}

// The address server's own tables share the folder, and are not served.
TEST_F(TftpPeerTest, BootptabIsNotServed) {
    WriteFile(tftpDir + "/bootptab", "node1: ha=02.49.58.00.00.01:ip=198.18.0.50\n");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    const std::string out = ShellOutput("timeout 10 atftp -g -r bootptab -l " + dir + "/tab " +
                                        hosts->Address(0) + " 2>&1");
    EXPECT_NE(out.find("Access violation"), std::string::npos) << out;
}

// The bytes of `image`'s DATA block `block` as they must travel: opcode 3, the block number
// high byte first, then that block's 512 bytes (fewer for the last one).
Bytes DataBlock(const std::string& image, uint16_t block) {
    Bytes b = {0, 3, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
    const size_t at = std::min(image.size(), size_t{block - 1u} * 512);
    b.insert(b.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
             image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), at + 512)));
    return b;
}

// A node that acknowledges an old block again, after its transfer has moved on to a later
// 64 KiB part of the image, gets the block after it again, with that block's own bytes.
TEST_F(TftpPeerTest, RepeatedAckOfAnEarlierPartOfTheImageResendsThatPart) {
    const std::string image = Image(70000, "ionode.bin");  // 137 blocks
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    Client client(ixo::testsupport::NetHosts::SelfAddress());
    client.Send(hosts->Address(0), ReadRequest("ionode.bin"));
    ASSERT_EQ(client.Receive(), DataBlock(image, 1));
    for (uint16_t block = 1; block <= 130; ++block) {
        client.Send(hosts->Address(0), Ack(block));
        ASSERT_EQ(client.Receive(), DataBlock(image, block + 1)) << block;
    }
    client.Send(hosts->Address(0), Ack(5));
    EXPECT_EQ(client.Receive(), DataBlock(image, 6));
    client.Send(hosts->Address(0), Ack(6));
    EXPECT_EQ(client.Receive(), DataBlock(image, 7));
}

// A node fetches a large image while 32 other images are fetched one after another: the
// server's table of open files fills and its records are given to new names, but never the
// record of the image still in transfer, which goes out byte for byte to its end.
TEST_F(TftpPeerTest, OpenFileRecordsOfOtherImagesNeverTakeTheImageInTransfer) {
    const std::string big = Image(100000, "big.bin");  // 196 blocks: one disk read per 128
    std::vector<std::string> small;
    for (int i = 0; i < 32; ++i) small.push_back(Image(10 + i, "s" + std::to_string(i) + ".bin"));
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    Client node(ixo::testsupport::NetHosts::SelfAddress()),
        other(ixo::testsupport::NetHosts::SelfAddress());
    node.Send(hosts->Address(0), ReadRequest("big.bin"));
    ASSERT_EQ(node.Receive(), DataBlock(big, 1));
    for (int i = 0; i < 32; ++i) {
        other.Send(hosts->Address(0), ReadRequest("s" + std::to_string(i) + ".bin"));
        ASSERT_EQ(other.Receive(), DataBlock(small[i], 1)) << i;
        other.Send(hosts->Address(0), Ack(1));  // short block: the transfer is complete
    }
    for (uint16_t block = 1; block < 196; ++block) {
        node.Send(hosts->Address(0), Ack(block));
        ASSERT_EQ(node.Receive(), DataBlock(big, block + 1)) << block;
    }
}

// This process's TFTP thread: its folder under /proc ("" when there is none).
std::string TftpThreadFolder() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == "AddrSrvTftp")
            return task.path().string();
    }
    return {};
}

// The thread's count of read calls ("syscr" of its I/O counts: its reads of image files).
long ReadCalls(const std::string& thread) {
    std::ifstream in(thread + "/io");
    for (std::string key; in >> key;) {
        long value = 0;
        in >> value;
        if (key == "syscr:")
            return value;
    }
    return -1;
}

// Two nodes fetch one image together, one of them far ahead: the blocks of both alternate
// on the wire. Each block holds its own bytes of the file, and each transfer reads the disk
// 64 KiB at a time into a window of its own, which the other's blocks do not spoil.
TEST_F(TftpPeerTest, TransfersOfOneImageAtDifferentBlocksEachReadTheirOwnWindow) {
    constexpr size_t kSize = 5 * 65536 + 100;  // 641 blocks, the last one short
    constexpr uint16_t kLastBlock = kSize / 512 + 1;
    const std::string bytes = Image(kSize, "shared.bin");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    const std::string thread = TftpThreadFolder();
    ASSERT_FALSE(thread.empty());
    const long before = ReadCalls(thread);
    Client ahead(ixo::testsupport::NetHosts::SelfAddress()),
        behind(ixo::testsupport::NetHosts::SelfAddress());
    // The block each client expects next; a client sends its request, then acknowledges.
    std::map<Client*, uint16_t> next{{&ahead, 1}, {&behind, 1}};
    auto step = [&](Client& c) {
        const uint16_t block = next[&c];
        c.Send(hosts->Address(0), block == 1 ? ReadRequest("shared.bin") : Ack(block - 1));
        const size_t at = size_t{block - 1u} * 512;
        Bytes expected = {0, 3, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
        expected.insert(expected.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(kSize, at + 512)));
        EXPECT_EQ(c.Receive(), expected) << "block " << block;
        ++next[&c];
    };
    while (next[&ahead] <= 300) step(ahead);
    while (next[&ahead] <= kLastBlock || next[&behind] <= kLastBlock) {
        for (Client* c : {&ahead, &behind})
            if (next[c] <= kLastBlock)
                step(*c);
        if (HasFailure())
            return;
    }
    // Six windows each (the last one holds the short block); one more read each where a
    // window ends in the middle of a block.
    EXPECT_LE(ReadCalls(thread) - before, 2 * (kSize / 65536 + 2));
}

// Between datagrams the thread waits in its receive, not in a poll before it: one system
// call less for each block of a transfer.
TEST_F(TftpPeerTest, TheThreadWaitsForTheNextDatagramInItsReceive) {
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    const std::string thread = TftpThreadFolder();
    ASSERT_FALSE(thread.empty());
    long call = -1;
    for (int look = 0; look < 100000 && call < 0; ++look) {
        std::string line;
        std::getline(std::ifstream(thread + "/syscall"), line);
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            call = std::stol(line);
        else
            std::this_thread::yield();
    }
    EXPECT_TRUE(call == SYS_recvfrom || call == SYS_recvmsg) << call;
}

}  // namespace
}  // namespace addrserver::test
