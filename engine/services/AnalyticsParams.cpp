/*
 * Turns a parameter value into text by testing its possible types in turn, so false becomes
 * "False".
 */
#include "engine/services/AnalyticsParams.h"

namespace engine {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    return std::get<std::string>(value);
}

} // namespace engine
