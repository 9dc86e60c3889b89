/*
 * Accepts connections from a transport, reads request PDUs on one receive thread and passes each
 * to the stub registered for its interface id, then answers with a reply PDU. The constructor
 * starts listening and starts the thread. onAccept, called by the transport, stores each
 * connection and wakes the thread through the arrival_ event. Each loop pass serves at most one
 * packet per connection, then removes those that are neither connecting nor connected. stubLock_
 * guards the stub map and name list, connectionLock_ guards the connection map, and invokeLock_
 * orders stub calls against unregisterStub.
 */
#include "rcc/StubDispatcher.h"

#include <cstdio>

#include "platform/VavVersionRegistry.h"
#include "rcc/MethodSignatures.h"
#include "rcc/RccCallPdu.h"
#include "rcc/RccLog.h"

namespace {

constexpr const char* kDispatcherSource = "StubDispatcher";
// The receive thread looks at every connection at least this often.
constexpr uint32_t kPollMs = 10;
// The protocol whose connections survive long silences.
constexpr uint8_t kPatientProtocol = 13;
// Applied through setMaxProbes only to connections accepted for kPatientProtocol.
constexpr uint32_t kPatientProbes = 300;

}  // namespace

// A null factory means nothing listens, so only registration and the IStandard calls work.
// connectionParameter becomes the queue limit of each accepted connection.
StubDispatcher::StubDispatcher(RccTransport* factory, uint16_t port, uint8_t protocolId,
                               uint32_t connectionParameter)
    : protocolId_(protocolId), standardStub_(*this) {
    // Node status announces the versions of the protocols this process serves.
    GetVersionRegistry()->SetProtocolVersion(protocolId_, version_);
    if (factory) {
        RccChannelSettings settings;
        settings.queueLimit = connectionParameter;
        listener_ = factory->listen(
            protocolId_, port, settings,
            [this](std::unique_ptr<RccConnection> connection) { onAccept(std::move(connection)); });
    }
    // Registered before any other stub, so IStandard is first in names_ and getInterfaceNames
    // lists it first, e.g. {"IStandard", "IOM"}.
    registerStub(RCC_IF_ISTANDARD, "IStandard", &standardStub_);
    thread_ = std::make_unique<os::Thread>([this] { receiveLoop(); });
    char label[32];
    // Protocol 9 gives "RCCStubRecv9"; any uint8_t value fits in the 32 bytes.
    std::snprintf(label, sizeof label, "RCCStubRecv%d", protocolId_);
    thread_->SetPriority(os::ThreadPriority::Normal);
    thread_->SetName(label);
    thread_->Resume();
}

// The listener goes first so no new connection arrives. stop_ is set before arrival_ so the woken
// loop sees it at once instead of after its 10 ms wait. The connections are destroyed only after
// the thread object is released.
StubDispatcher::~StubDispatcher() {
    listener_.reset();
    stop_ = true;
    arrival_.Set();
    thread_.reset();
    unregisterStub(RCC_IF_ISTANDARD);
    connections_.clear();
}

// A duplicate id returns false and leaves the first stub and name in place. Names keep
// registration order. The stub pointer is stored, not owned.
bool StubDispatcher::registerStub(uint32_t interfaceId, const std::string& name,
                                  IInterfaceStub* stub) {
    std::unique_lock lock(stubLock_);
    if (stubs_.count(interfaceId))
        return false;
    stubs_[interfaceId] = stub;
    names_.emplace_back(name, interfaceId);
    return true;
}

void StubDispatcher::unregisterStub(uint32_t interfaceId) {
    {
        std::unique_lock lock(stubLock_);
        if (!stubs_.erase(interfaceId)) {
            RCC_LOG_ERR(kDispatcherSource,
                        "attempt to unregister an interface stub that was never registered.");
            return;
        }
        std::erase_if(names_, [&](const auto& entry) { return entry.second == interfaceId; });
    }
    // A call of the stub may be running; wait for it, unless this is that call.
    if (receiveThreadId_.load() != std::this_thread::get_id())
        std::lock_guard<std::mutex> wait(invokeLock_);
}

