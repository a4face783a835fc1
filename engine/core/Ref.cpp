/*
 * Builds the error raised when an empty handle is dereferenced, and the readable type names it
 * quotes.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <fmt/format.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace engine {

const char* DemangledTypeName(const std::type_info& info) {
    // Names are cached for the process: the returned pointer stays valid.
    static std::map<const std::type_info*, std::string> cache;
    // The key is the type_info address. Map nodes do not move, so pointers handed out earlier
    // survive later insertions.
    auto it = cache.find(&info);
    if (it != cache.end()) return it->second.c_str();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    // Falls back to the raw name if demangling fails; `d` frees the malloc'd buffer.
    std::string name = status == 0 && d ? d.get() : info.name();
    return cache.emplace(&info, std::move(name)).first->second.c_str();
}

void ThrowMissingReference(const char* typeName, const char* field) {
    if (field)
        throw MissingReference(
            fmt::format("The reference '{}' of type {} is not set or its object was destroyed", field, typeName));
    throw MissingReference(fmt::format("A reference of type {} is not set or its object was destroyed", typeName));
}

} // namespace engine
