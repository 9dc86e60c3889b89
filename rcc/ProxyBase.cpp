/*
 * Carries one remote call at a time over a single transport connection. The constructor asks the
 * transport for that connection and registers the proxy for its state changes, with replyEvent_ to
 * be set as packets arrive. proxyRequest keeps a second call out and hands the work to call. call
 * waits for connectEvent_, which onConnected sets, then builds and sends the request, then polls
 * receive until a reply comes, and finally reads the outputs from it. A failed send, wait or read
 * closes the connection. When a wait observer is set, WaitReport reports each empty slice of a
 * wait to it.
 */
#include "rcc/ProxyBase.h"

#include <algorithm>

#include "os/Clock.h"
#include "rcc/MethodSignatures.h"
#include "rcc/RccCallPdu.h"
#include "rcc/RccLog.h"

namespace {

// Every round of waiting for a reply costs this much of the budget, however early the
// arrival notice came.
constexpr uint32_t kReplyPollMs = 10;

// Tells a wait observer about one wait: each slice that ran out, and the end of a wait it was
// told of.
class WaitReport {
public:
    // The observer is held by reference, so the report must not outlive the proxy's waitObserver_.
    // The waited times count from the report's creation and stay correct across a tick-counter
    // wrap, because the subtraction is unsigned.
    WaitReport(const CProxyBase::WaitObserver& observer, uint32_t timeoutMs)
        : observer_(observer), start_(os::TickCount()), timeoutMs_(timeoutMs) {}
    // The ended notice goes only after at least one slice was reported, so a wait answered in its
    // first slice tells the observer nothing. told_ is set only past SliceRanOut's null check, so
    // the observer called here is never empty.
    ~WaitReport() {
        if (told_)
            observer_(os::TickCount() - start_, timeoutMs_, true);
    }
    WaitReport(const WaitReport&) = delete;
    WaitReport& operator=(const WaitReport&) = delete;
    void SliceRanOut() {
        if (!observer_)
            return;
        told_ = true;
        observer_(os::TickCount() - start_, timeoutMs_, false);
    }

private:
    const CProxyBase::WaitObserver& observer_;
    uint32_t start_;
    uint32_t timeoutMs_;
    bool told_ = false;
};

}  // namespace

// With no factory, or when no connection can be made, connection_ stays null and connect and call
// report a communication failure. connectionParameter becomes the connection's queue limit.
CProxyBase::CProxyBase(RccTransport* factory, uint16_t defaultPort, uint8_t protocolId,
                       uint32_t connectionParameter)
    : protocolId_(protocolId), factory_(factory), defaultPort_(defaultPort) {
    if (!factory_)
        return;
    RccChannelSettings settings;
    settings.queueLimit = connectionParameter;
    connection_ = factory_->createConnection(protocolId_, settings);
    if (!connection_)
        return;
    connection_->setEvents(this);
    connection_->setNotifyEvent(&replyEvent_);
}

// The proxy and the event are detached before the close. Once setEvents(nullptr) returns, no
// transport thread calls back into, or sets an event on, a proxy that is being destroyed.
CProxyBase::~CProxyBase() {
    if (connection_) {
        connection_->setEvents(nullptr);
        connection_->setNotifyEvent(nullptr);
        connection_->close();
    }
}

void CProxyBase::onConnected() {
    // Wakes a call waiting in awaitConnection, which resets the event after every wait.
    connectEvent_.Set();
}

void CProxyBase::onDisconnected() {
    if (connection_)
        connection_->close();
}

int32_t CProxyBase::connect(uint32_t address, uint8_t appId, uint16_t port) {
    if (!connection_)
        return static_cast<int32_t>(RCC_E_COMM_FAILURE);
    // Port 0 means the port given at construction.
    if (port == 0)
        port = defaultPort_;
    // A connection that is up is closed first, so the connect starts from a closed state.
    if (connection_->isConnected())
        connection_->close();
    return connection_->connect(address, port, appId);
}

bool CProxyBase::getConnectionInfo(uint32_t* address, uint8_t* appId, uint16_t* port) const {
    if (!connection_)
        return false;
    if (address)
        *address = connection_->remoteAddress();
    if (appId)
        *appId = connection_->remoteAppId();
    if (port)
        *port = connection_->remotePort();
    return true;
}

void CProxyBase::disconnect() {
    if (connection_)
        connection_->close();
}

bool CProxyBase::isConnected() const {
    return connection_ && connection_->isConnected();
}

void CProxyBase::closeConnection() {
    if (connection_)
        connection_->close();
}

uint32_t CProxyBase::proxyRequest(uint32_t interfaceId, uint32_t methodId, IOMTransactionList* list,
                                  const std::vector<CRccArg>& inArgs,
                                  const std::vector<CRccArg>& outArgs) {
    // exchange returns the old value, so a second caller gets busy while the running call is left
    // untouched. Both flags are cleared on every path, the bad_alloc one included, so
    // isCallInProgress turns false afterwards.
    if (inCall_.exchange(true))
        return RCC_E_PROXY_BUSY;
    uint32_t status = RCC_E_OUT_OF_MEMORY;
    try {
        status = call(interfaceId, methodId, list, inArgs, outArgs);
    } catch (const std::bad_alloc&) {
        RCC_LOG_ERR("ProxyBase", "Out of memory.");
    }
    callSequence_ = 0;
    inCall_ = false;
    return status;
}

