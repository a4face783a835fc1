#pragma once
// The parameters of an analytics event: named values (32-bit integer, text or boolean) kept in the
// order they were added, which is also the order they are sent in.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<int, std::string, bool>;

struct AnalyticsParam {
    std::string key;
    AnalyticsValue value;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

/// Text form of a value: integers in decimal, text as it is, booleans as "True" and "False".
std::string AnalyticsValueText(const AnalyticsValue& value);

} // namespace engine
