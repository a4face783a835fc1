/*
 * Turns level and advert facts into key/value lists and reports them under fixed event names. The
 * two level methods build their own list, log it and then call Send; the three advert methods
 * share one list builder and go to Send without a log line. Send is the only place here that
 * touches the analytics SDK.
 */
#include "Framework/Analytics/EventsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace Pelkor::Analytics {

// The function-local static is built on the first call, and C++ runs that construction once even
// if several threads arrive together.
EventsManager& EventsManager::Instance() {
    static EventsManager instance; // no state of its own, so nothing to reset between runs
    return instance;
}

void EventsManager::SendLevelStart(int level_number, const std::string& level_name, int level_count, int level_loop,
                                   bool level_random, const std::string& level_diff) {
    // LvlEvents passes one number as both level_number and level_count: level 4 goes out as 4,
    // "Level_4" and count 4.
    engine::AnalyticsParams data{
        {"level_number", level_number}, {"level_name", level_name}, {"level_count", level_count},
        {"level_diff", level_diff},     {"level_loop", level_loop}, {"level_random", level_random},
    };
    DebugLogEventsData(data);
    Send("level_start", data);
}

void EventsManager::SendLevelFinish(int level_number, const std::string& level_name, int level_count, int level_loop,
                                    const std::string& level_result, int time, int progress, bool level_random,
                                    const std::string& level_diff) {
    // Carries the six level_start keys plus result, time and progress. LvlEvents puts the
    // finishing place in progress, so a win in place 2 after 35 seconds gives "Won", 35 and 2.
    engine::AnalyticsParams data{
        {"level_number", level_number}, {"level_name", level_name},
        {"level_count", level_count},   {"level_diff", level_diff},
        {"level_loop", level_loop},     {"level_random", level_random},
        {"result", level_result},       {"time", time},
        {"progress", progress},
    };
    DebugLogEventsData(data);
    Send("level_finish", data);
}

namespace {
// The first three parameters are all strings, so the compiler cannot notice a swapped pair, and
// the callers below take theirs in differing orders.
engine::AnalyticsParams AdParams(const std::string& ad_type, const std::string& placement, const std::string& result,
                                 bool connection) {
    return {{"ad_type", ad_type}, {"placement", placement}, {"result", result}, {"connection", connection}};
}
} // namespace

// The availability word travels under the "result" key, which the other two advert events use for
// their result.
void EventsManager::SendAdsAvaliable(const std::string& ad_type, const std::string& placement,
                                     const std::string& available, bool connection) {
    Send("video_ads_available", AdParams(ad_type, placement, available, connection));
}

void EventsManager::SendAdsStart(const std::string& ad_type, const std::string& placement, bool connection,
                                 const std::string& result) {
    Send("video_ads_started", AdParams(ad_type, placement, result, connection));
}

void EventsManager::SendAdsWatch(const std::string& ad_type, const std::string& placement, bool connection,
                                 const std::string& result) {
    Send("video_ads_watch", AdParams(ad_type, placement, result, connection));
}

void EventsManager::DebugLogEventsData(const engine::AnalyticsParams& eventData) {
    std::string text;
    for (const engine::AnalyticsParam& p : eventData) {
        text += ' ';
        text += p.key;
        text += engine::AnalyticsValueText(p.value);
    }
    engine::Log::Info("SendEvent: " + text);
}

void EventsManager::Send(const char* name, const engine::AnalyticsParams& eventData) {
    engine::Analytics& sdk = engine::Analytics::Instance();
    // Reporting comes first so that the new event is among those the next call asks the SDK to
    // send.
    sdk.ReportEvent(name, eventData);
    sdk.SendBufferedEvents();
}

} // namespace Pelkor::Analytics
