/*
 * Turns incoming TFTP datagrams into TftpPacket values and builds the outgoing DATA and ERROR
 * packets. ParseTftp reads the two-byte big-endian opcode and recognises only read requests,
 * acknowledgements and errors; every other input keeps the default kind, kBad. The builders write
 * the opcode and fields big-endian through the os byte-order helpers, and TextOf gives each error
 * its code and text.
 */
#include "addrserver/TftpPacket.h"

#include <algorithm>
#include <cstring>
#include "os/ByteOrder.h"

namespace addrserver {
namespace {

// Only these opcodes are known, so a write request or any other opcode parses as kBad.
constexpr uint16_t kOpRead = 1, kOpData = 3, kOpAck = 4, kOpError = 5;

struct ErrorText {
    uint16_t code;
    const char* text;
};

// Both "max open" errors share code 3, and errors with no fitting code use 0; kUnspecified and any
// value not listed get code 0 with the generic text.
ErrorText TextOf(TftpError e) {
    switch (e) {
        case TftpError::kFileNotFound:
            return {1, "File not found"};
        case TftpError::kMaxFilesOpen:
            return {3, "Server max files open"};
        case TftpError::kMaxSessionsOpen:
            return {3, "Server max sessions open"};
        case TftpError::kInvalidFrame:
            return {0, "Invalid frame received"};
        case TftpError::kBadImage:
            return {0, "File not Ixo tftp file format"};
        case TftpError::kTooLarge:
            return {0, "file too large for TFTP"};
        case TftpError::kAccessDenied:
            return {2, "Access violation"};
        case TftpError::kUnspecified:
            break;
    }
    return {0, "Unspecified error"};
}

}  // namespace

TftpPacket ParseTftp(std::span<const uint8_t> b) {
    TftpPacket p;
    // A datagram shorter than two bytes, or one whose opcode high byte is nonzero, stays kBad.
    if (b.size() < 2 || b[0] != 0)
        return p;
    if (b[1] == kOpError) {
        p.kind = TftpPacketKind::kError;
        return p;
    }
    if (b[1] == kOpAck) {
        // An acknowledgement must be exactly 4 bytes; bytes 00 04 00 07 give block 7, while a
        // longer or shorter one stays kBad.
        if (b.size() == 4) {
            p.kind = TftpPacketKind::kAck;
            p.block = os::GetBe16(&b[2]);
        }
        return p;
    }
    if (b[1] != kOpRead)
        return p;
    auto name = b.subspan(2);
    // The name ends at the first zero byte; the mode string after it is never read.
    auto nul = std::find(name.begin(), name.end(), uint8_t{0});
    size_t length = static_cast<size_t>(nul - name.begin());
    // With no zero byte, a name of up to 128 bytes becomes kUnterminatedName and a longer one
    // becomes kBad.
    if (nul == name.end()) {
        p.kind =
            length > kTftpMaxNameLength ? TftpPacketKind::kBad : TftpPacketKind::kUnterminatedName;
        return p;
    }
    // A terminated name longer than 128 bytes stays kBad.
    if (length > kTftpMaxNameLength)
        return p;
    p.kind = TftpPacketKind::kReadRequest;
    p.fileName.assign(name.begin(), nul);
    return p;
}

std::vector<uint8_t> BuildTftpData(uint16_t block, std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    BuildTftpData(block, data, out);
    return out;
}

void BuildTftpData(uint16_t block, std::span<const uint8_t> data, std::vector<uint8_t>& out) {
    // Empty data gives a 4-byte packet, which is the final block of a file whose size is a
    // multiple of 512.
    out.resize(4 + data.size());
    os::PutBe16(&out[0], kOpData);
    os::PutBe16(&out[2], block);
    std::copy(data.begin(), data.end(), out.begin() + 4);
}

std::vector<uint8_t> BuildTftpError(TftpError e) {
    ErrorText t = TextOf(e);
    std::vector<uint8_t> out;
    os::AppendBe16(out, kOpError);
    os::AppendBe16(out, t.code);
    out.insert(out.end(), t.text, t.text + std::strlen(t.text));
    // The trailing zero terminates the error text on the wire.
    out.push_back(0);
    return out;
}

}  // namespace addrserver
