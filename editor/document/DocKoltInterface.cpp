// CTessalyDoc's network operations: the proxy, connecting to a node, the walks over
// nodes with their Abort/Retry/Ignore questions, and the node methods (save, reboot,
// update, clear).
#include <algorithm>
#include <cstdint>

#include "editor/document/ConfigData.h"
#include "editor/document/EditorHost.h"
#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/IPAddress.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/TessalyDoc.h"
#include "os/Clock.h"
#include "platform/VavVersionRegistry.h"
#include "rcc/IOMProxy.h"

using xmldom::Node;

namespace {

// Passed as the source name on every question and report this file gives to the error handler.
constexpr const char* kDocKoltSource = "DocKoltInterface";
// Asked when a node took every property but did not save them: name, IP, MAC.
constexpr const char* kNotSavedQuestion =
    "The node: %s (%s, %s) did not save its configuration. The properties were sent to the "
    "node, but it may not keep them when it restarts.";
// The node side of every remote call: application id 1, port 0 for the default port.
constexpr uint8_t kNodeAppId = 1;

// Joins with ", " between names: {"a", "b"} gives "a, b", and an empty list gives an empty text.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

bool CTessalyDoc::CreateIomProxy() {
    // Drops any earlier proxy first, so every proxy_ in use has the wait observer and version set
    // below.
    DeleteIomProxy();
    proxy_ = EditorHost::MakeProxy();
    if (!proxy_)
        return false;
    // A call that waits for a node keeps the window alive and says whom it waits for.
    proxy_->setWaitObserver([this](uint32_t waited, uint32_t timeout, bool ended) {
        // waitingFor_ is read when the callback runs, so each SetWaitingFor before a call changes
        // what the window shows for that call.
        if (IMainFrame* frame = EditorHost::MainFrame())
            frame->ShowNodeWait(waitingFor_, waited, timeout, ended);
    });
    // Records the version this proxy reports for the remote-call protocol; this runs again each
    // time a proxy is made.
    GetVersionRegistry()->SetProtocolVersion(RCC_PROTOCOL_ID, proxy_->getVersion());
    return true;
}

void CTessalyDoc::DeleteIomProxy() {
    proxy_.reset();
}

bool CTessalyDoc::IsCancelRequested() {
    IMainFrame* frame = EditorHost::MainFrame();
    // Consumes a pending key press, so one press cancels one walk; with no main frame nothing is
    // ever cancelled.
    return frame != nullptr && frame->TakePendingKeyDown();
}

void CTessalyDoc::ConnectToNode(const DocNodeInfo& node) {
    SetWaitingFor(node.name, node.ip);
    // Cleared before connecting, so a flag left by an earlier node does not carry over to this
    // one.
    iom_.rebootNeeded = false;
    Reconnect();
}

void CTessalyDoc::SetWaitingFor(const std::string& name, uint32_t address) {
    iom_.nodeAddress = address;
    waitingFor_ = name + " (" + CIPAddress(address).GetText() + ")";
}

void CTessalyDoc::Reconnect() {
    if (!proxy_)
        return;
    // The timeout is read from the settings on every reconnect, so a changed setting applies at
    // the next call.
    int seconds = CConfigData::GetInstance()->GetRccTimeout();
    // A setting too long for the call's millisecond count is the longest wait it can make,
    // not what a wrapped product would leave of it.
    const uint64_t ms = static_cast<uint64_t>(seconds > 0 ? seconds : 0) * 1000;
    // Example: 5000000 s gives 5000000000 ms, which is above UINT32_MAX, so the timeout becomes
    // 4294967295; a negative setting gives 0.
    proxy_->setTimeout(static_cast<uint32_t>(std::min<uint64_t>(ms, UINT32_MAX)));
    proxy_->connect(iom_.nodeAddress, kNodeAppId, 0);
}

uint32_t CTessalyDoc::InvokeNodeMethod(const char* method, const std::vector<CRccValue>& args) {
    // Without a proxy, the call fails at once with a communication failure and no node is
    // contacted.
    if (!proxy_)
        return RCC_E_COMM_FAILURE;
    // Connects again before every call, to the address last set by SetWaitingFor or ConnectToNode;
    // the call's results are discarded and only its status is returned.
    Reconnect();
    std::vector<CRccValue> results;
    return proxy_->invokeMethod("Node", CRccValue::ofU32(1), method, args, results);
}

uint32_t CTessalyDoc::InvokeSaveConfiguration() {
    return InvokeNodeMethod("saveConfiguration", {});
}

uint32_t CTessalyDoc::InvokeReboot(bool update) {
    if (update)
        return InvokeNodeMethod("reboot", {CRccValue::ofU32(1)});
    return InvokeNodeMethod("reboot", {});
}

uint32_t CTessalyDoc::InvokeClearConfiguration() {
    return InvokeNodeMethod("clearConfiguration", {});
}

bool CTessalyDoc::IsMacInDocument(const VavMacAddress& mac) {
    VavMacAddress known;
    // Walks every node of the document and stops at the first whose MAC matches; a node whose MAC
    // cannot be read is passed over.
    for (Node node; GetNextNode(node);) {
        if (GetNodeMac(node, known) && known == mac)
            return true;
    }
    return false;
}

bool CTessalyDoc::CheckNodeSubnet(Node node) {
    std::string text;
    auto address = [&](std::string_view path) {
        return ReadText(node, path, text) ? CIPAddress(text).GetValue() : 0u;
    };
    uint32_t ip = address(".Node_Properties.IP_Address");
    uint32_t mask = address(".Node_Properties.Subnet_Mask");
    uint32_t gateway = address(".Node_Properties.Gateway_IP");
    return ip != 0 && mask != 0 && gateway != 0 && (ip & mask) == (gateway & mask);
}

bool CTessalyDoc::ReadNodeInfo(Node node, DocNodeInfo& info) const {
    // The reset keeps fields from an earlier node out of this one. The name is read whatever the
    // result, which reflects only the MAC and IP read.
    info = DocNodeInfo();
    info.element = node;
    GetNodeName(node, info.name);
    return GetNodeAddress(node, info.mac, info.ip);
}

bool CTessalyDoc::IsNodeOnline(const DocNodeInfo& node) const {
    // A node without a MAC is not bound to any node of the network.
    return node.mac != VavMacAddress() && CKoltInterface::GetInstance()->IsNodeOnline(node.mac);
}

CTessalyDoc::StepAnswer CTessalyDoc::RunStep(const DocNodeInfo& node, const NodeWalk& walk) {
    for (;;) {
        // Retry runs the walk's step again on the same node, so a step must be safe to repeat.
        NodeStep step = walk.step(node);
        if (step == NodeStep::Done)
            return StepAnswer::Done;
        if (step == NodeStep::Skipped)
            return StepAnswer::Skipped;
        // NotSaved uses the fixed question; any other failure uses the walk's own message,
        // formatted with the node's name, IP and MAC.
        const std::string format = step == NodeStep::NotSaved
                                       ? std::string(kNotSavedQuestion)
                                       : LoadEditorString(walk.failureMessage);
        std::string text = FormatText(format.c_str(), node.name.c_str(),
                                      CIPAddress(node.ip).GetText().c_str(), node.mac.ToText());
        int answer = CErrorHandler::GetInstance()->AskAbortRetryIgnore(
            CErrorHandler::TYPE_ERROR, kDocKoltSource, __LINE__, text);
        if (answer == ANSWER_RETRY)
            continue;
        if (answer == ANSWER_IGNORE)
            return StepAnswer::Ignored;
        // Any answer other than Retry or Ignore counts as Abort, and the flag marks the whole walk
        // as aborted.
        tally_.aborted = true;
        return StepAnswer::Aborted;
    }
}

void CTessalyDoc::Tally(const DocNodeInfo& node, StepAnswer answer) {
    // A node on line that its step skipped (it said why) did not get the operation either.
    if (answer == StepAnswer::Done)
        ++tally_.done;
    else
        tally_.failed.push_back(node.name + " (" + CIPAddress(node.ip).GetText() + ")");
}

bool CTessalyDoc::WalkNodes(Node node, const NodeWalk& walk) {
    std::string summary;
    bool result = true;
    // With a node given, only that node is handled, and the result is false when its step was
    // ignored or aborted.
    if (node) {
        DocNodeInfo info;
        ReadNodeInfo(node, info);
        if (!IsNodeOnline(info)) {
            summary = walk.singleOfflineSummary;
            ++tally_.offline;
        } else {
            StepAnswer answer = RunStep(info, walk);
            Tally(info, answer);
            result = answer == StepAnswer::Done || answer == StepAnswer::Skipped;
        }
    } else {
        // The progress range is the online count, and it advances only for nodes that were
        // stepped, so unbound and offline nodes do not move it.
        IMainFrame* frame = walk.progress ? EditorHost::MainFrame() : nullptr;
        if (frame != nullptr)
            frame->BeginProgress(CKoltInterface::GetInstance()->GetOnlineNodeCount());
        int handled = 0;
        DocNodeInfo info;
        uint16_t type = 0;
        for (bool first = true;
             GetNextNodeInfo(first, info.name, type, info.mac, info.ip, info.element);
             first = false) {
            if (info.mac == VavMacAddress()) {
                // Unbound: never contacted, and not off line either.
            } else if (!IsNodeOnline(info)) {
                summary = walk.offlineSummary;
                ++tally_.offline;
            } else {
                StepAnswer answer = RunStep(info, walk);
                Tally(info, answer);
                if (frame != nullptr)
                    frame->SetProgress(++handled);
                // Abort ends the walk with false; Ignore goes on to the next node with the result
                // unchanged.
                if (answer == StepAnswer::Aborted) {
                    result = false;
                    break;
                }
            }
            // Checked after every node, including unbound and offline ones, so a key press stops
            // the walk within one node.
            if (IsCancelRequested()) {
                tally_.cancelled = true;
                break;
            }
        }
        if (frame != nullptr)
            frame->EndProgress();
    }
    // The proxy is dropped whatever the outcome. A notice is shown only when some node was
    // offline, and it carries one summary text however many nodes were offline.
    DeleteIomProxy();
    if (!summary.empty())
        CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_NOTICE, kDocKoltSource,
                                                 __LINE__, summary);
    else
        CErrorHandler::GetInstance()->ShowReady();
    return result;
}