uint32_t StubDispatcher::getInterfaceNames(std::vector<std::string>* names) {
    std::shared_lock lock(stubLock_);
    for (const auto& entry : names_) {
        if (names)
            names->push_back(entry.first);
    }
    return RCC_S_ISTANDARD_OK;
}

uint32_t StubDispatcher::isInterfaceSupported(const std::string& name, bool* supported) {
    std::shared_lock lock(stubLock_);
    bool found = false;
    // The comparison is exact: "iomsubscribe" is not found when "IOMSUBSCRIBE" is registered.
    for (const auto& entry : names_) found = found || entry.first == name;
    if (supported)
        *supported = found;
    return RCC_S_ISTANDARD_OK;
}

IInterfaceStub* StubDispatcher::findStub(uint32_t interfaceId) {
    std::shared_lock lock(stubLock_);
    auto found = stubs_.find(interfaceId);
    return found == stubs_.end() ? nullptr : found->second;
}

void StubDispatcher::onAccept(std::unique_ptr<RccConnection> connection) {
    // Each packet the connection receives sets arrival_, which ends the receive loop's wait early.
    connection->setNotifyEvent(&arrival_);
    if (protocolId_ == kPatientProtocol)
        connection->setMaxProbes(kPatientProbes);
    std::unique_lock lock(connectionLock_);
    connections_[nextConnectionId_++] = std::move(connection);
    arrival_.Set();
}

void StubDispatcher::receiveLoop() {
    // Stored before the first pass so unregisterStub can tell when it runs inside a stub call.
    receiveThreadId_ = std::this_thread::get_id();
    while (!stop_) {
        servePass();
        dropClosedConnections();
        // The wait is bounded, so every connection is polled at least every kPollMs even without a
        // signal. Resetting after a signal makes the next wait block until something new arrives.
        if (arrival_.Wait(kPollMs) == os::WaitResult::Signaled)
            arrival_.Reset();
    }
}

bool StubDispatcher::servePass() {
    // The connections are served without the lock, so that a stub call that takes long
    // never holds up a peer that connects meanwhile; only this thread removes connections
    // (dropClosedConnections), so each one outlives the pass.
    std::vector<RccConnection*> open;
    {
        std::shared_lock lock(connectionLock_);
        open.reserve(connections_.size());
        for (auto& [id, connection] : connections_) open.push_back(connection.get());
    }
    bool served = false;
    // One packet per connection per pass, so that a busy peer does not starve the others.
    for (RccConnection* connection : open) {
        std::vector<uint8_t> packet;
        if (connection->receive(packet)) {
            handleRequest(*connection, packet);
            served = true;
        }
    }
    return served;
}

