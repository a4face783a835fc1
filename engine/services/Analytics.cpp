/*
 * Puts reported events into a stored outbox and uploads them as JSON batches, removing a batch
 * only after the server has answered with a 2xx status. Native builds upload from a worker thread
 * that sleeps on a condition variable between rounds; browser builds chain fetch callbacks and
 * timers instead. Failed uploads are tried again after growing waits. Reporting an event only adds
 * it to the outbox, so the caller does not wait for the network. With no endpoint set, events are
 * stored and not sent.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/LocalClock.h"
#include "engine/services/internal/AnalyticsOutbox.h"
#include "engine/services/internal/EventId.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>
#else
#include <httplib.h>
#endif
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;

// Negative seconds count as zero.
Clock::duration ToDuration(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

std::string EventJson(const std::string& id, std::string_view name, const AnalyticsParams& params) {
    nlohmann::ordered_json event;
    event["id"] = id;
    event["name"] = std::string(name);
    event["time"] = LocalClock::Format(LocalClock::Now());
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // A key that appears twice in the parameters keeps its last value.
    for (const AnalyticsParam& p : params) std::visit([&](const auto& v) { values[p.key] = v; }, p.value);
    event["params"] = std::move(values);
    // With the replace handler, invalid UTF-8 in a name or value becomes the replacement
    // character; the default handler would throw.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// "http://host:port/path" -> ("http://host:port", "/path").
bool SplitEndpoint(const std::string& url, std::string& origin, std::string& path) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos || (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0))
        return false;
    auto slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    return origin.size() > scheme + 3;
}
} // namespace

struct Analytics::Impl {
    AnalyticsSettings settings;
    std::unique_ptr<services::internal::AnalyticsOutbox> outbox;
    std::string origin, path;

    // The worker holds this except while it waits or uploads, so SendBufferedEvents does not block
    // on a request in flight.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool requested = true; // events left from an earlier run go out at start
    // Atomic because ConsecutiveFailures reads it without the mutex while the worker may be
    // changing it.
    std::atomic<int> failures{0};
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: batches go out one at a time through fetch, from timers.
    long timer = 0;
    // Doubles as the busy flag: while it is not empty, Schedule does nothing.
    std::vector<std::int64_t> sending; // the batch in flight
    void Schedule(double seconds);
    void SendNext();
    void Sent(bool delivered, int status);
#else
    httplib::Client* client = nullptr; // the worker's, while it runs; guarded by mutex
    std::thread worker;

    void Run();
    bool UploadStored(httplib::Client& http);
#endif
    /// The request body of a batch, and the sequence numbers it carries.
    static std::string BatchBody(const std::vector<services::internal::OutboxEvent>& batch,
                                 std::vector<std::int64_t>& seqs);
    // Doubles the wait with each failure up to the maximum. With a first wait of 5 and a maximum
    // of 60, failures 1 to 5 give 5, 10, 20, 40 and 60 seconds. The exponent is capped at 30 so a
    // long streak cannot overflow the power. Expects at least one failure.
    Clock::duration Backoff(int failed) const {
        double wait = settings.firstRetrySeconds * std::pow(2.0, std::min(failed - 1, 30));
        return ToDuration(std::min(wait, settings.maxRetrySeconds));
    }
};

Analytics::Analytics(AnalyticsSettings settings) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.settings = std::move(settings);
    m.settings.batchSize = std::max(1, m.settings.batchSize);
    if (m.settings.outboxFile.empty()) m.settings.outboxFile = DataDirectory::Get() / kOutboxFileName;
    m.outbox = std::make_unique<services::internal::AnalyticsOutbox>(m.settings.outboxFile, m.settings.maxStoredEvents);
    if (m.settings.endpoint.empty()) return;
    if (!SplitEndpoint(m.settings.endpoint, m.origin, m.path)) {
        Log::Error("Analytics: the endpoint \"{}\" is not an http(s) URL; events stay on the device",
                   m.settings.endpoint);
        return;
    }
#ifdef __EMSCRIPTEN__
    m.Schedule(0);
#else
    // Started last, since the worker uses the settings, outbox and origin at once. It refers to
    // the Impl, which the destructor keeps alive until the thread is joined.
    m.worker = std::thread([&m] { m.Run(); });
#endif
}

// The stored events are JSON text already, so they are joined without parsing: events a and b give
// {"events":[a,b]}. The sequence numbers are appended to whatever the list holds, so callers pass
// an empty one.
std::string Analytics::Impl::BatchBody(const std::vector<services::internal::OutboxEvent>& batch,
                                       std::vector<std::int64_t>& seqs) {
    std::string body = "{\"events\":[";
    for (size_t i = 0; i < batch.size(); ++i) {
        if (i) body += ',';
        body += batch[i].json;
        seqs.push_back(batch[i].seq);
    }
    return body + "]}";
}

#ifdef __EMSCRIPTEN__
Analytics::~Analytics() {
    impl_->stopping = true;
    if (impl_->timer) emscripten_clear_timeout(impl_->timer);
}

void Analytics::Impl::Schedule(double seconds) {
    // Nothing to do while a batch is in flight, because Sent decides what comes next. Otherwise
    // the new timer replaces the old one, so at most one is waiting.
    if (stopping || !sending.empty()) return;
    if (timer) emscripten_clear_timeout(timer);
    timer = emscripten_set_timeout(
        [](void* self) {
            auto& m = *static_cast<Impl*>(self);
            // This timer has fired, so its id must not be cleared by a later Schedule.
            m.timer = 0;
            m.SendNext();
        },
        seconds * 1000.0, this);
}

void Analytics::Impl::SendNext() {
    std::vector<services::internal::OutboxEvent> batch = outbox->Oldest(settings.batchSize);
    // Nothing stored: look again after the normal interval.
    if (batch.empty()) {
        Schedule(settings.uploadIntervalSeconds);
        return;
    }
    const std::string body = BatchBody(batch, sending);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    static const char* const headers[] = {"Content-Type", "application/json", nullptr};
    attr.requestHeaders = headers;
    attr.requestData = body.data(); // copied when the request is sent
    attr.requestDataSize = body.size();
    attr.timeoutMSecs =
        static_cast<unsigned>(1000.0 * (settings.connectTimeoutSeconds + settings.responseTimeoutSeconds));
    attr.userData = this;
    attr.onsuccess = [](emscripten_fetch_t* f) {
        auto* m = static_cast<Impl*>(f->userData);
        // Read before the close, which frees the fetch object.
        const int status = f->status;
        emscripten_fetch_close(f);
        m->Sent(status >= 200 && status <= 299, status);
    };
    attr.onerror = [](emscripten_fetch_t* f) {
        auto* m = static_cast<Impl*>(f->userData);
        const int status = f->status;
        emscripten_fetch_close(f);
        m->Sent(false, status);
    };
    emscripten_fetch(&attr, settings.endpoint.c_str());
}

void Analytics::Impl::Sent(bool delivered, int status) {
    // The list has to be empty before SendNext or Schedule is called, or Schedule would take the
    // batch as still in flight and return.
    std::vector<std::int64_t> seqs = std::move(sending);
    sending.clear();
    if (stopping) return;
    if (delivered) {
        failures = 0;
        outbox->Remove(seqs);
        // Goes straight on with the next batch until the outbox is empty.
        SendNext();
        return;
    }
    // One warning per streak of failures; the retries that follow stay quiet.
    if (failures == 0) {
        if (status == 0)
            Log::Warning("Analytics: upload to {} failed; will retry", settings.endpoint);
        else
            Log::Warning("Analytics: the collector answered {}; will retry", status);
    }
    ++failures;
    Schedule(std::chrono::duration<double>(Backoff(failures)).count());
}
#else
Analytics::~Analytics() {
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.mutex);
        // Set under the mutex so the worker cannot miss the wake-up between testing the flag and
        // starting to wait.
        m.stopping = true;
        if (m.client) m.client->stop(); // abandon a request in flight
    }
    m.wake.notify_all();
    // There is no thread to join when the constructor returned early for lack of a usable
    // endpoint.
    if (m.worker.joinable()) m.worker.join();
}

// The worker's loop. It keeps the lock while deciding and gives it up while waiting or uploading.
void Analytics::Impl::Run() {
    httplib::Client http(origin);
    auto timeout = [](double s) { return std::chrono::duration_cast<std::chrono::microseconds>(ToDuration(s)); };
    http.set_connection_timeout(timeout(settings.connectTimeoutSeconds));
    http.set_read_timeout(timeout(settings.responseTimeoutSeconds));
    http.set_write_timeout(timeout(settings.responseTimeoutSeconds));

    std::unique_lock lock(mutex);
    client = &http;
    Clock::time_point allowedAt = Clock::now(); // backoff: no attempt before this
    Clock::time_point lastAttempt = Clock::now();
    while (!stopping) {
        // A request waits only for the backoff, while a routine round also waits for the interval.
        // With the last attempt at second 100, an interval of 30 and a backoff of 5, a routine
        // round is due at 130, but a retry at 105 because a failure sets the request flag.
        const Clock::time_point due =
            requested ? allowedAt : std::max(allowedAt, lastAttempt + ToDuration(settings.uploadIntervalSeconds));
        if (Clock::now() < due) {
            // The wait can end early through a notification or by chance, so the loop works out
            // the due time again.
            wake.wait_until(lock, due);
            continue;
        }
        // Cleared before the upload, so a request that arrives during it is kept for the next
        // round.
        requested = false;
        lock.unlock();
        const bool delivered = UploadStored(http);
        lock.lock();
        lastAttempt = Clock::now();
        if (delivered) {
            failures = 0;
            allowedAt = lastAttempt;
        } else if (!stopping) {
            ++failures;
            allowedAt = lastAttempt + Backoff(failures);
            requested = true; // try again once the wait is over
        }
    }
    // Done while the lock is still held and before the client is destroyed, so the destructor
    // cannot call stop on a dead object.
    client = nullptr;
}

// Posts stored events batch by batch until none are left; false at the first failed batch.
bool Analytics::Impl::UploadStored(httplib::Client& http) {
    for (;;) {
        std::vector<services::internal::OutboxEvent> batch = outbox->Oldest(settings.batchSize);
        if (batch.empty()) return true;
        std::vector<std::int64_t> seqs;
        const std::string body = BatchBody(batch, seqs);
        httplib::Result answer = http.Post(path.c_str(), body, "application/json");
        // One warning per streak of failures; the retries that follow stay quiet.
        const bool firstFailure = failures == 0;
        // No answer at all, for example a refused connection or a timeout; an HTTP error status is
        // handled below.
        if (!answer) {
            if (!stopping && firstFailure)
                Log::Warning("Analytics: upload to {} failed ({}); will retry", settings.endpoint,
                             httplib::to_string(answer.error()));
            return false;
        }
        if (answer->status < 200 || answer->status > 299) {
            if (firstFailure) Log::Warning("Analytics: the collector answered {}; will retry", answer->status);
            return false;
        }
        failures = 0; // before the removal, so no reader sees an empty outbox with failures
        // If the process ends between the answer and this removal, the batch is sent again in a
        // later run, with the same event ids in its JSON.
        outbox->Remove(seqs);
        {
            std::lock_guard lock(mutex);
            // Ends the loop with events possibly left over; they stay in the outbox for a later
            // run.
            if (stopping) return true;
        }
    }
}

#endif

namespace {
// The settings are kept beside the instance so that Configure works before first use and the
// instance can be rebuilt from them.
struct Shared {
    AnalyticsSettings settings;
    std::unique_ptr<Analytics> instance;
};

Shared& Process() {
    static Shared shared;
    return shared;
}

const bool g_reset = ResetRegistry::Add([] { Process() = Shared{}; });
} // namespace

Analytics& Analytics::Instance() {
    (void)g_reset;
    Shared& s = Process();
    if (!s.instance) s.instance = std::make_unique<Analytics>(s.settings);
    return *s.instance;
}

void Analytics::Configure(AnalyticsSettings settings) {
    Shared& s = Process();
    // The old instance goes first, which in native builds joins its worker before a new one can
    // use the same outbox file. References obtained from Instance earlier are invalid after this.
    s.instance.reset();
    s.settings = std::move(settings);
}

bool Analytics::IsEndpoint(const std::string& url) {
    std::string origin, path;
    return SplitEndpoint(url, origin, path);
}

std::string AnalyticsSettings::Validate() const {
    // An empty endpoint is valid and means that events are only stored.
    if (!endpoint.empty() && !Analytics::IsEndpoint(endpoint))
        return fmt::format("endpoint '{}' is not an http:// or https:// URL", endpoint);
    if (maxStoredEvents <= 0) return "maxStoredEvents must be above 0";
    if (batchSize <= 0) return "batchSize must be above 0";
    // Written as a negated comparison so that NaN is refused too; the checks below do the same.
    if (!(uploadIntervalSeconds > 0)) return "uploadIntervalSeconds must be above 0";
    if (!(firstRetrySeconds > 0)) return "firstRetrySeconds must be above 0";
    if (!(maxRetrySeconds >= firstRetrySeconds)) return "maxRetrySeconds must not be below firstRetrySeconds";
    if (!(connectTimeoutSeconds > 0)) return "connectTimeoutSeconds must be above 0";
    if (!(responseTimeoutSeconds > 0)) return "responseTimeoutSeconds must be above 0";
    return {};
}

void Analytics::ReportEvent(std::string_view name, const AnalyticsParams& params) {
    if (name.empty()) {
        Log::Error("Analytics: an event needs a name");
        return;
    }
    // One id serves both as the outbox entry's id and as the "id" inside the JSON.
    const std::string id = services::internal::NewEventId();
    impl_->outbox->Add(id, EventJson(id, name, params));
}

void Analytics::SendBufferedEvents() {
#ifdef __EMSCRIPTEN__
    if (!impl_->origin.empty()) impl_->Schedule(0);
#else
    {
        std::lock_guard lock(impl_->mutex);
        // Skips the upload interval but not the backoff: the worker wakes, finds the flag and
        // still waits until the next attempt is allowed.
        impl_->requested = true;
    }
    impl_->wake.notify_all();
#endif
}

int Analytics::PendingCount() const { return impl_->outbox->Count(); }
std::vector<std::string> Analytics::StoredEvents(int count) const {
    std::vector<std::string> out;
    for (auto& e : impl_->outbox->Oldest(count)) out.push_back(std::move(e.json));
    return out;
}
int Analytics::ConsecutiveFailures() const { return impl_->failures; }
const AnalyticsSettings& Analytics::Settings() const { return impl_->settings; }

} // namespace engine
