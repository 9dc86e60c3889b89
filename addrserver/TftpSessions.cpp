/*
 * Runs the TFTP read transfers. Handle parses each datagram and Answer routes it; each path leaves
 * its reply in reply_, which Handle returns. A read request takes a free or idle slot, acquires
 * the file through TftpFiles and sends block 1. Each acknowledgement of the latest block sends the
 * next one, until the acknowledgement of a short final block removes the session and releases the
 * file. Slots are keyed by address and port, and address 0 marks a free one; blocks are cut from
 * each session's window, which one TftpFiles::Read fills.
 */
#include "addrserver/TftpSessions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "addrserver/BootpResponder.h"

namespace addrserver {
namespace {

// The address server's own tables: they share the TFTP folder with the images (or may,
// when the folder is the current one) and hold every node's address, so nobody fetches them.
bool IsServerTable(const std::string& name) {
    // Only the request's characters are lowercased and the table names are lowercase, so
    // "BOOTPTAB" matches; the lengths must be equal too.
    constexpr std::string_view kTables[] = {"bootptab", "bootptab.tmp", "bootptab.bak", "bootp.cfg",
                                            "bootpmac.cfg"};
    return std::any_of(std::begin(kTables), std::end(kTables), [&](std::string_view table) {
        return std::equal(name.begin(), name.end(), table.begin(), table.end(),
                          [](char a, char b) { return std::tolower(uint8_t(a)) == b; });
    });
}

bool IsErrorPacket(const std::vector<uint8_t>& bytes) {
    // Opcode 5, ERROR, in big-endian order.
    return bytes.size() >= 2 && bytes[0] == 0 && bytes[1] == 5;
}

}  // namespace

TftpSessions::TftpSessions(TftpFiles& files, Reporter& reporter)
    : files_(files), reporter_(reporter), sessions_(kCapacity) {
    // 4 + 512 = 516 bytes holds a full data packet, so building a block never has to grow the
    // buffer.
    reply_.reserve(4 + kTftpBlockSize);
}

TftpSessions::~TftpSessions() {
    Clear();
}

size_t TftpSessions::ActiveCount() const {
    size_t n = 0;
    for (const auto& s : sessions_) n += s.address != 0 ? 1 : 0;
    return n;
}

void TftpSessions::Clear() {
    for (auto& s : sessions_) {
        if (s.address != 0)
            Remove(s);
    }
}

TftpSessions::Session* TftpSessions::Find(uint32_t address, uint16_t port) {
    for (auto& s : sessions_) {
        if (s.address == address && s.port == port)
            return &s;
    }
    return nullptr;
}

TftpSessions::Session* TftpSessions::FreePlace(uint32_t now) {
    for (auto& s : sessions_) {
        if (s.address == 0)
            return &s;
    }
    for (auto& s : sessions_) {
        // Unsigned subtraction keeps the elapsed time right across a tick wrap. Free slots are
        // taken first; after that, a session idle for more than 30000 ms is ended and its slot
        // reused.
        if (now - s.lastActivity > kIdleReuseMs) {
            Remove(s);
            return &s;
        }
    }
    return nullptr;
}

void TftpSessions::Remove(Session& s) {
    if (displayLevel_ & kDisplayTftpBlocks)
        reporter_.Print(Format("Removing Tftp Session %s\n", DottedText(s.address).c_str()));
    // Gives back the session's use of the file record, so TftpFiles closes it once no session
    // reads it.
    if (s.file >= 0)
        files_.Release(s.file);
    s = Session{};
}

void TftpSessions::Refuse(TftpError error) {
    const std::vector<uint8_t> packet = BuildTftpError(error);
    // Copied into reply_, so the reply lives in the same buffer as a data block would.
    reply_.assign(packet.begin(), packet.end());
}

std::span<const uint8_t> TftpSessions::Handle(uint32_t address, uint16_t port,
                                              std::span<const uint8_t> packet, uint32_t now) {
    // Cleared first, so any path that writes nothing means no reply.
    reply_.clear();
    Answer(ParseTftp(packet), address, port, now);
    // An error reply to a datagram that claims the server's own address is dropped.
    if (address == ownAddress_ && IsErrorPacket(reply_))
        reply_.clear();
    return reply_;
}

void TftpSessions::Answer(const TftpPacket& p, uint32_t address, uint16_t port, uint32_t now) {
    switch (p.kind) {
        case TftpPacketKind::kReadRequest:
            return ReadRequest(address, port, p.fileName, now);
        case TftpPacketKind::kAck:
            return Ack(address, port, p.block, now);
        case TftpPacketKind::kUnterminatedName:
            // A name with no terminating zero is answered as "file not found".
            return Refuse(TftpError::kFileNotFound);
        case TftpPacketKind::kError:
            return;
        case TftpPacketKind::kBad:
            break;
    }
    Refuse(TftpError::kInvalidFrame);
}

void TftpSessions::ReadRequest(uint32_t address, uint16_t port, const std::string& requested,
                               uint32_t now) {
    const std::string dotted = DottedText(address);
    // A new request from the same address and port ends the old transfer and releases its file
    // first.
    if (Session* old = Find(address, port)) {
        reporter_.Report(kMsgTftpSession, Format("Restarting Tftp Session %s", dotted.c_str()));
        Remove(*old);
    }
    reporter_.Report(kMsgTftpSession, Format("Creating Tftp Session %s", dotted.c_str()));
    // The slot's address stays 0 until the session is filled in, so a refusal below leaves it
    // free.
    Session* s = FreePlace(now);
    if (s == nullptr)
        return Refuse(TftpError::kMaxSessionsOpen);

    // Only files of the TFTP directory itself are served: the name's last part counts.
    const std::string name = BaseName(requested);
    // A name that ends in a separator leaves an empty last part, which is refused as not found.
    if (name.empty())
        return Refuse(TftpError::kFileNotFound);
    if (IsServerTable(name)) {
        reporter_.Report(kMsgTftpWarning, Format("Tftp: %s asked for %s, which is not served",
                                                 dotted.c_str(), name.c_str()));
        return Refuse(TftpError::kAccessDenied);
    }
    int record = -1;
    bool isNew = false;
    // kOk adds one user to the record, and Remove gives it back.
    switch (files_.Acquire(name, now, record, isNew)) {
        case TftpFiles::OpenResult::kOk:
            break;
        case TftpFiles::OpenResult::kNotFound:
            return Refuse(TftpError::kFileNotFound);
        case TftpFiles::OpenResult::kTableFull:
            return Refuse(TftpError::kMaxFilesOpen);
        case TftpFiles::OpenResult::kTooLarge:
            reporter_.Report(kMsgTftpError, Format("Tftp: %s has more than %u blocks", name.c_str(),
                                                   static_cast<unsigned>(kTftpMaxBlocks)));
            return Refuse(TftpError::kTooLarge);
    }
    if (isNew) {
        // Only a newly opened record is logged; an unknown version prints as a default
        // ImageVersion.
        auto version = files_.VersionOf(name).value_or(ImageVersion{});
        reporter_.Print(Format("%s version %s\n", name.c_str(), version.Text().c_str()));
    }
    *s = Session{};
    s->address = address;
    s->port = port;
    s->file = record;
    s->lastActivity = now;
    // Block 1 is read from offset 0.
    SendBlock(*s, 1, now);
}

bool TftpSessions::BlockAt(Session& s, uint64_t offset, std::span<const uint8_t>& block,
                           uint32_t now) {
    const uint64_t end = s.windowStart + s.window.size();
    // The window holds the block when it has been read, offset lies in [windowStart, end], and
    // either a full 512 bytes fit or the file ends inside the window. With windowStart 0 and 65536
    // bytes, offset 65024 is held, while offset 65536 reads again from 65536.
    const bool held = s.windowRead && offset >= s.windowStart && offset <= end &&
                      (offset + kTftpBlockSize <= end || s.window.size() < kWindow);
    if (!held) {
        // Grown to the full window for the read, then cut to the bytes read; a read error leaves
        // it empty and unread, so the next call reads again.
        s.window.resize(kWindow);
        const ssize_t n = files_.Read(s.file, offset, s.window, now);
        s.windowRead = n >= 0;
        s.window.resize(n >= 0 ? static_cast<size_t>(n) : 0);
        s.windowStart = offset;
        if (n < 0)
            return false;
    }
    // At most 512 bytes; empty when the offset is exactly the file's end.
    const size_t at = static_cast<size_t>(offset - s.windowStart);
    block = std::span<const uint8_t>(s.window).subspan(
        at, std::min(kTftpBlockSize, s.window.size() - at));
    return true;
}

void TftpSessions::SendBlock(Session& s, uint16_t block, uint32_t now) {
    // Block 3 gives offset 2 * 512 = 1024; block - 1 is taken as 16 bits.
    const uint64_t offset = uint64_t{static_cast<uint16_t>(block - 1)} * kTftpBlockSize;
    std::span<const uint8_t> data;
    // A read error sends nothing and keeps the session; because Ack has already set lastAck, the
    // client's repeated acknowledgement resends this block.
    if (!BlockAt(s, offset, data, now)) {
        reporter_.Report(kMsgTftpError,
                         Format("fseek error: %u on file %s", static_cast<unsigned>(offset),
                                files_.Name(s.file).c_str()));
        return;
    }
    const size_t n = data.size();
    // A block shorter than 512 bytes, even an empty one, is the last, so the acknowledgement that
    // follows it ends the session.
    if (n < kTftpBlockSize) {
        s.done = true;
        if (displayLevel_ & kDisplayTftpEnd) {
            reporter_.Print(Format("Tftp Session %s almost done\n", DottedText(s.address).c_str()));
            reporter_.Print(Format("fseek2: EOF with %u bytes!\n", static_cast<unsigned>(n)));
        }
    }
    s.lastActivity = now;
    BuildTftpData(block, data, reply_);
}

// The address is written out only where a message names it: a block in the middle of a
// transfer writes none, and formatting it took a tenth of the thread's time per block.
void TftpSessions::Ack(uint32_t address, uint16_t port, uint16_t block, uint32_t now) {
    // Sessions are told apart by port too, so an acknowledgement from an unknown port is
    // one of no session: answering it or ending another transfer of the host would be wrong.
    Session* s = Find(address, port);
    // An acknowledgement from an unknown address and port is reported and gets no reply.
    if (s == nullptr) {
        reporter_.Report(kMsgTftpError,
                         Format("Unknown Tftp Session Error %s", DottedText(address).c_str()));
        return;
    }
    if (displayLevel_ & kDisplayTftpBlocks)
        reporter_.Print(Format("TftpS %s Blk:%u\n", DottedText(address).c_str(), block));
    // With lastAck 5, an acknowledgement of 5 sets lastAck to 4 and resends block 6, and an
    // acknowledgement of 3 resends block 4. Clearing done makes SendBlock decide afresh whether
    // the resent block is the last.
    if (s->lastAck >= block) {
        // A repeated acknowledgement: the block after it goes out again.
        s->lastAck = static_cast<uint16_t>(block - 1);
        s->done = false;
    }
    // An acknowledgement beyond the last block sent, such as 7 after lastAck 5, gets a warning and
    // no reply.
    if (block != static_cast<uint16_t>(s->lastAck + 1)) {
        reporter_.Report(kMsgTftpWarning, Format("Future %u ACK for Tftp Session %s", block,
                                                 DottedText(address).c_str()));
        return;
    }
    // The acknowledgement of the final block ends the transfer and releases the file.
    if (s->done) {
        reporter_.Report(kMsgTftpTrace,
                         Format("Tftp Session %s Complete", DottedText(address).c_str()));
        Remove(*s);
        return;
    }
    s->lastAck = block;
    // block + 1 wraps at 16 bits; the file size limit in Acquire keeps a transfer below that.
    SendBlock(*s, static_cast<uint16_t>(block + 1), now);
}

}  // namespace addrserver
