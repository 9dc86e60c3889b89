// Clients that ask for TFTP options (block size, transfer size, time-out) are served
// plain 512-byte blocks, which a client that asks must accept.
#include "ServerFixture.h"

namespace addrserver::test {
namespace {

class TftpOptionsPeerTest : public ServerFixture {};

TEST_F(TftpOptionsPeerTest, CurlAskingForOptionsGetsTheImageByteExact) {
    const std::string image = Image(5000, "dmxnode.bin");
    ASSERT_EQ(StartServer(kModeTftpOnly), 0u);
    const std::string url = "tftp://" + hosts->Address(0) + "/dmxnode.bin";
    // curl's own options (tsize, timeout) alone, then with block sizes below, above and at
    // the largest one a client may ask for.
    const std::string asks[] = {"", "--tftp-blksize 8", "--tftp-blksize 1024",
                                "--tftp-blksize 65464"};
    int n = 0;
    for (const std::string& ask : asks) {
        SCOPED_TRACE(ask);
        const std::string out = dir + "/got" + std::to_string(++n);
        EXPECT_EQ(ixo::testsupport::RunShell("curl -s --connect-timeout 5 -m 30 " + ask + " -o " +
                                             out + " '" + url + "'"),
                  0);
        EXPECT_EQ(ReadFile(out), image);
    }
}

}  // namespace
}  // namespace addrserver::test
