/*
 * Maps hook names to factories; Create runs the factory on each call, so animators get separate
 * instances.
 */
#include "engine/animation/StateHook.h"

#include <map>

namespace engine {
namespace {
// Filled by static initialisers; never reset.
std::map<std::string, StateHookRegistry::Factory, std::less<>>& Table() {
    // Built on first call, because registrations arrive from static initialisers in no fixed order
    // across source files.
    static std::map<std::string, StateHookRegistry::Factory, std::less<>> table;
    return table;
}
} // namespace

bool StateHookRegistry::Register(std::string name, Factory factory) {
    Table()[std::move(name)] = factory;
    return true;
}

bool StateHookRegistry::Has(std::string_view name) { return Table().count(name) > 0; }

std::unique_ptr<StateHook> StateHookRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

} // namespace engine