bool CTessalyDoc::RebootOrUpdate(Node node, bool update) {
    // A node may restart before it answers: the results are not examined.
    return RunOnNodes(node, &CTessalyDoc::InvokeReboot, update, nullptr);
}

bool CTessalyDoc::ClearConfiguration(Node node) {
    return RunOnNodes(node, &CTessalyDoc::InvokeClear, false,
                      "The configuration could not be cleared on these nodes: %s.");
}

bool CTessalyDoc::RunOnNodes(Node node, uint32_t (CTessalyDoc::*invoke)(bool), bool update,
                             const char* failureText) {
    const int delayMs = CConfigData::GetInstance()->GetUpdateSoftwareDelay();
    // A negative delay setting waits 0 ms between nodes.
    const uint32_t delay = delayMs > 0 ? static_cast<uint32_t>(delayMs) : 0;
    // If no proxy can be made, nothing is sent and the tallies are left as they were.
    if (!CreateIomProxy())
        return false;
    std::vector<std::string> failed;
    auto run = [&](const std::string& name, uint32_t ip) {
        SetWaitingFor(name, ip);
        // SetWaitingFor has just set the address that the invoke's reconnect uses, so each call
        // goes to this node.
        if (IomOk((this->*invoke)(update))) {
            ++tally_.done;
        } else if (failureText == nullptr) {
            // A reboot or an update not confirmed is not known to have happened.
            tally_.unanswered.push_back(waitingFor_);
        } else {
            failed.push_back(waitingFor_);
            tally_.failed.push_back(failed.back());
        }
    };
    if (node) {
        DocNodeInfo info;
        ReadNodeInfo(node, info);
        run(info.name, info.ip);
    } else {
        CKoltInterface* kolt = CKoltInterface::GetInstance();
        std::string name;
        uint16_t type = 0;
        VavMacAddress mac;
        uint32_t ip = 0;
        // Walks the nodes the network reports as online, not the nodes of the document.
        for (bool first = true; kolt->GetNextOnlineNode(first, name, type, mac, ip);
             first = false) {
            run(name, ip);
            // The pause also follows the last node, before the cancel check.
            os::Sleep(delay);  // on the process's clock
            if (IsCancelRequested()) {
                tally_.cancelled = true;
                break;
            }
        }
    }
    // Only a failure with a failure text counts here. With a null text, as for reboot and update,
    // the function returns true once the proxy exists, whatever the nodes answered.
    if (failed.empty())
        return true;
    CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, kDocKoltSource, __LINE__,
                                             FormatText(failureText, JoinNames(failed).c_str()));
    return false;
}
