#pragma once
// The analytics SDK: ReportEvent stores an event at once in a durable outbox on the device (its own
// SQLite file), under a unique id; an uploader posts the stored events in batches as JSON to the
// collector set in the settings and deletes them only when the collector answers 2xx. Failed
// attempts are retried with exponential backoff; a batch re-sent after a lost answer carries the
// same ids, so the collector can drop duplicates. Undelivered events outlive restarts. Past
// `maxStoredEvents` the oldest undelivered events are dropped with a warning. Without an endpoint
// events only accumulate on the device (within the bound) and nothing is sent.
//
// Threads: Report and Send are called on the main thread and only touch the local file. The HTTP
// post runs on a background worker thread, because a connection to an unreachable or slow collector
// can take seconds and no timeout short enough for a frame would let a real request finish. The worker
// needs no frame tick. Destroying the SDK stops the worker, abandoning a request in flight (its
// events stay in the outbox and go out next time).
//
// Batch body: {"events":[{"id":"<uuid>","name":"level_start","time":"2024-05-01T14:03:09.250",
//              "params":{"level_number":0,"level_name":"Level_0",...}},...]}
// "time" is the device's local time (LocalClock) when the event was reported.
#include "engine/core/Fields.h"
#include "engine/services/AnalyticsParams.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The SDK's settings; the project settings' "analytics" section holds the same names.
struct AnalyticsSettings {
    std::string endpoint;                 ///< collector URL, "http://host:port/path"; empty keeps events on the device
    std::filesystem::path outboxFile;     ///< empty: DataDirectory::Get() / "analytics_outbox.db"
    int maxStoredEvents = 5000;           ///< undelivered events kept; past it the oldest are dropped [> 0]
    int batchSize = 100;                  ///< events per request [> 0]
    double uploadIntervalSeconds = 30.0;  ///< stored events go out at least this often, without being asked
    double firstRetrySeconds = 2.0;       ///< wait after a failed attempt; doubles with each further failure
    double maxRetrySeconds = 600.0;       ///< longest wait between failed attempts
    double connectTimeoutSeconds = 5.0;   ///< per request
    double responseTimeoutSeconds = 10.0; ///< per request, waiting for the answer

    /// Every setting but the outbox file, which lives in the data directory.
    void Fields(FieldVisitor& v) {
        v("endpoint", endpoint);
        v("maxStoredEvents", maxStoredEvents);
        v("batchSize", batchSize);
        v("uploadIntervalSeconds", uploadIntervalSeconds);
        v("firstRetrySeconds", firstRetrySeconds);
        v("maxRetrySeconds", maxRetrySeconds);
        v("connectTimeoutSeconds", connectTimeoutSeconds);
        v("responseTimeoutSeconds", responseTimeoutSeconds);
    }
    /// Why these settings cannot be used, or empty.
    std::string Validate() const;
};

class Analytics {
public:
    static constexpr const char* kOutboxFileName = "analytics_outbox.db";

    explicit Analytics(AnalyticsSettings settings = {});
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// The process-wide SDK, created on first use from the settings given to Configure.
    static Analytics& Instance();
    /// Settings for the process-wide SDK; an SDK already created is replaced (its outbox is kept).
    static void Configure(AnalyticsSettings settings);
    /// True for an "http://host[:port][/path]" or "https://..." URL.
    static bool IsEndpoint(const std::string& url);

    /// Stores the event; it is on disk when this returns. An empty name is a logged error.
    void ReportEvent(std::string_view name, const AnalyticsParams& params);
    /// Asks the uploader to send what is stored now (after the current backoff wait, if one runs).
    void SendBufferedEvents();

    /// Events stored and not yet delivered.
    int PendingCount() const;
    /// The oldest `count` undelivered events as the JSON texts they are sent as
    /// ({"id":...,"name":...,"time":...,"params":{...}}), for diagnostics and tests.
    std::vector<std::string> StoredEvents(int count) const;
    /// Failed upload attempts since the last delivery.
    int ConsecutiveFailures() const;
    const AnalyticsSettings& Settings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
