#pragma once
// The analytics SDK's settings at boot: the project settings' "analytics" section (the names of
// AnalyticsSettings: "endpoint", "batchSize", "firstRetrySeconds", ...), with the command line's
// endpoint, when given, in place of the section's. Without either no endpoint is set and events
// stay on the device.
#include <string>

namespace engine {

/// Configures the process-wide SDK; call with the project settings loaded. False (logged, naming
/// the setting) when the section is malformed; nothing is changed then.
bool ConfigureAnalytics(const std::string& endpointOverride);

} // namespace engine
