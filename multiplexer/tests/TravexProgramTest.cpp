// The travex program run by hand in the foreground, with a client on its local socket.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "os/Paths.h"
#include "os/UniqueFd.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/NetHosts.h"
#include "testsupport/TravexTestEnv.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ixo::testsupport::ChildProcess;
using ixo::testsupport::TravexTestEnv;
using namespace std::chrono_literals;

// A connection to the server listening on `path`, made once it listens (within 5 s); -1
// when it does not.
int ConnectWhenListening(const std::filesystem::path& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.native().copy(a.sun_path, sizeof a.sun_path - 1);
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return fd;
        close(fd);
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// A registered client stays connected; an interrupt or a stop request ends the server all
// the same, and the client sees its connection close.
TEST(TravexProgram, AStopRequestEndsTheServerWhileAClientIsConnected) {
    IXO_REQUIRE_NETNS();
    for (int stop : {SIGTERM, SIGINT}) {
        TravexTestEnv env("stop", -1, true);
        ChildProcess travex({(os::ProgramDir() / "travex").string()});
        os::UniqueFd client(ConnectWhenListening(env.SocketFile()));
        ASSERT_GE(client.get(), 0);
        // startup, call 1: application id 0, the wire, queues of 10 and 10.
        const Bytes call{0x12, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0};
        ASSERT_EQ(send(client.get(), call.data(), call.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(call.size()));
        // The reply: call 1, startup, status 0, id 128.
        const Bytes registered{10, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0x80};
        Bytes reply(registered.size());
        ASSERT_EQ(recv(client.get(), reply.data(), reply.size(), MSG_WAITALL),
                  static_cast<ssize_t>(reply.size()));
        ASSERT_EQ(reply, registered);

        travex.Kill(stop);
        EXPECT_EQ(travex.Wait(3000), 0) << "signal " << stop;
        pollfd closed{client.get(), POLLIN, 0};
        ASSERT_EQ(poll(&closed, 1, 2000), 1);
        char c;
        EXPECT_EQ(recv(client.get(), &c, 1, 0), 0);
    }
}

}  // namespace