void StubDispatcher::dropClosedConnections() {
    // Closed connections are moved out here so they are destroyed after the lock is released, when
    // this vector goes out of scope.
    std::vector<std::unique_ptr<RccConnection>> closed;
    {
        std::unique_lock lock(connectionLock_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            // Connecting is asked first: a connection just accepted comes up on a transport
            // thread, and between "not connected" and "not connecting" it may have become
            // connected, so that the other order reads a live connection as closed (its
            // first request was then lost and the caller waited out its time-out).
            if (!it->second->isConnecting() && !it->second->isConnected()) {
                closed.push_back(std::move(it->second));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void StubDispatcher::handleRequest(RccConnection& connection, const std::vector<uint8_t>& packet) {
    CRccBuffer buffer;
    RccPduHeader request;
    if (!buffer.append(packet)) {
        RCC_LOG_ERR(kDispatcherSource, "Out of memory.");
        return;
    }
    // As the tests show, the length field must equal the received size, the type must be request,
    // and the protocol and major version must match. A different minor version or a set reserved
    // word is accepted. A bad header gets no reply; the connection is closed.
    if (RccTakeHeader(buffer, request) != RccDecodeError::None ||
        !RccRequestAcceptable(request, protocolId_, packet.size())) {
        RCC_LOG_ERR(kDispatcherSource, "request PDU had bad protocol, version, type, or length.");
        connection.close();
        return;
    }
    // Held across the lookup, the stub call and the reply send, so only one stub call runs at a
    // time.
    std::lock_guard<std::mutex> invoking(invokeLock_);
    IInterfaceStub* stub = findStub(request.interfaceId);
    if (!stub) {
        sendErrorReplyPdu(connection, RccReplyHeaderFor(request, protocolId_),
                          RCC_E_UNKNOWN_INTERFACE);
        return;
    }
    try {
        invokeAndReply(connection, request, stub, buffer);
    } catch (const std::bad_alloc&) {
        RCC_LOG_ERR(kDispatcherSource, "Out of memory.");
        sendErrorReplyPdu(connection, RccReplyHeaderFor(request, protocolId_), RCC_E_OUT_OF_MEMORY);
    }
}

void StubDispatcher::invokeAndReply(RccConnection& connection, const RccPduHeader& request,
                                    IInterfaceStub* stub, CRccBuffer& buffer) {
    RccPduHeader replyHeader = RccReplyHeaderFor(request, protocolId_);
    const CMethodSignature* signature =
        getSignatureRegistry().getSignature(request.interfaceId, request.methodId);
    if (!signature) {
        sendErrorReplyPdu(connection, replyHeader, RCC_E_UNKNOWN_METHOD);
        return;
    }
    RccOwnedArgs requestArgs;
    RccOwnedArgs replyArgs;
    IOMTransactionList list;
    // Any decode failure is answered with RCC_E_OUT_OF_MEMORY, whatever the error kind; only the
    // log names the kind.
    RccDecodeError error = RccReadRequest(buffer, *signature, requestArgs, list);
    if (error != RccDecodeError::None) {
        RCC_LOG_ERR(kDispatcherSource, "request PDU body could not be read: %s.",
                    RccDecodeErrorText(error));
        sendErrorReplyPdu(connection, replyHeader, RCC_E_OUT_OF_MEMORY);
        return;
    }
    RccPrepareReplyArgs(*signature, replyArgs);
    // A stub that never writes the status leaves RCC_E_UNKNOWN_METHOD in the reply.
    uint32_t status = RCC_E_UNKNOWN_METHOD;
    stub->invoke(request.interfaceId, request.methodId, requestArgs.args(), &status,
                 replyArgs.args(), &list);
    // The request buffer is reused for the reply. The same transaction list passed to invoke is
    // marshalled back, so the stub's changes to it reach the caller.
    buffer.reset();
    if (RccBuildReply(buffer, replyHeader, status, signature, replyArgs.args(), &list) !=
        RccBodyResult::Ok) {
        RCC_LOG_ERR(kDispatcherSource, "Out of memory.");
        sendErrorReplyPdu(connection, replyHeader, RCC_E_OUT_OF_MEMORY);
        return;
    }
    sendPdu(connection, buffer);
}

void StubDispatcher::sendErrorReplyPdu(RccConnection& connection, const RccPduHeader& replyHeader,
                                       uint32_t status) {
    CRccBuffer buffer;
    // With no signature and no outputs, the reply is the 24-byte header plus the 4-byte status, 28
    // bytes in all.
    if (RccBuildReply(buffer, replyHeader, status, nullptr, {}, nullptr) != RccBodyResult::Ok) {
        RCC_LOG_ERR(kDispatcherSource,
                    "sendErrorReplyPdu() could not marshal for some reason - could be out of "
                    "memory.");
        return;
    }
    sendPdu(connection, buffer);
}

void StubDispatcher::sendPdu(RccConnection& connection, const CRccBuffer& pdu) {
    if (!connection.isConnected())
        return;
    // A failed send closes a still-connected connection; dropClosedConnections then removes it on
    // the next pass.
    if (connection.send(pdu.bytes()) < 0 && connection.isConnected())
        connection.close();
}
