/*
 * Collects a component's texts, masks and reference targets in one pass, keyed by a path built
 * from a running prefix that lists and structs extend and then restore.
 */
#include "app/posse/FieldValues.h"

#include "engine/core/Component.h"

#include <fmt/format.h>

namespace posse {

FieldValues FieldValues::Of(engine::Component& component) {
    FieldValues values;
    component.Fields(values);
    return values;
}

void FieldValues::Reference(const char* n, engine::RefBase& ref, const engine::RefBinding&) {
    references[prefix_ + n] = ref.Target();
}

void FieldValues::List(const char* n, engine::ListAccess& list) {
    const std::string saved = prefix_;
    for (size_t i = 0; i < list.Size(); ++i) {
        prefix_ = fmt::format("{}{}[{}]", saved, n, i); // elements are visited with the name ""
        list.VisitElement(*this, i);
    }
    prefix_ = saved;
}

void FieldValues::Struct(const char* n, void* object, void (*visitFields)(void*, engine::FieldVisitor&)) {
    const std::string saved = prefix_;
    // Inside the second element of `points` the prefix is `points[1]` and n is empty, so member
    // `x` is recorded as `points[1].x`.
    prefix_ = saved + n + ".";
    visitFields(object, *this);
    prefix_ = saved;
}

} // namespace posse
