/*
 * Builds one AnalyticsSettings from the project section, lays the command line's endpoint over it,
 * validates the result and hands it to the SDK. Each failing path returns before Configure, so the
 * SDK only receives settings that passed.
 */
#include "engine/platform/AnalyticsBoot.h"

#include "engine/core/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/services/Analytics.h"

#include <nlohmann/json.hpp>

namespace engine {

bool ConfigureAnalytics(const std::string& endpointOverride) {
    const nlohmann::json& section = ProjectSettings::Section("analytics");
    if (section.is_null() && endpointOverride.empty()) return true; // nothing asked for: as it is
    AnalyticsSettings settings;
    if (!section.is_null()) {
        FieldDecoder decoder;
        JsonFieldReader reader(section, decoder);
        std::string error;
        // A key the settings do not know is an error rather than ignored; only the first one is
        // named.
        if (!reader.Read(settings))
            error = reader.Error();
        else if (!reader.UnknownFields().empty())
            error = "unknown setting '" + reader.UnknownFields().front() + "'";
        if (!error.empty()) {
            Log::Error("Project settings: project.json: analytics: {}", error);
            return false;
        }
    }
    // Goes in before Validate, so the check sees the endpoint that will really be used.
    if (!endpointOverride.empty()) settings.endpoint = endpointOverride;
    if (std::string bad = settings.Validate(); !bad.empty()) {
        Log::Error("Analytics settings: {}", bad);
        return false;
    }
    if (!settings.endpoint.empty()) Log::Info("Analytics: events go to {}", settings.endpoint);
    Analytics::Configure(std::move(settings));
    return true;
}

} // namespace engine
