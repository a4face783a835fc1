#pragma once
// Internal: random 128-bit identifiers in UUID version 4 text form, from a generator seeded from
// the system's entropy source once per process, so ids stay unique across restarts. Thread-safe.
#include <string>

namespace engine::services::internal {

std::string NewEventId();

} // namespace engine::services::internal
