// The address server's socket threads: the BOOTP server, the reply listener that
// hears answers to the start-up probe, and the TFTP server.
#include <array>

#include "addrserver/AddressServerCore.h"
#include "os/Clock.h"

namespace addrserver {
namespace {

// Serve checks for a stop only between waits, so each thread notices a stop within about 500 ms.
constexpr int kWaitMs = 500;
// Each thread's receive buffer lives on its own stack.
constexpr size_t kDatagramSize = 1500;

}  // namespace

void Server::BootpServerThread() {
    // Stays true for as long as the loop runs, and turns false only after Serve has returned.
    serverRuns_ = true;
    bootpReporter_.Report(kMsgBootpNotice, "Bootp: Server started");
    std::array<uint8_t, kDatagramSize> buffer;
    // Every BOOTP request is parsed, answered and sent from this thread, one at a time.
    const int error = serverSocket_.Serve(
        buffer, kWaitMs, [&](const ServerSocket::Datagram& d) { HandleBootp(d.bytes); });
    if (error != VAV_SOCK_OK)
        bootpReporter_.Report(kMsgError, Format("Bootp:Task socket RX Error %u!", error));
    bootpReporter_.Report(kMsgBootpNotice, "Bootp: Server Task stopped");
    serverRuns_ = false;
}

void Server::HandleBootp(std::span<const uint8_t> datagram) {
    BootpMessage request;
    if (const BootpParseError error = ParseBootp(datagram, request);
        error != BootpParseError::kNone) {
        // A malformed datagram is counted under its parse error and dropped with no answer.
        bootpDrops_.Count(error);
        return;
    }
    // Read once, so every display decision for one request uses the same level.
    const uint32_t display = options_.displayLevel;
    if (display & kDisplayBootpFrames)
        Print(BootpResponder::Describe(request));
    auto reply = responder_.Handle(request);
    // An empty reply means the responder chose not to answer this request.
    if (!reply)
        return;
    if (display & kDisplayBootpReplies)
        Print("sending bootp reply\n");
    if (display & kDisplayBootpFrames)
        Print(BootpResponder::Describe(*reply));
    // The destination comes from the responder and the request; the port is the configured client
    // port, sent from the server socket.
    serverSocket_.SendTo(responder_.ReplyDestination(request), settings_.bootpClientPort,
                         BuildBootp(*reply));
}

void Server::ReplyListenerThread() {
    listenerRuns_ = true;
    listenerReady_ = true;
    // The ready flag and the event are set before the receive loop starts, so whatever waits on
    // listenerUp_ resumes only once this thread is running.
    listenerUp_.Set();
    std::array<uint8_t, kDatagramSize> buffer;
    listenerSocket_.Serve(buffer, kWaitMs, [&](const ServerSocket::Datagram& d) {
        BootpMessage m;
        if (const BootpParseError error = ParseBootp(d.bytes, m); error != BootpParseError::kNone) {
            bootpDrops_.Count(error);
            return;
        }
        // Another server's answer to our start-up probe.
        if (m.op == kBootReply && m.ciaddr == own_ && m.yiaddr == own_ && m.Mac() == kProbeMac) {
            answeringServer_ = m.siaddr;
            probeAnswered_ = true;
            if (options_.displayLevel & kDisplayBootpReplies)
                Print("Got bootp reply frame!\n");
        }
    });
    listenerReady_ = false;
    listenerRuns_ = false;
}

void Server::TftpThread() {
    tftpRuns_ = true;
    tftpReporter_.Report(kMsgTftpNotice, "Tftp: Server started");
    std::array<uint8_t, kDatagramSize> buffer;
    const int error = tftpSocket_.Serve(buffer, kWaitMs, [&](const ServerSocket::Datagram& d) {
        // The tick count is the sessions' only clock, used for their idle reuse; an empty reply
        // means nothing is sent.
        auto reply = sessions_.Handle(d.address, d.port, d.bytes, os::TickCount());
        if (!reply.empty())
            SendTftp(d.address, d.port, reply);
    });
    if (error != VAV_SOCK_OK)
        tftpReporter_.Report(kMsgTftpError, Format("Tftp:Task socket RX Error! %u, Socket %u",
                                                   error, tftpSocket_.Port()));
    tftpReporter_.Report(kMsgTftpNotice, "Tftp: Server Task stopped");
    tftpRuns_ = false;
}

void Server::SendTftp(uint32_t address, uint16_t port, std::span<const uint8_t> reply) {
    const uint32_t display = options_.displayLevel;
    if (display & kDisplayTftpBlocks)
        Print("sending tftp reply\n");
    // Every TFTP opcode has a zero high byte, so a nonzero first byte is reported, but the frame
    // is still sent.
    if (reply[0] != 0)
        tftpReporter_.Report(kMsgTftpTrace, "TFTP: reply frame broken!");
    if (tftpSocket_.SendTo(address, port, reply))
        return;
    // A failed send is retried once, and only when TFTP end or block display is on; otherwise the
    // failure passes silently.
    if ((display & (kDisplayTftpEnd | kDisplayTftpBlocks)) == 0)
        return;
    tftpReporter_.Report(kMsgTftpTrace, Format("Tftp Socket send error %d, sent %d bytes", -1, 0));
    if (!tftpSocket_.SendTo(address, port, reply))
        tftpReporter_.Report(kMsgTftpTrace, Format("rentrant try failed %d, sent %d bytes", -1, 0));
}

}  // namespace addrserver
