// The TFTP server's transfer sessions: up to 32, one per client address and port (so
// that one host may fetch several files at once), each sending one image file in
// lock-step 512-byte blocks. Pure apart from file reads; time comes in with every packet.
// Each transfer reads its image kWindow bytes at a time into a window of its own: one read
// from the disk for 128 blocks, whatever other transfers of the same image (nodes booting
// together, each at its own block) read meanwhile.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "addrserver/Report.h"
#include "addrserver/TftpFiles.h"
#include "addrserver/TftpPacket.h"

namespace addrserver {

class TftpSessions {
public:
    static constexpr size_t kCapacity = 32;
    static constexpr uint32_t kIdleReuseMs = 30000;
    static constexpr size_t kWindow = 64 * 1024;

    TftpSessions(TftpFiles& files, Reporter& reporter);
    ~TftpSessions();

    void SetDisplayLevel(uint32_t level) { displayLevel_ = level; }
    // The server's own address: a datagram that claims to come from it is never answered
    // with an error, which a forged one would otherwise turn into an endless exchange.
    void SetOwnAddress(uint32_t address) { ownAddress_ = address; }

    // Handles one datagram from address:port; returns the reply (empty: none), which stays
    // valid until the next call. A transfer's blocks are built in one buffer that lives as
    // long as the sessions: a block costs no allocation.
    std::span<const uint8_t> Handle(uint32_t address, uint16_t port,
                                    std::span<const uint8_t> packet, uint32_t now);

    size_t ActiveCount() const;
    // Ends every session (server stop).
    void Clear();

private:
    struct Session {
        uint32_t address = 0;  // 0 = free
        uint16_t port = 0;
        int file = -1;
        uint16_t lastAck = 0;
        uint32_t lastActivity = 0;
        bool done = false;  // the block sent last was the file's final block
        // The image's bytes from windowStart on, as read last (empty until the first read;
        // shorter than kWindow only where the file ends).
        std::vector<uint8_t> window;
        uint64_t windowStart = 0;
        bool windowRead = false;
    };

    // Each leaves the reply in reply_ (empty: none).
    void Answer(const TftpPacket& p, uint32_t address, uint16_t port, uint32_t now);
    void ReadRequest(uint32_t address, uint16_t port, const std::string& name, uint32_t now);
    void Ack(uint32_t address, uint16_t port, uint16_t block, uint32_t now);
    void SendBlock(Session& s, uint16_t block, uint32_t now);
    // The error packet as the reply, in the same buffer.
    void Refuse(TftpError error);
    // The block of `s` at `offset` (short or empty at the end of the file), read from its
    // window, which is read again first when it does not hold the block; false on a read error.
    bool BlockAt(Session& s, uint64_t offset, std::span<const uint8_t>& block, uint32_t now);
    Session* Find(uint32_t address, uint16_t port);
    Session* FreePlace(uint32_t now);
    void Remove(Session& s);

    TftpFiles& files_;
    Reporter& reporter_;
    uint32_t displayLevel_ = 0;
    uint32_t ownAddress_ = 0;
    std::vector<Session> sessions_;
    std::vector<uint8_t> reply_;
};

}  // namespace addrserver