// Without an observer, this is one plain wait of timeoutMs_. The reset runs even when the
// connection is already up, so a signal left by an earlier connect cannot carry over to a later
// wait.
bool CProxyBase::awaitConnection() {
    if (!connection_->isConnected()) {
        const bool up = waitObserver_
                            ? awaitTold(connectEvent_)
                            : os::WaitEvent(connectEvent_, timeoutMs_) == os::WaitResult::Signaled;
        if (!up)
            return false;
    }
    connectEvent_.Reset();
    return true;
}

bool CProxyBase::awaitTold(os::Event& event) {
    // In slices, so that the observer is told as the time passes.
    // Measured as time passed since the start, so that a time-out of any length (beyond
    // 2^31 ms as well) is waited for whole.
    WaitReport report(waitObserver_, timeoutMs_);
    const uint32_t start = os::TickCount();
    for (uint32_t waited = 0; waited < timeoutMs_; waited = os::TickCount() - start) {
        if (os::WaitEvent(event, std::min(timeoutMs_ - waited, kReplyPollMs)) ==
            os::WaitResult::Signaled)
            return true;
        report.SliceRanOut();
    }
    // A signal that lands after the last slice ran out is still caught by this zero-length check.
    return event.Wait(0) == os::WaitResult::Signaled;
}

// receive is tried before any wait, so a reply already queued returns at once. Take a 25 ms
// time-out: empty receives at budgets 25 and 15 each wait 10 ms, and the third finds 5 < 10 and
// fails. That is 20 ms waited. Any time-out under 10 ms fails after the first empty receive.
bool CProxyBase::awaitReply(std::vector<uint8_t>& reply) {
    // The clock ends the wait as well, once more than the whole time-out has passed on it
    // (it counts whole milliseconds); measured since the start, so that a time-out beyond
    // 2^31 ms is waited for whole.
    const uint32_t start = os::TickCount();
    uint32_t budget = timeoutMs_;
    WaitReport report(waitObserver_, timeoutMs_);
    while (!connection_->receive(reply)) {
        if (budget < kReplyPollMs || os::TickCount() - start > timeoutMs_)
            return false;
        budget -= kReplyPollMs;
        // The reset makes the next round wait for a new packet instead of returning at once.
        // receive is retried after a signal and after a time-out alike.
        if (os::WaitEvent(replyEvent_, kReplyPollMs) == os::WaitResult::Signaled)
            replyEvent_.Reset();
        else
            report.SliceRanOut();
    }
    return true;
}

// callSequence_ is set only after the connection is up, and proxyRequest clears it. An unknown
// signature, a build failure or an unreadable reply buffer return without closing the connection.
// A send failure, a reply time-out or a reply that cannot be parsed close it.
uint32_t CProxyBase::call(uint32_t interfaceId, uint32_t methodId, IOMTransactionList* list,
                          const std::vector<CRccArg>& inArgs, const std::vector<CRccArg>& outArgs) {
    if (!connection_)
        return RCC_E_COMM_FAILURE;
    if (!awaitConnection()) {
        closeConnection();
        return RCC_E_COMM_FAILURE;
    }
    callSequence_ = getSequenceGenerator().next();
    const CMethodSignature* signature = getSignatureRegistry().getSignature(interfaceId, methodId);
    if (!signature)
        return getSignatureRegistry().hasInterface(interfaceId) ? RCC_E_UNKNOWN_METHOD
                                                                : RCC_E_UNKNOWN_INTERFACE;

    RccPduHeader header;
    header.protocolId = protocolId_;
    header.sourceAppId = factory_->appId();
    header.destinationAppId = connection_->remoteAppId();
    header.sequence = callSequence_;
    header.interfaceId = interfaceId;
    header.methodId = methodId;
    CRccBuffer request;
    uint32_t built = RccBuildRequest(request, header, *signature, inArgs, list);
    if (built != RCC_S_OK)
        return built;

    int32_t sent = connection_->send(request.bytes());
    // The transport's negative status is passed back reinterpreted as the unsigned status word.
    if (sent < 0) {
        closeConnection();
        return static_cast<uint32_t>(sent);
    }
    std::vector<uint8_t> packet;
    if (!awaitReply(packet)) {
        closeConnection();
        return RCC_E_COMM_FAILURE;
    }
    CRccBuffer reply;
    if (!reply.append(packet)) {
        RCC_LOG_ERR("ProxyBase", "Out of memory.");
        return RCC_E_OUT_OF_MEMORY;
    }
    uint32_t status = RCC_E_COMM_FAILURE;
    if (RccReadReply(reply, header, *signature, outArgs, list, status) != RccReplyError::None) {
        closeConnection();
        return RCC_E_COMM_FAILURE;
    }
    return status;
}
