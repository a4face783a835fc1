#pragma once
// EventsManager: builds the game's analytics events (level starts and ends, video adverts), logs a
// one-line dump of the level events, and hands each event to the analytics SDK, asking it to send
// at once. Process-wide and stateless.
#include "engine/services/AnalyticsParams.h"

#include <string>

namespace Pelkor::Analytics {

class EventsManager {
public:
    /// Advert kinds.
    struct AdsType {
        static inline const std::string inter = "interstitial";
        static inline const std::string rewarded = "rewarded";
    };
    /// Whether an advert could be shown.
    struct Available {
        static inline const std::string success = "success";
        static inline const std::string not_available = "not_available";
    };

    /// The shared object, made on first use.
    static EventsManager& Instance();

    void SendLevelStart(int level_number, const std::string& level_name, int level_count, int level_loop,
                        bool level_random, const std::string& level_diff);
    void SendLevelFinish(int level_number, const std::string& level_name, int level_count, int level_loop,
                         const std::string& level_result, int time, int progress, bool level_random,
                         const std::string& level_diff);
    void SendAdsAvaliable(const std::string& ad_type, const std::string& placement, const std::string& available,
                          bool connection);
    void SendAdsStart(const std::string& ad_type, const std::string& placement, bool connection,
                      const std::string& result);
    void SendAdsWatch(const std::string& ad_type, const std::string& placement, bool connection,
                      const std::string& result);

    /// Logs "SendEvent: " and, per entry in order, a space, the key and the value's text.
    void DebugLogEventsData(const engine::AnalyticsParams& eventData);

private:
    EventsManager() = default;
    void Send(const char* name, const engine::AnalyticsParams& eventData);
};

} // namespace Pelkor::Analytics
