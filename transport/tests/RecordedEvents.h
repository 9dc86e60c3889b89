// What a transport test's connections and acceptor are told: the packets that came, the
// connects and disconnects, the connection accepted last; each call wakes a waiting test.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "testsupport/Notice.h"
#include "transport/CXPort.h"

namespace transport_test {

using Bytes = std::vector<std::uint8_t>;

struct Events : CXConnCB, CXAcceptor {
    std::mutex lock;
    std::vector<Bytes> packets;
    std::atomic<int> connected{0}, disconnected{0};
    ixo::testsupport::Notice changed;  // after each call
    void onPacket(void*, XPortPacket& p) override {
        {
            std::lock_guard g(lock);
            packets.push_back(std::move(p.data));
        }
        changed.Notify();
    }
    void onConnected(void*) override {
        ++connected;
        changed.Notify();
    }
    void onDisconnected(void*) override {
        ++disconnected;
        changed.Notify();
    }
    bool onAccept(void*, std::uint32_t, std::uint16_t, std::uint8_t, CXConn* c, CXConnCB** cb,
                  void** ctx) override {
        {
            std::lock_guard g(lock);
            accepted_ = c;
        }
        *cb = this;
        *ctx = nullptr;
        return true;
    }
    CXConn* Accepted() {
        std::lock_guard g(lock);
        return accepted_;
    }
    std::size_t Count() {
        std::lock_guard g(lock);
        return packets.size();
    }
    bool AwaitCount(std::size_t n) {
        return changed.Await([&] { return Count() >= n; });
    }

private:
    CXConn* accepted_ = nullptr;
};

}  // namespace transport_test
