/*
 * Carries out one event call wired in scene data. Invoke follows the target reference to a
 * component, Resolve decides which component of that object is meant, the argument kind selects
 * the value to pass, and MethodRegistry calls the method by name. A missing target or component is
 * logged and ends the call.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiEvent.h"

#include <cstring>

namespace engine {

void UiCall::Fields(FieldVisitor& v) {
    v("target", target);
    v("component", component);
    v("method", method);
    v("argument", argument);
    v("int", intValue);
    v("float", floatValue);
    v("bool", boolValue);
    v("string", stringValue);
}

namespace {
const char* OwnerName(const Component* owner) { return owner ? owner->Owner().Name().c_str() : "?"; }

// The component of the target's object that the call means.
Component* Resolve(const UiCall& call, Component& bound) {
    SceneObject& object = bound.Owner();
    if (!call.component.empty()) {
        // The referenced component is tried first, so with two components of this type on the
        // object, the reference decides which one is called.
        if (std::strcmp(bound.TypeName(), call.component.c_str()) == 0) return &bound;
        for (auto& c : object.Components())
            if (!c->PendingDestroy() && std::strcmp(c->TypeName(), call.component.c_str()) == 0) return c.get();
        return nullptr;
    }
    // With no component named, the referenced component still comes first, then the first sibling,
    // in component order, that has the method.
    if (MethodRegistry::Find(bound, call.method)) return &bound;
    for (auto& c : object.Components())
        if (!c->PendingDestroy() && MethodRegistry::Find(*c, call.method)) return c.get();
    return &bound; // lets Invoke log the missing method
}
} // namespace

void UiCall::Invoke(const Component* owner, const MethodArgument& eventValue) const {
    Component* bound = target.Get();
    if (!bound) {
        Log::Error("UI event of '{}': the target of call '{}' is missing", OwnerName(owner), method);
        return;
    }
    Component* c = Resolve(*this, *bound);
    if (!c) {
        Log::Error("UI event of '{}': '{}' has no component {}", OwnerName(owner), bound->Owner().Name(), component);
        return;
    }
    // Stays default-constructed for None, so that kind passes no constant and ignores the event's
    // value.
    MethodArgument arg;
    switch (argument) {
    case UiCallArgument::EventValue: arg = eventValue; break;
    case UiCallArgument::None: break;
    case UiCallArgument::Int: arg = intValue; break;
    case UiCallArgument::Float: arg = floatValue; break;
    case UiCallArgument::Bool: arg = boolValue; break;
    case UiCallArgument::String: arg = stringValue; break;
    }
    MethodRegistry::Invoke(*c, method, arg);
}

} // namespace engine
