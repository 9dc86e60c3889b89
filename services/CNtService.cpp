/*
 * Runs a Windows-style service on Linux through ServiceDispatcher. Run registers the control
 * handler, reports a pending start, launches the worker thread and counts the start good only if
 * the worker is still running after the settle and wait times; it then reports running and blocks
 * on the stop event. HandleControl turns stop, pause, continue, interrogate and shutdown into
 * status reports and into changes of the shared running_, paused_ and stopFlag_ state. Stop sets
 * the stop flag, joins the worker and reports the stopped state once. WaitWhilePaused holds its
 * caller while paused_ is set, until a continue or a stop. Init must come before Run.
 */
#include "services/CNtService.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {
// How long a stop or shutdown waits for the worker before saying so; the hints tell the dispatcher
// how long a pending state may last.
constexpr uint32_t kStopWaitMs = 20000;
constexpr uint32_t kStartHintMs = 5000;
constexpr uint32_t kPauseHintMs = 1000;
// The worker ended during its start: the start failed.
constexpr uint32_t kWorkerEndedEarly = ERROR_SERVICE_SPECIFIC_ERROR;
}  // namespace

// A nonblocking, close-on-exec eventfd; if it cannot be created the descriptor is negative, and
// FlagStop then skips the write.
CNtService::CNtService() : stopFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// Flagging and joining here means the thread never outlives the members its lambda uses.
CNtService::~CNtService() {
    FlagStop();
    JoinWorker();
}

// Sets the flag, wakes WaitWhilePaused, and adds 1 to the eventfd counter so that anything
// watching the descriptor wakes too; the write's result is ignored.
void CNtService::FlagStop() {
    stopFlag_ = true;
    pauseChanged_.notify_all();
    const uint64_t one = 1;
    if (stopFd_.get() >= 0) [[maybe_unused]]
        auto n = write(stopFd_.get(), &one, sizeof one);
}

bool CNtService::Init(const std::string& name, ServiceHandlerFunction handler, Worker worker) {
    // The name is cut to kMaxName characters; a stop event from an earlier Run is dropped, and
    // both flags start at 0.
    name_ = name.substr(0, kMaxName);
    handler_ = std::move(handler);
    worker_ = std::move(worker);
    stopEvent_.reset();
    paused_ = 0;
    running_ = 0;
    return true;
}

void CNtService::SetStartTiming(uint32_t settleMs, uint32_t waitMs) {
    settleMs_ = settleMs;
    waitMs_ = waitMs;
}

// Nothing is accepted while the start is pending. A nonzero specific code forces
// ERROR_SERVICE_SPECIFIC_ERROR as the exit code; for example, Stop(1) reports a stopped state with
// exit code 1 and specific code 0. state_ is recorded even when nothing is registered.
bool CNtService::ReportStatus(uint32_t state, uint32_t exitCode, uint32_t specificCode,
                              uint32_t checkPoint, uint32_t waitHint) {
    ServiceStatus s;
    s.currentState = state;
    s.controlsAccepted = state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP_AND_SHUTDOWN;
    s.win32ExitCode = specificCode != 0 ? ERROR_SERVICE_SPECIFIC_ERROR : exitCode;
    s.serviceSpecificExitCode = specificCode;
    s.checkPoint = checkPoint;
    s.waitHint = waitHint;
    state_ = state;
    if (statusHandle_ == 0)
        return true;  // not registered: nobody to tell
    if (ServiceDispatcher::Instance().SetStatus(statusHandle_, s))
        return true;
    // A service whose state cannot be told stops.
    running_ = 0;
    if (stopEvent_)
        stopEvent_->Set();
    return false;
}

