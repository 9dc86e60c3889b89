/*
 * Bounds and decodes the entries Travex copies to a client. MaxMuxEntry caps how large a client
 * lets a receive mapping grow. CheckMuxEntry requires room for the descriptor and a header, and a
 * header length that fits within the entry. ParseMuxEntry repeats that check before reading the
 * descriptor fields and the trimmed message into a packet.
 */
#include "transport/MuxClientEntry.h"

#include "multiplexer/MuxTcpFramer.h"
#include "os/ByteOrder.h"

namespace xport {

using namespace mux;

std::uint32_t MaxMuxEntry(MuxKind kind) {
    return kMuxDescriptorSize + (kind == MuxKind::Tcp ? kMuxMaxTcpMessage : kMuxMaxDatagram);
}

MuxEntryError CheckMuxEntry(std::span<const std::uint8_t> entry) {
    if (entry.size() < kMuxDescriptorSize + kXPortHeaderSize)
        return MuxEntryError::Short;
    // The subtraction cannot wrap, because the first check already guarantees the entry is at
    // least the descriptor size.
    if (XPortHdrGetLength(entry.data() + kMuxDescriptorSize) > entry.size() - kMuxDescriptorSize)
        return MuxEntryError::LengthBeyondEntry;
    return MuxEntryError::None;
}

MuxEntryError ParseMuxEntry(MuxKind kind, std::span<const std::uint8_t> entry,
                            std::uint8_t ownAppId, XPortPacket& packet) {
    if (const MuxEntryError e = CheckMuxEntry(entry); e != MuxEntryError::None)
        return e;
    const std::uint8_t* d = entry.data();
    std::span<const std::uint8_t> message = entry.subspan(kMuxDescriptorSize);
    const std::uint32_t length = XPortHdrGetLength(message.data());
    // A length of 0 keeps the whole message; a length of 40 in a 64-byte message keeps only the
    // first 40 bytes.
    if (length >= kXPortHeaderSize)
        message = message.first(length);
    bool tcp = kind == MuxKind::Tcp;
    packet.remoteAddress = os::GetLe32(d);
    // TCP descriptors store ports big-endian and multicast descriptors little-endian; addresses
    // and the handle are always little-endian.
    packet.remotePort = tcp ? os::GetBe16(d + 4) : os::GetLe16(d + 4);
    packet.localAddress = os::GetLe32(d + 8);
    packet.localPort = tcp ? os::GetBe16(d + 12) : os::GetLe16(d + 12);
    packet.handle = os::GetLe32(d + 16);
    packet.remoteAppId = XPortHdrGetSrcApp(message.data());
    // The local app id comes from the caller, not from the entry.
    packet.localAppId = ownAppId;
    packet.data.assign(message.begin(), message.end());
    return MuxEntryError::None;
}

}  // namespace xport
