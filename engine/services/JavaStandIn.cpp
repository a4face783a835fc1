/*
 * Keeps a list of methods with their signatures and dispatches calls by name to the first whose
 * parameters and result type fit. Failures are logged and give an empty value.
 */
#include "engine/services/JavaStandIn.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine {

void JavaStandIn::DefineMethod(std::string name, std::vector<JavaType> params, JavaType result, Body body) {
    methods_.push_back({std::move(name), std::move(params), result, std::move(body)});
}

JavaValue JavaStandIn::Invoke(std::string_view method, std::span<const JavaValue> args, JavaType result) {
    std::vector<JavaType> given;
    given.reserve(args.size());
    for (const JavaValue& a : args) given.push_back(TypeOf(a));

    // Tells a wrong signature from an unknown name in the error logged at the end.
    bool nameKnown = false;
    for (const Method& m : methods_) {
        if (m.name != method) continue;
        nameKnown = true;
        // The result type must be equal too: asking for Void from a method defined with Boolean
        // finds no match.
        if (m.result != result || m.params.size() != given.size()) continue;
        bool match = true;
        for (size_t i = 0; i < given.size() && match; ++i)
            // null may stand for any reference argument
            match = given[i] == m.params[i] || (given[i] == JavaType::Void && IsNullable(m.params[i]));
        if (!match) continue;
        try {
            return m.body(args);
        } catch (const std::exception& e) {
            Log::Error("{}.{}: {}", className_, method, e.what());
            return {};
        }
    }
    if (nameKnown)
        Log::Error("{} has no method {} {}{}", className_, JavaTypeName(result), method, DescribeArguments(given));
    else
        Log::Error("{} has no method named {}", className_, method);
    return {};
}

} // namespace engine