bool CNtService::StartWorker() {
    if (!worker_)
        return false;
    // The ended event is reset first, so that an earlier run's signal cannot make the new worker
    // look finished.
    workerEnded_.Reset();
    try {
        thread_ = std::thread([this] {
            workerResult_ = worker_(nullptr);
            workerEnded_.Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs_));
    // Success means the wait timed out, that is, the worker is still running after settleMs_ plus
    // waitMs_; a worker that returns within that time counts as a failed start.
    return workerEnded_.Wait(waitMs_) == os::WaitResult::Timeout;
}

void CNtService::Run(int, char**) {
    // The stop event is there before the handler can be called: a stop that comes during
    // the start is kept, not lost on an event that does not exist yet.
    stopEvent_ = std::make_unique<os::Event>(true, false);
    statusHandle_ = ServiceDispatcher::Instance().RegisterHandler(name_, handler_);
    // A failed registration leaves statusHandle_ at 0, so Stop joins and cleans up but reports
    // nothing.
    if (statusHandle_ == 0)
        return Stop(1);
    if (!ReportStatus(SERVICE_START_PENDING, 0, 0, 1, kStartHintMs))
        return Stop(1);
    if (!StartWorker()) {
        std::printf("%s: the worker ended during the start (%u)\n", name_.c_str(),
                    workerResult_.load());
        std::fflush(stdout);
        return Stop(kWorkerEndedEarly);
    }
    running_ = 1;
    // A failed report has already cleared running_ and set the stop event, so there is nothing to
    // wait for.
    if (!ReportStatus(SERVICE_RUNNING))
        return;
    // Only HandleControl (stop, shutdown) or a failed status report sets this event.
    stopEvent_->Wait(os::kInfinite);
}

void CNtService::JoinWorker() {
    if (!thread_.joinable())
        return;
    // After 20 s it prints a notice, then joins anyway, however long the worker still takes.
    if (workerEnded_.Wait(kStopWaitMs) != os::WaitResult::Signaled) {
        std::printf("%s: waiting for the worker to end\n", name_.c_str());
        std::fflush(stdout);
    }
    // Whatever the worker uses lives until it has ended.
    thread_.join();
}

void CNtService::Stop(uint32_t error) {
    // stopLock_ keeps a stop from the entry and one from the destructor or the handler from
    // joining and reporting at the same time.
    std::lock_guard g(stopLock_);
    FlagStop();
    JoinWorker();
    // Stopped is told once: the entry stops the service again after a failed start, and a
    // second report would replace the failure's exit code with that of a clean stop.
    if (statusHandle_ != 0 && state_ != SERVICE_STOPPED)
        ReportStatus(SERVICE_STOPPED, error);
}

void CNtService::WaitWhilePaused() {
    std::unique_lock g(pauseLock_);
    // The predicate is checked again after each wakeup, so spurious wakeups do not release the
    // caller.
    pauseChanged_.wait(g, [this] { return paused_ == 0 || stopFlag_; });
}

void CNtService::HandleControl(uint32_t control) {
    switch (control) {
        case SERVICE_CONTROL_STOP:
            // The worker is not joined here; Run returns once the event is set, and Stop joins the
            // worker.
            ReportStatus(SERVICE_STOP_PENDING, 0, 0, 1, kStartHintMs);
            running_ = 0;
            if (stopEvent_)
                stopEvent_->Set();
            break;
        case SERVICE_CONTROL_PAUSE:
            // A pause while not running, or while already paused, is ignored without any report.
            if (running_ && !paused_) {
                ReportStatus(SERVICE_PAUSE_PENDING, 0, 0, 1, kPauseHintMs);
                {
                    std::lock_guard g(pauseLock_);
                    paused_ = 1;
                }
                ReportStatus(SERVICE_PAUSED);
            }
            break;
        case SERVICE_CONTROL_CONTINUE:
            if (running_ && paused_) {
                ReportStatus(SERVICE_CONTINUE_PENDING, 0, 0, 1, kPauseHintMs);
                {
                    std::lock_guard g(pauseLock_);
                    paused_ = 0;
                }
                // Notified after the lock is released, so that waiters can take the lock at once.
                pauseChanged_.notify_all();
                ReportStatus(SERVICE_RUNNING);
            }
            break;
        case SERVICE_CONTROL_INTERROGATE:
            // State 0 means nothing has been reported yet; that is answered as stopped.
            ReportStatus(state_ != 0 ? state_.load() : SERVICE_STOPPED);
            break;
        case SERVICE_CONTROL_SHUTDOWN:
            running_ = 0;
            FlagStop();
            if (stopEvent_)
                stopEvent_->Set();
            // Shutdown waits up to 20 s for the worker to end but does not join it; the join is
            // left to Stop or the destructor.
            workerEnded_.Wait(kStopWaitMs);
            break;
        default:
            break;
    }
}
