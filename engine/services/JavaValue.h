#pragma once
// Values that cross the Android object bridge: the argument and result types of Android-side
// methods, and the type tags that make up a method's signature.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class JavaStandIn;
/// A live object on the Android side (on desktop: its native stand-in). Empty means null.
using JavaObjectRef = std::shared_ptr<JavaStandIn>;

enum class JavaType { Void, Boolean, Int, Long, String, IntArray, LongArray, BooleanArray, Object };

/// std::monostate is null: no value (a void result, an absent array or object).
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, std::vector<std::int32_t>,
                               std::vector<std::int64_t>, std::vector<bool>, JavaObjectRef>;

/// The type of a value; null is Void.
JavaType TypeOf(const JavaValue& value);
/// "boolean", "int", "long", "int[]", ... as in a Java signature.
std::string_view JavaTypeName(JavaType type);
/// Whether a method declared to return `type` may answer null.
bool IsNullable(JavaType type);
/// "(long[], int)" for diagnostics.
std::string DescribeArguments(const std::vector<JavaType>& types);

} // namespace engine
