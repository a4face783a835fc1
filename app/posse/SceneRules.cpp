#include "app/posse/SceneRules.h"

#include "Runtime/LevelSystem/Level.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorHash.h"
#include "engine/core/EventMethods.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

#include <fmt/format.h>

#include <functional>

namespace posse {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

/// The values of one component's fields that the rules look at.
struct NamedFields final : engine::FieldVisitor {
    struct Text {
        std::string field, value;
    };
    std::vector<Text> states, parameters;
    std::vector<std::string> defaultInMask;  ///< fields of query masks holding layer 0
    engine::Animator* animator = nullptr;   ///< an animator the component names
    std::string prefix;

    void Bool(const char*, bool&) override {}
    void Int(const char*, int&) override {}
    void Int64(const char*, int64_t&) override {}
    void Float(const char*, float&) override {}
    void Double(const char*, double&) override {}
    void Floats(const char*, float*, int) override {}
    void Rotation(const char*, engine::Quat&) override {}
    void Enum(const char*, int&, const char* const*, int) override {}
    void Asset(const char*, engine::AssetSlot&) override {}
    void String(const char* n, std::string& v) override {
        std::string field = prefix + n;
        if (v.empty()) return;
        if (EndsWith(field, "StateName") || (EndsWith(field, "]") && field.find("StateNames[") != std::string::npos))
            states.push_back({field, v});
        else if (EndsWith(field, "ParameterName"))
            parameters.push_back({field, v});
    }
    void Mask(const char* n, uint32_t& bits) override {
        // A camera's culling mask draws layers; it searches nothing.
        if (std::string_view(n) != "cullingMask" && (bits & 1u)) defaultInMask.push_back(prefix + n);
    }
    void Reference(const char*, engine::RefBase& ref, const engine::RefBinding&) override {
        if (!animator) animator = dynamic_cast<engine::Animator*>(ref.Target());
    }
    void List(const char* n, engine::ListAccess& list) override {
        std::string saved = prefix;
        for (size_t i = 0; i < list.Size(); ++i) {
            prefix = fmt::format("{}{}[{}]", saved, n, i);
            list.VisitElement(*this, i);  // elements are visited with the name ""
        }
        prefix = saved;
    }
    void Struct(const char* n, void* object, void (*visitFields)(void*, engine::FieldVisitor&)) override {
        std::string saved = prefix;
        prefix = saved + n + ".";
        visitFields(object, *this);
        prefix = saved;
    }
};

bool ClipsRaise(const engine::AnimatorController& controller, std::string_view event) {
    for (const auto& clip : controller.clips)
        if (clip)
            for (const auto& e : clip->events)
                if (e.name == event) return true;
    return false;
}

void CheckComponent(const std::string& file, engine::Component& c, ContentProblems& out) {
    if (dynamic_cast<engine::Animator*>(&c)) return;
    const std::string path = ObjectPath(c.Owner());
    const std::string type = c.TypeName();
    NamedFields named;
    c.Fields(named);
    for (const auto& f : named.defaultInMask)
        out.push_back({file, path, type + "." + f,
                       "the query mask holds the \"Default\" layer, where dead enemies go; leave it out"});

    engine::Animator* animator = named.animator ? named.animator : c.Owner().GetComponent<engine::Animator>();
    const auto events = engine::EventMethods::Of(c).Names();
    if (named.states.empty() && named.parameters.empty() && (events.empty() || !animator)) return;
    if (!animator || !animator->Controller()) {
        const auto& first = named.states.empty() ? named.parameters.front() : named.states.front();
        out.push_back({file, path, type + "." + first.field,
                       fmt::format("names animator state or parameter '{}' but drives no animator with a controller", first.value)});
        return;
    }
    const engine::AnimatorController& controller = *animator->Controller();
    const std::string controllerName = controller.Path().empty() ? "its controller" : controller.Path();
    for (const auto& s : named.states)
        if (controller.FindState(engine::AnimatorHash(s.value)) < 0)
            out.push_back({file, path, type + "." + s.field, fmt::format("{} has no state '{}'", controllerName, s.value)});
    for (const auto& p : named.parameters)
        if (controller.FindParameter(engine::AnimatorHash(p.value)) < 0)
            out.push_back({file, path, type + "." + p.field, fmt::format("{} has no parameter '{}'", controllerName, p.value)});
    for (auto e : events)
        if (!ClipsRaise(controller, e))
            out.push_back({file, path, type, fmt::format("listens for the animation event '{}', which no clip of {} raises", e, controllerName)});
}

void Walk(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
    visit(o);
    for (engine::Transform* child : o.GetTransform().Children()) Walk(child->Owner(), visit);
}

} // namespace

std::string ObjectPath(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) path = t->Owner().Name() + "/" + path;
    return path;
}

void CheckSceneRules(const SceneRulesInput& scene, ContentProblems& problems) {
    std::vector<engine::SceneObject*> markers;
    for (engine::SceneObject* root : scene.roots)
        Walk(*root, [&](engine::SceneObject& o) {
            if (o.GetComponent<Ostrane::Runtime::LevelSystem::Level>()) markers.push_back(&o);
            for (const auto& c : o.Components()) CheckComponent(scene.file, *c, problems);
        });
    if (!scene.isLevel) return;
    auto count = [&](const std::vector<engine::SceneObject*>& found, const char* type, const char* what) {
        if (found.size() == 1) return;
        problems.push_back({scene.file, found.size() > 1 ? ObjectPath(*found[1]) : "", type,
                            fmt::format("a level holds exactly one {}; this one holds {}", what, found.size())});
    };
    count(markers, "Ostrane.Runtime.LevelSystem.Level", "level marker");
}

} // namespace posse
